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
        // This thread plays the other workstation holding the write lock; the writer runs on its
        // own thread, and the lock is let go only once the writer has started (with a timeout
        // it is then waiting) or has failed (without one). No step waits for a fixed time.
        const QByteArray path = folder->database().toUtf8();
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open(path.constData(), &h), SQLITE_OK);
        QCOMPARE(sqlite3_exec(h, "BEGIN IMMEDIATE; UPDATE Parts SET InStock = 1 WHERE PartName = 'NUT';", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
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
                second.exec(QStringLiteral("UPDATE Parts SET InStock = 2 WHERE PartName = 'BOLT'"));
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
        sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        writer.join();
        QCOMPARE(ok, succeeds);
        if (!succeeds)
            QCOMPARE(kind, DbError::Busy);
        QCOMPARE(db->scalar(QStringLiteral("SELECT InStock FROM Parts WHERE PartName = 'NUT'")).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT InStock FROM Parts WHERE PartName = 'BOLT'")).toInt(), succeeds ? 2 : 10);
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

    // A file of an older release is brought up to the current version in place.
    void olderFileUpgraded()
    {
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
