// Sales at 100,000 sale orders: a customer's orders of a year with their statement totals (what
// the sales tab shows when a customer is clicked), the income report of a year (INCOME, Select
// All, the totals and what Print Report is given), Confirm Stock of a 50-line order, a page
// of the sale-order window's item grid and Print Invoice of a 50-line order to the "PDF" printer,
// on the sample catalogues of 100,000 and 1,000,000 items.
// The program's own code against the same SQL through the plain sqlite3 C API or libpq (see
// Compare.h); --engine postgres (or both) runs the same on a PostgreSQL server.
#include "Compare.h"
#include "SampleDatabase.h"
#include "sales/CustomerOrders.h"
#include "sales/IncomeReport.h"
#include "sales/SaleOrders.h"
#include "sales/SalesDocuments.h"
#include "ui/print/QtPrintSurface.h"
#include "sales/SalesTab.h"
#include "store/Database.h"
#include "store/Seams.h"
#include "store/Settings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <type_traits>

using namespace stockora;
using bench::compareOn;
using stockora::bench::Engine;
using stockora::bench::PgRaw;
using stockora::bench::Raw;

namespace {

constexpr int SaleOrderCount = 100000;
constexpr int Customers = 500; // 200 orders each

struct FixedDay : Clock
{
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 15), QTime(9, 0)); }
};

struct Fixture
{
    Database db;
    FixedDay clock;
    QStringList items; // 50 item names for the confirmed orders
    std::unique_ptr<Raw> raw;
    std::unique_ptr<PgRaw> pg;
};

std::map<std::pair<Engine, int>, std::unique_ptr<Fixture>> made;

template<typename R>
constexpr bool onServer = std::decay_t<R>::Server;

// 100,000 sale orders of 500 customers over two years, a third of them still owing; made by
// the engine itself from a counting query, the same SQL on either engine.
void addSaleOrders(Database &db)
{
    db.transaction([&] {
        db.exec(QStringLiteral(
                    "INSERT INTO Sales (CustomerName, OrderDate, InvoiceDate, Net, TPS, TVQ, Total, Paid, Balance) "
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                    "SELECT 'CUSTOMER ' || (i % %2), CASE WHEN i % 2 = 0 THEN '2026-02-10' ELSE '2025-11-20' END, "
                    "CASE WHEN i % 2 = 0 THEN '2026-02-11' ELSE '2025-11-21' END, 100, 5, 9.98, 114.98, "
                    "CASE WHEN i % 3 = 0 THEN 0 ELSE 114.98 END, CASE WHEN i % 3 = 0 THEN 114.98 ELSE 0 END FROM n")
                    .arg(SaleOrderCount)
                    .arg(Customers));
    });
}

Fixture &fixture(Engine engine, int size)
{
    auto &f = made[{engine, size}];
    if (!f) {
        f = std::make_unique<Fixture>();
        if (engine == Engine::File) {
            const QString path = bench::workingCopy(bench::sampleDatabase(size, bench::sampleFolder()), QStringLiteral("sales"));
            f->db.open(path);
            addSaleOrders(f->db);
            f->raw = std::make_unique<Raw>(path);
        } else {
            const QString target = bench::sampleServerDatabase(size, bench::sampleFolder());
            f->db.open(target);
            addSaleOrders(f->db);
            f->db.exec(QStringLiteral("ANALYZE"));
            f->pg = std::make_unique<PgRaw>(target);
        }
        QSqlQuery q = f->db.exec(QStringLiteral("SELECT PartName FROM Parts WHERE Vendor = 'VENDOR 7' LIMIT 50"));
        while (q.next())
            f->items << q.value(0).toString();
    }
    return *f;
}

const char *const kCustomerOrders =
    "SELECT OrderNo, CustomerName, CustomerPO, OrderDate, InvoiceNo, InvoiceDate, ShipMet, ShipDate, Net, TPS, TVQ, "
    "Shipping, Handling, Discount, Total, Paid, PaidDate, PaidRef, Balance, TermDate, Note, ShipName, ShipAddress, "
    "SameAddress, IncomeDate, F25, F26, F27, F28 FROM Sales WHERE CustomerName = ? AND ((substr(OrderDate, 1, 4) = ? "
    "AND Balance <> 0) OR (substr(OrderDate, 1, 4) = ? AND Balance <> 0)) ORDER BY OrderNo";

// A click on a customer: the year's unsettled orders and the year before's, then their sums.
void BM_CustomerOrders(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    auto customer = [](int i) { return QStringLiteral("CUSTOMER %1").arg((i * 37) % Customers); };
    compareOn(
        state, f, "customer's orders and totals",
        [&](int i) {
            const QList<SaleRow> rows = customerOrders(f.db, customer(i), OrderDateField::OrderDate, 2026, true);
            benchmark::DoNotOptimize(sumOrders(rows));
        },
        [&](auto &raw, int i) { raw.query(kCustomerOrders, customer(i).toStdString(), "2026", "2025"); });
}

const char *const kIncomeOrders =
    "SELECT OrderNo, CustomerName, CustomerPO, OrderDate, InvoiceNo, InvoiceDate, ShipMet, ShipDate, Net, TPS, TVQ, "
    "Shipping, Handling, Discount, Total, Paid, PaidDate, PaidRef, Balance, TermDate, Note, ShipName, ShipAddress, "
    "SameAddress, IncomeDate, F25, F26, F27, F28 FROM Sales WHERE substr(OrderDate, 1, 4) = ? ORDER BY OrderNo";

// The income report of 2026 (50,000 of the orders): INCOME lists the year into the orders
// grid's model (painted as the grid paints), Select All picks every unmarked order, the income
// totals are summed and formatted, and the request Print Report hands to printing is built.
void BM_IncomeReport(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    SaleOrdersModel model;
    compareOn(
        state, f, "income report of a year",
        [&](int) {
            model.setRows(incomeOrders(f.db, IncomeListing::Income, OrderDateField::OrderDate, 2026), 2026,
                          f.clock.today());
            model.selectAll();
            const QList<SaleRow> counted = countedOrders(model.rows(), model.selection(), false);
            const IncomeReportRequest request
                = incomeReportRequest(counted, incomeTotalTexts(sumOrders(counted), QStringLiteral("$")), f.clock.today());
            if (request.orders.size() != SaleOrderCount / 2)
                qFatal("the income report took %d orders", int(request.orders.size()));
        },
        [&](auto &raw, int) { raw.query(kIncomeOrders, "2026"); });
}

// A sale order of 50 lines (3 of each item), not yet confirmed.
qint64 enterSaleOrder(Fixture &f)
{
    const qint64 no = f.db.insert(QStringLiteral("INSERT INTO Sales (CustomerName, OrderDate) VALUES ('CUSTOMER 1', '2026-03-15')"),
                                  {}, QStringLiteral("OrderNo"));
    f.db.transaction([&] {
        for (const QString &item : std::as_const(f.items))
            f.db.exec(QStringLiteral("INSERT INTO SalesDetails (OrderID, PartID, Part, UnitPrice, Qty, Discount, ExtPrice, "
                                     "Taxable) VALUES (?, 0, ?, 1.25, 3, 0, 3.75, 'Yes')"),
                      {no, item});
    });
    return no;
}

// Confirm Stock: the order's mark under its lock, its lines, each item found by name and its
// stock lowered, the mark written; one transaction. The orders are made and opened beforehand.
void BM_ConfirmStock50Lines(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    const int count = int(state.max_iterations) + 2;
    std::vector<std::unique_ptr<SaleOrders>> forProgram;
    QList<qint64> forRaw;
    auto rates = [] { return SaleTaxRates{QStringLiteral("5"), QStringLiteral("9.975")}; };
    for (int k = 0; k < count; ++k) {
        auto orders = std::make_unique<SaleOrders>(f.db, f.clock, rates, [] { return TaxConfig(); });
        orders->openOrder(enterSaleOrder(f));
        forProgram.push_back(std::move(orders));
        forRaw << enterSaleOrder(f);
    }
    compareOn(
        state, f, "Confirm Stock, 50 lines",
        [&](int i) {
            QString message;
            if (forProgram.at(std::size_t(i))->confirmStock(&message) != SaleOrders::ConfirmResult::Confirmed)
                qFatal("a benchmark order was not confirmed: %s", qPrintable(message));
        },
        [&](auto &raw, int i) {
            const sqlite3_int64 no = forRaw.at(i);
            std::vector<std::string> parts;
            const char *const linesOf = "SELECT rowid, OrderID, PartID, Part, CatalogNo, Description, UnitPrice, Qty, Discount, "
                                        "ExtPrice, Taxable FROM SalesDetails WHERE OrderID = ? ORDER BY rowid";
            if constexpr (onServer<decltype(raw)>) {
                raw.exec("BEGIN");
                raw.query("SELECT F26 FROM Sales WHERE OrderNo = ? FOR UPDATE", no);
                const PgRaw::Result q = raw.run(linesOf, no);
                for (int row = 0; row < q.rows(); ++row)
                    parts.emplace_back(q.text(row, 3));
            } else {
                raw.exec("BEGIN IMMEDIATE");
                raw.query("SELECT F26 FROM Sales WHERE OrderNo = ?", no);
                sqlite3_stmt *q = raw.run(linesOf, no);
                while (sqlite3_step(q) == SQLITE_ROW)
                    parts.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(q, 3)));
                sqlite3_reset(q);
            }
            const char *const findItem = "SELECT PartID FROM Parts WHERE PartName = ? ORDER BY PartID LIMIT 1";
            const char *const lower = "UPDATE Parts SET InStock = CASE WHEN InStock - ? < 0 THEN 0 ELSE InStock - ? END "
                                      "WHERE PartID = ?";
            for (const std::string &part : parts) {
                sqlite3_int64 id = 0;
                if constexpr (onServer<decltype(raw)>) {
                    id = std::atoll(raw.run(findItem, part).text(0, 0));
                } else {
                    sqlite3_stmt *q = raw.run(findItem, part);
                    if (sqlite3_step(q) == SQLITE_ROW)
                        id = sqlite3_column_int64(q, 0);
                    sqlite3_reset(q);
                }
                raw.query(lower, 3, 3, id);
            }
            raw.query("UPDATE Sales SET F26 = ? WHERE OrderNo = ?", "Stock decreased", no);
            raw.exec("COMMIT");
        });
}

// Print Invoice on a 50-line order: the numbers and dates given in one transaction, the order,
// customer and lines read, three pages composed (22 lines a page) and written by the "PDF"
// printer, one file a page. The orders are made beforehand; the raw side runs the same SQL and
// writes no PDF.
void BM_InvoiceToPdf50Lines(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    const int count = int(state.max_iterations) + 2;
    QList<qint64> forProgram, forRaw;
    for (int k = 0; k < count; ++k) {
        forProgram << enterSaleOrder(f);
        forRaw << enterSaleOrder(f);
    }
    f.db.exec(QStringLiteral("UPDATE Invoice_PackList_Options SET PrintCopy = ?, PrintPackList = ?, LZero = '00000'"),
              {false, false});
    QTemporaryDir out;
    QtPrintSurface printer(out.filePath(QStringLiteral("PDF/")));
    printer.selectPrinter(int(printer.printers().size()) - 1);
    f.db.exec(QStringLiteral("UPDATE Invoice_PackList_Options SET Printer = ?"), {printer.currentPrinterIndex()});
    struct Quiet : Prompter
    {
        Answer message(const QString &text, Buttons, Icon, const QString &, Answer) override
        {
            qFatal("the invoice printing said: %s", qPrintable(text));
        }
        QString input(const QString &, const QString &, const QString &, std::optional<QPoint>, bool) override { return {}; }
    } quiet;
    Services services{&quiet, nullptr, nullptr, &f.clock, &printer};
    SalesPrinting printing(f.db, services, [&f] {
        DocumentSetting s;
        s.options = InvoiceOptions::read(f.db);
        s.today = f.clock.today();
        return s;
    });
    compareOn(
        state, f, "Print Invoice, 50 lines to PDF",
        [&](int i) {
            if (!printing.printInvoiceSet(forProgram.at(i)) || !printing.viewer() || printing.viewer()->pdfFiles().size() != 3)
                qFatal("the invoice was not printed on three pages");
            delete printing.viewer().data();
        },
        [&](auto &raw, int i) {
            const auto no = static_cast<long long>(forRaw.at(i));
            const bool server = onServer<decltype(raw)>;
            raw.exec(server ? "BEGIN" : "BEGIN IMMEDIATE");
            raw.query(server ? "SELECT rowid, NextInvNo, CustNameFirstChar, CutNumber, Dash, LZero, F13 FROM "
                               "Invoice_PackList_Options ORDER BY rowid LIMIT 1 FOR UPDATE"
                             : "SELECT rowid, NextInvNo, CustNameFirstChar, CutNumber, Dash, LZero, F13 FROM "
                               "Invoice_PackList_Options ORDER BY rowid LIMIT 1");
            raw.query(server ? "SELECT CustomerName, InvoiceNo, F25, InvoiceDate, OrderDate, ShipDate, TermDate FROM Sales "
                               "WHERE OrderNo = ? FOR UPDATE"
                             : "SELECT CustomerName, InvoiceNo, F25, InvoiceDate, OrderDate, ShipDate, TermDate FROM Sales "
                               "WHERE OrderNo = ?",
                      no);
            for (const char *date : {"UPDATE Sales SET InvoiceDate = ? WHERE OrderNo = ?", "UPDATE Sales SET ShipDate = ? WHERE OrderNo = ?",
                                     "UPDATE Sales SET TermDate = ? WHERE OrderNo = ?"})
                raw.query(date, "2026-03-15", no);
            raw.query("UPDATE Sales SET InvoiceNo = ? WHERE OrderNo = ?", "R" + std::to_string(no), no);
            raw.query("UPDATE Invoice_PackList_Options SET NextInvNo = NextInvNo + 1");
            raw.query("UPDATE Sales SET F25 = ? WHERE OrderNo = ?", "PR" + std::to_string(no), no);
            raw.query("UPDATE Invoice_PackList_Options SET F13 = '7'");
            raw.exec("COMMIT");
            raw.query("SELECT * FROM Sales WHERE OrderNo = ?", no);
            raw.query("SELECT * FROM Customers WHERE Name = ? ORDER BY CustID LIMIT 1", "CUSTOMER 1");
            raw.query("SELECT PartID, Part, CatalogNo, Description, UnitPrice, Qty, Discount, ExtPrice, Taxable FROM SalesDetails "
                      "WHERE OrderID = ? ORDER BY rowid",
                      no);
        });
}

const char *const kItemPage = "SELECT PartID, PartName, Catalog, Description, Category, Location, InStock, UnitPrice, Vendor, "
                              "CatalogNo, VendorPrice, InOrder, OrderNo, OrderDate, Picture, Note FROM Parts "
                              "WHERE Category = ? AND PartName > ? ORDER BY PartName LIMIT ?";

// The item grid of the sale-order window: one page of a category, deeper each call, as the
// operator scrolls.
void BM_ItemGridPage(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    auto after = [](int i) { return QStringLiteral("ITEM %1").arg((i * 7919) % 90000); };
    compareOn(
        state, f, "item grid page of a category",
        [&](int i) { benchmark::DoNotOptimize(categoryItems(f.db, QStringLiteral("CATEGORY 7"), after(i), 200)); },
        [&](auto &raw, int i) { raw.query(kItemPage, "CATEGORY 7", after(i).toStdString(), 200); });
}

void registerAll(const std::vector<Engine> &engines)
{
    struct Entry
    {
        const char *name;
        std::function<void(benchmark::State &, Engine)> body;
        int iterations;
    };
    const Entry all[] = {
        {"BM_CustomerOrders", BM_CustomerOrders, 500},
        {"BM_IncomeReport", BM_IncomeReport, 10},
        {"BM_ConfirmStock50Lines", BM_ConfirmStock50Lines, 30},
        {"BM_ItemGridPage", BM_ItemGridPage, 500},
        {"BM_InvoiceToPdf50Lines", BM_InvoiceToPdf50Lines, 20},
    };
    for (const Entry &entry : all)
        bench::registerOnEngines(entry.name, entry.body, engines, {100000, 1000000}, benchmark::kMillisecond, entry.iterations,
                                 entry.iterations);
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<Engine> engines = bench::enginesFromArguments(&argc, argv);
    // The printing window and the PDF printer need a GUI application; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerAll(engines);
    return bench::runAndReport(&argc, argv, [] { made.clear(); });
}
