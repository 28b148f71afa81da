// Figures that stay live across workstations: the database tells which tables other
// connections changed (a server names them, a file only says that something changed), never
// its own writes; the stock tab then shows the shown item's new stock and price without a key,
// leaving a box the operator is typing in alone; the purchase-order list takes in a new order
// and keeps the operator's order selected.
#include "Keys.h"
#include "WindowTest.h"
#include "items/StockController.h"
#include "items/StockTab.h"
#include "purchasing/PurchaseTab.h"
#include "purchasing/PurchasingController.h"
#include "ui/LiveFigures.h"

#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TestLiveFigures : public QObject, public test::WindowTest
{
    Q_OBJECT
    StockController *stock = nullptr;
    PurchasingController *purchasing = nullptr;
    std::unique_ptr<Database> other; // another workstation

    // What the database reports until `expected` is among it (a server's notice comes a
    // moment after the other's commit).
    static bool told(Database &db, const QString &expected)
    {
        QStringList seen;
        for (int i = 0; i < 200 && !seen.contains(expected); ++i) {
            seen << db.changesByOthers();
            if (!seen.contains(expected))
                QTest::qWait(10);
        }
        return seen.contains(expected);
    }
    QString expected(const char *table) const
    {
        return session->database().onServer() ? QString::fromLatin1(table) : QStringLiteral("*");
    }

private slots:
    void init()
    {
        makeFolder([](Database &db) {
            db.exec(QStringLiteral("INSERT INTO Vendors (Name) VALUES ('ACME')"));
            db.exec(QStringLiteral("INSERT INTO Parts (PartName, Vendor, InStock, UnitPrice) VALUES ('BOLT', 'ACME', 5, 2.5)"));
            db.exec(QStringLiteral("INSERT INTO Orders (VendorName, OrderComplet, Balance) VALUES ('ACME', 0, 0), ('ACME', 0, 0), "
                                   "('ACME', 0, 0)"));
        });
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) {
            stock = new StockController(main, loaded, services());
            purchasing = new PurchasingController(main, loaded, services(), *stock);
        }));
        w->skipLowLevelListAtLoad();
        other = std::make_unique<Database>();
        other->open(folder->database());
    }
    void cleanup()
    {
        other.reset();
        closeAll();
    }

    // Another connection's commit is told (by table on a server); this connection's own
    // writes, and a look from inside a transaction, tell nothing.
    void toldOnlyWhatOthersChanged()
    {
        Database own;
        own.open(folder->database());
        QCOMPARE(own.changesByOthers(), QStringList());
        own.exec(QStringLiteral("UPDATE Parts SET InStock = 6 WHERE PartName = 'BOLT'"));
        other->exec(QStringLiteral("UPDATE Orders SET Balance = 1 WHERE OrderNo = 1"));
        QVERIFY(told(own, expected("orders")));
        if (own.onServer()) {
            // Its own change of the items never came back as another's.
            QVERIFY(!told(own, QStringLiteral("parts")));
        }
        other->exec(QStringLiteral("UPDATE Vendors SET Phone = '555-0100'"));
        own.transaction([&] { QCOMPARE(own.changesByOthers(), QStringList()); });
        QVERIFY(told(own, expected("vendors")));
        QCOMPARE(own.changesByOthers(), QStringList());
    }

    // The shown item's new stock appears without a key; the price box the operator is typing
    // in keeps what was typed.
    void stockTabShowsTheOthersChange()
    {
        QVERIFY(keys::clickInto(stock->tab()->entry));
        stock->tab()->entry->setText(QStringLiteral("BOLT"));
        QVERIFY(keys::press(Qt::Key_Return));
        QTRY_COMPARE(stock->tab()->inStock->text(), QStringLiteral("5"));
        QVERIFY(keys::clickInto(stock->tab()->unitPrice));
        QVERIFY(keys::type(QStringLiteral("7")));
        const QString typed = stock->tab()->unitPrice->text();
        other->exec(QStringLiteral("UPDATE Parts SET InStock = 42, UnitPrice = 9.5 WHERE PartName = 'BOLT'"));
        QTRY_COMPARE(stock->tab()->inStock->text(), QStringLiteral("42"));
        QCOMPARE(stock->tab()->unitPrice->text(), typed);
        QVERIFY(keys::hasFocus(stock->tab()->unitPrice));
    }

    // A new order of another workstation joins the list; the order the operator chose stays
    // chosen.
    void purchaseListKeepsTheSelection()
    {
        QVERIFY(keys::press(Qt::Key_P, Qt::AltModifier));
        PurchaseTab *tab = purchasing->purchaseTab();
        QTRY_VERIFY(tab->orderList->isVisible());
        QCOMPARE(tab->orderList->model()->rowCount(), 3);
        QVERIFY(keys::clickInto(tab->orderList));
        tab->orderList->setCurrentIndex(tab->orderList->model()->index(1, 0));
        QTRY_VERIFY(tab->currentOrderNo() != 0);
        const qint64 chosen = tab->currentOrderNo();
        other->exec(QStringLiteral("INSERT INTO Orders (VendorName, OrderComplet, Balance) VALUES ('ACME', 0, 0)"));
        QTRY_COMPARE(tab->orderList->model()->rowCount(), 4);
        QCOMPARE(tab->currentOrderNo(), chosen);
        QCOMPARE(tab->orderList->model()->data(tab->orderList->currentIndex().siblingAtColumn(0)).toLongLong() != 0, true);
    }
};

QTEST_MAIN(TestLiveFigures)
#include "tst_livefigures.moc"
