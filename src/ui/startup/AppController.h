#pragma once
#include "store/Seams.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace stockora {

class DbSelect;
class MainWindow;
class Pwait;
class Session;
class Splash;

// Carries the program from the start window to a ready main window, through initialisation
// and restarts, and says when the program ends.
class AppController : public QObject
{
    Q_OBJECT
public:
    // decorate builds the subsystems into every new main window before it loads, each given
    // the session that window loads (a new one at every start and restart).
    using Decorate = std::function<void(MainWindow &, Session &)>;
    explicit AppController(const Services &services, Decorate decorate = {}, QObject *parent = nullptr);
    ~AppController() override;

    void start();
    MainWindow *mainWindow() const;
    Session *session() const;
    Splash *splash() const;
    DbSelect *dbSelect() const;
    Pwait *waitWindow() const;

signals:
    // The program ends with this code.
    void finished(int code);

private:
    void checkDatabase();
    void loadMain();
    void runInitialisation();
    void restartMain();
    void closeSplash();
    void finish(int code);

    Services m_services;
    Decorate m_decorate;
    QPointer<Splash> m_splash;
    QPointer<DbSelect> m_dbSelect;
    QPointer<Pwait> m_wait;
    QPointer<MainWindow> m_main;
    QPointer<Session> m_session;
    bool m_finished = false;
    bool m_afterInitialisation = false;
};

} // namespace stockora
