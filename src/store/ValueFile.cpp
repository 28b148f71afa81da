#include "store/ValueFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace stockora::ValueFile {

namespace {

QStringList parseLine(const QString &line)
{
    QStringList out;
    const int n = int(line.size());
    int i = 0;
    while (i < n) {
        while (i < n && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
            ++i;
        if (i >= n)
            break;
        QString value;
        if (line[i] == QLatin1Char('"')) {
            const int close = int(line.indexOf(QLatin1Char('"'), i + 1));
            const int end = close < 0 ? n : close;
            value = line.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            // Anything between the closing quote and the separator is not part of the value.
            while (i < n && line[i] != QLatin1Char(','))
                ++i;
        } else {
            int comma = int(line.indexOf(QLatin1Char(','), i));
            if (comma < 0)
                comma = n;
            value = line.mid(i, comma - i).trimmed();
            i = comma;
        }
        out << value;
        if (i < n && line[i] == QLatin1Char(',')) {
            ++i;
            // A trailing comma announces one more (empty) value.
            if (i >= n)
                out << QString();
        }
    }
    return out;
}

QStringList splitLines(const QString &content)
{
    QString text = content;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QList<QStringList> parseLines(const QString &content)
{
    QList<QStringList> out;
    for (const QString &line : splitLines(content))
        out << parseLine(line);
    return out;
}

QStringList parse(const QString &content)
{
    QStringList out;
    for (const QString &line : splitLines(content)) {
        if (line.trimmed().isEmpty())
            continue;
        out << parseLine(line);
    }
    return out;
}

bool isText(const QByteArray &bytes, qsizetype *where)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) {
            if (where)
                *where = i;
            return false;
        }
    }
    return true;
}

bool read(const QString &path, QString *content, QString *error)
{
    QFile f(path);
    if (!f.exists()) {
        if (error)
            *error = QStringLiteral("File not found: %1").arg(path);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    // A settings file holds a few short lines; a huge one is damaged, and reading it whole
    // would freeze the program.
    if (f.size() > MaxFileBytes) {
        if (error)
            *error = QStringLiteral("%1 is too large (%2 bytes): a settings file holds at most %3 bytes.")
                         .arg(path)
                         .arg(f.size())
                         .arg(MaxFileBytes);
        return false;
    }
    const QByteArray bytes = f.readAll();
    // A damaged or foreign file (binary bytes) is left for the operator rather than read as
    // values that would then be shown, used and written back.
    qsizetype at = 0;
    if (!isText(bytes, &at)) {
        if (error)
            *error = QStringLiteral("%1 is not a settings file: it holds a byte that is not text (at offset %2).").arg(path).arg(at);
        return false;
    }
    // Files written by older releases are in the Windows code page; ours are UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder cp1252("windows-1252");
        text = cp1252.isValid() ? cp1252.decode(bytes) : QString::fromLatin1(bytes);
    }
    if (content)
        *content = text;
    return true;
}

QString quoted(const QString &text)
{
    QString inner = text;
    inner.remove(QLatin1Char('"'));
    inner.remove(QLatin1Char('\r'));
    inner.remove(QLatin1Char('\n'));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString number(double value)
{
    return QString::number(value, 'g', 15);
}

bool write(const QString &path, const QStringList &lines, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QByteArray out;
    for (const QString &line : lines)
        out += line.toUtf8() + "\r\n";
    if (f.write(out) != out.size()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    // Settings name folders and the company: for the owner and the group, not every user.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace stockora::ValueFile
