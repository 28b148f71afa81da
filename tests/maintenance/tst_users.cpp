// Users and the administrator's settings through the main window's load and menu, with real
// keys: an unknown login adds itself, a user's password at start (right and wrong), the user
// list, "Administrator" with "Temporary allow only for me", the "Forgot Password" add-on, and
// passwords that never reach the database or the screen in clear.
#include "reports/ItemExport.h"
#include "Keys.h"
#include "WindowTest.h"
#include "items/StockController.h"
#include "items/StockTab.h"
#include "maintenance/AdminWindow.h"
#include "maintenance/PasswordHash.h"
#include "maintenance/PasswordWindow.h"
#include "maintenance/UsersController.h"
#include "maintenance/UsersWindow.h"
#include "store/Database.h"
#include "store/Session.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace stockora;
using Icon = Prompter::Icon;
using Answer = Prompter::Answer;
namespace keys = stockora::test::keys;

class TstUsers : public QObject, public test::WindowTest
{
    Q_OBJECT
    UsersController *users = nullptr;
    std::unique_ptr<QSignalSpy> quits;

    StockController *stock = nullptr;

    // Builds the main window with the users' part (and the stock tab when asked) and loads it
    // as the program does.
    MainWindow::LoadResult load(bool withStock = false)
    {
        prompter = {};
        shell = {};
        printer = std::make_unique<test::RecordingPrintSurface>(QStringList{QStringLiteral("Office")});
        w.reset();
        session = std::make_unique<Session>();
        w = std::make_unique<MainWindow>(*session, services());
        users = new UsersController(*w, *session, services());
        stock = withStock ? new StockController(*w, *session, services()) : nullptr;
        quits = std::make_unique<QSignalSpy>(w.get(), &MainWindow::quitRequested);
        return w->load();
    }
    QVariant sql(const QString &query, const QVariantList &params = {})
    {
        return session->database().scalar(query, params);
    }
    [[nodiscard]] bool press(QPushButton *button)
    {
        return keys::tabTo(button) && keys::pressIn(button, Qt::Key_Space);
    }
    [[nodiscard]] bool choose(QRadioButton *option)
    {
        return keys::clickInto(option) && keys::pressIn(option, Qt::Key_Space) && option->isChecked();
    }
    void seedUser(const QString &name, const QString &login, const QString &storedPassword)
    {
        Database db;
        db.open(folder->database());
        db.exec(QStringLiteral("INSERT INTO UserPref (UserName, LoginName, Password) VALUES (?, ?, ?)"),
                {name, login, storedPassword});
    }
    [[nodiscard]] bool openAdmin(const QString &typed)
    {
        prompter.inputs.enqueue(typed);
        w->menuAction(QStringLiteral("Administrator"))->trigger();
        return users->adminWindow() && QTest::qWaitForWindowActive(users->adminWindow());
    }

private slots:
    void initTestCase() { qputenv("USERNAME", "clerk"); }
    void init()
    {
        UsersController::forgetVerifiedLogin();
        makeFolder();
    }
    void cleanup()
    {
        quits.reset();
        closeAll();
    }

    // A login without a user row gets the user list instead of the main window; the user adds
    // itself (the password is kept only as a hash) and the program ends to be started again.
    void unknownLoginAddsItself_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("with a password") << "s3cret Pw";
        QTest::newRow("without a password") << "";
    }
    void unknownLoginAddsItself()
    {
        QFETCH(QString, password);
        seedUser(QStringLiteral("Somebody"), QStringLiteral("other"), {});
        QCOMPARE(load(), MainWindow::LoadResult::AwaitingUser);
        UsersWindow *list = users->usersWindow();
        QVERIFY(list);
        QVERIFY(QTest::qWaitForWindowActive(list));
        QVERIFY(!w->isVisible());
        QCOMPARE(list->list->count(), 1);
        QCOMPARE(list->list->item(0)->text(), QStringLiteral("Somebody"));
        QVERIFY(keys::hasFocus(list->userName));
        QVERIFY(!list->addUser->isEnabled());
        QVERIFY(keys::typeIn(list->userName, QStringLiteral("Clerk O'Neil")));
        QVERIFY(list->addUser->isEnabled());
        QVERIFY(keys::press(Qt::Key_Tab) && keys::hasFocus(list->password));
        if (!password.isEmpty())
            QVERIFY(keys::typeIn(list->password, password));
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked.at(0).text, QStringLiteral("You must restart Rivazurod to take changes."));
        QCOMPARE(prompter.asked.at(0).icon, Icon::Information);
        QCOMPARE(quits->size(), 1);
        const QString stored = sql(QStringLiteral("SELECT Password FROM UserPref WHERE LoginName = 'clerk'")).toString();
        QCOMPARE(sql(QStringLiteral("SELECT UserName FROM UserPref WHERE LoginName = 'clerk'")).toString(),
                 QStringLiteral("Clerk O'Neil"));
        // The first item sheet shows the note, and nothing else, until the user chooses.
        QCOMPARE(ItemExport::loadChoices(session->database(), QStringLiteral("clerk")), ItemSheet::initialChoices());
        if (password.isEmpty()) {
            QCOMPARE(stored, QString());
        } else {
            QVERIFY(PasswordHash::isHash(stored));
            QVERIFY(!stored.contains(password));
            QVERIFY(PasswordHash::matches(stored, password));
            QVERIFY(!PasswordHash::matches(stored, password.toLower()));
        }
    }

    // A user with a password types it into the password window a second after the main window
    // shows disabled: the right one opens the window, a wrong one ends the program silently.
    // A password an older database kept in clear text is hashed once typed right.
    void passwordAtStart_data()
    {
        QTest::addColumn<bool>("hashed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right") << true << "Open Sesame" << true;
        QTest::newRow("wrong case") << true << "open sesame" << false;
        QTest::newRow("empty") << true << "" << false;
        QTest::newRow("older database, right") << false << "Open Sesame" << true;
        QTest::newRow("older database, wrong") << false << "Open" << false;
    }
    void passwordAtStart()
    {
        QFETCH(bool, hashed);
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        const QString secret = QStringLiteral("Open Sesame");
        seedUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), hashed ? PasswordHash::make(secret) : secret);
        QCOMPARE(load(), MainWindow::LoadResult::Shown);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isEnabled());
        PasswordWindow *pw = users->passwordWindow();
        QVERIFY(pw);
        QVERIFY(!pw->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(pw->isVisible(), 3000);
        QVERIFY(QTest::qWaitForWindowActive(pw));
        QVERIFY(keys::hasFocus(pw->password));
        QCOMPARE(pw->password->echoMode(), QLineEdit::Password);
        QVERIFY(keys::press(Qt::Key_Escape)); // no way round it
        QVERIFY(pw->isVisible());
        if (!typed.isEmpty())
            QVERIFY(keys::typeIn(pw->password, typed));
        QVERIFY(keys::pressIn(pw->password, Qt::Key_Return));
        QVERIFY(prompter.asked.isEmpty());
        if (opens) {
            QVERIFY(quits->isEmpty());
            QVERIFY(w->isEnabled());
            QTRY_VERIFY(!users->passwordWindow());
            QVERIFY(PasswordHash::isHash(sql(QStringLiteral("SELECT Password FROM UserPref")).toString()));
            // A restart of the main window in this run does not ask again.
            QCOMPARE(load(), MainWindow::LoadResult::Shown);
            QVERIFY(w->isEnabled());
            QVERIFY(!users->passwordWindow());
        } else {
            QCOMPARE(quits->size(), 1);
            QCOMPARE(quits->at(0).at(0).toInt(), 1);
            QVERIFY(!w->isEnabled());
        }
    }

    // The first row of a login in table order is the user; without a password the window opens.
    void firstRowOfTheLoginWins()
    {
        seedUser(QStringLiteral("First"), QStringLiteral("clerk"), {});
        seedUser(QStringLiteral("Second"), QStringLiteral("clerk"), PasswordHash::make(QStringLiteral("x")));
        QCOMPARE(load(), MainWindow::LoadResult::Shown);
        QVERIFY(w->isEnabled());
        QVERIFY(!users->passwordWindow());
        QCOMPARE(users->displayName(), QStringLiteral("First"));
    }

    // "Users" from the menu hides the main window and shows the list with an empty password
    // box; "Delete" needs a selection and removes the row at the selected place.
    void userListFromTheMenu()
    {
        seedUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), {});
        seedUser(QStringLiteral("Anna"), QStringLiteral("anna"), PasswordHash::make(QStringLiteral("hers")));
        seedUser(QStringLiteral("Bob"), QStringLiteral("bob"), {});
        QCOMPARE(load(), MainWindow::LoadResult::Shown);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->menuAction(QStringLiteral("Users"))->trigger();
        UsersWindow *list = users->usersWindow();
        QVERIFY(list && QTest::qWaitForWindowActive(list));
        QVERIFY(!w->isVisible());
        QCOMPARE(list->password->text(), QString());
        QCOMPARE(list->list->count(), 3);
        QVERIFY(press(list->remove));
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("You must to select a user!")});
        QCOMPARE(prompter.asked.at(0).icon, Icon::Warning);
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM UserPref")).toInt(), 3);
        QVERIFY(keys::clickInto(list->list));
        QVERIFY(keys::pressIn(list->list, Qt::Key_Home) && keys::pressIn(list->list, Qt::Key_Down));
        QCOMPARE(list->list->currentItem()->text(), QStringLiteral("Anna"));
        QVERIFY(press(list->remove));
        QCOMPARE(list->list->count(), 2);
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM UserPref WHERE LoginName = 'anna'")).toInt(), 0);
        QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) FROM UserPref")).toInt(), 2);
        QVERIFY(quits->isEmpty());
        QVERIFY(press(list->close));
        QCOMPARE(quits->size(), 1);
    }

    // The administrator's window: without a password anything typed opens it; CONFIRM stores
    // the new password as a hash and the switches for everybody; "Temporary allow only for me"
    // lets this run delete items while the switch stays off for everybody else.
    void administratorSettings()
    {
        seedUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), {});
        QCOMPARE(load(), MainWindow::LoadResult::Shown);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(openAdmin(QStringLiteral("whatever")));
        QCOMPARE(prompter.asked.at(0).text, QStringLiteral("Please type Admin Password:"));
        QCOMPARE(prompter.asked.at(0).title, QStringLiteral("Verify access"));
        AdminWindow *admin = users->adminWindow();
        QVERIFY(!w->isEnabled());
        QVERIFY(admin->deleteOn->isChecked());
        // Without the add-on its options are hidden.
        QVERIFY(!admin->addOnFrame->isEnabled());
        QVERIFY(!admin->addOnOff->isVisible());
        QVERIFY(keys::hasFocus(admin->newPassword));
        QVERIFY(keys::typeIn(admin->newPassword, QStringLiteral("Boss 1")));
        QVERIFY(choose(admin->deleteForMe));
        QVERIFY(press(admin->confirm));
        QTRY_VERIFY(!users->adminWindow());
        QVERIFY(w->isEnabled());
        QVERIFY(session->mayDeleteItems());
        const QString stored = sql(QStringLiteral("SELECT F14 FROM Init")).toString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::matches(stored, QStringLiteral("Boss 1")));
        QCOMPARE(sql(QStringLiteral("SELECT F16 FROM Init")).toString(), QStringLiteral("1"));
        QCOMPARE(sql(QStringLiteral("SELECT F15 FROM Init")).toString(), QString());

        prompter.asked.clear();
        prompter.inputs.enqueue(QStringLiteral("boss 1"));
        w->menuAction(QStringLiteral("Administrator"))->trigger();
        QCOMPARE(prompter.texts().last(), QStringLiteral("Wrong Password"));
        QCOMPARE(prompter.asked.last().icon, Icon::None);
        QVERIFY(!users->adminWindow());

        // The box is empty again (never shown back); the stored switch selects "No".
        QVERIFY(openAdmin(QStringLiteral("Boss 1")));
        admin = users->adminWindow();
        QCOMPARE(admin->newPassword->text(), QString());
        QVERIFY(admin->deleteOff->isChecked());
        // An empty box removes the password: the next prompt opens whatever is typed.
        QVERIFY(choose(admin->deleteOn));
        QVERIFY(press(admin->confirm));
        QTRY_VERIFY(!users->adminWindow());
        QCOMPARE(sql(QStringLiteral("SELECT F14 FROM Init")).toString(), QString());
        QCOMPARE(sql(QStringLiteral("SELECT F16 FROM Init")).toString(), QString());
        QVERIFY(openAdmin(QString()));
        QVERIFY(press(users->adminWindow()->cancel));
        QTRY_VERIFY(!users->adminWindow());
        QVERIFY(w->isEnabled());
    }

    // An administrator password an older database kept in clear text still opens the window,
    // and is hashed from then on.
    void clearAdministratorPasswordIsHashed()
    {
        seedUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), {});
        {
            Database db;
            db.open(folder->database());
            db.exec(QStringLiteral("UPDATE Init SET F14 = 'Old Pass'"));
        }
        QCOMPARE(load(), MainWindow::LoadResult::Shown);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(openAdmin(QStringLiteral("Old Pass")));
        const QString stored = sql(QStringLiteral("SELECT F14 FROM Init")).toString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::matches(stored, QStringLiteral("Old Pass")));
    }

    // "Forgot Password" at the password window: off by the administrator, missing (the web
    // site question), and present (started, and the program ends).
    void forgotPassword_data()
    {
        QTest::addColumn<bool>("off");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<bool>("ends");
        QTest::newRow("off") << true << true << QList<Answer>{} << false;
        QTest::newRow("missing, No") << false << false << QList<Answer>{Answer::No} << false;
        QTest::newRow("missing, Yes") << false << false << QList<Answer>{Answer::Yes} << true;
        QTest::newRow("present") << false << true << QList<Answer>{} << true;
    }
    void forgotPassword()
    {
        QFETCH(bool, off);
        QFETCH(bool, present);
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, ends);
        seedUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), PasswordHash::make(QStringLiteral("pw")));
        if (present)
            QVERIFY(folder->write(QStringLiteral("Forgot Password.dll"), "add-on"));
        if (off) {
            Database db;
            db.open(folder->database());
            db.exec(QStringLiteral("UPDATE Init SET F15 = '1'"));
        }
        QCOMPARE(load(), MainWindow::LoadResult::Shown);
        PasswordWindow *pw = users->passwordWindow();
        QTRY_VERIFY_WITH_TIMEOUT(pw->isVisible(), 3000);
        QVERIFY(QTest::qWaitForWindowActive(pw));
        for (Answer a : answers)
            prompter.answers.enqueue(a);
        QVERIFY(keys::press(Qt::Key_F, Qt::AltModifier));
        if (off)
            QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Your administrator disabled this option.")});
        if (!present && !off) {
            QCOMPARE(prompter.asked.size(), 1);
            QVERIFY(prompter.asked.at(0).text.startsWith(QStringLiteral("If full package of version 4.3.0")));
            QCOMPARE(prompter.asked.at(0).icon, Icon::Warning);
            QCOMPARE(shell.opened.size(), ends ? 1 : 0);
        }
        if (present && !off)
            QCOMPARE(shell.started, QStringList{folder->file(QStringLiteral("Forgot Password.dll"))});
        QCOMPARE(quits->size(), ends ? 1 : 0);
    }

    // "Temporary allow only for me" lets this run of the program delete items while deleting
    // stays off for everybody (and for this user's next run).
    void temporaryDeletingOnlyForMe()
    {
        seedUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), {});
        {
            Database db;
            db.open(folder->database());
            db.exec(QStringLiteral("INSERT INTO Parts (PartName, Category, Location) VALUES ('BOLT', 'HW', 'A1')"));
            db.exec(QStringLiteral("INSERT INTO Parts (PartName, Category, Location) VALUES ('NUT', 'HW', 'A1')"));
        }
        const auto show = [this](const QString &name) {
            QLineEdit *entry = stock->tab()->entry;
            return keys::clickInto(entry) && keys::pressIn(entry, Qt::Key_A, Qt::ControlModifier)
                && keys::typeIn(entry, name) && keys::pressIn(entry, Qt::Key_Return) && session->hasCurrentItem();
        };
        const auto count = [this] { return sql(QStringLiteral("SELECT COUNT(*) FROM Parts")).toInt(); };
        QCOMPARE(load(true), MainWindow::LoadResult::Shown);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(openAdmin(QString()));
        QVERIFY(choose(users->adminWindow()->deleteOff));
        QVERIFY(press(users->adminWindow()->confirm));
        QTRY_VERIFY(!users->adminWindow());
        QVERIFY(show(QStringLiteral("BOLT")));
        prompter.asked.clear();
        w->menuAction(QStringLiteral("Delete Current Item"))->trigger();
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Your administrator disabled this option.")});
        QCOMPARE(count(), 2);

        QVERIFY(openAdmin(QString()));
        QVERIFY(users->adminWindow()->deleteOff->isChecked());
        QVERIFY(choose(users->adminWindow()->deleteForMe));
        QVERIFY(press(users->adminWindow()->confirm));
        QTRY_VERIFY(!users->adminWindow());
        QCOMPARE(sql(QStringLiteral("SELECT F16 FROM Init")).toString(), QStringLiteral("1"));
        QVERIFY(show(QStringLiteral("BOLT")));
        prompter.asked.clear();
        prompter.answers << Answer::Yes << Answer::No;
        w->menuAction(QStringLiteral("Delete Current Item"))->trigger();
        QCOMPARE(prompter.asked.value(0).text, QStringLiteral("Do you want to delete BOLT"));
        QCOMPARE(count(), 1);

        // The next run of the program: off again.
        QCOMPARE(load(true), MainWindow::LoadResult::Shown);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(!session->mayDeleteItems());
        QVERIFY(show(QStringLiteral("NUT")));
        w->menuAction(QStringLiteral("Delete Current Item"))->trigger();
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Your administrator disabled this option.")});
        QCOMPARE(count(), 1);
    }

    // "Delete this option forever": No keeps the window open with the settings saved, Yes
    // deletes the add-on from the program folder.
    void deleteTheAddOnForever()
    {
        seedUser(QStringLiteral("Clerk"), QStringLiteral("clerk"), {});
        QVERIFY(folder->write(QStringLiteral("Forgot Password.dll"), "add-on"));
        QCOMPARE(load(), MainWindow::LoadResult::Shown);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(openAdmin(QString()));
        AdminWindow *admin = users->adminWindow();
        QVERIFY(admin->addOnFrame->isEnabled());
        QVERIFY(admin->addOnOn->isChecked());
        QVERIFY(choose(admin->addOnDelete));
        prompter.answers.enqueue(Answer::No);
        QVERIFY(press(admin->confirm));
        QCOMPARE(prompter.asked.last().text, QStringLiteral("Do you want to delete the 'Forgot Password' option from the disk ?"));
        QCOMPARE(prompter.asked.last().title, QStringLiteral("WARNING"));
        QVERIFY(admin->isVisible());
        QCOMPARE(sql(QStringLiteral("SELECT F15 FROM Init")).toString(), QStringLiteral("1"));
        QVERIFY(QFile::exists(folder->file(QStringLiteral("Forgot Password.dll"))));
        prompter.answers.enqueue(Answer::Yes);
        QVERIFY(press(admin->confirm));
        QTRY_VERIFY(!users->adminWindow());
        QVERIFY(!QFile::exists(folder->file(QStringLiteral("Forgot Password.dll"))));
        QVERIFY(w->isEnabled());
    }
};

QTEST_MAIN(TstUsers)
#include "tst_users.moc"
