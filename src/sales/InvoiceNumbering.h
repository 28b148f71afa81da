#pragma once
// The numbers an order is given the first time one of its documents is printed: the invoice
// number (built from the numbering options) and the packing-slip number, and its empty dates.
#include <QDate>
#include <QString>

namespace stockora {

class Database;

// The numbering part of the single options row.
struct InvoiceNumbering
{
    qint64 nextInvoice = 1;
    bool customerInitial = false; // the first character of the customer's name
    bool customerNumber = false;  // the customer's CustNo
    bool dash = false;
    QString zeros;                // a pattern of zeros: two or more pad the number to its length
    QString nextPackingSlip = QStringLiteral("1");

    // The number with leading zeros to the pattern's length when the pattern has two or more
    // characters; as it is otherwise (a longer number is never cut).
    static QString padded(qint64 number, const QString &zeros);
    QString invoiceNumber(const QString &customerName, const QString &customerNo) const;
    // What the options window shows: a customer "S..." of number "0125".
    QString sample() const { return invoiceNumber(QStringLiteral("S"), QStringLiteral("0125")); }
    QString packingSlipNumber() const;
};

struct GivenNumbers
{
    QString invoiceNo, packingSlipNo;
    bool invoiceGiven = false, packingSlipGiven = false;
};

// Before any document of the order prints: its empty InvoiceDate, OrderDate and ShipDate become
// today and an empty TermDate today + 30 days; an empty InvoiceNo gets the next invoice number
// and an empty packing-slip number the next one, each counter moving on by one. All in one
// transaction with the options row and the order read under lock, so two workstations printing
// at once never give one number twice. Numbers already given are kept. Throws DbError
// (NoCurrentRow when the order is gone).
GivenNumbers numberOrderForPrinting(Database &db, qint64 orderNo, const QDate &today);

} // namespace stockora
