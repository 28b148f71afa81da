// The income report on the sales tab: which orders its three listings hold, picking orders by
// mouse and keys (an order already given an income date is never picked), the totals of the
// picked orders, a past report listed again and printed without a question, and the income
// date given by SAVE to the picked orders only, all or none.
#include "Keys.h"
#include "TestSupport.h"
#include "sales/CustomerOrders.h"
#include "sales/IncomeReport.h"
#include "sales/SalesTab.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/Settings.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;
namespace S = SalesField;

class TstIncomeReport : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    test::ScriptedPrompter prompter;
    test::FixedClock clock; // 2026-03-15
    AppConfig config;
    TaxConfig taxes;
    QList<qint64> made;

    // Net 100 + index, taxes 5 and 10, half of the total paid.
    qint64 order(const QString &customer, const QString &orderDate, const QString &invoiceDate, const QVariant &incomeDate)
    {
        const double net = 100 + made.size();
        const double total = net + 15;
        made << db->insert(QStringLiteral("INSERT INTO Sales (CustomerName, OrderDate, InvoiceDate, IncomeDate, Net, TPS, TVQ, "
                                          "Total, Paid, Balance) VALUES (?, ?, ?, ?, ?, 5, 10, ?, ?, ?)"),
                           {customer, orderDate, invoiceDate.isEmpty() ? QVariant() : QVariant(invoiceDate), incomeDate, net,
                            total, total / 2, total / 2},
                           QStringLiteral("OrderNo"));
        return made.last();
    }
    // 0 and 5 unmarked of this year (5 with an empty income date), 1 marked, 2 of last year
    // (invoiced this year), 3 of last year marked, 4 two years back.
    void fixture()
    {
        const QVariant none;
        for (const char *name : {"ACME", "Bolt Depot"})
            db->exec(QStringLiteral("INSERT INTO Customers (Name) VALUES (?)"), {QString::fromLatin1(name)});
        order(QStringLiteral("ACME"), QStringLiteral("2026-01-10"), QStringLiteral("2026-01-12"), none);
        order(QStringLiteral("Bolt Depot"), QStringLiteral("2026-02-01"), {}, QStringLiteral("2026-03-01"));
        order(QStringLiteral("ACME"), QStringLiteral("2025-11-05"), QStringLiteral("2026-01-05"), none);
        order(QStringLiteral("ACME"), QStringLiteral("2025-06-01"), {}, QStringLiteral("2025-12-31"));
        order(QStringLiteral("Bolt Depot"), QStringLiteral("2024-12-20"), {}, none);
        order(QStringLiteral("ACME"), QStringLiteral("2026-03-01"), {}, QStringLiteral(""));
    }
    QList<qint64> numbers(const QList<SaleRow> &rows) const
    {
        QList<qint64> out;
        for (const SaleRow &r : rows)
            out << r.value(S::OrderNo).toLongLong();
        return out;
    }
    QList<qint64> pick(const QList<int> &indexes) const
    {
        QList<qint64> out;
        for (int i : indexes)
            out << made.at(i);
        return out;
    }
    QStringList incomeDatesStored()
    {
        QStringList out;
        for (qint64 no : std::as_const(made))
            out << db->scalar(QStringLiteral("SELECT IncomeDate FROM Sales WHERE OrderNo = ?"), {no}).toString();
        return out;
    }

    // The tab, shown and active, printing into `printed` (answering `printAnswer`).
    struct Tab
    {
        std::unique_ptr<SalesTab> tab;
        QList<IncomeReportRequest> printed;
        QStringList messages;
        bool printAnswer = true;
    };
    std::unique_ptr<Tab> openTab()
    {
        auto t = std::make_unique<Tab>();
        t->tab = std::make_unique<SalesTab>(*db, config, taxes, &clock);
        SalesTab *tab = t->tab.get();
        tab->prompter = &prompter;
        Tab *raw = t.get();
        tab->onPrintIncomeReport = [raw](const IncomeReportRequest &r) {
            raw->printed << r;
            return raw->printAnswer;
        };
        tab->onMessage = [raw](const QString &text) { raw->messages << text; };
        tab->fillCustomers();
        tab->fillIncomeDates();
        tab->show();
        tab->activateWindow();
        if (!QTest::qWaitForWindowActive(tab))
            qWarning("sales tab not active");
        return t;
    }
    static QColor background(SalesTab &tab, int row)
    {
        return tab.model->data(tab.model->index(row, S::OrderNo), Qt::BackgroundRole).value<QColor>();
    }
    static void clickRow(SalesTab &tab, int row)
    {
        QTest::mouseClick(tab.grid->viewport(), Qt::LeftButton, {},
                          tab.grid->visualRect(tab.model->index(row, S::OrderNo)).center());
    }
    static QList<QWidget *> restingInHistory(SalesTab &tab)
    {
        return {tab.allButton, tab.incomeDate, tab.year, tab.incomeButton, tab.taxPaidButton, tab.taxToPayButton,
                tab.newCustomer};
    }
    static QString total(SalesTab &tab, int row) { return tab.incomeTotals->item(row, 1)->text(); }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        prompter = {};
        made.clear();
        config.currency = QStringLiteral("$");
        taxes.name1 = QStringLiteral("GST");
        taxes.name2 = QStringLiteral("QST");
        fixture();
    }
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    void listings_data()
    {
        QTest::addColumn<int>("listing");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("year");
        QTest::addColumn<QList<int>>("listed");
        const int byOrder = int(OrderDateField::OrderDate), byInvoice = int(OrderDateField::InvoiceDate);
        QTest::newRow("INCOME by order date") << int(IncomeListing::Income) << byOrder << 2026 << QList<int>{0, 1, 5};
        QTest::newRow("INCOME by invoice date") << int(IncomeListing::Income) << byInvoice << 2026 << QList<int>{0, 2};
        QTest::newRow("Tax - Paid") << int(IncomeListing::TaxPaid) << byOrder << 2026 << QList<int>{1};
        QTest::newRow("Tax - Paid, last year") << int(IncomeListing::TaxPaid) << byInvoice << 2025 << QList<int>{3};
        // the unmarked ones of the year and of the year before; never a marked one
        QTest::newRow("Tax - To Pay") << int(IncomeListing::TaxToPay) << byOrder << 2026 << QList<int>{0, 2, 5};
        QTest::newRow("Tax - To Pay, last year") << int(IncomeListing::TaxToPay) << byOrder << 2025 << QList<int>{2, 4};
        QTest::newRow("Tax - To Pay by invoice date") << int(IncomeListing::TaxToPay) << byInvoice << 2026 << QList<int>{0, 2};
    }
    void listings()
    {
        QFETCH(int, listing);
        QFETCH(int, field);
        QFETCH(int, year);
        QFETCH(QList<int>, listed);
        QCOMPARE(numbers(incomeOrders(*db, IncomeListing(listing), OrderDateField(field), year)), pick(listed));
        if (IncomeListing(listing) == IncomeListing::TaxToPay)
            for (const SaleRow &row : incomeOrders(*db, IncomeListing(listing), OrderDateField(field), year))
                QVERIFY(!hasIncomeDate(row));
    }

    // The past reports: each income date once, in text order; a date lists its orders.
    void pastReports()
    {
        order(QStringLiteral("Zed"), QStringLiteral("2025-01-02"), {}, QStringLiteral("2025-12-31"));
        QCOMPARE(incomeDates(*db), (QStringList{"2025-12-31", "2026-03-01"}));
        QCOMPARE(numbers(ordersOfIncomeDate(*db, QStringLiteral("2025-12-31"))), pick({3, 6}));
        QCOMPARE(ordersOfIncomeDate(*db, QStringLiteral("2026-03-01' OR '1'='1")).size(), 0);
    }

    // INCOME lists the year with the income frame; the grid has the keys: Space and Return pick
    // the current order and pick it back, a marked order stays green; a click picks too; Select
    // All picks every unmarked order; Reinitialize none. The totals follow each time.
    void pickingOrders()
    {
        auto t = openTab();
        SalesTab &tab = *t->tab;
        QVERIFY(!tab.incomeFrame->isVisible() && tab.statementFrame->isVisible());
        QTest::mouseClick(tab.incomeButton, Qt::LeftButton);
        QVERIFY(tab.incomeFrame->isVisible() && !tab.statementFrame->isVisible());
        QCOMPARE(tab.customerLabel->text(), QStringLiteral("ALL"));
        QCOMPARE(tab.ordersFrame->title(), QStringLiteral("INCOME - click on the records which you want to add"));
        QCOMPARE(numbers(tab.model->rows()), pick({0, 1, 5}));
        QCOMPARE(tab.incomeTotals->item(2, 0)->text(), QStringLiteral("GST"));
        QCOMPARE(total(tab, 0), QStringLiteral("0"));
        QCOMPARE(total(tab, 9), QStringLiteral("0.00 $"));
        QVERIFY(!tab.saveIncome->isEnabled());

        const QColor yellow(255, 255, 0), green(192, 255, 192);
        QVERIFY(keys::hasFocus(tab.grid));
        QVERIFY(keys::pressIn(tab.grid, Qt::Key_Space));
        QCOMPARE(background(tab, 0), yellow);
        QCOMPARE(total(tab, 0), QStringLiteral("1"));
        QCOMPARE(total(tab, 1), QStringLiteral("100.00 $"));
        QVERIFY(keys::pressIn(tab.grid, Qt::Key_Down));
        QVERIFY(keys::pressIn(tab.grid, Qt::Key_Return)); // the marked order
        QCOMPARE(background(tab, 1), green);
        QVERIFY(!tab.model->isSelected(1));
        QVERIFY(keys::pressIn(tab.grid, Qt::Key_Down));
        QVERIFY(keys::pressIn(tab.grid, Qt::Key_Return));
        QCOMPARE(background(tab, 2), yellow);
        QCOMPARE(total(tab, 0), QStringLiteral("2"));
        QVERIFY(keys::pressIn(tab.grid, Qt::Key_Space));
        QVERIFY(!tab.model->isSelected(2));
        QCOMPARE(total(tab, 0), QStringLiteral("1"));
        clickRow(tab, 2);
        QVERIFY(tab.model->isSelected(2));
        clickRow(tab, 1);
        QVERIFY(!tab.model->isSelected(1));
        QCOMPARE(t->printed.size(), 0); // a click picks, it opens nothing

        QTest::mouseClick(tab.reinitializeButton, Qt::LeftButton);
        QCOMPARE(total(tab, 0), QStringLiteral("0"));
        QVERIFY(background(tab, 0) != yellow);
        QTest::mouseClick(tab.selectAllButton, Qt::LeftButton);
        QVERIFY(tab.model->isSelected(0) && !tab.model->isSelected(1) && tab.model->isSelected(2));
        QCOMPARE(background(tab, 1), green);
        // orders 0 and 5: net 100 + 105, taxes 2 x 5 and 2 x 10, totals 115 + 120, half paid
        const QStringList expected = {"2", "205.00 $", "10.00 $", "20.00 $", "0.00 $", "0.00 $", "0.00 $", "235.00 $",
                                      "117.50 $", "117.50 $"};
        for (int r = 0; r < 10; ++r)
            QCOMPARE(total(tab, r), expected.at(r));
        QVERIFY(tab.incomeTotals->item(7, 1)->font().bold());
        QCOMPARE(tab.incomeTotals->item(9, 1)->foreground().color(), QColor(255, 0, 0));

        // what Print Report is given: the picked orders in grid order and the totals as shown
        const IncomeReportRequest request = tab.incomeReport();
        QCOMPARE(numbers(request.orders), pick({0, 5}));
        QCOMPARE(request.totals[0], QStringLiteral("205.00 $"));
        QCOMPARE(request.totals[8], QStringLiteral("117.50 $"));
        QCOMPARE(request.incomeDate, QDate(2026, 3, 15));

        // a customer's listing brings the statement back, and a click there opens the order
        qint64 opened = 0;
        tab.onOpenOrder = [&](qint64 no) { opened = no; };
        const auto acme = tab.customers->findItems(QStringLiteral("ACME"), Qt::MatchExactly).first();
        QTest::mouseClick(tab.customers->viewport(), Qt::LeftButton, {}, tab.customers->visualItemRect(acme).center());
        QVERIFY(tab.statementFrame->isVisible() && !tab.incomeFrame->isVisible());
        clickRow(tab, 0);
        QCOMPARE(opened, tab.model->orderNo(0));
    }

    // Print Report asks whether to mark the printed orders; Yes marks the picked ones only with
    // the income date and lists again (they show green); No leaves SAVE to do it; a report
    // not printed asks nothing.
    void printAndSave_data()
    {
        QTest::addColumn<bool>("printed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("markedAtOnce");
        QTest::newRow("Yes") << true << int(Prompter::Answer::Yes) << true;
        QTest::newRow("No, then SAVE") << true << int(Prompter::Answer::No) << false;
        QTest::newRow("not printed") << false << int(Prompter::Answer::Yes) << false;
    }
    void printAndSave()
    {
        QFETCH(bool, printed);
        QFETCH(int, answer);
        QFETCH(bool, markedAtOnce);
        auto t = openTab();
        SalesTab &tab = *t->tab;
        t->printAnswer = printed;
        QTest::mouseClick(tab.taxToPayButton, Qt::LeftButton);
        QCOMPARE(numbers(tab.model->rows()), pick({0, 2, 5}));
        clickRow(tab, 1); // order 2 only
        tab.incomeDate->setDate(QDate(2026, 3, 31));
        prompter.answers << Prompter::Answer(answer);
        QTest::mouseClick(tab.printReport, Qt::LeftButton);
        QCOMPARE(t->printed.size(), 1);
        QCOMPARE(numbers(t->printed.first().orders), pick({2}));
        if (!printed) {
            QCOMPARE(prompter.asked.size(), 0);
            QVERIFY(!tab.saveIncome->isEnabled());
            QCOMPARE(incomeDatesStored().at(2), QString());
            return;
        }
        QCOMPARE(prompter.texts().first(), QStringLiteral("Do you want to enlight this lines <<Tax paid>>?"));
        QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Question);
        QCOMPARE(prompter.asked.first().buttons, Prompter::Buttons::YesNo);
        if (!markedAtOnce) {
            QCOMPARE(incomeDatesStored().at(2), QString());
            QVERIFY(tab.saveIncome->isEnabled());
            // SAVE writes what was printed: another date, or another pick, needs a new print
            tab.incomeDate->setDate(QDate(2026, 3, 30));
            QVERIFY(!tab.saveIncome->isEnabled());
            tab.incomeDate->setDate(QDate(2026, 3, 31));
            QTest::mouseClick(tab.printReport, Qt::LeftButton);
            QVERIFY(tab.saveIncome->isEnabled());
            QCOMPARE(prompter.asked.last().defaultAnswer, Prompter::Answer::No); // Enter alone marks nothing
            QCOMPARE(incomeDatesStored().at(2), QString());
            QTest::mouseClick(tab.saveIncome, Qt::LeftButton);
        }
        const QStringList stored = incomeDatesStored();
        QCOMPARE(stored, (QStringList{"", "2026-03-01", "2026-03-31", "2025-12-31", "", ""}));
        QVERIFY(!tab.saveIncome->isEnabled());
        // listed again: the marked order is green now and can no longer be picked or listed
        QCOMPARE(numbers(tab.model->rows()), pick({0, 5}));
        QVERIFY(tab.incomeDateList->findItems(QStringLiteral("2026-03-31"), Qt::MatchExactly).size() == 1);
        QCOMPARE(tab.incomeDateList->count(), 3);
    }

    // A database refusal halfway through SAVE marks none of the picked orders and says why.
    void saveRefused()
    {
        auto t = openTab();
        SalesTab &tab = *t->tab;
        QTest::mouseClick(tab.incomeButton, Qt::LeftButton);
        QTest::mouseClick(tab.selectAllButton, Qt::LeftButton);
        test::refuseWrites(*db, QStringLiteral("refuse_income"), QStringLiteral("BEFORE UPDATE ON Sales"),
                           QStringLiteral("disk is full"), QStringLiteral("NEW.OrderNo = %1").arg(made.at(5)));
        prompter.answers << Prompter::Answer::Yes;
        QTest::mouseClick(tab.printReport, Qt::LeftButton);
        QCOMPARE(t->messages.size(), 1);
        QVERIFY(t->messages.first().contains(QStringLiteral("disk is full")));
        QCOMPARE(incomeDatesStored().at(0), QString());
        QCOMPARE(incomeDatesStored().at(5), QString());
        // nothing is lost: the orders stay picked and SAVE can be tried again
        QVERIFY(tab.model->isSelected(0) && tab.model->isSelected(2));
        QVERIFY(tab.saveIncome->isEnabled());
        test::allowWrites(*db, QStringLiteral("refuse_income"), QStringLiteral("Sales"));
        QTest::mouseClick(tab.saveIncome, Qt::LeftButton);
        QCOMPARE(incomeDatesStored().at(0), QStringLiteral("2026-03-15"));
        QCOMPARE(incomeDatesStored().at(5), QStringLiteral("2026-03-15"));
    }

    // Historic: the past reports in the customer list's place; a date lists its orders, every
    // one counted, and Print Report prints them without asking. Turning it off restores.
    void history()
    {
        auto t = openTab();
        SalesTab &tab = *t->tab;
        // The products panel's buttons rest in both modes as well.
        auto *productButtons = new QWidget;
        auto *bom = new QPushButton(QStringLiteral("BOM >"), productButtons);
        tab.addProductsPanel(productButtons, new QWidget);
        QVERIFY(bom->isEnabled());
        QCOMPARE(tab.incomeDateList->count(), 2);
        QTest::mouseClick(tab.historicButton, Qt::LeftButton);
        QVERIFY(!bom->isEnabled());
        QVERIFY(tab.historyMode());
        QVERIFY(!tab.customers->isVisible() && tab.incomeDateList->isVisible());
        QCOMPARE(tab.historicButton->palette().color(QPalette::Button), QColor(120, 191, 222));
        for (QWidget *w : restingInHistory(tab))
            QVERIFY2(!w->isEnabled(), qPrintable(w->accessibleName()));
        QVERIFY(keys::hasFocus(tab.incomeDateList));
        QVERIFY(keys::pressIn(tab.incomeDateList, Qt::Key_End));
        QVERIFY(keys::pressIn(tab.incomeDateList, Qt::Key_Return));
        QCOMPARE(tab.customerLabel->text(), QStringLiteral("ALL From 2026-03-01"));
        QCOMPARE(tab.incomeDate->date(), QDate(2026, 3, 1));
        QCOMPARE(numbers(tab.model->rows()), pick({1}));
        QCOMPARE(total(tab, 0), QStringLiteral("1"));
        QCOMPARE(total(tab, 1), QStringLiteral("101.00 $"));

        QTest::mouseClick(tab.printReport, Qt::LeftButton);
        QCOMPARE(t->printed.size(), 1);
        QCOMPARE(numbers(t->printed.first().orders), pick({1}));
        QCOMPARE(t->printed.first().incomeDate, QDate(2026, 3, 1));
        QCOMPARE(prompter.asked.size(), 0);
        QVERIFY(!tab.saveIncome->isEnabled());

        QTest::mouseClick(tab.historicButton, Qt::LeftButton);
        QVERIFY(!tab.historyMode());
        QVERIFY(tab.customers->isVisible() && !tab.incomeDateList->isVisible());
        for (QWidget *w : restingInHistory(tab))
            QVERIFY2(w->isEnabled(), qPrintable(w->accessibleName()));
        QVERIFY(bom->isEnabled());
        QCOMPARE(tab.model->rowCount(), 0);
        QCOMPARE(tab.incomeDate->date(), QDate(2026, 3, 15));
        QCOMPARE(incomeDatesStored().at(1), QStringLiteral("2026-03-01"));

        // every customer's listing and history exclude each other
        QTest::mouseClick(tab.allButton, Qt::LeftButton);
        QVERIFY(!tab.historicButton->isEnabled() && !tab.incomeButton->isEnabled());
        QVERIFY(!bom->isEnabled());
        QTest::mouseClick(tab.allButton, Qt::LeftButton);
        QVERIFY(bom->isEnabled());
    }
};

QTEST_MAIN(TstIncomeReport)
#include "tst_incomereport.moc"
