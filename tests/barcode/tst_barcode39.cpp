// Code 39 as the program draws it: every pattern against the symbology's own table, the
// geometry of "TEST 123", the narrow width, a drawn picture read back bar by bar, and labels
// read by an independent barcode reader (zbarimg).
#include "barcode/BarCode39.h"
#include "barcode/LabelPrinting.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace stockora;

namespace {

// The symbology's table, built the way its definition is usually taught: ten bar patterns
// (five bars, "w" wide) shared by four groups of characters, each group with its wide space
// at its own place among the four spaces.
QString standardWidths(QChar c)
{
    static const char *const bars[10] = {"wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn",
                                         "nwwnn", "nnnww", "wnnwn", "nwnwn", "nnwwn"};
    static const QString groups[4] = {QStringLiteral("1234567890"), QStringLiteral("ABCDEFGHIJ"),
                                      QStringLiteral("KLMNOPQRST"), QStringLiteral("UVWXYZ-. *")};
    static const int wideSpace[4] = {1, 2, 3, 0};
    for (int g = 0; g < 4; ++g) {
        const int i = int(groups[g].indexOf(c));
        if (i < 0)
            continue;
        QString out;
        for (int b = 0; b < 5; ++b) {
            out += QLatin1Char(bars[i][b]);
            if (b < 4)
                out += QLatin1Char(b == wideSpace[g] ? 'w' : 'n');
        }
        return out;
    }
    // The four characters with three wide spaces and no wide bar.
    const QString wideSpaces = QStringLiteral("$/+%");
    static const int narrowSpace[4] = {3, 2, 1, 0};
    const int k = int(wideSpaces.indexOf(c));
    if (k < 0)
        return {};
    QString out;
    for (int b = 0; b < 5; ++b) {
        out += QLatin1Char('n');
        if (b < 4)
            out += QLatin1Char(b == narrowSpace[k] ? 'n' : 'w');
    }
    return out;
}

// The program's notation read as bar-space widths ("n"/"w"), without the gap in front.
QString widthsOf(const QString &pattern)
{
    QString out;
    bool wideGap = false;
    for (const QChar s : pattern) {
        if (s == QLatin1Char(' ')) {
            wideGap = true;
            continue;
        }
        if (!out.isEmpty())
            out += QLatin1Char(wideGap ? 'w' : 'n');
        out += QLatin1Char(s == QLatin1Char('2') ? 'w' : 'n');
        wideGap = false;
    }
    return out;
}

const QString kEncodable = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");

// Black runs along one pixel row: (start, length).
QList<QPair<int, int>> blackRuns(const QImage &image, int y)
{
    QList<QPair<int, int>> runs;
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        const bool black = x < image.width() && qGray(image.pixel(x, y)) < 128;
        if (black && start < 0)
            start = x;
        if (!black && start >= 0) {
            runs.append({start, x - start});
            start = -1;
        }
    }
    return runs;
}

} // namespace

class TstBarCode39 : public QObject
{
    Q_OBJECT
private slots:
    void patterns_data()
    {
        QTest::addColumn<int>("code");
        for (int code = 0; code < BarCode39::TableSize; ++code)
            QTest::addRow("%d", code) << code;
    }
    // Every code 0 to 90: the standard's pattern where the symbology has the character (the
    // markers carry the "*" pattern), nothing anywhere else ("#" and the at sign included).
    void patterns()
    {
        QFETCH(int, code);
        const QString p = BarCode39::pattern(code);
        const QChar c(code);
        QString expected;
        if (code == BarCode39::StartCode || code == BarCode39::StopCode)
            expected = standardWidths(QLatin1Char('*'));
        else if (code >= 32)
            expected = standardWidths(c);
        if (expected.isEmpty()) {
            QVERIFY2(p.isEmpty(), qPrintable(p));
            return;
        }
        QCOMPARE(widthsOf(p), expected);
        // Five bars; three wide elements; thirteen narrow widths with the leading gap.
        QCOMPARE(p.count(QLatin1Char('1')) + p.count(QLatin1Char('2')), 5);
        QCOMPARE(expected.count(QLatin1Char('w')), 3);
        QCOMPARE(1 + 4 + p.count(QLatin1Char(' ')) + 5 + p.count(QLatin1Char('2')), BarCode39::NarrowWidthsPerCharacter);
        QVERIFY(!p.startsWith(QLatin1Char(' '))); // the gap between characters is always narrow
    }

    void examples()
    {
        QCOMPARE(BarCode39::pattern('*'), QStringLiteral("1 1221"));
        QCOMPARE(BarCode39::pattern('0'), QStringLiteral("11 221"));
        QCOMPARE(BarCode39::pattern('$'), QStringLiteral("1 1 1 11"));
        QCOMPARE(BarCode39::pattern(-1), QString());
        QCOMPARE(BarCode39::pattern(91), QString());
    }

    void narrowWidth_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("narrow");
        QTest::newRow("980 twips: 65 px") << 65 << 2;
        QTest::newRow("19 px") << 19 << 1;
        QTest::newRow("20 px: a half rounds to 0") << 20 << 1;
        QTest::newRow("1 px") << 1 << 1;
        QTest::newRow("0 px") << 0 << 1;
        QTest::newRow("59 px") << 59 << 1;
        QTest::newRow("60 px: 1.5 to even 2") << 60 << 2;
        QTest::newRow("100 px: 2.5 to even 2") << 100 << 2;
        QTest::newRow("140 px: 3.5 to even 4") << 140 << 4;
        QTest::newRow("213 px, the whole label") << 213 << 5;
    }
    void narrowWidth()
    {
        QFETCH(int, height);
        QFETCH(int, narrow);
        QCOMPARE(BarCode39::narrowWidth(height), narrow);
    }

    // "TEST 123": start, eight characters, stop - ten of 13 narrow widths after one narrow
    // gap in front; the picture ends two narrow widths after the last bar. Elements 2 and 4 px.
    void testGeometry()
    {
        const BarCode39::Layout l = BarCode39::layout(QStringLiteral("test 123"), 65);
        QCOMPARE(l.text, QStringLiteral("TEST 123"));
        QCOMPARE(l.narrow, 2);
        QCOMPARE(l.bars.size(), 50);
        QCOMPARE(l.bars.first().x, 2);
        const BarCode39::Bar last = l.bars.last();
        QCOMPARE(last.x + last.width, 10 * 13 * 2);
        QCOMPARE(l.width, last.x + last.width + 2 * 2);
        for (const BarCode39::Bar &b : l.bars)
            QVERIFY(b.width == 2 || b.width == 4);
        // Each character's first bar starts 13 narrow widths after the previous one's.
        for (int c = 1; c < 10; ++c)
            QCOMPARE(l.bars.at(5 * c).x - l.bars.at(5 * (c - 1)).x, 26);
        // The bars leave room for the text line under them.
        QCOMPARE(l.barTop, 0);
        QVERIFY(l.barBottom > 30 && l.barBottom < 65);
        QVERIFY(l.textTop >= l.barBottom);
        QVERIFY(l.textTop + l.textHeight <= 65);
    }

    // Short pictures still draw bars of one pixel narrow; an empty text draws nothing; a text
    // of any length stays within a picture that can be made.
    void edges()
    {
        const BarCode39::Layout small = BarCode39::layout(QStringLiteral("A1"), 15);
        QCOMPARE(small.narrow, 1);
        QVERIFY(small.barBottom > 0);
        QCOMPARE(small.width, 4 * 13 + 2);
        QVERIFY(BarCode39::layout(QString(), 65).bars.isEmpty());
        QVERIFY(BarCode39::render(QString(), 65).isNull());
        const QImage huge = BarCode39::render(QString(100000, QLatin1Char('W')), 65);
        QCOMPARE(huge.width(), BarCode39::MaxWidth);
        QCOMPARE(huge.height(), 65);
        // No pattern: no bars and no gap, but the character stays in the text line.
        const BarCode39::Layout hash = BarCode39::layout(QStringLiteral("A#b@"), 65);
        QCOMPARE(hash.text, QStringLiteral("A#B@"));
        QCOMPARE(hash.bars.size(), 4 * 5);
        QVERIFY(!BarCode39::render(QStringLiteral("é\u00A0\U0001F600"), 65).isNull());
    }

    // The drawn picture, read along a row through the bars: exactly the layout's black
    // boxes, element by element the standard's widths, white above the text line.
    void pictureBarByBar()
    {
        const QString text = QStringLiteral("TEST 123");
        const int height = 65;
        const QImage image = BarCode39::render(text, height);
        const BarCode39::Layout l = BarCode39::layout(text, height);
        QCOMPARE(image.size(), QSize(l.width, height));
        for (int y : {l.barTop, (l.barTop + l.barBottom) / 2, l.barBottom - 1}) {
            const auto runs = blackRuns(image, y);
            QCOMPARE(runs.size(), l.bars.size());
            for (int i = 0; i < runs.size(); ++i) {
                QCOMPARE(runs.at(i).first, l.bars.at(i).x);
                QCOMPARE(runs.at(i).second, l.bars.at(i).width);
            }
        }
        // Bars and gaps against the standard, character by character.
        const auto runs = blackRuns(image, height / 3);
        const QString symbols = QLatin1Char('*') + text + QLatin1Char('*');
        for (int c = 0; c < symbols.size(); ++c) {
            QString widths;
            for (int b = 0; b < 5; ++b) {
                const auto run = runs.at(5 * c + b);
                if (b > 0) {
                    const auto before = runs.at(5 * c + b - 1);
                    widths += QLatin1Char(run.first - before.first - before.second == 4 ? 'w' : 'n');
                }
                widths += QLatin1Char(run.second == 4 ? 'w' : 'n');
            }
            QCOMPARE(widths, standardWidths(symbols.at(c)));
        }
        // Between the bars and the text: a white row.
        QVERIFY(blackRuns(image, l.barBottom).isEmpty());
        // Drawn twice, the same picture.
        QCOMPARE(BarCode39::render(text, height), image);
    }

    void notEncodable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bad");
        QTest::newRow("all encodable") << kEncodable << QString();
        QTest::newRow("lower case is upper-cased") << QStringLiteral("abc-9") << QString();
        QTest::newRow("# and at sign") << QStringLiteral("A#B@#") << QStringLiteral("#@");
        QTest::newRow("star is the marker") << QStringLiteral("*12*") << QStringLiteral("*");
        QTest::newRow("accents, symbols") << QStringLiteral("É_!") << QStringLiteral("É_!");
        QTest::newRow("control characters") << QStringLiteral("A\x01\tB") << QStringLiteral("\x01\t");
        QTest::newRow("empty") << QString() << QString();
    }
    void notEncodable()
    {
        QFETCH(QString, text);
        QFETCH(QString, bad);
        QCOMPARE(BarCode39::notEncodable(text), bad);
    }

    // Characters that cannot be seen are named by their code in the message.
    void notEncodableMessage()
    {
        const QString text = QStringLiteral("A\tB\u00A0#");
        const QString m = LabelPrinting::notEncodableMessage(text, BarCode39::notEncodable(text));
        QVERIFY2(m.startsWith(QStringLiteral("The barcode \"A\tB\u00A0#\" holds characters a Code 39 label cannot carry: "
                                             "(code 9) (code 160) #\n")),
                 qPrintable(m));
    }

    void copies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("copies"); // -1: refused
        QTest::newRow("1") << QStringLiteral("1") << 1;
        QTest::newRow("12") << QStringLiteral("12") << 12;
        QTest::newRow("2.6 rounds") << QStringLiteral("2.6") << 3;
        QTest::newRow("comma") << QStringLiteral("2,4") << 2;
        QTest::newRow("0") << QStringLiteral("0") << 1;
        QTest::newRow("negative") << QStringLiteral("-5") << 1;
        QTest::newRow("not a number") << QStringLiteral("abc") << 1;
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("number then text") << QStringLiteral("4 labels") << 4;
        QTest::newRow("999") << QStringLiteral("999") << 999;
        QTest::newRow("1000") << QStringLiteral("1000") << -1;
        QTest::newRow("huge") << QStringLiteral("99999999999999999999") << -1;
    }
    void copies()
    {
        QFETCH(QString, text);
        QFETCH(int, copies);
        const std::optional<int> got = LabelPrinting::copiesFromText(text);
        QCOMPARE(got.value_or(-1), copies);
    }

    void decodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("digits") << QStringLiteral("0123456789");
        QTest::newRow("A to M") << QStringLiteral("ABCDEFGHIJKLM");
        QTest::newRow("N to Z") << QStringLiteral("NOPQRSTUVWXYZ");
        QTest::newRow("symbols") << QStringLiteral("A-B. C$D/E+F%G");
        QTest::newRow("test") << QStringLiteral("TEST 123");
        QTest::newRow("lower case") << QStringLiteral("bolt-m8");
        QTest::newRow("one character") << QStringLiteral("7");
    }
    // An independent reader gives back the code of every drawn label (upper case: the label
    // carries it so). The label stands on white paper as it does when printed.
    void decodes()
    {
        QFETCH(QString, code);
        const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbar.isEmpty())
            QSKIP("zbarimg (Debian package zbar-tools, see tools/install-deps.sh) is not installed: the labels "
                  "cannot be read back");
        const QImage label = BarCode39::render(code, 65);
        QImage paper(label.width() + 80, label.height() + 40, QImage::Format_RGB32);
        paper.fill(Qt::white);
        for (int y = 0; y < label.height(); ++y)
            for (int x = 0; x < label.width(); ++x)
                paper.setPixel(x + 40, y + 20, label.pixel(x, y));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("label.png"));
        QVERIFY(paper.save(file));
        QProcess p;
        p.start(zbar, {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                       QStringLiteral("-Scode39.enable"), file});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), code.toUpper());
    }

    // Between them the decoded labels hold every character a label can carry.
    void decodedSetIsComplete()
    {
        const QString all = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
        const QStringList codes = {QStringLiteral("0123456789"), QStringLiteral("ABCDEFGHIJKLM"),
                                   QStringLiteral("NOPQRSTUVWXYZ"), QStringLiteral("A-B. C$D/E+F%G")};
        for (const QChar c : all)
            QVERIFY2(codes.join(QString()).contains(c), qPrintable(QString(c)));
        QCOMPARE(all, kEncodable);
    }
};

QTEST_MAIN(TstBarCode39)
#include "tst_barcode39.moc"
