/*
 * Reads and edits small tables that pair a key with a name: Category, Location and Vendors.
 * NameTable and readNames give a plain read of the names in key order. NameListKind holds the
 * fixed details of the two editable lists. NameList joins one kind with a Database reference,
 * quotes every identifier before putting it into the SQL, and binds names as parameters.
 */
#include "items/NameList.h"

#include "store/Database.h"
#include "store/Fields.h"

#include <QSqlQuery>

namespace stockora {

NameTable NameTable::categories()
{
    // The table and column spellings come from the store's field definitions, so they match what
    // the rest of the store uses.
    return {QString::fromLatin1(CategoryField::Table),
            QString::fromLatin1(CategoryField::Names[CategoryField::CatId]),
            QString::fromLatin1(CategoryField::Names[CategoryField::CategoryName])};
}

NameTable NameTable::locations()
{
    return {QString::fromLatin1(LocationField::Table),
            QString::fromLatin1(LocationField::Names[LocationField::LocationID]),
            QString::fromLatin1(LocationField::Names[LocationField::Location])};
}

NameTable NameTable::vendors()
{
    return {QString::fromLatin1(VendorsField::Table),
            QString::fromLatin1(VendorsField::Names[VendorsField::VendID]),
            QString::fromLatin1(VendorsField::Names[VendorsField::Name])};
}

QStringList readNames(Database &db, const NameTable &names, EmptyNames empties)
{
    QStringList out;
    // Ordering by the id column gives table order, and every identifier is quoted before it goes
    // into the text.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                              .arg(db.quoteIdentifier(names.nameField), db.quoteIdentifier(names.table),
                                   db.quoteIdentifier(names.idField)));
    while (q.next()) {
        const QString name = q.value(0).toString();
        // With Skipped, an empty name (a null reads as empty too) is dropped, but the rows after
        // it are still read.
        if (!name.isEmpty() || empties == EmptyNames::Kept)
            out << name;
    }
    return out;
}

const NameListKind &NameListKind::categories()
{
    // A function-local static is built once on the first call, so the returned reference stays
    // valid for the rest of the program.
    static const NameListKind kind{
        QStringLiteral("Category"), QStringLiteral("CatId"), QStringLiteral("CategoryName"),
        QStringLiteral("Category"), QStringLiteral("PRODUCTS"), QStringLiteral("New Category"),
        QStringLiteral("Category "), QPoint(4815, 1290)};
    return kind;
}

const NameListKind &NameListKind::locations()
{
    static const NameListKind kind{
        QStringLiteral("Location"), QStringLiteral("LocationID"), QStringLiteral("Location"),
        QStringLiteral("Location"), QString(), QStringLiteral("New Location"),
        QStringLiteral("Location "), QPoint(8310, 1290)};
    return kind;
}

NameList::NameList(const NameListKind &kind, Database &db)
    : m_kind(kind)
    , m_db(db)
{
}

// Table and field names come from the two kinds above, never from data; they are quoted all
// the same.
QString NameList::sqlTable() const { return m_db.quoteIdentifier(m_kind.table); }
QString NameList::sqlId() const { return m_db.quoteIdentifier(m_kind.idField); }
QString NameList::sqlName() const { return m_db.quoteIdentifier(m_kind.nameField); }

QList<NameList::Row> NameList::rows() const
{
    QList<Row> out;
    // %1 appears twice, so the id is both selected and used as the sort key.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                .arg(sqlId(), sqlName(), sqlTable()));
    while (q.next())
        out << Row{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

QStringList NameList::names() const
{
    // readNames is left on its default (Kept), so the list lines up row for row with rows().
    return readNames(m_db, {m_kind.table, m_kind.idField, m_kind.nameField});
}

bool NameList::isReserved(const QString &name) const
{
    // An empty reservedName (the location kind) reserves nothing. Otherwise "products" is refused
    // just as "PRODUCTS" is.
    return !m_kind.reservedName.isEmpty() && name.compare(m_kind.reservedName, Qt::CaseInsensitive) == 0;
}

bool NameList::add(const QString &name)
{
    // No check for an existing name is made here: adding a name twice inserts a second row.
    if (name.isEmpty() || isReserved(name))
        return false;
    m_db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(sqlTable(), sqlName()), {name});
    return true;
}

NameList::RemoveResult NameList::removeFirst(const QString &name)
{
    if (isReserved(name))
        return RemoveResult::Refused;
    // The first comparison seeks the (case-blind) name index; the second keeps only the rows
    // spelled exactly so.
    const QVariant id = m_db.scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %3 = ? COLLATE BINARY ORDER BY %1 LIMIT 1")
            .arg(sqlId(), sqlTable(), sqlName()),
        {name, name});
    // No row has that exact spelling. A row that differs only in letter case is not removed.
    if (!id.isValid())
        return RemoveResult::NotFound;
    // Deleting by the found id removes just that one row, even when several rows share the name.
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(sqlTable(), sqlId()), {id});
    return RemoveResult::Removed;
}

} // namespace stockora
