// The Dashboard tab in a loaded main window: Alt+D brings it with the hand on the year, the
// charts follow the year box, an empty year says so, the low-level count opens the STOCK tab's
// Low Level list by click and by key, Tab reaches every chart's buttons, and each chart prints
// through the print surface and saves as a PNG picture. Alt+D belongs to no other control of
// the main window.
#include "Keys.h"
#include "WindowTest.h"
#include "dashboard/DashboardController.h"
#include "dashboard/DashboardTab.h"
#include "items/ResultList.h"
#include "items/StockController.h"
#include "items/StockTab.h"
#include "sales/CustomersController.h"
#include "sales/SalesTab.h"

#include <QAbstractButton>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QAbstractBarSeries>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

namespace {

// The values of a chart's first bar set, in the order of its categories.
QList<double> firstSet(QChart *chart)
{
    QList<double> out;
    const auto series = chart->series();
    if (series.isEmpty())
        return out;
    auto *bars = qobject_cast<QAbstractBarSeries *>(series.first());
    if (!bars || bars->barSets().isEmpty())
        return out;
    QBarSet *set = bars->barSets().first();
    for (int i = 0; i < set->count(); ++i)
        out << set->at(i);
    return out;
}

} // namespace

class TstDashboardTab : public QObject, public test::WindowTest
{
    Q_OBJECT
    StockController *stock = nullptr;
    DashboardController *dashboard = nullptr;
    CustomersController *customers = nullptr;

    void open(const std::function<void(Database &)> &seed)
    {
        makeFolder(seed);
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) {
            stock = new StockController(main, loaded, services());
            customers = new CustomersController(main, loaded, services());
            dashboard = new DashboardController(main, loaded, services(), *stock);
        }));
        w->skipLowLevelListAtLoad();
    }
    static void shop(Database &db)
    {
        db.exec(QStringLiteral("INSERT INTO Parts (PartName, Category, InStock, VendorPrice, UnitPrice, LowQty) VALUES "
                               "('HAMMER', 'TOOLS', 10, 8.5, 15, 12), ('NAIL', 'HARDWARE', 1000, 0.02, 0.05, 0), "
                               "('GLUE', 'HARDWARE', 3, 2, 4, 5)"));
        db.exec(QStringLiteral("INSERT INTO Sales (CustomerName, OrderDate, InvoiceDate, Net, Balance) VALUES "
                               "('ACME', '2026-01-10', '2026-01-10', 100, 40), ('ACME', '2025-05-01', '2025-05-01', 70, 0)"));
        db.exec(QStringLiteral("INSERT INTO SalesDetails (OrderID, Part, Qty) VALUES (1, 'NAIL', 50), (1, 'HAMMER', 2), (2, 'GLUE', 9)"));
        db.exec(QStringLiteral("INSERT INTO Orders (VendorName, OrderDate, Net) VALUES ('SUPPLY', '2026-03-01', 250)"));
    }
    DashboardTab *openDashboard()
    {
        if (!keys::press(Qt::Key_D, Qt::AltModifier))
            return nullptr;
        if (!QTest::qWaitFor([this] { return dashboard->tab() && keys::hasFocus(dashboard->tab()->year); }))
            return nullptr;
        return dashboard->tab();
    }

private slots:
    void cleanup() { closeAll(); }

    void altDOpensTheTabOnTheYear()
    {
        open(shop);
        QCOMPARE(w->tabs()->count(), int(MainWindow::TabCount));
        QCOMPARE(w->tabs()->tabText(MainWindow::DashboardTab), QStringLiteral(" &Dashboard"));
        DashboardTab *tab = openDashboard();
        QVERIFY(tab);
        QCOMPARE(w->tabs()->currentIndex(), int(MainWindow::DashboardTab));
        QCOMPARE(tab->year->value(), 2026); // the clock's year
        QCOMPARE(tab->chartTitle(DashboardTab::Months), QStringLiteral("Sales and purchases 2026 (net, before taxes)"));
        QCOMPARE(firstSet(tab->chart(DashboardTab::Months)).value(0), 100.0);
        QCOMPARE(tab->chartTitle(DashboardTab::StockValue), QStringLiteral("Stock value by category today"));
        QCOMPARE(tab->chartTitle(DashboardTab::TopSold), QStringLiteral("Items sold most in 2026 (quantity)"));
        QCOMPARE(firstSet(tab->chart(DashboardTab::TopSold)), QList<double>({2, 50})); // largest drawn on top
        QCOMPARE(tab->lowLevel->text(), QStringLiteral("Items below their &low level: 2"));
        QCOMPARE(tab->chartTitle(DashboardTab::Overdue), QStringLiteral("Overdue balance today: 40.00 $ on 1 order"));

        // A year typed replaces the one shown, and every chart is drawn again; Down and Up step.
        QVERIFY(keys::typeIn(tab->year, QStringLiteral("2024")));
        QTRY_COMPARE(tab->chartTitle(DashboardTab::Months), QStringLiteral("No sales or purchases in 2024"));
        QVERIFY(keys::pressIn(tab->year, Qt::Key_Up));
        QTRY_COMPARE(tab->chartTitle(DashboardTab::TopSold), QStringLiteral("Items sold most in 2025 (quantity)"));
        QCOMPARE(tab->chartTitle(DashboardTab::Months), QStringLiteral("Sales and purchases 2025 (net, before taxes)"));
        QCOMPARE(firstSet(tab->chart(DashboardTab::TopSold)), QList<double>({9}));

        // Shown again, it reads again: a sale made meanwhile is counted.
        QVERIFY(keys::press(Qt::Key_S, Qt::AltModifier));
        QTRY_COMPARE(w->tabs()->currentIndex(), int(MainWindow::StockTab));
        session->database().exec(QStringLiteral("INSERT INTO Sales (CustomerName, OrderDate, Net) VALUES ('ACME', '2025-02-01', 5)"));
        session->database().exec(QStringLiteral("INSERT INTO SalesDetails (OrderID, Part, Qty) VALUES (3, 'TAPE', 1)"));
        QVERIFY(openDashboard());
        QCOMPARE(firstSet(tab->chart(DashboardTab::TopSold)), QList<double>({1, 9}));
    }

    // An empty year, an empty shop: every chart says what it lacks.
    void emptyShopSaysSo()
    {
        open({});
        DashboardTab *tab = openDashboard();
        QVERIFY(tab);
        QCOMPARE(tab->chartTitle(DashboardTab::Months), QStringLiteral("No sales or purchases in 2026"));
        QCOMPARE(tab->chartTitle(DashboardTab::StockValue), QStringLiteral("No stock"));
        QCOMPARE(tab->chartTitle(DashboardTab::TopSold), QStringLiteral("No sales in 2026"));
        QCOMPARE(tab->chartTitle(DashboardTab::Overdue), QStringLiteral("No overdue balance"));
        QCOMPARE(tab->lowLevel->text(), QStringLiteral("Items below their &low level: 0"));
        QVERIFY(!tab->chartImage(DashboardTab::Months).isNull());
        QVERIFY(prompter.asked.isEmpty());
    }

    // By click and by Alt+L: the STOCK tab shows the Low Level list.
    void lowLevelOpensTheList_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click") << false;
        QTest::newRow("Alt+L") << true;
    }
    void lowLevelOpensTheList()
    {
        QFETCH(bool, byKey);
        open(shop);
        DashboardTab *tab = openDashboard();
        QVERIFY(tab);
        stock->tab()->resultModel->clear();
        if (byKey)
            QVERIFY(keys::press(Qt::Key_L, Qt::AltModifier));
        else
            QTest::mouseClick(tab->lowLevel, Qt::LeftButton);
        QTRY_COMPARE(w->tabs()->currentIndex(), int(MainWindow::StockTab));
        QTRY_COMPARE(stock->tab()->resultModel->names(), QStringList({"GLUE", "HAMMER"}));
    }

    // Tab walks from the year to each chart's Print and Save PNG.
    void tabReachesEveryChartsButtons()
    {
        open(shop);
        DashboardTab *tab = openDashboard();
        QVERIFY(tab);
        for (int c = 0; c < DashboardTab::ChartCount; ++c) {
            QVERIFY2(keys::tabTo(tab->printButtons[std::size_t(c)]), qPrintable(QString::number(c)));
            QVERIFY2(keys::tabTo(tab->saveButtons[std::size_t(c)]), qPrintable(QString::number(c)));
        }
    }

    // Print: one page of the chart through the print surface. Save PNG: the chosen file (the
    // extension added), a message when it cannot be written, nothing when cancelled.
    void printAndSave()
    {
        open(shop);
        DashboardTab *tab = openDashboard();
        QVERIFY(tab);
        QVERIFY(keys::tabTo(tab->printButtons[DashboardTab::StockValue]));
        QVERIFY(keys::pressIn(tab->printButtons[DashboardTab::StockValue], Qt::Key_Space));
        QCOMPARE(printer->compositions.size(), 1);
        const auto pictures = printer->compositions.first().composition.all<PictureElement>();
        QCOMPARE(pictures.size(), 1);
        QVERIFY(!pictures.first()->image.isNull());

        const QString chosen = folder->file(QStringLiteral("sales"));
        files.saves.enqueue(chosen);
        QVERIFY(keys::tabTo(tab->saveButtons[DashboardTab::Months]));
        QVERIFY(keys::pressIn(tab->saveButtons[DashboardTab::Months], Qt::Key_Space));
        QImageReader png(chosen + QStringLiteral(".png"));
        QCOMPARE(png.format(), QByteArray("png"));
        // Drawn sharper than the screen shows it, in the same proportions.
        QCOMPARE(png.size(), tab->views[DashboardTab::Months]->viewport()->size() * 3);
        QVERIFY(prompter.asked.isEmpty());

        const QString nowhere = folder->file(QStringLiteral("no such folder/chart.png"));
        files.saves.enqueue(nowhere);
        QVERIFY(keys::pressIn(tab->saveButtons[DashboardTab::Months], Qt::Key_Space));
        QCOMPARE(prompter.texts(), QStringList({QStringLiteral("The chart could not be saved as %1: the folder does not exist.").arg(nowhere)}));

        QVERIFY(keys::pressIn(tab->saveButtons[DashboardTab::Months], Qt::Key_Space)); // cancelled
        QCOMPARE(prompter.asked.size(), 1);
    }

    // No control of the main window but the tab takes Alt+D, on any tab and in the SIP tab's
    // history mode too.
    void altDIsTheDashboardsAlone()
    {
        open(shop);
        QVERIFY(keys::press(Qt::Key_I, Qt::AltModifier));
        QTRY_VERIFY(customers->salesTab());
        QTest::mouseClick(customers->salesTab()->historicButton, Qt::LeftButton);
        QVERIFY(openDashboard());
        QStringList takers;
        for (QWidget *widget : w->findChildren<QWidget *>()) {
            QString text;
            if (auto *b = qobject_cast<QAbstractButton *>(widget))
                text = b->text();
            else if (auto *l = qobject_cast<QLabel *>(widget); l && l->buddy())
                text = l->text();
            if (text.contains(QLatin1String("&d"), Qt::CaseInsensitive) && !text.contains(QLatin1String("&&")))
                takers << text;
        }
        QCOMPARE(takers, QStringList());
        // And from the SIP tab in history mode, Alt+D still goes to the Dashboard at once.
        QVERIFY(keys::press(Qt::Key_I, Qt::AltModifier));
        QTRY_COMPARE(w->tabs()->currentIndex(), int(MainWindow::SalesTab));
        QVERIFY(openDashboard());
    }
};

QTEST_MAIN(TstDashboardTab)
#include "tst_dashboardtab.moc"
