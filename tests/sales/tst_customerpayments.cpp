// The "Payments" window over the sale-order window, through real keys: a new payment taken
// back by Cancel; two payments booked by OK into Paid, Balance, PaidRef and PaidDate; a typed
// amount that is no number refused; the history looked at and left; a booking the database
// refuses keeps the window open and books nothing; the calendar; no two controls share a key.
// And the rules beside it: Delete moves on, a card number outside its box.
#include "Keys.h"
#include "TestSupport.h"
#include "sales/CustomerPayments.h"
#include "sales/CustomerPaymentsWindow.h"
#include "sales/SaleOrderWindow.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/Values.h"
#include "ui/widgets/CalendarPopup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;
namespace S = SalesField;
namespace P = PaymentsField;

class TstCustomerPayments : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    test::ScriptedPrompter prompter;
    test::FixedClock clock; // 2026-03-15
    qint64 order = 0;

    Services services() { return {&prompter, nullptr, nullptr, &clock, nullptr}; }
    QVariant stored(const QString &sql) { return db->scalar(sql); }
    int paymentCount() { return stored(QStringLiteral("SELECT count(*) FROM Payments")).toInt(); }
    double paid() { return stored(QStringLiteral("SELECT Paid FROM Sales")).toDouble(); }
    void payment(double amount, const QString &method)
    {
        db->exec(QStringLiteral("INSERT INTO Payments (OrderID, PaymentMethod, PaymentDate, PaymentAmount) VALUES (?, ?, "
                                "'2026-02-01', ?)"),
                 {order, method, amount});
    }

    // The sale-order window on ACME's one order: net 100.00 and taxes 20.00, nothing paid.
    QPointer<SaleOrderWindow> orderWindow()
    {
        SaleOrderWindow::Setup setup;
        setup.stockAdjustment = [] { return false; };
        setup.rates = [] { return SaleTaxRates{QStringLiteral("10"), QStringLiteral("10")}; };
        setup.taxSetup = [] { return TaxConfig(); };
        setup.taxName1 = QStringLiteral("GST");
        setup.taxName2 = QStringLiteral("QST");
        QPointer<SaleOrderWindow> w = new SaleOrderWindow(*db, services(), setup);
        w->openCustomer(QStringLiteral("ACME"));
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("sale-order window not active");
        return w;
    }
    static QPointer<CustomerPaymentsWindow> paymentsWindow()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<CustomerPaymentsWindow *>(top); w && w->isVisible())
                return w;
        return nullptr;
    }
    // "New &Payment" by its key: the window opens and takes a payment of the balance shown.
    QPointer<CustomerPaymentsWindow> newPayment(SaleOrderWindow *orders)
    {
        if (!keys::press(Qt::Key_P, Qt::AltModifier))
            return nullptr;
        QPointer<CustomerPaymentsWindow> w;
        if (!QTest::qWaitFor([&] { return (w = paymentsWindow()) && keys::hasFocus(w->box(P::PaymentAmount)); }))
            return nullptr;
        if (orders->isEnabled())
            qWarning("the sale-order window is not disabled");
        return w;
    }
    QPushButton *historyButton(SaleOrderWindow *orders)
    {
        for (QPushButton *b : orders->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("H"))
                return b;
        return nullptr;
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        prompter = {};
        db->exec(QStringLiteral("INSERT INTO Customers (Name) VALUES ('ACME')"));
        order = db->insert(QStringLiteral("INSERT INTO Sales (CustomerName, Net, TPS, TVQ, Total, Paid, Balance) "
                                          "VALUES ('ACME', 100, 10, 10, 120, 0, 120)"),
                           {}, QStringLiteral("OrderNo"));
    }
    void cleanup()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<CustomerPaymentsWindow *>(top) || qobject_cast<SaleOrderWindow *>(top))
                top->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db.reset();
        folder.reset();
    }

    // A new payment of the balance, dated today, taken back however the window is left.
    void newPaymentThenCancel_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Cancel") << int(Qt::Key_C) << int(Qt::AltModifier);
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    }
    void newPaymentThenCancel()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QPointer<SaleOrderWindow> orders = orderWindow();
        QPointer<CustomerPaymentsWindow> w = newPayment(orders);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Payments"));
        QVERIFY(!orders->isEnabled());
        QCOMPARE(paymentCount(), 1);
        QCOMPARE(stored(QStringLiteral("SELECT PaymentAmount FROM Payments")).toDouble(), 120.0);
        QCOMPARE(stored(QStringLiteral("SELECT PaymentDate FROM Payments")).toString(), QStringLiteral("2026-03-15"));
        QCOMPARE(w->box(P::PaymentAmount)->text(), QStringLiteral("120.00"));
        QCOMPARE(w->box(P::OrderID)->text(), QString::number(order));
        QCOMPARE(w->recordLabel()->text(), QStringLiteral("Record: 1"));
        QVERIFY(keys::typeIn(w->box(P::PaymentAmount), QStringLiteral("99")));

        QVERIFY(keys::press(Qt::Key(key), Qt::KeyboardModifiers(modifiers)));
        QTRY_VERIFY(!w || !w->isVisible());
        QCOMPARE(paymentCount(), 0);
        QCOMPARE(paid(), 0.0);
        QVERIFY(orders->isEnabled());
        QCOMPARE(prompter.texts(), QStringList());
    }

    // Two payments booked: Paid is their sum, the balance follows on screen and in the row,
    // PaidRef and PaidDate are the shown payment's (an empty method stores none).
    void twoPaymentsThenOk_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("by card") << "VISA";
        QTest::newRow("no method") << "";
    }
    void twoPaymentsThenOk()
    {
        QFETCH(QString, method);
        QPointer<SaleOrderWindow> orders = orderWindow();
        QPointer<CustomerPaymentsWindow> w = newPayment(orders);
        QVERIFY(w);
        QVERIFY(keys::typeIn(w->box(P::PaymentAmount), QStringLiteral("50,5")));
        QCOMPARE(w->box(P::PaymentAmount)->text(), QStringLiteral("50.5"));
        QVERIFY(keys::press(Qt::Key_A, Qt::AltModifier)); // "&ADD" stores the first and takes a second
        QTRY_COMPARE(paymentCount(), 2);
        QCOMPARE(w->recordLabel()->text(), QStringLiteral("Record: 2"));
        QTRY_VERIFY(keys::hasFocus(w->box(P::PaymentAmount)));
        QVERIFY(keys::typeIn(w->box(P::PaymentAmount), QStringLiteral("20")));
        if (!method.isEmpty())
            QVERIFY(keys::typeInto(w->box(P::PaymentMethod), method));
        QVERIFY(keys::press(Qt::Key_O, Qt::AltModifier));
        QTRY_VERIFY(!w);
        QCOMPARE(prompter.texts(), QStringList());
        QCOMPARE(paid(), 70.5);
        QCOMPARE(stored(QStringLiteral("SELECT Balance FROM Sales")).toDouble(), 49.5);
        const QVariant paidRef = stored(QStringLiteral("SELECT PaidRef FROM Sales"));
        QCOMPARE(paidRef.isNull(), method.isEmpty()); // an empty method is no value, not ""
        QCOMPARE(paidRef.toString(), method);
        QCOMPARE(stored(QStringLiteral("SELECT PaidDate FROM Sales")).toString(), QStringLiteral("2026-03-15"));
        QTRY_COMPARE(orders->box(S::Paid)->text(), QStringLiteral("70.50"));
        QCOMPARE(orders->box(S::Balance)->text(), QStringLiteral("49.50"));
        QVERIFY(orders->isEnabled());
        QTRY_VERIFY(keys::hasFocus(orders->button(QStringLiteral("&Update"))));
    }

    // A typed amount that is no number is refused with its reason, the box shows the stored
    // amount again and nothing of it is stored; a payment of it is never booked as 0.
    void amountRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a word") << "ten";
        QTest::newRow("a number and a word") << "3 boxes";
    }
    void amountRefused()
    {
        QFETCH(QString, typed);
        QPointer<SaleOrderWindow> orders = orderWindow();
        QPointer<CustomerPaymentsWindow> w = newPayment(orders);
        QVERIFY(w);
        QVERIFY(keys::typeIn(w->box(P::PaymentAmount), typed));
        QVERIFY(keys::press(Qt::Key_Tab));
        QTRY_COMPARE(prompter.texts(), QStringList{CustomerPayments::amountMessage(typed)});
        QVERIFY(prompter.texts().constFirst().startsWith(QStringLiteral("Payment Amount: \"")));
        QCOMPARE(w->box(P::PaymentAmount)->text(), QStringLiteral("120.00"));
        QTRY_VERIFY(keys::hasFocus(w->box(P::PaymentAmount)));
        QVERIFY(keys::typeIn(w->box(P::PaymentAmount), typed));
        QVERIFY(keys::press(Qt::Key_O, Qt::AltModifier)); // OK stops at the refusal
        QTRY_COMPARE(prompter.texts().size(), 2);
        QVERIFY(w && w->isVisible());
        QCOMPARE(stored(QStringLiteral("SELECT PaymentAmount FROM Payments")).toDouble(), 120.0);
        QCOMPARE(paid(), 0.0);
    }

    // A payment above the balance is asked about (Yes/No, No the default): No books nothing and
    // keeps the window at the amount; Yes books it, leaving a negative balance.
    void overpaymentAsked()
    {
        QPointer<SaleOrderWindow> orders = orderWindow();
        QPointer<CustomerPaymentsWindow> w = newPayment(orders);
        QVERIFY(w);
        QVERIFY(keys::typeIn(w->box(P::PaymentAmount), QStringLiteral("150")));
        prompter.answers << Prompter::Answer::No;
        QVERIFY(keys::press(Qt::Key_O, Qt::AltModifier));
        QTRY_COMPARE(prompter.texts(), QStringList{CustomerPayments::aboveBalanceQuestion(120)});
        QCOMPARE(prompter.texts().constFirst(), QStringLiteral("The payment is more than the balance of 120.00. Book it anyway?"));
        QCOMPARE(prompter.asked[0].buttons, Prompter::Buttons::YesNo);
        QCOMPARE(prompter.asked[0].defaultAnswer, Prompter::Answer::No);
        QVERIFY(w && w->isVisible());
        QTRY_VERIFY(keys::hasFocus(w->box(P::PaymentAmount)));
        QCOMPARE(paid(), 0.0);
        QCOMPARE(stored(QStringLiteral("SELECT Balance FROM Sales")).toDouble(), 120.0);

        prompter.answers << Prompter::Answer::Yes;
        QVERIFY(keys::press(Qt::Key_O, Qt::AltModifier));
        QTRY_VERIFY(!w);
        QCOMPARE(prompter.texts().size(), 2);
        QCOMPARE(paid(), 150.0);
        QCOMPARE(stored(QStringLiteral("SELECT Balance FROM Sales")).toDouble(), -30.0);
    }

    // "H": the history opens on the last payment; Cancel leaves every row as it was.
    void historyThenCancel()
    {
        payment(30, QStringLiteral("CASH"));
        payment(40, QStringLiteral("CHEQUE"));
        QPointer<SaleOrderWindow> orders = orderWindow();
        QVERIFY(keys::tabTo(historyButton(orders)));
        QVERIFY(keys::pressIn(historyButton(orders), Qt::Key_Space));
        QPointer<CustomerPaymentsWindow> w;
        QTRY_VERIFY((w = paymentsWindow()) && w->isActiveWindow());
        QVERIFY(!orders->isEnabled());
        QCOMPARE(w->recordLabel()->text(), QStringLiteral("Record: 2"));
        QCOMPARE(w->box(P::PaymentMethod)->text(), QStringLiteral("CHEQUE"));
        QCOMPARE(w->box(P::PaymentAmount)->text(), QStringLiteral("40.00"));
        QVERIFY(keys::typeInto(w->box(P::PaymentMethod), QStringLiteral("X")));
        QVERIFY(keys::press(Qt::Key_C, Qt::AltModifier));
        QTRY_VERIFY(!w);
        QCOMPARE(paymentCount(), 2);
        QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM Payments WHERE PaymentMethod = 'CHEQUE'")).toInt(), 1);
        QCOMPARE(paid(), 0.0);
        QVERIFY(stored(QStringLiteral("SELECT PaidRef FROM Sales")).isNull());
        QVERIFY(orders->isEnabled());
    }

    // A booking the database refuses: the reason is said, the window stays open and the order
    // is as it was; once the database takes it again, OK books.
    void okRefused()
    {
        QPointer<SaleOrderWindow> orders = orderWindow();
        QPointer<CustomerPaymentsWindow> w = newPayment(orders);
        QVERIFY(w);
        test::refuseWrites(*db, QStringLiteral("refuse_sales"), QStringLiteral("BEFORE UPDATE ON Sales"),
                           QStringLiteral("disk is full"));
        QVERIFY(keys::press(Qt::Key_O, Qt::AltModifier));
        QTRY_COMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.texts().constFirst().startsWith(QStringLiteral("Data error event hit err:")));
        QVERIFY(prompter.texts().constFirst().contains(QStringLiteral("disk is full")));
        QVERIFY(w && w->isVisible() && !orders->isEnabled());
        QCOMPARE(paid(), 0.0);
        QCOMPARE(stored(QStringLiteral("SELECT Balance FROM Sales")).toDouble(), 120.0);
        QVERIFY(stored(QStringLiteral("SELECT PaidDate FROM Sales")).isNull());

        test::allowWrites(*db, QStringLiteral("refuse_sales"), QStringLiteral("Sales"));
        QVERIFY(keys::press(Qt::Key_O, Qt::AltModifier));
        QTRY_VERIFY(!w);
        QCOMPARE(paid(), 120.0);
        QCOMPARE(stored(QStringLiteral("SELECT Balance FROM Sales")).toDouble(), 0.0);
        QTRY_COMPARE(orders->box(S::Balance)->text(), QStringLiteral("0.00"));
    }

    // "C" opens the calendar on today; Esc hides it only; Enter on a day writes it, and OK
    // books that day.
    void calendar()
    {
        QPointer<SaleOrderWindow> orders = orderWindow();
        QPointer<CustomerPaymentsWindow> w = newPayment(orders);
        QVERIFY(w);
        QVERIFY(keys::tabTo(w->calendarButton()));
        QVERIFY(keys::pressIn(w->calendarButton(), Qt::Key_Space));
        QVERIFY(w->calendar()->isVisible());
        QCOMPARE(w->calendar()->selectedDate(), QDate(2026, 3, 15));
        QVERIFY(keys::press(Qt::Key_Escape));
        QVERIFY(!w->calendar()->isVisible() && w->isVisible());
        QVERIFY(keys::hasFocus(w->calendarButton()));
        QVERIFY(keys::pressIn(w->calendarButton(), Qt::Key_Space));
        QVERIFY(keys::press(Qt::Key_Right));
        QVERIFY(keys::press(Qt::Key_Return));
        QVERIFY(!w->calendar()->isVisible());
        QCOMPARE(w->box(P::PaymentDate)->text(), formatShortDate(QStringLiteral("2026-03-16")));
        QVERIFY(keys::press(Qt::Key_O, Qt::AltModifier));
        QTRY_VERIFY(!w);
        QCOMPARE(stored(QStringLiteral("SELECT PaymentDate FROM Payments")).toString(), QStringLiteral("2026-03-16"));
        QCOMPARE(stored(QStringLiteral("SELECT PaidDate FROM Sales")).toString(), QStringLiteral("2026-03-16"));
    }

    // No two controls of the window answer the same Alt key; the window keeps its size.
    void keysDoNotClash()
    {
        QPointer<SaleOrderWindow> orders = orderWindow();
        QPointer<CustomerPaymentsWindow> w = newPayment(orders);
        QVERIFY(w);
        QStringList seen, clash;
        QStringList texts;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            texts << b->text();
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->buddy())
                texts << l->text();
        for (const QString &t : std::as_const(texts)) {
            const int at = t.indexOf(QLatin1Char('&'));
            if (at < 0 || at + 1 >= t.size())
                continue;
            const QString key = t.mid(at + 1, 1).toLower();
            (seen.contains(key) ? clash : seen) << key;
        }
        QCOMPARE(clash, QStringList());
        QCOMPARE(seen.size(), 5);
        QCOMPARE(w->minimumSize(), w->maximumSize());
    }

    // "&Delete" takes the current payment away at once and shows the next one.
    void deleteMovesOn()
    {
        payment(10, QStringLiteral("A"));
        payment(20, QStringLiteral("B"));
        payment(30, QStringLiteral("C"));
        CustomerPayments logic(*db, clock, order, CustomerPayments::Mode::History);
        logic.open();
        QCOMPARE(logic.payments().absolutePosition(), 2);
        logic.payments().moveFirst();
        logic.removeCurrent();
        QCOMPARE(logic.payments().text(QStringLiteral("PaymentMethod")), QStringLiteral("B"));
        logic.payments().moveLast();
        logic.removeCurrent();
        QCOMPARE(logic.payments().text(QStringLiteral("PaymentMethod")), QStringLiteral("B"));
        QCOMPARE(paymentCount(), 1);
        logic.cancel(); // history: nothing more goes
        QCOMPARE(paymentCount(), 1);
    }

    // Outside its own box a card number shows only its last four digits.
    void cardNumberMasked_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shown");
        QTest::newRow("spaced") << "4111 1111 1111 1234" << "************1234";
        QTest::newRow("short") << "123" << "***";
        QTest::newRow("empty") << "" << "";
    }
    void cardNumberMasked()
    {
        QFETCH(QString, number);
        QFETCH(QString, shown);
        QCOMPARE(CustomerPayments::maskedCardNumber(number), shown);
    }
};

QTEST_MAIN(TstCustomerPayments)
#include "tst_customerpayments.moc"
