#pragma once
#include "purchasing/OrderEntry.h"
#include "store/Seams.h"
#include "ui/ConventionWindow.h"

class QLineEdit;
class QPushButton;

namespace stockora {

// "SHD": shipping, handling and discount of a stored order. It only collects the values:
// "CONFIRM" hands them over through confirmed(), "CANCEL" (also Esc and the title bar's close
// button) through cancelled(); closing either way emits closedWindow() so that the opener
// recomputes the order. A parentless top-level window, shown modal by convention; it deletes
// itself when it closes.
class ShippingWindow : public ConventionWindow
{
    Q_OBJECT
public:
    explicit ShippingWindow(const Services &services);

    // Text in a box that is not a whole number is refused: nothing is handed over and the
    // box is corrected where it was typed (an emptied box counts as 0).
    static QString notANumberText() { return OrderEntry::chargesNotANumberMessage(); }

    // The order's three amounts as its grid shows them.
    void fill(const QString &shipping, const QString &handling, const QString &discount);

    void confirm();

    QLineEdit *shippingBox() const { return m_boxes[0]; }
    QLineEdit *handlingBox() const { return m_boxes[1]; }
    QLineEdit *discountBox() const { return m_boxes[2]; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void confirmed(double shipping, double handling, double discount);
    void cancelled();
    void closedWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closedOnce() override;

private:
    Services m_services;
    bool m_confirmed = false;
    QLineEdit *m_boxes[3] = {};
    QPushButton *m_confirm = nullptr, *m_cancel = nullptr;
};

} // namespace stockora
