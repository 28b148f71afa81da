// What an operator's key press or scan costs on the stock tab at 10k, 100k and 1,000,000
// items: every lookup on the type-ahead path and the pages of the result list (a name prefix,
// a category, the low-level list) as its model reads them, the program's own code
// against the same SQL through the plain sqlite3 C API (see Compare.h). Sample databases are
// made once under $STOCKORA_BENCH_DIR (default: the system temporary folder) and reused.
//
// --engine postgres (or both, side by side) runs the same on a PostgreSQL server: the sample is
// copied into a fresh database there (see SampleDatabase.h) and the raw side goes through libpq.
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
#include <type_traits>

using namespace stockora;
using bench::compareOn;
using stockora::bench::Engine;
using stockora::bench::PgRaw;
using stockora::bench::Raw;

namespace {

struct Fixture
{
    Database db;
    std::unique_ptr<RecordSet> item;
    std::unique_ptr<ItemLookup> lookup;
    std::unique_ptr<Raw> raw;  // on a file
    std::unique_ptr<PgRaw> pg; // on a server
    std::vector<std::string> names;  // a spread of stored names
    std::vector<std::string> bNames; // those of them starting with B
    int items = 0;
};

// Released before the application object goes, with the database connections in them.
std::map<std::pair<Engine, int>, std::unique_ptr<Fixture>> made;

Fixture &fixture(Engine engine, int items)
{
    auto &f = made[{engine, items}];
    if (!f) {
        f = std::make_unique<Fixture>();
        const QString path = engine == Engine::File ? bench::sampleDatabase(items, bench::sampleFolder())
                                                    : bench::sampleServerDatabase(items, bench::sampleFolder());
        f->db.open(path);
        f->item = std::make_unique<RecordSet>(&f->db);
        f->lookup = std::make_unique<ItemLookup>(f->db, *f->item);
        if (engine == Engine::File)
            f->raw = std::make_unique<Raw>(path);
        else
            f->pg = std::make_unique<PgRaw>(path);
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
// The same on a server, where the counter is the row key.
const char *const kServerItemByName = "SELECT \"parts\".PartID, \"parts\".* FROM \"parts\" where PartName = ? ORDER BY \"parts\".PartID LIMIT 2";
const char *const kServerItemById = "SELECT \"parts\".PartID, \"parts\".* FROM \"parts\" where PartID = ? ORDER BY \"parts\".PartID LIMIT 2";
const char *const kServerItemByNumber = "SELECT \"parts\".PartID, \"parts\".* FROM \"parts\" where Catalog = ? ORDER BY \"parts\".PartID LIMIT 2";
// A name-prefix page seeks in the name index from the prefix (first page) or from the last
// name read, up to the highest character after the prefix.
const char *const kNamePrefixFirst = "SELECT PartName FROM Parts WHERE PartName >= ? AND PartName < ? "
                                     "ORDER BY PartName LIMIT ?";
const char *const kNamePrefixLater = "SELECT PartName FROM Parts WHERE PartName > ? AND PartName < ? "
                                     "ORDER BY PartName LIMIT ?";
const std::string kHighest = "\xf4\x8f\xbf\xbf"; // U+10FFFF in UTF-8
const char *const kCategoryPage = "SELECT PartName FROM Parts WHERE Category = ? AND PartName > ? ORDER BY PartName LIMIT ?";
const char *const kNumberPrefix = "SELECT PartName FROM (SELECT PartName FROM Parts WHERE Catalog >= ? AND Catalog < ? "
                                  "ORDER BY Catalog LIMIT ?) AS byCatalog ORDER BY PartName";
const char *const kBarcode = "SELECT PartName FROM Parts WHERE Sp3 = ? ORDER BY PartID LIMIT 1";

template<typename R>
void rawNoItem(R &raw)
{
    raw.query(R::Server ? kServerItemById : kItemById, -1);
}

// One key press in the name box: the first page of the result list, as the list's model
// reads it.
void BM_NamePrefixPage(benchmark::State &state, Engine engine, const char *prefix)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    const QString text = QString::fromLatin1(prefix);
    const std::string upper = text.toUpper().toStdString();
    compareOn(
        state, f, std::string("name prefix \"") + prefix + "\", first page",
        [&](int) { benchmark::DoNotOptimize(f.lookup->namePrefixPage(text, {}, ResultModel::PageSize)); },
        [&](auto &raw, int) { raw.query(kNamePrefixFirst, upper, upper + kHighest, ResultModel::PageSize); });
}

// Scrolling on through a one-letter prefix: the page after a name somewhere in the list.
void BM_NamePrefixLaterPage(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    auto after = [&](int i) { return f.bNames.at(size_t(i) % f.bNames.size()); };
    compareOn(
        state, f, "name prefix \"b\", a later page",
        [&](int i) {
            benchmark::DoNotOptimize(f.lookup->namePrefixPage(QStringLiteral("b"), QString::fromStdString(after(i)),
                                                              ResultModel::PageSize));
        },
        [&](auto &raw, int i) { raw.query(kNamePrefixLater, after(i), "B" + kHighest, ResultModel::PageSize); });
}

// A category chosen from its list (about 2 % of the catalogue): the first page, then a later one.
void BM_CategoryPage(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    const QString category = QStringLiteral("CATEGORY 7");
    auto after = [&](int i) { return i % 2 ? std::string() : f.names.at(size_t(i) % f.names.size()); };
    compareOn(
        state, f, "category list page",
        [&](int i) {
            benchmark::DoNotOptimize(f.lookup->listByPage(ItemLookup::Field::Category, category,
                                                          QString::fromStdString(after(i)), ResultModel::PageSize));
        },
        [&](auto &raw, int i) { raw.query(kCategoryPage, category.toStdString(), after(i), ResultModel::PageSize); });
}

void BM_ExactName(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    compareOn(
        state, f, "exact name",
        [&](int i) {
            f.lookup->byName(QString::fromStdString(f.names.at(size_t(i) % f.names.size())));
            benchmark::DoNotOptimize(f.item->text(1));
        },
        [&](auto &raw, int i) {
            raw.query(std::decay_t<decltype(raw)>::Server ? kServerItemByName : kItemByName, f.names.at(size_t(i) % f.names.size()));
        });
}

void BM_ItemId(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    compareOn(
        state, f, "item ID",
        [&](int i) {
            f.lookup->byId(QString::number(spread(f, i)));
            benchmark::DoNotOptimize(f.item->text(1));
        },
        [&](auto &raw, int i) { raw.query(std::decay_t<decltype(raw)>::Server ? kServerItemById : kItemById, spread(f, i)); });
}

void BM_ItemNumber(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    auto number = [&](int i) { return QStringLiteral("cat-%1").arg(spread(f, i), 7, 10, QLatin1Char('0')); };
    compareOn(
        state, f, "item number",
        [&](int i) {
            f.lookup->byCatalog(number(i));
            benchmark::DoNotOptimize(f.item->text(1));
        },
        [&](auto &raw, int i) {
            raw.query(std::decay_t<decltype(raw)>::Server ? kServerItemByNumber : kItemByNumber, number(i).toStdString());
        });
}

void BM_ItemNumberPrefix(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    auto prefix = [](int i) { return i % 2 ? QStringLiteral("cat-0") : QStringLiteral("cat-00012"); };
    compareOn(
        state, f, "item-number prefix",
        [&](int i) { benchmark::DoNotOptimize(f.lookup->catalogPrefix(prefix(i))); },
        [&](auto &raw, int i) {
            rawNoItem(raw);
            const std::string text = prefix(i).toStdString();
            raw.query(kNumberPrefix, text, text + kHighest, ItemLookup::TypingListLimit);
        });
}

void BM_Barcode(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    auto code = [&](int i) { return QString::number(400000000000LL + spread(f, i)); };
    compareOn(
        state, f, "barcode", [&](int i) { benchmark::DoNotOptimize(f.lookup->byBarcode(code(i))); },
        [&](auto &raw, int i) { raw.query(kBarcode, code(i).toStdString()); });
}

// The low-level list the stock tab shows at start, as its list reads it: the names counted up to
// the first CountedAtOnce and the first page, both from the partial index.
const char *const kLowLevelCount = "SELECT count(*) FROM (SELECT 1 FROM Parts WHERE InStock - LowQty < 0 LIMIT ?) AS counted";
const char *const kLowLevelSlice = "SELECT PartName FROM Parts WHERE InStock - LowQty < 0 ORDER BY PartName  LIMIT ? OFFSET ?";
void BM_LowLevelPage(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    const ResultModel::Window window = ItemLookup::lowLevelWindow(f.db);
    compareOn(
        state, f, "low-level list, count and first page",
        [&](int) {
            benchmark::DoNotOptimize(window.count({}, ResultModel::CountedAtOnce));
            benchmark::DoNotOptimize(window.slice(0, ResultModel::PageSize, false, {}));
        },
        [&](auto &raw, int) {
            raw.query(kLowLevelCount, ResultModel::CountedAtOnce);
            raw.query(kLowLevelSlice, ResultModel::PageSize, 0);
        });
}

// Each benchmark on every engine asked for, one after the other, so that their rows stand
// side by side. A server's round trip costs more than a file's read: fewer calls there.
void registerAll(const std::vector<Engine> &engines)
{
    using Body = std::function<void(benchmark::State &, Engine)>;
    const std::pair<const char *, Body> all[] = {
        {"BM_NamePrefixPage/b", [](benchmark::State &s, Engine e) { BM_NamePrefixPage(s, e, "b"); }},
        {"BM_NamePrefixPage/bo", [](benchmark::State &s, Engine e) { BM_NamePrefixPage(s, e, "bo"); }},
        {"BM_NamePrefixPage/bol", [](benchmark::State &s, Engine e) { BM_NamePrefixPage(s, e, "bol"); }},
        {"BM_NamePrefixLaterPage", BM_NamePrefixLaterPage},
        {"BM_CategoryPage", BM_CategoryPage},
        {"BM_ExactName", BM_ExactName},
        {"BM_ItemId", BM_ItemId},
        {"BM_ItemNumber", BM_ItemNumber},
        {"BM_ItemNumberPrefix", BM_ItemNumberPrefix},
        {"BM_Barcode", BM_Barcode},
        {"BM_LowLevelPage", BM_LowLevelPage},
    };
    const std::map<std::string, int> iterations = {{"BM_ExactName", 20000}, {"BM_ItemId", 20000}, {"BM_ItemNumber", 20000},
                                                   {"BM_Barcode", 20000}, {"BM_ItemNumberPrefix", 2000}};
    for (const auto &[name, body] : all) {
        const int n = iterations.count(name) ? iterations.at(name) : 5000;
        bench::registerOnEngines(name, body, engines, {10000, 100000, 1000000}, benchmark::kMicrosecond, n, n / 5);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::vector<Engine> engines = bench::enginesFromArguments(&argc, argv);
    QApplication app(argc, argv);
    registerAll(engines);
    return bench::runAndReport(&argc, argv, [] { made.clear(); });
}
