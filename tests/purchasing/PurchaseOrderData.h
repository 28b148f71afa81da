/*
 * Builds a fresh database per openDatabase call with vendor ACME, its two tax numbers and rates,
 * and three parts on order number 1. addOrder writes an order header whose net, taxes and total it
 * computes from the given lines, plus one detail row per line; setState then rewrites that order's
 * balance, paid, received and completion fields for a named state. value, item, lineCount and
 * lineRowid read single values back for comparisons. openDatabase must run before any other
 * member, as each uses db. The macro at the end fixes locale, time zone and, unless already set,
 * an offscreen platform before QApplication is made.
 */
#pragma once
// A fresh database with one vendor, three items and a helper that stores purchase orders in a
// chosen state, shared by the purchase-order, purchase-tab and payment tests.
#include "TestSupport.h"
#include "store/Database.h"
#include "store/Values.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QtTest>

#include <cmath>
#include <memory>

namespace stockora::test {

// qty is a double, so fractional quantities can be stored.
struct PoLine
{
    QString part;
    double unitPrice, qty;
};

class PurchaseOrderData
{
public:
    std::unique_ptr<ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;

    // ACME charges 5 % and 10 %; BOLT has 5 in stock and 10 on order, NUT 0 and 3.
    void openDatabase()
    {
        // The old database closes first; the old folder is removed when folder is replaced on the
        // next line.
        db.reset();
        folder = std::make_unique<ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        // TPS 5 and TVQ 10 are the rates addOrder uses in its computation.
        db->exec(QStringLiteral("INSERT INTO Vendors (Name, TPSno, TPS, TVQno, TVQ) VALUES ('ACME', 'T-111', 5, 'Q-222', 10)"));
        // Every part shares order number slot, vendor and order date; only name, catalog number,
        // stock, on-order and order number differ.
        const QString item = QStringLiteral("INSERT INTO Parts (PartName, Vendor, CatalogNo, InStock, InOrder, OrderNo, OrderDate) "
                                            "VALUES (?, 'ACME', ?, ?, ?, ?, '2026-03-01')");
        db->exec(item, {"BOLT", "AC-1", 5, 10, 1});
        db->exec(item, {"NUT", "AC-2", 0, 3, 1});
        db->exec(item, {"WASHER", "AC-3", 1, 0, 0});
    }

    // An order of ACME dated 2026-03-01: BOLT 4 x 2.50 and NUT 6 x 15.00, net 100.00, taxes
    // 5.00 and 10.50, total 115.50; open (nothing paid, balance 0).
    qint64 addOrder(const QList<PoLine> &lines = {{"BOLT", 2.5, 4}, {"NUT", 15, 6}}, const QString &vendor = QStringLiteral("ACME"))
    {
        double net = 0;
        for (const PoLine &l : lines)
            net += l.unitPrice * l.qty;
        // Rounds to four decimals, e.g. 2.5 x 4 + 15 x 6 = 100.0000.
        auto money = [](double v) { return std::round(v * 10000.0) / 10000.0; };
        net = money(net);
        // TVQ is taken on net plus TPS: 100 gives TPS 5.00 and TVQ (100 + 5) x 10 / 100 = 10.50,
        // total 115.50.
        const double tps = money(net * 5 / 100), tvq = money((net + tps) * 10 / 100);
        // The returned value is the generated OrderNo, used as OrderID for the detail rows.
        const qint64 orderNo = db->insert(QStringLiteral("INSERT INTO Orders (PO, VendorName, OrderDate, ShipDate, VendorSales, ShipMet, "
                                              "Net, TPS, TVQ, Shipping, Handling, Discount, Total) "
                                              "VALUES ('P.O. 1', ?, '2026-03-01', '2026-03-10', 'N/A', 'N/A', ?, ?, ?, 0, 0, 0, ?)"),
                               {vendor, net, tps, tvq, money(net + tps + tvq)}, QStringLiteral("OrderNo"));
        // ExtPrice is the unrounded product; CatalogNo is "C-" followed by the part name.
        for (const PoLine &l : lines)
            db->exec(QStringLiteral("INSERT INTO OrderDetails (OrderID, Part, CatalogNo, Description, UnitPrice, Qty, ExtPrice) "
                                    "VALUES (?, ?, 'C-' || ?, 'HW', ?, ?, ?)"),
                     {orderNo, l.part, l.part, l.unitPrice, l.qty, l.unitPrice * l.qty});
        return orderNo;
    }

    // "open", "confirmed", "paid" (100 of the total paid), "received" or "completed".
    void setState(qint64 orderNo, const QString &state)
    {
        const double total = value(orderNo, QStringLiteral("Total")).toDouble();
        const bool paid = state == QLatin1String("paid");
        // Any state other than "open", including an unlisted one, counts as confirmed.
        const bool confirmed = state != QLatin1String("open");
        const bool received = state == QLatin1String("received") || state == QLatin1String("completed");
        const bool completed = state == QLatin1String("completed");
        // Balance is 0 when open, total less 100 when paid (115.50 becomes 15.50), else the full
        // total; -1 marks true; RecDate is null unless received.
        db->exec(QStringLiteral("UPDATE Orders SET Balance = ?, Paid = ?, Received = ?, RecDate = ?, OrderComplet = ? "
                                "WHERE OrderNo = ?"),
                 {confirmed ? (paid ? total - 100 : total) : 0.0, paid ? 100.0 : 0.0, received ? -1 : 0,
                  received ? QVariant(QStringLiteral("2026-03-12")) : QVariant(), completed ? -1 : 0, orderNo});
    }

    // The field is placed into the SQL as a column name; the order number is bound.
    QVariant value(qint64 orderNo, const QString &field)
    {
        return db->scalar(QStringLiteral("SELECT %1 FROM Orders WHERE OrderNo = ?").arg(field), {orderNo});
    }
    QVariant item(const QString &name, const QString &field)
    {
        return db->scalar(QStringLiteral("SELECT %1 FROM Parts WHERE PartName = ?").arg(field), {name});
    }
    int lineCount(qint64 orderNo)
    {
        return db->scalar(QStringLiteral("SELECT COUNT(*) FROM OrderDetails WHERE OrderID = ?"), {orderNo}).toInt();
    }
    // The first detail row for that part; 0 when the part has none, as a null MIN converts to 0.
    qint64 lineRowid(qint64 orderNo, const QString &part)
    {
        return db->scalar(QStringLiteral("SELECT MIN(rowid) FROM OrderDetails WHERE OrderID = ? AND Part = ?"), {orderNo, part})
            .toLongLong();
    }
};

} // namespace stockora::test

// The tests read dates as the C locale writes them and never depend on the desk's own.
#define STOCKORA_PURCHASE_TEST_MAIN(TestClass)                                                 \
    int main(int argc, char *argv[])                                                           \
    {                                                                                          \
        qputenv("LC_ALL", "C.UTF-8");                                                          \
        qputenv("TZ", "UTC");                                                                  \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                    \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                           \
        QApplication app(argc, argv);                                                          \
        TestClass tc;                                                                          \
        return QTest::qExec(&tc, argc, argv);                                                  \
    }
