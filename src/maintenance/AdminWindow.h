#pragma once
#include "ui/ConventionWindow.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace stockora {

// "Admin": the administrator's settings for everybody (administrator password, the
// "Forgot Password" add-on, deleting items).
class AdminWindow : public ConventionWindow
{
    Q_OBJECT
public:
    explicit AdminWindow(QWidget *parent = nullptr);

    // Fills the choices: deleting off selects "No"; without the add-on its frame is disabled
    // and its options hidden.
    void showSettings(bool deletingItemsOff, bool addOnPresent);

    QLineEdit *newPassword;
    QGroupBox *addOnFrame, *deleteFrame;
    QRadioButton *addOnOff, *addOnOn, *addOnDelete;
    QRadioButton *deleteOn, *deleteOff, *deleteForMe;
    QPushButton *confirm, *cancel;

signals:
    void confirmRequested();
};

} // namespace stockora
