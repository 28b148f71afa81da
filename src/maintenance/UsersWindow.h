#pragma once
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace stockora {

// The user list: the users' display names, and a new user's name and password. Opened at
// start for a login without a user, or from the main window's menu ("Users").
class UsersWindow : public QWidget
{
    Q_OBJECT
public:
    explicit UsersWindow(QWidget *parent = nullptr);

    QListWidget *list;
    QLineEdit *userName, *password;
    QPushButton *addUser, *remove, *close;

    void setNames(const QStringList &names);

signals:
    void activated();                 // every time the window becomes active
    void addRequested(const QString &name, const QString &password);
    void deleteRequested(int row);    // -1: nothing selected
    void closeRequested();            // "Close", or the title bar's close button

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closing = false;
};

} // namespace stockora
