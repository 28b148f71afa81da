#pragma once
// Users and the administrator's settings in the main window: the user identified at load
// (the user list for an unknown login, the password window for a user with a password), the
// menu's "Users" and "Administrator", and the permission to delete items.
#include "store/Seams.h"
#include "ui/mainwindow/MainWindow.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

namespace stockora {

class Session;

class AdminWindow;
class PasswordWindow;
class UsersWindow;

class UsersController : public QObject
{
    Q_OBJECT
public:
    UsersController(MainWindow &main, Session &session, const Services &services);
    ~UsersController() override;

    // Step 7 of the main window's load.
    MainWindow::UserGate identify();

    // "Users" and "Administrator".
    void openUserList();
    void openAdministrator();

    PasswordWindow *passwordWindow() const;
    UsersWindow *usersWindow() const;
    AdminWindow *adminWindow() const;
    QString displayName() const { return m_displayName; }

    // A right password in this run of the program is not asked again when the main window
    // restarts after a change of the configuration.
    static void forgetVerifiedLogin();

private:
    void checkPassword(const QString &typed);
    void forgotPassword();
    void addUser(const QString &name, const QString &password);
    void deleteUser(int row);
    void refillUsers();
    void confirmAdmin();
    void endProgram(int code);

    MainWindow &m_main;
    Session &m_session;
    Services m_services;
    QString m_displayName;
    QVariant m_userKey;
    QString m_storedPassword;
    QList<QVariant> m_listedKeys;
    QPointer<PasswordWindow> m_password;
    QPointer<UsersWindow> m_users;
    QPointer<AdminWindow> m_admin;
};

} // namespace stockora
