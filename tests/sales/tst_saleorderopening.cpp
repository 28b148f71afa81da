// The sales tab opens the "SALE ORDERS" window on the chosen customer's orders or on the
// clicked order, modal by convention; lines are taxed at the rates the Setup tab holds at that
// moment; when the window closes, the tab lists the orders as they now are.
#include "Keys.h"
#include "WindowTest.h"
#include "sales/CustomersController.h"
#include "sales/SaleOrderWindow.h"
#include "sales/SalesTab.h"
#include "store/Fields.h"
#include "ui/mainwindow/SetupTab.h"

#include <QAction>
#include <QGroupBox>
#include <QLayout>
#include <QCheckBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;
namespace S = SalesField;

class TstSaleOrderOpening : public QObject, public test::WindowTest
{
    Q_OBJECT
    CustomersController *customers = nullptr;
    qint64 first = 0, second = 0;

    static QPointer<SaleOrderWindow> activeOrders()
    {
        return qobject_cast<SaleOrderWindow *>(QApplication::activeWindow());
    }

private slots:
    void init()
    {
        makeFolder([this](Database &db) {
            db.exec(QStringLiteral("INSERT INTO Customers (Name) VALUES ('ACME')"));
            db.exec(QStringLiteral("INSERT INTO Parts (PartName, Category, UnitPrice, InStock) VALUES ('WIDGET', 'PRODUCTS', 100, 5)"));
            first = db.insert(QStringLiteral("INSERT INTO Sales (CustomerName, OrderDate, Balance) VALUES ('ACME', '2026-03-01', 1)"), {},
                              QStringLiteral("OrderNo"));
            second = db.insert(QStringLiteral("INSERT INTO Sales (CustomerName, OrderDate, Balance) VALUES ('ACME', '2026-03-02', 1)"), {},
                               QStringLiteral("OrderNo"));
        });
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) { customers = new CustomersController(main, loaded, services()); }));
    }
    void cleanup() { closeAll(); }

    void fromTheSalesTab()
    {
        QVERIFY(keys::press(Qt::Key_I, Qt::AltModifier));
        SalesTab *tab = customers->salesTab();
        QTRY_VERIFY(keys::hasFocus(tab->customers));
        QVERIFY(keys::pressIn(tab->customers, Qt::Key_Down));
        QVERIFY(keys::pressIn(tab->customers, Qt::Key_Return));
        QTRY_COMPARE(tab->model->rowCount(), 2);

        // the customer's orders, the first current
        QTest::mouseClick(tab->orders, Qt::LeftButton);
        QTRY_VERIFY(activeOrders());
        QPointer<SaleOrderWindow> orders = activeOrders();
        QVERIFY(!w->isEnabled());
        QCOMPARE(orders->box(S::OrderNo)->text(), QString::number(first));
        QCOMPARE(orders->recordLabel()->text(), QStringLiteral("Record: 1"));
        QVERIFY(orders->confirmStockAction() && !orders->confirmStockAction()->isEnabled()); // no line yet

        // a line taxed at the rates the Setup tab shows now
        w->setupTab()->tax1Rate->setText(QStringLiteral("10"));
        w->setupTab()->tax2Rate->setText(QStringLiteral("0"));
        QTRY_VERIFY(keys::hasFocus(orders->button(QStringLiteral("Add to &order"))));
        QVERIFY(keys::press(Qt::Key_O, Qt::AltModifier));
        QTRY_VERIFY(keys::hasFocus(orders->itemGrid()));
        QVERIFY(keys::pressIn(orders->itemGrid(), Qt::Key_Return));
        QVERIFY(keys::typeIn(orders->quantityBox(), QStringLiteral("2")));
        QVERIFY(keys::pressIn(orders->quantityBox(), Qt::Key_Return));
        QVERIFY(keys::pressIn(orders->discountBox(), Qt::Key_Return));
        QVERIFY(keys::pressIn(orders->okButton(), Qt::Key_Return));
        QTRY_COMPARE(orders->linesGrid()->rowCount(), 1);
        QCOMPARE(orders->box(S::TPS)->text(), QStringLiteral("20.00"));
        QCOMPARE(orders->box(S::Total)->text(), QStringLiteral("220.00"));
        QVERIFY(orders->confirmStockAction()->isEnabled());

        // closing gives the main window back with the orders as they are
        QVERIFY(keys::press(Qt::Key_C, Qt::AltModifier));
        QTRY_VERIFY(orders.isNull());
        QTRY_VERIFY(w->isEnabled());
        QTRY_COMPARE(tab->totals->item(7, 1)->text(), QStringLiteral("220.00 $"));

        // a click on the second order opens it alone
        QTest::mouseClick(tab->grid->viewport(), Qt::LeftButton, {}, tab->grid->visualRect(tab->model->index(1, S::OrderNo)).center());
        QTRY_VERIFY(activeOrders());
        orders = activeOrders();
        QCOMPARE(orders->box(S::OrderNo)->text(), QString::number(second));
        QCOMPARE(orders->orders().orders().recordCount(), 1);
        QVERIFY(keys::press(Qt::Key_Escape));
        QTRY_VERIFY(orders.isNull());
        QTRY_VERIFY(w->isEnabled());
        QVERIFY(prompter.texts().isEmpty());
    }

    // Print Statement prints the chosen customer's statement with the note typed on the tab and
    // the totals the tab shows; with ALL on there is no customer and nothing is printed.
    void statementFromTheSalesTab()
    {
        QVERIFY(keys::press(Qt::Key_I, Qt::AltModifier));
        SalesTab *tab = customers->salesTab();
        QTRY_VERIFY(tab->isVisible()); // made on the first visit, shown once events run
        session->database().exec(QStringLiteral("UPDATE Invoice_PackList_Options SET PrintOrderNote = ?"), {true});
        QTRY_VERIFY(keys::hasFocus(tab->customers));
        QVERIFY(keys::pressIn(tab->customers, Qt::Key_Down));
        QVERIFY(keys::pressIn(tab->customers, Qt::Key_Return));
        QTRY_COMPARE(tab->model->rowCount(), 2);
        QVERIFY(keys::typeInto(tab->statementNote, QStringLiteral("Thanks <b>")));
        QVERIFY(keys::tabTo(tab->printStatement));
        QVERIFY(keys::pressIn(tab->printStatement, Qt::Key_Space));
        QTRY_COMPARE(printer->compositions.size(), 1);
        const PageComposition &page = printer->compositions[0].composition;
        QVERIFY(page.findText(QStringLiteral("STATEMENT")));
        QVERIFY(page.findText(QStringLiteral("Thanks <b>")));
        QVERIFY(page.findText(tab->totals->item(9, 1)->text()));

        QTest::mouseClick(tab->allButton, Qt::LeftButton);
        QTRY_VERIFY(tab->allCustomers());
        QTest::mouseClick(tab->printStatement, Qt::LeftButton);
        QCOMPARE(printer->compositions.size(), 1);
        QVERIFY(prompter.texts().isEmpty());
    }
};

QTEST_MAIN(TstSaleOrderOpening)
#include "tst_saleorderopening.moc"
