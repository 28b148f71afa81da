/*
 * Reads and writes the single row of Invoice_PackList_Options. kColumns fixes the column order,
 * and both read's value indexes and save's values list follow it. A column added to one must
 * therefore go at the same place in the other. read takes the first row by key, or the defaults
 * when there is none; save updates that row under lock, or inserts one.
 */
#include "sales/InvoiceOptions.h"

#include "store/Database.h"
#include "store/Values.h"

#include <QSqlQuery>

#include <algorithm>

namespace stockora {

namespace {
const QString kColumns = QStringLiteral("NextInvNo, CustNameFirstChar, CutNumber, Dash, LZero, PrintOrderNote, PrintLogo, "
                                        "PrintCopy, Printer, ItemsPerPage, PrintPackList, InvoicesNote, F13");
// Any nonzero integer is yes; NULL or text that is not a number reads as 0, which is no.
bool yes(const QVariant &v)
{
    return v.toInt() != 0;
}
} // namespace

int InvoiceOptions::linesPerPage() const
{
    // Whatever was stored, e.g. 0 becomes 1 and 40 becomes 22.
    return std::clamp(itemsPerPage, 1, MaxItemsPerPage);
}

InvoiceOptions InvoiceOptions::read(Database &db)
{
    InvoiceOptions o;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM Invoice_PackList_Options ORDER BY %2 LIMIT 1")
                              .arg(kColumns, db.rowKey(QStringLiteral("Invoice_PackList_Options"))));
    // No row: every field keeps the default declared in the struct.
    if (!q.next())
        return o;
    o.numbering.nextInvoice = q.value(0).toLongLong();
    o.numbering.customerInitial = yes(q.value(1));
    o.numbering.customerNumber = yes(q.value(2));
    o.numbering.dash = yes(q.value(3));
    o.numbering.zeros = q.value(4).toString();
    o.printOrderNote = yes(q.value(5));
    o.printLogo = yes(q.value(6));
    o.printCopy = yes(q.value(7));
    o.printer = q.value(8).toInt();
    // A NULL ItemsPerPage means the maximum, 22. Text that is not a number gives 0, which
    // linesPerPage raises to 1.
    o.itemsPerPage = q.value(9).isNull() ? MaxItemsPerPage : q.value(9).toInt();
    o.printPackList = yes(q.value(10));
    o.invoicesNote = q.value(11).toString();
    o.numbering.nextPackingSlip = q.value(12).toString();
    return o;
}

void InvoiceOptions::save(Database &db) const
{
    const QVariantList values = {numbering.nextInvoice, numbering.customerInitial, numbering.customerNumber, numbering.dash,
                                 numbering.zeros,       printOrderNote,            printLogo,
                                 printCopy,             printer,                   itemsPerPage,
                                 printPackList,         invoicesNote,              numbering.nextPackingSlip};
    db.transaction([&] {
        const QString key = db.rowKey(QStringLiteral("Invoice_PackList_Options"));
        // Picks the same first-by-key row that read takes, and locks it so that a concurrent save
        // cannot insert a second row.
        const QVariant row = db.scalar(QStringLiteral("SELECT %1 FROM Invoice_PackList_Options ORDER BY %1 LIMIT 1").arg(key)
                                       + db.forUpdate());
        if (row.isNull()) {
            db.exec(QStringLiteral("INSERT INTO Invoice_PackList_Options (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(kColumns),
                    values);
            return;
        }
        // The row's key goes on as the fourteenth value, for the WHERE, after the thirteen
        // kColumns values.
        db.exec(QStringLiteral("UPDATE Invoice_PackList_Options SET NextInvNo = ?, CustNameFirstChar = ?, CutNumber = ?, "
                               "Dash = ?, LZero = ?, PrintOrderNote = ?, PrintLogo = ?, PrintCopy = ?, Printer = ?, "
                               "ItemsPerPage = ?, PrintPackList = ?, InvoicesNote = ?, F13 = ? WHERE %1 = ?")
                    .arg(key),
                values + QVariantList{row});
    });
}

} // namespace stockora
