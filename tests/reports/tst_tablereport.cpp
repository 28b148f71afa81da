// The table report: the stock report's columns over a few items against a reviewed file, the
// report opened or printed, an empty source, failures told with their description, a cancel
// midway, and many rows read through the engine as they come.
#include "Golden.h"
#include "TestSupport.h"
#include "reports/HtmlTableReport.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace stockora;

namespace {

const QStringList kStockColumns{
    QStringLiteral("Product Name,1,L,S"), QStringLiteral("Catalog Number,2,L,S"), QStringLiteral("Category,4,L,S"),
    QStringLiteral("Location,5,L,S"),     QStringLiteral("On Stock,6,R,N"),       QStringLiteral("Unit Price,7,R,C"),
    QStringLiteral("Vendor,8,L,S"),       QStringLiteral("Vendor's Price,10,R,C"), QStringLiteral("In Order,11,R,N"),
};

const QString kAllParts = QStringLiteral("SELECT * FROM Parts WHERE Category = ? ORDER BY PartName");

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
    return c;
}

} // namespace

class TstTableReport : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    test::ScriptedPrompter prompter;
    test::RecordingShell shell;

    Services services() { return {&prompter, nullptr, &shell, nullptr, nullptr}; }
    QString reportFile() const { return folder->file(QStringLiteral("Stock Report.html")); }
    TableReport::Result report(const QString &sql, const QVariantList &params, bool print = false,
                               const QStringList &columns = kStockColumns, qint16 last = 8)
    {
        return htmlTableReport(*db, sql, params, QStringLiteral("Stock Report"), folder->path(),
                               QStringLiteral("ALL STOCK"), columns, last, print, company(), services());
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        prompter = {};
        shell = {};
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        const QString insert = QStringLiteral(
            "INSERT INTO Parts (PartName, Catalog, Category, Location, InStock, UnitPrice, Vendor, VendorPrice, InOrder) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        db->exec(insert, {"BOLT M8", "B-8", "HARDWARE", "A1", 40, 1.25, "ACME", 0.6, 100});
        db->exec(insert, {"<B>NUT</B> & WASHER", QVariant(), "HARDWARE", "B2", 0, QVariant(), "ÉCROUS LTÉE", 1234.5, 0});
        db->exec(insert, {"SCREW", "S-1", "HARDWARE", QVariant(), 7, 0.1 + 0.2, QVariant(), QVariant(), 3});
        db->exec(insert, {"DESK", "D-1", "FURNITURE", "C3", 1, 300, "ACME", 150, 0});
    }
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    // The stock report's columns: the header, the company block, one row per record in the
    // source's order (a "C" column on an empty field gives an empty cell), the closing row;
    // then the file opens in the browser.
    void stockReport()
    {
        const TableReport::Result r = report(kAllParts, {QStringLiteral("HARDWARE")});
        QCOMPARE(r.outcome, TableReport::Outcome::Written);
        QCOMPARE(r.rows, 3);
        QCOMPARE(r.path, reportFile());
        QCOMPARE(prompter.texts(), QStringList());
        QCOMPARE(shell.opened, QList<QUrl>{QUrl::fromLocalFile(reportFile())});
        QVERIFY(shell.printed.isEmpty());
        STOCKORA_COMPARE_GOLDEN(QStringLiteral("stock_report.html"), folder->read(QStringLiteral("Stock Report.html")));
    }

    void printFlagPrints()
    {
        QVERIFY(report(kAllParts, {QStringLiteral("FURNITURE")}, true).outcome == TableReport::Outcome::Written);
        QCOMPARE(shell.printed, QStringList{reportFile()});
        QVERIFY(shell.opened.isEmpty());
    }

    // An empty source writes nothing, opens nothing and says nothing; an older file of that
    // name stays as it was.
    void emptySourceWritesNothing()
    {
        QVERIFY(folder->write(QStringLiteral("Stock Report.html"), "older"));
        QCOMPARE(report(kAllParts, {QStringLiteral("NONE")}).outcome, TableReport::Outcome::Empty);
        QCOMPARE(folder->read(QStringLiteral("Stock Report.html")), QByteArray("older"));
        QVERIFY(prompter.asked.isEmpty());
        QVERIFY(shell.opened.isEmpty() && shell.printed.isEmpty());
    }

    // A failure shows its description with an OK button and no icon, and leaves no file.
    void failuresAreTold_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("told");
        QTest::newRow("no such table") << "SELECT * FROM NoSuchTable" << kStockColumns << 8 << "nosuchtable";
        QTest::newRow("column not of the form") << kAllParts << QStringList{QStringLiteral("Name,one,L,S")} << 0
                                                << "\"Name,one,L,S\" is not of the form header,field,align,type";
        QTest::newRow("field beyond the source") << kAllParts << QStringList{QStringLiteral("Name,40,L,S")} << 0
                                                 << "names the field 40, but the source has 21 fields";
        QTest::newRow("last beyond the list") << kAllParts << kStockColumns << 9 << "0 to 9, but 9 are given";
    }
    void failuresAreTold()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, columns);
        QFETCH(int, last);
        QFETCH(QString, told);
        const QVariantList params = sql.contains(QLatin1Char('?')) ? QVariantList{QStringLiteral("HARDWARE")} : QVariantList{};
        QCOMPARE(report(sql, params, false, columns, qint16(last)).outcome, TableReport::Outcome::Failed);
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked.at(0).text.contains(told, Qt::CaseInsensitive), qPrintable(prompter.asked.at(0).text));
        QCOMPARE(prompter.asked.at(0).icon, Prompter::Icon::None);
        QCOMPARE(prompter.asked.at(0).buttons, Prompter::Buttons::Ok);
        QVERIFY(!QFile::exists(reportFile()));
        QVERIFY(shell.opened.isEmpty());
    }

    // Many rows come through the engine as they are read (on a server a page at a time):
    // every one is written once, in order, the progress is told as it goes, and a cancel
    // leaves no file.
    void manyRowsAndCancel()
    {
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, Category, InStock) "
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
                                "SELECT 'ITEM ' || (100000 + i), 'BULK', i FROM n"));
        const QString sql = QStringLiteral("SELECT * FROM Parts WHERE Category = ? ORDER BY PartName");
        QList<qint64> told;
        TableReport writer(company());
        TableReport::Result r = writer.write(QStringLiteral("Bulk"), folder->path(), QString(), kStockColumns, 4, *db, sql,
                                             {QStringLiteral("BULK")}, [&](qint64 rows) {
                                                 told << rows;
                                                 return true;
                                             });
        QCOMPARE(r.outcome, TableReport::Outcome::Written);
        QCOMPARE(r.rows, 2500);
        QCOMPARE(told, (QList<qint64>{1000, 2000, 2500}));
        const QByteArray page = folder->read(QStringLiteral("Bulk.html"));
        QCOMPARE(page.count("<TR>"), 2500 + 2);
        QVERIFY(page.indexOf("ITEM 100001<") < page.indexOf("ITEM 101000<"));
        QVERIFY(page.indexOf("ITEM 101000<") < page.indexOf("ITEM 101001<"));
        QVERIFY(page.indexOf("ITEM 101001<") < page.indexOf("ITEM 102500<"));

        r = writer.write(QStringLiteral("Cancelled"), folder->path(), QString(), kStockColumns, 4, *db, sql,
                         {QStringLiteral("BULK")}, [](qint64 rows) { return rows < 2000; });
        QCOMPARE(r.outcome, TableReport::Outcome::Cancelled);
        QVERIFY(!QFile::exists(folder->file(QStringLiteral("Cancelled.html"))));
        // The connection goes on working after a report read through it.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Parts")).toInt(), 2504);
    }

    // Rows read a page at a time by a key hold nothing between pages, and come in key order
    // all the same, each once; an empty source writes nothing; a key the rows do not have is
    // told.
    void pagedByKey()
    {
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, Category, InStock) "
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
                                "SELECT 'ITEM ' || (100000 + i), 'BULK', i FROM n"));
        const QString page = QStringLiteral("SELECT * FROM Parts WHERE Category = ? AND PartID > ? ORDER BY PartID LIMIT ?");
        auto write = [&](const QString &category, int key) {
            return htmlTableReport(pagedRows(*db, page, {category}, key, 0, 1000), QStringLiteral("Paged"), folder->path(),
                                   QString(), kStockColumns, 8, false, company(), services());
        };
        TableReport::Result r = write(QStringLiteral("BULK"), 0);
        QCOMPARE(r.outcome, TableReport::Outcome::Written);
        QCOMPARE(r.rows, 2500);
        QCOMPARE(shell.opened.size(), 1);
        const QByteArray html = folder->read(QStringLiteral("Paged.html"));
        QCOMPARE(html.count("<TR>"), 2500 + 2);
        QVERIFY(html.indexOf("ITEM 101000<") < html.indexOf("ITEM 101001<"));
        QVERIFY(html.indexOf("ITEM 102000<") < html.indexOf("ITEM 102001<"));
        QVERIFY(html.contains("ITEM 102500<"));

        QCOMPARE(write(QStringLiteral("NONE"), 0).outcome, TableReport::Outcome::Empty);
        QCOMPARE(shell.opened.size(), 1);
        QVERIFY(prompter.asked.isEmpty());

        QCOMPARE(write(QStringLiteral("BULK"), 99).outcome, TableReport::Outcome::Failed);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("The report's key names the field 99, but the source has 21 fields.")});
    }

    // The currency column: the regional format, rounded to the cent; empty for an empty field.
    void currencyCells_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("cell");
        QTest::newRow("amount") << QVariant(1234.5) << "$1,234.50";
        QTest::newRow("binary noise") << QVariant(0.1 + 0.2) << "$0.30";
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("empty text") << QVariant(QString()) << "";
        QTest::newRow("not a number") << QVariant(QStringLiteral("n/a")) << "n/a";
    }
    void currencyCells()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, cell);
        const ReportColumn c = *ReportColumn::parse(QStringLiteral("Price,7,R,C"));
        QCOMPARE(TableReport(company()).cellText(c, value), cell);
    }

    void columnSpecs()
    {
        const auto c = ReportColumn::parse(QStringLiteral("Vendor's Price, Net,10,R,C"));
        QVERIFY(c);
        QCOMPARE(c->header, QStringLiteral("Vendor's Price, Net"));
        QCOMPARE(c->field, 10);
        QCOMPARE(c->alignment(), QStringLiteral("RIGHT"));
        QCOMPARE(ReportColumn::parse(QStringLiteral("X,1,L,S"))->alignment(), QStringLiteral("LEFT"));
        QCOMPARE(ReportColumn::parse(QStringLiteral("X,1,C,S"))->alignment(), QStringLiteral("CENTER"));
        QVERIFY(!ReportColumn::parse(QStringLiteral("X,1,L")));
        QVERIFY(!ReportColumn::parse(QStringLiteral("X,-1,L,S")));
    }
};

QTEST_MAIN(TstTableReport)
#include "tst_tablereport.moc"
