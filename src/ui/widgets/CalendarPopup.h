#pragma once
// The month calendar that floats over a window beside the button that opened it: a day clicked
// (or Enter) is chosen and the calendar hides; Esc hides it and gives the keys back to the button.
#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>



namespace stockora {

class CalendarPopup : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit CalendarPopup(QWidget *window);

    // Shows the calendar on `start`, beside `button`, kept inside the window.
    void popUp(QPushButton *button, const QDate &start);
    // Hides it; the keys go back to the button that opened it.
    void dismiss();
    QPushButton *button() const { return m_button; }

signals:
    // A day was chosen; the calendar is already hidden.
    void chosen(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(const QDate &date);
    QPointer<QPushButton> m_button;
};

} // namespace stockora
