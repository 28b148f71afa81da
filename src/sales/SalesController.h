#pragma once
#include "store/Seams.h"

#include <QObject>
#include <QPointer>

namespace stockora {

class MainWindow;
class Session;
class BenchRegisterWindow;
class InvoiceOptionsWindow;
class TaxFormulaWindow;

// Brings sales into the main window's menu: the "Tax" window behind "TAX SETUP", the
// "Invoice Options" window behind "Invoice options" and the bench register behind "POS bench".
class SalesController : public QObject
{
    Q_OBJECT
public:
    SalesController(MainWindow &main, Session &session, const Services &services);

    // "TAX SETUP": the "Tax" window over "tax.ini" of the program folder, modal by convention.
    void openTaxSetup();
    TaxFormulaWindow *taxWindow() const;
    // "Invoice options": the "Invoice Options" window, modal by convention.
    void openInvoiceOptions();
    InvoiceOptionsWindow *invoiceOptionsWindow() const;
    // "POS bench", after its password question: the bench register window over the bench
    // file of the database folder, at the main window's place, modal by convention. It stays
    // closed when the password is wrong or the file cannot be used (the reason is shown).
    void openBenchRegister(const QString &adminPass);
    BenchRegisterWindow *benchRegisterWindow() const;

private:
    MainWindow &m_main;
    Session &m_session;
    Services m_services;
    QPointer<TaxFormulaWindow> m_taxWindow;
    QPointer<InvoiceOptionsWindow> m_optionsWindow;
    QPointer<BenchRegisterWindow> m_benchWindow;
};

} // namespace stockora
