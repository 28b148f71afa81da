#pragma once
// The income report's arithmetic and its one write: which listed orders the report takes, their
// totals as the income totals grid shows them, the request the printing is given, and the
// income date written on the printed orders.
#include "sales/CustomerOrders.h"
#include "sales/SalesDocuments.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <vector>

namespace stockora {

class Database;

// The orders the report takes, in listed order: every listed one when a past report is shown
// again (everyListed), otherwise the selected ones. An order that already has an income date
// is taken only in the first case: its income was reported once.
QList<SaleRow> countedOrders(const QList<SaleRow> &rows, const std::vector<char> &selected, bool everyListed);

// The income totals grid's column 1: the count, then NET ... Customers - PAYMENT DUE as money.
std::array<QString, 10> incomeTotalTexts(const OrderSums &sums, const QString &currencySign);

// What "Print Report" prints: the counted orders, the totals as shown (rows 1 to 9), the date.
IncomeReportRequest incomeReportRequest(const QList<SaleRow> &counted, const std::array<QString, 10> &totals,
                                        const QDate &incomeDate);

// Gives each order the income date, all of them or none (one transaction). An order another
// workstation gave an income date meanwhile keeps its own. Returns how many were given the
// date. Throws DbError.
int giveIncomeDate(Database &db, const QList<qint64> &orderNos, const QDate &incomeDate);

} // namespace stockora
