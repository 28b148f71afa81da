#pragma once
// Puts the products panel on the sales tab (when the tab is first made) and opens the stock
// summary from the main window's menu.
#include "store/Seams.h"

#include <QObject>
#include <QPointer>

namespace stockora {

class CustomersController;
class MainWindow;
class Session;
class ProductsPanel;
class StockAtDateWindow;
class StockSummaryWindow;

class ProductsController : public QObject
{
    Q_OBJECT
public:
    ProductsController(MainWindow &main, Session &session, const Services &services, CustomersController &customers);

    // Made with the sales tab.
    ProductsPanel *panel();
    // The menu's "Stock Summary": the window at the main window's place; the main window
    // hides until it closes.
    StockSummaryWindow *openStockSummary();
    // The menu's "Stock at a date": a small window over the main one.
    StockAtDateWindow *openStockAtDate();

private:
    MainWindow &m_main;
    Session &m_session;
    Services m_services;
    CustomersController &m_customers;
    QPointer<ProductsPanel> m_panel;
    QPointer<StockSummaryWindow> m_summary;
    QPointer<StockAtDateWindow> m_stockAtDate;
};

} // namespace stockora
