#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace stockora {

// One reader for numbers typed as text: the number at the start of the text, up to the first
// character that cannot continue it; no number gives 0. Blanks before it are skipped.
double leadingNumber(const QString &text);
// A typed comma becomes a point in numeric boxes.
QString commaToPoint(const QString &text);
// A number typed into a box that stores it: the whole text (blanks around it and a comma for
// the point allowed) must be a plain decimal number, so "ten" or "3 boxes" is no number.
std::optional<double> typedNumber(const QString &text);

// A number as plainly as it reads: "7.5", "12", "0" (never "-0"), up to 15 digits.
QString plainNumber(double value);
// "##0.00" / "###0.00": two decimals, no grouping.
QString formatAmount(double value);
// A unit price: at least two decimals, and every further decimal it holds up to the four a
// money column keeps (0.575 shows "0.575", 2.5 shows "2.50").
QString formatUnitPrice(double value);
// "##0.00 " followed by the currency sign, as printed sales documents show amounts.
QString formatMoney(double value, const QString &currencySign);
// A stored value as a number, as QVariant::toDouble() reads it: the engines' own numbers
// directly (a listing reads thousands), anything else through the general conversion.
inline double numberValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double: return *static_cast<const double *>(v.constData());
    case QMetaType::LongLong: return double(*static_cast<const qlonglong *>(v.constData()));
    case QMetaType::Int: return double(*static_cast<const int *>(v.constData()));
    default: return v.toDouble();
    }
}

// The system's short date; empty for an empty or invalid value.
QString formatShortDate(const QVariant &isoDate);
// Stored dates are ISO text.
QDate parseStoredDate(const QVariant &value);
QString storedDate(const QDate &date);

// Item, vendor and customer names: an apostrophe becomes a backquote and a double quote is
// dropped as it is typed (the names used to travel inside SQL text; they no longer do, but
// the stored names keep the same shape).
QString cleanTypedName(const QString &text);
// The largest amount or count a box takes (a stock, a price, a vendor price): beyond it a typed
// number is refused rather than stored or wrapped around.
constexpr double MaxAmount = 999999999.0;

// The lower bound of a page read by name: an empty text (never a null one, which SQL would
// take for NULL and match nothing).
inline QString fromStart(const QString &after)
{
    return after.isNull() ? QString(QLatin1String("")) : after;
}

// An item name as typed anywhere (new item, rename, lookup): the typing rules, outer blanks
// dropped and upper case, so "bolt m8 " is the item "BOLT M8".
QString itemName(const QString &typed);

} // namespace stockora
