/*
 * Prepares text for HTML output and for file names. text() escapes &, <, >, " and drops control
 * characters, turning tabs and line ends into spaces. multiLineText() keeps the line breaks as
 * <BR>. line() encodes one line as ASCII bytes followed by CRLF. safeFileName() replaces
 * characters a file name cannot hold and limits the name's length in UTF-8.
 */
#include "ui/HtmlText.h"

#include <QStringList>

namespace stockora::html {

namespace {

bool isControl(char16_t u)
{
    // Covers both the C0 range and DEL together with the C1 range.
    return u < 0x20 || (u >= 0x7f && u <= 0x9f);
}

void appendEscaped(QString &out, QChar ch)
{
    switch (ch.unicode()) {
    case u'&': out += QStringLiteral("&amp;"); break;
    case u'<': out += QStringLiteral("&lt;"); break;
    case u'>': out += QStringLiteral("&gt;"); break;
    case u'"': out += QStringLiteral("&quot;"); break;
    default: out += ch;
    }
}

} // namespace

QString text(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar ch : value) {
        const char16_t u = ch.unicode();
        // Tabs and line ends are handled before the control check, which would otherwise drop them
        // instead of turning them into spaces.
        if (u == u'\t' || u == u'\n' || u == u'\r')
            out += QLatin1Char(' ');
        else if (!isControl(u))
            appendEscaped(out, ch);
    }
    return out;
}

QString multiLineText(const QString &value)
{
    QString unified = value;
    // CRLF is replaced first so that it yields one break rather than two: "a\r\nb" becomes
    // "a<BR>b".
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList parts = unified.split(QLatin1Char('\n'));
    for (QString &p : parts)
        p = text(p);
    return parts.join(QStringLiteral("<BR>"));
}

QByteArray line(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    // Whole code points are read, so every non-ASCII character becomes one decimal reference: é
    // (U+00E9) becomes "&#233;".
    for (const char32_t u : text.toUcs4()) {
        if (u < 0x80)
            out += char(u);
        else
            out += "&#" + QByteArray::number(quint32(u)) + ';';
    }
    out += "\r\n";
    return out;
}

QString safeFileName(const QString &name)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        // Format characters (a right-to-left override) would make the name read otherwise
        // than it is.
        if (refused.contains(c) || isControl(c.unicode()) || c.category() == QChar::Other_Format)
            out += QLatin1Char('_');
        else
            out += c;
    }
    // Leading dots would hide the file (and ".." is the folder above).
    for (qsizetype i = 0; i < out.size() && out.at(i) == QLatin1Char('.'); ++i)
        out[i] = QLatin1Char('_');
    constexpr int MaxBytes = 240;
    // Characters are trimmed from the end until the UTF-8 form is at most 240 bytes; a high
    // surrogate left at the end is removed as well, so no pair is split.
    while (out.toUtf8().size() > MaxBytes) {
        out.chop(1);
        if (!out.isEmpty() && out.back().isHighSurrogate())
            out.chop(1);
    }
    return out;
}

} // namespace stockora::html
