/*
 * Wires the menu's CSV entries to their work for the three tables, each run through the main
 * window's runGuarded. Import asks for a file, previews it, and shows one CsvImportWindow at a
 * time over the main window. Export asks where to save and writes the file at once under a
 * progress window. The controller is a child of the main window and tracks the open import window
 * through a QPointer, which reads null again once that window is destroyed. The window's imported
 * signal makes the tabs reread their lists and the shown item.
 */
#include "maintenance/CsvController.h"

#include "maintenance/CsvImportWindow.h"
#include "store/Session.h"
#include "ui/ModalByConvention.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QProgressDialog>

namespace stockora {

namespace {
// The tables whose entries the constructor looks up in the menu; a table missing here gets no
// connection.
const CsvTransfer::Table kTables[] = {CsvTransfer::Table::Items, CsvTransfer::Table::Customers, CsvTransfer::Table::Vendors};
// Passed as it stands to both the open and the save chooser.
const QString kFilter = QStringLiteral("CSV files (*.csv)|*.csv|All files (*)|*");
} // namespace

// The text is also the key the constructor looks the action up by, so it must match the menu's
// entry exactly: Items gives "Import Items (CSV)".
QString CsvController::importEntry(CsvTransfer::Table table)
{
    return QStringLiteral("Import %1 (CSV)").arg(CsvTransfer::tableWord(table));
}

QString CsvController::exportEntry(CsvTransfer::Table table)
{
    return QStringLiteral("Export %1 (CSV)").arg(CsvTransfer::tableWord(table));
}

CsvController::CsvController(MainWindow &main, Session &session, const Services &services)
    : QObject(&main)
    , m_main(main)
    , m_session(session)
    , m_services(services)
{
    for (const CsvTransfer::Table table : kTables) {
        // A menu without the entry yields null and the entry is just left unconnected; the table
        // is captured by value so each lambda keeps its own.
        if (QAction *entry = main.menuAction(importEntry(table)))
            connect(entry, &QAction::triggered, this, [this, table] { m_main.runGuarded([this, table] { importFrom(table); }); });
        if (QAction *entry = main.menuAction(exportEntry(table)))
            connect(entry, &QAction::triggered, this, [this, table] { m_main.runGuarded([this, table] { exportTo(table); }); });
    }
}

CsvImportWindow *CsvController::window() const
{
    return m_window;
}

void CsvController::importFrom(CsvTransfer::Table table)
{
    // Only one import window at a time: while it is open a second trigger brings it forward
    // instead of choosing another file.
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    // Without a file chooser there is nothing to import from, so the entry does nothing.
    if (!m_services.files)
        return;
    const QString title = importEntry(table);
    const QString file = m_services.files->openFile(title, kFilter, QDir::homePath());
    // An empty name means the chooser was cancelled.
    if (file.isEmpty())
        return;
    // A file that cannot be read, is not UTF-8, or has no name column stops here with the reason,
    // before any window is made.
    const CsvTransfer::Preview preview = CsvTransfer::preview(file, table);
    if (!preview.error.isEmpty()) {
        m_services.prompter->message(preview.error, Prompter::Buttons::Ok, Prompter::Icon::Warning, title);
        return;
    }
    // No parent, so the window is top-level; it deletes itself on close, which is what clears
    // m_window and lets another import open.
    m_window = new CsvImportWindow(m_session.database(), file, table, preview, m_services);
    connect(m_window, &CsvImportWindow::imported, this, [this] {
        // What the tabs show of the names and of the current item is read again.
        emit m_main.fillListsDue();
        emit m_main.reLookupDue();
    });
    connect(m_window, &QObject::destroyed, this, [this] {
        // Back on the stock tab the hand types a name: the box has the keys, its text selected.
        if (m_main.tabs()->currentIndex() == MainWindow::StockTab) {
            m_main.itemNameBox()->setFocus(Qt::OtherFocusReason);
            m_main.itemNameBox()->selectAll();
        }
    });
    showModalByConvention(m_window, &m_main);
}

void CsvController::exportTo(CsvTransfer::Table table)
{
    if (!m_services.files)
        return;
    const QString title = exportEntry(table);
    // The suggested name is the table word in lower case in the home folder, e.g. items.csv.
    const QString file = m_services.files->saveFile(title, kFilter,
                                                    QDir::home().filePath(CsvTransfer::tableWord(table).toLower() + QStringLiteral(".csv")));
    if (file.isEmpty())
        return;
    // The bar runs 0 to 1000 while the export reports a fraction of 0 to 1; it appears only after
    // 300 ms, and with auto close and reset off it stays at its end value until closed below.
    QProgressDialog progress(QStringLiteral("Writing %1 ...").arg(CsvTransfer::tableWord(table).toLower()), QStringLiteral("Cancel"), 0,
                             1000, &m_main);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const CsvTransfer::Outcome out = CsvTransfer::exportFile(m_session.database(), file, table, [&progress](double done) {
        progress.setValue(int(done * 1000));
        // The export runs on this thread, so events are let through for the Cancel button to work;
        // returning false asks the export to stop.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();
    // The outcome's message is shown whatever happened: the warning icon for an error or a cancel,
    // information for success.
    m_services.prompter->message(out.message, Prompter::Buttons::Ok, out.ok ? Prompter::Icon::Information : Prompter::Icon::Warning, title);
}

} // namespace stockora
