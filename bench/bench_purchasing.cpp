// Purchasing at 100,000 orders: the order list (open orders, and all of them) whole and its
// first page, one order's detail, and submitting and receiving a 50-line order (the order
// row's own insert included), on the sample catalogues of 100,000 and 1,000,000 items. The
// program's own code against the same SQL through the plain sqlite3 C API (see Compare.h).
//
// --engine postgres (or both, side by side) runs the same on a PostgreSQL server: the sample is
// copied into a fresh database there (see SampleDatabase.h) and the raw side goes through libpq.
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
#include <type_traits>

using namespace stockora;
using bench::compareOn;
using stockora::bench::Engine;
using stockora::bench::PgRaw;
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
    std::unique_ptr<Raw> raw;  // on a file
    std::unique_ptr<PgRaw> pg; // on a server
    std::string vendorSelect;
};

std::map<std::pair<Engine, int>, std::unique_ptr<Fixture>> made;

// Whether the raw connection a call is given is a server's.
template<typename R>
constexpr bool onServer = std::decay_t<R>::Server;

// One line of the sample order: 3 at 1.25. A sample item that cannot be ordered is a broken
// sample file, and the figures would mean nothing.
void addBenchLine(OrderEntry &entry, const OrderItem &item)
{
    if (!entry.prepare(item) || entry.addLine(QStringLiteral("3"), QStringLiteral("1.25")) != OrderEntry::AddResult::Added)
        qFatal("the sample item %s cannot be ordered", qPrintable(item.name));
}

Fixture &fixture(Engine engine, int size)
{
    auto &f = made[{engine, size}];
    if (!f) {
        f = std::make_unique<Fixture>();
        if (engine == Engine::File) {
            // Submitting and receiving add orders: they go to a copy, so that every run starts
            // from the same 100,000 orders.
            const QString path = bench::workingCopy(bench::sampleDatabase(size, bench::sampleFolder()), QStringLiteral("work"));
            f->db.open(path);
            f->raw = std::make_unique<Raw>(path);
        } else {
            // A fresh database for every run: the same 100,000 orders to start from.
            const QString target = bench::sampleServerDatabase(size, bench::sampleFolder());
            f->db.open(target);
            f->pg = std::make_unique<PgRaw>(target);
        }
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

void BM_OrderListPage(benchmark::State &state, Engine engine, bool hidePaid)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    PurchaseOrders orders(f.db, f.taxes);
    const qint64 top = std::numeric_limits<qint64>::max();
    compareOn(
        state, f, hidePaid ? "order list first page, paid hidden" : "order list first page, all 100,000",
        [&](int) { benchmark::DoNotOptimize(orders.listOrdersPage(hidePaid, top, OrderListPage)); },
        [&](auto &raw, int) { raw.query(hidePaid ? kPageOpen : kPageAll, sqlite3_int64(top), OrderListPage); });
}

const char *const kOrderRow = "SELECT VendorName, OrderDate, ShipDate, TermDate, TPS, TVQ, Shipping, Handling, "
                              "Discount, Total, Received, Paid, PaidDate, PaidRef, InvoiceNo, Note, Balance, "
                              "OrderComplet FROM Orders WHERE OrderNo = ?";

void BM_OrderDetail(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    PurchaseOrders orders(f.db, f.taxes);
    auto orderNo = [](int i) { return 1 + (qint64(i) * 7919) % bench::SampleOrders; };
    compareOn(
        state, f, "order detail", [&](int i) { benchmark::DoNotOptimize(orders.select(orderNo(i))); },
        [&](auto &raw, int i) {
            std::string vendor;
            if constexpr (onServer<decltype(raw)>) {
                const PgRaw::Result o = raw.run(kOrderRow, sqlite3_int64(orderNo(i)));
                if (o.rows() > 0)
                    vendor = o.text(0, 0);
                o.drain();
            } else {
                sqlite3_stmt *o = raw.run(kOrderRow, sqlite3_int64(orderNo(i)));
                if (sqlite3_step(o) == SQLITE_ROW && sqlite3_column_text(o, 0))
                    vendor = reinterpret_cast<const char *>(sqlite3_column_text(o, 0));
                Raw::drain(o);
            }
            raw.query("SELECT rowid, OrderID, Part, CatalogNo, Description, UnitPrice, Qty, ExtPrice "
                      "FROM OrderDetails WHERE OrderID = ? ORDER BY rowid",
                      sqlite3_int64(orderNo(i)));
            if (!vendor.empty())
                raw.query("SELECT TPSno, TVQno FROM Vendors WHERE Name = ? ORDER BY VendID LIMIT 1", vendor);
        });
}

// Entering and submitting: the vendor's row, the order row, then one transaction for the
// order's fields, its 50 lines and the 50 items' quantities on order.
void BM_Submit50Lines(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    compareOn(
        state, f, "submit 50 lines",
        [&](int) {
            OrderEntry entry(f.db, f.clock, f.taxes);
            entry.setVendor(QStringLiteral("VENDOR 7"));
            for (const OrderItem &item : std::as_const(f.items))
                addBenchLine(entry, item);
            benchmark::DoNotOptimize(entry.submit({QStringLiteral("P.O. bench"), {}, {}, f.clock.today(), f.clock.today()}));
        },
        [&](auto &raw, int) {
            raw.query(f.vendorSelect.c_str(), "VENDOR 7");
            sqlite3_int64 no = 0;
            if constexpr (onServer<decltype(raw)>) {
                no = std::atoll(raw.run("INSERT INTO Orders (PO) VALUES (?) RETURNING OrderNo", "P.O.").text(0, 0));
                raw.exec("BEGIN");
            } else {
                raw.query("INSERT INTO Orders (PO) VALUES (?)", "P.O.");
                no = sqlite3_last_insert_rowid(raw.handle());
                raw.exec("BEGIN IMMEDIATE");
            }
            raw.query("UPDATE Orders SET PO = ?, VendorName = ?, VendorSales = ?, ShipMet = ?, OrderDate = ?, "
                               "ShipDate = ?, Net = ?, TPS = ?, TVQ = ?, Shipping = ?, Handling = ?, Discount = ?, "
                               "Total = ? WHERE OrderNo = ?",
                               "P.O. bench", "VENDOR 7", "N/A", "N/A", "2026-03-15", "2026-03-15", 187.5, 9.38, 18.7, 0.0,
                               0.0, 0.0, 215.58, no);
            for (const OrderItem &item : std::as_const(f.items))
                raw.query("INSERT INTO OrderDetails (OrderID, Part, CatalogNo, Description, UnitPrice, "
                          "Qty, ExtPrice) VALUES (?, ?, ?, ?, ?, ?, ?)",
                          no, item.name.toStdString(), item.catalogNo.toStdString(), item.category.toStdString(), 1.25, 3.0,
                          3.75);
            for (const OrderItem &item : std::as_const(f.items))
                raw.query("UPDATE Parts SET InOrder = CASE WHEN COALESCE(InOrder, 0) + ? < 0 THEN 0 "
                          "ELSE COALESCE(InOrder, 0) + ? END, OrderNo = ?, OrderDate = ? "
                          "WHERE PartName = ?",
                          3.0, 3.0, no, "2026-03-15", item.name.toStdString());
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
void BM_Receive50Lines(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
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
    compareOn(
        state, f, "receive 50 lines",
        [&](int i) { benchmark::DoNotOptimize(orders.receive(forProgram.at(i), f.clock.today())); },
        [&](auto &raw, int i) {
            const sqlite3_int64 no = forRaw.at(i);
            raw.exec(onServer<decltype(raw)> ? "BEGIN" : "BEGIN IMMEDIATE");
            raw.query("SELECT VendorName, TPS, TVQ, Shipping, Handling, Discount, Total, Paid, "
                               "Balance, Received, OrderComplet, Net FROM Orders WHERE OrderNo = ?",
                      no);
            raw.query("UPDATE Orders SET Received = -1, RecDate = ? WHERE OrderNo = ?", "2026-03-15", no);
            std::vector<std::pair<std::string, double>> lines;
            const char *const linesOf = "SELECT Part, Qty FROM OrderDetails WHERE OrderID = ? ORDER BY rowid";
            if constexpr (onServer<decltype(raw)>) {
                const PgRaw::Result q = raw.run(linesOf, no);
                for (int row = 0; row < q.rows(); ++row)
                    lines.emplace_back(q.text(row, 0), q.number(row, 1));
            } else {
                sqlite3_stmt *q = raw.run(linesOf, no);
                while (sqlite3_step(q) == SQLITE_ROW)
                    lines.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)), sqlite3_column_double(q, 1));
                sqlite3_reset(q);
            }
            for (const auto &[part, qty] : lines)
                raw.query("UPDATE Parts SET InStock = COALESCE(InStock, 0) + ?, "
                                   "InOrder = CASE WHEN COALESCE(InOrder, 0) - ? < 0 THEN 0 ELSE COALESCE(InOrder, 0) - ? END "
                                   "WHERE PartID = (SELECT MIN(PartID) FROM Parts WHERE PartName = ?)",
                          qty, qty, qty, part);
            raw.exec("COMMIT");
        });
}

// Each benchmark on every engine asked for, one after the other, so that their rows stand
// side by side. A server's round trip costs more than a file's read: fewer reads there.
void registerAll(const std::vector<Engine> &engines)
{
    struct Entry
    {
        const char *name;
        std::function<void(benchmark::State &, Engine)> body;
        int iterations;
        bool fewerOnServer;
    };
    const Entry all[] = {
        {"BM_OrderListPage/open", [](benchmark::State &s, Engine e) { BM_OrderListPage(s, e, true); }, 2000, true},
        {"BM_OrderListPage/all", [](benchmark::State &s, Engine e) { BM_OrderListPage(s, e, false); }, 2000, true},
        {"BM_OrderDetail", BM_OrderDetail, 5000, true},
        {"BM_Submit50Lines", BM_Submit50Lines, 40, false},
        {"BM_Receive50Lines", BM_Receive50Lines, 40, false},
    };
    for (const Entry &entry : all)
        bench::registerOnEngines(entry.name, entry.body, engines, {100000, 1000000}, benchmark::kMillisecond, entry.iterations,
                                 entry.fewerOnServer ? entry.iterations / 5 : entry.iterations);
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<Engine> engines = bench::enginesFromArguments(&argc, argv);
    QCoreApplication app(argc, argv);
    registerAll(engines);
    return bench::runAndReport(&argc, argv, [] { made.clear(); });
}
