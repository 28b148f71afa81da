/*
 * Builds the program's picture of the shipped layout without touching a real database file. The
 * compiled-in main script is run once on a throwaway in-memory SQLite connection, and that
 * connection's catalogue is read into objects keyed by lower-case name. layoutSpelling is derived
 * from layoutObjects, and both are computed on their first call and kept for the life of the
 * process. versionStamp and versionOfStamp write and read the same fixed prefix followed by a
 * number.
 */
#include "store/Layout.h"

#include <QFile>

#include <sqlite3.h>

namespace stockora::Schema {

namespace {

QString readResource(const QString &name)
{
    QFile f(name);
    // An unreadable resource yields an empty text rather than an error, so layoutObjects then
    // simply finds no objects.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString text(sqlite3_stmt *st, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)));
}

const QString kVersionStamp = QStringLiteral("Stockora layout ");

} // namespace

bool runScript(sqlite3 *db, const QByteArray &sql, QString *error)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        // The message from sqlite3_exec is preferred, and the connection's own error text is the
        // fallback when none was given.
        if (error)
            *error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
        sqlite3_free(msg);
        return false;
    }
    return true;
}

QString mainScript()
{
    return readResource(QStringLiteral(":/db/schema.sql"));
}

QString benchScript()
{
    return readResource(QStringLiteral(":/db/bench_schema.sql"));
}

const QHash<QString, LayoutObject> &layoutObjects()
{
    static const QHash<QString, LayoutObject> objects = [] {
        QHash<QString, LayoutObject> out;
        sqlite3 *db = nullptr;
        // If the open or the script fails, the map stays empty, and that empty map is what every
        // later call returns.
        if (sqlite3_open(":memory:", &db) == SQLITE_OK && runScript(db, mainScript().toUtf8(), nullptr)) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite_%'",
                               -1, &st, nullptr);
            while (st && sqlite3_step(st) == SQLITE_ROW) {
                LayoutObject o;
                o.name = text(st, 0);
                o.view = text(st, 1) == QLatin1String("view");
                // The key is folded to lower case while the value keeps the script's own spelling.
                out.insert(o.name.toLower(), o);
            }
            sqlite3_finalize(st);
            for (LayoutObject &o : out) {
                const QByteArray sql = "SELECT name, type, pk FROM pragma_table_info('" + o.name.toUtf8() + "') ORDER BY cid";
                sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
                while (st && sqlite3_step(st) == SQLITE_ROW) {
                    o.columns << text(st, 0);
                    o.types << text(st, 1).toUpper();
                    // A view never gets a counter; a table's counter is the column at primary-key
                    // position 1, and stays empty when the table declares no key.
                    if (!o.view && sqlite3_column_int(st, 2) == 1)
                        o.counter = o.columns.last();
                }
                sqlite3_finalize(st);
            }
        }
        sqlite3_close(db);
        return out;
    }();
    return objects;
}

QString layoutSpelling(const QString &name)
{
    // Table and column names share one map, so when two names fold to the same lower-case text the
    // one inserted later wins.
    static const QHash<QString, QString> spellings = [] {
        QHash<QString, QString> out;
        for (const LayoutObject &o : layoutObjects()) {
            out.insert(o.name.toLower(), o.name);
            for (const QString &c : o.columns)
                out.insert(c.toLower(), c);
        }
        return out;
    }();
    return spellings.value(name.toLower(), name);
}

QString versionStamp(int version)
{
    return kVersionStamp + QString::number(version);
}

int versionOfStamp(const QString &stamp)
{
    // Example: versionStamp(7) is the prefix plus "7", which reads back as 7; a text without the
    // prefix, or with a non-numeric tail, gives 0.
    return stamp.startsWith(kVersionStamp) ? stamp.mid(kVersionStamp.size()).toInt() : 0;
}

} // namespace stockora::Schema
