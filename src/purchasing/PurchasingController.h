#pragma once
#include "store/Seams.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace stockora {

class MainWindow;
class Session;
class PurchaseOrderWindow;
class PurchaseTab;
class StockController;
class SummaryTab;

// Brings purchasing into the main window: the vendor window (F12), "Add To PO" and the
// purchase-order window, the purchase-order tab with its correction, shipping, payment and
// vendor-card windows, and "ADD to Order" on the stock tab.
class PurchasingController : public QObject
{
    Q_OBJECT
public:
    PurchasingController(MainWindow &main, Session &session, const Services &services, StockController &stock);
    ~PurchasingController() override;

    // The purchase-order tab, built the first time it is needed (after the settings are read).
    PurchaseTab *purchaseTab();
    SummaryTab *summaryTab();
    PurchaseOrderWindow *orderWindow() const;
    QAction *cancelOrderAction() const { return m_cancelOrder; }
    qint64 addingToOrder() const { return m_addingOrder; }

    void openVendorWindow();
    void openBestPrices();       // the tool bar's "Best Price"
    void printPricingReport();   // the menu's "Product Pricing Report"
    void addToPo();
    void addToStoredOrder();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startAdding(qint64 orderNo);
    void discardEnteredOrder();

    MainWindow &m_main;
    Session &m_session;
    Services m_services;
    StockController &m_stock;
    PurchaseTab *m_tab = nullptr;
    SummaryTab *m_summary = nullptr;
    QPointer<PurchaseOrderWindow> m_orderWindow;
    QAction *m_cancelOrder = nullptr;
    qint64 m_addingOrder = 0;
};

} // namespace stockora
