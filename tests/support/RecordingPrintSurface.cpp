/*
 * Records every PrintSurface call as one readable line in calls, while keeping the state a real
 * surface keeps: the selected printer, paper, orientation, copies, offset, font, colour, current y
 * and page number. Text lines and drawn lines gather in lines and drawnLines until endDocument
 * moves them into a Document named after the selected printer. printComposition ends any open text
 * job and then records the composition with the settings in force at that moment. A job counts as
 * open once it has a line, a drawn line or a page past the first.
 */
#include "RecordingPrintSurface.h"

#include <algorithm>

namespace stockora::test {

namespace {
// An invalid colour is logged as "none", so the log line keeps one word in that place.
QString colorName(const QColor &c) { return c.isValid() ? c.name() : QStringLiteral("none"); }
// The backslash is escaped first; otherwise the backslashes added for quotes and new lines would
// be doubled again. For example, say "hi" becomes "say \"hi\"", and a line break becomes \n, so
// each logged call stays on one line.
QString quoted(const QString &s)
{
    QString q = s;
    q.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""))
        .replace(u'\n', QLatin1String("\\n")).replace(u'\r', QLatin1String("\\r"));
    return u'"' + q + u'"';
}
} // namespace

RecordingPrintSurface::RecordingPrintSurface(const QStringList &installedPrinters)
{
    setInstalledPrinters(installedPrinters);
    // This is the index printers() gives "PDF". With "Office" and "Labels" installed it is 2.
    m_current = int(m_installed.size()); // "PDF" until one is selected
}

void RecordingPrintSurface::setInstalledPrinters(const QStringList &names)
{
    m_installed = names;
    // This keeps the selection valid when the list shrinks. With three printers and index 3
    // selected, setting one printer moves the index to 1, which is "PDF" again.
    if (m_current > int(m_installed.size()))
        m_current = int(m_installed.size());
}

void RecordingPrintSurface::setScaleSize(int widthTwips, int heightTwips)
{
    m_width = widthTwips;
    m_height = heightTwips;
}

QStringList RecordingPrintSurface::printers() const
{
    return m_installed + QStringList{QStringLiteral("PDF")};
}

bool RecordingPrintSurface::selectPrinter(int index)
{
    // The call is logged before it is checked, so a refused index still appears in calls.
    log(QStringLiteral("selectPrinter %1").arg(index));
    if (index < 0 || index >= int(printers().size()))
        return false;
    // Changing printer with a job open ends that job first, so its Document carries the printer it
    // was printed on. Selecting the current printer again leaves the job open.
    if (index != m_current && jobOpen())
        endDocument();
    m_current = index;
    return true;
}

void RecordingPrintSurface::setPaperSize(int code)
{
    log(QStringLiteral("setPaperSize %1").arg(code));
    // A code with no known page size is logged, but the paper stays as it was.
    if (pageSizeForPaperCode(code) != QPageSize::Custom)
        m_paperCode = code;
}

void RecordingPrintSurface::setOrientation(int orientation)
{
    log(QStringLiteral("setOrientation %1").arg(orientation));
    // Any other value is logged and ignored.
    if (orientation == Portrait || orientation == Landscape)
        m_orientation = orientation;
}

void RecordingPrintSurface::setCopies(int copies)
{
    log(QStringLiteral("setCopies %1").arg(copies));
    // Zero or a negative count is recorded as 1 copy.
    m_copies = std::max(1, copies);
}

void RecordingPrintSurface::setLeftOffset(int twips)
{
    log(QStringLiteral("setLeftOffset %1").arg(twips));
    m_leftOffset = twips;
}

int RecordingPrintSurface::scaleWidth() const
{
    // Landscape swaps the sides. The default 11520 x 15120 then reads 15120 wide.
    return m_orientation == Landscape ? m_height : m_width;
}

int RecordingPrintSurface::scaleHeight() const
{
    return m_orientation == Landscape ? m_width : m_height;
}

void RecordingPrintSurface::setFontSize(double points)
{
    log(QStringLiteral("setFontSize %1").arg(points));
    // Sizes outside (0, 2000) are logged but keep the previous size.
    if (points > 0 && points < 2000)
        m_fontSize = points;
}

void RecordingPrintSurface::setBold(bool bold)
{
    log(QStringLiteral("setBold %1").arg(bold ? 1 : 0));
    m_bold = bold;
}

void RecordingPrintSurface::setTextColor(const QColor &color)
{
    log(QStringLiteral("setTextColor %1").arg(colorName(color)));
    // An invalid colour is logged but does not replace the current one.
    if (color.isValid())
        m_color = color;
}

void RecordingPrintSurface::setCurrentY(int twips)
{
    log(QStringLiteral("setCurrentY %1").arg(twips));
    m_y = twips;
}

int RecordingPrintSurface::lineHeight() const
{
    // 10 pt gives 230 twips and 12 pt gives 276, whatever the machine's fonts.
    return qRound(m_fontSize * 23.0);
}

void RecordingPrintSurface::printLine(const QList<LineItem> &items)
{
    QStringList parts;
    for (const LineItem &i : items)
        parts << QStringLiteral("%1:%2").arg(i.column).arg(quoted(i.text));
    const int lh = lineHeight();
    // A line breaks to a new page only when it has items, y is past the top and it would cross the
    // bottom. At the default portrait height of 15120 and 10 pt, y = 14900 gives 14900 + 230 >
    // 15120, so the line goes to y 0 of the next page. A line at the top prints even when taller
    // than the page, and an empty line never breaks a page.
    if (!items.isEmpty() && m_y > 0 && m_y + lh > scaleHeight())
        newPage();
    // The call is logged after any page break, so page and y show where the line actually landed.
    log(QStringLiteral("printLine page=%1 y=%2 offset=%3 size=%4%5 color=%6 [%7]")
            .arg(m_page).arg(m_y).arg(m_leftOffset).arg(m_fontSize)
            .arg(m_bold ? QStringLiteral(" bold") : QString(), colorName(m_color), parts.join(u' ')));
    lines.append(TextLine{m_page, m_y, m_leftOffset, m_fontSize, m_bold, m_color, items});
    m_y += lh;
}

void RecordingPrintSurface::drawLine(QPoint from, QPoint to, const QColor &color)
{
    log(QStringLiteral("drawLine page=%1 %2,%3 to %4,%5 offset=%6 color=%7")
            .arg(m_page).arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y()).arg(m_leftOffset)
            .arg(colorName(color)));
    // Drawing moves neither y nor the page; it records the offset in force.
    drawnLines.append(DrawnLine{m_page, from, to, color, m_leftOffset});
}

void RecordingPrintSurface::newPage()
{
    log(QStringLiteral("newPage"));
    ++m_page;
    m_y = 0;
}

void RecordingPrintSurface::endDocument()
{
    log(QStringLiteral("endDocument"));
    // Only an open job becomes a Document, with the page count reached. The reset below runs
    // either way, so a second endDocument in a row records nothing.
    if (jobOpen())
        documents.append(Document{printers().value(m_current), m_page, lines, drawnLines});
    lines.clear();
    drawnLines.clear();
    m_page = 1;
    m_y = 0;
}

void RecordingPrintSurface::printComposition(const PageComposition &composition)
{
    // Open text output is closed first, so it is not mixed with the composition's printer
    // settings.
    if (jobOpen())
        endDocument();
    log(QStringLiteral("printComposition printer=%1 paper=%2 orientation=%3 copies=%4 elements=%5")
            .arg(quoted(printers().value(m_current))).arg(m_paperCode).arg(m_orientation)
            .arg(m_copies).arg(composition.count()));
    compositions.append(PrintedComposition{composition, printers().value(m_current), m_paperCode,
                                           m_orientation, m_copies});
}

QString RecordingPrintSurface::dump() const
{
    // The result always ends with a new line, and is a single new line when nothing was called.
    return calls.join(u'\n') + u'\n';
}

void RecordingPrintSurface::clear()
{
    // Only the recordings and the page position are reset; the printer, paper, font and colour
    // settings stay.
    lines.clear();
    drawnLines.clear();
    documents.clear();
    compositions.clear();
    calls.clear();
    m_page = 1;
    m_y = 0;
}

} // namespace stockora::test
