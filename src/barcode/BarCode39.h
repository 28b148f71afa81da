#pragma once
// Code 39 drawn by the program itself: filled boxes on a picture, the text under the bars.
#include <QImage>
#include <QList>
#include <QString>

namespace stockora::BarCode39 {

// Patterns are kept for character codes 0 to 90; a code above 90 draws as code 0 (nothing).
constexpr int TableSize = 91;
// The start and stop markers ride on the two control codes in front of and after the text.
constexpr int StartCode = 1;
constexpr int StopCode = 2;
// Every character takes this many narrow widths, its leading narrow gap included.
constexpr int NarrowWidthsPerCharacter = 13;
// No picture is made wider than this (a window or an image cannot be), however long the text.
constexpr int MaxWidth = 32000;

// The pattern of a character code: five digits, one per bar ("1" narrow, "2" wide), each bar
// after a narrow gap, and a space in front of a digit when the gap before that bar is wide.
// Empty for a code without a pattern (and for a code outside 0 to 90).
QString pattern(int code);

// The narrow width for a picture height, both in pixels: height / 40 rounded to the nearest
// whole number (halves to even), at least 1.
int narrowWidth(int heightPx);

// Height in pixels of the text line under the bars. A fixed line (the default screen font's)
// keeps the bars the same on every machine; a picture too short for it gives the line a
// quarter of its height, so the bars still show.
int textLineHeight(int heightPx);

struct Bar {
    int x = 0;     // left edge, pixels
    int width = 0; // n or 2n
    friend bool operator==(const Bar &, const Bar &) = default;
};

// Where everything of a drawing lies, in pixels of the picture.
struct Layout {
    QString text;       // upper case, without the markers: the line under the bars
    int narrow = 1;
    int barTop = 0;     // first row of the bars
    int barBottom = 0;  // first row below the bars
    int textTop = 0;    // top of the text line
    int textHeight = 0; // height of the text line
    int width = 0;      // the picture's width after drawing
    QList<Bar> bars;    // black boxes, left to right
};

// The drawing of text on a picture heightPx high. An empty text draws nothing (width 0).
Layout layout(const QString &text, int heightPx);

// The picture itself: white, black bars, the text centred under them. A null image for an
// empty text (the picture is only cleared).
QImage render(const QString &text, int heightPx);
QImage render(const Layout &layout, int heightPx);

// The characters of text (after upper-casing, each once, in order) that a label cannot carry
// as bars: those without a pattern, and "*", which readers take for the start or stop marker.
QString notEncodable(const QString &text);

} // namespace stockora::BarCode39
