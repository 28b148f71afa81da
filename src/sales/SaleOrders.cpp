/*
 * Keeps the rules of one customer's sale orders over the Sales and SalesDetails tables: which
 * order is current, its lines, the figures stored with it, and the stock it takes once confirmed.
 * m_orders holds the open rows, and each change works on orderNo() of its current row. Line and
 * stock changes run in one transaction through landed(), and showAgain() then reads the rows again
 * and makes the same order current. Adding or removing a line rewrites the order's Net, taxes,
 * Total and Balance from its lines through writeFigures, so the stored figures follow the lines.
 */
#include "sales/SaleOrders.h"
#include "store/StockMoves.h"
#include "items/ItemRows.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/Seams.h"
#include "store/Values.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stockora {

namespace S = SalesField;

namespace {

// A refusal found inside a transaction: thrown to undo what the transaction wrote.
struct Refused
{
    // The text the operator is shown; landed() hands it to its caller.
    QString message;
};

// Runs the work in one transaction; a refusal it raises undoes everything and gives its
// message. True when the work landed.
bool landed(Database &db, const std::function<void()> &work, QString *message)
{
    // Only Refused is caught here; any other exception thrown by the work is not caught by landed.
    try {
        db.transaction(work);
        return true;
    } catch (const Refused &r) {
        // The message pointer may be null, and the refusal then shows only as false.
        if (message)
            *message = r.message;
        return false;
    }
}

// The value goes through formatAmount's text and back, so a computed figure keeps only the
// precision that text shows.
double money(double value)
{
    return formatAmount(value).toDouble();
}

} // namespace

// The catalogue grid's columns in display order, each with its header; the list is built on the
// first call and shared by reference after that.
const QList<ItemColumn> &itemColumns()
{
    namespace P = PartsField;
    static const QList<ItemColumn> columns = {
        {P::PartID, "Product ID"}, {P::PartName, "Product Name"}, {P::Catalog, "Catalog"},
        {P::Description, "Description"}, {P::Category, "Category"}, {P::Location, "Location"},
        {P::InStock, "InStock"}, {P::UnitPrice, "Unit Price"}, {P::Vendor, "Vendor"},
        {P::CatalogNo, "CatalogNo"}, {P::VendorPrice, "VendorPrice"}, {P::InOrder, "InOrder"},
        {P::OrderNo, "OrderNo"}, {P::OrderDate, "OrderDate"}, {P::Picture, "Picture"}, {P::Note, "Note"},
    };
    return columns;
}

QList<QVariantList> categoryItems(Database &db, const QString &category, const QString &after, int limit)
{
    // Walks the (Category, PartName) index a page at a time: a category of a million items
    // shows its first page at once. The text is the same for every page: made once.
    static const QString sql = [] {
        // The names are taken from PartsField::Names by each column's field, so the SELECT returns
        // values in itemColumns() order and they line up with the headers.
        QStringList names;
        for (const ItemColumn &c : itemColumns())
            names << QString::fromLatin1(PartsField::Names[std::size_t(c.field)]);
        return QStringLiteral("SELECT %1 FROM Parts WHERE Category = ? AND PartName > ? ORDER BY PartName LIMIT ?")
            .arg(names.join(QStringLiteral(", ")));
    }();
    // Rows come after the name given as after, passed through fromStart, and at most limit of
    // them.
    return db.selectRows(sql, {category, fromStart(after), limit});
}

QStringList categoryNames(Database &db)
{
    // Categories come in CatId order, not sorted by name.
    QSqlQuery q = db.exec(QStringLiteral("SELECT CategoryName FROM Category ORDER BY CatId"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Nullopt when no part has this ID; only the fields a sale line needs are copied.
std::optional<SaleItem> SaleItem::read(Database &db, qint64 partId)
{
    const std::optional<PartRow> row = partById(db, partId);
    if (!row)
        return std::nullopt;
    SaleItem item;
    item.partId = row->partId;
    item.name = row->name;
    item.catalog = row->catalog;
    item.description = row->description;
    item.unitPrice = row->unitPrice;
    return item;
}

// Rates and tax setup are kept as functions and called each time figures are written, so a change
// to them applies at the next computation.
SaleOrders::SaleOrders(Database &db, const Clock &clock, Rates rates, std::function<TaxConfig()> taxSetup)
    : m_db(db)
    , m_clock(clock)
    , m_rates(std::move(rates))
    , m_taxSetup(std::move(taxSetup))
    , m_orders(&db)
{
}

void SaleOrders::openCustomer(const QString &name)
{
    // Kept for addOrder, which inserts the new order under this name.
    m_customer = name;
    // The name is a value: an apostrophe in it is a character like any other.
    m_orders.open(QStringLiteral("SELECT * FROM Sales WHERE CustomerName = ? ORDER BY OrderNo"), {name});
}

// The customer comes from the order itself, so a later addOrder adds for that customer; when no
// row matches, the previous customer stays.
void SaleOrders::openOrder(qint64 orderNo)
{
    m_orders.open(QStringLiteral("SELECT * FROM Sales WHERE OrderNo = ?"), {orderNo});
    if (m_orders.hasCurrentRow())
        m_customer = m_orders.text(S::CustomerName);
}

// 0 stands for "no current order"; the writers test number <= 0 before touching the database.
qint64 SaleOrders::orderNo() const
{
    if (!m_orders.isOpen() || !m_orders.hasCurrentRow())
        return 0;
    return m_orders.value(S::OrderNo).toLongLong();
}

// F26 holds the stock mark: empty means the order's stock was not decreased yet (confirmStock
// fills it, canConfirmStock needs it empty).
QString SaleOrders::stockMark() const
{
    if (!m_orders.isOpen() || !m_orders.hasCurrentRow())
        return {};
    return m_orders.text(S::F26);
}

qint64 SaleOrders::addOrder()
{
    // Only the customer's name is given; the database supplies OrderNo, which is returned as added
    // and bookmarked so the new order becomes current.
    const qint64 added = m_db.insert(QStringLiteral("INSERT INTO Sales (CustomerName) VALUES (?)"), {m_customer},
                                     QStringLiteral("OrderNo"));
    // An order opened alone goes back to its customer's orders, where the new one is listed.
    openCustomer(m_customer);
    m_orders.setBookmark(added);
    return added;
}

QString SaleOrders::orderHasLinesMessage()
{
    return QStringLiteral("This order still has lines, so it was not deleted. Remove its lines first (\"Delete\" under "
                          "the lines), then delete the order.");
}

SaleOrders::DeleteResult SaleOrders::deleteOrder()
{
    const qint64 number = orderNo();
    if (number <= 0)
        return DeleteResult::NoOrder;
    // The position is kept so the order now at the same place becomes current, or the last one
    // when the deleted order was last: deleting the order at position 2 of three leaves two rows,
    // and min(2, 1) picks position 1.
    const int at = m_orders.absolutePosition();
    bool hasLines = false;
    m_db.transaction([&] {
        // Counted and deleted under one lock: a line another workstation adds meanwhile
        // cannot be left without its order.
        hasLines = m_db.scalar(QStringLiteral("SELECT count(*) FROM SalesDetails WHERE OrderID = ?"), {number}).toInt() > 0;
        if (!hasLines)
            m_db.exec(QStringLiteral("DELETE FROM Sales WHERE OrderNo = ?"), {number});
    });
    // Read again after a refusal too, so rows changed by other workstations show.
    m_orders.refresh();
    // Skipped when no order remains, where recordCount() - 1 would be -1.
    if (!m_orders.isEmpty())
        m_orders.setAbsolutePosition(std::min(at, m_orders.recordCount() - 1));
    return hasLines ? DeleteResult::HasLines : DeleteResult::Deleted;
}

QList<SaleLine> SaleOrders::lines() const
{
    const qint64 number = orderNo();
    return number > 0 ? lines(number) : QList<SaleLine>();
}

QList<SaleLine> SaleOrders::lines(qint64 number) const
{
    // rowKey gives the name of the table's key column; lines are listed in the order of that key,
    // so a replaced line keeps its place.
    const QString key = m_db.rowKey(QStringLiteral("SalesDetails"));
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1, OrderID, PartID, Part, CatalogNo, Description, UnitPrice, Qty, "
                                           "Discount, ExtPrice, Taxable FROM SalesDetails WHERE OrderID = ? ORDER BY %1")
                                .arg(key),
                            {number});
    QList<SaleLine> out;
    while (q.next()) {
        SaleLine l;
        l.key = q.value(0).toLongLong();
        l.orderId = q.value(1).toLongLong();
        l.partId = q.value(2).toLongLong();
        l.part = q.value(3).toString();
        l.catalogNo = q.value(4).toString();
        l.description = q.value(5).toString();
        l.unitPrice = q.value(6).toDouble();
        l.qty = q.value(7).toInt();
        l.discount = q.value(8).toDouble();
        l.extPrice = q.value(9).toDouble();
        l.taxable = q.value(10).toString();
        out << l;
    }
    return out;
}

std::optional<int> SaleOrders::quantity(const QString &text)
{
    // A blank box means 0; otherwise only whole numbers from -32768 to 32767 pass, so "3.5" and
    // "40000" both give nullopt.
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<double> n = typedNumber(text);
    if (!n || std::floor(*n) != *n || *n > std::numeric_limits<qint16>::max() || *n < std::numeric_limits<qint16>::min())
        return std::nullopt;
    return int(*n);
}

QString SaleOrders::quantityMessage(const QString &text)
{
    return QStringLiteral("The quantity \"%1\" cannot be sold: type a whole number from -32768 to 32767.").arg(text);
}

std::optional<double> SaleOrders::discount(const QString &text)
{
    // A discount follows the same rule as any amount: blank is 0, negative is allowed.
    return amount(text);
}

QString SaleOrders::discountMessage(const QString &text)
{
    return QStringLiteral("The discount \"%1\" is not an amount: type it as a number (for example 2.50), or 0 for none.")
        .arg(text);
}

std::optional<double> SaleOrders::amount(const QString &text)
{
    // Blank means 0.0; a number larger than MaxAmount either way is refused.
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> n = typedNumber(text);
    if (!n || std::abs(*n) > MaxAmount)
        return std::nullopt;
    return n;
}

QString SaleOrders::amountMessage(const QString &caption, const QString &text)
{
    // The caption is made readable: "&Shipping:" loses its '&' and its final ':' and becomes
    // "Shipping".
    QString name = caption;
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return QStringLiteral("%1: \"%2\" is not an amount. Type it as a number (for example 12.50); an empty box counts as 0.")
        .arg(name.trimmed(), text);
}

double SaleOrders::extended(double unitPrice, int qty)
{
    // Unit price times quantity, rounded through money(): 2.50 × 3 gives 7.50; a negative quantity
    // gives a negative amount.
    return money(unitPrice * qty);
}

double SaleOrders::lineTotal(double unitPrice, int qty, double discount)
{
    // The discount comes off the rounded extended price, and the result is rounded again: 2.50 × 3
    // less 1.25 gives 6.25.
    return money(extended(unitPrice, qty) - discount);
}

// The figures as the current rows hold them, which may be older than the database; the default
// SaleFigures when there is no current row.
SaleFigures SaleOrders::storedFigures() const
{
    SaleFigures f;
    if (!m_orders.isOpen() || !m_orders.hasCurrentRow())
        return f;
    f.net = m_orders.value(S::Net).toDouble();
    f.tps = m_orders.value(S::TPS).toDouble();
    f.tvq = m_orders.value(S::TVQ).toDouble();
    f.shipping = m_orders.value(S::Shipping).toDouble();
    f.handling = m_orders.value(S::Handling).toDouble();
    f.discount = m_orders.value(S::Discount).toDouble();
    f.paid = m_orders.value(S::Paid).toDouble();
    return f;
}

// Meant to run inside landed(): the order row is read with forUpdate, and a missing row or a tax
// refusal throws Refused, which undoes the line change written before it. Shipping, handling,
// discount and paid are read from the database, not from m_orders, so what another workstation
// stored is used.
void SaleOrders::writeFigures(qint64 number, const QList<SaleLine> &orderLines, bool orderDateToday, QString *refusal)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Net, TPS, TVQ, Shipping, Handling, Discount, Paid FROM Sales "
                                           "WHERE OrderNo = ?")
                                + m_db.forUpdate(),
                            {number});
    if (!q.next())
        throw Refused{QStringLiteral("This order is no longer in the database (another workstation deleted it). Nothing "
                                     "was written; press \"Refresh\" to see the orders as they are.")};
    SaleFigures f;
    f.net = q.value(0).toDouble();
    f.tps = q.value(1).toDouble();
    f.tvq = q.value(2).toDouble();
    f.shipping = q.value(3).toDouble();
    f.handling = q.value(4).toDouble();
    f.discount = q.value(5).toDouble();
    f.paid = q.value(6).toDouble();
    QList<SaleTaxLine> taxLines;
    for (const SaleLine &l : orderLines)
        taxLines << SaleTaxLine{l.extPrice, SaleTaxLine::isTaxable(l.taxable)};
    // Taxes come from each line's ExtPrice and taxable flag, with the rates and tax setup read at
    // this moment.
    const SaleTaxResult r = computeSaleTaxes(taxLines, m_rates(), m_taxSetup(), f);
    if (!r.ok()) {
        if (refusal)
            *refusal = r.refusal;
        throw Refused{r.refusal};
    }
    const SaleTotals &t = r.totals;
    QString sql = QStringLiteral("UPDATE Sales SET Net = ?, TPS = ?, TVQ = ?, Total = ?, Balance = ?");
    QVariantList params{t.net, t.tps, t.tvq, t.total, t.balance};
    // putLine passes true and removeLine false: adding or replacing a line moves the order date to
    // today.
    if (orderDateToday) {
        sql += QStringLiteral(", OrderDate = ?");
        params << storedDate(m_clock.today());
    }
    sql += QStringLiteral(" WHERE OrderNo = ?");
    params << number;
    m_db.exec(sql, params);
}

bool SaleOrders::putLine(const SaleItem &item, const LineEntry &entry, QString *message)
{
    // Both typed values are checked before the database is touched, so a refused value writes
    // nothing.
    const std::optional<int> qty = quantity(entry.quantity);
    if (!qty) {
        if (message)
            *message = quantityMessage(entry.quantity);
        return false;
    }
    const std::optional<double> off = discount(entry.discount);
    if (!off) {
        if (message)
            *message = discountMessage(entry.discount);
        return false;
    }
    const qint64 number = orderNo();
    // No current order gives false with no message.
    if (number <= 0)
        return false;
    if (!landed(m_db, [&] {
        const QString key = m_db.rowKey(QStringLiteral("SalesDetails"));
        // An existing line is found by Part name, not by PartID; when several match, the one with
        // the lowest key is replaced.
        const QVariant same = m_db.scalar(
            QStringLiteral("SELECT %1 FROM SalesDetails WHERE OrderID = ? AND Part = ? ORDER BY %1 LIMIT 1").arg(key),
            {number, item.name});
        // An empty catalogue number or description is stored as NULL, and ExtPrice holds the line
        // total after the discount.
        const QVariantList values{number,
                                  item.partId,
                                  item.name,
                                  item.catalog.isEmpty() ? QVariant() : QVariant(item.catalog),
                                  item.description.isEmpty() ? QVariant() : QVariant(item.description),
                                  item.unitPrice,
                                  *qty,
                                  *off,
                                  lineTotal(item.unitPrice, *qty, *off),
                                  entry.taxable ? QStringLiteral("Yes") : QStringLiteral("No")};
        if (same.isValid()) {
            // The same item twice replaces its line: two lines never name one item.
            QVariantList params = values;
            params << same;
            m_db.exec(QStringLiteral("UPDATE SalesDetails SET OrderID = ?, PartID = ?, Part = ?, CatalogNo = ?, "
                                     "Description = ?, UnitPrice = ?, Qty = ?, Discount = ?, ExtPrice = ?, "
                                     "Taxable = ? WHERE %1 = ?")
                          .arg(key),
                      params);
        } else {
            m_db.exec(QStringLiteral("INSERT INTO SalesDetails (OrderID, PartID, Part, CatalogNo, Description, "
                                     "UnitPrice, Qty, Discount, ExtPrice, Taxable) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      values);
        }
        // The lines are read inside the transaction, so they include the line just written.
        writeFigures(number, lines(number), true, message);
        }, message))
        return false;
    // Reached only when the transaction landed.
    showAgain();
    return true;
}

bool SaleOrders::removeLine(qint64 lineKey, QString *message)
{
    const qint64 number = orderNo();
    if (number <= 0)
        return false;
    if (!landed(m_db, [&] {
        // OrderID is in the condition, so a key belonging to another order deletes nothing; the
        // figures are still written again.
        m_db.exec(QStringLiteral("DELETE FROM SalesDetails WHERE %1 = ? AND OrderID = ?")
                      .arg(m_db.rowKey(QStringLiteral("SalesDetails"))),
                  {lineKey, number});
        writeFigures(number, lines(number), false, message);
        }, message))
        return false;
    showAgain();
    return true;
}

// True only with stock adjustment on, a current order without a stock mark, and at least one line;
// the mark here is read from the rows, so confirmStock checks it again under the lock.
bool SaleOrders::canConfirmStock(bool salesStockAdjustment) const
{
    const qint64 number = orderNo();
    if (!salesStockAdjustment || number <= 0 || !stockMark().isEmpty())
        return false;
    return m_db.scalar(QStringLiteral("SELECT 1 FROM SalesDetails WHERE OrderID = ? LIMIT 1"), {number}).isValid();
}

QString SaleOrders::missingItemMessage(const QString &item)
{
    return QStringLiteral("The item \"%1\" of this order is no longer in the catalogue (was it renamed or deleted?). "
                          "No stock was decreased and the order stays unconfirmed. Delete that line, add the item again "
                          "as it is named now, then confirm the stock again.")
        .arg(item);
}

QString SaleOrders::alreadyConfirmedMessage()
{
    return QStringLiteral("The stock of this order was already decreased (perhaps from another workstation). It was not "
                          "decreased again.");
}

// Any refusal from landed() is returned as MissingItem, since the only Refused thrown inside is
// the missing-item one.
SaleOrders::ConfirmResult SaleOrders::confirmStock(QString *message)
{
    const qint64 number = orderNo();
    if (number <= 0)
        return ConfirmResult::NoOrder;
    ConfirmResult result = ConfirmResult::Confirmed;
    if (!landed(m_db, [&] {
        // Read under the lock: two workstations confirming at once decrease the stock once.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT F26 FROM Sales WHERE OrderNo = ?") + m_db.forUpdate(), {number});
        if (!q.next()) {
            result = ConfirmResult::NoOrder;
            return;
        }
        if (!q.value(0).toString().isEmpty()) {
            result = ConfirmResult::AlreadyDone;
            return;
        }
        const StockMoveReason reason(m_db, StockMoves::saleConfirmed(), StockMoves::saleOrderDocument(number));
        for (const SaleLine &line : lines(number)) {
            // Parts are found by name, as the lines store it; when two parts share a name the
            // lowest PartID is decreased, and a line whose name is gone refuses the whole
            // confirmation.
            const QVariant partId = m_db.scalar(
                QStringLiteral("SELECT PartID FROM Parts WHERE PartName = ? ORDER BY PartID LIMIT 1"), {line.part});
            if (!partId.isValid())
                throw Refused{missingItemMessage(line.part)};
            // Stock stops at 0: with 3 in stock, a line of 5 leaves 0.
            m_db.exec(QStringLiteral("UPDATE Parts SET InStock = CASE WHEN InStock - ? < 0 THEN 0 ELSE InStock - ? END "
                                     "WHERE PartID = ?"),
                      {line.qty, line.qty, partId});
        }
        // The mark is written last, in the same transaction, so the decreases and the mark land
        // together or not at all.
        m_db.exec(QStringLiteral("UPDATE Sales SET F26 = ? WHERE OrderNo = ?"),
                  {QString::fromLatin1(StockDecreased), number});
        }, message))
        return ConfirmResult::MissingItem;
    // The message is set only for AlreadyDone; NoOrder found inside the transaction gives none.
    if (result == ConfirmResult::AlreadyDone && message)
        *message = alreadyConfirmedMessage();
    showAgain();
    return result;
}

void SaleOrders::setDate(int salesField, const QDate &date)
{
    // Only these four date fields can be set; any other field is ignored without a word.
    static const int dates[] = {S::OrderDate, S::InvoiceDate, S::ShipDate, S::TermDate};
    if (std::find(std::begin(dates), std::end(dates), salesField) == std::end(dates))
        return;
    const qint64 number = orderNo();
    if (number <= 0)
        return;
    // The field's name comes from the fixed list above, never from the caller's text.
    m_db.exec(QStringLiteral("UPDATE Sales SET %1 = ? WHERE OrderNo = ?").arg(QString::fromLatin1(S::Names[std::size_t(salesField)])),
              {storedDate(date), number});
    showAgain();
}

void SaleOrders::showAgain()
{
    // The number is read before refresh, which can move the current row; the bookmark then makes
    // that order current again.
    const qint64 number = orderNo();
    m_orders.refresh();
    if (number > 0) {
        try {
            m_orders.setBookmark(number);
        } catch (const DbError &) {
            // gone meanwhile: the first order stays current
        }
    }
}

} // namespace stockora
