/*
 * Floats a hidden child calendar over the window: popUp places it beside a button it remembers, a
 * picked day goes through choose, and Esc goes through dismiss, which refocuses that button if it
 * still exists.
 */
#include "ui/widgets/CalendarPopup.h"

#include <QKeyEvent>
#include <QPushButton>

namespace stockora {

CalendarPopup::CalendarPopup(QWidget *window)
    : QCalendarWidget(window)
{
    setAccessibleName(QStringLiteral("Calendar"));
    setAutoFillBackground(true);
    setGridVisible(true);
    hide();
    connect(this, &QCalendarWidget::clicked, this, &CalendarPopup::choose);
    connect(this, &QCalendarWidget::activated, this, &CalendarPopup::choose);
}

void CalendarPopup::popUp(QPushButton *button, const QDate &start)
{
    m_button = button;
    setSelectedDate(start);
    adjustSize();
    QWidget *host = parentWidget();
    QPoint at = button->mapTo(host, QPoint(button->width() + 4, 0));
    // Clamped into the host: with a host 400 wide and a calendar 250 wide, x 300 becomes 150; a
    // calendar wider than the host sits at 0.
    at.setX(std::max(0, std::min(at.x(), host->width() - width())));
    at.setY(std::max(0, std::min(at.y(), host->height() - height())));
    move(at);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void CalendarPopup::dismiss()
{
    hide();
    if (m_button)
        m_button->setFocus(Qt::OtherFocusReason);
}

void CalendarPopup::keyPressEvent(QKeyEvent *event)
{
    // Esc belongs to the calendar while it shows; the window's Esc (close) waits until it hides.
    if (event->key() == Qt::Key_Escape && isVisible()) {
        dismiss();
        event->accept();
        return;
    }
    QCalendarWidget::keyPressEvent(event);
}

void CalendarPopup::choose(const QDate &date)
{
    // A double-click sends clicked and then activated; the first one hides the calendar, so this
    // check keeps chosen from firing twice.
    if (!isVisible())
        return;
    hide();
    emit chosen(date);
}

} // namespace stockora
