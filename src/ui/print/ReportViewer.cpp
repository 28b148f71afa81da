/*
 * Prints one document in a small window that sits minimized and disabled while the pages go to the
 * print surface. print() builds the window, stores the document in ReportToOpen and calls open().
 * open() remembers the active window and calls printReport(), which PrintAnotherReport() also uses
 * for later documents. printReport() gets the pages, or builds them, and hosts a labelled child
 * while they print. On the "PDF" printer it checks that each page wrote a new file. It then emits
 * reportPrinted or reportFailed and may start the close timer. When the window closes, closeEvent
 * gives focus back to the remembered window.
 */
#include "ui/print/ReportViewer.h"

#include "store/Database.h"
#include "ui/print/QtPrintSurface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <exception>

namespace stockora {

ReportViewer::ReportViewer(const Services &services)
    : QMainWindow(nullptr)
    , m_services(services)
{
    // The window deletes itself once closed, so callers keep it only through a QPointer, as
    // print() returns it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Showing does not take focus away from the window the operator was working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Printing ......"));
    m_area = new QMdiArea;
    setCentralWidget(m_area);
    resize(320, 200);

    // One shot CloseDelayMs after startCloseViewer(); the close then deletes the window through
    // WA_DeleteOnClose.
    CloseViewer.setSingleShot(true);
    CloseViewer.setInterval(CloseDelayMs);
    connect(&CloseViewer, &QTimer::timeout, this, &QWidget::close);
}

QString ReportViewer::pdfFailedMessage(const QString &folder)
{
    return QStringLiteral("The document could not be written as a PDF file in\n") + QDir::toNativeSeparators(folder)
        + QStringLiteral("\nCheck that this folder exists and that it can be written to.");
}

bool ReportViewer::open()
{
    // Taken before this window shows, so closeEvent can hand focus back; the QPointer turns null
    // if that window is deleted meanwhile.
    m_returnTo = QApplication::activeWindow();
    setEnabled(false);
    showMinimized();
    return printReport();
}

bool ReportViewer::PrintAnotherReport()
{
    return printReport();
}

void ReportViewer::closeEvent(QCloseEvent *event)
{
    // The operator goes on where printing started: a window system that activated this window
    // (or none, once it is gone) would leave the keys going nowhere.
    if (m_returnTo && m_returnTo != this && m_returnTo->isVisible()) {
        QWidget *back = m_returnTo;
        // Queued so it runs after this close has finished; with back as context, the call is
        // dropped if that window is destroyed first.
        QTimer::singleShot(0, back, [back] { back->activateWindow(); });
    }
    QMainWindow::closeEvent(event);
}

void ReportViewer::startCloseViewer()
{
    CloseViewer.start();
}

QPointer<ReportViewer> ReportViewer::print(const Services &services, ReportToPrint report)
{
    QPointer<ReportViewer> viewer = new ReportViewer(services);
    viewer->ReportToOpen = std::move(report);
    viewer->open();
    return viewer;
}

bool ReportViewer::printReport()
{
    // A copy, so the document stays fixed for the whole call even if ReportToOpen is replaced
    // meanwhile, for example by a slot of the signals emitted in finish.
    const ReportToPrint report = ReportToOpen;
    // Every exit goes through here, so each call emits exactly one of the two signals. When
    // closeWhenPrinted is set, the close timer starts after a failure as well.
    auto finish = [&](bool printed) {
        if (printed)
            emit reportPrinted(report.name, m_printedPages);
        else
            emit reportFailed(report.name);
        if (report.closeWhenPrinted)
            startCloseViewer();
        return printed;
    };

    QList<PageComposition> pages = report.pages;
    if (report.build) {
        QString error;
        try {
            // The built pages replace report.pages; a DbError or standard exception leaves error
            // set and nothing is printed.
            pages = report.build();
        } catch (const DbError &e) {
            error = e.text();
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        if (!error.isNull()) {
            if (m_services.prompter)
                m_services.prompter->message(error, Prompter::Buttons::Ok, Prompter::Icon::None);
            return finish(false);
        }
    }
    PrintSurface *printer = m_services.printer;
    // Having no surface, or no pages after building, counts as a failure.
    if (!printer || pages.isEmpty())
        return finish(false);

    // The hosted document, for as long as it prints.
    auto *child = new QLabel(report.name);
    child->setAlignment(Qt::AlignCenter);
    QMdiSubWindow *sub = m_area->addSubWindow(child);
    sub->setWindowTitle(report.name);
    sub->show();

    // Orientation is set once for the whole document, while the paper size is set again before
    // each page.
    if (report.orientation > 0)
        printer->setOrientation(report.orientation);
    // Null for any other surface; the per-page PDF check is then skipped.
    auto *qtPrinter = dynamic_cast<QtPrintSurface *>(printer);
    // Reset on every call, while m_pdfFiles keeps growing across calls of the same window.
    m_printedPages = 0;
    bool ok = true;
    for (const PageComposition &page : pages) {
        if (report.paperSize > 0)
            printer->setPaperSize(report.paperSize);
        // A PDF page counts only if lastJobFile changes. For example, if it reads "a.pdf" both
        // before and after, no file was written, so a warning is shown and the loop stops.
        const QString before = qtPrinter ? qtPrinter->lastJobFile() : QString();
        printer->printComposition(page);
        if (qtPrinter && qtPrinter->isPdfPrinter()) {
            const QString written = qtPrinter->lastJobFile();
            if (written.isEmpty() || written == before) {
                if (m_services.prompter)
                    m_services.prompter->message(pdfFailedMessage(qtPrinter->pdfFolder()), Prompter::Buttons::Ok,
                                                 Prompter::Icon::Warning);
                ok = false;
                // Pages after the failed one are not printed; m_printedPages holds the count that
                // got through.
                break;
            }
            m_pdfFiles << written;
        }
        ++m_printedPages;
    }

    m_area->removeSubWindow(sub);
    // Deleting the subwindow also frees the label it hosts.
    delete sub;
    return finish(ok);
}

} // namespace stockora
