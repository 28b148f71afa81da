#pragma once
// "Payments": the payments of one sale order, one at a time with a record navigator, opened
// over the sale-order window to take a new payment or to look through the history. The rules
// live in CustomerPayments.
#include "sales/CustomerPayments.h"
#include "store/Seams.h"
#include "ui/ConventionWindow.h"

#include <QDate>
#include <QHash>

class QLabel;
class QLineEdit;
class QPushButton;

namespace stockora {

class CalendarPopup;
class FieldBinder;
class RecordNavigator;

class CustomerPaymentsWindow : public ConventionWindow
{
    Q_OBJECT
public:
    // balance: the order's balance as the sale-order window shows it (what ADD takes).
    CustomerPaymentsWindow(Database &db, const Services &services, qint64 orderNo, CustomerPayments::Mode mode,
                           double balance, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Payments"); }

    CustomerPayments &payments() { return m_logic; }

    // The controls, for the tests and the walk through the window.
    QLineEdit *box(int paymentsField) const { return m_boxes.value(paymentsField); }
    QPushButton *calendarButton() const { return m_calendarButton; }
    CalendarPopup *calendar() const { return m_calendar; }
    RecordNavigator *navigator() const { return m_navigator; }
    QLabel *recordLabel() const;
    QPushButton *button(const QString &caption) const;

    // "&ADD", "&OK" and "&Cancel" as their buttons do them.
    void add();
    void ok();

signals:
    // The payments were booked into the order: the sale-order window reads it again.
    void booked();

protected:
    void escapePressed() override;
    void closedOnce() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool guarded(const std::function<void()> &work);
    void amountLeft();
    void dateChosen(const QDate &date);

    Services m_services;
    CustomerPayments m_logic;
    double m_balance;
    FieldBinder *m_binder = nullptr;
    QDate m_chosenDate;
    bool m_booked = false;
    bool m_refusing = false;
    bool m_firstShow = true;

    QHash<int, QLineEdit *> m_boxes;
    QPushButton *m_calendarButton = nullptr;
    CalendarPopup *m_calendar = nullptr;
    RecordNavigator *m_navigator = nullptr;
    QList<QPushButton *> m_buttons;
};

} // namespace stockora
