/*
 * Asks for the password in a fixed dark-blue window that appears one second after showTimer
 * starts. It reports each answer through submitted() and the link through forgotClicked(), and it
 * cannot be closed or escaped until finish() is called. Checking the answer is up to whoever
 * handles submitted().
 */
#include "maintenance/PasswordWindow.h"

#include "ui/ModalByConvention.h"
#include "ui/widgets/ClickLabel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace stockora {

PasswordWindow::PasswordWindow(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Password"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    password = new QLineEdit(this);
    password->setEchoMode(QLineEdit::Password);
    password->setAccessibleName(QStringLiteral("Password"));
    QFont bold = password->font();
    bold.setPointSize(12);
    bold.setBold(true);
    password->setFont(bold);
    ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setMinimumWidth(200);
    forgot = new ClickLabel(QStringLiteral("Forgot Password"), this);
    QFont link = forgot->font();
    link.setItalic(true);
    link.setUnderline(true);
    forgot->setFont(link);
    forgot->setStyleSheet(QStringLiteral("color: yellow"));
    forgot->setCursor(Qt::PointingHandCursor);
    layout->addWidget(password);
    layout->addWidget(ok);
    layout->addWidget(forgot, 0, Qt::AlignRight);
    // Fixed at its natural size, at least 320 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));

    showTimer.setSingleShot(true);
    showTimer.setInterval(1000);
    // The timer only shows the window; the code that creates the window starts it. When it fires,
    // the window is centred, raised and activated, and the password field gets the keys.
    connect(&showTimer, &QTimer::timeout, this, [this] {
        centreOnScreen(this);
        show();
        raise();
        activateWindow();
        password->setFocus(Qt::OtherFocusReason);
    });
    // OK and Enter send the same text, including an empty one.
    connect(ok, &QPushButton::clicked, this, [this] { emit submitted(password->text()); });
    connect(password, &QLineEdit::returnPressed, this, [this] { emit submitted(password->text()); });
    connect(forgot, &ClickLabel::clicked, this, &PasswordWindow::forgotClicked);
    // The link is reached from the keyboard too.
    auto *forgotKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), this);
    connect(forgotKey, &QShortcut::activated, this, &PasswordWindow::forgotClicked);
}

void PasswordWindow::finish()
{
    // m_finished is set before close() so closeEvent() accepts. Stopping the timer keeps it from
    // showing the window again.
    m_finished = true;
    showTimer.stop();
    close();
}

void PasswordWindow::closeEvent(QCloseEvent *event)
{
    // Only the right password (or the end of the program) takes it away.
    if (m_finished)
        event->accept();
    else
        event->ignore();
}

void PasswordWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc is consumed here so it closes nothing; all other keys go on to QWidget.
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // no way round the password
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace stockora
