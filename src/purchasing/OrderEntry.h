#pragma once
#include "store/Settings.h"
#include "purchasing/Vendors.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace stockora {

class Clock;
class Database;

// What order entry needs of a catalogue item: the values of its Parts row.
struct OrderItem {
    QString name;        // PartName
    QString catalogNo;   // CatalogNo, the vendor's number
    QString category;    // Category: a line's description is the item's category
    QString vendor;      // Vendor
    double vendorPrice = 0;
    double inOrder = 0;  // InOrder

    // The first item (lowest PartID) with that name, letter case ignored. Throws DbError.
    static std::optional<OrderItem> read(Database &db, const QString &name);
};

// One line of the order being entered, as its grid row shows it.
struct EntryLine {
    QString part, catalogNo, description;
    QString unitPrice, quantity, extended; // cell texts
    double onOrderBefore = 0;              // the item's InOrder when the line was prepared
};

// The header boxes of the purchase-order window at "SUBMIT".
struct OrderHeader {
    QString po, vendorSales, shipMethod; // empty texts are stored as "N/A"
    QDate orderDate, shipDate;
};

// A new purchase order while it is being entered: its vendor, the lines, the running totals
// and the charge switches; "SUBMIT" stores it. Plain logic over the database (no widgets).
class OrderEntry
{
public:
    static constexpr int MaxLines = 50;
    static constexpr double MaxQuantity = 100000000.0;

    enum Charge { FirstTax, SecondTax, Shipping, Handling, Discount };
    // The seven amount labels.
    enum Amount { Tot, FirstTaxAmount, SecondTaxAmount, ShippingAmount, HandlingAmount, DiscountAmount, GrandTotal };
    enum class AddResult { Added, EmptyQuantity, WrongQuantity, WrongUnitPrice };

    OrderEntry(Database &db, const Clock &clock, const TaxConfig &taxes);

    // Message texts.
    static QString otherVendorMessage(const QString &vendor);
    static QString alreadyOrderedMessage() { return QStringLiteral("Item is already ordered!"); }
    static QString emptyQuantityMessage() { return QStringLiteral("Quantity !?"); }
    static QString wrongQuantityMessage() { return QStringLiteral("Wrong quantity"); }
    static QString wrongUnitPriceMessage() { return QStringLiteral("Wrong unit price"); }
    static QString vendorMissingMessage(const QString &vendor);
    static QString storedOtherVendorMessage(const QString &vendorName);
    static QString storedAlreadyOrderedMessage() { return QStringLiteral("This item is already ordered."); }

    // Whether "Add To PO" acts on the item at all: not the business's own products, and only
    // with a vendor other than "Already In Stock".
    static bool isOrderable(const OrderItem &item);
    // Whether the item may become a line of this order. A refusal of an orderable item comes
    // with its warning text; an item that is not orderable is refused with an empty text.
    [[nodiscard]] bool canAdd(const QString &itemName, const QString &vendor, QString *message = nullptr) const;

    // The vendor: set by the first item (prepare() takes only a vendor that is in the table).
    // Its row (the first with that name) is read then; setVendor() with a vendor missing from
    // the table leaves empty fields and both rates 0.
    bool hasVendor() const { return !m_vendor.isEmpty(); }
    QString vendor() const { return m_vendor; }
    bool vendorFound() const { return m_vendorFound; }
    const VendorRow &vendorRow() const { return m_vendorRow; }
    double firstRate() const { return m_firstRate; }   // TPS, percent
    double secondRate() const { return m_secondRate; } // TVQ, percent
    // Throws DbError.
    void setVendor(const QString &vendor);

    // Prepares the next line for this item: remembers its on-order quantity. Sets the vendor
    // when the order has none yet; false, preparing nothing, when that vendor is not in the
    // vendor table (vendorMissingMessage() says so). Throws DbError.
    [[nodiscard]] bool prepare(const OrderItem &item);
    bool hasPreparedItem() const { return m_prepared.has_value(); }
    const std::optional<OrderItem> &preparedItem() const { return m_prepared; }

    // The order's number: taken by the first accepted quantity, while the row itself is written
    // only by SUBMIT, so a program that ends in between (a crash, a kill, a power cut) leaves no
    // empty order behind. Throws DbError.
    bool hasOrderRow() const { return m_orderNo > 0; }
    qint64 orderNo() const { return m_orderNo; }
    void ensureOrderRow();
    // The "Purchase Order #" text a new order row starts with.
    QString defaultPo() const;
    // Today, from the clock.
    QDate today() const;
    bool secondTaxOnNet() const { return m_secondTaxOnNet; }

    // "OK": an empty quantity refuses without touching the database; otherwise the order row
    // is made if needed, and a quantity that is no number or outside 0 to 100000000 (or a full
    // grid, or no prepared item) is refused, and so is a unit price that is no number (an
    // empty one counts 0). Nothing is added then.
    // Throws DbError when the order row cannot be written.
    [[nodiscard]] AddResult addLine(const QString &quantityText, const QString &unitPriceText);
    static QString messageFor(AddResult result);
    const QList<EntryLine> &lines() const { return m_lines; }

    // Charge switches and amounts.
    bool isOn(Charge charge) const { return m_on[charge]; }
    // A click on a charge label.
    void toggle(Charge charge);
    // The three entry boxes: empty counts 0; amounts "###0.00"; totals recomputed.
    // False, and nothing changed, when a charge that is on holds text that is no number (an
    // empty box counts as 0): a charge is money and is never taken as 0 in silence.
    [[nodiscard]] bool setCharges(const QString &shipping, const QString &handling, const QString &discount);
    static QString chargesNotANumberMessage() { return QStringLiteral("Shipping, handling and discount must be numbers."); }
    QString amountText(Amount amount) const { return m_shown[amount]; }
    double amount(Amount amount) const;
    double runningNet() const { return m_net; }
    void recompute();

    // Stores the order: the order row, every line and every item's InOrder, OrderNo and
    // OrderDate, in one transaction. Returns the order number. Throws DbError (nothing stored).
    qint64 submit(const OrderHeader &header);
    // Empty header texts are stored as "N/A".
    static QString orNa(const QString &text);
    // "CANCEL Order": the order is forgotten (nothing of it was written). Throws DbError.
    void cancelOrder();
    // Order rows an older program left when it ended while an order was being entered (the
    // number "P.O.", no vendor, no date, no line, nothing paid): removed once at start.
    static int removeAbandonedOrders(Database &db);
    // Forgets everything (the window closed).
    void clear();

    // "ADD to Order": appends the item to a stored order as a line of quantity 0. False with
    // the message when refused. Throws DbError (NoCurrentRow when the order is gone).
    [[nodiscard]] bool addToStoredOrder(qint64 orderNo, const OrderItem &item, QString *message = nullptr);

private:
    Database &m_db;
    const Clock &m_clock;
    bool m_secondTaxOnNet = false; // the formula setting is 1
    TaxConfig m_taxes;

    QString m_vendor;
    bool m_vendorFound = false;
    VendorRow m_vendorRow;
    double m_firstRate = 0, m_secondRate = 0;
    std::optional<OrderItem> m_prepared;
    qint64 m_orderNo = 0;
    QList<EntryLine> m_lines;
    double m_net = 0;
    std::array<bool, 5> m_on{true, true, false, false, false};
    std::array<QString, 7> m_shown;
};

} // namespace stockora
