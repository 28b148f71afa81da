// The purchase-order tab through clicks and keys: opening it, the list's colours, the questions
// of CONFIRM, Received and Cancel Order, the warnings of a button pressed too early, the
// invoice number box, the order calendar, the note frame and the clicks that reach the other
// purchasing windows.
#include "Keys.h"
#include "PurchaseOrderData.h"
#include "purchasing/PurchaseTab.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <limits>

using namespace stockora;
using Answer = Prompter::Answer;
namespace keys = stockora::test::keys;

// Drives a PurchaseTab through real mouse clicks and keys, with a scripted prompter and a fixed
// clock in place of dialogs and the system date. Each test builds its orders in a fresh database
// through the PurchaseOrderData helpers, then calls makeTab to build, show and load the tab. The
// tab's outward hooks append to statuses and calls and count summaries, and the assertions compare
// those records. The assertions also check prompter.asked and the rows read back with value and
// item. Answer is registered as a metatype so the data-driven rows can carry the reply the
// prompter will give.
Q_DECLARE_METATYPE(stockora::Prompter::Answer)

class TestPurchaseTab : public QObject, public test::PurchaseOrderData
{
    Q_OBJECT
    test::ScriptedPrompter prompter;
    // Handed to the tab through Services, so any date the tab stamps is predictable. This is what
    // lets RecDate be compared with one literal date.
    test::FixedClock clock;
    // Rebuilt by each makeTab and destroyed in cleanup before the database it was given a
    // reference to.
    std::unique_ptr<PurchaseTab> tab;
    // Read through the lambda given to the tab, so a test must set it before makeTab, as doNotShow
    // does.
    bool hidePaid = true;
    // statuses collects each status-bar text in order, so statuses.last() is the text currently
    // shown. calls collects one line of text per hook the tab fires.
    QStringList statuses, calls;
    // Counts onSummaryChanged calls. A test expecting 0 proves that no change was committed.
    int summaries = 0;

    // Builds the tab over the open database with this fixture's prompter and clock and records
    // every hook. It shows the window and waits until it is active before showTab loads the list,
    // because the focus and key checks need an active window. QVERIFY inside a void helper only
    // returns from the helper, so a failed wait leaves tab set.
    void makeTab()
    {
        TaxConfig taxes;
        taxes.name1 = QStringLiteral("GST");
        taxes.name2 = QStringLiteral("PST");
        // Only the prompter and clock slots of Services are filled. The hidePaid lambda reads the
        // member on each call rather than copying its current value.
        tab = std::make_unique<PurchaseTab>(*db, Services{&prompter, nullptr, nullptr, &clock, nullptr}, AppConfig(), taxes,
                                            [this] { return hidePaid; });
        tab->setStatusText = [this](const QString &t) { statuses << t; };
        tab->onSummaryChanged = [this] { ++summaries; };
        tab->onCorrectLine = [this](qint64 no, qint64 rowid, const OrderViewLine &l) {
            calls << QStringLiteral("line %1 %2 %3 %4").arg(no).arg(int(rowid == lineRowid(no, l.part))).arg(l.part).arg(l.qty);
        };
        tab->onAdd = [this](qint64 no) { calls << QStringLiteral("add %1").arg(no); };
        tab->onCharges = [this](qint64 no, double s, double h, double d) {
            calls << QStringLiteral("charges %1 %2 %3 %4").arg(no).arg(s).arg(h).arg(d);
        };
        tab->onRecordNotFound = [this] { calls << QStringLiteral("record not found"); };
        // Large enough that the list's visible columns and the grid rows clicked below fit without
        // hiding one another.
        tab->resize(1500, 900);
        tab->show();
        tab->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tab.get()));
        tab->showTab();
    }
    // Returns the row the tab's current view gives to a row kind. That row is 1-based in the
    // view's grid, and -1 when the order has no such row, as vendorMissing shows for Total.
    int gridRow(DetailGrid::Row kind) const { return tab->currentView().grid.rowOf(kind); }
    // The widget shows grid row r at widget row r - 1, so the widget has one row fewer than the
    // view's grid (checked in gridShowsTheOrder).
    QTableWidgetItem *cell(int row, int column) const { return tab->detailGrid->item(row - 1, column); }
    // Scrolls first, so a row below the visible area, such as a total row of a long order, is
    // clicked at its real position.
    void clickCell(int row, int column)
    {
        QTableWidgetItem *item = cell(row, column);
        QVERIFY(item);
        tab->detailGrid->scrollToItem(item);
        QTest::mouseClick(tab->detailGrid->viewport(), Qt::LeftButton, {}, tab->detailGrid->visualItemRect(item).center());
    }
    // An invalid QColor means the row has no background of its own, which is how an open order's
    // state column reads.
    QColor listColor(int row, int column) const
    {
        return tab->orderList->model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    }

private slots:
    // Each test starts on a new database with an empty answer queue and no recorded hooks.
    // hidePaid goes back to true, which is the value most tests expect.
    void init()
    {
        openDatabase();
        prompter.asked.clear();
        prompter.answers.clear();
        statuses.clear();
        calls.clear();
        summaries = 0;
        hidePaid = true;
    }
    // The tab goes first because it holds a reference to the database. The database goes before
    // the folder it lives in.
    void cleanup()
    {
        tab.reset();
        db.reset();
        folder.reset();
    }

    // With no orders, the list and grid stay hidden, every state button is disabled, and Payment
    // asks nothing.
    void emptyOrderTable()
    {
        makeTab();
        QVERIFY(tab->orderList->isHidden());
        QVERIFY(tab->detailGrid->isHidden());
        for (QPushButton *b : {tab->confirmButton, tab->receivedButton, tab->completedButton, tab->cancelButton})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        // Exactly one status text, the default title, proves that no warning was shown on opening.
        QCOMPARE(statuses, QStringList{QStringLiteral("Purchases Orders")});
        QTest::mouseClick(tab->paymentButton, Qt::LeftButton);
        QVERIFY(prompter.asked.isEmpty());
    }

    // The newest order is selected; its row's columns 1 to 5 are yellow; a click or a key in
    // the list selects another row and gives the previous one its own colour back.
    void listSelection()
    {
        // The older order is received, so its row shows green in column 0. The newer order stays
        // open, and the tab selects it on opening.
        const qint64 older = addOrder();
        setState(older, QStringLiteral("received"));
        const qint64 newer = addOrder({{"WASHER", 1, 2}});
        makeTab();
        QVERIFY(tab->orderList->isVisible());
        QVERIFY(tab->detailGrid->isVisible());
        QCOMPARE(tab->currentOrderNo(), newer);
        QCOMPARE(tab->orderIdCaption->text(), QStringLiteral("Order ID#:"));
        QCOMPARE(tab->orderIdValue->text(), QString::number(newer));
        QVERIFY(tab->confirmButton->isEnabled());

        // Of the first 27 model columns, only these six are visible; column 16 is the received
        // date.
        const QList<int> shown{0, 1, 2, 3, 5, 16};
        for (int c = 0; c < 27; ++c)
            QCOMPARE(tab->orderList->isColumnHidden(c), !shown.contains(c));
        QCOMPARE(tab->orderList->model()->headerData(16, Qt::Horizontal).toString(), QStringLiteral("RecDate"));
        // The width is given in twips, at 1440 per inch. At 96 dpi this is 2130 * 96 / 1440 = 142
        // pixels.
        QCOMPARE(tab->orderList->columnWidth(2), 2130 * tab->logicalDpiX() / 1440);

        // Yellow marks the selected row's columns 1 to 5. Green is a received order's state
        // colour.
        const QColor yellow(255, 255, 0), green(192, 255, 192);
        QCOMPARE(listColor(0, 1), yellow);
        QCOMPARE(listColor(0, 5), yellow);
        QVERIFY(!listColor(0, 0).isValid()); // open: no colour
        QCOMPARE(listColor(1, 1), green);

        // Clicking column 2 of row 1 moves the selection. The test then checks that the colours
        // swap: row 1 turns yellow but keeps green in column 0, and row 0 loses its yellow.
        const QModelIndex second = tab->orderList->model()->index(1, 2);
        QTest::mouseClick(tab->orderList->viewport(), Qt::LeftButton, {}, tab->orderList->visualRect(second).center());
        QCOMPARE(tab->currentOrderNo(), older);
        QCOMPARE(listColor(1, 1), yellow);
        QCOMPARE(listColor(1, 0), green);
        QVERIFY(!listColor(0, 1).isValid());
        QVERIFY(tab->receivedBanner->isVisible());
        QVERIFY(!tab->receivedButton->isEnabled());

        // The click gave the list the focus: the keys move in it.
        QCOMPARE(keys::target(), static_cast<QWidget *>(tab->orderList));
        // Up from row 1 goes back to the newest order. The RECEIVED banner hides because that
        // order is open.
        QVERIFY(keys::press(Qt::Key_Up));
        QCOMPARE(tab->currentOrderNo(), newer);
        QVERIFY(tab->receivedBanner->isHidden());
    }

    // The grid widget shows the order's grid: texts, colours and weight.
    void gridShowsTheOrder()
    {
        // The default order, with a grand total of 115.50 and GST as its first tax row under the
        // names set in makeTab.
        const qint64 no = addOrder();
        makeTab();
        QCOMPARE(tab->detailGrid->horizontalHeaderItem(6)->text(), QStringLiteral("Ext.Price"));
        QCOMPARE(cell(1, 1)->text(), QStringLiteral("BOLT"));
        // The grand total cell carries its own styling: red bold text, right-aligned, on a light
        // cyan background.
        const int grand = gridRow(DetailGrid::Row::GrandTotal);
        QCOMPARE(cell(grand, 6)->text(), QStringLiteral("115.50"));
        QCOMPARE(cell(grand, 6)->foreground().color(), QColor(255, 0, 0));
        QCOMPARE(cell(grand, 6)->background().color(), QColor(192, 255, 255));
        QVERIFY(cell(grand, 6)->font().bold());
        QVERIFY(cell(grand, 6)->textAlignment() & Qt::AlignRight);
        QCOMPARE(cell(gridRow(DetailGrid::Row::FirstTax), 5)->text(), QStringLiteral("GST"));
        QCOMPARE(tab->detailGrid->rowCount(), tab->currentView().grid.rowCount() - 1);
        Q_UNUSED(no);
    }

    // Yes writes the grand total into Balance. No leaves the balance at 0 and the order open.
    void confirmAsks_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<double>("balance");
        QTest::newRow("yes") << Answer::Yes << 115.5;
        QTest::newRow("no") << Answer::No << 0.0;
    }
    void confirmAsks()
    {
        QFETCH(Answer, answer);
        QFETCH(double, balance);
        const qint64 no = addOrder();
        makeTab();
        prompter.answers.enqueue(answer);
        QTest::mouseClick(tab->confirmButton, Qt::LeftButton);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Send This Order?")});
        QCOMPARE(prompter.asked.first().buttons, Prompter::Buttons::YesNo);
        QCOMPARE(prompter.asked.first().title, QString());
        // An exact comparison works because the balance is copied from the grid total of 115.5,
        // not computed a second time here.
        QCOMPARE(value(no, "Balance").toDouble(), balance);
        QCOMPARE(tab->confirmButton->isEnabled(), balance == 0.0);
        QCOMPARE(summaries, balance == 0.0 ? 0 : 1);
        if (balance != 0.0) {
            // A confirmed order takes the palette's tooltip colour in column 0, so the expected
            // colour follows the platform theme.
            QCOMPARE(listColor(0, 0), QApplication::palette().color(QPalette::ToolTipBase));
            QCOMPARE(cell(gridRow(DetailGrid::Row::Balance), 6)->text(), QStringLiteral("115.50"));
        }
    }

    // A button pressed before its turn highlights the one to press first; moving the pointer
    // over the grid takes the highlight away.
    void tooEarly_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("highlighted");
        QTest::addColumn<QString>("status");
        QTest::newRow("Received on an open order") << "open" << "Received" << "CONFIRM"
                                                   << "The order is not confirmed! Click to button CONFIRM";
        QTest::newRow("Completed on an open order") << "open" << "Order Completed" << "Received"
                                                    << "The order is not received! Click to button RECEIVED";
        QTest::newRow("Completed on a confirmed order") << "confirmed" << "Order Completed" << "Received"
                                                        << "The order is not received! Click to button RECEIVED";
    }
    // Nothing is asked and nothing is written. Only the highlight and the status text change. A
    // highlighted button has the light-yellow Button colour.
    void tooEarly()
    {
        QFETCH(QString, state);
        QFETCH(QString, pressed);
        QFETCH(QString, highlighted);
        QFETCH(QString, status);
        const qint64 no = addOrder();
        setState(no, state);
        makeTab();
        // The row names select the buttons, and the next assertion checks that the expected button
        // really carries that caption.
        QPushButton *press = pressed == "Received" ? tab->receivedButton : tab->completedButton;
        QPushButton *lit = highlighted == "CONFIRM" ? tab->confirmButton : tab->receivedButton;
        QCOMPARE(press->text(), pressed);
        QTest::mouseClick(press, Qt::LeftButton);
        QVERIFY(prompter.asked.isEmpty());
        QVERIFY(tab->isHighlighted(lit));
        QCOMPARE(lit->palette().color(QPalette::Button), QColor(255, 255, 128));
        QCOMPARE(statuses.last(), status);
        // Flags are stored as -1 for set and 0 for clear.
        QCOMPARE(value(no, "Received").toInt(), state == "received" ? -1 : 0);
        QCOMPARE(value(no, "OrderComplet").toInt(), 0);
        // Two moves to different points make sure the viewport sees pointer movement.
        QTest::mouseMove(tab->detailGrid->viewport(), QPoint(40, 10));
        QTest::mouseMove(tab->detailGrid->viewport(), QPoint(41, 11));
        // QTRY_VERIFY polls the event loop, so the highlight may clear on a later event rather
        // than at once.
        QTRY_VERIFY(!tab->isHighlighted(lit));
    }

    void receiveAsks_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("yes") << Answer::Yes;
        QTest::newRow("no") << Answer::No;
    }
    // The question carries a title here, unlike CONFIRM. Yes receives the stock and stamps the
    // date; No changes nothing.
    void receiveAsks()
    {
        QFETCH(Answer, answer);
        const qint64 no = addOrder();
        setState(no, QStringLiteral("confirmed"));
        makeTab();
        prompter.answers.enqueue(answer);
        QTest::mouseClick(tab->receivedButton, Qt::LeftButton);
        QCOMPARE(prompter.texts(),
                 QStringList{QStringLiteral("Before you click YES - make sure that you have received all the parts you have ordered.\r\n"
                                            "Click NO to change quantity, price or anything in this order.\r\n"
                                            "When you confirm, you won't have access to these options anymore.\r\n\r\n"
                                            "Do you want to confirm that this order is completely received?")});
        QCOMPARE(prompter.asked.first().title, QStringLiteral("Please confirm"));
        QCOMPARE(prompter.asked.first().buttons, Prompter::Buttons::YesNo);
        const bool yes = answer == Answer::Yes;
        QCOMPARE(tab->receivedBanner->isVisible(), yes);
        QCOMPARE(tab->receivedBanner->text(), QStringLiteral("   RECEIVED"));
        QCOMPARE(tab->receivedButton->isEnabled(), !yes);
        QCOMPARE(tab->cancelButton->isEnabled(), !yes);
        // The order holds 4 BOLT, so receiving adds them to stock: 5 + 4 = 9.
        QCOMPARE(item("BOLT", "InStock").toInt(), yes ? 9 : 5);
        // An unreceived order has a null RecDate, which reads as an empty string.
        QCOMPARE(value(no, "RecDate").toString(), yes ? QStringLiteral("2026-03-15") : QString());
        if (yes) {
            QCOMPARE(listColor(0, 0), QColor(192, 255, 192));
            // Then "Order Completed" closes it without a question.
            QTest::mouseClick(tab->completedButton, Qt::LeftButton);
            // Still only the one question from Received: completing a received order asks nothing.
            QCOMPARE(prompter.asked.size(), 1);
            QVERIFY(tab->completedBanner->isVisible());
            QCOMPARE(tab->completedBanner->text(), QStringLiteral("  COMPLETED"));
            QVERIFY(!tab->completedButton->isEnabled());
            QCOMPARE(value(no, "OrderComplet").toInt(), -1);
        }
    }

    void cancelAsks_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("yes") << Answer::Yes;
        QTest::newRow("no") << Answer::No;
    }
    // The older order exists so that the list has somewhere to move after a deletion.
    void cancelAsks()
    {
        QFETCH(Answer, answer);
        const qint64 older = addOrder({{"WASHER", 1, 1}});
        const qint64 no = addOrder();
        makeTab();
        QCOMPARE(tab->currentOrderNo(), no);
        prompter.answers.enqueue(answer);
        QTest::mouseClick(tab->cancelButton, Qt::LeftButton);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("DELETE THIS ORDER ?!")});
        QCOMPARE(prompter.asked.first().buttons, Prompter::Buttons::YesNo);
        const bool yes = answer == Answer::Yes;
        QCOMPARE(value(no, "OrderNo").isValid(), !yes);
        // Cancelling removes the order's 4 BOLT from the on-order count: 10 - 4 = 6.
        QCOMPARE(item("BOLT", "InOrder").toInt(), yes ? 6 : 10);
        QCOMPARE(tab->orderList->model()->rowCount(), yes ? 1 : 2);
        // After a deletion the selection falls on the remaining older order. After No it stays
        // put.
        QCOMPARE(tab->currentOrderNo(), yes ? older : no);
    }

    // An order with payments is not deleted: the record of the money paid stays.
    void cancelPaidRefused()
    {
        // The paid state leaves 100 paid on an order of 115.50, and Cancel stays enabled so that
        // the refusal can be seen.
        const qint64 no = addOrder();
        setState(no, QStringLiteral("paid"));
        makeTab();
        QVERIFY(tab->cancelButton->isEnabled());
        QTest::mouseClick(tab->cancelButton, Qt::LeftButton);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("This order has payments. It cannot be cancelled.")});
        QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Warning);
        // The payment, both order lines and the on-order count all survive the refusal.
        QCOMPARE(value(no, "Paid").toDouble(), 100.0);
        QCOMPARE(lineCount(no), 2);
        QCOMPARE(item("BOLT", "InOrder").toInt(), 10);
        QCOMPARE(tab->currentOrderNo(), no);
    }

    // The bar's texts and cues follow the order shown: a warning about an order that was then
    // confirmed, or about another order, does not stay.
    void statusFollowsOrder_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("confirmed") << "confirm";
        QTest::newRow("another order selected") << "select";
    }
    // The received click on the open newest order sets the warning. Either a confirmation or a
    // change of selection must then restore the default title and drop the highlight.
    void statusFollowsOrder()
    {
        QFETCH(QString, then);
        const qint64 older = addOrder({{"WASHER", 1, 2}});
        setState(older, QStringLiteral("confirmed"));
        const qint64 no = addOrder();
        makeTab();
        QCOMPARE(tab->currentOrderNo(), no);
        QTest::mouseClick(tab->receivedButton, Qt::LeftButton);
        QCOMPARE(statuses.last(), QStringLiteral("The order is not confirmed! Click to button CONFIRM"));
        QVERIFY(tab->isHighlighted(tab->confirmButton));
        if (then == "confirm") {
            prompter.answers.enqueue(Answer::Yes);
            QTest::mouseClick(tab->confirmButton, Qt::LeftButton);
            QCOMPARE(value(no, "Balance").toDouble(), 115.5);
        } else {
            QTest::mouseClick(tab->orderList->viewport(), Qt::LeftButton, {},
                              tab->orderList->visualRect(tab->orderList->model()->index(1, 1)).center());
            QCOMPARE(tab->currentOrderNo(), older);
        }
        // The same default text as on opening, whichever way the order changed.
        QCOMPARE(statuses.last(), QStringLiteral("Purchases Orders"));
        QVERIFY(!tab->isHighlighted(tab->confirmButton));
    }

    // An order whose vendor is gone says so and cannot be sent.
    void vendorMissing()
    {
        const qint64 no = addOrder();
        // Renaming every vendor leaves the order pointing to a vendor name that is no longer
        // listed.
        db->exec(QStringLiteral("UPDATE Vendors SET Name = 'ACME INC'"));
        makeTab();
        QCOMPARE(tab->currentOrderNo(), no);
        QCOMPARE(statuses.last(), QStringLiteral("The vendor of this order is not in the vendor list: ACME"));
        QVERIFY(!tab->confirmButton->isEnabled());
        // Without a vendor the grid has no Total row, and CONFIRM stays disabled.
        QCOMPARE(gridRow(DetailGrid::Row::Total), -1);
        QTest::mouseClick(tab->receivedButton, Qt::LeftButton);
        QVERIFY(!tab->isHighlighted(tab->confirmButton));
        QCOMPARE(statuses.last(), QStringLiteral("The vendor of this order is not in the vendor list: ACME"));
        QTest::mouseClick(tab->paymentButton, Qt::LeftButton);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("The order must be confirmed before any payments!")});
        QCOMPARE(value(no, "Balance").toDouble(), 0.0);
    }

    // Deleting the only order returns the tab to the empty state of emptyOrderTable.
    void cancelLastOrderHidesList()
    {
        addOrder();
        makeTab();
        prompter.answers.enqueue(Answer::Yes);
        QTest::mouseClick(tab->cancelButton, Qt::LeftButton);
        QVERIFY(tab->orderList->isHidden());
        QVERIFY(tab->detailGrid->isHidden());
        QVERIFY(!tab->confirmButton->isEnabled());
        QVERIFY(!tab->cancelButton->isEnabled());
    }

    // The invoice number box: Enter with a typed number stores it; Enter without typing and
    // Esc leave the stored number alone. The box always ends hidden, showing the prompt.
    void invoiceNumber_data()
    {
        // "\b" in the typed column is a marker for pressing Backspace, not text to type.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("typed, Enter") << "INV-7" << int(Qt::Key_Return) << "INV-7";
        QTest::newRow("nothing typed, Enter") << "" << int(Qt::Key_Return) << "OLD-1";
        QTest::newRow("typed, Esc") << "INV-7" << int(Qt::Key_Escape) << "OLD-1";
        QTest::newRow("emptied, Enter") << "\b" << int(Qt::Key_Return) << "OLD-1";
    }
    void invoiceNumber()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, stored);
        const qint64 no = addOrder();
        db->exec(QStringLiteral("UPDATE Orders SET InvoiceNo = 'OLD-1' WHERE OrderNo = ?"), {no});
        makeTab();
        const int balanceRow = gridRow(DetailGrid::Row::Balance);
        QCOMPARE(cell(balanceRow, 1)->text(), QStringLiteral("Vendor Invoice No."));
        clickCell(balanceRow, 1);
        QVERIFY(tab->invoiceBox->isVisible());
        // The prompt is shown selected, so typing replaces it while Backspace empties the box. The
        // stored number is then kept, as it is when nothing is typed.
        QCOMPARE(tab->invoiceBox->text(), QStringLiteral("Type here and press 'enter'"));
        QCOMPARE(tab->invoiceBox->selectedText(), QStringLiteral("Type here and press 'enter'"));
        QTRY_VERIFY(tab->invoiceBox->hasFocus());
        // The box has focus, so the keys reach it rather than the grid.
        if (typed == "\b")
            QVERIFY(keys::press(Qt::Key_Backspace));
        else if (!typed.isEmpty())
            QVERIFY(keys::type(typed));
        QVERIFY(keys::press(Qt::Key(key)));
        // Only a typed, non-empty value followed by Return writes the number. The grid's balance
        // row, column 2, shows whatever was stored.
        QCOMPARE(value(no, "InvoiceNo").toString(), stored);
        QVERIFY(tab->invoiceBox->isHidden());
        QCOMPARE(tab->invoiceBox->text(), QStringLiteral("Type here and press 'enter'"));
        QCOMPARE(cell(gridRow(DetailGrid::Row::Balance), 2)->text(), stored);
    }

    // The order calendar writes the date of its cell's caption; Esc changes nothing.
    void calendar_data()
    {
        // A cell is picked by its column and by whether it is on the grand total row or the
        // balance row. TermDate is column 3 of the balance row; ShipDate and OrderDate are columns
        // 1 and 3 of the grand total row.
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("grandTotalRow");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("TERM DATE") << 3 << false << "TermDate" << int(Qt::Key_Return) << "2026-04-20";
        QTest::newRow("SHIP DATE") << 1 << true << "ShipDate" << int(Qt::Key_Return) << "2026-04-20";
        QTest::newRow("ORDER DATE") << 3 << true << "OrderDate" << int(Qt::Key_Return) << "2026-04-20";
        QTest::newRow("ORDER DATE, Esc") << 3 << true << "OrderDate" << int(Qt::Key_Escape) << "2026-03-01";
    }
    void calendar()
    {
        QFETCH(int, column);
        QFETCH(bool, grandTotalRow);
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QString, stored);
        const qint64 no = addOrder();
        makeTab();
        // The calendar may give focus to one of its child widgets, hence the ancestor check.
        clickCell(gridRow(grandTotalRow ? DetailGrid::Row::GrandTotal : DetailGrid::Row::Balance), column);
        QVERIFY(tab->calendar->isVisible());
        QTRY_VERIFY(tab->calendar->hasFocus() || tab->calendar->isAncestorOf(QApplication::focusWidget()));
        // The date is set directly, so only the closing key decides whether it is written. Esc
        // leaves the order date of 2026-03-01 that the default order has.
        tab->calendar->setSelectedDate(QDate(2026, 4, 20));
        QVERIFY(keys::press(Qt::Key(key)));
        QCOMPARE(value(no, field).toString(), stored);
        QVERIFY(tab->calendar->isHidden());
    }

    // Clicks on the grid reach the other windows' hooks, by the order's state.
    void gridClicks_data()
    {
        // An open order reaches all three hooks. A received order keeps only the charges hook, and
        // a completed order reaches none and asks nothing.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("expected");
        // Four clicks give three entries at most, so not every click reaches a hook. "charges 1 0
        // 0 0" is order 1 with shipping, handling and discount all at zero.
        QTest::newRow("open") << "open" << QStringList{"line 1 1 BOLT 4", "add 1", "charges 1 0 0 0"};
        QTest::newRow("received") << "received" << QStringList{"charges 1 0 0 0"};
        QTest::newRow("completed") << "completed" << QStringList{};
    }
    void gridClicks()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, expected);
        const qint64 no = addOrder();
        setState(no, state);
        makeTab();
        // Column 2 of grid row 1 is the BOLT line.
        clickCell(1, 2);
        clickCell(gridRow(DetailGrid::Row::Add), 0);
        clickCell(gridRow(DetailGrid::Row::Discount), 0);
        clickCell(gridRow(DetailGrid::Row::Total), 4);
        QCOMPARE(calls, expected);
        QVERIFY(prompter.asked.isEmpty());
    }

    // Once an order's "ADD" row was used, opening the tab comes back to that order.
    void addRowRemembered()
    {
        // Opening selects the newest order, so the older one is clicked in row 1 before ADD is
        // used on it.
        const qint64 older = addOrder();
        addOrder({{"WASHER", 1, 1}});
        makeTab();
        QTest::mouseClick(tab->orderList->viewport(), Qt::LeftButton, {},
                          tab->orderList->visualRect(tab->orderList->model()->index(1, 1)).center());
        QCOMPARE(tab->currentOrderNo(), older);
        clickCell(gridRow(DetailGrid::Row::Add), 0);
        QCOMPARE(calls, QStringList{QStringLiteral("add %1").arg(older)});
        // A third order is added after the click, so the reload that follows has a newer order
        // available and still returns to the remembered one.
        addOrder({{"NUT", 1, 1}});
        // showTab reads the list again: three rows, with the ADD order selected instead of the
        // newest.
        tab->showTab();
        QCOMPARE(tab->currentOrderNo(), older);
        QCOMPARE(tab->orderList->model()->rowCount(), 3);
    }

    // A long list is read a page at a time as it scrolls, newest first, and reaches every
    // order; an old order remembered by "ADD" is found further down.
    void longListByPages()
    {
        const qint64 oldest = addOrder();
        // The orders go in inside one transaction. They have no lines and take higher numbers than
        // the first order.
        db->transaction([&] {
            for (int i = 0; i < 450; ++i)
                db->exec(QStringLiteral("INSERT INTO Orders (PO, VendorName, OrderDate) VALUES (?, 'ACME', '2026-03-01')"),
                         {QStringLiteral("P.O. %1").arg(i)});
        });
        makeTab();
        QAbstractItemModel *model = tab->orderList->model();
        // The list is loaded in pages, so the first read holds fewer than all 451 orders, and the
        // newest order is selected.
        QVERIFY(model->rowCount() < 451); // not all read at once
        QCOMPARE(tab->currentOrderNo(), model->index(0, 0).data().toLongLong());
        // The guard stops the loop after 20 pages if the model kept saying it could fetch more.
        for (int guard = 0; guard < 20 && model->canFetchMore({}); ++guard)
            model->fetchMore({}); // what the view asks as it scrolls to the end
        QCOMPARE(model->rowCount(), 451);
        // The list runs newest first, so each order number must be below the previous one,
        // starting from the largest qint64.
        qint64 previous = std::numeric_limits<qint64>::max();
        for (int r = 0; r < model->rowCount(); ++r) {
            const qint64 no = model->index(r, 0).data().toLongLong();
            QVERIFY(no < previous);
            previous = no;
        }
        // The last of the 451 rows is the first order added.
        QCOMPARE(previous, oldest);

        // the oldest order chosen for "ADD" is selected again when the tab opens
        tab->orderList->scrollToBottom();
        // Row 450 is the last row, the oldest order, and it is only on screen after the scroll.
        QTest::mouseClick(tab->orderList->viewport(), Qt::LeftButton, {},
                          tab->orderList->visualRect(model->index(450, 1)).center());
        QCOMPARE(tab->currentOrderNo(), oldest);
        clickCell(gridRow(DetailGrid::Row::Add), 0);
        tab->showTab();
        QCOMPARE(tab->currentOrderNo(), oldest);
    }

    // What the line correction and shipping windows hand back is written and shown.
    void correctionsApplied()
    {
        const qint64 no = addOrder();
        makeTab();
        // BOLT becomes 8 at 2.5, so its line reads 20.00. The grand total rises by 11.55, from
        // 115.50 to 127.05.
        tab->applyLineCorrection(no, lineRowid(no, "BOLT"), QStringLiteral("AC-9"), 2.5, 8);
        QCOMPARE(cell(1, 5)->text(), QStringLiteral("8"));
        QCOMPARE(cell(1, 6)->text(), QStringLiteral("20.00"));
        QCOMPARE(cell(gridRow(DetailGrid::Row::GrandTotal), 6)->text(), QStringLiteral("127.05"));
        // A recomputation is not a confirmation: the order stays open until CONFIRM.
        QVERIFY(tab->confirmButton->isEnabled());
        // Shipping of 10 adds exactly 10: 127.05 becomes 137.05. The balance stays 0.00 because
        // the order is still unconfirmed.
        tab->applyCharges(no, 10, 0, 0);
        QCOMPARE(cell(gridRow(DetailGrid::Row::Shipping), 6)->text(), QStringLiteral("10.00"));
        QCOMPARE(cell(gridRow(DetailGrid::Row::GrandTotal), 6)->text(), QStringLiteral("137.05"));
        QCOMPARE(cell(gridRow(DetailGrid::Row::Balance), 6)->text(), QStringLiteral("0.00"));
        QVERIFY(tab->confirmButton->isEnabled());
        // One summary change per applied correction.
        QCOMPARE(summaries, 2);
        QVERIFY(prompter.asked.isEmpty());

        // With the part removed, the correction for its line cannot be applied. A Critical message
        // is shown, and onRecordNotFound fires once.
        db->exec(QStringLiteral("DELETE FROM Parts WHERE PartName = 'NUT'"));
        tab->applyLineCorrection(no, lineRowid(no, "NUT"), QStringLiteral("X"), 1, 1);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Record not found. You need to restart the application!")});
        QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Critical);
        QCOMPARE(calls, QStringList{QStringLiteral("record not found")});
    }

    void note_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Update") << "Call before delivery" << "Update" << "Call before delivery";
        // "Empty" is the stored text for both an emptied note and Delete. Cancel keeps the note
        // read on opening.
        QTest::newRow("Update emptied") << "" << "Update" << "Empty";
        QTest::newRow("Delete") << "Call before delivery" << "Delete" << "Empty";
        QTest::newRow("Cancel") << "Call before delivery" << "Cancel" << "old note";
    }
    void note()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, stored);
        const qint64 no = addOrder();
        db->exec(QStringLiteral("UPDATE Orders SET Note = 'old note' WHERE OrderNo = ?"), {no});
        makeTab();
        QTest::mouseClick(tab->noteButton, Qt::LeftButton);
        QVERIFY(tab->noteFrame->isVisible());
        QCOMPARE(tab->noteFrame->title(), QStringLiteral("NOTE"));
        QCOMPARE(tab->noteBox->toPlainText(), QStringLiteral("old note"));
        QCOMPARE(keys::target(), static_cast<QWidget *>(tab->noteBox));
        // Ctrl+A then Delete clears the old note, so only the typed text remains.
        QVERIFY(keys::press(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::press(Qt::Key_Delete));
        QVERIFY(keys::type(typed));
        QPushButton *b = button == "Update" ? tab->noteUpdate : button == "Delete" ? tab->noteDelete : tab->noteCancel;
        QCOMPARE(b->text(), button);
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(tab->noteFrame->isHidden());
        QCOMPARE(value(no, "Note").toString(), stored);
    }

    // Another workstation moved the order on, or cancelled it, after this tab showed it: the
    // change asked for here does not land, a message says why, and the list and the order are
    // read again (the order as it now is, or the first order when it is gone).
    void changedOnAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("state");  // the order as this tab shows it
        QTest::addColumn<QString>("action"); // what the operator does here
        QTest::addColumn<QString>("other");  // what the other workstation did meanwhile
        QTest::newRow("CONFIRM, confirmed there") << "open" << "confirm" << "confirmed";
        QTest::newRow("CONFIRM, cancelled there") << "open" << "confirm" << "deleted";
        QTest::newRow("Received, received there") << "confirmed" << "receive" << "received";
        QTest::newRow("Received, cancelled there") << "confirmed" << "receive" << "deleted";
        QTest::newRow("Order Completed, completed there") << "received" << "complete" << "completed";
        QTest::newRow("Cancel Order, received there") << "confirmed" << "cancel" << "received";
        QTest::newRow("Cancel Order, cancelled there") << "open" << "cancel" << "deleted";
        QTest::newRow("invoice number, completed there") << "received" << "invoice" << "completed";
        QTest::newRow("calendar, cancelled there") << "open" << "calendar" << "deleted";
        QTest::newRow("note, cancelled there") << "open" << "note" << "deleted";
        QTest::newRow("line corrected, received there") << "open" << "line" << "received";
        QTest::newRow("charges, completed there") << "received" << "charges" << "completed";
    }
    void changedOnAnotherWorkstation()
    {
        QFETCH(QString, state);
        QFETCH(QString, action);
        QFETCH(QString, other);
        // The second order lets the test check where the selection goes after the order is deleted
        // elsewhere.
        const qint64 older = addOrder({{"WASHER", 1, 1}});
        const qint64 no = addOrder();
        setState(no, state);
        makeTab();
        QCOMPARE(tab->currentOrderNo(), no);
        // The stock before the action. Receiving elsewhere is done by setState, which is not
        // expected to change it, so any change would come from this tab.
        const int bolt = item("BOLT", "InStock").toInt();

        // The other workstation's change is made straight in the database after the tab has read
        // the order, so the tab's view is out of date.
        if (other == "deleted") {
            db->exec(QStringLiteral("DELETE FROM OrderDetails WHERE OrderID = ?"), {no});
            db->exec(QStringLiteral("DELETE FROM Orders WHERE OrderNo = ?"), {no});
        } else {
            setState(no, other);
        }
        // One Yes covers whichever question the action asks. Actions that ask none leave it
        // unused.
        prompter.answers.enqueue(Answer::Yes); // the question the button asks, if any
        if (action == "confirm") {
            QTest::mouseClick(tab->confirmButton, Qt::LeftButton);
        } else if (action == "receive") {
            QTest::mouseClick(tab->receivedButton, Qt::LeftButton);
        } else if (action == "complete") {
            QTest::mouseClick(tab->completedButton, Qt::LeftButton);
        } else if (action == "cancel") {
            QTest::mouseClick(tab->cancelButton, Qt::LeftButton);
        } else if (action == "invoice") {
            clickCell(gridRow(DetailGrid::Row::Balance), 1);
            QTRY_VERIFY(tab->invoiceBox->hasFocus());
            QVERIFY(keys::type(QStringLiteral("INV-9")));
            QVERIFY(keys::press(Qt::Key_Return));
        } else if (action == "calendar") {
            clickCell(gridRow(DetailGrid::Row::GrandTotal), 3);
            QTRY_VERIFY(tab->calendar->hasFocus() || tab->calendar->isAncestorOf(QApplication::focusWidget()));
            tab->calendar->setSelectedDate(QDate(2026, 4, 20));
            QVERIFY(keys::press(Qt::Key_Return));
        } else if (action == "note") {
            QTest::mouseClick(tab->noteButton, Qt::LeftButton);
            QVERIFY(keys::type(QStringLiteral(" call first")));
            QTest::mouseClick(tab->noteUpdate, Qt::LeftButton);
            QVERIFY(tab->noteFrame->isHidden());
        } else if (action == "line") {
            tab->applyLineCorrection(no, lineRowid(no, "BOLT"), QStringLiteral("AC-9"), 2.5, 8);
        } else if (action == "charges") {
            tab->applyCharges(no, 10, 0, 0);
        }

        // The two warnings tell apart an order that is gone from one whose state moved on.
        const QString said = other == "deleted"
                                 ? QStringLiteral("This order is no longer in the database: it was cancelled on another "
                                                  "workstation. The list is shown again.")
                                 : QStringLiteral("This order was changed on another workstation, so nothing was changed "
                                                  "here. The order is shown again as it is now.");
        QVERIFY2(!prompter.asked.isEmpty(), "no message");
        QCOMPARE(prompter.asked.last().text, said);
        QCOMPARE(prompter.asked.last().icon, Prompter::Icon::Warning);
        // No summary, no hook call and no stock change: nothing of the action went through.
        QCOMPARE(summaries, 0);
        QCOMPARE(calls, QStringList{});
        QCOMPARE(item("BOLT", "InStock").toInt(), bolt); // nothing received here
        // A deleted order leaves one row, and the remaining older order is selected.
        if (other == "deleted") {
            QCOMPARE(tab->orderList->model()->rowCount(), 1);
            QCOMPARE(tab->currentOrderNo(), older);
        } else {
            QCOMPARE(tab->orderList->model()->rowCount(), 2);
            QCOMPARE(tab->currentOrderNo(), no);
            // The view is reread: received is set for both later states, and the banners follow
            // the flags.
            QCOMPARE(tab->currentView().received, other == "received" || other == "completed");
            QCOMPARE(tab->currentView().completed, other == "completed");
            QCOMPARE(tab->receivedBanner->isVisible(), tab->currentView().received);
            QCOMPARE(tab->completedBanner->isVisible(), other == "completed");
            QCOMPARE(tab->confirmButton->isEnabled(), false);
            // None of the edits landed: the invoice number stays null, both lines and the 0
            // shipping remain, and BOLT keeps its quantity of 4.
            QVERIFY(value(no, "InvoiceNo").isNull());
            QCOMPARE(lineCount(no), 2);
            QCOMPARE(value(no, "Shipping").toDouble(), 0.0);
            QCOMPARE(db->scalar(QStringLiteral("SELECT Qty FROM OrderDetails WHERE rowid = ?"), {lineRowid(no, "BOLT")}).toInt(), 4);
        }
    }

    // The balance the tab shows and keeps in the row: when the row cannot be written, the
    // engine's text says so, and the tab still shows the order.
    void balanceNotKept()
    {
        // Paid leaves a balance of 115.50 - 100 = 15.50. The stored Balance is set to 1 so that a
        // refused write can be seen.
        const qint64 no = addOrder();
        setState(no, QStringLiteral("paid"));
        db->exec(QStringLiteral("UPDATE Orders SET Balance = 1 WHERE OrderNo = ?"), {no});
        // A trigger aborts every update of Orders with the text "refused", which the tab shows as
        // a Critical message.
        test::refuseWrites(*db, QStringLiteral("refuse"), QStringLiteral("BEFORE UPDATE ON Orders"), QStringLiteral("refused"));
        makeTab();
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("refused")});
        QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Critical);
        QCOMPARE(tab->currentOrderNo(), no);
        // The tab still shows the balance it computed, 15.50, while the row keeps 1.
        QCOMPARE(cell(gridRow(DetailGrid::Row::Balance), 6)->text(), QStringLiteral("15.50"));
        QCOMPARE(value(no, "Balance").toDouble(), 1.0);
    }

    // With "Do not show" a completed and paid order leaves the list; without it stays lavender.
    void doNotShow_data()
    {
        // With the option ticked, only the open order is listed. Unticked, the finished order
        // stays as row 1, lavender in column 0.
        QTest::addColumn<bool>("hide");
        QTest::addColumn<int>("rows");
        QTest::newRow("ticked") << true << 1;
        QTest::newRow("not ticked") << false << 2;
    }
    void doNotShow()
    {
        QFETCH(bool, hide);
        QFETCH(int, rows);
        const qint64 done = addOrder();
        setState(done, QStringLiteral("completed"));
        // Completed, with a zero balance and fully paid, is the case the option hides.
        db->exec(QStringLiteral("UPDATE Orders SET Balance = 0, Paid = 115.5 WHERE OrderNo = ?"), {done});
        addOrder();
        hidePaid = hide;
        makeTab();
        QCOMPARE(tab->orderList->model()->rowCount(), rows);
        // Without the option the finished order sorts below the newer open order, so it is row 1.
        if (!hide)
            QCOMPARE(listColor(1, 0), QColor(192, 192, 255));
    }
};

STOCKORA_PURCHASE_TEST_MAIN(TestPurchaseTab)
#include "tst_purchasetab.moc"
