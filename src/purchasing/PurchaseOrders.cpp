/*
 * Reads and changes purchase orders kept in the Orders and OrderDetails tables: a paged order list
 * with row colours, a one-order view laid out as a DetailGrid together with the action a click on
 * it means, state changes (confirm, receive, complete, cancel), field edits, total recomputation
 * and payments. Every checked change goes through transition(), which reads the order's row with
 * readState() inside one database transaction, tests a state rule and then runs the work. An order
 * counts as confirmed once its Paid or Balance is non-zero, and its received and completed flags
 * decide which later steps are allowed. Amounts are compared at the two decimals shown on screen
 * through shown(), and money() rounds what is stored to four decimals. Receiving, cancelling and
 * correcting a line move stock counts in Parts, for the first PartID that has the line's part
 * name.
 */
#include "purchasing/PurchaseOrders.h"
#include "store/StockMoves.h"

#include "store/Database.h"
#include "store/Values.h"
#include "purchasing/OrderTotals.h"

#include <QSqlQuery>

#include <cmath>

namespace stockora {

namespace {

// An amount as the purchasing screens show it ("###0.00"), read back as a number: every
// figure the tab computes from is the figure the operator sees.
double shown(double value)
{
    // The value goes out as the shown text and is read back, so a figure such as 10.456 returns
    // with the two decimals formatAmount prints, and comparisons against stored balances use the
    // same figure the operator sees.
    return formatAmount(value).toDouble();
}

// Money columns hold four decimals.
double money(double value)
{
    // Example: 12.345678 becomes 123456.78, std::round gives 123457 (halves round away from zero),
    // and the result is 12.3457.
    return std::round(value * 10000.0) / 10000.0;
}

QString textOf(const QVariant &v)
{
    // A null column gives an empty string, which the callers test with isEmpty() to skip lines or
    // orders that have no name.
    return v.isNull() ? QString() : v.toString();
}

bool isTrue(const QVariant &v)
{
    // Null is false and any non-zero number is true, so the -1 written by receive() and complete()
    // reads as set.
    return !v.isNull() && numberValue(v) != 0.0;
}

const CellColor kPink = CellColor::fromRgb(255, 192, 255);
const CellColor kBlue = CellColor::fromRgb(0, 0, 255);
const CellColor kLightCyan = CellColor::fromRgb(192, 255, 255);
const CellColor kRed = CellColor::fromRgb(255, 0, 0);
const CellColor kLightPink = CellColor::fromRgb(255, 192, 192);
const CellColor kLightGreen = CellColor::fromRgb(128, 255, 128);
const CellColor kPaleGreen = CellColor::fromRgb(213, 247, 208);
const CellColor kBlack = CellColor::fromRgb(0, 0, 0);

// The item a line names: the first one with that name.
const char *const kFirstItemId = "SELECT MIN(PartID) FROM Parts WHERE PartName = ?";
// Has the same lookup as kFirstItemId, but in parentheses, so it can be spliced after "PartID = "
// through %1 as a subquery; its ? takes the line's part name and must be bound after the
// statement's other parameters.
const char *const kFirstItem = "(SELECT MIN(PartID) FROM Parts WHERE PartName = ?)";

// One line's part name and quantity, as receive() and cancel() need them to move stock.
struct LineQty
{
    QString part;
    double qty = 0;
};

QList<LineQty> lineQuantities(Database &db, qint64 orderNo)
{
    QList<LineQty> out;
    // Lines come in rowid order; a null Part becomes an empty name, which the callers skip, and a
    // null Qty reads as 0.
    QSqlQuery q = db.exec(QStringLiteral("SELECT Part, Qty FROM OrderDetails WHERE OrderID = ? ORDER BY rowid"), {orderNo});
    while (q.next())
        out.append({textOf(q.value(0)), q.value(1).toDouble()});
    return out;
}

} // namespace

// A snapshot of one Orders row as readState() reads it; transitions decide on it and writeTotals()
// keeps the order's charges and taxes from it.
struct PurchaseOrders::OrderState
{
    QString vendorName;
    double net = 0, firstTax = 0, secondTax = 0, shipping = 0, handling = 0, discount = 0, total = 0;
    double paid = 0, balance = 0;
    bool received = false, completed = false;
    // confirm() writes the total into Balance and pay() writes Paid, so either step makes the
    // order confirmed here. shownBalance() example: total 100 and paid 30 give 70; with nothing
    // paid, the stored Balance is returned as it is.
    bool confirmed() const { return paid != 0.0 || balance != 0.0; }
    // Balance while nothing is paid, else what the total leaves after the payments.
    double shownBalance() const { return paid != 0.0 ? total - paid : balance; }
};

PurchaseOrders::PurchaseOrders(Database &db, const TaxConfig &taxes)
    : m_db(db)
    , m_taxes(taxes)
{
}

bool PurchaseOrders::readState(qint64 orderNo, OrderState *s)
{
    // forUpdate() is appended so that, inside the transaction that transition() or pay() opens,
    // the row is read for change; the columns are read by position, with Net last at index 11.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT VendorName, TPS, TVQ, Shipping, Handling, Discount, Total, Paid, "
                                           "Balance, Received, OrderComplet, Net FROM Orders WHERE OrderNo = ?")
                                + m_db.forUpdate(),
                            {orderNo});
    // A missing order returns false and leaves *s untouched.
    if (!q.next())
        return false;
    s->vendorName = textOf(q.value(0));
    s->net = q.value(11).toDouble();
    s->firstTax = q.value(1).toDouble();
    s->secondTax = q.value(2).toDouble();
    s->shipping = q.value(3).toDouble();
    s->handling = q.value(4).toDouble();
    s->discount = q.value(5).toDouble();
    s->total = q.value(6).toDouble();
    s->paid = q.value(7).toDouble();
    s->balance = q.value(8).toDouble();
    s->received = isTrue(q.value(9));
    s->completed = isTrue(q.value(10));
    return true;
}

// ---- the order list ------------------------------------------------------------------------

QString PurchaseOrders::listSource(bool hidePaid)
{
    // With hidePaid, an order stays listed while it is not completed or still carries a balance.
    return hidePaid ? QStringLiteral("select * from Orders where OrderComplet = 0 or Balance <> 0 order by OrderNo DESC")
                    : QStringLiteral("select * from Orders order by OrderNo DESC");
}

namespace {
OrderListRow listRow(const RowView &q)
{
    OrderListRow r;
    // The indices follow the column order of kListColumns, so a change to one needs the same
    // change to the other.
    r.orderNo = q.whole(0);
    r.po = q.text(1);
    r.vendorName = q.text(2);
    r.orderDate = q.text(3);
    r.shipDate = q.text(4);
    r.recDate = q.text(5);
    r.received = q.isSet(6);
    r.completed = q.isSet(7);
    r.balance = q.number(8);
    return r;
}
const char kListColumns[] = "SELECT OrderNo, PO, VendorName, OrderDate, ShipDate, RecDate, Received, OrderComplet, Balance "
                            "FROM Orders ";
} // namespace

QList<OrderListRow> PurchaseOrders::listOrdersPage(bool hidePaid, qint64 beforeOrderNo, int limit)
{
    QList<OrderListRow> out;
    // Walks the order numbers down from the last one shown: the key (or the open orders'
    // index) serves it without reading the orders before.
    out.reserve(limit);
    // Keyset paging: the caller passes the lowest OrderNo of the page it already has, e.g. a page
    // ending at 1201 is followed by orders 1200 and down. The first call needs a beforeOrderNo
    // above every order number.
    m_db.eachRow(QString::fromLatin1(kListColumns)
                     + (hidePaid ? QStringLiteral("WHERE (OrderComplet = 0 OR Balance <> 0) AND OrderNo < ? ")
                                 : QStringLiteral("WHERE OrderNo < ? "))
                     + QStringLiteral("ORDER BY OrderNo DESC LIMIT ?"),
                 {beforeOrderNo, limit}, [&out](const RowView &row) { out.append(listRow(row)); });
    return out;
}

bool PurchaseOrders::readListRow(qint64 orderNo, OrderListRow *r)
{
    bool found = false;
    // *r is written only when the order exists, and found says whether it was.
    m_db.eachRow(QString::fromLatin1(kListColumns) + QStringLiteral("WHERE OrderNo = ?"), {orderNo}, [&](const RowView &row) {
        *r = listRow(row);
        found = true;
    });
    return found;
}

CellColor PurchaseOrders::listRowColor(const OrderListRow &row)
{
    // Later checks override earlier ones: an order with a balance takes one colour, a received one
    // another, and a completed one a third, chosen by whether a balance remains. Example:
    // received, not completed, balance 12.50 gives the received colour. With none of these, the
    // default CellColor is returned.
    CellColor c;
    if (row.balance != 0.0)
        c = CellColor::tooltipBackground();
    if (row.received)
        c = CellColor::fromRgb(192, 255, 192);
    if (row.completed)
        c = row.balance != 0.0 ? CellColor::fromRgb(255, 128, 128) : CellColor::fromRgb(192, 192, 255);
    return c;
}

// ---- one order -----------------------------------------------------------------------------

OrderView PurchaseOrders::select(qint64 orderNo)
{
    // The grid is built row by row: header, one row per line, then only when the vendor exists an
    // Add row, Total, the two taxes, Shipping, Handling, Discount, GrandTotal, Paid and Balance.
    // clickAt() goes by these row kinds, not by their positions.
    OrderView v;
    v.orderNo = orderNo;
    // The order's vendor (its first row of that name) is read with the order's row: whether
    // there is one, and its two tax numbers; an order without a vendor's name has none. The
    // first row is looked up once inside the order's own one-row select and joined by its key:
    // a lookup by name in the join's condition is evaluated twice by a server's hash join, and
    // every comparison of case-blind names costs it.
    static const QString orderSql = QStringLiteral(
        "SELECT o.VendorName, o.OrderDate, o.ShipDate, o.TermDate, o.TPS, o.TVQ, o.Shipping, o.Handling, o.Discount, "
        "o.Total, o.Received, o.Paid, o.PaidDate, o.PaidRef, o.InvoiceNo, o.Note, o.Balance, o.OrderComplet, "
        "Vendors.VendID, Vendors.TPSno, Vendors.TVQno "
        "FROM (SELECT VendorName, OrderDate, ShipDate, TermDate, TPS, TVQ, Shipping, Handling, Discount, Total, "
        "Received, Paid, PaidDate, PaidRef, InvoiceNo, Note, Balance, OrderComplet, "
        "(SELECT v.VendID FROM Vendors AS v WHERE v.Name = Orders.VendorName AND Orders.VendorName <> '' "
        "ORDER BY v.VendID LIMIT 1) AS FirstVendor "
        "FROM Orders WHERE OrderNo = ? LIMIT 1) AS o LEFT JOIN Vendors ON Vendors.VendID = o.FirstVendor");
    // What the grid shows of the order's own row, read once.
    struct
    {
        // Dates stay raw QVariants for parseStoredDate and formatShortDate; the amounts hold
        // formatted text, and a null amount stays empty rather than showing 0.00.
        QVariant orderDate, shipDate, termDate, paidDate;
        QString tps, tvq, shipping, handling, discount, total, paidRef, tpsNo, tvqNo;
        double balance = 0;
    } o;
    // The inner select has LIMIT 1, so the callback runs at most once, and found is set only
    // there.
    m_db.eachRow(orderSql, {orderNo}, [&](const RowView &q) {
        auto amount = [&q](int c) { return q.isNull(c) ? QString() : formatAmount(q.number(c)); };
        v.found = true;
        v.vendorName = q.text(0);
        o.orderDate = q.value(1);
        o.shipDate = q.value(2);
        o.termDate = q.value(3);
        o.tps = amount(4);
        o.tvq = amount(5);
        o.shipping = amount(6);
        o.handling = amount(7);
        o.discount = amount(8);
        o.total = amount(9);
        v.received = q.isSet(10);
        v.paid = q.number(11);
        o.paidDate = q.value(12);
        o.paidRef = q.text(13);
        v.invoiceNo = q.text(14);
        v.note = q.text(15);
        o.balance = q.number(16);
        v.completed = q.isSet(17);
        // The vendor's row, with the order's: whether there is one, its tax numbers.
        v.vendorFound = !q.isNull(18);
        o.tpsNo = q.text(19);
        o.tvqNo = q.text(20);
        // The numeric copies feed the balance and button logic below, while the text copies only
        // fill cells.
        v.total = q.number(9);
        v.shipping = q.number(6);
        v.handling = q.number(7);
        v.discount = q.number(8);
    });
    // An unknown order returns found false with an empty grid, and clickAt() then ignores every
    // click on it.
    if (!v.found)
        return v;
    v.orderDate = parseStoredDate(o.orderDate);
    v.shipDate = parseStoredDate(o.shipDate);
    v.termDate = parseStoredDate(o.termDate);
    const double balance = o.balance;

    DetailGrid &g = v.grid;
    const int header = g.appendRow(DetailGrid::Row::Header);
    const char *const headers[] = {"Order ID", "Item", "Catalog No", "Description", "Unit Price", "Quantity", "Ext.Price"};
    for (int c = 0; c < DetailGrid::ColumnCount; ++c)
        g.at(header, c).text = QString::fromLatin1(headers[c]);

    auto rightAlignLast = [&g](int row) { g.at(row, 6).alignment = Qt::AlignRight | Qt::AlignVCenter; };

    // The Total row adds up the lines as they are shown, not the Net stored in the order.
    double qtySum = 0, extSum = 0;
    m_db.eachRow(QStringLiteral("SELECT rowid, OrderID, Part, CatalogNo, Description, UnitPrice, Qty, ExtPrice "
                                "FROM OrderDetails WHERE OrderID = ? ORDER BY rowid"),
                 {orderNo}, [&](const RowView &lines) {
                     OrderViewLine line;
                     line.rowid = lines.whole(0);
                     line.part = lines.text(2);
                     line.catalogNo = lines.text(3);
                     line.description = lines.text(4);
                     line.unitPrice = lines.number(5);
                     line.qty = lines.number(6);
                     line.extPrice = lines.number(7);
                     // Giving the line's rowid to the grid row lets clickAt() hand it back to
                     // correctLine().
                     const int r = g.appendRow(DetailGrid::Row::Line, line.rowid);
                     g.at(r, 0).text = lines.text(1);
                     g.at(r, 1).text = line.part;
                     g.at(r, 2).text = line.catalogNo;
                     g.at(r, 3).text = line.description;
                     // Unit price and quantity use plain numbers and the extended price the money
                     // format; a null column leaves its cell blank.
                     g.at(r, 4).text = lines.isNull(5) ? QString() : plainNumber(line.unitPrice);
                     g.at(r, 5).text = lines.isNull(6) ? QString() : plainNumber(line.qty);
                     g.at(r, 6).text = lines.isNull(7) ? QString() : formatAmount(line.extPrice);
                     rightAlignLast(r);
                     qtySum += line.qty;
                     extSum += line.extPrice;
                     v.lines.append(std::move(line));
                 });

    // The order's state, banners and buttons.
    v.confirmed = v.paid != 0.0 || balance != 0.0;
    // confirmed here repeats OrderState::confirmed() against the stored balance. confirmEnabled
    // needs nothing paid, a zero shown balance and an existing vendor.
    v.showCompletedBanner = v.completed;
    v.showReceivedBanner = v.received;
    v.completedEnabled = !v.completed;
    v.receivedEnabled = !v.completed && !v.received;
    v.cancelEnabled = !v.completed && !v.received;
    // Example: total 250 and paid 100 show 150; with nothing paid, the stored balance is shown.
    v.shownBalance = v.paid != 0.0 ? v.total - v.paid : balance;
    v.shownBalanceText = formatAmount(v.shownBalance);
    v.grandTotalText = o.total;
    // An order whose vendor is gone has no rates to be taxed by: it is not sent as it stands.
    v.confirmEnabled = v.paid == 0.0 && v.shownBalance == 0.0 && v.vendorFound;

    // Without the vendor's row, only the header and the lines appear, so there is no Add, charges
    // or payment row to click.
    if (v.vendorFound) {
        const int add = g.appendRow(DetailGrid::Row::Add);
        g.at(add, 0).text = QStringLiteral("ADD");
        g.at(add, 0).background = kPink;
        g.at(add, 0).foreground = kBlue;
        for (int c = 1; c < DetailGrid::ColumnCount; ++c)
            g.at(add, c).background = kLightCyan;
        rightAlignLast(add);

        auto boldRow = [&](DetailGrid::Row kind) {
            const int r = g.appendRow(kind);
            for (int c = 0; c < DetailGrid::ColumnCount; ++c)
                g.at(r, c).bold = true;
            rightAlignLast(r);
            return r;
        };
        auto paint = [&](int r, std::initializer_list<int> cols, const CellColor &bg, const CellColor &fg) {
            for (int c : cols) {
                g.at(r, c).background = bg;
                g.at(r, c).foreground = fg;
            }
        };

        const int tot = boldRow(DetailGrid::Row::Total);
        g.at(tot, 4).text = QStringLiteral("TOTAL");
        g.at(tot, 5).text = plainNumber(qtySum);
        g.at(tot, 6).text = formatAmount(extSum);
        paint(tot, {0, 1, 2, 3, 4}, CellColor::buttonFace(), kBlue);
        paint(tot, {5, 6}, kLightCyan, kBlue);

        auto chargeRow = [&](DetailGrid::Row kind) {
            const int r = boldRow(kind);
            paint(r, {0, 1, 2, 3, 4, 5}, CellColor::buttonFace(), kBlue);
            paint(r, {6}, kLightCyan, kBlue);
            return r;
        };
        const int t1 = chargeRow(DetailGrid::Row::FirstTax);
        // Captions use the configured tax names, and column 3 carries the vendor's registration
        // number for that tax.
        g.at(t1, 2).text = QStringLiteral("Vendor ") + m_taxes.name1 + QStringLiteral(" No:");
        g.at(t1, 3).text = o.tpsNo;
        g.at(t1, 5).text = m_taxes.name1;
        g.at(t1, 6).text = o.tps;
        const int t2 = chargeRow(DetailGrid::Row::SecondTax);
        g.at(t2, 2).text = QStringLiteral("Vendor ") + m_taxes.name2 + QStringLiteral(" No:");
        g.at(t2, 3).text = o.tvqNo;
        g.at(t2, 5).text = m_taxes.name2;
        g.at(t2, 6).text = o.tvq;
        // The entries hold references to o's strings, which outlive this array because o belongs
        // to the whole method.
        const struct {
            DetailGrid::Row kind;
            const char *caption;
            const QString &text;
        } charges[] = {{DetailGrid::Row::Shipping, "Shipping", o.shipping},
                       {DetailGrid::Row::Handling, "Handling", o.handling},
                       {DetailGrid::Row::Discount, "Discount", o.discount}};
        for (const auto &ch : charges) {
            const int r = chargeRow(ch.kind);
            // clickAt() maps every cell of these three rows to Charges, whatever the caption says.
            g.at(r, 0).text = QStringLiteral("Click For ...");
            g.at(r, 5).text = QString::fromLatin1(ch.caption);
            g.at(r, 6).text = ch.text;
        }

        const int gt = boldRow(DetailGrid::Row::GrandTotal);
        // Columns 1 and 3 of this row are the captions that clickAt() maps to the ship date and
        // order date calendars.
        g.at(gt, 1).text = QStringLiteral("SHIP DATE");
        g.at(gt, 2).text = formatShortDate(o.shipDate);
        g.at(gt, 3).text = QStringLiteral("ORDER DATE");
        g.at(gt, 4).text = formatShortDate(o.orderDate);
        g.at(gt, 5).text = QStringLiteral("G.TOTAL");
        g.at(gt, 6).text = o.total;
        paint(gt, {2, 4, 6}, kLightCyan, kRed);
        paint(gt, {0, 1, 3, 5}, kLightPink, kBlue);

        const int pd = boldRow(DetailGrid::Row::Paid);
        // Any cell of this row asks for the payment dialog, even on a completed order.
        g.at(pd, 1).text = QStringLiteral("PAID-REFERENCE");
        g.at(pd, 2).text = o.paidRef;
        g.at(pd, 3).text = QStringLiteral("PAID DATE");
        g.at(pd, 4).text = formatShortDate(o.paidDate);
        g.at(pd, 5).text = QStringLiteral("PAID");
        g.at(pd, 6).text = formatAmount(v.paid);
        paint(pd, {0, 2, 4, 6}, kLightGreen, kBlack);
        paint(pd, {1, 3, 5}, kPaleGreen, kBlack);

        const int bl = boldRow(DetailGrid::Row::Balance);
        // Column 1 opens the invoice number and column 3 the term date calendar.
        g.at(bl, 1).text = QStringLiteral("Vendor Invoice No.");
        g.at(bl, 2).text = v.invoiceNo;
        g.at(bl, 3).text = QStringLiteral("TERM DATE");
        g.at(bl, 4).text = formatShortDate(o.termDate);
        g.at(bl, 5).text = QStringLiteral("BALANCE");
        g.at(bl, 6).text = v.shownBalanceText;
        paint(bl, {0, 2, 4, 6}, kLightCyan, kRed);
        paint(bl, {1, 3, 5}, CellColor::buttonFace(), kRed);
    }

    // The balance the tab shows is kept in the row, so the lists and reports that read Balance
    // agree with it. A failed write leaves the older figure there; the view stands, and the
    // window says that the figure was not kept.
    if (v.shownBalance != 0.0) {
        // The comparison is made at two decimals, so a stored 70 against a shown 70.00 writes
        // nothing. Nothing is written while the shown balance is zero, even when the stored one
        // differs.
        const double keep = shown(v.shownBalance);
        if (keep != balance) {
            try {
                m_db.exec(QStringLiteral("UPDATE Orders SET Balance = ? WHERE OrderNo = ?"), {keep, orderNo});
            } catch (const DbError &e) {
                // Only the error text is kept, and the view built above is still returned.
                v.balanceWriteError = e.text();
            }
        }
    }
    return v;
}

DetailClick PurchaseOrders::clickAt(const OrderView &view, int row, int column)
{
    // Works only on the view, with no database access; the default DetailClick means no action.
    DetailClick click;
    const DetailGrid &g = view.grid;
    if (!view.found || row < 0 || row >= g.rowCount() || column < 0 || column >= DetailGrid::ColumnCount)
        return click;
    const DetailGrid::Row kind = g.rowKind(row);
    if (kind == DetailGrid::Row::Header)
        return click;
    // Paid is checked before the completed test, so payments stay reachable after completion.
    if (kind == DetailGrid::Row::Paid) {
        click.action = DetailClick::Payment;
        return click;
    }
    // A completed order offers nothing but the payment row.
    if (view.completed)
        return click;
    if (kind == DetailGrid::Row::Balance && column == 1) {
        click.action = DetailClick::InvoiceNo;
        return click;
    }
    if ((kind == DetailGrid::Row::Balance && column == 3) || (kind == DetailGrid::Row::GrandTotal && (column == 1 || column == 3))) {
        click.action = DetailClick::Calendar;
        // Example: the GrandTotal row at column 3 gives OrderDate, at column 1 ShipDate; the
        // Balance row gives TermDate.
        click.dateField = kind == DetailGrid::Row::Balance ? OrderDateField::TermDate
                          : column == 1                    ? OrderDateField::ShipDate
                                                           : OrderDateField::OrderDate;
        return click;
    }
    switch (kind) {
    case DetailGrid::Row::Shipping:
    case DetailGrid::Row::Handling:
    case DetailGrid::Row::Discount:
        click.action = DetailClick::Charges;
        break;
    case DetailGrid::Row::Add:
        // Adding lines and correcting them stop once the order is received.
        if (!view.received)
            click.action = DetailClick::Add;
        break;
    case DetailGrid::Row::Line:
        if (!view.received) {
            click.action = DetailClick::CorrectLine;
            click.lineRowid = g.lineRowid(row);
        }
        break;
    default:
        break;
    }
    return click;
}

// ---- transitions ---------------------------------------------------------------------------

// One transition: the order's state is read and checked and the work done in one transaction.
// A missing order gives `missing`; a state the transition does not allow gives Refused.
template<typename Allowed, typename Work>
OrderResult PurchaseOrders::transition(qint64 orderNo, OrderResult missing, Allowed allowed, Work work)
{
    // Done is the result unless the lambda sets another; each early return leaves the transaction
    // without writing.
    OrderResult result = OrderResult::Done;
    m_db.transaction([&] {
        OrderState s;
        if (!readState(orderNo, &s)) {
            result = missing;
            return;
        }
        if (!allowed(s)) {
            result = OrderResult::Refused;
            return;
        }
        result = work(s);
    });
    return result;
}

OrderResult PurchaseOrders::confirm(qint64 orderNo)
{
    return transition(orderNo, OrderResult::NotFound,
                      [&](const OrderState &s) {
                          // Confirming needs an unconfirmed order whose vendor name still matches
                          // at least one Vendors row.
                          return !s.confirmed() && !s.vendorName.isEmpty()
                                 && m_db.scalar(QStringLiteral("SELECT 1 FROM Vendors WHERE Name = ? LIMIT 1"), {s.vendorName}).isValid();
                      },
                      [&](const OrderState &s) {
                          // Writing the total into Balance is what confirms the order, as long as
                          // the total is not zero.
                          m_db.exec(QStringLiteral("UPDATE Orders SET Balance = ? WHERE OrderNo = ?"), {shown(s.total), orderNo});
                          return OrderResult::Done;
                      });
}

OrderResult PurchaseOrders::receive(qint64 orderNo, const QDate &today)
{
    // Only a confirmed order that is neither received nor completed can be received.
    return transition(orderNo, OrderResult::NotFound, [&](const OrderState &s) { return s.confirmed() && !s.received && !s.completed; },
                      [&](const OrderState &) {
                          m_db.exec(QStringLiteral("UPDATE Orders SET Received = -1, RecDate = ? WHERE OrderNo = ?"), {storedDate(today), orderNo});
                          // Kept alive across the stock updates that follow, naming this order as
                          // their document.
                          const StockMoveReason reason(m_db, StockMoves::poReceived(), StockMoves::purchaseOrderDocument(orderNo));
                          // Example: InStock 10, InOrder 3 and a line of 5 give InStock 15, and
                          // InOrder 3 - 5 = -2 is floored to 0; null counts count as 0.
                          const QString stock = QStringLiteral(
                                                    "UPDATE Parts SET InStock = COALESCE(InStock, 0) + ?, "
                                                    "InOrder = CASE WHEN COALESCE(InOrder, 0) - ? < 0 THEN 0 ELSE COALESCE(InOrder, 0) - ? END "
                                                    "WHERE PartID = %1")
                                                    .arg(QLatin1String(kFirstItem));
                          for (const LineQty &line : lineQuantities(m_db, orderNo)) {
                              if (line.part.isEmpty())
                                  continue;
                              // Parameter order follows the placeholders: the quantity for
                              // InStock, twice for the InOrder CASE, then the part name for
                              // kFirstItem.
                              m_db.exec(stock, {line.qty, line.qty, line.qty, line.part});
                          }
                          return OrderResult::Done;
                      });
}

OrderResult PurchaseOrders::complete(qint64 orderNo)
{
    // Completion needs a received order; it does not look at the balance.
    return transition(orderNo, OrderResult::NotFound, [&](const OrderState &s) { return s.received && !s.completed; },
                      [&](const OrderState &) {
                          m_db.exec(QStringLiteral("UPDATE Orders SET OrderComplet = -1 WHERE OrderNo = ?"), {orderNo});
                          return OrderResult::Done;
                      });
}

OrderResult PurchaseOrders::cancel(qint64 orderNo, const QDate &today)
{
    return transition(orderNo, OrderResult::NotFound,
                      [&](const OrderState &s) { return !s.received && !s.completed && s.paid == 0.0; },
                      [&](const OrderState &) {
                          const QString release = QStringLiteral(
                                                      "UPDATE Parts SET "
                                                      "InOrder = CASE WHEN COALESCE(InOrder, 0) - ? < 0 THEN 0 ELSE COALESCE(InOrder, 0) - ? END, "
                                                      "OrderNo = 0, OrderDate = ? WHERE PartID = %1")
                                                      .arg(QLatin1String(kFirstItem));
                          for (const LineQty &line : lineQuantities(m_db, orderNo)) {
                              if (line.part.isEmpty())
                                  continue;
                              m_db.exec(release, {line.qty, line.qty, storedDate(today), line.part});
                          }
                          m_db.exec(QStringLiteral("DELETE FROM OrderDetails WHERE OrderID = ?"), {orderNo});
                          m_db.exec(QStringLiteral("DELETE FROM Orders WHERE OrderNo = ?"), {orderNo});
                          return OrderResult::Done;
                      });
}

// ---- fields of the order -------------------------------------------------------------------

OrderResult PurchaseOrders::setNote(qint64 orderNo, const QString &text)
{
    // Runs without a transaction or state check, so notes can change even on completed orders; an
    // empty text is stored as "Empty". No affected row gives NotFound.
    QSqlQuery q = m_db.exec(QStringLiteral("UPDATE Orders SET Note = ? WHERE OrderNo = ?"),
                            {text.isEmpty() ? QStringLiteral("Empty") : text, orderNo});
    return q.numRowsAffected() > 0 ? OrderResult::Done : OrderResult::NotFound;
}

OrderResult PurchaseOrders::setInvoiceNo(qint64 orderNo, const QString &text)
{
    // An empty number is refused, as is any change on a completed order.
    return transition(orderNo, OrderResult::NotFound, [&](const OrderState &s) { return !s.completed && !text.isEmpty(); },
                      [&](const OrderState &) {
                          m_db.exec(QStringLiteral("UPDATE Orders SET InvoiceNo = ? WHERE OrderNo = ?"), {text, orderNo});
                          return OrderResult::Done;
                      });
}

QString PurchaseOrders::dateFieldName(OrderDateField field)
{
    // Only these three column names can reach the SQL through %1; an out-of-range value falls back
    // to OrderDate.
    switch (field) {
    case OrderDateField::OrderDate: return QStringLiteral("OrderDate");
    case OrderDateField::ShipDate: return QStringLiteral("ShipDate");
    case OrderDateField::TermDate: return QStringLiteral("TermDate");
    }
    return QStringLiteral("OrderDate");
}

OrderResult PurchaseOrders::setDate(qint64 orderNo, OrderDateField field, const QDate &date)
{
    // An invalid date is refused rather than stored.
    return transition(orderNo, OrderResult::NotFound, [&](const OrderState &s) { return !s.completed && date.isValid(); },
                      [&](const OrderState &) {
                          m_db.exec(QStringLiteral("UPDATE Orders SET %1 = ? WHERE OrderNo = ?").arg(dateFieldName(field)),
                                    {storedDate(date), orderNo});
                          return OrderResult::Done;
                      });
}

// ---- recomputation -------------------------------------------------------------------------

void PurchaseOrders::writeTotals(qint64 orderNo, double shipping, double handling, double discount)
{
    // Meant to run inside a caller's transaction, after the row is read. A missing order throws a
    // DbError instead of returning a result.
    OrderState s;
    if (!readState(orderNo, &s))
        throw DbError(DbError::NoCurrentRow, recordNotFoundText());
    double net = 0;
    // Net is summed again from the lines' stored ExtPrice, not taken from Orders.Net.
    QSqlQuery lines = m_db.exec(QStringLiteral("SELECT ExtPrice FROM OrderDetails WHERE OrderID = ? ORDER BY rowid"), {orderNo});
    while (lines.next())
        net += lines.value(0).toDouble();
    // Each query is finished before the next statement runs.
    lines.finish();

    OrderTotals t;
    // The lookup runs even for an empty name; the test below ignores its row in that case.
    QSqlQuery vendor = m_db.exec(QStringLiteral("SELECT TPS, TVQ FROM Vendors WHERE Name = ? ORDER BY VendID LIMIT 1"),
                                 {s.vendorName});
    if (!s.vendorName.isEmpty() && vendor.next()) {
        TotalsInput in;
        in.net = net;
        in.firstRate = vendor.value(0).toDouble();
        in.secondRate = vendor.value(1).toDouble();
        in.secondOnNet = m_taxes.formula2;
        // Which taxes the order carries is read from the figures it holds, not their amounts:
        // an order entered at price 0 is taxed once it has a price.
        in.firstTax = carriesTax(s.firstTax, s.net, in.firstRate);
        // With formula2 the second tax is based on the net, otherwise on net plus first tax: net
        // 100 and first tax 5 give a base of 105.
        in.secondTax = carriesTax(s.secondTax, in.secondOnNet ? s.net : s.net + s.firstTax, in.secondRate);
        in.shipping = shipping;
        in.handling = handling;
        in.discount = discount;
        t = computeOrderTotals(in);
    } else {
        // Without the vendor its rates are unknown: the taxes stay as the order holds them.
        TotalsInput in;
        // Example: net 100, stored taxes 5 and 9.98, shipping 10, handling 0 and discount 2 give a
        // total of 122.98.
        in.net = net;
        in.firstTax = in.secondTax = false;
        in.shipping = shipping;
        in.handling = handling;
        in.discount = discount;
        t = computeOrderTotals(in);
        t.firstTax = shown(s.firstTax);
        t.secondTax = shown(s.secondTax);
        t.total = shown(t.net + t.firstTax + t.secondTax + t.shipping + t.handling - t.discount);
    }
    vendor.finish();
    // The balance follows the new total only once the order was sent: a recomputation
    // never confirms an order.
    const double balance = s.confirmed() ? money(t.total - s.paid) : 0.0;
    // Example: a confirmed order with total 150 and paid 50 stores a balance of 100, while an
    // unconfirmed one keeps 0. Every figure is written in one statement.
    m_db.exec(QStringLiteral("UPDATE Orders SET Net = ?, TPS = ?, TVQ = ?, Shipping = ?, Handling = ?, Discount = ?, "
                             "Total = ?, Balance = ? WHERE OrderNo = ?"),
              {t.net, t.firstTax, t.secondTax, t.shipping, t.handling, t.discount, t.total, balance, orderNo});
}

OrderResult PurchaseOrders::correctLine(qint64 orderNo, qint64 lineRowid, const QString &catalogNo, double unitPrice,
                                        double qty)
{
    // A missing order gives RecordNotFound here, and a received or completed order is refused.
    return transition(orderNo, OrderResult::RecordNotFound, [](const OrderState &s) { return !s.received && !s.completed; },
                      [&](const OrderState &s) {
                          QSqlQuery line = m_db.exec(QStringLiteral("SELECT OrderID, Part, Qty FROM OrderDetails WHERE rowid = ?") + m_db.forUpdate(),
                                                     {lineRowid});
                          // A rowid that belongs to another order is treated like a missing line.
                          if (!line.next() || line.value(0).toLongLong() != orderNo) {
                              return OrderResult::RecordNotFound;
                          }
                          const QString part = textOf(line.value(1));
                          const double oldQty = line.value(2).toDouble();
                          line.finish();
                          // The stock row is the first part of that name; an empty or unknown name
                          // stops the change before any write.
                          const QVariant item = m_db.scalar(QString::fromLatin1(kFirstItemId), {part});
                          if (part.isEmpty() || item.isNull()) {
                              return OrderResult::RecordNotFound;
                          }
                          // Example: old quantity 4 and new 6 add 2 to InOrder; a new quantity of
                          // 1 takes away 3, floored at 0.
                          const double delta = qty - oldQty;
                          const QString inOrder = QStringLiteral("InOrder = CASE WHEN COALESCE(InOrder, 0) + ? < 0 THEN 0 ELSE COALESCE(InOrder, 0) + ? END");
                          // An empty catalog number leaves the part's number alone, although the
                          // line still stores the empty text.
                          if (catalogNo.isEmpty())
                              m_db.exec(QStringLiteral("UPDATE Parts SET %1 WHERE PartID = ?").arg(inOrder), {delta, delta, item});
                          else
                              m_db.exec(QStringLiteral("UPDATE Parts SET CatalogNo = ?, %1 WHERE PartID = ?").arg(inOrder),
                                        {catalogNo, delta, delta, item});
                          // ExtPrice is the product at two shown decimals, e.g. 2.499 × 3 = 7.497
                          // is stored with two decimals. Totals are then rebuilt with the order's
                          // current charges.
                          m_db.exec(QStringLiteral("UPDATE OrderDetails SET CatalogNo = ?, UnitPrice = ?, Qty = ?, ExtPrice = ? WHERE rowid = ?"),
                                    {catalogNo, unitPrice, qty, shown(unitPrice * qty), lineRowid});
                          writeTotals(orderNo, s.shipping, s.handling, s.discount);
                          return OrderResult::Done;
                      });
}

OrderResult PurchaseOrders::changeCharges(qint64 orderNo, double shipping, double handling, double discount)
{
    // Refused on completed orders; the new charges go to writeTotals(), which also recomputes
    // taxes and balance.
    return transition(orderNo, OrderResult::RecordNotFound, [&](const OrderState &s) { return !s.completed; },
                      [&](const OrderState &) {
                          writeTotals(orderNo, shipping, handling, discount);
                          return OrderResult::Done;
                      });
}

OrderResult PurchaseOrders::recomputeTotals(qint64 orderNo)
{
    // Allowed in every state, keeping the stored charges.
    return transition(orderNo, OrderResult::RecordNotFound, [](const OrderState &) { return true; },
                      [&](const OrderState &s) {
                          writeTotals(orderNo, s.shipping, s.handling, s.discount);
                          return OrderResult::Done;
                      });
}

// ---- payments ------------------------------------------------------------------------------

PaymentResult PurchaseOrders::pay(qint64 orderNo, const QString &amountText, const QString &reference, const QDate &date,
                                  bool aboveBalanceAgreed, double *balance)
{
    // Checks run in order: missing, unconfirmed, empty or "0" text, not a number, negative, above
    // the balance. *balance gets the shown balance before the amount is checked, even when the
    // payment is then refused.
    PaymentResult result = PaymentResult::Booked;
    m_db.transaction([&] {
        OrderState s;
        if (!readState(orderNo, &s)) {
            result = PaymentResult::NotFound;
            return;
        }
        if (!s.confirmed()) {
            result = PaymentResult::NotConfirmed;
            return;
        }
        const double before = shown(s.shownBalance());
        if (balance)
            *balance = before;
        if (amountText.isEmpty() || amountText == QLatin1String("0")) {
            result = PaymentResult::NothingBooked;
            return;
        }
        const std::optional<double> typed = typedNumber(amountText);
        if (!typed) {
            result = PaymentResult::NotANumber;
            return;
        }
        const double amount = *typed;
        if (amount < 0) {
            result = PaymentResult::Negative;
            return;
        }
        // Example: shown balance 70 and a typed amount of 80 are refused unless agreed; when
        // agreed, the stored balance becomes -10.
        if (shown(amount) > before && !aboveBalanceAgreed) {
            result = PaymentResult::AboveBalance;
            return;
        }
        // Example: balance 70 and paid 30, paying 20, store Balance 50 and Paid 50. The reference
        // and date replace earlier ones.
        m_db.exec(QStringLiteral("UPDATE Orders SET Balance = ?, Paid = ?, PaidRef = ?, PaidDate = ? WHERE OrderNo = ?"),
                  {money(before - amount), money(s.paid + amount), reference, storedDate(date), orderNo});
    });
    return result;
}

} // namespace stockora
