/*
 * Centres windows on their screen and gives a window modal behaviour by disabling its opener while
 * it is shown. showModalByConvention pairs the disable with a Reenabler child of the window. The
 * Reenabler enables the opener again the first time the window is hidden or closed, or when the
 * window is destroyed.
 */
#include "core/ModalByConvention.h"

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
        , m_opener(opener)
    {
        window->installEventFilter(this);
    }
    ~Reenabler() override { release(); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
            release();
        // Returning false lets the window still handle its own hide and close events.
        return false;
    }

private:
    void release()
    {
        if (m_opener)
            m_opener->setEnabled(true);
        // Clearing the pointer keeps later hides, and the destructor, from enabling the opener a
        // second time.
        m_opener = nullptr;
    }
    // QPointer becomes null if the opener is deleted first, so release then skips it.
    QPointer<QWidget> m_opener;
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
        opener->setEnabled(false);
        // The window is the QObject parent, so the Reenabler is deleted with it.
        new Reenabler(window, opener);
    }
    window->setEnabled(true);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace stockora
