#pragma once
#include <QTimer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace stockora {

class ClickLabel;

// "Password": asks the user identified at start for the password before the main window can
// be used. It has no close button: the password, or the end of the program, is the way out.
class PasswordWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PasswordWindow(QWidget *parent = nullptr);

    QLineEdit *password;
    QPushButton *ok;
    ClickLabel *forgot;
    // Shows the window one second after it was loaded.
    QTimer showTimer;

    // The window goes away (the answer was right, or the program ends).
    void finish();

signals:
    void submitted(const QString &typed); // "OK" or Enter
    void forgotClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_finished = false;
};

} // namespace stockora
