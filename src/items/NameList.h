#pragma once
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace stockora {

class Database;

// A table of names read in table order: categories, locations and vendors are offered in lists.
// Table and field names come from the fixed kinds below, never from data.
struct NameTable {
    QString table, idField, nameField;

    static NameTable categories();
    static NameTable locations();
    static NameTable vendors();
};

enum class EmptyNames { Kept, Skipped };

// The names of the table in table order (lowest key first). Skipped empty names leave the rows
// after them in the list. Throws DbError when the table cannot be read.
QStringList readNames(Database &db, const NameTable &names, EmptyNames empties = EmptyNames::Kept);

// What tells the category list from the location list: one table of names each.
struct NameListKind {
    QString table;          // "Category" / "Location"
    QString idField;        // "CatId" / "LocationID"
    QString nameField;      // "CategoryName" / "Location"
    QString caption;        // the window's caption
    QString reservedName;   // never added or deleted here; empty: none
    QString boxLabel;       // label of the name box
    QString notFoundPrefix; // "Category " + name + " Not Found!"
    QPoint offsetTwips;     // where the window opens, from the main window's top-left corner

    // The category list: "PRODUCTS" marks the business's own products and is reserved.
    static const NameListKind &categories();
    // The location list: no reserved name.
    static const NameListKind &locations();
};

// The rows of one name table (Category or Location), read and changed in table order.
class NameList
{
public:
    struct Row {
        qint64 id = 0;
        QString name; // empty for a null name
    };
    enum class RemoveResult { Removed, NotFound, Refused };

    NameList(const NameListKind &kind, Database &db);

    const NameListKind &kind() const { return m_kind; }
    // Every row, in table order.
    QList<Row> rows() const;
    // Every name, in table order (empty names included, as the table holds them).
    QStringList names() const;
    // The reserved name in any letter case: the database compares names that way.
    bool isReserved(const QString &name) const;
    // Appends a row unless the name is empty or reserved; an existing name is added again.
    // Returns whether a row was added. Throws DbError.
    bool add(const QString &name);
    // Deletes the first row (table order) whose name equals name exactly, letter case
    // included. Throws DbError.
    RemoveResult removeFirst(const QString &name);

private:
    QString sqlTable() const;
    QString sqlId() const;
    QString sqlName() const;

    NameListKind m_kind;
    Database &m_db;
};

} // namespace stockora
