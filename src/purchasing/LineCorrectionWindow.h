#pragma once
#include "store/Seams.h"
#include "ui/ConventionWindow.h"

class QLineEdit;
class QPushButton;

namespace stockora {

// "Order Line (Correct)": the catalog number, unit price and quantity of one line of a stored
// order. It only collects the values: "CONFIRM" hands them over through corrected() and the
// opener writes them. A parentless top-level window, shown modal by convention; it deletes
// itself when it closes.
class LineCorrectionWindow : public ConventionWindow
{
    Q_OBJECT
public:
    explicit LineCorrectionWindow(const Services &services);

    // The clicked line's cells. The quantity shown now is remembered as the quantity before
    // the correction.
    void fill(const QString &itemName, const QString &catalogNo, const QString &description,
              const QString &unitPrice, const QString &quantity);
    double quantityBefore() const { return m_quantityBefore; }

    // "CONFIRM": a quantity outside 0 to 100000000 is refused ("Wrong quantity"); otherwise
    // corrected() and the window closes.
    void confirm();

    QLineEdit *itemNameBox() const { return m_item; }
    QLineEdit *catalogBox() const { return m_catalog; }
    QLineEdit *descriptionBox() const { return m_description; }
    QLineEdit *unitPriceBox() const { return m_price; }
    QLineEdit *quantityBox() const { return m_qty; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void corrected(const QString &catalogNo, double unitPrice, double quantity);
    // Closed, confirmed or not.
    void closedWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closedOnce() override;

private:
    void focusQuantity();

    Services m_services;
    double m_quantityBefore = 0;
    QLineEdit *m_item = nullptr, *m_catalog = nullptr, *m_description = nullptr;
    QLineEdit *m_price = nullptr, *m_qty = nullptr;
    QPushButton *m_confirm = nullptr, *m_cancel = nullptr;
};

} // namespace stockora
