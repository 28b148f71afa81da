/*
 * Implements the print surface with Qt printing: the sorted installed printers, then a PDF printer
 * at index m_installed.size() that writes files into m_pdfFolder. m_layout holds the current
 * printer's page layout and is copied into every QPrinter that makePrinter creates. Text lines,
 * rules and page breaks open one job on demand (m_job with m_painter, scaled to twips) and keep it
 * open until endDocument, a change of printer, printComposition or destruction closes it. A
 * composition always prints as a job of its own with a local painter. A PDF is written as a
 * ".part" file and renamed only once it has ended without error.
 */
#include "ui/print/QtPrintSurface.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace stockora {

namespace {

// Points times 20 gives twips, so a printable width of 576 pt is 11520 twips.
constexpr double TwipsPerInch = 1440.0;
// Divided by 20, this gives an 18 pt margin on each side of the PDF page.
constexpr int PdfMarginTwips = 360; // a quarter inch, like a typical printer's unprintable edge
// The painter is scaled to twips, so this pen width stays the same thickness at any printer
// resolution.
constexpr int RuleWidth = 15;       // twips: the classic one-pixel line

QString textFontFamily() { return QStringLiteral("Arial"); }

} // namespace

QtPrintSurface::QtPrintSurface(const QString &pdfFolder)
    : m_pdfFolder(pdfFolder)
{
    m_installed = QPrinterInfo::availablePrinterNames();
    m_installed.removeAll(QString());
    // Names are compared without case, with a case-sensitive comparison to break ties, so the
    // printer indexes do not depend on the order the system reports them in.
    std::sort(m_installed.begin(), m_installed.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    m_installed.removeDuplicates();
    const int def = int(m_installed.indexOf(QPrinterInfo::defaultPrinterName()));
    // When there is no default printer, or it is not in the list, the PDF printer becomes current.
    m_current = def >= 0 && !QPrinterInfo::defaultPrinterName().isEmpty() ? def : int(m_installed.size());
    resetLayoutForCurrentPrinter();
}

QtPrintSurface::~QtPrintSurface()
{
    // Closes any open job, so its pages are spooled or its PDF is renamed.
    endDocument();
}

QStringList QtPrintSurface::printers() const
{
    return m_installed + QStringList{PdfPrinterName};
}

bool QtPrintSurface::selectPrinter(int index)
{
    // Index m_installed.size() is the PDF printer, so it passes this check.
    if (index < 0 || index > int(m_installed.size()))
        return false;
    // Selecting the current printer again keeps an open job. Otherwise the job ends on the old
    // printer, and paper size and margins come from the new printer's defaults; only orientation
    // carries over.
    if (index != m_current) {
        endDocument();
        const int orientationBefore = orientation();
        m_current = index;
        resetLayoutForCurrentPrinter();
        setOrientation(orientationBefore);
    }
    return true;
}

void QtPrintSurface::resetLayoutForCurrentPrinter()
{
    if (isPdfPrinter()) {
        const QMarginsF margins(PdfMarginTwips / 20.0, PdfMarginTwips / 20.0, PdfMarginTwips / 20.0,
                                PdfMarginTwips / 20.0);
        m_layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, margins,
                               QPageLayout::Point);
    } else {
        // The new printer's driver supplies the default layout. An invalid layout falls back to
        // portrait Letter with no margins.
        QPrinter probe(QPrinterInfo::printerInfo(m_installed.value(m_current)), QPrinter::HighResolution);
        m_layout = probe.pageLayout();
        if (!m_layout.isValid())
            m_layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    }
    // m_paperCode is 0 when the printer's paper has no code.
    m_paperCode = paperCodeForPageSize(m_layout.pageSize().id());
}

void QtPrintSurface::setPaperSize(int code)
{
    const QPageSize::PageSizeId id = pageSizeForPaperCode(code);
    if (id == QPageSize::Custom)
        return;
    // The margins are kept when the paper changes.
    m_layout.setPageSize(QPageSize(id), m_layout.margins());
    m_paperCode = code;
    if (m_job)
        m_job->setPageLayout(m_layout); // takes effect from the next page
}

void QtPrintSurface::setOrientation(int orientation)
{
    if (orientation != Portrait && orientation != Landscape)
        return;
    m_layout.setOrientation(orientation == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (m_job)
        m_job->setPageLayout(m_layout);
}

int QtPrintSurface::orientation() const
{
    return m_layout.orientation() == QPageLayout::Landscape ? Landscape : Portrait;
}

void QtPrintSurface::setCopies(int copies)
{
    // Copies are read only when a printer is made, so a change affects jobs started afterwards.
    m_copies = std::max(1, copies);
}

int QtPrintSurface::scaleWidth() const
{
    // Follows orientation and margins: Letter with 18 pt margins gives 11520 wide and 15120 high
    // in portrait.
    return qRound(m_layout.paintRect(QPageLayout::Point).width() * 20.0);
}

int QtPrintSurface::scaleHeight() const
{
    return qRound(m_layout.paintRect(QPageLayout::Point).height() * 20.0);
}

void QtPrintSurface::setFontSize(double points)
{
    // Sizes that are zero, negative or 2000 and above are ignored, and the last valid size is
    // kept.
    if (points > 0 && points < 2000)
        m_fontSize = points;
}

void QtPrintSurface::setTextColor(const QColor &color)
{
    if (color.isValid())
        m_textColor = color;
}

QFont QtPrintSurface::textFont() const
{
    return twipsFont(textFontFamily(), m_fontSize, m_bold);
}

double QtPrintSurface::columnWidth() const
{
    // The font is sized in twips, so these metrics, and lineHeight's, come out in twips.
    return QFontMetricsF(textFont()).averageCharWidth();
}

double QtPrintSurface::lineHeight() const
{
    return QFontMetricsF(textFont()).height();
}

std::unique_ptr<QPrinter> QtPrintSurface::makePrinter(QString *pdfFile) const
{
    std::unique_ptr<QPrinter> printer;
    // An empty pdfFile afterwards marks a job sent to a real printer. A null result means the
    // folder could not be made or the printer is invalid.
    pdfFile->clear();
    if (isPdfPrinter()) {
        if (!QDir().mkpath(m_pdfFolder))
            return nullptr;
        const QDir dir(m_pdfFolder);
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        QString path;
        do {
            // Millisecond stamp plus a counter that grows across jobs. The loop skips a name if
            // either the final file or its ".part" file exists.
            path = dir.filePath(QStringLiteral("job-%1-%2.pdf").arg(stamp).arg(++m_jobCounter));
        } while (QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral(".part")));
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        // Written under a temporary name; finishJob gives it its name once it is complete.
        printer->setOutputFileName(path + QStringLiteral(".part"));
        *pdfFile = path;
    } else {
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(m_installed.value(m_current)),
                                             QPrinter::HighResolution);
        if (!printer->isValid())
            return nullptr;
    }
    printer->setCreator(QStringLiteral("Stockora"));
    printer->setDocName(QStringLiteral("Stockora"));
    // Makes the painter's origin the printable area's corner, where the surface's coordinates
    // start.
    printer->setFullPage(false);
    printer->setPageLayout(m_layout);
    printer->setCopyCount(m_copies);
    return printer;
}

bool QtPrintSurface::beginTextJob()
{
    // An open job is reused, so every line of a document goes into one job.
    if (m_job)
        return m_painter.isActive();
    m_job = makePrinter(&m_jobFile);
    if (!m_job)
        return false;
    if (!m_painter.begin(m_job.get())) {
        // Drops the printer and removes the ".part" file that was started.
        finishJob(m_painter, m_job, m_jobFile);
        return false;
    }
    // From here on the painter draws in twips from the printable area's top-left corner.
    m_painter.scale(m_job->logicalDpiX() / TwipsPerInch, m_job->logicalDpiY() / TwipsPerInch);
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    return true;
}

void QtPrintSurface::finishJob(QPainter &painter, std::unique_ptr<QPrinter> &printer, const QString &pdfFile)
{
    // The PDF counts as done only if the painter was active and ended without error.
    const bool ok = painter.isActive() && painter.end();
    printer.reset();
    if (pdfFile.isEmpty())
        return;
    const QString part = pdfFile + QStringLiteral(".part");
    // On failure the partial file is deleted and m_lastJobFile keeps the previous job's file.
    if (ok && QFile::rename(part, pdfFile))
        m_lastJobFile = pdfFile;
    else
        QFile::remove(part);
}

void QtPrintSurface::overflowCheck(double lh)
{
    // A page with m_y at 0 never breaks, so a line taller than the page cannot start endless blank
    // pages. With a height of 15120, m_y at 15000 and a line height of 276, a new page starts.
    if (m_y > 0 && m_y + lh > scaleHeight())
        newPage();
}

void QtPrintSurface::printLine(const QList<LineItem> &items)
{
    const QFont font = textFont();
    const QFontMetricsF fm(font);
    const double lh = fm.height();
    const double cw = fm.averageCharWidth();
    // An empty list opens no job and checks no overflow; it only moves down one line.
    if (!items.isEmpty()) {
        overflowCheck(lh);
        // Positions and m_y advance even when no job could open, so page counting matches a real
        // print.
        const bool drawing = beginTextJob();
        if (drawing) {
            m_painter.setFont(font);
            m_painter.setPen(m_textColor);
        }
        double cursor = m_leftOffset; // end of the text already on this line
        bool lineStarted = false;
        for (const LineItem &item : items) {
            // Columns below 1 count as 1. With a character width of 100 and an offset of -200,
            // column 11 lands at x = 800.
            const double x = m_leftOffset + (std::max(1, item.column) - 1) * cw;
            // The first item never wraps. If "Hello world" ends at 1100, a following item at
            // column 5 (x = 400) moves down one line before it is drawn.
            if (lineStarted && x < cursor) {
                m_y += qRound(lh);
                overflowCheck(lh);
            }
            if (drawing)
                m_painter.drawText(QPointF(x, m_y + fm.ascent()), item.text);
            cursor = x + fm.horizontalAdvance(item.text);
            lineStarted = true;
        }
    }
    m_y += qRound(lh);
}

void QtPrintSurface::drawLine(QPoint from, QPoint to, const QColor &color)
{
    if (!beginTextJob())
        return;
    // An invalid colour draws black. save and restore keep the text pen in place for later lines.
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    pen.setWidthF(RuleWidth);
    m_painter.save();
    m_painter.setPen(pen);
    // The left offset moves only x, as it does for text.
    m_painter.drawLine(QPointF(from.x() + m_leftOffset, from.y()), QPointF(to.x() + m_leftOffset, to.y()));
    m_painter.restore();
}

void QtPrintSurface::newPage()
{
    if (beginTextJob())
        m_job->newPage();
    // The page count and m_y advance even when no job could be opened.
    ++m_page;
    m_y = 0;
}

void QtPrintSurface::endDocument()
{
    if (m_job)
        finishJob(m_painter, m_job, m_jobFile);
    m_jobFile.clear();
    // The next job starts again at page 1 at the top.
    m_page = 1;
    m_y = 0;
}

void QtPrintSurface::printComposition(const PageComposition &composition)
{
    // Any open text pages are finished first, so they print before the composition and not on the
    // same sheet.
    endDocument();
    QString pdfFile;
    std::unique_ptr<QPrinter> printer = makePrinter(&pdfFile);
    if (!printer)
        return;
    QPainter painter;
    if (!painter.begin(printer.get())) {
        finishJob(painter, printer, pdfFile); // removes what was started
        return;
    }
    const QSize page = composition.pageSize();
    QRectF target(0, 0, page.width() * printer->logicalDpiX() / TwipsPerInch,
                  page.height() * printer->logicalDpiY() / TwipsPerInch);
    // Physical size where it fits; a page larger than the printable area (the business
    // documents are a little wider than Letter less its margins) is shrunk evenly, so that
    // nothing falls off the sheet.
    const qreal fit = std::min({1.0, printer->width() / target.width(), printer->height() / target.height()});
    // Twips times dpi / 1440 gives pixels. At 600 dpi a 12540-twip width is 5225 px; with a 4500
    // px printable width, fit is about 0.86, and the height shrinks by the same factor.
    target.setSize(target.size() * fit);
    // A printer that cannot make copies itself (the PDF file) gets one sheet per copy.
    const int sheets = printer->supportsMultipleCopies() ? 1 : m_copies;
    // Each copy after the first goes on a fresh sheet.
    for (int i = 0; i < sheets; ++i) {
        if (i > 0)
            printer->newPage();
        renderComposition(painter, composition, target);
    }
    // Ends the job and, for PDF, gives the file its final name.
    finishJob(painter, printer, pdfFile);
}

} // namespace stockora
