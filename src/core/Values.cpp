/*
 * Converts between typed or stored text and numbers, amounts and dates. leadingNumber reads only a
 * number's opening characters, and commaToPoint lets it accept a comma as the decimal mark. Dates
 * are stored as ISO text and shown in the system's short format.
 */
#include "core/Values.h"

#include <QLocale>

#include <cmath>

namespace stockora {

// Example: "  -12.5kg" gives -12.5; "abc", "-" or "." give 0. A second point ends the number, so
// "1.2.3" gives 1.2, and "1e5" gives 1.
double leadingNumber(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i].isSpace())
        ++i;
    QString digits;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        digits += text[i++];
    bool seenDigit = false, seenPoint = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            seenDigit = true;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            digits += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0.0;
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
}

QString commaToPoint(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char(','), QLatin1Char('.'));
    return out;
}

QString formatAmount(double value)
{
    // Amounts are decimal: 0.575 is meant as written, not as the binary 0.57499... it is
    // stored as, so round half away from zero with a little slack.
    const double scaled = value * 100.0;
    // Example: 0.575 scales to 57.4999..., the slack lifts it past 57.5, and it rounds to 0.58;
    // -0.575 gives -0.58.
    double rounded = std::round(scaled + (scaled >= 0 ? 1e-6 : -1e-6)) / 100.0;
    if (rounded == 0.0)
        rounded = 0.0; // no "-0.00"
    return QString::number(rounded, 'f', 2);
}

QString formatMoney(double value, const QString &currencySign)
{
    return formatAmount(value) + QLatin1Char(' ') + currencySign;
}

QDate parseStoredDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    const QString s = value.toString().trimmed();
    if (s.isEmpty())
        return {};
    // Only the first ten characters are read, so a time after the date is ignored; text not in
    // year-month-day form gives an invalid date.
    return QDate::fromString(s.left(10), Qt::ISODate);
}

QString storedDate(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QString formatShortDate(const QVariant &isoDate)
{
    const QDate d = parseStoredDate(isoDate);
    return d.isValid() ? QLocale::system().toString(d, QLocale::ShortFormat) : QString();
}

QString cleanTypedName(const QString &text)
{
    QString out = text;
    // Single quotes become backquotes and double quotes are dropped.
    out.replace(QLatin1Char('\''), QLatin1Char('`'));
    out.remove(QLatin1Char('"'));
    return out;
}

} // namespace stockora
