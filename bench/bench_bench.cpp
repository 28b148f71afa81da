// The bench register's import: "IMPORT and Empty Bench register" over 100,000 bench lines
// (25,000 invoices of four lines over 1,000 items, every eighth line a return) into the sample
// catalogue of 10,000 items, in one transaction, the imported bench rows emptied. Each
// iteration gets a fresh bench file; its making is not timed. Reported as bench lines per
// second. --engine postgres (or both) imports into a PostgreSQL server; the bench file is a
// file on either engine.
#include "Compare.h"
#include "SampleDatabase.h"
#include "sales/BenchRegister.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace stockora;
using stockora::bench::Engine;

namespace {

constexpr int BenchLines = 100000;
constexpr int LinesPerInvoice = 4;
constexpr int Items = 1000;

struct Fixture {
    QTemporaryDir dir;
    Database db;
    QList<qint64> items;
};
std::map<Engine, std::unique_ptr<Fixture>> made;

Fixture &fixture(Engine engine)
{
    auto &f = made[engine];
    if (!f) {
        f = std::make_unique<Fixture>();
        if (engine == Engine::File) {
            const QString path = f->dir.filePath(QStringLiteral("GL.mdb"));
            QFile::copy(bench::sampleDatabase(10000, bench::sampleFolder()), path);
            f->db.open(path);
        } else {
            f->db.open(bench::sampleServerDatabase(10000, bench::sampleFolder()));
        }
        for (const QVariantList &r : f->db.selectRows(QStringLiteral("SELECT PartID FROM Parts ORDER BY PartID LIMIT %1").arg(Items)))
            f->items << r.value(0).toLongLong();
    }
    return *f;
}

// A bench file as the bench program leaves it after a busy day.
void makeBenchFile(const QString &path, const QList<qint64> &items)
{
    QFile::remove(path);
    QString error;
    if (!Schema::createBenchDatabase(path, &error))
        qFatal("%s", qPrintable(error));
    Database bench;
    bench.open(path);
    bench.transaction([&] {
        constexpr int PerInsert = 50;
        QStringList marks(PerInsert, QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?)"));
        const QString insert = QStringLiteral("INSERT INTO BenchRegister VALUES ") + marks.join(QLatin1Char(','));
        QVariantList values;
        for (int i = 0; i < BenchLines; ++i) {
            const qint64 item = items[i % items.size()];
            const QString invoice = QStringLiteral("B%1").arg(i / LinesPerInvoice, 6, 10, QLatin1Char('0'));
            values << invoice << item << QStringLiteral("SKU%1").arg(item) << QStringLiteral("ITEM %1").arg(item)
                   << QStringLiteral("bench sale") << 2.5 << (1 + i % 3) << 2.5 * (1 + i % 3)
                   << (i % 8 == 7 ? QStringLiteral("-") : QStringLiteral("+")) << QStringLiteral("2026-03-14")
                   << QStringLiteral("BENCH %1").arg(1 + i % 2) << QStringLiteral("Ann");
            if ((i + 1) % PerInsert == 0) {
                bench.exec(insert, values);
                values.clear();
            }
        }
        for (int n = 0; n < BenchLines / LinesPerInvoice; ++n)
            bench.exec(QStringLiteral("INSERT INTO InvoiceTotal VALUES (?, 20, 1, 2, 23)"),
                       {QStringLiteral("B%1").arg(n, 6, 10, QLatin1Char('0'))});
        bench.exec(QStringLiteral("INSERT INTO Post VALUES ('admin', 'x')"));
    });
}

void BM_BenchImport(benchmark::State &state, Engine engine)
{
    Fixture &f = fixture(engine);
    const QString benchPath = f.dir.filePath(QString::fromLatin1(BenchRegister::FileName));
    for (auto _ : state) {
        state.PauseTiming();
        makeBenchFile(benchPath, f.items);
        BenchRegister bench(f.db, benchPath);
        bench.open();
        qint64 reported = 0;
        state.ResumeTiming();
        const auto outcome = bench.import(true, [&](qint64 done, qint64) { reported = done; });
        state.PauseTiming();
        if (outcome.lines != BenchLines || outcome.linesLeft != 0 || reported != BenchLines)
            state.SkipWithError("the import did not take every bench line");
        state.ResumeTiming();
    }
    state.counters["lines/s"] = benchmark::Counter(double(BenchLines), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<Engine> engines = bench::enginesFromArguments(&argc, argv);
    QCoreApplication app(argc, argv);
    for (const Engine engine : engines)
        benchmark::RegisterBenchmark((std::string("BM_BenchImport/") + bench::engineName(engine)).c_str(),
                                     [engine](benchmark::State &s) { BM_BenchImport(s, engine); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    return bench::runAndReport(&argc, argv, [] { made.clear(); });
}
