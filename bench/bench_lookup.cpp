// What an operator's key press or scan costs on the stock tab at 10k, 100k and 1,000,000
// items: the query and, for the lists, filling the result list. Sample databases are made once
// under $STOCKORA_BENCH_DIR (default: the system temporary folder) and reused.
#include "SampleDatabase.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "items/ItemLookup.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace stockora;

namespace {

struct Fixture
{
    Database db;
    std::unique_ptr<RecordSet> item;
    std::unique_ptr<ItemLookup> lookup;
    int items = 0;
};

// Released before the application object goes, with the database connections in them.
std::map<int, std::unique_ptr<Fixture>> made;

Fixture &fixture(int items)
{
    auto &f = made[items];
    if (!f) {
        f = std::make_unique<Fixture>();
        QString folder = qEnvironmentVariable("STOCKORA_BENCH_DIR");
        if (folder.isEmpty())
            folder = QDir::temp().filePath(QStringLiteral("stockora-bench"));
        f->db.open(bench::sampleDatabase(items, folder));
        f->item = std::make_unique<RecordSet>(&f->db);
        f->lookup = std::make_unique<ItemLookup>(f->db, *f->item);
        f->items = items;
    }
    return *f;
}


void BM_ById(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        f.lookup->byId(QString::number(1 + (i++ * 7919) % f.items));
        benchmark::DoNotOptimize(f.item->text(1));
    }
}

void BM_ByItemNumber(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        f.lookup->byCatalog(QStringLiteral("cat-%1").arg(1 + (i++ * 7919) % f.items, 7, 10, QLatin1Char('0')));
        benchmark::DoNotOptimize(f.item->text(1));
    }
}

void BM_ByExactName(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    QStringList names;
    QSqlQuery q = f.db.exec(QStringLiteral("SELECT PartName FROM Parts WHERE PartID % 997 = 0 LIMIT 200"));
    while (q.next())
        names << q.value(0).toString().toLower();
    int i = 0;
    for (auto _ : state) {
        f.lookup->byName(names.at(i++ % names.size()));
        benchmark::DoNotOptimize(f.item->text(0));
    }
}

void BM_ByBarcode(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.lookup->byBarcode(QString::number(400000000000LL + 1 + (i++ * 7919) % f.items)));
}

// One key press in the name box: the prefix query and refilling the result list.
void BM_NamePrefixKeyPress(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    QListWidget list;
    list.setSortingEnabled(true);
    const QStringList prefixes{QStringLiteral("b"), QStringLiteral("bo"), QStringLiteral("bolt 00"),
                               QStringLiteral("v"), QStringLiteral("valve 01")};
    int i = 0;
    for (auto _ : state) {
        const QStringList names = f.lookup->namePrefix(prefixes.at(i++ % prefixes.size()));
        list.clear();
        list.addItems(names);
        benchmark::DoNotOptimize(list.count());
    }
}

void BM_ItemNumberPrefixKeyPress(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    QListWidget list;
    list.setSortingEnabled(true);
    int i = 0;
    for (auto _ : state) {
        const QStringList names = f.lookup->catalogPrefix(i++ % 2 ? QStringLiteral("cat-0") : QStringLiteral("cat-00012"));
        list.clear();
        list.addItems(names);
        benchmark::DoNotOptimize(list.count());
    }
}

void BM_LowLevelList(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    QListWidget list;
    list.setSortingEnabled(true);
    for (auto _ : state) {
        QStringList names;
        QSqlQuery q = f.db.exec(QStringLiteral("SELECT PartName FROM Parts WHERE InStock - LowQty < 0 LIMIT 10000"));
        while (q.next())
            names << q.value(0).toString();
        names.sort();
        list.clear();
        list.addItems(names);
        benchmark::DoNotOptimize(list.count());
    }
}

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_ById) SIZES;
BENCHMARK(BM_ByItemNumber) SIZES;
BENCHMARK(BM_ByExactName) SIZES;
BENCHMARK(BM_ByBarcode) SIZES;
BENCHMARK(BM_NamePrefixKeyPress) SIZES;
BENCHMARK(BM_ItemNumberPrefixKeyPress) SIZES;
BENCHMARK(BM_LowLevelList) SIZES;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    made.clear();
    return 0;
}
