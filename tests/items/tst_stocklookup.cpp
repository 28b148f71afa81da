// Finding items on the stock tab with real key presses and clicks: name and item-number
// prefixes as a worklist, exact name, ID, barcode scanning and assigning, filter lists.
#include "Keys.h"
#include "WindowTest.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "ui/mainwindow/MainWindow.h"
#include "items/StockController.h"
#include "items/ItemLookup.h"
#include "items/ResultList.h"
#include "items/StockTab.h"
#include "ui/widgets/ClickLabel.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TestStockLookup : public QObject, public test::WindowTest
{
    Q_OBJECT
    StockController *c = nullptr;
    StockTab *t = nullptr;

    QStringList results() const
    {
        QStringList out;
        for (int i = 0; i < t->resultModel->rowCount(); ++i)
            out << t->resultModel->index(i).data().toString();
        return out;
    }
    // Clicks into the box, replaces its text by typing, and lets the prefix search run.
    [[nodiscard]] bool type(QLineEdit *box, const QString &text)
    {
        if (!keys::clickInto(box) || !keys::pressIn(box, Qt::Key_A, Qt::ControlModifier) || !keys::typeIn(box, text))
            return false;
        QCoreApplication::processEvents(); // the prefix search runs once the character landed
        return true;
    }
    // Puts text into the box where the operator clicked and sends Enter there.
    [[nodiscard]] bool enterIn(QLineEdit *box, const QString &text)
    {
        if (!keys::clickInto(box))
            return false;
        box->setText(text);
        return keys::pressIn(box, Qt::Key_Return);
    }
    void clickResult(const QString &name)
    {
        const int row = int(t->resultModel->names().indexOf(name));
        QVERIFY(row >= 0);
        const QRect r = t->results->visualRect(t->resultModel->index(row));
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
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) { c = new StockController(main, loaded, services()); }));
        t = c->tab();
        w->skipLowLevelListAtLoad();
    }
    void cleanup() { closeAll(); }

    void functionKeysReachTheStockBoxes()
    {
        QCOMPARE(w->itemNameBox(), t->entry);
        QCOMPARE(t->entry->text(), QStringLiteral("Type Here"));
        QTRY_VERIFY(keys::hasFocus(t->entry)); // the stock tab starts in the name box
        QVERIFY(keys::pressIn(t->entry, Qt::Key_F4));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->iid));
        QCOMPARE(t->categoryFilter->itemText(0), QStringLiteral("Category"));
        QCOMPARE(t->categoryFilter->count(), 4);
        QCOMPARE(t->vendorFilter->count(), 3);
    }

    // Typing lists the matching names; each visited name leaves the list.
    void namePrefixIsAWorklist()
    {
        QVERIFY(type(t->entry, QStringLiteral("bol")));
        QCOMPARE(results(), (QStringList{QStringLiteral("BOLT 10MM"), QStringLiteral("BOLT 12MM")}));
        QVERIFY(t->arrow->isVisible());
        QVERIFY(!session->hasCurrentItem()); // no item until a name is chosen
        clickResult(QStringLiteral("BOLT 12MM"));
        QCOMPARE(results(), QStringList{QStringLiteral("BOLT 10MM")});
        QCOMPARE(t->entry->text(), QStringLiteral("BOLT 12MM"));
        QCOMPARE(t->entry->selectedText(), QStringLiteral("BOLT 12MM"));
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT 12MM"));
        clickResult(QStringLiteral("BOLT 10MM"));
        QVERIFY(results().isEmpty());
        QCOMPARE(t->barcode->text(), QStringLiteral("123456"));
        // Backspace does not start a search.
        QVERIFY(keys::hasFocus(t->entry));
        t->entry->setText(QStringLiteral("N"));
        t->resultModel->clear();
        QVERIFY(keys::pressIn(t->entry, Qt::Key_Backspace));
        QCoreApplication::processEvents();
        QVERIFY(results().isEmpty());
    }

    // Lower-case letters outside ASCII find the upper-case names; Enter on a listed name
    // shows it like a click.
    void accentedPrefixAndKeyboardChoice()
    {
        session->database().exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES (?)"), {QStringLiteral("ÉCROU")});
        t->entry->setText(QStringLiteral("écr")); // the test keyboard types ASCII only
        c->namePrefixTyped();
        QCOMPARE(results(), QStringList{QStringLiteral("ÉCROU")});
        QVERIFY(keys::clickInto(t->entry));
        QVERIFY(keys::tabTo(t->results));
        QVERIFY(keys::pressIn(t->results, Qt::Key_Home));
        QVERIFY(keys::pressIn(t->results, Qt::Key_Return));
        QCOMPARE(t->itemName->text(), QStringLiteral("ÉCROU"));
    }

    void typingRuleInNameBox()
    {
        QVERIFY(type(t->entry, QStringLiteral("a'b\"c")));
        QCOMPARE(t->entry->text(), QStringLiteral("a`bc"));
    }

    // A name is found in any letter case and with blanks around it; the box then shows the
    // name as it is stored.
    void exactName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entryShows");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("found, any case") << "nut" << "NUT" << "NUT" << "";
        QTest::newRow("found, blanks around") << "  bolt 10mm " << "BOLT 10MM" << "BOLT 10MM" << "";
        QTest::newRow("unknown") << "widget" << "WIDGET" << "" << "New Item - Click To Add";
        QTest::newRow("unknown, blanks around") << " widget  " << "WIDGET" << "" << "New Item - Click To Add";
        QTest::newRow("the initial text") << "Type Here" << "TYPE HERE" << "" << "";
    }
    void exactName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, entryShows);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QVERIFY(type(t->entry, typed));
        QVERIFY(keys::pressIn(t->entry, Qt::Key_Return));
        QCOMPARE(t->entry->text(), entryShows);
        QCOMPARE(t->itemName->text(), shown);
        QCOMPARE(session->hasCurrentItem(), !shown.isEmpty());
        QCOMPARE(t->message->text().remove(QStringLiteral("<u>")).remove(QStringLiteral("</u>")), message);
    }

    void byIdAndItemNumber()
    {
        QVERIFY(enterIn(t->iid, QStringLiteral("2")));
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT 12MM"));
        QCOMPARE(t->entry->text(), QString()); // the other boxes are emptied
        QVERIFY(enterIn(t->iid, QStringLiteral("abc")));
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT 12MM")); // not a number: the panel stays

        QVERIFY(keys::clickInto(t->sku));
        QVERIFY(t->iid->text().isEmpty());
        QVERIFY(enterIn(t->sku, QStringLiteral("n-1")));
        QCOMPARE(t->itemName->text(), QStringLiteral("NUT"));
        QVERIFY(type(t->sku, QStringLiteral("B-")));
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
        QVERIFY(keys::typeIn(t->barcode, QStringLiteral("123456")));
        QVERIFY(keys::pressIn(t->barcode, Qt::Key_Return));
        QCOMPARE(t->entry->text(), QStringLiteral("BOLT 10MM"));
        QCOMPARE(t->itemName->text(), QStringLiteral("BOLT 10MM"));
        QCOMPARE(t->barcode->selectedText(), QStringLiteral("123456"));
        QVERIFY(keys::typeIn(t->barcode, QStringLiteral("999"))); // the next scan replaces the code
        QCOMPARE(t->barcode->text(), QStringLiteral("999"));
        QVERIFY(keys::pressIn(t->barcode, Qt::Key_Return));
        QCOMPARE(t->entry->text(), QString());
        QVERIFY(!session->hasCurrentItem());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->entry));
        QCOMPARE(t->barcodeLabel->text(), QStringLiteral("Scan open"));
        QTest::mouseClick(t->modeButton, Qt::LeftButton);
        QCOMPARE(t->modeButton->text(), QStringLiteral("Normal mode"));
        QCOMPARE(t->barcodeLabel->text(), QStringLiteral("Barcode [F5]"));
    }

    // In normal mode Enter gives the current item the code; without one the engine's text.
    void assignBarcode()
    {
        QVERIFY(enterIn(t->entry, QStringLiteral("NUT")));
        QVERIFY(keys::clickInto(t->barcode));
        QVERIFY(keys::typeIn(t->barcode, QStringLiteral("555")));
        QVERIFY(keys::pressIn(t->barcode, Qt::Key_Return));
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT Sp3 FROM Parts WHERE PartName = 'NUT'")).toString(), QStringLiteral("555"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(t->entry));

        t->entry->setText(QStringLiteral("NOTHING"));
        QVERIFY(keys::pressIn(t->entry, Qt::Key_Return));
        QVERIFY(keys::pressIn(t->entry, Qt::Key_F5));
        QVERIFY(keys::typeIn(t->barcode, QStringLiteral("556")));
        QVERIFY(keys::pressIn(t->barcode, Qt::Key_Return));
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("No current record.")});
    }

    // Whatever finds an item, the barcode box shows that item's own code, empty when it has
    // none; the code of the item shown before never stays behind.
    void barcodeBoxShowsOwnCode_data()
    {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("ID, no code") << "id" << "2" << "";
        QTest::newRow("item number, no code") << "number" << "b-12" << "";
        QTest::newRow("name, no code") << "name" << "bolt 12mm" << "";
        QTest::newRow("ID, own code") << "id" << "3" << "777";
        QTest::newRow("item number, own code") << "number" << "N-1" << "777";
        QTest::newRow("name, own code") << "name" << "NUT" << "777";
    }
    void barcodeBoxShowsOwnCode()
    {
        QFETCH(QString, by);
        QFETCH(QString, text);
        QFETCH(QString, code);
        session->database().exec(QStringLiteral("UPDATE Parts SET Sp3 = '777' WHERE PartName = 'NUT'"));
        QVERIFY(enterIn(t->entry, QStringLiteral("BOLT 10MM")));
        QCOMPARE(t->barcode->text(), QStringLiteral("123456"));
        QLineEdit *box = by == QLatin1String("id") ? t->iid : by == QLatin1String("number") ? t->sku : t->entry;
        QVERIFY(enterIn(box, text));
        QVERIFY(session->hasCurrentItem());
        QCOMPARE(t->barcode->text(), code);

        // F5 + Enter now leaves every code where it was.
        QVERIFY(keys::pressIn(box, Qt::Key_F5));
        QVERIFY(keys::pressIn(t->barcode, Qt::Key_Return));
        QVERIFY(prompter.asked.isEmpty());
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT count(*) FROM Parts WHERE Sp3 = '123456'")).toInt(), 1);
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT PartName FROM Parts WHERE Sp3 = '123456'")).toString(),
                 QStringLiteral("BOLT 10MM"));
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT PartName FROM Parts WHERE Sp3 = '777'")).toString(),
                 QStringLiteral("NUT"));
    }

    // In normal mode F5 + Enter gives the shown item a code no other item carries; a code
    // another item carries is refused with its name, and nothing is written.
    void assignTakenBarcode_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("code of another item") << "NUT" << "123456"
                                              << "The barcode 123456 already belongs to BOLT 10MM." << "";
        QTest::newRow("blanks around another's code") << "NUT" << " 123456 "
                                                      << "The barcode 123456 already belongs to BOLT 10MM." << "";
        QTest::newRow("the item's own code") << "BOLT 10MM" << "123456" << "" << "123456";
        QTest::newRow("a new code") << "NUT" << "4711" << "" << "4711";
    }
    void assignTakenBarcode()
    {
        QFETCH(QString, item);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        QVERIFY(enterIn(t->entry, item));
        QVERIFY(keys::pressIn(t->entry, Qt::Key_F5));
        QVERIFY(keys::pressIn(t->barcode, Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::typeIn(t->barcode, typed));
        QVERIFY(keys::pressIn(t->barcode, Qt::Key_Return));
        if (message.isEmpty()) {
            QVERIFY(prompter.asked.isEmpty());
            QTRY_VERIFY(keys::hasFocus(t->entry));
        } else {
            QCOMPARE(prompter.texts(), QStringList{message});
            QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Warning);
            QCOMPARE(t->barcode->text(), stored); // the box shows the item's own code again
        }
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT Sp3 FROM Parts WHERE PartName = ?"), {item}).toString(), stored);
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT PartName FROM Parts WHERE Sp3 = '123456'")).toString(),
                 QStringLiteral("BOLT 10MM"));
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT count(*) FROM Parts WHERE Sp3 = '123456'")).toInt(), 1);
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
        QCOMPARE(session->hasCurrentItem(), true); // the first item of the choice shows
    }

    // Pages of a name prefix, read two at a time, give exactly the names that start with it, in
    // name order: nothing of the names around the prefix, LIKE's wildcards taken literally.
    void namePrefixPages_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("letter") << "q" << QStringList{"Q%X", "Q1", "Q2", "Q3", "QZ", "QÄ"}; // '%' sorts first
        QTest::newRow("two letters") << "qz" << QStringList{"QZ"};
        QTest::newRow("wildcard taken literally") << "q%" << QStringList{"Q%X"};
        QTest::newRow("nothing") << "qq" << QStringList{};
    }
    void namePrefixPages()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, expected);
        for (const char *name : {"PZ", "Q1", "Q2", "Q3", "QZ", "QÄ", "Q%X", "R1", "[Q"})
            session->database().exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES (?)"), {QString::fromUtf8(name)});
        QStringList got;
        QString after;
        for (int guard = 0; guard < 20; ++guard) {
            const QStringList page = c->lookup().namePrefixPage(prefix, after, 2);
            got += page;
            if (page.size() < 2)
                break;
            after = page.last();
        }
        QCOMPARE(got, expected);
    }

    // The result list reaches every match, read a page at a time as the operator scrolls:
    // beyond the 500 names a key press used to stop at, and beyond 10000 for a category.
    void everyMatchByScrolling_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("matches");
        QTest::newRow("one-letter prefix") << "prefix" << 1203;
        QTest::newRow("category") << "category" << 10007;
        QTest::newRow("low-level list") << "low" << 10011;
    }
    void everyMatchByScrolling()
    {
        QFETCH(QString, how);
        QFETCH(int, matches);
        session->database().transaction([&] {
            session->database().exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES ('MANY')"));
            for (int i = 0; i < matches; ++i)
                session->database().exec(QStringLiteral("INSERT INTO Parts (PartName, Category, InStock, LowQty) VALUES (?, 'MANY', 0, ?)"),
                                   {QStringLiteral("Z%1").arg(i, 5, 10, QLatin1Char('0')), how == QLatin1String("low") ? 1 : 0});
        });
        if (how == QLatin1String("prefix")) {
            QVERIFY(type(t->entry, QStringLiteral("z")));
        } else if (how == QLatin1String("category")) {
            c->fillLists();
            const int index = t->categoryFilter->findText(QStringLiteral("MANY"));
            QVERIFY(index > 0);
            t->categoryFilter->setCurrentIndex(index);
            emit t->categoryFilter->activated(index);
        } else {
            c->lowLevelList();
        }
        const int shown = t->resultModel->count();
        QVERIFY2(shown < matches, qPrintable(QString::number(shown))); // not all read at once
        // scrolling to the end of what is there asks for the next page, until all are there
        for (int guard = 0; guard < 200 && t->results->model()->canFetchMore({}); ++guard) {
            t->results->scrollToBottom();
            QCoreApplication::processEvents();
            if (t->results->model()->canFetchMore({}))
                t->results->model()->fetchMore({}); // the view asks when it paints; offscreen it may not
        }
        QStringList expected;
        for (int i = 0; i < matches; ++i)
            expected << QStringLiteral("Z%1").arg(i, 5, 10, QLatin1Char('0'));
        if (how == QLatin1String("low")) {
            QStringList all = t->resultModel->names();
            all.removeAll(QStringLiteral("BOLT 12MM")); // below its level from the start
            QCOMPARE(all, expected);
        } else {
            QCOMPARE(t->resultModel->names(), expected);
        }
        // the worklist still drops a visited name, wherever it stands
        const QString last = expected.last();
        c->resultChosen(last);
        QVERIFY(!t->resultModel->names().contains(last));
        QCOMPARE(t->entry->text(), last);
    }

    // Every match from the keyboard: Down enters the list, its keys move anywhere in it (End to
    // the last of the matches at once, not page by page), Enter chooses, Esc goes back without
    // choosing, and a typed character goes back to the name box and is added there.
    void resultListFromTheKeyboard()
    {
        const int matches = ResultModel::CountedAtOnce + 203; // longer than a key press counts
        session->database().transaction([&] {
            for (int i = 0; i < matches; ++i)
                session->database().exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES (?)"),
                                         {QStringLiteral("Z%1").arg(i, 5, 10, QLatin1Char('0'))});
        });
        auto name = [](int i) { return QStringLiteral("Z%1").arg(i, 5, 10, QLatin1Char('0')); };
        auto current = [this] { return t->results->currentIndex().data().toString(); };
        QVERIFY(type(t->entry, QStringLiteral("z")));
        QCOMPARE(t->resultModel->rowCount(), ResultModel::CountedAtOnce); // counted so far while typing
        QVERIFY(t->resultModel->count() < matches);                       // and only the first page read

        QVERIFY(keys::pressIn(t->entry, Qt::Key_Down));
        QVERIFY(keys::hasFocus(t->results));
        QCOMPARE(current(), name(0));
        QVERIFY(keys::pressIn(t->results, Qt::Key_End));
        QCOMPARE(current(), name(matches - 1));
        QCOMPARE(t->resultModel->rowCount(), matches);                 // counted whole on the way to the end
        QVERIFY(t->resultModel->count() <= 2 * ResultModel::PageSize); // read from the end, not paged through
        QVERIFY(keys::pressIn(t->results, Qt::Key_Up));
        QCOMPARE(current(), name(matches - 2));
        QVERIFY(keys::pressIn(t->results, Qt::Key_Home));
        QCOMPARE(current(), name(0));
        QVERIFY(keys::pressIn(t->results, Qt::Key_PageDown));
        QVERIFY(t->results->currentIndex().row() > 0);

        // Esc: back in the name box, nothing chosen, the list as it was.
        QVERIFY(keys::pressIn(t->results, Qt::Key_Escape));
        QVERIFY(keys::hasFocus(t->entry));
        QCOMPARE(t->entry->text(), QStringLiteral("z"));
        QVERIFY(!session->hasCurrentItem());
        QCOMPARE(t->resultModel->rowCount(), matches);

        // Enter on the last match chooses it; it leaves the list, whose new end is the one before.
        QVERIFY(keys::pressIn(t->entry, Qt::Key_Down));
        QVERIFY(keys::pressIn(t->results, Qt::Key_End));
        QVERIFY(keys::pressIn(t->results, Qt::Key_Return));
        QVERIFY(keys::hasFocus(t->entry));
        QCOMPARE(t->entry->text(), name(matches - 1));
        QCOMPARE(t->itemName->text(), name(matches - 1));
        QCOMPARE(t->resultModel->rowCount(), matches - 1);
        QCOMPARE(t->resultModel->index(matches - 2).data().toString(), name(matches - 2));

        // A character typed in the list goes to the name box and narrows the search.
        QVERIFY(type(t->entry, QStringLiteral("z0")));
        QVERIFY(keys::pressIn(t->entry, Qt::Key_PageDown));
        QVERIFY(keys::hasFocus(t->results));
        QVERIFY(keys::typeIn(t->results, QStringLiteral("1")));
        QCoreApplication::processEvents();
        QVERIFY(keys::hasFocus(t->entry));
        QCOMPARE(t->entry->text(), QStringLiteral("z01"));
        QCOMPARE(t->resultModel->rowCount(), 1000); // Z01000 to Z01999
        QCOMPARE(t->resultModel->index(0).data().toString(), name(1000));
    }

    // Dragging the scroll bar to the end of what a key press counted counts the rest: the list
    // grows to every match, and its last rows are the last names.
    void scrollingToTheEndCountsTheRest()
    {
        const int matches = ResultModel::CountedAtOnce + 50;
        session->database().transaction([&] {
            for (int i = 0; i < matches; ++i)
                session->database().exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES (?)"),
                                         {QStringLiteral("Y%1").arg(i, 5, 10, QLatin1Char('0'))});
        });
        QVERIFY(type(t->entry, QStringLiteral("y")));
        QCOMPARE(t->resultModel->rowCount(), ResultModel::CountedAtOnce);
        QScrollBar *bar = t->results->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_COMPARE(t->resultModel->rowCount(), matches);
        QCOMPARE(t->resultModel->index(matches - 1).data().toString(), QStringLiteral("Y%1").arg(matches - 1, 5, 10, QLatin1Char('0')));
    }

    // Down in the name box with nothing listed stays in the box.
    void downWithoutMatchesStaysInTheBox()
    {
        QVERIFY(type(t->entry, QStringLiteral("qqq")));
        QCOMPARE(t->resultModel->rowCount(), 0);
        QVERIFY(keys::pressIn(t->entry, Qt::Key_Down));
        QVERIFY(keys::hasFocus(t->entry));
    }

    void listAllOfCurrentCategory()
    {
        QVERIFY(enterIn(t->entry, QStringLiteral("NUT")));
        QCOMPARE(t->listAllLocation->text(), QStringLiteral("B2"));
        QTest::mouseClick(t->listAllLocation, Qt::LeftButton);
        QCOMPARE(results(), (QStringList{QStringLiteral("KIT"), QStringLiteral("NUT")}));
        QCOMPARE(t->entry->text(), QString());
    }

    void productsHideTheVendorFrame()
    {
        QVERIFY(enterIn(t->entry, QStringLiteral("KIT")));
        QVERIFY(!t->vendorFrame->isVisible());
        QVERIFY(enterIn(t->entry, QStringLiteral("NUT")));
        QVERIFY(t->vendorFrame->isVisible());
    }
};

QTEST_MAIN(TestStockLookup)
#include "tst_stocklookup.moc"
