#include "ui/widgets/DateBox.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>

namespace stockora {

namespace {

const QString shownFormat = QStringLiteral("yyyy-MM-dd");

// A text that is a whole date in one of the two forms, as opposed to one still being typed:
// only such a text is taken while the clerk types, or shown red when it is no day.
bool looksWhole(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^(\\d{8}|\\d{4}-\\d{2}-\\d{2})$"));
    return whole.match(text).hasMatch();
}

QIcon calendarIcon(const QColor &ink)
{
    // Drawn rather than themed: the platform's icon themes do not all have a calendar.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(ink);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(1, 2, 14, 3, ink);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.fillRect(3 + col * 3, 7 + row * 2, 1, 1, ink);
    return QIcon(pixmap);
}

} // namespace

DateBox::DateBox(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(10);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]{0,10}")), this));
    QAction *open = addAction(calendarIcon(palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
    open->setToolTip(QStringLiteral("Calendar (Alt+Down)"));
    connect(open, &QAction::triggered, this, &DateBox::showCalendar);
    connect(this, &QLineEdit::textEdited, this, &DateBox::textTyped);
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 48);
}

void DateBox::setAnyText(const QString &text)
{
    m_anyText = text;
    setPlaceholderText(text);
}

QDate DateBox::startDate() const
{
    return m_start.isValid() ? m_start : QDate::currentDate();
}

void DateBox::setMaximumDate(const QDate &day)
{
    m_maximum = day;
    showState();
}

void DateBox::setDate(const QDate &day)
{
    setText(day.isValid() ? day.toString(shownFormat) : QString());
    take(day.isValid() ? day : QDate());
    showState();
}

bool DateBox::takeText()
{
    const QString typed = text();
    if (typed.isEmpty()) {
        showState();
        if (!allowsAny())
            return false;
        take({});
        return true;
    }
    const QDate day = parse(typed);
    if (!day.isValid()) {
        showState();
        return false;
    }
    if (typed != day.toString(shownFormat))
        setText(day.toString(shownFormat));
    take(day);
    showState();
    return true;
}

QString DateBox::problem() const
{
    const QString typed = text();
    const QString how = QStringLiteral("Type the day as year-month-day: 2026-08-01 or 20260801.");
    if (typed.isEmpty())
        return allowsAny() ? QString() : how;
    if (!parse(typed).isValid())
        return QStringLiteral("%1 is not a date. %2").arg(typed, how);
    return {};
}

void DateBox::setLabel(QLabel *label)
{
    label->setBuddy(this);
    label->installEventFilter(this);
}

QDate DateBox::parse(const QString &text)
{
    static const QRegularExpression dashed(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression plain(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = dashed.match(text);
    if (!m.hasMatch())
        m = plain.match(text);
    if (!m.hasMatch())
        return {};
    // QDate refuses a day the month does not have (2026-02-31) instead of carrying it over.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

void DateBox::showCalendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        m_calendar->setAccessibleName(QStringLiteral("Calendar"));
        m_calendar->installEventFilter(this);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateBox::choose);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateBox::choose);
    }
    // An empty box (or one whose text is no day) opens on the start day, not on the earliest
    // day the calendar could show.
    QDate day = parse(text());
    if (!day.isValid())
        day = startDate();
    if (m_maximum.isValid()) {
        m_calendar->setMaximumDate(m_maximum);
        day = std::min(day, m_maximum);
    }
    m_calendar->setSelectedDate(day);
    m_calendar->setCurrentPage(day.year(), day.month());
    m_calendar->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect room = s->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - m_calendar->width())));
        if (at.y() + m_calendar->height() > room.bottom())
            at.setY(std::max(room.top(), mapToGlobal(QPoint(0, 0)).y() - m_calendar->height()));
    }
    m_calendar->move(at);
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::NoModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        step(key == Qt::Key_Up ? 1 : -1, 0);
        return;
    }
    if (mods == Qt::NoModifier && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        step(0, key == Qt::Key_PageUp ? 1 : -1);
        return;
    }
    if ((mods == Qt::AltModifier && key == Qt::Key_Down) || (mods == Qt::NoModifier && key == Qt::Key_F4)) {
        showCalendar();
        return;
    }
    // A window that hears refused() says the problem here and its default button must not act
    // on a day that is not there; any other window checks the day when it uses it.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !takeText()
        && isSignalConnected(QMetaMethod::fromSignal(&DateBox::refused))) {
        event->accept();
        emit refused(problem());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only a move within the window takes (or refuses) the text: switching to another window,
    // a popup, or the window closing leaves the text as it is.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason
        && reason != Qt::ShortcutFocusReason)
        return;
    if (takeText())
        return;
    // After the focus has settled, so the window's message and its putting the focus back do
    // not run inside the focus change.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !takeText())
            emit refused(problem());
    });
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_calendar && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            m_calendar->hide();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose(m_calendar->selectedDate());
            return true;
        }
    }
    // The label's letter once more while the box has the focus: the label only asks for the
    // focus, which changes nothing, so the text would stay unselected and digits would add to it.
    if (watched != m_calendar && event->type() == QEvent::Shortcut && hasFocus())
        selectAll();
    return QLineEdit::eventFilter(watched, event);
}

void DateBox::take(const QDate &day)
{
    if (day == m_taken)
        return;
    m_taken = day;
    emit dateChanged(day);
}

void DateBox::textTyped(const QString &text)
{
    if (text.isEmpty() && allowsAny())
        take({});
    else if (looksWhole(text) && parse(text).isValid())
        take(parse(text));
    showState();
}

void DateBox::step(int days, int months)
{
    const QDate typed = parse(text());
    // From no day the first step shows the start day rather than one next to it.
    QDate day = typed.isValid() ? typed.addDays(days).addMonths(months) : startDate();
    if (m_maximum.isValid() && day > m_maximum)
        day = m_maximum;
    setDate(day);
    selectAll();
}

void DateBox::choose(const QDate &day)
{
    if (!m_calendar || !m_calendar->isVisible())
        return;
    m_calendar->hide();
    setDate(day);
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void DateBox::showState()
{
    const QString typed = text();
    const QDate day = parse(typed);
    const bool noDay = !typed.isEmpty() && !day.isValid() && (looksWhole(typed) || !hasFocus());
    const bool tooLate = day.isValid() && m_maximum.isValid() && day > m_maximum;
    QPalette p = palette();
    p.setColor(QPalette::Text, noDay || tooLate ? QColor(Qt::red) : QGuiApplication::palette().color(QPalette::Text));
    setPalette(p);
    setToolTip(noDay ? problem()
                     : tooLate ? QStringLiteral("After %1, the latest day here.").arg(m_maximum.toString(shownFormat))
                               : QString());
}

} // namespace stockora
