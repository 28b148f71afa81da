#pragma once
#include <QString>

namespace stockora {

class Database;

namespace BestPrice {

// Remembers the item's vendor, price and vendor catalog number in the item's best-price row
// (the first row whose Part equals itemName): an empty slot or the vendor's own slot takes the
// quote; with five other vendors kept it replaces the dearest one (the earlier of equal
// prices) unless it is dearer still. With newName (a rename) the row also moves to the new
// name. An item without a row ends it silently; a failed write throws DbError, so the caller's
// change of the item is undone with it.
void apply(Database &db, const QString &itemName, const QString &vendor, double vendorPrice,
           const QString &catalogNo, const QString &newName = {});

} // namespace BestPrice
} // namespace stockora
