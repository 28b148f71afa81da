#pragma once
#include "store/Seams.h"
#include "store/Settings.h"
#include "ui/ConventionWindow.h"
#include "purchasing/OrderEntry.h"

#include <QHash>

#include <array>

class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace stockora {

class ClickLabel;
class Database;
class DbError;

// "Purchase Order": a new order is entered here, one item at a time, and stored by "SUBMIT".
// A parentless top-level window; the lead shows it modal by convention over the main window.
// It deletes itself when it closes.
//
// The main window hands it the current item through prepareItem() ("Add To PO") and shows it;
// "ADD Item" hides it until the next item comes. Closing it, any way, asks the main window to
// restart (closedWindow()).
class PurchaseOrderWindow : public ConventionWindow
{
    Q_OBJECT
public:
    PurchaseOrderWindow(Database &db, const Services &services, const AppConfig &config, const TaxConfig &taxes);

    OrderEntry &entry() { return m_entry; }
    const OrderEntry &entry() const { return m_entry; }

    // "Add To PO" for this item. Nothing happens (false) for an item that is not ordered this
    // way; an item of another vendor, or one already on a line, is refused with its warning
    // (false). Otherwise the next line is prepared for it (the vendor's data shown, the unit
    // price box holding the vendor price, an empty quantity box with the focus) and the caller
    // shows the window (true).
    bool prepareItem(const OrderItem &item);

    // The header boxes as typed (what "SUBMIT" stores, before empty texts become "N/A").
    OrderHeader header() const;

    // The quantity frame's "OK", the unit price box's Enter, and the toolbar.
    void ok();
    void addItem();
    void submit();
    void cancelOrder();
    void print();
    // Deletes the order row if it was never submitted and forgets the entry; what closing the
    // window does, also when its main window goes first.
    void discardOrder();

    // The controls, for the lead and the tests.
    QLineEdit *quantityBox() const { return m_qty; }
    QLineEdit *priceBox() const { return m_price; }
    QPushButton *okButton() const { return m_ok; }
    QGroupBox *quantityFrame() const { return m_qtyFrame; }
    QLabel *escLabel() const { return m_escLabel; }
    QTableWidget *lineGrid() const { return m_grid; }
    QLabel *orderIdLabel() const { return m_orderId; }
    QLineEdit *poBox() const { return m_po; }
    QLineEdit *vendorSalesBox() const { return m_vendorSales; }
    QLineEdit *shipMethodBox() const { return m_shipMethod; }
    QDateEdit *orderDateEdit() const { return m_orderDate; }
    QDateEdit *shipDateEdit() const { return m_shipDate; }
    QLabel *vendorNameLabel() const { return m_vendorName; }
    // The read-only vendor box of a Vendors field position (VendID .. WebID); null for none.
    QLineEdit *vendorBox(int position) const { return m_vendorBoxes.value(position); }
    ClickLabel *chargeLabel(OrderEntry::Charge charge) const { return m_chargeLabels[charge]; }
    // The entry boxes of shipping, handling and discount; null for the two taxes.
    QLineEdit *chargeBox(OrderEntry::Charge charge) const;
    QLabel *amountLabel(OrderEntry::Amount amount) const { return m_amounts[amount]; }
    QPushButton *cancelOrderButton() const { return m_cancelOrder; }
    QPushButton *addItemButton() const { return m_addItem; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *helpButton() const { return m_help; }

    static QColor chargeOnColour();
    static QColor chargeOffColour();

signals:
    // "ADD Item": the window is hidden; the operator picks the next item on the main window.
    void addItemRequested();
    void submitted(qint64 orderNo);
    // "CANCEL Order": the order row is deleted.
    void cancelled();
    void printRequested();
    void helpRequested();
    // The window closed (any way): the main window restarts.
    void closedWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closedOnce() override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildVendorArea();
    QWidget *buildHeader();
    QWidget *buildTotals();
    void priceEntered();
    bool ensureOrderRow();
    void showOrderRow();
    void showVendor();
    void refreshGrid();
    void refreshTotals();
    void toggleCharge(OrderEntry::Charge charge);
    void commitCharges();
    void setToolbarEnabled(bool enabled);
    bool isChargeBox(const QObject *object) const;
    void focusQuantity();
    void showError(const DbError &error);

    Database &m_db;
    Services m_services;
    AppConfig m_config;
    TaxConfig m_taxes;
    OrderEntry m_entry;
    qint64 m_shownOrderNo = 0;
    bool m_committingCharges = false;

    QLabel *m_vendorName = nullptr;
    QHash<int, QLineEdit *> m_vendorBoxes;
    QDateEdit *m_orderDate = nullptr, *m_shipDate = nullptr;
    QLabel *m_orderId = nullptr;
    QLineEdit *m_po = nullptr, *m_vendorSales = nullptr, *m_shipMethod = nullptr;
    QLabel *m_escLabel = nullptr;
    QTableWidget *m_grid = nullptr;
    QGroupBox *m_qtyFrame = nullptr;
    QLineEdit *m_qty = nullptr, *m_price = nullptr;
    QPushButton *m_ok = nullptr;
    std::array<ClickLabel *, 5> m_chargeLabels{};
    std::array<QLineEdit *, 3> m_chargeBoxes{};
    std::array<QLabel *, 7> m_amounts{};
    QFrame *m_toolbar = nullptr;
    QPushButton *m_cancelOrder = nullptr, *m_addItem = nullptr, *m_submit = nullptr, *m_print = nullptr;
    QPushButton *m_help = nullptr;
};

} // namespace stockora
