#include "store/WholeCopy.h"

#include "store/Database.h"

#include <QFileInfo>

namespace stockora {

std::unique_ptr<WholeCopy> WholeCopy::of(Database &db)
{
    if (!db.onServer())
        return std::make_unique<FileWholeCopy>(db.path());
    // Asked at the restore: a connection made again has another process.
    return std::make_unique<ServerWholeCopy>(db.path(), [&db] { return db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong(); });
}

FileWholeCopy::FileWholeCopy(const QString &dbFile)
    : m_file(dbFile)
    , m_inUse(dbFile)
{
}

bool FileWholeCopy::backup(const QString &backupFile, const CopyProgress &progress, QString *error)
{
    if (!QFileInfo(QFileInfo(backupFile).absolutePath()).isDir()) {
        if (error)
            *error = kPathNotFound;
        return false;
    }
    return DatabaseCopy::copyLive(m_file, backupFile, progress, error);
}

WholeCopy::Restore FileWholeCopy::restore(const QString &backupFile, const CopyProgress &progress, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return Restore::Failed;
    };
    if (!QFileInfo(backupFile).isFile())
        return fail(kPathNotFound);
    // Asked now as well as at the swap, so the operator hears it before a long copy.
    m_inUse.release();
    const bool elsewhere = DatabaseInUse::inUse(m_file);
    m_inUse.take();
    if (elsewhere)
        return fail(kInUseElsewhere);
    return DatabaseCopy::prepareRestore(backupFile, m_file, progress, error) ? Restore::WhenClosed : Restore::Failed;
}

std::function<bool(QString *why)> FileWholeCopy::finishRestore() const
{
    return [file = m_file](QString *why) {
        if (DatabaseCopy::commitRestore(file, why))
            return true;
        DatabaseCopy::discardRestore(file);
        return false;
    };
}

ServerWholeCopy::ServerWholeCopy(const QString &target, std::function<qint64()> ownSession)
    : m_target(target)
    , m_ownSession(std::move(ownSession))
{
}

// The server's tools say nothing of how far they are: the progress window only waits.
bool ServerWholeCopy::backup(const QString &backupFile, const CopyProgress &, QString *error)
{
    return DatabaseCopy::serverBackup(m_target, backupFile, error);
}

WholeCopy::Restore ServerWholeCopy::restore(const QString &backupFile, const CopyProgress &, QString *error)
{
    return DatabaseCopy::serverRestore(m_target, backupFile, m_ownSession(), error) ? Restore::Done : Restore::Failed;
}

} // namespace stockora
