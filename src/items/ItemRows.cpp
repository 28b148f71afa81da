/*
 * Reads and writes item rows of the Parts table. firstPart builds one SELECT from a fixed WHERE
 * fragment and a single bound value, orders by PartID so the lowest match wins, and copies the ten
 * columns into a PartRow by position; partById and partByName only choose the fragment.
 * appendItemWithBestPrice writes the Parts row through a RecordSet and then the bestprice row,
 * both inside one db.transaction. itemNameExists asks for any row with that name.
 */
#include "items/ItemRows.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/RecordSet.h"

#include <QSqlQuery>

#include <cmath>

namespace stockora {

namespace {

// The where text is pasted into the SQL, so callers pass only fixed fragments with one
// placeholder, and the user's value goes in as the bound parameter.
std::optional<PartRow> firstPart(Database &db, const QString &where, const QVariant &value)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT PartID, PartName, Catalog, CatalogNo, Description, Category, Vendor, "
                                         "UnitPrice, VendorPrice, InOrder FROM Parts WHERE ")
                              + where + QStringLiteral(" ORDER BY PartID LIMIT 1"),
                          {value});
    // No matching row gives nullopt rather than a default PartRow.
    if (!q.next())
        return std::nullopt;
    PartRow row;
    // The value indexes follow the order of the SELECT list above: a column added there must be
    // read here at its new position.
    row.partId = q.value(0).toLongLong();
    row.name = q.value(1).toString();
    row.catalog = q.value(2).toString();
    row.catalogNo = q.value(3).toString();
    row.description = q.value(4).toString();
    row.category = q.value(5).toString();
    row.vendor = q.value(6).toString();
    row.unitPrice = q.value(7).toDouble();
    row.vendorPrice = q.value(8).toDouble();
    row.inOrder = q.value(9).toDouble();
    return row;
}

} // namespace

std::optional<PartRow> partById(Database &db, qint64 partId)
{
    return firstPart(db, QStringLiteral("PartID = ?"), partId);
}

std::optional<PartRow> partByName(Database &db, const QString &name)
{
    return firstPart(db, QStringLiteral("PartName = ?"), name);
}

void appendItemWithBestPrice(Database &db, const NewItemRow &row)
{
    db.transaction([&] {
        // An empty selection of Parts: AddNew writes through the record store, which stores
        // money the way every other window does.
        RecordSet parts(&db);
        // A key of -1 makes open return no rows, so addNew appends a fresh row instead of editing
        // an existing one.
        parts.open(QStringLiteral("select * from Parts where PartID = ?"), {-1});
        parts.addNew();
        parts.setValue(PartsField::PartName, row.name);
        // For example, a typed 2.5 is stored as 2 and 3.5 as 4.
        if (row.inStock)
            // The stock column holds whole units; a typed fraction rounds as the column
            // type always did (halves to even).
            parts.setValue(PartsField::InStock, std::nearbyint(*row.inStock));
        if (row.unitPrice)
            parts.setValue(PartsField::UnitPrice, *row.unitPrice);
        if (!row.category.isEmpty())
            parts.setValue(PartsField::Category, row.category);
        if (!row.location.isEmpty())
            parts.setValue(PartsField::Location, row.location);
        if (!row.barcode.isEmpty())
            parts.setValue(PartsField::Sp3, row.barcode);
        // If update throws (such as DuplicateValue for a taken name), the bestprice insert below
        // is never reached.
        parts.update();
        // The bestprice row refers to the item by its name, not by PartID.
        db.exec(QStringLiteral("INSERT INTO bestprice (Part) VALUES (?)"), {row.name});
    });
}

bool itemNameExists(Database &db, const QString &name)
{
    // An invalid QVariant means no row came back, so the name is free.
    return db.scalar(QStringLiteral("SELECT 1 FROM Parts WHERE PartName = ? LIMIT 1"), {name}).isValid();
}

} // namespace stockora
