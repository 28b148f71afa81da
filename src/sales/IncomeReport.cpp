/*
 * Turns the income report's selection into the orders it counts, the texts of its totals grid and
 * the request handed to printing, then stamps the income date on the printed orders. countedOrders
 * chooses the rows, incomeTotalTexts formats an OrderSums, and incomeReportRequest joins both with
 * the date. giveIncomeDate writes afterwards, inside one database transaction.
 */
#include "sales/IncomeReport.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/Values.h"

#include <QSqlQuery>

namespace stockora {

QList<SaleRow> countedOrders(const QList<SaleRow> &rows, const std::vector<char> &selected, bool everyListed)
{
    if (everyListed)
        return rows;
    QList<SaleRow> out;
    out.reserve(rows.size());
    // selected may be shorter than rows, and a row past its end counts as not selected: with three
    // rows and selected {1, 0}, only row 0 can be taken, and only if it has no income date.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (std::size_t(i) < selected.size() && selected[std::size_t(i)] && !hasIncomeDate(rows.at(i)))
            out << rows.at(i);
    return out;
}

std::array<QString, 10> incomeTotalTexts(const OrderSums &sums, const QString &currencySign)
{
    std::array<QString, 10> texts;
    texts[0] = QString::number(sums.count);
    // Slot 0 holds the count, so each sum lands one slot after its own index.
    for (std::size_t i = 0; i < sums.sums.size(); ++i)
        texts[i + 1] = formatMoney(sums.sums[i], currencySign);
    return texts;
}

IncomeReportRequest incomeReportRequest(const QList<SaleRow> &counted, const std::array<QString, 10> &totals,
                                        const QDate &incomeDate)
{
    IncomeReportRequest request;
    request.orders = counted;
    // Slot 0 of totals (the count) is skipped: totals[1] becomes request.totals[0], and so on.
    for (std::size_t i = 0; i < request.totals.size(); ++i)
        request.totals[i] = totals[i + 1];
    request.incomeDate = incomeDate;
    return request;
}

int giveIncomeDate(Database &db, const QList<qint64> &orderNos, const QDate &incomeDate)
{
    int given = 0;
    db.transaction([&] {
        for (qint64 orderNo : orderNos) {
            // The IS NULL or empty condition leaves a date another workstation already wrote; such
            // an order changes no row.
            QSqlQuery q = db.exec(QStringLiteral("UPDATE Sales SET IncomeDate = ? WHERE OrderNo = ? "
                                                 "AND (IncomeDate IS NULL OR IncomeDate = '')"),
                                  {storedDate(incomeDate), orderNo});
            // Counts orders that took the date, not rows, so an order that kept its own date adds
            // nothing.
            given += q.numRowsAffected() > 0 ? 1 : 0;
        }
    });
    return given;
}

} // namespace stockora
