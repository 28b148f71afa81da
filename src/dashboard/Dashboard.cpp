#include "dashboard/Dashboard.h"

#include "items/ItemLookup.h"
#include "sales/CustomerOrders.h"
#include "store/Database.h"
#include "store/RowView.h"

#include <algorithm>
#include <future>

namespace stockora {

namespace {

// "01" to "12" as an index; anything else (a date typed otherwise) is no month.
int monthIndex(const QString &text)
{
    bool ok = false;
    const int m = text.toInt(&ok);
    return ok && m >= 1 && m <= 12 ? m - 1 : -1;
}

// Where a year's dates start in text order.
QString yearStart(int year)
{
    return QString::number(year) + QLatin1Char('-');
}

} // namespace

bool Dashboard::Months::isEmpty() const
{
    auto zero = [](double v) { return v == 0.0; };
    return std::all_of(sales.begin(), sales.end(), zero) && std::all_of(purchases.begin(), purchases.end(), zero);
}

Dashboard::Dashboard(Database &db)
    : m_db(db)
{
}

Dashboard::Months Dashboard::months(int year)
{
    Months out;
    // The income report's year is the first four characters of the order date; on dates stored
    // as ISO text that is the range from "2026-" up to "2027-", read from Sales_OrderDate. (The
    // bounds keep their dash: the file's DATE columns would compare a bare "2026" as a number.)
    m_db.eachRow(QStringLiteral("SELECT substr(OrderDate, 6, 2), SUM(Net) FROM Sales WHERE OrderDate >= ? AND OrderDate < ? "
                                "GROUP BY substr(OrderDate, 6, 2)"),
                 {yearStart(year), yearStart(year + 1)}, [&out](const RowView &row) {
                     if (const int m = monthIndex(row.text(0)); m >= 0)
                         out.sales[std::size_t(m)] += row.number(1);
                 });
    // The PO Summary's period: order dates between its first and last day, through the order
    // date index.
    m_db.eachRow(QStringLiteral("SELECT substr(OrderDate, 6, 2), SUM(Net) FROM Orders WHERE OrderDate BETWEEN ? AND ? "
                                "GROUP BY substr(OrderDate, 6, 2)"),
                 {QDate(year, 1, 1).toString(Qt::ISODate), QDate(year, 12, 31).toString(Qt::ISODate)},
                 [&out](const RowView &row) {
                     if (const int m = monthIndex(row.text(0)); m >= 0)
                         out.purchases[std::size_t(m)] += row.number(1);
                 });
    return out;
}

QList<Dashboard::CategoryValue> Dashboard::stockValue()
{
    QList<CategoryValue> all;
    CategoryValue none{noCategoryName()};
    // Read from the index Parts_StockValue alone (it holds the items in stock, the only ones
    // that add to the value): at a million items a scan of the table itself takes seconds.
    m_db.eachRow(QStringLiteral("SELECT Category, SUM(InStock * VendorPrice), SUM(InStock * UnitPrice) FROM Parts "
                                "WHERE InStock <> 0 GROUP BY Category"),
                 {}, [&](const RowView &row) {
                     const QString category = row.text(0).trimmed();
                     if (category.isEmpty()) { // NULL and '' are one "no category"
                         none.atCost += row.number(1);
                         none.atPrice += row.number(2);
                     } else {
                         all.append({row.text(0), row.number(1), row.number(2)});
                     }
                 });
    if (none.atCost != 0.0 || none.atPrice != 0.0)
        all.append(none);
    all.removeIf([](const CategoryValue &c) { return c.atCost == 0.0 && c.atPrice == 0.0; });
    std::sort(all.begin(), all.end(), [](const CategoryValue &a, const CategoryValue &b) {
        if (a.atCost != b.atCost)
            return a.atCost > b.atCost;
        return a.category.compare(b.category, Qt::CaseInsensitive) < 0;
    });
    if (all.size() > CategoryBars) {
        CategoryValue other{otherCategoriesName()};
        for (qsizetype i = CategoryBars - 1; i < all.size(); ++i) {
            other.atCost += all.at(i).atCost;
            other.atPrice += all.at(i).atPrice;
        }
        all.resize(CategoryBars - 1);
        all.append(other);
    }
    return all;
}

QList<Dashboard::ItemSold> Dashboard::topSold(int year)
{
    QList<ItemSold> out;
    // The lines of the income report's orders of the year (as months() reads them); an item is
    // its name, as on the lines. A return (a negative quantity) is no sale.
    // The year's orders as a list the lines are looked up in, not a join: the engine then
    // reads the lines of each order from SalesDetails_Sold alone.
    m_db.eachRow(QStringLiteral("SELECT d.Part, SUM(d.Qty) AS Sold FROM SalesDetails AS d "
                                "WHERE d.OrderID IN (SELECT s.OrderNo FROM Sales AS s WHERE s.OrderDate >= ? AND s.OrderDate < ?) "
                                "AND d.Qty > 0 AND d.Part IS NOT NULL AND d.Part <> '' "
                                "GROUP BY d.Part ORDER BY Sold DESC, d.Part LIMIT ?"),
                 {yearStart(year), yearStart(year + 1), TopCount},
                 [&out](const RowView &row) { out.append({row.text(0), row.number(1)}); });
    return out;
}

std::unique_ptr<Database> Dashboard::secondConnection(Database &db)
{
    auto side = std::make_unique<Database>();
    try {
        side->open(db.path());
    } catch (const DbError &) {
        side.reset();
    }
    return side;
}

Dashboard::Figures Dashboard::all(int year, const QDate &today, std::unique_ptr<Database> *beside)
{
    Figures out;
    Database *side = beside && *beside ? beside->get() : nullptr;
    std::future<std::pair<QList<CategoryValue>, Overdue>> other;
    if (side)
        other = std::async(std::launch::async, [side, today] {
            Dashboard there(*side);
            auto figures = std::make_pair(there.stockValue(), there.overdue(today));
            // What the connection was told of others' changes is of no use here: taken, it
            // does not pile up over a day.
            side->changesByOthers();
            return figures;
        });
    try {
        out.months = months(year);
        out.topSold = topSold(year);
        out.belowLowLevel = belowLowLevel();
    } catch (...) {
        if (other.valid())
            other.wait(); // the other thread is done with its connection before this returns
        throw;
    }
    bool here = !other.valid();
    if (other.valid()) {
        try {
            std::tie(out.stockValue, out.overdue) = other.get();
        } catch (const DbError &) {
            beside->reset(); // a broken second connection: the next refresh opens another
            here = true;
        }
    }
    if (here) {
        out.stockValue = stockValue();
        out.overdue = overdue(today);
    }
    return out;
}

qint64 Dashboard::belowLowLevel()
{
    return ItemLookup::lowLevelCount(m_db);
}

Dashboard::Overdue Dashboard::overdue(const QDate &today)
{
    const OverdueBalances owing = overdueBalances(m_db, today, TopCount);
    Overdue out{owing.total.balance, owing.total.orders, {}};
    for (const OverdueBalance &b : owing.largest)
        out.largest.append({b.customer, b.balance, b.orders});
    return out;
}

} // namespace stockora
