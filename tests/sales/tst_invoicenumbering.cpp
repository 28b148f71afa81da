// The numbers an order gets when its first document prints: the invoice number as the options
// build it, the packing-slip number, the empty dates filled, numbers given once, and two
// workstations printing at once never giving one number twice.
#include "TestSupport.h"
#include "sales/InvoiceNumbering.h"
#include "store/Database.h"

#include <QSet>
#include <QtTest>

#include <thread>

using namespace stockora;

// Each test opens a fresh program folder and database, so counters start over: the first invoice
// given is "1" and the first packing slip "PS1", as givenOnce shows.
class TstInvoiceNumbering : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    // Fixed so date checks are exact: empty InvoiceDate and OrderDate become 2026-03-15, and
    // TermDate 30 days on becomes 2026-04-14.
    const QDate today = QDate(2026, 3, 15);

    // Empty arguments are stored as NULL rather than as empty text. The new OrderNo is returned.
    qint64 order(const QString &customer, const QString &invoiceNo = {}, const QString &shipDate = {})
    {
        return db->insert(QStringLiteral("INSERT INTO Sales (CustomerName, InvoiceNo, ShipDate) VALUES (?, ?, ?)"),
                          {customer, invoiceNo.isEmpty() ? QVariant() : QVariant(invoiceNo),
                           shipDate.isEmpty() ? QVariant() : QVariant(shipDate)},
                          QStringLiteral("OrderNo"));
    }
    // The column name is spliced into the SQL text, so it must be a real column of Sales; only the
    // order number is bound.
    QVariant field(qint64 orderNo, const char *name)
    {
        return db->scalar(QStringLiteral("SELECT %1 FROM Sales WHERE OrderNo = ?").arg(QString::fromLatin1(name)), {orderNo});
    }
    // The query has no WHERE clause; the tests read the options table as one row, where NextInvNo
    // is the next invoice number and F13 the next packing-slip number as text.
    QVariant option(const char *name)
    {
        return db->scalar(QStringLiteral("SELECT %1 FROM Invoice_PackList_Options").arg(QString::fromLatin1(name)));
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        // Two customers share the name Smith; numbers() expects the first one's CustNo, 0125, in
        // the invoice, never 9999.
        db->exec(QStringLiteral("INSERT INTO Customers (Name, CustNo) VALUES ('Smith', '0125'), ('Smith', '9999')"));
    }
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    void numbers_data()
    {
        QTest::addColumn<bool>("initial");
        QTest::addColumn<bool>("number");
        QTest::addColumn<bool>("dash");
        QTest::addColumn<QString>("zeros");
        QTest::addColumn<qint64>("next");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("sample");
        // Tracing the first row: initial "S" from Smith, CustNo "0125", a dash, then 42 padded to
        // the five digits of "00000" gives "S0125-00042". A single "0" or an empty pattern leaves
        // 42 or 7 as is.
        QTest::newRow("every option") << true << true << true << "00000" << qint64(42) << "S0125-00042" << "S0125-00042";
        QTest::newRow("one zero pads nothing") << true << true << true << "0" << qint64(42) << "S0125-42" << "S0125-42";
        QTest::newRow("all off") << false << false << false << "0" << qint64(7) << "7" << "7";
        QTest::newRow("dash only") << false << false << true << "" << qint64(7) << "-7" << "-7";
        QTest::newRow("a longer number is never cut") << false << false << false << "000" << qint64(12345) << "12345" << "12345";
        QTest::newRow("initial and zeros") << true << false << false << "0000" << qint64(9) << "S0009" << "S0009";
    }
    void numbers()
    {
        QFETCH(bool, initial);
        QFETCH(bool, number);
        QFETCH(bool, dash);
        QFETCH(QString, zeros);
        QFETCH(qint64, next);
        QFETCH(QString, invoice);
        QFETCH(QString, sample);
        // sample() works from the options alone and must match what numbering an order for Smith
        // 0125 gives.
        InvoiceNumbering n;
        n.customerInitial = initial;
        n.customerNumber = number;
        n.dash = dash;
        n.zeros = zeros;
        n.nextInvoice = next;
        QCOMPARE(n.sample(), sample);
        // through the database: the first customer of the name gives its number
        db->exec(QStringLiteral("UPDATE Invoice_PackList_Options SET NextInvNo = ?, CustNameFirstChar = ?, CutNumber = ?, "
                                "Dash = ?, LZero = ?, F13 = '5'"),
                 {next, initial ? -1 : 0, number ? -1 : 0, dash ? -1 : 0, zeros});
        const qint64 no = order(QStringLiteral("Smith"));
        const GivenNumbers given = numberOrderForPrinting(*db, no, today);
        QCOMPARE(given.invoiceNo, invoice);
        QCOMPARE(field(no, "InvoiceNo").toString(), invoice);
        QCOMPARE(given.packingSlipNo, QStringLiteral("PS") + InvoiceNumbering::padded(5, zeros));
        QCOMPARE(option("NextInvNo").toLongLong(), next + 1);
        QCOMPARE(option("F13").toString(), QStringLiteral("6"));
    }

    // Dates still empty are filled (the terms 30 days on), one already there stays; numbers
    // given once are kept and the counters do not move again; an order numbered elsewhere
    // keeps its invoice number and still gets its packing slip.
    void givenOnce()
    {
        // The ship date is already set here, so only the empty dates may be filled.
        const qint64 no = order(QStringLiteral("Smith"), {}, QStringLiteral("2026-03-01"));
        const GivenNumbers first = numberOrderForPrinting(*db, no, today);
        QVERIFY(first.invoiceGiven && first.packingSlipGiven);
        QCOMPARE(first.invoiceNo, QStringLiteral("1"));
        QCOMPARE(first.packingSlipNo, QStringLiteral("PS1"));
        QCOMPARE(field(no, "InvoiceDate").toString(), QStringLiteral("2026-03-15"));
        QCOMPARE(field(no, "OrderDate").toString(), QStringLiteral("2026-03-15"));
        QCOMPARE(field(no, "ShipDate").toString(), QStringLiteral("2026-03-01"));
        QCOMPARE(field(no, "TermDate").toString(), QStringLiteral("2026-04-14"));

        // A second call three days later must give nothing new. The flags are false, the same
        // number comes back, InvoiceDate keeps 2026-03-15, and both counters stay at 2.
        const GivenNumbers again = numberOrderForPrinting(*db, no, today.addDays(3));
        QVERIFY(!again.invoiceGiven && !again.packingSlipGiven);
        QCOMPARE(again.invoiceNo, first.invoiceNo);
        QCOMPARE(field(no, "InvoiceDate").toString(), QStringLiteral("2026-03-15"));
        QCOMPARE(option("NextInvNo").toInt(), 2);
        QCOMPARE(option("F13").toString(), QStringLiteral("2"));

        // A hand-typed invoice number is kept and NextInvNo stays at 2, but the slip counter still
        // moves, giving "PS2".
        const qint64 typed = order(QStringLiteral("Smith"), QStringLiteral("HAND-7"));
        const GivenNumbers slipOnly = numberOrderForPrinting(*db, typed, today);
        QVERIFY(!slipOnly.invoiceGiven && slipOnly.packingSlipGiven);
        QCOMPARE(field(typed, "InvoiceNo").toString(), QStringLiteral("HAND-7"));
        QCOMPARE(slipOnly.packingSlipNo, QStringLiteral("PS2"));
        QCOMPARE(option("NextInvNo").toInt(), 2);

        // Order 9999 does not exist; the call must throw DbError with NoCurrentRow, and the check
        // below shows no invoice number was used up.
        try {
            numberOrderForPrinting(*db, 9999, today);
            QFAIL("an order that is gone was numbered");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::NoCurrentRow);
        }
        QCOMPARE(option("NextInvNo").toInt(), 2);
    }

    // Two workstations numbering orders at the same time: every number once.
    void twoWorkstationsNeverShareANumber()
    {
        // Forty orders, numbered by two threads. Each thread has its own Database connection on
        // the same file and takes every second order, starting at k.
        QList<qint64> orders;
        for (int i = 0; i < 40; ++i)
            orders << order(QStringLiteral("Smith"));
        const QString target = folder->database();
        QStringList numbers[2];
        QString failures[2];
        // Errors are caught and saved as text per thread, then checked after join, because the
        // QtTest check macros are meant for the test's own thread.
        auto desk = [&](int k) {
            try {
                Database own;
                own.open(target);
                for (int i = k; i < orders.size(); i += 2)
                    numbers[k] << numberOrderForPrinting(own, orders.at(i), today).invoiceNo;
            } catch (const DbError &e) {
                failures[k] = e.text();
            }
        };
        std::thread a(desk, 0), b(desk, 1);
        a.join();
        b.join();
        QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(), qPrintable(failures[0] + failures[1]));
        const QStringList all = numbers[0] + numbers[1];
        // All 40 invoice numbers must be distinct, and NextInvNo must have moved once per order,
        // from 1 to 41.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 40);
        QCOMPARE(option("NextInvNo").toInt(), 41);
    }
};

QTEST_MAIN(TstInvoiceNumbering)
#include "tst_invoicenumbering.moc"
