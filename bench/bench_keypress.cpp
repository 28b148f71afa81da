// From a key press in the stock tab's name box to the repainted result list, on a main window
// with the stock tab over a copy of a sample catalogue (1,000,000 items unless other sizes are
// given on the command line). Each key goes to the focus widget as the window system sends it;
// the time runs until the list's viewport has painted what the key changed (when the key
// changed nothing there, as Backspace, until a repaint of it is done). Rounds of "clear, letter, letter,
// letter, Backspace" over prefixes of the sample's words; the median, the 90th percentile and
// the worst press are printed for one-letter prefixes, longer ones and Backspace.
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
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace stockora;
namespace keys = stockora::test::keys;

namespace {

// Notes every paint of the list's viewport.
class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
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
        tab->results->viewport()->installEventFilter(&watch);
        return keys::clickInto(tab->entry);
    }

    // One key to the focus widget, timed until the list is painted.
    bool timedPress(Qt::Key key, char ascii, Figures &into)
    {
        settle();
        watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        const bool sent = ascii ? keys::press(ascii) : keys::press(key);
        // The search runs once the character landed; the list then asks for its repaint, which
        // the window system's update request brings on a later round of the event loop.
        for (int round = 0; round < 4 && !watch.painted; ++round)
            QCoreApplication::processEvents();
        if (!watch.painted)
            tab->results->viewport()->repaint(); // the key changed nothing in the list
        into.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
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

    std::printf("| engine | items | key | presses | median | p90 | max | rows listed after the key (last round) |\n"
                "|---|---:|---|---:|---:|---:|---:|---|\n");
    for (int items : sizes) {
        for (const bench::Engine engine : engines) {
            const char *const engineName = bench::engineName(engine);
            KeyPressBench b;
            if (!b.open(items, engine)) {
                std::fprintf(stderr, "the main window did not open on the %s sample of %d items\n", engineName, items);
                return 1;
            }
            std::map<std::string, Figures> figures;
            std::map<std::string, int> rows;
            for (int round = 0; round < Rounds; ++round) {
                for (const char *word : words) {
                    if (!b.clearEntry()) {
                        std::fprintf(stderr, "the name box lost the focus\n");
                        return 1;
                    }
                    const char *kinds[] = {"1st letter", "2nd letter", "3rd letter"};
                    for (int k = 0; k < 3; ++k) {
                        if (!b.timedPress(Qt::Key_unknown, word[k], figures[kinds[k]]))
                            return 1;
                        rows[kinds[k]] = b.tab->resultModel->rowCount();
                    }
                    if (!b.timedPress(Qt::Key_Backspace, 0, figures["Backspace"]))
                        return 1;
                    rows["Backspace"] = b.tab->resultModel->rowCount();
                }
            }
            Figures all;
            for (const char *kind : {"1st letter", "2nd letter", "3rd letter", "Backspace"}) {
                const Figures &f = figures[kind];
                all.ms.insert(all.ms.end(), f.ms.begin(), f.ms.end());
                std::printf("| %s | %d | %s | %zu | %.2f ms | %.2f ms | %.2f ms | %d |\n", engineName, items, kind, f.ms.size(),
                            f.at(0.5), f.at(0.9), f.at(1.0), rows[kind]);
            }
            std::printf("| %s | %d | every key | %zu | %.2f ms | %.2f ms | %.2f ms | |\n", engineName, items, all.ms.size(),
                        all.at(0.5), all.at(0.9), all.at(1.0));
            std::fflush(stdout);
        }
    }
    bench::dropServerSamples();
    return 0;
}
