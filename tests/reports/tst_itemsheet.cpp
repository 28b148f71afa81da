// The item sheet: its page line by line against reviewed files, values that carry markup or
// path characters, the picture copied beside it, the move into a folder (twice into one
// folder), and the field choices kept per user.
#include "Golden.h"
#include "TestSupport.h"
#include "reports/ItemExport.h"
#include "reports/ItemSheet.h"
#include "store/Database.h"
#include "store/Settings.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace stockora;

namespace {

ItemSheet::Values boltValues()
{
    ItemSheet::Values v;
    v[ItemSheet::ProductId] = QStringLiteral("17");
    v[ItemSheet::ProductName] = QStringLiteral("BOLT M8");
    v[ItemSheet::Category] = QStringLiteral("HARDWARE");
    v[ItemSheet::Description] = QStringLiteral("Hex bolt, zinc");
    v[ItemSheet::Location] = QStringLiteral("A1");
    v[ItemSheet::InStock] = QStringLiteral("40");
    v[ItemSheet::UnitPrice] = QStringLiteral("1.25");
    v[ItemSheet::Vendor] = QStringLiteral("ACME");
    v[ItemSheet::VendorCatalog] = QStringLiteral("AC-1");
    v[ItemSheet::VendorPrice] = QStringLiteral("0.60");
    v[ItemSheet::InOrder] = QStringLiteral("100");
    v[ItemSheet::OrderNo] = QStringLiteral("52");
    v[ItemSheet::OrderDate] = QStringLiteral("3/1/26");
    v[ItemSheet::Note] = QStringLiteral("Sold by the box.\nAsk for the \"long\" ones.");
    v[ItemSheet::Catalog] = QStringLiteral("B-8");
    return v;
}

AppConfig company()
{
    AppConfig c;
    c.companyName = QStringLiteral("Rivière & Fils");
    c.address = QStringLiteral("12 Rue <Principale>");
    c.city = QStringLiteral("Laval");
    c.zip = QStringLiteral("H7N 1A1");
    c.country = QStringLiteral("Canada");
    c.phone = QStringLiteral("450-555-0100");
    c.fax = QStringLiteral("450-555-0101");
    c.email = QStringLiteral("info@riviere.example");
    return c;
}

ItemSheet::Choices choices(std::initializer_list<int> on)
{
    ItemSheet::Choices c{};
    for (int i : on)
        c[i] = true;
    return c;
}

} // namespace

Q_DECLARE_METATYPE(stockora::ItemSheet::Choices)

class TstItemSheet : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;

    QString pictures() const { return folder->path() + QStringLiteral("Pictures/"); }
    void putPicture(const QString &name, const QByteArray &content = "picture")
    {
        QDir().mkpath(pictures());
        QFile f(pictures() + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The sheet of the bolt written into the program folder.
    bool writeBolt(ItemSheet::Written *written, QString *error, const QString &name = QStringLiteral("BOLT M8"),
                   const QString &picture = {})
    {
        ItemSheet::Values v = boltValues();
        v[ItemSheet::ProductName] = name;
        return ItemSheet::write(folder->path(), folder->path(), v, ItemSheet::initialChoices(), QStringLiteral("$"), picture,
                                company(), written, error);
    }

private slots:
    void init() { folder = std::make_unique<test::ProgramFolderFixture>(); }
    void cleanup() { folder.reset(); }

    // Only the note: the first table is T0 directly followed by T2; then the picture, the note
    // and the company block. Unit price without the item number: the price row is closed by a
    // lone T2. Every field: each row in its place.
    void page_data()
    {
        QTest::addColumn<ItemSheet::Choices>("on");
        QTest::addColumn<QString>("golden");
        QTest::newRow("only the note") << ItemSheet::initialChoices() << "itemsheet_note.html";
        QTest::newRow("unit price without item number")
            << choices({ItemSheet::ProductName, ItemSheet::UnitPrice, ItemSheet::InStock, ItemSheet::Vendor,
                        ItemSheet::VendorPrice})
            << "itemsheet_price.html";
        QTest::newRow("every field")
            << choices({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) << "itemsheet_all.html";
    }
    void page()
    {
        QFETCH(ItemSheet::Choices, on);
        QFETCH(QString, golden);
        STOCKORA_COMPARE_GOLDEN(golden, ItemSheet::page(boltValues(), on, QStringLiteral("$"), QStringLiteral("npa.JPG"), company()));
    }

    // The fixed pieces are written as they stand, byte for byte, each followed by CR LF.
    void templatesStandAsTheyAre()
    {
        const QByteArray page = ItemSheet::page(boltValues(), ItemSheet::initialChoices(), QStringLiteral("$"),
                                                QStringLiteral("npa.JPG"), company());
        QVERIFY(page.contains(ItemSheet::templateText(0).toLatin1() + "\r\n" + ItemSheet::templateText(2).toLatin1() + "\r\n"));
        QVERIFY(page.contains(ItemSheet::templateText(6).toLatin1() + ItemSheet::templateText(7).toLatin1() + "\r\n"));
        QVERIFY(page.endsWith("</BODY></HTML>\r\n"));
    }

    // A value never becomes markup: an item name, a note or a company line with '<', '&' or
    // '"' is written as text.
    void valuesAreText()
    {
        ItemSheet::Values v = boltValues();
        v[ItemSheet::ProductName] = QStringLiteral("<SCRIPT>ALERT(1)</SCRIPT> & \"CO\"");
        v[ItemSheet::Note] = QStringLiteral("<b>bold</b>");
        AppConfig c = company();
        c.email = QStringLiteral("x\"><script>@a.example");
        const QByteArray page = ItemSheet::page(v, ItemSheet::initialChoices(), QStringLiteral("€"), QStringLiteral("npa.JPG"), c);
        QVERIFY(!page.contains("<SCRIPT>"));
        QVERIFY(!page.contains("<b>"));
        QVERIFY(!page.contains("<script>"));
        QVERIFY(page.startsWith("<HTML><HEAD><TITLE>&lt;SCRIPT&gt;ALERT(1)&lt;/SCRIPT&gt; &amp; &quot;CO&quot;</TITLE></HEAD>"));
        QVERIFY(page.contains("<A HREF=\"mailto:x&quot;&gt;&lt;script&gt;@a.example\">"));
    }

    // The file takes the item's name made safe: it always lands in the folder meant.
    void fileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "BOLT M8" << "BOLT M8.html";
        QTest::newRow("path characters") << "A/B\\C:D" << "A_B_C_D.html";
        QTest::newRow("markup and wildcards") << "<I>*?|\"" << "_I_____.html";
        QTest::newRow("a way up") << ".." << "__.html";
        QTest::newRow("hidden") << ".PROFILE" << "_PROFILE.html";
        QTest::newRow("dots inside stay") << "V1.2" << "V1.2.html";
        QTest::newRow("control character") << QStringLiteral("A\tB") << "A_B.html";
        QTest::newRow("no name") << "" << "";
    }
    void fileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(ItemSheet::fileName(name), file);
    }

    // The picture of an item without one is "npa.JPG" from the Pictures folder (a plain one is
    // made there when it is missing); an item's own picture that is missing writes nothing and
    // the reason is told.
    void writesSheetAndPicture()
    {
        ItemSheet::Written written;
        QString error;
        QVERIFY(!writeBolt(&written, &error, QStringLiteral("BOLT M8"), QStringLiteral("gone.jpg")));
        QVERIFY(error.contains(QStringLiteral("gone.jpg")));
        QVERIFY(!QFile::exists(folder->file(QStringLiteral("BOLT M8.html"))));

        QVERIFY2(writeBolt(&written, &error), qPrintable(error));
        QVERIFY(QFile::exists(folder->file(QStringLiteral("Pictures/npa.JPG"))));
        QVERIFY(QFile::remove(written.sheet));

        putPicture(QStringLiteral("npa.JPG"));
        QVERIFY2(writeBolt(&written, &error), qPrintable(error));
        QCOMPARE(written.sheet, folder->file(QStringLiteral("BOLT M8.html")));
        QCOMPARE(written.picture, folder->file(QStringLiteral("npa.JPG")));
        QCOMPARE(folder->read(QStringLiteral("npa.JPG")), QByteArray("picture"));
        QVERIFY(folder->read(QStringLiteral("BOLT M8.html")).startsWith("<HTML><HEAD><TITLE>BOLT M8</TITLE></HEAD>BOLT M8<BR><BR>\r\n"));

        // A copy left beside the program by an export that could not move it is replaced.
        putPicture(QStringLiteral("npa.JPG"), "newer picture");
        QVERIFY(writeBolt(&written, &error));
        QCOMPARE(folder->read(QStringLiteral("npa.JPG")), QByteArray("newer picture"));
    }

    // Exported twice into one folder: the second time "The file already exists", nothing
    // there is overwritten and the new files stay beside the program.
    void moveTwiceIntoOneFolder()
    {
        putPicture(QStringLiteral("npa.JPG"));
        const QString target = folder->path() + QStringLiteral("export/");
        QVERIFY(QDir().mkpath(target));
        ItemSheet::Written written;
        QString error;
        QVERIFY(writeBolt(&written, &error));
        QCOMPARE(ItemExport::moveInto(written, target), ItemExport::Moved::All);
        QVERIFY(QFile::exists(target + QStringLiteral("BOLT M8.html")));
        QVERIFY(QFile::exists(target + QStringLiteral("npa.JPG")));
        QVERIFY(!QFile::exists(written.sheet));

        putPicture(QStringLiteral("npa.JPG"), "second");
        QVERIFY(writeBolt(&written, &error));
        QCOMPARE(ItemExport::moveInto(written, target), ItemExport::Moved::AlreadyThere);
        QVERIFY(QFile::exists(written.sheet));
        QVERIFY(QFile::exists(written.picture));
        QFile moved(target + QStringLiteral("npa.JPG"));
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), QByteArray("picture"));

        // A folder that is not there refuses the files.
        QCOMPARE(ItemExport::moveInto(written, folder->path() + QStringLiteral("missing/")), ItemExport::Moved::Refused);
        QVERIFY(QFile::exists(written.sheet));
    }

    // A name with path characters still gives a sheet in the program folder, and it moves.
    void nameWithPathCharactersMoves()
    {
        putPicture(QStringLiteral("npa.JPG"));
        const QString target = folder->path() + QStringLiteral("export/");
        QVERIFY(QDir().mkpath(target));
        ItemSheet::Written written;
        QString error;
        QVERIFY(writeBolt(&written, &error, QStringLiteral("../<B>A/B</B>")));
        QCOMPARE(written.sheet, folder->file(QStringLiteral("____B_A_B__B_.html")));
        QCOMPARE(ItemExport::moveInto(written, target), ItemExport::Moved::All);
        QCOMPARE(QDir(target).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("____B_A_B__B_.html"), QStringLiteral("npa.JPG")}));
    }

    // A path typed without its final separator names the folder all the same; '\' is read as
    // the separator.
    void targetFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "  " << "";
        QTest::newRow("with separator") << "/srv/export/" << "/srv/export/";
        QTest::newRow("without separator") << " /srv/export " << "/srv/export/";
        QTest::newRow("backslashes") << "\\\\mynetwork\\ftpfiles\\" << "//mynetwork/ftpfiles/";
    }
    void targetFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(ItemExport::targetFolder(typed), expected);
    }

    // The choices live in the login's UserPref row (the first of two with that login); a
    // login without a row keeps them in its per-user settings; a new user has only "Note".
    void choicesPerUser()
    {
        Database db;
        db.open(folder->database());
        QCOMPARE(ItemExport::loadChoices(db, QStringLiteral("anna")), ItemSheet::initialChoices());

        db.exec(QStringLiteral("INSERT INTO UserPref (UserName, LoginName, ExpNote) VALUES ('Anna', 'anna', -1)"));
        db.exec(QStringLiteral("INSERT INTO UserPref (UserName, LoginName) VALUES ('Anna again', 'anna')"));
        const ItemSheet::Choices mine = choices({ItemSheet::ProductId, ItemSheet::UnitPrice, ItemSheet::Catalog});
        ItemExport::saveChoices(db, QStringLiteral("anna"), mine);
        QCOMPARE(ItemExport::loadChoices(db, QStringLiteral("anna")), mine);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM UserPref WHERE ExpProductID <> 0 AND ExpUnitPrice <> 0 "
                                          "AND ExpCatalog <> 0 AND ExpNote = 0 AND UserName = 'Anna'")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM UserPref WHERE ExpProductID <> 0")).toInt(), 1);

        const ItemSheet::Choices bobs = choices({ItemSheet::Vendor});
        ItemExport::saveChoices(db, QStringLiteral("bob"), bobs);
        QCOMPARE(ItemExport::loadChoices(db, QStringLiteral("bob")), bobs);
        QCOMPARE(ItemExport::loadChoices(db, QStringLiteral("anna")), mine);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM UserPref")).toInt(), 2);
    }
};

QTEST_MAIN(TstItemSheet)
#include "tst_itemsheet.moc"
