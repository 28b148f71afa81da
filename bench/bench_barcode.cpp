// Barcode labels: one label drawn and sent as 100 copies to the PDF printer (the path a click on
// the label-print picture takes, the PDF file getting one sheet a copy), and the drawing alone.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_barcode
#include "barcode/BarCode39.h"
#include "barcode/LabelPrinting.h"
#include "barcode/LabelWindow.h"
#include "store/Seams.h"
#include "ui/print/QtPrintSurface.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace stockora;

namespace {

class SilentPrompter : public Prompter
{
public:
    Answer message(const QString &, Buttons, Icon, const QString &, Answer a) override
    {
        ++messages;
        return a;
    }
    QString input(const QString &, const QString &, const QString &, std::optional<QPoint>, bool) override { return {}; }
    int messages = 0;
};

// A click's work: the label window made and drawn, 100 copies printed into a PDF file.
void BM_Label100CopiesToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    QtPrintSurface surface(dir.filePath(QStringLiteral("PDF")));
    SilentPrompter ask;
    const int pdf = int(surface.printers().size()) - 1;
    for (auto _ : state) {
        LabelWindow label;
        label.draw(QStringLiteral("BM8-100"));
        if (!LabelPrinting::print(label, surface, ask, pdf, 2, 100) || ask.messages)
            state.SkipWithError("the label was not printed");
    }
    state.counters["labels/s"] = benchmark::Counter(100.0 * state.iterations(), benchmark::Counter::kIsRate);
    QDir pdfs(dir.filePath(QStringLiteral("PDF")));
    state.counters["files"] = double(pdfs.entryList({QStringLiteral("*.pdf")}).size());
}
BENCHMARK(BM_Label100CopiesToPdf)->Unit(benchmark::kMillisecond);

// The drawing alone: 100 label pictures of a 20-character code.
void BM_Draw100Labels(benchmark::State &state)
{
    for (auto _ : state)
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(BarCode39::render(QStringLiteral("ITEM-%1-ABCDEFGHIJ").arg(i, 6, 10, QLatin1Char('0')), 65));
}
BENCHMARK(BM_Draw100Labels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
