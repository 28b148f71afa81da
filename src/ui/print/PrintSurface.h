#pragma once
#include "ui/print/PageComposition.h"

#include <QColor>
#include <QList>
#include <QPageSize>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace stockora {

// One piece of a printed text line: text placed at a 1-based character column. Column n starts
// (n - 1) average character widths of the current font right of the origin.
struct LineItem {
    int column = 1;
    QString text;
    friend bool operator==(const LineItem &, const LineItem &) = default;
};

// The seam every paper document prints through. Coordinates are twips from the
// top-left corner of the printable area, moved by the left offset. Callers treat every
// operation as synchronous and ignore failure: an implementation never throws, and a page
// that fails to print is lost without a message.
class PrintSurface
{
public:
    static constexpr int PaperLetter = 1;
    static constexpr int Portrait = 1;
    static constexpr int Landscape = 2;

    virtual ~PrintSurface() = default;

    // 1-2. Printers: the installed printers' device names in a fixed order, then the built-in
    // "PDF" printer. An index outside the list leaves the current printer unchanged (false).
    virtual QStringList printers() const = 0;
    virtual bool selectPrinter(int index) = 0;
    virtual int currentPrinterIndex() const = 0;
    QString currentPrinterName() const { return printers().value(currentPrinterIndex()); }

    // 3. Page settings of the current printer. Paper codes: 1 = US Letter (others as the classic
    // printer object numbers them; unknown codes are ignored). Orientation 1 = portrait,
    // 2 = landscape (others ignored). Copies below 1 become 1.
    virtual void setPaperSize(int code) = 0;
    virtual int paperSize() const = 0;
    virtual void setOrientation(int orientation) = 0;
    virtual int orientation() const = 0;
    virtual void setCopies(int copies) = 0;
    virtual int copies() const = 0;

    // 4. Coordinates. The left offset moves the origin of later text and lines (-200 puts x = 0
    // 200 twips left of the printable area). Scale width and height: the printable area in twips.
    virtual void setLeftOffset(int twips) = 0;
    virtual int leftOffset() const = 0;
    virtual int scaleWidth() const = 0;
    virtual int scaleHeight() const = 0;

    // 5. Text lines.
    virtual void setFontSize(double points) = 0;
    virtual double fontSize() const = 0;
    virtual void setBold(bool bold) = 0;
    virtual bool bold() const = 0;
    virtual void setTextColor(const QColor &color) = 0;
    virtual QColor textColor() const = 0;
    virtual void setCurrentY(int twips) = 0;
    virtual int currentY() const = 0;
    // Prints the items at their columns on the line at currentY() and moves currentY() down by
    // one line height; no items just ends the line. A line that would pass the bottom of the
    // page starts a new page first. An item whose column lies left of the text already on the
    // line goes to the next line, as on the classic printer object.
    virtual void printLine(const QList<LineItem> &items) = 0;
    // 6. A straight line in the current coordinates.
    virtual void drawLine(QPoint from, QPoint to, const QColor &color) = 0;

    // The page being printed, 1-based.
    virtual int pageNumber() const = 0;
    virtual void newPage() = 0;
    // 7. Ends the current text job and hands it to the spooler (nothing printed: nothing sent).
    virtual void endDocument() = 0;

    // 8. Ends any open text job, then prints the composition at its physical size on one sheet
    // of the current printer as a job of its own.
    virtual void printComposition(const PageComposition &composition) = 0;
};

// Paper codes as the classic printer object numbers them (1 = Letter, 5 = Legal, 9 = A4, ...).
// Returns QPageSize::Custom for a code that is not known.
QPageSize::PageSizeId pageSizeForPaperCode(int code);
// The code of a page size, or 0 when it has none.
int paperCodeForPageSize(QPageSize::PageSizeId id);

} // namespace stockora
