#include "store/Values.h"

#include <QLocale>

#include <cmath>

namespace stockora {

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

std::optional<double> typedNumber(const QString &text)
{
    const QString t = commaToPoint(text.trimmed());
    int i = 0;
    const int n = int(t.size());
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    int digits = 0, points = 0;
    for (; i < n; ++i) {
        if (t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'))
            ++digits;
        else if (t[i] == QLatin1Char('.') && ++points == 1)
            continue;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QString formatUnitPrice(double value)
{
    // Four decimals as stored, with the same slack as formatAmount, then the trailing zeros
    // beyond the second dropped.
    const double scaled = value * 10000.0;
    double rounded = std::round(scaled + (scaled >= 0 ? 1e-6 : -1e-6)) / 10000.0;
    if (rounded == 0.0)
        rounded = 0.0;
    QString text = QString::number(rounded, 'f', 4);
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 3)
        text.chop(1);
    return text;
}

QString plainNumber(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

QString formatAmount(double value)
{
    // Amounts are decimal: 0.575 is meant as written, not as the binary 0.57499... it is
    // stored as, so round half away from zero with a little slack.
    const double scaled = value * 100.0;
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
    out.replace(QLatin1Char('\''), QLatin1Char('`'));
    out.remove(QLatin1Char('"'));
    return out;
}

QString itemName(const QString &typed)
{
    return cleanTypedName(typed).trimmed().toUpper();
}

} // namespace stockora
