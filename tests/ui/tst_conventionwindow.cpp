// The shared window behaviour: Esc closes where asked, the first show centres the window and
// later shows keep where it was moved, and the end of the window is reported once.
#include "Keys.h"
#include "ui/ConventionWindow.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

namespace {

// Counts closedOnce calls in ends and escapePressed calls in escapes. When overridden, it swallows
// Esc instead of passing it to ConventionWindow, whose handler is what closes an EscCloses window.
class Probe : public ConventionWindow
{
public:
    explicit Probe(Options options, bool escapeOverridden = false)
        : ConventionWindow(options, nullptr, Qt::Window)
        , m_escapeOverridden(escapeOverridden)
    {
        auto *layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        layout->addWidget(box);
        // A fixed size keeps the centring comparison independent of the line edit's size hint.
        resize(200, 100);
    }
    QLineEdit *box = nullptr;
    int ends = 0;
    int escapes = 0;

protected:
    void closedOnce() override { ++ends; }
    void escapePressed() override
    {
        ++escapes;
        if (!m_escapeOverridden)
            ConventionWindow::escapePressed();
    }

private:
    bool m_escapeOverridden;
};

} // namespace

Q_DECLARE_METATYPE(stockora::ConventionWindow::Options)

class TstConventionWindow : public QObject
{
    Q_OBJECT

private slots:
    void escape_data()
    {
        QTest::addColumn<ConventionWindow::Options>("options");
        QTest::addColumn<bool>("overridden");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("escapes");
        // The columns are the options, whether Probe swallows Esc, whether the window closes, and
        // how often escapePressed ran. Without EscCloses, escapePressed is not called at all.
        QTest::newRow("Esc closes") << ConventionWindow::Options(ConventionWindow::EscCloses) << false << true << 1;
        QTest::newRow("Esc does what the window says") << ConventionWindow::Options(ConventionWindow::EscCloses) << true
                                                       << false << 1;
        QTest::newRow("Esc not asked for") << ConventionWindow::Options(ConventionWindow::CentredOnce) << false << false
                                           << 0;
    }
    void escape()
    {
        QFETCH(ConventionWindow::Options, options);
        QFETCH(bool, overridden);
        QFETCH(bool, closes);
        QFETCH(int, escapes);
        Probe w(options, overridden);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Esc is pressed inside the child line edit, so the window must catch it from a focused
        // child.
        QVERIFY(keys::clickInto(w.box));
        QVERIFY(keys::pressIn(w.box, Qt::Key_Escape));
        QCOMPARE(w.escapes, escapes);
        // The window closes, and reports its end once, only when the base handler ran.
        QCOMPARE(w.isVisible(), !closes);
        QCOMPARE(w.ends, closes ? 1 : 0);
    }

    void centredOnce_data()
    {
        QTest::addColumn<ConventionWindow::Options>("options");
        QTest::addColumn<bool>("centred");
        QTest::newRow("centred once") << ConventionWindow::Options(ConventionWindow::CentredOnce) << true;
        QTest::newRow("left where it is") << ConventionWindow::Options(ConventionWindow::EscCloses) << false;
    }
    void centredOnce()
    {
        QFETCH(ConventionWindow::Options, options);
        QFETCH(bool, centred);
        Probe w(options);
        // This position is set before the first show. CentredOnce replaces it; without CentredOnce
        // it must survive.
        w.move(3, 5);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The window's screen may be unset, so the primary screen stands in.
        const QPoint screenCentre = (w.screen() ? w.screen() : QGuiApplication::primaryScreen())->availableGeometry().center();
        const QPoint centre = w.frameGeometry().center();
        if (centred)
            QVERIFY2((centre - screenCentre).manhattanLength() <= 2, "the first show centres the window");
        else
            QCOMPARE(w.pos(), QPoint(3, 5));

        // Moved by the operator, hidden and shown again: it stays where it was put.
        w.hide();
        // In both rows the second show keeps the moved position.
        w.move(10, 12);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.pos(), QPoint(10, 12));
    }

    void endReportedOnce_data()
    {
        QTest::addColumn<QString>("how");
        // Every sequence ends closed, and ends must still be exactly 1.
        QTest::newRow("closed twice") << "close close";
        QTest::newRow("hidden, then closed twice") << "hide close close";
        QTest::newRow("closed, shown again, closed") << "close show close";
    }
    void endReportedOnce()
    {
        QFETCH(QString, how);
        Probe w(ConventionWindow::EscCloses);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.hasClosed());
        // Any step other than close or hide is treated as show.
        for (const QString &step : how.split(u' ')) {
            if (step == QLatin1String("close"))
                w.close();
            else if (step == QLatin1String("hide"))
                w.hide();
            else
                w.show();
        }
        QVERIFY(w.hasClosed());
        QCOMPARE(w.ends, 1);
    }
};

// QTEST_MAIN makes the application object the widgets and window activation need.
QTEST_MAIN(TstConventionWindow)
#include "tst_conventionwindow.moc"
