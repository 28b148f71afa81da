/*
 * Builds the Admin window: a field for a new password, one group of three choices for the
 * password-removal add-on, another group of three for deleting items, and Confirm and Cancel
 * buttons. Confirm only emits confirmRequested, so reading the choices and saving them is left to
 * whoever listens; Cancel just closes the window. showSettings clears the field and preselects the
 * choices from the stored settings.
 */
#include "maintenance/AdminWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace stockora {

AdminWindow::AdminWindow(QWidget *parent)
    : ConventionWindow(EscCloses | CentredOnce, parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Admin"));
    // Without auto-fill, the pale green window colour of the palette would not be painted behind
    // the child widgets.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 255, 192));
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    auto *passwordLabel = new QLabel(QStringLiteral("New Admin Password"), this);
    newPassword = new QLineEdit(this);
    passwordLabel->setBuddy(newPassword);
    layout->addWidget(passwordLabel);
    layout->addWidget(newPassword);

    addOnFrame = new QGroupBox(QStringLiteral("Put Disable password removal module"), this);
    auto *addOnLayout = new QVBoxLayout(addOnFrame);
    addOnOff = new QRadioButton(QStringLiteral("Yes - do not allow this option for users"), addOnFrame);
    addOnOn = new QRadioButton(QStringLiteral("No - keep enabled this option"), addOnFrame);
    addOnDelete = new QRadioButton(QStringLiteral("Delete this option forever from this computer !!!"), addOnFrame);
    for (QRadioButton *b : {addOnOff, addOnOn, addOnDelete})
        addOnLayout->addWidget(b);
    // Radio buttons are exclusive among siblings, so each frame keeps exactly one choice checked;
    // these defaults stand until showSettings selects otherwise.
    addOnOn->setChecked(true);
    layout->addWidget(addOnFrame);

    deleteFrame = new QGroupBox(QStringLiteral("Delete items on stock?"), this);
    auto *deleteLayout = new QVBoxLayout(deleteFrame);
    deleteOn = new QRadioButton(QStringLiteral("Yes - keep enabled this option"), deleteFrame);
    deleteOff = new QRadioButton(QStringLiteral("No - do not allow this option"), deleteFrame);
    deleteForMe = new QRadioButton(QStringLiteral("Temporary allow only for me"), deleteFrame);
    for (QRadioButton *b : {deleteOn, deleteOff, deleteForMe})
        deleteLayout->addWidget(b);
    deleteOn->setChecked(true);
    layout->addWidget(deleteFrame);

    auto *buttons = new QHBoxLayout;
    confirm = new QPushButton(QStringLiteral("CONFIRM"), this);
    cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(confirm, &QPushButton::clicked, this, &AdminWindow::confirmRequested);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void AdminWindow::showSettings(bool deletingItemsOff, bool addOnPresent)
{
    newPassword->clear();
    (deletingItemsOff ? deleteOff : deleteOn)->setChecked(true);
    addOnFrame->setEnabled(addOnPresent);
    // Hiding the buttons as well as disabling the frame leaves only the greyed frame title when
    // the add-on is absent.
    for (QRadioButton *b : {addOnOff, addOnOn, addOnDelete})
        b->setVisible(addOnPresent);
    newPassword->setFocus(Qt::OtherFocusReason);
}

} // namespace stockora
