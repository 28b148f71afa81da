/*
 * Ties the main window's Sales tab to the customer window, the sale-order window and sales
 * printing. The tab and the SalesPrinting object are each built on first use and reused.
 * salesTab() inserts the tab into its page and sets its callbacks, which open the other windows.
 * When a window reports a change, the tab is refilled or reloaded from a 10 ms timer. A request
 * for a document names a sale order, which opens as its customer's.
 */
#include "sales/CustomersController.h"
#include "items/StockHistory.h"
#include "ui/print/DocumentStyle.h"
#include "store/Session.h"

#include "sales/CustomerWindow.h"
#include "sales/SaleOrderWindow.h"
#include "sales/SalesDocuments.h"
#include "sales/SalesTab.h"
#include "ui/LiveFigures.h"
#include "ui/ModalByConvention.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/SetupTab.h"

#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QCheckBox>
#include <QTimer>
#include <QVBoxLayout>

namespace stockora {

CustomersController::CustomersController(MainWindow &main, Session &session, const Services &services)
    : QObject(&main)
    , m_main(main)
    , m_session(session)
    , m_services(services)
{
    // A visit before the tab exists builds it through salesTab() and focuses its customer list.
    connect(&main, &MainWindow::tabShown, this, main.guarded([this](int index) {
        if (index == MainWindow::SalesTab && !m_tab) {
            // The first visit makes the tab after the frame placed the focus: it goes to the
            // customer list, as on every later visit.
            salesTab()->customers->setFocus(Qt::OtherFocusReason);
        }
    }));
    // A sale order named by another window (the stock history): opened as its customer's.
    connect(&main, &MainWindow::documentRequested, this, main.guarded([this](const QString &document) {
        const qint64 orderNo = StockHistory::saleOrderOf(document);
        // A non-positive number means the document names no sale order, so nothing opens.
        if (orderNo <= 0)
            return;
        const QVariant customer =
            m_session.database().scalar(QStringLiteral("SELECT CustomerName FROM Sales WHERE OrderNo = ?"), {orderNo});
        // An invalid result means no Sales row has that number.
        if (!customer.isValid()) {
            m_services.prompter->message(QStringLiteral("The sale order %1 is no longer in the database.").arg(orderNo),
                                         Prompter::Buttons::Ok, Prompter::Icon::Information);
            return;
        }
        openSaleOrders(customer.toString(), orderNo);
    }));
}

SalesTab *CustomersController::salesTab()
{
    // The tab is built once; later calls return the same one.
    if (m_tab)
        return m_tab;
    QWidget *page = m_main.tabPage(MainWindow::SalesTab);
    auto *layout = qobject_cast<QBoxLayout *>(page->layout());
    m_tab = new SalesTab(m_session.database(), m_session.config(), m_session.taxes(), m_services.clock, page);
    // A page layout that is not a QBoxLayout leaves the tab only parented to the page, not placed
    // in a layout.
    if (layout)
        layout->insertWidget(0, m_tab, 1);
    // The desktop calculator's button joins the customer buttons.
    if (QPushButton *calculator = m_main.calculatorButton())
        m_tab->addCustomerButton(calculator);
    m_main.setTabFocusWidget(MainWindow::SalesTab, m_tab->customers);
    // Changes to any of these four tables make the tab refresh itself through refreshFromOthers.
    m_main.liveFigures().watch(m_tab,
                               {QStringLiteral("sales"), QStringLiteral("salesdetails"), QStringLiteral("payments"),
                                QStringLiteral("customers")},
                               [tab = m_tab] { return tab->refreshFromOthers(); });

    m_tab->onMessage = [this](const QString &text) { m_services.prompter->message(text); };
    m_tab->onNewCustomer = [this] { openCustomerWindow({}, true); };
    m_tab->onEditCustomer = [this](const QString &name) { openCustomerWindow(name, false); };
    m_tab->onCustomerOrders = [this](const QString &name) { openSaleOrders(name, 0); };
    m_tab->onOpenOrder = [this](qint64 orderNo) { openSaleOrders({}, orderNo); };
    m_tab->onPrintStatement = [this] { printStatement(); };
    m_tab->onPrintIncomeReport = [this](const IncomeReportRequest &request) { return printing()->printIncomeReport(request); };
    m_tab->fillCustomers();
    m_tab->prompter = m_services.prompter;
    // The income dates are filled after prompter is set, the customer list before it.
    m_tab->fillIncomeDates();
    return m_tab;
}

void CustomersController::openCustomerWindow(const QString &name, bool blank)
{
    auto *window = new CustomerWindow(m_session.database(), m_services);
    // The refill runs from a 10 ms timer, and only when the tab still exists.
    connect(window, &CustomerWindow::finished, this, [this] {
        // The list follows what was added, renamed or deleted.
        QTimer::singleShot(10, this, [this] {
            if (m_tab)
                m_tab->fillCustomers();
        });
    });
    // An existing customer is found before the window shows.
    if (!blank)
        window->showCustomer(name);
    showModalByConvention(window, &m_main);
    // A blank window gets its new customer only after showModalByConvention returns.
    if (blank)
        window->addNew();
}

void CustomersController::openSaleOrders(const QString &customer, qint64 orderNo)
{
    SaleOrderWindow::Setup setup;
    MainWindow *main = &m_main;
    Session *session = &m_session;
    setup.stockAdjustment = [session] { return session->salesStockAdjustment(); };
    // The rates as the setup tab's boxes hold them at the moment of computing.
    setup.rates = [main, session] {
        if (SetupTab *tab = main->setupTab())
            return SaleTaxRates{tab->tax1Rate->text(), tab->tax2Rate->text()};
        return SaleTaxRates{session->config().tax1Rate, session->config().tax2Rate};
    };
    setup.taxSetup = [] { return currentTaxSetup(); };
    setup.printInvoiceSet = [this](qint64 number) { return printing()->printInvoiceSet(number); };
    setup.printPackingSlip = [this](qint64 number) { return printing()->printPackingSlip(number); };
    setup.taxName1 = m_session.taxes().name1;
    setup.taxName2 = m_session.taxes().name2;
    auto *window = new SaleOrderWindow(m_session.database(), m_services, setup);
    const auto reload = [this] {
        // The orders grid follows what the window added, deleted or saved.
        QTimer::singleShot(10, this, [this] {
            // The orders grid reloads only while the Sales tab is the current one.
            if (m_tab && m_main.tabs()->currentIndex() == MainWindow::SalesTab)
                m_tab->reload();
        });
    };
    connect(window, &SaleOrderWindow::changed, this, reload);
    // An order number above 0 opens that order; otherwise the named customer's orders open.
    if (orderNo > 0)
        window->openOrder(orderNo);
    else
        window->openCustomer(customer);
    if (m_main.openedMaximized())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    showModalByConvention(window, &m_main);
}

SalesPrinting *CustomersController::printing()
{
    if (m_printing)
        return m_printing;
    Session *session = &m_session;
    Clock *clock = m_services.clock;
    // The settings are built at each print: configuration, taxes and invoice options read again,
    // the clock's date, or the system date without a clock, and the logo only when its option is
    // set.
    m_printing = new SalesPrinting(m_session.database(), m_services, [session, clock] {
        DocumentSetting s;
        s.config = session->config();
        s.taxes = session->taxes();
        s.options = InvoiceOptions::read(session->database());
        s.today = clock ? clock->today() : QDate::currentDate();
        if (s.options.printLogo)
            s.logo = document::logo();
        return s;
    }, this);
    // The orders grid shows the numbers and dates an order was just given.
    connect(m_printing, &SalesPrinting::ordersChanged, this, [this] {
        QTimer::singleShot(10, this, [this] {
            if (m_tab && m_tab->isVisible())
                m_tab->reload();
        });
    });
    return m_printing;
}

void CustomersController::printStatement()
{
    // Only for one customer's listing: the totals beside it are that customer's.
    if (!m_tab || m_tab->allCustomers() || m_tab->shownCustomer().isEmpty())
        return;
    StatementRequest request;
    request.customer = m_tab->shownCustomer();
    request.hideSettled = m_tab->hideSettled->isChecked();
    request.note = m_tab->statementNote->text();
    // Rows 1 to 9 of column 1 of the totals table fill totals[0] to totals[8]; a missing item
    // leaves its entry unset.
    for (int i = 0; i < 9; ++i)
        if (QTableWidgetItem *item = m_tab->totals->item(i + 1, 1))
            request.totals[std::size_t(i)] = item->text();
    printing()->printStatement(request);
}

} // namespace stockora
