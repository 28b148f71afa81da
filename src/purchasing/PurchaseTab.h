#pragma once
#include "store/Seams.h"
#include "store/Settings.h"
#include "purchasing/PurchaseOrders.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QCalendarWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace stockora {

class Database;
class DbError;
class OrderListModel;
class PaymentWindow;

// The third tab of the main window, " &Purchase Orders": the order list, the detail grid of
// the selected order and the bar of buttons that move the order through its states. The
// rules live in PurchaseOrders; the windows of other parts of purchasing are reached through
// the hooks below.
class PurchaseTab : public QWidget
{
    Q_OBJECT
public:
    PurchaseTab(Database &db, const Services &services, const AppConfig &config, const TaxConfig &taxes,
                std::function<bool()> hidePaid, QWidget *parent = nullptr);
    ~PurchaseTab() override;

    static QString invoicePrompt() { return QStringLiteral("Type here and press 'enter'"); }
    static QString receiveQuestion();

    // ---- hooks: what other windows do (an empty hook does nothing) ----
    // A line row of an order that is neither received nor completed: the line correction window.
    std::function<void(qint64 orderNo, qint64 lineRowid, const OrderViewLine &current)> onCorrectLine;
    // A "Click For ..." row of an order that is not completed: the shipping window.
    std::function<void(qint64 orderNo, double shipping, double handling, double discount)> onCharges;
    // The "ADD" row: adding an item to the stored order.
    std::function<void(qint64 orderNo)> onAdd;
    std::function<void(const QString &vendorName)> onContact; // "Contact": the vendor card
    std::function<void(qint64 orderNo)> onPrint;              // " Print"
    std::function<void()> onHelp;                             // "?"
    // Orders changed in a way the purchase summaries read: their four sources are out of date.
    std::function<void()> onSummaryChanged;
    // The status bar's third panel.
    std::function<void(const QString &)> setStatusText;
    // After "Record not found. You need to restart the application!" was shown.
    std::function<void()> onRecordNotFound;
    // True for the order the purchase-order window is still entering: it can be neither
    // confirmed, paid nor cancelled from the tab until it is submitted.
    std::function<bool(qint64 orderNo)> isBeingEntered;

    // ---- what the main window and the other windows call ----
    // Opening the tab: reads the list and selects its first order (or the order whose "ADD"
    // row was used last).
    void showTab();
    // The list and the shown order as other workstations left them, the same order selected
    // and the list where it was scrolled. False while the tab is hidden or the operator is
    // writing an invoice number, a date or a note (asked again later).
    bool refreshFromOthers();
    // Shows that order in the detail grid and sets the buttons; the list's cursor follows.
    void selectOrder(qint64 orderNo);
    // The line correction window confirmed a line: line, item and totals are written.
    void applyLineCorrection(qint64 orderNo, qint64 lineRowid, const QString &catalogNo, double unitPrice, double qty);
    // The shipping window closed: shipping, handling and discount, then the totals.
    void applyCharges(qint64 orderNo, double shipping, double handling, double discount);

    qint64 currentOrderNo() const { return m_view.found ? m_view.orderNo : 0; }
    const OrderView &currentView() const { return m_view; }
    PurchaseOrders &orders() { return *m_orders; }
    // The open payment window, if any.
    PaymentWindow *paymentWindow() const;
    bool isHighlighted(const QPushButton *button) const;

    // ---- controls ----
    QTableView *orderList;
    QTableWidget *detailGrid;   // rows below the header row of the order's DetailGrid
    QPushButton *noteButton;    // "Order Note"
    QPushButton *helpButton;    // "?"
    QPushButton *cancelButton;  // "Cancel Order"
    QPushButton *completedButton; // "Order Completed"
    QPushButton *receivedButton;  // "Received"
    QPushButton *contactButton; // "Contact"
    QPushButton *printButton;   // " Print"
    QPushButton *paymentButton; // "Payment"
    QPushButton *confirmButton; // "CONFIRM"
    QLabel *orderIdCaption;     // "Order ID#:"
    QLabel *orderIdValue;
    QLabel *receivedBanner;     // "   RECEIVED"
    QLabel *completedBanner;    // "  COMPLETED"
    QLineEdit *invoiceBox;      // the vendor's invoice number
    QCalendarWidget *calendar;  // the order calendar
    QGroupBox *noteFrame;       // "NOTE"
    QPlainTextEdit *noteBox;
    QPushButton *noteUpdate, *noteDelete, *noteCancel;

    // ---- the clicks ----
    void confirmClicked();
    void receivedClicked();
    void completedClicked();
    void cancelClicked();
    void noteClicked();
    void paymentClicked();
    // A cell of the detail grid, in the rows of the order's DetailGrid (0 = the header).
    void gridClicked(int row, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildList();
    void buildGrid();
    void buildBar();
    void buildFloating();
    void selectListRow(int row);
    void applyView();
    void fillGrid();
    void resetButtons();
    bool refuseOrderBeingEntered();
    // Reads the list again and selects the preferred order when the list holds it, else the
    // first row.
    void readList(qint64 preferred);
    // False, with a message and the list and order read again, when the change did not land
    // because another workstation changed or cancelled the order meanwhile.
    bool landed(OrderResult result);
    // Runs one change of the order; a database failure is shown and gives false.
    bool attempt(const std::function<void()> &work);
    void refreshListRow(qint64 orderNo);
    void reselect();
    void setHighlight(QPushButton *button, bool on);
    void status(const QString &text);
    void summaryChanged();
    void showDbError(const DbError &e);
    void recordNotFound();
    void showInvoiceBox();
    void invoiceEntered(bool accepted);
    void showCalendar(OrderDateField field);
    void calendarChosen(const QDate &date);
    // The note frame's buttons: store what is typed, store "Empty", or leave it as it was.
    enum class NoteAction { Update, Empty, Cancel };
    void noteDone(NoteAction action);
    QPoint floatingPosition(QWidget *floating, int xOffset) const;

    Services m_services;
    std::function<bool()> m_hidePaid;
    std::unique_ptr<PurchaseOrders> m_orders;
    OrderListModel *m_list = nullptr;
    OrderView m_view;
    qint64 m_addOrderNo = 0;          // the order whose "ADD" row was used last
    int m_pointerX = 0;               // last pointer position over the grid, in tab coordinates
    OrderDateField m_calendarField = OrderDateField::OrderDate;
    QPointer<PaymentWindow> m_payment;
};

} // namespace stockora
