/*
 * Database wraps one SqlEngine, chosen by open from the target: a server engine or a file engine.
 * Queries go to that engine; every call that needs one throws DbError when there is none. On top
 * of either engine it adds nested transactions counted in m_txDepth, where only the outermost
 * begins and commits. It also caches table and view descriptions by name, and quotes identifiers
 * and literals. Stock-move tracing records each change of InStock in Parts with a reason and a
 * document set around the change. open closes any earlier connection, installs the tracing and
 * marks the point from which changes by other workstations count.
 */
#include "store/Database.h"

#include "store/FileEngine.h"
#include "store/Schema.h"
#include "store/Server.h"
#include "store/ServerEngine.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace stockora {

namespace {
// Used by open whenever it gets a negative timeout; a change applies to later openings only.
int g_busyTimeoutMs = 8000;
} // namespace

Database::Database() = default;

Database::~Database()
{
    close();
}

void Database::setWaitingNotifier(std::function<void(bool)> notifier)
{
    // Passed to FileEngine only: a server engine gets no waiting notifier from here.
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
    // Only a negative value means the default; zero is passed on as given.
    if (busyTimeoutMs < 0)
        busyTimeoutMs = g_busyTimeoutMs;
    // Closing first also resets the transaction depth, the object cache and the tracing flag.
    close();
    m_busyTimeoutMs = busyTimeoutMs;
    // The engine can ask whether one of this object's transactions is open and run work inside
    // one, so it takes part in the same depth counting.
    SqlEngine::Owner owner{[this] { return inTransaction(); },
                           [this](const std::function<void()> &work) { transaction(work); }};
    if (isServerTarget(target))
        m_engine = std::make_unique<ServerEngine>(std::move(owner));
    else
        m_engine = std::make_unique<FileEngine>(std::move(owner));
    // A target that does not open keeps its engine, closed: the database still tells which
    // engine it was meant for.
    m_engine->open(target, busyTimeoutMs);
    // Runs after open: on an engine that did not open it returns at once with tracing off.
    installStockMoves();
    // Other workstations' changes count from the opening on: none is lost before a first look.
    m_engine->changesByOthers(nullptr);
}

QStringList Database::changesByOthers(bool *unknown)
{
    if (unknown)
        *unknown = false;
    // Inside a transaction, or with nothing open, the answer is an empty list with unknown set to
    // false.
    if (!m_engine || !m_engine->isOpen() || inTransaction())
        return {};
    return m_engine->changesByOthers(unknown);
}

void Database::installStockMoves()
{
    // Cleared first, so an early return or a DbError leaves tracing off.
    m_tracesStock = false;
    if (!m_engine || !m_engine->isOpen())
        return;
    try {
        if (onServer()) {
            // On the server, tracing is on only where the stockmoves_parts trigger exists. The
            // notice triggers are then added if missing, all in one transaction, so either all
            // statements take effect or none.
            m_tracesStock = scalar(QStringLiteral("SELECT 1 FROM pg_trigger WHERE tgname = 'stockmoves_parts'")).isValid();
            if (m_tracesStock && !scalar(QStringLiteral("SELECT 1 FROM pg_trigger WHERE tgname = 'stockora_notice' LIMIT 1")).isValid()) {
                try {
                    transaction([&] {
                        for (const QString &statement : Schema::serverNotices())
                            exec(statement);
                    });
                } catch (const DbError &) {
                    // A login that may not add triggers: the others' changes show when looked up again.
                }
            }
            return;
        }
        // A file without a StockMoves table is not traced.
        if (!scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'StockMoves'")).isValid())
            return;
        // Triggers of this connection (temporary ones), not of the file: another program that
        // writes the file is not bound to know them.
        static const char *const statements[] = {
            "CREATE TEMP TABLE IF NOT EXISTS StockMoveOrigin (Reason TEXT, Document TEXT, UserName TEXT, Workstation TEXT)",
            "INSERT INTO StockMoveOrigin (Reason) SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM StockMoveOrigin)",
            "CREATE TEMP TRIGGER IF NOT EXISTS StockMoves_Changed AFTER UPDATE OF InStock ON main.Parts "
            "WHEN COALESCE(NEW.InStock, 0) <> COALESCE(OLD.InStock, 0) BEGIN "
            "INSERT INTO StockMoves (PartID, PartName, Delta, InStockAfter, Reason, Document, UserName, Workstation, MovedAt) "
            "SELECT NEW.PartID, NEW.PartName, COALESCE(NEW.InStock, 0) - COALESCE(OLD.InStock, 0), COALESCE(NEW.InStock, 0), "
            "COALESCE(Reason, 'Typed in place'), Document, UserName, Workstation, strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime') "
            "FROM StockMoveOrigin; END",
            "CREATE TEMP TRIGGER IF NOT EXISTS StockMoves_Added AFTER INSERT ON main.Parts "
            "WHEN COALESCE(NEW.InStock, 0) <> 0 BEGIN "
            "INSERT INTO StockMoves (PartID, PartName, Delta, InStockAfter, Reason, Document, UserName, Workstation, MovedAt) "
            "SELECT NEW.PartID, NEW.PartName, NEW.InStock, NEW.InStock, COALESCE(Reason, 'New item'), Document, UserName, "
            "Workstation, strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime') FROM StockMoveOrigin; END",
        };
        // IF NOT EXISTS lets the statements run again on the same connection without error.
        for (const char *sql : statements)
            exec(QString::fromLatin1(sql));
        // Set only after every statement ran; a throw partway leaves tracing off.
        m_tracesStock = true;
    } catch (const DbError &) {
        // A database that cannot take them (read only, busy at the start) traces nothing.
    }
}

void Database::setStockMoveOrigin(const QString &user, const QString &workstation)
{
    if (!m_tracesStock)
        return;
    // On the server, set_config with false lasts for the whole session, and empty texts are sent
    // as they are. In the file, empty texts become NULL, so the triggers fall back to their
    // default reason.
    if (onServer())
        exec(QStringLiteral("SELECT set_config('stockora.user', ?, false), set_config('stockora.workstation', ?, false)"),
             {user, workstation});
    else
        exec(QStringLiteral("UPDATE temp.StockMoveOrigin SET UserName = ?, Workstation = ?"),
             {user.isEmpty() ? QVariant() : QVariant(user), workstation.isEmpty() ? QVariant() : QVariant(workstation)});
}

void Database::setStockMoveReason(const QString &reason, const QString &document)
{
    if (!m_tracesStock)
        return;
    if (onServer())
        exec(QStringLiteral("SELECT set_config('stockora.reason', ?, false), set_config('stockora.document', ?, false)"),
             {reason, document});
    else
        exec(QStringLiteral("UPDATE temp.StockMoveOrigin SET Reason = ?, Document = ?"),
             {reason.isEmpty() ? QVariant() : QVariant(reason), document.isEmpty() ? QVariant() : QVariant(document)});
}

// Sets the reason and document for this object's lifetime; the destructor clears them again.
StockMoveReason::StockMoveReason(Database &db, const QString &reason, const QString &document)
    : m_db(db)
{
    m_db.setStockMoveReason(reason, document);
}

StockMoveReason::~StockMoveReason()
{
    // Clearing sends empty texts, which in the file become NULL and bring back the triggers'
    // default reason. A destructor must not throw, so a DbError is dropped.
    try {
        m_db.setStockMoveReason(QString(), QString());
    } catch (const DbError &) {
        // The connection is gone or failing: the next reason set replaces this one.
    }
}

Database::Engine Database::engine() const
{
    // With no engine yet, File is reported.
    return m_engine ? m_engine->kind() : Engine::File;
}

void Database::close()
{
    if (m_engine)
        m_engine->close();
    // The depth is reset even when a transaction was open, so a later transaction starts with a
    // fresh BEGIN.
    m_txDepth = 0;
    m_objects.clear();
    m_tracesStock = false;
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
    // Without an engine, the member m_none is returned, a QSqlDatabase never opened.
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

// Escapes text for COPY's text format, where tab separates columns and a line break ends a row: a
// tab becomes \t, a line break \n, and a backslash is doubled, so C:\x becomes C:\\x.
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
    // The table and every column name go through quoteIdentifier; next appends lines until it
    // returns false.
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
    // Always inside a transaction, so a caller's open transaction simply takes this in.
    transaction([&] { next = engineOrThrow().reserveKey(table, keyColumn); });
    return next;
}

QList<qint64> Database::insertRows(const QString &sql, const QVariantList &values, int rows, const QString &keyColumn)
{
    const QList<qint64> keys = engineOrThrow().insertRows(sql, values, rows, keyColumn);
    // A count that differs from rows throws, so every key returned belongs to a row.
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
    // Without an engine, the file's rowid is assumed.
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
    // The spelling is folded to lower case once, and the folded key is shared by every spelling of
    // the same name.
    const QString key = name.toLower();
    auto it = m_objects.find(key);
    if (it != m_objects.end()) {
        const ObjectInfo known = *it;
        // A new spelling of a known name is stored too: after "Parts", a lookup of "PARTS" finds
        // "parts" and keeps "PARTS" as well.
        return *m_objects.insert(name, known);
    }
    // Only a name seen for the first time reaches the engine; with no engine this throws.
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
    // Inner quotes are doubled: a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString Database::quoteLiteral(const QString &text)
{
    QString inner = text;
    // O'Brien becomes 'O''Brien'.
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
    // The cache is emptied before the drop, so no lookup keeps the dropped view's columns.
    exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quoteIdentifier(name)));
}

QString Database::whyNoFileCopy() const
{
    return m_engine ? m_engine->whyNoFileCopy() : QString();
}

void Database::transaction(const std::function<void()> &work)
{
    // A nested call only counts depth and runs the work, with no BEGIN of its own. An exception
    // restores the depth and goes on to the outer call, which rolls back everything.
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
    // The engine supplies its own begin statement. The depth is set only after it succeeds, so a
    // failed BEGIN leaves 0.
    exec(engineOrThrow().beginStatement());
    m_txDepth = 1;
    try {
        work();
        // COMMIT sits inside the try, so a failed commit is rolled back like a failed work.
        exec(QStringLiteral("COMMIT"));
        m_txDepth = 0;
    } catch (...) {
        // The depth is reset before ROLLBACK, and a ROLLBACK error is dropped, so the first
        // exception is the one rethrown.
        m_txDepth = 0;
        try {
            exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
}

} // namespace stockora
