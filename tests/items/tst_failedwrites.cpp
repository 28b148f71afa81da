// A change the database does not take (another workstation holds the write lock too long, a
// read-only file, a full disk) is never lost in silence: the stock tab says so with the
// engine's text and shows the stored value again.
#include "Keys.h"
#include "WindowTest.h"
#include "store/Database.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/ClickLabel.h"
#include "items/Calculator.h"
#include "items/StockController.h"
#include "items/StockTab.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TestFailedWrites : public QObject, public test::WindowTest
{
    Q_OBJECT
    StockController *c = nullptr;
    StockTab *t = nullptr;

    QVariant stored(const QString &field)
    {
        return session->database().scalar(QStringLiteral("SELECT %1 FROM Parts WHERE PartName = 'BOLT'").arg(field));
    }
    [[nodiscard]] bool show(const QString &name)
    {
        if (!keys::clickInto(t->entry))
            return false;
        t->entry->setText(name);
        return keys::pressIn(t->entry, Qt::Key_Return);
    }
    // From here on every write to the items is refused, as a full disk would refuse it.
    void refuseWrites()
    {
        test::refuseWrites(session->database(), QStringLiteral("refuse_update"), QStringLiteral("BEFORE UPDATE ON Parts"), QStringLiteral("database or disk is full"));
        test::refuseWrites(session->database(), QStringLiteral("refuse_delete"), QStringLiteral("BEFORE DELETE ON Parts"), QStringLiteral("database or disk is full"));
    }
    void expectRefusalShown()
    {
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked.at(0).text.contains(QStringLiteral("database or disk is full")), qPrintable(prompter.asked.at(0).text));
        QCOMPARE(prompter.asked.at(0).icon, Prompter::Icon::Warning);
    }

private slots:
    void init()
    {
        makeFolder([](Database &db) {
            db.exec(QStringLiteral("INSERT INTO Parts (PartName, Description, Category, Vendor, VendorPrice, CatalogNo, InStock, UnitPrice) "
                                   "VALUES ('BOLT', 'hex', 'HW', 'ACME', 2.5, 'AC-1', 5, 1.25)"));
            db.exec(QStringLiteral("INSERT INTO bestprice (Part, vendor1, Price1) VALUES ('BOLT', 'ACME', 2.5)"));
            db.exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES ('HW'), ('TOOLS')"));
        });
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) { c = new StockController(main, loaded, services()); }));
        t = c->tab();
        QVERIFY(show(QStringLiteral("BOLT")));
        prompter.asked.clear();
        refuseWrites();
    }
    void cleanup() { closeAll(); }

    // Boxes opened by a click on the panel: the typed text is refused, the label shows the
    // stored text.
    void panelBoxes_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::newRow("description") << "description" << "zinc plated" << "Description" << "hex";
        QTest::newRow("item number") << "catalog" << "ZZ-1" << "Catalog" << "";
        QTest::newRow("vendor catalog number") << "vendorCatalog" << "V-9" << "CatalogNo" << "AC-1";
        QTest::newRow("vendor price") << "vendorPrice" << "3.75" << "VendorPrice" << "2.50";
    }
    void panelBoxes()
    {
        QFETCH(QString, which);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        const QMap<QString, std::pair<ClickLabel *, QLineEdit *>> boxes{
            {QStringLiteral("description"), {t->description, t->descriptionBox}},
            {QStringLiteral("catalog"), {t->catalog, t->catalogBox}},
            {QStringLiteral("vendorCatalog"), {t->vendorCatalog, t->vendorCatalogBox}},
            {QStringLiteral("vendorPrice"), {t->vendorPrice, t->vendorPriceBox}}};
        const auto [label, box] = boxes.value(which);
        const QVariant before = stored(field);
        QTest::mouseClick(label, Qt::LeftButton);
        QTRY_VERIFY(box->isVisible());
        QVERIFY(keys::pressIn(box, Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::type(typed));
        QVERIFY(keys::pressIn(box, Qt::Key_Return));
        expectRefusalShown();
        QCOMPARE(stored(field), before);
        QCOMPARE(label->text(), shown);
    }

    // The calculator's stock and price entries.
    void calculator_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::newRow("stock F9") << int(Qt::Key_F9) << "+3" << "InStock";
        QTest::newRow("price F10") << int(Qt::Key_F10) << "9" << "UnitPrice";
    }
    void calculator()
    {
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        const QVariant before = stored(field);
        QVERIFY(keys::clickInto(t->entry));
        QVERIFY(keys::press(Qt::Key(key)));
        CalcWindow *calc = nullptr;
        QTRY_VERIFY((calc = qobject_cast<CalcWindow *>(QApplication::activeWindow())));
        QVERIFY(keys::type(typed));
        QVERIFY(keys::press(Qt::Key_Return));
        QTRY_COMPARE(prompter.asked.size(), 1);
        expectRefusalShown();
        QCOMPARE(stored(field), before);
        QCOMPARE(t->inStock->text(), QStringLiteral("5"));
        QCOMPARE(t->unitPrice->text(), QStringLiteral("1.25"));
    }

    // A typed stock figure is written when the row is left; refused, the box shows the stored one.
    void boundBox()
    {
        QVERIFY(keys::clickInto(t->inStock));
        QVERIFY(keys::pressIn(t->inStock, Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::type(QStringLiteral("42")));
        QVERIFY(show(QStringLiteral("BOLT"))); // leaving the row writes it
        expectRefusalShown();
        QCOMPARE(stored(QStringLiteral("InStock")).toInt(), 5);
        QCOMPARE(t->inStock->text(), QStringLiteral("5"));
    }

    // Choosing a category from the list.
    void categoryChoice()
    {
        QTest::mouseClick(t->category, Qt::LeftButton);
        QTRY_VERIFY(t->categoryEdit->isVisible());
        const int tools = t->categoryEdit->findText(QStringLiteral("TOOLS"));
        QVERIFY(tools >= 0);
        t->categoryEdit->hidePopup();
        emit t->categoryEdit->activated(tools); // the operator picks it in the open list
        expectRefusalShown();
        QCOMPARE(stored(QStringLiteral("Category")).toString(), QStringLiteral("HW"));
        QCOMPARE(t->category->text(), QStringLiteral("HW"));
    }

    // Deleting the current item: both questions answered Yes, the delete refused.
    void deleteRefused()
    {
        prompter.answers << Prompter::Answer::Yes << Prompter::Answer::Yes;
        w->menuAction(QStringLiteral("Delete Current Item"))->trigger();
        QCOMPARE(prompter.asked.size(), 3);
        QVERIFY(prompter.asked.at(2).text.contains(QStringLiteral("database or disk is full")));
        QVERIFY(stored(QStringLiteral("PartID")).isValid());
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT"));
    }
};

QTEST_MAIN(TestFailedWrites)
#include "tst_failedwrites.moc"
