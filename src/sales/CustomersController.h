#pragma once
// Puts the customers and their orders on the main window's sales tab and opens the customer
// window from it.
#include "store/Seams.h"

#include <QObject>
#include <QPointer>

namespace stockora {

class MainWindow;
class Session;
class SalesPrinting;
class SalesTab;

class CustomersController : public QObject
{
    Q_OBJECT
public:
    CustomersController(MainWindow &main, Session &session, const Services &services);

    // Made when the tab first shows.
    SalesTab *salesTab();

private:
    void openCustomerWindow(const QString &name, bool blank);
    void openSaleOrders(const QString &customer, qint64 orderNo);
    void printStatement();
    // The sales documents' printing, made when first needed.
    SalesPrinting *printing();

    MainWindow &m_main;
    Session &m_session;
    Services m_services;
    QPointer<SalesTab> m_tab;
    SalesPrinting *m_printing = nullptr;
};

} // namespace stockora
