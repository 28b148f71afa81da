// Record store figures on a generated catalogue: a lookup by name, by ID and a row walk.
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace stockora;

namespace {

// A generated catalogue of n items in a temporary folder. The folder is declared before the
// database, so the database closes before the folder and its file are removed.
struct Catalogue
{
    QTemporaryDir dir;
    Database db;
    int items = 0;

    explicit Catalogue(int n)
        : items(n)
    {
        const QString path = dir.filePath(QStringLiteral("GL.mdb"));
        Schema::createDatabase(path);
        db.open(path);
        // All n inserts go in one transaction rather than one each. Item 42 is named "ITEM
        // 0000042", has catalogue "CAT-42", category "C42" (i % 50) and 42 in stock (i % 100).
        db.transaction([&] {
            for (int i = 1; i <= n; ++i)
                db.exec(QStringLiteral("INSERT INTO Parts (PartName, Catalog, Category, InStock) VALUES (?, ?, ?, ?)"),
                        {QStringLiteral("ITEM %1").arg(i, 7, 10, QLatin1Char('0')),
                         QStringLiteral("CAT-%1").arg(i), QStringLiteral("C%1").arg(i % 50), i % 100});
        });
    }
};

Catalogue &catalogue(int n)
{
    // Each size is built once per process and reused by every benchmark that asks for it.
    static std::map<int, std::unique_ptr<Catalogue>> made;
    auto &c = made[n];
    if (!c)
        c = std::make_unique<Catalogue>(n);
    return *c;
}

void BM_LookupByName(benchmark::State &state)
{
    Catalogue &c = catalogue(int(state.range(0)));
    RecordSet rs(&c.db);
    int i = 0;
    for (auto _ : state) {
        // The name number cycles through 1 to items: with 10,000 items, i = 1 gives 2, 9,999 gives
        // 10,000, and 10,000 gives 1.
        rs.open(QStringLiteral("select * from Parts where PartName = ?"),
                {QStringLiteral("item %1").arg(++i % c.items + 1, 7, 10, QLatin1Char('0'))});
        benchmark::DoNotOptimize(rs.text(QStringLiteral("Catalog")));
    }
}
BENCHMARK(BM_LookupByName)->Arg(10000)->Arg(100000);

void BM_LookupById(benchmark::State &state)
{
    Catalogue &c = catalogue(int(state.range(0)));
    RecordSet rs(&c.db);
    int i = 0;
    for (auto _ : state) {
        // The ID cycles through 1 to items in the same way as the name lookup.
        rs.open(QStringLiteral("select * from Parts where PartID = ?"), {++i % c.items + 1});
        benchmark::DoNotOptimize(rs.text(1));
    }
}
BENCHMARK(BM_LookupById)->Arg(10000)->Arg(100000);

void BM_OpenWholeTable(benchmark::State &state)
{
    Catalogue &c = catalogue(int(state.range(0)));
    RecordSet rs(&c.db);
    for (auto _ : state) {
        // Opened by table name alone; the row count is the measured result.
        rs.open(QStringLiteral("Parts"));
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(BM_OpenWholeTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
