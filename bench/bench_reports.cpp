// The stock report over the whole catalogue: the table report writer reads every item through
// the engine as the rows come (stepped on a file, a cursor a page at a time on a server) and
// writes them to the file, so its memory stays the same at 100,000 and at 1,000,000 items.
// Counters: rows per second, the file's size, and the process's peak resident memory after
// the run (compare the sizes, each in a process of its own, with --benchmark_filter=...).
// --engine postgres (or both) runs the same on a PostgreSQL server.
#include "Compare.h"
#include "SampleDatabase.h"
#include "reports/HtmlTableReport.h"
#include "store/Database.h"
#include "store/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>
#include <memory>

using namespace stockora;
using stockora::bench::Engine;

namespace {

const QStringList kStockColumns{
    QStringLiteral("Product Name,1,L,S"), QStringLiteral("Catalog Number,2,L,S"), QStringLiteral("Category,4,L,S"),
    QStringLiteral("Location,5,L,S"),     QStringLiteral("On Stock,6,R,N"),       QStringLiteral("Unit Price,7,R,C"),
    QStringLiteral("Vendor,8,L,S"),       QStringLiteral("Vendor's Price,10,R,C"), QStringLiteral("In Order,11,R,N"),
};

std::map<std::pair<Engine, int>, std::unique_ptr<Database>> opened;

Database &database(Engine engine, int size)
{
    auto &db = opened[{engine, size}];
    if (!db) {
        db = std::make_unique<Database>();
        db->open(engine == Engine::File ? bench::sampleDatabase(size, bench::sampleFolder())
                                        : bench::sampleServerDatabase(size, bench::sampleFolder()));
    }
    return *db;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void BM_StockReport(benchmark::State &state, Engine engine)
{
    const int size = int(state.range(0));
    Database &db = database(engine, size);
    AppConfig company = AppConfig::initial(QString(), QString());
    QTemporaryDir folder;
    const TableReport writer(company, QLocale(QLocale::English, QLocale::UnitedStates));
    qint64 rows = 0, bytes = 0;
    for (auto _ : state) {
        const TableReport::Result r = writer.write(QStringLiteral("Stock Report"), folder.path(), QStringLiteral("ALL STOCK"),
                                                   kStockColumns, 8, db, QStringLiteral("SELECT * FROM Parts ORDER BY PartName"));
        if (r.outcome != TableReport::Outcome::Written || r.rows != size)
            qFatal("the report wrote %lld rows: %s", r.rows, qPrintable(r.error));
        rows += r.rows;
        bytes = QFileInfo(r.path).size();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.counters["file MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["peak RSS MB"] = peakMegabytes();
}

// The same report read a page at a time by the item number (no lock held between pages).
void BM_StockReportPaged(benchmark::State &state, Engine engine)
{
    const int size = int(state.range(0));
    Database &db = database(engine, size);
    QTemporaryDir folder;
    const TableReport writer(AppConfig::initial(QString(), QString()), QLocale(QLocale::English, QLocale::UnitedStates));
    qint64 rows = 0, bytes = 0;
    for (auto _ : state) {
        const TableReport::Result r = writer.write(
            QStringLiteral("Stock Report"), folder.path(), QStringLiteral("ALL STOCK"), kStockColumns, 8,
            pagedRows(db, QStringLiteral("SELECT * FROM Parts WHERE PartID > ? ORDER BY PartID LIMIT ?"), {}, 0, 0));
        if (r.outcome != TableReport::Outcome::Written || r.rows != size)
            qFatal("the report wrote %lld rows: %s", r.rows, qPrintable(r.error));
        rows += r.rows;
        bytes = QFileInfo(r.path).size();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.counters["file MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["peak RSS MB"] = peakMegabytes();
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<Engine> engines = bench::enginesFromArguments(&argc, argv);
    QCoreApplication app(argc, argv);
    bench::registerOnEngines("StockReport", BM_StockReport, engines, {100000, 1000000}, benchmark::kMillisecond, 3, 2);
    bench::registerOnEngines("StockReportPaged", BM_StockReportPaged, engines, {100000, 1000000}, benchmark::kMillisecond, 3, 2);
    return bench::runAndReport(&argc, argv, [] { opened.clear(); });
}
