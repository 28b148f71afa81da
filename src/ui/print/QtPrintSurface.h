#pragma once
#include "ui/print/PrintSurface.h"

#include <QPageLayout>
#include <QPainter>

#include <memory>

class QPrinter;

namespace stockora {

// The print surface over Qt PrintSupport. The installed printers (QPrinterInfo, sorted by
// name, read once when constructed) come first, then the built-in "PDF" printer, which writes
// every job as its own PDF file into the folder given here (the program passes
// "<program folder>/PDF/"; the folder is made when missing). The PDF printer's paper is US
// Letter with quarter-inch margins unless the page settings say otherwise, so its files do
// not depend on the machine's locale.
class QtPrintSurface : public PrintSurface
{
public:
    static inline const QString PdfPrinterName = QStringLiteral("PDF");

    explicit QtPrintSurface(const QString &pdfFolder);
    ~QtPrintSurface() override;

    QStringList printers() const override;
    bool selectPrinter(int index) override;
    int currentPrinterIndex() const override { return m_current; }

    void setPaperSize(int code) override;
    int paperSize() const override { return m_paperCode; }
    void setOrientation(int orientation) override;
    int orientation() const override;
    void setCopies(int copies) override;
    int copies() const override { return m_copies; }

    void setLeftOffset(int twips) override { m_leftOffset = twips; }
    int leftOffset() const override { return m_leftOffset; }
    int scaleWidth() const override;
    int scaleHeight() const override;

    void setFontSize(double points) override;
    double fontSize() const override { return m_fontSize; }
    void setBold(bool bold) override { m_bold = bold; }
    bool bold() const override { return m_bold; }
    void setTextColor(const QColor &color) override;
    QColor textColor() const override { return m_textColor; }
    void setCurrentY(int twips) override { m_y = twips; }
    int currentY() const override { return m_y; }
    void printLine(const QList<LineItem> &items) override;
    void drawLine(QPoint from, QPoint to, const QColor &color) override;

    int pageNumber() const override { return m_page; }
    void newPage() override;
    void endDocument() override;

    void printComposition(const PageComposition &composition) override;

    // The PDF file the last finished job of the "PDF" printer went to (empty before any).
    QString lastJobFile() const { return m_lastJobFile; }
    QString pdfFolder() const { return m_pdfFolder; }
    bool isPdfPrinter() const { return m_current == int(m_installed.size()); }

    // The text-line font's metrics in twips: one column and one line.
    double columnWidth() const;
    double lineHeight() const;

private:
    std::unique_ptr<QPrinter> makePrinter(QString *pdfFile) const;
    bool beginTextJob();
    void finishJob(QPainter &painter, std::unique_ptr<QPrinter> &printer, const QString &pdfFile);
    QFont textFont() const;
    void resetLayoutForCurrentPrinter();
    void overflowCheck(double lineHeight);

    QString m_pdfFolder;
    QStringList m_installed;
    int m_current = 0;
    QPageLayout m_layout;
    int m_paperCode = 0;
    int m_copies = 1;

    int m_leftOffset = 0;
    double m_fontSize = 10;
    bool m_bold = false;
    QColor m_textColor = Qt::black;
    int m_y = 0;
    int m_page = 1;

    std::unique_ptr<QPrinter> m_job;
    QString m_jobFile;
    QPainter m_painter;
    QString m_lastJobFile;
    mutable int m_jobCounter = 0;
};

} // namespace stockora
