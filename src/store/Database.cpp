#include "store/Database.h"

#include "store/FileEngine.h"
#include "store/Server.h"
#include "store/ServerEngine.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace stockora {

namespace {
int g_busyTimeoutMs = 8000;
} // namespace

Database::Database() = default;

Database::~Database()
{
    close();
}

void Database::setWaitingNotifier(std::function<void(bool)> notifier)
{
    FileEngine::setWaitingNotifier(std::move(notifier));
}

void Database::setWaitingTick(std::function<void()> tick)
{
    FileEngine::setWaitingTick(std::move(tick));
}

int Database::defaultBusyTimeoutMs()
{
    return g_busyTimeoutMs;
}

void Database::setDefaultBusyTimeoutMs(int ms)
{
    g_busyTimeoutMs = ms;
}

bool Database::isServerTarget(const QString &target)
{
    return server::isTarget(target);
}

QString Database::serverTarget(const QString &setting)
{
    return server::targetFor(setting);
}

QString Database::connectionKeywords(const QString &target)
{
    return server::connectionKeywords(target);
}

QString Database::displayTarget(const QString &target)
{
    return server::displayTarget(target);
}

void Database::open(const QString &target, int busyTimeoutMs)
{
    if (busyTimeoutMs < 0)
        busyTimeoutMs = g_busyTimeoutMs;
    close();
    m_busyTimeoutMs = busyTimeoutMs;
    SqlEngine::Owner owner{[this] { return inTransaction(); },
                           [this](const std::function<void()> &work) { transaction(work); }};
    if (isServerTarget(target))
        m_engine = std::make_unique<ServerEngine>(std::move(owner));
    else
        m_engine = std::make_unique<FileEngine>(std::move(owner));
    // A target that does not open keeps its engine, closed: the database still tells which
    // engine it was meant for.
    m_engine->open(target, busyTimeoutMs);
}

Database::Engine Database::engine() const
{
    return m_engine ? m_engine->kind() : Engine::File;
}

void Database::close()
{
    if (m_engine)
        m_engine->close();
    m_txDepth = 0;
    m_objects.clear();
}

bool Database::isOpen() const
{
    return m_engine && m_engine->isOpen();
}

QString Database::path() const
{
    return m_engine ? m_engine->target() : QString();
}

QSqlDatabase &Database::handle()
{
    return m_engine ? m_engine->handle() : m_none;
}

SqlEngine &Database::engineOrThrow()
{
    if (!m_engine)
        throw DbError(DbError::Other, QStringLiteral("The database is not open."));
    return *m_engine;
}

void Database::useRollbackJournal()
{
    engineOrThrow().useRollbackJournal();
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    return engineOrThrow().exec(sql, params);
}

QList<QVariantList> Database::selectRows(const QString &sql, const QVariantList &params)
{
    return engineOrThrow().selectRows(sql, params);
}

void Database::eachRow(const QString &sql, const QVariantList &params, const std::function<void(const RowView &row)> &use)
{
    engineOrThrow().eachRow(sql, params, use);
}

void Database::execLong(const QString &sql, const std::function<bool()> &keepGoing)
{
    engineOrThrow().execLong(sql, keepGoing);
}

void Database::appendCopyText(QByteArray &lines, const char *text, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        switch (text[i]) {
        case '\\': lines += "\\\\"; break;
        case '\t': lines += "\\t"; break;
        case '\n': lines += "\\n"; break;
        case '\r': lines += "\\r"; break;
        default: lines += text[i];
        }
    }
}

void Database::copyRowsIn(const QString &table, const QStringList &columns, const std::function<bool(QByteArray &lines)> &next)
{
    QStringList quotedColumns;
    for (const QString &c : columns)
        quotedColumns << quoteIdentifier(c);
    engineOrThrow().copyRowsIn(
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(quoteIdentifier(table), quotedColumns.join(QStringLiteral(", "))), next);
}

qint64 Database::insert(const QString &sql, const QVariantList &params, const QString &keyColumn)
{
    return engineOrThrow().insert(sql, params, keyColumn);
}

qint64 Database::reserveKey(const QString &table, const QString &keyColumn)
{
    qint64 next = 0;
    transaction([&] { next = engineOrThrow().reserveKey(table, keyColumn); });
    return next;
}

QList<qint64> Database::insertRows(const QString &sql, const QVariantList &values, int rows, const QString &keyColumn)
{
    const QList<qint64> keys = engineOrThrow().insertRows(sql, values, rows, keyColumn);
    if (keys.size() != rows)
        throw DbError(DbError::Other, QStringLiteral("The new rows were not all numbered."));
    return keys;
}

void Database::readRows(const QString &sql, const QVariantList &params, const std::function<void(const NextRow &next)> &use)
{
    engineOrThrow().readRows(sql, params, use);
}

QString Database::rowKey(const QString &table)
{
    return m_engine ? m_engine->rowKey(table) : QStringLiteral("rowid");
}

QString Database::forUpdate() const
{
    return m_engine ? m_engine->forUpdate() : QString();
}

int Database::schemaVersion()
{
    return engineOrThrow().schemaVersion();
}

QString Database::fieldName(const QSqlRecord &record, int i) const
{
    return m_engine ? m_engine->fieldName(record, i) : record.fieldName(i);
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    return engineOrThrow().scalar(sql, params);
}

Database::WriteMark Database::writeMark()
{
    return m_engine ? m_engine->writeMark() : WriteMark{};
}

void Database::forgetSchema()
{
    m_objects.clear();
    if (m_engine)
        m_engine->forgetStatements();
}

const Database::ObjectInfo &Database::objectInfo(const QString &name)
{
    // Asked for by the spelling in the source first: no folding on every lookup.
    if (auto same = m_objects.constFind(name); same != m_objects.constEnd())
        return *same;
    const QString key = name.toLower();
    auto it = m_objects.find(key);
    if (it != m_objects.end()) {
        const ObjectInfo known = *it;
        return *m_objects.insert(name, known);
    }
    const ObjectInfo info = engineOrThrow().objectInfo(name);
    m_objects.insert(key, info);
    return *m_objects.insert(name, info);
}

bool Database::hasTable(const QString &name)
{
    return objectInfo(name).kind == ObjectInfo::Table;
}

bool Database::hasView(const QString &name)
{
    return objectInfo(name).kind == ObjectInfo::View;
}

QStringList Database::columns(const QString &tableOrView)
{
    return objectInfo(tableOrView).columns;
}

QStringList Database::columnTypes(const QString &tableOrView)
{
    return objectInfo(tableOrView).types;
}

QString Database::quoteIdentifier(const QString &name) const
{
    // Our own quoting, not the driver's: the driver leaves an already-quoted name alone,
    // which would let a name made of data close the quote itself.
    QString inner = m_engine ? m_engine->identifierSpelling(name) : name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString Database::quoteLiteral(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

void Database::createView(const QString &name, const QString &selectSql)
{
    forgetSchema(); // what was read is kept under more than one spelling
    exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteIdentifier(name), selectSql));
}

void Database::dropView(const QString &name)
{
    forgetSchema();
    exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteIdentifier(name)));
}

QString Database::whyNoFileCopy() const
{
    return m_engine ? m_engine->whyNoFileCopy() : QString();
}

void Database::transaction(const std::function<void()> &work)
{
    if (m_txDepth > 0) {
        ++m_txDepth;
        try {
            work();
        } catch (...) {
            --m_txDepth;
            throw;
        }
        --m_txDepth;
        return;
    }
    exec(engineOrThrow().beginStatement());
    m_txDepth = 1;
    try {
        work();
        exec(QStringLiteral("COMMIT"));
        m_txDepth = 0;
    } catch (...) {
        m_txDepth = 0;
        try {
            exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
}

} // namespace stockora
