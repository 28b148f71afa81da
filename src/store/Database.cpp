#include "store/Database.h"
#include "store/Server.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace stockora {

DbError::DbError(Kind kind, const QString &text)
    : std::runtime_error(text.toStdString())
    , m_kind(kind)
    , m_text(text)
{
}

namespace {
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("stockora-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

// Prepared statements of one connection, kept per SQL text. Preparing costs more than running
// most of the lookups an operator triggers, so each text is prepared once and its statement
// reset and handed out again; a text in use twice at once gets a second statement.
struct Database::StatementCache
{
    class Result;

    sqlite3 *db = nullptr;
    QHash<QString, QList<sqlite3_stmt *>> idle;
    int idleCount = 0;
    QSet<Result *> live;

    // Plenty for every text the program runs; texts beyond it are finalized after use.
    static constexpr int MaxIdle = 512;

    // A statement for the text, or null with the engine's code; *several when the text holds
    // more than one statement.
    sqlite3_stmt *take(const QString &sql, int *code, bool *several);
    void give(const QString &sql, sqlite3_stmt *st);
    void clearIdle();
    void close();
};

namespace {

// What the engine said, in the shape the SQLite driver of Qt SQL gives it, so that callers
// and Database::classify() see the same errors whichever way a statement ran.
QSqlError engineError(sqlite3 *db, const QString &driverText, QSqlError::ErrorType type, int code)
{
    return QSqlError(driverText, QString::fromUtf8(sqlite3_errmsg(db)), type, QString::number(code));
}

int columnMetaType(const char *declared, int storage)
{
    if (declared && *declared) {
        const QString t = QString::fromUtf8(declared).toLower();
        if (t == QLatin1String("integer") || t == QLatin1String("int"))
            return QMetaType::Int;
        if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("real")
            || t.startsWith(QLatin1String("numeric")))
            return QMetaType::Double;
        if (t == QLatin1String("blob"))
            return QMetaType::QByteArray;
        if (t == QLatin1String("boolean") || t == QLatin1String("bool"))
            return QMetaType::Bool;
        return QMetaType::QString;
    }
    switch (storage) {
    case SQLITE_INTEGER: return QMetaType::Int;
    case SQLITE_FLOAT: return QMetaType::Double;
    case SQLITE_BLOB: return QMetaType::QByteArray;
    case SQLITE_TEXT: return QMetaType::QString;
    default: return QMetaType::UnknownType;
    }
}

bool isNullValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime *>(v.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate *>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime *>(v.constData())->isNull();
    default: return false;
    }
}

int bindParameter(sqlite3_stmt *st, int i, const QVariant &value)
{
    // The bindings the SQLite driver of Qt SQL makes, so stored values do not change.
    if (isNullValue(value))
        return sqlite3_bind_null(st, i);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const auto *ba = static_cast<const QByteArray *>(value.constData());
        return sqlite3_bind_blob(st, i, ba->constData(), int(ba->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, i, value.toLongLong());
    case QMetaType::QDateTime: {
        const QString text = value.toDateTime().toString(Qt::ISODateWithMs);
        return sqlite3_bind_text16(st, i, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::QTime: {
        const QString text = value.toTime().toString(u"hh:mm:ss.zzz");
        return sqlite3_bind_text16(st, i, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::QString: {
        const auto *text = static_cast<const QString *>(value.constData());
        return sqlite3_bind_text16(st, i, text->utf16(), int(text->size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    default: {
        const QString text = value.toString();
        return sqlite3_bind_text16(st, i, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

// One run of a kept statement behind the usual QSqlQuery: values are read from the engine
// only when asked for, and the statement goes back to the cache when the query is done.
class Database::StatementCache::Result : public QSqlResult
{
public:
    Result(const QSqlDriver *driver, std::shared_ptr<StatementCache> cache)
        : QSqlResult(driver)
        , m_cache(std::move(cache))
    {
        QSqlResult::setForwardOnly(true);
    }
    ~Result() override { release(); }

    bool prepareKept(const QString &sql)
    {
        release();
        setQuery(sql);
        if (!m_cache->db) {
            setLastError(QSqlError(QStringLiteral("Driver not loaded"), QString(), QSqlError::ConnectionError));
            return false;
        }
        int code = SQLITE_OK;
        bool several = false;
        m_st = m_cache->take(sql, &code, &several);
        if (several) {
            setLastError(QSqlError(QStringLiteral("Unable to execute multiple statements at a time"), QString(),
                                   QSqlError::StatementError, QStringLiteral("1")));
            return false;
        }
        if (!m_st) {
            setLastError(engineError(m_cache->db, QStringLiteral("Unable to execute statement"), QSqlError::StatementError, code));
            return false;
        }
        m_sql = sql;
        m_cache->live.insert(this);
        return true;
    }

    bool run(const QVariantList &params)
    {
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        setLastError(QSqlError());
        m_record = QSqlRecord();
        m_firstRow = false;
        if (!m_st) {
            setLastError(QSqlError(QStringLiteral("No query"), QString(), QSqlError::StatementError));
            return false;
        }
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        if (sqlite3_bind_parameter_count(m_st) != params.size()) {
            setLastError(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError));
            return false;
        }
        for (int i = 0; i < params.size(); ++i) {
            const int rc = bindParameter(m_st, i + 1, params.at(i));
            if (rc != SQLITE_OK) {
                setLastError(engineError(m_cache->db, QStringLiteral("Unable to bind parameters"), QSqlError::StatementError, rc));
                return false;
            }
        }
        const int rc = sqlite3_step(m_st);
        // After the step: a statement prepared before a schema change is prepared again by it.
        m_columns = sqlite3_column_count(m_st);
        if (rc == SQLITE_ROW) {
            m_firstRow = true;
        } else if (rc != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(m_cache->db);
            setLastError(engineError(m_cache->db, QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError, code));
            sqlite3_reset(m_st);
            return false;
        }
        m_changes = sqlite3_changes(m_cache->db);
        m_insertId = sqlite3_last_insert_rowid(m_cache->db);
        if (rc == SQLITE_DONE)
            sqlite3_reset(m_st); // no read lock kept past the last row
        setSelect(m_columns > 0);
        setActive(true);
        return true;
    }

protected:
    QVariant data(int i) override
    {
        if (!m_st || i < 0 || i >= m_columns)
            return {};
        switch (sqlite3_column_type(m_st, i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_st, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_st, i));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_st, i)), sqlite3_column_bytes(m_st, i));
        default:
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_st, i)), sqlite3_column_bytes(m_st, i));
        }
    }
    bool isNull(int i) override { return !m_st || i < 0 || i >= m_columns || sqlite3_column_type(m_st, i) == SQLITE_NULL; }
    bool reset(const QString &sql) override { return prepareKept(sql) && run({}); }
    bool prepare(const QString &sql) override { return prepareKept(sql); }
    bool exec() override { return run(boundValues()); }
    bool fetch(int i) override
    {
        if (i == at())
            return isValid();
        if (i != at() + 1)
            return false;
        return fetchNext();
    }
    bool fetchFirst() override
    {
        if (at() == QSql::BeforeFirstRow && m_firstRow) {
            m_firstRow = false;
            setAt(0);
            return true;
        }
        return false;
    }
    bool fetchNext() override
    {
        if (at() == QSql::BeforeFirstRow)
            return fetchFirst();
        if (!m_st || at() == QSql::AfterLastRow)
            return false;
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) {
            setAt(at() + 1);
            return true;
        }
        if (rc != SQLITE_DONE)
            setLastError(engineError(m_cache->db, QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError,
                                     sqlite3_extended_errcode(m_cache->db)));
        sqlite3_reset(m_st);
        setAt(QSql::AfterLastRow);
        return false;
    }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return m_changes; }
    QVariant lastInsertId() const override { return isActive() && m_insertId ? QVariant(m_insertId) : QVariant(); }
    QSqlRecord record() const override
    {
        if (!isActive() || !isSelect() || !m_st)
            return {};
        if (m_record.isEmpty()) {
            for (int i = 0; i < m_columns; ++i) {
                const QString name = QString::fromUtf8(sqlite3_column_name(m_st, i)).remove(QLatin1Char('"'));
                const int storage = isValid() ? sqlite3_column_type(m_st, i) : -1;
                QSqlField field(name, QMetaType(columnMetaType(sqlite3_column_decltype(m_st, i), storage)),
                                QString::fromUtf8(sqlite3_column_table_name(m_st, i)));
                field.setSqlType(storage);
                m_record.append(field);
            }
        }
        return m_record;
    }
    void detachFromResultSet() override
    {
        if (m_st)
            sqlite3_reset(m_st);
    }

public:
    // The connection closes: the statement goes now, this query reads nothing more.
    void drop()
    {
        if (m_st)
            sqlite3_finalize(m_st);
        m_st = nullptr;
        m_columns = 0;
        setActive(false);
        setAt(QSql::AfterLastRow);
    }

private:
    void release()
    {
        if (!m_st)
            return;
        m_cache->live.remove(this);
        m_cache->give(m_sql, m_st);
        m_st = nullptr;
        m_columns = 0;
    }

    std::shared_ptr<StatementCache> m_cache;
    sqlite3_stmt *m_st = nullptr;
    QString m_sql;
    int m_columns = 0;
    int m_changes = 0;
    qint64 m_insertId = 0;
    bool m_firstRow = false;
    mutable QSqlRecord m_record;
};

sqlite3_stmt *Database::StatementCache::take(const QString &sql, int *code, bool *several)
{
    *several = false;
    auto it = idle.find(sql);
    if (it != idle.end() && !it->isEmpty()) {
        --idleCount;
        return it->takeLast();
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    const char *rest = nullptr;
    *code = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, &rest);
    if (*code != SQLITE_OK) {
        *code = sqlite3_extended_errcode(db);
        sqlite3_finalize(st);
        return nullptr;
    }
    if (!st) { // only blanks or a comment: nothing to run
        *code = SQLITE_MISUSE;
        return nullptr;
    }
    if (rest && !QByteArray(rest).trimmed().isEmpty()) {
        sqlite3_finalize(st);
        *several = true;
        return nullptr;
    }
    return st;
}

void Database::StatementCache::give(const QString &sql, sqlite3_stmt *st)
{
    if (!db || idleCount >= MaxIdle) {
        sqlite3_finalize(st);
        return;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    idle[sql].append(st);
    ++idleCount;
}

void Database::StatementCache::clearIdle()
{
    for (const QList<sqlite3_stmt *> &list : std::as_const(idle))
        for (sqlite3_stmt *st : list)
            sqlite3_finalize(st);
    idle.clear();
    idleCount = 0;
}

void Database::StatementCache::close()
{
    clearIdle();
    const QSet<Result *> running = live;
    live.clear();
    for (Result *r : running)
        r->drop();
    db = nullptr;
}

Database::Database() = default;

Database::~Database()
{
    close();
}

namespace {
int g_busyTimeoutMs = 8000;
std::function<void(bool)> g_waitingNotifier;
std::function<void()> g_waitingTick;
}

void Database::setWaitingNotifier(std::function<void(bool)> notifier)
{
    g_waitingNotifier = std::move(notifier);
}

void Database::setWaitingTick(std::function<void()> tick)
{
    g_waitingTick = std::move(tick);
}

int Database::busyWait(void *self, int count)
{
    // The engine's own busy timeout, with a word to the interface when the wait begins.
    auto *db = static_cast<Database *>(self);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (count == 0) {
        db->m_waitStartedMs = now;
        db->m_lastTickMs = now;
        if (!db->m_waiting) {
            db->m_waiting = true;
            if (g_waitingNotifier)
                g_waitingNotifier(true);
        }
    }
    if (now - db->m_waitStartedMs >= db->m_busyTimeoutMs)
        return 0;
    if (g_waitingTick && now - db->m_lastTickMs >= 100) {
        db->m_lastTickMs = now;
        g_waitingTick();
    }
    static const int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int step = steps[std::min<int>(count, int(std::size(steps)) - 1)];
    sqlite3_sleep(int(std::min<qint64>(step, db->m_busyTimeoutMs - (now - db->m_waitStartedMs))));
    return 1;
}

void Database::endWaiting()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    if (g_waitingNotifier)
        g_waitingNotifier(false);
}

int Database::defaultBusyTimeoutMs()
{
    return g_busyTimeoutMs;
}

void Database::setDefaultBusyTimeoutMs(int ms)
{
    g_busyTimeoutMs = ms;
}

void Database::open(const QString &target, int busyTimeoutMs)
{
    if (busyTimeoutMs < 0)
        busyTimeoutMs = g_busyTimeoutMs;
    close();
    m_busyTimeoutMs = busyTimeoutMs;
    if (isServerTarget(target))
        openServer(target);
    else
        openFile(target);
}

void Database::openFile(const QString &path)
{
    m_engine = Engine::File;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DbError(DbError::Other, QStringLiteral("Could not find file '%1'.").arg(path));
    m_connection = nextConnectionName();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
    if (!m_db.open()) {
        const QString text = m_db.lastError().text();
        close();
        throw DbError(DbError::Other, text);
    }
    m_path = path;
    const QVariant native = m_db.driver()->handle();
    if (native.isValid() && qstrcmp(native.typeName(), "sqlite3*") == 0) {
        if (sqlite3 *h = *static_cast<sqlite3 *const *>(native.constData())) {
            sqlite3_busy_handler(h, &Database::busyWait, this);
            m_statements = std::make_shared<StatementCache>();
            m_statements->db = h;
        }
    }
    try {
        // Touch the file: a foreign file fails here ("file is not a database").
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        close();
        throw;
    }
}

void Database::useRollbackJournal()
{
    // A rollback journal works on a network share where WAL's shared memory does not. Only
    // for files known to be ours: the switch rewrites the file's header.
    if (m_engine == Engine::Server)
        return;
    if (scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
}

void Database::close()
{
    if (m_statements) {
        // The engine refuses to close a connection with statements left.
        m_statements->close();
        m_statements.reset();
    }
    if (m_serverOpen) {
        *m_serverOpen = false;
        m_serverOpen.reset();
    }
    forgetServerStatements();
    if (m_connection.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_path.clear();
    m_txDepth = 0;
    m_objects.clear();
    m_reconnect = false;
}

bool Database::isOpen() const
{
    // A server connection stays open for the program while the server is away: the next
    // statement connects again.
    return !m_connection.isEmpty() && (m_engine == Engine::Server || m_db.isOpen());
}

DbError Database::classify(const QSqlError &error, bool preparing)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const QString code = error.nativeErrorCode();
    // A server's codes are the five characters of an SQLSTATE; the file's are numbers below 10000.
    if (code.size() == 5)
        return server::classify(code, text, preparing);
    // SQLite: 19 = constraint, extended 2067 = unique, 1555 = primary key.
    if (code == QLatin1String("2067") || code == QLatin1String("1555")
        || text.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive))
        return DbError(DbError::DuplicateValue, text);
    // SQLite: 5 = busy, 6 = locked (extended codes keep them in the low byte).
    const int native = code.toInt();
    if ((native & 0xff) == 5 || (native & 0xff) == 6 || text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
        return DbError(DbError::Busy, QStringLiteral("Another workstation is using the database and did not let go of it in "
                                                     "time. Nothing was changed; try again in a moment.\n(%1)")
                                          .arg(text));
    if (preparing)
        return DbError(DbError::MalformedSource, text);
    return DbError(DbError::Other, text);
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    // A server connection that went away is connected again by the next statement.
    if (m_engine == Engine::Server && !m_connection.isEmpty())
        return execServer(sql, params);
    if (!isOpen())
        throw DbError(DbError::Other, QStringLiteral("The database is not open."));
    if (!m_statements)
        return execGeneric(sql, params);
    auto *result = new StatementCache::Result(m_db.driver(), m_statements);
    QSqlQuery q(result);
    if (!result->prepareKept(sql))
        throw classify(q.lastError(), true);
    const bool ok = result->run(params);
    endWaiting();
    if (!ok)
        throw classify(q.lastError(), false);
    return q;
}

QSqlQuery Database::execGeneric(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw classify(q.lastError(), true);
    for (const QVariant &v : params)
        q.addBindValue(v);
    const bool ok = q.exec();
    endWaiting();
    if (!ok)
        throw classify(q.lastError(), false);
    return q;
}

QList<QVariantList> Database::selectRows(const QString &sql, const QVariantList &params)
{
    if (m_engine == Engine::Server && !m_connection.isEmpty() && !m_reconnect && m_db.isOpen()) {
        QString text, refused;
        if (!server::bindLiterals(server::dialect(sql), params, *m_db.driver(), &text, &refused))
            throw DbError(DbError::MalformedSource, refused);
        bool lost = false;
        try {
            if (std::optional<QList<QVariantList>> rows = server::readAllRows(m_db, text, m_path, &lost))
                return std::move(*rows);
        } catch (const DbError &e) {
            if (lost || e.kind() == DbError::Unreachable)
                m_reconnect = true;
            throw;
        }
    }
    QSqlQuery q = exec(sql, params);
    if (m_engine == Engine::Server) {
        // The query's result is the server::ReadResult execServer() handed out.
        if (auto *read = dynamic_cast<server::ReadResult *>(const_cast<QSqlResult *>(q.result())))
            return read->takeRows();
    }
    QList<QVariantList> rows;
    const int n = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        rows << std::move(row);
    }
    return rows;
}

void Database::execLong(const QString &sql, const std::function<bool()> &keepGoing)
{
    if (m_engine != Engine::Server || !m_db.isOpen()) {
        exec(sql);
        return;
    }
    onServerConnection([&] { server::execPolled(m_db, m_path, server::dialect(sql), keepGoing); });
}

void Database::onServerConnection(const std::function<void()> &call)
{
    try {
        call();
    } catch (const DbError &e) {
        // The next statement connects again.
        if (e.kind() == DbError::Unreachable)
            m_reconnect = true;
        throw;
    }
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
    if (m_engine != Engine::Server || !m_db.isOpen())
        throw DbError(DbError::Other, QStringLiteral("Rows are copied in bulk only into a database on a server."));
    QStringList quotedColumns;
    for (const QString &c : columns)
        quotedColumns << quoteIdentifier(c);
    const QString statement = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(quoteIdentifier(table), quotedColumns.join(QStringLiteral(", ")));
    onServerConnection([&] { server::copyRowsIn(m_db, m_path, statement, next); });
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = exec(sql, params);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

Database::WriteMark Database::writeMark()
{
    if (m_engine == Engine::Server)
        return {m_serverWrites};
    if (!m_statements || !m_statements->db)
        return {}; // never the same twice: see below
    return {sqlite3_total_changes64(m_statements->db)};
}

void Database::forgetSchema()
{
    m_objects.clear();
    forgetServerStatements();
    if (m_statements)
        m_statements->clearIdle();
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
    ObjectInfo info;
    if (m_engine == Engine::Server) {
        info = server::objectInfo(*this, name);
        m_objects.insert(key, info);
        return *m_objects.insert(name, info);
    }
    const QString type = scalar(QStringLiteral("SELECT type FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE"),
                                {name}).toString();
    if (type == QLatin1String("table") || type == QLatin1String("view")) {
        info.kind = type == QLatin1String("table") ? ObjectInfo::Table : ObjectInfo::View;
        QSqlQuery q = exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {name});
        while (q.next()) {
            info.columns << q.value(0).toString();
            info.types << q.value(1).toString().toUpper();
        }
    }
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
    // The server folds the layout's unquoted names to lower case; a quoted name must match.
    QString inner = m_engine == Engine::Server ? name.toLower() : name;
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
    m_objects.clear(); // kept under more than one spelling
    forgetServerStatements();
    if (m_statements)
        m_statements->clearIdle();
    exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteIdentifier(name), selectSql));
}

void Database::dropView(const QString &name)
{
    m_objects.clear(); // kept under more than one spelling
    forgetServerStatements();
    if (m_statements)
        m_statements->clearIdle();
    exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteIdentifier(name)));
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
    // IMMEDIATE takes the write lock up front, so a second workstation waits on the busy
    // timeout instead of failing halfway when it upgrades from a read lock.
    exec(m_engine == Engine::Server ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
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
