// The point-of-sale bench register: "BenchRegister.mdb" made here as the bench program would
// write it. Importing two invoices into two paid orders, a return that puts stock back, stock
// held at zero or let below it, an invoice whose lines come back after another one's, lines the
// bench program writes while the import runs, a failure halfway that leaves nothing behind, a
// missing, foreign or differently laid out bench file, the administrator password; the page
// "BenchRegister.html"; and the window from the main window's "POS bench" through real keys.
#include "Keys.h"
#include "TestSupport.h"
#include "WindowTest.h"
#include "sales/BenchRegister.h"
#include "sales/BenchRegisterWindow.h"
#include "sales/SalesController.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Settings.h"

#include <QCheckBox>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

namespace {
// The administrator's password as the bench's Post table holds it; the password rows try it in
// another case, with a trailing space and cut to three letters, and expect each of those to fail,
// so matching is exact.
const QString Password = QStringLiteral("Counter#7");

// One row of the bench's BenchRegister table as the tests need it. The transaction defaults to
// "+", a sale, and the bench to "BENCH-1", which the imported order takes as its customer name.
struct BenchLine {
    QString invoice;
    qint64 partId;
    double unitPrice;
    double quantity;
    QString transaction = QStringLiteral("+");
    QString bench = QStringLiteral("BENCH-1");
};
} // namespace

// The folder, prompter, shell and w used below are not declared in this class and come from
// test::WindowTest, along with makeFolder, openWindow, services and closeAll.
class TstBenchRegister : public QObject, public test::WindowTest
{
    Q_OBJECT
    std::unique_ptr<Database> db;
    // Writes rows the way the bench program would and counts what an import left. It is reset
    // before the bench file is removed or rewritten.
    std::unique_ptr<Database> bench; // the bench program's connection
    // Part IDs returned by the inserts in init. addLine names a line "BOLT" only when its part ID
    // equals bolt; every other line is "NUT".
    qint64 bolt = 0, nut = 0;

    // The bench file sits in the per-test fixture folder, so each test starts with a new one.
    QString benchPath() const { return folder->file(QStringLiteral("BenchRegister.mdb")); }
    // Builds the bench schema and fails the test with the schema's error text if that step fails.
    // It then adds two Post users: 'clerk' with a password no row types, and 'admin' with
    // Password, the one passwordMatches checks.
    void makeBench()
    {
        QString error;
        QVERIFY2(Schema::createBenchDatabase(benchPath(), &error), qPrintable(error));
        bench = std::make_unique<Database>();
        bench->open(benchPath());
        bench->exec(QStringLiteral("INSERT INTO Post (UserName, Password) VALUES ('clerk', 'x'), ('admin', ?)"), {Password});
    }
    void addLine(const BenchLine &l)
    {
        // The positional values follow the bench table's column order: invoice, part ID, SKU
        // ("SKU" plus the ID), part name, description, unit price, quantity, extended price,
        // transaction, the fixed date, bench number and salesman. The extended price is price ×
        // quantity, so 2 bolts at 1.5 give 3.0.
        bench->exec(QStringLiteral("INSERT INTO BenchRegister VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '2026-03-14', ?, 'Ann')"),
                    {l.invoice, l.partId, QStringLiteral("SKU%1").arg(l.partId), l.partId == bolt ? "BOLT" : "NUT",
                     QStringLiteral("desc"), l.unitPrice, l.quantity, l.unitPrice * l.quantity, l.transaction, l.bench});
    }
    // BRUT is written as the sum of the other three, so 2.5 + 0.13 + 0.25 gives 2.88, the figure
    // twoInvoices expects as the order's Total and Paid.
    void addTotal(const QString &invoice, double net, double tax1, double tax2)
    {
        bench->exec(QStringLiteral("INSERT INTO InvoiceTotal VALUES (?, ?, ?, ?, ?)"), {invoice, net, tax1, tax2, net + tax1 + tax2});
    }
    qint64 stock(qint64 part) { return db->scalar(QStringLiteral("SELECT InStock FROM Parts WHERE PartID = ?"), {part}).toLongLong(); }
    // The table name is pasted into the SQL text because a name cannot be a bound parameter;
    // callers pass only literal table names.
    int count(Database &d, const char *table)
    {
        return d.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).toInt();
    }
    // Each call builds a fresh BenchRegister on the main connection and the bench path, so nothing
    // carries over from one import to the next. negative lets stock fall below zero, and progress,
    // when given, is called with (done, total) lines.
    BenchRegister::Outcome import(bool negative, const BenchRegister::Progress &progress = {})
    {
        BenchRegister r(*db, benchPath());
        return r.import(negative, progress);
    }

private slots:
    // Seeds the main database with BOLT at 3 in stock and NUT at 100. Every stock check below
    // counts from these two figures.
    void init()
    {
        makeFolder([this](Database &d) {
            bolt = d.insert(QStringLiteral("INSERT INTO Parts (PartName, InStock, UnitPrice) VALUES ('BOLT', 3, 1.5)"), {},
                            QStringLiteral("PartID"));
            nut = d.insert(QStringLiteral("INSERT INTO Parts (PartName, InStock, UnitPrice) VALUES ('NUT', 100, 0.25)"), {},
                           QStringLiteral("PartID"));
        });
        // Opened after the folder is seeded. The tests read results through this connection while
        // BenchRegister writes through it.
        db = std::make_unique<Database>();
        db->open(folder->database());
        makeBench();
    }
    void cleanup()
    {
        // Windows are closed before the connections are released.
        closeAll();
        bench.reset();
        db.reset();
    }

    // Two invoices of two lines each: two paid orders marked "Stock decreased" under the bench
    // number, the lines as the bench wrote them, the bench emptied.
    void twoInvoices()
    {
        // A-1's lines come from the default BENCH-1 and A-2's from BENCH-2, so the two orders
        // carry different customer names.
        addLine({QStringLiteral("A-1"), bolt, 1.5, 1});
        addLine({QStringLiteral("A-1"), nut, 0.25, 4});
        addLine({QStringLiteral("A-2"), nut, 0.25, 8, QStringLiteral("+"), QStringLiteral("BENCH-2")});
        addLine({QStringLiteral("A-2"), bolt, 1.5, 2, QStringLiteral("+"), QStringLiteral("BENCH-2")});
        addTotal(QStringLiteral("A-1"), 2.5, 0.13, 0.25);
        addTotal(QStringLiteral("A-2"), 5, 0.25, 0.5);
        QList<qint64> seen;
        // Progress is recorded as flat pairs, so {0, 4, 4, 4} means one call at 0 of 4 lines, then
        // one at 4 of 4.
        const auto outcome = import(true, [&](qint64 done, qint64 total) { seen << done << total; });
        QCOMPARE(outcome.orders, 2);
        QCOMPARE(outcome.lines, 4);
        QCOMPARE(outcome.linesLeft, 0);
        QCOMPARE(outcome.totalsLeft, 0);
        QCOMPARE(seen, (QList<qint64>{0, 4, 4, 4}));

        // Read back by index below. Index 0 is the customer; 1, 3, 5 and 11 (order, invoice, ship
        // and paid dates) all take the bench date; 4 is the ship method; 6 to 9 are net, TPS, TVQ
        // and total; 10 is paid; 12 is balance; 13 is F26, the stock status.
        const auto orders = db->selectRows(QStringLiteral(
            "SELECT CustomerName, OrderDate, InvoiceNo, InvoiceDate, ShipMet, ShipDate, Net, TPS, TVQ, Total, Paid, "
            "PaidDate, Balance, F26 FROM Sales ORDER BY OrderNo"));
        QCOMPARE(orders.size(), 2);
        const QVariantList first = orders[0];
        QCOMPARE(first[0].toString(), QStringLiteral("BENCH-1"));
        for (int i : {1, 3, 5, 11})
            QCOMPARE(first[i].toString(), QStringLiteral("2026-03-14"));
        QCOMPARE(first[2].toString(), QStringLiteral("A-1"));
        QCOMPARE(first[4].toString(), QStringLiteral("Bench Register"));
        QCOMPARE(first[6].toDouble(), 2.5);
        QCOMPARE(first[7].toDouble(), 0.13);
        QCOMPARE(first[8].toDouble(), 0.25);
        // Total is NET + TAX1 + TAX2 = 2.88, Paid equals it and Balance is 0, so the order is
        // booked as fully paid.
        QCOMPARE(first[9].toDouble(), 2.88);
        QCOMPARE(first[10].toDouble(), 2.88);
        QCOMPARE(first[12].toDouble(), 0.0);
        QCOMPARE(first[13].toString(), QStringLiteral("Stock decreased"));
        QCOMPARE(orders[1][0].toString(), QStringLiteral("BENCH-2"));
        // A-2 is paid 5 + 0.25 + 0.5 = 5.75.
        QCOMPARE(orders[1][10].toDouble(), 5.75);

        // Ordered by order and then PartID, so lines[0] is A-1's bolt line, given that bolt,
        // inserted first, has the lower ID.
        const auto lines = db->selectRows(QStringLiteral(
            "SELECT s.InvoiceNo, d.PartID, d.Part, d.CatalogNo, d.Description, d.UnitPrice, d.Qty, d.ExtPrice, d.Taxable "
            "FROM SalesDetails d JOIN Sales s ON s.OrderNo = d.OrderID ORDER BY s.OrderNo, d.PartID"));
        QCOMPARE(lines.size(), 4);
        // Taxable comes out "Yes" although the bench line has no such field.
        QCOMPARE(lines[0], (QVariantList{QStringLiteral("A-1"), bolt, QStringLiteral("BOLT"), QStringLiteral("SKU%1").arg(bolt),
                                         QStringLiteral("desc"), 1.5, 1, 1.5, QStringLiteral("Yes")}));
        QCOMPARE(lines[3][0].toString(), QStringLiteral("A-2"));
        QCOMPARE(lines[3][6].toInt(), 8);
        // Bolt: 3 − 1 − 2 = 0. Nut: 100 − 4 − 8 = 88.
        QCOMPARE(stock(bolt), qint64(0));
        QCOMPARE(stock(nut), qint64(88));
        // Both bench tables are emptied, while Post keeps its two users.
        QCOMPARE(count(*bench, "BenchRegister"), 0);
        QCOMPARE(count(*bench, "InvoiceTotal"), 0);
        QCOMPARE(count(*bench, "Post"), 2);
    }

    // A sale lowers stock (held at 0 unless negative stock is allowed); a return stores its
    // line negated and puts its quantity back.
    void stockFollows_data()
    {
        QTest::addColumn<QString>("transaction");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<int>("qty");
        QTest::addColumn<double>("extPrice");
        // Not letting stock go negative holds it at 0: 3 − 5 would be −2. With negative allowed it
        // reaches −2. A return adds the 5 back, 3 + 5 = 8, and stores the quantity and extended
        // price negated.
        QTest::newRow("sale held at zero") << "+" << false << qint64(0) << 5 << 7.5;
        QTest::newRow("sale below zero") << "+" << true << qint64(-2) << 5 << 7.5;
        QTest::newRow("return") << "-" << false << qint64(8) << -5 << -7.5;
        // Only "+" counts as a sale; "R" is treated the same as "-".
        QTest::newRow("any other mark is a return") << "R" << true << qint64(8) << -5 << -7.5;
    }
    void stockFollows()
    {
        QFETCH(QString, transaction);
        QFETCH(bool, negative);
        QFETCH(qint64, stock);
        QFETCH(int, qty);
        QFETCH(double, extPrice);
        // R-9 sells or returns 5 bolts at 1.5, and its invoice total is given as the line's
        // extended price.
        addLine({QStringLiteral("R-9"), bolt, 1.5, 5, transaction});
        addTotal(QStringLiteral("R-9"), extPrice, 0, 0);
        import(negative);
        QCOMPARE(this->stock(bolt), stock);
        const auto line = db->selectRows(QStringLiteral("SELECT UnitPrice, Qty, ExtPrice FROM SalesDetails")).value(0);
        // The unit price follows the sign of the quantity, so 1.5 × −5 = −7.5.
        QCOMPARE(line, (QVariantList{qty > 0 ? 1.5 : -1.5, qty, extPrice}));
    }

    // An invoice whose lines come back after another invoice's lines is still one order, its
    // total booked once; every line is booked once and both totals lines go.
    void nonConsecutiveInvoice()
    {
        // B-1's lines sit on both sides of B-2's, so expecting two orders, not three, shows that
        // lines are grouped by invoice number, not by adjacency.
        addLine({QStringLiteral("B-1"), bolt, 1.5, 1});
        addLine({QStringLiteral("B-2"), nut, 0.25, 2});
        addLine({QStringLiteral("B-1"), nut, 0.25, 3});
        addTotal(QStringLiteral("B-1"), 2.25, 0, 0);
        addTotal(QStringLiteral("B-2"), 0.5, 0, 0);
        QCOMPARE(import(true).orders, 2);
        // B-1's total, 1.5 + 3 × 0.25 = 2.25, is booked once.
        QCOMPARE(db->selectRows(QStringLiteral("SELECT InvoiceNo, Total FROM Sales ORDER BY OrderNo")),
                 (QList<QVariantList>{{QStringLiteral("B-1"), 2.25}, {QStringLiteral("B-2"), 0.5}}));
        // Lines per order: two for B-1, one for B-2.
        QCOMPARE(db->selectRows(QStringLiteral("SELECT count(*) FROM SalesDetails GROUP BY OrderID ORDER BY OrderID")),
                 (QList<QVariantList>{{2}, {1}}));
        // Nut: 100 − 2 − 3 = 95.
        QCOMPARE(stock(nut), qint64(95));
        QCOMPARE(count(*bench, "InvoiceTotal"), 0);
    }

    // A day of many invoices (of one to seven lines): every line lands in the order of its own
    // invoice, however the writing is divided up.
    void manyInvoices()
    {
        // Writes 2000 lines, i = 0 to 1999. The invoice 'M-' || (i / 7 * 3 + (i % 7) / 3) uses
        // SQLite integer division, so each run of seven i splits into invoices of three, three and
        // one line: (i % 7) / 3 gives 0, 0, 0, 1, 1, 1, 2. The last five i give invoices of three
        // and two lines. Description repeats the invoice number for the check below.
        bench->exec(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
                        "INSERT INTO BenchRegister (InvoiceNr, PartID, Description, UnitPrice, Quantity, ExtPrice, "
                        "\"Transaction\", \"Date\", BenchNr) SELECT 'M-' || (i / 7 * 3 + (i % 7) / 3), ?, "
                        "'M-' || (i / 7 * 3 + (i % 7) / 3), 1, 1, 1, '+', '2026-03-14', 'B' FROM n"),
                    {nut});
        // One total per distinct invoice, with NET and BRUT set to 1 and the tax columns left
        // empty.
        bench->exec(QStringLiteral("INSERT INTO InvoiceTotal (InvoiceNr, NET, BRUT) SELECT DISTINCT InvoiceNr, 1, 1 FROM BenchRegister"));
        // 285 full runs of seven give 855 invoices, and the last five lines add 2, making 857.
        const int invoices = bench->scalar(QStringLiteral("SELECT count(DISTINCT InvoiceNr) FROM BenchRegister")).toInt();
        const auto outcome = import(true);
        QCOMPARE(outcome.orders, invoices);
        QCOMPARE(outcome.lines, 2000);
        // Counts lines whose description equals their order's invoice number. All 2000 matching
        // means no line reached another invoice's order.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM SalesDetails d JOIN Sales s ON s.OrderNo = d.OrderID "
                                           "WHERE d.Description = s.InvoiceNo")).toInt(),
                 2000);
        // Negative stock is allowed, so nut goes to 100 − 2000 = −1900.
        QCOMPARE(stock(nut), qint64(100 - 2000));
        QCOMPARE(count(*bench, "BenchRegister"), 0);
        QCOMPARE(count(*bench, "InvoiceTotal"), 0);
    }

    // What the bench program writes while an import runs stays for the next import.
    void linesWrittenMeanwhileStay()
    {
        addLine({QStringLiteral("C-1"), bolt, 1.5, 1});
        addTotal(QStringLiteral("C-1"), 1.5, 0, 0);
        // The callback adds C-2 through the bench connection after the import has read the bench.
        // The results show that only the lines and totals it read are deleted.
        const auto outcome = import(true, [&](qint64 done, qint64) {
            if (done == 0) { // the import has read the bench and is writing the orders
                addLine({QStringLiteral("C-2"), nut, 0.25, 1});
                addTotal(QStringLiteral("C-2"), 0.25, 0, 0);
            }
        });
        QCOMPARE(outcome.orders, 1);
        QCOMPARE(outcome.linesLeft, 1);
        QCOMPARE(outcome.totalsLeft, 1);
        QCOMPARE(bench->scalar(QStringLiteral("SELECT InvoiceNr FROM BenchRegister")).toString(), QStringLiteral("C-2"));
        QCOMPARE(bench->scalar(QStringLiteral("SELECT InvoiceNr FROM InvoiceTotal")).toString(), QStringLiteral("C-2"));
        // The first import left nut at 100 because C-2 was not booked. The second import books
        // C-2, giving 99 and a second sale.
        QCOMPARE(stock(nut), qint64(100));
        QCOMPARE(import(true).orders, 1);
        QCOMPARE(stock(nut), qint64(99));
        QCOMPARE(count(*db, "Sales"), 2);
    }

    // A failure anywhere leaves no order, line or stock change, and the bench as it was.
    void failureLeavesNothing_data()
    {
        QTest::addColumn<QString>("refuse");  // trigger timing on the main database, or empty
        QTest::addColumn<QString>("problem"); // what the bench holds, else
        QTest::addColumn<QString>("message");
        // The two refusal rows install a trigger on the main database that fails stock updates or
        // line inserts with "disk is full". The others break only D-2, while D-1 is valid, so
        // D-1's work must be undone too: bolt stays at 3.
        QTest::newRow("stock write refused") << "BEFORE UPDATE ON Parts" << "" << "disk is full";
        QTest::newRow("line write refused") << "BEFORE INSERT ON SalesDetails" << "" << "disk is full";
        QTest::newRow("unknown item") << "" << "item" << "Bench invoice \"D-2\": the item ID 999999 (NUT) is not in the stock list.";
        QTest::newRow("no total") << "" << "total" << "Bench invoice \"D-2\" has no total in the bench register (table InvoiceTotal).";
        // Messages are matched with contains, so these rows give only the leading part of a longer
        // text.
        QTest::newRow("quantity not whole") << "" << "quantity" << "Bench invoice \"D-2\": the quantity 1.5 of item ID";
        QTest::newRow("quantity not a number") << "" << "text" << "Bench invoice \"D-2\": the quantity \"two\" is not an amount.";
        QTest::newRow("unit price empty") << "" << "no price" << "Bench invoice \"D-2\": the unit price of item ID";
    }
    void failureLeavesNothing()
    {
        QFETCH(QString, refuse);
        QFETCH(QString, problem);
        QFETCH(QString, message);
        addLine({QStringLiteral("D-1"), bolt, 1.5, 1});
        // D-2 gets item 999999, which no part has, or a quantity of 1.5, only in the rows that ask
        // for that.
        addLine({QStringLiteral("D-2"), problem == QLatin1String("item") ? 999999 : nut, 0.25, problem == QLatin1String("quantity") ? 1.5 : 2});
        if (problem == QLatin1String("text"))
            bench->exec(QStringLiteral("UPDATE BenchRegister SET Quantity = 'two' WHERE InvoiceNr = 'D-2'"));
        if (problem == QLatin1String("no price"))
            bench->exec(QStringLiteral("UPDATE BenchRegister SET UnitPrice = NULL WHERE InvoiceNr = 'D-2'"));
        addTotal(QStringLiteral("D-1"), 1.5, 0, 0);
        if (problem != QLatin1String("total"))
            addTotal(QStringLiteral("D-2"), 0.5, 0, 0);
        // The trigger is named refuse_bench, fires at the timing the row gives and fails with the
        // row's message.
        if (!refuse.isEmpty())
            test::refuseWrites(*db, QStringLiteral("refuse_bench"), refuse, QStringLiteral("disk is full"));
        QString failure;
        // Bench content problems and refused writes surface as different exception types; both
        // carry text(), and the comparison below does not care which was thrown.
        try {
            import(true);
        } catch (const BenchError &e) {
            failure = e.text();
        } catch (const DbError &e) {
            failure = e.text();
        }
        QVERIFY2(failure.contains(message), qPrintable(failure));
        QCOMPARE(count(*db, "Sales"), 0);
        QCOMPARE(count(*db, "SalesDetails"), 0);
        QCOMPARE(stock(bolt), qint64(3));
        QCOMPARE(stock(nut), qint64(100));
        // The bench keeps both lines and whichever totals were written; in the "no total" row that
        // is only D-1's.
        QCOMPARE(count(*bench, "BenchRegister"), 2);
        QCOMPARE(count(*bench, "InvoiceTotal"), problem == QLatin1String("total") ? 1 : 2);
    }

    // A bench file that cannot be used says why, and nothing is touched.
    void unusableBenchFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // %1 is filled with the bench path when compared. The comparison uses startsWith, so a
        // longer reason may follow.
        QTest::newRow("missing") << "missing" << "The bench register file was not found:\n%1\n\n";
        QTest::newRow("not a database") << "text" << "The file %1 is not a bench register database:\n";
        QTest::newRow("no table") << "notable" << "The file %1 is not laid out as a bench register: it has no table \"InvoiceTotal\".";
        QTest::newRow("field missing") << "nofield" << "The file %1 is not laid out as a bench register: its table \"BenchRegister\" has no field \"Salesman\".";
    }
    void unusableBenchFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        // The bench connection is released before its file is removed or replaced.
        bench.reset();
        QFile::remove(benchPath());
        if (kind == QLatin1String("text")) {
            // Writes a byte pattern repeated 50 times that is not an SQLite file. The explicit
            // length of 29 keeps its embedded zero bytes.
            QVERIFY(folder->write(QStringLiteral("BenchRegister.mdb"), QByteArray("Standard Jet DB\0\0 not sqlite", 29).repeated(50)));
        } else if (kind != QLatin1String("missing")) {
            // An SQLite file of another program's making.
            {
                // An empty file is made first and then opened as SQLite. Both kinds get
                // BenchRegister and Post. "nofield" drops Salesman but gets InvoiceTotal, while
                // "notable" keeps Salesman and has no InvoiceTotal. The inner scope closes this
                // connection before the file's bytes are read.
                QVERIFY(folder->write(QStringLiteral("BenchRegister.mdb"), {}));
                Database other;
                other.open(benchPath());
                other.exec(QStringLiteral("CREATE TABLE BenchRegister (InvoiceNr, PartID, SKU, PartName, Description, UnitPrice, "
                                          "Quantity, ExtPrice, \"Transaction\", \"Date\", BenchNr%1)")
                               .arg(kind == QLatin1String("nofield") ? QString() : QStringLiteral(", Salesman")));
                if (kind == QLatin1String("nofield"))
                    other.exec(QStringLiteral("CREATE TABLE InvoiceTotal (InvoiceNr, NET, TAX1, TAX2, BRUT)"));
                other.exec(QStringLiteral("CREATE TABLE Post (UserName, Password)"));
            }
        }
        // The bytes are captured before open, so the comparison after it shows a failed open
        // writes nothing to the file.
        const QByteArray before = folder->read(QStringLiteral("BenchRegister.mdb"));
        BenchRegister r(*db, benchPath());
        QString failure;
        try {
            r.open();
        } catch (const BenchError &e) {
            failure = e.text();
        }
        QVERIFY2(failure.startsWith(expected.arg(benchPath())), qPrintable(failure));
        QCOMPARE(folder->read(QStringLiteral("BenchRegister.mdb")), before);
        QVERIFY(!r.isOpen());
    }

    // The administrator password is the bench program's text, exactly.
    void password_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << Password << true;
        QTest::newRow("other case") << Password.toLower() << false;
        QTest::newRow("longer") << Password + QLatin1Char(' ') << false;
        QTest::newRow("prefix") << Password.left(3) << false;
        QTest::newRow("another user's") << "x" << false;
    }
    void password()
    {
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        BenchRegister r(*db, benchPath());
        // Compared against the admin's Post password, not the clerk's.
        QCOMPARE(r.passwordMatches(typed), matches);
    }
    void noAdministrator()
    {
        // With no admin row, passwordMatches throws BenchError instead of returning false.
        bench->exec(QStringLiteral("DELETE FROM Post WHERE UserName = 'admin'"));
        BenchRegister r(*db, benchPath());
        QVERIFY_THROWS_EXCEPTION(BenchError, r.passwordMatches(Password));
    }

    // The page: the fixed lines, a header cell per field, each cell as the grid shows it, with
    // markup in a value written as text.
    void htmlPage()
    {
        // One row of four values plus the date text printed in the header. The values carry angle
        // brackets, an ampersand, an accented letter and quotes to exercise escaping.
        const QByteArray page = BenchRegister::htmlPage(
            {{QStringLiteral("A<1>"), QStringLiteral("7"), QStringLiteral("S&K"), QStringLiteral("Caf\u00e9 \"best\"")}},
            QStringLiteral("3/15/26"));
        const QList<QByteArray> lines = page.split('\n');
        QCOMPARE(lines.size(), 22 + 14 + 4 + 1);
        // Every line but the last piece ends in a carriage return, so the page uses CRLF line ends
        // and ends with one.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY(lines[i].endsWith('\r'));
        QCOMPARE(lines[0], QByteArray("<HTML><HEAD><TITLE>Rivazurod software BENCH REGISTER</TITLE></HEAD>\r"));
        QCOMPARE(lines[4], QByteArray("<FONT COLOR=\"#004080\">DATE: 3/15/26</FONT></P>\r"));
        QCOMPARE(lines[9], QByteArray("    <TD BGCOLOR=\"#CEE6FF\" ALIGN=\"CENTER\" VALIGN=\"MIDDLE\">Invoice #</TD>\r"));
        QCOMPARE(lines[20], QByteArray("    <TD BGCOLOR=\"#CEE6FF\" ALIGN=\"CENTER\" VALIGN=\"MIDDLE\">Salesman</TD>\r"));
        // "<" and ">" become entities, "&" becomes &amp;, the accented letter a numeric reference
        // and quotes &quot;. The fifth to twelfth cells, with no value given, are empty.
        QCOMPARE(lines[23], QByteArray("    <TD BGCOLOR=\"#E8F3FF\" ALIGN=\"CENTER\" VALIGN=\"MIDDLE\">A&lt;1&gt;</TD>\r"));
        QCOMPARE(lines[25], QByteArray("    <TD BGCOLOR=\"#E8F3FF\" ALIGN=\"CENTER\" VALIGN=\"MIDDLE\">S&amp;K</TD>\r"));
        QCOMPARE(lines[26], QByteArray("    <TD BGCOLOR=\"#E8F3FF\" ALIGN=\"CENTER\" VALIGN=\"MIDDLE\">Caf&#233; &quot;best&quot;</TD>\r"));
        QCOMPARE(lines[27], QByteArray("    <TD BGCOLOR=\"#E8F3FF\" ALIGN=\"CENTER\" VALIGN=\"MIDDLE\"></TD>\r"));
        QCOMPARE(lines.mid(35), (QList<QByteArray>{"</TR>\r", "</TABLE>\r", "<HR ALIGN=\"CENTER\" WIDTH=\"100%\">\r", "</BODY>\r",
                                                    "</HTML>\r", ""}));
    }

    // From the main window's "POS bench": a wrong password and a missing file keep the window
    // closed; the right one opens it at the main window's place, and the keys work it.
    void windowThroughKeys()
    {
        // The controller is created in openWindow's callback with the main window and the loaded
        // session. The test keeps the raw pointer only to ask for its bench window.
        SalesController *c = nullptr;
        QVERIFY(openWindow([&](MainWindow &main, Session &loaded) { c = new SalesController(main, loaded, services()); }));
        // Queued answers feed the password prompt. A wrong one gives the warning "INVALID
        // PASSWORD" and no window.
        prompter.inputs << QStringLiteral("wrong");
        w->menuAction(QStringLiteral("POS bench"))->trigger();
        QVERIFY(!c->benchRegisterWindow());
        QCOMPARE(prompter.texts().last(), QStringLiteral("INVALID PASSWORD"));
        QCOMPARE(prompter.asked.last().icon, Prompter::Icon::Warning);
        // With no queued answer the prompt is cancelled, nothing opens and the main window stays
        // enabled.
        w->menuAction(QStringLiteral("POS bench"))->trigger(); // cancelled
        QVERIFY(!c->benchRegisterWindow());
        QVERIFY(w->isEnabled());

        // Empty bench: the three buttons are off, CLOSE has the keys.
        prompter.inputs << Password;
        w->menuAction(QStringLiteral("POS bench"))->trigger();
        // QPointer turns null when the window is deleted, which QTRY_VERIFY(!b) waits for.
        QPointer<BenchRegisterWindow> b = c->benchRegisterWindow();
        QVERIFY(b);
        QVERIFY(QTest::qWaitForWindowActive(b));
        QCOMPARE(b->windowTitle(), QStringLiteral("   POS Bench Register"));
        // The bench window opens at the main window's geometry and disables the main window while
        // it is open.
        QCOMPARE(b->geometry(), w->geometry());
        QVERIFY(!w->isEnabled());
        for (QPushButton *off : {b->printButton(), b->seeHtmlButton(), b->importButton()})
            QVERIFY(!off->isEnabled());
        QVERIFY(keys::hasFocus(b->closeButton()));
        QVERIFY(keys::press(Qt::Key_Space));
        QTRY_VERIFY(!b);
        QVERIFY(w->isEnabled());

        // E-1 sells 5 bolts and returns 1 nut. The stored negative setting is set to "1" first, so
        // the box opens checked.
        addLine({QStringLiteral("E-1"), bolt, 1.5, 5});
        addLine({QStringLiteral("E-1"), nut, 0.25, 1, QStringLiteral("-")});
        addTotal(QStringLiteral("E-1"), 7.25, 0, 0);
        UserSettings::setValue(QString::fromLatin1(BenchRegister::NegativeSetting), QStringLiteral("1"));
        prompter.inputs << Password;
        w->menuAction(QStringLiteral("POS bench"))->trigger();
        b = c->benchRegisterWindow();
        QVERIFY(b);
        QVERIFY(QTest::qWaitForWindowActive(b));
        QCOMPARE(b->grid()->model()->rowCount(), 2);
        QCOMPARE(b->grid()->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Transaction"));
        // Row 0's unit price is shown with two decimals: 1.5 becomes "1.50".
        QCOMPARE(b->grid()->model()->index(0, 5).data().toString(), QStringLiteral("1.50"));
        QVERIFY(keys::hasFocus(b->grid()));
        QVERIFY(b->negativeBox()->isChecked());

        // Space on the check box stores the choice at once.
        QVERIFY(keys::tabTo(b->negativeBox()));
        QVERIFY(keys::press(Qt::Key_Space));
        QVERIFY(!b->negativeBox()->isChecked());
        // Unchecking writes "0" to the setting at once, before any import reads it.
        QCOMPARE(UserSettings::value(QString::fromLatin1(BenchRegister::NegativeSetting)), QStringLiteral("0"));

        // SEE HTML writes the page and opens it; PRINT hands it to the desktop's printing.
        QVERIFY(keys::tabTo(b->seeHtmlButton()));
        QVERIFY(keys::press(Qt::Key_Space));
        QCOMPARE(shell.opened.value(0), QUrl::fromLocalFile(b->htmlPath()));
        QVERIFY(folder->read(QStringLiteral("BenchRegister.html")).contains("E-1"));
        QVERIFY(keys::tabTo(b->printButton()));
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(shell.printed, QStringList{b->htmlPath()});
        // A desk that cannot open the page: the operator is told where the file is.
        shell.refuses = true;
        const qsizetype before = prompter.asked.size();
        QVERIFY(keys::tabTo(b->seeHtmlButton()));
        QVERIFY(keys::press(Qt::Key_Space));
        QCOMPARE(prompter.asked.size(), before + 1);
        QCOMPARE(prompter.asked.last().text, QStringLiteral("The bench register was written to %1 but could not be opened.")
                                                 .arg(QDir::toNativeSeparators(b->htmlPath())));
        shell.refuses = false;

        // The import empties the bench and closes the window.
        QVERIFY(keys::tabTo(b->importButton()));
        QVERIFY(keys::press(Qt::Key_Space));
        QTRY_VERIFY(!b);
        // 3 − 5 is held at 0; the nut return gives 100 + 1 = 101.
        QCOMPARE(stock(bolt), qint64(0)); // held at zero: the box was unchecked
        QCOMPARE(stock(nut), qint64(101));
        QCOMPARE(count(*db, "Sales"), 1);
        QCOMPARE(count(*bench, "BenchRegister"), 0);
        QVERIFY(w->isEnabled());

        // A failing import says so and keeps the lines; Esc closes.
        addLine({QStringLiteral("E-2"), bolt, 1.5, 1});
        prompter.inputs << Password;
        w->menuAction(QStringLiteral("POS bench"))->trigger();
        b = c->benchRegisterWindow();
        QVERIFY(b);
        QVERIFY(QTest::qWaitForWindowActive(b));
        const int asked = int(prompter.asked.size());
        QVERIFY(keys::tabTo(b->importButton()));
        QVERIFY(keys::press(Qt::Key_Space));
        QCOMPARE(prompter.asked.size(), asked + 1);
        QCOMPARE(prompter.texts().last(),
                 QStringLiteral("Bench invoice \"E-2\" has no total in the bench register (table InvoiceTotal).\n\n"
                                "Nothing was imported; the bench register is unchanged."));
        QVERIFY(b);
        QCOMPARE(b->grid()->model()->rowCount(), 1);
        QVERIFY(b->importButton()->isEnabled());
        QVERIFY(!b->progressBar()->isVisible());
        QVERIFY(keys::press(Qt::Key_Escape));
        QTRY_VERIFY(!b);

        // The file gone: the reason, and no window.
        bench.reset();
        // The remove must succeed; the bench connection was released first.
        QVERIFY(QFile::remove(benchPath()));
        prompter.inputs << Password;
        w->menuAction(QStringLiteral("POS bench"))->trigger();
        QVERIFY(!c->benchRegisterWindow());
        QVERIFY(prompter.texts().last().startsWith(QStringLiteral("The bench register file was not found:")));
        QVERIFY(w->isEnabled());
    }
};

// Builds the test's main function, and the moc include supplies the Q_OBJECT code for a class
// defined in this .cpp.
QTEST_MAIN(TstBenchRegister)
#include "tst_benchregister.moc"
