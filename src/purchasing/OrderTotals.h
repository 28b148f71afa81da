#pragma once

namespace stockora {

// The figures of a purchase order below its lines, as the purchasing screens show them.
struct OrderTotals
{
    double net = 0, firstTax = 0, secondTax = 0, shipping = 0, handling = 0, discount = 0, total = 0;
};

// What the totals are computed from: the net of the lines, which of the two taxes the order
// carries, the vendor's rates in percent, the tax formula and the three charges.
struct TotalsInput
{
    double net = 0;
    bool firstTax = true, secondTax = true;
    double firstRate = 0, secondRate = 0;
    bool secondOnNet = false; // the formula setting is 1: the second tax on the net alone
    double shipping = 0, handling = 0, discount = 0;
};

// The one computation of an order's totals, for the order being entered and for a stored
// order alike. Every figure is rounded as "###0.00" shows it and the next one is computed from
// the rounded figure, so the shown figures add up; all sums keep their signs (a credit line
// lowers the net, its taxes and the total).
OrderTotals computeOrderTotals(const TotalsInput &in);

// Whether a stored order carries a tax: a tax held as 0.00 where the vendor's rate on the
// order's net gives a tax was switched off when the order was entered; a tax of 0.00 on a net
// of 0.00 (or at a rate of 0) says nothing, and the tax follows the rate.
bool carriesTax(double heldTax, double base, double rate);

} // namespace stockora
