#include "store/Schema.h"

#include "store/Database.h"
#include "store/Layout.h"
#include "store/Server.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QFileInfo>
#include <sqlite3.h>

#include <functional>
#include <vector>

namespace stockora::Schema {

namespace {


// Migration steps: step i upgrades a file of version i to version i + 1. A file made by
// schema.sql is already at currentVersion(), so only files from older releases run them.
struct Step {
    int fromVersion;
    const char *sql;
};
const std::vector<Step> &steps()
{
    static const std::vector<Step> s = {
        // Version 0 is a file made before versions were stamped; its tables are the
        // version-1 tables, so stamping it is all that is needed.
        {0, ""},
        // The low-level list read from an index of its own names.
        {1, "DROP INDEX IF EXISTS Parts_LowLevel;"
            "CREATE INDEX IF NOT EXISTS Parts_LowLevelNames ON Parts (PartName, InStock, LowQty) "
            "WHERE InStock - LowQty < 0;"},
        // The open orders of the order list read from an index of their own.
        {2, "CREATE INDEX IF NOT EXISTS Orders_Open ON Orders (OrderNo, PO, VendorName, OrderDate, ShipDate, RecDate, "
            "Received, OrderComplet, Balance) WHERE OrderComplet = 0 OR Balance <> 0;"},
        // The stock history: its table as the layout has it (an older database starts with none).
        {3, nullptr},
        // The dashboard's figures read from indexes of their own.
        {4, "CREATE INDEX IF NOT EXISTS Parts_StockValue ON Parts (Category, InStock, VendorPrice, UnitPrice) "
            "WHERE InStock <> 0;"
            "CREATE INDEX IF NOT EXISTS Sales_OrderDate ON Sales (OrderDate, Net);"
            "CREATE INDEX IF NOT EXISTS Sales_Owing ON Sales (InvoiceDate, CustomerName, Balance) WHERE abs(Balance) >= 0.005;"
            "CREATE INDEX IF NOT EXISTS SalesDetails_Sold ON SalesDetails (OrderID, Part, Qty) WHERE Qty > 0;"},
    };
    return s;
}

// The layout's statements that make one table and its indexes, from a script of the layout,
// for an upgrade.
QStringList statementsOf(const QString &script, const QString &table)
{
    QStringList out;
    const QRegularExpression about(QStringLiteral("^CREATE (TABLE %1 \\(|(UNIQUE )?INDEX \\w+ ON %1 )").arg(table));
    static const QRegularExpression comments(QStringLiteral("--[^\\n]*"));
    for (QString statement : script.split(QLatin1Char(';'))) {
        statement.remove(comments);
        statement = statement.trimmed();
        // An upgrade run again (or on a file that already has them) leaves them as they are.
        if (about.match(statement).hasMatch())
            out << statement.replace(QRegularExpression(QStringLiteral("^CREATE (TABLE|(UNIQUE )?INDEX) ")),
                                     QStringLiteral("CREATE \\1 IF NOT EXISTS "));
    }
    return out;
}

// The server's stock history: a trigger of the database itself, so that every workstation's
// change of a stock is traced in its own transaction, by whatever path it came. Why and who
// come from the settings the connection keeps (Database::setStockMoveReason and Origin).
QStringList serverStockMoves()
{
    return {QStringLiteral("CREATE OR REPLACE FUNCTION stockora_stock_move() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                           "DECLARE before BIGINT := 0;\n"
                           "BEGIN\n"
                           "  IF TG_OP = 'UPDATE' THEN before := COALESCE(OLD.InStock, 0); END IF;\n"
                           "  IF COALESCE(NEW.InStock, 0) = before THEN RETURN NULL; END IF;\n"
                           "  INSERT INTO StockMoves (PartID, PartName, Delta, InStockAfter, Reason, Document, UserName, Workstation, MovedAt)\n"
                           "  VALUES (NEW.PartID, NEW.PartName, COALESCE(NEW.InStock, 0) - before, COALESCE(NEW.InStock, 0),\n"
                           "          COALESCE(NULLIF(current_setting('stockora.reason', true), ''),\n"
                           "                   CASE WHEN TG_OP = 'INSERT' THEN 'New item' ELSE 'Typed in place' END),\n"
                           "          NULLIF(current_setting('stockora.document', true), ''),\n"
                           "          NULLIF(current_setting('stockora.user', true), ''),\n"
                           "          NULLIF(current_setting('stockora.workstation', true), ''),\n"
                           "          to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS'));\n"
                           "  RETURN NULL;\n"
                           "END $body$"),
            // A bulk copy of the whole catalogue (the import) says so and writes its moves at once.
            QStringLiteral("DROP TRIGGER IF EXISTS StockMoves_Parts ON Parts"),
            QStringLiteral("CREATE TRIGGER StockMoves_Parts AFTER INSERT OR UPDATE OF InStock ON Parts FOR EACH ROW "
                           "WHEN (current_setting('stockora.bulk', true) IS DISTINCT FROM 'on') "
                           "EXECUTE FUNCTION stockora_stock_move()")};
}

} // namespace

QStringList serverNotices()
{
    // Once per statement, not per row: a receipt of a hundred lines tells the others once, and
    // the server sends a transaction's equal notices once, at its commit.
    // Run in a transaction: the drops of triggers that are not there yet say nothing.
    QStringList out{QStringLiteral("SET LOCAL client_min_messages = warning"),
                    QStringLiteral("CREATE OR REPLACE FUNCTION stockora_notice() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                                   "BEGIN PERFORM pg_notify('%1', lower(TG_TABLE_NAME)); RETURN NULL; END $body$")
                        .arg(QLatin1String(server::ChangesChannel))};
    for (const char *table : {"Parts", "bestprice", "Vendors", "Orders", "OrderDetails", "Customers", "Sales", "SalesDetails",
                              "Payments"}) {
        out << QStringLiteral("DROP TRIGGER IF EXISTS stockora_notice ON %1").arg(QLatin1String(table))
            << QStringLiteral("CREATE TRIGGER stockora_notice AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %1 "
                              "FOR EACH STATEMENT EXECUTE FUNCTION stockora_notice()")
                   .arg(QLatin1String(table));
    }
    return out;
}

namespace {

// The tables a later layout added: a database of an older one lacks them until its upgrade.
int versionAdding(const QString &table)
{
    return table.compare(QLatin1String("StockMoves"), Qt::CaseInsensitive) == 0 ? 4 : 0;
}


bool createFrom(const QString &path, const QString &script, QString *error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("The file %1 already exists.").arg(path);
        return false;
    }
    if (script.isEmpty()) {
        if (error)
            *error = QStringLiteral("The database layout is missing from the program.");
        return false;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    const QByteArray sql = "BEGIN;\n" + script.toUtf8() + "\nCOMMIT;";
    const bool ok = runScript(db, sql, error);
    sqlite3_close(db);
    if (!ok)
        QFile::remove(path);
    else // the business's data: for the owner and the group (the workstations), not every user
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::WriteGroup);
    return ok;
}

} // namespace

int currentVersion()
{
    return 5;
}


QString postgresScript()
{
    QString sql = mainScript();
    // Generated text: the comments stay in the layout file (one of them would otherwise end up
    // behind a column this adds).
    sql.remove(QRegularExpression(QStringLiteral("--[^\\n]*")));
    // Types are written in capitals in the layout, column names never are.
    const std::pair<const char *, const char *> types[] = {
        {R"(\bINTEGER PRIMARY KEY AUTOINCREMENT\b)", "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
        // Compared and ordered as the file does: letters of ASCII without regard to case,
        // everything else by its code, whatever the server's own collation.
        {R"(\bTEXT COLLATE NOCASE\b)", "CITEXT COLLATE \"C\""},
        {R"(\bINTEGER PRIMARY KEY,)", "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"},
        {R"(\bMONEY\b)", "NUMERIC(19,4)"},
        {R"(\bDOUBLE\b)", "DOUBLE PRECISION"},
        {R"(\bBOOLEAN\b)", "SMALLINT"},
        {R"(\bDATE\b)", "TEXT"},
        {R"(\bINTEGER\b)", "BIGINT"},
        {R"(PRAGMA user_version = \d+;)", ""},
    };
    for (const auto &[pattern, replacement] : types)
        sql.replace(QRegularExpression(QString::fromLatin1(pattern)), QString::fromLatin1(replacement));
    // A table without a counter is ordered by SQLite's implicit row number ("the first row in
    // table order"); on the server that number is an explicit last column of the same name.
    static const QRegularExpression table(QStringLiteral(R"(CREATE TABLE (\w+) \((.*?)\n\);)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype from = 0;
    for (auto it = table.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        out += sql.mid(from, m.capturedStart() - from);
        QString body = m.captured(2);
        if (!body.contains(QLatin1String("PRIMARY KEY")))
            body = body.trimmed() + QStringLiteral(",\n    rowid BIGINT GENERATED BY DEFAULT AS IDENTITY UNIQUE");
        out += QStringLiteral("CREATE TABLE %1 (\n    %2\n);").arg(m.captured(1), body.trimmed());
        from = m.capturedEnd();
    }
    out += sql.mid(from);
    return QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext;\n") + out;
}


bool createDatabase(const QString &path, QString *error)
{
    return createFrom(path, mainScript(), error);
}

bool createBenchDatabase(const QString &path, QString *error)
{
    return createFrom(path, benchScript(), error);
}

namespace {

// The column names of a table in stored order (the name comes from the file or the layout).
QStringList columnsOf(sqlite3 *db, const QString &table)
{
    QStringList columns;
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = "PRAGMA table_info(\"" + QString(table).replace(QLatin1Char('"'), QLatin1String("\"\"")).toUtf8() + "\")";
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    return columns;
}

// Every table of the layout with its column names in stored order, learnt from the shipped
// script in a scratch in-memory database.
const QList<std::pair<QString, QStringList>> &layoutTables()
{
    static const QList<std::pair<QString, QStringList>> tables = [] {
        QList<std::pair<QString, QStringList>> out;
        sqlite3 *db = nullptr;
        if (sqlite3_open(":memory:", &db) == SQLITE_OK && runScript(db, mainScript().toUtf8(), nullptr)) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
                               -1, &st, nullptr);
            QStringList names;
            while (st && sqlite3_step(st) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            for (const QString &name : names)
                out.append({name, columnsOf(db, name)});
        }
        sqlite3_close(db);
        return out;
    }();
    return tables;
}


} // namespace



namespace {

bool isBusy(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

} // namespace

Recognition recognise(const QString &path, QString *why, int busyTimeoutMs)
{
    auto say = [&](Recognition r, const QString &text) {
        if (why)
            *why = text;
        return r;
    };
    if (Database::isServerTarget(path))
        return recogniseServer(path, why);
    if (busyTimeoutMs < 0)
        busyTimeoutMs = Database::defaultBusyTimeoutMs();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return say(Recognition::Missing, QStringLiteral("The database file %1 was not found.").arg(path));
    sqlite3 *db = nullptr;
    // Read-only: looking at a file must not change it.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return say(Recognition::Foreign, QStringLiteral("The file %1 cannot be opened: %2").arg(path, text));
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    QStringList present;
    sqlite3_stmt *st = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            present << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    const int readCode = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
    const QString readText = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (readCode != SQLITE_OK) {
        sqlite3_close(db);
        if (isBusy(readCode))
            return say(Recognition::Busy,
                       QStringLiteral("The database %1 is in use: another workstation kept it locked for more than %2 seconds.")
                           .arg(path)
                           .arg(QString::number(busyTimeoutMs / 1000.0, 'g', 3)));
        return say(Recognition::Foreign, QStringLiteral("The file %1 is not a Stockora database (%2).").arg(path, readText));
    }
    auto lowerSet = [](const QStringList &l) {
        QSet<QString> out;
        for (const QString &x : l)
            out.insert(x.toLower());
        return out;
    };
    const QSet<QString> tables = lowerSet(present);
    int fileVersion = 0;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
    if (st && sqlite3_step(st) == SQLITE_ROW)
        fileVersion = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    QStringList missingTables;
    int matching = 0;
    QString differing;
    for (const auto &[name, columns] : layoutTables()) {
        if (!tables.contains(name.toLower())) {
            // A table a later layout added comes with the upgrade.
            if (versionAdding(name) > fileVersion)
                continue;
            missingTables << name;
            continue;
        }
        if (lowerSet(columnsOf(db, name)).contains(lowerSet(columns)))
            ++matching;
        else if (differing.isEmpty())
            differing = name;
    }
    // A file is ours when the tables it shares with the layout have the layout's columns; a
    // foreign file that only borrows a few table names is left alone.
    if (!differing.isEmpty() || matching == 0) {
        sqlite3_close(db);
        return say(Recognition::Foreign,
                   differing.isEmpty()
                       ? QStringLiteral("The file %1 is not a Stockora database.").arg(path)
                       : QStringLiteral("The file %1 is not a Stockora database: its table %2 is not laid out as ours.")
                             .arg(path, differing));
    }
    if (!missingTables.isEmpty()) {
        sqlite3_close(db);
        return say(Recognition::Damaged, QStringLiteral("The database %1 is damaged: the table %2 is missing.")
                                             .arg(path, missingTables.first()));
    }
    sqlite3_prepare_v2(db, "SELECT count(*) FROM Init", -1, &st, nullptr);
    const bool hasInitRow = st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
    sqlite3_finalize(st);
    if (!hasInitRow) {
        sqlite3_close(db);
        return say(Recognition::Damaged,
                   QStringLiteral("The database %1 is damaged: the settings row of the table Init is missing.").arg(path));
    }
    sqlite3_close(db);
    // The journal is written beside the file: the folder must take new files too.
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
        return say(Recognition::ReadOnly,
                   QStringLiteral("The database %1 cannot be written: the file or its folder is read-only.").arg(path));
    return Recognition::Ours;
}

bool upgrade(const QString &path, QString *error)
{
    if (Database::isServerTarget(path)) {
        // The stock history and the stock value's index are the only steps a server database
        // has taken since layouts were stamped there; an older one than that cannot be brought
        // up to date.
        try {
            Database db;
            db.open(path);
            const int version = serverVersion(db);
            if (version == 3 || version == 4) {
                db.transaction([&] {
                    if (version == 3) {
                        for (const QString &statement : statementsOf(postgresScript(), QStringLiteral("StockMoves")))
                            db.exec(statement);
                        // A database of layout 4 made before the notices gets them when it is opened.
                        for (const QString &statement : serverStockMoves() + serverNotices())
                            db.exec(statement);
                    }
                    for (const QString &statement : QString::fromLatin1(steps().back().sql).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                        db.exec(statement);
                    db.exec(QStringLiteral("COMMENT ON TABLE Init IS %1").arg(Database::quoteLiteral(versionStamp(currentVersion()))));
                });
                return true;
            }
        } catch (const DbError &e) {
            if (error)
                *error = e.text();
            return false;
        }
        if (error)
            *error = QStringLiteral("The server database %1 was made by an older release of the program and cannot be upgraded by this one.")
                         .arg(Database::displayTarget(path));
        return false;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 8000);
    bool ok = runScript(db, "BEGIN IMMEDIATE;", error);
    int version = 0;
    if (ok) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
        if (st && sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    for (const Step &s : steps()) {
        if (!ok || version >= currentVersion())
            break;
        if (s.fromVersion != version)
            continue;
        const QByteArray sql = s.sql ? QByteArray(s.sql) : (statementsOf(mainScript(), QStringLiteral("StockMoves")).join(QStringLiteral(";\n")) + QLatin1Char(';')).toUtf8();
        ok = runScript(db, sql, error)
            && runScript(db, QByteArray("PRAGMA user_version = ")
                                  + QByteArray::number(version + 1) + ";",
                          error);
        if (ok)
            ++version;
    }
    ok = ok && runScript(db, "COMMIT;", error);
    if (!ok)
        runScript(db, "ROLLBACK;", nullptr);
    sqlite3_close(db);
    return ok;
}

} // namespace stockora::Schema

namespace stockora::Schema {

namespace {

QStringList serverTables(Database &db)
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                         "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"));
    while (q.next())
        out << q.value(0).toString().toLower();
    return out;
}
} // namespace

Recognition recogniseServer(const QString &target, QString *why)
{
    auto say = [&](Recognition r, const QString &text) {
        if (why)
            *why = text;
        return r;
    };
    Database db;
    try {
        db.open(target);
        const QStringList present = serverTables(db);
        if (present.isEmpty())
            return say(Recognition::Missing, QStringLiteral("The server database %1 is empty.").arg(Database::displayTarget(target)));
        QStringList missing;
        int matching = 0;
        QString differing;
        const int version = serverVersion(db);
        for (const LayoutObject &o : layoutObjects()) {
            if (o.view)
                continue;
            if (!present.contains(o.name.toLower())) {
                if (versionAdding(o.name) > version)
                    continue;
                missing << o.name;
                continue;
            }
            QStringList have;
            for (const QString &c : db.columns(o.name))
                have << c.toLower();
            bool all = true;
            for (const QString &c : o.columns)
                all = all && have.contains(c.toLower());
            if (all)
                ++matching;
            else if (differing.isEmpty())
                differing = o.name;
        }
        if (!differing.isEmpty() || matching == 0)
            return say(Recognition::Foreign,
                       differing.isEmpty()
                           ? QStringLiteral("The server database %1 is not a Stockora database.").arg(Database::displayTarget(target))
                           : QStringLiteral("The server database %1 is not a Stockora database: its table %2 is not laid out as ours.")
                                 .arg(Database::displayTarget(target), differing));
        if (!missing.isEmpty())
            return say(Recognition::Damaged, QStringLiteral("The server database %1 is damaged: the table %2 is missing.")
                                                 .arg(Database::displayTarget(target), missing.first()));
        if (db.scalar(QStringLiteral("SELECT count(*) FROM Init")).toInt() == 0)
            return say(Recognition::Damaged, QStringLiteral("The server database %1 is damaged: the settings row of the table Init is missing.")
                                                 .arg(Database::displayTarget(target)));
        return Recognition::Ours;
    } catch (const DbError &e) {
        if (e.kind() == DbError::Unreachable || e.kind() == DbError::Busy)
            return say(Recognition::Busy, e.text());
        return say(Recognition::Foreign, e.text());
    }
}

bool createServerSchema(const QString &target, QString *error)
{
    try {
        Database db;
        db.open(target);
        if (!serverTables(db).isEmpty()) {
            if (error)
                *error = QStringLiteral("The server database %1 already holds tables: only an empty database is initialised, "
                                        "so that nothing in it is overwritten.")
                             .arg(Database::displayTarget(target));
            return false;
        }
        db.transaction([&] {
            for (const QString &statement : postgresScript().split(QLatin1Char(';'))) {
                if (!statement.trimmed().isEmpty())
                    db.exec(statement);
            }
            for (const QString &statement : serverStockMoves() + serverNotices())
                db.exec(statement);
            // Rows the layout delivers with their keys (the default sub-category, the single
            // rows) leave the counters behind them: the next row added would repeat a key.
            QList<std::pair<QString, QString>> counters;
            QSqlQuery ids = db.exec(QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                                   "WHERE table_schema = current_schema() AND is_identity = 'YES'"));
            while (ids.next())
                counters.append({ids.value(0).toString(), ids.value(1).toString()});
            for (const auto &[table, column] : counters)
                db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(%1, %2), coalesce((SELECT max(%3) FROM %4), 0) + 1, false)")
                            .arg(Database::quoteLiteral(db.quoteIdentifier(table)), Database::quoteLiteral(column),
                                 db.quoteIdentifier(column), db.quoteIdentifier(table)));
            db.exec(QStringLiteral("COMMENT ON TABLE Init IS %1").arg(Database::quoteLiteral(versionStamp(currentVersion()))));
        });
        return true;
    } catch (const DbError &e) {
        if (error)
            *error = e.text();
        return false;
    }
}

int serverVersion(Database &db)
{
    const QString stamp = db.scalar(QStringLiteral("SELECT obj_description(to_regclass('init'), 'pg_class')")).toString();
    return versionOfStamp(stamp);
}

} // namespace stockora::Schema
