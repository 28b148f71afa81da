// Purchasing inside the main window: the purchase-order tab and its list filter, "Add To PO"
// through the purchase-order window to a stored order, "ADD" and "ADD to Order", a line
// correction and the shipping window, and the vendor window behind F12.
#include "Keys.h"
#include "WindowTest.h"
#include "store/RecordSet.h"
#include "ui/mainwindow/SetupTab.h"
#include "items/StockController.h"
#include "items/StockTab.h"
#include "purchasing/BestPriceWindow.h"
#include "purchasing/LineCorrectionWindow.h"
#include "purchasing/PurchaseOrderWindow.h"
#include "purchasing/PurchaseOrders.h"
#include "purchasing/PurchaseTab.h"
#include "purchasing/PurchasingController.h"
#include "purchasing/ShippingWindow.h"
#include "purchasing/PurchaseReports.h"
#include "purchasing/SummaryTab.h"
#include "purchasing/VendorWindow.h"

#include <QAction>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace stockora;
using Answer = Prompter::Answer;
namespace keys = stockora::test::keys;

class TestPurchasingFlow : public QObject, public test::WindowTest
{
    Q_OBJECT
    StockController *stock = nullptr;
    PurchasingController *purchasing = nullptr;

    QVariant stored(const QString &sql, const QVariantList &params = {}) { return session->database().scalar(sql, params); }
    // The item's name in the search box, Enter.
    bool show(const QString &name)
    {
        if (!keys::clickInto(stock->tab()->entry))
            return false;
        stock->tab()->entry->setText(name);
        return keys::press(Qt::Key_Return);
    }
    // A quantity, Enter, the proposed price, Enter: where the order window puts the focus.
    bool typeLine(PurchaseOrderWindow *window, const QString &qty)
    {
        if (!window || !QTest::qWaitForWindowActive(window) || keys::target() != window->quantityBox())
            return false;
        return keys::type(qty) && keys::press(Qt::Key_Return) && keys::target() == window->priceBox()
               && keys::press(Qt::Key_Return);
    }
    template<typename T>
    T *topLevel()
    {
        for (QWidget *tw : QApplication::topLevelWidgets())
            if (auto *x = qobject_cast<T *>(tw); x && x->isVisible())
                return x;
        return nullptr;
    }
    int gridRow(DetailGrid::Row kind) { return purchasing->purchaseTab()->currentView().grid.rowOf(kind); }

private slots:
    void init()
    {
        makeFolder([](Database &db) {
            db.exec(QStringLiteral("INSERT INTO Vendors (Name, TPS, TVQ) VALUES ('ACME', 5, 10), ('Bravo', 0, 0)"));
            const QString insert = QStringLiteral(
                "INSERT INTO Parts (PartName, Category, Vendor, VendorPrice, CatalogNo, InStock, InOrder) VALUES (?, ?, ?, ?, ?, ?, ?)");
            db.exec(insert, {"BOLT", "HW", "ACME", 2.5, "AC-1", 1, 5});
            db.exec(insert, {"NUT", "HW", "ACME", 1.0, "AC-2", 0, 0});
            db.exec(insert, {"HINGE", "HW", "Bravo", 4.0, "BR-1", 0, 0});
            db.exec(QStringLiteral("INSERT INTO Orders (VendorName, OrderComplet, Balance) VALUES ('ACME', -1, 0), ('ACME', 0, 0)"));
        });
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) {
            stock = new StockController(main, loaded, services());
            purchasing = new PurchasingController(main, loaded, services(), *stock);
        }));
        w->skipLowLevelListAtLoad();
    }
    void cleanup() { closeAll(); }

    // The tab lists open orders only while "Do not show" is ticked.
    void purchaseTabFollowsDoNotShow()
    {
        w->tabs()->setCurrentIndex(MainWindow::PurchaseTab);
        PurchaseTab *tab = purchasing->purchaseTab();
        QCOMPARE(tab->orderList->model()->rowCount(), 1);
        QCOMPARE(w->statusText(3), QStringLiteral("Purchases Orders"));
        w->setupTab()->doNotShow->setChecked(false);
        w->tabs()->setCurrentIndex(MainWindow::StockTab);
        w->tabs()->setCurrentIndex(MainWindow::PurchaseTab);
        QCOMPARE(tab->orderList->model()->rowCount(), 2);
    }

    // "Add To PO", a quantity and a price, SUBMIT: the order and its line are stored, the item's
    // quantity on order grows, and the main window restarts.
    void addToPoThroughSubmit()
    {
        QVERIFY(show(QStringLiteral("BOLT")));
        w->addToPoAction()->trigger();
        auto *window = purchasing->orderWindow();
        QVERIFY(window && window->isVisible());
        QVERIFY(!w->isEnabled());
        QVERIFY(typeLine(window, QStringLiteral("10")));
        QSignalSpy restart(w.get(), &MainWindow::restartRequested);
        window->submit();
        QTRY_COMPARE(restart.count(), 1);
        QCOMPARE(stored(QStringLiteral("SELECT InOrder FROM Parts WHERE PartName = 'BOLT'")).toInt(), 15);
        QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM OrderDetails WHERE Part = 'BOLT' AND Qty = 10")).toInt(), 1);
    }

    // A second item of another vendor is refused while the order is entered.
    void addToPoRefusesAnotherVendor()
    {
        QVERIFY(show(QStringLiteral("BOLT")));
        w->addToPoAction()->trigger();
        auto *window = purchasing->orderWindow();
        QVERIFY(typeLine(window, QStringLiteral("1")));
        window->addItem();
        QTRY_VERIFY(w->isEnabled());
        QVERIFY(purchasing->cancelOrderAction()->isVisible());
        QVERIFY(show(QStringLiteral("HINGE")));
        w->addToPoAction()->trigger();
        QVERIFY(prompter.texts().last().startsWith(QStringLiteral("This order is opened for :  ACME")));
        QVERIFY(!window->isVisible());
    }

    // While an order is entered nothing of it is stored, so the tab has no row of it to cancel
    // or confirm; Esc with lines entered drops only the item being prepared; the window goes
    // with its main window and leaves no order behind.
    void orderBeingEnteredIsProtected()
    {
        QVERIFY(show(QStringLiteral("BOLT")));
        w->addToPoAction()->trigger();
        QPointer<PurchaseOrderWindow> window = purchasing->orderWindow();
        QVERIFY(typeLine(window, QStringLiteral("2")));
        window->addItem();
        QTRY_VERIFY(w->isEnabled());
        QVERIFY(show(QStringLiteral("NUT")));
        w->addToPoAction()->trigger(); // prepares NUT in the open window
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(keys::target(), static_cast<QWidget *>(window->quantityBox()));
        QVERIFY(keys::press(Qt::Key_Escape));
        QVERIFY(window->isVisible());
        QCOMPARE(window->entry().lines().size(), 1);
        const qint64 entering = window->entry().orderNo();
        window->addItem();
        QTRY_VERIFY(w->isEnabled());
        w->tabs()->setCurrentIndex(MainWindow::PurchaseTab);
        QVERIFY(entering > 0);
        QVERIFY(!stored(QStringLiteral("SELECT OrderNo FROM Orders WHERE OrderNo = ?"), {entering}).isValid());
        // A restart closes the main window and takes the hidden window with it.
        w->restart();
        QVERIFY(!stored(QStringLiteral("SELECT OrderNo FROM Orders WHERE OrderNo = ?"), {entering}).isValid());
        QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM Orders WHERE VendorName IS NULL")).toInt(), 0);
        w->close();
        w.reset();
        QVERIFY(!window);
    }

    // "ADD" on a stored order, "ADD to Order" on the stock tab, then a correction of the new
    // line to 4 raises the item's quantity on order by 4.
    void addToStoredOrderAndCorrect()
    {
        w->tabs()->setCurrentIndex(MainWindow::PurchaseTab);
        PurchaseTab *tab = purchasing->purchaseTab();
        const qint64 orderNo = tab->currentOrderNo();
        QVERIFY(orderNo > 0);
        tab->gridClicked(gridRow(DetailGrid::Row::Add), 0);
        QCOMPARE(w->tabs()->currentIndex(), int(MainWindow::StockTab));
        QVERIFY(stock->tab()->addToOrder->isVisible());
        QVERIFY(show(QStringLiteral("NUT")));
        QTest::mouseClick(stock->tab()->addToOrder, Qt::LeftButton);
        QCOMPARE(w->tabs()->currentIndex(), int(MainWindow::PurchaseTab));
        QVERIFY(!stock->tab()->addToOrder->isVisible());
        QCOMPARE(stored(QStringLiteral("SELECT Qty FROM OrderDetails WHERE OrderID = ? AND Part = 'NUT'"), {orderNo}).toInt(), 0);

        tab->gridClicked(gridRow(DetailGrid::Row::Line), 1);
        auto *correction = topLevel<LineCorrectionWindow>();
        QVERIFY(correction);
        emit correction->corrected(QStringLiteral("AC-2"), 1.0, 4.0);
        correction->close();
        QCOMPARE(stored(QStringLiteral("SELECT InOrder FROM Parts WHERE PartName = 'NUT'")).toInt(), 4);
        QCOMPARE(stored(QStringLiteral("SELECT Net FROM Orders WHERE OrderNo = ?"), {orderNo}).toDouble(), 4.0);
    }

    // The shipping window's amounts land in the order; CANCEL keeps them and still recomputes.
    void shippingWindow()
    {
        w->tabs()->setCurrentIndex(MainWindow::PurchaseTab);
        PurchaseTab *tab = purchasing->purchaseTab();
        const qint64 orderNo = tab->currentOrderNo();
        tab->gridClicked(gridRow(DetailGrid::Row::Shipping), 0);
        auto *window = topLevel<ShippingWindow>();
        QVERIFY(window);
        emit window->confirmed(12.5, 0, 0);
        window->close();
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(stored(QStringLiteral("SELECT Shipping FROM Orders WHERE OrderNo = ?"), {orderNo}).toDouble(), 12.5);
        QCOMPARE(stored(QStringLiteral("SELECT Total FROM Orders WHERE OrderNo = ?"), {orderNo}).toDouble(), 12.5);
    }

    // A change of tab ends adding to a stored order.
    void tabChangeEndsAdding()
    {
        w->tabs()->setCurrentIndex(MainWindow::PurchaseTab);
        purchasing->purchaseTab()->gridClicked(gridRow(DetailGrid::Row::Add), 0);
        QVERIFY(stock->tab()->addToOrder->isVisible());
        w->tabs()->setCurrentIndex(MainWindow::SetupTabIndex);
        w->tabs()->setCurrentIndex(MainWindow::StockTab);
        QVERIFY(!stock->tab()->addToOrder->isVisible());
        QCOMPARE(purchasing->addingToOrder(), 0);
    }

    // The summary tab opens on its selector; a confirmation shows in its figures at once.
    void summaryTabFollowsConfirmation()
    {
        w->tabs()->setCurrentIndex(MainWindow::SummaryTab);
        SummaryTab *summary = purchasing->summaryTab();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(summary->reportSelector));
        session->database().exec(QStringLiteral("UPDATE Orders SET OrderDate = ?, Total = 40"), {clock.today().toString(Qt::ISODate)});
        w->tabs()->setCurrentIndex(MainWindow::PurchaseTab);
        PurchaseTab *tab = purchasing->purchaseTab();
        prompter.answers << Answer::Yes;
        tab->confirmClicked();
        QVERIFY(stored(QStringLiteral("SELECT Balance FROM Orders WHERE OrderNo = ?"), {tab->currentOrderNo()}).toDouble() != 0);
        // The balance column of the vendor summary now holds the confirmed 40.
        QAbstractItemModel *model = summary->grids[PurchaseReports::ByVendor]->model();
        int balance = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString().contains(QStringLiteral("Balance")))
                balance = c;
        QVERIFY(balance >= 0);
        QVERIFY(model->rowCount() >= 1);
        QVERIFY2(model->index(0, balance).data().toString().contains(QStringLiteral("40")),
                 qPrintable(model->index(0, balance).data().toString()));
    }

    // The documents print through the printing window: the stored order from the tab, the order
    // being entered from its window, and the pricing report from the menu; "Best Price" opens
    // its window.
    void documentsAndBestPrices()
    {
        w->tabs()->setCurrentIndex(MainWindow::PurchaseTab);
        QTest::mouseClick(purchasing->purchaseTab()->printButton, Qt::LeftButton);
        QTRY_COMPARE(printer->compositions.size(), 1);
        QVERIFY(printer->compositions.last().composition.dump().contains(QStringLiteral("ACME")));

        w->tabs()->setCurrentIndex(MainWindow::StockTab);
        QVERIFY(show(QStringLiteral("BOLT")));
        w->menuAction(QStringLiteral("Product Pricing Report"))->trigger();
        QTRY_COMPARE(printer->compositions.size(), 2);
        QVERIFY(printer->compositions.last().composition.dump().contains(QStringLiteral("Product Pricing Report")));
        QCOMPARE(stored(QStringLiteral("SELECT Price FROM Init")).toString(), QStringLiteral("BOLT"));

        w->addToPoAction()->trigger();
        auto *window = purchasing->orderWindow();
        QVERIFY(typeLine(window, QStringLiteral("3")));
        window->print();
        QTRY_COMPARE(printer->compositions.size(), 3);
        QVERIFY(printer->compositions.last().composition.dump().contains(QStringLiteral("BOLT")));
        window->cancelOrder();
        QTRY_VERIFY(w->isEnabled());

        QVERIFY(show(QStringLiteral("BOLT")));
        w->bestPriceAction()->trigger();
        QVERIFY(topLevel<BestPriceWindow>());
        QVERIFY(!w->isEnabled());
    }

    void f12OpensVendorWindow()
    {
        QVERIFY(show(QStringLiteral("BOLT")));
        QVERIFY(keys::press(Qt::Key_F12));
        QVERIFY(topLevel<VendorWindow>());
        QVERIFY(!w->isEnabled());
    }
};

QTEST_MAIN(TestPurchasingFlow)
#include "tst_purchasingflow.moc"
