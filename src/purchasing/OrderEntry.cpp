/*
 * Holds a new purchase order while it is being entered and writes nothing of it until submit().
 * canAdd() screens an item against the order's vendor and its existing lines. prepare() takes the
 * vendor and its two tax rates from the first item and keeps the item for the next line. addLine()
 * parses the quantity and price, reserves the order number on the first non-empty quantity,
 * appends an EntryLine and adds to the running net. toggle() and setCharges() change the charge
 * switches and amounts, and both end in recompute(), which rebuilds the seven shown amount texts.
 * submit() stores everything in one transaction and then clear() resets the state.
 */
#include "purchasing/OrderEntry.h"
#include "items/ItemRows.h"

#include "store/Database.h"
#include "store/Seams.h"
#include "store/Values.h"
#include "purchasing/OrderTotals.h"

#include <QSqlQuery>

#include <cmath>

namespace stockora {

namespace {

// The text shown for an amount that is off or not yet computed.
const QString kZero = QStringLiteral("0");

// Vendor, category and part names are all compared without regard to letter case.
bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// An empty text is stored as SQL NULL rather than as an empty string.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// An invalid QDate, such as a default-constructed one, is stored as NULL.
QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(storedDate(date)) : QVariant();
}

} // namespace

// Copies only the Parts fields that order entry uses. Returns nullopt when partByName() finds no
// row.
std::optional<OrderItem> OrderItem::read(Database &db, const QString &name)
{
    const std::optional<PartRow> row = partByName(db, name);
    if (!row)
        return std::nullopt;
    OrderItem item;
    item.name = row->name;
    item.catalogNo = row->catalogNo;
    item.category = row->category;
    item.vendor = row->vendor;
    item.vendorPrice = row->vendorPrice;
    item.inOrder = row->inOrder;
    return item;
}

OrderEntry::OrderEntry(Database &db, const Clock &clock, const TaxConfig &taxes)
    : m_db(db)
    , m_clock(clock)
    , m_taxes(taxes)
{
    // Every amount label starts at "0" until the first recompute().
    m_shown.fill(kZero);
}

QString OrderEntry::otherVendorMessage(const QString &vendor)
{
    return QStringLiteral("This order is opened for :  ") + vendor
        + QStringLiteral(" .  You can change the vendor to order this part.");
}

QString OrderEntry::storedOtherVendorMessage(const QString &vendorName)
{
    return QStringLiteral("To add to this order, You must change the vendor to: ") + vendorName;
}

bool OrderEntry::isOrderable(const OrderItem &item)
{
    // The comparisons ignore case, so a category of "products" is also excluded.
    return !item.name.isEmpty() && !sameName(item.category, QStringLiteral("PRODUCTS")) && !item.vendor.isEmpty()
        && !sameName(item.vendor, QStringLiteral("Already In Stock"));
}

bool OrderEntry::canAdd(const QString &itemName, const QString &vendor, QString *message) const
{
    if (message)
        message->clear();
    // The checks run in order. An empty item or vendor, or "Already In Stock", is refused with an
    // empty message. A vendor other than the order's is refused next. Last, a part already on a
    // line is refused, matching names without case.
    if (itemName.isEmpty() || vendor.isEmpty() || sameName(vendor, QStringLiteral("Already In Stock")))
        return false;
    if (hasVendor() && !sameName(vendor, m_vendor)) {
        if (message)
            *message = otherVendorMessage(m_vendor);
        return false;
    }
    for (const EntryLine &line : m_lines) {
        if (sameName(line.part, itemName)) {
            if (message)
                *message = alreadyOrderedMessage();
            return false;
        }
    }
    return true;
}

void OrderEntry::setVendor(const QString &vendor)
{
    // Read first: a failed read leaves no vendor, so the next item reads the rates again
    // instead of pricing the order without taxes.
    const std::optional<VendorRow> row = vendor.isEmpty() ? std::nullopt : VendorList(m_db).findFirst(vendor);
    m_vendor = vendor;
    m_vendorRow = row.value_or(VendorRow());
    m_vendorFound = row.has_value();
    m_firstRate = row ? leadingNumber(row->fields[VendorsField::TPS]) : 0;
    m_secondRate = row ? leadingNumber(row->fields[VendorsField::TVQ]) : 0;
}

bool OrderEntry::prepare(const OrderItem &item)
{
    // The vendor is taken only when the order has none. prepare() never compares the item's vendor
    // with the order's; canAdd() does that.
    if (!hasVendor()) {
        setVendor(item.vendor);
        // Without the vendor's row there are no rates and no vendor data to order with.
        if (!m_vendorFound) {
            // Clearing the name makes hasVendor() false, so the next prepare() looks the vendor up
            // again. setVendor() has already set both rates to 0.
            m_vendor.clear();
            m_vendorRow = VendorRow();
            return false;
        }
    }
    m_prepared = item;
    return true;
}

QString OrderEntry::vendorMissingMessage(const QString &vendor)
{
    return QStringLiteral("The vendor ") + vendor
        + QStringLiteral(" is not in the vendor list. Choose the item's vendor in the vendor window first.");
}

QDate OrderEntry::today() const
{
    return m_clock.today();
}

QString OrderEntry::defaultPo() const
{
    // For order number 17 this gives "P.O. 17". It stays empty until a number is reserved.
    return hasOrderRow() ? QStringLiteral("P.O. ") + QString::number(m_orderNo) : QString();
}

void OrderEntry::ensureOrderRow()
{
    if (hasOrderRow())
        return;
    // A key of zero or less is taken as a failed reservation. The second-tax basis is fixed when
    // the number is taken, and only clear() resets it.
    const qint64 no = m_db.reserveKey(QStringLiteral("Orders"), QStringLiteral("OrderNo"));
    if (no <= 0)
        throw DbError(DbError::Other, QStringLiteral("The new order did not get a number."));
    m_orderNo = no;
    m_secondTaxOnNet = m_taxes.formula2;
}

OrderEntry::AddResult OrderEntry::addLine(const QString &quantityText, const QString &unitPriceText)
{
    const QString quantity = quantityText.trimmed();
    if (quantity.isEmpty())
        return AddResult::EmptyQuantity;
    // This runs before the quantity is checked, so any non-empty quantity, even one refused below,
    // reserves the order number.
    ensureOrderRow();
    const std::optional<double> typedQty = typedNumber(quantity);
    const double qty = typedQty.value_or(-1);
    // A quantity from 0 to MaxQuantity inclusive is accepted. A parse failure, a missing prepared
    // item or an order that already has MaxLines lines all report WrongQuantity.
    if (!typedQty || qty < 0 || qty > MaxQuantity || !m_prepared || m_lines.size() >= MaxLines)
        return AddResult::WrongQuantity;

    QString price = unitPriceText.trimmed();
    if (price.isEmpty())
        price = kZero;
    const std::optional<double> unitPrice = typedNumber(price);
    if (!unitPrice)
        return AddResult::WrongUnitPrice;
    // For example, price "2.5" and quantity "4" give an extended price of 10. The price and
    // quantity cells keep the trimmed texts as typed.
    const double extended = *unitPrice * qty;

    EntryLine line;
    line.part = m_prepared->name;
    line.catalogNo = m_prepared->catalogNo;
    line.description = m_prepared->category;
    line.unitPrice = price;
    line.quantity = quantity;
    line.extended = plainNumber(extended);
    line.onOrderBefore = m_prepared->inOrder;
    m_lines << line;
    // The prepared item is used once, so the next line needs another prepare().
    m_prepared.reset();

    // The net only grows as lines are added. The Tot text set here is rebuilt again by
    // recompute().
    m_net += extended;
    m_shown[Tot] = formatAmount(m_net);
    recompute();
    return AddResult::Added;
}

QString OrderEntry::messageFor(AddResult result)
{
    switch (result) {
    case AddResult::EmptyQuantity:
        return emptyQuantityMessage();
    case AddResult::WrongQuantity:
        return wrongQuantityMessage();
    case AddResult::WrongUnitPrice:
        return wrongUnitPriceMessage();
    case AddResult::Added:
        break;
    }
    // Added has no message and gives an empty string.
    return {};
}

double OrderEntry::amount(Amount which) const
{
    // Reads back the shown text, so recompute() and submit() use the displayed amounts, not the
    // raw input.
    return leadingNumber(m_shown[which]);
}

void OrderEntry::recompute()
{
    TotalsInput in;
    in.net = m_net;
    in.firstTax = m_on[FirstTax];
    // The second tax applies only while the first is on too. An off charge reads 0, because
    // toggle() set its text to "0" when it was switched off.
    in.secondTax = m_on[FirstTax] && m_on[SecondTax];
    in.firstRate = m_firstRate;
    in.secondRate = m_secondRate;
    in.secondOnNet = m_secondTaxOnNet;
    in.shipping = amount(ShippingAmount);
    in.handling = amount(HandlingAmount);
    in.discount = amount(DiscountAmount);
    const OrderTotals t = computeOrderTotals(in);
    m_shown[Tot] = formatAmount(t.net);
    m_shown[FirstTaxAmount] = in.firstTax ? formatAmount(t.firstTax) : kZero;
    m_shown[SecondTaxAmount] = in.secondTax ? formatAmount(t.secondTax) : kZero;
    m_shown[GrandTotal] = formatAmount(t.total);
}

void OrderEntry::toggle(Charge charge)
{
    switch (charge) {
    case FirstTax:
        if (m_on[FirstTax]) {
            // Turning the first tax off also turns off the second and zeroes both amounts. Turning
            // the second tax on also turns on the first.
            m_on[FirstTax] = m_on[SecondTax] = false;
            m_shown[FirstTaxAmount] = m_shown[SecondTaxAmount] = kZero;
        } else {
            m_on[FirstTax] = true;
        }
        break;
    case SecondTax:
        if (m_on[SecondTax]) {
            m_on[SecondTax] = false;
            m_shown[SecondTaxAmount] = kZero;
        } else {
            m_on[SecondTax] = m_on[FirstTax] = true;
        }
        break;
    case Shipping:
    case Handling:
    case Discount: {
        m_on[charge] = !m_on[charge];
        if (!m_on[charge])
            m_shown[ShippingAmount + (charge - Shipping)] = kZero;
        break;
    }
    }
    recompute();
}

bool OrderEntry::setCharges(const QString &shipping, const QString &handling, const QString &discount)
{
    const QString texts[] = {shipping, handling, discount};
    double amounts[3] = {0, 0, 0};
    // Every text is parsed before anything is written, so a bad on-charge text returns false with
    // all three amounts unchanged. With shipping on at "12.5" and handling off holding "abc",
    // handling is skipped and the call succeeds.
    for (int i = 0; i < 3; ++i) {
        // A charge that is off keeps 0 whatever its (hidden) box holds.
        if (!m_on[Shipping + i] || texts[i].trimmed().isEmpty())
            continue;
        const std::optional<double> amount = typedNumber(texts[i]);
        if (!amount)
            return false;
        amounts[i] = *amount;
    }
    for (int i = 0; i < 3; ++i)
        if (m_on[Shipping + i])
            m_shown[ShippingAmount + i] = formatAmount(amounts[i]);
    recompute();
    return true;
}

QString OrderEntry::orNa(const QString &text)
{
    // Whitespace-only text also becomes "N/A". Any other text is returned untrimmed.
    return text.trimmed().isEmpty() ? QStringLiteral("N/A") : text;
}

qint64 OrderEntry::submit(const OrderHeader &header)
{
    // This throws before any write when no number was reserved, meaning no quantity was ever
    // accepted.
    if (!hasOrderRow())
        throw DbError(DbError::NoCurrentRow, QStringLiteral("The order has no lines to store."));
    const qint64 no = m_orderNo;
    m_db.transaction([&] {
        // The row appears with its lines in one transaction, under the number shown since the
        // first line.
        m_db.exec(QStringLiteral("INSERT INTO Orders (OrderNo, PO, VendorName, VendorSales, ShipMet, OrderDate, ShipDate, "
                                 "Net, TPS, TVQ, Shipping, Handling, Discount, Total) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {no, orNa(header.po), m_vendor, orNa(header.vendorSales), orNa(header.shipMethod),
                   dateOrNull(header.orderDate), dateOrNull(header.shipDate), amount(Tot), amount(FirstTaxAmount),
                   amount(SecondTaxAmount), amount(ShippingAmount), amount(HandlingAmount), amount(DiscountAmount),
                   amount(GrandTotal)});

        for (const EntryLine &line : std::as_const(m_lines)) {
            m_db.exec(QStringLiteral("INSERT INTO OrderDetails (OrderID, Part, CatalogNo, Description, UnitPrice, "
                                     "Qty, ExtPrice) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {no, line.part, textOrNull(line.catalogNo), textOrNull(line.description),
                       leadingNumber(line.unitPrice), leadingNumber(line.quantity), leadingNumber(line.extended)});
        }
        // Raised by the ordered quantity in the statement itself: what another workstation
        // ordered or cancelled since the line was prepared stays counted.
        for (const EntryLine &line : std::as_const(m_lines)) {
            // Each part's InOrder grows by the line quantity, floored at 0. Its OrderNo and
            // OrderDate are overwritten with this order's.
            const double qty = leadingNumber(line.quantity);
            m_db.exec(QStringLiteral("UPDATE Parts SET InOrder = CASE WHEN COALESCE(InOrder, 0) + ? < 0 THEN 0 "
                                     "ELSE COALESCE(InOrder, 0) + ? END, OrderNo = ?, OrderDate = ? "
                                     "WHERE PartName = ?"),
                      {qty, qty, no, dateOrNull(header.orderDate), line.part});
        }
    });
    // If the transaction throws, clear() is skipped and the entered order stays as it was.
    clear();
    return no;
}

void OrderEntry::cancelOrder()
{
    // Nothing of the order was written: its number stays unused.
    clear();
}

int OrderEntry::removeAbandonedOrders(Database &db)
{
    // Read first: a start that finds none (every start but the first after a crash of an older
    // version) takes no write lock on the shared database.
    const QString abandoned = QStringLiteral(
        "PO = 'P.O.' AND (VendorName IS NULL OR VendorName = '') AND OrderDate IS NULL AND COALESCE(Paid, 0) = 0 "
        "AND COALESCE(Received, 0) = 0 AND OrderComplet = 0 "
        "AND NOT EXISTS (SELECT 1 FROM OrderDetails WHERE OrderDetails.OrderID = Orders.OrderNo)");
    // Abandoned means: PO exactly "P.O.", no vendor, no order date, not paid, not received, not
    // complete, and no detail rows. Returns the number of rows deleted, or 0 when the read finds
    // none.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM Orders WHERE ") + abandoned + QStringLiteral(" LIMIT 1")).isValid())
        return 0;
    int removed = 0;
    db.transaction([&] { removed = db.exec(QStringLiteral("DELETE FROM Orders WHERE ") + abandoned).numRowsAffected(); });
    return removed;
}

void OrderEntry::clear()
{
    m_vendor.clear();
    m_vendorRow = VendorRow();
    m_vendorFound = false;
    m_firstRate = m_secondRate = 0;
    m_prepared.reset();
    m_orderNo = 0;
    m_secondTaxOnNet = false;
    m_lines.clear();
    m_net = 0;
    // The switches return to both taxes on and every other charge off, the same as the member
    // initializer.
    m_on = {true, true, false, false, false};
    m_shown.fill(kZero);
}

bool OrderEntry::addToStoredOrder(qint64 orderNo, const OrderItem &item, QString *message)
{
    if (message)
        message->clear();
    bool added = false;
    // The checks and the insert share one transaction. A vendor mismatch or a duplicate part
    // returns from the lambda without writing, so added stays false. A missing order throws.
    m_db.transaction([&] {
        QSqlQuery order = m_db.exec(QStringLiteral("SELECT VendorName FROM Orders WHERE OrderNo = ?") + m_db.forUpdate(), {orderNo});
        if (!order.next())
            throw DbError(DbError::NoCurrentRow, QStringLiteral("Order %1 is no longer in the database.").arg(orderNo));
        const QString vendorName = order.value(0).toString();
        if (!sameName(vendorName, item.vendor)) {
            if (message)
                *message = storedOtherVendorMessage(vendorName);
            return;
        }
        if (m_db.scalar(QStringLiteral("SELECT 1 FROM OrderDetails WHERE OrderID = ? AND Part = ? LIMIT 1"),
                        {orderNo, item.name})
                .isValid()) {
            if (message)
                *message = storedAlreadyOrderedMessage();
            return;
        }
        // The new line takes the item's vendor price, with quantity and extended price 0.
        // Parts.InOrder is not changed.
        m_db.exec(QStringLiteral("INSERT INTO OrderDetails (OrderID, Part, CatalogNo, Description, UnitPrice, Qty, "
                                 "ExtPrice) VALUES (?, ?, ?, ?, ?, 0, 0)"),
                  {orderNo, item.name, textOrNull(item.catalogNo), textOrNull(item.category), item.vendorPrice});
        added = true;
    });
    return added;
}

} // namespace stockora
