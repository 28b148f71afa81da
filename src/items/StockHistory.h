#pragma once
// One item's stock history as the "Stock History" window lists it: its moves newest first, a
// page at a time, within a date range and for one reason; and the same rows as a CSV file.
#include <QDate>
#include <QList>
#include <QString>

namespace stockora {

class Database;

struct StockMoveRow
{
    qint64 id = 0;
    QString movedAt, reason, document, user, workstation;
    qint64 delta = 0, after = 0;
};

struct StockMoveFilter
{
    QDate from, to; // invalid: no limit on that side
    QString reason; // empty: every reason
};

namespace StockHistory {

constexpr int PageSize = 200;

// The moves of the item numbered below beforeId (0: from the newest), newest first, at most
// limit. Read from the item's own index: as fast for an item with a hundred thousand moves as
// for one with ten. Throws DbError.
QList<StockMoveRow> page(Database &db, qint64 partId, const StockMoveFilter &filter, qint64 beforeId, int limit = PageSize);

// The header and cells the window shows and the export writes.
QStringList headers();
QStringList cells(const StockMoveRow &row);

// Every move of the item under the filter, newest first, written to path as CSV (the header
// first). False with *error set when the file cannot be written; nothing half-written stays.
bool exportCsv(Database &db, qint64 partId, const StockMoveFilter &filter, const QString &path, QString *error);

// The order number a document names ("PO 12" a purchase order, "SO 7" a sale order), or 0.
qint64 purchaseOrderOf(const QString &document);
qint64 saleOrderOf(const QString &document);

} // namespace StockHistory
} // namespace stockora
