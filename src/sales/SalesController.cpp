#include "sales/SalesController.h"

#include "sales/TaxFormulaWindow.h"
#include "store/ProgramFolder.h"
#include "store/Settings.h"
#include "ui/ModalByConvention.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>

namespace stockora {

SalesController::SalesController(MainWindow &main, const Services &services)
    : QObject(&main)
    , m_main(main)
    , m_services(services)
{
    connect(main.menuAction(QStringLiteral("TAX SETUP")), &QAction::triggered, this, [this] { openTaxSetup(); });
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
    m_taxWindow = new TaxFormulaWindow(m_services, ProgramFolder::file(QString::fromLatin1(TaxConfig::FileName)));
    showModalByConvention(m_taxWindow, &m_main);
}

} // namespace stockora
