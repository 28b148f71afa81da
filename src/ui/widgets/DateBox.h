#pragma once
// A box for a day that takes what is typed as it is typed: 2026-08-01 or 20260801, with the
// whole text replaced by the first digit when it is selected. A spin-box date edit checks each
// digit against the sections already there, so a date it cannot hold (February 31st, a year
// past the maximum) quietly turns into another one; here the text stays as typed, shows red,
// and is refused as a whole. Up/Down step a day (Page Up/Down a month), Alt+Down or F4 (or the
// button at the end) open a calendar. A box with an "any" text may be left empty: it then
// shows that text and means no day at all.
#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QLabel;

namespace stockora {

class DateBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

    // The text an empty box shows; with it the box may be left empty, meaning "no day".
    void setAnyText(const QString &text);
    bool allowsAny() const { return !m_anyText.isEmpty(); }
    // The day the calendar opens on, and Up/Down start from, while the box holds no day.
    void setStartDate(const QDate &day) { m_start = day; }
    QDate startDate() const;
    // The latest day the box is meant for. A later day can still be typed (refusing its digits
    // one by one would turn it into another date); the window refuses it when the day is used.
    void setMaximumDate(const QDate &day);
    QDate maximumDate() const { return m_maximum; }

    // The day the box last took; null while it is empty ("any") or holds no day yet.
    QDate date() const { return m_taken; }
    // Shows and takes a day; a null day empties the box.
    void setDate(const QDate &day);
    // Takes the text as it stands (normally done on Enter, on leaving, or as soon as a whole
    // date is typed). False when the text is not a day the box can take; see problem().
    bool takeText();
    // Why the text cannot be taken, for a message; empty when it can.
    QString problem() const;

    // Lets a second press of the label's letter select the text, as the first one does.
    void setLabel(QLabel *label);

    void showCalendar();
    QCalendarWidget *calendar() const { return m_calendar; }

    // The day read from a text typed in the box: yyyy-MM-dd (month and day may have one digit)
    // or yyyyMMdd. Null when it is not a day of the calendar.
    static QDate parse(const QString &text);

signals:
    // The box took another day (null: emptied to "any").
    void dateChanged(const QDate &day);
    // The box was left, or Enter pressed, with text that is not a day; problem() says why. A
    // window that does not listen checks takeText() when it uses the day.
    void refused(const QString &problem);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void take(const QDate &day);
    void textTyped(const QString &text);
    void step(int days, int months);
    void choose(const QDate &day);
    void showState();

    QString m_anyText;
    QDate m_start;
    QDate m_maximum;
    QDate m_taken;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace stockora
