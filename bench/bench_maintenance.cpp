// Database maintenance over the sample catalogues of 100,000 and 1,000,000 items:
//   - PlainCopy: the database file copied byte for byte and synced to the disk (what a copy
//     program does), the yardstick for
//   - Backup: the same file copied under SQLite's read lock as BACKUP does (a consistent
//     copy while others write), written beside its place, synced, renamed;
//   - ImportStockVsInsertSelect: the same import into a new file against the engine's own
//     INSERT ... SELECT of the rows, side by side;
//   - ImportStock: the "Stock" group (every Parts row) imported from the sample file into an
//     empty database in one transaction, reported as rows per second; with --engine postgres
//     (or both) also into a database on a PostgreSQL server.
//   - CsvImport: a sheet of 100,000 or 1,000,000 items (every column filled, 50 categories, 30
//     locations, 200 vendors) imported into an empty database as Menu > Import Items (CSV) does,
//     reported as rows per second, with the time its preview takes.
// The copies are files only: a server's backup is pg_dump's work.
#include "Compare.h"
#include "SampleDatabase.h"
#include "store/DatabaseCopy.h"
#include "maintenance/CsvTransfer.h"
#include "maintenance/Import.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

using namespace stockora;
using stockora::bench::Engine;

namespace {

QString sample(int items) { return bench::sampleDatabase(items, bench::sampleFolder()); }

// Beside the sample, on the same disk: a copy elsewhere would measure another disk.
QString target(const QString &name) { return bench::sampleFolder() + QStringLiteral("/") + name; }

void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void BM_PlainCopy(benchmark::State &state)
{
    const QString from = sample(int(state.range(0)));
    const QString to = target(QStringLiteral("plain-copy.mdb"));
    for (auto _ : state) {
        QFile::remove(to);
        if (!QFile::copy(from, to))
            state.SkipWithError("copy failed");
        syncFile(to);
    }
    state.counters["MB"] = double(QFileInfo(from).size()) / 1e6;
    QFile::remove(to);
}

void BM_Backup(benchmark::State &state)
{
    const QString from = sample(int(state.range(0)));
    const QString to = target(QStringLiteral("Rivazurod.ibk"));
    for (auto _ : state) {
        QString error;
        if (!DatabaseCopy::copyLive(from, to, {}, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["MB"] = double(QFileInfo(from).size()) / 1e6;
    QFile::remove(to);
}

// The stock group imported from `from` into `db` as the window does it: a progress call after
// every batch; the longest time between two calls (how long the window would go undrawn) raises
// *longestGapMs. `started` is called as the rows begin to move. The rows, or -1 with the error.
qint64 importStock(Database &db, const QString &folder, const QString &from, double *longestGapMs,
                   const std::function<void()> &started, QString *error)
{
    DatabaseImport import(db, folder);
    if (!import.open(from, error))
        return -1;
    const qint64 rows = import.plannedWork({0});
    QElapsedTimer sinceLast;
    import.setProgress(
        [&](qint64, qint64) {
            *longestGapMs = std::max(*longestGapMs, double(sinceLast.restart()));
            return true;
        },
        rows);
    started();
    sinceLast.start();
    if (!import.run(0, error))
        return -1;
    *longestGapMs = std::max(*longestGapMs, double(sinceLast.elapsed()));
    return rows;
}

void BM_ImportStock(benchmark::State &state, Engine engine)
{
    const QString from = sample(int(state.range(0)));
    // On a server one database takes every run: the import empties the table first.
    const QString server = engine == Engine::Postgres ? bench::emptyServerDatabase() : QString();
    qint64 rows = 0;
    double longestGapMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir(bench::sampleFolder() + QStringLiteral("/import-XXXXXX"));
        QString error;
        Database db;
        if (server.isEmpty()) {
            const QString dest = dir.filePath(QStringLiteral("GL.mdb"));
            if (!Schema::createDatabase(dest, &error)) {
                state.SkipWithError(error.toUtf8().constData());
                break;
            }
            db.open(dest);
        } else {
            db.open(server);
            db.exec(QStringLiteral("DELETE FROM Parts"));
        }
        rows = importStock(db, dir.path(), from, &longestGapMs, [&] { state.ResumeTiming(); }, &error);
        if (rows < 0) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["longest gap ms"] = longestGapMs;
}

// The yardstick for the import on a file: the engine's own INSERT ... SELECT of every Parts row
// from the sample attached to a new, empty database of the program's layout (its indexes kept
// up to date as the rows come), in one transaction, through the plain sqlite3 C API. Against
// it, the program's import of the same rows into the same kind of database, alternately, each
// timed on its own; the figures go into the table with the other comparisons.
void BM_ImportStockVsInsertSelect(benchmark::State &state)
{
    const QString from = sample(int(state.range(0)));
    double programMs = 0, rawMs = 0, longestGapMs = 0;
    qint64 rows = 0;
    int runs = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool programNow = (turn == 0) == (runs % 2 == 0);
            QTemporaryDir dir(bench::sampleFolder() + QStringLiteral("/import-XXXXXX"));
            const QString dest = dir.filePath(QStringLiteral("GL.mdb"));
            QString error;
            if (!Schema::createDatabase(dest, &error)) {
                state.SkipWithError(error.toUtf8().constData());
                return;
            }
            QElapsedTimer timer;
            if (programNow) {
                Database db;
                db.open(dest);
                rows = importStock(db, dir.path(), from, &longestGapMs, [&] { timer.start(); }, &error);
                if (rows < 0) {
                    state.SkipWithError(error.toUtf8().constData());
                    return;
                }
                programMs += double(timer.nsecsElapsed()) / 1e6;
            } else {
                sqlite3 *raw = nullptr;
                timer.start();
                sqlite3_open_v2(QFile::encodeName(dest).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
                const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(from).replace('\'', "''") + "' AS src";
                char *message = nullptr;
                for (const char *sql : {attach.constData(), "BEGIN IMMEDIATE", "INSERT INTO main.Parts SELECT * FROM src.Parts",
                                        "COMMIT"}) {
                    if (sqlite3_exec(raw, sql, nullptr, nullptr, &message) != SQLITE_OK) {
                        state.SkipWithError(message ? message : "INSERT ... SELECT failed");
                        sqlite3_free(message);
                        sqlite3_close(raw);
                        return;
                    }
                }
                sqlite3_close(raw);
                rawMs += double(timer.nsecsElapsed()) / 1e6;
            }
        }
        ++runs;
    }
    state.counters["program rows/s"] = double(rows) * runs / (programMs / 1000.0);
    state.counters["raw rows/s"] = double(rows) * runs / (rawMs / 1000.0);
    state.counters["ratio"] = programMs / rawMs;
    state.counters["longest gap ms"] = longestGapMs;
    bench::addTableRow("file", "import of the stock group against INSERT ... SELECT", state.range(0),
                       programMs * 1000.0 / runs, rawMs * 1000.0 / runs, -1, -1);
}

// The sheet, written once beside the samples and kept.
QString itemSheet(int items)
{
    const QString path = target(QStringLiteral("items-%1.csv").arg(items));
    if (QFileInfo::exists(path))
        return path;
    QFile f(path + QStringLiteral(".part"));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray out = "PartName,Description,Category,Location,InStock,UnitPrice,Catalog,Vendor,VendorPrice,Barcode,LowQty,Note\r\n";
    for (int i = 0; i < items; ++i) {
        // The names come in no order: a sheet is sorted by what its keeper likes.
        const int k = int((qint64(i) * 7919) % items);
        out += QStringLiteral("ITEM %1,Description of item %1,CATEGORY %2,SHELF %3,%4,%5,C%1,VENDOR %6,%7,%8,%9,\r\n")
                   .arg(k, 7, 10, QLatin1Char('0'))
                   .arg(k % 50)
                   .arg(k % 30)
                   .arg(k % 500)
                   .arg(QString::number((k % 1000) / 100.0, 'f', 2))
                   .arg(k % 200)
                   .arg(QString::number((k % 700) / 100.0, 'f', 2))
                   .arg(100000000 + k)
                   .arg(k % 20)
                   .toUtf8();
        if (out.size() > (1 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
    f.close();
    QFile::rename(path + QStringLiteral(".part"), path);
    return path;
}

void BM_CsvImport(benchmark::State &state)
{
    const int items = int(state.range(0));
    const QString sheet = itemSheet(items);
    double importMs = 0, previewMs = 0;
    int runs = 0;
    for (auto _ : state) {
        QTemporaryDir dir(bench::sampleFolder() + QStringLiteral("/csv-XXXXXX"));
        const QString dest = dir.filePath(QStringLiteral("GL.mdb"));
        QString error;
        if (!Schema::createDatabase(dest, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        Database db;
        db.open(dest);
        QElapsedTimer timer;
        timer.start();
        const CsvTransfer::Preview preview = CsvTransfer::preview(sheet, CsvTransfer::Table::Items);
        previewMs += double(timer.nsecsElapsed()) / 1e6;
        timer.start();
        const CsvTransfer::Outcome out = CsvTransfer::importFile(db, sheet, CsvTransfer::Table::Items, CsvTransfer::Existing::Skip);
        importMs += double(timer.nsecsElapsed()) / 1e6;
        if (!preview.error.isEmpty() || !out.ok || out.added != items) {
            state.SkipWithError(qPrintable(preview.error + out.message));
            return;
        }
        ++runs;
    }
    state.counters["rows/s"] = double(items) * runs / (importMs / 1000.0);
    state.counters["preview ms"] = previewMs / runs;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<Engine> engines = bench::enginesFromArguments(&argc, argv);
    benchmark::RegisterBenchmark("ImportStockVsInsertSelect", BM_ImportStockVsInsertSelect)
        ->Arg(100000)
        ->Arg(1000000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2)
        ->UseRealTime();
    benchmark::RegisterBenchmark("CsvImport", BM_CsvImport)
        ->Arg(100000)
        ->Arg(1000000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2)
        ->UseRealTime();
    for (auto *b : {benchmark::RegisterBenchmark("PlainCopy", BM_PlainCopy), benchmark::RegisterBenchmark("Backup", BM_Backup)})
        b->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    // Rows per second of the clock on the wall: on a server most of the work is not this process's.
    for (const Engine engine : engines)
        benchmark::RegisterBenchmark((std::string("ImportStock/") + bench::engineName(engine)).c_str(),
                                     [engine](benchmark::State &s) { BM_ImportStock(s, engine); })
            ->Arg(100000)
            ->Arg(1000000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(engine == Engine::File ? 3 : 1)
            ->UseRealTime();
    return bench::runAndReport(&argc, argv, [] {});
}
