/*
 * Identifies the user at load and runs the user list, password and administrator windows. identify
 * looks up the session's login. It opens the user list for a login with no row, creates the
 * password window for a password not yet typed in this run, or lets the main window open. Window
 * signals come back through the main window's runGuarded into one private method, and every exit
 * goes through endProgram, which emits quitRequested.
 */
#include "maintenance/UsersController.h"
#include "store/Session.h"

#include "maintenance/Admin.h"
#include "maintenance/AdminWindow.h"
#include "maintenance/PasswordAddOn.h"
#include "maintenance/PasswordWindow.h"
#include "maintenance/Users.h"
#include "maintenance/UsersWindow.h"
#include "ui/ModalByConvention.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>

namespace stockora {

namespace {
// A function-local static, so it outlives this controller: a main window rebuilt in the same run
// skips the password for the login that already typed it.
QString &verifiedLogin()
{
    static QString login;
    return login;
}
} // namespace

void UsersController::forgetVerifiedLogin()
{
    verifiedLogin().clear();
}

UsersController::UsersController(MainWindow &main, Session &session, const Services &services)
    : QObject(&main)
    , m_main(main)
    , m_session(session)
    , m_services(services)
{
    main.setUserGate([this] { return identify(); });
    connect(main.menuAction(QStringLiteral("Users")), &QAction::triggered, this,
            [this] { m_main.runGuarded([this] { openUserList(); }); });
    connect(main.menuAction(QStringLiteral("Administrator")), &QAction::triggered, this,
            [this] { m_main.runGuarded([this] { openAdministrator(); }); });
}

UsersController::~UsersController()
{
    // A window that has closed has already deleted itself and its QPointer reads null, so only
    // windows still open are deleted here.
    delete m_password;
    delete m_users;
    delete m_admin;
}

PasswordWindow *UsersController::passwordWindow() const { return m_password; }
UsersWindow *UsersController::usersWindow() const { return m_users; }
AdminWindow *UsersController::adminWindow() const { return m_admin; }

MainWindow::UserGate UsersController::identify()
{
    const QString login = m_session.loginName();
    const std::optional<Users::Row> row = Users::find(m_session.database(), login);
    if (!row) {
        openUserList();
        return MainWindow::UserGate::UserList;
    }
    m_userKey = row->key;
    m_displayName = row->displayName;
    m_storedPassword = row->password;
    // No stored password, or the same login already recorded in verifiedLogin, opens the main
    // window without asking.
    if (!row->hasPassword() || verifiedLogin() == login)
        return MainWindow::UserGate::Open;
    m_password = new PasswordWindow;
    m_password->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_password, &PasswordWindow::submitted, this, [this](const QString &typed) {
        m_main.runGuarded([&] { checkPassword(typed); });
    });
    connect(m_password, &PasswordWindow::forgotClicked, this, [this] { m_main.runGuarded([&] { forgotPassword(); }); });
    m_password->showTimer.start();
    return MainWindow::UserGate::Password;
}

void UsersController::checkPassword(const QString &typed)
{
    const Users::Row row{m_userKey, m_displayName, m_storedPassword};
    if (!Users::passwordMatches(m_session.database(), row, typed)) {
        endProgram(1); // no message: the program simply ends
        return;
    }
    // Recording the login here is what lets a later identify in the same run return Open at once.
    verifiedLogin() = m_session.loginName();
    m_main.setEnabled(true);
    m_main.holdReturnLookups();
    if (m_password)
        m_password->finish();
    m_main.activateWindow();
}

void UsersController::forgotPassword()
{
    Prompter &ask = *m_services.prompter;
    // The administrator's switch is checked first; when it is off, nothing is started and the
    // password window stays open.
    if (Admin::read(m_session.database()).forgotPasswordOff) {
        ask.message(QStringLiteral("Your administrator disabled this option."), Prompter::Buttons::Ok,
                    Prompter::Icon::Information);
        return;
    }
    // When a shell is present and the add-on starts, the program ends with code 0; otherwise the
    // user is asked about the web site.
    if (m_services.shell && PasswordAddOn::start(*m_services.shell)) {
        endProgram(0);
        return;
    }
    // Answering No returns with the password window still open; Yes opens the help page when a
    // shell exists and ends the program.
    if (ask.message(QStringLiteral("If full package of version 4.3.0 or greater is not installed, you must download "
                                   "external module to enable this option. Do you want to open web site to find the "
                                   "missing file?"),
                    Prompter::Buttons::YesNo, Prompter::Icon::Warning, {}, Prompter::Answer::Yes)
        != Prompter::Answer::Yes)
        return;
    if (m_services.shell)
        m_services.shell->openUrl(QUrl(PasswordAddOn::helpPage()));
    endProgram(0);
}

void UsersController::openUserList()
{
    // One window is reused; its handlers are connected only when it is created, so reopening does
    // not connect them twice.
    if (!m_users) {
        m_users = new UsersWindow;
        m_users->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_users, &UsersWindow::activated, this, [this] { m_main.runGuarded([this] { refillUsers(); }); });
        connect(m_users, &UsersWindow::addRequested, this, [this](const QString &name, const QString &password) {
            m_main.runGuarded([&] { addUser(name, password); });
        });
        connect(m_users, &UsersWindow::deleteRequested, this,
                [this](int row) { m_main.runGuarded([&] { deleteUser(row); }); });
        connect(m_users, &UsersWindow::closeRequested, this, [this] { endProgram(0); });
    }
    // The password box stays empty: a stored password is never shown back.
    m_users->password->clear();
    // The window is centred only when it was hidden, so a window the user has moved keeps its
    // place when the menu opens it again.
    const bool first = !m_users->isVisible();
    m_users->show();
    if (first)
        centreOnScreen(m_users);
    m_users->raise();
    m_users->activateWindow();
    refillUsers();
}

void UsersController::refillUsers()
{
    if (!m_users)
        return;
    // This also runs on every activation of the user list, so the main window stays hidden while
    // the list is in front.
    m_main.hide();
    const QList<Users::Row> rows = Users::all(m_session.database());
    QStringList names;
    // m_listedKeys is filled in the same order as the names, so a list row number is the index of
    // its key for deleteUser.
    m_listedKeys.clear();
    for (const Users::Row &row : rows) {
        names << row.displayName;
        m_listedKeys << row.key;
    }
    m_users->setNames(names);
    m_users->userName->clear();
    m_users->userName->setFocus(Qt::OtherFocusReason);
}

void UsersController::addUser(const QString &name, const QString &password)
{
    Prompter &ask = *m_services.prompter;
    if (name.isEmpty()) {
        ask.message(QStringLiteral("Please enter the user name."), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    // The new row takes the session's login name as its login and the typed name as its display
    // name; the program then ends.
    Users::add(m_session.database(), m_session.loginName(), name, password);
    ask.message(QStringLiteral("You must restart Rivazurod to take changes."), Prompter::Buttons::Ok,
                Prompter::Icon::Information);
    endProgram(0);
}

void UsersController::deleteUser(int row)
{
    // A -1 from the window, or a row beyond the keys read by the last refill, counts as no
    // selection.
    if (row < 0 || row >= m_listedKeys.size()) {
        m_services.prompter->message(QStringLiteral("You must to select a user!"), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
        return;
    }
    Users::remove(m_session.database(), m_listedKeys.at(row));
    // The key and the list item are removed at the same index, keeping the two in step without
    // reading the table again.
    m_listedKeys.removeAt(row);
    delete m_users->list->takeItem(row);
    m_users->list->clearSelection();
}

void UsersController::openAdministrator()
{
    const QString typed = m_services.prompter->input(QStringLiteral("Please type Admin Password:"),
                                                     QStringLiteral("Verify access"), {}, {}, true);
    Database &db = m_session.database();
    if (!Admin::accepts(db, typed)) {
        m_services.prompter->message(QStringLiteral("Wrong Password"));
        return;
    }
    const Admin::Settings settings = Admin::read(db);
    if (!m_admin) {
        m_admin = new AdminWindow;
        m_admin->setAttribute(Qt::WA_DeleteOnClose);
        // Database errors and any other standard exception thrown while confirming are shown as a
        // warning and close the window, instead of leaving the handler.
        connect(m_admin, &AdminWindow::confirmRequested, this, [this] {
            try {
                confirmAdmin();
            } catch (const DbError &e) {
                m_services.prompter->message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
                m_admin->close();
            } catch (const std::exception &e) {
                m_services.prompter->message(QString::fromLocal8Bit(e.what()), Prompter::Buttons::Ok,
                                             Prompter::Icon::Warning);
                m_admin->close();
            }
        });
    }
    m_admin->showSettings(settings.deletingItemsOff, PasswordAddOn::present());
    showModalByConvention(m_admin, &m_main);
    m_admin->newPassword->setFocus(Qt::OtherFocusReason);
}

void UsersController::confirmAdmin()
{
    AdminWindow &w = *m_admin;
    Database &db = m_session.database();
    // The window's boxes are "on" switches while Admin::save takes "off" flags, hence the
    // negations. Saving comes before the refresh so the session reads the new values.
    Admin::save(db, w.newPassword->text(), !w.addOnOn->isChecked(), !w.deleteOn->isChecked());
    m_session.init().refresh(); // the item panel reads the switch from here
    // Answering No returns with the settings already saved and the window left open, and the
    // delete-for-me box is not applied.
    if (w.addOnFrame->isEnabled() && w.addOnDelete->isChecked()) {
        if (m_services.prompter->message(QStringLiteral("Do you want to delete the 'Forgot Password' option from the disk ?"),
                                         Prompter::Buttons::YesNo, Prompter::Icon::Question, QStringLiteral("WARNING"),
                                         Prompter::Answer::Yes)
            != Prompter::Answer::Yes)
            return;
        QString error;
        if (!PasswordAddOn::remove(&error))
            throw std::runtime_error(error.toStdString());
    }
    if (w.deleteForMe->isChecked())
        m_session.setMayDeleteItems(true);
    w.newPassword->clear();
    w.close();
}

void UsersController::endProgram(int code)
{
    emit m_main.quitRequested(code);
}

} // namespace stockora
