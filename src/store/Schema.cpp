#include "store/Schema.h"

#include "store/Database.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QFileInfo>
#include <sqlite3.h>

#include <functional>
#include <vector>

namespace stockora::Schema {

namespace {

QString readResource(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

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
    };
    return s;
}

bool execScript(sqlite3 *db, const QByteArray &sql, QString *error)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
        sqlite3_free(msg);
        return false;
    }
    return true;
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
    const bool ok = execScript(db, sql, error);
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
    return 3;
}

QString mainScript()
{
    return readResource(QStringLiteral(":/db/schema.sql"));
}

QString benchScript()
{
    return readResource(QStringLiteral(":/db/bench_schema.sql"));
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
        if (sqlite3_open(":memory:", &db) == SQLITE_OK && execScript(db, mainScript().toUtf8(), nullptr)) {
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
    QStringList missingTables;
    int matching = 0;
    QString differing;
    for (const auto &[name, columns] : layoutTables()) {
        if (!tables.contains(name.toLower())) {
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
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 8000);
    bool ok = execScript(db, "BEGIN IMMEDIATE;", error);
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
        ok = execScript(db, s.sql, error)
            && execScript(db, QByteArray("PRAGMA user_version = ")
                                  + QByteArray::number(version + 1) + ";",
                          error);
        if (ok)
            ++version;
    }
    ok = ok && execScript(db, "COMMIT;", error);
    if (!ok)
        execScript(db, "ROLLBACK;", nullptr);
    sqlite3_close(db);
    return ok;
}

} // namespace stockora::Schema
