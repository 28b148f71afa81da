#pragma once
#include "store/SqlEngine.h"

#include <memory>

namespace stockora {

// A database file in shared mode, which several workstations may have open at once. A writer
// that finds the file locked waits up to the busy timeout before it fails, telling the
// interface while it waits. Statements are prepared once per text and kept while it is open.
class FileEngine : public SqlEngine
{
public:
    explicit FileEngine(Owner owner);
    ~FileEngine() override;

    static void setWaitingNotifier(std::function<void(bool waiting)> notifier);
    static void setWaitingTick(std::function<void()> tick);
    // An engine failure in the callers' classes.
    static DbError classify(const QSqlError &error, bool preparing);

    EngineKind kind() const override { return EngineKind::File; }
    void open(const QString &path, int busyTimeoutMs) override;
    void close() override;
    bool isOpen() const override;
    QSqlDatabase &handle() override { return m_db; }
    QString target() const override { return m_path; }
    QSqlQuery exec(const QString &sql, const QVariantList &params) override;
    qint64 insert(const QString &sql, const QVariantList &params, const QString &keyColumn) override;
    qint64 reserveKey(const QString &table, const QString &keyColumn) override;
    QList<qint64> insertRows(const QString &sql, const QVariantList &values, int rows, const QString &keyColumn) override;
    QList<QVariantList> selectRows(const QString &sql, const QVariantList &params) override;
    void eachRow(const QString &sql, const QVariantList &params, const std::function<void(const RowView &row)> &use) override;
    void readRows(const QString &sql, const QVariantList &params,
                  const std::function<void(const std::function<bool(QVariantList &row)> &next)> &use) override;
    QString rowKey(const QString &) const override { return QStringLiteral("rowid"); }
    int schemaVersion() override;
    WriteMark writeMark() override;
    ObjectInfo objectInfo(const QString &name) override;
    QString beginStatement() const override;
    void useRollbackJournal() override;
    void forgetStatements() override;
    QStringList changesByOthers(bool *unknown) override;

    struct StatementCache;

private:
    static int busyWait(void *self, int count);
    void endWaiting();
    QSqlQuery execGeneric(const QString &sql, const QVariantList &params);

    QSqlDatabase m_db;
    QString m_connection;
    QString m_path;
    int m_busyTimeoutMs = 8000;
    bool m_waiting = false;
    // Set while a look that must not wait runs: the busy handler gives up at once.
    bool m_noWait = false;
    qint64 m_dataVersion = -1;
    qint64 m_waitStartedMs = 0;
    qint64 m_lastTickMs = 0;
    // Statements prepared once per SQL text and kept while the file is open.
    std::shared_ptr<StatementCache> m_statements;
};

} // namespace stockora
