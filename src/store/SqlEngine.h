#pragma once
#include "store/DbTypes.h"
#include "store/RowView.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>

#include <functional>

namespace stockora {

// One engine beneath a Database: the SQLite file (FileEngine) or the PostgreSQL server
// (ServerEngine). The Database keeps what both share (its transactions, what it learnt of the
// tables, quoting) and asks the engine for everything the two do differently; nothing outside
// the record store needs to know which engine is at work.
class SqlEngine
{
public:
    // What the engine may ask of the Database above it.
    struct Owner {
        std::function<bool()> inTransaction;
        // Runs work in one transaction (joining one under way).
        std::function<void(const std::function<void()> &work)> transaction;
    };
    explicit SqlEngine(Owner owner)
        : m_owner(std::move(owner))
    {
    }
    virtual ~SqlEngine() = default;
    SqlEngine(const SqlEngine &) = delete;
    SqlEngine &operator=(const SqlEngine &) = delete;

    virtual EngineKind kind() const = 0;
    // Opens the target (a file path, a server target); throws DbError.
    virtual void open(const QString &target, int busyTimeoutMs) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QSqlDatabase &handle() = 0;
    virtual QString target() const = 0;

    // What Database's functions of the same names do; see there.
    virtual QSqlQuery exec(const QString &sql, const QVariantList &params) = 0;
    virtual QList<QVariantList> selectRows(const QString &sql, const QVariantList &params);
    virtual void eachRow(const QString &sql, const QVariantList &params, const std::function<void(const RowView &row)> &use);
    virtual void execLong(const QString &sql, const std::function<bool()> &keepGoing);
    virtual void copyRowsIn(const QString &copyStatement, const std::function<bool(QByteArray &lines)> &next);
    virtual qint64 insert(const QString &sql, const QVariantList &params, const QString &keyColumn) = 0;
    // Called inside a transaction of the Database.
    virtual qint64 reserveKey(const QString &table, const QString &keyColumn) = 0;
    virtual QList<qint64> insertRows(const QString &sql, const QVariantList &values, int rows, const QString &keyColumn) = 0;
    virtual void readRows(const QString &sql, const QVariantList &params,
                          const std::function<void(const std::function<bool(QVariantList &row)> &next)> &use) = 0;
    virtual QString rowKey(const QString &table) const = 0;
    virtual QString forUpdate() const { return {}; }
    virtual int schemaVersion() = 0;
    virtual QString fieldName(const QSqlRecord &record, int i) const { return record.fieldName(i); }
    virtual WriteMark writeMark() = 0;
    // Read from the engine's catalogue each time; the Database keeps what it learnt.
    virtual ObjectInfo objectInfo(const QString &name) = 0;
    // A name as a quoted identifier must spell it for this engine.
    virtual QString identifierSpelling(const QString &name) const { return name; }
    // The statement that starts a transaction.
    virtual QString beginStatement() const = 0;
    virtual void useRollbackJournal() {}
    // Why the database cannot be copied as a file to another folder; empty when it can.
    virtual QString whyNoFileCopy() const { return {}; }
    // Statements prepared against an older layout are let go.
    virtual void forgetStatements() = 0;
    // What other connections changed since the last call, without waiting for anything: the
    // tables they wrote (lower case), "*" when the engine only knows that something changed,
    // nothing when nothing did or it cannot tell now (*unknown set then: asked again soon).
    // The first call only starts watching.
    virtual QStringList changesByOthers(bool *unknown) { Q_UNUSED(unknown); return {}; }

    // First column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

protected:
    // A select's rows read one by one from its query.
    static QList<QVariantList> rowsOf(QSqlQuery &q);
    // Closes a named connection of Qt SQL and lets go of its name.
    static void dropConnection(QSqlDatabase &db, QString &connection);

    Owner m_owner;
};

} // namespace stockora
