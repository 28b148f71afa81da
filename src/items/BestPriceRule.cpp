#include "items/BestPriceRule.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/RecordSet.h"

namespace stockora::BestPrice {

namespace {

constexpr int kSlots = 5;

// Slot k (1 to 5) as field positions of the row; the names come from the table's fixed field
// list, never from data.
int vendorField(int k) { return BestPriceField::vendor1 + k - 1; }
int priceField(int k) { return BestPriceField::Price1 + k - 1; }
int catalogField(int k) { return BestPriceField::Catalog1 + k - 1; }

// The slot the quote takes, or 0 when the vendor is dearer than all five kept ones.
int chooseSlot(const RecordSet &row, const QString &vendor, double vendorPrice)
{
    int dearest = 0;
    double highest = 0;
    for (int k = 1; k <= kSlots; ++k) {
        const QString kept = row.text(vendorField(k));
        if (kept.isEmpty())
            return k;
        if (kept.compare(vendor, Qt::CaseInsensitive) == 0)
            return k;
        const double price = row.value(priceField(k)).toDouble();
        if (price > highest) { // strictly greater: of equal prices the earlier slot stays
            highest = price;
            dearest = k;
        }
    }
    if (vendorPrice > highest)
        return 0;
    // No kept price above 0: every slot ties at 0, and the earliest of a tie is the dearest.
    return dearest > 0 ? dearest : 1;
}

} // namespace

void apply(Database &db, const QString &itemName, const QString &vendor, double vendorPrice,
           const QString &catalogNo, const QString &newName)
{
    db.transaction([&] {
        RecordSet row(&db);
        row.open(QStringLiteral("select * from bestprice where Part = ?"), {itemName});
        if (!row.hasCurrentRow())
            return;
        // An item without a vendor has no quote to remember; writing it would only blank
        // out a kept vendor.
        const int k = vendor.isEmpty() ? 0 : chooseSlot(row, vendor, vendorPrice);
        if (k == 0 && newName.isEmpty())
            return;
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

} // namespace stockora::BestPrice
