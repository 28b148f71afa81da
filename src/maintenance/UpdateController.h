#pragma once
// The program's update on the setup tab: "CHECK FOR UPDATE" (also the menu's "Check for
// Update"), "Rivazurod RESTORE" and the maker's contact link.
#include "store/Seams.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace stockora {

class MainWindow;
class Session;
class UpdateSite;
class UpdateWindow;

class UpdateController : public QObject
{
    Q_OBJECT
public:
    // publicKey: the key downloaded program files must be signed with (the built-in one).
    UpdateController(MainWindow &main, Session &session, const Services &services, const QByteArray &publicKey = {});

    void checkForUpdate();
    void restore();

    QPushButton *checkButton() const { return m_check; }
    QPushButton *restoreButton() const { return m_restore; }
    QLabel *contactLink() const { return m_contact; }
    QProgressBar *progressBar() const { return m_progress; }
    // The "What's new?" window while the offer is asked.
    UpdateWindow *whatsNew() const;

private:
    // Fetches the program and installs it when its bytes are the ones the maker signed.
    void download(const QByteArray &programHash);
    bool fetch(const QString &path, qint64 maxBytes, QByteArray *body);
    bool save(const QString &name, const QByteArray &bytes);
    void tick();

    MainWindow &m_main;
    Session &m_session;
    Services m_services;
    QByteArray m_publicKey;
    UpdateSite *m_site;
    QPushButton *m_check = nullptr, *m_restore = nullptr;
    QLabel *m_contact = nullptr;
    QProgressBar *m_progress = nullptr;
    QPointer<UpdateWindow> m_whatsNew;
    QTimer m_counter;
    QString m_hostPort;
    bool m_running = false;
};

} // namespace stockora
