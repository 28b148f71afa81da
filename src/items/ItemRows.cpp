#include "items/ItemRows.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/RecordSet.h"

#include <cmath>

namespace stockora {

void appendItemWithBestPrice(Database &db, const NewItemRow &row)
{
    db.transaction([&] {
        // An empty selection of Parts: AddNew writes through the record store, which stores
        // money the way every other window does.
        RecordSet parts(&db);
        parts.open(QStringLiteral("select * from Parts where PartID = ?"), {-1});
        parts.addNew();
        parts.setValue(PartsField::PartName, row.name);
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
        parts.update();
        db.exec(QStringLiteral("INSERT INTO bestprice (Part) VALUES (?)"), {row.name});
    });
}

bool itemNameExists(Database &db, const QString &name)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM Parts WHERE PartName = ? LIMIT 1"), {name}).isValid();
}

} // namespace stockora
