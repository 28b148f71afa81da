#pragma once
#include "store/Seams.h"
#include "ui/print/PageComposition.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QMdiArea;

namespace stockora {

// A document to print: its pages, or the function that builds them when the printing window
// opens it (a DbError thrown there is shown and nothing is printed).
struct ReportToPrint
{
    QString name;                                  // the hosted child's title
    QList<PageComposition> pages;
    std::function<QList<PageComposition>()> build; // used when set, instead of pages
    int orientation = 0;                           // PrintSurface::Portrait/Landscape; 0 leaves it
    int paperSize = 0;                             // paper code set before every page; 0 leaves it
    // Starts the close timer once the document is printed (the purchasing documents and the
    // pricing report); the sales documents print several and close the window themselves.
    bool closeWhenPrinted = true;
};

// "Printing ......": the unobtrusive window (minimized, disabled) that hosts one document while
// it prints, page by page, through the print surface. It deletes itself when it closes.
//
// Use: set ReportToOpen, then open(); later documents go through PrintAnotherReport(). The
// close timer CloseViewer (200 ms) closes the window once started.
//
// When the current printer is the built-in "PDF" printer and a page produced no file, the
// operator is told; failures of real printers are not reported.
class ReportViewer : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int CloseDelayMs = 200;

    explicit ReportViewer(const Services &services);

    // The document the next open() or PrintAnotherReport() prints.
    ReportToPrint ReportToOpen;
    QTimer CloseViewer;

    // Shows the window minimized and disabled and prints ReportToOpen. False when nothing was
    // printed (the document failed to build, had no page, or the PDF file was not written).
    bool open();
    // Prints ReportToOpen again in the window that is already open.
    bool PrintAnotherReport();
    // Starts CloseViewer.
    void startCloseViewer();

    // The PDF files the pages went to, when the current printer is the "PDF" printer.
    QStringList pdfFiles() const { return m_pdfFiles; }
    int printedPages() const { return m_printedPages; }

    // The message shown when the "PDF" printer wrote no file for a page.
    static QString pdfFailedMessage(const QString &folder);

    // Sets ReportToOpen, opens a new printing window and returns it (it may already be closing).
    static QPointer<ReportViewer> print(const Services &services, ReportToPrint report);

signals:
    void reportPrinted(const QString &name, int pages);
    void reportFailed(const QString &name);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool printReport();

    Services m_services;
    QMdiArea *m_area = nullptr;
    QPointer<QWidget> m_returnTo; // the window that was active when printing began
    QStringList m_pdfFiles;
    int m_printedPages = 0;
};

} // namespace stockora
