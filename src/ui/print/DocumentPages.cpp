/*
 * Prints a rich-text document by laying it out as one column of the page body's width. keptSpans
 * collects the y ranges of every text line and table row, and pageEnds chooses page breaks outside
 * them. Each page then paints the slice between two consecutive ends, shifted into the margins and
 * clipped, and prints its page number underneath.
 */
#include "ui/print/DocumentPages.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <limits>

namespace stockora {

namespace {

// Depth-first, so tables nested inside other frames or table cells are found as well.
void tablesIn(QTextFrame *frame, QList<QTextTable *> &out)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            out << table;
        tablesIn(child, out);
    }
}

// The spans a page must not end in: every line of text, and every table row.
QList<std::pair<double, double>> keptSpans(QTextDocument &doc)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    QList<std::pair<double, double>> keep;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *lines = block.layout();
        if (!lines)
            continue;
        const QRectF rect = layout->blockBoundingRect(block);
        // The block's rectangle is in document coordinates, and its lines are relative to the
        // layout's own origin. The difference turns each line's y into a document y.
        const double origin = rect.top() - lines->boundingRect().top();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            keep.append({origin + line.y(), origin + line.y() + line.height()});
        }
    }
    QList<QTextTable *> tables;
    tablesIn(doc.rootFrame(), tables);
    for (QTextTable *table : std::as_const(tables)) {
        const QTextTableFormat format = table->format();
        // Rows are widened by padding, half the spacing and the border, so a break never cuts a
        // cell's frame. For example, padding 4, spacing 2 and border 1 widen each side by 6.
        const double around = format.cellPadding() + format.cellSpacing() / 2 + format.border();
        for (int r = 0; r < table->rows(); ++r) {
            double top = std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::lowest();
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // Skips the covered positions of merged cells and cells spanning several rows, so
                // a multi-row cell does not tie those rows together.
                if (!cell.isValid() || cell.row() != r || cell.rowSpan() > 1)
                    continue;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    const QTextBlock block = it.currentBlock();
                    if (!block.isValid())
                        continue;
                    const QRectF rect = layout->blockBoundingRect(block);
                    top = std::min(top, rect.top());
                    bottom = std::max(bottom, rect.bottom());
                }
            }
            // A row with no laid-out block keeps top above bottom and adds no span.
            if (top < bottom)
                keep.append({top - around, bottom + around});
        }
    }
    return keep;
}

} // namespace

QList<double> pageEnds(double height, double pageHeight, QList<std::pair<double, double>> keep)
{
    QList<double> ends;
    // A page height of zero or less yields no pages.
    if (pageHeight <= 0)
        return ends;
    // A span taller than a page is cut where it must be: only the others are kept whole.
    keep.removeIf([pageHeight](const std::pair<double, double> &s) { return s.second - s.first > pageHeight || s.second <= s.first; });
    // Sorted by top, which lower_bound below relies on.
    std::sort(keep.begin(), keep.end());
    double start = 0;
    while (start < height) {
        double end = start + pageHeight;
        // The last page ends exactly at the document's height.
        if (end >= height) {
            ends << height;
            break;
        }
        // Up to the top of any span the end falls in, again and again: each start is higher.
        for (bool moved = true; moved;) {
            moved = false;
            // Only spans that start within a page above the end can hold it.
            auto it = std::lower_bound(keep.cbegin(), keep.cend(), std::pair<double, double>(end, std::numeric_limits<double>::lowest()));
            while (it != keep.cbegin()) {
                --it;
                if (it->first < end - pageHeight)
                    break;
                // The top must lie below start, so end never falls back to start. Each page
                // therefore has positive height and the loop ends. For example, with height 250,
                // page 100 and span (95,105), the ends are 95, 195 and 250.
                if (it->first < end && end < it->second && it->first > start) {
                    end = it->first;
                    moved = true;
                }
            }
        }
        ends << end;
        start = end;
    }
    return ends;
}

void printDocument(QTextDocument &doc, QPagedPaintDevice &device)
{
    QPainter painter(&device);
    // If the device cannot be painted, nothing is printed.
    if (!painter.isActive())
        return;
    // As QTextDocument::print lays a page out: 2 cm all round, the number under the text.
    const double marginX = 2 / 2.54 * device.logicalDpiX(), marginY = 2 / 2.54 * device.logicalDpiY();
    const double bodyWidth = device.width() - 2 * marginX, bodyHeight = device.height() - 2 * marginY;
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    layout->setPaintDevice(&device);
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    // Without a root margin the text starts at y 0, which the slices below assume.
    root.setMargin(0);
    doc.rootFrame()->setFrameFormat(root);
    // One long column, cut into pages where no line and no row is cut.
    doc.setPageSize(QSizeF(bodyWidth, -1));
    const double height = layout->documentSize().height();
    const QList<double> ends = pageEnds(height, bodyHeight, keptSpans(doc));

    // A page's colour (the body's BGCOLOR) covers the whole sheet, margins included.
    const QBrush background = doc.rootFrame()->frameFormat().background();
    // The font is made for the device, so its point size maps to the device's resolution.
    const QFont numberFont(doc.defaultFont(), &device);
    const QFontMetricsF numberMetrics(numberFont, &device);
    double top = 0;
    for (qsizetype i = 0; i < ends.size(); ++i) {
        if (i > 0)
            device.newPage();
        if (background.style() != Qt::NoBrush)
            painter.fillRect(QRectF(0, 0, device.width(), device.height()), background);
        const QRectF slice(0, top, bodyWidth, ends[i] - top);
        painter.save();
        // Shifts so that document y = top lands at the top margin. The clip keeps the next page's
        // lines off this one.
        painter.translate(marginX, marginY - top);
        painter.setClipRect(slice);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = slice;
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        painter.restore();
        painter.setFont(numberFont);
        const QString number = QString::number(i + 1);
        // The number sits right-aligned at the right margin, with its baseline one ascent plus 5
        // points below the body.
        painter.drawText(QPointF(device.width() - marginX - numberMetrics.horizontalAdvance(number),
                                 device.height() - marginY + numberMetrics.ascent() + 5 * device.logicalDpiY() / 72.0),
                         number);
        top = ends[i];
    }
}

} // namespace stockora
