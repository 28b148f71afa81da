// Telling our database from everything else without writing to it: another program's file is
// never switched to another journal mode or stamped, a damaged file of ours and a locked one
// are told apart from a missing one, and the program's own files are not readable by everyone.
#include "TestSupport.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ValueFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>
#include <sqlite3.h>

using namespace stockora;
using Recognition = Schema::Recognition;
// Registers the recognition kind with Qt's meta-type system, so that kinds_data can use it as a
// column type and kinds can fetch it with QFETCH.
Q_DECLARE_METATYPE(Schema::Recognition)

namespace {

// Opens the file with plain SQLite, which creates it if it is absent, and runs the whole script.
// It returns true only if both the open and every statement succeed. The handle is closed either
// way, so the file is not held open afterwards.
bool run(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A SHA-256 of every byte of the file, or an empty array if it cannot be opened. Comparing two
// digests shows whether anything in the file changed.
QByteArray digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

} // namespace

class TstRecognise : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a preparation, the expected kind, the text the reason must contain on a file,
    // and the text it must contain on a server.
    void kinds_data()
    {
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<Recognition>("expected");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("serverReason");
        // An empty preparation keeps the fixture's fresh database. "remove", "junk", "foreign" and
        // "unreachable" are handled by name, and any other text runs as SQL on the database.
        QTest::newRow("fresh database") << "" << Recognition::Ours << "" << "";
        QTest::newRow("no file") << "remove" << Recognition::Missing << "was not found" << "is empty";
        QTest::newRow("not a database") << "junk" << Recognition::Foreign << "not a Stockora database" << "";
        QTest::newRow("another program's tables") << "foreign" << Recognition::Foreign << "not a Stockora database"
                                                  << "not a Stockora database";
        QTest::newRow("a table dropped") << "DROP TABLE UserPref;" << Recognition::Damaged << "UserPref is missing"
                                         << "UserPref is missing";
        QTest::newRow("settings row deleted") << "DELETE FROM Init;" << Recognition::Damaged << "table Init is missing"
                                              << "table Init is missing";
        QTest::newRow("a table of another shape") << "DROP TABLE Location; CREATE TABLE Location (x INTEGER);"
                                                  << Recognition::Foreign << "Location is not laid out as ours"
                                                  << "Location is not laid out as ours";
        // Only a server can be out of reach, so a file skips this row.
        QTest::newRow("server out of reach") << "unreachable" << Recognition::Busy << "" << "cannot be reached";
    }
    void kinds()
    {
        QFETCH(QString, prepare);
        QFETCH(Recognition, expected);
        QFETCH(QString, reason);
        QFETCH(QString, serverReason);
        test::ProgramFolderFixture folder;
        QString file = folder.database();
        // On a server the same cases are built in its database. "remove" and "foreign" first empty
        // the public schema, and "foreign" then adds another program's tables. "unreachable"
        // leaves the data alone and points the target at a closed port with a five-second connect
        // timeout.
        if (test::onServer()) {
            if (prepare == QLatin1String("junk"))
                QSKIP("a file's own bytes");
            reason = serverReason;
            Database db;
            db.open(file);
            QString script = prepare;
            if (prepare == QLatin1String("remove") || prepare == QLatin1String("foreign"))
                script = QStringLiteral("DROP SCHEMA public CASCADE; CREATE SCHEMA public;");
            if (prepare == QLatin1String("foreign"))
                script += QStringLiteral("CREATE TABLE Parts (sku TEXT, qty INTEGER); CREATE TABLE Init (k TEXT, v TEXT);"
                                         "INSERT INTO Init VALUES ('a', 'b');");
            if (prepare == QLatin1String("unreachable"))
                file = Database::serverTarget(QStringLiteral("host=127.0.0.1 port=9 connect_timeout=5"));
            else
                for (const QString &statement : script.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                    db.exec(statement + (statement.contains(QLatin1String("DROP TABLE")) ? QStringLiteral(" CASCADE") : QString()));
        } else if (prepare == QLatin1String("unreachable")) {
            QSKIP("a server's");
        } else if (prepare == QLatin1String("remove")) {
            QFile::remove(file);
        } else if (prepare == QLatin1String("junk")) {
            QFile::remove(file);
            // After the database is removed, GL.mdb is given 4096 bytes of one letter, which
            // SQLite cannot read as a database.
            QVERIFY(folder.write(QStringLiteral("GL.mdb"), QByteArray(4096, 'j')));
        } else if (prepare == QLatin1String("foreign")) {
            QFile::remove(file);
            // This other program's file is in WAL mode and has its own Init table with one row.
            // Its layout differs from ours, so recognise must call it foreign rather than damaged.
            QVERIFY(run(file, "PRAGMA journal_mode=WAL; CREATE TABLE Parts (sku TEXT, qty INTEGER);"
                              "CREATE TABLE Init (k TEXT, v TEXT); INSERT INTO Init VALUES ('a', 'b');"));
        } else if (!prepare.isEmpty()) {
            QVERIFY(run(file, prepare.toUtf8().constData()));
        }
        QString why;
        // recognise returns the kind and writes its reason into why. The reason must contain the
        // row's text, and it is printed if it does not.
        QCOMPARE(Schema::recognise(file, &why), expected);
        QVERIFY2(why.contains(reason), qPrintable(why));
    }

    // Looking at another program's file changes nothing in it: not its journal mode, not its
    // version stamp, not a byte.
    void foreignFileUntouched()
    {
        if (test::onServer())
            QSKIP("a file's");
        test::ProgramFolderFixture folder;
        const QString file = folder.database();
        QFile::remove(file);
        // Another program's file in WAL mode, with its version stamp at 0.
        QVERIFY(run(file, "PRAGMA journal_mode=WAL; CREATE TABLE Parts (sku TEXT); PRAGMA user_version = 0;"));
        // A TRUNCATE checkpoint moves the WAL's pages into the main file and empties the -wal
        // file. The digest of the main file then covers all of the content.
        QVERIFY(run(file, "PRAGMA wal_checkpoint(TRUNCATE);"));
        const QByteArray before = digest(file);
        QCOMPARE(Schema::recognise(file), Recognition::Foreign);
        QCOMPARE(digest(file), before);
        sqlite3 *db = nullptr;
        // The file is opened read-only, so this check cannot change the journal mode it reads. The
        // mode must still be wal.
        QCOMPARE(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))), QByteArray("wal"));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    // A file another workstation keeps locked is busy, not missing and not foreign.
    void lockedIsBusy()
    {
        if (test::onServer())
            QSKIP("a file's");
        test::ProgramFolderFixture folder;
        sqlite3 *holder = nullptr;
        QCOMPARE(sqlite3_open(folder.database().toUtf8().constData(), &holder), SQLITE_OK);
        // An exclusive transaction with an uncommitted change keeps every other connection from
        // reading the file until the rollback.
        QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE; UPDATE Init SET F1 = 'x';", nullptr, nullptr, nullptr), SQLITE_OK);
        QString why;
        // A locked file must come back as Busy, with a reason that says it is in use, and not as
        // Missing or Foreign.
        QCOMPARE(Schema::recognise(folder.database(), &why, 0), Recognition::Busy);
        QVERIFY2(why.contains(QStringLiteral("in use")), qPrintable(why));
        sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        // Once the lock is gone the same file is recognised as ours. This shows that the lock
        // alone made it Busy.
        QCOMPARE(Schema::recognise(folder.database(), nullptr, 0), Recognition::Ours);
    }

    // The database and the settings files are the owner's and the group's only.
    void filesNotReadableByOthers()
    {
        if (test::onServer())
            QSKIP("a file's");
        test::ProgramFolderFixture folder;
        // The three "others" bits. Each checked file must have none of them set.
        const auto others = QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(folder.database()) & others, QFileDevice::Permissions());
        // A settings file written through ValueFile must get the same permissions as the database.
        QVERIFY(ValueFile::write(folder.file(QStringLiteral("x.ini")), {QStringLiteral("1")}));
        QCOMPARE(QFile::permissions(folder.file(QStringLiteral("x.ini"))) & others, QFileDevice::Permissions());
        // The group keeps read access to the database.
        QVERIFY(QFile::permissions(folder.database()) & QFileDevice::ReadGroup);
    }
};

QTEST_MAIN(TstRecognise)
#include "tst_recognise.moc"
