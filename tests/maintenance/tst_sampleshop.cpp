// The sample shop: what it holds is what the program itself would have written (totals, taxes,
// balances, quantities on order, best prices), every state a window colours or filters by is
// there, the same day gives the same shop, and a database in use is never filled.
#include "TestSupport.h"

#include "maintenance/SampleShop.h"
#include "products/Products.h"
#include "purchasing/PurchaseOrders.h"
#include "sales/BenchRegister.h"
#include "sales/SaleTaxes.h"
#include "store/Fields.h"
#include "store/RowView.h"
#include "store/Settings.h"
#include "store/Values.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>

using namespace stockora;
using namespace stockora::test;

namespace {
const QDate kToday(2026, 6, 30);
}

class TestSampleShop : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    SampleShop::Counts made;

    QStringList rows(const QString &sql) { return rowsIn(*db, sql); }
    static QStringList rowsIn(Database &d, const QString &sql) { return rowsAsText(d, sql); }
    int count(const QString &sql) { return db->scalar(sql).toInt(); }
    // A digest of every row the shop writes, in key order.
    static QByteArray digest(Database &d)
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const char *sql : {"SELECT PartName, Catalog, Description, Category, Location, InStock, UnitPrice, Vendor, CatalogNo, "
                                "VendorPrice, InOrder, OrderDate, Picture, Note, LowQty, Sp3 FROM Parts ORDER BY PartID",
                                "SELECT * FROM bestprice ORDER BY Part", "SELECT * FROM Vendors ORDER BY VendID",
                                "SELECT * FROM Customers ORDER BY CustID", "SELECT * FROM Orders ORDER BY OrderNo",
                                "SELECT * FROM Sales ORDER BY OrderNo", "SELECT * FROM Payments ORDER BY OrderID, PaymentDate, PaymentAmount"})
            h.addData(rowsIn(d, QString::fromLatin1(sql)).join(QLatin1Char('\n')).toUtf8());
        return h.result().toHex();
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        made = {};
        QString refusal;
        QVERIFY(SampleShop::fill(*db, kToday, folder->path(), &made, &refusal));
        QVERIFY(refusal.isEmpty());
    }
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    void holdsABelievableShop()
    {
        QCOMPARE(made.items, count(QStringLiteral("SELECT COUNT(*) FROM Parts")));
        QVERIFY2(made.items >= 280 && made.items <= 320, qPrintable(QString::number(made.items)));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT Category) FROM Parts WHERE Category <> 'PRODUCTS'")), 12);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Vendors")), 12);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT Name) FROM Customers")), 40);
        QVERIFY(count(QStringLiteral("SELECT COUNT(DISTINCT Location) FROM Parts")) >= 5);
        // Names are unique, as the catalogue requires (letter case ignored).
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT LOWER(PartName)) FROM Parts")), made.items);
        QVERIFY(made.belowLowLevel >= 10);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE InStock < LowQty")), made.belowLowLevel);
        // A year of orders, the newest of them today at the latest.
        QVERIFY(made.purchaseOrders >= 45);
        QVERIFY(made.saleOrders >= 120);
        QCOMPARE(rows(QStringLiteral("SELECT CASE WHEN MIN(OrderDate) >= '2025-07-01' THEN 1 ELSE 0 END, "
                                "CASE WHEN MAX(OrderDate) <= '2026-06-30' THEN 1 ELSE 0 END FROM Sales")),
                 QStringList{QStringLiteral("1|1")});
    }

    // Every item's best vendor is the first of its quotes, and its quantity on order is what
    // the open and confirmed orders still bring.
    void itemsAgreeWithTheirQuotesAndOrders()
    {
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Parts p LEFT JOIN bestprice b ON b.Part = p.PartName "
                                      "WHERE p.Category <> 'PRODUCTS' AND (b.Part IS NULL OR b.vendor1 <> p.Vendor "
                                      "OR b.Price1 <> p.VendorPrice OR b.Catalog1 <> p.CatalogNo)")),
                 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE Vendor NOT IN (SELECT Name FROM Vendors)")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Parts p WHERE InOrder <> COALESCE((SELECT SUM(d.Qty) FROM OrderDetails d "
                                      "JOIN Orders o ON o.OrderNo = d.OrderID WHERE d.Part = p.PartName AND o.Received = 0), 0)")),
                 0);
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE InOrder > 0")) > 0);
    }

    // The year's stock history agrees with the items and the orders: every item's moves add
    // up to its stock, each move's level follows the one before and never goes below nothing,
    // and the received purchase orders and invoiced sales are there on their days.
    void stockHistoryTellsTheYear()
    {
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Parts p WHERE COALESCE(p.InStock, 0) <> "
                                      "COALESCE((SELECT SUM(m.Delta) FROM StockMoves m WHERE m.PartID = p.PartID), 0)")),
                 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM StockMoves m WHERE m.InStockAfter < 0 OR m.InStockAfter <> "
                                      "(SELECT SUM(e.Delta) FROM StockMoves e WHERE e.PartID = m.PartID AND e.ID <= m.ID)")),
                 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Parts p WHERE p.InStock <> (SELECT m.InStockAfter FROM StockMoves m "
                                      "WHERE m.PartID = p.PartID ORDER BY m.ID DESC LIMIT 1)")),
                 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM StockMoves m JOIN Orders o ON m.Document = 'PO ' || o.OrderNo "
                                      "WHERE m.Reason = 'PO received' AND SUBSTR(m.MovedAt, 1, 10) = SUBSTR(o.RecDate, 1, 10)")),
                 count(QStringLiteral("SELECT COUNT(*) FROM OrderDetails d JOIN Orders o ON o.OrderNo = d.OrderID "
                                      "WHERE o.RecDate IS NOT NULL")));
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM StockMoves WHERE Reason = 'Sale confirmed' AND Document LIKE 'SO %'")) > 100);
        QCOMPARE(rows(QStringLiteral("SELECT MIN(MovedAt) FROM StockMoves")), QStringList{QStringLiteral("2025-06-30 08:00:00")});
    }

    // The purchase-order tab's own view of each order: totals as it computes them, and every
    // state from open to paid present.
    void purchaseOrdersInEveryState()
    {
        TaxConfig taxes;
        QVERIFY(taxes.read(folder->file(QStringLiteral("tax.ini"))));
        PurchaseOrders orders(*db, taxes);
        int open = 0, confirmed = 0, received = 0, completed = 0, paid = 0, partly = 0;
        for (const QString &no : rows(QStringLiteral("SELECT OrderNo FROM Orders ORDER BY OrderNo"))) {
            const qint64 n = no.toLongLong();
            const QString before = rows(QStringLiteral("SELECT Net, TPS, TVQ, Total FROM Orders WHERE OrderNo = %1").arg(n)).join(QString());
            QCOMPARE(orders.recomputeTotals(n), OrderResult::Done);
            QCOMPARE(rows(QStringLiteral("SELECT Net, TPS, TVQ, Total FROM Orders WHERE OrderNo = %1").arg(n)).join(QString()), before);
            const OrderView v = orders.select(n);
            QVERIFY(v.found && v.vendorFound);
            open += !v.confirmed;
            confirmed += v.confirmed && !v.received;
            received += v.received && !v.completed;
            completed += v.completed && v.paid == 0;
            paid += v.completed && v.paid != 0 && v.shownBalance == 0;
            partly += v.paid != 0 && v.shownBalance != 0;
        }
        QVERIFY2(open && confirmed && received && completed && paid && partly,
                 qPrintable(QStringLiteral("%1 %2 %3 %4 %5 %6").arg(open).arg(confirmed).arg(received).arg(completed).arg(paid).arg(partly)));
    }

    // Sale orders as the sale-order window computes them, in every state the customer window
    // colours and the income report sorts by.
    void saleOrdersInEveryState()
    {
        AppConfig config;
        QVERIFY(config.read(folder->file(QStringLiteral("Rivazurod.ini"))));
        TaxConfig taxes;
        QVERIFY(taxes.read(folder->file(QStringLiteral("tax.ini"))));
        const QList<QVariantList> sales =
            db->selectRows(QStringLiteral("SELECT OrderNo, Shipping, Paid, Net, Total, Balance FROM Sales ORDER BY OrderNo"));
        for (const QVariantList &r : sales) {
            const qint64 n = r.at(0).toLongLong();
            QList<SaleTaxLine> lines;
            for (const QVariantList &line : db->selectRows(QStringLiteral("SELECT ExtPrice, Taxable FROM SalesDetails WHERE OrderID = ?"), {n}))
                lines << SaleTaxLine{line.at(0).toDouble(), SaleTaxLine::isTaxable(line.at(1).toString())};
            QVERIFY(!lines.isEmpty());
            SaleFigures figures;
            figures.shipping = r.at(1).toDouble();
            figures.paid = r.at(2).toDouble();
            const SaleTaxResult t = computeSaleTaxes(lines, {config.tax1Rate, config.tax2Rate}, taxes, figures);
            QVERIFY(t.ok());
            QCOMPARE(r.at(3).toDouble(), t.totals.net);
            QCOMPARE(r.at(4).toDouble(), t.totals.total);
            QCOMPARE(r.at(5).toDouble(), t.totals.balance);
            const double payments = db->scalar(QStringLiteral("SELECT COALESCE(SUM(PaymentAmount), 0) FROM Payments WHERE OrderID = ?"), {n}).toDouble();
            QCOMPARE(std::round(payments * 100), std::round(figures.paid * 100));
        }
        QCOMPARE(int(sales.size()), made.saleOrders);
        const int invoiced = count(QStringLiteral("SELECT COUNT(*) FROM Sales WHERE InvoiceNo IS NOT NULL"));
        const QStringList states = rows(QStringLiteral(
            "SELECT SUM(CASE WHEN InvoiceNo IS NULL THEN 1 ELSE 0 END), SUM(CASE WHEN Balance = 0 THEN 1 ELSE 0 END), "
            "SUM(CASE WHEN Paid <> 0 AND Balance <> 0 THEN 1 ELSE 0 END), "
            "SUM(CASE WHEN Balance <> 0 AND InvoiceDate < '2026-05-31' THEN 1 ELSE 0 END), "
            "SUM(CASE WHEN IncomeDate IS NOT NULL THEN 1 ELSE 0 END) FROM Sales"));
        // Not invoiced yet, settled, partly paid, overdue (invoiced more than 30 days ago and
        // not settled), marked as income: each is there.
        QVERIFY2(invoiced > 0 && !states.first().split(QLatin1Char('|')).contains(QStringLiteral("0")), qPrintable(states.first()));
        // Sales have adjusted the stock from the first order on, so the first start asks nothing.
        QCOMPARE(rows(QStringLiteral("SELECT F17 FROM Init")), QStringList{QStringLiteral("Enabled")});
        // Invoice numbers are not given twice, and the next one follows the last.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT InvoiceNo) FROM Sales WHERE InvoiceNo IS NOT NULL")), invoiced);
        QCOMPARE(count(QStringLiteral("SELECT NextInvNo FROM Invoice_PackList_Options")),
                 count(QStringLiteral("SELECT MAX(CAST(InvoiceNo AS INTEGER)) FROM Sales")) + 1);
    }

    void productsPicturesAndTheBenchRegister()
    {
        Products products(*db);
        const QList<QVariantList> list = products.listPage(Products::defaultList(), QString(), 10);
        QCOMPARE(list.size(), 2);
        for (const QVariantList &p : list) {
            const QList<BomLine> lines = products.lines(p.at(0).toLongLong());
            QVERIFY(lines.size() >= 4);
            for (const BomLine &l : lines)
                QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE PartID = %1 AND PartName = %2")
                                   .arg(l.partId)
                                   .arg(Database::quoteLiteral(l.partName))),
                         1);
        }

        QVERIFY(made.pictures >= 50);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE Picture IS NOT NULL")), made.pictures);
        for (const QString &name : rows(QStringLiteral("SELECT Picture FROM Parts WHERE Picture IS NOT NULL")))
            QVERIFY2(!QImage(folder->file(QStringLiteral("Pictures/") + name)).isNull(), qPrintable(name));

        BenchRegister bench(*db, folder->file(QString::fromLatin1(BenchRegister::FileName)));
        bench.open();
        QCOMPARE(bench.lines().size(), made.benchLines);
        QVERIFY(made.benchLines >= 6);
        QVERIFY(bench.passwordMatches(SampleShop::benchAdminPassword()));
    }

    void sameDaySameShop()
    {
        ProgramFolderFixture other;
        Database second;
        second.open(other.database());
        QVERIFY(SampleShop::fill(second, kToday, QString()));
        QCOMPARE(digest(second), digest(*db));
    }

    // A database with items is somebody's shop: the sample never mixes into it.
    void refusesADatabaseInUse()
    {
        const QByteArray before = digest(*db);
        QString refusal;
        QVERIFY(!SampleShop::fill(*db, kToday.addDays(1), folder->path(), nullptr, &refusal));
        QCOMPARE(refusal, SampleShop::notEmptyMessage());
        QCOMPARE(digest(*db), before);
    }

    // The layout tool lays out a folder with the shop, on the file or on the folder's server.
    void layoutToolMakesTheSample()
    {
        ProgramFolderFixture fresh;
        QProcess p;
        p.start(QStringLiteral(STOCKORA_LAYOUT_TOOL), {QStringLiteral("--sample"), fresh.path()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Sample shop: ")));
        Database d;
        d.open(fresh.database());
        QCOMPARE(d.scalar(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt(), made.items);
        QVERIFY(QFileInfo::exists(fresh.file(QStringLiteral("BenchRegister.mdb"))));
        // Again on the same folder: refused, and the shop stays as it is.
        p.start(QStringLiteral(STOCKORA_LAYOUT_TOOL), {QStringLiteral("--sample"), fresh.path()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()).trimmed(), SampleShop::notEmptyMessage());
        QCOMPARE(d.scalar(QStringLiteral("SELECT COUNT(*) FROM Sales")).toInt(), made.saleOrders);
    }
};

QTEST_GUILESS_MAIN(TestSampleShop)
#include "tst_sampleshop.moc"
