#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace stockora {

// The shipped database layout as the program knows it without opening any database: the SQL
// scripts compiled in, and every table and saved query they make.
namespace Schema {

// The SQL scripts as compiled in (db/schema.sql, db/bench_schema.sql).
QString mainScript();
QString benchScript();
// Runs a script on an SQLite connection; false with the engine's text.
bool runScript(sqlite3 *db, const QByteArray &sql, QString *error);

// Every table and saved query of the layout as the layout spells it, by lower-case name. A
// server folds unquoted names to lower case; the program keeps showing and comparing the
// layout's spelling, and a table's counter is its row key there.
struct LayoutObject {
    QString name;
    bool view = false;
    QStringList columns;
    QStringList types; // declared types, upper case
    QString counter;   // the counter column, empty for a table without one
};
const QHash<QString, LayoutObject> &layoutObjects();
// A table, column or saved-query column name in the layout's spelling; unknown names as given.
QString layoutSpelling(const QString &name);

// A server database keeps its layout version as a stamp on the table Init.
QString versionStamp(int version);
int versionOfStamp(const QString &stamp); // 0 for a database without one

} // namespace Schema
} // namespace stockora
