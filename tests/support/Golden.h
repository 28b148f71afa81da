#pragma once
// Documents checked against reviewed files: a page composition or an HTML file as text,
// compared with golden/<name> in the folder of the test's own source file. With
// STOCKORA_UPDATE_GOLDEN=1 the comparison writes the file instead (and passes), so a wanted
// change to a document becomes a readable diff to review.
#include <QByteArray>
#include <QString>
#include <QTest>

namespace stockora::test {

// Whether the update switch is on.
bool updatingGolden();

// testFile: the test's __FILE__. False with a message naming the first differing line, or a
// missing or unwritable file.
bool matchesGolden(const char *testFile, const QString &name, const QByteArray &actual, QString *message);
inline bool matchesGolden(const char *testFile, const QString &name, const QString &actual, QString *message)
{
    return matchesGolden(testFile, name, actual.toUtf8(), message);
}

} // namespace stockora::test

// Fails the test function where a document differs from its reviewed file.
#define STOCKORA_COMPARE_GOLDEN(name, actual)                                                        \
    do {                                                                                         \
        QString goldenMessage_;                                                                  \
        QVERIFY2(::stockora::test::matchesGolden(__FILE__, name, actual, &goldenMessage_),       \
                 qPrintable(goldenMessage_));                                                    \
    } while (false)
