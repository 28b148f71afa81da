// Items, customers and vendors to and from CSV: the reader and writer of the format, the
// import's refusals (nothing written), new and existing names, and the round trip.
#include "TestSupport.h"

#include "maintenance/CsvTransfer.h"
#include "store/Csv.h"
#include "store/RowView.h"
#include "store/Settings.h"

#include <QProcess>
#include <QSysInfo>
#include <QTest>

using namespace stockora;
using namespace stockora::test;
using CsvTransfer::Table;

// Test class for the CSV transfer; each slot gets a fresh program folder and database from init,
// so no test sees another's rows.
class TestCsvTransfer : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> folder;
    // Opened by init on the fixture's database file, and reset by cleanup before the folder so the
    // file is closed first.
    std::unique_ptr<Database> db;

    // Writes the bytes into the fixture folder and returns the file's path, or an empty QString
    // when the write fails; the default name means each call replaces the previous in.csv.
    QString fileWith(const QByteArray &bytes, const QString &name = QStringLiteral("in.csv"))
    {
        if (!folder->write(name, bytes))
            return {};
        return folder->file(name);
    }
    // Every row of a select as text, fields apart by '|'.
    QStringList rows(const QString &sql) { return rowsAsText(*db, sql); }
    // What a refused import must leave: every table it may write, counted.
    QString counts()
    {
        // One select of six subqueries gives a single row, so the joined text is that row's six
        // counts apart by '|'; comparing it before and after shows whether any table an import may
        // write gained rows.
        return rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM Parts), (SELECT COUNT(*) FROM bestprice), "
                                   "(SELECT COUNT(*) FROM Category), (SELECT COUNT(*) FROM Location), "
                                   "(SELECT COUNT(*) FROM Vendors), (SELECT COUNT(*) FROM Customers)"))
            .join(QString());
    }
    // Import through a freshly written in.csv, by default into items with existing names skipped,
    // as most tests need.
    CsvTransfer::Outcome import(const QByteArray &bytes, CsvTransfer::Existing existing = CsvTransfer::Existing::Skip,
                                Table table = Table::Items)
    {
        return CsvTransfer::importFile(*db, fileWith(bytes), table, existing);
    }

private slots:
    // A new folder and database for each test function, so the counts and PartID order each test
    // expects start from the fixture's own rows.
    void init()
    {
        folder = std::make_unique<ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
    }
    // The database goes first: it holds the folder's file open.
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    // Each row gives raw bytes and every record expected from them, the header line included as
    // the first record.
    void reader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::newRow("commas, CR LF") << QByteArray("a,b\r\n1,2\r\n") << QList<QStringList>{{"a", "b"}, {"1", "2"}};
        // The mark is dropped from the first field, and a last line with no line break still ends
        // its record.
        QTest::newRow("byte-order mark, LF, no last break")
            << QByteArray("\xEF\xBB\xBF" "a,b\n1,2") << QList<QStringList>{{"a", "b"}, {"1", "2"}};
        // The header "a;b" has a semicolon, so ';' is the separator for the whole file and "1,5"
        // stays one field.
        QTest::newRow("semicolons from the header, decimal comma kept")
            << QByteArray("a;b\n1,5;2\n") << QList<QStringList>{{"a", "b"}, {"1,5", "2"}};
        QTest::newRow("quoted: separator, doubled quote, line break")
            << QByteArray("a,b\n\"x, y\",\"say \"\"hi\"\"\nthere\"\n")
            << QList<QStringList>{{"a", "b"}, {"x, y", "say \"hi\"\nthere"}};
        // Empty lines give no record, and a CR alone ends one: "1\r2" is read as two records, {1}
        // and {2}.
        QTest::newRow("blank lines and a lone CR")
            << QByteArray("a\r\n\r\n\n1\r2\n") << QList<QStringList>{{"a"}, {"1"}, {"2"}};
        QTest::newRow("empty fields") << QByteArray("a,b,c\n,,\n") << QList<QStringList>{{"a", "b", "c"}, {"", "", ""}};
        QTest::newRow("UTF-8 text") << QByteArray("n\nCAF\xC3\x89 \xE2\x82\xAC\n") << QList<QStringList>{{"n"}, {QString::fromUtf8("CAFÉ €")}};
    }
    // Reads until next gives false, then requires an empty error, which tells a clean end from a
    // stop on bad input.
    void reader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, records);
        csv::Reader r(bytes);
        QList<QStringList> read;
        QStringList fields;
        while (r.next(fields))
            read << fields;
        QCOMPARE(r.error(), QString());
        QCOMPARE(read, records);
    }

    void unclosedQuote()
    {
        csv::Reader r(QByteArrayView("a\n1\n\"open\n2\n"));
        QStringList fields;
        // The first two calls succeed, the third fails with the row where the quote opened.
        QVERIFY(r.next(fields) && r.next(fields));
        QVERIFY(!r.next(fields));
        QCOMPARE(r.error(), QStringLiteral("Row 3: a quoted field is not closed."));
    }

    // What the writer quotes, read back field for field.
    void writerReadsBack()
    {
        // Each field is one the writer has to handle: either separator, quotes, a line break, edge
        // spaces, empty and non-ASCII text.
        const QStringList fields{"plain", "a,b", "say \"x\"", "two\nlines", " padded ", "", "semi;colon", QString::fromUtf8("é")};
        // Run with both separators, so "a,b" and "semi;colon" are each once the field holding the
        // separator.
        for (char sep : {',', ';'}) {
            QByteArray out;
            // The header carries no separator inside its names, so the reader finds sep from it as
            // a sheet's first line.
            csv::appendRecord(out, {"h1", "h2", "h3", "h4", "h5", "h6", "h7", "h8"}, sep);
            csv::appendRecord(out, fields, sep);
            csv::Reader r(out);
            QStringList read;
            // The first next consumes the header, the second the data record compared below.
            QVERIFY(r.next(read) && r.next(read));
            QCOMPARE(read, fields);
        }
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        // NaN marks a row where number must give no value; NaN itself cannot be compared with
        // QCOMPARE.
        QTest::addColumn<double>("value"); // NaN: not a number
        const double none = std::nan("");
        QTest::newRow("point") << "12.5" << 12.5;
        QTest::newRow("decimal comma") << "1,25" << 1.25;
        // Several commas are read as thousands, unlike "1,25" above, which is a decimal comma.
        QTest::newRow("thousands by commas") << "1,234,567" << 1234567.0;
        // With both marks, the one that comes last is the decimal: "1,234.56" and "1.234,56" both
        // give 1234.56.
        QTest::newRow("point and comma") << "1,234.56" << 1234.56;
        QTest::newRow("comma and point") << "1.234,56" << 1234.56;
        // A no-break space between digit groups is accepted as a thousands gap.
        QTest::newRow("thousands by spaces") << QString::fromUtf8("1\u00a0234,5") << 1234.5;
        QTest::newRow("signs and spaces") << " -3 " << -3.0;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("word") << "abc" << none;
        QTest::newRow("currency sign") << "$5" << none;
        QTest::newRow("exponent") << "1e5" << none;
        QTest::newRow("infinity") << "inf" << none;
        QTest::newRow("two signs") << "--1" << none;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // An absent optional means "not a number"; on failure the message shows what was parsed
        // instead.
        const std::optional<double> n = csv::number(text);
        if (std::isnan(value))
            QVERIFY2(!n, qPrintable(QString::number(n.value_or(0))));
        else
            QCOMPARE(n.value_or(-999), value);
    }

    // A sheet's columns matched by header whatever their case, spaces or underscores, the
    // unknown one skipped; names upper-cased as typed; categories, locations and vendors that
    // are not there made; every item its best-price row with the vendor's price.
    void importsNewItems()
    {
        // A category already there in mixed case; the sheet's FASTENERS must match it, so only NEW
        // CAT is added.
        db->exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES ('Fasteners')"));
        const QByteArray sheet = "\xEF\xBB\xBF" "part name;DESCRIPTION;category;Location;in_stock;Unit Price;Vendor;VendorPrice;Barcode;Low Qty;Note;Colour\r\n"
                                 "bolt m6;\"Hex bolt; zinc\";FASTENERS;SHELF A;12;1,25;ACME;0,8;123456;5;\"line one\nline two\";red\r\n"
                                 "nut m6;\"Nut \"\"six\"\"\";NEW CAT;;;0,1;;;;;;\r\n";
        // The preview reads the same file without writing, giving the separator, the column map
        // and the rows.
        const auto p = CsvTransfer::preview(fileWith(sheet), Table::Items);
        QCOMPARE(p.error, QString());
        QCOMPARE(p.separator, ';');
        // Columns map to field numbers in the order of the refusal message below (PartName 0 …
        // Note 11): "Vendor" is 7 since no Catalog column (6) is given, and Colour, unknown, is
        // -1.
        QCOMPARE(p.header.field, (QList<int>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, -1}));
        QCOMPARE(p.rows.size(), 2);

        const CsvTransfer::Outcome out = import(sheet);
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.message, QStringLiteral("2 items added, 0 updated, 0 skipped."));
        // Empty cells on the second row give <null> text and 0 numbers; decimal commas are stored
        // as 1.25 and 0.8, and the Barcode column lands in Sp3.
        QCOMPARE(rows(QStringLiteral("SELECT PartName, Description, Category, Location, InStock, UnitPrice, Vendor, VendorPrice, "
                                     "Sp3, LowQty, Note FROM Parts ORDER BY PartID")),
                 (QStringList{QStringLiteral("BOLT M6|Hex bolt; zinc|FASTENERS|SHELF A|12|1.25|ACME|0.8|123456|5|line one\nline two"),
                              QStringLiteral("NUT M6|Nut \"six\"|NEW CAT|<null>|0|0.1|<null>|0|<null>|0|<null>")}));
        // NUT has no vendor yet still gets its best-price row, with empty vendor and price.
        QCOMPARE(rows(QStringLiteral("SELECT Part, vendor1, Price1 FROM bestprice ORDER BY Part")),
                 (QStringList{QStringLiteral("BOLT M6|ACME|0.8"), QStringLiteral("NUT M6|<null>|<null>")}));
        QCOMPARE(rows(QStringLiteral("SELECT CategoryName FROM Category ORDER BY CatId")), (QStringList{"Fasteners", "NEW CAT"}));
        QCOMPARE(rows(QStringLiteral("SELECT Location FROM Location WHERE Location = 'SHELF A'")), QStringList{"SHELF A"});
        QCOMPARE(rows(QStringLiteral("SELECT Name FROM Vendors WHERE Name = 'ACME'")), QStringList{"ACME"});
    }

    // Any row that cannot be taken stops the import before anything is written, and is named.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("message");
        // Row 2 is valid and names a new category, so every refusal at row 3 also proves that
        // NEWCAT was not made.
        const QByteArray head = "PartName,InStock,UnitPrice,LowQty,Category\n" "GOOD,1,1,1,NEWCAT\n";
        QTest::newRow("price not a number") << head + "B,1,abc,1,\n" << "Row 3: UnitPrice \"abc\" is not a number.";
        QTest::newRow("negative price") << head + "B,1,-2,1,\n" << "Row 3: UnitPrice \"-2\" is out of range.";
        QTest::newRow("stock out of range") << head + "B,99999999999,1,1,\n" << "Row 3: InStock \"99999999999\" is out of range.";
        QTest::newRow("stock with a fraction") << head + "B,2.5,1,1,\n" << "Row 3: InStock \"2.5\" is not a whole number.";
        QTest::newRow("negative low level") << head + "B,1,1,-1,\n" << "Row 3: LowQty \"-1\" is out of range.";
        QTest::newRow("empty name") << head + "  ,1,1,1,\n" << "Row 3: PartName is empty.";
        // "good" is upper-cased to GOOD, which row 2 already holds, so the name is reported
        // upper-cased.
        QTest::newRow("name twice, other case") << head + "good,1,1,1,\n" << "Row 3: PartName \"GOOD\" is also in row 2.";
        QTest::newRow("quote not closed") << head + "\"B,1,1,1,\n" << "Row 3: a quoted field is not closed.";
        QTest::newRow("no name column") << QByteArray("Description,Price\nx,1\n")
                                        << "The file has no PartName column: its first line names the columns (PartName, "
                                           "Description, Category, Location, InStock, UnitPrice, Catalog, Vendor, VendorPrice, "
                                           "Barcode, LowQty, Note).";
        // "Price" and "Unit Price" both match the UnitPrice field, so the field is named twice.
        QTest::newRow("field named twice") << QByteArray("PartName,Price,Unit Price\nA,1,2\n")
                                           << "The column UnitPrice is named twice in the first line.";
        QTest::newRow("empty file") << QByteArray() << "The file holds no header line.";
        QTest::newRow("not UTF-8") << QByteArray("PartName\nCAF\xC9\n")
                                   << "The file is not UTF-8 text: save the sheet as \"CSV UTF-8\" and import that file.";
        // The length is given because the bytes hold zeros that would end a plain C string.
        QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                   << "The file is not UTF-8 text: save the sheet as \"CSV UTF-8\" and import that file.";
    }
    // The counts taken before must equal those after, whatever row the refusal names.
    void refusals()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QString, message);
        const QString before = counts();
        const CsvTransfer::Outcome out = import(sheet);
        QVERIFY(!out.ok);
        QCOMPARE(out.message, message);
        QCOMPARE(counts(), before);
    }

    // A customer's field holds what the customer window holds, no more: a longer cell is
    // refused with its row rather than cut at the next edit there. Vendors have no such limit.
    void customerFieldsAsLongAsTheirWindow_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("message");
        // "H2X 1Y4 CANADA-LONG" has 19 characters, over the 10 allowed; the first row is fine, so
        // the refusal names row 3.
        QTest::newRow("postal code") << int(Table::Customers) << QByteArray("Name,ZIP\nA,H2X 1Y4\nB,H2X 1Y4 CANADA-LONG\n")
                                     << "Row 3: PostalCode \"H2X 1Y4 CANADA-LONG\" is longer than 10 characters.";
        // 51 characters, one over the 50 allowed; the name's row is the sheet's second line.
        QTest::newRow("name") << int(Table::Customers) << QByteArray("Name\n" + QByteArray(51, 'N') + "\n")
                              << "Row 2: Name \"" + QString(51, QLatin1Char('N')) + "\" is longer than 50 characters.";
        // 50 characters of name and "H2X 1Y4 CA", exactly 10, are both taken; "PC" is read as the
        // postal code column.
        QTest::newRow("at the limit") << int(Table::Customers) << QByteArray("Name,PC\n" + QByteArray(50, 'N') + ",H2X 1Y4 CA\n")
                                      << "1 customer added, 0 updated, 0 skipped.";
        // The same 19-character code that a customer is refused is taken for a vendor.
        QTest::newRow("a vendor's") << int(Table::Vendors) << QByteArray("Name,ZIP\nV,H2X 1Y4 CANADA-LONG\n")
                                    << "1 vendor added, 0 updated, 0 skipped.";
    }
    void customerFieldsAsLongAsTheirWindow()
    {
        QFETCH(int, table);
        QFETCH(QByteArray, sheet);
        QFETCH(QString, message);
        const QString before = counts();
        // The table travels as an int in the data column and is turned back into Table here.
        const CsvTransfer::Outcome out = import(sheet, CsvTransfer::Existing::Skip, Table(table));
        QCOMPARE(out.message, message);
        // An accepted sheet adds a row, so the counts are checked only when the import is refused.
        if (!out.ok)
            QCOMPARE(counts(), before);
    }

    void missingFile()
    {
        // The file is not there; the message is the path, " cannot be read: " and a reason from
        // the system, so only the start is compared.
        const CsvTransfer::Outcome out = CsvTransfer::importFile(*db, folder->file(QStringLiteral("none.csv")), Table::Items,
                                                                 CsvTransfer::Existing::Skip);
        QVERIFY(!out.ok);
        QVERIFY2(out.message.startsWith(folder->file(QStringLiteral("none.csv")) + QStringLiteral(" cannot be read: ")),
                 qPrintable(out.message));
    }

    // A name already there is updated (an empty cell leaves its field) or skipped; a skipped
    // row makes nothing, not even its category, location or vendor.
    void existingNames()
    {
        // BOLT with a note, so the following imports meet an existing name.
        QVERIFY(import("PartName,InStock,UnitPrice,Note\nBOLT,5,1.5,first\n").ok);
        const QString before = counts();
        // "bolt" matches BOLT whatever the case; skipped, it must not create the GHOST vendor,
        // category or location either.
        CsvTransfer::Outcome out = import("PartName,InStock,UnitPrice,Note,Vendor,Category,Location\nbolt,9,,,GHOST,GHOST CAT,GHOST LOC\n");
        QCOMPARE(out.message, QStringLiteral("0 items added, 0 updated, 1 skipped."));
        QCOMPARE(counts(), before);
        // In skip mode bolt is passed over while WASHER, new, is added with its empty Note left
        // null.
        out = import("PartName,InStock,UnitPrice,Note\nbolt,9,,\nWASHER,1,0.02,\n");
        QCOMPARE(out.message, QStringLiteral("1 item added, 0 updated, 1 skipped."));
        QCOMPARE(rows(QStringLiteral("SELECT PartName, InStock, UnitPrice, Note FROM Parts ORDER BY PartID")),
                 (QStringList{"BOLT|5|1.5|first", "WASHER|1|0.02|<null>"}));
        // Update mode: InStock becomes 9, while the empty UnitPrice and Note leave 1.5 and "first"
        // as they were.
        out = import("PartName,InStock,UnitPrice,Note\nbolt,9,,\n", CsvTransfer::Existing::Update);
        QCOMPARE(out.message, QStringLiteral("0 items added, 1 updated, 0 skipped."));
        QCOMPARE(rows(QStringLiteral("SELECT PartName, InStock, UnitPrice, Note FROM Parts WHERE PartName = 'BOLT'")),
                 QStringList{"BOLT|9|1.5|first"});
        // One best-price row per item, BOLT and WASHER; the update did not add another.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM bestprice")), QStringList{"2"});
    }

    // An update that names another vendor: the item's best prices keep the quote, and the
    // vendor's catalog number is the one kept for that vendor (or "Unknown"), never the last
    // vendor's.
    void updateOfTheVendor_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("quotes");
        // An unknown vendor: the item takes it as typed with the catalog "Unknown", and it is
        // quoted in the free third place, the two older quotes kept.
        QTest::newRow("a new vendor") << QByteArray("PartName,Vendor,VendorPrice\nhose,Acme,50\n") << "Acme|50|Unknown"
                                      << QStringList{"HARBOUR|55.8|PN6", "LAURENTIAN|61.43|L-1", "ACME|50|Unknown"};
        // LAURENTIAN is already quoted second with L-1, so the item takes that catalog and the
        // quote's price becomes 60 in place; the third place stays empty.
        QTest::newRow("a vendor kept before") << QByteArray("PartName,Vendor,VendorPrice\nhose,laurentian,60\n") << "laurentian|60|L-1"
                                              << QStringList{"HARBOUR|55.8|PN6", "LAURENTIAN|60|L-1", "<null>|<null>|<null>"};
        // With no Vendor column the vendor stays HARBOUR, and its catalog PN6 too; only the price
        // changes, in the item and in its first quote.
        QTest::newRow("the same vendor, a new price") << QByteArray("PartName,VendorPrice\nhose,52\n") << "HARBOUR|52|PN6"
                                                      << QStringList{"HARBOUR|52|PN6", "LAURENTIAN|61.43|L-1", "<null>|<null>|<null>"};
    }
    void updateOfTheVendor()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QString, item);
        QFETCH(QStringList, quotes);
        // The item before the update: vendor HARBOUR at 55.8, catalog PN6, with two quotes on its
        // best-price row.
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, Vendor, VendorPrice, CatalogNo) VALUES ('HOSE', 'HARBOUR', 55.8, 'PN6')"));
        db->exec(QStringLiteral("INSERT INTO bestprice (Part, vendor1, Price1, Catalog1, vendor2, Price2, Catalog2) "
                                "VALUES ('HOSE', 'HARBOUR', 55.8, 'PN6', 'LAURENTIAN', 61.43, 'L-1')"));
        const CsvTransfer::Outcome out = import(sheet, CsvTransfer::Existing::Update);
        QCOMPARE(out.message, QStringLiteral("0 items added, 1 updated, 0 skipped."));
        QCOMPARE(rows(QStringLiteral("SELECT Vendor, VendorPrice, CatalogNo FROM Parts")), QStringList{item});
        // The three quote places as three rows in place order; upper() since a vendor may be
        // stored as typed, as "Acme" in the item.
        QCOMPARE(rows(QStringLiteral("SELECT upper(vendor1), Price1, Catalog1 FROM bestprice UNION ALL "
                                     "SELECT upper(vendor2), Price2, Catalog2 FROM bestprice UNION ALL "
                                     "SELECT upper(vendor3), Price3, Catalog3 FROM bestprice")),
                 quotes);
    }

    // A vendor's province goes where the vendor card and the order window read it too, for a
    // new vendor and for an update; a file without the column leaves it.
    void vendorsProvinceShownEverywhere()
    {
        // A new vendor's province lands in both Prov and Pokrajina; the empty cell of "Other"
        // leaves both null.
        QVERIFY(import("Name,Province,City\nCapital,QC,Montreal\nOther,,Laval\n", CsvTransfer::Existing::Skip, Table::Vendors).ok);
        QCOMPARE(rows(QStringLiteral("SELECT Name, Prov, Pokrajina FROM Vendors ORDER BY VendID")),
                 (QStringList{"Capital|QC|QC", "Other|<null>|<null>"}));
        // "capital" matches Capital; the province changes in both columns, and City, not in the
        // file, keeps Montreal.
        QVERIFY(import("Name,Province\ncapital,ON\n", CsvTransfer::Existing::Update, Table::Vendors).ok);
        // No Province column: Other's province stays null, only City changes.
        QVERIFY(import("Name,City\nOTHER,Quebec\n", CsvTransfer::Existing::Update, Table::Vendors).ok);
        QCOMPARE(rows(QStringLiteral("SELECT Name, Prov, Pokrajina, City FROM Vendors ORDER BY VendID")),
                 (QStringList{"Capital|ON|ON|Montreal", "Other|<null>|<null>|Quebec"}));
    }

    // Rows a spreadsheet saves below its data with every cell empty are no items: they are
    // passed over, not refused as rows without a name.
    void blankRowsPassedOver()
    {
        // ",,", and " , ," with spaces only, count as blank rows; " NUT " is taken trimmed as NUT.
        const CsvTransfer::Outcome out = import("PartName,UnitPrice,InStock\nBOLT,1,2\n,,\n NUT ,0.5,1\n,,\n , ,\n");
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.message, QStringLiteral("2 items added, 0 updated, 0 skipped."));
        QCOMPARE(rows(QStringLiteral("SELECT PartName FROM Parts ORDER BY PartID")), (QStringList{"BOLT", "NUT"}));
        // and a row that holds something but no name is still refused, by its number
        QCOMPARE(import("PartName,UnitPrice\nA,1\n,,\n,2\n").message, QStringLiteral("Row 4: PartName is empty."));
    }

    // The preview tells at once a file that is not UTF-8 text (a binary file, a sheet saved in
    // another encoding), as the import would; a long file cut in the middle of a character by
    // the look is no such file.
    void previewOfAFileNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<bool>("refused");
        QTest::newRow("Latin-1") << QByteArray("PartName\nCAF\xC9\n") << true;
        QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << true;
        QByteArray longSheet = "PartName,Note\n";
        // Grown past 4 << 20 = 4,194,304 bytes plus 100, in 13-byte lines with several multi-byte
        // characters each, so a read that stops near that size may well stop inside a character.
        while (longSheet.size() < (4 << 20) + 100)
            longSheet += "CAF\xC3\x89,\xE2\x82\xAC\xE2\x82\xAC\n"; // "CAFÉ,€€": cut anywhere by the look
        QTest::newRow("long UTF-8") << longSheet << false;
    }
    void previewOfAFileNotUtf8()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(bool, refused);
        const CsvTransfer::Preview p = CsvTransfer::preview(fileWith(sheet), Table::Items);
        // A refused file must have an error, and an accepted one none.
        QCOMPARE(p.error.isEmpty(), !refused);
        if (refused)
            QCOMPARE(p.error, QStringLiteral("The file is not UTF-8 text: save the sheet as \"CSV UTF-8\" and import that file."));
    }

    // Cancel from the progress stops it with nothing written, also in the middle of writing.
    void cancel()
    {
        QByteArray sheet = "PartName,InStock\n";
        // 5000 rows, enough that the progress passes both stop points below.
        for (int i = 0; i < 5000; ++i)
            sheet += "ITEM " + QByteArray::number(i) + ",1\n";
        const QString before = counts();
        // Stopping at a tenth and at half of the progress, the two points the comment above names.
        for (double stopAt : {0.1, 0.5}) {
            const CsvTransfer::Outcome out = CsvTransfer::importFile(*db, fileWith(sheet), Table::Items, CsvTransfer::Existing::Skip,
                                                                     [stopAt](double done) { return done < stopAt; });
            QVERIFY(out.cancelled && !out.ok);
            QCOMPARE(out.message, QStringLiteral("The import was cancelled: nothing was written."));
            QCOMPARE(counts(), before);
        }
    }

    // A catalogue larger than the table goes in without the indexes, which are made anew: after
    // it every index is there again, also after a cancel in the middle of the writing, and the
    // name already there was found and updated.
    void largeCatalogue()
    {
        // The test reads sqlite_master, so it runs only on the database file.
        if (onServer())
            QSKIP("the indexes are set aside on the file only");
        // ITEM 5 is there first, so the large import must find it and update it rather than add
        // it.
        QVERIFY(import("PartName,InStock\nITEM 5,1\n").ok);
        auto indexes = [this] {
            return rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name IN ('Parts', 'bestprice') "
                                       "ORDER BY name"));
        };
        const QStringList before = indexes();
        QVERIFY(before.contains(QStringLiteral("Parts_Category")));
        QByteArray sheet = "PartName,InStock,Category\n";
        // 7919 is prime and shares no factor with 12000, so (i * 7919) % 12000 runs through every
        // number 0–11999 once, shuffled: i = 2 gives 15838 % 12000 = 3838; the names CAT 0 to CAT
        // 6 make seven categories.
        for (int i = 0; i < 12000; ++i)
            sheet += "ITEM " + QByteArray::number((i * 7919) % 12000) + ",2,CAT " + QByteArray::number(i % 7) + "\n";
        const CsvTransfer::Outcome cancelled = CsvTransfer::importFile(*db, fileWith(sheet), Table::Items, CsvTransfer::Existing::Update,
                                                                       [](double done) { return done < 0.8; });
        QVERIFY(cancelled.cancelled);
        // After the cancel the indexes are back and Parts still holds only ITEM 5.
        QCOMPARE(indexes(), before);
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Parts")), QStringList{"1"});
        const CsvTransfer::Outcome out = import(sheet, CsvTransfer::Existing::Update);
        // The 12000 names include ITEM 5, so 11999 are added and one is updated.
        QCOMPARE(out.message, QStringLiteral("11999 items added, 1 updated, 0 skipped."));
        QCOMPARE(indexes(), before);
        QCOMPARE(rows(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
        // Every item, the updated ITEM 5 included (it had 1), now has 2 in stock.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*), MIN(InStock), MAX(InStock) FROM Parts")), QStringList{"12000|2|2"});
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM bestprice")), QStringList{"12000"});
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Category")), QStringList{"7"});
    }

    // What Export writes, Import reads back to the same rows, for each table.
    void roundTrip_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QByteArray>("sheet");
        // Values that test the export's quoting and number text: a negative stock, 0.0005, four
        // decimals, markup, and a note on two lines.
        QTest::newRow("items") << int(Table::Items)
                               << QByteArray("PartName,Description,InStock,UnitPrice,Vendor,VendorPrice,Note\n"
                                             "A,\"x, \"\"y\"\"\",-3,0.0005,V,12.3456,\"two\nlines\"\n"
                                             "B,<b>markup</b>,0,1000000,,,\n");
        QTest::newRow("customers") << int(Table::Customers)
                                   << QByteArray("Name,Address,City,Country,ZIP,Email\n\"O'Brien, J.\",1 Main St,Town,CA,H0H 0H0,j@x\n");
        // A vendor name holding ';' must be quoted in the export so that it reads back as one
        // field.
        QTest::newRow("vendors") << int(Table::Vendors)
                                 << QByteArray("Name,Phone,TPSno,TPS,Tax2No,Tax2Rate\nACME;INC,555,R1,5,Q2,9.975\n");
    }
    void roundTrip()
    {
        QFETCH(int, table);
        QFETCH(QByteArray, sheet);
        const Table t = Table(table);
        // Import, export to first, empty the table, import first, export to second: the two
        // exports must be the same bytes.
        QVERIFY(import(sheet, CsvTransfer::Existing::Skip, t).ok);
        const QString first = folder->file(QStringLiteral("first.csv")), second = folder->file(QStringLiteral("second.csv"));
        CsvTransfer::Outcome out = CsvTransfer::exportFile(*db, first, t);
        QVERIFY2(out.ok, qPrintable(out.message));
        // The export's added count is the rows written: two items, or one customer or vendor.
        QCOMPARE(out.added, 1 + int(t == Table::Items));
        // Items live in Parts; for the other tables tableWord gives the table's name.
        const QString key = t == Table::Items ? QStringLiteral("Parts") : CsvTransfer::tableWord(t);
        // The items' best-price rows are removed too, so the re-import starts from both of the
        // item tables empty.
        if (t == Table::Items)
            db->exec(QStringLiteral("DELETE FROM bestprice"));
        db->exec(QStringLiteral("DELETE FROM ") + key);
        out = CsvTransfer::importFile(*db, first, t, CsvTransfer::Existing::Skip);
        QVERIFY2(out.ok, qPrintable(out.message));
        QVERIFY(CsvTransfer::exportFile(*db, second, t).ok);
        QCOMPARE(folder->read(QStringLiteral("second.csv")), folder->read(QStringLiteral("first.csv")));
    }

    // The tool for scripts: done is status 0, a refusal names the row on standard error and
    // writes nothing.
    void commandLine()
    {
        if (onServer())
            QSKIP("the tool opens the database its folder's settings name; the server's test database is not named there");
        // The tool's path comes from the build as STOCKORA_ITEMS_TOOL.
        const QString tool = QStringLiteral(STOCKORA_ITEMS_TOOL);
        QProcess p;
        // --home points the tool at the fixture's folder, whose settings name this test's
        // database.
        p.start(tool, {QStringLiteral("import"), fileWith("PartName,UnitPrice\nA,1\nB,abc\n"), QStringLiteral("--home"), folder->path()});
        QVERIFY(p.waitForFinished());
        // Status 1 is a refusal; row 2 was valid, yet the count below shows nothing was written.
        QCOMPARE(p.exitCode(), 1);
        // The refusal's text on standard error is prefixed with the tool's name.
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()).trimmed(), QStringLiteral("stockora-items: Row 3: UnitPrice \"abc\" is not a number."));
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Parts")), QStringList{"0"});
        p.start(tool, {QStringLiteral("import"), fileWith("PartName,UnitPrice,InStock\nA,1,3\n"), QStringLiteral("--home"), folder->path()});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        // Its stock history says who and where, as the program's does.
        QCOMPARE(rows(QStringLiteral("SELECT PartName, Delta, Reason, UserName, Workstation FROM StockMoves")),
                 QStringList{QStringLiteral("A|3|CSV import|%1|%2").arg(loginName(), QSysInfo::machineHostName())});
        // Export writes the items file in the fixture folder; its header starts with the item
        // columns below.
        p.start(tool, {QStringLiteral("export"), folder->file(QStringLiteral("out.csv")), QStringLiteral("--home"), folder->path()});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(folder->read(QStringLiteral("out.csv")).startsWith("PartName,Description,"));
        // No --home and a file that is not there: status 2, apart from a refusal's 1.
        p.start(tool, {QStringLiteral("import"), QStringLiteral("x.csv")});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 2);
    }
};

// Builds the Qt application and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestCsvTransfer)
#include "tst_csvtransfer.moc"
