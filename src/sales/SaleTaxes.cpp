#include "sales/SaleTaxes.h"

#include "store/ProgramFolder.h"
#include "store/Values.h"

#include <optional>

namespace stockora {

namespace {

// An amount as the order's "##0.00" field holds it.
double shown(double value)
{
    return formatAmount(value).toDouble();
}

// A rate read from the setup tab's text. An emptied box means 0, as the tab itself writes it;
// text that is no number, or a negative rate, is refused: taking it as 0 would sell without
// the tax and nobody would notice until the tax return.
std::optional<double> rateValue(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> rate = typedNumber(text);
    if (!rate || *rate < 0 || *rate > MaxAmount)
        return std::nullopt;
    return rate;
}

} // namespace

bool SaleTaxLine::isTaxable(const QString &taxableField)
{
    return taxableField.trimmed().compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
}

QString rateNotANumberMessage(const QString &which, const QString &rate)
{
    return QStringLiteral("The %1 tax rate \"%2\" on the Setup tab is not a percentage. The order's taxes were not "
                          "worked out and its amounts were kept. Type the rate as a number (for example 7.5) on the "
                          "Setup tab, save, and add or delete the line again.")
        .arg(which, rate);
}

SaleTotals saleTotals(const SaleFigures &figures)
{
    SaleTotals t;
    t.net = figures.net;
    t.tps = figures.tps;
    t.tvq = figures.tvq;
    t.total = shown(figures.net + figures.tps + figures.tvq + figures.shipping + figures.handling - figures.discount);
    t.balance = shown(t.total - figures.paid);
    return t;
}

SaleTaxResult computeSaleTaxes(const QList<SaleTaxLine> &lines, const SaleTaxRates &rates, const TaxConfig &setup,
                               const SaleFigures &figures)
{
    SaleTaxResult result;
    result.totals = saleTotals(figures);
    if (lines.isEmpty())
        return result;

    // A rate is checked only where a line needs it: a broken second rate does not stop an
    // order taxed by the first tax alone, nor one without taxable lines.
    bool anyTaxable = false;
    for (const SaleTaxLine &line : lines)
        anyTaxable = anyTaxable || line.taxable;
    double r1 = 0, r2 = 0;
    if (anyTaxable) {
        const std::optional<double> first = rateValue(rates.first);
        if (!first) {
            result.refusal = rateNotANumberMessage(QStringLiteral("first"), rates.first);
            return result;
        }
        r1 = *first;
        if (r1 != 0 && !setup.federalOnly) {
            const std::optional<double> second = rateValue(rates.second);
            if (!second) {
                result.refusal = rateNotANumberMessage(QStringLiteral("second"), rates.second);
                return result;
            }
            r2 = *second;
        }
    }

    double net = 0, tax1 = 0, tax2 = 0;
    for (const SaleTaxLine &line : lines) {
        const double e = line.extPrice;
        // A first rate of 0 leaves the line untaxed altogether, the second tax included.
        if (line.taxable && r1 != 0) {
            const double t1 = r1 * e / 100.0;
            tax1 += t1;
            if (!setup.federalOnly && r2 != 0)
                tax2 += setup.formula2 ? r2 * e / 100.0 : r2 * (e + t1) / 100.0;
        }
        net += e;
    }

    SaleFigures computed = figures;
    computed.net = shown(net);
    computed.tps = shown(tax1);
    computed.tvq = shown(tax2);
    result.totals = saleTotals(computed);
    result.totals.taxesComputed = true;
    return result;
}

TaxConfig currentTaxSetup(const QString &taxFile)
{
    TaxConfig setup;
    if (!setup.read(taxFile))
        return TaxConfig();
    return setup;
}

TaxConfig currentTaxSetup()
{
    return currentTaxSetup(ProgramFolder::file(QString::fromLatin1(TaxConfig::FileName)));
}

} // namespace stockora
