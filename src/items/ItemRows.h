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

// Whether a Parts row carries this name (letter case ignored, as every name lookup).
bool itemNameExists(Database &db, const QString &name);

} // namespace stockora
