// "BACKUP", "RESTORE" and "Copy/Install database to another location" on the setup tab, through
// real keys in the real program's main window on real files: a backup and a second one that
// replaces it, a restore that brings the backed-up rows back after a restart, Cancel, missing
// folders and files, a restore refused while another workstation has the database open, the
// installation into another folder (its "Pictures" folder reused) and an installation that
// fails and leaves "Rivazurod.ini" as it was. On a server: pg_dump and pg_restore.
#include "Keys.h"
#include "TestSupport.h"
#include "maintenance/BackupController.h"
#include "store/DatabaseCopy.h"
#include "store/Database.h"
#include "store/Session.h"
#include "store/Settings.h"
#include "store/WholeCopy.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/SetupTab.h"
#include "ui/startup/AppController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

#include <sqlite3.h>

using namespace stockora;
namespace keys = stockora::test::keys;

class TstBackup : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    test::ScriptedPrompter prompter;
    test::ScriptedFileChooser files;
    test::RecordingShell shell;
    test::FixedClock clock;
    std::unique_ptr<AppController> app;
    QString backupDir;

    Services services() { return {&prompter, &files, &shell, &clock, nullptr}; }

    QStringList items(const QString &target)
    {
        Database db;
        db.open(target);
        QStringList names;
        for (const QVariantList &row : db.selectRows(QStringLiteral("SELECT PartName FROM Parts ORDER BY PartName")))
            names << row.value(0).toString();
        return names;
    }
    QStringList items() { return items(folder->database()); }
    void addItem(const QString &name)
    {
        Database db;
        db.open(folder->database());
        db.exec(QStringLiteral("INSERT INTO Parts (PartName, InStock) VALUES (?, 3)"), {name});
    }
    void clearItems()
    {
        Database db;
        db.open(folder->database());
        db.exec(QStringLiteral("DELETE FROM Parts"));
    }
    MainWindow *main() { return app ? app->mainWindow() : nullptr; }

    // The program started on the fixture's folder, its setup tab showing (Alt+U).
    void start()
    {
        app = std::make_unique<AppController>(services(), [this](MainWindow &w, Session &loaded) { new BackupController(w, loaded, services()); });
        app->start();
        QTRY_VERIFY(main() && main()->isVisible());
        QVERIFY(keys::clickInto(main()->itemNameBox()));
        QVERIFY(keys::press(Qt::Key_U, Qt::AltModifier));
        QTRY_COMPARE(main()->tabs()->currentIndex(), int(MainWindow::SetupTabIndex));
        prompter.asked.clear();
    }
    // Types the backup folder as an operator does: into the box, then Tab away.
    void typeBackupFolder(const QString &dir)
    {
        QLineEdit *box = main()->setupTab()->backupFolder;
        QVERIFY(keys::clickInto(box));
        QVERIFY(keys::press(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::typeIn(box, dir));
        QVERIFY(keys::pressIn(box, Qt::Key_Tab));
    }
    void pressButton(QPushButton *button)
    {
        QVERIFY(keys::tabTo(button));
        QVERIFY(keys::pressIn(button, Qt::Key_Space));
    }
    QString iniFolder()
    {
        return AppConfig::readDbFolder(folder->file(QStringLiteral("Rivazurod.ini"))).value_or(QStringLiteral("<none>"));
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        QDir::setCurrent(folder->path());
        {
            Database db;
            db.open(folder->database());
            db.exec(QStringLiteral("UPDATE Init SET F17 = 'Enabled'"));
        }
        prompter = {};
        backupDir = folder->path() + QStringLiteral("backups");
        QVERIFY(QDir().mkpath(backupDir));
    }
    void cleanup()
    {
        app.reset();
        folder.reset();
    }

    // A folder typed without its separator is completed on leaving the box; the backup lands in
    // "Rivazurod.ibk" there; a second backup replaces the first without asking; the restore puts
    // the backed-up rows back after the main window's restart.
    void backupTwiceThenRestore()
    {
        if (test::onServer())
            QSKIP("the file's backup; the server's has its own test");
        addItem(QStringLiteral("FIRST"));
        start();
        typeBackupFolder(backupDir);
        QCOMPARE(main()->setupTab()->backupFolder->text(), backupDir + QDir::separator());
        pressButton(main()->setupTab()->backup);
        QCOMPARE(prompter.texts(), QStringList{BackupController::kBackedUp});
        const QString ibk = backupDir + QStringLiteral("/Rivazurod.ibk");
        QCOMPARE(items(ibk), QStringList{QStringLiteral("FIRST")});

        addItem(QStringLiteral("SECOND"));
        prompter.asked.clear();
        pressButton(main()->setupTab()->backup);
        QCOMPARE(prompter.texts(), QStringList{BackupController::kBackedUp});
        QCOMPARE(items(ibk), (QStringList{QStringLiteral("FIRST"), QStringLiteral("SECOND")}));
        QVERIFY(!QFile::exists(ibk + QStringLiteral(".part")));

        clearItems();
        prompter.asked.clear();
        prompter.answers << Prompter::Answer::Ok;
        QPointer<MainWindow> before = main();
        pressButton(main()->setupTab()->restore);
        QCOMPARE(prompter.asked.value(0).text, BackupController::kRestoreQuestion);
        QCOMPARE(prompter.asked.value(0).buttons, Prompter::Buttons::OkCancel);
        QTRY_VERIFY(!before);
        QTRY_VERIFY(main() && main()->isVisible());
        QTRY_COMPARE(prompter.texts().value(1), BackupController::kRestored);
        QCOMPARE(items(), (QStringList{QStringLiteral("FIRST"), QStringLiteral("SECOND")}));
        QVERIFY(!QFile::exists(DatabaseCopy::preparedRestoreFile(app->session()->databaseFile())));
        // The database the restore replaced is kept beside it, whole.
        QCOMPARE(items(DatabaseCopy::replacedByRestoreFile(app->session()->databaseFile())), QStringList());
    }

    // A backup with damaged pages is refused with the checker's findings before anything is
    // replaced: the database keeps every byte and the main window stays.
    void damagedBackupRefused()
    {
        if (test::onServer())
            QSKIP("the file's restore");
        {
            Database db;
            db.open(folder->database());
            db.transaction([&] {
                for (int i = 0; i < 5000; ++i)
                    db.exec(QStringLiteral("INSERT INTO Parts (PartName, Description, InStock) VALUES (?, ?, 3)"),
                            {QStringLiteral("ITEM %1").arg(i), QString(60, QLatin1Char('d'))});
            });
        }
        start();
        typeBackupFolder(backupDir);
        pressButton(main()->setupTab()->backup);
        QCOMPARE(prompter.texts(), QStringList{BackupController::kBackedUp});
        const QString ibk = backupDir + QStringLiteral("/Rivazurod.ibk");
        {
            // 200 bytes overwritten in each of 50 pages in the middle of the file.
            QFile f(ibk);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 pageSize = 4096;
            const qint64 pages = f.size() / pageSize;
            QVERIFY2(pages > 60, qPrintable(QString::number(pages)));
            const qint64 first = pages / 2 - 25;
            for (qint64 p = first; p < first + 50; ++p) {
                QVERIFY(f.seek(p * pageSize + 100));
                QCOMPARE(f.write(QByteArray(200, char(0x5a))), qint64(200));
            }
        }
        const QByteArray before = folder->read(QStringLiteral("GL.mdb"));
        prompter.asked.clear();
        prompter.answers << Prompter::Answer::Ok;
        QPointer<MainWindow> window = main();
        pressButton(main()->setupTab()->restore);
        QCOMPARE(prompter.asked.size(), 2);
        QVERIFY2(prompter.asked[1].text.startsWith(QStringLiteral("The backup file ")), qPrintable(prompter.asked[1].text));
        QVERIFY2(prompter.asked[1].text.contains(QStringLiteral("is damaged and was not restored")), qPrintable(prompter.asked[1].text));
        // The checker's own words follow.
        QVERIFY2(prompter.asked[1].text.split(QLatin1Char('\n')).size() >= 2, qPrintable(prompter.asked[1].text));
        QCOMPARE(prompter.asked[1].icon, Prompter::Icon::Critical);
        QCoreApplication::processEvents();
        QVERIFY(window && window->isVisible());
        QVERIFY(folder->read(QStringLiteral("GL.mdb")) == before);
        QVERIFY(!QFile::exists(DatabaseCopy::preparedRestoreFile(app->session()->databaseFile())));
        QVERIFY(!QFile::exists(DatabaseCopy::replacedByRestoreFile(app->session()->databaseFile())));
    }

    // Cancel at the question changes nothing and keeps the main window.
    void restoreCancelled()
    {
        if (test::onServer())
            QSKIP("the file's restore");
        addItem(QStringLiteral("KEPT"));
        start();
        typeBackupFolder(backupDir);
        pressButton(main()->setupTab()->backup);
        clearItems();
        addItem(QStringLiteral("NEWER"));
        prompter.asked.clear();
        prompter.answers << Prompter::Answer::Cancel;
        QPointer<MainWindow> before = main();
        pressButton(main()->setupTab()->restore);
        QCOMPARE(prompter.texts(), QStringList{BackupController::kRestoreQuestion});
        QCoreApplication::processEvents();
        QVERIFY(before && before->isVisible());
        QCOMPARE(items(), QStringList{QStringLiteral("NEWER")});
    }

    // Missing folders and files: "Path not found", and nothing changes.
    void pathNotFound()
    {
        if (test::onServer())
            QSKIP("the file's backup folder");
        addItem(QStringLiteral("KEPT"));
        start();
        typeBackupFolder(folder->path() + QStringLiteral("no such folder"));
        pressButton(main()->setupTab()->backup);
        QCOMPARE(prompter.texts(), QStringList{WholeCopy::kPathNotFound});
        QVERIFY(!QFileInfo::exists(folder->path() + QStringLiteral("no such folder")));

        // No backup file yet in an existing folder: the restore finds nothing to restore.
        typeBackupFolder(backupDir);
        prompter.asked.clear();
        prompter.answers << Prompter::Answer::Ok;
        QPointer<MainWindow> before = main();
        pressButton(main()->setupTab()->restore);
        QCOMPARE(prompter.texts(), (QStringList{BackupController::kRestoreQuestion, WholeCopy::kPathNotFound}));
        QVERIFY(before);
        QCOMPARE(items(), QStringList{QStringLiteral("KEPT")});
    }

    // Another workstation has the database open: the restore says so and changes nothing; once
    // that workstation has closed it, the restore goes through.
    void restoreRefusedWhileInUse()
    {
        if (test::onServer())
            QSKIP("the file's restore");
        addItem(QStringLiteral("BACKED UP"));
        start();
        typeBackupFolder(backupDir);
        pressButton(main()->setupTab()->backup);
        clearItems();
        addItem(QStringLiteral("LATER"));

        auto elsewhere = std::make_unique<DatabaseInUse>(app->session()->databaseFile());
        QVERIFY(elsewhere->held());
        prompter.asked.clear();
        prompter.answers << Prompter::Answer::Ok;
        QPointer<MainWindow> before = main();
        pressButton(main()->setupTab()->restore);
        QCOMPARE(prompter.asked.size(), 2);
        QVERIFY2(prompter.asked[1].text.contains(QStringLiteral("in use on another workstation")),
                 qPrintable(prompter.asked[1].text));
        QCOMPARE(prompter.asked[1].icon, Prompter::Icon::Critical);
        QVERIFY(before && before->isVisible());
        QCOMPARE(items(), QStringList{QStringLiteral("LATER")});

        elsewhere.reset();
        prompter.asked.clear();
        prompter.answers << Prompter::Answer::Ok;
        pressButton(main()->setupTab()->restore);
        QTRY_VERIFY(!before);
        QTRY_COMPARE(prompter.texts().value(1), BackupController::kRestored);
        QCOMPARE(items(), QStringList{QStringLiteral("BACKED UP")});
    }

    // The logic alone: a backup taken while another connection is in the middle of a write holds
    // the database as it was before that write, and that writer cannot commit until the copy is
    // done (its commit would change the file under the copy).
    void backupWhileAnotherWrites()
    {
        if (test::onServer())
            QSKIP("the file's online backup");
        addItem(QStringLiteral("COMMITTED"));
        sqlite3 *writer = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(folder->database()).constData(), &writer), SQLITE_OK);
        const auto closeWriter = qScopeGuard([writer] { sqlite3_close(writer); });
        QCOMPARE(sqlite3_exec(writer, "BEGIN IMMEDIATE; INSERT INTO Parts (PartName) VALUES ('UNCOMMITTED')", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QString error;
        const QString copy = backupDir + QStringLiteral("/copy.mdb");
        int calls = 0;
        int commitDuringCopy = SQLITE_OK;
        QVERIFY2(DatabaseCopy::copyLive(
                     folder->database(), copy,
                     [&](qint64, qint64) {
                         if (++calls == 1)
                             commitDuringCopy = sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
                         return true;
                     },
                     &error),
                 qPrintable(error));
        QCOMPARE(commitDuringCopy, SQLITE_BUSY);
        QCOMPARE(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY(calls > 0);
        QCOMPARE(items(copy), QStringList{QStringLiteral("COMMITTED")});
        QCOMPARE(items(), (QStringList{QStringLiteral("COMMITTED"), QStringLiteral("UNCOMMITTED")}));
        // Cancelled: the target stays as it was.
        QVERIFY(!DatabaseCopy::copyLive(folder->database(), copy, [](qint64, qint64) { return false; }, &error));
        QCOMPARE(items(copy), QStringList{QStringLiteral("COMMITTED")});
        QVERIFY(!QFile::exists(copy + QStringLiteral(".part")));
    }

    // A database kept with a write-ahead log (an older file, another tool's setting) is copied
    // with what is still in its log, and the copy is an ordinary file of this program.
    void backupOfWriteAheadLoggedFile()
    {
        if (test::onServer())
            QSKIP("the file's online backup");
        const QString source = backupDir + QStringLiteral("/wal.mdb");
        QVERIFY(QFile::copy(folder->database(), source));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(source).constData(), &db), SQLITE_OK);
        const auto closeDb = qScopeGuard([db] { sqlite3_close(db); });
        // Open while the copy runs, so the row stays in the log and out of the file.
        QCOMPARE(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; INSERT INTO Parts (PartName) VALUES ('IN THE LOG')",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(QFileInfo(source + QStringLiteral("-wal")).size() > 0);
        const QString copy = backupDir + QStringLiteral("/copy.mdb");
        QString error;
        QVERIFY2(DatabaseCopy::copyLive(source, copy, {}, &error), qPrintable(error));
        // The file format's read and write versions: 1 for a rollback journal, 2 for a log.
        QFile header(copy);
        QVERIFY(header.open(QIODevice::ReadOnly));
        QCOMPARE(header.read(20).mid(18, 2), QByteArray("\x01\x01", 2));
        header.close();
        QVERIFY(!QFile::exists(copy + QStringLiteral("-wal")));
        QCOMPARE(items(copy), QStringList{QStringLiteral("IN THE LOG")});
    }

    // The installation copies the database and the pictures into the typed folder, reusing the
    // "Pictures" folder already there, and only then names the folder in "Rivazurod.ini".
    void installIntoFolderWithPictures()
    {
        if (test::onServer())
            QSKIP("a file's installation");
        addItem(QStringLiteral("MOVED"));
        QVERIFY(QDir().mkpath(folder->path() + QStringLiteral("Pictures")));
        QVERIFY(folder->write(QStringLiteral("Pictures/MOVED-a.jpg"), "picture a"));
        const QString target = folder->path() + QStringLiteral("new place");
        QVERIFY(QDir().mkpath(target + QStringLiteral("/Pictures")));
        QFile older(target + QStringLiteral("/Pictures/older.jpg"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();
        start();
        QPointer<MainWindow> before = main();
        prompter.inputs << target; // typed without its separator
        pressButton(main()->setupTab()->installDatabase);
        QCOMPARE(prompter.asked.value(0).title, QStringLiteral("Database Install"));
        QTRY_VERIFY(!before);
        QTRY_VERIFY(main() && main()->isVisible());
        const QString targetFolder = target + QDir::separator();
        QCOMPARE(iniFolder(), targetFolder);
        QCOMPARE(app->session()->dbPath(), targetFolder);
        QCOMPARE(items(targetFolder + QStringLiteral("GL.mdb")), QStringList{QStringLiteral("MOVED")});
        QCOMPARE(QDir(target + QStringLiteral("/Pictures")).entryList(QDir::Files),
                 (QStringList{QStringLiteral("MOVED-a.jpg"), QStringLiteral("older.jpg")}));
        QCOMPARE(prompter.asked.size(), 1); // no error on the way
    }

    // A copy that cannot be made (no such folder, a database already there) is said, and the
    // settings and the main window stay as they were.
    void installFailsLeavesSettings_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("says");
        QTest::newRow("no such folder") << QStringLiteral("missing") << QStringLiteral("does not exist");
        QTest::newRow("a database there") << QStringLiteral("taken") << QStringLiteral("already holds a database");
    }
    void installFailsLeavesSettings()
    {
        QFETCH(QString, target);
        QFETCH(QString, says);
        if (test::onServer())
            QSKIP("a file's installation");
        QVERIFY(QDir().mkpath(folder->path() + QStringLiteral("taken")));
        QVERIFY(folder->write(QStringLiteral("taken/GL.mdb"), "someone else's database"));
        start();
        const QByteArray ini = folder->read(QStringLiteral("Rivazurod.ini"));
        QPointer<MainWindow> before = main();
        const QString shown = main()->setupTab()->dbFolder->text();
        prompter.inputs << folder->path() + target;
        pressButton(main()->setupTab()->installDatabase);
        QCOMPARE(prompter.asked.size(), 2);
        QVERIFY2(prompter.asked[1].text.contains(says), qPrintable(prompter.asked[1].text));
        QCOMPARE(prompter.asked[1].icon, Prompter::Icon::Critical);
        QCOMPARE(folder->read(QStringLiteral("Rivazurod.ini")), ini);
        QVERIFY(before && before->isVisible());
        QCOMPARE(main()->setupTab()->dbFolder->text(), shown);
        QCOMPARE(main()->setupTab()->ok->text(), QStringLiteral("OK"));
        QCOMPARE(folder->read(QStringLiteral("taken/GL.mdb")), QByteArray("someone else's database"));
    }

    // On a server: pg_dump writes the backup file, pg_restore puts it back after the restart.
    void serverBackupAndRestore()
    {
        if (!test::onServer())
            QSKIP("a server's backup");
        if (QStandardPaths::findExecutable(QStringLiteral("pg_dump")).isEmpty())
            QSKIP("pg_dump is not installed");
        addItem(QStringLiteral("ON SERVER"));
        start();
        typeBackupFolder(backupDir);
        pressButton(main()->setupTab()->backup);
        QCOMPARE(prompter.texts(), QStringList{BackupController::kBackedUp});
        QFile ibk(backupDir + QStringLiteral("/Rivazurod.ibk"));
        QVERIFY(ibk.open(QIODevice::ReadOnly));
        QCOMPARE(ibk.read(5), QByteArray("PGDMP"));
        ibk.close();
        clearItems();
        QPointer<MainWindow> before = main();
        {
            // Another workstation connected: refused, nothing changes.
            Database other;
            other.open(folder->database());
            prompter.asked.clear();
            prompter.answers << Prompter::Answer::Ok;
            pressButton(main()->setupTab()->restore);
            QCOMPARE(prompter.asked.size(), 2);
            QVERIFY2(prompter.asked[1].text.contains(QStringLiteral("in use on another workstation")),
                     qPrintable(prompter.asked[1].text));
            QVERIFY(before);
        }
        QCOMPARE(items(), QStringList());
        prompter.asked.clear();
        prompter.answers << Prompter::Answer::Ok;
        pressButton(main()->setupTab()->restore);
        QTRY_VERIFY(!before);
        QTRY_VERIFY(main() && main()->isVisible());
        QTRY_COMPARE(prompter.texts().value(1), BackupController::kRestored);
        QCOMPARE(items(), QStringList{QStringLiteral("ON SERVER")});
    }
};

QTEST_MAIN(TstBackup)
#include "tst_backup.moc"
