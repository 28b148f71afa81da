// Submitting, receiving and cancelling a 50-line purchase order on the sample catalogue of
// 1,000,000 items (and 100,000 for comparison). Each operation is one transaction.
#include "SampleDatabase.h"
#include "store/Database.h"
#include "store/Seams.h"
#include "store/Settings.h"
#include "purchasing/OrderEntry.h"
#include "purchasing/PurchaseOrders.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace stockora;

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
};

std::map<int, std::unique_ptr<Fixture>> made;

Fixture &fixture(int size)
{
    auto &f = made[size];
    if (!f) {
        f = std::make_unique<Fixture>();
        QString folder = qEnvironmentVariable("STOCKORA_BENCH_DIR");
        if (folder.isEmpty())
            folder = QDir::temp().filePath(QStringLiteral("stockora-bench"));
        f->db.open(bench::sampleDatabase(size, folder));
        QSqlQuery q = f->db.exec(QStringLiteral("SELECT PartName FROM Parts WHERE Vendor = 'VENDOR 7' LIMIT 50"));
        while (q.next())
            f->items << *OrderItem::read(f->db, q.value(0).toString());
    }
    return *f;
}

qint64 enterOrder(Fixture &f)
{
    OrderEntry entry(f.db, f.clock, f.taxes);
    entry.setVendor(QStringLiteral("VENDOR 7"));
    for (const OrderItem &item : std::as_const(f.items)) {
        entry.prepare(item);
        entry.addLine(QStringLiteral("3"), QStringLiteral("1.25"));
    }
    return entry.submit({QStringLiteral("P.O. bench"), {}, {}, f.clock.today(), f.clock.today()});
}

void BM_Submit50Lines(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        OrderEntry entry(f.db, f.clock, f.taxes);
        entry.setVendor(QStringLiteral("VENDOR 7"));
        for (const OrderItem &item : std::as_const(f.items)) {
            entry.prepare(item);
            entry.addLine(QStringLiteral("3"), QStringLiteral("1.25"));
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(entry.submit({QStringLiteral("P.O. bench"), {}, {}, f.clock.today(), f.clock.today()}));
    }
}

void BM_Receive50Lines(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    PurchaseOrders orders(f.db, f.taxes);
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 no = enterOrder(f);
        orders.confirm(no);
        state.ResumeTiming();
        benchmark::DoNotOptimize(orders.receive(no, f.clock.today()));
    }
}

void BM_Cancel50Lines(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    PurchaseOrders orders(f.db, f.taxes);
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 no = enterOrder(f);
        state.ResumeTiming();
        benchmark::DoNotOptimize(orders.cancel(no, f.clock.today()));
    }
}

BENCHMARK(BM_Submit50Lines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Receive50Lines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Cancel50Lines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    made.clear();
    return 0;
}
