// A database whose counter stayed behind the rows the layout delivered with their keys (server
// databases laid out before the counters were moved on) gives the next row a new key once
// opened again, instead of refusing it as a repeated one.
#include "TestSupport.h"
#include "store/Database.h"

#include <QtTest>

using namespace stockora;

class TstServerCounters : public QObject
{
    Q_OBJECT

private slots:
    void counterBehindIsMovedOn()
    {
        test::ProgramFolderFixture folder;
        {
            Database db;
            db.open(folder.database());
            if (test::onServer())
                db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('productscategories', 'id'), 1, false)"));
        }
        Database db;
        db.open(folder.database());
        const qint64 id = db.insert(QStringLiteral("INSERT INTO ProductsCategories (ProductCategory, \"Query\") VALUES (?, ?)"),
                                    {QStringLiteral("Bolts"), QStringLiteral("Products_Bolts")}, QStringLiteral("ID"));
        QVERIFY(id > 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM ProductsCategories")).toInt(), 2);
    }
};

QTEST_MAIN(TstServerCounters)
#include "tst_servercounters.moc"
