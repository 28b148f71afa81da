// A listing read whole (selectRows) or row by row (eachRow) gives the same values, of the same
// kinds, as reading the query value by value, on either engine: numbers, switches, texts, empty
// values and the server's NUMERIC; a refused statement is a DbError, and the connection goes on
// afterwards.
#include "TestSupport.h"
#include "store/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace stockora;

class TstSelectRows : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;

    QList<QVariantList> byValue(const QString &sql, const QVariantList &params)
    {
        QSqlQuery q = db->exec(sql, params);
        QList<QVariantList> rows;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows << row;
        }
        return rows;
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        db->exec(QStringLiteral("INSERT INTO Sales (CustomerName, Net, Total, SameAddress, Note) VALUES (?, ?, ?, ?, ?)"),
                 {QStringLiteral("Émile's \"shop\""), 12.5, 0.0001, true, QVariant()});
        db->exec(QStringLiteral("INSERT INTO Sales (CustomerName, Net, Total, SameAddress, Note) VALUES (?, ?, ?, ?, ?)"),
                 {QStringLiteral("B"), QVariant(), 99999999.9999, false, QStringLiteral("line 1\nline 2")});
    }
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    void sameAsValueByValue()
    {
        const QString sql = QStringLiteral("SELECT OrderNo, CustomerName, Net, Total, SameAddress, Note, NULL AS Missing "
                                           "FROM Sales WHERE CustomerName <> ? ORDER BY OrderNo");
        const QVariantList params{QStringLiteral("nobody")};
        const QList<QVariantList> whole = db->selectRows(sql, params);
        const QList<QVariantList> one = byValue(sql, params);
        QCOMPARE(whole.size(), 2);
        QCOMPARE(whole.size(), one.size());
        for (int r = 0; r < whole.size(); ++r) {
            QCOMPARE(whole[r].size(), 7);
            for (int c = 0; c < 7; ++c) {
                QCOMPARE(whole[r][c].isNull(), one[r][c].isNull());
                QCOMPARE(whole[r][c].toString(), one[r][c].toString());
            }
        }
        QCOMPARE(whole[0][1].toString(), QStringLiteral("Émile's \"shop\""));
        QCOMPARE(whole[0][2].toDouble(), 12.5);
        QVERIFY(whole[0][4].toInt() != 0); // a switch: -1 or 1 by engine, as it was stored
        QCOMPARE(whole[1][4].toInt(), 0);
        QVERIFY(whole[1][2].isNull());
        QCOMPARE(whole[1][3].toDouble(), 99999999.9999);
        QCOMPARE(whole[1][5].toString(), QStringLiteral("line 1\nline 2"));
        QVERIFY(db->selectRows(QStringLiteral("SELECT OrderNo FROM Sales WHERE CustomerName = ?"), {QStringLiteral("x")}).isEmpty());
    }

    // Each value as text, number and whole number reads as the same QVariant's conversions.
    void rowViewAsTheValues()
    {
        db->exec(QStringLiteral("INSERT INTO Sales (CustomerName, Net, Total, SameAddress, Note) VALUES (?, ?, ?, ?, ?)"),
                 {QStringLiteral("12.75"), -3.0, 1e-7, true, QStringLiteral("")});
        const QString sql = QStringLiteral("SELECT OrderNo, CustomerName, Net, Total, SameAddress, Note, NULL AS Missing "
                                           "FROM Sales ORDER BY OrderNo");
        const QList<QVariantList> one = byValue(sql, {});
        int r = 0;
        db->eachRow(sql, {}, [&](const RowView &row) {
            QCOMPARE(row.columns(), 7);
            for (int c = 0; c < 7; ++c) {
                const QVariant &v = one.at(r).at(c);
                QCOMPARE(row.isNull(c), v.isNull());
                QCOMPARE(row.text(c), v.isNull() ? QString() : v.toString());
                QCOMPARE(row.number(c), v.toDouble());
                QCOMPARE(row.whole(c), v.toLongLong());
                QCOMPARE(row.value(c).toString(), v.toString());
            }
            QCOMPARE(row.isSet(4), r != 1);
            ++r;
        });
        QCOMPARE(r, 3);
        // No row: nothing handed over; a refusal is a DbError, and what the reader throws reaches
        // the caller with the connection still usable.
        db->eachRow(QStringLiteral("SELECT OrderNo FROM Sales WHERE CustomerName = ?"), {QStringLiteral("x")},
                    [](const RowView &) { QFAIL("no row was expected"); });
        QVERIFY_THROWS_EXCEPTION(DbError, db->eachRow(QStringLiteral("SELECT NoSuchField FROM Sales"), {}, [](const RowView &) {}));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, db->eachRow(sql, {}, [](const RowView &) { throw std::runtime_error("stop"); }));
        // The engine failing after the first row is an error, not a shorter listing.
        const QString failsLater = QStringLiteral("SELECT CASE WHEN OrderNo > (SELECT min(OrderNo) FROM Sales) "
                                                  "THEN abs(OrderNo - OrderNo - 9223372036854775807 - 1) ELSE 1 END "
                                                  "FROM Sales ORDER BY OrderNo");
        QVERIFY_THROWS_EXCEPTION(DbError, db->selectRows(failsLater));
        QVERIFY_THROWS_EXCEPTION(DbError, db->eachRow(failsLater, {}, [](const RowView &) {}));
        QCOMPARE(db->selectRows(QStringLiteral("SELECT count(*) FROM Sales")).value(0).value(0).toInt(), 3);
    }

    void refusedThenGoesOn()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, db->selectRows(QStringLiteral("SELECT NoSuchField FROM Sales")));
        QCOMPARE(db->selectRows(QStringLiteral("SELECT count(*) FROM Sales")).value(0).value(0).toInt(), 2);
        // inside a transaction the refusal ends it, as any refused statement does
        QVERIFY_THROWS_EXCEPTION(DbError, db->transaction([&] { db->selectRows(QStringLiteral("SELECT NoSuchField FROM Sales")); }));
        QCOMPARE(db->selectRows(QStringLiteral("SELECT count(*) FROM Sales")).value(0).value(0).toInt(), 2);
    }

    // A listing asked again with other values (a server keeps its plan): each value counts as
    // its literal would in the text, so both engines answer alike whatever kind it comes as.
    void valuesAsTheirLiterals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("withKept"); // with a row named "kept", no order number given
        const QString byNumber = QStringLiteral("SELECT count(*) FROM Sales WHERE OrderNo = ?");
        QTest::newRow("whole number") << byNumber << QVariantList{1} << 1 << 1;
        QTest::newRow("whole number as a double") << byNumber << QVariantList{1.0} << 1 << 1;
        QTest::newRow("fraction against whole numbers") << byNumber << QVariantList{1.5} << 0 << 0;
        QTest::newRow("beyond four bytes") << QStringLiteral("SELECT count(*) FROM Sales WHERE OrderNo < ?")
                                           << QVariantList{Q_INT64_C(5000000000)} << 2 << 3;
        QTest::newRow("negative") << QStringLiteral("SELECT count(*) FROM Sales WHERE OrderNo > ?") << QVariantList{-7} << 2 << 3;
        QTest::newRow("text with a quote") << QStringLiteral("SELECT count(*) FROM Sales WHERE CustomerName = ?")
                                           << QVariantList{QStringLiteral("Émile's \"shop\"")} << 1 << 1;
        QTest::newRow("a switch") << QStringLiteral("SELECT count(*) FROM Sales WHERE SameAddress = ?") << QVariantList{false} << 1 << 1;
        QTest::newRow("no value") << QStringLiteral("SELECT count(*) FROM Sales WHERE coalesce(Note, 'none') = coalesce(?, 'none')")
                                  << QVariantList{QVariant()} << 1 << 2;
        // the server cannot tell a bare value's type: the text goes with its literal instead
        QTest::newRow("value of no type") << QStringLiteral("SELECT count(*) FROM Sales WHERE ? IS NULL")
                                          << QVariantList{QVariant()} << 2 << 3;
        QTest::newRow("a page") << QStringLiteral("SELECT count(*) FROM (SELECT OrderNo FROM Sales WHERE OrderNo > ? "
                                                  "ORDER BY OrderNo LIMIT ?) AS page")
                                << QVariantList{0, 1} << 1 << 1;
    }
    void valuesAsTheirLiterals()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(int, count);
        QFETCH(int, withKept);
        for (int round = 0; round < 2; ++round) // made, then taken again
            QCOMPARE(db->selectRows(sql, params).value(0).value(0).toInt(), count);
        // inside a transaction too: a text the server will not take as it stands spoils nothing
        db->transaction([&] {
            db->exec(QStringLiteral("INSERT INTO Sales (CustomerName) VALUES ('kept')"));
            QCOMPARE(db->selectRows(sql, params).value(0).value(0).toInt(), withKept);
        });
        QCOMPARE(db->selectRows(QStringLiteral("SELECT count(*) FROM Sales WHERE CustomerName = 'kept'")).value(0).value(0).toInt(), 1);
    }

    // A table that gains a column under a listing asked before: the listing shows it at once.
    void tableChangedUnderAListing()
    {
        const QString sql = QStringLiteral("SELECT * FROM Category WHERE CategoryName <> ?");
        db->exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES ('HW')"));
        const int before = db->selectRows(sql, {QStringLiteral("x")}).value(0).size();
        QVERIFY(before > 0);
        db->exec(QStringLiteral("ALTER TABLE Category ADD COLUMN Extra INTEGER"));
        QCOMPARE(db->selectRows(sql, {QStringLiteral("x")}).value(0).size(), before + 1);
        QCOMPARE(db->selectRows(sql, {QStringLiteral("y")}).value(0).size(), before + 1);
    }
};

QTEST_MAIN(TstSelectRows)
#include "tst_selectrows.moc"
