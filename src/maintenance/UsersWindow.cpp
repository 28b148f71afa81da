/*
 * Builds the user list window with white bold text on dark blue, the name and password boxes and
 * three buttons, and turns their use into signals. Add and delete requests carry the typed text or
 * the selected row, activated fires on each activation, and closing by button or title bar emits
 * closeRequested.
 */
#include "maintenance/UsersWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace stockora {

UsersWindow::UsersWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Users"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    list = new QListWidget(this);
    list->setAccessibleName(QStringLiteral("Users"));
    QPalette listPal = list->palette();
    listPal.setColor(QPalette::Base, QColor(0, 0, 128));
    listPal.setColor(QPalette::Text, Qt::white);
    list->setPalette(listPal);
    QFont bold = list->font();
    bold.setBold(true);
    list->setFont(bold);

    userName = new QLineEdit(this);
    password = new QLineEdit(this);
    password->setEchoMode(QLineEdit::Password);
    auto *nameLabel = new QLabel(QStringLiteral("User Name:"), this);
    auto *passwordLabel = new QLabel(QStringLiteral("Password:"), this);
    nameLabel->setBuddy(userName);
    passwordLabel->setBuddy(password);
    addUser = new QPushButton(QStringLiteral("Add User"), this);
    remove = new QPushButton(QStringLiteral("Delete"), this);
    close = new QPushButton(QStringLiteral("Close"), this);
    // Add stays disabled until a user name is typed; the textChanged handler below keeps it in
    // step with the box.
    addUser->setEnabled(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(list, 0, 0, 1, 2);
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(userName, 1, 1);
    grid->addWidget(passwordLabel, 2, 0);
    grid->addWidget(password, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addUser);
    buttons->addWidget(remove);
    buttons->addWidget(close);
    grid->addLayout(buttons, 3, 0, 1, 2);
    setTabOrder(userName, password);
    setTabOrder(password, addUser);
    setTabOrder(addUser, remove);
    setTabOrder(remove, close);
    setTabOrder(close, list);

    connect(userName, &QLineEdit::textChanged, this, [this](const QString &text) { addUser->setEnabled(!text.isEmpty()); });
    connect(addUser, &QPushButton::clicked, this, [this] { emit addRequested(userName->text(), password->text()); });
    // Return in either box adds only when the button would, so an empty name cannot be submitted
    // from the keyboard.
    connect(userName, &QLineEdit::returnPressed, this, [this] {
        if (addUser->isEnabled())
            emit addRequested(userName->text(), password->text());
    });
    connect(password, &QLineEdit::returnPressed, this, [this] {
        if (addUser->isEnabled())
            emit addRequested(userName->text(), password->text());
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // The current row can outlive the selection, so an empty selection sends -1 rather than
        // that row.
        emit deleteRequested(list->selectedItems().isEmpty() ? -1 : list->currentRow());
    });
    connect(close, &QPushButton::clicked, this, &UsersWindow::closeRequested);
}

void UsersWindow::setNames(const QStringList &names)
{
    list->clear();
    list->addItems(names);
    list->clearSelection();
    // Refilling leaves nothing chosen, so Delete sends -1 until a name is picked.
    list->setCurrentRow(-1);
}

void UsersWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The controller refills the list on this signal, so the names are reread each time the window
    // comes to the front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit activated();
}

void UsersWindow::closeEvent(QCloseEvent *event)
{
    // The main window is hidden behind this one: closing it by its title bar is "Close".
    if (!m_closing) {
        // Only the first close emits closeRequested; a later close event does not ask again to end
        // the program.
        m_closing = true;
        emit closeRequested();
    }
    event->accept();
}

} // namespace stockora
