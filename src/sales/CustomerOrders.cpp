/*
 * Builds parameterised SELECTs on Sales and Customers for the sales tab's listings and reads the
 * results as rows of values. Listings select listedFields, and the statement and single order
 * select allFields, so SalesField indices index every row alike. Years are matched by comparing
 * the first four characters of an ISO date with the year as text. The same file sums listed
 * orders, chooses each row's colours, and has the engine count overdue balances by paintOrder's
 * rule.
 */
#include "sales/CustomerOrders.h"

#include "store/Fields.h"
#include "store/RowView.h"
#include "store/Values.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace stockora {

namespace {

QList<SaleRow> readRows(Database &db, const QString &sql, const QVariantList &params)
{
    return db.selectRows(sql, params);
}

// The fields a listing shows (the figures and the dates) and what paints and counts it; the
// long texts no listing shows come back empty, so a year of orders reads in a third less time.
QString listedFields()
{
    // Built on the first call only; the static's initialisation runs once, even with several
    // threads.
    static const QString fields = [] {
        static constexpr int unlisted[] = {SalesField::CustomerPO, SalesField::ShipMet, SalesField::PaidRef,
                                           SalesField::Note, SalesField::ShipName, SalesField::ShipAddress,
                                           SalesField::SameAddress, SalesField::F25, SalesField::F26,
                                           SalesField::F27, SalesField::F28};
        QStringList names;
        for (int i = 0; i < SalesField::FieldCount; ++i) {
            const QString name = QString::fromLatin1(SalesField::Names[std::size_t(i)]);
            // An unlisted field is selected as NULL AS name rather than left out, so every column
            // keeps its SalesField position.
            names << (std::find(std::begin(unlisted), std::end(unlisted), i) != std::end(unlisted)
                          ? QStringLiteral("NULL AS ") + name
                          : name);
        }
        return names.join(QStringLiteral(", "));
    }();
    return fields;
}

QString allFields()
{
    QStringList names;
    for (const char *name : SalesField::Names)
        names << QString::fromLatin1(name);
    return names.join(QStringLiteral(", "));
}

// Dates are ISO text: the year is their first four characters, on either engine.
QString yearOf(OrderDateField field)
{
    // For example, "2024-03-05" gives "2024", which is compared with QString::number(year).
    return QStringLiteral("substr(%1, 1, 4)").arg(orderDateFieldName(field));
}

} // namespace

QStringList orderDateFieldNames()
{
    return {QStringLiteral("OrderDate"), QStringLiteral("InvoiceDate"), QStringLiteral("ShipDate"),
            QStringLiteral("PaidDate"), QStringLiteral("IncomeDate")};
}

QString orderDateFieldName(OrderDateField field)
{
    // An index outside the five names falls back to OrderDate, so no other text is put into the
    // SQL.
    return orderDateFieldNames().value(int(field), QStringLiteral("OrderDate"));
}

QStringList customerNames(Database &db)
{
    QStringList names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT Name FROM Customers ORDER BY Name, CustID"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QList<SaleRow> customerOrders(Database &db, const QString &customer, OrderDateField field, int year, bool hideSettled)
{
    const QString y = yearOf(field);
    // Traced for 2024 with hideSettled: (year '2024' AND Balance <> 0) OR (year '2023' AND Balance
    // <> 0). Without it, every 2024 order plus the unsettled 2023 ones. A NULL Balance fails "<>
    // 0", so such orders of 2023 are not listed.
    return readRows(db,
                    QStringLiteral("SELECT %1 FROM Sales WHERE CustomerName = ? AND ((%2 = ?%3) OR (%2 = ? AND Balance <> 0)) "
                                   "ORDER BY OrderNo")
                        .arg(listedFields(), y, hideSettled ? QStringLiteral(" AND Balance <> 0") : QString()),
                    {customer, QString::number(year), QString::number(year - 1)});
}

QList<SaleRow> yearOrders(Database &db, OrderDateField field, int year)
{
    return readRows(db, QStringLiteral("SELECT %1 FROM Sales WHERE %2 = ? ORDER BY OrderNo").arg(listedFields(), yearOf(field)),
                    {QString::number(year)});
}

QList<SaleRow> statementOrders(Database &db, const QString &customer, bool hideSettled)
{
    // An order whose balance was never computed is not known to be settled: it stays listed.
    return readRows(db,
                    QStringLiteral("SELECT %1 FROM Sales WHERE CustomerName = ?%2 ORDER BY OrderNo")
                        .arg(allFields(), hideSettled ? QStringLiteral(" AND (Balance <> 0 OR Balance IS NULL)") : QString()),
                    {customer});
}

std::optional<SaleRow> saleOrder(Database &db, qint64 orderNo)
{
    // OrderNo is matched exactly, so at most one row is expected; only the first is returned.
    const QList<SaleRow> rows = readRows(db, QStringLiteral("SELECT %1 FROM Sales WHERE OrderNo = ?").arg(allFields()), {orderNo});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<SaleRow> incomeOrders(Database &db, IncomeListing listing, OrderDateField field, int year)
{
    switch (listing) {
    case IncomeListing::Income:
        return yearOrders(db, field, year);
    case IncomeListing::TaxPaid:
        // TaxPaid ignores `field` and always goes by the year of IncomeDate.
        return readRows(db, QStringLiteral("SELECT %1 FROM Sales WHERE %2 = ? ORDER BY OrderNo")
                                .arg(listedFields(), yearOf(OrderDateField::IncomeDate)),
                        {QString::number(year)});
    case IncomeListing::TaxToPay:
        // No income date means NULL or empty text; both are matched, for orders dated this year or
        // last.
        return readRows(db,
                        QStringLiteral("SELECT %1 FROM Sales WHERE (IncomeDate IS NULL OR IncomeDate = '') "
                                       "AND (%2 = ? OR %2 = ?) ORDER BY OrderNo")
                            .arg(listedFields(), yearOf(field)),
                        {QString::number(year), QString::number(year - 1)});
    }
    // Reached only for a value outside the three listings.
    return {};
}

QList<SaleRow> ordersOfIncomeDate(Database &db, const QString &isoDate)
{
    return readRows(db, QStringLiteral("SELECT %1 FROM Sales WHERE IncomeDate = ? ORDER BY OrderNo").arg(listedFields()),
                    {isoDate});
}

QStringList incomeDates(Database &db)
{
    QStringList dates;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT IncomeDate FROM Sales WHERE IncomeDate IS NOT NULL AND IncomeDate <> ''"));
    while (q.next())
        dates << q.value(0).toString();
    // Sorted here rather than by the engine: a server's collation need not order text by its characters.
    std::sort(dates.begin(), dates.end());
    dates.removeDuplicates();
    return dates;
}

bool hasIncomeDate(const SaleRow &row)
{
    return !row.value(SalesField::IncomeDate).toString().isEmpty();
}

OrderSums sumOrders(const QList<SaleRow> &rows)
{
    static constexpr int fields[9] = {SalesField::Net,      SalesField::TPS,   SalesField::TVQ,
                                      SalesField::Shipping, SalesField::Handling, SalesField::Discount,
                                      SalesField::Total,    SalesField::Paid,  SalesField::Balance};
    OrderSums out;
    // The count includes every row, even one too short to hold all nine figures.
    out.count = int(rows.size());
    for (const SaleRow &row : rows)
        for (int i = 0; i < 9; ++i)
            if (fields[i] < row.size())
                out.sums[i] += numberValue(row.at(fields[i]));
    return out;
}

bool isSettled(const QVariant &balance)
{
    // Settled when it shows as 0.00: a remainder below a cent is no debt.
    const QString shown = formatAmount(balance.toDouble());
    // An empty balance reads as 0 and counts as settled. A small negative remainder shown as
    // "-0.00" counts too.
    return shown == QLatin1String("0.00") || shown == QLatin1String("-0.00");
}

RowPaint paintOrder(const SaleRow &row, int shownYear, const QDate &today)
{
    RowPaint paint;
    // Order matters: the pink background at the end replaces the green one, while the red text is
    // set on its own.
    if (hasIncomeDate(row))
        paint.background = QColor(192, 255, 192);
    const QDate invoiced = parseStoredDate(row.value(SalesField::InvoiceDate));
    // An invoice date that does not parse gives neither red text nor pink.
    if (invoiced.isValid() && invoiced.year() < shownYear)
        paint.text = QColor(255, 0, 0);
    if (!isSettled(row.value(SalesField::Balance)) && invoiced.isValid() && invoiced.addDays(30) < today)
        paint.background = QColor(255, 192, 255);
    return paint;
}

OverdueBalances overdueBalances(Database &db, const QDate &today, int largest)
{
    // paintOrder's rule in SQL: a balance that does not show as 0.00 (half a cent rounds up to
    // one), and an invoice date before today - 30 days. On ISO text (a time may follow the date)
    // "before that day" is the text comparison itself; Sales_Owing holds these orders.
    static const QString overdue = QStringLiteral("abs(Balance) >= 0.005 AND InvoiceDate <> '' AND InvoiceDate < ?");
    // Example: on 2024-03-31 this is "2024-03-01". An invoice of "2024-02-29" is overdue, but
    // "2024-03-01 10:00" is not, since it sorts after "2024-03-01".
    const QString before = today.addDays(-30).toString(Qt::ISODate);
    OverdueBalances out;
    db.eachRow(QStringLiteral("SELECT SUM(Balance), COUNT(*) FROM Sales WHERE ") + overdue, {before},
               [&out](const RowView &row) { out.total = {QString(), row.number(0), int(row.whole(1))}; });
    // NULL and empty customer names fall into one group. Ties on the owed sum are ordered by the
    // name (column 1), and LIMIT keeps the `largest` first groups.
    db.eachRow(QStringLiteral("SELECT coalesce(CustomerName, ''), SUM(Balance) AS Owing, COUNT(*) FROM Sales WHERE %1 "
                              "GROUP BY coalesce(CustomerName, '') ORDER BY Owing DESC, 1 LIMIT ?").arg(overdue),
               {before, largest}, [&out](const RowView &row) {
                   out.largest.append({row.text(0), row.number(1), int(row.whole(2))});
               });
    return out;
}

} // namespace stockora
