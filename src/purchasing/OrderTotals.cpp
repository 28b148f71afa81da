/*
 * Rounds each amount to its formatted form before it is used in the next step, so the total is the
 * sum of the amounts as displayed. carriesTax() is false only when the held tax shows 0 but the
 * base at that rate would not.
 */
#include "purchasing/OrderTotals.h"

#include "store/Values.h"

namespace stockora {

namespace {

double shown(double value)
{
    return formatAmount(value).toDouble();
}

} // namespace

OrderTotals computeOrderTotals(const TotalsInput &in)
{
    OrderTotals t;
    t.net = shown(in.net);
    if (in.firstTax)
        t.firstTax = shown(t.net * in.firstRate / 100.0);
    if (in.secondTax)
        t.secondTax = shown((in.secondOnNet ? t.net : t.net + t.firstTax) * in.secondRate / 100.0);
    t.shipping = shown(in.shipping);
    t.handling = shown(in.handling);
    t.discount = shown(in.discount);
    t.total = shown(t.net + t.firstTax + t.secondTax + t.shipping + t.handling - t.discount);
    return t;
}

bool carriesTax(double heldTax, double base, double rate)
{
    return shown(heldTax) != 0.0 || shown(shown(base) * rate / 100.0) == 0.0;
}

} // namespace stockora
