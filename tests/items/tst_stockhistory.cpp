// The "Stock History" window: an item's moves newest first, a page at a time; the date range
// and the reason narrow them; Enter on a move of an order asks for that order; Export writes
// the moves shown as CSV; Esc closes. The date boxes take a day typed whole, refuse one that
// is not a date, and go back to "Any" when emptied.
#include "Keys.h"
#include "TestSupport.h"

#include "items/StockHistoryWindow.h"
#include "store/RowView.h"
#include "store/StockMoves.h"
#include "ui/widgets/DateBox.h"

#include <QComboBox>
#include <QCalendarWidget>
#include <QKeyCombination>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace stockora;
using namespace stockora::test;

Q_DECLARE_METATYPE(QList<QKeyCombination>)

class TestStockHistory : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    ScriptedFileChooser files;
    ScriptedPrompter prompter;
    qint64 bolt = 0, nut = 0;

    // count moves of the item, one a day from 2026-01-01, alternating reasons; every tenth
    // belongs to a purchase order.
    void addMoves(qint64 partId, int count)
    {
        db->transaction([&] {
            for (int i = 0; i < count; ++i)
                db->exec(QStringLiteral("INSERT INTO StockMoves (PartID, PartName, Delta, InStockAfter, Reason, Document, UserName, "
                                        "Workstation, MovedAt) VALUES (?, 'BOLT', 1, ?, ?, ?, 'clerk', 'desk', ?)"),
                         {partId, i + 1, i % 2 ? StockMoves::calculator() : StockMoves::poReceived(),
                          i % 10 == 0 ? QVariant(StockMoves::purchaseOrderDocument(100 + i)) : QVariant(),
                          QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate) + QStringLiteral(" 10:00:00")});
        });
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        bolt = db->insert(QStringLiteral("INSERT INTO Parts (PartName) VALUES ('BOLT')"), {}, QStringLiteral("PartID"));
        nut = db->insert(QStringLiteral("INSERT INTO Parts (PartName) VALUES ('NUT')"), {}, QStringLiteral("PartID"));
        addMoves(bolt, 450);
        addMoves(nut, 3);
        files.saves.clear();
        prompter.asked.clear();
    }
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    void pagesNewestFirstWithinTheFilter_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("newest");
        QTest::newRow("all") << QDate() << QDate() << QString() << 450 << QStringLiteral("2027-03-26 10:00:00");
        QTest::newRow("one month") << QDate(2026, 2, 1) << QDate(2026, 2, 28) << QString() << 28 << QStringLiteral("2026-02-28 10:00:00");
        QTest::newRow("from a day on") << QDate(2027, 3, 20) << QDate() << QString() << 7 << QStringLiteral("2027-03-26 10:00:00");
        QTest::newRow("one reason") << QDate() << QDate() << StockMoves::calculator() << 225 << QStringLiteral("2027-03-26 10:00:00");
        QTest::newRow("none") << QDate(2020, 1, 1) << QDate(2020, 12, 31) << QString() << 0 << QString();
    }
    void pagesNewestFirstWithinTheFilter()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, reason);
        QFETCH(int, count);
        QFETCH(QString, newest);
        const StockMoveFilter filter{from, to, reason};
        QList<StockMoveRow> all;
        for (qint64 before = 0;;) {
            const QList<StockMoveRow> page = StockHistory::page(*db, bolt, filter, before, 100);
            all << page;
            if (page.size() < 100)
                break;
            before = page.last().id;
        }
        QCOMPARE(all.size(), count);
        if (count == 0)
            return;
        QCOMPARE(all.first().movedAt, newest);
        for (int i = 1; i < all.size(); ++i)
            QVERIFY(all.at(i).id < all.at(i - 1).id);
        for (const StockMoveRow &m : all)
            QVERIFY(reason.isEmpty() || m.reason == reason);
    }

    // The window from the keyboard: the list has the keys, Enter on an order's move asks for
    // it, a move without a document asks nothing, the list reads on as it scrolls, Esc closes.
    void windowFromTheKeyboard()
    {
        QPointer<StockHistoryWindow> w = new StockHistoryWindow(*db, bolt, QStringLiteral("BOLT <b>"), &files, &prompter);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->windowTitle(), StockHistoryWindow::title());
        QCOMPARE(w->itemLabel->text(), QStringLiteral("BOLT <b>"));
        QVERIFY(keys::hasFocus(w->moves));
        QCOMPARE(w->model->rowCount(), StockHistory::PageSize);
        QSignalSpy asked(w, &StockHistoryWindow::documentRequested);

        // The newest move (number 449) has no document; ten up, number 440 has.
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(asked.size(), 0);
        for (int i = 0; i < 9; ++i)
            QVERIFY(keys::press(Qt::Key_Down));
        QCOMPARE(w->model->move(w->moves->currentIndex().row()).document, StockMoves::purchaseOrderDocument(540));
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().first().toString(), QStringLiteral("PO 540"));
        QTRY_VERIFY(!w);

        w = new StockHistoryWindow(*db, bolt, QStringLiteral("BOLT"), &files, &prompter);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Down to the end of what is read: the list reads the next pages.
        QVERIFY(keys::press(Qt::Key_End, Qt::ControlModifier));
        QTRY_VERIFY(w->model->rowCount() > StockHistory::PageSize);

        // A reason chosen: only its moves.
        w->reasonFilter->setCurrentText(StockMoves::calculator());
        QCOMPARE(w->model->rowCount(), StockHistory::PageSize);
        QCOMPARE(w->model->move(0).reason, StockMoves::calculator());

        QVERIFY(keys::press(Qt::Key_Escape));
        QTRY_VERIFY(!w);
    }

    StockHistoryWindow *openWindow()
    {
        auto *w = new StockHistoryWindow(*db, bolt, QStringLiteral("BOLT"), &files, &prompter);
        w->show();
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        return w;
    }

    // An empty list says why: an item without history, or filters that leave none of it; a
    // list with lines says nothing.
    void emptyListSaysWhy()
    {
        const qint64 washer = db->insert(QStringLiteral("INSERT INTO Parts (PartName) VALUES ('WASHER')"), {}, QStringLiteral("PartID"));
        QPointer<StockHistoryWindow> w = new StockHistoryWindow(*db, washer, QStringLiteral("WASHER"), &files, &prompter);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(w->emptyLabel->isVisible());
        QCOMPARE(w->emptyLabel->text(), QStringLiteral("The stock of this item has not changed since its history began."));
        w->close();
        QTRY_VERIFY(!w);

        w = openWindow();
        QVERIFY(w);
        QVERIFY(!w->emptyLabel->isVisible());
        QVERIFY(keys::press(Qt::Key_F, Qt::AltModifier));
        QVERIFY(keys::type(QStringLiteral("20300101")));
        QCOMPARE(w->model->rowCount(), 0);
        QVERIFY(w->emptyLabel->isVisible());
        QCOMPARE(w->emptyLabel->text(), QStringLiteral("No change of the stock matches the dates and the reason chosen."));
        w->close();
    }

    // A day typed into a box showing "Any", in either form, is taken as typed and narrows the
    // list; Tab goes on to the next box. A text that is no date is refused with a message and
    // the focus back in the box, its text selected, and the list keeps its range.
    void typedDay_data()
    {
        QTest::addColumn<int>("letter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("refusal");
        const QDate none;
        QTest::newRow("from, dashed") << int(Qt::Key_F) << QStringLiteral("2026-08-01") << QStringLiteral("2026-08-01")
                                      << QDate(2026, 8, 1) << none << QString();
        QTest::newRow("from, digits only") << int(Qt::Key_F) << QStringLiteral("20260801") << QStringLiteral("2026-08-01")
                                           << QDate(2026, 8, 1) << none << QString();
        QTest::newRow("from, one-digit month and day") << int(Qt::Key_F) << QStringLiteral("2026-8-1")
                                                       << QStringLiteral("2026-08-01") << QDate(2026, 8, 1) << none << QString();
        QTest::newRow("to, digits only") << int(Qt::Key_T) << QStringLiteral("20260215") << QStringLiteral("2026-02-15") << none
                                         << QDate(2026, 2, 15) << QString();
        QTest::newRow("February 31st") << int(Qt::Key_F) << QStringLiteral("20260231") << QStringLiteral("20260231") << none
                                       << none << QStringLiteral("20260231 is not a date");
        QTest::newRow("month 13") << int(Qt::Key_T) << QStringLiteral("2026-13-01") << QStringLiteral("2026-13-01") << none
                                  << none << QStringLiteral("2026-13-01 is not a date");
        QTest::newRow("unfinished") << int(Qt::Key_F) << QStringLiteral("202608") << QStringLiteral("202608") << none << none
                                    << QStringLiteral("202608 is not a date");
    }
    void typedDay()
    {
        QFETCH(int, letter);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, refusal);
        QPointer<StockHistoryWindow> w = openWindow();
        QVERIFY(w);
        DateBox *box = letter == Qt::Key_F ? w->fromDate : w->toDate;
        QWidget *next = letter == Qt::Key_F ? static_cast<QWidget *>(w->toDate) : w->reasonFilter;
        QCOMPARE(box->text(), QString());
        QCOMPARE(box->placeholderText(), StockHistoryWindow::anyDateText());
        QVERIFY(keys::press(Qt::Key(letter), Qt::AltModifier));
        QVERIFY(keys::hasFocus(box));
        QVERIFY(keys::typeIn(box, typed));
        QVERIFY(keys::press(Qt::Key_Tab));
        if (refusal.isEmpty()) {
            QVERIFY(keys::hasFocus(next));
            QVERIFY(prompter.asked.isEmpty());
        } else {
            QTRY_COMPARE(prompter.asked.size(), 1);
            QVERIFY2(prompter.asked.first().text.contains(refusal), qPrintable(prompter.asked.first().text));
            QVERIFY(keys::hasFocus(box));
            QCOMPARE(box->selectedText(), shown);
        }
        QCOMPARE(box->text(), shown);
        QCOMPARE(w->model->filter().from, from);
        QCOMPARE(w->model->filter().to, to);
        if (w->model->rowCount() > 0) {
            QVERIFY(!from.isValid() || w->model->move(w->model->rowCount() - 1).movedAt >= from.toString(Qt::ISODate));
            QVERIFY(!to.isValid() || w->model->move(0).movedAt.startsWith(to.toString(Qt::ISODate)));
        }
        // Shift+Tab leaves backwards as Tab leaves forwards.
        if (refusal.isEmpty() && letter == Qt::Key_T) {
            QVERIFY(keys::press(Qt::Key_Backtab, Qt::ShiftModifier));
            QVERIFY(keys::hasFocus(box));
            QVERIFY(keys::press(Qt::Key_Backtab, Qt::ShiftModifier));
            QVERIFY(keys::hasFocus(w->fromDate));
        }
        w->close();
    }

    // The From box by keys: from "Any" a first Up or Down shows today; they step a day, Page
    // Up/Down a month; the letter pressed again selects the date so digits replace it; Delete
    // or Backspace on the selected date goes back to "Any".
    void keysInTheFromBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<QKeyCombination>>("pressed");
        QTest::addColumn<QString>("typedAfter");
        QTest::addColumn<QDate>("from");
        const QDate today = QDate::currentDate();
        using K = QList<QKeyCombination>;
        QTest::newRow("Up from Any") << QString() << K{Qt::Key_Up} << QString() << today;
        QTest::newRow("Down from Any") << QString() << K{Qt::Key_Down} << QString() << today;
        QTest::newRow("Up, then digits replace") << QString() << K{Qt::Key_Up} << QStringLiteral("20250102") << QDate(2025, 1, 2);
        QTest::newRow("Up steps a day") << QStringLiteral("20261231") << K{Qt::Key_Up} << QString() << QDate(2027, 1, 1);
        QTest::newRow("Page Down steps a month") << QStringLiteral("20260331") << K{Qt::Key_PageDown} << QString()
                                                 << QDate(2026, 2, 28);
        QTest::newRow("Alt+F again, digits replace") << QStringLiteral("20260801") << K{Qt::ALT | Qt::Key_F}
                                                     << QStringLiteral("20250101") << QDate(2025, 1, 1);
        QTest::newRow("Backspace on the whole date") << QStringLiteral("20260801") << K{Qt::ALT | Qt::Key_F, Qt::Key_Backspace}
                                                     << QString() << QDate();
        QTest::newRow("Delete on the whole date") << QStringLiteral("20260801") << K{Qt::CTRL | Qt::Key_A, Qt::Key_Delete}
                                                  << QString() << QDate();
    }
    void keysInTheFromBox()
    {
        QFETCH(QString, typed);
        QFETCH(QList<QKeyCombination>, pressed);
        QFETCH(QString, typedAfter);
        QFETCH(QDate, from);
        QPointer<StockHistoryWindow> w = openWindow();
        QVERIFY(w);
        QVERIFY(keys::press(Qt::Key_F, Qt::AltModifier));
        QVERIFY(keys::typeIn(w->fromDate, typed));
        for (const QKeyCombination &k : pressed)
            QVERIFY(keys::pressIn(w->fromDate, k.key(), k.keyboardModifiers()));
        QVERIFY(keys::typeIn(w->fromDate, typedAfter));
        QVERIFY(keys::press(Qt::Key_Tab));
        QVERIFY(keys::hasFocus(w->toDate));
        QCOMPARE(w->fromDate->text(), from.isValid() ? from.toString(Qt::ISODate) : QString());
        QCOMPARE(w->model->filter().from, from);
        QVERIFY(prompter.asked.isEmpty());
        w->close();
    }

    // The calendar of a box showing "Any" opens on today's month, not on the earliest month it
    // could show; of a box with a day, on that day. Enter takes the day marked, Esc takes none.
    void calendarOpensWhereTheDayIs_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("marked");
        QTest::newRow("Any") << QString() << QDate::currentDate();
        QTest::newRow("a day") << QStringLiteral("20250215") << QDate(2025, 2, 15);
    }
    void calendarOpensWhereTheDayIs()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, marked);
        QPointer<StockHistoryWindow> w = openWindow();
        QVERIFY(w);
        for (bool choose : {false, true}) {
            QVERIFY(keys::press(Qt::Key_T, Qt::AltModifier));
            QVERIFY(keys::typeIn(w->toDate, typed));
            QVERIFY(keys::pressIn(w->toDate, Qt::Key_Down, Qt::AltModifier));
            QCalendarWidget *calendar = w->toDate->calendar();
            QVERIFY(calendar);
            QTRY_VERIFY(calendar->isVisible());
            QCOMPARE(calendar->yearShown(), marked.year());
            QCOMPARE(calendar->monthShown(), marked.month());
            QCOMPARE(calendar->selectedDate(), marked);
            QVERIFY(keys::press(choose ? Qt::Key_Return : Qt::Key_Escape));
            QTRY_VERIFY(!calendar->isVisible());
            QTRY_VERIFY(keys::hasFocus(w->toDate));
            QVERIFY(w);
            QCOMPARE(w->model->filter().to, choose || !typed.isEmpty() ? marked : QDate());
            // Start the second round from an empty box again.
            QVERIFY(keys::press(Qt::Key_T, Qt::AltModifier));
            QVERIFY(keys::pressIn(w->toDate, Qt::Key_Delete));
        }
        w->close();
    }

    // Export writes the moves the filter shows, header first; a file that cannot be written
    // is said, and nothing is left of it.
    void exportWritesTheShownMoves()
    {
        QPointer<StockHistoryWindow> w = new StockHistoryWindow(*db, nut, QStringLiteral("NUT"), &files, &prompter);
        w->show();
        files.saves << folder->file(QStringLiteral("nut.csv")) << folder->file(QStringLiteral("missing/folder/nut.csv"));
        w->exportButton->click();
        QCOMPARE(folder->read(QStringLiteral("nut.csv")),
                 QByteArray("Date,Reason,Document,User,Workstation,Change,In Stock After\r\n"
                            "2026-01-03 10:00:00,PO received,,clerk,desk,+1,3\r\n"
                            "2026-01-02 10:00:00,Stock calculator,,clerk,desk,+1,2\r\n"
                            "2026-01-01 10:00:00,PO received,PO 100,clerk,desk,+1,1\r\n"));
        w->exportButton->click();
        QCOMPARE(prompter.asked.size(), 2);
        QVERIFY(prompter.asked.last().text.contains(QStringLiteral("cannot be written")));
        QVERIFY(!QFileInfo::exists(folder->file(QStringLiteral("missing/folder/nut.csv"))));
        w->close();
    }
};

QTEST_MAIN(TestStockHistory)
#include "tst_stockhistory.moc"
