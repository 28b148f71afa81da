#pragma once
#include "store/Seams.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace stockora {

class PurchaseOrders;

// "Payment Total For this Order": books one payment against one purchase order. It starts
// from the balance the purchase-order tab shows and stays bound to the order it was opened
// for. A parentless window that deletes itself when it closes.
class PaymentWindow : public QDialog
{
    Q_OBJECT
public:
    PaymentWindow(PurchaseOrders &orders, const Services &services, qint64 orderNo, double shownBalance,
                  QWidget *parent = nullptr);

    qint64 orderNo() const { return m_orderNo; }

    QLineEdit *amountBox;    // "Payment Amount"
    QLineEdit *referenceBox; // "Payment Reference"
    QDateEdit *dateBox;      // "Payment Date"
    QPushButton *okButton;   // "OK"
    QPushButton *cancelButton; // "CANCEL"

    // "OK": books the payment (an amount "0" books nothing) and closes.
    void book();

signals:
    // A payment was written: the purchase summaries are out of date.
    void booked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void amountDone(bool moveOn);

    PurchaseOrders &m_orders;
    Services m_services;
    qint64 m_orderNo;
    bool m_dated = false;
};

} // namespace stockora
