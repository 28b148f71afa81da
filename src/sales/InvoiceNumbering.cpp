/*
 * Builds invoice and packing-slip numbers from the numbering options and gives them to an order
 * before its documents print. InvoiceNumbering only formats: padded widens the digits,
 * invoiceNumber puts the chosen customer parts and dash in front, and packingSlipNumber puts "PS"
 * in front. numberOrderForPrinting reads the options row and then the order's row inside one
 * transaction. It fills each empty date and, for each number still empty, writes a new one on the
 * order and moves the matching counter in the options row on by one.
 */
#include "sales/InvoiceNumbering.h"

#include "store/Database.h"
#include "store/Values.h"

#include <QSqlQuery>

namespace stockora {

QString InvoiceNumbering::padded(qint64 number, const QString &zeros)
{
    const QString digits = QString::number(number);
    // A pattern of zero or one character pads nothing: 7 with "000" gives "007", and with "0"
    // gives "7". rightJustified does not truncate by default, so 12345 with "000" stays "12345".
    if (zeros.size() < 2)
        return digits;
    return digits.rightJustified(zeros.size(), QLatin1Char('0'));
}

QString InvoiceNumbering::invoiceNumber(const QString &customerName, const QString &customerNo) const
{
    QString out;
    // Example: name "Smith", CustNo "0125", all three flags on, nextInvoice 42 and zeros "0000"
    // give "S0125-0042".
    if (customerInitial)
        out += customerName.left(1);
    if (customerNumber)
        out += customerNo;
    if (dash)
        out += QLatin1Char('-');
    return out + padded(nextInvoice, zeros);
}

QString InvoiceNumbering::packingSlipNumber() const
{
    // The invoice's zeros pattern also pads the packing-slip number.
    return QStringLiteral("PS") + padded(qint64(leadingNumber(nextPackingSlip)), zeros);
}

GivenNumbers numberOrderForPrinting(Database &db, qint64 orderNo, const QDate &today)
{
    GivenNumbers given;
    db.transaction([&] {
        const QString optionsKey = db.rowKey(QStringLiteral("Invoice_PackList_Options"));
        // The options row is read before the order, and with forUpdate, so a second workstation
        // printing at once waits here and then reads the counters already moved on.
        QSqlQuery o = db.exec(QStringLiteral("SELECT %1, NextInvNo, CustNameFirstChar, CutNumber, Dash, LZero, F13 "
                                             "FROM Invoice_PackList_Options ORDER BY %1 LIMIT 1")
                                  .arg(optionsKey)
                              + db.forUpdate());
        if (!o.next())
            throw DbError(DbError::NoCurrentRow, QStringLiteral("The invoice options row is missing from the database."));
        // The row's key is kept so that both counter updates below hit this same row, the first by
        // key.
        const QVariant optionsRow = o.value(0);
        InvoiceNumbering n;
        n.nextInvoice = o.value(1).toLongLong();
        n.customerInitial = o.value(2).toInt() != 0;
        n.customerNumber = o.value(3).toInt() != 0;
        n.dash = o.value(4).toInt() != 0;
        n.zeros = o.value(5).toString();
        n.nextPackingSlip = o.value(6).toString();
        // Finishing releases the options query's result before the next statement runs on the same
        // connection.
        o.finish();

        QSqlQuery s = db.exec(QStringLiteral("SELECT CustomerName, InvoiceNo, F25, InvoiceDate, OrderDate, ShipDate, TermDate "
                                             "FROM Sales WHERE OrderNo = ?")
                                  + db.forUpdate(),
                              {orderNo});
        if (!s.next())
            throw DbError(DbError::NoCurrentRow, QStringLiteral("Order %1 is no longer in the database.").arg(orderNo));
        const QString customer = s.value(0).toString();
        given.invoiceNo = s.value(1).toString();
        given.packingSlipNo = s.value(2).toString();
        // A NULL date reads as an empty string, so NULL and empty both count as missing.
        const bool noInvoiceDate = s.value(3).toString().isEmpty(), noOrderDate = s.value(4).toString().isEmpty(),
                   noShipDate = s.value(5).toString().isEmpty(), noTermDate = s.value(6).toString().isEmpty();
        s.finish();

        // Each date that is still empty, on its own: one another workstation typed stays.
        const std::pair<const char *, QDate> dates[] = {{"InvoiceDate", noInvoiceDate ? today : QDate()},
                                                        {"OrderDate", noOrderDate ? today : QDate()},
                                                        {"ShipDate", noShipDate ? today : QDate()},
                                                        {"TermDate", noTermDate ? today.addDays(30) : QDate()}};
        // An invalid QDate marks a date to leave alone. Only the empty ones are written, each by
        // its own UPDATE, so a date another workstation typed is not overwritten.
        for (const auto &[field, date] : dates)
            if (date.isValid())
                db.exec(QStringLiteral("UPDATE Sales SET %1 = ? WHERE OrderNo = ?").arg(QString::fromLatin1(field)),
                        {storedDate(date), orderNo});

        // The invoice counter moves only when a number is actually given here. A reprint keeps the
        // stored number and the counter stays.
        if (given.invoiceNo.isEmpty()) {
            QString customerNo;
            // The customer is found by name, taking the lowest CustID. When no customer matches,
            // the query gives no value and the number part ends up empty.
            if (n.customerInitial || n.customerNumber) {
                const QVariant no = db.scalar(QStringLiteral("SELECT CustNo FROM Customers WHERE Name = ? ORDER BY CustID LIMIT 1"),
                                              {customer});
                customerNo = no.toString();
            }
            given.invoiceNo = n.invoiceNumber(customer, customerNo);
            given.invoiceGiven = true;
            db.exec(QStringLiteral("UPDATE Sales SET InvoiceNo = ? WHERE OrderNo = ?"), {given.invoiceNo, orderNo});
            // The counter becomes the number just used plus one, e.g. 42 becomes 43.
            db.exec(QStringLiteral("UPDATE Invoice_PackList_Options SET NextInvNo = ? WHERE %1 = ?").arg(optionsKey),
                    {n.nextInvoice + 1, optionsRow});
        }
        if (given.packingSlipNo.isEmpty()) {
            given.packingSlipNo = n.packingSlipNumber();
            given.packingSlipGiven = true;
            db.exec(QStringLiteral("UPDATE Sales SET F25 = ? WHERE OrderNo = ?"), {given.packingSlipNo, orderNo});
            // The packing-slip counter is stored back as text, like the F13 it was read from.
            db.exec(QStringLiteral("UPDATE Invoice_PackList_Options SET F13 = ? WHERE %1 = ?").arg(optionsKey),
                    {QString::number(qint64(leadingNumber(n.nextPackingSlip)) + 1), optionsRow});
        }
    });
    return given;
}

} // namespace stockora
