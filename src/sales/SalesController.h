#pragma once
#include "store/Seams.h"

#include <QObject>
#include <QPointer>

namespace stockora {

class MainWindow;
class TaxFormulaWindow;

// Brings sales into the main window. So far: the "Tax" window behind the menu's "TAX SETUP".
class SalesController : public QObject
{
    Q_OBJECT
public:
    SalesController(MainWindow &main, const Services &services);

    // "TAX SETUP": the "Tax" window over "tax.ini" of the program folder, modal by convention.
    void openTaxSetup();
    TaxFormulaWindow *taxWindow() const;

private:
    MainWindow &m_main;
    Services m_services;
    QPointer<TaxFormulaWindow> m_taxWindow;
};

} // namespace stockora
