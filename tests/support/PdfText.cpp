/*
 * Reads PDF files by running the pdftotext and pdfinfo tools found on the executable search path.
 * run() returns empty text when a tool is absent, exits non-zero or takes over 30 seconds, so
 * callers get empty results instead of an error. When pdfinfo is missing, the page count falls
 * back to scanning the raw file.
 */
#include "PdfText.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace stockora::test {

namespace {

QString run(const QString &program, const QStringList &args)
{
    // An empty program is what findTool returns when the tool is not found.
    if (program.isEmpty())
        return {};
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString findTool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString pdfText(const QString &file, bool layout)
{
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    // The output file "-" makes pdftotext write to standard output, which run() captures.
    args << file << QStringLiteral("-");
    return run(findTool("pdftotext"), args);
}

QStringList pdfWordList(const QString &file)
{
    return pdfText(file).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QList<PdfWord> pdfWordBoxes(const QString &file)
{
    QList<PdfWord> words;
    const QString out = run(findTool("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    // Each match is either a page opening tag or a word element; for a word, it captures the xMin
    // position and the word text.
    static const QRegularExpression re(QStringLiteral("<page |<word xMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    // The counter goes up at each page tag before that page's words, so words on the first page
    // carry page 1.
    int page = 0;
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page ")))
            ++page;
        else
            words.append({page, m.captured(1).toDouble(), m.captured(2)});
    }
    return words;
}

int pdfPageCount(const QString &file)
{
    const QString pdfinfo = findTool("pdfinfo");
    if (!pdfinfo.isEmpty()) {
        // -1 when the output has no Pages line, which includes a failed run.
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(pdfinfo, {file}));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Counts page objects; the lookahead keeps "/Type /Pages" tree nodes out of the count.
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))));
}

} // namespace stockora::test
