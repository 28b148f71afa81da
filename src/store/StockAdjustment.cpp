/*
 * Keeps the sales stock switch as the text "Enabled" or "Disabled" in the settings row, written
 * through the RecordSet given. apply maps each Choice to what it stores and returns; OnForNewSales
 * marks every existing sale old and stores the switch in one transaction, so a failure leaves both
 * unchanged.
 */
#include "store/StockAdjustment.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/RecordSet.h"

namespace stockora::StockAdjustment {

namespace {

const QString kEnabled = QStringLiteral("Enabled");
const QString kDisabled = QStringLiteral("Disabled");

void store(RecordSet &init, const QString &value)
{
    // A DbError cancels the open edit before it is rethrown, so init is not left editing.
    init.edit();
    try {
        init.setValue(InitField::SalesStockAdjustment, value);
        init.update();
    } catch (const DbError &) {
        if (init.isEditing())
            init.cancelUpdate();
        throw;
    }
}

} // namespace

std::optional<bool> stored(const RecordSet &init)
{
    const QString value = init.text(InitField::SalesStockAdjustment);
    // Empty means no choice yet, so the operator is asked.
    if (value.isEmpty())
        return std::nullopt;
    // Any other text than "Disabled" was written by a version that meant it on.
    return value != kDisabled;
}

bool apply(Database &db, RecordSet &init, Choice choice)
{
    switch (choice) {
    case Choice::OnForNewSales:
        db.transaction([&] {
            db.exec(QStringLiteral("UPDATE Sales SET %1 = ?")
                        .arg(QString::fromLatin1(SalesField::Names[SalesField::StockMark])),
                    {QStringLiteral("Old Record")});
            store(init, kEnabled);
        });
        return true;
    case Choice::OnForAllSales:
        store(init, kEnabled);
        return true;
    case Choice::OffForever:
        store(init, kDisabled);
        return false;
    case Choice::OffForNow:
        // Nothing is written, so stored stays empty and the question comes again.
        return false;
    }
    // Reached only by a value outside the enum's four.
    return false;
}

} // namespace stockora::StockAdjustment
