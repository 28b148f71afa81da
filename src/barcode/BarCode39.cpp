#include "barcode/BarCode39.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stockora::BarCode39 {

namespace {

// Indexed by character code. "#" (35) and the at sign (64) are empty on purpose: they have
// no place in this symbology, like every other empty entry.
const char *const kPatterns[TableSize] = {
    "",         //  0
    "1 1221",   //  1 start
    "1 1221",   //  2 stop
    "",         //  3
    "",         //  4
    "",         //  5
    "",         //  6
    "",         //  7
    "",         //  8
    "",         //  9
    "",         // 10
    "",         // 11
    "",         // 12
    "",         // 13
    "",         // 14
    "",         // 15
    "",         // 16
    "",         // 17
    "",         // 18
    "",         // 19
    "",         // 20
    "",         // 21
    "",         // 22
    "",         // 23
    "",         // 24
    "",         // 25
    "",         // 26
    "",         // 27
    "",         // 28
    "",         // 29
    "",         // 30
    "",         // 31
    "1 2121",   // 32 space
    "",         // 33 !
    "",         // 34 "
    "",         // 35 #
    "1 1 1 11", // 36 $
    "11 1 1 1", // 37 %
    "",         // 38 &
    "",         // 39 '
    "",         // 40 (
    "",         // 41 )
    "1 1221",   // 42 *
    "1 11 1 1", // 43 +
    "",         // 44 ,
    "1 1122",   // 45 -
    "2 1121",   // 46 .
    "1 1 11 1", // 47 /
    "11 221",   // 48 0
    "21 112",   // 49 1
    "12 112",   // 50 2
    "22 111",   // 51 3
    "11 212",   // 52 4
    "21 211",   // 53 5
    "12 211",   // 54 6
    "11 122",   // 55 7
    "21 121",   // 56 8
    "12 121",   // 57 9
    "",         // 58 :
    "",         // 59 ;
    "",         // 60 <
    "",         // 61 =
    "",         // 62 >
    "",         // 63 ?
    "",         // 64 @
    "211 12",   // 65 A
    "121 12",   // 66 B
    "221 11",   // 67 C
    "112 12",   // 68 D
    "212 11",   // 69 E
    "122 11",   // 70 F
    "111 22",   // 71 G
    "211 21",   // 72 H
    "121 21",   // 73 I
    "112 21",   // 74 J
    "2111 2",   // 75 K
    "1211 2",   // 76 L
    "2211 1",   // 77 M
    "1121 2",   // 78 N
    "2121 1",   // 79 O
    "1221 1",   // 80 P
    "1112 2",   // 81 Q
    "2112 1",   // 82 R
    "1212 1",   // 83 S
    "1122 1",   // 84 T
    "2 1112",   // 85 U
    "1 2112",   // 86 V
    "2 2111",   // 87 W
    "1 1212",   // 88 X
    "2 1211",   // 89 Y
    "1 2211",   // 90 Z
};

// The line under the bars: the default screen font's line at 96 dots per inch.
constexpr int kTextLine = 13;

void fillColumns(QImage &image, int x, int width, int top, int bottom)
{
    x = std::max(0, x);
    const int right = std::min(image.width(), x + width);
    if (right <= x)
        return;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(row + x, row + right, qRgb(0, 0, 0));
    }
}

} // namespace

QString pattern(int code)
{
    if (code < 0 || code >= TableSize)
        return {};
    return QString::fromLatin1(kPatterns[code]);
}

int narrowWidth(int heightPx)
{
    if (heightPx <= 0)
        return 1;
    int n = heightPx / 40;
    const int twiceRest = 2 * (heightPx % 40);
    if (twiceRest > 40 || (twiceRest == 40 && n % 2 == 1))
        ++n;
    return std::max(1, n);
}

int textLineHeight(int heightPx)
{
    return std::clamp(heightPx / 4, 0, kTextLine);
}

Layout layout(const QString &text, int heightPx)
{
    Layout l;
    if (text.isEmpty())
        return l;
    l.text = text.toUpper();
    const int n = l.narrow = narrowWidth(heightPx);
    const int h = l.textHeight = textLineHeight(heightPx);
    // The bars leave one and a half text lines under them; the text starts a quarter line down.
    const double y1 = heightPx - 1.5 * h;
    l.barTop = 0;
    l.barBottom = std::max(0, int(std::floor(y1)));
    l.textTop = int(std::lround(y1 + 0.25 * h));

    const QString symbols = QChar(StartCode) + l.text + QChar(StopCode);
    int x = 0;
    for (const QChar c : symbols) {
        const QString p = pattern(c.unicode() > 90 ? 0 : c.unicode());
        for (const QChar s : p) {
            if (x >= MaxWidth)
                break;
            x += n; // the gap before every bar; a space makes the gap wide
            if (s == QLatin1Char(' '))
                continue;
            const int w = s == QLatin1Char('2') ? 2 * n : n;
            l.bars.append({x, w});
            x += w;
        }
    }
    x += n; // the closing gap
    l.width = std::min(MaxWidth, x + n);
    return l;
}

QImage render(const QString &text, int heightPx)
{
    return render(layout(text, heightPx), heightPx);
}

QImage render(const Layout &l, int heightPx)
{
    if (l.text.isEmpty() || l.width <= 0 || heightPx <= 0)
        return {};
    QImage image(l.width, heightPx, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (const Bar &b : l.bars)
        fillColumns(image, b.x, b.width, l.barTop, l.barBottom);
    // A line too short to read is left out.
    if (l.textHeight >= 8) {
        QPainter p(&image);
        QFont font;
        font.setPixelSize(l.textHeight - 2);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(0, l.textTop, l.width, l.textHeight), Qt::AlignHCenter | Qt::AlignTop, l.text);
    }
    return image;
}

QString notEncodable(const QString &text)
{
    QString out;
    for (const QChar c : text.toUpper()) {
        const bool drawn = c != QLatin1Char('*') && c.unicode() <= 90 && !pattern(c.unicode()).isEmpty()
                           && c.unicode() >= 32;
        if (!drawn && !out.contains(c))
            out += c;
    }
    return out;
}

} // namespace stockora::BarCode39
