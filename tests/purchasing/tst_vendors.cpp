// The vendor table: listing, finding, adding, rewriting and deleting vendors, choosing the
// current item's vendor from its best-price row, and the printed vendor sheet (recorded and
// on the real PDF printer).
#include "Golden.h"
#include "PdfText.h"
#include "RecordingPrintSurface.h"
#include "TestSupport.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Settings.h"
#include "ui/print/QtPrintSurface.h"
#include "purchasing/VendorSheet.h"
#include "purchasing/Vendors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace stockora;
using Outcome = VendorChoice::Outcome;

// Registers the outcome enum with Qt's meta-type system, which QTest::addColumn<Outcome> and
// QFETCH need before chooseForItem_data can carry it as a column.
Q_DECLARE_METATYPE(VendorChoice::Outcome)

namespace {

// Only the name is set; every other field stays default, so addRefusesOnlyAnEmptyName can check
// that untouched boxes are stored as NULL text and 0 rates.
VendorRow vendorRow(const QString &name)
{
    VendorRow r;
    r[VendorsField::Name] = name;
    return r;
}

// A vendor with every field filled with a text of its own.
VendorRow fullVendor()
{
    // Rates are given as text, as typed in the window's boxes; addStoresEveryField overwrites TVQ
    // per data row, and findFirstByName looks this name up in upper case.
    VendorRow r;
    r[VendorsField::Name] = QStringLiteral("Acme `Supply");
    r[VendorsField::Address] = QStringLiteral("12 Main Street");
    r[VendorsField::City] = QStringLiteral("Laval");
    r[VendorsField::Prov] = QStringLiteral("QC");
    r[VendorsField::Pays] = QStringLiteral("Canada");
    r[VendorsField::PC] = QStringLiteral("H7N 1A1");
    r[VendorsField::Contact] = QStringLiteral("Marie Roy");
    r[VendorsField::Phone] = QStringLiteral("450-555-0101");
    r[VendorsField::Fax] = QStringLiteral("450-555-0102");
    r[VendorsField::Email] = QStringLiteral("sales@acme.test");
    r[VendorsField::Web] = QStringLiteral("www.acme.test");
    r[VendorsField::TPSno] = QStringLiteral("R-123456");
    r[VendorsField::TPS] = QStringLiteral("5");
    r[VendorsField::TVQno] = QStringLiteral("Q-987654");
    r[VendorsField::TVQ] = QStringLiteral("9.975");
    r[VendorsField::Account] = QStringLiteral("ACC-77");
    r[VendorsField::CustNo] = QStringLiteral("C-4410");
    r[VendorsField::AccessID] = QStringLiteral("shopper");
    r[VendorsField::WebID] = QStringLiteral("acme-web");
    return r;
}

// Company details printed at the foot of the vendor sheet; sheetPrintsToPdf expects each of these
// strings in the page text.
AppConfig company()
{
    AppConfig c;
    c.companyName = QStringLiteral("Rivet Works");
    c.address = QStringLiteral("5 Harbour Road");
    c.city = QStringLiteral("Halifax");
    c.zip = QStringLiteral("B3H 1A1");
    c.country = QStringLiteral("Canada");
    c.phone = QStringLiteral("902-555-0199");
    c.fax = QStringLiteral("902-555-0198");
    c.email = QStringLiteral("office@rivet.test");
    return c;
}

// The two tax names label the vendor's tax numbers on the sheet, so the PDF text must show "GST
// No#" and "QST No#" rather than the TPS/TVQ field names.
TaxConfig taxNames()
{
    TaxConfig t;
    t.name1 = QStringLiteral("GST");
    t.name2 = QStringLiteral("QST");
    return t;
}

} // namespace

// Works straight on the database through VendorList and hand-written SQL, with no window; each
// test function and each data row gets a fresh program folder and database from init.
class TstVendors : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> folder;
    // Opened on the fixture's database file; cleanup drops it before the folder so nothing still
    // holds the file when the folder goes.
    std::unique_ptr<Database> db;

    // The column name is spliced into the SQL text with arg, so only column names written in this
    // test may be passed; the vendor id is bound as a parameter.
    QVariant stored(const QString &field, qint64 id)
    {
        return db->scalar(QStringLiteral("SELECT %1 FROM Vendors WHERE VendID = ?").arg(field), {id});
    }
    // Inserts directly, bypassing VendorList::add, so rows with a NULL or empty name can exist;
    // the highest VendID is taken as the id of the row just inserted.
    qint64 insertNamed(const QVariant &name)
    {
        db->exec(QStringLiteral("INSERT INTO Vendors (Name) VALUES (?)"), {name});
        return db->scalar(QStringLiteral("SELECT max(VendID) FROM Vendors")).toLongLong();
    }
    int vendorCount() { return db->scalar(QStringLiteral("SELECT count(*) FROM Vendors")).toInt(); }

    // Every item starts with vendor 'OLD', price 4.25, catalog 'OLD-1' and unit price 9.99: the
    // values chooseForItem must leave in place when it changes only the vendor, and the unit price
    // it must never touch.
    void addItem(const QString &name)
    {
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, Vendor, VendorPrice, CatalogNo, UnitPrice) "
                                "VALUES (?, 'OLD', 4.25, 'OLD-1', 9.99)"),
                 {name});
    }
    // Builds the 16 parameters in column order: the part, five vendors, five prices, five
    // catalogs. Each list must hold exactly five entries or the count no longer matches the
    // placeholders. An empty vendor or catalog text becomes a null QVariant, so the slot is stored
    // as SQL NULL; for example {"A", "", ...} leaves vendor2 NULL.
    void addBestPrice(const QString &item, const QStringList &vendors, const QVariantList &prices,
                      const QStringList &catalogs)
    {
        QVariantList values{item};
        for (const QString &v : vendors)
            values << (v.isEmpty() ? QVariant() : QVariant(v));
        // Appends the prices one by one; a {} entry is an invalid QVariant, stored as NULL like an
        // empty slot.
        values << prices;
        for (const QString &c : catalogs)
            values << (c.isEmpty() ? QVariant() : QVariant(c));
        db->exec(QStringLiteral("INSERT INTO bestprice (Part, vendor1, vendor2, vendor3, vendor4, vendor5, "
                                "Price1, Price2, Price3, Price4, Price5, "
                                "Catalog1, Catalog2, Catalog3, Catalog4, Catalog5) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 values);
    }
    // Always reads the BOLT row, the item every choose and rename test works on.
    QVariant itemValue(const QString &field)
    {
        return db->scalar(QStringLiteral("SELECT %1 FROM Parts WHERE PartName = 'BOLT'").arg(field));
    }

private slots:
    // A new folder and connection per test keep the tables free of rows left by earlier tests.
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
    }
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    // ---- the list and finding ------------------------------------------------------------

    // Sorted without regard to letter case; a repeated name is listed twice; a row without a
    // name is left out without hiding the vendors stored after it.
    void namesSortedAndComplete()
    {
        insertNamed(QStringLiteral("zeta tools"));
        insertNamed(QStringLiteral("Acme"));
        insertNamed(QVariant());
        insertNamed(QStringLiteral(""));
        insertNamed(QStringLiteral("Bolt Depot"));
        insertNamed(QStringLiteral("ACME"));
        // Six rows go in; the NULL and the empty name are dropped, leaving four, and "Bolt Depot",
        // inserted after both, is still listed.
        const QStringList names = VendorList(*db).names();
        QCOMPARE(names.size(), 4);
        // Upper-casing both entries checks that the two spellings sort together ahead of "Bolt
        // Depot", whatever their order; the next checks fix that order.
        QCOMPARE(names.mid(0, 2).join(u',').toUpper(), QStringLiteral("ACME,ACME"));
        QCOMPARE(names.mid(2), (QStringList{"Bolt Depot", "zeta tools"}));
        // "Acme" was inserted before "ACME", so equal names keep table order.
        QCOMPARE(names.first(), QStringLiteral("Acme")); // of equal names, table order
    }

    // The first vendor in table order with the name, letter case ignored; none for a stranger.
    void findFirstByName()
    {
        VendorList vendors(*db);
        // Two vendors with the same name, told apart only by City, show which one findFirst
        // returns.
        const qint64 first = vendors.add(fullVendor());
        VendorRow second = fullVendor();
        second[VendorsField::City] = QStringLiteral("Montreal");
        vendors.add(second);

        // The lookup is typed in upper case and must still find the mixed-case name.
        const auto found = vendors.findFirst(QStringLiteral("ACME `SUPPLY"));
        QVERIFY(found);
        QCOMPARE(found->id(), first);
        QCOMPARE((*found)[VendorsField::City], QStringLiteral("Laval"));
        // "Acme" is only the start of the stored name, so a whole-name match is needed and nothing
        // is found.
        QVERIFY(!vendors.findFirst(QStringLiteral("Acme")));
        QCOMPARE(vendors.first()->id(), first);
        // An id no row carries gives an empty result rather than a row.
        QVERIFY(!vendors.find(first + 100));
    }

    // ---- adding ------------------------------------------------------------------------

    // Every field lands in its column; rates are numbers (comma or point, nothing gives 0);
    // the province is kept for the card and the order window too.
    void addStoresEveryField_data()
    {
        // typedRate is what goes into the TVQ box, storedRate the number the column must hold, and
        // shownRate the text find gives back: "7,5" is stored as 7.5 and read back as "7.5", "8 %"
        // keeps its leading 8, and empty or "abc" give 0.
        QTest::addColumn<QString>("typedRate");
        QTest::addColumn<double>("storedRate");
        QTest::addColumn<QString>("shownRate");
        QTest::newRow("point") << "9.975" << 9.975 << "9.975";
        QTest::newRow("comma") << "7,5" << 7.5 << "7.5";
        QTest::newRow("empty") << "" << 0.0 << "0";
        QTest::newRow("text after number") << "8 %" << 8.0 << "8";
        QTest::newRow("no number") << "abc" << 0.0 << "0";
    }
    void addStoresEveryField()
    {
        QFETCH(QString, typedRate);
        QFETCH(double, storedRate);
        QFETCH(QString, shownRate);
        VendorList vendors(*db);
        VendorRow row = fullVendor();
        row[VendorsField::TVQ] = typedRate;
        const qint64 id = vendors.add(row);
        QVERIFY(id > 0);
        QCOMPARE(stored(QStringLiteral("TVQ"), id).toDouble(), storedRate);
        QCOMPARE(stored(QStringLiteral("TPS"), id).toDouble(), 5.0);
        // The Prov value is also written to the Pokrajina column.
        QCOMPARE(stored(QStringLiteral("Pokrajina"), id).toString(), QStringLiteral("QC"));

        const VendorRow back = *vendors.find(id);
        // Walks the field indexes from Name to WebID; TVQ is skipped because its text comes back
        // normalized and is checked against shownRate.
        for (int p = VendorsField::Name; p <= VendorsField::WebID; ++p)
            if (p != VendorsField::TVQ)
                QCOMPARE(back[p], row[p]);
        QCOMPARE(back[VendorsField::TVQ], shownRate);
        QCOMPARE(back.id(), id);
        QCOMPARE(back.province(), QStringLiteral("QC"));
    }

    // No name, no vendor; a repeated name is a second vendor.
    void addRefusesOnlyAnEmptyName()
    {
        VendorList vendors(*db);
        VendorRow nameless = fullVendor();
        nameless[VendorsField::Name].clear();
        // An empty name returns id 0 and stores no row at all.
        QCOMPARE(vendors.add(nameless), 0);
        QCOMPARE(vendorCount(), 0);
        const qint64 a = vendors.add(vendorRow(QStringLiteral("Acme")));
        const qint64 b = vendors.add(vendorRow(QStringLiteral("ACME")));
        // Ids grow with each add, and a name differing only in letter case is still accepted as a
        // second vendor.
        QVERIFY(a > 0 && b > a);
        QCOMPARE(vendorCount(), 2);
        // Empty boxes are empty fields (rates 0), not text.
        QVERIFY(stored(QStringLiteral("City"), a).isNull());
        // A rate box left empty is stored as the number 0.
        QCOMPARE(stored(QStringLiteral("TPS"), a).toDouble(), 0.0);
    }

    // ---- rewriting ----------------------------------------------------------------------

    // Only the fields the operator changed are written: another workstation's change to a
    // field this window did not touch survives. A changed province moves both province fields.
    void updateWritesChangedFields()
    {
        VendorList vendors(*db);
        const qint64 id = vendors.add(fullVendor());
        // The row as the window first read it; it becomes the baseline that decides which fields
        // count as changed.
        const VendorRow read = *vendors.find(id);
        // Stands for another workstation's write after the read: Phone and Pokrajina change behind
        // this window's back.
        db->exec(QStringLiteral("UPDATE Vendors SET Phone = '111', Pokrajina = 'Quebec' WHERE VendID = ?"), {id});

        VendorRow edited = read;
        edited[VendorsField::City] = QStringLiteral("Longueuil");
        edited[VendorsField::TPS] = QStringLiteral("6,5");
        // Against the read row only City and TPS differ, so only they are written, and '111' and
        // 'Quebec' survive.
        QVERIFY(vendors.update(id, edited, &read));
        QCOMPARE(stored(QStringLiteral("City"), id).toString(), QStringLiteral("Longueuil"));
        QCOMPARE(stored(QStringLiteral("TPS"), id).toDouble(), 6.5);
        QCOMPARE(stored(QStringLiteral("Phone"), id).toString(), QStringLiteral("111"));
        QCOMPARE(stored(QStringLiteral("Pokrajina"), id).toString(), QStringLiteral("Quebec"));

        edited[VendorsField::Prov] = QStringLiteral("ON");
        edited[VendorsField::Name] = QStringLiteral("Acme Renamed");
        // Without a read row every field is written, so Phone returns to the full vendor's value,
        // and the new Prov also lands in Pokrajina.
        QVERIFY(vendors.update(id, edited)); // without the read row: every field
        QCOMPARE(stored(QStringLiteral("Phone"), id).toString(), QStringLiteral("450-555-0101"));
        QCOMPARE(stored(QStringLiteral("Prov"), id).toString(), QStringLiteral("ON"));
        QCOMPARE(stored(QStringLiteral("Pokrajina"), id).toString(), QStringLiteral("ON"));
        QCOMPARE(vendors.names(), QStringList{QStringLiteral("Acme Renamed")});
    }

    // An emptied name writes nothing; a vendor deleted meanwhile is a failure, also when
    // nothing was changed.
    void updateRefusals()
    {
        VendorList vendors(*db);
        const qint64 id = vendors.add(fullVendor());
        const VendorRow read = *vendors.find(id);
        VendorRow edited = read;
        edited[VendorsField::Name].clear();
        edited[VendorsField::City] = QStringLiteral("Elsewhere");
        // The emptied name makes the whole update return false, so the City change beside it is
        // not written either.
        QVERIFY(!vendors.update(id, edited, &read));
        QCOMPARE(stored(QStringLiteral("City"), id).toString(), QStringLiteral("Laval"));

        QVERIFY(vendors.remove(id));
        edited = read;
        edited[VendorsField::City] = QStringLiteral("Elsewhere");
        // Both the edited row and the unchanged read row must throw DbError::NoCurrentRow: even an
        // update with nothing to write checks that the vendor still exists.
        for (const VendorRow &row : {edited, read}) {
            try {
                (void)vendors.update(id, row, &read);
                QFAIL("a vanished vendor was rewritten");
            } catch (const DbError &e) {
                QCOMPARE(e.kind(), DbError::NoCurrentRow);
            }
        }
        QCOMPARE(vendorCount(), 0);
    }

    // A new name travels to every row that knows the vendor by its name: items, orders, the
    // best-price slots and the stock tab's vendor list. A name another vendor also carries
    // stays where it is, since those rows may mean the other one.
    void renameCarriesTheName_data()
    {
        // twin adds a second vendor "ACME"; names match regardless of case, so the old name
        // becomes shared and must not be carried anywhere.
        QTest::addColumn<bool>("twin");
        QTest::addColumn<QString>("carried");
        QTest::newRow("one vendor of that name") << false << "Acme Supply";
        QTest::newRow("another vendor keeps the name") << true << "Acme";
    }
    void renameCarriesTheName()
    {
        QFETCH(bool, twin);
        QFETCH(QString, carried);
        VendorList vendors(*db);
        const qint64 id = vendors.add(vendorRow(QStringLiteral("Acme")));
        if (twin)
            vendors.add(vendorRow(QStringLiteral("ACME")));
        vendors.add(vendorRow(QStringLiteral("Bolt Depot")));
        addItem(QStringLiteral("BOLT"));
        addItem(QStringLiteral("NUT"));
        db->exec(QStringLiteral("UPDATE Parts SET Vendor = 'Acme' WHERE PartName = 'BOLT'"));
        db->exec(QStringLiteral("INSERT INTO Orders (VendorName) VALUES ('Acme'), ('Bolt Depot')"));
        // Slot 3 holds "acme" in lower case: without a twin it is renamed all the same, showing
        // that best-price slots match without regard to case; with a twin it stays "acme".
        addBestPrice(QStringLiteral("BOLT"), {"Bolt Depot", "", "acme", "", ""}, {1.0, {}, 2.0, {}, {}}, {"", "", "", "", ""});
        // The F5 column of Init carries the old name so the rename can be seen reaching it.
        db->exec(QStringLiteral("UPDATE Init SET F5 = 'Acme'"));

        const VendorRow read = *vendors.find(id);
        VendorRow edited = read;
        edited[VendorsField::Name] = QStringLiteral("Acme Supply");
        QVERIFY(vendors.update(id, edited, &read));
        QCOMPARE(itemValue(QStringLiteral("Vendor")).toString(), carried);
        // NUT's vendor 'OLD' was never the renamed vendor and must be left as it was.
        QCOMPARE(db->scalar(QStringLiteral("SELECT Vendor FROM Parts WHERE PartName = 'NUT'")).toString(), QStringLiteral("OLD"));
        QStringList orderVendors;
        for (QSqlQuery q = db->exec(QStringLiteral("SELECT VendorName FROM Orders ORDER BY OrderNo")); q.next();)
            orderVendors << q.value(0).toString();
        // Only the order naming 'Acme' changes; the 'Bolt Depot' order keeps its vendor.
        QCOMPARE(orderVendors.join(QLatin1Char('|')), carried + QStringLiteral("|Bolt Depot"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT vendor1 || '|' || vendor3 FROM bestprice")).toString(),
                 QStringLiteral("Bolt Depot|") + (twin ? QStringLiteral("acme") : carried));
        QCOMPARE(db->scalar(QStringLiteral("SELECT F5 FROM Init")).toString(), carried);
    }

    // The rename lands whole or not at all.
    void renameIsAllOrNothing()
    {
        VendorList vendors(*db);
        const qint64 id = vendors.add(vendorRow(QStringLiteral("Acme")));
        addItem(QStringLiteral("BOLT"));
        db->exec(QStringLiteral("UPDATE Parts SET Vendor = 'Acme'"));
        db->exec(QStringLiteral("INSERT INTO Orders (VendorName) VALUES ('Acme')"));
        // Sets up the database so any update of Orders fails, after the Parts rows could already
        // have been renamed.
        test::refuseWrites(*db, QStringLiteral("refuse_order"), QStringLiteral("BEFORE UPDATE ON Orders"), QStringLiteral("refused"));
        const VendorRow read = *vendors.find(id);
        VendorRow edited = read;
        edited[VendorsField::Name] = QStringLiteral("Acme Supply");
        // The failure reaches the caller as a DbError rather than a false return.
        QVERIFY_THROWS_EXCEPTION(DbError, (void)vendors.update(id, edited, &read));
        QCOMPARE(vendors.names(), QStringList{QStringLiteral("Acme")});
        // The item still names 'Acme', so the rename already done in Parts was undone together
        // with the vendor's own name.
        QCOMPARE(itemValue(QStringLiteral("Vendor")).toString(), QStringLiteral("Acme"));
    }

    // ---- deleting -----------------------------------------------------------------------

    // The row goes; items, orders and best prices keep naming the vendor.
    void removeKeepsReferences()
    {
        VendorList vendors(*db);
        const qint64 id = vendors.add(vendorRow(QStringLiteral("Acme")));
        // A second vendor of the same name lets the test check that remove takes only the row with
        // the given id.
        const qint64 other = vendors.add(vendorRow(QStringLiteral("Acme")));
        addItem(QStringLiteral("BOLT"));
        db->exec(QStringLiteral("UPDATE Parts SET Vendor = 'Acme'"));
        db->exec(QStringLiteral("INSERT INTO Orders (VendorName) VALUES ('Acme')"));
        addBestPrice(QStringLiteral("BOLT"), {"Acme", "", "", "", ""}, {1.0, {}, {}, {}, {}}, {"A1", "", "", "", ""});

        QVERIFY(vendors.remove(id));
        // Removing an id that is already gone returns false rather than throwing.
        QVERIFY(!vendors.remove(id));
        // The twin is now the first vendor of that name.
        QCOMPARE(vendors.findFirst(QStringLiteral("Acme"))->id(), other);
        QCOMPARE(itemValue(QStringLiteral("Vendor")).toString(), QStringLiteral("Acme"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT VendorName FROM Orders")).toString(), QStringLiteral("Acme"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT vendor1 FROM bestprice")).toString(), QStringLiteral("Acme"));
    }

    // ---- "Select" -----------------------------------------------------------------------

    // The first slot that is empty or already the vendor's gives the item its vendor price
    // (0 when none) and catalog number ("Unknown" when none); without a best-price row, or
    // with five other vendors kept, only the vendor changes.
    void chooseForItem_data()
    {
        // Slot numbers count from 1; 0 means no slot was used. price and catalog are what BOLT's
        // row must hold after the choice.
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<QStringList>("vendors");
        QTest::addColumn<QVariantList>("prices");
        QTest::addColumn<QStringList>("catalogs");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("slot");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("catalog");

        const QStringList five{"A", "B", "ACME", "D", "E"};
        const QVariantList fivePrices{1.0, 2.0, 3.5, 4.0, 5.0};
        const QStringList fiveCatalogs{"a-1", "b-1", "AC-33", "d-1", "e-1"};
        QTest::newRow("no best-price row") << false << QStringList{} << QVariantList{} << QStringList{} << "ACME"
                                           << Outcome::VendorOnly << 0 << 4.25 << "OLD-1";
        QTest::newRow("vendor holds slot 3") << true << five << fivePrices << fiveCatalogs << "ACME"
                                             << Outcome::FromSlot << 3 << 3.5 << "AC-33";
        QTest::newRow("slot 3 in other letters") << true << five << fivePrices << fiveCatalogs << "acme"
                                                 << Outcome::FromSlot << 3 << 3.5 << "AC-33";
        // NEWCO is in no slot and all five are taken, so only the vendor is written and 4.25 and
        // 'OLD-1' stay.
        QTest::newRow("five other vendors") << true << five << fivePrices << fiveCatalogs << "NEWCO"
                                            << Outcome::VendorOnly << 0 << 4.25 << "OLD-1";
        // Slot 3 is the first empty one, so NEWCO gets it; with nothing quoted there the price
        // becomes 0 and the catalog "Unknown".
        QTest::newRow("free slot: not yet quoted")
            << true << QStringList{"A", "B", "", "", ""} << QVariantList{1.0, 2.0, {}, {}, {}}
            << QStringList{"a-1", "b-1", "", "", ""} << "NEWCO" << Outcome::FromSlot << 3 << 0.0 << "Unknown";
        QTest::newRow("own slot without quote")
            << true << QStringList{"A", "ACME", "", "", ""} << QVariantList{1.0, {}, {}, {}, {}}
            << QStringList{"a-1", "", "", "", ""} << "ACME" << Outcome::FromSlot << 2 << 0.0 << "Unknown";
        // Slot 2 is empty and comes before ACME's own quote in slot 4, so the scan stops at slot 2
        // and the 7.25 quote is not used.
        QTest::newRow("empty slot before own slot")
            << true << QStringList{"A", "", "C", "ACME", "E"} << QVariantList{1.0, {}, 3.0, 7.25, 5.0}
            << QStringList{"a-1", "", "c-1", "AC-4", "e-1"} << "ACME" << Outcome::FromSlot << 2 << 0.0 << "Unknown";
        QTest::newRow("slot 1 empty row") << true << QStringList{"", "", "", "", ""}
                                          << QVariantList{{}, {}, {}, {}, {}} << QStringList{"", "", "", "", ""}
                                          << "ACME" << Outcome::FromSlot << 1 << 0.0 << "Unknown";
    }
    void chooseForItem()
    {
        QFETCH(bool, hasRow);
        QFETCH(QStringList, vendors);
        QFETCH(QVariantList, prices);
        QFETCH(QStringList, catalogs);
        QFETCH(QString, chosen);
        QFETCH(Outcome, outcome);
        QFETCH(int, slot);
        QFETCH(double, price);
        QFETCH(QString, catalog);

        // NUT is inserted first and has its own best-price row naming ACME at 99, so reading the
        // wrong row would show up as price 99 or catalog 'NUT-X'.
        addItem(QStringLiteral("NUT"));
        addItem(QStringLiteral("BOLT"));
        if (hasRow)
            addBestPrice(QStringLiteral("BOLT"), vendors, prices, catalogs);
        // Another item's row must not be read.
        addBestPrice(QStringLiteral("NUT"), {"ACME", "", "", "", ""}, {99.0, {}, {}, {}, {}}, {"NUT-X", "", "", "", ""});
        // A snapshot of vendor1 and Price1 over all best-price rows, compared after the choice to
        // show those rows were only read.
        const QString bestBefore = db->scalar(QStringLiteral("SELECT group_concat(coalesce(vendor1,'') || Price1) FROM bestprice")).toString();

        RecordSet item(db.get());
        // The item is opened as lower-case "bolt"; the expected outcomes all depend on this still
        // finding BOLT's row.
        item.open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("bolt")});
        const VendorChoice choice = VendorList(*db).chooseForItem(item, chosen);
        QCOMPARE(choice.outcome, outcome);
        QCOMPARE(choice.slot, slot);
        // The vendor is written as typed, so the "acme" row stores "acme" even though it matched
        // the slot holding "ACME".
        QCOMPARE(itemValue(QStringLiteral("Vendor")).toString(), chosen);
        QCOMPARE(itemValue(QStringLiteral("VendorPrice")).toDouble(), price);
        QCOMPARE(itemValue(QStringLiteral("CatalogNo")).toString(), catalog);
        // The selling price is never part of the choice.
        QCOMPARE(itemValue(QStringLiteral("UnitPrice")).toDouble(), 9.99);
        // The data source shows what was written; the best prices are only read.
        QCOMPARE(item.text(QStringLiteral("Vendor")), chosen);
        QCOMPARE(item.text(QStringLiteral("CatalogNo")), catalog);
        QCOMPARE(db->scalar(QStringLiteral("SELECT group_concat(coalesce(vendor1,'') || Price1) FROM bestprice")).toString(), bestBefore);
        QCOMPARE(db->scalar(QStringLiteral("SELECT Vendor FROM Parts WHERE PartName = 'NUT'")).toString(), QStringLiteral("OLD"));
    }

    // Of two best-price rows under one name the first is used; no current item writes nothing.
    void chooseForItemFirstRowAndNoItem()
    {
        addItem(QStringLiteral("BOLT"));
        addBestPrice(QStringLiteral("BOLT"), {"ACME", "", "", "", ""}, {2.5, {}, {}, {}, {}}, {"FIRST", "", "", "", ""});
        addBestPrice(QStringLiteral("BOLT"), {"ACME", "", "", "", ""}, {8.0, {}, {}, {}, {}}, {"SECOND", "", "", "", ""});
        RecordSet item(db.get());
        item.open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("BOLT")});
        VendorList vendors(*db);
        // Two rows exist for BOLT; the one inserted first, with 2.5 and 'FIRST', is used, and ACME
        // sits in its slot 1.
        QCOMPARE(vendors.chooseForItem(item, QStringLiteral("ACME")).slot, 1);
        QCOMPARE(itemValue(QStringLiteral("CatalogNo")).toString(), QStringLiteral("FIRST"));
        QCOMPARE(itemValue(QStringLiteral("VendorPrice")).toDouble(), 2.5);

        RecordSet none(db.get());
        none.open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("NOTHING")});
        // An open record set with no row gives NoItem and writes nothing.
        QCOMPARE(vendors.chooseForItem(none, QStringLiteral("OTHER")).outcome, Outcome::NoItem);
        RecordSet closed(db.get());
        // A record set that was never opened is also NoItem.
        QCOMPARE(vendors.chooseForItem(closed, QStringLiteral("OTHER")).outcome, Outcome::NoItem);
        // BOLT still has the vendor from the choice above, so neither NoItem call wrote anything.
        QCOMPARE(itemValue(QStringLiteral("Vendor")).toString(), QStringLiteral("ACME"));
    }

    // ---- the printed sheet ----------------------------------------------------------------

    // Every call in order, against the reviewed reference; a second sheet printed after a
    // red one starts black again.
    void sheetGolden()
    {
        test::RecordingPrintSurface surface;
        // Leaves the surface red, as an earlier document might; clearing calls afterwards keeps
        // that call out of the recorded dump.
        surface.setTextColor(Qt::red); // what an earlier document may have left
        surface.calls.clear();
        printVendorSheet(surface, fullVendor(), company(), taxNames());
        // Compares every recorded call, in order, with the stored reference file.
        STOCKORA_COMPARE_GOLDEN(QStringLiteral("vendor_sheet.txt"), surface.dump());

        QCOMPARE(surface.documents.size(), 1);
        const auto &doc = surface.documents.first();
        QCOMPARE(doc.pages, 1);
        // The first printed line is a single item at x 10 with the heading text, and it is black
        // even though the surface was left red.
        QCOMPARE(doc.lines.first().items, (QList<LineItem>{{10, QStringLiteral("Rivazurod")}}));
        QCOMPARE(doc.lines.first().color, QColor(Qt::black));
        // The sheet draws eight rules, each starting at x 250, reaching the full scale width and
        // lying flat, since both ends share one y.
        QCOMPARE(doc.drawnLines.size(), 8);
        for (const auto &rule : doc.drawnLines) {
            QCOMPARE(rule.from.x(), 250);
            QCOMPARE(rule.to.x(), surface.scaleWidth());
            QCOMPARE(rule.from.y(), rule.to.y());
        }
    }

    // The real printer path: one PDF page with the heading, the fields, the tax numbers under
    // the configured names, and the company lines at the foot.
    void sheetPrintsToPdf()
    {
        QTemporaryDir dir;
        // Print jobs are written under a PDF folder inside the temporary directory, which is
        // removed with it.
        QtPrintSurface surface(dir.filePath(QStringLiteral("PDF/")));
        // Chooses the last printer in the surface's list; the test then expects that printer to
        // have written a job file.
        QVERIFY(surface.selectPrinter(int(surface.printers().size()) - 1));
        printVendorSheet(surface, fullVendor(), company(), taxNames());
        const QString file = surface.lastJobFile();
        QVERIFY(QFile::exists(file));
        QCOMPARE(surface.pageNumber(), 1);

        // File existence and page count are checked before this, so they still run when pdftotext
        // is missing and only the text checks are skipped.
        if (test::findTool("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the text of the page is not checked");
        const QString text = test::pdfText(file);
        QVERIFY(!text.isEmpty());
        // pdftotext ends every page with a form feed, so exactly one means one page.
        QCOMPARE(text.count(u'\f'), 1); // one page
        // Collapsing whitespace lets each label and its value match as one string, however the
        // text extraction split lines or spaced the columns.
        const QString flat = text.simplified();
        // Each entry must appear exactly as printed, label spelling included.
        for (const char *expected :
             {"Rivazurod", "Page: 1", "VENDOR", "Company: Acme `Supply", "Address: 12 Main Street", "City: Laval",
              "Province: QC", "Country: Canada", "ZIP: H7N 1A1", "Contact Name: Marie Roy", "Phone: 450-555-0101",
              "Fax: 450-555-0102", "E-Mail: sales@acme.test", "GST No#: R-123456", "QST No#: Q-987654",
              "Acount No#: ACC-77", "My Customer No#: C-4410", "Access ID: shopper", "Web ID: acme-web",
              "Rivet Works", "5 Harbour Road", "Halifax", "B3H 1A1", "902-555-0199", "902-555-0198",
              "office@rivet.test"})
            QVERIFY2(flat.contains(QString::fromLatin1(expected)), expected);
        // The company block sits below the vendor's fields.
        QVERIFY(flat.indexOf(QStringLiteral("Web ID:")) < flat.indexOf(QStringLiteral("Rivet Works")));
    }
};

// Builds the application and runs every private slot, with init before and cleanup after each test
// function and each data row.
QTEST_MAIN(TstVendors)
#include "tst_vendors.moc"
