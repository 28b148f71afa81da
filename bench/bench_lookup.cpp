// What an operator's key press or scan costs on the stock tab at 10k, 100k and 1,000,000
// items: every lookup on the type-ahead path and the pages of the result list (a name prefix,
// a category, the low-level list) as its model reads them, the program's own code
// against the same SQL through the plain sqlite3 C API (see Compare.h). Sample databases are
// made once under $STOCKORA_BENCH_DIR (default: the system temporary folder) and reused.
#include "Compare.h"
#include "SampleDatabase.h"
#include "items/ItemEditor.h"
#include "items/ItemLookup.h"
#include "items/ResultList.h"
#include "store/Database.h"
#include "store/RecordSet.h"

#include <QApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace stockora;
using stockora::bench::Raw;

namespace {

struct Fixture
{
    Database db;
    std::unique_ptr<RecordSet> item;
    std::unique_ptr<ItemLookup> lookup;
    std::unique_ptr<Raw> raw;
    std::vector<std::string> names;  // a spread of stored names
    std::vector<std::string> bNames; // those of them starting with B
    int items = 0;
};

// Released before the application object goes, with the database connections in them.
std::map<int, std::unique_ptr<Fixture>> made;

Fixture &fixture(int items)
{
    auto &f = made[items];
    if (!f) {
        f = std::make_unique<Fixture>();
        const QString path = bench::sampleDatabase(items, bench::sampleFolder());
        f->db.open(path);
        f->item = std::make_unique<RecordSet>(&f->db);
        f->lookup = std::make_unique<ItemLookup>(f->db, *f->item);
        f->raw = std::make_unique<Raw>(path);
        f->items = items;
        QSqlQuery q = f->db.exec(QStringLiteral("SELECT PartName FROM Parts WHERE PartID % 997 = 0 LIMIT 200"));
        while (q.next())
            f->names.push_back(q.value(0).toString().toStdString());
        for (const std::string &name : f->names)
            if (name.starts_with('B'))
                f->bNames.push_back(name);
    }
    return *f;
}

int spread(const Fixture &f, int i)
{
    return 1 + int((qint64(i) * 7919) % f.items);
}

// The statements the record set sends for an item lookup (fields and key in one query) and
// for "no current item".
const char *const kItemByName = "SELECT \"Parts\".rowid, \"Parts\".* FROM \"Parts\" where PartName = ? ORDER BY \"Parts\".rowid LIMIT 2";
const char *const kItemById = "SELECT \"Parts\".rowid, \"Parts\".* FROM \"Parts\" where PartID = ? ORDER BY \"Parts\".rowid LIMIT 2";
const char *const kItemByNumber = "SELECT \"Parts\".rowid, \"Parts\".* FROM \"Parts\" where Catalog = ? ORDER BY \"Parts\".rowid LIMIT 2";
const char *const kNamePrefixPage = "SELECT PartName FROM Parts WHERE PartName LIKE ? ESCAPE '\\' AND PartName > ? "
                                    "ORDER BY PartName LIMIT ?";
const char *const kCategoryPage = "SELECT PartName FROM Parts WHERE Category = ? AND PartName > ? ORDER BY PartName LIMIT ?";
const char *const kLowLevelPage = "SELECT PartName FROM Parts WHERE InStock - LowQty < 0 AND PartName > ? "
                                  "ORDER BY PartName LIMIT ?";
const char *const kNumberPrefix = "SELECT PartName FROM (SELECT PartName FROM Parts WHERE Catalog LIKE ? ESCAPE '\\' "
                                  "ORDER BY Catalog LIMIT ?) ORDER BY PartName";
const char *const kBarcode = "SELECT PartName FROM Parts WHERE Sp3 = ? ORDER BY PartID LIMIT 1";

void rawNoItem(Raw &raw)
{
    Raw::drain(raw.run(kItemById, -1));
}

// One key press in the name box: the first page of the result list, as the list's model
// reads it.
void BM_NamePrefixPage(benchmark::State &state, const char *prefix)
{
    Fixture &f = fixture(int(state.range(0)));
    const QString text = QString::fromLatin1(prefix);
    const std::string pattern = text.toUpper().toStdString() + "%";
    bench::compare(
        state, std::string("name prefix \"") + prefix + "\", first page", f.db, *f.raw,
        [&](int) { benchmark::DoNotOptimize(f.lookup->namePrefixPage(text, {}, ResultModel::PageSize)); },
        [&](int) { Raw::drain(f.raw->run(kNamePrefixPage, pattern, "", ResultModel::PageSize)); });
}

// Scrolling on through a one-letter prefix: the page after a name somewhere in the list.
void BM_NamePrefixLaterPage(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    auto after = [&](int i) { return f.bNames.at(size_t(i) % f.bNames.size()); };
    bench::compare(
        state, "name prefix \"b\", a later page", f.db, *f.raw,
        [&](int i) {
            benchmark::DoNotOptimize(f.lookup->namePrefixPage(QStringLiteral("b"), QString::fromStdString(after(i)),
                                                              ResultModel::PageSize));
        },
        [&](int i) { Raw::drain(f.raw->run(kNamePrefixPage, "B%", after(i), ResultModel::PageSize)); });
}

// A category chosen from its list (about 2 % of the catalogue): the first page, then a later one.
void BM_CategoryPage(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const QString category = QStringLiteral("CATEGORY 7");
    auto after = [&](int i) { return i % 2 ? std::string() : f.names.at(size_t(i) % f.names.size()); };
    bench::compare(
        state, "category list page", f.db, *f.raw,
        [&](int i) {
            benchmark::DoNotOptimize(f.lookup->listByPage(ItemLookup::Field::Category, category,
                                                          QString::fromStdString(after(i)), ResultModel::PageSize));
        },
        [&](int i) { Raw::drain(f.raw->run(kCategoryPage, category.toStdString(), after(i), ResultModel::PageSize)); });
}

void BM_ExactName(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    bench::compare(
        state, "exact name", f.db, *f.raw,
        [&](int i) {
            f.lookup->byName(QString::fromStdString(f.names.at(size_t(i) % f.names.size())));
            benchmark::DoNotOptimize(f.item->text(1));
        },
        [&](int i) { Raw::drain(f.raw->run(kItemByName, f.names.at(size_t(i) % f.names.size()))); });
}

void BM_ItemId(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    bench::compare(
        state, "item ID", f.db, *f.raw,
        [&](int i) {
            f.lookup->byId(QString::number(spread(f, i)));
            benchmark::DoNotOptimize(f.item->text(1));
        },
        [&](int i) { Raw::drain(f.raw->run(kItemById, spread(f, i))); });
}

void BM_ItemNumber(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    auto number = [&](int i) { return QStringLiteral("cat-%1").arg(spread(f, i), 7, 10, QLatin1Char('0')); };
    bench::compare(
        state, "item number", f.db, *f.raw,
        [&](int i) {
            f.lookup->byCatalog(number(i));
            benchmark::DoNotOptimize(f.item->text(1));
        },
        [&](int i) { Raw::drain(f.raw->run(kItemByNumber, number(i).toStdString())); });
}

void BM_ItemNumberPrefix(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    auto prefix = [](int i) { return i % 2 ? QStringLiteral("cat-0") : QStringLiteral("cat-00012"); };
    bench::compare(
        state, "item-number prefix", f.db, *f.raw,
        [&](int i) { benchmark::DoNotOptimize(f.lookup->catalogPrefix(prefix(i))); },
        [&](int i) {
            rawNoItem(*f.raw);
            Raw::drain(f.raw->run(kNumberPrefix, prefix(i).toStdString() + "%", ItemLookup::TypingListLimit));
        });
}

void BM_Barcode(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    auto code = [&](int i) { return QString::number(400000000000LL + spread(f, i)); };
    bench::compare(
        state, "barcode", f.db, *f.raw, [&](int i) { benchmark::DoNotOptimize(f.lookup->byBarcode(code(i))); },
        [&](int i) { Raw::drain(f.raw->run(kBarcode, code(i).toStdString())); });
}

// The low-level list the stock tab shows at start: its first page, from the partial index.
void BM_LowLevelPage(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    bench::compare(
        state, "low-level list, first page", f.db, *f.raw,
        [&](int) { benchmark::DoNotOptimize(lowLevelNamesPage(f.db, {}, ResultModel::PageSize)); },
        [&](int) { Raw::drain(f.raw->run(kLowLevelPage, "", ResultModel::PageSize)); });
}

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK_CAPTURE(BM_NamePrefixPage, b, "b") SIZES->Iterations(5000);
BENCHMARK_CAPTURE(BM_NamePrefixPage, bo, "bo") SIZES->Iterations(5000);
BENCHMARK_CAPTURE(BM_NamePrefixPage, bol, "bol") SIZES->Iterations(5000);
BENCHMARK(BM_NamePrefixLaterPage) SIZES->Iterations(5000);
BENCHMARK(BM_CategoryPage) SIZES->Iterations(5000);
BENCHMARK(BM_ExactName) SIZES->Iterations(20000);
BENCHMARK(BM_ItemId) SIZES->Iterations(20000);
BENCHMARK(BM_ItemNumber) SIZES->Iterations(20000);
BENCHMARK(BM_ItemNumberPrefix) SIZES->Iterations(2000);
BENCHMARK(BM_Barcode) SIZES->Iterations(20000);
BENCHMARK(BM_LowLevelPage) SIZES->Iterations(5000);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::printTable();
    made.clear();
    return 0;
}
