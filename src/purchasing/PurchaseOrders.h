#pragma once
#include "store/Settings.h"
#include "store/Values.h"
#include "purchasing/DetailGrid.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace stockora {

class Database;

// One row of the order list: the fields the list shows and colours by.
struct OrderListRow
{
    qint64 orderNo = 0;
    QString po, vendorName;
    QString orderDate, shipDate, recDate; // stored ISO text, empty when none
    bool received = false;
    bool completed = false;
    double balance = 0;
};

// A stored line of an order, as the line correction window is handed it.
struct OrderViewLine
{
    qint64 rowid = -1;
    QString part, catalogNo, description;
    double unitPrice = 0, qty = 0, extPrice = 0;
};

// Everything the purchase-order tab shows for one order: the detail grid, the banners, the
// states of the buttons and the balance the payment window starts from.
struct OrderView
{
    bool found = false;       // the order row exists
    qint64 orderNo = 0;
    QString vendorName;
    bool vendorFound = false; // without the vendor the grid holds the header and the lines only
    DetailGrid grid;
    QList<OrderViewLine> lines;

    bool received = false, completed = false, confirmed = false;
    bool showReceivedBanner = false, showCompletedBanner = false;
    bool confirmEnabled = false, receivedEnabled = false, completedEnabled = false, cancelEnabled = false;

    double total = 0, paid = 0;
    double shipping = 0, handling = 0, discount = 0;
    // Balance while nothing is paid, else Total - Paid; what the payment window starts from.
    double shownBalance = 0;
    QString shownBalanceText;  // "###0.00"
    QString grandTotalText;    // "###0.00"
    QString note, invoiceNo;
    QDate orderDate, shipDate, termDate;
    // The engine's text when the shown balance could not be kept in the row (empty otherwise).
    QString balanceWriteError;
};

enum class OrderDateField { OrderDate, ShipDate, TermDate };

// What a click on a cell of the detail grid does.
struct DetailClick
{
    enum Action { None, Payment, InvoiceNo, Calendar, Charges, Add, CorrectLine };
    Action action = None;
    OrderDateField dateField = OrderDateField::OrderDate; // Calendar
    qint64 lineRowid = -1;                                // CorrectLine
};

enum class OrderResult {
    Done,
    Refused,        // the order's state does not allow it; nothing written
    NotFound,       // no such order
    RecordNotFound, // the order, its line or the line's item is missing; nothing written
};

enum class PaymentResult {
    Booked,
    NothingBooked, // the amount was "0" (or empty, which the window turns into "0")
    NotConfirmed,
    NotFound,
    NotANumber,    // nothing booked
    Negative,      // nothing booked
    AboveBalance,  // nothing booked: the operator must agree first
};

// The purchase orders followed on the purchase-order tab: the list, one order's view, its
// transitions (confirm, receive, complete, cancel), its dates, invoice number and note, the
// recomputation after a line or charge change, and payments. Plain logic over the database;
// every operation that writes several rows runs in one transaction. Database failures are
// thrown as DbError.
class PurchaseOrders
{
public:
    PurchaseOrders(Database &db, const TaxConfig &taxes);

    static QString recordNotFoundText() { return QStringLiteral("Record not found. You need to restart the application!"); }
    static QString notConfirmedPaymentText() { return QStringLiteral("The order must be confirmed before any payments!"); }
    static QString paidOrderCancelText() { return QStringLiteral("This order has payments. It cannot be cancelled."); }
    // A change the tab asked for did not fit the order as it is now stored, or found it gone:
    // another workstation got there first.
    static QString changedElsewhereText()
    {
        return QStringLiteral("This order was changed on another workstation, so nothing was changed here. "
                              "The order is shown again as it is now.");
    }
    static QString goneElsewhereText()
    {
        return QStringLiteral("This order is no longer in the database: it was cancelled on another workstation. "
                              "The list is shown again.");
    }
    static QString vendorMissingText(const QString &vendorName)
    {
        return QStringLiteral("The vendor of this order is not in the vendor list: ") + vendorName;
    }

    // ---- the order list ----
    // The record source of the list by the "Do not show" choice.
    static QString listSource(bool hidePaid);
    // Rows of that source, newest first (only the fields the list shows).
    // A page of that list: the orders numbered below beforeOrderNo, newest first, at most limit.
    // The tab reads ListPageSize orders a page as the operator scrolls.
    static constexpr int ListPageSize = 200;
    QList<OrderListRow> listOrdersPage(bool hidePaid, qint64 beforeOrderNo, int limit);
    // The row's colour by its state (tooltip background, light green, light red, lavender or none).
    static CellColor listRowColor(const OrderListRow &row);
    // The list's own colour of the selected row (columns 1 to 5).
    static CellColor selectedRowColor() { return CellColor::fromRgb(255, 255, 0); }
    // Re-reads one row of the list; false when the order is gone.
    [[nodiscard]] bool readListRow(qint64 orderNo, OrderListRow *row);

    // ---- one order ----
    // Builds the view of the order. A non-zero shown balance is written back to Balance.
    OrderView select(qint64 orderNo);
    // What a click on a cell of the view's grid does.
    static DetailClick clickAt(const OrderView &view, int row, int column);

    // ---- transitions ----
    // "CONFIRM": Balance = the grand total ("###0.00"). Refused when already confirmed or when
    // the order's vendor is not in the vendor table; a grand total of 0.00 leaves the order open.
    [[nodiscard]] OrderResult confirm(qint64 orderNo);
    // "Received": Received, RecDate = today; each line's item gets InStock + Qty and
    // InOrder - Qty (not below 0). Refused unless confirmed and not yet received or completed.
    [[nodiscard]] OrderResult receive(qint64 orderNo, const QDate &today);
    // "Order Completed": refused unless received and not completed.
    [[nodiscard]] OrderResult complete(qint64 orderNo);
    // "Cancel Order": each line's item gets InOrder - Qty (not below 0), OrderNo 0 and
    // OrderDate today; the lines and the order are deleted. Refused once received or completed,
    // and for an order with payments (deleting it would lose the record of the money paid).
    [[nodiscard]] OrderResult cancel(qint64 orderNo, const QDate &today);

    // ---- fields of the order ----
    // An empty note is stored as "Empty".
    [[nodiscard]] OrderResult setNote(qint64 orderNo, const QString &text);
    // An empty text leaves the invoice number; refused for completed orders.
    [[nodiscard]] OrderResult setInvoiceNo(qint64 orderNo, const QString &text);
    // Refused for completed orders.
    [[nodiscard]] OrderResult setDate(qint64 orderNo, OrderDateField field, const QDate &date);
    static QString dateFieldName(OrderDateField field);

    // ---- recomputation ----
    // A corrected line: its catalog number, unit price and quantity; its extended price; the
    // item's CatalogNo (when not empty) and InOrder (by the change of quantity, not below 0);
    // then the totals. Refused once the order is received or completed.
    [[nodiscard]] OrderResult correctLine(qint64 orderNo, qint64 lineRowid, const QString &catalogNo, double unitPrice, double qty);
    // New shipping, handling and discount; then the totals. Refused for completed orders.
    [[nodiscard]] OrderResult changeCharges(qint64 orderNo, double shipping, double handling, double discount);
    // Net, taxes and Total from the order's lines and the vendor's rates (a tax the order was
    // entered without stays 0). A confirmed order's Balance becomes Total - Paid; an open order
    // stays open: a recomputation never confirms an order.
    [[nodiscard]] OrderResult recomputeTotals(qint64 orderNo);

    // ---- payments ----
    // Books a payment of the amount typed: Paid + amount, Balance = shown balance - amount,
    // PaidRef and PaidDate. An amount "0" (or empty) books nothing; "0.00" books a zero payment.
    // Text that is no number and a negative amount are refused; an amount above the balance
    // is booked only with aboveBalanceAgreed. balance, when given, receives the shown balance
    // the payment was checked against.
    [[nodiscard]] PaymentResult pay(qint64 orderNo, const QString &amountText, const QString &reference, const QDate &date,
                      bool aboveBalanceAgreed = false, double *balance = nullptr);
    static QString notANumberPaymentText() { return QStringLiteral("The payment amount must be a number."); }
    static QString negativePaymentText() { return QStringLiteral("The payment amount cannot be negative."); }
    static QString aboveBalanceQuestion(double balance)
    {
        return QStringLiteral("The payment is more than the balance of ") + formatAmount(balance)
               + QStringLiteral(". Book it anyway?");
    }

    const TaxConfig &taxes() const { return m_taxes; }

private:
    struct OrderState;
    bool readState(qint64 orderNo, OrderState *state);
    template<typename Allowed, typename Work>
    OrderResult transition(qint64 orderNo, OrderResult missing, Allowed allowed, Work work);
    void writeTotals(qint64 orderNo, double shipping, double handling, double discount);

    Database &m_db;
    TaxConfig m_taxes;
};

} // namespace stockora
