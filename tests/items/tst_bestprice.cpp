// The five-vendor memory of an item's prices: which slot a quote takes, when it is dropped,
// and the row following a renamed item.
#include "TestSupport.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "items/BestPriceRule.h"

#include <QtTest>

using namespace stockora;

namespace {

// One remembered quote. A Slot whose vendor is empty stands for an empty slot, and its price then
// defaults to 0.
struct Slot {
    QString vendor;
    double price = 0;
    QString catalog;
};
using Slots = QList<Slot>;

// Returns an empty list when no row has this rowid. Otherwise it builds exactly five slots. The
// SELECT lists the vendors at columns 0–4, the prices at 5–9 and the catalogs at 10–14, so slot k
// reads columns k, 5+k and 10+k. A NULL column reads back as an empty string or 0.0, so an
// unfilled slot comes back equal to Slot{}.
Slots readRow(Database &db, qint64 rowid)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT vendor1, vendor2, vendor3, vendor4, vendor5, Price1, Price2, "
                                         "Price3, Price4, Price5, Catalog1, Catalog2, Catalog3, Catalog4, "
                                         "Catalog5 FROM bestprice WHERE rowid = ?"),
                          {rowid});
    Slots out;
    if (!q.next())
        return out;
    for (int k = 0; k < 5; ++k)
        out << Slot{q.value(k).toString(), q.value(5 + k).toDouble(), q.value(10 + k).toString()};
    return out;
}

// Flattens the slots to "vendor/price/catalog" joined by " | ", so that a failing QCOMPARE prints
// the whole row. Doubles go through arg(), so 12.50 prints as "12.5" on both sides of the
// comparison.
QString describe(const Slots &kept)
{
    QStringList parts;
    for (const Slot &s : kept)
        parts << QStringLiteral("%1/%2/%3").arg(s.vendor).arg(s.price).arg(s.catalog);
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// Needed so that Slots can be a QTest data column through addColumn<Slots> and QFETCH.
Q_DECLARE_METATYPE(Slots)

class TestBestPrice : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> folder;
    // Opened on the fixture's database file in init. It is reset before the folder in cleanup, so
    // the connection is gone before the folder is.
    std::unique_ptr<Database> db;

    // Inserts a row for part with the given slots (missing ones stay empty); returns its rowid.
    qint64 addRow(const QString &part, const Slots &kept = {})
    {
        // The values are the part name, then five vendors, five prices and five catalogs, matching
        // the sixteen placeholders below. A slot with an empty vendor, or one past the end of
        // kept, writes NULL into all three of its columns. That is how Slot{} in the middle of a
        // list leaves a gap.
        QVariantList values{part};
        for (int k = 0; k < 5; ++k)
            values << (k < kept.size() && !kept[k].vendor.isEmpty() ? QVariant(kept[k].vendor) : QVariant());
        for (int k = 0; k < 5; ++k)
            values << (k < kept.size() && !kept[k].vendor.isEmpty() ? QVariant(kept[k].price) : QVariant());
        for (int k = 0; k < 5; ++k)
            values << (k < kept.size() && !kept[k].vendor.isEmpty() ? QVariant(kept[k].catalog) : QVariant());
        // The third argument names the column whose value insert returns, here the new row's
        // rowid.
        return db->insert(QStringLiteral("INSERT INTO bestprice VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               values, QStringLiteral("rowid"));
    }

    // Fills all five slots with vendors V1..V5 and catalogs C1..C5 at the given prices, for the
    // cases where a sixth vendor arrives.
    static Slots five(double p1, double p2, double p3, double p4, double p5)
    {
        return {{QStringLiteral("V1"), p1, QStringLiteral("C1")}, {QStringLiteral("V2"), p2, QStringLiteral("C2")},
                {QStringLiteral("V3"), p3, QStringLiteral("C3")}, {QStringLiteral("V4"), p4, QStringLiteral("C4")},
                {QStringLiteral("V5"), p5, QStringLiteral("C5")}};
    }

private slots:
    // QtTest calls this before each test function, so every function starts with its own empty
    // database.
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
    }
    // The database is closed before the folder fixture is destroyed.
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    // expectedSlot is 1-based. For five(12.50, 9.75, 30, 30, 8), the dearest price 30 sits in
    // slots 3 and 4. A quote of 20 or of 30 takes slot 3, the first of them, while 31 is kept
    // nowhere. For five(9, 12, 9.5, 10, 11), 10.50 takes slot 2 (12) and 100 is dropped. A vendor
    // already kept (v4) keeps its own slot even at 50. With every price 0, the new 0 ties the
    // dearest, so slot 1 is taken.
    void slotChoice_data()
    {
        QTest::addColumn<Slots>("kept");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("expectedSlot"); // 0: the row is left as it was

        const Slot a{QStringLiteral("ACME"), 5.0, QStringLiteral("A-1")};
        const Slot b{QStringLiteral("BRAVO"), 4.0, QStringLiteral("B-1")};
        QTest::newRow("first vendor fills slot 1") << Slots{} << "ACME" << 5.0 << 1;
        QTest::newRow("second vendor fills slot 2") << Slots{a} << "BRAVO" << 4.0 << 2;
        QTest::newRow("first vendor's new price rewrites slot 1") << Slots{a, b} << "ACME" << 6.0 << 1;
        QTest::newRow("vendor matched in any letter case") << Slots{a, b} << "bravo" << 3.0 << 2;
        // The gap in slot 2 is taken, and in the next row BRAVO's old quote in slot 3 stays as it
        // was. The expected row then holds BRAVO twice.
        QTest::newRow("a gap is filled before later slots") << Slots{a, Slot{}, b} << "CHARLIE" << 1.0 << 2;
        QTest::newRow("kept vendor after a gap: the gap is taken first") << Slots{a, Slot{}, b} << "BRAVO" << 1.0 << 2;
        QTest::newRow("sixth at 20 replaces the first of two dearest") << five(12.50, 9.75, 30, 30, 8) << "NEW" << 20.0 << 3;
        QTest::newRow("sixth at 31 is dearer than all: not kept") << five(12.50, 9.75, 30, 30, 8) << "NEW" << 31.0 << 0;
        QTest::newRow("sixth at 30 equals the dearest: replaces it") << five(12.50, 9.75, 30, 30, 8) << "NEW" << 30.0 << 3;
        QTest::newRow("sixth at 100 is not kept") << five(9, 12, 9.5, 10, 11) << "NEW" << 100.0 << 0;
        QTest::newRow("sixth at 10.50 replaces the dearest (slot 2)") << five(9, 12, 9.5, 10, 11) << "NEW" << 10.50 << 2;
        QTest::newRow("kept vendor among five rewrites its own slot") << five(9, 12, 9.5, 10, 11) << "v4" << 50.0 << 4;
        QTest::newRow("five unpriced vendors: the earliest gives way") << five(0, 0, 0, 0, 0) << "NEW" << 0.0 << 1;
        QTest::newRow("no vendor: nothing to remember") << Slots{a} << "" << 2.0 << 0;
    }
    // The expected row is kept padded to five slots. Every slot with an empty vendor is reset to
    // Slot{}, since addRow stored it as NULL. The chosen slot is then overwritten with the new
    // quote, whose catalog is always NEW-CAT.
    void slotChoice()
    {
        QFETCH(Slots, kept);
        QFETCH(QString, vendor);
        QFETCH(double, price);
        QFETCH(int, expectedSlot);

        const qint64 row = addRow(QStringLiteral("BOLT"), kept);
        // Called without a new item name, so the row's Part must stay BOLT. The check after the
        // comparison confirms it.
        BestPrice::apply(*db, QStringLiteral("BOLT"), vendor, price, QStringLiteral("NEW-CAT"));

        Slots expected = kept;
        while (expected.size() < 5)
            expected << Slot{};
        for (Slot &s : expected)
            if (s.vendor.isEmpty())
                s = Slot{};
        if (expectedSlot > 0)
            expected[expectedSlot - 1] = Slot{vendor, price, QStringLiteral("NEW-CAT")};
        // Compared through describe, so that a difference in any of the fifteen columns shows in
        // the failure message.
        QCOMPARE(describe(readRow(*db, row)), describe(expected));
        QCOMPARE(db->scalar(QStringLiteral("SELECT Part FROM bestprice WHERE rowid = ?"), {row}).toString(),
                 QStringLiteral("BOLT"));
    }

    // The first row in table order is the item's row, found whatever the letter case.
    void firstRowOnly()
    {
        // Two rows share the name. Asking for "bolt" must fill only the earlier one. The count
        // below also shows that the NUT row gains no vendor.
        const qint64 first = addRow(QStringLiteral("BOLT"));
        const qint64 second = addRow(QStringLiteral("BOLT"));
        addRow(QStringLiteral("NUT"));
        BestPrice::apply(*db, QStringLiteral("bolt"), QStringLiteral("ACME"), 2.5, QStringLiteral("A-1"));
        QCOMPARE(readRow(*db, first).at(0).vendor, QStringLiteral("ACME"));
        QCOMPARE(readRow(*db, second).at(0).vendor, QString());
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM bestprice WHERE vendor1 IS NOT NULL")).toInt(), 1);
    }

    // No row exists for BOLT. Even with a new name given, apply must neither insert a row nor
    // touch NUT.
    void noRowChangesNothing()
    {
        addRow(QStringLiteral("NUT"));
        BestPrice::apply(*db, QStringLiteral("BOLT"), QStringLiteral("ACME"), 2.5, QStringLiteral("A-1"),
                         QStringLiteral("SCREW"));
        // Still one row, and none of it changed: no vendor written and the name still NUT.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM bestprice")).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM bestprice WHERE vendor1 IS NOT NULL "
                                           "OR Part <> 'NUT'")).toInt(),
                 0);
    }

    // In "quote kept", BRAVO holds slot 1, so ACME at 3.0 goes to slot 2. In "dearer sixth vendor
    // dropped", the dearest of five(1, 2, 3, 4, 5) is 5, so a quote of 9 is not kept, yet the
    // rename must still happen.
    void renameMovesTheRow_data()
    {
        QTest::addColumn<Slots>("kept");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("expectedSlot");
        QTest::newRow("quote kept") << Slots{{QStringLiteral("BRAVO"), 4.0, QStringLiteral("B-1")}} << 3.0 << 2;
        // The row must stay attached to the item even when the dearer quote is dropped.
        QTest::newRow("dearer sixth vendor dropped") << five(1, 2, 3, 4, 5) << 9.0 << 0;
    }
    // The sixth argument is the new item name. The row is checked at the same rowid, so the rename
    // must update this row rather than add another.
    void renameMovesTheRow()
    {
        QFETCH(Slots, kept);
        QFETCH(double, price);
        QFETCH(int, expectedSlot);
        const qint64 row = addRow(QStringLiteral("BOLT"), kept);
        BestPrice::apply(*db, QStringLiteral("BOLT"), QStringLiteral("ACME"), price, QStringLiteral("A-1"),
                         QStringLiteral("HEX BOLT"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT Part FROM bestprice WHERE rowid = ?"), {row}).toString(),
                 QStringLiteral("HEX BOLT"));
        const Slots after = readRow(*db, row);
        if (expectedSlot > 0) {
            QCOMPARE(after.at(expectedSlot - 1).vendor, QStringLiteral("ACME"));
            QCOMPARE(after.at(expectedSlot - 1).price, price);
        } else {
            // kept already has all five slots in this case, so comparing with it directly needs no
            // padding.
            QCOMPARE(describe(after), describe(kept));
        }
    }

    // A vendor name made of SQL is stored as text.
    void valuesAreData()
    {
        const qint64 row = addRow(QStringLiteral("BOLT"));
        // The vendor and catalog text holds a quote mark and SQL. The test passes only if that
        // text lands unchanged in vendor1 and Price1 stays 1.0, not 99.
        const QString nasty = QStringLiteral("X', Price1 = 99 --");
        BestPrice::apply(*db, QStringLiteral("BOLT"), nasty, 1.0, nasty);
        QCOMPARE(readRow(*db, row).at(0).vendor, nasty);
        QCOMPARE(readRow(*db, row).at(0).price, 1.0);
    }

    // A failed write is the caller's to report (and to undo its own change with).
    void failureIsThrown()
    {
        // The row exists, but the connection is closed before apply runs. The test passes only if
        // a DbError leaves apply instead of being swallowed.
        addRow(QStringLiteral("BOLT"));
        db->close();
        QVERIFY_THROWS_EXCEPTION(DbError, BestPrice::apply(*db, QStringLiteral("BOLT"), QStringLiteral("ACME"), 1.0, QString()));
    }

    // The row as every reader sees it: the first in table order for the name (letter case
    // ignored), the item's name as the row spells it, and five empty slots for an item without one.
    void readTheRow_data()
    {
        // Two rows, "BOLT" then "Bolt", are inserted. Asking "bolt" must return the first one,
        // spelled "BOLT", even though the later row's price is lower. For NUT, found is false,
        // part is empty and slot 1 has no vendor.
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("firstVendor");
        QTest::newRow("exact name") << "BOLT" << true << "BOLT" << "V1";
        QTest::newRow("other letter case, first row") << "bolt" << true << "BOLT" << "V1";
        QTest::newRow("no row") << "NUT" << false << "" << "";
    }
    void readTheRow()
    {
        QFETCH(QString, asked);
        QFETCH(bool, found);
        QFETCH(QString, part);
        QFETCH(QString, firstVendor);
        addRow(QStringLiteral("BOLT"), {{QStringLiteral("V1"), 2.5, QStringLiteral("C1")}});
        addRow(QStringLiteral("Bolt"), {{QStringLiteral("LATER"), 1, QStringLiteral("X")}});
        // Slots are addressed 1 to SlotCount. Only slot 1 was given a price, so hasPrice() is true
        // there exactly when the row was found. Every other slot is empty, unpriced and has no
        // catalog.
        const BestPriceRow row = BestPrice::read(*db, asked);
        QCOMPARE(row.found, found);
        QCOMPARE(row.part, part);
        QCOMPARE(row.slot(1).vendor, firstVendor);
        QCOMPARE(row.slot(1).hasPrice(), found);
        for (int k = 2; k <= BestPriceRow::SlotCount; ++k)
            QVERIFY(row.slot(k).isEmpty() && !row.slot(k).hasPrice() && row.slot(k).catalog.isEmpty());
    }

    // "Select" in the vendor window takes the first slot that is empty or already the vendor's.
    void openSlot_data()
    {
        // slot is 1-based, and 0 means there is no slot to take. In "empty before own", the empty
        // slot 2 comes before ACME's own slot 3 and wins, since the first slot that is either
        // empty or the vendor's is taken.
        QTest::addColumn<QStringList>("vendors");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<int>("slot");
        QTest::newRow("all empty") << QStringList{} << "ACME" << 1;
        QTest::newRow("own slot") << QStringList{"A", "ACME", "C"} << "ACME" << 2;
        QTest::newRow("own slot, other case") << QStringList{"A", "acme"} << "ACME" << 2;
        QTest::newRow("empty before own") << QStringList{"A", "", "ACME"} << "ACME" << 2;
        QTest::newRow("five others") << QStringList{"A", "B", "C", "D", "E"} << "ACME" << 0;
    }
    void openSlot()
    {
        QFETCH(QStringList, vendors);
        QFETCH(QString, vendor);
        QFETCH(int, slot);
        // Built in memory with no database. quotes is indexed from 0, and slots past the given
        // vendors keep their default empty vendor.
        BestPriceRow row;
        row.found = true;
        for (int i = 0; i < vendors.size(); ++i)
            row.quotes[std::size_t(i)].vendor = vendors[i];
        QCOMPARE(row.openSlotFor(vendor), slot);
    }

    // A slot made the item's vendor: its price and catalog number, or 0 and "Unknown" where
    // the slot kept none.
    void takeVendorFromSlot_data()
    {
        // price is a QVariant so that a null value can stand for a slot that kept no price. That
        // null must give the item price 0, and an empty catalog gives "Unknown".
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<double>("itemPrice");
        QTest::addColumn<QString>("itemCatalog");
        QTest::newRow("price and number") << QVariant(3.25) << "AC-1" << 3.25 << "AC-1";
        QTest::newRow("no price kept") << QVariant() << "AC-1" << 0.0 << "AC-1";
        QTest::newRow("no number kept") << QVariant(4.0) << "" << 4.0 << "Unknown";
    }
    void takeVendorFromSlot()
    {
        QFETCH(QVariant, price);
        QFETCH(QString, catalog);
        QFETCH(double, itemPrice);
        QFETCH(QString, itemCatalog);
        // The item starts with different vendor values (OLD, O-1, 9), so each of the three columns
        // must be visibly overwritten.
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, Vendor, CatalogNo, VendorPrice) VALUES ('BOLT', 'OLD', 'O-1', 9)"));
        RecordSet item(db.get());
        item.open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("BOLT")});
        // The check reads the Parts table through a fresh query, so the change must reach the
        // stored row and not only the record set.
        BestPrice::takeVendorFromSlot(item, {QStringLiteral("ACME"), price, catalog});
        QSqlQuery q = db->exec(QStringLiteral("SELECT Vendor, CatalogNo, VendorPrice FROM Parts WHERE PartName = 'BOLT'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ACME"));
        QCOMPARE(q.value(1).toString(), itemCatalog);
        QCOMPARE(q.value(2).toDouble(), itemPrice);
    }
};

// Creates the application and runs each private slot in turn. The moc include is needed because a
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestBestPrice)
#include "tst_bestprice.moc"
