/*
 * Connects the main window's purchasing commands to their windows and builds the purchase-order
 * and summary tabs the first time each is needed. It keeps at most one purchase-order window alive
 * through a guarded pointer and discards that window's unsubmitted order on restart, quit or close
 * of the main window. "ADD to Order" on the stock tab is a mode shared with the stock controller:
 * startAdding sets m_addingOrder and shows the stock button, addToStoredOrder uses it, and leaving
 * a tab clears both. Most windows opened here are parentless, delete themselves on close and
 * report back through signals that refresh the stock item or the purchase tab.
 */
#include "purchasing/PurchasingController.h"
#include "ui/LiveFigures.h"
#include "items/StockHistory.h"
#include "store/Session.h"

#include "ui/ModalByConvention.h"
#include "store/RecordSet.h"
#include "store/Values.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/SetupTab.h"
#include "items/StockController.h"
#include "items/StockTab.h"
#include "purchasing/BestPriceWindow.h"
#include "purchasing/LineCorrectionWindow.h"
#include "purchasing/PurchaseDocuments.h"
#include "ui/print/ReportViewer.h"
#include "purchasing/OrderEntry.h"
#include "purchasing/PurchaseOrderWindow.h"
#include "purchasing/PurchaseOrders.h"
#include "purchasing/PurchaseTab.h"
#include "purchasing/ShippingWindow.h"
#include "purchasing/SummaryTab.h"
#include "purchasing/VendorCard.h"
#include "purchasing/VendorWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace stockora {

// Parented to the main window, so Qt deletes the controller with it; the order window is handled
// in the destructor.
PurchasingController::PurchasingController(MainWindow &main, Session &session, const Services &services, StockController &stock)
    : QObject(&main)
    , m_main(main)
    , m_session(session)
    , m_services(services)
    , m_stock(stock)
{
    connect(&main, &MainWindow::vendorKey, this, main.guarded([this] { openVendorWindow(); }));
    connect(&stock, &StockController::vendorRequested, this, main.guarded([this] { openVendorWindow(); }));
    connect(&main, &MainWindow::addToPoRequested, this, main.guarded([this] { addToPo(); }));
    connect(&main, &MainWindow::bestPriceRequested, this, main.guarded([this] { openBestPrices(); }));
    // A purchase order named by another window (the stock history): shown on its tab.
    connect(&main, &MainWindow::documentRequested, this, main.guarded([this](const QString &document) {
        // A document that yields 0 or less names no purchase order, so nothing changes tab.
        const qint64 orderNo = StockHistory::purchaseOrderOf(document);
        if (orderNo <= 0)
            return;
        // The tab is switched first, so its tabShown handling runs before the order is selected in
        // the list it shows.
        m_main.tabs()->setCurrentIndex(MainWindow::PurchaseTab);
        purchaseTab()->selectOrder(orderNo);
        // The request can come from another window, so the main window is brought to the front.
        m_main.raise();
        m_main.activateWindow();
    }));
    connect(main.menuAction(QStringLiteral("Product Pricing Report")), &QAction::triggered, this,
            &PurchasingController::printPricingReport);
    connect(&stock, &StockController::addToOrderRequested, this, main.guarded([this] { addToStoredOrder(); }));

    // Empty order rows that an older program left when it ended in the middle of an entry are
    // no orders: they go before the order list is read. A database busy elsewhere keeps them
    // for the next start (nothing is lost either way).
    try {
        // Runs before any tab reads the order list, so the list never shows these empty rows.
        OrderEntry::removeAbandonedOrders(session.database());
    } catch (const DbError &) {
    }

    // While an order is entered, the main window can cancel it from its tool bar.
    {
        // Hidden until the order window asks for "ADD Item"; its closedWindow handler hides it
        // again.
        m_cancelOrder = main.addToolBarAction(QStringLiteral("Cancel Order"));
        m_cancelOrder->setVisible(false);
        connect(m_cancelOrder, &QAction::triggered, this, [this] {
            // The cancel runs later from the event loop, not inside the action's triggered signal.
            QTimer::singleShot(10, this, [this] {
                // The guarded pointer is null once the order window is gone, so a late click does
                // nothing.
                if (m_orderWindow)
                    m_orderWindow->cancelOrder();
            });
        });
    }

    // The order being entered leaves with its main window (a restart, or the end of the
    // program while the order window is hidden for "ADD Item"): an unsubmitted order row goes
    // with it while the database is still open.
    connect(&main, &MainWindow::restartRequested, this, &PurchasingController::discardEnteredOrder);
    connect(&main, &MainWindow::quitRequested, this, &PurchasingController::discardEnteredOrder);
    // Catches the main window's own Close event, the one way out that the restart and quit signals
    // do not cover.
    main.installEventFilter(this);

    connect(&main, &MainWindow::tabShown, this, main.guarded([this](int index) {
        if (index == MainWindow::PurchaseTab) {
            purchaseTab()->showTab();
            // The help button gets the focus each time the tab is shown, matching
            // setTabFocusWidget in purchaseTab.
            m_tab->helpButton->setFocus(Qt::OtherFocusReason);
        }
        else if (index == MainWindow::SummaryTab)
            summaryTab()->showTab();
        else if (index == MainWindow::StockTab)
            m_stock.reshowCurrent(); // receiving or cancelling may have changed the item
    }));
    connect(&main, &MainWindow::tabLeaving, this, main.guarded([this] {
        // A change of tab ends adding items to a stored order.
        m_stock.setAddToOrderShown(false);
        // Leaving any tab ends the adding mode, so addToStoredOrder and addToPo see 0 and addToPo
        // works again.
        m_addingOrder = 0;
    }));
}

// Runs when the main window deletes its children.
PurchasingController::~PurchasingController()
{
    // The purchase-order window works on this main window's database: it goes with it (a
    // restart while an order is entered closes it as its close button would).
    if (m_orderWindow) {
        // Disconnected first, so nothing the window emits while it is deleted reaches this
        // controller, whose closedWindow handler would call restart.
        m_orderWindow->disconnect(this);
        delete m_orderWindow;
    }
}

// Only watches; the event always goes on to the base class and is never consumed.
bool PurchasingController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_main && event->type() == QEvent::Close)
        discardEnteredOrder();
    return QObject::eventFilter(watched, event);
}

// Does nothing when no order window exists.
void PurchasingController::discardEnteredOrder()
{
    if (m_orderWindow)
        m_orderWindow->discardOrder();
}

PurchaseOrderWindow *PurchasingController::orderWindow() const
{
    return m_orderWindow;
}

// Builds the tab once; every later call returns the same widget.
PurchaseTab *PurchasingController::purchaseTab()
{
    if (m_tab)
        return m_tab;
    QWidget *page = m_main.tabPage(MainWindow::PurchaseTab);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The setup tab's "do not show" box is read through a lambda, so the tab sees its state at
    // each call and not its state at build time.
    m_tab = new PurchaseTab(m_session.database(), m_services, m_session.config(), m_session.taxes(),
                            [this] { return m_main.setupTab()->doNotShow->isChecked(); }, page);
    layout->addWidget(m_tab);
    m_main.setTabFocusWidget(MainWindow::PurchaseTab, m_tab->helpButton);
    // The tab is refreshed when another window changes the orders, order details or vendors
    // tables.
    m_main.liveFigures().watch(m_tab, {QStringLiteral("orders"), QStringLiteral("orderdetails"), QStringLiteral("vendors")},
                               [tab = m_tab] { return tab->refreshFromOthers(); });

    m_tab->setStatusText = [this](const QString &text) { m_main.setStatusText(3, text); };
    // Confirmations, payments and changed charges show in the summaries at once.
    m_tab->onSummaryChanged = [this] { summaryTab()->refresh(); };
    m_tab->onHelp = [this] { m_main.openHelpShortly(); };
    // Nothing was written: a restart reloads every tab instead of ending the program.
    m_tab->onRecordNotFound = [this] { QTimer::singleShot(0, &m_main, &MainWindow::restart); };
    m_tab->isBeingEntered = [this](qint64 orderNo) {
        // True only while the order window has written an order row with this number; a window
        // without a row matches no order.
        return m_orderWindow && m_orderWindow->entry().hasOrderRow() && m_orderWindow->entry().orderNo() == orderNo;
    };
    m_tab->onContact = [this](const QString &vendor) {
        auto *card = new VendorCard(m_session.database(), vendor);
        card->setAttribute(Qt::WA_DeleteOnClose);
        showModalByConvention(card, &m_main);
    };
    m_tab->onAdd = [this](qint64 orderNo) { startAdding(orderNo); };
    m_tab->onPrint = [this](qint64 orderNo) {
        ReportViewer::print(m_services, storedOrderReport(m_session.database(), orderNo, m_session.config(), m_session.taxes()));
    };
    // The row id and order number are captured, so the correction goes to the line that was
    // chosen, even if the selection moves meanwhile.
    m_tab->onCorrectLine = [this](qint64 orderNo, qint64 rowid, const OrderViewLine &line) {
        auto *window = new LineCorrectionWindow(m_services);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->fill(line.part, line.catalogNo, line.description, plainNumber(line.unitPrice),
                     plainNumber(line.qty));
        connect(window, &LineCorrectionWindow::corrected, this,
                [this, orderNo, rowid](const QString &catalogNo, double unitPrice, double qty) {
                    m_tab->applyLineCorrection(orderNo, rowid, catalogNo, unitPrice, qty);
                });
        showModalByConvention(window, &m_main);
    };
    m_tab->onCharges = [this](qint64 orderNo, double shipping, double handling, double discount) {
        auto *window = new ShippingWindow(m_services);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->fill(formatAmount(shipping), formatAmount(handling), formatAmount(discount));
        // Closing either way recomputes the order; CANCEL with the amounts it had.
        auto chosen = std::make_shared<std::array<double, 3>>(std::array<double, 3>{shipping, handling, discount});
        connect(window, &ShippingWindow::confirmed, this, [chosen](double s, double h, double d) { *chosen = {s, h, d}; });
        connect(window, &ShippingWindow::closedWindow, this, [this, orderNo, chosen] {
            m_tab->applyCharges(orderNo, (*chosen)[0], (*chosen)[1], (*chosen)[2]);
        });
        showModalByConvention(window, &m_main);
    };
    return m_tab;
}

// Built once on first use, like purchaseTab.
SummaryTab *PurchasingController::summaryTab()
{
    if (m_summary)
        return m_summary;
    QWidget *page = m_main.tabPage(MainWindow::SummaryTab);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_summary = new SummaryTab(m_session.database(), m_services, m_session.config(), page);
    layout->addWidget(m_summary);
    return m_summary;
}

void PurchasingController::openBestPrices()
{
    // Without a current stock row there is no item to price, so nothing opens.
    if (!m_session.item().hasCurrentRow())
        return;
    auto *window = new BestPriceWindow(m_session.database(), m_services, m_session.item());
    connect(window, &BestPriceWindow::itemVendorChanged, this, [this] { m_stock.reshowCurrent(); });
    // Back from "CLOSE" the main window keeps its result list.
    connect(window, &BestPriceWindow::closedWithClose, this, [this] { m_main.keepResultListOnReturn(); });
    showModalByConvention(window, &m_main);
}

void PurchasingController::printPricingReport()
{
    RecordSet &item = m_session.item();
    // Both the session's current item and a current row in the record set are needed for the part
    // name and picture.
    if (!m_session.hasCurrentItem() || !item.hasCurrentRow())
        return;
    try {
        ReportViewer::print(m_services,
                            pricingReportToPrint(m_session.database(), item.text(QStringLiteral("PartName")),
                                                 item.text(QStringLiteral("Picture")), m_session.dbPath(),
                                                 m_session.config(), m_services.clock->today()));
    } catch (const DbError &e) {
        // A database error is shown as a message; no report is printed.
        m_services.prompter->message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
    }
}

void PurchasingController::openVendorWindow()
{
    // With no current item the vendor window opens without one.
    RecordSet *item = m_session.hasCurrentItem() ? &m_session.item() : nullptr;
    auto *window = new VendorWindow(m_session.database(), m_services, m_session.config(), m_session.taxes(), item);
    connect(window, &VendorWindow::itemVendorChanged, this, [this] { m_stock.reshowCurrent(); });
    connect(window, &VendorWindow::closed, this, [this] {
        // Closing the vendor window returns the focus to the stock tab's name box.
        m_stock.focusNameBox();
    });
    showModalByConvention(window, &m_main);
}

void PurchasingController::addToPo()
{
    // Not while items are being added to a stored order.
    if (m_stock.addToOrderShown() || m_addingOrder != 0)
        return;
    const RecordSet &row = m_session.item();
    if (!row.hasCurrentRow())
        return;
    std::optional<OrderItem> item;
    try {
        item = OrderItem::read(m_session.database(), row.text(QStringLiteral("PartName")));
    } catch (const DbError &e) {
        m_services.prompter->message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    // An item that cannot be read as an order item ends the command silently.
    if (!item)
        return;
    // The window is created once and reused while it lives, so its connections are made only once.
    if (!m_orderWindow) {
        m_orderWindow = new PurchaseOrderWindow(m_session.database(), m_services, m_session.config(), m_session.taxes());
        connect(m_orderWindow, &PurchaseOrderWindow::addItemRequested, this, [this] {
            // "ADD Item" hides the order window: the main window is enabled again and shows the
            // cancel action, so another item can be picked.
            m_main.keepResultListOnReturn();
            if (m_cancelOrder)
                m_cancelOrder->setVisible(true);
            m_main.setEnabled(true);
        });
        connect(m_orderWindow, &PurchaseOrderWindow::helpRequested, &m_main, &MainWindow::openHelp);
        connect(m_orderWindow, &PurchaseOrderWindow::printRequested, this, [this] {
            if (!m_orderWindow)
                return;
            const EnteredOrder order = EnteredOrder::fromEntry(m_orderWindow->entry(), m_orderWindow->header());
            ReportViewer::print(m_services, enteredOrderReport(order, m_session.config(), m_session.taxes()));
        });
        // However it closes, every tab shows fresh data afterwards.
        connect(m_orderWindow, &PurchaseOrderWindow::closedWindow, this, [this] {
            if (m_cancelOrder)
                m_cancelOrder->setVisible(false);
            m_main.setEnabled(true);
            m_main.restart();
        });
    }
    // When prepareItem returns false the window is not shown.
    if (m_orderWindow->prepareItem(*item))
        showModalByConvention(m_orderWindow, &m_main);
}

// The tab is switched before the order number is set, because the tabLeaving handler clears
// m_addingOrder during the switch.
void PurchasingController::startAdding(qint64 orderNo)
{
    m_main.tabs()->setCurrentIndex(MainWindow::StockTab);
    m_addingOrder = orderNo;
    m_stock.setAddToOrderShown(true);
}

void PurchasingController::addToStoredOrder()
{
    // Does nothing outside the adding mode or without a current item.
    if (m_addingOrder == 0 || !m_session.hasCurrentItem())
        return;
    QString message;
    try {
        const auto item = OrderItem::read(m_session.database(), m_session.item().text(QStringLiteral("PartName")));
        if (!item)
            return;
        OrderEntry entry(m_session.database(), *m_services.clock, m_session.taxes());
        // A false return with an empty message stops without a prompt; the mode stays on for
        // another item.
        if (!entry.addToStoredOrder(m_addingOrder, *item, &message)) {
            if (!message.isEmpty())
                m_services.prompter->message(message);
            return;
        }
    } catch (const DbError &e) {
        m_services.prompter->message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    // Copied first, because the tab change below can clear m_addingOrder through the tabLeaving
    // handler.
    const qint64 orderNo = m_addingOrder;
    m_stock.setAddToOrderShown(false);
    m_main.tabs()->setCurrentIndex(MainWindow::PurchaseTab);
    purchaseTab()->selectOrder(orderNo);
}

} // namespace stockora
