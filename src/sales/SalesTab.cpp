#include "sales/SalesTab.h"

#include "store/Fields.h"
#include "store/Seams.h"
#include "store/Values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stockora {

namespace {
namespace S = SalesField;

bool isMoneyColumn(int column)
{
    return column >= S::Net && column <= S::Balance && column != S::PaidDate && column != S::PaidRef;
}
} // namespace

// ---- the listed orders ---------------------------------------------------------------------

SaleOrdersModel::SaleOrdersModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void SaleOrdersModel::setTaxNames(const QString &first, const QString &second)
{
    m_firstTax = first;
    m_secondTax = second;
    emit headerDataChanged(Qt::Horizontal, S::TPS, S::TVQ);
}

void SaleOrdersModel::setRows(const QList<SaleRow> &rows, int shownYear, const QDate &today)
{
    beginResetModel();
    m_rows = rows;
    m_paint.clear();
    m_paint.reserve(rows.size());
    for (const SaleRow &row : rows)
        m_paint << paintOrder(row, shownYear, today);
    endResetModel();
}

qint64 SaleOrdersModel::orderNo(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).value(S::OrderNo).toLongLong() : -1;
}

int SaleOrdersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SaleOrdersModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : S::FieldCount;
}

QVariant SaleOrdersModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariant value = m_rows.at(index.row()).value(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (isMoneyColumn(index.column()))
            return value.isNull() ? QString() : formatAmount(value.toDouble());
        return value.toString();
    case Qt::TextAlignmentRole:
        return isMoneyColumn(index.column()) || index.column() == S::OrderNo ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                               : QVariant();
    case Qt::BackgroundRole: {
        const QColor c = m_paint.at(index.row()).background;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor c = m_paint.at(index.row()).text;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return {};
    }
}

QVariant SaleOrdersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= S::FieldCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == S::TPS && !m_firstTax.isEmpty())
        return m_firstTax;
    if (section == S::TVQ && !m_secondTax.isEmpty())
        return m_secondTax;
    return QString::fromLatin1(S::Names[std::size_t(section)]);
}

// ---- the tab -------------------------------------------------------------------------------

QStringList SalesTab::figureColumns()
{
    return {QStringLiteral("OrderNo"), QStringLiteral("Net"), QStringLiteral("TPS"), QStringLiteral("TVQ"),
            QStringLiteral("Shipping"), QStringLiteral("Handling"), QStringLiteral("Discount"), QStringLiteral("Total"),
            QStringLiteral("Paid"), QStringLiteral("Balance")};
}

QStringList SalesTab::dateColumns()
{
    return {QStringLiteral("OrderDate"), QStringLiteral("InvoiceDate"), QStringLiteral("ShipDate"),
            QStringLiteral("PaidDate"), QStringLiteral("TermDate"), QStringLiteral("IncomeDate")};
}

SalesTab::SalesTab(Database &db, const AppConfig &config, const TaxConfig &taxes, const Clock *clock, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
    , m_config(config)
    , m_taxes(taxes)
    , m_clock(clock)
{
    // Left: the customers and what to do with the chosen one.
    auto *left = new QVBoxLayout;
    auto *listLabel = new QLabel(QStringLiteral("C&ustomers:"), this);
    customers = new QListWidget(this);
    customers->setAccessibleName(QStringLiteral("Customers"));
    listLabel->setBuddy(customers);
    newCustomer = new QPushButton(QStringLiteral("New Customer"), this);
    editCustomer = new QPushButton(QStringLiteral("Edit Customer"), this);
    orders = new QPushButton(QStringLiteral("<    ORDERS"), this);
    left->addWidget(listLabel);
    left->addWidget(customers, 1);
    left->addWidget(newCustomer);
    left->addWidget(editCustomer);
    left->addWidget(orders);
    m_buttons = left;

    // Right: the orders of the chosen customer.
    ordersFrame = new QGroupBox(QStringLiteral("Customer's orders (Click to open)"), this);
    allButton = new QPushButton(QStringLiteral("ALL"), ordersFrame);
    allButton->setAutoFillBackground(true);
    dateColumnsButton = new QPushButton(QStringLiteral(">>>"), ordersFrame);
    customerLabel = new QLabel(ordersFrame);
    QFont bold = customerLabel->font();
    bold.setBold(true);
    customerLabel->setFont(bold);
    year = new QSpinBox(ordersFrame);
    year->setRange(1900, 9999);
    year->setAccessibleName(QStringLiteral("Year"));
    dateField = new QComboBox(ordersFrame);
    dateField->addItems(orderDateFieldNames());
    dateField->setAccessibleName(QStringLiteral("Date field"));
    auto *top = new QHBoxLayout;
    top->addWidget(allButton);
    top->addWidget(dateColumnsButton);
    top->addWidget(new QLabel(QStringLiteral("Customer:"), ordersFrame));
    top->addWidget(customerLabel, 1);
    top->addWidget(year);
    top->addWidget(dateField);
    grid = new QTableView(ordersFrame);
    model = new SaleOrdersModel(grid);
    model->setTaxNames(m_taxes.name1, m_taxes.name2);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setAccessibleName(QStringLiteral("Orders"));

    statementFrame = new QGroupBox(QStringLiteral("Statement of account "), ordersFrame);
    totals = new QTableWidget(10, 2, statementFrame);
    totals->horizontalHeader()->hide();
    totals->verticalHeader()->hide();
    totals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    totals->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    totals->setAccessibleName(QStringLiteral("Statement totals"));
    const QStringList captions = {QStringLiteral("Count records in Orders"), QStringLiteral("NET"), m_taxes.name1,
                                  m_taxes.name2, QStringLiteral("Shipping"), QStringLiteral("Handling"),
                                  QStringLiteral("Discount"), QStringLiteral("TOTAL"), QStringLiteral("PAID"),
                                  QStringLiteral("PAYMENT DUE")};
    for (int r = 0; r < 10; ++r) {
        totals->setItem(r, 0, new QTableWidgetItem(captions.at(r)));
        auto *value = new QTableWidgetItem;
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->setItem(r, 1, value);
    }
    for (int r : {7, 9})
        for (int c = 0; c < 2; ++c) {
            QFont f = totals->item(r, c)->font();
            f.setBold(true);
            totals->item(r, c)->setFont(f);
            if (r == 9)
                totals->item(r, c)->setForeground(QColor(255, 0, 0));
        }
    hideSettled = new QCheckBox(QStringLiteral("Do not show the orders with zero balance"), statementFrame);
    hideSettled->setChecked(true);
    statementNote = new QLineEdit(statementFrame);
    auto *noteLabel = new QLabel(QStringLiteral("Statement Note:"), statementFrame);
    noteLabel->setBuddy(statementNote);
    printStatement = new QPushButton(QStringLiteral("Print Statement"), statementFrame);
    auto *statement = new QGridLayout(statementFrame);
    statement->addWidget(totals, 0, 0, 1, 2);
    statement->addWidget(hideSettled, 1, 0, 1, 2);
    statement->addWidget(noteLabel, 2, 0);
    statement->addWidget(statementNote, 2, 1);
    statement->addWidget(printStatement, 3, 1, Qt::AlignRight);

    auto *swatch = new QLabel(ordersFrame);
    swatch->setFixedSize(24, 14);
    swatch->setAutoFillBackground(true);
    QPalette green = swatch->palette();
    green.setColor(QPalette::Window, QColor(192, 255, 192));
    swatch->setPalette(green);
    legend = new QLabel(QStringLiteral("= The income tax made for this order"), ordersFrame);
    auto *legendRow = new QHBoxLayout;
    legendRow->addWidget(swatch);
    legendRow->addWidget(legend, 1);

    auto *frame = new QGridLayout(ordersFrame);
    frame->addLayout(top, 0, 0, 1, 2);
    frame->addWidget(grid, 1, 0);
    frame->addWidget(statementFrame, 1, 1);
    frame->addLayout(legendRow, 2, 0, 1, 2);
    frame->setColumnStretch(0, 3);
    frame->setColumnStretch(1, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(ordersFrame, 4);

    year->setValue(today().year());
    showColumns();
    fillTotals();
    for (QPushButton *b : {editCustomer, orders})
        b->setEnabled(false);

    connect(customers, &QListWidget::currentTextChanged, this, [this](const QString &) {
        editCustomer->setEnabled(customers->currentItem() && !m_all);
        orders->setEnabled(customers->currentItem() && !m_all);
    });
    connect(customers, &QListWidget::itemClicked, this, [this] { reload(); });
    connect(customers, &QListWidget::itemActivated, this, [this] { reload(); });
    connect(newCustomer, &QPushButton::clicked, this, [this] {
        if (onNewCustomer)
            onNewCustomer();
    });
    connect(editCustomer, &QPushButton::clicked, this, [this] {
        if (customers->currentItem() && onEditCustomer)
            onEditCustomer(customers->currentItem()->text());
    });
    connect(orders, &QPushButton::clicked, this, [this] {
        if (customers->currentItem() && onCustomerOrders)
            onCustomerOrders(customers->currentItem()->text());
    });
    connect(allButton, &QPushButton::clicked, this, [this] { setAll(!m_all); });
    connect(dateColumnsButton, &QPushButton::clicked, this, [this] {
        m_datesShown = !m_datesShown;
        dateColumnsButton->setText(m_datesShown ? QStringLiteral("<<<") : QStringLiteral(">>>"));
        showColumns();
    });
    connect(year, &QSpinBox::valueChanged, this, [this] { reload(); });
    connect(dateField, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    connect(hideSettled, &QCheckBox::clicked, this, [this] {
        if (window()->isVisible())
            reload();
    });
    connect(grid, &QTableView::clicked, this, &SalesTab::openRow);
    connect(grid, &QTableView::activated, this, &SalesTab::openRow);
    connect(printStatement, &QPushButton::clicked, this, [this] {
        if (onPrintStatement)
            onPrintStatement();
    });
}

void SalesTab::addCustomerButton(QPushButton *button)
{
    m_buttons->addWidget(button);
}

int SalesTab::shownYear() const
{
    return year->value();
}

QDate SalesTab::today() const
{
    return m_clock ? m_clock->today() : QDate::currentDate();
}

void SalesTab::guarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const DbError &e) {
        if (onMessage)
            onMessage(e.text());
    }
}

void SalesTab::fillCustomers()
{
    guarded([&] {
        const QString current = customers->currentItem() ? customers->currentItem()->text() : QString();
        customers->clear();
        customers->addItems(customerNames(m_db));
        if (!current.isNull())
            selectCustomer(current);
    });
}

void SalesTab::selectCustomer(const QString &name)
{
    const auto found = customers->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        customers->setCurrentItem(found.first());
}

QString SalesTab::shownCustomer() const
{
    return customerLabel->text();
}

void SalesTab::showColumns()
{
    const QStringList shown = figureColumns() + (m_datesShown ? dateColumns() : QStringList());
    for (int c = 0; c < S::FieldCount; ++c)
        grid->setColumnHidden(c, !shown.contains(QString::fromLatin1(S::Names[std::size_t(c)])));
}

void SalesTab::load(const std::function<QList<SaleRow>()> &read)
{
    QList<SaleRow> rows;
    guarded([&] { rows = read(); });
    model->setRows(rows, shownYear(), today());
    fillTotals();
}

void SalesTab::reload()
{
    const OrderDateField field = OrderDateField(std::max(0, dateField->currentIndex()));
    if (m_all) {
        load([&] { return yearOrders(m_db, field, shownYear()); });
        return;
    }
    if (!customers->currentItem())
        return;
    const QString name = customers->currentItem()->text();
    ordersFrame->setTitle(QStringLiteral("Customer's Orders (Click to open)"));
    statementFrame->show();
    load([&] { return customerOrders(m_db, name, field, shownYear(), hideSettled->isChecked()); });
    customerLabel->setText(name);
}

void SalesTab::setAll(bool on)
{
    m_all = on;
    for (QWidget *w : {static_cast<QWidget *>(year), static_cast<QWidget *>(dateField), static_cast<QWidget *>(hideSettled),
                       static_cast<QWidget *>(newCustomer)})
        w->setEnabled(!on);
    editCustomer->setEnabled(!on && customers->currentItem());
    orders->setEnabled(!on && customers->currentItem());
    QPalette p = allButton->palette();
    p.setColor(QPalette::Button, on ? QColor(Qt::yellow) : palette().color(QPalette::Button));
    allButton->setPalette(p);
    if (on) {
        reload();
        customerLabel->setText(QStringLiteral("ALL"));
        grid->setFocus(Qt::OtherFocusReason);
    } else {
        model->setRows({}, shownYear(), today());
        fillTotals();
        customerLabel->clear();
    }
}

void SalesTab::fillTotals()
{
    const OrderSums s = sumOrders(model->rows());
    totals->item(0, 1)->setText(QString::number(s.count));
    for (int i = 0; i < 9; ++i)
        totals->item(i + 1, 1)->setText(formatMoney(s.sums[std::size_t(i)], m_config.currency));
}

void SalesTab::openRow(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (statementFrame->isVisible() && customerLabel->text().isEmpty()) {
        if (onMessage)
            onMessage(QStringLiteral("Please select the customer"));
        return;
    }
    if (onOpenOrder)
        onOpenOrder(model->orderNo(index.row()));
}

} // namespace stockora
