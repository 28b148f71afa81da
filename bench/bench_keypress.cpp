// From a key press in the stock tab's name box to the repainted result list, on a main window
// with the stock tab over a copy of a sample catalogue (1,000,000 items unless other sizes are
// given on the command line). Each key goes to the focus widget as the window system sends it;
// the time runs to the LAST paint the key caused, and the repaints of the window are counted
// (one update request of the window, which paints everything that changed, is one repaint). Rounds of "clear, letter, letter,
// letter, Backspace" over prefixes of the sample's words; the median, the 90th percentile and
// the worst press are printed for one-letter prefixes, longer ones and Backspace. A second
// table walks the list of a one-letter prefix with End, Home, PageDown and PageUp.
//
// --engine postgres (or both) opens the window on the same catalogue in a fresh database on a
// PostgreSQL server instead (see SampleDatabase.h), named by the program folder's server setting.
#include "Compare.h"
#include "Keys.h"
#include "SampleDatabase.h"
#include "WindowTest.h"
#include "items/ResultList.h"
#include "items/StockController.h"
#include "items/StockTab.h"
#include "store/Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPaintEvent>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace stockora;
namespace keys = stockora::test::keys;

namespace {

// Notes the repaints of the main window after a key: each update request of the window (one
// flush of everything that changed) counts as one repaint, and the time of the last paint of
// any of its widgets is kept. STOCKORA_BENCH_TRACE_PAINTS=1 lists every paint on stderr.
class PaintWatch : public QObject
{
public:
    QWidget *window = nullptr;
    bool trace = qEnvironmentVariableIsSet("STOCKORA_BENCH_TRACE_PAINTS");
    int repaints = 0;
    qint64 lastPaintNs = -1;
    QElapsedTimer clock;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched == window)
            ++repaints;
        if (trace && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == window && event->type() != QEvent::Paint
            && clock.isValid())
            std::fprintf(stderr, "  %.2f ms event %d to %s\n", double(clock.nsecsElapsed()) / 1e6, int(event->type()),
                         watched->metaObject()->className());
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == window) {
            lastPaintNs = clock.nsecsElapsed();
            if (trace) {
                const QRect r = static_cast<QPaintEvent *>(event)->rect();
                std::fprintf(stderr, "  %.2f ms repaint %d: %s %s %d,%d %dx%d\n", double(lastPaintNs) / 1e6, repaints,
                             watched->metaObject()->className(), qPrintable(watched->objectName()), r.x(), r.y(), r.width(),
                             r.height());
            }
        }
        return QObject::eventFilter(watched, event);
    }
    void start()
    {
        repaints = 0;
        lastPaintNs = -1;
        clock.start();
    }
};

struct Figures
{
    std::vector<double> ms;
    double at(double share) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const size_t i = std::min(sorted.size() - 1, size_t(share * double(sorted.size() - 1) + 0.5));
        return sorted[i];
    }
};

class KeyPressBench : public test::WindowTest
{
public:
    ~KeyPressBench() { closeAll(); }

    // Opens the window on a copy of the sample; false when it did not come up.
    bool open(int items, bench::Engine engine)
    {
        makeFolder();
        QString target;
        if (engine == bench::Engine::File) {
            const QString sample = bench::sampleDatabase(items, bench::sampleFolder());
            QFile::remove(folder->database());
            if (!QFile::copy(sample, folder->database()))
                return false;
            target = folder->database();
        } else {
            target = bench::sampleServerDatabase(items, bench::sampleFolder());
            if (!ServerSetting::write(Database::connectionKeywords(target)))
                return false;
        }
        {
            Database db;
            db.open(target);
            db.exec(QStringLiteral("UPDATE Init SET F17 = 'Enabled'")); // the first start is decided
        }
        StockController *controller = nullptr;
        if (!openWindow([&](MainWindow &main, Session &loaded) { controller = new StockController(main, loaded, services()); }))
            return false;
        tab = controller->tab();
        w->skipLowLevelListAtLoad();
        watch.window = w.get();
        qApp->installEventFilter(&watch);
        return keys::clickInto(tab->entry);
    }

    // One key to the focus widget, timed to the last repaint of the window it caused: the
    // event loop runs until it has been quiet for 40 ms (the cursor's blink is slower).
    bool timedPress(Qt::Key key, char ascii, Figures &into, Figures &repaints)
    {
        settle();
        watch.start();
        const bool sent = ascii ? keys::press(ascii) : keys::press(key);
        qint64 quietSince = watch.clock.nsecsElapsed();
        qint64 seen = -1;
        while (watch.clock.nsecsElapsed() - quietSince < 40'000'000 && watch.clock.nsecsElapsed() < 2'000'000'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (watch.lastPaintNs != seen) {
                seen = watch.lastPaintNs;
                quietSince = watch.clock.nsecsElapsed();
            }
        }
        into.ms.push_back(watch.lastPaintNs < 0 ? 0.0 : double(watch.lastPaintNs) / 1e6);
        repaints.ms.push_back(watch.repaints);
        return sent;
    }

    // Lets every event still queued from earlier keys run, outside the timing.
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    bool clearEntry()
    {
        return keys::pressIn(tab->entry, Qt::Key_A, Qt::ControlModifier) && keys::pressIn(tab->entry, Qt::Key_Delete);
    }

    StockTab *tab = nullptr;
    PaintWatch watch;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::vector<bench::Engine> engines = bench::enginesFromArguments(&argc, argv);
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000000};
    const char *const words[] = {"bolt", "nut", "washer", "screw", "bracket", "hinge", "valve",
                                 "pipe", "cable", "switch", "relay", "fuse", "gasket", "spring"};
    constexpr int Rounds = 20; // each word this many times: 280 presses of each kind

    std::printf("| engine | items | key | presses | to the last repaint: median | p90 | max | repaints per key: median | max | rows listed "
                "after the key (last round) |\n"
                "|---|---:|---|---:|---:|---:|---:|---:|---:|---|\n");
    for (int items : sizes) {
        for (const bench::Engine engine : engines) {
            const char *const engineName = bench::engineName(engine);
            KeyPressBench b;
            if (!b.open(items, engine)) {
                std::fprintf(stderr, "the main window did not open on the %s sample of %d items\n", engineName, items);
                return 1;
            }
            std::map<std::string, Figures> figures, repaints;
            std::map<std::string, int> rows;
            for (int round = 0; round < Rounds; ++round) {
                for (const char *word : words) {
                    if (!b.clearEntry()) {
                        std::fprintf(stderr, "the name box lost the focus\n");
                        return 1;
                    }
                    const char *kinds[] = {"1st letter", "2nd letter", "3rd letter"};
                    for (int k = 0; k < 3; ++k) {
                        if (!b.timedPress(Qt::Key_unknown, word[k], figures[kinds[k]], repaints[kinds[k]]))
                            return 1;
                        rows[kinds[k]] = b.tab->resultModel->rowCount();
                    }
                    if (!b.timedPress(Qt::Key_Backspace, 0, figures["Backspace"], repaints["Backspace"]))
                        return 1;
                    rows["Backspace"] = b.tab->resultModel->rowCount();
                }
            }
            Figures all, allRepaints;
            for (const char *kind : {"1st letter", "2nd letter", "3rd letter", "Backspace"}) {
                const Figures &f = figures[kind];
                const Figures &r = repaints[kind];
                all.ms.insert(all.ms.end(), f.ms.begin(), f.ms.end());
                allRepaints.ms.insert(allRepaints.ms.end(), r.ms.begin(), r.ms.end());
                std::printf("| %s | %d | %s | %zu | %.2f ms | %.2f ms | %.2f ms | %.0f | %.0f | %d |\n", engineName, items, kind,
                            f.ms.size(), f.at(0.5), f.at(0.9), f.at(1.0), r.at(0.5), r.at(1.0), rows[kind]);
            }
            std::printf("| %s | %d | every key | %zu | %.2f ms | %.2f ms | %.2f ms | %.0f | %.0f | |\n", engineName, items,
                        all.ms.size(), all.at(0.5), all.at(0.9), all.at(1.0), allRepaints.at(0.5), allRepaints.at(1.0));
            std::fflush(stdout);

            // Walking a long list from the keyboard: a one-letter prefix (a hundred thousand
            // matches and more), Down into the list, then End, Home and PageDown, each timed to
            // its last repaint.
            std::map<std::string, Figures> walk, walkRepaints;
            std::map<std::string, int> walkRows;
            const std::vector<std::pair<const char *, Qt::Key>> walkKeys = {
                {"End", Qt::Key_End}, {"Home", Qt::Key_Home}, {"PageDown", Qt::Key_PageDown}, {"PageDown again", Qt::Key_PageDown},
                {"End again", Qt::Key_End}, {"PageUp", Qt::Key_PageUp}};
            for (int round = 0; round < Rounds; ++round) {
                for (const char *word : words) {
                    if (!b.clearEntry() || !keys::press(word[0]) || !keys::press(Qt::Key_Down)) {
                        std::fprintf(stderr, "the list could not be reached\n");
                        return 1;
                    }
                    for (const auto &[kind, key] : walkKeys) {
                        if (!b.timedPress(key, 0, walk[kind], walkRepaints[kind]))
                            return 1;
                        walkRows[kind] = b.tab->results->currentIndex().row();
                    }
                    if (!keys::press(Qt::Key_Escape))
                        return 1;
                }
            }
            std::printf("\n| engine | items | key in the list | presses | to the last repaint: median | p90 | max | repaints per key: "
                        "median | max | row reached (last round) |\n"
                        "|---|---:|---|---:|---:|---:|---:|---:|---:|---:|\n");
            for (const auto &[kind, key] : walkKeys) {
                const Figures &f = walk[kind];
                const Figures &r = walkRepaints[kind];
                std::printf("| %s | %d | %s | %zu | %.2f ms | %.2f ms | %.2f ms | %.0f | %.0f | %d |\n", engineName, items, kind,
                            f.ms.size(), f.at(0.5), f.at(0.9), f.at(1.0), r.at(0.5), r.at(1.0), walkRows[kind]);
            }
            std::fflush(stdout);
        }
    }
    bench::dropServerSamples();
    return 0;
}
