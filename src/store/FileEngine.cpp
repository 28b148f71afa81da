#include "store/FileEngine.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace stockora {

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
struct FileEngine::StatementCache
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
// and FileEngine::classify() see the same errors whichever way a statement ran.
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
        // Handed over as UTF-8, the file's own encoding: the engine's conversion of UTF-16,
        // a character at a time, cost a bulk import a third of its binding time.
        const QByteArray text = static_cast<const QString *>(value.constData())->toUtf8();
        return sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString text = value.toString();
        return sqlite3_bind_text16(st, i, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

// Binds the values in order; no error when they all went in.
QSqlError bindAll(sqlite3 *db, sqlite3_stmt *st, const QVariantList &params)
{
    if (sqlite3_bind_parameter_count(st) != params.size())
        return QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError);
    for (int i = 0; i < params.size(); ++i) {
        const int rc = bindParameter(st, i + 1, params.at(i));
        if (rc != SQLITE_OK)
            return engineError(db, QStringLiteral("Unable to bind parameters"), QSqlError::StatementError, rc);
    }
    return {};
}

// A column's value as the SQLite driver of Qt SQL gives it.
QVariant columnValue(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    }
}

// The row a statement stands on, each value read as asked for.
class StatementRow final : public RowView
{
public:
    StatementRow(sqlite3_stmt *st, int columns)
        : m_st(st)
        , m_columns(columns)
    {
    }
    int columns() const override { return m_columns; }
    bool isNull(int c) const override { return type(c) == SQLITE_NULL; }
    QString text(int c) const override
    {
        switch (type(c)) {
        case SQLITE_NULL: return QString();
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_st, c)), sqlite3_column_bytes(m_st, c));
        default: return columnValue(m_st, c).toString();
        }
    }
    double number(int c) const override
    {
        switch (type(c)) {
        case SQLITE_NULL: return 0.0;
        case SQLITE_INTEGER: return double(sqlite3_column_int64(m_st, c));
        case SQLITE_FLOAT: return sqlite3_column_double(m_st, c);
        default: return columnValue(m_st, c).toDouble();
        }
    }
    qint64 whole(int c) const override
    {
        switch (type(c)) {
        case SQLITE_NULL: return 0;
        case SQLITE_INTEGER: return sqlite3_column_int64(m_st, c);
        default: return columnValue(m_st, c).toLongLong();
        }
    }
    QVariant value(int c) const override { return c < 0 || c >= m_columns ? QVariant() : columnValue(m_st, c); }
    void appendTo(QVariantList &values) const override
    {
        // A year of orders is tens of thousands of rows of some thirty values, a third of them
        // empty: the empty one is made once and copied.
        static const QVariant none(QMetaType::fromType<QString>());
        values.reserve(values.size() + m_columns);
        for (int c = 0; c < m_columns; ++c) {
            switch (sqlite3_column_type(m_st, c)) {
            case SQLITE_INTEGER: values.emplace_back(qlonglong(sqlite3_column_int64(m_st, c))); break;
            case SQLITE_FLOAT: values.emplace_back(sqlite3_column_double(m_st, c)); break;
            case SQLITE_NULL: values.append(none); break;
            case SQLITE_BLOB: values.emplace_back(columnValue(m_st, c)); break;
            default:
                values.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_st, c)),
                                                      sqlite3_column_bytes(m_st, c)));
                break;
            }
        }
    }

private:
    // Outside the row: none (a null value).
    int type(int c) const { return c < 0 || c >= m_columns ? SQLITE_NULL : sqlite3_column_type(m_st, c); }

    sqlite3_stmt *m_st;
    int m_columns;
};

} // namespace

// One run of a kept statement behind the usual QSqlQuery: values are read from the engine
// only when asked for, and the statement goes back to the cache when the query is done.
class FileEngine::StatementCache::Result : public QSqlResult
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
        if (const QSqlError bound = bindAll(m_cache->db, m_st, params); bound.isValid()) {
            setLastError(bound);
            return false;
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
        return columnValue(m_st, i);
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

sqlite3_stmt *FileEngine::StatementCache::take(const QString &sql, int *code, bool *several)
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

void FileEngine::StatementCache::give(const QString &sql, sqlite3_stmt *st)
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

void FileEngine::StatementCache::clearIdle()
{
    for (const QList<sqlite3_stmt *> &list : std::as_const(idle))
        for (sqlite3_stmt *st : list)
            sqlite3_finalize(st);
    idle.clear();
    idleCount = 0;
}

void FileEngine::StatementCache::close()
{
    clearIdle();
    const QSet<Result *> running = live;
    live.clear();
    for (Result *r : running)
        r->drop();
    db = nullptr;
}

namespace {
std::function<void(bool)> g_waitingNotifier;
std::function<void()> g_waitingTick;
} // namespace

FileEngine::FileEngine(Owner owner)
    : SqlEngine(std::move(owner))
{
}

FileEngine::~FileEngine()
{
    close();
}

void FileEngine::setWaitingNotifier(std::function<void(bool)> notifier)
{
    g_waitingNotifier = std::move(notifier);
}

void FileEngine::setWaitingTick(std::function<void()> tick)
{
    g_waitingTick = std::move(tick);
}

int FileEngine::busyWait(void *self, int count)
{
    // The engine's own busy timeout, with a word to the interface when the wait begins.
    auto *db = static_cast<FileEngine *>(self);
    if (db->m_noWait)
        return 0;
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

void FileEngine::endWaiting()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    if (g_waitingNotifier)
        g_waitingNotifier(false);
}

void FileEngine::open(const QString &path, int busyTimeoutMs)
{
    close();
    m_busyTimeoutMs = busyTimeoutMs;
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
            sqlite3_busy_handler(h, &FileEngine::busyWait, this);
            m_statements = std::make_shared<StatementCache>();
            m_statements->db = h;
        }
    }
    try {
        // Touch the file: a foreign file fails here ("file is not a database").
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
    } catch (...) {
        close();
        throw;
    }
}

QStringList FileEngine::changesByOthers(bool *unknown)
{
    // The engine counts the commits of other connections to the file: a look at the file's
    // header, refused at once (and tried again later) while another workstation commits.
    if (!m_statements || !m_statements->db)
        return {};
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_statements->db, "PRAGMA data_version", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return {};
    }
    m_noWait = true;
    const int rc = sqlite3_step(stmt);
    m_noWait = false;
    const qint64 version = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    if (version < 0) {
        // Another workstation is committing just now: the moment passes in milliseconds.
        if (unknown)
            *unknown = true;
        return {};
    }
    const bool changed = m_dataVersion >= 0 && version != m_dataVersion;
    m_dataVersion = version;
    return changed ? QStringList{QStringLiteral("*")} : QStringList();
}

void FileEngine::useRollbackJournal()
{
    // A rollback journal works on a network share where WAL's shared memory does not. Only
    // for files known to be ours: the switch rewrites the file's header.
    if (scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        exec(QStringLiteral("PRAGMA journal_mode=DELETE"), {});
}

void FileEngine::close()
{
    if (m_statements) {
        // The engine refuses to close a connection with statements left.
        m_statements->close();
        m_statements.reset();
    }
    m_dataVersion = -1;
    if (m_connection.isEmpty())
        return;
    dropConnection(m_db, m_connection);
    m_path.clear();
}

bool FileEngine::isOpen() const
{
    return !m_connection.isEmpty() && m_db.isOpen();
}

DbError FileEngine::classify(const QSqlError &error, bool preparing)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const QString code = error.nativeErrorCode();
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

QSqlQuery FileEngine::exec(const QString &sql, const QVariantList &params)
{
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

QSqlQuery FileEngine::execGeneric(const QString &sql, const QVariantList &params)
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

qint64 FileEngine::insert(const QString &sql, const QVariantList &params, const QString &)
{
    return exec(sql, params).lastInsertId().toLongLong();
}

qint64 FileEngine::reserveKey(const QString &table, const QString &keyColumn)
{
    // The file's counter is SQLite's sequence row of the table: moved on past both it and the
    // highest key, as the next insert would move it.
    auto quote = [](QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'); };
    const qint64 seq = scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table}).toLongLong();
    const qint64 top = scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(quote(keyColumn), quote(table))).toLongLong();
    const qint64 next = std::max(seq, top) + 1;
    if (exec(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"), {next, table}).numRowsAffected() < 1)
        exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, next});
    return next;
}

QList<qint64> FileEngine::insertRows(const QString &sql, const QVariantList &values, int rows, const QString &)
{
    // The transaction holds the file's write lock: the counter gives the rows the numbers
    // that follow one another up to the last one.
    const qint64 last = exec(sql, values).lastInsertId().toLongLong();
    QList<qint64> keys;
    keys.reserve(rows);
    for (int i = 0; i < rows; ++i)
        keys << last - rows + 1 + i;
    return keys;
}

QList<QVariantList> FileEngine::selectRows(const QString &sql, const QVariantList &params)
{
    QList<QVariantList> rows;
    eachRow(sql, params, [&rows](const RowView &row) { row.appendTo(rows.emplace_back()); });
    return rows;
}

// Straight from a kept statement, without a query object around it: a listing of hundreds of
// rows, or an order opened with its lines, spends more in QSqlQuery's per-value and per-query
// work than in the engine otherwise.
void FileEngine::eachRow(const QString &sql, const QVariantList &params, const std::function<void(const RowView &row)> &use)
{
    if (!isOpen())
        throw DbError(DbError::Other, QStringLiteral("The database is not open."));
    if (!m_statements || !m_statements->db) {
        // No statement of our own to read from (the engine's handle was not at hand): through
        // the query, as every other read then goes.
        QSqlQuery q = exec(sql, params);
        for (const QVariantList &values : rowsOf(q))
            use(ValuesRowView(values));
        return;
    }
    const std::shared_ptr<StatementCache> cache = m_statements;
    int code = SQLITE_OK;
    bool several = false;
    sqlite3_stmt *st = cache->take(sql, &code, &several);
    if (several)
        throw classify(QSqlError(QStringLiteral("Unable to execute multiple statements at a time"), QString(),
                                 QSqlError::StatementError, QStringLiteral("1")),
                       true);
    if (!st)
        throw classify(engineError(cache->db, QStringLiteral("Unable to execute statement"), QSqlError::StatementError, code), true);
    // Back to the cache (reset there: no read lock kept) however the reading ends.
    const auto giveBack = qScopeGuard([&] { cache->give(sql, st); });
    if (const QSqlError bound = bindAll(cache->db, st, params); bound.isValid())
        throw classify(bound, false);
    int rc = sqlite3_step(st);
    endWaiting();
    // After the first step: a statement prepared before a schema change is prepared again by it.
    const StatementRow row(st, sqlite3_column_count(st));
    while (rc == SQLITE_ROW) {
        use(row);
        rc = sqlite3_step(st);
    }
    if (rc != SQLITE_DONE)
        throw classify(engineError(cache->db, QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError,
                                   sqlite3_extended_errcode(cache->db)),
                       false);
}

void FileEngine::readRows(const QString &sql, const QVariantList &params,
                          const std::function<void(const std::function<bool(QVariantList &row)> &next)> &use)
{
    // A file steps through the rows as they are asked for.
    QSqlQuery q = exec(sql, params);
    use([&q](QVariantList &row) {
        if (!q.next())
            return false;
        const int n = q.record().count();
        row.resize(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        return true;
    });
}

int FileEngine::schemaVersion()
{
    return scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

WriteMark FileEngine::writeMark()
{
    if (!m_statements || !m_statements->db)
        return {}; // never the same twice
    return {sqlite3_total_changes64(m_statements->db)};
}

ObjectInfo FileEngine::objectInfo(const QString &name)
{
    ObjectInfo info;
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
    return info;
}

QString FileEngine::beginStatement() const
{
    // IMMEDIATE takes the write lock up front, so a second workstation waits on the busy
    // timeout instead of failing halfway when it upgrades from a read lock.
    return QStringLiteral("BEGIN IMMEDIATE");
}

void FileEngine::forgetStatements()
{
    if (m_statements)
        m_statements->clearIdle();
}

} // namespace stockora
