// Location copies: the free name (one more period each time, within the 45-character limit),
// what the new row carries, and that its best-price row comes with it.
#include "TestSupport.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "items/LocationCopies.h"

#include <QSqlQuery>
#include <QtTest>

using namespace stockora;

class TstLocationCopies : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;

    void addPart(const QString &name)
    {
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, InStock, Location) VALUES (?, 12, 'Shelf A')"), {name});
    }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return db->scalar(sql, params).toInt();
    }
    QStringList namesLike(const QString &prefix)
    {
        QStringList out;
        QSqlQuery q = db->exec(QStringLiteral("SELECT PartName FROM Parts WHERE PartName LIKE ? || '%' ORDER BY PartID"),
                               {prefix});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    LocationCopyResult copy(const QString &base)
    {
        return addLocationCopy(*db, base, {}, {});
    }

private slots:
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

    // One period, then two; a deleted copy's name is free again; letter case does not make a
    // name free.
    void nextFreeName()
    {
        addPart(QStringLiteral("BOLT"));
        QCOMPARE(copy(QStringLiteral("BOLT")).name, QStringLiteral("BOLT."));
        QCOMPARE(copy(QStringLiteral("BOLT")).name, QStringLiteral("BOLT.."));
        db->exec(QStringLiteral("DELETE FROM Parts WHERE PartName = 'BOLT.'"));
        QCOMPARE(copy(QStringLiteral("BOLT")).name, QStringLiteral("BOLT."));
        QCOMPARE(copy(QStringLiteral("bolt")).name, QStringLiteral("bolt..."));
        // A prefix search on the base name finds the base row and all its copies.
        QCOMPARE(namesLike(QStringLiteral("BOLT")), (QStringList{"BOLT", "BOLT..", "BOLT.", "bolt..."}));
    }

    // Base plus periods stay within 45 characters, but every base gets its first copy.
    void limit_data()
    {
        QTest::addColumn<int>("baseLength");
        QTest::addColumn<int>("copies");
        QTest::newRow("40 characters: five copies") << 40 << 5;
        QTest::newRow("44 characters: one copy") << 44 << 1;
        QTest::newRow("45 characters: still one copy") << 45 << 1;
        QTest::newRow("60 characters: still one copy") << 60 << 1;
    }
    void limit()
    {
        QFETCH(int, baseLength);
        QFETCH(int, copies);
        const QString base = QString(baseLength, QLatin1Char('W'));
        addPart(base);
        for (int i = 1; i <= copies; ++i) {
            const LocationCopyResult r = copy(base);
            QVERIFY(!r.limitReached);
            QCOMPARE(r.name, base + QString(i, QLatin1Char('.')));
        }
        const int rows = count(QStringLiteral("SELECT count(*) FROM Parts"));
        const LocationCopyResult refused = copy(base);
        QVERIFY(refused.limitReached);
        QVERIFY(refused.name.isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Parts")), rows);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM bestprice")), copies);
        QCOMPARE(kLocationLimitMessage, QStringLiteral("You have used the maximum number of locations for this item.!"));
    }

    // The copy carries category and unit price only when given; stock 0, no location, no
    // barcode even when the base has one (a scan keeps finding the base), nothing else.
    void copyCarries_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QVariant>("storedPrice");
        QTest::newRow("all given") << "Tools" << "12.50" << QVariant(12.5);
        QTest::newRow("none given") << "" << "" << QVariant(0);
        QTest::newRow("price text with trailing text") << "" << "7.25 $" << QVariant(7.25);
        QTest::newRow("price text without a number") << "" << "abc" << QVariant(0);
    }
    void copyCarries()
    {
        QFETCH(QString, category);
        QFETCH(QString, price);
        QFETCH(QVariant, storedPrice);
        addPart(QStringLiteral("SAW"));
        db->exec(QStringLiteral("UPDATE Parts SET Sp3 = '0123' WHERE PartName = 'SAW'"));
        const LocationCopyResult r = addLocationCopy(*db, QStringLiteral("SAW"), category, price);
        RecordSet rs(db.get());
        rs.open(QStringLiteral("select * from Parts where PartName = ?"), {r.name});
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value(QStringLiteral("InStock")).toInt(), 0);
        QVERIFY(rs.value(QStringLiteral("Location")).isNull());
        QCOMPARE(rs.value(QStringLiteral("UnitPrice")).toDouble(), storedPrice.toDouble());
        QCOMPARE(rs.value(QStringLiteral("Category")).isNull(), category.isEmpty());
        QCOMPARE(rs.text(QStringLiteral("Category")), category);
        QVERIFY(rs.value(QStringLiteral("Sp3")).isNull());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part = ?"), {r.name}), 1);
    }

    // The item row and its best-price row land together or not at all.
    void bothRowsOrNone()
    {
        addPart(QStringLiteral("FILE"));
        test::refuseWrites(*db, QStringLiteral("refuse"), QStringLiteral("BEFORE INSERT ON bestprice"), QStringLiteral("refused"));
        QVERIFY_THROWS_EXCEPTION(DbError, copy(QStringLiteral("FILE")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Parts")), 1);
        QVERIFY(!db->inTransaction());
    }
};

QTEST_MAIN(TstLocationCopies)
#include "tst_locationcopies.moc"
