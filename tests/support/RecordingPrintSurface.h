#pragma once
#include "ui/print/PrintSurface.h"

#include <QList>
#include <QStringList>

namespace stockora::test {

// The scripted print surface: records every call instead of printing. Text lines advance by a
// fixed line height (round(size * 23) twips, about what a 10 pt sans serif line takes) so that
// positions are exact and machine-independent; the page is scaleWidth() x scaleHeight()
// (default: Letter less quarter-inch margins, 11520 x 15120) and overflows like the real one.
class RecordingPrintSurface : public PrintSurface
{
public:
    struct TextLine {
        int page = 1;
        int y = 0;
        int leftOffset = 0;
        double fontSize = 10;
        bool bold = false;
        QColor color;
        QList<LineItem> items; // empty: an empty line
    };
    struct DrawnLine {
        int page = 1;
        QPoint from;
        QPoint to;
        QColor color;
        int leftOffset = 0;
    };
    struct PrintedComposition {
        PageComposition composition;
        QString printer;
        int paperSize = 0;
        int orientation = 1;
        int copies = 1;
    };
    struct Document { // one ended text job
        QString printer;
        int pages = 1;
        QList<TextLine> lines;
        QList<DrawnLine> drawnLines;
    };

    explicit RecordingPrintSurface(const QStringList &installedPrinters = {});

    // The installed printers; printers() adds "PDF" after them. Selection falls back to "PDF"
    // when the current index no longer exists.
    void setInstalledPrinters(const QStringList &names);
    void setScaleSize(int widthTwips, int heightTwips);

    QStringList printers() const override;
    bool selectPrinter(int index) override;
    int currentPrinterIndex() const override { return m_current; }

    void setPaperSize(int code) override;
    int paperSize() const override { return m_paperCode; }
    void setOrientation(int orientation) override;
    int orientation() const override { return m_orientation; }
    void setCopies(int copies) override;
    int copies() const override { return m_copies; }

    void setLeftOffset(int twips) override;
    int leftOffset() const override { return m_leftOffset; }
    int scaleWidth() const override;
    int scaleHeight() const override;

    void setFontSize(double points) override;
    double fontSize() const override { return m_fontSize; }
    void setBold(bool bold) override;
    bool bold() const override { return m_bold; }
    void setTextColor(const QColor &color) override;
    QColor textColor() const override { return m_color; }
    void setCurrentY(int twips) override;
    int currentY() const override { return m_y; }
    void printLine(const QList<LineItem> &items) override;
    void drawLine(QPoint from, QPoint to, const QColor &color) override;

    int pageNumber() const override { return m_page; }
    void newPage() override;
    void endDocument() override;
    void printComposition(const PageComposition &composition) override;

    int lineHeight() const;

    // What was recorded.
    QList<TextLine> lines;          // of the open text job
    QList<DrawnLine> drawnLines;    // of the open text job
    QList<Document> documents;      // ended text jobs, in order
    QList<PrintedComposition> compositions;
    QStringList calls;              // every call in order, one readable line each

    // The recorded calls as text (calls joined by new lines), for golden files.
    QString dump() const;
    void clear();

private:
    void log(const QString &line) { calls << line; }
    bool jobOpen() const { return !lines.isEmpty() || !drawnLines.isEmpty() || m_page > 1; }

    QStringList m_installed;
    int m_current = 0;
    int m_paperCode = 1;
    int m_orientation = 1;
    int m_copies = 1;
    int m_width = 11520;
    int m_height = 15120;
    int m_leftOffset = 0;
    double m_fontSize = 10;
    bool m_bold = false;
    QColor m_color = Qt::black;
    int m_y = 0;
    int m_page = 1;
};

} // namespace stockora::test
