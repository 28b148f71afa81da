// Payments to a vendor against one purchase order: the booking rules, and the payment window
// opened from the purchase-order tab through its keys and buttons.
#include "Keys.h"
#include "PurchaseOrderData.h"
#include "purchasing/PaymentWindow.h"
#include "purchasing/PurchaseOrders.h"
#include "purchasing/PurchaseTab.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace stockora;
using Answer = Prompter::Answer;
namespace keys = stockora::test::keys;

// Registers PaymentResult with Qt's meta-type system so it can be a QTest data column in
// booking_data and be read back with QFETCH.
Q_DECLARE_METATYPE(stockora::PaymentResult)

class TestPayments : public QObject, public test::PurchaseOrderData
{
    Q_OBJECT
    test::ScriptedPrompter prompter;
    // A fixed clock handed to the tab. The window test expects the date box to open on one fixed
    // day and the booked PaidDate to be that same day, which a real clock would not give.
    test::FixedClock clock;
    // Built only by makeTab, so the booking-only tests leave it null. cleanup resets it before db
    // because the tab was constructed on *db.
    std::unique_ptr<PurchaseTab> tab;
    // Counts onSummaryChanged calls. The window tests expect 1 after each booked payment, and 0
    // when the window is left without booking or the amount is refused.
    int summaries = 0;

    // A confirmed order whose balance is 114.50.
    qint64 confirmedOrder(const QString &state = QStringLiteral("confirmed"))
    {
        // setState moves the order out of the open state, which pay requires (see
        // openOrderRefused).
        const qint64 no = addOrder();
        setState(no, state);
        // Total and Balance are forced to 114.5 whatever the order's lines add up to, so every
        // booking row and every window test starts from the same balance. Paid is left as created
        // and reads as 0.00.
        db->exec(QStringLiteral("UPDATE Orders SET Total = 114.5, Balance = 114.5 WHERE OrderNo = ?"), {no});
        return no;
    }
    QString paidAndBalance(qint64 no)
    {
        // Both amounts go through formatAmount and are joined by a space, so one QCOMPARE checks
        // the pair: paying 100 on 114.5 gives "100.00 14.50", and paying 200 after agreeing gives
        // "200.00 -85.50".
        return formatAmount(value(no, "Paid").toDouble()) + ' ' + formatAmount(value(no, "Balance").toDouble());
    }
    void makeTab()
    {
        // The Services list puts the scripted prompter in the first slot and the fixed clock in
        // the fourth; the other slots are null. The final callable always returns true.
        tab = std::make_unique<PurchaseTab>(*db, Services{&prompter, nullptr, nullptr, &clock, nullptr}, AppConfig(),
                                            TaxConfig(), [] { return true; });
        // Hooked before showTab, so anything showTab signalled would also be counted. The tests
        // that leave the window without booking expect the count still at 0.
        tab->onSummaryChanged = [this] { ++summaries; };
        tab->resize(1400, 900);
        tab->show();
        // A failed QVERIFY here only returns from makeTab. The failure is still recorded, and the
        // calling test then fails on its next check.
        QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
        tab->showTab();
    }
    // Opens the window with the tab's "Payment" button; null when none opened.
    PaymentWindow *openWindow()
    {
        // On an order that is not confirmed, this click shows a warning instead of a window (see
        // openOrderWarns), and paymentWindow() is then null.
        QTest::mouseClick(tab->paymentButton, Qt::LeftButton);
        PaymentWindow *w = tab->paymentWindow();
        // Waiting for activation makes the following keys::type and keys::press reach the window
        // rather than the tab. On timeout, null is returned so the caller's QVERIFY(w) fails.
        if (w && !QTest::qWaitForWindowActive(w))
            return nullptr;
        return w;
    }
    QString gridText(DetailGrid::Row kind)
    {
        // rowOf's number is one more than the QTableWidget row index, hence row - 1. Column 6 is
        // the cell whose text the tests read as that row's amount.
        const int row = tab->currentView().grid.rowOf(kind);
        return tab->detailGrid->item(row - 1, 6)->text();
    }

private slots:
    void init()
    {
        // Each test gets a fresh database, so orders from an earlier test never show in a tab's
        // list; orderGoneWhileWindowOpen counts exactly one row.
        openDatabase();
        // Cleared so that prompter.texts() holds only the current test's messages and no queued
        // answer carries over.
        prompter.asked.clear();
        prompter.answers.clear();
        summaries = 0;
    }
    void cleanup()
    {
        // The tab goes first because it refers to *db; the database goes before the folder that
        // holds it.
        tab.reset();
        db.reset();
        folder.reset();
    }

    // Payments in sequence on a balance of 114.50: what the order holds after the last one.
    void booking_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<bool>("aboveAgreed");
        QTest::addColumn<PaymentResult>("last");
        QTest::addColumn<QString>("paidBalance");
        QTest::addColumn<bool>("referenceWritten");
        // A row runs its amounts in order on one fresh order. "last" is the result of the final
        // call only, while paidBalance and the reference describe the order after all of them.
        QTest::newRow("two payments to zero") << QStringList{"100", "14.50"} << false << PaymentResult::Booked << "114.50 0.00" << true;
        QTest::newRow("first of them") << QStringList{"100"} << false << PaymentResult::Booked << "100.00 14.50" << true;
        QTest::newRow("the whole balance") << QStringList{"114.5"} << false << PaymentResult::Booked << "114.50 0.00" << true;
        // Paying more than the balance needs the operator's word; a negative amount is refused.
        QTest::newRow("more than the balance") << QStringList{"200"} << false << PaymentResult::AboveBalance << "0.00 114.50" << false;
        QTest::newRow("more than the balance, agreed") << QStringList{"200"} << true << PaymentResult::Booked << "200.00 -85.50" << true;
        // The first payment is booked as CHQ 1. The second, 1 against a balance of 0, is refused
        // as above the balance, so the order keeps CHQ 1 and its date.
        QTest::newRow("after the balance is paid") << QStringList{"114.5", "1"} << false << PaymentResult::AboveBalance << "114.50 0.00" << true;
        QTest::newRow("negative amount") << QStringList{"-10"} << true << PaymentResult::Negative << "0.00 114.50" << false;
        // "0.00" and "0" differ: the first books a zero payment and writes a reference and date,
        // the second books nothing and leaves them empty.
        QTest::newRow("0.00 is a zero payment") << QStringList{"0.00"} << false << PaymentResult::Booked << "0.00 114.50" << true;
        QTest::newRow("0 books nothing") << QStringList{"0"} << false << PaymentResult::NothingBooked << "0.00 114.50" << false;
        QTest::newRow("empty books nothing") << QStringList{""} << false << PaymentResult::NothingBooked << "0.00 114.50" << false;
        QTest::newRow("text is refused") << QStringList{"abc"} << false << PaymentResult::NotANumber << "0.00 114.50" << false;
        // The whole text must be a number; a number followed by words is refused rather than read
        // up to its last digit.
        QTest::newRow("leading digits are refused") << QStringList{"10 dollars"} << false << PaymentResult::NotANumber << "0.00 114.50" << false;
    }
    void booking()
    {
        QFETCH(QStringList, amounts);
        QFETCH(bool, aboveAgreed);
        QFETCH(PaymentResult, last);
        QFETCH(QString, paidBalance);
        QFETCH(bool, referenceWritten);
        const qint64 no = confirmedOrder();
        PurchaseOrders orders(*db, TaxConfig());
        // Only a starting value: each row holds at least one amount, so it is always replaced
        // before the compare.
        PaymentResult result = PaymentResult::NotFound;
        int n = 0, booked = 0;
        for (const QString &amount : amounts) {
            ++n;
            // Payment n gets reference "CHQ n" and a date n days after day 20, so the stored
            // reference and date show which payment was the last one booked.
            result = orders.pay(no, amount, QStringLiteral("CHQ %1").arg(n), QDate(2026, 3, 20 + n), aboveAgreed);
            if (result == PaymentResult::Booked)
                booked = n;
        }
        // n now names the last booked payment, or 0 when none was. For "after the balance is
        // paid", booked is 1, so the checks expect CHQ 1 and day 21 even though two payments were
        // tried.
        n = booked;
        QCOMPARE(result, last);
        QCOMPARE(paidAndBalance(no), paidBalance);
        QCOMPARE(value(no, "PaidRef").toString(), referenceWritten ? QStringLiteral("CHQ %1").arg(n) : QString());
        // A row may claim a written reference only when at least one payment was actually booked.
        QCOMPARE(referenceWritten, n > 0);
        QCOMPARE(value(no, "PaidDate").toString(), referenceWritten ? QDate(2026, 3, 20 + n).toString(Qt::ISODate) : QString());
    }

    void openOrderRefused()
    {
        // addOrder alone leaves the order open, and Total and Balance are not set, hence 0.00 0.00
        // afterwards.
        const qint64 no = addOrder();
        PurchaseOrders orders(*db, TaxConfig());
        // Called without the agreement argument, so its default applies; an open order is refused
        // before its amount counts.
        QCOMPARE(orders.pay(no, QStringLiteral("10"), QStringLiteral("Cash"), QDate(2026, 3, 20)), PaymentResult::NotConfirmed);
        QCOMPARE(paidAndBalance(no), QStringLiteral("0.00 0.00"));
        // An order number that does not exist gives NotFound rather than NotConfirmed.
        QCOMPARE(orders.pay(999, QStringLiteral("10"), QStringLiteral("Cash"), QDate(2026, 3, 20)), PaymentResult::NotFound);
    }

    // "Payment" and the paid row of an open order only warn.
    void openOrderWarns_data()
    {
        QTest::addColumn<bool>("fromGrid");
        QTest::newRow("Payment button") << false;
        QTest::newRow("paid row") << true;
    }
    void openOrderWarns()
    {
        QFETCH(bool, fromGrid);
        addOrder();
        makeTab();
        if (fromGrid) {
            // Clicks column 3 of the paid row; completedOrderPaidFromGrid clicks column 6 of the
            // same row.
            QTableWidgetItem *item = tab->detailGrid->item(tab->currentView().grid.rowOf(DetailGrid::Row::Paid) - 1, 3);
            // Scrolling first brings the item into the viewport, so visualItemRect gives a point
            // the click can reach.
            tab->detailGrid->scrollToItem(item);
            QTest::mouseClick(tab->detailGrid->viewport(), Qt::LeftButton, {}, tab->detailGrid->visualItemRect(item).center());
        } else {
            QTest::mouseClick(tab->paymentButton, Qt::LeftButton);
        }
        // Exactly one message, and it offers only OK, so no payment can follow from it.
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("The order must be confirmed before any payments!")});
        QCOMPARE(prompter.asked.first().buttons, Prompter::Buttons::Ok);
        QVERIFY(!tab->paymentWindow());
    }

    // Two payments through the window's keys bring the balance to 0; the tab shows each one.
    void twoPaymentsThroughTheWindow()
    {
        const qint64 no = confirmedOrder();
        makeTab();
        PaymentWindow *w = openWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Payment Total For this Order"));
        // While the window is open the tab is disabled. Every way of leaving the window must
        // enable it again, which the later tests check.
        QVERIFY(!tab->isEnabled());
        // The amount box opens on the order's balance, fully selected and focused, so typing
        // replaces it. The reference defaults to Cash and the date to the clock's day.
        QCOMPARE(w->amountBox->text(), QStringLiteral("114.50"));
        QCOMPARE(w->amountBox->selectedText(), QStringLiteral("114.50"));
        QTRY_VERIFY(w->amountBox->hasFocus());
        QCOMPARE(w->referenceBox->text(), QStringLiteral("Cash"));
        QCOMPARE(w->dateBox->date(), QDate(2026, 3, 15));

        QVERIFY(keys::type(QStringLiteral("100")));
        // Return in the amount box moves focus to the reference, with its text selected. Return
        // there moves to OK, and Return on OK books.
        QVERIFY(keys::press(Qt::Key_Return));
        QVERIFY(w->referenceBox->hasFocus());
        QCOMPARE(w->referenceBox->selectedText(), QStringLiteral("Cash"));
        QVERIFY(keys::type(QStringLiteral("CHQ 12")));
        QVERIFY(keys::press(Qt::Key_Return));
        QVERIFY(w->okButton->hasFocus());
        QVERIFY(keys::press(Qt::Key_Return));
        // The window closes through the event loop, so the check polls.
        QTRY_VERIFY(!tab->paymentWindow());
        QVERIFY(tab->isEnabled());
        QCOMPARE(paidAndBalance(no), QStringLiteral("100.00 14.50"));
        QCOMPARE(value(no, "PaidRef").toString(), QStringLiteral("CHQ 12"));
        QCOMPARE(value(no, "PaidDate").toString(), QStringLiteral("2026-03-15"));
        // The grid refreshes after the booking, so Paid is polled. Balance is read once Paid has
        // caught up.
        QTRY_COMPARE(gridText(DetailGrid::Row::Paid), QStringLiteral("100.00"));
        QCOMPARE(gridText(DetailGrid::Row::Balance), QStringLiteral("14.50"));
        QCOMPARE(summaries, 1);

        w = openWindow();
        QVERIFY(w);
        // The second opening offers the new balance of 14.50; OK books it unchanged and brings the
        // balance to 0.00.
        QCOMPARE(w->amountBox->text(), QStringLiteral("14.50"));
        QTest::mouseClick(w->okButton, Qt::LeftButton);
        QTRY_VERIFY(!tab->paymentWindow());
        QCOMPARE(paidAndBalance(no), QStringLiteral("114.50 0.00"));
        QTRY_COMPARE(gridText(DetailGrid::Row::Balance), QStringLiteral("0.00"));
        QVERIFY(!tab->confirmButton->isEnabled()); // paid: still confirmed
    }

    // Ways of leaving the window that book nothing, and a typed comma.
    void windowEdges_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("amountShown");
        QTest::addColumn<QString>("paidBalance");
        QTest::newRow("emptied, OK") << "" << "ok" << "0" << "0.00 114.50";
        QTest::newRow("emptied, Enter") << "" << "enter" << "0" << "0.00 114.50";
        QTest::newRow("typed, Esc") << "50" << "esc" << "50" << "0.00 114.50";
        QTest::newRow("typed, CANCEL") << "50" << "cancel" << "50" << "0.00 114.50";
        QTest::newRow("comma becomes point") << "14,5" << "ok" << "14.5" << "14.50 100.00";
    }
    void windowEdges()
    {
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QString, amountShown);
        QFETCH(QString, paidBalance);
        const qint64 no = confirmedOrder();
        makeTab();
        PaymentWindow *w = openWindow();
        QVERIFY(w);
        QTRY_VERIFY(w->amountBox->hasFocus());
        // Delete removes the selected balance, so the box holds only what is typed next.
        QVERIFY(keys::press(Qt::Key_Delete)); // the selected balance goes
        QVERIFY(keys::type(typed));
        if (leave == "ok") {
            QTest::mouseClick(w->okButton, Qt::LeftButton);
        } else if (leave == "enter") {
            QVERIFY(keys::press(Qt::Key_Return));
            // An emptied box shows 0 once Return moves on to the reference. amountShown is checked
            // only on the Enter and Esc paths, so the comma row's 14.5 is seen only through the
            // booked amount.
            QCOMPARE(w->amountBox->text(), amountShown);
            QCOMPARE(keys::target(), static_cast<QWidget *>(w->referenceBox));
            QVERIFY(keys::press(Qt::Key_Return));
            QCOMPARE(keys::target(), static_cast<QWidget *>(w->okButton));
            QVERIFY(keys::press(Qt::Key_Return));
        } else if (leave == "esc") {
            QCOMPARE(w->amountBox->text(), amountShown);
            QVERIFY(keys::press(Qt::Key_Escape));
        } else {
            QTest::mouseClick(w->cancelButton, Qt::LeftButton);
        }
        QTRY_VERIFY(!tab->paymentWindow());
        QVERIFY(tab->isEnabled());
        QCOMPARE(paidAndBalance(no), paidBalance);
        // A paid amount of 0.00 means nothing was booked; otherwise exactly one summary change is
        // expected. The comma row books 14.50 and leaves 100.00.
        QCOMPARE(summaries, paidBalance.startsWith("0.00") ? 0 : 1);
    }

    // An amount the order does not owe is not booked as typed: text and negative amounts are
    // refused, an amount above the balance is booked only when the operator says so.
    void windowRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("paidBalance");
        // Text and a negative amount give plain messages answered with Ok. An amount above the
        // balance asks a question: No leaves the order as it was, and Yes books 200 against
        // 114.50.
        QTest::newRow("text") << "ten" << Answer::Ok << "The payment amount must be a number." << "0.00 114.50";
        QTest::newRow("negative") << "-10" << Answer::Ok << "The payment amount cannot be negative." << "0.00 114.50";
        QTest::newRow("above, No") << "200" << Answer::No << "The payment is more than the balance of 114.50. Book it anyway?"
                                   << "0.00 114.50";
        QTest::newRow("above, Yes") << "200" << Answer::Yes << "The payment is more than the balance of 114.50. Book it anyway?"
                                    << "200.00 -85.50";
    }
    void windowRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(Answer, answer);
        QFETCH(QString, said);
        QFETCH(QString, paidBalance);
        const qint64 no = confirmedOrder();
        makeTab();
        PaymentWindow *w = openWindow();
        QVERIFY(w);
        // Polls until focus settles on the amount box, so the typing replaces the selected
        // balance.
        QTRY_COMPARE(keys::target(), static_cast<QWidget *>(w->amountBox));
        QVERIFY(keys::type(typed)); // replaces the selected balance
        // Queued before the Returns so the prompter has its answer ready when the window asks; the
        // Ok rows spend it on the plain message.
        prompter.answers.enqueue(answer);
        QVERIFY(keys::press(Qt::Key_Return));
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(keys::target(), static_cast<QWidget *>(w->okButton));
        // Only one message is expected across the three Returns, and the outcome is read once OK
        // has been pressed.
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(prompter.texts(), QStringList{said});
        QCOMPARE(paidAndBalance(no), paidBalance);
        if (paidBalance.startsWith("0.00")) {
            // Nothing booked: the window stays, the amount selected for correcting.
            QVERIFY(tab->paymentWindow());
            QCOMPARE(w->amountBox->selectedText(), typed);
            // Focus comes back to the amount box after the message, so the check polls.
            QTRY_COMPARE(keys::target(), static_cast<QWidget *>(w->amountBox));
            QCOMPARE(summaries, 0);
        } else {
            QTRY_VERIFY(!tab->paymentWindow());
            QCOMPARE(summaries, 1);
        }
    }

    // An order cancelled on another workstation while the payment window was open: nothing is
    // booked, a message says so, and the tab's list is read again without it.
    void orderGoneWhileWindowOpen()
    {
        const qint64 older = confirmedOrder();
        // The newer order is the one the tab shows, as the next compare confirms; the older one is
        // what the list falls back to.
        const qint64 no = confirmedOrder();
        makeTab();
        QCOMPARE(tab->currentOrderNo(), no);
        PaymentWindow *w = openWindow();
        QVERIFY(w);
        // The details and then the order are deleted straight in the database behind the open
        // window, as a cancellation on another workstation would.
        db->exec(QStringLiteral("DELETE FROM OrderDetails WHERE OrderID = ?"), {no});
        db->exec(QStringLiteral("DELETE FROM Orders WHERE OrderNo = ?"), {no});
        // OK finds the order gone. A warning is shown and nothing is booked, the window closes,
        // and the list is reloaded with only the older order, which stays unpaid.
        QTest::mouseClick(w->okButton, Qt::LeftButton);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("This order is no longer in the database: it was cancelled on "
                                                              "another workstation. The list is shown again.")});
        QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Warning);
        QTRY_VERIFY(!tab->paymentWindow());
        QTRY_COMPARE(tab->currentOrderNo(), older);
        QCOMPARE(tab->orderList->model()->rowCount(), 1);
        QCOMPARE(paidAndBalance(older), QStringLiteral("0.00 114.50"));
        QCOMPARE(summaries, 0);
    }

    // A completed order is still paid from its paid row.
    void completedOrderPaidFromGrid()
    {
        // The state parameter gives a completed order with the same 114.50 balance.
        const qint64 no = confirmedOrder(QStringLiteral("completed"));
        makeTab();
        QCOMPARE(tab->currentOrderNo(), no);
        // Column 6 of the paid row is the amount cell that gridText reads. For a completed order,
        // clicking it opens the window with no warning.
        QTableWidgetItem *item = tab->detailGrid->item(tab->currentView().grid.rowOf(DetailGrid::Row::Paid) - 1, 6);
        tab->detailGrid->scrollToItem(item);
        QTest::mouseClick(tab->detailGrid->viewport(), Qt::LeftButton, {}, tab->detailGrid->visualItemRect(item).center());
        PaymentWindow *w = tab->paymentWindow();
        QVERIFY(w);
        // Waited for here because openWindow's button click is not used for this order.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(w->okButton, Qt::LeftButton);
        QTRY_VERIFY(!tab->paymentWindow());
        // OK with the prefilled balance pays all of it.
        QCOMPARE(paidAndBalance(no), QStringLiteral("114.50 0.00"));
    }
};

STOCKORA_PURCHASE_TEST_MAIN(TestPayments)
#include "tst_payments.moc"
