#pragma once
// The sales tab's reading of customers and their sale orders: the customer list, a customer's
// orders of a year (and the year before's unsettled ones), every customer's orders of a year,
// the statement totals and the colour each listed order is painted in.
#include "store/Database.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <optional>

namespace stockora {

// The date an order listing goes by. Only these five names ever reach SQL.
enum class OrderDateField { OrderDate, InvoiceDate, ShipDate, PaidDate, IncomeDate };
QStringList orderDateFieldNames();
QString orderDateFieldName(OrderDateField field);

// Every customer's name, sorted, an empty one included (it can still be opened and mended).
QStringList customerNames(Database &db);

// One listed order: every field of Sales in stored order.
using SaleRow = QVariantList;

// A customer's orders dated in `year`, without the settled ones when hideSettled, and always
// the unsettled orders of the year before, in table order.
QList<SaleRow> customerOrders(Database &db, const QString &customer, OrderDateField field, int year, bool hideSettled);
// Every customer's orders dated in `year`, in table order.
QList<SaleRow> yearOrders(Database &db, OrderDateField field, int year);

// The listings of the income report, in table order. Income: every order dated in `year` (as
// yearOrders). TaxPaid: the orders given an income date in `year`. TaxToPay: the orders without
// an income date dated in `year` or in the year before.
enum class IncomeListing { Income, TaxPaid, TaxToPay };
QList<SaleRow> incomeOrders(Database &db, IncomeListing listing, OrderDateField field, int year);
// The orders given the income date `isoDate` (as stored), in table order.
QList<SaleRow> ordersOfIncomeDate(Database &db, const QString &isoDate);
// Every income date given so far, as stored, once each, sorted as text.
QStringList incomeDates(Database &db);
// Whether the order was given an income date (its income tax has been handled).
bool hasIncomeDate(const SaleRow &row);

// A customer's orders of every year for the statement of account, in table order; with
// hideSettled, only those still owing.
QList<SaleRow> statementOrders(Database &db, const QString &customer, bool hideSettled);
// One order as stored, or nothing when it is gone.
std::optional<SaleRow> saleOrder(Database &db, qint64 orderNo);

// The statement totals of the listed orders: their count, then the sums of Net, the two
// taxes, Shipping, Handling, Discount, Total, Paid and Balance.
struct OrderSums
{
    int count = 0;
    std::array<double, 9> sums{};
};
OrderSums sumOrders(const QList<SaleRow> &rows);

// How a listed order is painted: light green once its income was declared, red text when its
// invoice is of an earlier year than the one shown, pink when its invoice is more than 30 days
// old and not settled.
struct RowPaint
{
    QColor background; // invalid: the grid's own
    QColor text;       // invalid: the grid's own
};
// A balance that shows as 0.00 (an empty one too, as the grid shows it).
bool isSettled(const QVariant &balance);
RowPaint paintOrder(const SaleRow &row, int shownYear, const QDate &today);

// The same overdue rule as paintOrder's pink, counted by the engine: what is owed on orders
// whose invoice is more than 30 days old and not settled, in all and by the customers owing
// most (at most `largest`, the largest balance first).
struct OverdueBalance
{
    QString customer; // empty in the total
    double balance = 0;
    int orders = 0;
};
struct OverdueBalances
{
    OverdueBalance total;
    QList<OverdueBalance> largest;
};
OverdueBalances overdueBalances(Database &db, const QDate &today, int largest);

} // namespace stockora
