#pragma once
#include "store/Seams.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace stockora {

class Session;
class SetupTab;

// What the setup tab's buttons do to this workstation's settings: save "Rivazurod.ini" (then
// restart), work on another "GL.mdb" or on a PostgreSQL server, copy the database to another
// folder. Nothing is changed before the new place is known to hold a database of ours.
class SetupActions : public QObject
{
    Q_OBJECT
public:
    SetupActions(SetupTab &tab, Session &session, const Services &services, QWidget *window);

    // Whether a subsystem copies a database to another folder (asked before the copy is offered).
    std::function<bool()> installAvailable;

    // The configuration as the setup tab holds it, written to "Rivazurod.ini"; then restart.
    bool saveConfig(const QString &newDbFolder = {});
    // "Connect to Network-database".
    void connectToDatabase();
    void connectToServer(const QString &setting);
    // "Copy/Install database to another location".
    void installDatabase();

signals:
    void restartDue();
    void installDue(const QString &from, const QString &to, const QString &folder);

private:
    SetupTab &m_tab;
    Session &m_session;
    Services m_services;
    QWidget *m_window;
};

} // namespace stockora
