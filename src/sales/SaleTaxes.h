#pragma once
#include "store/Settings.h"

#include <QList>
#include <QString>

namespace stockora {

// A line of a sale order as its taxes see it: its ExtPrice (the line's own discount already
// taken off, so that discount lowers the taxed amount) and whether it is taxed.
struct SaleTaxLine
{
    double extPrice = 0;
    bool taxable = false;

    // A line is taxed only when its Taxable field says "Yes".
    static bool isTaxable(const QString &taxableField);
};

// The two rates in percent, as the setup tab holds them when the computation runs.
struct SaleTaxRates
{
    QString first, second;
};

// The order's figures as they stand before the computation.
struct SaleFigures
{
    double net = 0, tps = 0, tvq = 0; // kept as they are by an order without lines
    double shipping = 0, handling = 0, discount = 0, paid = 0;
};

// What the order's fields become: every figure is an amount with two decimals.
struct SaleTotals
{
    double net = 0, tps = 0, tvq = 0, total = 0, balance = 0;
    // False when the net and the taxes were kept (an order without lines, or a refusal).
    bool taxesComputed = false;
};

struct SaleTaxResult
{
    SaleTotals totals;
    // Not empty when a rate the lines need is no percentage: the message to show. The net
    // and taxes are then kept as they were rather than written without the tax.
    QString refusal;

    bool ok() const { return refusal.isEmpty(); }
};

// The order's net, first tax (TPS) and second tax (TVQ) from its lines, then Total and
// Balance. The per-line taxes are summed unrounded and only the three sums are rounded, so
// three lines of 0.10 at 7 % carry 0.02 of tax, not 0.03. Shipping and handling are not
// taxed; the order's discount comes off after tax.
[[nodiscard]] SaleTaxResult computeSaleTaxes(const QList<SaleTaxLine> &lines, const SaleTaxRates &rates,
                                             const TaxConfig &setup, const SaleFigures &figures);

// Total = Net + TPS + TVQ + Shipping + Handling - Discount and Balance = Total - Paid, on the
// figures as they stand (what leaving a header field of the order recomputes).
SaleTotals saleTotals(const SaleFigures &figures);

// The formula and "Federal tax Only" as "tax.ini" holds them now: a save in the "Tax" window
// applies to the next computation without a restart. A file that cannot be read gives the
// compound formula with both taxes.
TaxConfig currentTaxSetup(const QString &taxFile);
TaxConfig currentTaxSetup(); // the program folder's file

// The refusal of a rate that is no percentage; which is "first" or "second".
QString rateNotANumberMessage(const QString &which, const QString &rate);

} // namespace stockora
