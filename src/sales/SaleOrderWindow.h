#pragma once
// "SALE ORDERS": one customer's orders, one at a time with a record navigator; the lines of
// the current order, the catalogue to add them from, the charges, totals and balance, and
// the stock the order takes once it is confirmed. The rules live in SaleOrders.
#include "sales/CustomerPaymentsWindow.h"
#include "sales/SaleOrders.h"
#include "store/Seams.h"
#include "ui/ConventionWindow.h"
#include "ui/widgets/CalendarPopup.h"

#include <QHash>
#include <QPointer>

class QAction;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QWidget;

namespace stockora {

class RecordNavigator;

class PagedRows;
using CategoryItemsModel = PagedRows;
class FieldBinder;

class SaleOrderWindow : public ConventionWindow
{
    Q_OBJECT
public:
    struct Setup
    {
        std::function<bool()> stockAdjustment; // the main window's switch, read when needed
        SaleOrders::Rates rates;               // the setup tab's rates when computing
        std::function<TaxConfig()> taxSetup;   // "tax.ini" when computing
        QString taxName1, taxName2;            // the names read at startup
        // "Print &Invoice" and "Print Packin&g Slip": number the order, then print it as stored.
        std::function<bool(qint64 orderNo)> printInvoiceSet, printPackingSlip;
    };
    SaleOrderWindow(Database &db, const Services &services, Setup setup, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("SALE ORDERS"); }
    static QString noOrderMessage() { return QStringLiteral("No current order."); }
    static QString removeLineQuestion(qint64 partId)
    {
        return QStringLiteral("Do you want to remove the item ID# %1 from this order?").arg(partId);
    }

    // The customer's orders; the first is current.
    void openCustomer(const QString &name);
    // One order alone.
    void openOrder(qint64 orderNo);

    SaleOrders &orders() { return m_logic; }

    // The controls, for the tests and the walk through the window.
    QLineEdit *box(int salesField) const { return m_boxes.value(salesField); }
    QPlainTextEdit *noteBox() const { return m_note; }
    QLabel *fieldLabel(int salesField) const { return m_labels.value(salesField); }
    QPushButton *dateButton(int salesField) const { return m_dateButtons.value(salesField); }
    QCalendarWidget *calendar() const { return m_calendar; }
    QTableWidget *linesGrid() const { return m_lines; }
    QTableView *itemGrid() const { return m_items; }
    CategoryItemsModel *itemModel() const { return m_itemModel; }
    QComboBox *categoryBox() const { return m_category; }
    QGroupBox *quantityPanel() const { return m_panel; }
    QLineEdit *quantityBox() const { return m_qty; }
    QLineEdit *extPriceBox() const { return m_extPrice; }
    QLineEdit *discountBox() const { return m_lineDiscount; }
    QLineEdit *lineTotalBox() const { return m_lineTotal; }
    QCheckBox *taxableBox() const { return m_taxable; }
    QPushButton *okButton() const { return m_ok; }
    QGroupBox *optionPanel() const { return m_option; }
    QCheckBox *sameAddressBox() const { return m_sameAddress; }
    QLineEdit *shipToBox() const { return m_shipTo; }
    QPlainTextEdit *shipAddressBox() const { return m_shipAddress; }
    QLabel *recordLabel() const;
    QLabel *stockMarkLabel() const { return m_stockMark; }
    // The "Payments" window while it is open.
    CustomerPaymentsWindow *paymentsWindow() const { return m_paymentsWindow; }
    QAction *confirmStockAction() const { return m_confirm; }
    QAction *shippingAction() const { return m_shipping; }
    QPushButton *button(const QString &caption) const;

signals:
    // An order was added, deleted or saved: the sales tab's grid is read again.
    void changed();
    // The window is gone.
    void finished();

protected:
    void escapePressed() override;
    void closedOnce() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildLinesView();
    QWidget *buildItemView();
    QGroupBox *buildQuantityPanel();
    QGroupBox *buildOptionPanel();
    void buildMenus(QLayout *layout);

    bool guarded(const std::function<void()> &work);
    void orderChanged();
    void showLines();
    void showPosition();
    void updateConfirm();
    void fillCategories();
    void loadCategory(const QString &category);

    void addToOrder();
    void backToLines();
    void openPanel();
    void closePanel();
    void quantityLeft();
    void discountLeft();
    void panelOk();
    void deleteLine();

    void addOrder();
    void deleteOrder();
    void refreshOrders();
    void updateOrder();
    void openPayments(CustomerPayments::Mode mode);
    void paymentBooked();
    void printDocument(bool invoiceSet);
    void documentsNumbered(qint64 orderNo);
    void confirmStock();
    void showCalendar(int salesField);
    void calendarChosen(const QDate &date);
    // What leaving a header box does (a typed amount checked, the totals worked out again);
    // false when the box's value was refused (the operator was told, the box keeps the focus).
    bool headerLeft(QLineEdit *box);
    // The box being edited finished as leaving it would: before the window closes, and before
    // another order is shown. False when its value was refused.
    bool finishEditing();
    void recomputeTotals();
    void sameAddressClicked(bool checked);
    void showShipFields();
    void checkNoOrders();

    Database &m_db;
    Services m_services;
    Setup m_setup;
    SaleOrders m_logic;
    FieldBinder *m_binder = nullptr;
    std::optional<SaleItem> m_panelItem;
    int m_calendarField = -1;
    bool m_refusing = false;
    bool m_askedNoOrders = false;

    QHash<int, QLineEdit *> m_boxes;
    QHash<int, QLabel *> m_labels;
    QHash<int, QPushButton *> m_dateButtons;
    QPlainTextEdit *m_note = nullptr;
    CalendarPopup *m_calendar = nullptr;
    QWidget *m_linesView = nullptr, *m_itemView = nullptr, *m_orderButtons = nullptr, *m_lineButtons = nullptr;
    QTableWidget *m_lines = nullptr;
    QTableView *m_items = nullptr;
    CategoryItemsModel *m_itemModel = nullptr;
    QComboBox *m_category = nullptr;
    QString m_shownCategory;
    QGroupBox *m_panel = nullptr;
    QLineEdit *m_qty = nullptr, *m_extPrice = nullptr, *m_lineDiscount = nullptr, *m_lineTotal = nullptr;
    QCheckBox *m_taxable = nullptr;
    QPushButton *m_ok = nullptr, *m_panelCancel = nullptr, *m_itemAdd = nullptr, *m_itemCancel = nullptr;
    QPushButton *m_addToOrder = nullptr, *m_deleteLine = nullptr, *m_refreshLines = nullptr;
    QGroupBox *m_option = nullptr;
    QCheckBox *m_sameAddress = nullptr;
    QLineEdit *m_shipTo = nullptr;
    QLabel *m_shipToLabel = nullptr, *m_shipAddressLabel = nullptr;
    QPlainTextEdit *m_shipAddress = nullptr;
    QPushButton *m_optionOk = nullptr;
    QLabel *m_stockMark = nullptr;
    RecordNavigator *m_navigator = nullptr;
    QPointer<CustomerPaymentsWindow> m_paymentsWindow;
    QList<QPushButton *> m_buttons;
    QAction *m_confirm = nullptr, *m_shipping = nullptr;
};

} // namespace stockora
