// Database maintenance over the sample catalogues of 100,000 and 1,000,000 items:
//   - PlainCopy: the database file copied byte for byte and synced to the disk (what a copy
//     program does), the yardstick for
//   - Backup: the same file copied under SQLite's read lock as BACKUP does (a consistent
//     copy while others write), written beside its place, synced, renamed;
//   - ImportStock: the "Stock" group (every Parts row) imported from the sample file into an
//     empty database in one transaction, reported as rows per second; with --engine postgres
//     (or both) also into a database on a PostgreSQL server.
// The copies are files only: a server's backup is pg_dump's work.
#include "Compare.h"
#include "SampleDatabase.h"
#include "store/DatabaseCopy.h"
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
        DatabaseImport import(db, dir.path());
        if (!import.open(from, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
        rows = import.plannedWork({0});
        // As the window does: a progress call after every batch; the longest time between two
        // calls is how long the window would go undrawn.
        QElapsedTimer sinceLast;
        sinceLast.start();
        import.setProgress(
            [&](qint64, qint64) {
                longestGapMs = std::max(longestGapMs, double(sinceLast.restart()));
                return true;
            },
            rows);
        state.ResumeTiming();
        if (!import.run(0, &error))
            state.SkipWithError(error.toUtf8().constData());
        longestGapMs = std::max(longestGapMs, double(sinceLast.elapsed()));
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["longest gap ms"] = longestGapMs;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<Engine> engines = bench::enginesFromArguments(&argc, argv);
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
