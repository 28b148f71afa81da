// The dashboard's figures on one small shop, set beside the reports they summarise: the
// income report (sales by order date, NET), the PO Summary (purchases by order date, Net), the
// stock summary's rows (stock value per category), the Low Level list and the SIP tab's
// overdue rule. Each figure is counted by the engine; the reports are read as their windows
// read them.
#include "TestSupport.h"
#include "dashboard/Dashboard.h"
#include "items/ItemEditor.h"
#include "products/StockSummary.h"
#include "purchasing/PurchaseReports.h"
#include "sales/CustomerOrders.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "store/Values.h"

#include <QtTest>

#include <cmath>

using namespace stockora;

namespace {

// Money compared to the cent, as every report shows it.
bool sameMoney(double a, double b) { return std::abs(a - b) < 0.005; }

} // namespace

class TstDashboard : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;

    void sale(const QString &orderDate, double net, const QList<std::pair<QString, int>> &lines = {})
    {
        const qint64 no = db->insert(QStringLiteral("INSERT INTO Sales (CustomerName, OrderDate, Net, TPS, TVQ, Total) "
                                                    "VALUES ('ACME', ?, ?, ?, ?, ?)"),
                                     {orderDate, net, net * 0.05, net * 0.09975, net * 1.14975}, QStringLiteral("OrderNo"));
        for (const auto &[part, qty] : lines)
            db->exec(QStringLiteral("INSERT INTO SalesDetails (OrderID, Part, Qty, UnitPrice, ExtPrice) VALUES (?, ?, ?, 1, ?)"),
                     {no, part, qty, qty});
    }
    void purchase(const QString &orderDate, double net)
    {
        db->exec(QStringLiteral("INSERT INTO Orders (VendorName, OrderDate, Net, Total) VALUES ('SUPPLY', ?, ?, ?)"),
                 {orderDate, net, net * 1.15});
    }
    void item(const QString &name, const QVariant &category, int stock, double vendorPrice, double unitPrice, int low = 0)
    {
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, Category, InStock, VendorPrice, UnitPrice, LowQty) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {name, category, stock, vendorPrice, unitPrice, low});
    }

    // The income report's NET of the orders listed for `year` by order date, in `month` (0: all).
    double incomeNet(int year, int month)
    {
        QList<SaleRow> rows = incomeOrders(*db, IncomeListing::Income, OrderDateField::OrderDate, year);
        if (month > 0)
            rows.removeIf([month](const SaleRow &r) { return parseStoredDate(r.value(SalesField::OrderDate)).month() != month; });
        return sumOrders(rows).sums[0];
    }
    // The PO Summary's "Sum Of Sum Of Net" over a period.
    double poSummaryNet(const QDate &from, const QDate &to)
    {
        PurchaseReports reports(*db, AppConfig());
        reports.setStartDate(from);
        reports.setEndDate(to);
        const PurchaseReports::Summary summary = reports.read(PurchaseReports::Basis::OrderDate);
        const PurchaseReports::Table &totals = summary[PurchaseReports::Totals];
        return totals.rows.isEmpty() ? 0.0 : totals.rows.first().value(0).toDouble();
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        db->transaction([this] {
            // Sales: 2026 in three months, its first and last day included; the years beside it
            // are left out.
            sale(QStringLiteral("2026-01-01"), 100, {{QStringLiteral("HAMMER"), 3}, {QStringLiteral("NAIL"), 200}});
            sale(QStringLiteral("2026-01-20"), 50.25, {{QStringLiteral("hammer"), 2}});
            sale(QStringLiteral("2026-06-15"), 300, {{QStringLiteral("SAW"), 1}, {QStringLiteral("NAIL"), 100}});
            sale(QStringLiteral("2026-12-31"), 12.5, {{QStringLiteral("GLUE"), 4}, {QStringLiteral("RETURNED"), -2}});
            sale(QStringLiteral("2025-12-31"), 999, {{QStringLiteral("SAW"), 500}});
            sale(QStringLiteral("2027-01-01"), 888, {{QStringLiteral("SAW"), 500}});
            // Purchases: 2026 in two months, its last day included.
            purchase(QStringLiteral("2026-02-10"), 400);
            purchase(QStringLiteral("2026-02-28"), 100.5);
            purchase(QStringLiteral("2026-12-31"), 60);
            purchase(QStringLiteral("2025-12-31"), 7000);
            purchase(QStringLiteral("2027-01-01"), 8000);
            // Items: categories as typed (one in another case), none, an empty one; two below
            // their low level.
            item(QStringLiteral("HAMMER"), QStringLiteral("TOOLS"), 10, 8.5, 15, 12);
            item(QStringLiteral("SAW"), QStringLiteral("tools"), 2, 20, 35);
            item(QStringLiteral("NAIL"), QStringLiteral("HARDWARE"), 1000, 0.02, 0.05);
            item(QStringLiteral("GLUE"), QVariant(QMetaType(QMetaType::QString)), 3, 2, 4, 5);
            item(QStringLiteral("TAPE"), QString(), 0, 1, 3);
            item(QStringLiteral("RAG"), QStringLiteral(""), 5, 1, 2);
        });
    }
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    // Each month's sales are the income report's NET of that month's orders, and the year's
    // purchases the PO Summary's Net over the year; both add up to the reports' totals.
    void monthsMatchTheReports()
    {
        Dashboard dashboard(*db);
        const Dashboard::Months months = dashboard.months(2026);
        double sales = 0, purchases = 0;
        for (int m = 1; m <= 12; ++m) {
            QVERIFY2(sameMoney(months.sales[std::size_t(m - 1)], incomeNet(2026, m)), qPrintable(QString::number(m)));
            QVERIFY2(sameMoney(months.purchases[std::size_t(m - 1)], poSummaryNet(QDate(2026, m, 1), QDate(2026, m, 1).addMonths(1).addDays(-1))),
                     qPrintable(QString::number(m)));
            sales += months.sales[std::size_t(m - 1)];
            purchases += months.purchases[std::size_t(m - 1)];
        }
        QVERIFY(sameMoney(sales, incomeNet(2026, 0)));
        QVERIFY(sameMoney(purchases, poSummaryNet(QDate(2026, 1, 1), QDate(2026, 12, 31))));
        // The figures themselves, so that a rule both sides lost cannot pass.
        QCOMPARE(months.sales[0], 150.25);
        QCOMPARE(months.sales[5], 300.0);
        QCOMPARE(months.sales[11], 12.5);
        QCOMPARE(months.purchases[1], 500.5);
        QCOMPARE(months.purchases[11], 60.0);
        QCOMPARE(sales, 462.75);
    }

    // Stock value per category is what the stock summary lists for that category, at the
    // vendor's price and at the unit price; items without a category are one bar.
    void stockValueMatchesTheStockSummary()
    {
        Dashboard dashboard(*db);
        const QList<Dashboard::CategoryValue> values = dashboard.stockValue();
        StockSummary summary(*db);
        double allCost = 0, allPrice = 0;
        for (const Dashboard::CategoryValue &v : values) {
            if (v.category == Dashboard::noCategoryName())
                continue;
            summary.choose(StockSummary::Source::Category, v.category);
            double cost = 0, price = 0;
            for (const QVariantList &row : summary.page(QString(), 1000)) {
                cost += row.value(PartsField::InStock).toDouble() * row.value(PartsField::VendorPrice).toDouble();
                price += row.value(PartsField::InStock).toDouble() * row.value(PartsField::UnitPrice).toDouble();
            }
            QVERIFY2(sameMoney(v.atCost, cost), qPrintable(v.category));
            QVERIFY2(sameMoney(v.atPrice, price), qPrintable(v.category));
        }
        summary.chooseAll();
        double wholeCost = 0, wholePrice = 0;
        for (const QVariantList &row : summary.page(QString(), 1000)) {
            wholeCost += row.value(PartsField::InStock).toDouble() * row.value(PartsField::VendorPrice).toDouble();
            wholePrice += row.value(PartsField::InStock).toDouble() * row.value(PartsField::UnitPrice).toDouble();
        }
        for (const Dashboard::CategoryValue &v : values) {
            allCost += v.atCost;
            allPrice += v.atPrice;
        }
        QVERIFY(sameMoney(allCost, wholeCost));
        QVERIFY(sameMoney(allPrice, wholePrice));

        // Largest at cost first; "TOOLS" and "tools" are one category, as everywhere.
        QCOMPARE(values.size(), 3);
        QCOMPARE(values[0].category.toUpper(), QStringLiteral("TOOLS"));
        QCOMPARE(values[0].atCost, 125.0);
        QCOMPARE(values[0].atPrice, 220.0);
        QCOMPARE(values[1].category, QStringLiteral("HARDWARE"));
        QCOMPARE(values[2].category, Dashboard::noCategoryName());
        QCOMPARE(values[2].atCost, 11.0);
        QCOMPARE(values[2].atPrice, 22.0);
    }

    // Beyond a dozen categories the smallest are added up into one bar, nothing lost.
    void manyCategoriesKeepTheirTotal()
    {
        db->transaction([this] {
            for (int i = 0; i < 20; ++i)
                item(QStringLiteral("EXTRA %1").arg(i), QStringLiteral("CAT %1").arg(i), 1, i + 1, 2 * (i + 1));
        });
        const QList<Dashboard::CategoryValue> values = Dashboard(*db).stockValue();
        QCOMPARE(values.size(), Dashboard::CategoryBars);
        QCOMPARE(values.last().category, Dashboard::otherCategoriesName());
        double cost = 0;
        for (const Dashboard::CategoryValue &v : values)
            cost += v.atCost;
        QVERIFY(sameMoney(cost, 125 + 20 + 11 + 210));
    }

    // The items sold most are counted by name (in any case) on the orders of the year; a
    // returned item (a negative quantity) is not among them.
    void topSoldOfTheYear()
    {
        const QList<Dashboard::ItemSold> top = Dashboard(*db).topSold(2026);
        QStringList names;
        QList<double> quantities;
        for (const Dashboard::ItemSold &s : top) {
            names << s.item.toUpper();
            quantities << s.quantity;
        }
        QCOMPARE(names, QStringList({"NAIL", "HAMMER", "GLUE", "SAW"}));
        QCOMPARE(quantities, QList<double>({300, 5, 4, 1}));
    }

    void topSoldStopsAtTen()
    {
        db->transaction([this] {
            for (int i = 0; i < 15; ++i)
                sale(QStringLiteral("2026-03-01"), 1, {{QStringLiteral("ITEM %1").arg(i, 2, 10, QLatin1Char('0')), 50 + i}});
        });
        const QList<Dashboard::ItemSold> top = Dashboard(*db).topSold(2026);
        QCOMPARE(top.size(), Dashboard::TopCount);
        QCOMPARE(top.first().item, QStringLiteral("NAIL"));
        QCOMPARE(top.last().item, QStringLiteral("ITEM 06"));
    }

    // A year without orders draws empty, it does not fail.
    void emptyYear()
    {
        Dashboard dashboard(*db);
        QVERIFY(dashboard.months(2030).isEmpty());
        QVERIFY(dashboard.topSold(2030).isEmpty());
        QVERIFY(!dashboard.months(2026).isEmpty());
    }

    // The count is the Low Level list's length.
    void lowLevelCountIsTheList()
    {
        Dashboard dashboard(*db);
        QCOMPARE(dashboard.belowLowLevel(), qint64(lowLevelNamesPage(*db, QString(), 1000).size()));
        QCOMPARE(dashboard.belowLowLevel(), qint64(2));
    }

    // An order counts as overdue exactly when the SIP tab paints it pink: its balance shows
    // other than 0.00 and its invoice is more than 30 days old.
    void overdueFollowsTheSalesTab_data()
    {
        QTest::addColumn<QVariant>("invoiceDate");
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("overdue");
        const QDate today(2026, 3, 15);
        auto date = [&](int daysBack) { return QVariant(today.addDays(-daysBack).toString(Qt::ISODate)); };
        QTest::newRow("31 days, owing") << date(31) << 10.0 << true;
        QTest::newRow("30 days, owing") << date(30) << 10.0 << false;
        QTest::newRow("a year, owing") << date(365) << 10.0 << true;
        QTest::newRow("with a time") << QVariant(today.addDays(-31).toString(Qt::ISODate) + QStringLiteral(" 09:00:00")) << 10.0 << true;
        QTest::newRow("31 days, settled") << date(31) << 0.0 << false;
        QTest::newRow("less than half a cent") << date(31) << 0.004 << false;
        QTest::newRow("half a cent") << date(31) << 0.005 << true;
        QTest::newRow("credit") << date(31) << -20.0 << true;
        QTest::newRow("not invoiced") << QVariant(QMetaType(QMetaType::QString)) << 10.0 << false;
        QTest::newRow("empty invoice date") << QVariant(QString(QLatin1String(""))) << 10.0 << false;
    }
    void overdueFollowsTheSalesTab()
    {
        QFETCH(QVariant, invoiceDate);
        QFETCH(double, balance);
        QFETCH(bool, overdue);
        const QDate today(2026, 3, 15);
        db->exec(QStringLiteral("DELETE FROM Sales"));
        const qint64 no = db->insert(QStringLiteral("INSERT INTO Sales (CustomerName, OrderDate, InvoiceDate, Balance) "
                                                    "VALUES ('ACME', '2026-01-01', ?, ?)"),
                                     {invoiceDate, balance}, QStringLiteral("OrderNo"));
        const std::optional<SaleRow> row = saleOrder(*db, no);
        QVERIFY(row);
        const bool pink = paintOrder(*row, 2026, today).background == QColor(255, 192, 255);
        QCOMPARE(pink, overdue);
        const Dashboard::Overdue figure = Dashboard(*db).overdue(today);
        QCOMPARE(figure.orders, overdue ? 1 : 0);
        QVERIFY(sameMoney(figure.total, overdue ? balance : 0.0));
        QCOMPARE(figure.largest.size(), overdue ? 1 : 0);
    }

    // A database of the layout before the dashboard gets the dashboard's indexes when it is
    // upgraded, on a file and on a server, and the figures stay the same.
    void olderLayoutGetsTheDashboardsIndexes()
    {
        const QList<Dashboard::CategoryValue> before = Dashboard(*db).stockValue();
        const QString indexed = test::onServer()
                                    ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname IN ('parts_stockvalue', 'sales_orderdate', 'sales_owing', 'salesdetails_sold')")
                                    : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('Parts_StockValue', 'Sales_OrderDate', 'Sales_Owing', 'SalesDetails_Sold')");
        for (const char *index : {"Parts_StockValue", "Sales_OrderDate", "Sales_Owing", "SalesDetails_Sold"})
            db->exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
        if (test::onServer())
            db->exec(QStringLiteral("COMMENT ON TABLE Init IS %1").arg(Database::quoteLiteral(QStringLiteral("Stockora layout 4"))));
        else
            db->exec(QStringLiteral("PRAGMA user_version = 4"));
        QCOMPARE(db->scalar(indexed).toInt(), 0);
        db->close();
        QString why;
        QCOMPARE(Schema::recognise(folder->database(), &why), Schema::Recognition::Ours);
        QVERIFY2(Schema::upgrade(folder->database(), &why), qPrintable(why));
        db->open(folder->database());
        QCOMPARE(db->schemaVersion(), Schema::currentVersion());
        QCOMPARE(db->scalar(indexed).toInt(), 4);
        const QList<Dashboard::CategoryValue> after = Dashboard(*db).stockValue();
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i)
            QVERIFY(sameMoney(after[i].atCost, before[i].atCost) && sameMoney(after[i].atPrice, before[i].atPrice));
    }

    // All figures at once (the stock value and the overdue balance read on a second
    // connection beside the others) are the figures read one by one, and count what was
    // committed just before.
    void allAtOnceAreTheFiguresOneByOne()
    {
        db->exec(QStringLiteral("UPDATE Parts SET InStock = 11 WHERE PartName = 'HAMMER'"));
        const QDate today(2026, 3, 15);
        Dashboard one(*db);
        std::unique_ptr<Database> beside = Dashboard::secondConnection(*db);
        QVERIFY(beside);
        const Dashboard::Figures all = one.all(2026, today, &beside);
        QVERIFY(beside); // still there for the next time
        // Alone (no second connection) the same.
        QCOMPARE(one.all(2026, today).stockValue.size(), all.stockValue.size());
        QCOMPARE(all.months.sales, one.months(2026).sales);
        QCOMPARE(all.months.purchases, one.months(2026).purchases);
        const QList<Dashboard::CategoryValue> stock = one.stockValue();
        QCOMPARE(all.stockValue.size(), stock.size());
        for (qsizetype i = 0; i < stock.size(); ++i) {
            QCOMPARE(all.stockValue[i].category, stock[i].category);
            QVERIFY(sameMoney(all.stockValue[i].atCost, stock[i].atCost) && sameMoney(all.stockValue[i].atPrice, stock[i].atPrice));
        }
        QVERIFY(sameMoney(stock.first().atCost, 11 * 8.5 + 2 * 20)); // TOOLS and tools, with the new level
        const QList<Dashboard::ItemSold> top = one.topSold(2026);
        QCOMPARE(all.topSold.size(), top.size());
        for (qsizetype i = 0; i < top.size(); ++i)
            QVERIFY(all.topSold[i].item == top[i].item && all.topSold[i].quantity == top[i].quantity);
        QCOMPARE(all.belowLowLevel, one.belowLowLevel());
        const Dashboard::Overdue overdue = one.overdue(today);
        QCOMPARE(all.overdue.orders, overdue.orders);
        QVERIFY(sameMoney(all.overdue.total, overdue.total));
    }

    // The customers owing most come first, each with their overdue orders only.
    void overdueByCustomer()
    {
        db->exec(QStringLiteral("DELETE FROM Sales"));
        const char *const rows[][3] = {{"ACME", "2026-01-02", "100"}, {"ACME", "2026-01-05", "50"}, {"BOLT CO", "2025-11-30", "400"},
                                       {"BOLT CO", "2026-03-10", "1000"}, {"CASH", "2026-01-01", "0"}};
        for (const auto &r : rows)
            db->exec(QStringLiteral("INSERT INTO Sales (CustomerName, OrderDate, InvoiceDate, Balance) VALUES (?, ?, ?, ?)"),
                     {QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), QString::fromLatin1(r[1]), QString::fromLatin1(r[2]).toDouble()});
        const Dashboard::Overdue figure = Dashboard(*db).overdue(QDate(2026, 3, 15));
        QCOMPARE(figure.orders, 3);
        QCOMPARE(figure.total, 550.0);
        QCOMPARE(figure.largest.size(), 2);
        QCOMPARE(figure.largest[0].customer, QStringLiteral("BOLT CO"));
        QCOMPARE(figure.largest[0].balance, 400.0);
        QCOMPARE(figure.largest[1].customer, QStringLiteral("ACME"));
        QCOMPARE(figure.largest[1].orders, 2);
    }
};

QTEST_MAIN(TstDashboard)
#include "tst_dashboard.moc"
