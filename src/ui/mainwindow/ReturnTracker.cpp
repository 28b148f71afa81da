#include "ui/mainwindow/ReturnTracker.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>

namespace stockora {

ReturnTracker::ReturnTracker(QWidget *self)
    : QObject(self)
    , m_self(self)
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &ReturnTracker::track);
}

bool ReturnTracker::takeReturnFromOwnWindow()
{
    return std::exchange(m_fromOwn, false);
}

bool ReturnTracker::isOwnWindow(const QWidget *previous, const QWidget *self)
{
    return previous && previous != self && !qobject_cast<const QMessageBox *>(previous)
        && !qobject_cast<const QInputDialog *>(previous) && !qobject_cast<const QFileDialog *>(previous);
}

void ReturnTracker::track(QWindow *now)
{
    if (now && now == m_self->windowHandle())
        return;
    if (!now) {
        // No window of ours has the focus: either the operator went to another program, or the
        // window of ours that had it is closing and this window gets it next.
        if (m_from && m_from->isVisible())
            m_fromOwn = false;
        return;
    }
    m_fromOwn = false;
    m_from = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == now) {
            m_fromOwn = isOwnWindow(w, m_self);
            m_from = w;
        }
}

} // namespace stockora
