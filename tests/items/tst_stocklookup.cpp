// Finding items on the stock tab with real key presses and clicks: name and item-number
// prefixes as a worklist, exact name, ID, barcode scanning and assigning, filter lists.
#include "WindowTest.h"
#include "core/Database.h"
#include "core/RecordSet.h"
#include "core/mainwindow/MainWindow.h"
#include "items/StockController.h"
#include "items/StockTab.h"
#include "core/widgets/ClickLabel.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace stockora;

class TestStockLookup : public QObject, public test::WindowTest
{
    Q_OBJECT
    StockController *c = nullptr;
    StockTab *t = nullptr;

    QStringList results() const
    {
        QStringList out;
        for (int i = 0; i < t->results->count(); ++i)
            out << t->results->item(i)->text();
        return out;
    }
    void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
        QCoreApplication::processEvents(); // the prefix search runs once the character landed
    }
    void enter(QLineEdit *box) { QTest::keyClick(box, Qt::Key_Return); }
    void clickResult(const QString &name)
    {
        const auto items = t->results->findItems(name, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        const QRect r = t->results->visualItemRect(items.first());
        QTest::mouseClick(t->results->viewport(), Qt::LeftButton, {}, r.center());
    }

private slots:
    void init()
    {
        makeFolder([](Database &db) {
            const QString insert = QStringLiteral(
                "INSERT INTO Parts (PartName, Catalog, Category, Location, Vendor, Sp3, InStock, LowQty) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
            db.exec(insert, {"BOLT 10MM", "B-10", "HW", "A1", "ACME", "123456", 10, 2});
            db.exec(insert, {"BOLT 12MM", "B-12", "HW", "A1", "ACME", QVariant(), 1, 5});
            db.exec(insert, {"NUT", "N-1", "Fasteners", "B2", "Bravo", QVariant(), 3, 0});
            db.exec(insert, {"KIT", "K-1", "PRODUCTS", "B2", QVariant(), QVariant(), 1, 0});
            db.exec(insert, {"ODD ONE", "O-1", "it's \"odd\"", "C3", "Bravo", QVariant(), 1, 0});
            db.exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES ('HW'), ('Fasteners'), ('it''s \"odd\"')"));
            db.exec(QStringLiteral("INSERT INTO Location (Location) VALUES ('A1'), ('B2'), ('C3')"));
            db.exec(QStringLiteral("INSERT INTO Vendors (Name) VALUES ('ACME'), ('Bravo')"));
        });
        QVERIFY(openWindow([this](MainWindow &main) { c = new StockController(main, services()); }));
        t = c->tab();
        w->loadTimer.stop();
    }
    void cleanup() { closeAll(); }

    void functionKeysReachTheStockBoxes()
    {
        QCOMPARE(w->itemNameBox(), t->entry);
        QCOMPARE(t->entry->text(), QStringLiteral("Type Here"));
        QTest::keyClick(t->entry, Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->iid));
        QCOMPARE(t->categoryFilter->itemText(0), QStringLiteral("Category"));
        QCOMPARE(t->categoryFilter->count(), 4);
        QCOMPARE(t->vendorFilter->count(), 3);
    }

    // Typing lists the matching names; each visited name leaves the list.
    void namePrefixIsAWorklist()
    {
        t->entry->clear();
        type(t->entry, QStringLiteral("bol"));
        QCOMPARE(results(), (QStringList{QStringLiteral("BOLT 10MM"), QStringLiteral("BOLT 12MM")}));
        QVERIFY(t->arrow->isVisible());
        QVERIFY(!w->hasCurrentItem()); // no item until a name is chosen
        clickResult(QStringLiteral("BOLT 12MM"));
        QCOMPARE(results(), QStringList{QStringLiteral("BOLT 10MM")});
        QCOMPARE(t->entry->text(), QStringLiteral("BOLT 12MM"));
        QCOMPARE(t->entry->selectedText(), QStringLiteral("BOLT 12MM"));
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT 12MM"));
        clickResult(QStringLiteral("BOLT 10MM"));
        QVERIFY(results().isEmpty());
        QCOMPARE(t->barcode->text(), QStringLiteral("123456"));
        // Backspace does not start a search.
        t->entry->setText(QStringLiteral("N"));
        t->entry->setFocus();
        t->results->clear();
        QTest::keyClick(t->entry, Qt::Key_Backspace);
        QCoreApplication::processEvents();
        QVERIFY(results().isEmpty());
    }

    // Lower-case letters outside ASCII find the upper-case names; Enter on a listed name
    // shows it like a click.
    void accentedPrefixAndKeyboardChoice()
    {
        w->database().exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES (?)"), {QStringLiteral("ÉCROU")});
        t->entry->setText(QStringLiteral("écr")); // the test keyboard types ASCII only
        c->namePrefixTyped();
        QCOMPARE(results(), QStringList{QStringLiteral("ÉCROU")});
        t->results->setFocus();
        t->results->setCurrentRow(0);
        QTest::keyClick(t->results, Qt::Key_Return);
        QCOMPARE(t->itemName->text(), QStringLiteral("ÉCROU"));
    }

    void typingRuleInNameBox()
    {
        t->entry->clear();
        type(t->entry, QStringLiteral("a'b\"c"));
        QCOMPARE(t->entry->text(), QStringLiteral("a`bc"));
    }

    void exactName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("found, any case") << "nut" << "NUT" << "";
        QTest::newRow("unknown") << "widget" << "" << "New Item - Click To Add";
        QTest::newRow("the initial text") << "Type Here" << "" << "";
    }
    void exactName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        t->entry->setFocus();
        t->entry->setText(typed);
        enter(t->entry);
        QCOMPARE(t->entry->text(), typed.toUpper());
        QCOMPARE(t->itemName->text(), shown);
        QCOMPARE(w->hasCurrentItem(), !shown.isEmpty());
        QCOMPARE(t->message->text().remove(QStringLiteral("<u>")).remove(QStringLiteral("</u>")), message);
    }

    void byIdAndItemNumber()
    {
        t->iid->setFocus();
        t->iid->setText(QStringLiteral("2"));
        enter(t->iid);
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT 12MM"));
        QCOMPARE(t->entry->text(), QString()); // the other boxes are emptied
        t->iid->setText(QStringLiteral("abc"));
        enter(t->iid);
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT 12MM")); // not a number: the panel stays

        t->sku->setFocus();
        QVERIFY(t->iid->text().isEmpty());
        t->sku->setText(QStringLiteral("n-1"));
        enter(t->sku);
        QCOMPARE(t->itemName->text(), QStringLiteral("NUT"));
        t->sku->clear();
        type(t->sku, QStringLiteral("B-"));
        QCOMPARE(results(), (QStringList{QStringLiteral("BOLT 10MM"), QStringLiteral("BOLT 12MM")}));
    }

    // In scan mode a known code shows its item and stays ready for the next scan; an unknown
    // code empties the name box and sends the hand there.
    void scanMode()
    {
        QTest::mouseClick(t->modeButton, Qt::LeftButton);
        QCOMPARE(t->modeButton->text(), QStringLiteral("Scan mode"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->barcode));
        QCOMPARE(t->barcodeLabel->text(), QStringLiteral("Scan open"));
        QTest::keyClicks(t->barcode, QStringLiteral("123456"));
        enter(t->barcode);
        QCOMPARE(t->entry->text(), QStringLiteral("BOLT 10MM"));
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT 10MM"));
        QCOMPARE(t->barcode->selectedText(), QStringLiteral("123456"));
        QTest::keyClicks(t->barcode, QStringLiteral("999"));
        enter(t->barcode);
        QCOMPARE(t->entry->text(), QString());
        QVERIFY(!w->hasCurrentItem());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->entry));
        QCOMPARE(t->barcodeLabel->text(), QStringLiteral("Scan open"));
        QTest::mouseClick(t->modeButton, Qt::LeftButton);
        QCOMPARE(t->modeButton->text(), QStringLiteral("Normal mode"));
        QCOMPARE(t->barcodeLabel->text(), QStringLiteral("Barcode [F5]"));
    }

    // In normal mode Enter gives the current item the code; without one the engine's text.
    void assignBarcode()
    {
        t->entry->setText(QStringLiteral("NUT"));
        enter(t->entry);
        t->barcode->setFocus();
        t->barcode->setText(QStringLiteral("555"));
        enter(t->barcode);
        QCOMPARE(w->database().scalar(QStringLiteral("SELECT Sp3 FROM Parts WHERE PartName = 'NUT'")).toString(), QStringLiteral("555"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->entry));

        t->entry->setText(QStringLiteral("NOTHING"));
        enter(t->entry);
        t->barcode->setText(QStringLiteral("556"));
        enter(t->barcode);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("No current record.")});
    }

    void filterLists_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("category") << 0 << "hw" << QStringList{"BOLT 10MM", "BOLT 12MM"};
        QTest::newRow("odd category") << 0 << "it's \"odd\"" << QStringList{"ODD ONE"};
        QTest::newRow("location") << 1 << "B2" << QStringList{"KIT", "NUT"};
        QTest::newRow("vendor") << 2 << "Bravo" << QStringList{"NUT", "ODD ONE"};
    }
    void filterLists()
    {
        QFETCH(int, which);
        QFETCH(QString, value);
        QFETCH(QStringList, names);
        QComboBox *box = QList<QComboBox *>{t->categoryFilter, t->locationFilter, t->vendorFilter}[which];
        const int index = box->findText(value, Qt::MatchFixedString);
        QVERIFY(index > 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
        QCOMPARE(results(), names);
        QCOMPARE(w->hasCurrentItem(), true); // the first item of the choice shows
    }

    void listAllOfCurrentCategory()
    {
        t->entry->setText(QStringLiteral("NUT"));
        enter(t->entry);
        QCOMPARE(t->listAllLocation->text(), QStringLiteral("B2"));
        QTest::mouseClick(t->listAllLocation, Qt::LeftButton);
        QCOMPARE(results(), (QStringList{QStringLiteral("KIT"), QStringLiteral("NUT")}));
        QCOMPARE(t->entry->text(), QString());
    }

    void productsHideTheVendorFrame()
    {
        t->entry->setText(QStringLiteral("KIT"));
        enter(t->entry);
        QVERIFY(!t->vendorFrame->isVisible());
        t->entry->setText(QStringLiteral("NUT"));
        enter(t->entry);
        QVERIFY(t->vendorFrame->isVisible());
    }
};

QTEST_MAIN(TestStockLookup)
#include "tst_stocklookup.moc"
