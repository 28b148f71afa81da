// The item panel's calculator: key sequences in stock and price mode, driven through the
// logic, the window's buttons and real key presses; what it reports and how it closes.
#include "Keys.h"
#include "TestSupport.h"
#include "ui/Twips.h"
#include "items/Calculator.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QtTest>

using namespace stockora;
using Mode = CalculatorState::Mode;
using Outcome = CalculatorState::Outcome;
namespace keys = stockora::test::keys;

// Lets both enums be used as QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(CalculatorState::Mode)
Q_DECLARE_METATYPE(CalculatorState::Outcome)

class TestCalculator : public QObject
{
    Q_OBJECT

    enum class Driver { Logic, Buttons, Keys };

    // "E" is the button; on the keyboard it is Enter, sent where the window system sends it.
    [[nodiscard]] static bool drive(Driver driver, CalcWindow &w, CalculatorState &state, const QStringList &pressed)
    {
        for (const QString &k : pressed) {
            switch (driver) {
            // The logic driver feeds the bare state and never touches the window.
            case Driver::Logic:
                state.press(k);
                break;
            case Driver::Buttons:
                // Clicks the window's button whose key text is k. w.button must return that button
                // for every key in the tables.
                QTest::mouseClick(w.button(k), Qt::LeftButton);
                break;
            case Driver::Keys:
                if (!w.isVisible())
                    break; // the window closed: the key goes elsewhere
                // "E" is sent as Return, and every other key as its first Latin-1 character. A key
                // that cannot be delivered returns false, which fails the caller's QVERIFY.
                if (!(k == QLatin1String("E") ? keys::pressIn(&w, Qt::Key_Return) : keys::pressIn(&w, k.at(0).toLatin1())))
                    return false;
                break;
            }
        }
        return true;
    }
    // Opens the window the way the stock tab does and waits until keys reach it.
    [[nodiscard]] static bool open(CalcWindow &w, Mode mode, double base, QWidget *over = nullptr)
    {
        // The test waits for activation and keyboard focus. Without them, the first typed keys
        // could reach another window and the sequence would go wrong.
        w.openOver(over, mode, base);
        return QTest::qWaitForWindowActive(&w) && keys::hasFocus(&w);
    }
    // Builds the optional first key, then count nines, then E. For example, nines(20, "+") gives
    // "+", twenty "9" keys and "E", 22 keys in all.
    static QStringList nines(int count, const QString &first = QString())
    {
        QStringList out;
        if (!first.isEmpty())
            out << first;
        for (int i = 0; i < count; ++i)
            out << QStringLiteral("9");
        return out << QStringLiteral("E");
    }

    // One table run by three drivers. display is what the state shows after the keys, and
    // typedDisplay differs where typing and clicking differ. In "stock 5 - 8 stops at 0", 5 − 8 =
    // −3 is held at 0 for the result, while −8 is reported.
    void sequenceTable()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<double>("base");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<double>("result");
        QTest::addColumn<double>("reported");   // stock: the signed amount; price: the price
        QTest::addColumn<QString>("display");    // after pressing the buttons
        QTest::addColumn<QString>("typedDisplay"); // after typing the same on the keyboard

        const QString twentyNines(20, QLatin1Char('9'));
        QTest::newRow("stock 5 - 8 stops at 0") << Mode::Stock << 5.0 << QStringList{"-", "8", "E"}
                                                << Outcome::Changed << 0.0 << -8.0 << "0" << "0";
        QTest::newRow("stock 2 + 1.5") << Mode::Stock << 2.0 << QStringList{"+", "1", ".", "5", "E"}
                                       << Outcome::Changed << 3.5 << 1.5 << "3.5" << "3.5";
        QTest::newRow("price 12 replaces") << Mode::Price << 99.0 << QStringList{"1", "2", "E"}
                                           << Outcome::Changed << 12.0 << 12.0 << "12" << "12";
        // A clicked digit before the operator empties the display. A typed digit is ignored, so
        // the stock 5 stays shown.
        QTest::newRow("digit before the operator") << Mode::Stock << 5.0 << QStringList{"2"}
                                                   << Outcome::Pending << 0.0 << 0.0 << "" << "5";
        QTest::newRow("E before the operator") << Mode::Stock << 5.0 << QStringList{"E"}
                                               << Outcome::Pending << 0.0 << 0.0 << "" << "5";
        // The digit before the operator counts for nothing: 5 + 3 = 8.
        QTest::newRow("digit, then operator") << Mode::Stock << 5.0 << QStringList{"2", "+", "3", "E"}
                                              << Outcome::Changed << 8.0 << 3.0 << "8" << "8";
        QTest::newRow("operator waits for digits") << Mode::Stock << 5.0 << QStringList{"-", "1"}
                                                   << Outcome::Pending << 0.0 << 0.0 << "1" << "1";
        // After the operator, "3-1" is text, and only its leading number 3 counts: 10 − 3 = 7,
        // reported as −3.
        QTest::newRow("signs after the operator are typed text") << Mode::Stock << 10.0
                                                                 << QStringList{"-", "3", "-", "1", "E"}
                                                                 << Outcome::Changed << 7.0 << -3.0 << "7" << "7";
        QTest::newRow("negative price is 0") << Mode::Price << 0.0 << QStringList{"-", "5", "E"}
                                             << Outcome::Changed << 0.0 << 0.0 << "0" << "0";
        // The first E ends the entry. The later 7 and E change neither the result nor the number
        // of reports.
        QTest::newRow("keys after E do nothing") << Mode::Price << 0.0 << QStringList{"4", "E", "7", "E"}
                                                 << Outcome::Changed << 4.0 << 4.0 << "4" << "4";
        QTest::newRow("price 0 is a price") << Mode::Price << 0.0 << QStringList{"0", "E"}
                                            << Outcome::Changed << 0.0 << 0.0 << "0" << "0";
        // Nine nines, 999999999, is still accepted. Twenty nines below, and 999999999 + 1 at the
        // end, are refused instead.
        QTest::newRow("price at the largest amount") << Mode::Price << 0.0 << (nines(9))
                                                     << Outcome::Changed << 999999999.0 << 999999999.0
                                                     << "999999999" << "999999999";
        // A display without a number changes nothing: the entry ends as if cancelled, and the
        // stock shows as it stays.
        QTest::newRow("stock, nothing typed") << Mode::Stock << 5.0 << QStringList{"+", "E"}
                                              << Outcome::Nothing << 5.0 << 0.0 << "5" << "5";
        QTest::newRow("price, nothing typed") << Mode::Price << 7.0 << QStringList{"E"}
                                              << Outcome::Nothing << 0.0 << 0.0 << "" << "";
        QTest::newRow("price, only a point") << Mode::Price << 7.0 << QStringList{".", "E"}
                                             << Outcome::Nothing << 0.0 << 0.0 << "." << ".";
        // An amount no stock or price can hold is refused, never wrapped round.
        QTest::newRow("stock + twenty nines") << Mode::Stock << 5.0 << nines(20, QStringLiteral("+"))
                                              << Outcome::OutOfRange << 0.0 << 0.0 << twentyNines << twentyNines;
        QTest::newRow("stock - twenty nines") << Mode::Stock << 5.0 << nines(20, QStringLiteral("-"))
                                              << Outcome::OutOfRange << 0.0 << 0.0 << twentyNines << twentyNines;
        QTest::newRow("price, twenty nines") << Mode::Price << 0.0 << nines(20)
                                             << Outcome::OutOfRange << 0.0 << 0.0 << twentyNines << twentyNines;
        QTest::newRow("stock pushed past the largest amount") << Mode::Stock << 999999999.0
                                                              << QStringList{"+", "1", "E"}
                                                              << Outcome::OutOfRange << 0.0 << 0.0 << "1" << "1";
    }

    void runSequence(Driver driver)
    {
        QFETCH(Mode, mode);
        QFETCH(double, base);
        QFETCH(QStringList, keys);
        QFETCH(Outcome, outcome);
        QFETCH(double, result);
        QFETCH(double, reported);
        QFETCH(QString, display);
        QFETCH(QString, typedDisplay);
        // Any outcome other than Pending means the entry has ended.
        const bool finished = outcome != Outcome::Pending;

        CalcWindow w;
        CalculatorState logic;
        // Spies on all four reports, so that the checks can require exactly one in total when the
        // entry ends and none while it is pending.
        QSignalSpy stock(&w, &CalcWindow::stockChange);
        QSignalSpy price(&w, &CalcWindow::priceEntered);
        QSignalSpy cancelled(&w, &CalcWindow::cancelled);
        QSignalSpy refused(&w, &CalcWindow::refused);
        // The bare state is started for every driver, but it is read only under the logic driver.
        // The other drivers read the window's own state.
        logic.start(mode, base);
        if (driver == Driver::Logic)
            w.start(mode, base);
        else
            QVERIFY(open(w, mode, base));

        QVERIFY(drive(driver, w, logic, keys));
        const CalculatorState &state = driver == Driver::Logic ? logic : w.state();
        QCOMPARE(state.finished(), finished);
        QCOMPARE(state.outcome(), outcome);
        // Only the keyboard driver uses the typed column.
        QCOMPARE(state.display(), driver == Driver::Keys ? typedDisplay : display);
        // The window's visible text must mirror its state's display.
        if (driver != Driver::Logic)
            QCOMPARE(w.displayText(), state.display());
        // A pending entry keeps the window open and must not have reported anything yet.
        if (!finished) {
            if (driver != Driver::Logic)
                QVERIFY(w.isVisible());
            QCOMPARE(stock.count() + price.count() + cancelled.count() + refused.count(), 0);
            return;
        }
        // Refused entries take no value, so result is not compared for them.
        if (outcome != Outcome::OutOfRange)
            QCOMPARE(state.result(), result);
        if (driver == Driver::Logic)
            return;
        // The window closes and reports once; it writes nothing itself.
        QVERIFY(!w.isVisible());
        QCOMPARE(stock.count() + price.count() + cancelled.count() + refused.count(), 1);
        switch (outcome) {
        case Outcome::Changed: {
            // Stock mode reports through stockChange and price mode through priceEntered. The
            // first argument is the reported value: the signed amount for stock, the price itself
            // for price.
            QSignalSpy &reportedSpy = mode == Mode::Stock ? stock : price;
            QCOMPARE(reportedSpy.count(), 1);
            QCOMPARE(reportedSpy.at(0).at(0).toDouble(), reported);
            break;
        }
        case Outcome::Nothing:
            QCOMPARE(cancelled.count(), 1);
            break;
        case Outcome::OutOfRange:
            QCOMPARE(refused.count(), 1);
            QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("The amount must be a number from 0 to 999999999."));
            break;
        // Never reached here, since a pending entry already returned above. It is listed so that
        // the switch names every outcome.
        case Outcome::Pending:
            break;
        }
    }

private slots:
    // Every row of the table runs three times: on the bare logic, through the window's buttons and
    // through real key presses.
    void logic_data() { sequenceTable(); }
    void logic() { runSequence(Driver::Logic); }
    void buttons_data() { sequenceTable(); }
    void buttons() { runSequence(Driver::Buttons); }
    void keys_data() { sequenceTable(); }
    void keys() { runSequence(Driver::Keys); }

    // Stock mode shows the stock and waits for the operator; price mode starts empty.
    void startShowsTheBase()
    {
        // The stock shows at once and there is no operator yet. Pressing '-' shows the operator
        // and clears the display for the amount.
        CalcWindow w;
        QVERIFY(open(w, Mode::Stock, 17));
        QCOMPARE(w.displayText(), QStringLiteral("17"));
        QCOMPARE(w.operatorText(), QString());
        QVERIFY(keys::pressIn(&w, '-'));
        QCOMPARE(w.operatorText(), QStringLiteral("-"));
        QCOMPARE(w.displayText(), QString());
        // Restarting in price mode ignores the base of 17: the display is empty and the base is 0.
        w.start(Mode::Price, 17);
        QCOMPARE(w.displayText(), QString());
        QCOMPARE(w.state().base(), 0.0);
    }

    // Letters before the operator are ignored; after it every character is typed text.
    void keyboardText()
    {
        // "x9" comes before any operator, so both characters are ignored and the stock 4 stays
        // shown. After "+", "2a" is kept as text.
        CalcWindow w;
        QVERIFY(open(w, Mode::Stock, 4));
        QVERIFY(keys::typeIn(&w, QStringLiteral("x9")));
        QCOMPARE(w.displayText(), QStringLiteral("4"));
        QVERIFY(keys::typeIn(&w, QStringLiteral("+2a")));
        QCOMPARE(w.displayText(), QStringLiteral("2a"));
        // The two backspaces remove "a" and "2", leaving "3". The keypad Enter key then finishes
        // the entry like Return and reports +3.
        QVERIFY(keys::pressIn(&w, Qt::Key_Backspace));
        QVERIFY(keys::pressIn(&w, Qt::Key_Backspace));
        QVERIFY(keys::typeIn(&w, QStringLiteral("3")));
        QSignalSpy stock(&w, &CalcWindow::stockChange);
        QVERIFY(keys::pressIn(&w, Qt::Key_Enter));
        QCOMPARE(stock.count(), 1);
        QCOMPARE(stock.at(0).at(0).toDouble(), 3.0);
    }

    // Typed text counts by the number it starts with; without one the entry changes nothing.
    void typedTextWithoutLeadingNumber_data()
    {
        // "x5" has no leading number and changes nothing. "5x" counts as 5, and ".5" as 0.5.
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<double>("reported");
        QTest::newRow("price, letter first") << Mode::Price << "x5" << Outcome::Nothing << 0.0;
        QTest::newRow("price, letter after") << Mode::Price << "5x" << Outcome::Changed << 5.0;
        QTest::newRow("price, point first") << Mode::Price << ".5" << Outcome::Changed << 0.5;
        QTest::newRow("stock, letter first") << Mode::Stock << "+a1" << Outcome::Nothing << 0.0;
    }
    void typedTextWithoutLeadingNumber()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, typed);
        QFETCH(Outcome, outcome);
        QFETCH(double, reported);
        CalcWindow w;
        QSignalSpy stock(&w, &CalcWindow::stockChange);
        QSignalSpy price(&w, &CalcWindow::priceEntered);
        QSignalSpy cancelled(&w, &CalcWindow::cancelled);
        QVERIFY(open(w, mode, 7));
        QVERIFY(keys::typeIn(&w, typed));
        QVERIFY(keys::pressIn(&w, Qt::Key_Return));
        // The window closes whether the entry changed something or nothing.
        QVERIFY(!w.isVisible());
        QCOMPARE(w.state().outcome(), outcome);
        QCOMPARE(cancelled.count(), outcome == Outcome::Nothing ? 1 : 0);
        QSignalSpy &reportedSpy = mode == Mode::Stock ? stock : price;
        QCOMPARE(reportedSpy.count(), outcome == Outcome::Changed ? 1 : 0);
        if (outcome == Outcome::Changed)
            QCOMPARE(reportedSpy.at(0).at(0).toDouble(), reported);
    }

    // Cancels by the window's X button or by the Escape key.
    void cancel_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("X") << false;
        QTest::newRow("Esc") << true;
    }
    void cancel()
    {
        QFETCH(bool, byEscape);
        // The main window is disabled while the calculator is open and enabled again on cancel.
        // The typed "+3" must not be reported.
        QWidget main;
        main.show();
        CalcWindow w;
        QSignalSpy stock(&w, &CalcWindow::stockChange);
        QSignalSpy cancelled(&w, &CalcWindow::cancelled);
        QVERIFY(open(w, Mode::Stock, 5, &main));
        QVERIFY(!main.isEnabled());
        QVERIFY(keys::typeIn(&w, QStringLiteral("+3")));
        if (byEscape)
            QVERIFY(keys::pressIn(&w, Qt::Key_Escape));
        else
            QTest::mouseClick(w.button(QStringLiteral("X")), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QVERIFY(main.isEnabled());
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(stock.count(), 0);
    }

    // Over the main window, which is disabled until the entry ends and enabled when the result
    // is reported, so that it can put the focus back into its name box.
    void opensOverTheMainWindow_data()
    {
        // down is the vertical offset in twips, which differs by mode. The horizontal offset, 1766
        // twips, is the same for both.
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("down");
        QTest::newRow("stock") << Mode::Stock << 1700;
        QTest::newRow("price") << Mode::Price << 2300;
    }
    void opensOverTheMainWindow()
    {
        QFETCH(Mode, mode);
        QFETCH(int, down);
        QWidget main;
        main.move(100, 80);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        CalcWindow w;
        // Each lambda records whether the main window was already enabled when the result was
        // emitted. mainEnabledOnReport proves it was enabled before the report, not after.
        bool mainEnabledOnReport = false;
        connect(&w, &CalcWindow::stockChange, this, [&] { mainEnabledOnReport = main.isEnabled(); });
        connect(&w, &CalcWindow::priceEntered, this, [&] { mainEnabledOnReport = main.isEnabled(); });
        QVERIFY(open(w, mode, 5, &main));
        QVERIFY(w.isVisible());
        QVERIFY(!main.isEnabled());
        // Placed at the main window's outer top-left plus the offset. Passing true converts the
        // vertical twips.
        QCOMPARE(w.pos(), main.frameGeometry().topLeft()
                              + QPoint(twipsToPixels(1766, &main), twipsToPixels(down, &main, true)));
        QVERIFY(keys::typeIn(&w, QStringLiteral("+1")));
        QVERIFY(keys::pressIn(&w, Qt::Key_Return));
        QVERIFY(!w.isVisible());
        QVERIFY(main.isEnabled());
        QVERIFY(mainEnabledOnReport);
    }

    // Checks a frameless tool window of 2220 × 3195 twips. Each key's button is labelled with its
    // key. NoFocus lets a click leave the keyboard focus where it was, and X carries the tooltip
    // "Cancel".
    void lookAndKeys()
    {
        CalcWindow w;
        QCOMPARE(w.objectName(), QStringLiteral("Calc"));
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(w.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(w.size(), QSize(twipsToPixels(2220, &w), twipsToPixels(3195, &w, true)));
        for (const char *key : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "+", "-", "E"}) {
            const QString k = QString::fromLatin1(key);
            QVERIFY2(w.button(k) && w.button(k)->text() == k, qPrintable(k));
            QCOMPARE(w.button(k)->focusPolicy(), Qt::NoFocus);
        }
        QCOMPARE(w.button(QStringLiteral("X"))->toolTip(), QStringLiteral("Cancel"));
    }
};

// Creates the application and runs each private slot. The moc include is needed because a Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestCalculator)
#include "tst_calculator.moc"
