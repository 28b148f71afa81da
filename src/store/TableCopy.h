#pragma once
// The rows of an older database file of the program copied into this database's tables: a
// group of tables in one transaction, each table's rows replacing what it held. Fields
// correspond by position; a source value that is Null, empty text or zero takes the field's
// default (unless the default means something, a switch on by default: then only Null does).
// Each engine moves rows its own fastest way.
#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace stockora {

class Database;

struct TableCopySource
{
    QString path;                  // the older database file
    sqlite3 *connection = nullptr; // open on it for reading
    // The source's own spelling of one of our tables; empty when it has none.
    std::function<QString(const QString &table)> tableName;
    // Told the rows copied (0 while a long statement runs); false cancels the group.
    std::function<bool(qint64 rows)> step;
};

namespace tablecopy {

// Into dest the way its engine moves rows fastest; false with the reason, the group's tables
// then as they were.
bool into(Database &dest, const TableCopySource &source, const QStringList &tables, QString *error);

// Into a database file: the source attached to a connection of its own, the rows moved by
// SQLite itself a batch at a time.
bool intoFile(const QString &dbFile, const TableCopySource &source, const QStringList &tables, QString *error);
// Onto a server: the rows read here and sent in bulk.
bool intoServer(Database &dest, const TableCopySource &source, const QStringList &tables, QString *error);

} // namespace tablecopy

} // namespace stockora
