// The "Stock History" window: an item's moves newest first, a page at a time; the date range
// and the reason narrow them; Enter on a move of an order asks for that order; Export writes
// the moves shown as CSV; Esc closes.
#include "Keys.h"
#include "TestSupport.h"

#include "items/StockHistoryWindow.h"
#include "store/RowView.h"
#include "store/StockMoves.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace stockora;
using namespace stockora::test;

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
