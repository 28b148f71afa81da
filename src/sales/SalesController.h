#pragma once
#include "store/Seams.h"

#include <QObject>
#include <QPointer>

namespace stockora {

class MainWindow;
class InvoiceOptionsWindow;
class TaxFormulaWindow;

// Brings sales into the main window's menu: the "Tax" window behind "TAX SETUP" and the
// "Invoice Options" window behind "Invoice options".
class SalesController : public QObject
{
    Q_OBJECT
public:
    SalesController(MainWindow &main, const Services &services);

    // "TAX SETUP": the "Tax" window over "tax.ini" of the program folder, modal by convention.
    void openTaxSetup();
    TaxFormulaWindow *taxWindow() const;
    // "Invoice options": the "Invoice Options" window, modal by convention.
    void openInvoiceOptions();
    InvoiceOptionsWindow *invoiceOptionsWindow() const;

private:
    MainWindow &m_main;
    Services m_services;
    QPointer<TaxFormulaWindow> m_taxWindow;
    QPointer<InvoiceOptionsWindow> m_optionsWindow;
};

} // namespace stockora
