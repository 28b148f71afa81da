/*
 * Finds the first untaken name made of a base name plus periods, and adds a Parts row under it.
 * addLocationCopy does the lookup and the insert inside one transaction, so the name cannot be
 * taken between the check and the write.
 */
#include "items/LocationCopies.h"

#include "store/Database.h"
#include "store/Values.h"
#include "items/ItemRows.h"

namespace stockora {

QString freeLocationCopyName(Database &db, const QString &baseName)
{
    QString suffix = QStringLiteral(".");
    // Example: a 43-character base starts with 2. If "." and ".." are both taken, the count
    // reaches 0 and no name is given. A 45-character base still tries "." once.
    int allowance = kLocationNameLimit - int(baseName.size());
    while (itemNameExists(db, baseName + suffix)) {
        suffix += QLatin1Char('.');
        if (--allowance <= 0)
            return {};
    }
    return baseName + suffix;
}

LocationCopyResult addLocationCopy(Database &db, const QString &baseName, const QString &category,
                                   const QString &unitPriceText)
{
    LocationCopyResult result;
    db.transaction([&] {
        const QString name = freeLocationCopyName(db, baseName);
        if (name.isEmpty()) {
            result.limitReached = true;
            // Returning from the lambda ends the transaction with nothing written.
            return;
        }
        NewItemRow row;
        row.name = name;
        row.inStock = 0;
        if (!unitPriceText.isEmpty())
            row.unitPrice = leadingNumber(unitPriceText);
        row.category = category;
        appendItemWithBestPrice(db, row);
        result.name = name;
    });
    return result;
}

} // namespace stockora
