// Start-up paths with scripted answers: a good database, initialisation, the network warning
// and the local fallback, the first-start question, fatal settings and the restart cycle.
#include "TestSupport.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/Session.h"
#include "store/Settings.h"
#include "store/ValueFile.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/startup/AppController.h"
#include "ui/startup/StartWindows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <sqlite3.h>

using namespace stockora;
using Answer = Prompter::Answer;

namespace {
// The exact text of the initialisation question. noSettingsFileInitialisesWithoutWarning compares
// the whole list of prompt texts against it, so any change to the wording fails that test.
const QString kInit = QStringLiteral("Click the button OK to initialize the Database.");
// Title of the new-version question. newVersionPrompt uses it to recognise that question on the
// first start and again on the second start.
const QString kNewVersionTitle = QStringLiteral("Stockora - New version detected");
}

// Each test function gets a fresh program folder from init(), queues answers on the scripted
// fakes, then calls start() and waits on windows or on the finished spy. The fakes are members
// handed out by address, so answers queued before start() are the ones the controller reads.
// cleanup() destroys the controller before the folder fixture it works in.
class TestStartup : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    // Answers are queued in answers and every question shown is recorded in asked; init() empties
    // both so no test sees another's script.
    test::ScriptedPrompter prompter;
    // Folders queued in folders are handed out when the program asks the operator to choose one;
    // init() empties the queue.
    test::ScriptedFileChooser files;
    // Handed to every controller through services(); unlike prompter and files, init() does not
    // reset it.
    test::RecordingShell shell;
    test::FixedClock clock;
    // Owned controller, replaced by each start(); cleanup() resets it before the folder.
    std::unique_ptr<AppController> app;
    // Recreated with every start(), so its count covers only the latest controller and never one
    // torn down earlier in the same test.
    std::unique_ptr<QSignalSpy> finished;

    // Passes the addresses of the member fakes with a null fifth entry, so what a test queues on
    // prompter or files before start() is what the controller consumes.
    Services services() { return {&prompter, &files, &shell, &clock, nullptr}; }

    // The spy is attached before app->start() so that a finished signal emitted inside start()
    // itself, as on a fatal settings error, is still counted.
    void start()
    {
        app = std::make_unique<AppController>(services());
        finished = std::make_unique<QSignalSpy>(app.get(), &AppController::finished);
        app->start();
    }
    // Writes Rivazurod.ini pointing at the given database folder, with the distinctive company
    // name "Keep, Me". Tests read it back to tell a kept configuration from a rewritten one.
    // Because QVERIFY only returns from this helper, a failed write marks the test failed, but the
    // caller carries on.
    void setDbFolder(const QString &dbFolder)
    {
        AppConfig c = AppConfig::initial(dbFolder, QStringLiteral("/b/"));
        c.companyName = QStringLiteral("Keep, Me");
        QVERIFY(c.write(folder->file(QStringLiteral("Rivazurod.ini"))));
    }
    QString iniFirstValue()
    {
        return AppConfig::readDbFolder(folder->file(QStringLiteral("Rivazurod.ini"))).value_or(QStringLiteral("<none>"));
    }
    // Opens its own connection each time and reads Init.F17 as text. Tests see it as the stored
    // answer to the new-version question: "Enabled", "Disabled" or empty.
    QString f17()
    {
        Database db;
        db.open(folder->database());
        return db.scalar(QStringLiteral("SELECT F17 FROM Init")).toString();
    }
    // The UPDATE has no WHERE, so every Init row gets the value. Tests that set "Enabled" before
    // starting expect no new-version question, as goodDatabaseOpensMainWindow checks with an empty
    // prompt list.
    void setF17(const QString &v)
    {
        Database db;
        db.open(folder->database());
        db.exec(QStringLiteral("UPDATE Init SET F17 = ?"), {v});
    }

private slots:
    // Runs before every test function. A name starting with "server" runs only when
    // test::onServer() is true; every other test runs only when it is false.
    void init()
    {
        // The file's paths run on the file, the server's on the server.
        const bool serverPath = QByteArray(QTest::currentTestFunction()).startsWith("server");
        if (serverPath != test::onServer())
            QSKIP(serverPath ? "a server's start" : "a file's start");
        // A new fixture per test. The current folder is switched into it because initialisation
        // looks for the database there.
        folder = std::make_unique<test::ProgramFolderFixture>();
        QDir::setCurrent(folder->path());
        prompter = {};
        files = {};
    }
    void cleanup()
    {
        app.reset();
        folder.reset();
    }

    // ---- on a server --------------------------------------------------------------------

    // The workstation's server holds our database: the main window opens on it and says so.
    void serverDatabaseOpensMainWindow()
    {
        // Called with nothing queued, so only a question that accepts the scripted default can
        // pass.
        start();
        QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
        MainWindow *w = app->mainWindow();
        Session *session = app->session();
        // Up to one question is allowed, for the first-start question a server database may raise.
        QVERIFY2(prompter.asked.size() <= 1, qPrintable(prompter.texts().join(QLatin1Char('\n')))); // the first-start question
        QCOMPARE(session->database().engine(), Database::Engine::Server);
        // Status field 3 names the server connection; only its fixed prefix is checked, since the
        // rest of the database name varies.
        QVERIFY2(w->statusText(3).startsWith(QStringLiteral("Database: dbname=stockora_test_")), qPrintable(w->statusText(3)));
        QVERIFY(session->init().hasCurrentRow());
    }

    // An empty server database is laid out when the operator agrees, and only then.
    void serverEmptyDatabaseInitialised_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void serverEmptyDatabaseInitialised()
    {
        QFETCH(bool, agree);
        {
            // The schema is dropped and recreated inside a block, so this connection is closed
            // before the controller opens the now empty database.
            Database db;
            db.open(folder->database());
            db.exec(QStringLiteral("DROP SCHEMA public CASCADE"));
            db.exec(QStringLiteral("CREATE SCHEMA public"));
        }
        // One answer, for the initialisation question the empty database raises.
        prompter.answers << (agree ? Answer::Ok : Answer::Cancel);
        start();
        // OK must end in a visible main window; Cancel must end the program with exactly one
        // finished signal.
        if (agree) {
            QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
        } else {
            QTRY_COMPARE(finished->size(), 1);
        }
        QVERIFY2(prompter.texts().value(0).contains(QStringLiteral("is empty.\nClick the button OK to initialize the Database.")),
                 qPrintable(prompter.texts().value(0)));
        Database db;
        db.open(folder->database());
        // The database counts as ours only when the operator agreed; after Cancel nothing may have
        // been laid out.
        QCOMPARE(Schema::recognise(folder->database()) == Schema::Recognition::Ours, agree);
    }

    // A server out of reach is offered again and again, never taken for an empty one.
    void serverOutOfReachRetried()
    {
        // Points the server setting at a host and port where no server answers, with a short
        // connect timeout.
        QVERIFY(ServerSetting::write(QStringLiteral("host=127.0.0.1 port=9 connect_timeout=5")));
        // Retry asks again and Cancel stops, so exactly two connection questions are expected and
        // no initialisation question.
        prompter.answers << Answer::Retry << Answer::Cancel;
        start();
        QTRY_COMPARE(finished->size(), 1);
        QCOMPARE(prompter.asked.size(), 2);
        for (const auto &asked : std::as_const(prompter.asked)) {
            QVERIFY2(asked.text.contains(QStringLiteral("cannot be reached")), qPrintable(asked.text));
            QCOMPARE(asked.buttons, Prompter::Buttons::RetryCancel);
        }
        QVERIFY(!app->mainWindow());
    }

    // ---- on a file -----------------------------------------------------------------------

    void goodDatabaseOpensMainWindow()
    {
        // With F17 already "Enabled", no new-version question interrupts the start.
        setF17(QStringLiteral("Enabled"));
        start();
        QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
        MainWindow *w = app->mainWindow();
        Session *session = app->session();
        QCOMPARE(w->windowTitle(), QStringLiteral("  Stockora  V5"));
        QVERIFY(prompter.asked.isEmpty());
        // The splash window must close by itself once the main window is up.
        QTRY_VERIFY(!app->splash());
        QCOMPARE(session->dbPath(), folder->path());
        QCOMPARE(w->statusText(3), QStringLiteral("Database: ") + folder->path());
        QVERIFY(w->statusText(4).startsWith(QStringLiteral("Stockora v.5.")));
        // The item name box starts with its hint text fully selected, so the first keystroke
        // replaces it.
        QCOMPARE(w->itemNameBox()->text(), QStringLiteral("Type Here"));
        QCOMPARE(w->itemNameBox()->selectedText(), QStringLiteral("Type Here"));
        // Follows from the F17 value "Enabled" set above.
        QVERIFY(session->salesStockAdjustment());
        QVERIFY(session->init().hasCurrentRow());
    }

    // A missing settings file is a fresh installation: initialisation finds the database in the
    // current folder and writes a fresh configuration.
    void noSettingsFileInitialisesWithoutWarning()
    {
        setF17(QStringLiteral("Enabled"));
        // Without Rivazurod.ini, the only prompt expected is the initialisation question.
        QFile::remove(folder->file(QStringLiteral("Rivazurod.ini")));
        start();
        QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
        QCOMPARE(prompter.texts(), QStringList{kInit});
        // The fresh configuration stores the folder found by initialisation, here the fixture
        // folder, which init() made current.
        QCOMPARE(iniFirstValue(), folder->path());
        AppConfig c;
        QVERIFY(c.read(folder->file(QStringLiteral("Rivazurod.ini"))));
        // The default company name and the second tax rate show that a new file was written rather
        // than an old one kept.
        QCOMPARE(c.companyName, QStringLiteral("My Company"));
        QCOMPARE(c.tax2Rate, QStringLiteral("7.5"));
    }

    // A short folder name ("/db/") is a folder like any other: it opens, and the company
    // settings stay as they are.
    void shortFolderIsAFolder()
    {
        setF17(QStringLiteral("Enabled"));
        // "./" resolves against the current folder set by init(), which holds the database.
        setDbFolder(QStringLiteral("./")); // the current folder holds the database
        start();
        QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('|'))));
        // The stored value stays "./"; it is not rewritten to an absolute path.
        QCOMPARE(iniFirstValue(), QStringLiteral("./"));
        AppConfig c;
        QVERIFY(c.read(folder->file(QStringLiteral("Rivazurod.ini"))));
        QCOMPARE(c.companyName, QStringLiteral("Keep, Me"));
    }

    // Initialisation never loops: without "GL.mdb" the operator points at its folder or stops.
    void initialisationWithoutDatabase_data()
    {
        // Three cases: choosing a folder; declining, which ends the program; and a junk "GL.mdb"
        // in the current folder followed by choosing a folder.
        QTest::addColumn<bool>("choose");
        QTest::addColumn<bool>("corrupt");
        QTest::newRow("chooses the folder") << true << false;
        QTest::newRow("ends the program") << false << false;
        QTest::newRow("corrupt file, chooses the folder") << true << true;
    }
    void initialisationWithoutDatabase()
    {
        QFETCH(bool, choose);
        QFETCH(bool, corrupt);
        setF17(QStringLiteral("Enabled"));
        QTemporaryDir empty;
        if (corrupt) {
            QFile junk(empty.filePath(QStringLiteral("GL.mdb")));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            // 4096 bytes of junk under the database name, so a file exists but cannot be opened as
            // a database.
            junk.write(QByteArray(4096, 'j'));
        }
        // The current folder becomes the empty temporary one, so initialisation finds no usable
        // database there.
        QDir::setCurrent(empty.path());
        QFile::remove(folder->file(QStringLiteral("Rivazurod.ini"))); // a fresh installation
        // Ok answers the initialisation question. Yes or No answers the following question; on Yes
        // the file chooser supplies the fixture folder.
        prompter.answers << Answer::Ok << (choose ? Answer::Yes : Answer::No);
        if (choose)
            files.folders << folder->path();
        start();
        if (choose) {
            QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
            QCOMPARE(iniFirstValue(), folder->path());
        } else {
            QTRY_COMPARE(finished->count(), 1);
            QVERIFY(!app->mainWindow());
        }
        // The second question names the reason: an unopenable file for the junk case, otherwise
        // the missing "GL.mdb". value(1) yields an empty entry instead of crashing when fewer
        // questions were asked.
        QVERIFY(prompter.asked.value(1).text.contains(corrupt ? QStringLiteral("cannot be opened") : QStringLiteral("\"GL.mdb\"")));
    }

    // Another bad folder: the network warning, then the question; No leaves the start window.
    void badFolderWarnsThenAsks_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("localDatabase");
        QTest::newRow("no") << Answer::No << true;
        QTest::newRow("yes") << Answer::Yes << true;
        QTest::newRow("yes without local database") << Answer::Yes << false;
    }
    void badFolderWarnsThenAsks()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, localDatabase);
        setF17(QStringLiteral("Enabled"));
        const QString bad = QStringLiteral("/nonexistent/network/share/");
        setDbFolder(bad);
        // Only the third row removes the fixture's database, so switching to the local database
        // has nothing to open.
        if (!localDatabase)
            QFile::remove(folder->database());
        // Ok acknowledges the network warning; the second answer goes to the local-database
        // question.
        prompter.answers << Answer::Ok << answer;
        start();
        QTRY_VERIFY(prompter.asked.size() >= 2);
        const auto &warning = prompter.asked[0];
        // The expected warning repeats the bad folder twice: once as the invalid path and once as
        // the prefix of the missing "GL.mdb".
        QCOMPARE(warning.text, QStringLiteral("Database error! Verify that your Network is working correctly.\nThe path: ")
                                   + bad + QStringLiteral(" is invalid or database not found or database error")
                                   + QStringLiteral("\n\nThe database file ") + bad + QStringLiteral("GL.mdb was not found."));
        QCOMPARE(warning.icon, Prompter::Icon::Critical);
        const auto &question = prompter.asked[1];
        QCOMPARE(question.title, QStringLiteral("DO NOT EXECUTE IF YOUR NETWORK IS TEMPORARY OFF-PLEASE CONTACT YOUR ADMINISTRATOR"));
        QCOMPARE(question.buttons, Prompter::Buttons::YesNo);
        QCOMPARE(question.defaultAnswer, Answer::No);
        QCOMPARE(question.icon, Prompter::Icon::Question);
        QVERIFY(question.text.startsWith(QStringLiteral("Do you want to connect your local database and try to fix this problem?\n")));

        // No leaves the splash window up, the program unfinished and the settings untouched; only
        // its close button ends the program, with one finished signal.
        if (answer == Answer::No) {
            // the answers were given inside the check; anything it posted runs now
            QCoreApplication::processEvents();
            QVERIFY(app->splash() && app->splash()->isVisible());
            QVERIFY(!app->mainWindow());
            QCOMPARE(iniFirstValue(), bad);
            app->splash()->closeButton->click();
            QCOMPARE(finished->count(), 1);
        } else if (localDatabase) {
            QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
            QCOMPARE(iniFirstValue(), folder->path());
            QVERIFY(!QFile::exists(folder->file(QStringLiteral("Rivazurod.tmp"))));
            AppConfig c;
            QVERIFY(c.read(folder->file(QStringLiteral("Rivazurod.ini"))));
            QCOMPARE(c.companyName, QStringLiteral("Keep, Me")); // the further values are copied
            QCOMPARE(c.tax1Rate, QStringLiteral("5"));
        } else {
            QTRY_COMPARE(finished->count(), 1);
            QCOMPARE(prompter.asked.last().text, QStringLiteral("Your local database is not found. You must reinstall Rivazurod"));
            QCOMPARE(prompter.asked.last().icon, Prompter::Icon::Critical);
        }
    }

    // A file named "GL.mdb" that is no database takes the database-error path.
    void foreignDatabaseFile()
    {
        QTemporaryDir other;
        QFile junk(other.filePath(QStringLiteral("GL.mdb")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // 2048 bytes of junk named "GL.mdb" in a folder that the settings point to.
        junk.write(QByteArray(2048, 'j'));
        junk.close();
        setDbFolder(withTrailingSeparator(other.path()));
        // Ok for the warning, then No, so the test stops at the question.
        prompter.answers << Answer::Ok << Answer::No;
        start();
        QTRY_VERIFY(prompter.asked.size() >= 2);
        // The warning names the configured folder, trailing separator included.
        QVERIFY(prompter.asked[0].text.contains(withTrailingSeparator(other.path())));
    }

    // Rows list the scripted answers, the F17 value expected afterwards, whether sales adjust the
    // stock, and the F26 mark expected on the existing sale order. Only Yes marks it "Old Record";
    // any path through Cancel turns the switch off.
    void newVersionPrompt_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("oldMark");
        QTest::newRow("yes") << QList<Answer>{Answer::Yes} << "Enabled" << true << "Old Record";
        QTest::newRow("no") << QList<Answer>{Answer::No} << "Enabled" << true << "";
        QTest::newRow("cancel then no") << QList<Answer>{Answer::Cancel, Answer::No} << "" << false << "";
        QTest::newRow("cancel then yes") << QList<Answer>{Answer::Cancel, Answer::Yes} << "Disabled" << false << "";
    }
    void newVersionPrompt()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(QString, stored);
        QFETCH(bool, switchOn);
        QFETCH(QString, oldMark);
        {
            Database db;
            db.open(folder->database());
            // One existing sale order makes the new-version question appear; with no sales, as in
            // newDatabaseStartsWithoutQuestion, it does not.
            db.exec(QStringLiteral("INSERT INTO Sales (CustomerName) VALUES ('ACME')"));
        }
        for (Answer a : answers)
            prompter.answers << a;
        start();
        QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
        const auto &first = prompter.asked.value(0);
        QCOMPARE(first.title, kNewVersionTitle);
        QCOMPARE(first.buttons, Prompter::Buttons::YesNoCancel);
        QVERIFY(first.text.startsWith(QStringLiteral("The system has detected a new version of Rivazurod.\n")));
        QVERIFY(first.text.contains(QStringLiteral("\n\nDo you want to disable this action for the sale orders already entered? -Recommended-\n\n")));
        // The follow-up question appears only after Cancel, with No as its default.
        if (answers.size() > 1) {
            QCOMPARE(prompter.asked.value(1).text,
                     QStringLiteral("You have clicked Cancel.\nDo you want to disable option < sales - stock adjustment > forever?"));
            QCOMPARE(prompter.asked.value(1).defaultAnswer, Answer::No);
        }
        QCOMPARE(app->session()->salesStockAdjustment(), switchOn);
        QCOMPARE(f17(), stored);
        Database db;
        db.open(folder->database());
        // The table holds only the one inserted order, so the scalar reads its mark.
        QCOMPARE(db.scalar(QStringLiteral("SELECT F26 FROM Sales")).toString(), oldMark);

        // An undecided answer asks again at the next start; a decided one does not.
        app.reset();
        prompter.asked.clear();
        prompter.answers.clear();
        prompter.answers << Answer::No;
        start();
        QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
        QCOMPARE(!prompter.asked.isEmpty() && prompter.asked[0].title == kNewVersionTitle, stored.isEmpty());
    }

    // A new database holds no sale orders: nothing to ask about, sales adjust the stock.
    void newDatabaseStartsWithoutQuestion()
    {
        // The fixture database as created, with no sale orders and F17 not set beforehand; the
        // start itself stores "Enabled".
        start();
        QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
        QCOMPARE(prompter.texts(), QStringList());
        QVERIFY(app->session()->salesStockAdjustment());
        QCOMPARE(f17(), QStringLiteral("Enabled"));
    }

    void brokenSettingsEndTheProgram_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        // A one-line tax.ini, too short to be read.
        QTest::newRow("short tax.ini") << "tax.ini" << QByteArray("0\r\n");
    }
    void brokenSettingsEndTheProgram()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        setF17(QStringLiteral("Enabled"));
        // The file is removed first, and written back only when the row gives content; empty
        // content would leave it absent.
        QFile::remove(folder->file(file));
        if (!content.isEmpty())
            folder->write(file, content);
        start();
        QTRY_COMPARE(finished->count(), 1);
        // The first argument of the single finished emission must be 1.
        QCOMPARE(finished->at(0).at(0).toInt(), 1);
        const QString text = prompter.asked.value(0).text;
        QVERIFY2(text.startsWith(QStringLiteral("Please contact Varnholt support.\n")), qPrintable(text));
        // The support message names the broken file.
        QVERIFY(text.contains(file));
        QCOMPARE(prompter.asked.value(0).icon, Prompter::Icon::Critical);
    }

    // A missing "tax.ini" gets its known defaults written, and the program goes on.
    void missingTaxFileIsWrittenWithDefaults()
    {
        setF17(QStringLiteral("Enabled"));
        QFile::remove(folder->file(QStringLiteral("tax.ini")));
        start();
        QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
        QVERIFY(prompter.asked.isEmpty());
        // The rewritten file is compared field by field with a default-constructed TaxConfig.
        TaxConfig written;
        QVERIFY(written.read(folder->file(QStringLiteral("tax.ini"))));
        const TaxConfig defaults;
        QCOMPARE(written.formula2, defaults.formula2);
        QCOMPARE(written.federalOnly, defaults.federalOnly);
        QCOMPARE(written.name1, defaults.name1);
        QCOMPARE(written.name2, defaults.name2);
        QCOMPARE(finished->count(), 0);
    }

    // A database another workstation keeps locked is waited for and offered again, never taken
    // for a missing one: no switch to the local database, the settings stay.
    void lockedDatabaseIsNotMissing()
    {
        setF17(QStringLiteral("Enabled"));
        // Raw bytes kept so the end of the test can prove the settings file was not touched.
        const QByteArray ini = folder->read(QStringLiteral("Rivazurod.ini"));
        sqlite3 *holder = nullptr;
        // A second, raw SQLite connection takes an exclusive transaction with a pending update, so
        // the database stays locked for the whole start.
        QCOMPARE(sqlite3_open(folder->database().toUtf8().constData(), &holder), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE; UPDATE Init SET F1 = 'x';", nullptr, nullptr, nullptr), SQLITE_OK);
        // A 50 ms busy timeout makes every open attempt give up quickly. It is set back to 8000
        // once the program has finished, before the lock is released.
        Database::setDefaultBusyTimeoutMs(50); // held throughout: the wait always ends busy
        prompter.answers << Answer::Retry << Answer::Cancel;
        start();
        QTRY_COMPARE(finished->count(), 1);
        Database::setDefaultBusyTimeoutMs(8000);
        sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        // Retry, then Cancel: exactly two "in use" questions, and never a switch to the local
        // database.
        QCOMPARE(prompter.asked.size(), 2);
        for (const auto &a : prompter.asked) {
            QVERIFY2(a.text.contains(QStringLiteral("is in use")), qPrintable(a.text));
            QCOMPARE(a.buttons, Prompter::Buttons::RetryCancel);
        }
        QVERIFY(!app->mainWindow());
        QCOMPARE(folder->read(QStringLiteral("Rivazurod.ini")), ini);
    }

    // A damaged database of ours (a table dropped, the settings row deleted) is reported with
    // its reason at the start check; nothing loops and the company settings stay.
    void damagedDatabaseReportedNoLoop_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("table dropped") << "DROP TABLE UserPref" << "the table UserPref is missing";
        QTest::newRow("settings row deleted") << "DELETE FROM Init" << "the settings row of the table Init is missing";
    }
    void damagedDatabaseReportedNoLoop()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        setF17(QStringLiteral("Enabled"));
        {
            Database db;
            db.open(folder->database());
            db.exec(damage);
        }
        // The settings point at the fixture folder, so the damaged database is the one the start
        // check examines.
        setDbFolder(folder->path());
        const QByteArray ini = folder->read(QStringLiteral("Rivazurod.ini"));
        // Ok acknowledges the warning; No declines the local database, so the test ends at the
        // question.
        prompter.answers << Answer::Ok << Answer::No; // the warning; no local database
        start();
        QTRY_VERIFY(prompter.asked.size() >= 2);
        QVERIFY2(prompter.asked[0].text.contains(reason), qPrintable(prompter.asked[0].text));
        QVERIFY(!prompter.texts().contains(QStringLiteral("Click OK to initialize the Database.")));
        QVERIFY(!app->mainWindow());
        QCOMPARE(folder->read(QStringLiteral("Rivazurod.ini")), ini);
    }

    // A settings file far larger than any real one is refused at once with its reason and
    // left as it is for the operator to mend.
    void oversizedSettingsRefused()
    {
        // A quoted value of 200 KiB followed by CRLF.
        QByteArray huge = "\"" + QByteArray(200 * 1024, 'x') + "\"\r\n";
        QVERIFY(folder->write(QStringLiteral("Rivazurod.ini"), huge));
        start();
        QTRY_COMPARE(finished->count(), 1);
        // Exactly one critical prompt, then the end. The file must remain byte for byte as
        // written.
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked[0].text.contains(QStringLiteral("too large")), qPrintable(prompter.asked[0].text));
        QCOMPARE(prompter.asked[0].icon, Prompter::Icon::Critical);
        QCOMPARE(folder->read(QStringLiteral("Rivazurod.ini")), huge);
    }

    // A restart shows the wait window, saves the placement and loads a new main window.
    void restartCycle()
    {
        setF17(QStringLiteral("Enabled"));
        start();
        QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
        // QPointer becomes null once the first main window is deleted, which the later QTRY_VERIFY
        // waits for.
        QPointer<MainWindow> first = app->mainWindow();
        // Removing the placement file beforehand lets its reappearance prove that restart() saved
        // the placement.
        QFile::remove(folder->file(QStringLiteral("Inpos.ini")));
        first->restart();
        // The wait window is already visible when restart() returns, before any event has been
        // processed.
        QVERIFY(app->waitWindow() && app->waitWindow()->isVisible());
        QVERIFY(QFile::exists(folder->file(QStringLiteral("Inpos.ini"))));
        // A distinct new main window must become visible, the old one must be destroyed and the
        // wait window must go, all without the program finishing.
        QTRY_VERIFY(app->mainWindow() && app->mainWindow() != first && app->mainWindow()->isVisible());
        QTRY_VERIFY(!first);
        QTRY_VERIFY(!app->waitWindow());
        QCOMPARE(finished->count(), 0);
    }
};

// Supplies main(), which creates the application and runs every private slot as a test. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
