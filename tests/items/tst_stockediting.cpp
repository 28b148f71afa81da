// Editing the current item from the stock tab with real clicks and keys: rename, the
// calculator, typed stock refused, the low level, location copies, the category window,
// deleting, and the low-level list at load.
#include "WindowTest.h"
#include "core/Database.h"
#include "core/RecordSet.h"
#include "core/mainwindow/MainWindow.h"
#include "core/widgets/ClickLabel.h"
#include "core/widgets/EllipseButton.h"
#include "items/Calculator.h"
#include "items/NameListWindow.h"
#include "items/NewItemDialog.h"
#include "items/StockController.h"
#include "items/StockTab.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace stockora;
using Answer = Prompter::Answer;

class TestStockEditing : public QObject, public test::WindowTest
{
    Q_OBJECT
    StockController *c = nullptr;
    StockTab *t = nullptr;

    QVariant stored(const QString &field, const QString &name = QStringLiteral("BOLT"))
    {
        return w->database().scalar(QStringLiteral("SELECT %1 FROM Parts WHERE PartName = ?").arg(field), {name});
    }
    void show(const QString &name)
    {
        t->entry->setFocus();
        t->entry->setText(name);
        QTest::keyClick(t->entry, Qt::Key_Return);
    }
    template<typename T>
    T *topLevel()
    {
        for (QWidget *tw : QApplication::topLevelWidgets())
            if (auto *x = qobject_cast<T *>(tw); x && x->isVisible())
                return x;
        return nullptr;
    }

private slots:
    void init()
    {
        makeFolder([](Database &db) {
            const QString insert = QStringLiteral(
                "INSERT INTO Parts (PartName, Category, Location, Vendor, VendorPrice, CatalogNo, InStock, LowQty, UnitPrice) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            db.exec(insert, {"BOLT", "HW", "A1", "ACME", 2.5, "AC-1", 5, 0, 1.25});
            db.exec(insert, {"NUT", "HW", "A1", "ACME", 1.0, "AC-2", 1, 4, 0.5});
            db.exec(insert, {"WASHER", "HW", "A1", "ACME", 1.0, "AC-3", 0, 2, 0.1});
            db.exec(QStringLiteral("INSERT INTO bestprice (Part) VALUES ('BOLT'), ('NUT')"));
            db.exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES ('HW'), ('PRODUCTS')"));
            db.exec(QStringLiteral("INSERT INTO Location (Location) VALUES ('A1'), ('B2')"));
        });
        QVERIFY(openWindow([this](MainWindow &main) { c = new StockController(main, services()); }));
        t = c->tab();
    }
    void cleanup() { closeAll(); }

    // 100 ms after loading the items below their level are listed and the button blinks.
    void lowLevelListAtLoad()
    {
        QTRY_VERIFY(t->results->count() == 2);
        QCOMPARE(t->results->item(0)->text(), QStringLiteral("NUT"));
        QCOMPARE(t->results->item(1)->text(), QStringLiteral("WASHER"));
        QVERIFY(w->blinkTimer.isActive());
        QVERIFY(!w->hasCurrentItem());
        show(QStringLiteral("BOLT")); // a lookup stops the blink
        QVERIFY(!w->blinkTimer.isActive());
    }

    void renameToExistingNameRestarts()
    {
        show(QStringLiteral("BOLT"));
        QSignalSpy restart(w.get(), &MainWindow::restartRequested);
        QTest::mouseClick(t->itemName, Qt::LeftButton);
        QVERIFY(t->renameBox->isVisible());
        QCOMPARE(t->renameBox->selectedText(), QStringLiteral("BOLT"));
        QTest::keyClicks(t->renameBox, QStringLiteral("nut"));
        QTest::keyClick(t->renameBox, Qt::Key_Return);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("This part already exist in the database!")});
        QCOMPARE(restart.count(), 1);
        QVERIFY(stored(QStringLiteral("PartID")).isValid()); // nothing changed
    }

    void renameCarriesBestPriceRow()
    {
        show(QStringLiteral("BOLT"));
        QTest::mouseClick(t->itemName, Qt::LeftButton);
        QTest::keyClicks(t->renameBox, QStringLiteral("hex bolt"));
        QTest::keyClick(t->renameBox, Qt::Key_Return);
        QVERIFY(!t->renameBox->isVisible());
        QCOMPARE(t->itemName->text(), QStringLiteral("HEX BOLT"));
        QCOMPARE(w->database().scalar(QStringLiteral("SELECT vendor1 FROM bestprice WHERE Part = 'HEX BOLT'")).toString(),
                 QStringLiteral("ACME"));
    }

    // F9: stock 5, "-" "8" "E" leaves 0; F10: "1" "2" Enter sets the price to 12.
    void calculatorThroughKeys()
    {
        show(QStringLiteral("BOLT"));
        QTest::keyClick(t->entry, Qt::Key_F9);
        auto *calc = topLevel<CalcWindow>();
        QVERIFY(calc);
        QVERIFY(!w->isEnabled());
        QTest::keyClicks(calc, QStringLiteral("-8"));
        QTest::keyClick(calc, Qt::Key_Return);
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(stored(QStringLiteral("InStock")).toInt(), 0);
        QCOMPARE(t->inStock->text(), QStringLiteral("0"));

        QTest::keyClick(t->entry, Qt::Key_F10);
        calc = topLevel<CalcWindow>();
        QVERIFY(calc);
        QTest::keyClicks(calc, QStringLiteral("12"));
        QTest::keyClick(calc, Qt::Key_Return);
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(stored(QStringLiteral("UnitPrice")).toDouble(), 12.0);
        QCOMPARE(t->unitPrice->text(), QStringLiteral("12.00"));
    }

    // Text that is no number in the stock or low-level box is refused when the row is left.
    void typedTextRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("stock text") << "stock" << "lots" << "InStock" << QVariant(5);
        QTest::newRow("stock number") << "stock" << "42" << "InStock" << QVariant(42);
        QTest::newRow("low level text") << "low" << "x" << "LowQty" << QVariant(0);
        QTest::newRow("low level number") << "low" << "7" << "LowQty" << QVariant(7);
    }
    void typedTextRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        show(QStringLiteral("BOLT"));
        QLineEdit *edit = t->inStock;
        if (box == QLatin1String("low")) {
            QTest::mouseClick(t->lowSet, Qt::LeftButton);
            QVERIFY(t->lowQty->isVisible());
            edit = t->lowQty;
        } else {
            edit->setFocus();
            edit->selectAll();
        }
        QTest::keyClicks(edit, typed);
        prompter.asked.clear();
        show(QStringLiteral("NUT")); // leaving the row writes (or refuses) the typed value
        QCOMPARE(stored(field).toInt(), expected.toInt());
        QCOMPARE(prompter.asked.size(), expected.toInt() == 5 || (field == QLatin1String("LowQty") && typed == QLatin1String("x")) ? 1 : 0);
    }

    void lowLevelFrameFollowsRow()
    {
        show(QStringLiteral("NUT"));
        QVERIFY(t->lowFrame->isVisible());
        show(QStringLiteral("BOLT"));
        QVERIFY(!t->lowFrame->isVisible());
    }

    void locationCopiesFromTheLButton()
    {
        show(QStringLiteral("BOLT"));
        QTest::mouseClick(t->locationCopy, Qt::LeftButton);
        QCOMPARE(prompter.texts().last(), QStringLiteral("Please select Location."));
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT."));
        QCOMPARE(t->category->text(), QStringLiteral("HW"));
        QCOMPARE(t->location->text(), QString());
        QTest::mouseClick(t->locationCopy, Qt::LeftButton);
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT.."));
        QCOMPARE(w->database().scalar(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part LIKE 'BOLT%'")).toInt(), 3);
    }

    void chooseLocationFromList()
    {
        show(QStringLiteral("BOLT"));
        QTest::mouseClick(t->location, Qt::LeftButton);
        QVERIFY(t->locationEdit->isVisible());
        const int b2 = t->locationEdit->findText(QStringLiteral("B2"));
        t->locationEdit->setCurrentIndex(b2);
        emit t->locationEdit->activated(b2);
        QCOMPARE(stored(QStringLiteral("Location")).toString(), QStringLiteral("B2"));
        QCOMPARE(t->location->text(), QStringLiteral("B2"));
        QVERIFY(!t->locationEdit->isVisible());
    }

    void categoryWindowAddsToLists()
    {
        show(QStringLiteral("BOLT"));
        QTest::mouseClick(t->categoryCaption, Qt::LeftButton);
        auto *window = topLevel<NameListWindow>();
        QVERIFY(window);
        QVERIFY(!w->isEnabled());
        QTest::keyClicks(window->box(), QStringLiteral("Tools"));
        QTest::keyClick(window->box(), Qt::Key_Return);
        QTRY_VERIFY(w->isEnabled());
        QVERIFY(t->categoryEdit->findText(QStringLiteral("Tools")) >= 0);
        QVERIFY(t->categoryFilter->findText(QStringLiteral("Tools")) > 0);
    }

    void deleteCurrentItem_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("pricesKept");
        QTest::newRow("no") << QList<Answer>{Answer::No} << false << true;
        QTest::newRow("yes, keep prices") << QList<Answer>{Answer::Yes, Answer::Yes} << true << true;
        QTest::newRow("yes, drop prices") << QList<Answer>{Answer::Yes, Answer::No} << true << false;
    }
    void deleteCurrentItem()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, deleted);
        QFETCH(bool, pricesKept);
        show(QStringLiteral("BOLT"));
        for (Answer a : answers)
            prompter.answers << a;
        w->menuAction(QStringLiteral("Delete Current Item"))->trigger();
        QCOMPARE(prompter.asked.value(0).text, QStringLiteral("Do you want to delete BOLT"));
        QCOMPARE(!stored(QStringLiteral("PartID")).isValid(), deleted);
        QCOMPARE(w->database().scalar(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part = 'BOLT'")).toInt(), pricesKept ? 1 : 0);
        QCOMPARE(w->hasCurrentItem(), !deleted);
    }

    void deleteRefusedByAdministrator()
    {
        w->database().exec(QStringLiteral("UPDATE Init SET F16 = '1'"));
        w->init().refresh();
        show(QStringLiteral("BOLT"));
        w->menuAction(QStringLiteral("Delete Current Item"))->trigger();
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Your administrator disabled this option.")});
        QVERIFY(stored(QStringLiteral("PartID")).isValid());
    }

    // A name the catalogue lacks is offered as a new item; the dialog's item then shows.
    void newItemFromTheOffer()
    {
        show(QStringLiteral("hinge"));
        QVERIFY(t->message->text().contains(QStringLiteral("New Item - Click To Add")));
        QTest::mouseClick(t->message, Qt::LeftButton);
        auto *dialog = topLevel<NewItemDialog>();
        QVERIFY(dialog);
        QVERIFY(!w->isEnabled());
        QCOMPARE(dialog->nameBox()->text(), QStringLiteral("HINGE"));
        dialog->stockBox()->setText(QStringLiteral("4"));
        dialog->priceBox()->setText(QStringLiteral("2,5"));
        dialog->ok();
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(stored(QStringLiteral("InStock"), QStringLiteral("HINGE")).toInt(), 4);
        QCOMPARE(t->entry->text(), QStringLiteral("HINGE"));
        QCOMPARE(t->itemName->text(), QStringLiteral("HINGE"));
        QVERIFY(t->message->text().isEmpty());
        QCOMPARE(w->database().scalar(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part = 'HINGE'")).toInt(), 1);
    }

    // The offer holds only while the label shows it; F11 asks the same.
    void newItemOnlyWhileOffered()
    {
        QTest::keyClick(t->entry, Qt::Key_F11); // "Type Here" is never offered
        QVERIFY(!topLevel<NewItemDialog>());
        show(QStringLiteral("hinge"));
        show(QStringLiteral("BOLT"));
        QTest::mouseClick(t->message, Qt::LeftButton);
        QVERIFY(!topLevel<NewItemDialog>());
        show(QStringLiteral("hinge"));
        QTest::keyClick(t->entry, Qt::Key_F11);
        QVERIFY(topLevel<NewItemDialog>());
    }

    // In scan mode the scanned code of an unknown item goes with the new item.
    void scannedCodeGoesWithNewItem()
    {
        QTest::mouseClick(t->modeButton, Qt::LeftButton);
        QTest::keyClicks(t->barcode, QStringLiteral("XYZ-9"));
        QTest::keyClick(t->barcode, Qt::Key_Return);
        show(QStringLiteral("gadget"));
        QCOMPARE(t->barcode->text(), QStringLiteral("XYZ-9"));
        QTest::mouseClick(t->message, Qt::LeftButton);
        auto *dialog = topLevel<NewItemDialog>();
        QVERIFY(dialog);
        dialog->ok();
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(stored(QStringLiteral("Sp3"), QStringLiteral("GADGET")).toString(), QStringLiteral("XYZ-9"));
    }

    // Typing in the bound boxes survives an in-place edit; moving keys keep the low level.
    void typingSurvivesOtherEdits()
    {
        show(QStringLiteral("BOLT"));
        t->inStock->setFocus();
        t->inStock->selectAll();
        QTest::keyClicks(t->inStock, QStringLiteral("9"));
        QTest::mouseClick(t->category, Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("InStock")).toInt(), 9);
        t->categoryEdit->hide();

        QTest::mouseClick(t->lowSet, Qt::LeftButton);
        QTest::keyClicks(t->lowQty, QStringLiteral("3"));
        QTest::keyClick(t->lowQty, Qt::Key_Tab);
        QTest::keyClick(t->lowQty, Qt::Key_Shift);
        QCOMPARE(t->lowQty->text(), QStringLiteral("3"));
        show(QStringLiteral("NUT"));
        QCOMPARE(stored(QStringLiteral("LowQty")).toInt(), 3);
    }

    // Enter in a floating box hands the focus back to the name box; Esc in the item-number box
    // writes nothing.
    void focusAndEscInBoxes()
    {
        show(QStringLiteral("BOLT"));
        QTest::mouseClick(t->description, Qt::LeftButton);
        QTest::keyClicks(t->descriptionBox, QStringLiteral("zinc"));
        QTest::keyClick(t->descriptionBox, Qt::Key_Return);
        QCOMPARE(stored(QStringLiteral("Description")).toString(), QStringLiteral("zinc"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->entry));

        QTest::mouseClick(t->catalog, Qt::LeftButton);
        QVERIFY(t->catalogBox->isVisible());
        QTest::keyClicks(t->catalogBox, QStringLiteral("ZZ"));
        QTest::keyClick(t->catalogBox, Qt::Key_Escape);
        QVERIFY(stored(QStringLiteral("Catalog")).toString() != QStringLiteral("ZZ"));
    }

    // A copy made after a lookup by ID carries its own item's barcode.
    void locationCopyTakesTheRowsBarcode()
    {
        w->database().exec(QStringLiteral("UPDATE Parts SET Sp3 = 'B-1' WHERE PartName = 'BOLT'"));
        show(QStringLiteral("BOLT"));
        t->iid->setFocus();
        t->iid->setText(w->database().scalar(QStringLiteral("SELECT PartID FROM Parts WHERE PartName = 'NUT'")).toString());
        QTest::keyClick(t->iid, Qt::Key_Return);
        QTest::mouseClick(t->locationCopy, Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("Sp3"), QStringLiteral("NUT.")).toString(), QString());
    }

    void vendorPriceTypedAsText()
    {
        show(QStringLiteral("BOLT"));
        QTest::mouseClick(t->vendorPrice, Qt::LeftButton);
        QVERIFY(t->vendorPriceBox->isVisible());
        QTest::keyClicks(t->vendorPriceBox, QStringLiteral("abc"));
        QTest::keyClick(t->vendorPriceBox, Qt::Key_Return);
        QCOMPARE(stored(QStringLiteral("VendorPrice")).toDouble(), 0.0);
        QCOMPARE(t->vendorPrice->text(), QStringLiteral("0.00"));
    }
};

QTEST_MAIN(TestStockEditing)
#include "tst_stockediting.moc"
