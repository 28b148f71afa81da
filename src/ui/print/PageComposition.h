#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <deque>
#include <optional>
#include <variant>

class QPainter;
class QRectF;

namespace stockora {

// A document page as data: elements placed in twips (1/1440 inch) from the top-left corner of
// the printable area, drawn in list order. Documents build compositions; the print surface
// draws them (renderComposition) and tests compare dump() with golden files.

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Line pattern inside a rectangle. With Hatch::None a fill colour fills solidly; with a hatch
// the lines are drawn in the fill colour (or the border colour when there is no fill).
enum class Hatch { None, Horizontal, Vertical, Cross, DiagonalUp, DiagonalDown, DiagonalCross };

struct TextStyle {
    QString fontName = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

struct TextBox {
    QRect rect;
    QString text;
    TextStyle style;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = false;
    // One line set a little smaller when the printer's font makes it wider than rect (a title
    // in its box); a framed or filled box does so anyway.
    bool fit = false;
    int borderWidth = 0; // twips; 0 = no border
    QColor borderColor = Qt::black;
    std::optional<QColor> background;
};

struct LineElement {
    QPoint from;
    QPoint to;
    QColor color = Qt::black;
    int width = 15; // twips (one screen pixel, the classic default line)
};

struct RectElement {
    QRect rect;
    int cornerRadius = 0; // twips; > 0 makes a rounded rectangle
    int borderWidth = 15; // twips; 0 = no border
    QColor borderColor = Qt::black;
    Qt::PenStyle borderStyle = Qt::SolidLine; // dashed and dash-dot frames
    std::optional<QColor> fill;
    Hatch hatch = Hatch::None;
};

struct PictureElement {
    QRect rect;
    QString filePath; // read when image is null
    QImage image;
};

struct GridCell {
    QString text;
    std::optional<QColor> color; // default: the grid's text colour
    std::optional<QColor> background;
    HAlign align = HAlign::Left;
    bool bold = false;
};

// A grid of text cells. Cells lie in rows of rowHeight and columns of columnWidths, starting at
// the top-left of rect; what falls outside rect is cut off, as on the screen grid.
struct GridElement {
    QRect rect;
    QList<int> columnWidths;
    int rowHeight = 250;
    int rowCount = 0;
    TextStyle style;
    int cellPadding = 60; // twips left and right of a cell's text
    bool gridLines = true;
    QColor gridLineColor = QColor(128, 128, 128);
    int gridLineWidth = 15;

    int columnCount() const { return int(columnWidths.size()); }
    // The cell at (row, column); rows are added as needed. A column outside the grid
    // returns a scratch cell that is never drawn.
    GridCell &cell(int row, int column);
    const GridCell *cellAt(int row, int column) const;
    GridElement &setText(int row, int column, const QString &text);

private:
    QList<GridCell> m_cells; // rowCount * columnCount, row by row
    GridCell m_scratch;
    void ensureRows(int rows);
};

using PageElement = std::variant<TextBox, LineElement, RectElement, PictureElement, GridElement>;

class PageComposition
{
public:
    // The business documents' page.
    static constexpr int BusinessWidth = 12540;
    static constexpr int BusinessHeight = 15000;

    explicit PageComposition(QSize pageSizeTwips = QSize(BusinessWidth, BusinessHeight));

    QSize pageSize() const { return m_pageSize; }
    void setPageSize(QSize twips) { m_pageSize = twips; }

    // Each add returns the new element; the reference stays valid while the composition lives
    // (later adds do not move earlier elements).
    TextBox &addText(const QRect &rect, const QString &text, const TextStyle &style = {},
                     HAlign align = HAlign::Left);
    LineElement &addLine(QPoint from, QPoint to, const QColor &color = Qt::black, int width = 15);
    RectElement &addRect(const QRect &rect, int borderWidth = 15, const QColor &borderColor = Qt::black);
    RectElement &addRoundedRect(const QRect &rect, int cornerRadius, int borderWidth = 15,
                                const QColor &borderColor = Qt::black);
    PictureElement &addPicture(const QRect &rect, const QString &filePath);
    PictureElement &addPicture(const QRect &rect, const QImage &image);
    GridElement &addGrid(const QRect &rect, const QList<int> &columnWidths, int rowHeight,
                         int rowCount = 0, const TextStyle &style = {});

    const std::deque<PageElement> &elements() const { return m_elements; }
    int count() const { return int(m_elements.size()); }
    bool isEmpty() const { return m_elements.empty(); }

    // Every element of one kind, in order: comp.all<TextBox>().
    template <class T>
    QList<const T *> all() const
    {
        QList<const T *> out;
        for (const auto &e : m_elements)
            if (const T *t = std::get_if<T>(&e))
                out.append(t);
        return out;
    }
    // The first text box whose text equals text, or nullptr.
    const TextBox *findText(const QString &text) const;

    // One line per element (grid cells on indented lines below their grid), integers in twips,
    // colours as #rrggbb, texts quoted with \" \\ \n \r \t escapes. Pictures name their file
    // only (no folder), so dumps do not depend on where the program lives.
    QString dump() const;

private:
    QSize m_pageSize;
    std::deque<PageElement> m_elements;
};

// Draws the composition so that its page (pageSize twips) fills target (in the painter's
// current coordinates, e.g. device pixels). The painter's state is restored afterwards.
// Fonts are set in twips (pixel size) and pens in twips, so the scale does not change them.
void renderComposition(QPainter &painter, const PageComposition &composition, const QRectF &target);

// The font for a style, sized in twips (12 pt = pixel size 240) for a painter scaled to twips.
QFont twipsFont(const TextStyle &style);
QFont twipsFont(const QString &family, double pointSize, bool bold = false, bool italic = false,
                bool underline = false);
} // namespace stockora
