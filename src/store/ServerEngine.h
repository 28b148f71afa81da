#pragma once
#include "store/Server.h"
#include "store/SqlEngine.h"

#include <QHash>

#include <memory>

namespace stockora {

// A database on a PostgreSQL server. The program's SQL is put into the server's dialect, a
// statement with values is prepared once, a row another workstation holds is waited for as
// long as a locked file would be, and a connection the server dropped is made again by the
// next statement outside a transaction.
class ServerEngine : public SqlEngine
{
public:
    explicit ServerEngine(Owner owner);
    ~ServerEngine() override;

    EngineKind kind() const override { return EngineKind::Server; }
    void open(const QString &target, int busyTimeoutMs) override;
    void close() override;
    // The connection stays open for the program while the server is away: the next
    // statement connects again.
    bool isOpen() const override { return !m_connection.isEmpty(); }
    QSqlDatabase &handle() override { return m_db; }
    QString target() const override { return m_path; }
    QSqlQuery exec(const QString &sql, const QVariantList &params) override;
    QList<QVariantList> selectRows(const QString &sql, const QVariantList &params) override;
    void eachRow(const QString &sql, const QVariantList &params, const std::function<void(const RowView &row)> &use) override;
    void execLong(const QString &sql, const std::function<bool()> &keepGoing) override;
    void copyRowsIn(const QString &copyStatement, const std::function<bool(QByteArray &lines)> &next) override;
    qint64 insert(const QString &sql, const QVariantList &params, const QString &keyColumn) override;
    qint64 reserveKey(const QString &table, const QString &keyColumn) override;
    QList<qint64> insertRows(const QString &sql, const QVariantList &values, int rows, const QString &keyColumn) override;
    void readRows(const QString &sql, const QVariantList &params,
                  const std::function<void(const std::function<bool(QVariantList &row)> &next)> &use) override;
    QString rowKey(const QString &table) const override;
    QString forUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    int schemaVersion() override;
    QString fieldName(const QSqlRecord &record, int i) const override;
    WriteMark writeMark() override { return {m_serverWrites}; }
    ObjectInfo objectInfo(const QString &name) override;
    // The server folds the layout's unquoted names to lower case; a quoted name must match.
    QString identifierSpelling(const QString &name) const override { return name.toLower(); }
    QString beginStatement() const override { return QStringLiteral("BEGIN"); }
    void forgetStatements() override
    {
        m_serverPrepared.clear();
        m_preparedReads.names.clear();
        m_preparedReads.throughDriver.clear();
    }
    QString whyNoFileCopy() const override;
    QStringList changesByOthers(bool *unknown) override;

private:
    // Runs a call on the connection straight through libpq; a lost connection is noted for
    // the next statement to connect again, and the error goes on to the caller.
    void onConnection(const std::function<void()> &call);
    // A select run straight through libpq and its answer handed to `take`; false when it is to
    // go through the driver instead (no libpq connection at hand, or a column only the driver
    // reads: then it has not been taken, and the text goes to the driver from now on).
    bool throughLibpq(const QString &sql, const QVariantList &params, const server::TakeAnswer &take);
    DbError classify(const QSqlError &error) const;

    QSqlDatabase m_db;
    QString m_connection;
    QString m_path;
    int m_busyTimeoutMs = 8000;
    qint64 m_serverWrites = 0;
    bool m_reconnect = false;
    // The connection the program listens on for other sessions' changes.
    const void *m_listeningOn = nullptr;
    bool m_listened = false;
    std::shared_ptr<bool> m_serverOpen; // false once closed: queries handed out read no more
    // Statements with values, prepared once per text (and per spot that takes bytes): planned
    // once instead of on every call.
    QHash<QString, QSqlQuery> m_serverPrepared;
    server::PreparedReads m_preparedReads; // the same for the listings read straight through libpq
};

} // namespace stockora
