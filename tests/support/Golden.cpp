/*
 * Checks a document's bytes against golden/<name> beside the test's source file, or, with the
 * update switch on, writes that file and passes. On a mismatch the message names the first
 * differing line, and shown() renders control characters there visibly.
 */
#include "Golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace stockora::test {

namespace {

// A line as the failure message shows it: control characters made visible.
QString shown(const QByteArray &line)
{
    QString out;
    // Every character below 0x20 except tab becomes \x plus two hex digits, so a carriage return
    // shows as \x0d.
    for (const QChar c : QString::fromUtf8(line))
        out += c.unicode() < 0x20 && c != u'\t' ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return out;
}

} // namespace

bool updatingGolden()
{
    // Only the exact value 1 turns updating on; an unset or non-numeric value reads as 0.
    return qEnvironmentVariableIntValue("STOCKORA_UPDATE_GOLDEN") == 1;
}

bool matchesGolden(const char *testFile, const QString &name, const QByteArray &actual, QString *message)
{
    // The path is built from the directory of __FILE__, so it does not depend on the working
    // directory the test runs in.
    const QString path = QFileInfo(QString::fromLocal8Bit(testFile)).absolutePath() + QStringLiteral("/golden/") + name;
    if (updatingGolden()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        // A short write counts as a failure, just as a failed open does.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(actual) != actual.size()) {
            *message = QStringLiteral("cannot write ") + path;
            return false;
        }
        return true;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *message = QStringLiteral("missing golden file ") + path + QStringLiteral(" (STOCKORA_UPDATE_GOLDEN=1 writes it)");
        return false;
    }
    const QByteArray expected = in.readAll();
    if (expected == actual)
        return true;
    const QList<QByteArray> e = expected.split('\n'), a = actual.split('\n');
    // The loop runs to the longer list; QList::value gives an empty line past the end.
    for (qsizetype i = 0; i < std::max(e.size(), a.size()); ++i) {
        if (e.value(i) != a.value(i)) {
            *message = QStringLiteral("%1 differs at line %2:\n expected: %3\n actual:   %4")
                           .arg(name)
                           .arg(i + 1)
                           .arg(shown(e.value(i)), shown(a.value(i)));
            return false;
        }
    }
    *message = name + QStringLiteral(" differs");
    return false;
}

} // namespace stockora::test
