/*
 * Puts the products panel on the sales tab and opens the two stock windows from the main window's
 * menu. The panel is made lazily, the first time the sales tab shows, and is then told on every
 * tab change whether its own tab is the one showing. The main window's tab-leaving and fill-lists
 * signals are passed on to the panel only once it exists. Each stock window is held by a QPointer,
 * so a second menu trigger raises the open window instead of making another one.
 */
#include "products/ProductsController.h"
#include "store/Session.h"

#include "products/ProductsPanel.h"
#include "products/StockAtDateWindow.h"
#include "products/StockSummaryWindow.h"
#include "sales/CustomersController.h"
#include "sales/SalesTab.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QGroupBox>
#include <QTabWidget>

namespace stockora {

ProductsController::ProductsController(MainWindow &main, Session &session, const Services &services, CustomersController &customers)
    : QObject(&main)
    , m_main(main)
    , m_session(session)
    , m_services(services)
    , m_customers(customers)
{
    // Connected after the customers' controller: the tab exists when this runs.
    connect(&main, &MainWindow::tabShown, this, main.guarded([this](int index) {
        // The panel is made only when the sales tab shows. On any other tab, a panel that already
        // exists is told it is hidden.
        if (index == MainWindow::SalesTab)
            panel();
        if (m_panel)
            m_panel->tabShown(index == MainWindow::SalesTab);
    }));
    connect(&main, &MainWindow::tabLeaving, this, [this] {
        if (m_panel)
            m_panel->tabLeaving();
    });
    connect(&main, &MainWindow::fillListsDue, this, [this] {
        if (m_panel)
            m_panel->refillCategories();
    });
    if (QAction *entry = main.menuAction(QStringLiteral("Stock Summary")))
        connect(entry, &QAction::triggered, this, main.guarded([this](bool) { openStockSummary(); }));
    if (QAction *entry = main.menuAction(QStringLiteral("Stock at a date")))
        connect(entry, &QAction::triggered, this, main.guarded([this](bool) { openStockAtDate(); }));
}

ProductsPanel *ProductsController::panel()
{
    if (m_panel)
        return m_panel;
    SalesTab *tab = m_customers.salesTab();
    // Without a sales tab there is nothing to put the panel on; the next showing of the tab tries
    // again.
    if (!tab)
        return nullptr;
    // The sales tab is the panel's parent. The QPointer below lets the callback skip the orders
    // frame if the tab is destroyed first.
    m_panel = new ProductsPanel(m_session.database(), *m_services.prompter, tab);
    QPointer<SalesTab> sales = tab;
    m_panel->showOrders = [sales](bool shown) {
        if (sales)
            sales->ordersFrame->setVisible(shown);
    };
    MainWindow *main = &m_main;
    // The panel uses this callback as the caption of its first sub-category prompt.
    m_panel->mainCaption = [main] { return main->windowTitle(); };
    tab->addProductsPanel(m_panel->buttonColumn(), m_panel);
    return m_panel;
}

StockSummaryWindow *ProductsController::openStockSummary()
{
    // m_summary goes null only once the window object is destroyed; until then the menu raises the
    // existing window.
    if (m_summary) {
        m_summary->raise();
        m_summary->activateWindow();
        return m_summary;
    }
    auto *window = new StockSummaryWindow(m_session.database(), m_services, m_session.config());
    m_summary = window;
    window->move(m_main.pos());
    MainWindow *main = &m_main;
    // The main window is hidden while the summary is open; the summary's closed signal shows it
    // again and gives it the focus.
    connect(window, &StockSummaryWindow::closed, this, [main] {
        main->show();
        main->activateWindow();
    });
    window->show();
    m_main.hide();
    return window;
}

StockAtDateWindow *ProductsController::openStockAtDate()
{
    if (m_stockAtDate) {
        m_stockAtDate->raise();
        m_stockAtDate->activateWindow();
        return m_stockAtDate;
    }
    // Parented to the main window, so it stays over it; the main window stays shown.
    auto *window = new StockAtDateWindow(m_session.database(), m_services, m_session.config(), &m_main);
    m_stockAtDate = window;
    window->show();
    window->activateWindow();
    return window;
}

} // namespace stockora
