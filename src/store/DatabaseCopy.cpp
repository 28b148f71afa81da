#include "store/DatabaseCopy.h"

#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace stockora {

// ---- the in-use marker ----------------------------------------------------------------------

struct DatabaseInUse::Lock
{
#ifdef Q_OS_UNIX
    int fd = -1;
    // Open-file-description locks where the system has them: they belong to this open file,
    // not to the whole process, so a second lock in the same program (a test standing in for
    // another workstation) conflicts as another program's would, and closing some other
    // descriptor of the file does not drop it.
    static bool set(int fd, short type, bool wait = false)
    {
        struct flock fl = {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 0;
#ifdef F_OFD_SETLK
        return fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0;
#else
        return fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) == 0;
#endif
    }
    bool open(const QString &marker)
    {
        fd = ::open(QFile::encodeName(marker).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
        return fd >= 0;
    }
    ~Lock()
    {
        if (fd >= 0)
            ::close(fd);
    }
#endif
};

namespace {
QString markerFor(const QString &dbFile) { return dbFile + QStringLiteral("-users"); }
} // namespace

DatabaseInUse::DatabaseInUse(const QString &dbFile)
    : m_marker(markerFor(dbFile))
{
    take();
}

DatabaseInUse::~DatabaseInUse() = default;

bool DatabaseInUse::held() const { return m_lock != nullptr; }

void DatabaseInUse::release() { m_lock.reset(); }

void DatabaseInUse::take()
{
#ifdef Q_OS_UNIX
    if (m_lock)
        return;
    auto lock = std::make_unique<Lock>();
    if (lock->open(m_marker) && Lock::set(lock->fd, F_RDLCK))
        m_lock = std::move(lock);
#endif
}

bool DatabaseInUse::inUse(const QString &dbFile)
{
#ifdef Q_OS_UNIX
    Lock probe;
    if (!probe.open(markerFor(dbFile)))
        return false; // no marker can be made there: no workstation of ours holds one either
    return !Lock::set(probe.fd, F_WRLCK);
#else
    Q_UNUSED(dbFile);
    return false;
#endif
}

namespace DatabaseCopy {

namespace {

QString sqliteText(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

struct Handle
{
    sqlite3 *db = nullptr;
    ~Handle()
    {
        if (db)
            sqlite3_close(db);
    }
};

bool openHandle(Handle &h, const QString &path, int flags, QString *error)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h.db, flags, nullptr) != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), h.db ? sqliteText(h.db) : QStringLiteral("cannot be opened"));
        return false;
    }
    sqlite3_busy_timeout(h.db, Database::defaultBusyTimeoutMs());
    return true;
}

bool syncFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(path);
    return true;
#endif
}

// Replaces dest by from in one step (the rename of the file system).
bool replaceFile(const QString &from, const QString &dest, QString *error)
{
#ifdef Q_OS_UNIX
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(dest).constData()) == 0)
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dest), QString::fromLocal8Bit(strerror(errno)));
    return false;
#else
    QFile::remove(dest + QStringLiteral(".old"));
    if (QFile::exists(dest) && !QFile::rename(dest, dest + QStringLiteral(".old"))) {
        if (error)
            *error = QStringLiteral("%1 cannot be replaced.").arg(QDir::toNativeSeparators(dest));
        return false;
    }
    if (!QFile::rename(from, dest)) {
        QFile::rename(dest + QStringLiteral(".old"), dest);
        if (error)
            *error = QStringLiteral("%1 cannot be replaced.").arg(QDir::toNativeSeparators(dest));
        return false;
    }
    QFile::remove(dest + QStringLiteral(".old"));
    return true;
#endif
}

struct Failure
{
    QString *error;
    bool operator()(const QString &text) const
    {
        if (error)
            *error = text;
        return false;
    }
};

// While the read transaction is open no other connection can write to a database kept with a
// rollback journal (a writer needs the exclusive lock to touch the file, and a hot journal has
// already been rolled back by our first read), so the file's bytes are that one moment of the
// database. They are read through SQLite's own open file: a descriptor of our own would drop
// every lock this process holds on the file when it closed. Big sequential reads and writes
// cost little more than a copy program's, where the page-by-page online backup costs well over
// it for the same consistency (it too keeps the read lock from the first page to the last).
bool copyFileBytes(sqlite3 *src, const QString &source, const QString &dest, const CopyProgress &progress, QString *error)
{
    const Failure fail{error};
    const QString unreadable = QStringLiteral("%1: the database file cannot be read.").arg(QDir::toNativeSeparators(source));
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(src, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return fail(unreadable);
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return fail(unreadable);
    QFile out(dest);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dest), out.errorString()));
    // SQLite's unix file layer reads less than 128 KB a call; a block that stays in the
    // processor's cache between the read and the write also copies fastest.
    constexpr qint64 blockSize = 64 * 1024;
    QByteArray buffer(int(blockSize), Qt::Uninitialized);
    for (sqlite3_int64 at = 0; at < size;) {
        const int block = int(qMin<qint64>(blockSize, size - at));
        // Straight from the file's memory map where SQLite has one: one copy fewer.
        void *mapped = nullptr;
        if (file->pMethods->iVersion >= 3 && file->pMethods->xFetch(file, at, block, &mapped) == SQLITE_OK && mapped) {
            const bool written = out.write(static_cast<const char *>(mapped), block) == block;
            file->pMethods->xUnfetch(file, at, mapped);
            if (!written)
                return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dest), out.errorString()));
        } else {
            if (file->pMethods->xRead(file, buffer.data(), block, at) != SQLITE_OK)
                return fail(unreadable);
            if (out.write(buffer.constData(), block) != block)
                return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dest), out.errorString()));
        }
        at += block;
        // Progress (and the chance to cancel) every 16 MB.
        if (progress && (at % (256 * blockSize) == 0 || at == size) && !progress(at, size))
            return fail(QStringLiteral("The copy was cancelled."));
    }
    if (size == 0 && progress && !progress(0, 0))
        return fail(QStringLiteral("The copy was cancelled."));
    out.close();
    if (out.error() != QFile::NoError)
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dest), out.errorString()));
    return true;
}

// The pages one by one through SQLite's online backup: for a source kept with a write-ahead
// log, whose file alone is not the database.
bool copyPages(sqlite3 *src, const QString &dest, const CopyProgress &progress, QString *error)
{
    const Failure fail{error};
    Handle dst;
    if (!openHandle(dst, dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error))
        return false;
    // The new file is nobody's until it is renamed into place: no journal, no syncing per page.
    sqlite3_exec(dst.db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_backup *b = sqlite3_backup_init(dst.db, "main", src, "main");
    if (!b)
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dest), sqliteText(dst.db)));
    // 16 MB a step at the usual page size: few steps, yet progress every fraction of a second.
    const int stepPages = 4096;
    int rc = SQLITE_OK;
    bool cancelled = false;
    while ((rc = sqlite3_backup_step(b, stepPages)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        const int total = sqlite3_backup_pagecount(b);
        if (progress && !progress(total - sqlite3_backup_remaining(b), total)) {
            cancelled = true;
            break;
        }
    }
    // A cancel up to the last page is still honoured: nothing has replaced anything yet.
    if (rc == SQLITE_DONE && progress && !progress(sqlite3_backup_pagecount(b), sqlite3_backup_pagecount(b)))
        cancelled = true;
    sqlite3_backup_finish(b);
    if (cancelled)
        return fail(QStringLiteral("The copy was cancelled."));
    if (rc != SQLITE_DONE)
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dest), QString::fromUtf8(sqlite3_errstr(rc))));
    // The copy becomes an ordinary database again: the program's rollback journal.
    if (sqlite3_exec(dst.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dest), sqliteText(dst.db)));
    return true;
}

// Source into a new file at dest (which must not be in use), as one moment of the database even
// while another workstation writes: the source's read lock is held from the first byte to the
// last (another workstation's commit waits for the copy, within its busy timeout).
bool backupPages(const QString &source, const QString &dest, const CopyProgress &progress, QString *error)
{
    const Failure fail{error};
    Handle src;
    if (!openHandle(src, source, SQLITE_OPEN_READONLY, error))
        return false;
    QFile::remove(dest);
    // Pages read through a memory map cost no copy into the page cache.
    sqlite3_exec(src.db, "PRAGMA mmap_size=4294967296", nullptr, nullptr, nullptr);
    if (sqlite3_exec(src.db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), sqliteText(src.db)));
    bool walMode = false;
    sqlite3_stmt *mode = nullptr;
    if (sqlite3_prepare_v2(src.db, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK && sqlite3_step(mode) == SQLITE_ROW)
        walMode = qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(mode, 0)), "wal") == 0;
    sqlite3_finalize(mode);
    const bool copied = walMode ? copyPages(src.db, dest, progress, error) : copyFileBytes(src.db, source, dest, progress, error);
    sqlite3_exec(src.db, "COMMIT", nullptr, nullptr, nullptr);
    return copied;
}

} // namespace

QString backupFileName(const QString &backupFolder)
{
    return withTrailingSeparator(toNativeFolder(backupFolder)) + QStringLiteral("Rivazurod.ibk");
}

bool copyLive(const QString &sourceFile, const QString &dest, const CopyProgress &progress, QString *error)
{
    const QString beside = dest + QStringLiteral(".part");
    if (!backupPages(sourceFile, beside, progress, error) || !syncFile(beside) || !replaceFile(beside, dest, error)) {
        QFile::remove(beside);
        return false;
    }
    return true;
}

QString preparedRestoreFile(const QString &dbFile) { return dbFile + QStringLiteral("-restore"); }

QString replacedByRestoreFile(const QString &dbFile) { return dbFile + QStringLiteral(".before-restore"); }

bool checkIntegrity(const QString &file, const CopyProgress &progress, QStringList *problems)
{
    Handle h;
    QString why;
    if (!openHandle(h, file, SQLITE_OPEN_READONLY, &why)) {
        if (problems)
            *problems = QStringList{why};
        return false;
    }
    // The check of a large file takes a while: the progress window stays drawn and Cancel is
    // heard through SQLite's progress handler.
    struct Watch
    {
        const CopyProgress *progress;
        bool cancelled = false;
    } watch{&progress};
    sqlite3_progress_handler(
        h.db, 100000,
        [](void *data) -> int {
            auto *w = static_cast<Watch *>(data);
            if (*w->progress && !(*w->progress)(1, 1))
                w->cancelled = true;
            return w->cancelled ? 1 : 0;
        },
        &watch);
    // The first few findings are enough to tell the operator what is wrong.
    constexpr int shown = 5;
    sqlite3_stmt *check = nullptr;
    QStringList found;
    if (sqlite3_prepare_v2(h.db, "PRAGMA integrity_check(5)", -1, &check, nullptr) != SQLITE_OK) {
        found << sqliteText(h.db);
    } else {
        int rc;
        while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
            const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
            if (line != QLatin1String("ok") && found.size() < shown)
                found << line;
        }
        if (rc != SQLITE_DONE && !watch.cancelled)
            found << sqliteText(h.db);
    }
    sqlite3_finalize(check);
    sqlite3_progress_handler(h.db, 0, nullptr, nullptr);
    if (watch.cancelled) {
        if (problems)
            problems->clear();
        return false;
    }
    if (problems)
        *problems = found;
    return found.isEmpty();
}

void discardRestore(const QString &dbFile) { QFile::remove(preparedRestoreFile(dbFile)); }

bool prepareRestore(const QString &backupFile, const QString &dbFile, const CopyProgress &progress, QString *error)
{
    if (!QFileInfo(backupFile).isFile()) {
        if (error)
            *error = QStringLiteral("Path not found");
        return false;
    }
    const QString prepared = preparedRestoreFile(dbFile);
    QString why;
    if (!backupPages(backupFile, prepared, progress, &why)) {
        discardRestore(dbFile);
        if (error)
            *error = why;
        return false;
    }
    // A damaged backup must never take the place of a sound database: its pages are checked
    // (the copy is the backup byte for byte) before anything else happens.
    QStringList damage;
    if (!checkIntegrity(prepared, progress, &damage)) {
        discardRestore(dbFile);
        if (error) {
            if (damage.isEmpty())
                *error = QStringLiteral("The copy was cancelled.");
            else
                *error = QStringLiteral("The backup file %1 is damaged and was not restored; the database is unchanged. "
                                        "The check of the backup found:\n%2")
                             .arg(QDir::toNativeSeparators(backupFile), damage.join(QLatin1Char('\n')));
        }
        return false;
    }
    // Only a database of this program goes in place of the database.
    if (Schema::recognise(prepared, &why) != Schema::Recognition::Ours || !syncFile(prepared)) {
        discardRestore(dbFile);
        if (error)
            *error = QStringLiteral("The backup file %1 is not a Stockora database: %2").arg(QDir::toNativeSeparators(backupFile), why);
        return false;
    }
    return true;
}

bool commitRestore(const QString &dbFile, QString *error)
{
    const QString prepared = preparedRestoreFile(dbFile);
    if (DatabaseInUse::inUse(dbFile)) {
        if (error)
            *error = QStringLiteral("The database is in use on another workstation. Close Stockora there, then restore again.");
        return false;
    }
    // SQLite's exclusive lock first: a transaction still running on the old file ends (or a hot
    // journal it left is rolled back into the old file) before the file goes, so no journal of
    // the old file is ever played into the new one.
    Handle live;
    if (QFileInfo::exists(dbFile)) {
        if (!openHandle(live, dbFile, SQLITE_OPEN_READWRITE, error))
            return false;
        if (sqlite3_exec(live.db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            if (error)
                *error = QStringLiteral("The database is in use on another workstation. Close Stockora there, then restore again.");
            return false;
        }
    }
    // The database being replaced stays beside it (one generation), so a wrong restore can be
    // undone: a second name for the same file where the file system has links (nothing is
    // copied, and the swap below stays one rename), a copy where it has not.
    if (QFileInfo::exists(dbFile)) {
        const QString kept = replacedByRestoreFile(dbFile);
        QFile::remove(kept);
        bool linked = false;
#ifdef Q_OS_UNIX
        linked = ::link(QFile::encodeName(dbFile).constData(), QFile::encodeName(kept).constData()) == 0;
#endif
        if (!linked && (!QFile::copy(dbFile, kept) || !syncFile(kept))) {
            QFile::remove(kept);
            if (error)
                *error = QStringLiteral("The database %1 could not be kept as %2, so it was not replaced. Make room there, then "
                                        "restore again.").arg(QDir::toNativeSeparators(dbFile), QDir::toNativeSeparators(kept));
            return false;
        }
    }
    return replaceFile(prepared, dbFile, error);
}

bool install(const QString &dbFile, const QString &targetFolder, const CopyProgress &progress, QString *error)
{
    const QString folder = withTrailingSeparator(toNativeFolder(targetFolder));
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("The folder %1 does not exist. Make the folder first, or type another one.").arg(folder));
    const QString target = folder + QStringLiteral("GL.mdb");
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(dbFile).canonicalFilePath() && QFileInfo::exists(target))
        return fail(QStringLiteral("The database is already in %1.").arg(folder));
    if (QFileInfo::exists(target))
        return fail(QStringLiteral("The folder %1 already holds a database (GL.mdb); it is not replaced. To work on it, use "
                                   "Connect to Network-database.").arg(folder));
    const QString oldPictures = withTrailingSeparator(QFileInfo(dbFile).absolutePath()) + QStringLiteral("Pictures");
    const QStringList pictures = QDir(oldPictures).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The pictures count in the progress as pages of the copy would: one step each.
    qint64 pages = 0;
    auto copyProgress = [&](qint64 done, qint64 total) {
        pages = total;
        return !progress || progress(done, total + pictures.size());
    };
    if (!copyLive(dbFile, target, copyProgress, error))
        return false;
    const QString newPictures = folder + QStringLiteral("Pictures");
    // An existing "Pictures" folder at the target is used as it is.
    if (!QDir().mkpath(newPictures)) {
        QFile::remove(target);
        return fail(QStringLiteral("The folder %1 cannot be made.").arg(newPictures));
    }
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QString to = newPictures + QDir::separator() + pictures[i];
        const QString part = to + QStringLiteral(".part");
        QFile::remove(part);
        QString why;
        if (!QFile::copy(oldPictures + QDir::separator() + pictures[i], part) || !replaceFile(part, to, &why)) {
            QFile::remove(part);
            QFile::remove(target);
            return fail(why.isEmpty() ? QStringLiteral("The picture %1 cannot be copied to %2.").arg(pictures[i], newPictures) : why);
        }
        if (progress && !progress(pages + i + 1, pages + pictures.size())) {
            QFile::remove(target);
            return fail(QStringLiteral("The copy was cancelled."));
        }
    }
    return true;
}

// ---- on a server ----------------------------------------------------------------------------

namespace {

QString tool(const QString &name) { return QStandardPaths::findExecutable(name); }

// Runs a server tool with its arguments (never through a shell); libpq's environment and
// password file give what the arguments do not.
bool runTool(const QString &name, const QStringList &arguments, QString *error)
{
    QProcess p;
    p.setProgram(tool(name));
    p.setArguments(arguments);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // The window goes on painting (its progress shows) while the tool runs.
    QEventLoop wait;
    QObject::connect(&p, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
    p.start();
    if (p.state() != QProcess::NotRunning)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (p.error() == QProcess::FailedToStart || p.state() != QProcess::NotRunning) {
        if (error)
            *error = QStringLiteral("%1 could not be run: %2").arg(name, p.errorString());
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("%1 failed:\n%2").arg(name, QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

} // namespace

bool serverToolsPresent(QString *error)
{
    if (!tool(QStringLiteral("pg_dump")).isEmpty() && !tool(QStringLiteral("pg_restore")).isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("This workstation works on a PostgreSQL server, and the server's backup programs pg_dump and "
                                "pg_restore are not installed here (Debian package postgresql-client). Install them, or back up "
                                "the database on the server itself.");
    return false;
}

bool serverBackup(const QString &target, const QString &backupFile, QString *error)
{
    if (!serverToolsPresent(error))
        return false;
    const QString part = backupFile + QStringLiteral(".part");
    QFile::remove(part);
    const QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                           QStringLiteral("--file=") + part, QStringLiteral("--dbname=") + Database::connectionKeywords(target)};
    if (!runTool(QStringLiteral("pg_dump"), args, error) || !syncFile(part) || !replaceFile(part, backupFile, error)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

int serverSessionsElsewhere(const QString &target, qint64 ownSession)
{
    try {
        Database db;
        db.open(target);
        return db.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                                        "pg_backend_pid() AND pid <> ? AND backend_type = 'client backend'"),
                         {ownSession})
            .toInt();
    } catch (const DbError &) {
        return 0;
    }
}

QString serverReplacedByRestoreFile(const QString &backupFile) { return backupFile + QStringLiteral(".before-restore"); }

bool serverRestore(const QString &target, const QString &backupFile, qint64 ownSession, QString *error)
{
    if (!serverToolsPresent(error))
        return false;
    if (!QFileInfo(backupFile).isFile()) {
        if (error)
            *error = QStringLiteral("Path not found");
        return false;
    }
    QFile f(backupFile);
    if (!f.open(QIODevice::ReadOnly) || f.read(5) != "PGDMP") {
        if (error)
            *error = QStringLiteral("The backup file %1 was not made on a server (it is no pg_dump archive) and cannot be restored "
                                    "onto the server.").arg(QDir::toNativeSeparators(backupFile));
        return false;
    }
    f.close();
    // The archive's table of contents must read whole before anything on the server changes.
    QString why;
    if (!runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), backupFile}, &why)) {
        if (error)
            *error = QStringLiteral("The backup file %1 is damaged and was not restored; the database is unchanged. The check "
                                    "of the backup found:\n%2")
                         .arg(QDir::toNativeSeparators(backupFile), why.section(QLatin1Char('\n'), 0, 5));
        return false;
    }
    if (serverSessionsElsewhere(target, ownSession) > 0) {
        if (error)
            *error = QStringLiteral("The database is in use on another workstation. Close Stockora there, then restore again.");
        return false;
    }
    // What is replaced is kept beside the backup, so a wrong restore can be undone.
    if (!serverBackup(target, serverReplacedByRestoreFile(backupFile), &why)) {
        if (error)
            *error = QStringLiteral("The database could not be kept before the restore, so it was not replaced:\n%1").arg(why);
        return false;
    }
    // One transaction: the database is replaced whole or stays as it was.
    const QStringList args{QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
                           QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--exit-on-error"),
                           QStringLiteral("--dbname=") + Database::connectionKeywords(target), backupFile};
    return runTool(QStringLiteral("pg_restore"), args, error);
}

} // namespace DatabaseCopy

} // namespace stockora
