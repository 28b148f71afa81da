#include "store/Values.h"

#include <QHash>
#include <QLocale>

#include <cmath>

namespace stockora {

namespace {

// The text of units / 10^decimals, written out here: a listing formats thousands of amounts
// and quantities, and the general double formatting costs as much as reading their rows.
// Zeros at the end of the decimals go, down to `keep` of them.
QString decimalText(qint64 units, int decimals, int keep)
{
    char buf[48];
    char *const end = buf + sizeof buf;
    char *p = end;
    const bool negative = units < 0;
    quint64 u = negative ? quint64(0) - quint64(units) : quint64(units);
    int shown = decimals;
    while (shown > keep && u % 10 == 0) {
        u /= 10;
        --shown;
    }
    for (int i = 0; i < shown; ++i) {
        *--p = char('0' + u % 10);
        u /= 10;
    }
    if (shown > 0)
        *--p = '.';
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6};

} // namespace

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
    // Most stored numbers are short decimals (3, 1.25, 0.075): when the value is the double
    // nearest to such a decimal of at most 15 digits, 15 significant digits print exactly that
    // decimal, written out directly. Anything else (long fractions, exponents) the general way.
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-4 && magnitude < 1e15) {
        for (int k = 0; k < int(std::size(kPowersOfTen)); ++k) {
            const double scaled = value * kPowersOfTen[k];
            if (std::fabs(scaled) >= 1e15)
                break;
            const qint64 units = std::llround(scaled);
            if (double(units) / kPowersOfTen[k] == value)
                return decimalText(units, k, 0);
        }
    }
    return QString::number(value, 'g', 15);
}

QString formatAmount(double value)
{
    // Amounts are decimal: 0.575 is meant as written, not as the binary 0.57499... it is
    // stored as, so round half away from zero with a little slack.
    const double scaled = value * 100.0;
    const double cents = std::round(scaled + (scaled >= 0 ? 1e-6 : -1e-6));
    // Up to a hundred billion the cents are exact in a double: written out directly.
    if (std::fabs(cents) < 1e13)
        return decimalText(qint64(cents), 2, 2); // no "-0.00": zero cents have no sign
    double rounded = cents / 100.0;
    if (rounded == 0.0)
        rounded = 0.0;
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
    // The stored form, "2026-03-15" (a time may follow), read without the general parser.
    if (value.typeId() == QMetaType::QString) {
        const QString &s = *static_cast<const QString *>(value.constData());
        auto digits = [&s](int from, int count) {
            int n = 0;
            for (int i = from; i < from + count; ++i) {
                const char16_t c = s[i].unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                n = n * 10 + (c - u'0');
            }
            return n;
        };
        if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')
            && (s.size() == 10 || !s[10].isDigit())) {
            const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
            if (y > 0 && m >= 0 && d >= 0)
                return QDate(y, m, d);
        }
    }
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
    if (!d.isValid())
        return QString();
    // A listing shows the same few hundred days again and again, and the locale's formatting
    // costs more than reading a row: each day is formatted once.
    thread_local QHash<qint64, QString> shown;
    const auto it = shown.constFind(d.toJulianDay());
    if (it != shown.cend())
        return *it;
    if (shown.size() >= 20000)
        shown.clear();
    return *shown.insert(d.toJulianDay(), QLocale::system().toString(d, QLocale::ShortFormat));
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
