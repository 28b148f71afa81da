// A listing read whole (selectRows) gives the same values, of the same kinds, as reading the
// query value by value, on either engine: numbers, switches, texts, empty values and the
// server's NUMERIC; a refused statement is a DbError, and the connection goes on afterwards.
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

    void refusedThenGoesOn()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, db->selectRows(QStringLiteral("SELECT NoSuchField FROM Sales")));
        QCOMPARE(db->selectRows(QStringLiteral("SELECT count(*) FROM Sales")).value(0).value(0).toInt(), 2);
        // inside a transaction the refusal ends it, as any refused statement does
        QVERIFY_THROWS_EXCEPTION(DbError, db->transaction([&] { db->selectRows(QStringLiteral("SELECT NoSuchField FROM Sales")); }));
        QCOMPARE(db->selectRows(QStringLiteral("SELECT count(*) FROM Sales")).value(0).value(0).toInt(), 2);
    }
};

QTEST_MAIN(TstSelectRows)
#include "tst_selectrows.moc"
