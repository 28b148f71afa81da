#include "items/BestPriceRule.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/RecordSet.h"

#include <QSqlQuery>
#include <QStringList>

namespace stockora {

namespace {

constexpr int kSlots = BestPriceRow::SlotCount;

// Slot k (1 to 5) as field positions of the row; the names come from the table's fixed field
// list, never from data.
int vendorField(int k) { return BestPriceField::vendor1 + k - 1; }
int priceField(int k) { return BestPriceField::Price1 + k - 1; }
int catalogField(int k) { return BestPriceField::Catalog1 + k - 1; }

QString column(int position) { return QString::fromLatin1(BestPriceField::Names[std::size_t(position)]); }
QString itemColumn(int position) { return QString::fromLatin1(PartsField::Names[std::size_t(position)]); }

} // namespace

int BestPriceRow::openSlotFor(const QString &vendor) const
{
    for (int k = 1; k <= kSlots; ++k) {
        const QString &kept = slot(k).vendor;
        if (kept.isEmpty() || kept.compare(vendor, Qt::CaseInsensitive) == 0)
            return k;
    }
    return 0;
}

int BestPriceRow::slotForQuote(const QString &vendor, double price) const
{
    if (const int open = openSlotFor(vendor))
        return open;
    int dearest = 0;
    double highest = 0;
    for (int k = 1; k <= kSlots; ++k) {
        const double kept = slot(k).price.toDouble();
        if (kept > highest) { // strictly greater: of equal prices the earlier slot stays
            highest = kept;
            dearest = k;
        }
    }
    if (price > highest)
        return 0;
    // No kept price above 0: every slot ties at 0, and the earliest of a tie is the dearest.
    return dearest > 0 ? dearest : 1;
}

namespace BestPrice {

BestPriceRow read(Database &db, const QString &itemName)
{
    QStringList columns = {QStringLiteral("rowid"), column(BestPriceField::Part)};
    for (int k = 1; k <= kSlots; ++k)
        columns << column(vendorField(k)) << column(priceField(k)) << column(catalogField(k));
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM bestprice WHERE Part = ? ORDER BY rowid LIMIT 1")
                              .arg(columns.join(QStringLiteral(", "))),
                          {itemName});
    BestPriceRow row;
    if (!q.next())
        return row;
    row.found = true;
    row.rowid = q.value(0).toLongLong();
    row.part = q.value(1).toString();
    for (int k = 1; k <= kSlots; ++k) {
        const int at = 2 + (k - 1) * 3;
        BestPriceSlot &s = row.quotes[std::size_t(k - 1)];
        s.vendor = q.value(at).toString();
        s.price = q.value(at + 1);
        s.catalog = q.value(at + 2).toString();
    }
    return row;
}

void setItemFromSlot(RecordSet &item, const BestPriceSlot &slot)
{
    item.setValue(itemColumn(PartsField::VendorPrice), slot.hasPrice() ? slot.price.toDouble() : 0.0);
    item.setValue(itemColumn(PartsField::CatalogNo), slot.catalog.isEmpty() ? unknownCatalogNo() : slot.catalog);
}

void takeVendorFromSlot(RecordSet &item, const BestPriceSlot &slot)
{
    item.edit();
    try {
        item.setValue(itemColumn(PartsField::Vendor), slot.vendor);
        setItemFromSlot(item, slot);
        item.update();
    } catch (const DbError &) {
        if (item.isEditing())
            item.cancelUpdate();
        throw;
    }
}

void apply(Database &db, const QString &itemName, const QString &vendor, double vendorPrice,
           const QString &catalogNo, const QString &newName)
{
    db.transaction([&] {
        const BestPriceRow kept = read(db, itemName);
        if (!kept.found)
            return;
        // An item without a vendor has no quote to remember; writing it would only blank
        // out a kept vendor.
        const int k = vendor.isEmpty() ? 0 : kept.slotForQuote(vendor, vendorPrice);
        if (k == 0 && newName.isEmpty())
            return;
        RecordSet row(&db);
        row.open(QStringLiteral("select * from bestprice where rowid = ?"), {kept.rowid});
        row.edit();
        if (k > 0) {
            row.setValue(vendorField(k), vendor);
            row.setValue(priceField(k), vendorPrice);
            row.setValue(catalogField(k), catalogNo);
        }
        // The row follows a renamed item even when the quote is not kept.
        if (!newName.isEmpty())
            row.setValue(BestPriceField::Part, newName);
        row.update();
    });
}

} // namespace BestPrice
} // namespace stockora
