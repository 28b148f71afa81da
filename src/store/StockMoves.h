#pragma once
// The reasons the stock history gives for a change of stock: fixed texts, one for each way a
// stock changes, which the history window filters by.
#include <QString>
#include <QStringList>

namespace stockora::StockMoves {

inline QString calculator() { return QStringLiteral("Stock calculator"); }
inline QString typedInPlace() { return QStringLiteral("Typed in place"); }
inline QString quickEditor() { return QStringLiteral("Quick editor"); }
inline QString poReceived() { return QStringLiteral("PO received"); }
inline QString poReceivingUndone() { return QStringLiteral("PO receiving undone"); }
inline QString saleConfirmed() { return QStringLiteral("Sale confirmed"); }
inline QString benchRegister() { return QStringLiteral("Bench register"); }
inline QString import() { return QStringLiteral("Import"); }
inline QString newItem() { return QStringLiteral("New item"); }
inline QString csvImport() { return QStringLiteral("CSV import"); }

inline QStringList reasons()
{
    return {calculator(), typedInPlace(), quickEditor(), poReceived(), poReceivingUndone(), saleConfirmed(),
            benchRegister(), import(), newItem(), csvImport()};
}

// The document of a purchase order and of a sale order, as the history shows it and opens it.
inline QString purchaseOrderDocument(qint64 orderNo) { return QStringLiteral("PO %1").arg(orderNo); }
inline QString saleOrderDocument(qint64 orderNo) { return QStringLiteral("SO %1").arg(orderNo); }

} // namespace stockora::StockMoves
