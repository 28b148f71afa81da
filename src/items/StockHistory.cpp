/*
 * Reads one item's stock moves from the StockMoves table a page at a time, newest first, and turns
 * them into display text and CSV. page builds its WHERE clause from the item, a cursor of IDs
 * below beforeId and the filter, and binds every value as a parameter. exportCsv calls page over
 * and over with the last ID it got, until a short page ends the run. headers and cells fix the
 * column order that the window and the export share.
 */
#include "items/StockHistory.h"

#include "store/Csv.h"
#include "store/Database.h"
#include "store/RowView.h"

#include <QSaveFile>

namespace stockora::StockHistory {

namespace {

// MovedAt is "YYYY-MM-DD HH:MM:SS": a day's moves sort between its date and the next day's.
QVariantList conditions(const StockMoveFilter &filter, QString *where)
{
    // The values come back in the order their clauses were appended to where, so the caller must
    // add them to its own list at that same point.
    QVariantList params;
    if (filter.from.isValid()) {
        *where += QStringLiteral(" AND MovedAt >= ?");
        params << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        *where += QStringLiteral(" AND MovedAt < ?");
        // The upper bound is the start of the next day, so the whole "to" day is kept: to = day D
        // gives MovedAt < D+1, and a move at 23:59:59 on D still matches.
        params << filter.to.addDays(1).toString(Qt::ISODate);
    }
    if (!filter.reason.isEmpty()) {
        *where += QStringLiteral(" AND Reason = ?");
        params << filter.reason;
    }
    return params;
}

qint64 numberAfter(const QString &document, const QString &prefix)
{
    if (!document.startsWith(prefix))
        return 0;
    bool ok = false;
    const qint64 n = document.mid(prefix.size()).toLongLong(&ok);
    // "PO 12" gives 12. "PO x", "PO -3", "PO 0" and a text with another prefix all give 0, so 0
    // means no order.
    return ok && n > 0 ? n : 0;
}

} // namespace

QList<StockMoveRow> page(Database &db, qint64 partId, const StockMoveFilter &filter, qint64 beforeId, int limit)
{
    QString where = QStringLiteral("PartID = ?");
    QVariantList params{partId};
    // Zero or less starts from the newest move. A positive ID is the smallest one of the previous
    // page, so the next page goes on just below it and neither skips nor repeats rows.
    if (beforeId > 0) {
        where += QStringLiteral(" AND ID < ?");
        params << beforeId;
    }
    params << conditions(filter, &where);
    // The limit placeholder is the last one in the SQL, so its value must be appended after every
    // other parameter.
    params << limit;
    QList<StockMoveRow> out;
    // %1 only gets the fixed clauses built here. With PartID fixed, sorting by PartID then ID
    // descending puts the highest ID first.
    db.eachRow(QStringLiteral("SELECT ID, MovedAt, Reason, Document, UserName, Workstation, Delta, InStockAfter FROM StockMoves "
                              "WHERE %1 ORDER BY PartID DESC, ID DESC LIMIT ?")
                   .arg(where),
               params, [&](const RowView &r) {
                   StockMoveRow m;
                   m.id = r.whole(0);
                   m.movedAt = r.text(1);
                   m.reason = r.text(2);
                   m.document = r.text(3);
                   m.user = r.text(4);
                   m.workstation = r.text(5);
                   m.delta = r.whole(6);
                   m.after = r.whole(7);
                   out << m;
               });
    return out;
}

QStringList headers()
{
    return {QStringLiteral("Date"), QStringLiteral("Reason"), QStringLiteral("Document"), QStringLiteral("User"),
            QStringLiteral("Workstation"), QStringLiteral("Change"), QStringLiteral("In Stock After")};
}

QStringList cells(const StockMoveRow &row)
{
    // A positive change gets a plus sign, and a negative one already has its minus: 5 shows "+5",
    // -3 shows "-3" and 0 shows "0".
    return {row.movedAt, row.reason, row.document, row.user, row.workstation,
            (row.delta > 0 ? QStringLiteral("+") : QString()) + QString::number(row.delta), QString::number(row.after)};
}

bool exportCsv(Database &db, qint64 partId, const StockMoveFilter &filter, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray out;
    csv::appendRecord(out, headers());
    qint64 before = 0;
    for (;;) {
        // Pages of 5000 rows keep memory bounded, and each batch is written before the next is
        // read. With exactly 10000 matching moves the third query returns none and ends the loop.
        const QList<StockMoveRow> rows = page(db, partId, filter, before, 5000);
        for (const StockMoveRow &r : rows)
            csv::appendRecord(out, cells(r));
        file.write(out);
        out.clear();
        if (rows.size() < 5000)
            break;
        before = rows.last().id;
    }
    // QSaveFile writes to a temporary file, and only commit replaces path, so a return before this
    // leaves any earlier file as it was.
    if (!file.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

qint64 purchaseOrderOf(const QString &document)
{
    return numberAfter(document, QStringLiteral("PO "));
}

qint64 saleOrderOf(const QString &document)
{
    return numberAfter(document, QStringLiteral("SO "));
}

} // namespace stockora::StockHistory
