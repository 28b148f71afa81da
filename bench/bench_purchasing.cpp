// Purchasing at 100,000 orders: the order list (open orders, and all of them) whole and its
// first page, one order's detail, and submitting and receiving a 50-line order (the order
// row's own insert included), on the sample catalogues of 100,000 and 1,000,000 items. The
// program's own code against the same SQL through the plain sqlite3 C API (see Compare.h).
#include "Compare.h"
#include "SampleDatabase.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/Seams.h"
#include "store/Settings.h"
#include "purchasing/OrderEntry.h"
#include "purchasing/PurchaseOrders.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <limits>
#include <map>
#include <memory>

using namespace stockora;
using stockora::bench::Raw;

namespace {

struct FixedDay : Clock
{
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 15), QTime(9, 0)); }
};

struct Fixture
{
    Database db;
    TaxConfig taxes;
    FixedDay clock;
    QList<OrderItem> items; // 50 items of one vendor
    std::unique_ptr<Raw> raw;
    std::string vendorSelect;
};

std::map<int, std::unique_ptr<Fixture>> made;

// One line of the sample order: 3 at 1.25. A sample item that cannot be ordered is a broken
// sample file, and the figures would mean nothing.
void addBenchLine(OrderEntry &entry, const OrderItem &item)
{
    if (!entry.prepare(item) || entry.addLine(QStringLiteral("3"), QStringLiteral("1.25")) != OrderEntry::AddResult::Added)
        qFatal("the sample item %s cannot be ordered", qPrintable(item.name));
}

Fixture &fixture(int size)
{
    auto &f = made[size];
    if (!f) {
        f = std::make_unique<Fixture>();
        // Submitting and receiving add orders: they go to a copy, so that every run starts from
        // the same 100,000 orders.
        const QString path = bench::sampleDatabase(size, bench::sampleFolder()) + QStringLiteral(".work");
        QFile::remove(path);
        QFile::copy(bench::sampleDatabase(size, bench::sampleFolder()), path);
        f->db.open(path);
        f->raw = std::make_unique<Raw>(path);
        QSqlQuery q = f->db.exec(QStringLiteral("SELECT PartName FROM Parts WHERE Vendor = 'VENDOR 7' LIMIT 50"));
        while (q.next())
            f->items << *OrderItem::read(f->db, q.value(0).toString());
        QStringList columns;
        for (const char *n : VendorsField::Names)
            columns << QString::fromLatin1(n);
        f->vendorSelect = QStringLiteral("SELECT %1 FROM Vendors WHERE Name = ? ORDER BY VendID LIMIT 1")
                              .arg(columns.join(QStringLiteral(", ")))
                              .toStdString();
    }
    return *f;
}

// What the tab reads when the list opens or is shown again: its first page (the tab reads 200
// rows a page; the rest follow as the operator scrolls).
constexpr int OrderListPage = PurchaseOrders::ListPageSize;
const char *const kPageOpen = "SELECT OrderNo, PO, VendorName, OrderDate, ShipDate, RecDate, Received, OrderComplet, Balance "
                              "FROM Orders WHERE (OrderComplet = 0 OR Balance <> 0) AND OrderNo < ? "
                              "ORDER BY OrderNo DESC LIMIT ?";
const char *const kPageAll = "SELECT OrderNo, PO, VendorName, OrderDate, ShipDate, RecDate, Received, OrderComplet, Balance "
                             "FROM Orders WHERE OrderNo < ? ORDER BY OrderNo DESC LIMIT ?";

void BM_OrderListPage(benchmark::State &state, bool hidePaid)
{
    Fixture &f = fixture(int(state.range(0)));
    PurchaseOrders orders(f.db, f.taxes);
    const qint64 top = std::numeric_limits<qint64>::max();
    bench::compare(
        state, hidePaid ? "order list first page, paid hidden" : "order list first page, all 100,000", f.db, *f.raw,
        [&](int) { benchmark::DoNotOptimize(orders.listOrdersPage(hidePaid, top, OrderListPage)); },
        [&](int) { Raw::drain(f.raw->run(hidePaid ? kPageOpen : kPageAll, sqlite3_int64(top), OrderListPage)); });
}

void BM_OrderDetail(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    PurchaseOrders orders(f.db, f.taxes);
    auto orderNo = [](int i) { return 1 + (qint64(i) * 7919) % bench::SampleOrders; };
    bench::compare(
        state, "order detail", f.db, *f.raw, [&](int i) { benchmark::DoNotOptimize(orders.select(orderNo(i))); },
        [&](int i) {
            Raw &raw = *f.raw;
            sqlite3_stmt *o = raw.run("SELECT VendorName, OrderDate, ShipDate, TermDate, TPS, TVQ, Shipping, Handling, "
                                      "Discount, Total, Received, Paid, PaidDate, PaidRef, InvoiceNo, Note, Balance, "
                                      "OrderComplet FROM Orders WHERE OrderNo = ?",
                                      sqlite3_int64(orderNo(i)));
            std::string vendor;
            if (sqlite3_step(o) == SQLITE_ROW && sqlite3_column_text(o, 0))
                vendor = reinterpret_cast<const char *>(sqlite3_column_text(o, 0));
            Raw::drain(o);
            Raw::drain(raw.run("SELECT rowid, OrderID, Part, CatalogNo, Description, UnitPrice, Qty, ExtPrice "
                               "FROM OrderDetails WHERE OrderID = ? ORDER BY rowid",
                               sqlite3_int64(orderNo(i))));
            if (!vendor.empty())
                Raw::drain(raw.run("SELECT TPSno, TVQno FROM Vendors WHERE Name = ? ORDER BY VendID LIMIT 1", vendor));
        });
}

// Entering and submitting: the vendor's row, the order row, then one transaction for the
// order's fields, its 50 lines and the 50 items' quantities on order.
void BM_Submit50Lines(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    bench::compare(
        state, "submit 50 lines", f.db, *f.raw,
        [&](int) {
            OrderEntry entry(f.db, f.clock, f.taxes);
            entry.setVendor(QStringLiteral("VENDOR 7"));
            for (const OrderItem &item : std::as_const(f.items))
                addBenchLine(entry, item);
            benchmark::DoNotOptimize(entry.submit({QStringLiteral("P.O. bench"), {}, {}, f.clock.today(), f.clock.today()}));
        },
        [&](int) {
            Raw &raw = *f.raw;
            Raw::drain(raw.run(f.vendorSelect.c_str(), "VENDOR 7"));
            Raw::drain(raw.run("INSERT INTO Orders (PO) VALUES (?)", "P.O."));
            const sqlite3_int64 no = sqlite3_last_insert_rowid(raw.handle());
            raw.exec("BEGIN IMMEDIATE");
            Raw::drain(raw.run("UPDATE Orders SET PO = ?, VendorName = ?, VendorSales = ?, ShipMet = ?, OrderDate = ?, "
                               "ShipDate = ?, Net = ?, TPS = ?, TVQ = ?, Shipping = ?, Handling = ?, Discount = ?, "
                               "Total = ? WHERE OrderNo = ?",
                               "P.O. bench", "VENDOR 7", "N/A", "N/A", "2026-03-15", "2026-03-15", 187.5, 9.38, 18.7, 0.0,
                               0.0, 0.0, 215.58, no));
            for (const OrderItem &item : std::as_const(f.items))
                Raw::drain(raw.run("INSERT INTO OrderDetails (OrderID, Part, CatalogNo, Description, UnitPrice, "
                                   "Qty, ExtPrice) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                   no, item.name.toStdString(), item.catalogNo.toStdString(), item.category.toStdString(),
                                   1.25, 3.0, 3.75));
            for (const OrderItem &item : std::as_const(f.items))
                Raw::drain(raw.run("UPDATE Parts SET InOrder = CASE WHEN COALESCE(InOrder, 0) + ? < 0 THEN 0 "
                                   "ELSE COALESCE(InOrder, 0) + ? END, OrderNo = ?, OrderDate = ? "
                                   "WHERE PartName = ?",
                                   3.0, 3.0, no, "2026-03-15", item.name.toStdString()));
            raw.exec("COMMIT");
        });
}

qint64 enterOrder(Fixture &f)
{
    OrderEntry entry(f.db, f.clock, f.taxes);
    entry.setVendor(QStringLiteral("VENDOR 7"));
    for (const OrderItem &item : std::as_const(f.items))
        addBenchLine(entry, item);
    return entry.submit({QStringLiteral("P.O. bench"), {}, {}, f.clock.today(), f.clock.today()});
}

// Receiving a confirmed 50-line order: its state, the order row, the lines, 50 items' stock.
// The orders to receive are entered and confirmed beforehand, outside the timing.
void BM_Receive50Lines(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    PurchaseOrders orders(f.db, f.taxes);
    const int count = int(state.max_iterations) + 2; // two calls before the timed ones
    QList<qint64> forProgram, forRaw;
    for (int k = 0; k < count; ++k) {
        for (QList<qint64> *list : {&forProgram, &forRaw}) {
            const qint64 no = enterOrder(f);
            if (orders.confirm(no) != OrderResult::Done) {
                state.SkipWithError("an order entered for receiving could not be confirmed");
                return;
            }
            list->append(no);
        }
    }
    bench::compare(
        state, "receive 50 lines", f.db, *f.raw,
        [&](int i) { benchmark::DoNotOptimize(orders.receive(forProgram.at(i), f.clock.today())); },
        [&](int i) {
            Raw &raw = *f.raw;
            const sqlite3_int64 no = forRaw.at(i);
            raw.exec("BEGIN IMMEDIATE");
            Raw::drain(raw.run("SELECT VendorName, TPS, TVQ, Shipping, Handling, Discount, Total, Paid, "
                               "Balance, Received, OrderComplet, Net FROM Orders WHERE OrderNo = ?",
                               no));
            Raw::drain(raw.run("UPDATE Orders SET Received = -1, RecDate = ? WHERE OrderNo = ?", "2026-03-15", no));
            std::vector<std::pair<std::string, double>> lines;
            sqlite3_stmt *q = raw.run("SELECT Part, Qty FROM OrderDetails WHERE OrderID = ? ORDER BY rowid", no);
            while (sqlite3_step(q) == SQLITE_ROW)
                lines.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)), sqlite3_column_double(q, 1));
            sqlite3_reset(q);
            for (const auto &[part, qty] : lines)
                Raw::drain(raw.run("UPDATE Parts SET InStock = COALESCE(InStock, 0) + ?, "
                                   "InOrder = CASE WHEN COALESCE(InOrder, 0) - ? < 0 THEN 0 ELSE COALESCE(InOrder, 0) - ? END "
                                   "WHERE PartID = (SELECT MIN(PartID) FROM Parts WHERE PartName = ?)",
                                   qty, qty, qty, part));
            raw.exec("COMMIT");
        });
}

#define SIZES ->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(BM_OrderListPage, open, true) SIZES->Iterations(2000);
BENCHMARK_CAPTURE(BM_OrderListPage, all, false) SIZES->Iterations(2000);
BENCHMARK(BM_OrderDetail) SIZES->Iterations(5000);
BENCHMARK(BM_Submit50Lines) SIZES->Iterations(40);
BENCHMARK(BM_Receive50Lines) SIZES->Iterations(40);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::printTable();
    made.clear();
    return 0;
}
