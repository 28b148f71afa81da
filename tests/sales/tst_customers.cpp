// Customers and their orders on the sales tab: which orders a customer's listing holds, how
// they are painted and summed, the customer window through real keys (the quote refusal,
// adding, finding by name, a blank addition left behind), and the tab's modes.
#include "Keys.h"
#include "TestSupport.h"
#include "sales/CustomerOrders.h"
#include "sales/CustomerWindow.h"
#include "sales/SalesTab.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/Settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;
namespace S = SalesField;

// Qt Test calls init before each private slot and cleanup after it, so every test starts with its
// own program folder and an empty database.
class TstCustomers : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    test::ScriptedPrompter prompter;
    test::FixedClock clock; // 2026-03-15
    // config and taxes are not reset in init, so a value that tabModes sets on them stays for any
    // later test in the same run.
    AppConfig config;
    TaxConfig taxes;

    // Only the prompter and the clock are given to the windows. The other three services are null,
    // so every message a window raises is recorded in prompter, whose texts() the tests compare.
    Services services() { return {&prompter, nullptr, nullptr, &clock, nullptr}; }
    // Net is always 100 and Total 115, and Paid is stored as 115 minus the balance. For example, a
    // balance of 15 stores Paid 100. An empty invoice or income date is stored as SQL NULL, not
    // "". The new row's OrderNo is returned.
    qint64 order(const QString &customer, const QString &orderDate, double balance, const QString &invoiceDate = {},
                 const QString &incomeDate = {})
    {
        return db->insert(QStringLiteral("INSERT INTO Sales (CustomerName, OrderDate, InvoiceDate, IncomeDate, Net, Total, "
                                         "Paid, Balance) VALUES (?, ?, ?, ?, 100, 115, ?, ?)"),
                          {customer, orderDate, invoiceDate.isEmpty() ? QVariant() : QVariant(invoiceDate),
                           incomeDate.isEmpty() ? QVariant() : QVariant(incomeDate), 115 - balance, balance},
                          QStringLiteral("OrderNo"));
    }
    void customer(const QString &name)
    {
        db->exec(QStringLiteral("INSERT INTO Customers (Name) VALUES (?)"), {name});
    }
    // Keeps each row's OrderNo in the order the rows came, so a comparison checks the listing's
    // order as well as its members.
    static QList<qint64> numbers(const QList<SaleRow> &rows)
    {
        QList<qint64> out;
        for (const SaleRow &r : rows)
            out << r.value(S::OrderNo).toLongLong();
        return out;
    }
    // The window is held only by a QPointer, which turns null once the window deletes itself;
    // addAndUpdate waits for that. Key-driven steps need the window active, but a failure here
    // only warns.
    QPointer<CustomerWindow> openWindow()
    {
        QPointer<CustomerWindow> w = new CustomerWindow(*db, services());
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("customer window not active");
        return w;
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        // Clears the texts and answers left by the previous test.
        prompter = {};
    }
    void cleanup()
    {
        // The database is released before the folder fixture it was opened in.
        db.reset();
        folder.reset();
    }

    // The chosen year's orders (all, or only the unsettled ones), and always the year before's
    // unsettled orders; never another customer's, never an older year's.
    void listing_data()
    {
        QTest::addColumn<bool>("hideSettled");
        QTest::addColumn<int>("field");
        // With the clock in 2026, "zero balances hidden" lists 1 (2026, owing) and 3 (2025,
        // owing). It drops 0 (settled), 2 (2025 and settled) and 6 (two years back, although
        // owing). "by invoice date" lists 0 (invoiced 2026-01-12), 3 (invoiced in 2025, owing) and
        // 4 (ordered in 2024 but invoiced 2026-01-05). Order 1 is absent there because it has no
        // invoice date.
        QTest::addColumn<QList<int>>("listed"); // indexes into the orders made below
        QTest::newRow("zero balances hidden") << true << int(OrderDateField::OrderDate) << QList<int>{1, 3};
        QTest::newRow("zero balances shown") << false << int(OrderDateField::OrderDate) << QList<int>{0, 1, 3};
        QTest::newRow("by invoice date") << false << int(OrderDateField::InvoiceDate) << QList<int>{0, 3, 4};
    }
    void listing()
    {
        QFETCH(bool, hideSettled);
        QFETCH(int, field);
        QFETCH(QList<int>, listed);
        const QList<qint64> made = {
            order(QStringLiteral("ACME"), QStringLiteral("2026-01-10"), 0, QStringLiteral("2026-01-12")),   // 0 settled
            order(QStringLiteral("ACME"), QStringLiteral("2026-02-01"), 15),                                 // 1 owing
            order(QStringLiteral("ACME"), QStringLiteral("2025-05-01"), 0),                                  // 2 old, settled
            order(QStringLiteral("ACME"), QStringLiteral("2025-12-20"), 40, QStringLiteral("2025-12-21")),  // 3 old, owing
            order(QStringLiteral("ACME"), QStringLiteral("2024-12-20"), 0, QStringLiteral("2026-01-05")),   // 4 invoiced late
            order(QStringLiteral("Bolt Depot"), QStringLiteral("2026-01-10"), 9),                            // another customer
            order(QStringLiteral("ACME"), QStringLiteral("2024-06-01"), 7),                                  // two years back
        };
        QList<qint64> expected;
        for (int i : listed)
            expected << made.at(i);
        // The name is passed as "acme" while the rows hold "ACME", so the match ignores case.
        // Expected numbers follow the insertion order.
        QCOMPARE(numbers(customerOrders(*db, QStringLiteral("acme"), OrderDateField(field), 2026, hideSettled)), expected);
        // every customer's orders of the year
        QCOMPARE(numbers(yearOrders(*db, OrderDateField::OrderDate, 2026)), (QList<qint64>{made[0], made[1], made[5]}));
        // a name with an apostrophe is a value like any other
        QCOMPARE(customerOrders(*db, QStringLiteral("O'Brien'); DROP TABLE Sales; --"), OrderDateField::OrderDate, 2026, false).size(), 0);
        // Still seven rows: the name holding an apostrophe and statement text was used only as a
        // value.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Sales")).toInt(), 7);
    }

    // The clock is at 2026-03-15. From 2026-02-12 that is 28 days to March 12 plus 3, which makes
    // 31, and even 0.01 owing turns the row pink. From 2026-02-13 it is 30 days and the row stays
    // unpainted.
    void painting_data()
    {
        QTest::addColumn<QString>("invoiceDate");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("incomeDate");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        // A default QColor is invalid, and it stands for "no colour set".
        const QColor none, pink(255, 192, 255), green(192, 255, 192), red(255, 0, 0);
        // the clock says 2026-03-15
        QTest::newRow("31 days, a cent owing") << "2026-02-12" << 0.01 << "" << pink << none;
        QTest::newRow("31 days, settled") << "2026-02-12" << 0.0 << "" << none << none;
        QTest::newRow("30 days, owing") << "2026-02-13" << 50.0 << "" << none << none;
        QTest::newRow("income declared") << "2026-03-01" << 0.0 << "2026-03-10" << green << none;
        QTest::newRow("earlier year, owing") << "2025-11-02" << 5.0 << "" << pink << red;
        QTest::newRow("not invoiced") << "" << 5.0 << "" << none << none;
    }
    void painting()
    {
        QFETCH(QString, invoiceDate);
        QFETCH(double, balance);
        QFETCH(QString, incomeDate);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        // A row of FieldCount null values; only the invoice date, the income date and the balance
        // are filled in.
        SaleRow row(S::FieldCount);
        row[S::InvoiceDate] = invoiceDate.isEmpty() ? QVariant() : QVariant(invoiceDate);
        row[S::IncomeDate] = incomeDate.isEmpty() ? QVariant() : QVariant(incomeDate);
        row[S::Balance] = balance;
        const RowPaint p = paintOrder(row, 2026, clock.today());
        QCOMPARE(p.background, background);
        QCOMPARE(p.text, text);
    }

    // Two ACME orders: Net 100+100=200, Total 115+115=230, Balance 15+0.5=15.5. The indexes 0, 6
    // and 8 of sums are the columns named in the trailing comments. customerNames returns the
    // names sorted, with the empty name first.
    void sumsAndNames()
    {
        order(QStringLiteral("ACME"), QStringLiteral("2026-01-10"), 15);
        order(QStringLiteral("ACME"), QStringLiteral("2026-01-11"), 0.5);
        const OrderSums s = sumOrders(customerOrders(*db, QStringLiteral("ACME"), OrderDateField::OrderDate, 2026, false));
        QCOMPARE(s.count, 2);
        QCOMPARE(s.sums[0], 200.0);  // Net
        QCOMPARE(s.sums[6], 230.0);  // Total
        QCOMPARE(s.sums[8], 15.5);   // Balance
        QCOMPARE(sumOrders({}).count, 0);
        for (const char *name : {"zeta", "Alpha", "", "beta"})
            customer(QString::fromLatin1(name));
        QCOMPARE(customerNames(*db), (QStringList{"", "Alpha", "beta", "zeta"}));
    }

    // An apostrophe or a double quote typed into the name empties it, with the message users
    // know; nothing of it is stored.
    void quotesRefusedInTheName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("apostrophe") << "O'Brien";
        QTest::newRow("double quote") << "Big \"A";
    }
    // One customer, "Acme", is stored first so the window opens on a name to overwrite.
    void quotesRefusedInTheName()
    {
        QFETCH(QString, typed);
        customer(QStringLiteral("Acme"));
        QPointer<CustomerWindow> w = openWindow();
        QLineEdit *name = w->box(CustomersField::Name);
        QVERIFY(keys::clickInto(name));
        // Ctrl+A selects the whole name, so the typed text replaces "Acme" instead of being
        // appended to it.
        QVERIFY(keys::pressIn(name, Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::typeIn(name, typed));
        QTRY_COMPARE(prompter.texts(), QStringList{CustomerWindow::quoteRefusal()});
        QVERIFY(!name->text().contains(QLatin1Char('\'')) && !name->text().contains(QLatin1Char('"')));
        w->close();
        // Inside a single-quoted SQL literal, '' is one apostrophe, so this counts names holding
        // either quote character.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Customers WHERE Name LIKE '%''%' OR Name LIKE '%\"%'")).toInt(), 0);
    }

    // "Add" gives a blank customer with the name box ready; Update stores what was typed and
    // closes; a customer added and left blank is gone again when the window closes.
    void addAndUpdate()
    {
        QPointer<CustomerWindow> w = openWindow();
        // finished must be emitted exactly once when Update closes the window.
        QSignalSpy finished(w.data(), &CustomerWindow::finished);
        QTest::mouseClick(w->addButton(), Qt::LeftButton);
        QVERIFY(keys::hasFocus(w->box(CustomersField::Name)));
        QVERIFY(keys::type(QStringLiteral("Riviere Hardware")));
        QVERIFY(keys::tabTo(w->box(CustomersField::City)));
        QVERIFY(keys::type(QStringLiteral("Quebec")));
        // Alt+U is Update. The window then deletes itself, which the QPointer check below waits
        // for.
        QVERIFY(keys::press(Qt::Key_U, Qt::AltModifier));
        QTRY_VERIFY(w.isNull());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT City FROM Customers WHERE Name = 'Riviere Hardware'")).toString(),
                 QStringLiteral("Quebec"));

        w = openWindow();
        QTest::mouseClick(w->addButton(), Qt::LeftButton);
        // Add writes the blank customer at once, so the count is 2 before anything is typed.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Customers")).toInt(), 2);
        QVERIFY(keys::press(Qt::Key_Escape));
        QTRY_VERIFY(w.isNull());
        // Escape closes the window and the blank customer is removed again, leaving only "Riviere
        // Hardware".
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Customers")).toInt(), 1);
    }

    // Two customers of one name: the first in table order is shown; an unknown name shows none.
    void editFindsTheFirstOfAName()
    {
        customer(QStringLiteral("Acme"));
        // Both "Twin" rows follow "Acme" in table order.
        db->exec(QStringLiteral("INSERT INTO Customers (Name, City) VALUES ('Twin', 'First'), ('Twin', 'Second')"));
        QPointer<CustomerWindow> w = openWindow();
        w->showCustomer(QStringLiteral("Twin"));
        QCOMPARE(w->box(CustomersField::City)->text(), QStringLiteral("First"));
        // "Record: 2" is the first Twin's position counted from 1, with Acme as record 1.
        QCOMPARE(w->recordLabel()->text(), QStringLiteral("Record: 2"));
        w->showCustomer(QStringLiteral("Nobody"));
        // For an unknown name the boxes are left empty.
        QCOMPARE(w->box(CustomersField::Name)->text(), QString());
        w->close();
    }

    // The tab: a click on a customer lists its orders with their totals; ALL lists every
    // customer's orders of the year and turns the customer's controls off; ">>>" shows the dates.
    void tabModes()
    {
        customer(QStringLiteral("ACME"));
        customer(QStringLiteral("Bolt Depot"));
        order(QStringLiteral("ACME"), QStringLiteral("2026-01-10"), 15);
        order(QStringLiteral("Bolt Depot"), QStringLiteral("2026-01-11"), 0);
        config.currency = QStringLiteral("$");
        taxes.name1 = QStringLiteral("GST");
        // The tab is built on the stack, so it is destroyed at the end of the test without
        // cleanup.
        SalesTab tab(*db, config, taxes, &clock);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.fillCustomers();
        QCOMPARE(tab.customers->count(), 2);
        const auto acme = tab.customers->findItems(QStringLiteral("ACME"), Qt::MatchExactly).first();
        // The click lands at the centre of the item's rectangle, in viewport coordinates, as a
        // real mouse would.
        QTest::mouseClick(tab.customers->viewport(), Qt::LeftButton, {}, tab.customers->visualItemRect(acme).center());
        QCOMPARE(tab.customerLabel->text(), QStringLiteral("ACME"));
        QCOMPARE(tab.model->rowCount(), 1);
        // In the totals table, row 0 holds the order count and row 9 the balance with the currency
        // after it. Row 2 takes its label from taxes.name1, as does the TPS column header.
        QCOMPARE(tab.totals->item(0, 1)->text(), QStringLiteral("1"));
        QCOMPARE(tab.totals->item(9, 1)->text(), QStringLiteral("15.00 $"));
        QCOMPARE(tab.totals->item(2, 0)->text(), QStringLiteral("GST"));
        QCOMPARE(tab.model->headerData(S::TPS, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("GST"));
        QVERIFY(tab.editCustomer->isEnabled());
        // The date columns are hidden until ">>>" is pressed; the button then reads "<<<".
        QVERIFY(tab.grid->isColumnHidden(S::OrderDate));
        QVERIFY(!tab.grid->isColumnHidden(S::Balance));

        QTest::mouseClick(tab.dateColumnsButton, Qt::LeftButton);
        QVERIFY(!tab.grid->isColumnHidden(S::OrderDate));
        QCOMPARE(tab.dateColumnsButton->text(), QStringLiteral("<<<"));

        QTest::mouseClick(tab.allButton, Qt::LeftButton);
        QCOMPARE(tab.customerLabel->text(), QStringLiteral("ALL"));
        QCOMPARE(tab.model->rowCount(), 2);
        QVERIFY(!tab.editCustomer->isEnabled() && !tab.newCustomer->isEnabled() && !tab.year->isEnabled());
        // A second click on ALL leaves that mode: the listing and the label are emptied and the
        // customer controls come back on.
        QTest::mouseClick(tab.allButton, Qt::LeftButton);
        QCOMPARE(tab.model->rowCount(), 0);
        QCOMPARE(tab.customerLabel->text(), QString());
        QVERIFY(tab.newCustomer->isEnabled());
    }
};

QTEST_MAIN(TstCustomers)
#include "tst_customers.moc"
