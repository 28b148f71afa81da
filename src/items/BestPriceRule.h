#pragma once
#include <QString>
#include <QVariant>

#include <array>

namespace stockora {

class Database;
class RecordSet;

// One of the five vendors an item's best-price row keeps.
struct BestPriceSlot
{
    QString vendor;  // empty: the slot is empty
    QVariant price;  // null when none was kept
    QString catalog;

    bool isEmpty() const { return vendor.isEmpty(); }
    bool hasPrice() const { return !price.isNull() && !price.toString().isEmpty(); }
};

// An item's best-price row: the item's name as the row spells it and its five slots.
struct BestPriceRow
{
    static constexpr int SlotCount = 5;

    bool found = false; // false: the item has no row, and every slot is empty
    qint64 rowid = 0;
    QString part;
    std::array<BestPriceSlot, SlotCount> quotes; // slot k at k - 1

    // Slot k, 1 to 5.
    const BestPriceSlot &slot(int k) const { return quotes.at(std::size_t(k - 1)); }
    // The first slot (1 to 5) that is empty or already holds the vendor (letter case ignored);
    // 0 when five other vendors are kept.
    int openSlotFor(const QString &vendor) const;
    // The slot a quote of vendor at price takes: an empty slot or the vendor's own; with five
    // other vendors kept the dearest one (the earlier of equal prices), unless the quote is
    // dearer still (0).
    int slotForQuote(const QString &vendor, double price) const;
};

namespace BestPrice {

// What an item gets for a vendor that quoted no catalog number.
inline QString unknownCatalogNo() { return QStringLiteral("Unknown"); }

// The item's best-price row: the first in table order whose Part is the name, letter case
// ignored. Throws DbError.
BestPriceRow read(Database &db, const QString &itemName);

// The vendor price and catalog number an item takes from a slot ("Unknown" and 0 where the
// slot kept none), set on item (a source over Parts, in Edit) by field name.
void setItemFromSlot(RecordSet &item, const BestPriceSlot &slot);

// Makes the slot's vendor the vendor of the current row of item: Vendor, CatalogNo and
// VendorPrice written at once. The rule below is not run. Throws DbError (NoCurrentRow without
// a current item); a refused write is cancelled.
void takeVendorFromSlot(RecordSet &item, const BestPriceSlot &slot);

// Remembers the item's vendor, price and vendor catalog number in the item's best-price row
// (see BestPriceRow::slotForQuote). With newName (a rename) the row also moves to the new
// name. An item without a row ends it silently; a failed write throws DbError, so the caller's
// change of the item is undone with it.
void apply(Database &db, const QString &itemName, const QString &vendor, double vendorPrice,
           const QString &catalogNo, const QString &newName = {});

} // namespace BestPrice
} // namespace stockora
