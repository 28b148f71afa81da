// "Stock at a Date": an item's level at the end of a day worked back from today's level through
// the moves made since; the report of every item or of one category, opened or printed from
// the window; a category without items says so and writes nothing; a day typed that is no
// date, or is after today, is refused with a message and nothing written.
#include "Keys.h"
#include "TestSupport.h"

#include "products/StockAtDate.h"
#include "products/StockAtDateWindow.h"
#include "store/Database.h"
#include "store/StockMoves.h"
#include "ui/widgets/DateBox.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TstStockAtDate : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    test::ScriptedPrompter prompter;
    test::RecordingShell shell;
    test::FixedClock clock;
    QPointer<StockAtDateWindow> window;
    qint64 bolt = 0, nut = 0;

    Services services() { return {&prompter, nullptr, &shell, &clock, nullptr}; }
    QString reportFile() const { return folder->file(QStringLiteral("Stock at a Date.html")); }
    QString reportText() const
    {
        QFile f(reportFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void move(qint64 partId, const char *at, int delta, int after)
    {
        db->exec(QStringLiteral("INSERT INTO StockMoves (PartID, PartName, Delta, InStockAfter, Reason, MovedAt) "
                                "VALUES (?, 'x', ?, ?, ?, ?)"),
                 {partId, delta, after, StockMoves::calculator(), QString::fromLatin1(at)});
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        prompter = {};
        shell = {};
        clock.fixed = QDateTime(QDate(2026, 12, 31), QTime(17, 0));
        for (const char *c : {"BOLTS", "NUTS", "EMPTY"})
            db->exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES (?)"), {QString::fromLatin1(c)});
        bolt = db->insert(QStringLiteral("INSERT INTO Parts (PartName, Category, InStock, VendorPrice) VALUES ('BOLT M8', 'BOLTS', 4, 0.5)"),
                          {}, QStringLiteral("PartID"));
        nut = db->insert(QStringLiteral("INSERT INTO Parts (PartName, Category, InStock, VendorPrice) VALUES ('NUT M8', 'NUTS', 30, 0.1)"),
                         {}, QStringLiteral("PartID"));
        // The moves the fixture means, not those the inserts just traced.
        db->exec(QStringLiteral("DELETE FROM StockMoves"));
        move(bolt, "2026-01-10 09:00:00", 10, 10);
        move(bolt, "2026-02-01 08:00:00", -3, 7);
        move(bolt, "2026-02-01 16:30:00", 5, 12);
        move(bolt, "2026-03-05 23:59:59", -12, 0);
        move(bolt, "2026-03-06 00:00:00", 4, 4);
        move(nut, "2026-06-01 12:00:00", 30, 30);
    }
    void cleanup()
    {
        delete window;
        db.reset();
        folder.reset();
    }

    void levelAtTheEndOfADay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("bolts");
        QTest::addColumn<int>("nuts");
        QTest::newRow("before the history") << QDate(2025, 12, 31) << 0 << 0;
        QTest::newRow("the day of the first move") << QDate(2026, 1, 10) << 10 << 0;
        QTest::newRow("two moves in a day") << QDate(2026, 2, 1) << 12 << 0;
        QTest::newRow("a move at the last second") << QDate(2026, 3, 5) << 0 << 0;
        QTest::newRow("a move at midnight") << QDate(2026, 3, 6) << 4 << 0;
        QTest::newRow("today") << QDate(2026, 12, 31) << 4 << 30;
    }
    void levelAtTheEndOfADay()
    {
        QFETCH(QDate, day);
        QFETCH(int, bolts);
        QFETCH(int, nuts);
        QCOMPARE(StockAtDate::levelAt(*db, bolt, day), qint64(bolts));
        QCOMPARE(StockAtDate::levelAt(*db, nut, day), qint64(nuts));
        QCOMPARE(StockAtDate::historyStart(*db), QDate(2026, 1, 10));
    }

    // Enter in the window writes and opens the report of the chosen day; PRINT prints it; a
    // category keeps to its items; a category without items says so and writes nothing.
    void report_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("print");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("all, opened") << QString() << false << QStringList{QStringLiteral("BOLT M8"), QStringLiteral("NUT M8")}
                                     << QStringList{};
        QTest::newRow("all, printed") << QString() << true << QStringList{QStringLiteral("BOLT M8"), QStringLiteral("NUT M8")}
                                      << QStringList{};
        QTest::newRow("one category") << QStringLiteral("BOLTS") << false << QStringList{QStringLiteral("BOLT M8")}
                                      << QStringList{QStringLiteral("NUT M8")};
        QTest::newRow("a category without items") << QStringLiteral("EMPTY") << false << QStringList{} << QStringList{};
    }
    void report()
    {
        QFETCH(QString, category);
        QFETCH(bool, print);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        window = new StockAtDateWindow(*db, services(), AppConfig());
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Stock at a Date"));
        QVERIFY(window->historyNote->text().contains(QStringLiteral("2026-01-10")));
        QCOMPARE(window->dayEdit->maximumDate(), QDate(2026, 12, 31));
        window->dayEdit->setDate(QDate(2026, 2, 1));
        if (!category.isEmpty()) {
            // The label's letter goes straight to the category.
            QVERIFY(keys::press(Qt::Key_A, Qt::AltModifier));
            QVERIFY(keys::hasFocus(window->categoryList));
            while (window->categoryList->currentText() != category)
                QVERIFY(keys::pressIn(window->categoryList, Qt::Key_Down));
        }
        if (print)
            QVERIFY(keys::press(Qt::Key_P, Qt::AltModifier));
        else
            QVERIFY(keys::press(Qt::Key_Return));
        // A button's letter clicks it as a mouse would, a moment later.
        QTRY_COMPARE(shell.opened.size() + shell.printed.size() + prompter.asked.size(), 1);
        QCOMPARE(QFile::exists(reportFile()), !shown.isEmpty());
        QCOMPARE(shell.opened.size(), !shown.isEmpty() && !print ? 1 : 0);
        QCOMPARE(shell.printed.size(), !shown.isEmpty() && print ? 1 : 0);
        QCOMPARE(prompter.asked.size(), shown.isEmpty() ? 1 : 0);
        if (shown.isEmpty()) {
            QVERIFY(prompter.asked.first().text.contains(category));
            return;
        }
        const QString html = reportText();
        QVERIFY(html.contains(StockAtDate::caption(QDate(2026, 2, 1), category)));
        for (const QString &name : shown)
            QVERIFY2(html.contains(name), qPrintable(name));
        for (const QString &name : absent)
            QVERIFY2(!html.contains(name), qPrintable(name));
        // BOLT M8 had 12 then (4 now) at 0.50: a value of 6.00.
        QVERIFY(html.contains(QStringLiteral("6.00")));
    }

    // The day typed whole over the selected date (Alt+E selects it, also when the box has the
    // focus already) is the report's day. A day after today, or a text that is no date, is said
    // by a message when the report is asked for; nothing is written and the focus is back in
    // the box with its text selected, so the next digits replace it.
    void typedDay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("action");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("refusal");
        const int enter = Qt::Key_Return, html = Qt::Key_H, print = Qt::Key_P;
        QTest::newRow("digits, Enter") << QStringLiteral("20260201") << enter << QDate(2026, 2, 1) << QString();
        QTest::newRow("dashed, PRINT") << QStringLiteral("2026-02-01") << print << QDate(2026, 2, 1) << QString();
        QTest::newRow("today, HTML Report") << QStringLiteral("20261231") << html << QDate(2026, 12, 31) << QString();
        QTest::newRow("the next day") << QStringLiteral("20270101") << html << QDate()
                                      << QStringLiteral("A day after today cannot be chosen.");
        QTest::newRow("a year on, Enter") << QStringLiteral("20271231") << enter << QDate()
                                          << QStringLiteral("A day after today cannot be chosen.");
        QTest::newRow("a year on, PRINT") << QStringLiteral("2027-12-31") << print << QDate()
                                          << QStringLiteral("A day after today cannot be chosen.");
        QTest::newRow("February 31st") << QStringLiteral("20260231") << enter << QDate()
                                       << QStringLiteral("20260231 is not a date");
        QTest::newRow("unfinished") << QStringLiteral("2026-02") << html << QDate() << QStringLiteral("2026-02 is not a date");
        QTest::newRow("emptied") << QString() << enter << QDate() << QStringLiteral("Type the day");
    }
    void typedDay()
    {
        QFETCH(QString, typed);
        QFETCH(int, action);
        QFETCH(QDate, day);
        QFETCH(QString, refusal);
        window = new StockAtDateWindow(*db, services(), AppConfig());
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(keys::hasFocus(window->dayEdit));
        QVERIFY(keys::press(Qt::Key_E, Qt::AltModifier));
        QCOMPARE(window->dayEdit->selectedText(), QStringLiteral("2026-12-31"));
        QVERIFY(keys::typeIn(window->dayEdit, typed));
        if (typed.isEmpty())
            QVERIFY(keys::pressIn(window->dayEdit, Qt::Key_Delete));
        QVERIFY(keys::press(Qt::Key(action), action == Qt::Key_Return ? Qt::NoModifier : Qt::AltModifier));
        QTRY_COMPARE(shell.opened.size() + shell.printed.size() + prompter.asked.size(), 1);
        if (!refusal.isEmpty()) {
            QVERIFY2(prompter.asked.first().text.contains(refusal), qPrintable(prompter.asked.first().text));
            QVERIFY(!QFile::exists(reportFile()));
            QTRY_VERIFY(keys::hasFocus(window->dayEdit));
            QCOMPARE(window->dayEdit->selectedText(), window->dayEdit->text());
            return;
        }
        QCOMPARE(shell.printed.size(), action == Qt::Key_P ? 1 : 0);
        QCOMPARE(window->dayEdit->text(), day.toString(Qt::ISODate));
        QVERIFY(reportText().contains(StockAtDate::caption(day, QString())));
    }

    // A database with no moves yet says every level is today's.
    void noHistoryYet()
    {
        db->exec(QStringLiteral("DELETE FROM StockMoves"));
        window = new StockAtDateWindow(*db, services(), AppConfig());
        QVERIFY(window->historyNote->text().contains(QStringLiteral("today's")));
        QCOMPARE(StockAtDate::levelAt(*db, bolt, QDate(2020, 1, 1)), qint64(4));
    }
};

QTEST_MAIN(TstStockAtDate)
#include "tst_stockatdate.moc"
