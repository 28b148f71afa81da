// The record store on a real database file: positions, the first-match rule, unique refusal,
// case-insensitive lookup, bookmarks, exact counts, partial updates, locking and views.
#include "Keys.h"
#include "TestSupport.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "ui/FieldBinder.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QLabel>
#include <QLineEdit>

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <QtTest>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace stockora;
namespace keys = stockora::test::keys;

class TestRecordSet : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;

    void addPart(const QString &name, const QString &vendor, int stock = 0, const QString &category = {})
    {
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, Vendor, InStock, Category) VALUES (?, ?, ?, ?)"),
                 {name, vendor, stock, category});
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        addPart(QStringLiteral("BOLT"), QStringLiteral("ACME"), 10);
        addPart(QStringLiteral("NUT"), QStringLiteral("Bravo"), 5);
        addPart(QStringLiteral("WASHER"), QStringLiteral("acme"), 7);
    }
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    void fieldsByNameAndPosition()
    {
        RecordSet rs(db.get());
        rs.open(QStringLiteral("Parts"));
        QCOMPARE(rs.fieldCount(), int(PartsField::FieldCount));
        QCOMPARE(rs.value(PartsField::PartName).toString(), QStringLiteral("BOLT"));
        QCOMPARE(rs.value(QStringLiteral("partname")), rs.value(PartsField::PartName));
        QCOMPARE(rs.value(PartsField::InStock).toInt(), 10);
        QVERIFY_THROWS_EXCEPTION(DbError, rs.value(QStringLiteral("NoSuchField")));
    }

    // Name lookups ignore letter case and the first row in table order wins.
    void caseInsensitiveFirstMatch()
    {
        RecordSet rs(db.get());
        rs.open(QStringLiteral("select * from Parts where Vendor = ?"), {QStringLiteral("Acme")});
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.text(QStringLiteral("PartName")), QStringLiteral("BOLT"));
        rs.open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("washer")});
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(PartsField::Vendor), QStringLiteral("acme"));
    }

    // A value holding quotes and SQL is only ever data.
    void valuesAreNeverSql()
    {
        const QString nasty = QStringLiteral("X' OR '1'='1\"; DROP TABLE Parts; --");
        addPart(nasty, QStringLiteral("V"));
        RecordSet rs(db.get());
        rs.open(QStringLiteral("select * from Parts where PartName = ?"), {nasty});
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(PartsField::PartName), nasty);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Parts")).toInt(), 4);
    }

    void uniqueNameRefused_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("add") << true;
        QTest::newRow("rename") << false;
    }
    void uniqueNameRefused()
    {
        QFETCH(bool, adding);
        RecordSet rs(db.get());
        rs.open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("NUT")});
        adding ? rs.addNew() : rs.edit();
        rs.setValue(QStringLiteral("PartName"), QStringLiteral("bolt"));
        try {
            rs.update();
            QFAIL("a repeated name was accepted");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::DuplicateValue);
        }
        rs.cancelUpdate();
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Parts WHERE PartName = 'NUT'")).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Parts")).toInt(), 3);
    }

    void countsPositionsAndEnd()
    {
        RecordSet rs(db.get());
        QSignalSpy moved(&rs, &RecordSet::repositioned);
        rs.open(QStringLiteral("select * from Parts order by PartName DESC"));
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.text(1), QStringLiteral("WASHER"));
        rs.moveLast();
        QCOMPARE(rs.absolutePosition(), 2);
        QCOMPARE(rs.text(1), QStringLiteral("BOLT"));
        rs.moveNext();
        QVERIFY(rs.eof());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.moveNext());
        rs.setAbsolutePosition(1);
        QCOMPARE(rs.text(1), QStringLiteral("NUT"));
        QCOMPARE(moved.count(), 4); // refresh, last, next, position 1

        rs.open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("none")});
        QCOMPARE(rs.recordCount(), 0);
        QVERIFY(rs.eof());
        try {
            rs.value(1);
            QFAIL("an empty result had a row");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::NoCurrentRow);
        }
    }

    void malformedSource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("syntax") << QStringLiteral("select * from Parts where PartID = = 1");
        QTest::newRow("unknown column") << QStringLiteral("select * from Parts where Nothing = 1");
        QTest::newRow("unknown table") << QStringLiteral("NoSuchTable");
    }
    void malformedSource()
    {
        QFETCH(QString, source);
        RecordSet rs(db.get());
        try {
            rs.open(source);
            QFAIL("a malformed record source ran");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::MalformedSource);
        }
    }

    // A new row gets its counter, becomes the last-modified bookmark, and the row that was
    // current stays current.
    void addNewAndBookmark()
    {
        RecordSet rs(db.get());
        rs.open(QStringLiteral("Parts"));
        rs.moveNext();
        rs.addNew();
        rs.setValue(QStringLiteral("PartName"), QStringLiteral("SCREW"));
        rs.setValue(QStringLiteral("UnitPrice"), 1.234567);
        rs.update();
        QCOMPARE(rs.text(1), QStringLiteral("NUT"));
        QCOMPARE(rs.recordCount(), 4);
        rs.setBookmark(rs.lastModified());
        QCOMPARE(rs.text(1), QStringLiteral("SCREW"));
        QCOMPARE(rs.value(0).toInt(), 4);
        QCOMPARE(rs.value(QStringLiteral("UnitPrice")).toDouble(), 1.2346); // money keeps four decimals
        QCOMPARE(rs.value(QStringLiteral("InStock")).toInt(), 0);           // table default
    }

    // Two workstations edit different fields of one row: both changes stay.
    void updateWritesOnlyAssignedFields()
    {
        Database other;
        other.open(folder->database());
        RecordSet a(db.get()), b(&other);
        a.open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("BOLT")});
        b.open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("BOLT")});
        a.edit();
        b.edit();
        a.setValue(QStringLiteral("Description"), QStringLiteral("hex bolt"));
        b.setValue(QStringLiteral("Note"), QStringLiteral("keep dry"));
        a.update();
        b.update();
        a.refresh();
        QCOMPARE(a.text(QStringLiteral("Description")), QStringLiteral("hex bolt"));
        QCOMPARE(a.text(QStringLiteral("Note")), QStringLiteral("keep dry"));
    }

    // A row read after another workstation changed it shows the change.
    void moveReadsCurrentValues()
    {
        RecordSet rs(db.get());
        rs.open(QStringLiteral("Parts"));
        db->exec(QStringLiteral("UPDATE Parts SET InStock = 99 WHERE PartName = 'NUT'"));
        rs.moveNext();
        QCOMPARE(rs.value(QStringLiteral("InStock")).toInt(), 99);
    }

    void deleteKeepsPlace()
    {
        RecordSet rs(db.get());
        rs.open(QStringLiteral("Parts"));
        rs.moveNext();
        rs.remove();
        QVERIFY(!rs.hasCurrentRow());
        QCOMPARE(rs.recordCount(), 2);
        rs.moveNext();
        QCOMPARE(rs.text(1), QStringLiteral("WASHER"));
    }

    void booleansAndDatesAsStored()
    {
        db->exec(QStringLiteral("INSERT INTO Orders (VendorName) VALUES ('ACME')"));
        RecordSet rs(db.get());
        rs.open(QStringLiteral("Orders"));
        rs.edit();
        rs.setValue(QStringLiteral("Received"), true);
        rs.setValue(QStringLiteral("OrderDate"), QDate(2026, 2, 1));
        rs.update();
        QCOMPARE(db->scalar(QStringLiteral("SELECT Received FROM Orders")).toInt(), -1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT OrderDate FROM Orders")).toString(), QStringLiteral("2026-02-01"));
        QVERIFY(rs.isTrue(QStringLiteral("Received")));
        QVERIFY(!rs.isTrue(QStringLiteral("OrderComplet")));
    }

    // A saved query over Parts keeps the table's positions and its rows write to Parts.
    void viewRowsUpdateBaseTable()
    {
        addPart(QStringLiteral("KIT"), QStringLiteral("Own"), 1, QStringLiteral("PRODUCTS"));
        RecordSet rs(db.get());
        rs.open(QStringLiteral("OurProducts"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.fieldNames().mid(0, PartsField::FieldCount).join(QLatin1Char(',')),
                 db->columns(QStringLiteral("Parts")).join(QLatin1Char(',')));
        QCOMPARE(rs.text(PartsField::PartName), QStringLiteral("KIT"));
        rs.edit();
        rs.setValue(PartsField::InStock, 12);
        rs.update();
        QCOMPARE(db->scalar(QStringLiteral("SELECT InStock FROM Parts WHERE PartName = 'KIT'")).toInt(), 12);
    }

    void readOnlySummaries()
    {
        RecordSet rs(db.get());
        rs.open(QStringLiteral("select Vendor, count(*) from Parts group by Vendor"));
        QCOMPARE(rs.recordCount(), 2); // ACME and acme are one vendor
        QVERIFY(!rs.isUpdatable());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.edit());
    }

    void transactionAllOrNothing()
    {
        try {
            db->transaction([&] {
                db->exec(QStringLiteral("UPDATE Parts SET InStock = 0"));
                addPart(QStringLiteral("nut"), QStringLiteral("dup")); // repeats a name: fails
            });
            QFAIL("the failing transaction succeeded");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::DuplicateValue);
        }
        QCOMPARE(db->scalar(QStringLiteral("SELECT InStock FROM Parts WHERE PartName = 'BOLT'")).toInt(), 10);
        QVERIFY(!db->inTransaction());
    }

    // A second workstation that finds the file locked waits for the lock instead of failing.
    void secondConnectionWaitsForLock_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("waits") << 10000 << true;
        QTest::newRow("no wait fails") << 0 << false;
    }
    void secondConnectionWaitsForLock()
    {
        QFETCH(int, timeoutMs);
        QFETCH(bool, succeeds);
        // This thread plays the other workstation holding the lock of the row (on a file: of
        // the whole file); the writer runs on its own thread, and the lock is let go only once
        // the writer has started (with a timeout it is then waiting) or has failed (without
        // one). No step waits for a fixed time.
        Database holder;
        holder.open(folder->database());
        holder.exec(holder.onServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
        holder.exec(QStringLiteral("UPDATE Parts SET InStock = 1 WHERE PartName = 'NUT'"));
        std::mutex m;
        std::condition_variable changed;
        bool started = false, done = false, ok = false;
        DbError::Kind kind = DbError::Other;
        const QString file = folder->database();
        std::thread writer([&] {
            Database second;
            second.open(file, timeoutMs);
            {
                std::lock_guard lock(m);
                started = true;
            }
            changed.notify_all();
            bool wrote = true;
            try {
                second.exec(QStringLiteral("UPDATE Parts SET InStock = InStock + 2 WHERE PartName IN ('BOLT', 'NUT')"));
            } catch (const DbError &e) {
                wrote = false;
                kind = e.kind();
            }
            second.close();
            std::lock_guard lock(m);
            ok = wrote;
            done = true;
            changed.notify_all();
        });
        {
            std::unique_lock lock(m);
            if (timeoutMs > 0)
                changed.wait(lock, [&] { return started; });
            else
                changed.wait(lock, [&] { return done; }); // fails while the lock is held
        }
        holder.exec(QStringLiteral("COMMIT"));
        holder.close();
        writer.join();
        QCOMPARE(ok, succeeds);
        if (!succeeds)
            QCOMPARE(kind, DbError::Busy);
        // the waiting writer's change lands on top of the holder's; a refused one not at all
        QCOMPARE(db->scalar(QStringLiteral("SELECT InStock FROM Parts WHERE PartName = 'NUT'")).toInt(), succeeds ? 3 : 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT InStock FROM Parts WHERE PartName = 'BOLT'")).toInt(), succeeds ? 12 : 10);
    }

    void savedQueryNamesAreQuoted()
    {
        const QString category = QStringLiteral("Tools'; DROP TABLE Parts; --");
        const QString name = QStringLiteral("Products_") + category;
        db->createView(name, QStringLiteral("SELECT * FROM BOM WHERE Category = ") + Database::quoteLiteral(category));
        QVERIFY(db->hasView(name));
        QVERIFY(db->hasTable(QStringLiteral("Parts")));
        db->dropView(name);
        QVERIFY(!db->hasView(name));
    }

    void foreignFileRefused()
    {
        folder->write(QStringLiteral("junk.mdb"), QByteArray(4096, 'x'));
        Database d;
        QVERIFY_THROWS_EXCEPTION(DbError, d.open(folder->file(QStringLiteral("junk.mdb"))));
        QVERIFY_THROWS_EXCEPTION(DbError, d.open(folder->file(QStringLiteral("missing.mdb"))));
        QVERIFY(!QFile::exists(folder->file(QStringLiteral("missing.mdb"))));
    }

    // Bound boxes follow the current row and write what the operator typed when it is left.
    // Another workstation holds the lock past the busy timeout while the row moves: the row is
    // read once (not once a box), the reason is said once, the interface is told of the wait
    // and of its end.
    void lockedRowReadOnce()
    {
        if (db->onServer())
            QSKIP("on a server, readers never wait for a writer");
        QWidget form;
        QList<QLineEdit *> boxes;
        auto *layout = new QVBoxLayout(&form);
        test::ScriptedPrompter prompter;
        Database locked;
        locked.open(folder->database(), 20);
        RecordSet rs(&locked);
        FieldBinder binder(&rs, &prompter);
        for (const char *field : {"PartName", "Description", "InStock", "UnitPrice", "Category", "Location"}) {
            boxes << new QLineEdit(&form);
            layout->addWidget(boxes.last());
            binder.bind(boxes.last(), QString::fromLatin1(field));
        }
        rs.open(QStringLiteral("Parts")); // a table source reads each row when it is shown
        QCOMPARE(boxes[0]->text(), QStringLiteral("BOLT"));

        QList<bool> told;
        Database::setWaitingNotifier([&](bool waiting) { told << waiting; });
        sqlite3 *holder = nullptr;
        QCOMPARE(sqlite3_open(folder->database().toUtf8().constData(), &holder), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE; UPDATE Parts SET InStock = 7;", nullptr, nullptr, nullptr), SQLITE_OK);
        rs.moveNext();
        sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        Database::setWaitingNotifier({});
        QCOMPARE(told, (QList<bool>{true, false})); // one wait for the whole row
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked[0].text.contains(QStringLiteral("locked")), qPrintable(prompter.asked[0].text));
        for (QLineEdit *box : std::as_const(boxes))
            QVERIFY(box->text().isEmpty());
        // the next move reads again
        rs.moveFirst();
        QCOMPARE(boxes[0]->text(), QStringLiteral("BOLT"));
    }

    void boundBoxes()
    {
        // The boxes sit in a window of their own, so that keys reach them as typed.
        QWidget form;
        auto *name = new QLineEdit(&form);
        auto *description = new QLineEdit(&form);
        auto *id = new QLabel(&form);
        auto *layout = new QVBoxLayout(&form);
        for (QWidget *box : {static_cast<QWidget *>(name), static_cast<QWidget *>(description), static_cast<QWidget *>(id)})
            layout->addWidget(box);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        test::ScriptedPrompter prompter;
        RecordSet rs(db.get());
        FieldBinder binder(&rs, &prompter);
        binder.bind(name, QStringLiteral("PartName"));
        binder.bind(description, QStringLiteral("Description"));
        binder.bind(id, QStringLiteral("PartID"));
        rs.open(QStringLiteral("Parts"));
        QCOMPARE(name->text(), QStringLiteral("BOLT"));
        QCOMPARE(id->text(), QStringLiteral("1"));
        QVERIFY(keys::typeInto(description, QStringLiteral("hex")));
        rs.moveNext();
        QCOMPARE(name->text(), QStringLiteral("NUT"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT Description FROM Parts WHERE PartID = 1")).toString(), QStringLiteral("hex"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT PartName FROM Parts WHERE PartID = 1")).toString(), QStringLiteral("BOLT"));

        // A refused write is reported and the row keeps its value.
        QVERIFY(keys::clickInto(name));
        QVERIFY(keys::pressIn(name, Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::typeIn(name, QStringLiteral("bolt")));
        QVERIFY(!binder.save());
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY(prompter.asked[0].text.startsWith(QStringLiteral("Data error event hit err:")));
        QCOMPARE(db->scalar(QStringLiteral("SELECT PartName FROM Parts WHERE PartID = 2")).toString(), QStringLiteral("NUT"));

        rs.open(QStringLiteral("select * from Parts where PartID = ?"), {999});
        QCOMPARE(name->text(), QString());
    }

    // A lookup reads its row with its key, as the row becomes current: a change written here
    // before the first field is read shows at once, another workstation's on the next move.
    void rowReadWithItsKeyShowsLaterChanges_data()
    {
        QTest::addColumn<bool>("otherWorkstation");
        QTest::newRow("this workstation") << false;
        QTest::newRow("another workstation") << true;
    }
    void rowReadWithItsKeyShowsLaterChanges()
    {
        QFETCH(bool, otherWorkstation);
        Database other;
        other.open(folder->database());
        RecordSet rs(db.get());
        rs.open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("nut")});
        QCOMPARE(rs.recordCount(), 1);
        (otherWorkstation ? other : *db).exec(QStringLiteral("UPDATE Parts SET InStock = 42 WHERE PartName = 'NUT'"));
        if (otherWorkstation)
            rs.moveFirst();
        QCOMPARE(rs.value(QStringLiteral("InStock")).toInt(), 42);
        rs.open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("bolt")});
        QCOMPARE(rs.value(QStringLiteral("InStock")).toInt(), 10);
        QCOMPARE(rs.text(QStringLiteral("Vendor")), QStringLiteral("ACME"));
    }

    // Sources of one row and of several, with and without their own order or limit, give the
    // same rows and the same current row.
    void sourcesOfOneAndSeveralRows_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("none") << "select * from Parts where PartID = ?" << QVariantList{-1} << QStringList();
        QTest::newRow("one") << "select * from Parts where PartName = ?" << QVariantList{"washer"} << QStringList{"WASHER"};
        QTest::newRow("two") << "select * from Parts where Vendor = ?" << QVariantList{"acme"} << QStringList{"BOLT", "WASHER"};
        QTest::newRow("ordered") << "select * from Parts where InStock > ? order by InStock desc;" << QVariantList{0}
                                 << QStringList{"BOLT", "WASHER", "NUT"};
        QTest::newRow("limited") << "select * from Parts order by PartName desc limit 2" << QVariantList()
                                 << QStringList{"WASHER", "NUT"};
        QTest::newRow("saved query") << "select * from PartsByVend" << QVariantList() << QStringList();
    }
    void sourcesOfOneAndSeveralRows()
    {
        QFETCH(QString, source);
        QFETCH(QVariantList, params);
        QFETCH(QStringList, names);
        RecordSet rs(db.get());
        for (int round = 0; round < 2; ++round) { // the second time with kept statements
            rs.open(source, params);
            QStringList seen;
            for (; !rs.eof(); rs.moveNext())
                seen << rs.text(QStringLiteral("PartName"));
            QCOMPARE(seen, names);
        }
    }

    // A statement in use is not handed out again: the same text run while its rows are read
    // gets a statement of its own, and both read their own rows.
    void sameStatementWhileItsRowsAreRead()
    {
        const QString sql = QStringLiteral("SELECT PartName FROM Parts WHERE InStock >= ? ORDER BY PartName");
        QSqlQuery outer = db->exec(sql, {6});
        QStringList seen;
        while (outer.next()) {
            QSqlQuery inner = db->exec(sql, {0});
            QStringList all;
            while (inner.next())
                all << inner.value(0).toString();
            QCOMPARE(all, QStringList({"BOLT", "NUT", "WASHER"}));
            seen << outer.value(0).toString();
        }
        QCOMPARE(seen, QStringList({"BOLT", "WASHER"}));
        // Bound values of one run never reach the next one.
        QVERIFY_THROWS_EXCEPTION(DbError, db->exec(sql));
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Parts WHERE InStock >= ?"), {8}).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Parts WHERE InStock >= ?"), {QVariant()}).toInt(), 0);
    }

    // A saved query changed by another workstation: once the schema is read again, the kept
    // statements follow the new columns.
    void savedQueryChangedElsewhere()
    {
        db->createView(QStringLiteral("Mine"), QStringLiteral("SELECT PartID, PartName FROM Parts"));
        RecordSet rs(db.get());
        rs.open(QStringLiteral("select * from Mine where PartName = ?"), {QStringLiteral("NUT")});
        QCOMPARE(rs.fieldCount(), 2);
        Database other;
        other.open(folder->database());
        other.dropView(QStringLiteral("Mine"));
        other.createView(QStringLiteral("Mine"), QStringLiteral("SELECT PartID, PartName, Vendor FROM Parts"));
        db->forgetSchema();
        rs.open(QStringLiteral("select * from Mine where PartName = ?"), {QStringLiteral("NUT")});
        QCOMPARE(rs.fieldCount(), 3);
        QCOMPARE(rs.text(QStringLiteral("Vendor")), QStringLiteral("Bravo"));
        // A statement the engine cannot prepare any more is refused as before.
        other.dropView(QStringLiteral("Mine"));
        QVERIFY_THROWS_EXCEPTION(DbError, db->exec(QStringLiteral("SELECT * FROM Mine")));
    }

    // Errors keep their classes and the engine's words whichever way a statement ran.
    void errorsKeepTheirClasses()
    {
        try {
            db->exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES (?)"), {QStringLiteral("bolt")});
            QFAIL("a repeated name was stored");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::DuplicateValue);
            const QString words = db->onServer() ? QStringLiteral("duplicate key value violates unique constraint \"parts_partname\"\n"
                                                                  "Key (partname)=(bolt) already exists.")
                                                 : QStringLiteral("UNIQUE constraint failed: Parts.PartName");
            QVERIFY2(e.text().contains(words), qPrintable(e.text()));
        }
        try {
            db->exec(QStringLiteral("SELECT NoSuchField FROM Parts"));
            QFAIL("a wrong column was read");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::MalformedSource);
            QCOMPARE(e.text(), db->onServer() ? QStringLiteral("column \"nosuchfield\" does not exist")
                                              : QStringLiteral("no such column: NoSuchField"));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, db->exec(QStringLiteral("SELECT 1; SELECT 2")));
        // Text, numbers, NULL and dates go in and come out as the driver gives them.
        QSqlQuery q = db->exec(QStringLiteral("SELECT ?, ?, ?, ?, ?, ?"),
                               {QStringLiteral("Zoë"), 7, 2.5, QString(), QDate(2026, 3, 1), QByteArray("\x01\x02", 2)});
        QVERIFY(q.next());
        QCOMPARE(q.value(0), QVariant(QStringLiteral("Zoë")));
        QCOMPARE(q.value(1).toLongLong(), 7);
        QCOMPARE(q.value(2), QVariant(2.5));
        QVERIFY(q.isNull(3));
        QCOMPARE(q.value(3).typeId(), int(QMetaType::QString));
        QCOMPARE(q.value(4), QVariant(QStringLiteral("2026-03-01")));
        QCOMPARE(q.value(5), QVariant(QByteArray("\x01\x02", 2)));
        QVERIFY(!q.next());
        QSqlQuery insert = db->exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES (?)"), {QStringLiteral("X")});
        QCOMPARE(insert.numRowsAffected(), 1);
        const qint64 next = db->insert(QStringLiteral("INSERT INTO Category (CategoryName) VALUES (?)"), {QStringLiteral("Y")},
                                       QStringLiteral("CatId"));
        QCOMPARE(next, db->scalar(QStringLiteral("SELECT max(CatId) FROM Category")).toLongLong());
        QCOMPARE(db->scalar(QStringLiteral("SELECT CategoryName FROM Category WHERE CatId = ?"), {next}).toString(), QStringLiteral("Y"));
    }

    // A value whose type only the value itself tells (the server cannot prepare "? IS NULL"),
    // inside a transaction, with a statement run many times around it: every write lands.
    void statementsOfEveryShapeInATransaction()
    {
        db->transaction([&] {
            for (int i = 0; i < 3; ++i) {
                db->exec(QStringLiteral("UPDATE Parts SET LowQty = ? WHERE PartName = ?"), {i, QStringLiteral("NUT")});
                db->exec(QStringLiteral("UPDATE Parts SET Note = ? WHERE ? IS NULL AND PartName = ?"),
                         {QStringLiteral("n%1").arg(i), QVariant(), QStringLiteral("BOLT")});
            }
        });
        QCOMPARE(db->scalar(QStringLiteral("SELECT LowQty FROM Parts WHERE PartName = 'NUT'")).toInt(), 2);
        QCOMPARE(db->scalar(QStringLiteral("SELECT Note FROM Parts WHERE PartName = 'BOLT'")).toString(), QStringLiteral("n2"));
        // a saved query that changes its columns under a statement prepared on it
        db->createView(QStringLiteral("Mine"), QStringLiteral("SELECT PartID, PartName FROM Parts"));
        QCOMPARE(db->exec(QStringLiteral("SELECT * FROM Mine WHERE PartName = ?"), {QStringLiteral("NUT")}).record().count(), 2);
        Database other;
        other.open(folder->database());
        other.dropView(QStringLiteral("Mine"));
        other.createView(QStringLiteral("Mine"), QStringLiteral("SELECT PartID, PartName, Vendor FROM Parts"));
        QSqlQuery q = db->exec(QStringLiteral("SELECT * FROM Mine WHERE PartName = ?"), {QStringLiteral("NUT")});
        QCOMPARE(q.record().count(), 3);
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toString(), QStringLiteral("Bravo"));
    }

    // Closing with a query still held releases the file: it can be opened and written again.
    void closeWithQueryHeld()
    {
        QSqlQuery held = db->exec(QStringLiteral("SELECT PartName FROM Parts"));
        QVERIFY(held.next());
        db->close();
        QVERIFY(!held.next());
        db->open(folder->database());
        db->exec(QStringLiteral("UPDATE Parts SET InStock = 1"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT sum(InStock) FROM Parts")).toInt(), 3);
    }

    // The server drops the connection (restarted, or the network came and went): the step
    // that meets it is told so and changes nothing; the next one connects again and works.
    void serverConnectionLostAndFound()
    {
        if (!db->onServer())
            QSKIP("a server's connection");
        const qint64 pid = db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        Database admin;
        admin.open(folder->database());
        QVERIFY(admin.scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
        try {
            db->exec(QStringLiteral("UPDATE Parts SET InStock = 99"));
            QFAIL("a write on a lost connection was taken for done");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Unreachable);
            QVERIFY2(e.text().contains(QStringLiteral("cannot be reached")), qPrintable(e.text()));
        }
        QCOMPARE(admin.scalar(QStringLiteral("SELECT count(*) FROM Parts WHERE InStock = 99")).toInt(), 0);
        db->exec(QStringLiteral("UPDATE Parts SET InStock = 7 WHERE PartName = 'NUT'"));
        QCOMPARE(admin.scalar(QStringLiteral("SELECT InStock FROM Parts WHERE PartName = 'NUT'")).toInt(), 7);
    }

    // A workstation that moves from the file to a server (or back) in one run: what was made
    // of a record source for one engine is not used on the other.
    void sameSourceOnTheOtherEngine()
    {
        if (!db->onServer())
            QSKIP("needs a server as well as a file");
        const QString file = folder->file(QStringLiteral("other.mdb"));
        QVERIFY(Schema::createDatabase(file));
        for (const QString &target : {file, folder->database(), file}) {
            Database d;
            d.open(target);
            RecordSet rs(&d);
            rs.open(QStringLiteral("UserPref"));
            rs.addNew();
            rs.setValue(QStringLiteral("LoginName"), QStringLiteral("clerk"));
            rs.update();
            rs.open(QStringLiteral("select * from UserPref where LoginName = ?"), {QStringLiteral("clerk")});
            QVERIFY(rs.hasCurrentRow());
        }
    }

    // A file of an older release is brought up to the current version in place.
    void olderFileUpgraded()
    {
        if (db->onServer())
            QSKIP("a file's upgrade");
        db->exec(QStringLiteral("PRAGMA user_version = 0"));
        db->close();
        QVERIFY(Schema::upgrade(folder->database()));
        db->open(folder->database());
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::currentVersion());
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM Parts")).toInt(), 3);
    }
};

QTEST_MAIN(TestRecordSet)
#include "tst_recordset.moc"
