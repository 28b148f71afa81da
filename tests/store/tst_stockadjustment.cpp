// The sales stock-adjustment switch: what a stored decision means, and what each of the
// operator's four choices writes (the switch, and the old-record mark on the sales entered).
#include "TestSupport.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StockAdjustment.h"

#include <QSqlQuery>
#include <QtTest>

using namespace stockora;
using StockAdjustment::Choice;

// Registering the enum lets QTest::addColumn<Choice> and QFETCH carry a Choice through the data
// rows of choices().
Q_DECLARE_METATYPE(stockora::StockAdjustment::Choice)

class TstStockAdjustment : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> folder;
    // The database and settings are rebuilt for each test function by init(), so rows inserted in
    // one data row never reach the next.
    std::unique_ptr<Database> db;
    // The settings are a RecordSet over the Init row; StockAdjustment::stored reads them, so they
    // must be refreshed after any direct write to Init.
    std::unique_ptr<RecordSet> settings;

    // The mark column of every sale, in OrderNo order; the expected lists in choices() are
    // compared position by position against this.
    QStringList marks()
    {
        QStringList out;
        QSqlQuery q = db->exec(QStringLiteral("SELECT F26 FROM Sales ORDER BY OrderNo"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Reads the switch straight from the table, past the RecordSet, so a check sees what was
    // really written and not a cached row.
    QVariant storedSwitch() { return db->scalar(QStringLiteral("SELECT F17 FROM Init")); }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        settings = std::make_unique<RecordSet>(db.get());
        settings->setRecordSource(QStringLiteral("Init"));
        settings->refresh();
    }
    // The order of teardown matters: the settings hold a raw pointer to the database, and the
    // database file lives in the folder.
    void cleanup()
    {
        settings.reset();
        db.reset();
        folder.reset();
    }

    // Null and empty text both read as never decided. Among these rows only "Disabled" reads as
    // off; any other text reads as on.
    void storedDecision_data()
    {
        QTest::addColumn<QVariant>("field");
        QTest::addColumn<bool>("decided");
        QTest::addColumn<bool>("on");
        QTest::newRow("never asked") << QVariant() << false << false;
        QTest::newRow("empty") << QVariant(QString()) << false << false;
        QTest::newRow("enabled") << QVariant(QStringLiteral("Enabled")) << true << true;
        QTest::newRow("disabled") << QVariant(QStringLiteral("Disabled")) << true << false;
        QTest::newRow("any other text counts on") << QVariant(QStringLiteral("yes")) << true << true;
    }
    void storedDecision()
    {
        QFETCH(QVariant, field);
        QFETCH(bool, decided);
        QFETCH(bool, on);
        // Without the refresh below, the settings would still hold the row loaded by init().
        db->exec(QStringLiteral("UPDATE Init SET F17 = ?"), {field});
        settings->refresh();
        const std::optional<bool> stored = StockAdjustment::stored(*settings);
        QCOMPARE(stored.has_value(), decided);
        if (decided)
            QCOMPARE(*stored, on);
    }

    void choices_data()
    {
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("marks");
        // Only OnForNewSales marks the existing sales, and it overwrites the "Stock decreased"
        // mark as well. OffForNow stores nothing, so the question is asked again.
        const QStringList old = {"Old Record", "Old Record"};
        const QStringList untouched = {"", "Stock decreased"};
        QTest::newRow("on, old sales marked") << Choice::OnForNewSales << true << QVariant("Enabled") << old;
        QTest::newRow("on for all sales") << Choice::OnForAllSales << true << QVariant("Enabled") << untouched;
        QTest::newRow("off forever") << Choice::OffForever << false << QVariant("Disabled") << untouched;
        QTest::newRow("off for now: asked again") << Choice::OffForNow << false << QVariant() << untouched;
    }
    void choices()
    {
        QFETCH(Choice, choice);
        QFETCH(bool, on);
        QFETCH(QVariant, stored);
        QFETCH(QStringList, marks);
        // Two sales with different marks: one blank and one already marked. This shows which
        // choices rewrite existing marks and which leave them as they were.
        db->exec(QStringLiteral("INSERT INTO Sales (CustomerName, F26) VALUES ('A', '')"));
        db->exec(QStringLiteral("INSERT INTO Sales (CustomerName, F26) VALUES ('B', 'Stock decreased')"));

        // apply returns whether the switch is now on.
        QCOMPARE(StockAdjustment::apply(*db, *settings, choice), on);
        QCOMPARE(this->marks(), marks);
        // Both the text and the nullness are checked, since a null value and an empty string both
        // give the same empty toString().
        QCOMPARE(storedSwitch().toString(), stored.toString());
        QCOMPARE(storedSwitch().isNull(), stored.isNull());
        // The settings row shown to the rest of the program says the same.
        QCOMPARE(StockAdjustment::stored(*settings).has_value(), !stored.isNull());
    }

    // A refused write leaves the old sales unmarked: mark and switch land together or not at all.
    void refusedWriteMarksNothing()
    {
        db->exec(QStringLiteral("INSERT INTO Sales (CustomerName, F26) VALUES ('A', '')"));
        // The refusal sits on Init, not on Sales. A blank mark afterwards therefore shows that the
        // mark written to Sales was rolled back together with the failed write to the switch.
        test::refuseWrites(*db, QStringLiteral("refuse"), QStringLiteral("BEFORE UPDATE ON Init"), QStringLiteral("refused"));
        QVERIFY_THROWS_EXCEPTION(DbError, StockAdjustment::apply(*db, *settings, Choice::OnForNewSales));
        // The one sale still holds the blank mark it was inserted with.
        QCOMPARE(marks(), QStringList{QString()});
        QVERIFY(storedSwitch().isNull());
    }
};

// QTEST_MAIN builds an application object and runs every private slot, calling init and cleanup
// around each.
QTEST_MAIN(TstStockAdjustment)
#include "tst_stockadjustment.moc"
