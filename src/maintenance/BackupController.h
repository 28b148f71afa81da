#pragma once
#include "store/Seams.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace stockora {

class WholeCopy;
class MainWindow;
class Session;

// "BACKUP", "RESTORE" and "Copy/Install database to another location" of the setup tab. Built
// into every main window; while that window has a database file open it marks the file as in
// use, so that a restore elsewhere is refused.
class BackupController : public QObject
{
    Q_OBJECT
public:
    BackupController(MainWindow &main, Session &session, const Services &services);
    ~BackupController() override;

    void backup();
    void restore();
    void install(const QString &from, const QString &folder);

    static inline const QString kBackedUp = QStringLiteral("Database backed up successfully");
    static inline const QString kRestored = QStringLiteral("Database restored successfully");
    static inline const QString kRestoreQuestion = QStringLiteral("Restore the database?");

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs a long job under a progress window with Cancel; the job reports through the
    // progress it is given. The main window is disabled meanwhile.
    bool withProgress(const QString &caption, const std::function<bool(const std::function<bool(qint64, qint64)> &)> &job);
    void say(const QString &text, int icon = 0);
    // Made once the database is open; for a file it marks the file as in use here.
    WholeCopy &wholeCopy();

    MainWindow &m_main;
    Session &m_session;
    Services m_services;
    std::unique_ptr<WholeCopy> m_copy;
};

} // namespace stockora
