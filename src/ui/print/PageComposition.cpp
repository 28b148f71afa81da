/*
 * Collects page elements (text boxes, lines, rectangles, pictures and grids) in page coordinates
 * measured in twips. Each add method appends one element and returns it so the caller can set
 * further fields. dump writes one text line per element, and grid cells on indented lines below
 * their grid. renderComposition scales the page onto a target rectangle and draws the elements in
 * the order they were added, so later ones paint over earlier ones. A grid keeps its cells in one
 * row-major list that grows as rows are used.
 */
#include "ui/print/PageComposition.h"

#include <QFileInfo>
#include <QImageReader>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>

namespace stockora {

// ---------------------------------------------------------------- grid cells

void GridElement::ensureRows(int rows)
{
    // rowCount only grows. For example, with 3 columns, reaching row 4 makes rowCount 5 and the
    // list 15 cells long.
    if (rows > rowCount)
        rowCount = rows;
    const qsizetype want = qsizetype(rowCount) * columnCount();
    if (m_cells.size() < want)
        m_cells.resize(want);
}

GridCell &GridElement::cell(int row, int column)
{
    // Out-of-range positions get a freshly cleared scratch cell, so writes to it are lost. A row
    // past the end grows the grid instead.
    if (row < 0 || column < 0 || column >= columnCount()) {
        m_scratch = GridCell();
        return m_scratch;
    }
    ensureRows(row + 1);
    // Row-major order: with 3 columns, cell (4,1) is index 4×3+1 = 13.
    return m_cells[qsizetype(row) * columnCount() + column];
}

const GridCell *GridElement::cellAt(int row, int column) const
{
    // Unlike cell(), this never grows the grid. It returns null outside the rows and columns, or
    // when the list holds fewer cells than the index.
    if (row < 0 || row >= rowCount || column < 0 || column >= columnCount())
        return nullptr;
    const qsizetype i = qsizetype(row) * columnCount() + column;
    return i < m_cells.size() ? &m_cells[i] : nullptr;
}

// Returns the grid so calls chain, as in setText(0,0,a).setText(0,1,b).
GridElement &GridElement::setText(int row, int column, const QString &text)
{
    cell(row, column).text = text;
    return *this;
}

// ---------------------------------------------------------------- composition

PageComposition::PageComposition(QSize pageSizeTwips)
    : m_pageSize(pageSizeTwips)
{
}

TextBox &PageComposition::addText(const QRect &rect, const QString &text, const TextStyle &style,
                                  HAlign align)
{
    TextBox t;
    t.rect = rect;
    t.text = text;
    t.style = style;
    t.align = align;
    // The returned reference is to the element just appended.
    m_elements.emplace_back(std::move(t));
    return std::get<TextBox>(m_elements.back());
}

LineElement &PageComposition::addLine(QPoint from, QPoint to, const QColor &color, int width)
{
    m_elements.emplace_back(LineElement{from, to, color, width});
    return std::get<LineElement>(m_elements.back());
}

RectElement &PageComposition::addRect(const QRect &rect, int borderWidth, const QColor &borderColor)
{
    RectElement r;
    r.rect = rect;
    r.borderWidth = borderWidth;
    r.borderColor = borderColor;
    m_elements.emplace_back(std::move(r));
    return std::get<RectElement>(m_elements.back());
}

RectElement &PageComposition::addRoundedRect(const QRect &rect, int cornerRadius, int borderWidth,
                                             const QColor &borderColor)
{
    // A rounded rectangle is a plain one with a corner radius, and radius 0 draws square corners.
    RectElement &r = addRect(rect, borderWidth, borderColor);
    r.cornerRadius = cornerRadius;
    return r;
}

// Only the path is kept, and the file is read each time the element is rendered.
PictureElement &PageComposition::addPicture(const QRect &rect, const QString &filePath)
{
    PictureElement p;
    p.rect = rect;
    p.filePath = filePath;
    m_elements.emplace_back(std::move(p));
    return std::get<PictureElement>(m_elements.back());
}

PictureElement &PageComposition::addPicture(const QRect &rect, const QImage &image)
{
    PictureElement p;
    p.rect = rect;
    p.image = image;
    m_elements.emplace_back(std::move(p));
    return std::get<PictureElement>(m_elements.back());
}

GridElement &PageComposition::addGrid(const QRect &rect, const QList<int> &columnWidths,
                                      int rowHeight, int rowCount, const TextStyle &style)
{
    GridElement g;
    g.rect = rect;
    g.columnWidths = columnWidths;
    g.rowHeight = rowHeight;
    g.style = style;
    m_elements.emplace_back(std::move(g));
    GridElement &added = std::get<GridElement>(m_elements.back());
    // Touching the last row of column 0 allocates all rowCount rows. A count of 0 leaves the grid
    // empty.
    if (rowCount > 0)
        added.cell(rowCount - 1, 0); // sizes the cell table
    return added;
}

const TextBox *PageComposition::findText(const QString &text) const
{
    // Returns the first text box whose text matches exactly, in the order all<TextBox>() yields,
    // or null if none matches.
    for (const TextBox *t : all<TextBox>())
        if (t->text == text)
            return t;
    return nullptr;
}

// ---------------------------------------------------------------- dump

namespace {

QString colorText(const QColor &c)
{
    // Invalid colours print "none", opaque ones print #rrggbb and the rest print #aarrggbb.
    if (!c.isValid())
        return QStringLiteral("none");
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

QString quoted(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    // Escapes quotes, backslashes, newlines, carriage returns and tabs, so each element stays on
    // one line. For example, a"b prints as "a\"b".
    for (QChar ch : s) {
        switch (ch.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += ch;
        }
    }
    out += u'"';
    return out;
}

QString rectText(const QRect &r)
{
    // Prints as "x,y wxh", for example "10,20 300x40".
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString alignText(HAlign a)
{
    switch (a) {
    case HAlign::Left: return QStringLiteral("left");
    case HAlign::Center: return QStringLiteral("center");
    case HAlign::Right: return QStringLiteral("right");
    }
    return {};
}

QString valignText(VAlign a)
{
    switch (a) {
    case VAlign::Top: return QStringLiteral("top");
    case VAlign::Center: return QStringLiteral("center");
    case VAlign::Bottom: return QStringLiteral("bottom");
    }
    return {};
}

QString hatchText(Hatch h)
{
    switch (h) {
    case Hatch::None: return QStringLiteral("none");
    case Hatch::Horizontal: return QStringLiteral("horizontal");
    case Hatch::Vertical: return QStringLiteral("vertical");
    case Hatch::Cross: return QStringLiteral("cross");
    case Hatch::DiagonalUp: return QStringLiteral("diagonal-up");
    case Hatch::DiagonalDown: return QStringLiteral("diagonal-down");
    case Hatch::DiagonalCross: return QStringLiteral("diagonal-cross");
    }
    return {};
}

QString styleText(const TextStyle &s)
{
    // Bold, italic and underline appear only when set, and the colour always appears.
    QString out = QStringLiteral("font=%1 %2pt").arg(quoted(s.fontName), QString::number(s.pointSize));
    if (s.bold)
        out += QLatin1String(" bold");
    if (s.italic)
        out += QLatin1String(" italic");
    if (s.underline)
        out += QLatin1String(" underline");
    out += QLatin1String(" color=") + colorText(s.color);
    return out;
}

struct DumpVisitor {
    QStringList &lines;

    void operator()(const TextBox &t) const
    {
        QString l = QLatin1String("text ") + rectText(t.rect) + u' ' + styleText(t.style)
            + QLatin1String(" align=") + alignText(t.align) + u',' + valignText(t.valign);
        if (t.wordWrap)
            l += QLatin1String(" wrap");
        if (t.fit)
            l += QLatin1String(" fit");
        if (t.borderWidth > 0)
            l += QStringLiteral(" border=%1/%2").arg(colorText(t.borderColor)).arg(t.borderWidth);
        if (t.background)
            l += QLatin1String(" bg=") + colorText(*t.background);
        l += u' ' + quoted(t.text);
        lines << l;
    }
    void operator()(const LineElement &e) const
    {
        lines << QStringLiteral("line %1,%2 to %3,%4 color=%5 width=%6")
                     .arg(e.from.x()).arg(e.from.y()).arg(e.to.x()).arg(e.to.y())
                     .arg(colorText(e.color)).arg(e.width);
    }
    void operator()(const RectElement &r) const
    {
        // A radius above 0 turns "rect" into "roundrect".
        QString l = (r.cornerRadius > 0 ? QLatin1String("roundrect ") : QLatin1String("rect "))
            + rectText(r.rect);
        if (r.cornerRadius > 0)
            l += QStringLiteral(" radius=%1").arg(r.cornerRadius);
        if (r.borderWidth > 0)
            l += QStringLiteral(" border=%1/%2").arg(colorText(r.borderColor)).arg(r.borderWidth);
        else
            l += QLatin1String(" border=none");
        if (r.fill)
            l += QLatin1String(" fill=") + colorText(*r.fill);
        if (r.hatch != Hatch::None)
            l += QLatin1String(" hatch=") + hatchText(r.hatch);
        if (r.borderStyle == Qt::DashLine)
            l += QLatin1String(" style=dash");
        else if (r.borderStyle == Qt::DashDotLine)
            l += QLatin1String(" style=dashdot");
        else if (r.borderStyle == Qt::DotLine)
            l += QLatin1String(" style=dot");
        lines << l;
    }
    void operator()(const PictureElement &p) const
    {
        QString l = QLatin1String("picture ") + rectText(p.rect);
        if (!p.image.isNull())
            l += QStringLiteral(" image=%1x%2").arg(p.image.width()).arg(p.image.height());
        else
            l += QLatin1String(" file=") + quoted(QFileInfo(p.filePath).fileName());
        lines << l;
    }
    void operator()(const GridElement &g) const
    {
        QStringList widths;
        for (int w : g.columnWidths)
            widths << QString::number(w);
        QString l = QLatin1String("grid ") + rectText(g.rect) + QLatin1String(" columns=")
            + widths.join(u',') + QStringLiteral(" rowheight=%1 rows=%2 ").arg(g.rowHeight).arg(g.rowCount)
            + styleText(g.style) + QStringLiteral(" padding=%1").arg(g.cellPadding);
        if (g.gridLines)
            l += QStringLiteral(" lines=%1/%2").arg(colorText(g.gridLineColor)).arg(g.gridLineWidth);
        lines << l;
        for (int r = 0; r < g.rowCount; ++r) {
            for (int c = 0; c < g.columnCount(); ++c) {
                const GridCell *cell = g.cellAt(r, c);
                // Cells with neither text nor background are left out. Left alignment, the
                // default, is not printed.
                if (!cell || (cell->text.isEmpty() && !cell->background))
                    continue;
                QString cl = QStringLiteral("  cell %1,%2 ").arg(r).arg(c) + quoted(cell->text);
                if (cell->align != HAlign::Left)
                    cl += QLatin1String(" align=") + alignText(cell->align);
                if (cell->bold)
                    cl += QLatin1String(" bold");
                if (cell->color)
                    cl += QLatin1String(" color=") + colorText(*cell->color);
                if (cell->background)
                    cl += QLatin1String(" bg=") + colorText(*cell->background);
                lines << cl;
            }
        }
    }
};

} // namespace

QString PageComposition::dump() const
{
    QStringList lines;
    lines << QStringLiteral("page %1x%2").arg(m_pageSize.width()).arg(m_pageSize.height());
    DumpVisitor v{lines};
    for (const auto &e : m_elements)
        std::visit(v, e);
    // Lines are joined by newlines, with one more at the end.
    return lines.join(u'\n') + u'\n';
}

// ---------------------------------------------------------------- rendering

QFont twipsFont(const QString &family, double pointSize, bool bold, bool italic, bool underline)
{
    QFont f(family);
    // Painting is in twips, so a "pixel" here is one twip and a point is 20 of them. For example,
    // 9.75 pt gives 195, and the size is never below 1.
    f.setPixelSize(std::max(1, qRound(pointSize * 20.0)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // Hinting snaps glyphs to pixels; at twips "pixels" it would only distort the metrics.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Printed text must read back as typed: shaping would turn "ffi" in an e-mail address into
    // one ligature glyph, which a PDF reader copies out as a different character.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QFont twipsFont(const TextStyle &style)
{
    return twipsFont(style.fontName, style.pointSize, style.bold, style.italic, style.underline);
}

namespace {

int alignFlags(HAlign h, VAlign v)
{
    int f = 0;
    switch (h) {
    case HAlign::Left: f |= Qt::AlignLeft; break;
    case HAlign::Center: f |= Qt::AlignHCenter; break;
    case HAlign::Right: f |= Qt::AlignRight; break;
    }
    switch (v) {
    case VAlign::Top: f |= Qt::AlignTop; break;
    case VAlign::Center: f |= Qt::AlignVCenter; break;
    case VAlign::Bottom: f |= Qt::AlignBottom; break;
    }
    return f;
}

QPen twipsPen(const QColor &color, int width)
{
    QPen pen(color);
    // Width is at least one twip. Flat caps and miter joins keep corners square and ends exact.
    pen.setWidthF(std::max(1, width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// A pen of width w drawn along the edge of r, kept inside r.
QRectF insideRect(const QRect &r, int w)
{
    // The stroke's outer edge falls on r. For example, r = 0,0 1000x500 with w = 20 strokes along
    // 10,10 to 990,490.
    const double h = w / 2.0;
    return QRectF(r).adjusted(h, h, -h, -h);
}

constexpr int HatchSpacing = 100; // twips between hatch lines
constexpr int HatchWidth = 10;

void drawHatch(QPainter &p, const QPainterPath &shape, const QRect &r, Hatch hatch, const QColor &color)
{
    p.save();
    // Hatching is clipped to the shape, so rounded corners stay clean.
    p.setClipPath(shape, Qt::IntersectClip);
    p.setPen(twipsPen(color, HatchWidth));
    const int l = r.left(), t = r.top(), w = r.width(), h = r.height();
    const bool hor = hatch == Hatch::Horizontal || hatch == Hatch::Cross;
    const bool ver = hatch == Hatch::Vertical || hatch == Hatch::Cross;
    const bool up = hatch == Hatch::DiagonalUp || hatch == Hatch::DiagonalCross;
    const bool down = hatch == Hatch::DiagonalDown || hatch == Hatch::DiagonalCross;
    if (hor)
        for (int y = t + HatchSpacing / 2; y < t + h; y += HatchSpacing)
            p.drawLine(QPointF(l, y), QPointF(l + w, y));
    if (ver)
        for (int x = l + HatchSpacing / 2; x < l + w; x += HatchSpacing)
            p.drawLine(QPointF(x, t), QPointF(x, t + h));
    if (up || down) {
        // 100×√2 ≈ 141 along the edge gives 100 twips between 45° lines. k running to w+h,
        // starting each line h to the left, covers the whole rectangle.
        const int step = qRound(HatchSpacing * 1.41421356);
        for (int k = 0; k < w + h; k += step) {
            if (up)
                p.drawLine(QPointF(l + k - h, t + h), QPointF(l + k, t));
            if (down)
                p.drawLine(QPointF(l + k - h, t), QPointF(l + k, t + h));
        }
    }
    p.restore();
}

QImage loadPicture(const QString &path)
{
    // An empty path or an unreadable file gives a null image.
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage img;
    if (!reader.read(&img))
        return {};
    return img;
}


// A text a little wider than its box (a date in the printer's font) is set a little smaller
// rather than cut; only what is much wider still runs past the box.
QFont fitted(QFont font, const QString &text, int width)
{
    const qreal wide = QFontMetricsF(font).horizontalAdvance(text);
    if (wide > width && width > 0 && font.pixelSize() > 0)
        font.setPixelSize(std::max(qRound(font.pixelSize() * 0.7), int(font.pixelSize() * width / wide)));
    return font;
}

struct RenderVisitor {
    QPainter &p;

    void operator()(const TextBox &t) const
    {
        p.save();
        if (t.background)
            p.fillRect(t.rect, *t.background);
        if (t.borderWidth > 0) {
            p.setPen(twipsPen(t.borderColor, t.borderWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRect(insideRect(t.rect, t.borderWidth));
        }
        if (!t.text.isEmpty()) {
            // A framed or filled one-line box keeps its text inside; an open label may run on.
            const bool bounded = !t.wordWrap && (t.fit || t.background || t.borderWidth > 0);
            p.setFont(bounded ? fitted(twipsFont(t.style), t.text, t.rect.width()) : twipsFont(t.style));
            p.setPen(t.style.color);
            int flags = alignFlags(t.align, t.valign);
            if (t.wordWrap)
                flags |= Qt::TextWordWrap;
            p.drawText(QRectF(t.rect), flags, t.text);
        }
        p.restore();
    }
    void operator()(const LineElement &e) const
    {
        if (e.width <= 0)
            return;
        p.save();
        QPen pen = twipsPen(e.color, e.width);
        // Square caps extend the line half its width past each end.
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        p.drawLine(e.from, e.to);
        p.restore();
    }
    void operator()(const RectElement &r) const
    {
        if (r.rect.isEmpty())
            return;
        p.save();
        QPainterPath shape;
        if (r.cornerRadius > 0)
            shape.addRoundedRect(QRectF(r.rect), r.cornerRadius, r.cornerRadius);
        else
            shape.addRect(QRectF(r.rect));
        // A hatch replaces the fill and uses the fill colour, or the border colour when there is
        // no fill.
        if (r.fill && r.hatch == Hatch::None)
            p.fillPath(shape, *r.fill);
        else if (r.hatch != Hatch::None)
            drawHatch(p, shape, r.rect, r.hatch, r.fill ? *r.fill : r.borderColor);
        if (r.borderWidth > 0) {
            QPen border = twipsPen(r.borderColor, r.borderWidth);
            border.setStyle(r.borderStyle);
            p.setPen(border);
            p.setBrush(Qt::NoBrush);
            const QRectF in = insideRect(r.rect, r.borderWidth);
            if (r.cornerRadius > 0) {
                // The radius shrinks by half the pen width, so the stroke's outer edge follows the
                // rounded shape. For example, radius 150 with border 20 gives 140.
                const double radius = std::max(0.0, r.cornerRadius - r.borderWidth / 2.0);
                p.drawRoundedRect(in, radius, radius);
            } else {
                p.drawRect(in);
            }
        }
        p.restore();
    }
    void operator()(const PictureElement &pic) const
    {
        if (pic.rect.isEmpty())
            return;
        // A picture's image wins over its file path.
        const QImage img = pic.image.isNull() ? loadPicture(pic.filePath) : pic.image;
        if (img.isNull())
            return; // an unreadable picture draws nothing
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The image is stretched to the rectangle, so its aspect ratio may change.
        p.drawImage(QRectF(pic.rect), img);
        p.restore();
    }
    void operator()(const GridElement &g) const
    {
        if (g.rect.isEmpty() || g.columnCount() == 0)
            return;
        p.save();
        p.setClipRect(g.rect, Qt::IntersectClip);
        const QFont normal = twipsFont(g.style);
        QFont bold = normal;
        bold.setBold(true);
        int totalWidth = 0;
        for (int w : g.columnWidths)
            totalWidth += std::max(0, w);
        const int visibleRows = g.rowHeight > 0
            ? std::min(g.rowCount, g.rect.height() / g.rowHeight + 1) : 0;
        for (int r = 0; r < visibleRows; ++r) {
            int x = g.rect.x();
            const int y = g.rect.y() + r * g.rowHeight;
            for (int c = 0; c < g.columnCount(); ++c) {
                // Negative column widths count as 0.
                const int w = std::max(0, g.columnWidths[c]);
                const QRect cellRect(x, y, w, g.rowHeight);
                x += w;
                const GridCell *cell = g.cellAt(r, c);
                if (!cell)
                    continue;
                if (cell->background)
                    p.fillRect(cellRect, *cell->background);
                if (cell->text.isEmpty())
                    continue;
                p.setPen(cell->color ? *cell->color : g.style.color);
                const QRect textRect = cellRect.adjusted(g.cellPadding, 0, -g.cellPadding, 0);
                p.setFont(fitted(cell->bold ? bold : normal, cell->text, textRect.width()));
                p.save();
                // Each cell clips its own text, so a text the fitting cannot shrink enough stays
                // in its cell.
                p.setClipRect(cellRect, Qt::IntersectClip);
                p.drawText(QRectF(textRect), alignFlags(cell->align, VAlign::Center), cell->text);
                p.restore();
            }
        }
        if (g.gridLines && g.gridLineWidth > 0) {
            p.setPen(twipsPen(g.gridLineColor, g.gridLineWidth));
            const int x0 = g.rect.x(), y0 = g.rect.y();
            const int bottom = y0 + visibleRows * g.rowHeight;
            // There are visibleRows+1 horizontal lines across the summed widths, and a vertical
            // line at the left edge and after each column.
            for (int r = 0; r <= visibleRows; ++r)
                p.drawLine(QPointF(x0, y0 + r * g.rowHeight), QPointF(x0 + totalWidth, y0 + r * g.rowHeight));
            int x = x0;
            p.drawLine(QPointF(x, y0), QPointF(x, bottom));
            for (int w : g.columnWidths) {
                x += std::max(0, w);
                p.drawLine(QPointF(x, y0), QPointF(x, bottom));
            }
        }
        p.restore();
    }
};

} // namespace

void renderComposition(QPainter &painter, const PageComposition &composition, const QRectF &target)
{
    const QSize page = composition.pageSize();
    // Nothing is drawn for an inactive painter, a page size of zero or less, or an empty target.
    if (!painter.isActive() || page.width() <= 0 || page.height() <= 0 || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    // x and y scale separately, so the page fills the target. For example, a 12240×15840 twip page
    // onto 816×1056 scales by 1/15.
    painter.scale(target.width() / page.width(), target.height() / page.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    RenderVisitor v{painter};
    for (const auto &e : composition.elements())
        std::visit(v, e);
    painter.restore();
}

} // namespace stockora
