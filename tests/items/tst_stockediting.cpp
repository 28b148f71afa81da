// Editing the current item from the stock tab with real clicks and keys: rename, the
// calculator, typed stock refused, the low level, location copies, the category window,
// deleting, and the low-level list at load.
#include "Keys.h"
#include "WindowTest.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/EllipseButton.h"
#include "items/Calculator.h"
#include "items/NameListWindow.h"
#include "items/NewItemDialog.h"
#include "items/StockController.h"
#include "items/StockHistoryWindow.h"
#include "items/ResultList.h"
#include "items/StockTab.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace stockora;
using Answer = Prompter::Answer;
namespace keys = stockora::test::keys;

// Each test starts from the three parts written in init and drives the stock tab with clicks and
// key presses like an operator. It then reads stored values back with SQL, so it checks what
// reached the database and not only what the tab shows.
class TestStockEditing : public QObject, public test::WindowTest
{
    Q_OBJECT
    StockController *c = nullptr;
    // Tab of the controller made in init, read once openWindow has succeeded; its widgets are what
    // every test clicks, types into and reads.
    StockTab *t = nullptr;

    // Reads one column of the Parts row whose PartName equals name, BOLT by default. The column is
    // spliced into the SQL with arg, while the part name goes in as a bound value. The tests treat
    // an invalid QVariant as the row being absent, e.g. stored("PartID") after a refused rename or
    // a delete.
    QVariant stored(const QString &field, const QString &name = QStringLiteral("BOLT"))
    {
        return session->database().scalar(QStringLiteral("SELECT %1 FROM Parts WHERE PartName = ?").arg(field), {name});
    }
    // Looks the name up as the operator does: a click into the name box, the name, Enter.
    [[nodiscard]] bool show(const QString &name)
    {
        // A false result here makes the caller's QVERIFY fail at the lookup itself rather than at
        // a later, less telling check.
        if (!keys::clickInto(t->entry))
            return false;
        // The text is set in one step instead of being typed key by key; the Return press below is
        // what makes the lookup.
        t->entry->setText(name);
        return keys::pressIn(t->entry, Qt::Key_Return);
    }
    // Replaces the text of the box that has the focus by typing.
    [[nodiscard]] static bool retype(QWidget *box, const QString &text)
    {
        // Ctrl+A selects all of the box's text first, so the typed characters replace it instead
        // of being added to it; both steps must succeed for true.
        return keys::pressIn(box, Qt::Key_A, Qt::ControlModifier) && keys::typeIn(box, text);
    }
    // Scans all top-level widgets for the first visible one of type T. A hidden window of that
    // type is skipped, so nullptr means none is showing; tests use that to check that a window
    // closed or never opened.
    template<typename T>
    T *topLevel()
    {
        for (QWidget *tw : QApplication::topLevelWidgets())
            if (auto *x = qobject_cast<T *>(tw); x && x->isVisible())
                return x;
        return nullptr;
    }

private slots:
    // Runs before every test and every data row. It writes a fresh folder with BOLT (stock 5, low
    // level 0), NUT (stock 1, low level 4) and WASHER (stock 0, low level 2). So exactly NUT and
    // WASHER are under their low level: 1 < 4 and 0 < 2, while BOLT's 5 is not below 0.
    void init()
    {
        makeFolder([](Database &db) {
            const QString insert = QStringLiteral(
                "INSERT INTO Parts (PartName, Category, Location, Vendor, VendorPrice, CatalogNo, InStock, LowQty, UnitPrice) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            // Values follow the column list: name, category, location, vendor, vendor price,
            // catalogue number, stock, low level, unit price.
            db.exec(insert, {"BOLT", "HW", "A1", "ACME", 2.5, "AC-1", 5, 0, 1.25});
            db.exec(insert, {"NUT", "HW", "A1", "ACME", 1.0, "AC-2", 1, 4, 0.5});
            db.exec(insert, {"WASHER", "HW", "A1", "ACME", 1.0, "AC-3", 0, 2, 0.1});
            // Only BOLT and NUT get a bestprice row; tests that rename, copy or delete BOLT count
            // rows there by part name.
            db.exec(QStringLiteral("INSERT INTO bestprice (Part) VALUES ('BOLT'), ('NUT')"));
            // PRODUCTS and B2 give the category and location lists a second entry besides HW and
            // A1; chooseLocationFromList picks B2.
            db.exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES ('HW'), ('PRODUCTS')"));
            db.exec(QStringLiteral("INSERT INTO Location (Location) VALUES ('A1'), ('B2')"));
        });
        // The controller is made inside the callback given to openWindow. If the window fails to
        // open, the QVERIFY returns from init before c->tab() is reached.
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) { c = new StockController(main, loaded, services()); }));
        t = c->tab();
    }
    // Closes the windows after each test, so a dialog opened by one test is not still showing when
    // the next one starts.
    void cleanup() { closeAll(); }

    // 100 ms after loading the items below their level are listed and the button blinks.
    void lowLevelListAtLoad()
    {
        // Polls because the list is filled after a delay, not while the window opens; a count of 2
        // is NUT and WASHER from init.
        QTRY_VERIFY(t->resultModel->count() == 2);
        QCOMPARE(t->resultModel->names(), (QStringList{QStringLiteral("NUT"), QStringLiteral("WASHER")}));
        QVERIFY(w->isBlinking());
        // The list at load fills the results only; it makes no item current.
        QVERIFY(!session->hasCurrentItem());
        QVERIFY(show(QStringLiteral("BOLT"))); // a lookup stops the blink
        QVERIFY(!w->isBlinking());
    }

    // A slow start can let the operator look an item up before the list at load is due: the
    // lookup wins, and the list coming late takes nothing away (an open calculator once lost
    // its item that way and changed nothing).
    void operatorBeforeLoadList_data()
    {
        // When typed is empty, current is looked up in full; otherwise typed is entered key by key
        // as a prefix, and no item is expected to become current.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("current");
        // A full lookup of BOLT: the late list must leave the result list empty and BOLT current.
        QTest::newRow("a name looked up") << "" << QStringList() << "BOLT";
        // Typing N shows the prefix match NUT alone; the late list must not widen it to NUT and
        // WASHER.
        QTest::newRow("a prefix typed") << "N" << QStringList{QStringLiteral("NUT")} << "";
    }
    void operatorBeforeLoadList()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, results);
        QFETCH(QString, current);
        // The test starts while the list at load is still pending; the operator's action must
        // cancel it, which the check after the lookup confirms.
        QVERIFY(w->lowLevelListAtLoadDue());
        if (typed.isEmpty()) {
            QVERIFY(show(current));
        } else {
            QVERIFY(keys::clickInto(t->entry));
            QVERIFY(retype(t->entry, typed));
        }
        QVERIFY(!w->lowLevelListAtLoadDue());
        emit w->lowLevelListDue(); // as a timer already on its way would
        // Polls so that any queued handling of the emitted signal has run before the results are
        // compared.
        QTRY_COMPARE(t->resultModel->names(), results);
        QCOMPARE(session->hasCurrentItem(), !current.isEmpty());
        if (!current.isEmpty())
            QCOMPARE(t->itemName->text(), current);
        QVERIFY(!w->isBlinking());
    }

    // Renaming BOLT to "nut" collides with NUT once the name is upper-cased. One message and one
    // restart request are expected, and BOLT's row still exists.
    void renameToExistingNameRestarts()
    {
        QVERIFY(show(QStringLiteral("BOLT")));
        // The spy is made before the click so that a restart request emitted during the rename is
        // counted.
        QSignalSpy restart(w.get(), &MainWindow::restartRequested);
        QTest::mouseClick(t->itemName, Qt::LeftButton);
        QVERIFY(t->renameBox->isVisible());
        // The whole current name is selected when the box opens, so the typed text replaces it
        // rather than being appended.
        QCOMPARE(t->renameBox->selectedText(), QStringLiteral("BOLT"));
        QVERIFY(keys::typeIn(t->renameBox, QStringLiteral("nut")));
        QVERIFY(keys::pressIn(t->renameBox, Qt::Key_Return));
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("This part already exist in the database!")});
        QCOMPARE(restart.count(), 1);
        QVERIFY(stored(QStringLiteral("PartID")).isValid()); // nothing changed
    }

    // After the rename, the bestprice row is looked up under HEX BOLT, and its vendor1 must be the
    // item's vendor.
    void renameCarriesBestPriceRow()
    {
        QVERIFY(show(QStringLiteral("BOLT")));
        QTest::mouseClick(t->itemName, Qt::LeftButton);
        QVERIFY(keys::typeIn(t->renameBox, QStringLiteral("hex bolt")));
        QVERIFY(keys::pressIn(t->renameBox, Qt::Key_Return));
        QVERIFY(!t->renameBox->isVisible());
        // The label shows the name as stored, in upper case.
        QCOMPARE(t->itemName->text(), QStringLiteral("HEX BOLT"));
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT vendor1 FROM bestprice WHERE Part = 'HEX BOLT'")).toString(),
                 QStringLiteral("ACME"));
    }

    // A typed name is stored trimmed and in upper case; a name that differs from another item's
    // only by letter case or blanks around it is that item's name, and refused.
    void renameStoresTheName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("duplicate");
        // "  hex bolt m8 " trims to "hex bolt m8" and upper-cases to "HEX BOLT M8", which no other
        // item has.
        QTest::newRow("blanks and lower case") << "  hex bolt m8 " << "HEX BOLT M8" << false;
        // " nut " and "Nut" both become NUT, the second item's name, so both are refused as
        // duplicates.
        QTest::newRow("another item, blanks around") << " nut " << "" << true;
        QTest::newRow("another item, mixed case") << "Nut" << "" << true;
    }
    void renameStoresTheName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(bool, duplicate);
        QVERIFY(show(QStringLiteral("BOLT")));
        QSignalSpy restart(w.get(), &MainWindow::restartRequested);
        QTest::mouseClick(t->itemName, Qt::LeftButton);
        QVERIFY(keys::typeIn(t->renameBox, typed));
        QVERIFY(keys::pressIn(t->renameBox, Qt::Key_Return));
        // The count stays 3 in every row: an accepted rename adds no part, and a refused one
        // leaves all three.
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT count(*) FROM Parts")).toInt(), 3);
        if (duplicate) {
            QCOMPARE(prompter.texts(), QStringList{QStringLiteral("This part already exist in the database!")});
            QCOMPARE(restart.count(), 1);
            QVERIFY(stored(QStringLiteral("PartID")).isValid()); // BOLT keeps its name
            return;
        }
        // An accepted rename shows no prompt.
        QVERIFY(prompter.asked.isEmpty());
        QVERIFY(stored(QStringLiteral("PartID"), name).isValid());
        QCOMPARE(t->itemName->text(), name);
        // The name box must hold the stored form too, not what was typed.
        QCOMPARE(t->entry->text(), name);
        // Exactly one bestprice row carries the new name.
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part = ?"), {name}).toInt(), 1);
    }

    // The new item takes the name as stored: trimmed and in upper case, also when more was
    // typed into the name box after the lookup; the panel then shows it.
    void newItemNameAsStored_data()
    {
        // looked is typed and looked up; appended is typed afterwards at the end of the box. In
        // the second row the dialog must take the whole text "hinge brass", stored as "HINGE
        // BRASS".
        QTest::addColumn<QString>("looked");
        QTest::addColumn<QString>("appended");
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks and lower case") << " bolt m8 " << "" << "BOLT M8";
        QTest::newRow("typed after the lookup") << "hinge" << " brass" << "HINGE BRASS";
    }
    void newItemNameAsStored()
    {
        QFETCH(QString, looked);
        QFETCH(QString, appended);
        QFETCH(QString, name);
        QVERIFY(keys::clickInto(t->entry));
        // Selects the box's text so the looked-up name replaces what was there.
        QVERIFY(keys::pressIn(t->entry, Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::typeIn(t->entry, looked));
        QVERIFY(keys::pressIn(t->entry, Qt::Key_Return));
        // An unknown name makes the tab offer a new item; the F11 press below relies on that
        // offer.
        QVERIFY(t->message->text().contains(QStringLiteral("New Item - Click To Add")));
        // Moves the cursor to the end so the appended characters follow the looked-up name.
        QVERIFY(keys::pressIn(t->entry, Qt::Key_End));
        QVERIFY(keys::typeIn(t->entry, appended));
        QCoreApplication::processEvents(); // the prefix search of the typed characters
        // F11 asks for the new-item dialog while the offer stands.
        QVERIFY(keys::pressIn(t->entry, Qt::Key_F11));
        auto *dialog = topLevel<NewItemDialog>();
        QVERIFY(dialog);
        // The dialog's name box already holds the trimmed, upper-cased name.
        QCOMPARE(dialog->nameBox()->text(), name);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // Polls until isEnabled is true again, which the test takes as the dialog having closed
        // after OK.
        QTRY_VERIFY(w->isEnabled());
        // The row with the highest PartID is the one the dialog added.
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT PartName FROM Parts WHERE PartID = (SELECT max(PartID) FROM Parts)"))
                     .toString(),
                 name);
        QCOMPARE(t->entry->text(), name);
        QCOMPARE(t->itemName->text(), name);
        QVERIFY(session->hasCurrentItem());
    }

    // F9: stock 5, "-" "8" "E" leaves 0; F10: "1" "2" Enter sets the price to 12.
    void calculatorThroughKeys()
    {
        QVERIFY(show(QStringLiteral("BOLT")));
        // F9 opens the calculator for the stock; while it is open, the check below expects
        // isEnabled to be false.
        QVERIFY(keys::pressIn(t->entry, Qt::Key_F9));
        auto *calc = topLevel<CalcWindow>();
        QVERIFY(calc);
        QVERIFY(!w->isEnabled());
        QTRY_VERIFY(keys::hasFocus(calc));
        // From stock 5, minus 8 would give -3; the stored and shown value is expected to be 0.
        QVERIFY(keys::typeIn(calc, QStringLiteral("-8")));
        QVERIFY(keys::pressIn(calc, Qt::Key_Return));
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(stored(QStringLiteral("InStock")).toInt(), 0);
        QCOMPARE(t->inStock->text(), QStringLiteral("0"));

        QTRY_VERIFY(keys::hasFocus(t->entry)); // the hand is back in the name box
        // F10 opens the calculator for the unit price; 12 and Enter replace the price, which is
        // shown with two decimals as 12.00.
        QVERIFY(keys::pressIn(t->entry, Qt::Key_F10));
        calc = topLevel<CalcWindow>();
        QVERIFY(calc);
        QTRY_VERIFY(keys::hasFocus(calc));
        QVERIFY(keys::typeIn(calc, QStringLiteral("12")));
        QVERIFY(keys::pressIn(calc, Qt::Key_Return));
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(stored(QStringLiteral("UnitPrice")).toDouble(), 12.0);
        QCOMPARE(t->unitPrice->text(), QStringLiteral("12.00"));
    }

    // F7 shows the shown item's history; without an item it sends the hand to the name box,
    // its text selected, to choose one first.
    void historyKey()
    {
        // With no item current, F7 from the unit-price box opens no history window. It moves the
        // focus to the name box with all its text selected.
        QVERIFY(keys::clickInto(t->unitPrice));
        QVERIFY(keys::press(Qt::Key_F7));
        QVERIFY(!topLevel<StockHistoryWindow>());
        QVERIFY(keys::hasFocus(t->entry));
        // Selected text equal to the whole text means the full box is selected.
        QCOMPARE(t->entry->selectedText(), t->entry->text());

        QVERIFY(show(QStringLiteral("BOLT")));
        QVERIFY(keys::press(Qt::Key_F7));
        auto *history = topLevel<StockHistoryWindow>();
        QVERIFY(history);
        // The history window is labelled with the current item's name.
        QCOMPARE(history->itemLabel->text(), QStringLiteral("BOLT"));
        // The moves list gets the focus only after the window has shown, hence the polling.
        QTRY_VERIFY(keys::hasFocus(history->moves));
        QVERIFY(keys::press(Qt::Key_Escape));
        // Esc closes the window, so topLevel then finds no visible history window.
        QTRY_VERIFY(!topLevel<StockHistoryWindow>());
    }

    // Enter on a display without a number changes nothing; an amount beyond the largest is
    // refused with a message. Either way the stock and price stay and the hand is back in the
    // name box.
    void calculatorChangesNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Only the rows that overflow expect this message; the others expect none.
        const QString range = QStringLiteral("The amount must be a number from 0 to 999999999.");
        // Twenty nines is far beyond 999999999, which has nine digits, both for the price and for
        // stock plus or minus it.
        const QString nines(20, QLatin1Char('9'));
        // An empty display and a lone "+" hold no number, so Enter must change nothing and show no
        // prompt.
        QTest::newRow("price, empty display") << int(Qt::Key_F10) << "" << "";
        QTest::newRow("stock, operator only") << int(Qt::Key_F9) << "+" << "";
        QTest::newRow("price, twenty nines") << int(Qt::Key_F10) << nines << range;
        QTest::newRow("stock, plus twenty nines") << int(Qt::Key_F9) << "+" + nines << range;
        QTest::newRow("stock, minus twenty nines") << int(Qt::Key_F9) << "-" + nines << range;
    }
    void calculatorChangesNothing()
    {
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QVERIFY(show(QStringLiteral("BOLT")));
        // The data column stores F9 or F10 as an int, cast back to Qt::Key for the key press.
        QVERIFY(keys::pressIn(t->entry, Qt::Key(key)));
        auto *calc = topLevel<CalcWindow>();
        QVERIFY(calc);
        QTRY_VERIFY(keys::hasFocus(calc));
        QVERIFY(keys::typeIn(calc, typed));
        QVERIFY(keys::pressIn(calc, Qt::Key_Return));
        QTRY_VERIFY(w->isEnabled());
        // The calculator must have closed in every row, refused or not.
        QVERIFY(!topLevel<CalcWindow>());
        QCOMPARE(prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // The range message comes as a warning.
        if (!message.isEmpty())
            QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Warning);
        // BOLT's stock 5 and unit price 1.25 from init must be unchanged, both stored and shown.
        QCOMPARE(stored(QStringLiteral("InStock")).toInt(), 5);
        QCOMPARE(stored(QStringLiteral("UnitPrice")).toDouble(), 1.25);
        QCOMPARE(t->inStock->text(), QStringLiteral("5"));
        QCOMPARE(t->unitPrice->text(), QStringLiteral("1.25"));
        QTRY_VERIFY(keys::hasFocus(t->entry));
    }

    // Text that is no number in the stock or low-level box is refused when the row is left.
    void typedTextRefused_data()
    {
        // box picks the stock box or the low-level box. expected is the value stored after the row
        // is left: the old value (stock 5, low level 0) for text, the typed number otherwise.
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
        QVERIFY(show(QStringLiteral("BOLT")));
        QLineEdit *edit = t->inStock;
        if (box == QLatin1String("low")) {
            // The low-level box is reached through the lowSet click, and must be visible before
            // typing.
            QTest::mouseClick(t->lowSet, Qt::LeftButton);
            QVERIFY(t->lowQty->isVisible());
            edit = t->lowQty;
        } else {
            QVERIFY(keys::clickInto(edit));
        }
        QVERIFY(retype(edit, typed));
        // Prompts from showing BOLT are dropped so that only those caused by leaving the row are
        // counted.
        prompter.asked.clear();
        QVERIFY(show(QStringLiteral("NUT"))); // leaving the row writes (or refuses) the typed value
        QCOMPARE(stored(field).toInt(), expected.toInt());
        // One prompt is expected exactly for refused text: stock "lots" keeps 5, low level "x"
        // keeps 0. The low-level case is named by field and text because its kept 0 cannot be told
        // from an accepted number by value alone.
        QCOMPARE(prompter.asked.size(), expected.toInt() == 5 || (field == QLatin1String("LowQty") && typed == QLatin1String("x")) ? 1 : 0);
    }

    // NUT (low level 4, stock 1) shows the low-level frame; BOLT (low level 0) hides it again.
    void lowLevelFrameFollowsRow()
    {
        QVERIFY(show(QStringLiteral("NUT")));
        QVERIFY(t->lowFrame->isVisible());
        QVERIFY(show(QStringLiteral("BOLT")));
        QVERIFY(!t->lowFrame->isVisible());
    }

    // Each click copies the shown item under its name plus a dot, BOLT to "BOLT." and then
    // "BOLT..". The copy keeps the category HW, has an empty location, and asks for a location.
    void locationCopiesFromTheLButton()
    {
        QVERIFY(show(QStringLiteral("BOLT")));
        QTest::mouseClick(t->locationCopy, Qt::LeftButton);
        QCOMPARE(prompter.texts().last(), QStringLiteral("Please select Location."));
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT."));
        QCOMPARE(t->category->text(), QStringLiteral("HW"));
        QCOMPARE(t->location->text(), QString());
        QTest::mouseClick(t->locationCopy, Qt::LeftButton);
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT.."));
        // Three bestprice rows start with BOLT: the original and the two copies.
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part LIKE 'BOLT%'")).toInt(), 3);
    }

    void chooseLocationFromList()
    {
        QVERIFY(show(QStringLiteral("BOLT")));
        QTest::mouseClick(t->location, Qt::LeftButton);
        QVERIFY(t->locationEdit->isVisible());
        // activated is emitted by hand because setCurrentIndex does not emit it. The stored
        // location is expected to follow activated, as after a choice in the drop-down.
        const int b2 = t->locationEdit->findText(QStringLiteral("B2"));
        t->locationEdit->setCurrentIndex(b2);
        emit t->locationEdit->activated(b2);
        QCOMPARE(stored(QStringLiteral("Location")).toString(), QStringLiteral("B2"));
        QCOMPARE(t->location->text(), QStringLiteral("B2"));
        // After the choice, the combo box is hidden again and the label shows B2.
        QVERIFY(!t->locationEdit->isVisible());
    }

    void categoryWindowAddsToLists()
    {
        QVERIFY(show(QStringLiteral("BOLT")));
        // A click on the category caption opens the category window; while it is open, isEnabled
        // is expected to be false.
        QTest::mouseClick(t->categoryCaption, Qt::LeftButton);
        auto *window = topLevel<NameListWindow>();
        QVERIFY(window);
        QVERIFY(!w->isEnabled());
        QTRY_VERIFY(keys::hasFocus(window->box()));
        QVERIFY(keys::typeIn(window->box(), QStringLiteral("Tools")));
        QVERIFY(keys::pressIn(window->box(), Qt::Key_Return));
        QTRY_VERIFY(w->isEnabled());
        QTRY_VERIFY(keys::hasFocus(t->entry)); // the keys go back where they were
        // The new name must be in both the category edit list and the filter list. In the filter
        // it must sit above index 0, so it is not expected in the first position.
        QVERIFY(t->categoryEdit->findText(QStringLiteral("Tools")) >= 0);
        QVERIFY(t->categoryFilter->findText(QStringLiteral("Tools")) > 0);
    }

    void deleteCurrentItem_data()
    {
        // answers are queued for the prompter in order: the first answers the delete question, the
        // second whether the best prices are kept. After No there is no second question.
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
        QVERIFY(show(QStringLiteral("BOLT")));
        // The answers are queued before the action fires, since the prompts come during trigger.
        for (Answer a : answers)
            prompter.answers << a;
        w->menuAction(QStringLiteral("Delete Current Item"))->trigger();
        // value(0) yields a default entry when nothing was asked, so the comparison fails instead
        // of reading past the list.
        QCOMPARE(prompter.asked.value(0).text, QStringLiteral("Do you want to delete BOLT"));
        // An invalid result means BOLT's row is gone.
        QCOMPARE(!stored(QStringLiteral("PartID")).isValid(), deleted);
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part = 'BOLT'")).toInt(), pricesKept ? 1 : 0);
        // A deleted item is no longer current; a kept one still is.
        QCOMPARE(session->hasCurrentItem(), !deleted);
    }

    void deleteRefusedByAdministrator()
    {
        // The Init setting is written straight to the database, and refresh reloads it so the
        // session sees it before the delete is tried.
        session->database().exec(QStringLiteral("UPDATE Init SET F16 = '1'"));
        session->init().refresh();
        QVERIFY(show(QStringLiteral("BOLT")));
        w->menuAction(QStringLiteral("Delete Current Item"))->trigger();
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Your administrator disabled this option.")});
        // BOLT's row is still there after the refusal.
        QVERIFY(stored(QStringLiteral("PartID")).isValid());
    }

    // A name the catalogue lacks is offered as a new item; the dialog's item then shows.
    void newItemFromTheOffer()
    {
        // "hinge" is not in the catalogue, so the label offers a new item.
        QVERIFY(show(QStringLiteral("hinge")));
        QVERIFY(t->message->text().contains(QStringLiteral("New Item - Click To Add")));
        QTest::mouseClick(t->message, Qt::LeftButton);
        auto *dialog = topLevel<NewItemDialog>();
        QVERIFY(dialog);
        QVERIFY(!w->isEnabled());
        // The offered name is the looked-up one, upper-cased.
        QCOMPARE(dialog->nameBox()->text(), QStringLiteral("HINGE"));
        dialog->stockBox()->setText(QStringLiteral("4"));
        // The price uses a comma for the point. The checks after OK cover the stock 4, the shown
        // name and the new bestprice row.
        dialog->priceBox()->setText(QStringLiteral("2,5"));
        // OK is called directly rather than through a click on its button.
        dialog->ok();
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(stored(QStringLiteral("InStock"), QStringLiteral("HINGE")).toInt(), 4);
        QCOMPARE(t->entry->text(), QStringLiteral("HINGE"));
        QCOMPARE(t->itemName->text(), QStringLiteral("HINGE"));
        // The offer is cleared once the new item is shown.
        QVERIFY(t->message->text().isEmpty());
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part = 'HINGE'")).toInt(), 1);
    }

    // The offer holds only while the label shows it; F11 asks the same.
    void newItemOnlyWhileOffered()
    {
        QTRY_VERIFY(keys::hasFocus(t->entry));
        // With the name box still holding its starting text, F11 opens no dialog.
        QVERIFY(keys::pressIn(t->entry, Qt::Key_F11)); // "Type Here" is never offered
        QVERIFY(!topLevel<NewItemDialog>());
        QVERIFY(show(QStringLiteral("hinge")));
        // Looking up the known BOLT ends the offer for hinge, so the click on the label below
        // opens nothing.
        QVERIFY(show(QStringLiteral("BOLT")));
        QTest::mouseClick(t->message, Qt::LeftButton);
        QVERIFY(!topLevel<NewItemDialog>());
        QVERIFY(show(QStringLiteral("hinge")));
        // After hinge is looked up again, F11 opens the dialog as a click on the offer would.
        QVERIFY(keys::pressIn(t->entry, Qt::Key_F11));
        QVERIFY(topLevel<NewItemDialog>());
    }

    // In scan mode the scanned code of an unknown item goes with the new item.
    void scannedCodeGoesWithNewItem_data()
    {
        // The second row scans BOLT's code B-1 first. Either way the new item must get XYZ-9, and
        // BOLT must keep B-1.
        QTest::addColumn<bool>("knownScannedFirst");
        QTest::newRow("first scan") << false;
        QTest::newRow("after a known item's scan") << true;
    }
    void scannedCodeGoesWithNewItem()
    {
        QFETCH(bool, knownScannedFirst);
        // BOLT is given the code B-1 in Sp3, where the scan looks it up.
        session->database().exec(QStringLiteral("UPDATE Parts SET Sp3 = 'B-1' WHERE PartName = 'BOLT'"));
        // modeButton switches the tab to scan mode before any code is typed.
        QTest::mouseClick(t->modeButton, Qt::LeftButton);
        if (knownScannedFirst) {
            QVERIFY(keys::typeIn(t->barcode, QStringLiteral("B-1")));
            QVERIFY(keys::pressIn(t->barcode, Qt::Key_Return));
            QCOMPARE(t->itemName->text(), QStringLiteral("BOLT"));
        }
        QVERIFY(keys::typeIn(t->barcode, QStringLiteral("XYZ-9"))); // replaces the selected code
        QVERIFY(keys::pressIn(t->barcode, Qt::Key_Return));
        // After the unknown code, gadget is looked up by name; the barcode box must still hold
        // XYZ-9 when the dialog opens.
        QVERIFY(show(QStringLiteral("gadget")));
        QCOMPARE(t->barcode->text(), QStringLiteral("XYZ-9"));
        QTest::mouseClick(t->message, Qt::LeftButton);
        auto *dialog = topLevel<NewItemDialog>();
        QVERIFY(dialog);
        dialog->ok();
        QTRY_VERIFY(w->isEnabled());
        // The new item GADGET stores the scanned code, and BOLT keeps its own.
        QCOMPARE(stored(QStringLiteral("Sp3"), QStringLiteral("GADGET")).toString(), QStringLiteral("XYZ-9"));
        QCOMPARE(stored(QStringLiteral("Sp3")).toString(), QStringLiteral("B-1"));
    }

    // Typing in the bound boxes survives an in-place edit; moving keys keep the low level.
    void typingSurvivesOtherEdits()
    {
        QVERIFY(show(QStringLiteral("BOLT")));
        QVERIFY(keys::clickInto(t->inStock));
        // Stock 9 is typed but not yet committed. The click on the category label that follows
        // must store it, not lose it.
        QVERIFY(retype(t->inStock, QStringLiteral("9")));
        QTest::mouseClick(t->category, Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("InStock")).toInt(), 9);
        // The category editor opened by that click is hidden by hand before the next step.
        t->categoryEdit->hide();

        QTest::mouseClick(t->lowSet, Qt::LeftButton);
        QVERIFY(keys::typeIn(t->lowQty, QStringLiteral("3")));
        // Shift, Left and Tab in the low-level box must leave its text at 3; showing NUT then
        // stores it.
        QVERIFY(keys::pressIn(t->lowQty, Qt::Key_Shift));
        QVERIFY(keys::pressIn(t->lowQty, Qt::Key_Left));
        QVERIFY(keys::pressIn(t->lowQty, Qt::Key_Tab));
        QCOMPARE(t->lowQty->text(), QStringLiteral("3"));
        QVERIFY(show(QStringLiteral("NUT")));
        QCOMPARE(stored(QStringLiteral("LowQty")).toInt(), 3);
    }

    // Enter in a floating box hands the focus back to the name box; Esc in the item-number box
    // writes nothing.
    void focusAndEscInBoxes()
    {
        QVERIFY(show(QStringLiteral("BOLT")));
        QTest::mouseClick(t->description, Qt::LeftButton);
        // Enter in the description box stores "zinc" and must hand the focus to the name box.
        QVERIFY(keys::typeIn(t->descriptionBox, QStringLiteral("zinc")));
        QVERIFY(keys::pressIn(t->descriptionBox, Qt::Key_Return));
        QCOMPARE(stored(QStringLiteral("Description")).toString(), QStringLiteral("zinc"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->entry));

        QTest::mouseClick(t->catalog, Qt::LeftButton);
        QVERIFY(t->catalogBox->isVisible());
        // Esc in the catalogue-number box must leave the stored Catalog different from the typed
        // ZZ.
        QVERIFY(keys::typeIn(t->catalogBox, QStringLiteral("ZZ")));
        QVERIFY(keys::pressIn(t->catalogBox, Qt::Key_Escape));
        QVERIFY(stored(QStringLiteral("Catalog")).toString() != QStringLiteral("ZZ"));
    }

    // A copy made after a lookup by ID carries its own item's barcode.
    void locationCopyTakesTheRowsBarcode()
    {
        // BOLT carries B-1, but the copy is made after NUT is looked up by its PartID. The copy
        // "NUT." must get no code, BOLT's included.
        session->database().exec(QStringLiteral("UPDATE Parts SET Sp3 = 'B-1' WHERE PartName = 'BOLT'"));
        QVERIFY(show(QStringLiteral("BOLT")));
        QVERIFY(keys::clickInto(t->iid));
        // The PartID is read from the database, not assumed, and set in the ID box before Return.
        t->iid->setText(session->database().scalar(QStringLiteral("SELECT PartID FROM Parts WHERE PartName = 'NUT'")).toString());
        QVERIFY(keys::pressIn(t->iid, Qt::Key_Return));
        QTest::mouseClick(t->locationCopy, Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("Sp3"), QStringLiteral("NUT.")).toString(), QString());
    }

    // A copy has no barcode of its own, not even the base item's: the box shows none, and a
    // scan of the base's code keeps finding the base.
    void locationCopyHasNoBarcode()
    {
        // The copy "BOLT." stores a null Sp3, and the barcode box then shows nothing. Only one row
        // keeps B-1, so a scan of B-1 still finds BOLT alone.
        session->database().exec(QStringLiteral("UPDATE Parts SET Sp3 = 'B-1' WHERE PartName = 'BOLT'"));
        QVERIFY(show(QStringLiteral("BOLT")));
        QCOMPARE(t->barcode->text(), QStringLiteral("B-1"));
        QTest::mouseClick(t->locationCopy, Qt::LeftButton);
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT."));
        QVERIFY(stored(QStringLiteral("Sp3"), QStringLiteral("BOLT.")).isNull());
        QCOMPARE(t->barcode->text(), QString());
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT count(*) FROM Parts WHERE Sp3 = 'B-1'")).toInt(), 1);
    }

    // The description box offers the shown item's description, not what was last typed there
    // for another item.
    void descriptionBoxOffersTheItemsText_data()
    {
        // NUT's description is set before the test: none in the first row, "brass" in the second.
        // The box must offer that, not the "zinc" typed for BOLT.
        QTest::addColumn<QVariant>("description");
        QTest::newRow("item without a description") << QVariant();
        QTest::newRow("item with its own") << QVariant(QStringLiteral("brass"));
    }
    void descriptionBoxOffersTheItemsText()
    {
        QFETCH(QVariant, description);
        session->database().exec(QStringLiteral("UPDATE Parts SET Description = ? WHERE PartName = 'NUT'"), {description});
        QVERIFY(show(QStringLiteral("BOLT")));
        QTest::mouseClick(t->description, Qt::LeftButton);
        QVERIFY(keys::typeIn(t->descriptionBox, QStringLiteral("zinc")));
        QVERIFY(keys::pressIn(t->descriptionBox, Qt::Key_Return));
        QCOMPARE(stored(QStringLiteral("Description")).toString(), QStringLiteral("zinc"));

        QVERIFY(show(QStringLiteral("NUT")));
        QTest::mouseClick(t->description, Qt::LeftButton);
        QVERIFY(t->descriptionBox->isVisible());
        // An empty QVariant gives an empty string here, so the first row expects an empty box.
        QCOMPARE(t->descriptionBox->text(), description.toString());
        QVERIFY(keys::pressIn(t->descriptionBox, Qt::Key_Return)); // taken as offered
        QCOMPARE(stored(QStringLiteral("Description"), QStringLiteral("NUT")).toString(), description.toString());
        // BOLT still keeps "zinc" after NUT's description is taken.
        QCOMPARE(stored(QStringLiteral("Description")).toString(), QStringLiteral("zinc"));
    }

    // A vendor price must be a number of 0 or more; anything else is refused with a message and
    // neither the item nor its best-price slot changes.
    void vendorPriceTyped_data()
    {
        // typed is refused or taken. price is what must be stored in both places, and shown is its
        // two-decimal text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("shown");
        // "abc" and "-3" are refused, leaving 2.5, shown as 2.50.
        QTest::newRow("text") << "abc" << false << 2.5 << "2.50";
        QTest::newRow("negative") << "-3" << false << 2.5 << "2.50";
        // "3,25" reads as 3.25, "4 each" as its leading 4, and "0" is accepted as the lowest
        // value.
        QTest::newRow("comma for the point") << "3,25" << true << 3.25 << "3.25";
        QTest::newRow("number and a word") << "4 each" << true << 4.0 << "4.00";
        QTest::newRow("zero") << "0" << true << 0.0 << "0.00";
    }
    void vendorPriceTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(double, price);
        QFETCH(QString, shown);
        // BOLT's best-price slot gets the same vendor and price as the item, so both can be
        // checked to change, or stay, together.
        session->database().exec(QStringLiteral("UPDATE bestprice SET vendor1 = 'ACME', Price1 = 2.5 WHERE Part = 'BOLT'"));
        QVERIFY(show(QStringLiteral("BOLT")));
        QTest::mouseClick(t->vendorPrice, Qt::LeftButton);
        QVERIFY(t->vendorPriceBox->isVisible());
        QVERIFY(keys::typeIn(t->vendorPriceBox, typed)); // replaces the selected price
        QVERIFY(keys::pressIn(t->vendorPriceBox, Qt::Key_Return));
        if (accepted) {
            QVERIFY(prompter.asked.isEmpty());
        } else {
            QCOMPARE(prompter.texts(), QStringList{QStringLiteral("The vendor price must be a number of 0 or more.")});
            QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Warning);
        }
        // The item's VendorPrice and the bestprice Price1 must both equal the expected price.
        QCOMPARE(stored(QStringLiteral("VendorPrice")).toDouble(), price);
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT Price1 FROM bestprice WHERE Part = 'BOLT'")).toDouble(), price);
        QCOMPARE(t->vendorPrice->text(), shown);
        // Whether accepted or refused, the focus ends in the name box.
        QTRY_VERIFY(keys::hasFocus(t->entry));
    }
};

// Makes main create the application object and run each private slot of the class as a test. init
// and cleanup run around every test and every data row.
QTEST_MAIN(TestStockEditing)
#include "tst_stockediting.moc"
