// The stock history at scale: a catalogue of 1,000,000 items with 1,000,000 stock moves, of
// which 100,000 belong to one item. What the operator waits for: the "Stock History" window's
// first page of that item (and a later one, and one narrowed by reason and dates), an item
// lookup on the stock tab with the moves beside it, a change of stock that writes its move,
// and one item's level at the end of a day. The sample's moves are written once into a working
// copy of the sample catalogue (see SampleDatabase.h).
// --engine postgres (or both) runs the same on a PostgreSQL server.
#include "Compare.h"
#include "SampleDatabase.h"
#include "items/ItemLookup.h"
#include "items/StockHistory.h"
#include "products/StockAtDate.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StockMoves.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace stockora;
using stockora::bench::Engine;

namespace {

constexpr int Moves = 1000000;
constexpr int MovesOfOne = 100000;

struct Fixture
{
    Database db;
    std::unique_ptr<RecordSet> item;
    std::unique_ptr<ItemLookup> lookup;
    qint64 middleId = 0;
    int items = 0;
};

std::map<std::pair<Engine, int>, std::unique_ptr<Fixture>> made;

Fixture &fixture(Engine engine, int items)
{
    auto &f = made[{engine, items}];
    if (f)
        return *f;
    f = std::make_unique<Fixture>();
    const QString sample = bench::sampleDatabase(items, bench::sampleFolder());
    f->db.open(engine == Engine::File ? bench::workingCopy(sample, QStringLiteral("history"))
                                      : bench::sampleServerDatabase(items, bench::sampleFolder()));
    f->items = items;
    // Item 1 gets the first hundred thousand moves, the others are spread over the catalogue;
    // half in March, half in June.
    f->db.transaction([&] {
        f->db.exec(QStringLiteral("DELETE FROM StockMoves"));
        f->db.exec(QStringLiteral("INSERT INTO StockMoves (PartID, PartName, Delta, InStockAfter, Reason, UserName, Workstation, MovedAt) "
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                  "SELECT CASE WHEN i <= ? THEN 1 ELSE 2 + (i * 7919) % ? END, 'item', 1, i, "
                                  "CASE WHEN i % 3 = 0 THEN 'PO received' ELSE 'Stock calculator' END, 'clerk', 'desk', "
                                  "CASE WHEN i % 2 = 0 THEN '2026-03-01 10:00:00' ELSE '2026-06-01 10:00:00' END FROM n"),
                   {Moves, MovesOfOne, items - 1});
    });
    f->middleId = f->db.scalar(QStringLiteral("SELECT ID FROM StockMoves WHERE PartID = 1 ORDER BY ID LIMIT 1 OFFSET ?"),
                               {MovesOfOne / 2})
                      .toLongLong();
    f->item = std::make_unique<RecordSet>(&f->db);
    f->lookup = std::make_unique<ItemLookup>(f->db, *f->item);
    return *f;
}

void BM_HistoryOpen(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(StockHistory::page(f.db, 1, {}, 0).size());
}

void BM_HistoryLaterPage(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(StockHistory::page(f.db, 1, {}, f.middleId).size());
}

void BM_HistoryNarrowed(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    StockMoveFilter filter;
    filter.from = QDate(2026, 5, 1);
    filter.to = QDate(2026, 6, 30);
    filter.reason = StockMoves::poReceived();
    for (auto _ : state)
        benchmark::DoNotOptimize(StockHistory::page(f.db, 1, filter, 0).size());
}

void BM_ItemLookupAmongMoves(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        f.lookup->byId(QString::number(1 + (qint64(++i) * 7919) % f.items));
        benchmark::DoNotOptimize(f.item->text(1));
    }
}

void BM_StockChangeWithMove(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        const qint64 part = 1 + (qint64(++i) * 104729) % f.items;
        StockMoveReason why(f.db, StockMoves::calculator());
        f.db.exec(QStringLiteral("UPDATE Parts SET InStock = COALESCE(InStock, 0) + 1 WHERE PartID = ?"), {part});
    }
}

void BM_LevelAtDate(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(StockAtDate::levelAt(f.db, 1, QDate(2026, 4, 30)));
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<Engine> engines = bench::enginesFromArguments(&argc, argv);
    QCoreApplication app(argc, argv);
    const std::pair<const char *, std::function<void(benchmark::State &, Engine)>> all[] = {
        {"BM_HistoryOpen", BM_HistoryOpen},
        {"BM_HistoryLaterPage", BM_HistoryLaterPage},
        {"BM_HistoryNarrowed", BM_HistoryNarrowed},
        {"BM_ItemLookupAmongMoves", BM_ItemLookupAmongMoves},
        {"BM_StockChangeWithMove", BM_StockChangeWithMove},
        {"BM_LevelAtDate", BM_LevelAtDate},
    };
    for (const auto &[name, body] : all)
        bench::registerOnEngines(name, body, engines, {1000000}, benchmark::kMillisecond, 200, 50);
    return bench::runAndReport(&argc, argv, [] { made.clear(); });
}
