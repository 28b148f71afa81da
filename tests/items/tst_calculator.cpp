// The item panel's calculator: key sequences in stock and price mode, driven through the
// logic, the window's buttons and real key presses; what it reports and how it closes.
#include "TestSupport.h"
#include "core/Twips.h"
#include "items/Calculator.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QtTest>

using namespace stockora;
using Mode = CalculatorState::Mode;

Q_DECLARE_METATYPE(CalculatorState::Mode)

class TestCalculator : public QObject
{
    Q_OBJECT

    enum class Driver { Logic, Buttons, Keys };

    // "E" is the button; on the keyboard it is Enter.
    static void drive(Driver driver, CalcWindow &w, CalculatorState &state, const QStringList &keys)
    {
        for (const QString &k : keys) {
            switch (driver) {
            case Driver::Logic:
                state.press(k);
                break;
            case Driver::Buttons:
                QTest::mouseClick(w.button(k), Qt::LeftButton);
                break;
            case Driver::Keys:
                if (k == QLatin1String("E"))
                    QTest::keyClick(&w, Qt::Key_Return);
                else
                    QTest::keyClick(&w, k.at(0).toLatin1());
                break;
            }
        }
    }

    void sequenceTable()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<double>("base");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<double>("result");
        QTest::addColumn<double>("reported");   // stock: the signed amount; price: the price
        QTest::addColumn<QString>("display");    // after pressing the buttons
        QTest::addColumn<QString>("typedDisplay"); // after typing the same on the keyboard

        QTest::newRow("stock 5 - 8 stops at 0") << Mode::Stock << 5.0 << QStringList{"-", "8", "E"}
                                                << true << 0.0 << -8.0 << "0" << "0";
        QTest::newRow("stock 2 + 1.5") << Mode::Stock << 2.0 << QStringList{"+", "1", ".", "5", "E"}
                                       << true << 3.5 << 1.5 << "3.5" << "3.5";
        QTest::newRow("price 12 replaces") << Mode::Price << 99.0 << QStringList{"1", "2", "E"}
                                           << true << 12.0 << 12.0 << "12" << "12";
        QTest::newRow("digit before the operator") << Mode::Stock << 5.0 << QStringList{"2"}
                                                   << false << 0.0 << 0.0 << "" << "5";
        QTest::newRow("E before the operator") << Mode::Stock << 5.0 << QStringList{"E"}
                                               << false << 0.0 << 0.0 << "" << "5";
        QTest::newRow("digit, then operator") << Mode::Stock << 5.0 << QStringList{"2", "+", "3", "E"}
                                              << true << 8.0 << 3.0 << "8" << "8";
        QTest::newRow("operator waits for digits") << Mode::Stock << 5.0 << QStringList{"-", "1"}
                                                   << false << 0.0 << 0.0 << "1" << "1";
        QTest::newRow("signs after the operator are typed text") << Mode::Stock << 10.0
                                                                 << QStringList{"-", "3", "-", "1", "E"}
                                                                 << true << 7.0 << -3.0 << "7" << "7";
        // A display without a number, or an amount no stock or price can hold, changes nothing:
        // the window reports no amount (reported NaN below).
        QTest::newRow("stock, nothing typed") << Mode::Stock << 5.0 << QStringList{"+", "E"}
                                              << true << 5.0 << qQNaN() << "5" << "5";
        QTest::newRow("price, nothing typed") << Mode::Price << 7.0 << QStringList{"E"}
                                              << true << 0.0 << qQNaN() << "" << "";
        QTest::newRow("price, only a point") << Mode::Price << 7.0 << QStringList{".", "E"}
                                             << true << 0.0 << qQNaN() << "." << ".";
        QTest::newRow("price twenty nines") << Mode::Price << 7.0 << (QStringList{"9"} + QStringList(19, "9") + QStringList{"E"})
                                            << true << 0.0 << qQNaN() << QString(20, u'9') << QString(20, u'9');
        QTest::newRow("stock past the largest count") << Mode::Stock << 999999990.0 << QStringList{"+", "1", "0", "E"}
                                                      << true << 999999990.0 << qQNaN() << "10" << "10";
        QTest::newRow("stock largest count") << Mode::Stock << 999999989.0 << QStringList{"+", "1", "0", "E"}
                                             << true << 999999999.0 << 10.0 << "999999999" << "999999999";
        QTest::newRow("negative price is 0") << Mode::Price << 0.0 << QStringList{"-", "5", "E"}
                                             << true << 0.0 << 0.0 << "0" << "0";
        QTest::newRow("keys after E do nothing") << Mode::Price << 0.0 << QStringList{"4", "E", "7", "E"}
                                                 << true << 4.0 << 4.0 << "4" << "4";
    }

    void runSequence(Driver driver)
    {
        QFETCH(Mode, mode);
        QFETCH(double, base);
        QFETCH(QStringList, keys);
        QFETCH(bool, finished);
        QFETCH(double, result);
        QFETCH(double, reported);
        QFETCH(QString, display);
        QFETCH(QString, typedDisplay);

        CalcWindow w;
        CalculatorState logic;
        QSignalSpy stock(&w, &CalcWindow::stockChange);
        QSignalSpy price(&w, &CalcWindow::priceEntered);
        QSignalSpy cancelled(&w, &CalcWindow::cancelled);
        w.start(mode, base);
        logic.start(mode, base);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        drive(driver, w, logic, keys);
        const CalculatorState &state = driver == Driver::Logic ? logic : w.state();
        QCOMPARE(state.finished(), finished);
        QCOMPARE(state.display(), driver == Driver::Keys ? typedDisplay : display);
        if (driver != Driver::Logic)
            QCOMPARE(w.displayText(), state.display());
        if (!finished) {
            if (driver != Driver::Logic)
                QVERIFY(w.isVisible());
            QCOMPARE(stock.count() + price.count() + cancelled.count(), 0);
            return;
        }
        if (qIsNaN(reported)) {
            QVERIFY(state.outcome() == CalculatorState::Outcome::Nothing
                    || state.outcome() == CalculatorState::Outcome::OutOfRange);
            if (driver == Driver::Logic)
                return;
            QVERIFY(!w.isVisible());
            QCOMPARE(stock.count() + price.count(), 0);
            return;
        }
        QVERIFY(state.outcome() == CalculatorState::Outcome::Changed);
        QCOMPARE(state.result(), result);
        if (driver == Driver::Logic)
            return;
        // The window closes and reports once; it writes nothing itself.
        QVERIFY(!w.isVisible());
        QCOMPARE(cancelled.count(), 0);
        QSignalSpy &reportedSpy = mode == Mode::Stock ? stock : price;
        QCOMPARE(stock.count() + price.count(), 1);
        QCOMPARE(reportedSpy.count(), 1);
        QCOMPARE(reportedSpy.at(0).at(0).toDouble(), reported);
    }

private slots:
    void logic_data() { sequenceTable(); }
    void logic() { runSequence(Driver::Logic); }
    void buttons_data() { sequenceTable(); }
    void buttons() { runSequence(Driver::Buttons); }
    void keys_data() { sequenceTable(); }
    void keys() { runSequence(Driver::Keys); }

    // Stock mode shows the stock and waits for the operator; price mode starts empty.
    void startShowsTheBase()
    {
        CalcWindow w;
        w.start(Mode::Stock, 17);
        QCOMPARE(w.displayText(), QStringLiteral("17"));
        QCOMPARE(w.operatorText(), QString());
        QTest::keyClick(&w, '-');
        QCOMPARE(w.operatorText(), QStringLiteral("-"));
        QCOMPARE(w.displayText(), QString());
        w.start(Mode::Price, 17);
        QCOMPARE(w.displayText(), QString());
        QCOMPARE(w.state().base(), 0.0);
    }

    // Letters before the operator are ignored; after it every character is typed text.
    void keyboardText()
    {
        CalcWindow w;
        w.start(Mode::Stock, 4);
        QTest::keyClicks(&w, QStringLiteral("x9"));
        QCOMPARE(w.displayText(), QStringLiteral("4"));
        QTest::keyClicks(&w, QStringLiteral("+2a"));
        QCOMPARE(w.displayText(), QStringLiteral("2a"));
        QTest::keyClick(&w, Qt::Key_Backspace);
        QTest::keyClick(&w, Qt::Key_Backspace);
        QTest::keyClicks(&w, QStringLiteral("3"));
        QSignalSpy stock(&w, &CalcWindow::stockChange);
        QTest::keyClick(&w, Qt::Key_Enter);
        QCOMPARE(stock.count(), 1);
        QCOMPARE(stock.at(0).at(0).toDouble(), 3.0);
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("X") << false;
        QTest::newRow("Esc") << true;
    }
    void cancel()
    {
        QFETCH(bool, byEscape);
        QWidget main;
        main.show();
        CalcWindow w;
        QSignalSpy stock(&w, &CalcWindow::stockChange);
        QSignalSpy cancelled(&w, &CalcWindow::cancelled);
        w.openOver(&main, Mode::Stock, 5);
        QVERIFY(!main.isEnabled());
        QTest::keyClicks(&w, QStringLiteral("+3"));
        if (byEscape)
            QTest::keyClick(&w, Qt::Key_Escape);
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
        bool mainEnabledOnReport = false;
        connect(&w, &CalcWindow::stockChange, this, [&] { mainEnabledOnReport = main.isEnabled(); });
        connect(&w, &CalcWindow::priceEntered, this, [&] { mainEnabledOnReport = main.isEnabled(); });
        w.openOver(&main, mode, 5);
        QVERIFY(w.isVisible());
        QVERIFY(!main.isEnabled());
        QCOMPARE(w.pos(), main.frameGeometry().topLeft()
                              + QPoint(twipsToPixels(1766, &main), twipsToPixels(down, &main, true)));
        QTest::keyClicks(&w, QStringLiteral("+1"));
        QTest::keyClick(&w, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QVERIFY(main.isEnabled());
        QVERIFY(mainEnabledOnReport);
    }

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

QTEST_MAIN(TestCalculator)
#include "tst_calculator.moc"
