#include "store/Database.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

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

Database::Database() = default;

Database::~Database()
{
    close();
}

namespace {
int g_busyTimeoutMs = 8000;
std::function<void(bool)> g_waitingNotifier;
}

void Database::setWaitingNotifier(std::function<void(bool)> notifier)
{
    g_waitingNotifier = std::move(notifier);
}

int Database::busyWait(void *self, int count)
{
    // The engine's own busy timeout, with a word to the interface when the wait begins.
    auto *db = static_cast<Database *>(self);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (count == 0) {
        db->m_waitStartedMs = now;
        if (!db->m_waiting) {
            db->m_waiting = true;
            if (g_waitingNotifier)
                g_waitingNotifier(true);
        }
    }
    if (now - db->m_waitStartedMs >= db->m_busyTimeoutMs)
        return 0;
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

void Database::open(const QString &path, int busyTimeoutMs)
{
    if (busyTimeoutMs < 0)
        busyTimeoutMs = g_busyTimeoutMs;
    m_busyTimeoutMs = busyTimeoutMs;
    close();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DbError(DbError::Other, QStringLiteral("Could not find file '%1'.").arg(path));
    m_connection = nextConnectionName();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!m_db.open()) {
        const QString text = m_db.lastError().text();
        close();
        throw DbError(DbError::Other, text);
    }
    m_path = path;
    const QVariant native = m_db.driver()->handle();
    if (native.isValid() && qstrcmp(native.typeName(), "sqlite3*") == 0) {
        if (sqlite3 *h = *static_cast<sqlite3 *const *>(native.constData()))
            sqlite3_busy_handler(h, &Database::busyWait, this);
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
    if (scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
}

void Database::close()
{
    if (m_connection.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_path.clear();
    m_txDepth = 0;
    m_objects.clear();
}

bool Database::isOpen() const
{
    return !m_connection.isEmpty() && m_db.isOpen();
}

DbError Database::classify(const QSqlError &error, bool preparing)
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

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    if (!isOpen())
        throw DbError(DbError::Other, QStringLiteral("The database is not open."));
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

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = exec(sql, params);
    if (q.next())
        return q.value(0);
    return {};
}

const Database::ObjectInfo &Database::objectInfo(const QString &name)
{
    const QString key = name.toLower();
    auto it = m_objects.find(key);
    if (it != m_objects.end())
        return *it;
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
    return *m_objects.insert(key, info);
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
    QString inner = name;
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
    m_objects.remove(name.toLower());
    exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteIdentifier(name), selectSql));
}

void Database::dropView(const QString &name)
{
    m_objects.remove(name.toLower());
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
    exec(QStringLiteral("BEGIN IMMEDIATE"));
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
