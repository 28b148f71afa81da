// The stock history: every change of an item's stock leaves exactly one move, in the change's
// own transaction, with the reason and document of the path that made it; a refused or rolled
// back change, or a write that leaves the stock as it was, leaves none. An older database gets
// the table with its upgrade, on the file and on a server.
#include "TestSupport.h"

#include "items/NewItem.h"
#include "items/QuickEdit.h"
#include "maintenance/CsvTransfer.h"
#include "purchasing/PurchaseOrders.h"
#include "store/RowView.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "store/StockMoves.h"

#include <QTest>

using namespace stockora;
using namespace stockora::test;

class TestStockMoves : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;

    QStringList rows(const QString &sql) { return rowsAsText(*db, sql); }
    // The moves as "part|delta|after|reason|document", oldest first.
    QStringList moves()
    {
        return rows(QStringLiteral("SELECT PartName, Delta, InStockAfter, Reason, Document FROM StockMoves ORDER BY ID"));
    }
    qint64 addItem(const QString &name, int stock)
    {
        NewItem(*db).create(NewItemInput{name, {}, {}, QString::number(stock), QStringLiteral("2"), {}});
        return db->scalar(QStringLiteral("SELECT PartID FROM Parts WHERE PartName = ?"), {name}).toLongLong();
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        QVERIFY(db->tracesStock());
        db->setStockMoveOrigin(QStringLiteral("clerk"), QStringLiteral("counter-1"));
    }
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    // A new item with stock starts its history; one without stock does not.
    void newItemsStartTheirHistory()
    {
        addItem(QStringLiteral("BOLT"), 12);
        addItem(QStringLiteral("NUT"), 0);
        QCOMPARE(moves(), QStringList{QStringLiteral("BOLT|12|12|New item|<null>")});
        QCOMPARE(rows(QStringLiteral("SELECT UserName, Workstation, LENGTH(MovedAt) FROM StockMoves")),
                 QStringList{QStringLiteral("clerk|counter-1|19")});
    }

    // The reason holds while its guard lives; a change without one is typed in place. Other
    // fields, and a stock written as it was, leave no move.
    void reasonsAndChangesWithoutMoves()
    {
        const qint64 id = addItem(QStringLiteral("BOLT"), 10);
        {
            const StockMoveReason reason(*db, StockMoves::calculator());
            db->exec(QStringLiteral("UPDATE Parts SET InStock = InStock - 3 WHERE PartID = ?"), {id});
        }
        db->exec(QStringLiteral("UPDATE Parts SET InStock = 9 WHERE PartID = ?"), {id});
        db->exec(QStringLiteral("UPDATE Parts SET InStock = 9, UnitPrice = 5 WHERE PartID = ?"), {id});
        db->exec(QStringLiteral("UPDATE Parts SET Note = 'x' WHERE PartID = ?"), {id});
        QCOMPARE(moves(), (QStringList{QStringLiteral("BOLT|10|10|New item|<null>"), QStringLiteral("BOLT|-3|7|Stock calculator|<null>"),
                                       QStringLiteral("BOLT|2|9|Typed in place|<null>")}));
    }

    // A change that does not land leaves no move, and neither does its reason linger.
    void rolledBackChangesLeaveNone()
    {
        const qint64 id = addItem(QStringLiteral("BOLT"), 10);
        try {
            db->transaction([&] {
                const StockMoveReason reason(*db, StockMoves::poReceived(), StockMoves::purchaseOrderDocument(7));
                db->exec(QStringLiteral("UPDATE Parts SET InStock = 50 WHERE PartID = ?"), {id});
                throw DbError(DbError::Other, QStringLiteral("refused"));
            });
        } catch (const DbError &) {
        }
        refuseWrites(*db, QStringLiteral("no_stock"), QStringLiteral("BEFORE UPDATE ON Parts"), QStringLiteral("disk full"));
        QVERIFY_THROWS_EXCEPTION(DbError, db->exec(QStringLiteral("UPDATE Parts SET InStock = 60 WHERE PartID = ?"), {id}));
        allowWrites(*db, QStringLiteral("no_stock"), QStringLiteral("Parts"));
        QCOMPARE(moves(), QStringList{QStringLiteral("BOLT|10|10|New item|<null>")});
        db->exec(QStringLiteral("UPDATE Parts SET InStock = 11 WHERE PartID = ?"), {id});
        QCOMPARE(moves().last(), QStringLiteral("BOLT|1|11|Typed in place|<null>"));
    }

    // The paths of the program each name themselves.
    void pathsNameTheirReason()
    {
        addItem(QStringLiteral("BOLT"), 10);
        addItem(QStringLiteral("NUT"), 4);

        // Receiving a confirmed purchase order: one move per line, with the order.
        const qint64 order = db->insert(QStringLiteral("INSERT INTO Orders (PO, VendorName, Total, Balance) VALUES ('P.O. 1', 'ACME', 30, 30)"),
                                        {}, QStringLiteral("OrderNo"));
        db->exec(QStringLiteral("INSERT INTO OrderDetails (OrderID, Part, Qty) VALUES (?, 'BOLT', 5), (?, 'NUT', 2)"), {order, order});
        PurchaseOrders orders(*db, TaxConfig());
        QCOMPARE(orders.receive(order, QDate(2026, 12, 1)), OrderResult::Done);

        // The quick editor.
        QuickEdit quick(*db);
        QVERIFY(quick.find(QStringLiteral("NUT")).isEmpty());
        QCOMPARE(quick.save(QStringLiteral("NUT"), {QStringLiteral("6"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0")},
                            {QStringLiteral("1"), QString(), QString(), QString()})
                     .kind,
                 QuickEdit::Result::Saved);

        // The spreadsheet import: an item updated, one added.
        QVERIFY(folder->write(QStringLiteral("in.csv"), "PartName,InStock\nBOLT,20\nWASHER,100\n"));
        QVERIFY(CsvTransfer::importFile(*db, folder->file(QStringLiteral("in.csv")), CsvTransfer::Table::Items,
                                        CsvTransfer::Existing::Update)
                    .ok);

        const QString po = StockMoves::purchaseOrderDocument(order);
        QCOMPARE(moves(), (QStringList{QStringLiteral("BOLT|10|10|New item|<null>"), QStringLiteral("NUT|4|4|New item|<null>"),
                                       QStringLiteral("BOLT|5|15|PO received|") + po, QStringLiteral("NUT|2|6|PO received|") + po,
                                       QStringLiteral("NUT|-5|1|Quick editor|<null>"), QStringLiteral("BOLT|5|20|CSV import|<null>"),
                                       QStringLiteral("WASHER|100|100|CSV import|<null>")}));
        // Every move's level after it is the item's stock now, for the last move of each.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM Parts p WHERE InStock <> (SELECT InStockAfter FROM StockMoves m "
                                     "WHERE m.PartID = p.PartID ORDER BY ID DESC LIMIT 1)")),
                 QStringList{QStringLiteral("0")});
    }

    // A database of the layout before the history: recognised, upgraded, then traced.
    void olderDatabaseGetsTheHistory()
    {
        addItem(QStringLiteral("BOLT"), 10);
        if (onServer()) {
            db->exec(QStringLiteral("DROP TRIGGER StockMoves_Parts ON Parts"));
            db->exec(QStringLiteral("DROP TABLE StockMoves"));
            db->exec(QStringLiteral("COMMENT ON TABLE Init IS %1").arg(Database::quoteLiteral(QStringLiteral("Stockora layout 3"))));
        } else {
            db->close();
            Database raw;
            raw.open(folder->database());
            raw.exec(QStringLiteral("DROP TABLE StockMoves"));
            raw.exec(QStringLiteral("PRAGMA user_version = 3"));
            raw.close();
        }
        db->close();
        QString why;
        QCOMPARE(Schema::recognise(folder->database(), &why), Schema::Recognition::Ours);
        db->open(folder->database());
        QVERIFY(!db->tracesStock());
        QCOMPARE(db->schemaVersion(), 3);
        db->close();
        QVERIFY2(Schema::upgrade(folder->database(), &why), qPrintable(why));
        db->open(folder->database());
        QCOMPARE(db->schemaVersion(), Schema::currentVersion());
        QVERIFY(db->tracesStock());
        QCOMPARE(moves(), QStringList());
        db->exec(QStringLiteral("UPDATE Parts SET InStock = 4"));
        QCOMPARE(moves(), QStringList{QStringLiteral("BOLT|-6|4|Typed in place|<null>")});
    }
};

QTEST_GUILESS_MAIN(TestStockMoves)
#include "tst_stockmoves.moc"
