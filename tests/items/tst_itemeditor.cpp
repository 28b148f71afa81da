// Editing the current item: field edits and their typing rules, renames and their best-price
// row, stock deltas that keep another workstation's change, the low-level quantity, deletion
// and the low-level list.
#include "TestSupport.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/RecordSet.h"
#include "store/Values.h"
#include "items/ItemEditor.h"

#include <QtTest>

#include <functional>

using namespace stockora;

using Edit = std::function<bool(ItemEditor &)>;
// Registering Edit lets each data row carry its own call on the editor; the call returns whatever
// the editor method reported, and for rename only the Renamed result counts as true.
Q_DECLARE_METATYPE(Edit)

class TestItemEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> folder;
    // Recreated with a fresh database file before every test row, so no row sees another row's
    // edits.
    std::unique_ptr<Database> db;
    // Opened on BOLT in init; every ItemEditor here works on its current row, and the tests check
    // its in-memory values as well as what is stored.
    std::unique_ptr<RecordSet> item;

    // Every part gets Description 'old', Catalog 'OLDCAT', CatalogNo 'A-1' and UnitPrice 4. The
    // edits rows compare against these, e.g. "empty description ignored" expects 'old' to survive.
    void addPart(const QString &name, int stock, int lowQty, const QString &vendor = QStringLiteral("ACME"),
                 double vendorPrice = 2.5)
    {
        // Placeholders are bound in order: name, stock, lowQty, vendor, vendorPrice; the other
        // columns are literals.
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, Description, Catalog, InStock, LowQty, Vendor, "
                                "VendorPrice, CatalogNo, UnitPrice) VALUES (?, 'old', 'OLDCAT', ?, ?, ?, ?, 'A-1', 4)"),
                 {name, stock, lowQty, vendor, vendorPrice});
    }
    // Fills only the first vendor slot, with Catalog1 'A-1'. vendor2 stays null, which
    // vendorQuoteIsRemembered relies on. Called twice for one part, it gives two rows whose
    // insertion order deleteItem depends on.
    void addPrices(const QString &part, const QString &vendor1 = QStringLiteral("ACME"), double price1 = 2.5)
    {
        db->exec(QStringLiteral("INSERT INTO bestprice (Part, vendor1, Price1, Catalog1) VALUES (?, ?, ?, 'A-1')"),
                 {part, vendor1, price1});
    }
    // What another reader of the file sees.
    QVariant stored(const QString &field, const QString &part = QStringLiteral("BOLT"))
    {
        // field comes from the test's own fixed texts
        return db->scalar(QStringLiteral("SELECT %1 FROM Parts WHERE PartName = ?").arg(field), {part});
    }
    // The record set holds only the rows the select returns, so a part inserted later is not
    // current until this is run again.
    void openItem(const QString &name)
    {
        item->open(QStringLiteral("select * from Parts where PartName = ?"), {name});
    }

private slots:
    // The fixture starts with BOLT (stock 5, low 0, ACME at 2.5), NUT (stock 10, low 2, BRAVO at
    // 1.0) and one best-price row for BOLT only. The item is opened after the inserts so it has a
    // current row.
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        addPart(QStringLiteral("BOLT"), 5, 0);
        addPart(QStringLiteral("NUT"), 10, 2, QStringLiteral("BRAVO"), 1.0);
        addPrices(QStringLiteral("BOLT"));
        item = std::make_unique<RecordSet>(db.get());
        openItem(QStringLiteral("BOLT"));
    }
    // Teardown runs in reverse order of construction: the record set was built on db.get(), so it
    // must go before the database, and the database closes before the folder holding its file is
    // removed.
    void cleanup()
    {
        item.reset();
        db.reset();
        folder.reset();
    }

    // "written" is the value the edit must return; false rows also check that the old value is
    // still there.
    void edits_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("written");

        // Rows that omit "written" expect the edit to report a write.
        auto row = [](const char *name, Edit e, const char *field, QVariant expected, bool written = true) {
            QTest::newRow(name) << e << QString::fromLatin1(field) << expected << written;
        };
        row("description", [](ItemEditor &e) { return e.setDescription(QStringLiteral("Hex 'bolt' \"M8\"")); },
            "Description", QStringLiteral("Hex 'bolt' \"M8\""));
        // An empty description returns false and leaves 'old' in place. Compare Catalog below,
        // where empty text is written.
        row("empty description ignored", [](ItemEditor &e) { return e.setDescription(QString()); },
            "Description", QStringLiteral("old"), false);
        // The typing rule turns a single quote into a backtick and drops double quotes: "AB'C\"D"
        // gives "AB`CD".
        row("item number typing rule", [](ItemEditor &e) { return e.setCatalog(QStringLiteral("AB'C\"D")); },
            "Catalog", QStringLiteral("AB`CD"));
        // Written as empty: the check accepts either null or an empty string, because either may
        // come back.
        row("empty item number empties it", [](ItemEditor &e) { return e.setCatalog(QString()); },
            "Catalog", QVariant());
        row("category", [](ItemEditor &e) { return e.setCategory(QStringLiteral("FASTENERS")); },
            "Category", QStringLiteral("FASTENERS"));
        row("location", [](ItemEditor &e) { return e.setLocation(QStringLiteral("SHELF 2")); },
            "Location", QStringLiteral("SHELF 2"));
        row("note", [](ItemEditor &e) { return e.setNote(QStringLiteral("fragile")); }, "Note", QStringLiteral("fragile"));
        // The vendor's catalog number is stored as typed, apostrophe included, unlike Catalog.
        row("vendor catalog number", [](ItemEditor &e) { return e.setVendorCatalogNo(QStringLiteral("X'9")); },
            "CatalogNo", QStringLiteral("X'9"));
        // Only the leading number is taken: "12.5 each" gives 12.5. The next rows show that "abc"
        // and "-3" return false with 2.5 kept, and that a comma is read as the decimal point
        // ("3,25" gives 3.25).
        row("vendor price leading number", [](ItemEditor &e) { return e.setVendorPrice(QStringLiteral("12.5 each")); },
            "VendorPrice", 12.5);
        row("vendor price abc refused", [](ItemEditor &e) { return e.setVendorPrice(QStringLiteral("abc")); },
            "VendorPrice", 2.5, false);
        row("negative vendor price refused", [](ItemEditor &e) { return e.setVendorPrice(QStringLiteral("-3")); },
            "VendorPrice", 2.5, false);
        row("vendor price comma", [](ItemEditor &e) { return e.setVendorPrice(QStringLiteral("3,25")); },
            "VendorPrice", 3.25);
        row("unit price replaces", [](ItemEditor &e) { return e.setUnitPrice(12); }, "UnitPrice", 12.0);
        // Money keeps four decimals: 1.234567 is stored as 1.2346.
        row("unit price money rounding", [](ItemEditor &e) { return e.setUnitPrice(1.234567); }, "UnitPrice", 1.2346);
        // A null error pointer is accepted. Emptied text gives 0, whereas a blank " " is refused
        // in lowQtyRefused.
        row("low level", [](ItemEditor &e) { return e.setLowQty(QStringLiteral("12"), nullptr); }, "LowQty", 12);
        row("emptied low level is 0", [](ItemEditor &e) { return e.setLowQty(QString(), nullptr); }, "LowQty", 0);
    }
    void edits()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        QFETCH(bool, written);
        ItemEditor editor(*db, *item);
        QCOMPARE(edit(editor), written);
        // Null expectations accept null or empty text. Numbers are compared with 1 added to both
        // sides, because qFuzzyCompare cannot compare against 0 (e.g. LowQty 0). Anything else is
        // compared as text.
        const auto same = [&](const QVariant &v) {
            if (expected.isNull())
                return v.isNull() || v.toString().isEmpty();
            if (expected.typeId() == QMetaType::Double || expected.typeId() == QMetaType::Int)
                return qFuzzyCompare(v.toDouble() + 1, expected.toDouble() + 1);
            return v.toString() == expected.toString();
        };
        // The editor must update its record set as well as the file. Each failure message shows
        // the value actually found.
        QVERIFY2(same(item->value(field)), qPrintable(item->value(field).toString()));
        QVERIFY2(same(stored(field)), qPrintable(stored(field).toString()));
        // Only the edited field changed.
        QCOMPARE(item->text(QStringLiteral("PartName")), QStringLiteral("BOLT"));
        // Stock still 5 shows the edit touched only its own column.
        QCOMPARE(stored(QStringLiteral("InStock")).toInt(), 5);
    }

    // The item and its best-price row change in one transaction: when the best-price row
    // cannot be written, the item keeps its old quote too, and the engine's text is kept for
    // the window to show.
    void quoteAndItemLandTogether_data()
    {
        // "old" is the value the item's own column must still hold after the failed edit.
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("old");
        QTest::newRow("vendor price") << Edit([](ItemEditor &e) { return e.setVendorPrice(QStringLiteral("1.5")); })
                                      << "VendorPrice" << QVariant(2.5);
        QTest::newRow("vendor catalog number") << Edit([](ItemEditor &e) { return e.setVendorCatalogNo(QStringLiteral("Z-9")); })
                                               << "CatalogNo" << QVariant(QStringLiteral("A-1"));
        // Rename also rewrites the item's best-price row, so it fails here alongside the two quote
        // edits.
        QTest::newRow("rename") << Edit([](ItemEditor &e) { return e.rename(QStringLiteral("SCREW")) == ItemEditor::RenameResult::Renamed; })
                                << "PartName" << QVariant(QStringLiteral("BOLT"));
    }
    void quoteAndItemLandTogether()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, field);
        QFETCH(QVariant, old);
        // Updates on bestprice are made to fail with "disk is full"; each edit below writes that
        // row after, or together with, the Parts column.
        test::refuseWrites(*db, QStringLiteral("refuse"), QStringLiteral("BEFORE UPDATE ON bestprice"), QStringLiteral("disk is full"));
        ItemEditor editor(*db, *item);
        QVERIFY(!edit(editor));
        QVERIFY2(editor.lastError().contains(QStringLiteral("disk is full")), qPrintable(editor.lastError()));
        // The row is looked up by PartID, because a rolled-back rename must leave the old name and
        // a name lookup could not tell.
        QCOMPARE(db->scalar(QStringLiteral("SELECT %1 FROM Parts WHERE PartID = ?").arg(field), {item->value(QStringLiteral("PartID"))}).toString(),
                 old.toString());
        // The refused bestprice update leaves Price1 at its original 2.5 in every row.
        QCOMPARE(db->scalar(QStringLiteral("SELECT Price1 FROM bestprice WHERE Part = 'BOLT'")).toDouble(), 2.5);
    }

    // PartID -1 matches nothing, so the record set has no current row. Every edit must refuse, and
    // isLowLevel must answer false rather than reading a missing row.
    void editsNeedACurrentItem()
    {
        item->open(QStringLiteral("select * from Parts where PartID = -1"));
        ItemEditor editor(*db, *item);
        QVERIFY(!editor.hasCurrent());
        QVERIFY(!editor.setDescription(QStringLiteral("x")));
        QVERIFY(!editor.setNote(QStringLiteral("x")));
        QVERIFY(!editor.setVendorPrice(QStringLiteral("3")));
        QVERIFY(!editor.changeStock(3));
        QVERIFY(!editor.setLowQty(QStringLiteral("3")));
        QVERIFY(!editor.isLowLevel());
        QVERIFY(!editor.deleteCurrent(false));
        QCOMPARE(editor.rename(QStringLiteral("X")), ItemEditor::RenameResult::Failed);
        // Neither a Note nor a part named X reached the file.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Parts WHERE Note IS NOT NULL OR PartName = 'X'")).toInt(), 0);
    }

    // A changed vendor price or catalog number is remembered in the item's best-price row.
    void vendorQuoteIsRemembered()
    {
        // ACME already holds vendor1, so a new quote overwrites that slot (Price1, then Catalog1)
        // instead of filling vendor2, which stays null.
        ItemEditor editor(*db, *item);
        QVERIFY(editor.setVendorPrice(QStringLiteral("7.5")));
        QCOMPARE(db->scalar(QStringLiteral("SELECT Price1 FROM bestprice WHERE Part = 'BOLT'")).toDouble(), 7.5);
        QVERIFY(editor.setVendorCatalogNo(QStringLiteral("A-2")));
        QCOMPARE(db->scalar(QStringLiteral("SELECT Catalog1 FROM bestprice WHERE Part = 'BOLT'")).toString(),
                 QStringLiteral("A-2"));
        QVERIFY(db->scalar(QStringLiteral("SELECT vendor2 FROM bestprice WHERE Part = 'BOLT'")).isNull());
    }

    // Names are upper-cased with Unicode rules ("écrou" gives "ÉCROU") and follow the same quote
    // rule as Catalog. Renaming to the item's own name in another case counts as Renamed, not
    // Duplicate.
    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("upper-cased") << "hex bolt" << "HEX BOLT";
        QTest::newRow("typing rule") << "o'ring \"x\"" << "O`RING X";
        QTest::newRow("unicode upper case") << "écrou" << "ÉCROU";
        QTest::newRow("itself in another case") << "bolt" << "BOLT";
    }
    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expectedName);
        // The id is taken before renaming, so the stored row can be found under its new name.
        const QVariant id = item->value(QStringLiteral("PartID"));
        ItemEditor editor(*db, *item);
        QCOMPARE(editor.rename(typed), ItemEditor::RenameResult::Renamed);
        QCOMPARE(item->text(QStringLiteral("PartName")), expectedName);
        QCOMPARE(db->scalar(QStringLiteral("SELECT PartName FROM Parts WHERE PartID = ?"), {id}).toString(), expectedName);
        // The best-price row stays attached and the vendor's slot is refreshed.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part = ?"), {expectedName}).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT vendor1 FROM bestprice WHERE Part = ?"), {expectedName}).toString(),
                 QStringLiteral("ACME"));
    }

    // "nUt" clashes with NUT whatever the case, so nothing changes: the item, NUT and BOLT's
    // best-price row all stay. An empty name gives Failed.
    void renameToAnotherItemsName()
    {
        ItemEditor editor(*db, *item);
        QCOMPARE(editor.rename(QStringLiteral("nUt")), ItemEditor::RenameResult::Duplicate);
        QCOMPARE(item->text(QStringLiteral("PartName")), QStringLiteral("BOLT"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Parts WHERE PartName = 'NUT'")).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part = 'BOLT'")).toInt(), 1);
        QCOMPARE(editor.rename(QString()), ItemEditor::RenameResult::Failed);
    }

    // The item source may select by another field; the row being renamed stays current.
    void renameOnAWiderSource()
    {
        // The source selects by Vendor, not by name; after the rename the current row must still
        // be the renamed one.
        item->open(QStringLiteral("select * from Parts where Vendor = ?"), {QStringLiteral("acme")});
        ItemEditor editor(*db, *item);
        QCOMPARE(editor.rename(QStringLiteral("screw")), ItemEditor::RenameResult::Renamed);
        QCOMPARE(item->text(QStringLiteral("PartName")), QStringLiteral("SCREW"));
    }

    // Stock starts at 5 and never goes below 0 (5 - 8 gives 0). A delta counts in whole units: 2.6
    // gives 8.
    void stockDelta_data()
    {
        QTest::addColumn<double>("delta");
        QTest::addColumn<int>("expected");
        QTest::newRow("5 - 8 stops at 0") << -8.0 << 0;
        QTest::newRow("5 - 5") << -5.0 << 0;
        QTest::newRow("5 + 3") << 3.0 << 8;
        QTest::newRow("5 - 2") << -2.0 << 3;
        QTest::newRow("whole units") << 2.6 << 8;
    }
    // Stock is checked both in the file and in the record set, and the current row must still be
    // BOLT.
    void stockDelta()
    {
        QFETCH(double, delta);
        QFETCH(int, expected);
        ItemEditor editor(*db, *item);
        QVERIFY(editor.changeStock(delta));
        QCOMPARE(stored(QStringLiteral("InStock")).toInt(), expected);
        QCOMPARE(item->value(QStringLiteral("InStock")).toInt(), expected);
        QCOMPARE(item->text(QStringLiteral("PartName")), QStringLiteral("BOLT"));
    }

    // Another workstation books stock after this one showed the item: both changes count.
    void stockDeltaKeepsAConcurrentChange()
    {
        // The record set still shows 5; the other connection then stores 20.
        QCOMPARE(item->value(QStringLiteral("InStock")).toInt(), 5);
        // A second connection to the same file stands in for another workstation.
        Database other;
        other.open(folder->database());
        other.exec(QStringLiteral("UPDATE Parts SET InStock = 20 WHERE PartName = 'BOLT'"));
        ItemEditor editor(*db, *item);
        // The delta is applied to the stored stock, not to the shown 5: 20 - 8 gives 12, where 5 -
        // 8 would have stopped at 0. The item is then refreshed to 12.
        QVERIFY(editor.changeStock(-8));
        QCOMPARE(other.scalar(QStringLiteral("SELECT InStock FROM Parts WHERE PartName = 'BOLT'")).toInt(), 12);
        QCOMPARE(item->value(QStringLiteral("InStock")).toInt(), 12);
    }

    // Only whole numbers from 0 to 9999 pass: five digits, a sign, a fraction or blank text are
    // refused.
    void lowQtyRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << "abc";
        QTest::newRow("five digits") << "12345";
        QTest::newRow("negative") << "-1";
        QTest::newRow("fraction") << "1.5";
        QTest::newRow("blank") << " ";
    }
    void lowQtyRefused()
    {
        QFETCH(QString, text);
        // Low level 7 is set directly in the file, so a refused edit must leave 7 both stored and
        // in the item.
        db->exec(QStringLiteral("UPDATE Parts SET LowQty = 7 WHERE PartName = 'BOLT'"));
        ItemEditor editor(*db, *item);
        QString error;
        // A refusal returns false and puts the fixed message into the error pointer.
        QVERIFY(!editor.setLowQty(text, &error));
        QCOMPARE(error, QStringLiteral("The low level must be a whole number from 0 to 9999."));
        QCOMPARE(stored(QStringLiteral("LowQty")).toInt(), 7);
        QCOMPARE(item->value(QStringLiteral("LowQty")).toInt(), 7);
    }

    // With stock 5, an item is low only when its low level is strictly above stock: 6 is low, 5
    // and 0 are not.
    void lowLevelFlag_data()
    {
        QTest::addColumn<QString>("lowQty");
        QTest::addColumn<bool>("low");
        QTest::newRow("above stock") << "6" << true;
        QTest::newRow("equal to stock") << "5" << false;
        QTest::newRow("below stock") << "0" << false;
    }
    void lowLevelFlag()
    {
        QFETCH(QString, lowQty);
        QFETCH(bool, low);
        ItemEditor editor(*db, *item);
        QVERIFY(editor.setLowQty(lowQty));
        QCOMPARE(editor.isLowLevel(), low);
    }

    // BOLT has two price rows (ACME from init, then LATER). Keeping prices leaves both; dropping
    // them removes only the first, leaving LATER.
    void deleteItem_data()
    {
        QTest::addColumn<bool>("keepPrices");
        QTest::addColumn<int>("pricesLeft");
        QTest::newRow("keep prices") << true << 2;
        QTest::newRow("drop prices: only the first row") << false << 1;
    }
    void deleteItem()
    {
        QFETCH(bool, keepPrices);
        QFETCH(int, pricesLeft);
        // NUT's price row and the order line naming BOLT must both survive the deletion.
        addPrices(QStringLiteral("BOLT"), QStringLiteral("LATER"));
        addPrices(QStringLiteral("NUT"));
        db->exec(QStringLiteral("INSERT INTO OrderDetails (OrderID, Part, Qty) VALUES (1, 'BOLT', 3)"));
        ItemEditor editor(*db, *item);
        QVERIFY(editor.deleteCurrent(keepPrices));
        // Afterwards the editor has no current item.
        QVERIFY(!editor.hasCurrent());
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Parts WHERE PartName = 'BOLT'")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part = 'BOLT'")).toInt(), pricesLeft);
        if (!keepPrices)
            QCOMPARE(db->scalar(QStringLiteral("SELECT vendor1 FROM bestprice WHERE Part = 'BOLT'")).toString(),
                     QStringLiteral("LATER"));
        // Other items and rows naming the item stay.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part = 'NUT'")).toInt(), 1);
        // Only NUT is left in Parts.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Parts")).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM OrderDetails WHERE Part = 'BOLT'")).toInt(), 1);
    }

    // "after" is the name the page starts after, and "limit" caps the rows. Order ignores case:
    // alpha, BOLT, Zed. The page after BOLT with limit 2 holds only Zed.
    void lowLevelList_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all, by name") << QString() << 100 << QStringList{"alpha", "BOLT", "Zed"};
        QTest::newRow("limited") << QString() << 2 << QStringList{"alpha", "BOLT"};
        QTest::newRow("the next page") << "BOLT" << 2 << QStringList{"Zed"};
    }
    void lowLevelList()
    {
        QFETCH(QString, after);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        // Low items: BOLT (5 < 6), Zed (0 < 1) and alpha (3 < 4). EVEN (4 = 4) and NUT (10 vs 2)
        // are not low.
        db->exec(QStringLiteral("UPDATE Parts SET LowQty = 6 WHERE PartName = 'BOLT'")); // 5 < 6
        addPart(QStringLiteral("Zed"), 0, 1);
        addPart(QStringLiteral("alpha"), 3, 4);
        addPart(QStringLiteral("EVEN"), 4, 4);
        // A row with null stock must not appear in the list.
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, InStock, LowQty) VALUES ('NULLS', NULL, 3)"));
        QCOMPARE(lowLevelNamesPage(*db, after, limit), expected);
    }

    // No part is below its level here: EVEN equals it, BOLT 5 vs 0, NUT 10 vs 2. The page is then
    // an empty list.
    void lowLevelListEmpty()
    {
        addPart(QStringLiteral("EVEN"), 4, 4);
        QCOMPARE(lowLevelNamesPage(*db, {}, 100), QStringList());
    }

    // Start-up reads only the items below their level, through the index, not the catalogue.
    void lowLevelListUsesItsIndex()
    {
        // EXPLAIN QUERY PLAN is SQLite syntax, so the check only runs on the database file.
        if (db->onServer())
            QSKIP("the file's query plan");
        // Both the first page and a page after "M" must use the index.
        for (const QString &after : {QString(), QStringLiteral("M")}) {
            // The bound values are the converted start name and a limit of 50.
            QSqlQuery q = db->exec(QStringLiteral("EXPLAIN QUERY PLAN ") + lowLevelNamesQuery(), {fromStart(after), 50});
            QStringList plan;
            // Column 3 of SQLite's EXPLAIN QUERY PLAN output is the detail text that names the
            // index.
            while (q.next())
                plan << q.value(3).toString();
            QVERIFY2(plan.join(QLatin1Char('\n')).contains(QStringLiteral("USING COVERING INDEX Parts_LowLevelNames")),
                     qPrintable(plan.join(QLatin1Char('\n'))));
        }
    }
};

// The class is declared in this .cpp, so its moc output is included below.
QTEST_MAIN(TestItemEditor)
#include "tst_itemeditor.moc"
