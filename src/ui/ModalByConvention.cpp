#include "ui/ModalByConvention.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QWidget>

namespace stockora {

namespace {
class Reenabler : public QObject
{
public:
    Reenabler(QWidget *window, QWidget *opener)
        : QObject(window)
        , m_window(window)
        , m_opener(opener)
        , m_focus(opener->window()->focusWidget())
    {
        window->installEventFilter(this);
    }
    ~Reenabler() override { release(); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // The hide that follows an accepted close, not the close event itself: a window may
        // refuse to close (a question answered Cancel) and then still holds its opener.
        if (event->type() == QEvent::Hide)
            release();
        return false;
    }

private:
    void release()
    {
        if (!m_opener)
            return;
        m_opener->setEnabled(true);
        // The keys go back where they were before the window opened: without this the opener
        // stays inactive when the window manager hands the activation elsewhere, and the
        // next key press reaches nothing.
        const bool wasActive = m_window && (m_window->isActiveWindow() || !QApplication::activeWindow());
        if (wasActive) {
            QWidget *top = m_opener->window();
            top->activateWindow();
            if (m_focus && m_focus->isEnabled() && m_focus->isVisible() && m_focus->window() == top)
                m_focus->setFocus(Qt::ActiveWindowFocusReason);
        }
        m_opener = nullptr;
    }
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_focus;
};
} // namespace

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void showModalByConvention(QWidget *window, QWidget *opener)
{
    if (opener) {
        new Reenabler(window, opener); // first: it remembers where the keys were
        opener->setEnabled(false);
    }
    window->setEnabled(true);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace stockora
