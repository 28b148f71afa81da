#pragma once
// What the backup and the restore do with the open database. A file is copied page by page
// while it stays in use, and a restore's copy goes in place only once this program has let
// the file go; a server dumps and restores itself with its own tools, at once.
#include "store/DatabaseCopy.h"

#include <QString>

#include <functional>
#include <memory>

namespace stockora {

class Database;

class WholeCopy
{
public:
    virtual ~WholeCopy() = default;
    WholeCopy(const WholeCopy &) = delete;
    WholeCopy &operator=(const WholeCopy &) = delete;

    // The right one for the open database's engine.
    static std::unique_ptr<WholeCopy> of(Database &db);

    static inline const QString kPathNotFound = QStringLiteral("Path not found");
    static inline const QString kInUseElsewhere =
        QStringLiteral("The database is in use on another workstation. Close Stockora there, then restore again.");

    // Into the backup file (replaced only by a complete copy); false with the reason.
    virtual bool backup(const QString &backupFile, const CopyProgress &progress, QString *error) = 0;

    enum class Restore {
        Failed,      // nothing changed; the error says why
        Done,        // the database is replaced: every list is to be read again
        WhenClosed,  // the copy is ready: finishRestore() puts it in place once the database is closed
    };
    virtual Restore restore(const QString &backupFile, const CopyProgress &progress, QString *error) = 0;
    // For Restore::WhenClosed: the step to run after the database was closed. It puts the
    // prepared copy in place, or discards it and says why; it outlives this object.
    virtual std::function<bool(QString *why)> finishRestore() const { return {}; }

protected:
    WholeCopy() = default;
};

// A database file. Holds the file's in-use marker while it lives, so that a restore on another
// workstation is refused meanwhile.
class FileWholeCopy : public WholeCopy
{
public:
    explicit FileWholeCopy(const QString &dbFile);
    bool backup(const QString &backupFile, const CopyProgress &progress, QString *error) override;
    Restore restore(const QString &backupFile, const CopyProgress &progress, QString *error) override;
    std::function<bool(QString *why)> finishRestore() const override;

private:
    QString m_file;
    DatabaseInUse m_inUse;
};

// A database on a server, reached by its target; ownSession gives this workstation's backend
// process, which a restore does not count as another workstation.
class ServerWholeCopy : public WholeCopy
{
public:
    ServerWholeCopy(const QString &target, std::function<qint64()> ownSession);
    bool backup(const QString &backupFile, const CopyProgress &progress, QString *error) override;
    Restore restore(const QString &backupFile, const CopyProgress &progress, QString *error) override;

private:
    QString m_target;
    std::function<qint64()> m_ownSession;
};

} // namespace stockora
