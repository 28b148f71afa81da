#include "sales/CustomersController.h"

#include "sales/CustomerWindow.h"
#include "sales/SalesTab.h"
#include "ui/ModalByConvention.h"
#include "ui/mainwindow/MainWindow.h"

#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace stockora {

CustomersController::CustomersController(MainWindow &main, const Services &services)
    : QObject(&main)
    , m_main(main)
    , m_services(services)
{
    connect(&main, &MainWindow::tabShown, this, main.guarded([this](int index) {
        if (index == MainWindow::SalesTab)
            salesTab();
    }));
}

SalesTab *CustomersController::salesTab()
{
    if (m_tab)
        return m_tab;
    QWidget *page = m_main.tabPage(MainWindow::SalesTab);
    auto *layout = qobject_cast<QBoxLayout *>(page->layout());
    m_tab = new SalesTab(m_main.database(), m_main.config(), m_main.taxes(), m_services.clock, page);
    if (layout)
        layout->insertWidget(0, m_tab, 1);
    // The desktop calculator's button joins the customer buttons.
    if (QPushButton *calculator = m_main.calculatorButton())
        m_tab->addCustomerButton(calculator);
    m_main.setTabFocusWidget(MainWindow::SalesTab, m_tab->customers);

    m_tab->onMessage = [this](const QString &text) { m_services.prompter->message(text); };
    m_tab->onNewCustomer = [this] { openCustomerWindow({}, true); };
    m_tab->onEditCustomer = [this](const QString &name) { openCustomerWindow(name, false); };
    m_tab->onCustomerOrders = [this](const QString &) { notYet(QStringLiteral("The sale-order window")); };
    m_tab->onOpenOrder = [this](qint64) { notYet(QStringLiteral("The sale-order window")); };
    m_tab->onPrintStatement = [this] { notYet(QStringLiteral("Printing the statement of account")); };
    m_tab->fillCustomers();
    return m_tab;
}

void CustomersController::openCustomerWindow(const QString &name, bool blank)
{
    auto *window = new CustomerWindow(m_main.database(), m_services);
    connect(window, &CustomerWindow::finished, this, [this] {
        // The list follows what was added, renamed or deleted.
        QTimer::singleShot(10, this, [this] {
            if (m_tab)
                m_tab->fillCustomers();
        });
    });
    if (!blank)
        window->showCustomer(name);
    showModalByConvention(window, &m_main);
    if (blank)
        window->addNew();
}

void CustomersController::notYet(const QString &what)
{
    m_services.prompter->message(what + QStringLiteral(" is not available yet."), Prompter::Buttons::Ok,
                                 Prompter::Icon::Information);
}

} // namespace stockora
