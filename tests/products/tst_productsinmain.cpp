// The products panel and the stock summary in the loaded main window: the panel's buttons on
// the sales tab, the bill of materials that hides the customer's orders until a customer is
// listed again or the tab is left, the sixth tab's Alt keys still free of clashes, and the
// menu's "Stock Summary" that hides the main window until the summary closes.
#include "Keys.h"
#include "WindowTest.h"
#include "ui/widgets/PagedRows.h"
#include "products/ProductsController.h"
#include "products/ProductsPanel.h"
#include "products/StockAtDateWindow.h"
#include "products/StockSummaryWindow.h"
#include "sales/CustomersController.h"
#include "sales/SalesTab.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TstProductsInMain : public QObject, public test::WindowTest
{
    Q_OBJECT
    CustomersController *customers = nullptr;
    ProductsController *products = nullptr;

private slots:
    void init()
    {
        makeFolder([](Database &db) {
            db.exec(QStringLiteral("INSERT INTO Customers (Name) VALUES ('ACME')"));
            db.exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES ('PRODUCTS')"));
            db.exec(QStringLiteral("INSERT INTO Parts (PartName, Category) VALUES ('LAMP', 'PRODUCTS')"));
        });
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) {
            customers = new CustomersController(main, loaded, services());
            products = new ProductsController(main, loaded, services(), *customers);
        }));
    }
    void cleanup() { closeAll(); }

    void panelOnTheSalesTab()
    {
        QVERIFY(keys::press(Qt::Key_I, Qt::AltModifier));
        SalesTab *tab = customers->salesTab();
        QTRY_VERIFY(keys::hasFocus(tab->customers));
        ProductsPanel *panel = products->panel();
        QVERIFY(panel);
        QTRY_VERIFY(panel->productsButton->isVisible());
        QVERIFY(tab->ordersFrame->isVisible());

        // The product list, then its bill of materials: the orders make room.
        QVERIFY(keys::press(Qt::Key_1, Qt::ControlModifier));
        QTRY_VERIFY(keys::hasFocus(panel->subCategoryGrid));
        QVERIFY(keys::pressIn(panel->subCategoryGrid, Qt::Key_Return));
        QVERIFY(panel->productGrid->isVisible());
        QCOMPARE(panel->productTitleText(), QStringLiteral("COMPANY PRODUCT - QUERY: Our Products"));
        QVERIFY(keys::press(Qt::Key_4, Qt::ControlModifier));
        QTRY_VERIFY(panel->bomGrid->isVisible());
        QVERIFY(!tab->ordersFrame->isVisible());
        QCOMPARE(panel->bomTitleText(), QStringLiteral("Bill of materiel for   PRODUCT: LAMP"));

        // A customer's listing brings the orders back.
        QVERIFY(keys::clickInto(tab->customers));
        QVERIFY(keys::pressIn(tab->customers, Qt::Key_Down));
        QVERIFY(keys::pressIn(tab->customers, Qt::Key_Return));
        QTRY_VERIFY(tab->ordersFrame->isVisible());

        // Leaving the tab closes the product views.
        QVERIFY(keys::press(Qt::Key_4, Qt::ControlModifier));
        QTRY_VERIFY(!tab->ordersFrame->isVisible());
        QVERIFY(keys::press(Qt::Key_S, Qt::AltModifier));
        QTRY_COMPARE(w->tabs()->currentIndex(), int(MainWindow::StockTab));
        QVERIFY(keys::press(Qt::Key_I, Qt::AltModifier));
        QTRY_COMPARE(w->tabs()->currentIndex(), int(MainWindow::SalesTab));
        QVERIFY(!panel->bomGrid->isVisible());
        QVERIFY(tab->ordersFrame->isVisible());
    }

    // The panel adds no Alt key: the sales tab's own stay unique.
    void altKeysDoNotClash()
    {
        QVERIFY(keys::press(Qt::Key_I, Qt::AltModifier));
        QTRY_VERIFY(products->panel());
        QStringList seen, clash;
        for (QAbstractButton *b : w->tabPage(MainWindow::SalesTab)->findChildren<QAbstractButton *>()) {
            const QString text = b->text();
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            if (at < 0 || at + 1 >= text.size() || text.at(at + 1) == QLatin1Char('&'))
                continue;
            const QString key = text.at(at + 1).toUpper();
            (seen.contains(key) ? clash : seen) << key;
        }
        QCOMPARE(clash, QStringList());
    }

    void stockSummaryFromTheMenu()
    {
        QAction *entry = w->menuAction(QStringLiteral("Stock Summary"));
        QVERIFY(entry);
        entry->trigger();
        QPointer<StockSummaryWindow> summary;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<StockSummaryWindow *>(top); s && s->isVisible())
                summary = s;
        QVERIFY(summary);
        QVERIFY(!w->isVisible());
        QCOMPARE(summary->pos(), w->pos());
        summary->close();
        QTRY_VERIFY(w->isVisible());
        QTRY_VERIFY(!summary); // gone with its close
    }

    // "Stock at a date" opens over the main window, once however often it is chosen; Esc
    // closes it.
    void stockAtDateFromTheMenu()
    {
        QAction *entry = w->menuAction(QStringLiteral("Stock at a date"));
        QVERIFY(entry);
        entry->trigger();
        QList<StockAtDateWindow *> open;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<StockAtDateWindow *>(top); s && s->isVisible())
                open << s;
        QCOMPARE(open.size(), 1);
        QPointer<StockAtDateWindow> window = open.first();
        QVERIFY(w->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), window.data());
        QVERIFY(keys::press(Qt::Key_Escape));
        QTRY_VERIFY(!window);
        QVERIFY(w->isVisible());
    }
};

QTEST_MAIN(TstProductsInMain)
#include "tst_productsinmain.moc"
