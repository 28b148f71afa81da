#pragma once
// Whole-database copies: the backup, the restore and the installation into another folder.
// A copy of a file is taken under SQLite's read lock (its bytes, or for a write-ahead-logged
// source its pages through the online backup), so it is a consistent database even while
// another workstation writes; what is replaced (the backup file, the database at a
// restore) is written beside its place first and renamed over it only once it is complete.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace stockora {

// Told how far a long copy got (done of total, in any unit); false cancels it.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

// Every workstation whose main window has a database file open holds a shared lock on a small
// marker file beside it ("GL.mdb-users"); a restore takes it exclusively, so it knows whether
// the database is in use elsewhere. SQLite itself holds no lock on an idle file, so this is the
// only way to tell.
class DatabaseInUse
{
public:
    // Takes the shared lock for the database file at dbFile; an unreachable folder is no error
    // (held() tells).
    explicit DatabaseInUse(const QString &dbFile);
    ~DatabaseInUse();
    DatabaseInUse(const DatabaseInUse &) = delete;
    DatabaseInUse &operator=(const DatabaseInUse &) = delete;
    bool held() const;
    // Gives the shared lock up (before this workstation replaces the file) and takes it again.
    void release();
    void take();

    // Whether a workstation (this one included, unless it released its lock) has the file open.
    static bool inUse(const QString &dbFile);

    struct Lock;

private:
    QString m_marker;
    std::unique_ptr<Lock> m_lock;
};

namespace DatabaseCopy {

QString backupFileName(const QString &backupFolder); // backup folder + "Rivazurod.ibk"

// Copies the database file into dest through a file beside it, which then replaces dest: a
// failed or cancelled copy leaves dest as it was. The source may be in use meanwhile.
bool copyLive(const QString &sourceFile, const QString &dest, const CopyProgress &progress, QString *error);

// Copies the backup file beside the database ("GL.mdb-restore"), checked to be a database of
// this program; commitRestore() then puts it in place. A cancelled or failed preparation leaves
// nothing behind.
bool prepareRestore(const QString &backupFile, const QString &dbFile, const CopyProgress &progress, QString *error);
// Replaces the database file by the prepared copy in one rename, refused while another
// workstation has the database open (the caller released its own marker first).
bool commitRestore(const QString &dbFile, QString *error);
void discardRestore(const QString &dbFile);
QString preparedRestoreFile(const QString &dbFile);
// Where a restore keeps the database it replaced ("GL.mdb.before-restore", one generation).
QString replacedByRestoreFile(const QString &dbFile);
// SQLite's own check of every page of a database file. False with its first findings (or the
// reason the file cannot be read); false with none when progress cancelled it.
bool checkIntegrity(const QString &file, const CopyProgress &progress, QStringList *problems);

// The installation: the database file into targetFolder + "GL.mdb" and every file of the
// current "Pictures" folder into targetFolder's (made when missing, reused when there).
// The target folder must exist and hold no "GL.mdb" yet. Nothing of the settings changes here.
bool install(const QString &dbFile, const QString &targetFolder, const CopyProgress &progress, QString *error);

// On a PostgreSQL server: pg_dump into the backup file, pg_restore from it. target is the
// workstation's server target. False with a message an operator can act on when the tools
// are missing or fail.
bool serverToolsPresent(QString *error);
bool serverBackup(const QString &target, const QString &backupFile, QString *error);
// The server's database as it was before a restore, kept beside the backup file.
QString serverReplacedByRestoreFile(const QString &backupFile);
// Refused while other sessions than ownSession (this workstation's, a backend process id) are
// connected to the database, and for an archive whose table of contents cannot be read.
bool serverRestore(const QString &target, const QString &backupFile, qint64 ownSession, QString *error);
// Other sessions on the server database than ownSession (0 when it cannot be asked).
int serverSessionsElsewhere(const QString &target, qint64 ownSession);

} // namespace DatabaseCopy

} // namespace stockora
