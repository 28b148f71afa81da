/*
 * Opens the sales windows from the main window's menu and its POS bench signal, keeping at most
 * one window of each kind. Each QPointer member turns null once its window is destroyed, so the
 * next request builds a fresh window. A request made while the window is still alive only raises
 * and activates it.
 */
#include "sales/SalesController.h"
#include "store/Session.h"

#include "sales/BenchRegisterWindow.h"
#include "sales/InvoiceOptionsWindow.h"
#include "sales/TaxFormulaWindow.h"
#include "store/ProgramFolder.h"
#include "store/Settings.h"
#include "ui/ModalByConvention.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>

namespace stockora {

// The controller is parented to the main window, so it and its connections are destroyed along
// with the main window.
SalesController::SalesController(MainWindow &main, Session &session, const Services &services)
    : QObject(&main)
    , m_main(main)
    , m_session(session)
    , m_services(services)
{
    connect(main.menuAction(QStringLiteral("TAX SETUP")), &QAction::triggered, this, [this] { openTaxSetup(); });
    connect(main.menuAction(QStringLiteral("Invoice options")), &QAction::triggered, this,
            [this] { openInvoiceOptions(); });
    connect(&main, &MainWindow::posBenchRequested, this, &SalesController::openBenchRegister);
}

TaxFormulaWindow *SalesController::taxWindow() const
{
    return m_taxWindow;
}

void SalesController::openTaxSetup()
{
    if (m_taxWindow) {
        m_taxWindow->raise();
        m_taxWindow->activateWindow();
        return;
    }
    // The tax file path is worked out from the program folder every time the window is created.
    m_taxWindow = new TaxFormulaWindow(m_services, ProgramFolder::file(QString::fromLatin1(TaxConfig::FileName)));
    showModalByConvention(m_taxWindow, &m_main);
}

InvoiceOptionsWindow *SalesController::invoiceOptionsWindow() const
{
    return m_optionsWindow;
}

void SalesController::openInvoiceOptions()
{
    if (m_optionsWindow) {
        m_optionsWindow->raise();
        m_optionsWindow->activateWindow();
        return;
    }
    m_optionsWindow = new InvoiceOptionsWindow(m_session.database(), m_services);
    showModalByConvention(m_optionsWindow, &m_main);
}

BenchRegisterWindow *SalesController::benchRegisterWindow() const
{
    return m_benchWindow;
}

void SalesController::openBenchRegister(const QString &adminPass)
{
    if (m_benchWindow) {
        m_benchWindow->raise();
        m_benchWindow->activateWindow();
        return;
    }
    // The bench file name is appended to dbPath as it stands, with no separator added between
    // them.
    auto *window = new BenchRegisterWindow(m_session.database(),
                                           m_session.dbPath() + QString::fromLatin1(BenchRegister::FileName), m_services);
    // A window that fails to load is deleted before it is shown and m_benchWindow stays null, so
    // the next request tries again from scratch.
    if (!window->load(adminPass)) {
        delete window;
        return;
    }
    m_benchWindow = window;
    window->setGeometry(m_main.geometry());
    showModalByConvention(window, &m_main);
}

} // namespace stockora
