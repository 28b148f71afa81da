// The Dashboard tab's figures over the sample catalogues of 100,000 and 1,000,000 items, with
// the sample's 100,000 purchase orders and 100,000 sale orders of three lines each over two
// years: what showing the tab reads (every figure of a year, the tab's 300 ms budget), and each
// figure alone. With --engine postgres (or both) also on a PostgreSQL server.
//
//   STOCKORA_BENCH_DIR=/some/folder build/bench/bench_dashboard [--engine file|postgres|both]
#include "Compare.h"
#include "SampleDatabase.h"
#include "dashboard/Dashboard.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>

using namespace stockora;
using stockora::bench::Engine;

namespace {

constexpr int SaleOrderCount = 100000;

// Sale orders spread over the twelve months of 2025 and 2026, a third still owing, and three
// lines each among 5,000 items; made by the engine itself, the same SQL on either engine.
void addSaleOrders(Database &db)
{
    db.transaction([&] {
        db.exec(QStringLiteral(
                    "INSERT INTO Sales (CustomerName, OrderDate, InvoiceDate, Net, TPS, TVQ, Total, Paid, Balance) "
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                    "SELECT 'CUSTOMER ' || (i % 500), d, d, 100, 5, 9.98, 114.98, "
                    "CASE WHEN i % 3 = 0 THEN 0 ELSE 114.98 END, CASE WHEN i % 3 = 0 THEN 114.98 ELSE 0 END "
                    "FROM (SELECT i, CASE WHEN i % 2 = 0 THEN '2026-' ELSE '2025-' END "
                    "|| CASE WHEN i % 12 < 9 THEN '0' ELSE '' END || (1 + i % 12) || '-15' AS d FROM n) AS dated")
                    .arg(SaleOrderCount));
        db.exec(QStringLiteral("INSERT INTO SalesDetails (OrderID, Part, Qty) "
                               "SELECT s.OrderNo, 'SAMPLE ' || ((s.OrderNo * 7 + k.k * 13) % 5000), 1 + (s.OrderNo + k.k) % 5 "
                               "FROM Sales AS s CROSS JOIN (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) AS k"));
    });
}

struct Fixture
{
    Database db;
};

std::map<std::pair<Engine, int>, std::unique_ptr<Fixture>> made;

Fixture &fixture(Engine engine, int size)
{
    auto &f = made[{engine, size}];
    if (!f) {
        f = std::make_unique<Fixture>();
        if (engine == Engine::File) {
            f->db.open(bench::workingCopy(bench::sampleDatabase(size, bench::sampleFolder()), QStringLiteral("dashboard")));
            addSaleOrders(f->db);
        } else {
            f->db.open(bench::sampleServerDatabase(size, bench::sampleFolder()));
            addSaleOrders(f->db);
            f->db.exec(QStringLiteral("ANALYZE"));
        }
    }
    return *f;
}

const QDate kToday(2026, 12, 14);

// Everything the tab reads when it shows (two connections side by side).
void BM_WholeTab(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    Dashboard dashboard(f.db);
    std::unique_ptr<Database> beside = Dashboard::secondConnection(f.db);
    for (auto _ : state)
        benchmark::DoNotOptimize(dashboard.all(2026, kToday, &beside));
}

void figure(benchmark::State &state, Engine engine, const std::function<void(Dashboard &)> &read)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    Dashboard dashboard(f.db);
    for (auto _ : state)
        read(dashboard);
}

void registerAll(const std::vector<Engine> &engines)
{
    struct Entry
    {
        const char *name;
        std::function<void(benchmark::State &, Engine)> body;
    };
    using F = std::function<void(Dashboard &)>;
    auto one = [](F read) { return [read](benchmark::State &s, Engine e) { figure(s, e, read); }; };
    const Entry all[] = {
        {"BM_WholeTab", BM_WholeTab},
        {"BM_WholeTabOneByOne", one([](Dashboard &d) {
             benchmark::DoNotOptimize(d.months(2026));
             benchmark::DoNotOptimize(d.stockValue());
             benchmark::DoNotOptimize(d.topSold(2026));
             benchmark::DoNotOptimize(d.belowLowLevel());
             benchmark::DoNotOptimize(d.overdue(kToday));
         })},
        {"BM_Months", one([](Dashboard &d) { benchmark::DoNotOptimize(d.months(2026)); })},
        {"BM_StockValue", one([](Dashboard &d) { benchmark::DoNotOptimize(d.stockValue()); })},
        {"BM_TopSold", one([](Dashboard &d) { benchmark::DoNotOptimize(d.topSold(2026)); })},
        {"BM_LowLevelCount", one([](Dashboard &d) { benchmark::DoNotOptimize(d.belowLowLevel()); })},
        {"BM_Overdue", one([](Dashboard &d) { benchmark::DoNotOptimize(d.overdue(kToday)); })},
    };
    for (const Entry &entry : all)
        bench::registerOnEngines(entry.name, entry.body, engines, {100000, 1000000}, benchmark::kMillisecond, 10, 5);
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<Engine> engines = bench::enginesFromArguments(&argc, argv);
    QCoreApplication app(argc, argv);
    registerAll(engines);
    return bench::runAndReport(&argc, argv, [] { made.clear(); });
}
