/*
 * Carries out the window conventions: Esc goes through escapePressed() only when EscCloses is set,
 * centring happens on the first show only when CentredOnce is set, and closedOnce() runs at most
 * once however many close events arrive.
 */
#include "ui/ConventionWindow.h"
#include "ui/PlainLabels.h"

#include "ui/ModalByConvention.h"

#include <QKeyEvent>

namespace stockora {

ConventionWindow::ConventionWindow(Options options, QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_options(options)
{
    usePlainTextLabels();
}

void ConventionWindow::escapePressed()
{
    close();
}

void ConventionWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_options.testFlag(EscCloses) && event->key() == Qt::Key_Escape) {
        escapePressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ConventionWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_options.testFlag(CentredOnce) || m_centred)
        return;
    m_centred = true;
    centreOnScreen(this);
}

void ConventionWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The flag, not the event, decides: a second close event reaches the base handler and then
    // returns here without reporting again.
    if (m_closed)
        return;
    m_closed = true;
    closedOnce();
}

} // namespace stockora
