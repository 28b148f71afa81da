#include "store/Csv.h"

#include <QLocale>
#include <charconv>
#include <cmath>

namespace stockora::csv {

namespace {

bool lineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The separator the header line uses outside quotes: a semicolon when it has more of those
// than commas (a sheet saved where the comma is the decimal mark), else a comma.
char headerSeparator(QByteArrayView bytes, qsizetype from)
{
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (qsizetype i = from; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && lineBreak(c))
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

} // namespace

Reader::Reader(QByteArrayView bytes)
    : m_bytes(bytes)
{
    if (m_bytes.startsWith("\xEF\xBB\xBF"))
        m_at = 3;
    m_separator = headerSeparator(m_bytes, m_at);
}

bool Reader::next(QStringList &fields)
{
    fields.clear();
    if (!m_error.isEmpty())
        return false;
    const qsizetype size = m_bytes.size();
    // A blank line is no record.
    while (m_at < size && lineBreak(m_bytes[m_at]))
        ++m_at;
    if (m_at >= size)
        return false;
    ++m_record;
    for (;;) {
        m_field.clear();
        if (m_at < size && m_bytes[m_at] == '"') {
            ++m_at;
            for (;;) {
                if (m_at >= size) {
                    m_error = QStringLiteral("Row %1: a quoted field is not closed.").arg(m_record);
                    fields.clear();
                    return false;
                }
                const char c = m_bytes[m_at++];
                if (c != '"') {
                    m_field += c;
                } else if (m_at < size && m_bytes[m_at] == '"') {
                    m_field += '"';
                    ++m_at;
                } else {
                    break;
                }
            }
            // Text after the closing quote (a sheet's stray spaces) stays part of the field.
            while (m_at < size && m_bytes[m_at] != m_separator && !lineBreak(m_bytes[m_at]))
                m_field += m_bytes[m_at++];
        } else {
            const qsizetype start = m_at;
            while (m_at < size && m_bytes[m_at] != m_separator && !lineBreak(m_bytes[m_at]))
                ++m_at;
            m_field = m_bytes.sliced(start, m_at - start).toByteArray();
        }
        fields << QString::fromUtf8(m_field);
        if (m_at < size && m_bytes[m_at] == m_separator) {
            ++m_at;
            continue;
        }
        // The end of the record: CR LF, LF or CR.
        if (m_at < size && m_bytes[m_at] == '\r')
            ++m_at;
        if (m_at < size && m_bytes[m_at] == '\n')
            ++m_at;
        return true;
    }
}

void appendRecord(QByteArray &out, const QStringList &fields, char separator)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += separator;
        const QByteArray f = fields.at(i).toUtf8();
        const bool quote = f.contains(separator) || f.contains('"') || f.contains('\n') || f.contains('\r')
                           || f.startsWith(' ') || f.endsWith(' ');
        if (!quote) {
            out += f;
            continue;
        }
        out += '"';
        for (const char c : f) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
}

std::optional<double> number(QStringView text)
{
    // Read into a small buffer of its own: a million cells are read twice by an import.
    char t[64];
    int n = 0, points = 0, commas = 0, lastPoint = -1, lastComma = -1;
    for (const QChar c : text) {
        // Spaces (also the no-break ones a sheet puts between thousands) count for nothing.
        if (c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F))
            continue;
        const char16_t u = c.unicode();
        if (n == int(sizeof t) - 1 || !((u >= '0' && u <= '9') || u == '.' || u == ',' || u == '+' || u == '-'))
            return std::nullopt;
        if (u == '.') {
            ++points;
            lastPoint = n;
        } else if (u == ',') {
            ++commas;
            lastComma = n;
        }
        t[n++] = char(u);
    }
    // Which mark is the decimal one: of both, the later; one comma alone; one point alone.
    // The other marks keep thousands apart and go.
    char decimal = 0;
    if (points > 0 && commas > 0)
        decimal = lastPoint > lastComma ? '.' : ',';
    else if (commas == 1)
        decimal = ',';
    else if (points == 1)
        decimal = '.';
    int m = 0, digits = 0;
    bool seenDecimal = false;
    for (int i = 0; i < n; ++i) {
        const char c = t[i];
        if (c == '+' || c == '-') {
            if (i != 0)
                return std::nullopt;
            if (c == '-')
                t[m++] = '-';
        } else if (c == '.' || c == ',') {
            if (c != decimal)
                continue;
            if (seenDecimal)
                return std::nullopt;
            seenDecimal = true;
            t[m++] = '.';
        } else {
            ++digits;
            t[m++] = c;
        }
    }
    if (digits == 0)
        return std::nullopt;
    double v = 0;
    const auto [end, error] = std::from_chars(t, t + m, v);
    if (error != std::errc() || end != t + m || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool isUtf8(QByteArrayView bytes)
{
    return bytes.isValidUtf8();
}

QString headerKey(const QString &header)
{
    QString key;
    key.reserve(header.size());
    for (const QChar c : header) {
        if (!c.isSpace() && c != QLatin1Char('_') && c != QChar(0xFEFF))
            key += c.toLower();
    }
    return key;
}

} // namespace stockora::csv
