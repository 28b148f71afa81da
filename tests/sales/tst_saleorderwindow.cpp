// The "SALE ORDERS" window through real keys: an order added and a line entered from the
// catalogue with its taxes and totals shown, the stock confirmed; the header amounts (comma,
// empty, text refused); the calendar; refusals of a quantity and of deleting an order with
// lines; no two controls of one view share a key; the sales tab opens the window.
#include "Keys.h"
#include "TestSupport.h"
#include "sales/CategoryItemsModel.h"
#include "sales/SaleOrderWindow.h"
#include "sales/SalesDocuments.h"
#include "RecordingPrintSurface.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/Values.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;
namespace S = SalesField;

class TstSaleOrderWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    test::ScriptedPrompter prompter;
    test::RecordingShell shell;
    test::FixedClock clock; // 2026-03-15

    Services services() { return {&prompter, nullptr, &shell, &clock, nullptr}; }
    void item(const QString &name, const QString &category, double price, double inStock)
    {
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, Category, UnitPrice, InStock) VALUES (?, ?, ?, ?)"),
                 {name, category, price, inStock});
    }
    QVariant stored(const QString &sql, const QVariantList &params = {}) { return db->scalar(sql, params); }
    SaleOrderWindow::Setup setup; // the printing callbacks a test sets before opening
    QPointer<SaleOrderWindow> openWindow(const QString &customer)
    {
        setup.stockAdjustment = [] { return true; };
        setup.rates = [] { return SaleTaxRates{QStringLiteral("10"), QStringLiteral("5")}; };
        setup.taxSetup = [] { return TaxConfig(); };
        setup.taxName1 = QStringLiteral("GST");
        setup.taxName2 = QStringLiteral("QST");
        QPointer<SaleOrderWindow> w = new SaleOrderWindow(*db, services(), setup);
        w->openCustomer(customer);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("sale-order window not active");
        return w;
    }
    // A window on an order of ACME that has one line (3 SAW at 20.00).
    QPointer<SaleOrderWindow> orderWithALine()
    {
        const qint64 n = db->insert(QStringLiteral("INSERT INTO Sales (CustomerName) VALUES ('ACME')"), {}, QStringLiteral("OrderNo"));
        db->exec(QStringLiteral("INSERT INTO SalesDetails (OrderID, PartID, Part, UnitPrice, Qty, ExtPrice, Taxable) "
                                "VALUES (?, 1, 'SAW', 20, 3, 60, 'Yes')"),
                 {n});
        return openWindow(QStringLiteral("ACME"));
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        prompter = {};
        shell = {};
        setup = {};
        db->exec(QStringLiteral("DELETE FROM Category"));
        db->exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES ('PRODUCTS'), ('TOOLS')"));
        db->exec(QStringLiteral("INSERT INTO Customers (Name) VALUES ('ACME')"));
        item(QStringLiteral("WIDGET"), QStringLiteral("PRODUCTS"), 10, 5);
        item(QStringLiteral("HAMMER"), QStringLiteral("TOOLS"), 12, 9);
        item(QStringLiteral("SAW"), QStringLiteral("TOOLS"), 20, 5);
    }
    void cleanup()
    {
        QList<QPointer<SaleOrderWindow>> windows;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<SaleOrderWindow *>(top))
                windows << w;
        for (const QPointer<SaleOrderWindow> &w : windows)
            delete w.data();
        db.reset();
        folder.reset();
    }

    // The main path, keys only: no order yet, so the window says so and "&Add" has the focus;
    // Add, the customer's PO, "Add to order", the category, an item, quantity and discount,
    // OK: the line shows and the figures are worked out; Confirm Stock lowers the stock.
    void addAnOrderAndALine()
    {
        QPointer<SaleOrderWindow> w = openWindow(QStringLiteral("ACME"));
        QCOMPARE(w->windowTitle(), QStringLiteral("SALE ORDERS"));
        QCOMPARE(w->fieldLabel(S::TPS)->text(), QStringLiteral("GST:"));
        QTRY_COMPARE(prompter.texts(), QStringList{SaleOrderWindow::noOrderMessage()});
        QVERIFY(keys::hasFocus(w->button(QStringLiteral("&Add"))));
        QCOMPARE(w->itemModel()->value(0, 1).toString(), QStringLiteral("WIDGET")); // PRODUCTS at first

        QVERIFY(keys::press(Qt::Key_A, Qt::AltModifier));
        QTRY_VERIFY(keys::hasFocus(w->box(S::CustomerPO)));
        QCOMPARE(w->box(S::CustomerName)->text(), QStringLiteral("ACME"));
        QCOMPARE(w->recordLabel()->text(), QStringLiteral("Record: 1"));
        QVERIFY(keys::typeIn(w->box(S::CustomerPO), QStringLiteral("PO-7")));

        QVERIFY(keys::press(Qt::Key_O, Qt::AltModifier)); // "Add to order"
        QTRY_VERIFY(w->itemGrid()->isVisible() && !w->linesGrid()->isVisible());
        QVERIFY(keys::hasFocus(w->itemGrid()));
        QVERIFY(keys::press(Qt::Key_Y, Qt::AltModifier)); // "Category:"
        QTRY_VERIFY(keys::hasFocus(w->categoryBox()));
        QVERIFY(keys::pressIn(w->categoryBox(), Qt::Key_Down));
        QCOMPARE(w->categoryBox()->currentText(), QStringLiteral("TOOLS"));
        QCOMPARE(w->itemModel()->rowCount(), 2);
        QVERIFY(keys::pressIn(w->categoryBox(), Qt::Key_Return));
        QVERIFY(keys::pressIn(w->itemGrid(), Qt::Key_Down)); // HAMMER, then SAW
        QVERIFY(keys::pressIn(w->itemGrid(), Qt::Key_Return));
        QVERIFY(w->quantityPanel()->isVisible());
        QVERIFY(w->quantityPanel()->title().endsWith(QStringLiteral(" ... SAW")));
        QVERIFY(!w->okButton()->isEnabled());
        QVERIFY(keys::typeIn(w->quantityBox(), QStringLiteral("3")));
        QVERIFY(keys::pressIn(w->quantityBox(), Qt::Key_Return));
        QCOMPARE(w->extPriceBox()->text(), QStringLiteral("60.00"));
        QVERIFY(w->okButton()->isEnabled());
        QVERIFY(keys::typeIn(w->discountBox(), QStringLiteral("10"))); // replaces the selected "0"
        QVERIFY(keys::pressIn(w->discountBox(), Qt::Key_Return));
        QCOMPARE(w->lineTotalBox()->text(), QStringLiteral("50.00"));
        QVERIFY(keys::pressIn(w->okButton(), Qt::Key_Return));

        QVERIFY(w->linesGrid()->isVisible() && !w->itemGrid()->isVisible());
        QCOMPARE(w->linesGrid()->rowCount(), 1);
        QCOMPARE(w->linesGrid()->item(0, 2)->text(), QStringLiteral("SAW"));
        QCOMPARE(w->linesGrid()->item(0, 6)->text(), QStringLiteral("3"));
        QCOMPARE(w->linesGrid()->item(0, 8)->text(), QStringLiteral("50.00"));
        QCOMPARE(w->linesGrid()->item(0, 9)->text(), QStringLiteral("Yes"));
        // 50 net; 10 % gives 5.00; 5 % of 55 gives 2.75
        const QList<QPair<int, QString>> shown = {{S::Net, "50.00"}, {S::TPS, "5.00"}, {S::TVQ, "2.75"},
                                                  {S::Total, "57.75"}, {S::Balance, "57.75"}};
        for (const auto &[field, text] : shown)
            QCOMPARE(w->box(field)->text(), text);
        QCOMPARE(w->box(S::CustomerPO)->text(), QStringLiteral("PO-7"));
        QCOMPARE(w->box(S::OrderDate)->text(), formatShortDate(QStringLiteral("2026-03-15")));

        QVERIFY(w->confirmStockAction()->isEnabled());
        QVERIFY(keys::press(Qt::Key_T, Qt::AltModifier)); // "Confirm Stock"
        QTRY_COMPARE(stored(QStringLiteral("SELECT InStock FROM Parts WHERE PartName = 'SAW'")).toInt(), 2);
        QVERIFY(!w->confirmStockAction()->isEnabled());
        QCOMPARE(w->stockMarkLabel()->text(), QStringLiteral("Stock decreased"));

        QVERIFY(keys::press(Qt::Key_C, Qt::AltModifier));
        QTRY_VERIFY(w.isNull());
        QCOMPARE(stored(QStringLiteral("SELECT CustomerPO FROM Sales")).toString(), QStringLiteral("PO-7"));
        QCOMPARE(stored(QStringLiteral("SELECT Total FROM Sales")).toDouble(), 57.75);
        QCOMPARE(prompter.texts().size(), 1);
    }

    // Header amounts: a comma becomes a point, an emptied box is 0, the totals follow on
    // leaving; text that is no amount is refused where it was typed and never stored.
    void headerAmounts()
    {
        QPointer<SaleOrderWindow> w = orderWithALine();
        QTRY_VERIFY(keys::hasFocus(w->button(QStringLiteral("Add to &order"))));
        QVERIFY(keys::clickInto(w->box(S::Shipping)));
        QTRY_COMPARE(w->box(S::Shipping)->selectedText(), QStringLiteral("0.00"));
        QVERIFY(keys::typeIn(w->box(S::Shipping), QStringLiteral("12,5")));
        QCOMPARE(w->box(S::Shipping)->text(), QStringLiteral("12.5"));
        QVERIFY(keys::pressIn(w->box(S::Shipping), Qt::Key_Tab));
        QVERIFY(keys::hasFocus(w->box(S::Handling)));
        QCOMPARE(w->box(S::Total)->text(), QStringLiteral("12.50")); // the line's figures were never worked out
        QVERIFY(keys::pressIn(w->box(S::Handling), Qt::Key_Backspace));
        QVERIFY(keys::pressIn(w->box(S::Handling), Qt::Key_Tab));
        QCOMPARE(w->box(S::Handling)->text(), QStringLiteral("0"));
        QVERIFY(keys::typeIn(w->box(S::Discount), QStringLiteral("two")));
        QVERIFY(keys::pressIn(w->box(S::Discount), Qt::Key_Tab));
        QTRY_COMPARE(prompter.texts(), QStringList{SaleOrders::amountMessage(QStringLiteral("Discount:"), QStringLiteral("two"))});
        QTRY_VERIFY(keys::hasFocus(w->box(S::Discount)));
        QVERIFY(keys::press(Qt::Key_U, Qt::AltModifier));
        QTRY_COMPARE(stored(QStringLiteral("SELECT Shipping FROM Sales")).toDouble(), 12.5);
        QCOMPARE(stored(QStringLiteral("SELECT Discount FROM Sales")).toDouble(), 0.0);
        QCOMPARE(stored(QStringLiteral("SELECT Total FROM Sales")).toDouble(), 12.5);
        QCOMPARE(w->box(S::Discount)->text(), QStringLiteral("0.00"));
    }

    // The calendar opens from ">", Esc hides it, Enter writes the chosen day.
    // However the window is left while an amount is being typed, the box is finished first: the
    // stored order holds the amount with the totals worked out from it. A value that is no
    // amount is said with the window still open, and keeps it open.
    void closingFinishesTypedAmount_data()
    {
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Alt+C") << "alt+c";
        QTest::newRow("title bar") << "title bar";
    }
    void closingFinishesTypedAmount()
    {
        QFETCH(QString, closeBy);
        db->exec(QStringLiteral("UPDATE Sales SET Net = 0, Total = 0, Balance = 0"));
        QPointer<SaleOrderWindow> w = orderWithALine();
        QTRY_VERIFY(keys::hasFocus(w->button(QStringLiteral("Add to &order"))));
        const auto leave = [&] {
            if (closeBy == QLatin1String("esc"))
                return keys::press(Qt::Key_Escape);
            if (closeBy == QLatin1String("alt+c"))
                return keys::press(Qt::Key_C, Qt::AltModifier);
            w->close(); // what the window manager's close box sends
            return true;
        };
        // Refused first: the window stays, the box keeps the focus, nothing is stored.
        // Entering a box selects its whole text, so typing replaces it.
        const auto enter = [&](QLineEdit *box) {
            return keys::clickInto(box) && QTest::qWaitFor([box] { return box->selectedText() == box->text(); });
        };
        QVERIFY(enter(w->box(S::Handling)));
        QVERIFY(keys::typeIn(w->box(S::Handling), QStringLiteral("abc")));
        QVERIFY(leave());
        QTRY_COMPARE(prompter.texts(), QStringList{SaleOrders::amountMessage(QStringLiteral("Handling:"), QStringLiteral("abc"))});
        QVERIFY(w && w->isVisible());
        QTRY_VERIFY(keys::hasFocus(w->box(S::Handling)));
        QTRY_COMPARE(w->box(S::Handling)->selectedText(), QStringLiteral("abc"));
        QCOMPARE(stored(QStringLiteral("SELECT Handling FROM Sales")).toDouble(), 0.0);

        QVERIFY(keys::typeIn(w->box(S::Handling), QStringLiteral("0")));
        QVERIFY(enter(w->box(S::Shipping)));
        QVERIFY(keys::typeIn(w->box(S::Shipping), QStringLiteral("5")));
        QVERIFY(leave());
        QTRY_VERIFY(w.isNull());
        QCOMPARE(stored(QStringLiteral("SELECT Shipping FROM Sales")).toDouble(), 5.0);
        QCOMPARE(stored(QStringLiteral("SELECT Total FROM Sales")).toDouble(), 5.0);
        QCOMPARE(stored(QStringLiteral("SELECT Balance FROM Sales")).toDouble(), 5.0);
        QCOMPARE(prompter.texts().size(), 1);
    }

    void calendar()
    {
        QPointer<SaleOrderWindow> w = orderWithALine();
        QVERIFY(keys::tabTo(w->dateButton(S::InvoiceDate)));
        QVERIFY(keys::pressIn(w->dateButton(S::InvoiceDate), Qt::Key_Space));
        QVERIFY(w->calendar()->isVisible());
        QVERIFY(keys::press(Qt::Key_Escape));
        QVERIFY(!w->calendar()->isVisible() && w->isVisible());
        QVERIFY(keys::hasFocus(w->dateButton(S::InvoiceDate)));
        QVERIFY(stored(QStringLiteral("SELECT InvoiceDate FROM Sales")).isNull());
        QVERIFY(keys::pressIn(w->dateButton(S::InvoiceDate), Qt::Key_Space));
        QVERIFY(keys::press(Qt::Key_Return));
        QVERIFY(!w->calendar()->isVisible());
        QCOMPARE(stored(QStringLiteral("SELECT InvoiceDate FROM Sales")).toString(), QStringLiteral("2026-03-15"));
        QCOMPARE(w->box(S::InvoiceDate)->text(), formatShortDate(QStringLiteral("2026-03-15")));
    }

    // A quantity the line cannot hold is refused on leaving the box; OK stays off.
    void quantityRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("beyond 16 bits") << "40000";
        QTest::newRow("a word") << "three";
    }
    void quantityRefused()
    {
        QFETCH(QString, typed);
        QPointer<SaleOrderWindow> w = orderWithALine();
        QVERIFY(keys::press(Qt::Key_O, Qt::AltModifier));
        QTRY_VERIFY(keys::hasFocus(w->itemGrid()));
        QVERIFY(keys::pressIn(w->itemGrid(), Qt::Key_Return)); // WIDGET
        QVERIFY(keys::typeIn(w->quantityBox(), typed));
        QVERIFY(keys::pressIn(w->quantityBox(), Qt::Key_Return));
        QTRY_COMPARE(prompter.texts(), QStringList{SaleOrders::quantityMessage(typed)});
        QTRY_VERIFY(keys::hasFocus(w->quantityBox()));
        QVERIFY(!w->okButton()->isEnabled());
        QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM SalesDetails")).toInt(), 1);
        QVERIFY(keys::press(Qt::Key_Escape)); // the panel goes
        QVERIFY(!w->quantityPanel()->isVisible() && w->itemGrid()->isVisible());
        QVERIFY(keys::press(Qt::Key_Escape)); // back to the lines
        QVERIFY(w->linesGrid()->isVisible());
    }

    // An order with lines is not deleted, and says why; its line goes after the question.
    void deleteRefusedThenLineRemoved()
    {
        QPointer<SaleOrderWindow> w = orderWithALine();
        QTRY_VERIFY(keys::hasFocus(w->button(QStringLiteral("Add to &order"))));
        QVERIFY(keys::press(Qt::Key_D, Qt::AltModifier));
        QTRY_COMPARE(prompter.texts(), QStringList{SaleOrders::orderHasLinesMessage()});
        QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM Sales")).toInt(), 1);
        prompter.answers.enqueue(Prompter::Answer::Yes);
        QVERIFY(keys::press(Qt::Key_E, Qt::AltModifier)); // the line's "Delete"
        QTRY_COMPARE(w->linesGrid()->rowCount(), 0);
        QCOMPARE(prompter.texts().last(), SaleOrderWindow::removeLineQuestion(1));
        QVERIFY(keys::press(Qt::Key_D, Qt::AltModifier));
        QTRY_COMPARE(stored(QStringLiteral("SELECT count(*) FROM Sales")).toInt(), 0);
        QCOMPARE(prompter.texts().last(), SaleOrderWindow::noOrderMessage());
    }

    // "Print &Invoice" numbers the order and prints it as stored. A PO typed and not yet saved is
    // not printed and stays on screen with the invoice number beside it; Update then stores
    // both. Without edits the window simply shows the order again.
    void printKeepsUnsavedEdits()
    {
        test::RecordingPrintSurface surface;
        DocumentSetting setting;
        setting.today = clock.today();
        SalesPrinting printing(*db, {&prompter, nullptr, &shell, &clock, &surface}, [&] {
            setting.options = InvoiceOptions::read(*db);
            return setting;
        });
        setup.printInvoiceSet = [&](qint64 n) { return printing.printInvoiceSet(n); };
        setup.printPackingSlip = [&](qint64 n) { return printing.printPackingSlip(n); };
        QPointer<SaleOrderWindow> w = orderWithALine();
        const qint64 n = w->orders().orderNo();
        QVERIFY(keys::clickInto(w->box(S::CustomerPO)));
        QVERIFY(keys::typeIn(w->box(S::CustomerPO), QStringLiteral("PO-NEW")));
        QVERIFY(keys::press(Qt::Key_I, Qt::AltModifier));
        QTRY_COMPARE(surface.compositions.size(), 1);
        QVERIFY(!surface.compositions[0].composition.findText(QStringLiteral("PO-NEW")));
        QCOMPARE(w->box(S::InvoiceNo)->text(), QStringLiteral("1"));
        QCOMPARE(w->box(S::CustomerPO)->text(), QStringLiteral("PO-NEW"));
        QCOMPARE(w->box(S::TermDate)->text(), formatShortDate(QStringLiteral("2026-04-14")));
        // The printing window goes, and the keys go to the order again.
        QPointer<ReportViewer> viewer = printing.viewer();
        QTRY_VERIFY(viewer.isNull());
        QTRY_VERIFY(w->isActiveWindow());
        QVERIFY(keys::press(Qt::Key_U, Qt::AltModifier));
        QTRY_COMPARE(stored(QStringLiteral("SELECT CustomerPO FROM Sales WHERE OrderNo = ?"), {n}).toString(),
                     QStringLiteral("PO-NEW"));
        QCOMPARE(stored(QStringLiteral("SELECT InvoiceNo FROM Sales WHERE OrderNo = ?"), {n}).toString(), QStringLiteral("1"));

        // Packing slip with nothing typed: the window reads the order again.
        db->exec(QStringLiteral("UPDATE Sales SET ShipMet = 'Truck' WHERE OrderNo = ?"), {n});
        QVERIFY(keys::press(Qt::Key_G, Qt::AltModifier));
        QTRY_COMPARE(surface.compositions.size(), 2);
        viewer = printing.viewer();
        QTRY_VERIFY(viewer.isNull());
        QTRY_VERIFY(w->isActiveWindow());
        QCOMPARE(w->box(S::ShipMet)->text(), QStringLiteral("Truck"));
        QVERIFY(prompter.asked.size() <= 1); // at most the opening's no-order message
    }

    // No two controls of the window answer the same Alt key, whichever view shows.
    void keysDoNotClash()
    {
        QPointer<SaleOrderWindow> w = orderWithALine();
        const auto clashes = [&] {
            QStringList seen, clash;
            QStringList texts;
            for (QAction *a : w->findChild<QMenuBar *>()->actions())
                texts << a->text();
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                texts << b->text();
            for (QLabel *l : w->findChildren<QLabel *>())
                if (l->buddy())
                    texts << l->text();
            for (const QString &t : texts) {
                const int at = t.indexOf(QLatin1Char('&'));
                if (at < 0 || at + 1 >= t.size())
                    continue;
                const QString key = t.mid(at + 1, 1).toLower();
                (seen.contains(key) ? clash : seen) << key;
            }
            return clash;
        };
        QCOMPARE(clashes(), QStringList());
        QVERIFY(keys::press(Qt::Key_O, Qt::AltModifier));
        QTRY_VERIFY(keys::hasFocus(w->itemGrid()));
        QVERIFY(keys::pressIn(w->itemGrid(), Qt::Key_Return));
        QVERIFY(w->quantityPanel()->isVisible());
        QCOMPARE(clashes(), QStringList());
    }
};

QTEST_MAIN(TstSaleOrderWindow)
#include "tst_saleorderwindow.moc"
