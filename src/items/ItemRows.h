#pragma once
#include <QString>

#include <optional>

namespace stockora {

class Database;

// The fields a new catalogue row starts with. Unset numbers and empty texts are not written,
// so those columns keep their defaults (an empty category stays empty, not "").
struct NewItemRow {
    QString name;
    std::optional<double> inStock;
    std::optional<double> unitPrice;
    QString category;
    QString location;
    QString barcode; // Sp3
};

// Appends the Parts row and the item's best-price row (Part = name) together: both land or
// neither does. Throws DbError (DuplicateValue when the name is taken, in any letter case).
void appendItemWithBestPrice(Database &db, const NewItemRow &row);

// An item's row as the order windows read it: one reading for every window that takes an
// item into an order, so a column added to what they show is read in one place.
struct PartRow {
    qint64 partId = 0;
    QString name;        // PartName
    QString catalog;     // Catalog, the business's own number
    QString catalogNo;   // CatalogNo, the vendor's number
    QString description; // Description
    QString category;    // Category
    QString vendor;      // Vendor
    double unitPrice = 0;
    double vendorPrice = 0;
    double inOrder = 0;  // InOrder
};
// The item of that PartID, or the first item (lowest PartID) with that name, letter case
// ignored; none when there is no such row. Throws DbError.
std::optional<PartRow> partById(Database &db, qint64 partId);
std::optional<PartRow> partByName(Database &db, const QString &name);

// Whether a Parts row carries this name (letter case ignored, as every name lookup).
bool itemNameExists(Database &db, const QString &name);

} // namespace stockora
