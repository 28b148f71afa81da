/*
 * A tab for browsing sales orders and building the income report. The left side lists customers,
 * or the past income dates in Historic mode. The right side holds a SaleOrdersModel grid beside
 * two frames that take turns: the statement of account for one customer's listing or the ALL
 * listing, and the income report for the income listings. reload() chooses the read for the
 * current mode, and load() runs it inside guarded(), hands the rows to the model and refills both
 * totals grids. In income mode, clicks and keys pick rows in the model. Print Report enables SAVE,
 * and saveIncomeDate() stamps the picked orders with the income date and lists them again.
 */
#include "sales/SalesTab.h"

#include "sales/IncomeReport.h"
#include "store/Fields.h"
#include "store/Seams.h"
#include "store/Values.h"
#include "ui/LiveFigures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stockora {

namespace {
namespace S = SalesField;

// True for any column from Net to Balance in SalesField order, except PaidDate and PaidRef. data()
// formats these as amounts and right-aligns them.
bool isMoneyColumn(int column)
{
    return column >= S::Net && column <= S::Balance && column != S::PaidDate && column != S::PaidRef;
}

// A picked row in an income listing is painted this colour in data(), and it wins over the row's
// own payment paint.
const QColor PickedYellow(255, 255, 0);
// The Historic button's colour while Historic mode is on (setHistory).
const QColor HistoryBlue(120, 191, 222);
// The start of customerLabel's text for a past report (listIncomeDate). fillIncomeTotals() and
// incomeReport() test the label for it, so changing it changes how those listings are counted.
const QString HistoryPrefix = QStringLiteral("ALL From");

// A two-column totals grid: the captions, and their values right-aligned; the TOTAL row bold,
// the last row bold red.
QTableWidget *totalsGrid(const QStringList &captions, const QString &name, QWidget *parent)
{
    // One row per caption. The bold rows 7 and 9 below mean at least ten captions are needed,
    // because item(9) must exist; both callers pass exactly ten.
    auto *grid = new QTableWidget(int(captions.size()), 2, parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setAccessibleName(name);
    // Every row shows without scrolling.
    const int rowHeight = grid->fontMetrics().height() + 6;
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The frame is drawn top and bottom, hence the two frame widths. Ten captions with a 14-pixel
    // font give 20-pixel rows, so 200 pixels plus the frames.
    grid->setFixedHeight(rowHeight * int(captions.size()) + 2 * grid->frameWidth());
    for (int r = 0; r < captions.size(); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(captions.at(r)));
        auto *value = new QTableWidgetItem;
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(r, 1, value);
    }
    // Rows 7 and 9 are TOTAL and the last due figure in both caption lists of this file.
    for (int r : {7, 9})
        for (int c = 0; c < 2; ++c) {
            QFont f = grid->item(r, c)->font();
            f.setBold(true);
            grid->item(r, c)->setFont(f);
            if (r == 9)
                grid->item(r, c)->setForeground(QColor(255, 0, 0));
        }
    // Wide enough for its captions and a total of a busy year in bold, so that no figure is
    // cut short: the grid beside it gives up the room.
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int captionWidth = 0;
    for (const QString &caption : captions)
        captionWidth = std::max(captionWidth, metrics.horizontalAdvance(caption));
    constexpr int CellPadding = 12;
    // The widest caption plus a sample nine-digit amount with a currency sign, both measured in
    // bold, with padding on each side of a cell and the frame on each side of the grid.
    grid->setMinimumWidth(captionWidth + metrics.horizontalAdvance(QStringLiteral("99999999.99 $")) + 2 * CellPadding
                          + 2 * grid->frameWidth());
    return grid;
}
} // namespace

// ---- the listed orders ---------------------------------------------------------------------

SaleOrdersModel::SaleOrdersModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// Only the two tax columns change caption, so only that header range is announced.
void SaleOrdersModel::setTaxNames(const QString &first, const QString &second)
{
    m_firstTax = first;
    m_secondTax = second;
    emit headerDataChanged(Qt::Horizontal, S::TPS, S::TVQ);
}

// A full reset: the paint cache and the picks are rebuilt at the new size, so every earlier pick
// is dropped. relistIncome() relies on this when it restores picks by order number.
void SaleOrdersModel::setRows(const QList<SaleRow> &rows, int shownYear, const QDate &today)
{
    beginResetModel();
    m_rows = rows;
    // Painted when a row is first shown: a year's listing runs to tens of thousands of orders
    // and the operator sees a screenful of them.
    m_paint.assign(std::size_t(rows.size()), std::nullopt);
    m_shownYear = shownYear;
    m_today = today;
    // A char-like vector rather than a bit vector, so data() and the toggles can index it
    // directly.
    m_selected.assign(std::size_t(rows.size()), 0);
    endResetModel();
}

// Returns -1 for a row outside the listing, so callers need not check the range first.
qint64 SaleOrdersModel::orderNo(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).value(S::OrderNo).toLongLong() : -1;
}

// The row must be in range, because the cache is indexed without a check. The paint is worked out
// on first request and kept until the next setRows(), which works because m_paint is writable from
// a const method.
const RowPaint &SaleOrdersModel::paint(int row) const
{
    std::optional<RowPaint> &p = m_paint[std::size_t(row)];
    if (!p)
        p = paintOrder(m_rows.at(row), m_shownYear, m_today);
    return *p;
}

bool SaleOrdersModel::isSelected(int row) const
{
    return row >= 0 && std::size_t(row) < m_selected.size() && m_selected[std::size_t(row)];
}

// An order that already has an income date cannot be picked or unpicked. The false return tells
// callers to leave SAVE and the totals alone. Only BackgroundRole changes, across the whole row.
bool SaleOrdersModel::toggleSelected(int row)
{
    if (row < 0 || row >= m_rows.size() || hasIncomeDate(m_rows.at(row)))
        return false;
    m_selected[std::size_t(row)] = !m_selected[std::size_t(row)];
    emit dataChanged(index(row, 0), index(row, S::FieldCount - 1), {Qt::BackgroundRole});
    return true;
}

// Picks every order without an income date and unpicks those with one. One dataChanged covers the
// whole grid.
void SaleOrdersModel::selectAll()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_selected[std::size_t(i)] = !hasIncomeDate(m_rows.at(i));
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, S::FieldCount - 1), {Qt::BackgroundRole});
}

void SaleOrdersModel::clearSelection()
{
    std::fill(m_selected.begin(), m_selected.end(), 0);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, S::FieldCount - 1), {Qt::BackgroundRole});
}

// The picked order numbers, in grid order.
QList<qint64> SaleOrdersModel::selectedOrderNos() const
{
    QList<qint64> out;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_selected[std::size_t(i)])
            out << orderNo(int(i));
    return out;
}

int SaleOrdersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SaleOrdersModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : S::FieldCount;
}

// Rows come from m_rows and are indexed by SalesField column.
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
        // A pick is shown before the payment paint is looked at, so an unpainted row is never
        // computed just to be hidden.
        if (m_selected[std::size_t(index.row())])
            return PickedYellow;
        const QColor c = paint(index.row()).background;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor c = paint(index.row()).text;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return {};
    }
}

// Only horizontal display captions are handled here; everything else falls back to the base class.
QVariant SaleOrdersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= S::FieldCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The configured tax names replace the stored column names when they are set, and the stored
    // names remain when a tax name is empty.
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

// ordersFrame must exist before the build helpers, because they parent their widgets to it.
SalesTab::SalesTab(Database &db, const AppConfig &config, const TaxConfig &taxes, const Clock *clock, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
    , m_config(config)
    , m_taxes(taxes)
    , m_clock(clock)
{
    QVBoxLayout *left = buildCustomerSide();
    // Right: the orders of the chosen customer.
    ordersFrame = new QGroupBox(QStringLiteral("Customer's orders (Click to open)"), this);
    QHBoxLayout *top = buildOrdersTop();
    buildOrdersGrid();
    QHBoxLayout *incomeRow = buildIncomeRow();
    buildStatementFrame();
    buildIncomeFrame();
    QHBoxLayout *legendRow = buildLegendRow();

    auto *side = new QVBoxLayout;
    side->addWidget(statementFrame);
    side->addWidget(incomeFrame);
    side->addStretch(0);
    auto *frame = new QGridLayout(ordersFrame);
    frame->addLayout(top, 0, 0, 1, 2);
    frame->addLayout(incomeRow, 1, 0, 1, 2);
    frame->addWidget(grid, 2, 0);
    frame->addLayout(side, 2, 1);
    frame->addLayout(legendRow, 3, 0, 1, 2);
    frame->setColumnStretch(0, 3);
    frame->setColumnStretch(1, 1);

    m_right = new QVBoxLayout;
    m_right->addWidget(ordersFrame, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(m_right, 4);

    // The year and income date are set before the connect calls below, so these first values
    // neither reload the grid nor disable SAVE.
    year->setValue(today().year());
    incomeDate->setDate(today());
    showColumns();
    fillTotals();
    fillIncomeTotals();
    enableModeControls();

    connectCustomerSide();
    connectOrders();
    connectIncomeReport();
}

// Left: the customers and what to do with the chosen one.
QVBoxLayout *SalesTab::buildCustomerSide()
{
    auto *left = new QVBoxLayout;
    // setHistory() swaps this label's text and buddy between the customers and the income dates.
    auto *listLabel = m_listLabel = new QLabel(QStringLiteral("C&ustomers:"), this);
    customers = new QListWidget(this);
    customers->setAccessibleName(QStringLiteral("Customers"));
    listLabel->setBuddy(customers);
    incomeDateList = new QListWidget(this);
    incomeDateList->setObjectName(QStringLiteral("List4"));
    incomeDateList->setAccessibleName(QStringLiteral("Income dates"));
    incomeDateList->hide();
    newCustomer = new QPushButton(QStringLiteral("New Customer"), this);
    editCustomer = new QPushButton(QStringLiteral("Edit Customer"), this);
    orders = new QPushButton(QStringLiteral("<    ORDERS"), this);
    left->addWidget(listLabel);
    left->addWidget(customers, 1);
    left->addWidget(incomeDateList, 1);
    left->addWidget(newCustomer);
    left->addWidget(editCustomer);
    left->addWidget(orders);
    // Kept so that addCustomerButton() and addProductsPanel() append below the built-in buttons.
    m_buttons = left;

    return left;
}

// Over the grid: ALL, the date columns, the customer, the year and the date field.
QHBoxLayout *SalesTab::buildOrdersTop()
{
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
    // The combo's index is read as an OrderDateField in reload() and listIncome(), so the item
    // order must follow that enum.
    dateField->addItems(orderDateFieldNames());
    dateField->setAccessibleName(QStringLiteral("Date field"));
    auto *top = new QHBoxLayout;
    top->addWidget(allButton);
    top->addWidget(dateColumnsButton);
    top->addWidget(new QLabel(QStringLiteral("Customer:"), ordersFrame));
    top->addWidget(customerLabel, 1);
    top->addWidget(year);
    top->addWidget(dateField);
    return top;
}

// The orders of the year, painted by payment state.
void SalesTab::buildOrdersGrid()
{
    grid = new QTableView(ordersFrame);
    // The model is owned by the grid.
    model = new SaleOrdersModel(grid);
    model->setTaxNames(m_taxes.name1, m_taxes.name2);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // Limits how wide resizeColumnsToContents() can make a long text column: 24 characters of 'x'.
    grid->horizontalHeader()->setMaximumSectionSize(grid->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
    grid->resizeColumnsToContents(); // the captions' widths until the first orders are listed
    grid->setAccessibleName(QStringLiteral("Orders"));
    // eventFilter() turns Return, Enter and Space into picks while the income report shows.
    grid->installEventFilter(this);
}

// INCOME, Tax - Paid, Tax - To Pay and Historic.
QHBoxLayout *SalesTab::buildIncomeRow()
{
    incomeButton = new QPushButton(QStringLiteral("INCOME"), ordersFrame);
    taxPaidButton = new QPushButton(QStringLiteral("Tax - Paid"), ordersFrame);
    taxToPayButton = new QPushButton(QStringLiteral("Tax - To Pay"), ordersFrame);
    historicButton = new QPushButton(QStringLiteral("Historic"), ordersFrame);
    // Needed so that the palette colour set in setHistory() actually paints the button.
    historicButton->setAutoFillBackground(true);
    auto *incomeRow = new QHBoxLayout;
    for (QPushButton *b : {incomeButton, taxPaidButton, taxToPayButton, historicButton})
        incomeRow->addWidget(b);
    incomeRow->addStretch(1);
    return incomeRow;
}

// The statement of account: totals, the zero-balance switch, the note and Print Statement.
void SalesTab::buildStatementFrame()
{
    statementFrame = new QGroupBox(QStringLiteral("Statement of account "), ordersFrame);
    totals = totalsGrid({QStringLiteral("Count records in Orders"), QStringLiteral("NET"), m_taxes.name1, m_taxes.name2,
                         QStringLiteral("Shipping"), QStringLiteral("Handling"), QStringLiteral("Discount"),
                         QStringLiteral("TOTAL"), QStringLiteral("PAID"), QStringLiteral("PAYMENT DUE")},
                        QStringLiteral("Statement totals"), statementFrame);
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
}

// The income report: its totals, Select All, Reinitialize, the income date, print and save.
void SalesTab::buildIncomeFrame()
{
    incomeFrame = new QGroupBox(QStringLiteral("INCOME REPORT"), ordersFrame);
    incomeTotals = totalsGrid({QStringLiteral("Count records"), QStringLiteral("NET"), m_taxes.name1, m_taxes.name2,
                               QStringLiteral("Shipping"), QStringLiteral("Handling"), QStringLiteral("Discount"),
                               QStringLiteral("TOTAL"), QStringLiteral("Customers - PAID"),
                               QStringLiteral("Customers - PAYMENT DUE")},
                              QStringLiteral("Income totals"), incomeFrame);
    incomeTotals->setObjectName(QStringLiteral("IncCalc"));
    selectAllButton = new QPushButton(QStringLiteral("Select All"), incomeFrame);
    reinitializeButton = new QPushButton(QStringLiteral("Reinitialize"), incomeFrame);
    incomeDate = new QDateEdit(incomeFrame);
    incomeDate->setObjectName(QStringLiteral("IncDate"));
    incomeDate->setCalendarPopup(true);
    // As the orders grid and the list of past reports show dates.
    incomeDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    incomeDate->setAccessibleName(QStringLiteral("Income Date"));
    auto *incomeDateLabel = new QLabel(QStringLiteral("Income Date"), incomeFrame);
    incomeDateLabel->setBuddy(incomeDate);
    printReport = new QPushButton(QStringLiteral("Print Report"), incomeFrame);
    saveIncome = new QPushButton(QStringLiteral("SAVE (click to print before)"), incomeFrame);
    // SAVE stays disabled until a report has printed; each change of picks or date disables it
    // again.
    saveIncome->setEnabled(false);
    auto *income = new QGridLayout(incomeFrame);
    income->addWidget(incomeTotals, 0, 0, 1, 2);
    income->addWidget(selectAllButton, 1, 0);
    income->addWidget(reinitializeButton, 1, 1);
    income->addWidget(incomeDateLabel, 2, 0);
    income->addWidget(incomeDate, 2, 1);
    income->addWidget(printReport, 3, 0);
    income->addWidget(saveIncome, 3, 1);
    // Hidden at start: incomeShown() tests this frame, so the tab opens in statement mode.
    incomeFrame->hide();
}

// What the green rows mean.
QHBoxLayout *SalesTab::buildLegendRow()
{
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
    return legendRow;
}

void SalesTab::connectCustomerSide()
{
    // Only the enabled state follows the current item. Loading a customer waits for a click or an
    // activation.
    connect(customers, &QListWidget::currentTextChanged, this, [this](const QString &) { enableModeControls(); });
    connect(customers, &QListWidget::itemClicked, this, [this] {
        showStatement();
        reload();
    });
    connect(customers, &QListWidget::itemActivated, this, [this] {
        showStatement();
        reload();
    });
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
}

void SalesTab::connectOrders()
{
    // ALL and Historic exclude each other through enableModeControls(), which disables this button
    // in Historic mode.
    connect(allButton, &QPushButton::clicked, this, [this] { setAll(!m_all); });
    connect(dateColumnsButton, &QPushButton::clicked, this, [this] {
        m_datesShown = !m_datesShown;
        dateColumnsButton->setText(m_datesShown ? QStringLiteral("<<<") : QStringLiteral(">>>"));
        showColumns();
    });
    connect(year, &QSpinBox::valueChanged, this, [this] { reload(); });
    connect(dateField, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    // A click before the window is visible only stores the choice; nothing is read yet.
    connect(hideSettled, &QCheckBox::clicked, this, [this] {
        if (window()->isVisible())
            reload();
    });
    // The same click picks a row in income mode and opens the order otherwise.
    connect(grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (incomeShown())
            toggleRow(index.row());
        else
            openRow(index);
    });
    // Return and Space pick a row while the income report shows (the key filter below); an
    // activation by the mouse there is a click, already counted.
    connect(grid, &QTableView::activated, this, [this](const QModelIndex &index) {
        if (!incomeShown())
            openRow(index);
    });
    connect(printStatement, &QPushButton::clicked, this, [this] {
        if (onPrintStatement)
            onPrintStatement();
    });
}

void SalesTab::connectIncomeReport()
{
    // Each button lists the year's orders by its own rule; the listing kind is kept for
    // relistIncome().
    connect(incomeButton, &QPushButton::clicked, this, [this] { listIncome(IncomeListing::Income); });
    connect(taxPaidButton, &QPushButton::clicked, this, [this] { listIncome(IncomeListing::TaxPaid); });
    connect(taxToPayButton, &QPushButton::clicked, this, [this] { listIncome(IncomeListing::TaxToPay); });
    connect(historicButton, &QPushButton::clicked, this, [this] { setHistory(!m_history); });
    connect(incomeDateList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { listIncomeDate(item->text()); });
    connect(incomeDateList, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { listIncomeDate(item->text()); });
    // The picks changed since the last print, so SAVE needs a new print.
    connect(selectAllButton, &QPushButton::clicked, this, [this] {
        model->selectAll();
        saveIncome->setEnabled(false);
        fillIncomeTotals();
    });
    connect(reinitializeButton, &QPushButton::clicked, this, [this] {
        model->clearSelection();
        saveIncome->setEnabled(false);
        fillIncomeTotals();
    });
    // SAVE writes what was printed: another date than the printed one needs a new print.
    connect(incomeDate, &QDateEdit::dateChanged, this, [this] { saveIncome->setEnabled(false); });
    connect(printReport, &QPushButton::clicked, this, &SalesTab::printIncomeReport);
    connect(saveIncome, &QPushButton::clicked, this, &SalesTab::saveIncomeDate);
}

// The key is swallowed even with no current index, so QTableView::activated never opens an order
// in income mode. Other keys and modifiers pass through.
bool SalesTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid && event->type() == QEvent::KeyPress && incomeShown()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)
            && key->modifiers() == Qt::NoModifier) {
            if (grid->currentIndex().isValid())
                toggleRow(grid->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The button goes below those already in the left column.
void SalesTab::addCustomerButton(QPushButton *button)
{
    m_buttons->addWidget(button);
}

// The views go at the top of the right column with the same stretch as the orders frame. The
// product buttons are then enabled or disabled by mode right away.
void SalesTab::addProductsPanel(QWidget *buttons, QWidget *views)
{
    m_buttons->addWidget(buttons);
    m_right->insertWidget(0, views, 1);
    m_productButtons = buttons;
    enableModeControls();
}

int SalesTab::shownYear() const
{
    return year->value();
}

// The clock when one was given, otherwise the system date.
QDate SalesTab::today() const
{
    return m_clock ? m_clock->today() : QDate::currentDate();
}

// Only DbError is caught and shown through onMessage. Whatever work changed before the throw stays
// changed, and other exceptions pass on.
void SalesTab::guarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const DbError &e) {
        if (onMessage)
            onMessage(e.text());
    }
}

// The current customer is found again by name after the refill. A null name means there was no
// current item, so nothing is selected.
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

// Without an exact match the current item is left as it is.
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

// The figure columns always show. The date columns show only while the >>> toggle is on, and every
// other field stays hidden.
void SalesTab::showColumns()
{
    const QStringList shown = figureColumns() + (m_datesShown ? dateColumns() : QStringList());
    for (int c = 0; c < S::FieldCount; ++c)
        grid->setColumnHidden(c, !shown.contains(QString::fromLatin1(S::Names[std::size_t(c)])));
}

// When the read throws, rows stays empty, so the grid and both totals grids are cleared instead of
// keeping stale figures.
void SalesTab::load(const std::function<QList<SaleRow>()> &read)
{
    QList<SaleRow> rows;
    guarded([&] { rows = read(); });
    model->setRows(rows, shownYear(), today());
    // Each column as wide as what it shows (a long address or note cut at a limit): what the
    // customer owes (Total, Paid, Balance) is in sight without scrolling.
    grid->resizeColumnsToContents();
    fillTotals();
    fillIncomeTotals();
}

// Income listings are read again with their picks kept, ALL reads the whole year, and otherwise
// the current customer is read. With no customer chosen, nothing changes.
void SalesTab::reload()
{
    if (incomeShown()) {
        relistIncome(true);
        return;
    }
    // A combo without a current index (-1) counts as the first date field.
    const OrderDateField field = OrderDateField(std::max(0, dateField->currentIndex()));
    if (m_all) {
        load([&] { return yearOrders(m_db, field, shownYear()); });
        return;
    }
    if (!customers->currentItem())
        return;
    const QString name = customers->currentItem()->text();
    ordersFrame->setTitle(QStringLiteral("Customer's Orders (Click to open)"));
    customerLabel->setText(name);
    load([&] { return customerOrders(m_db, name, field, shownYear(), hideSettled->isChecked()); });
}

// Returns false without reading when the tab is hidden or the operator is typing in it. After the
// reload, the current order (found by number) and both scroll positions are restored. An order
// number of 0 stands for no current row, which skips the search.
bool SalesTab::refreshFromOthers()
{
    if (!isVisible() || LiveFigures::typingIn(this))
        return false;
    if (!incomeShown() && !m_all && !customers->currentItem())
        return true;
    const QModelIndex at = grid->currentIndex();
    const qint64 orderNo = at.isValid() ? model->orderNo(at.row()) : 0;
    const int top = grid->verticalScrollBar()->value();
    const int left = grid->horizontalScrollBar()->value();
    reload();
    for (int r = 0; orderNo && r < model->rowCount(); ++r) {
        if (model->orderNo(r) != orderNo)
            continue;
        // Picked orders are the income listing's own marks: the cursor alone goes back there.
        const auto how = grid->selectionMode() == QAbstractItemView::SingleSelection
            ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
            : QItemSelectionModel::NoUpdate;
        grid->selectionModel()->setCurrentIndex(model->index(r, std::max(0, at.column())), how);
        break;
    }
    grid->verticalScrollBar()->setValue(top);
    grid->horizontalScrollBar()->setValue(left);
    return true;
}

// Historic and ALL each disable the other's button. The income date rests in Historic mode, where
// the date comes from the chosen past report.
void SalesTab::enableModeControls()
{
    // Every customer's orders, and the past reports, are listed by their own rules: the
    // controls of one customer's listing and of the year's listings rest meanwhile.
    const bool free = !m_all && !m_history;
    for (QWidget *w : std::initializer_list<QWidget *>{year, dateField, hideSettled, newCustomer, incomeButton,
                                                        taxPaidButton, taxToPayButton})
        w->setEnabled(free);
    editCustomer->setEnabled(free && customers->currentItem());
    orders->setEnabled(free && customers->currentItem());
    // The product buttons rest too: their keys (Ctrl+1 to Ctrl+6) ask whether they are enabled.
    if (m_productButtons)
        m_productButtons->setEnabled(free);
    historicButton->setEnabled(!m_all);
    allButton->setEnabled(!m_history);
    incomeDate->setEnabled(!m_history);
}

// Leaving income mode forgets the listing kind and the past date, so reload() stops treating the
// grid as an income listing.
void SalesTab::showStatement()
{
    // A customer's listing brings the orders back where a bill of materials hid them.
    ordersFrame->show();
    incomeFrame->hide();
    statementFrame->show();
    m_listing.reset();
    m_listedDate.clear();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
}

void SalesTab::setAll(bool on)
{
    m_all = on;
    showStatement();
    enableModeControls();
    QPalette p = allButton->palette();
    // Off returns the button to the tab's normal button colour.
    p.setColor(QPalette::Button, on ? QColor(Qt::yellow) : palette().color(QPalette::Button));
    allButton->setPalette(p);
    // reload() in ALL mode does not touch the label, so it is set here afterwards.
    if (on) {
        reload();
        customerLabel->setText(QStringLiteral("ALL"));
        grid->setFocus(Qt::OtherFocusReason);
    } else {
        customerLabel->clear();
        // Turning ALL off leaves no customer shown, so the grid is emptied until one is clicked.
        load([] { return QList<SaleRow>(); });
    }
}

// Row 0 is the count and rows 1 to 9 are the nine sums, in caption order.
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
    // In the statement view an empty label means no customer was clicked yet. ALL sets the label
    // to ALL, so its orders open.
    if (statementFrame->isVisible() && customerLabel->text().isEmpty()) {
        if (onMessage)
            onMessage(QStringLiteral("Please select the customer"));
        return;
    }
    if (onOpenOrder)
        onOpenOrder(model->orderNo(index.row()));
}

} // namespace stockora

// ---- the income report ---------------------------------------------------------------------

namespace stockora {

void SalesTab::fillIncomeDates()
{
    guarded([&] {
        incomeDateList->clear();
        incomeDateList->addItems(incomeDates(m_db));
    });
}

// isHidden() rather than isVisible(), so the answer holds before the window is first shown.
bool SalesTab::incomeShown() const
{
    return !incomeFrame->isHidden();
}

void SalesTab::showIncome(const std::function<QList<SaleRow>()> &read, const QString &label)
{
    statementFrame->hide();
    incomeFrame->show();
    // The yellow of a picked row shows only when the grid paints no selection of its own.
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    customerLabel->setText(label);
    load(read);
    // The cursor starts on the first order, so the keys can pick rows at once.
    if (model->rowCount() > 0)
        grid->setCurrentIndex(model->index(0, S::OrderNo));
    saveIncome->setEnabled(false);
}

void SalesTab::listIncome(IncomeListing listing)
{
    // The field and year are copied now because load() calls the read later in showIncome().
    const OrderDateField field = OrderDateField(std::max(0, dateField->currentIndex()));
    const int y = shownYear();
    m_listing = listing;
    m_listedDate.clear();
    showIncome([&] { return incomeOrders(m_db, listing, field, y); }, QStringLiteral("ALL"));
    // The Tax - Paid listing keeps the title set earlier.
    if (listing != IncomeListing::TaxPaid)
        ordersFrame->setTitle(QStringLiteral("INCOME - click on the records which you want to add"));
    grid->setFocus(Qt::OtherFocusReason);
}

void SalesTab::listIncomeDate(const QString &isoDate)
{
    m_listing.reset();
    m_listedDate = isoDate;
    // The date taken from the past report does not reach the dateChanged handler.
    const QSignalBlocker quiet(incomeDate);
    incomeDate->setDate(parseStoredDate(isoDate));
    showIncome([&] { return ordersOfIncomeDate(m_db, isoDate); }, HistoryPrefix + QLatin1Char(' ') + isoDate);
    ordersFrame->setTitle(QStringLiteral("INCOME - click on the records which you want to add"));
}

// setRows() drops every pick, so the saved order numbers are toggled back on one by one.
// toggleSelected() refuses orders that have since received an income date. With neither a listing
// kind nor a date, nothing is read.
void SalesTab::relistIncome(bool keepSelection)
{
    const QList<qint64> picked = keepSelection ? model->selectedOrderNos() : QList<qint64>();
    if (!m_listedDate.isEmpty())
        listIncomeDate(m_listedDate);
    else if (m_listing)
        listIncome(*m_listing);
    else
        return;
    if (picked.isEmpty())
        return;
    // The orders picked before stay picked where they are still listed and still unmarked.
    const QSet<qint64> wanted(picked.cbegin(), picked.cend());
    for (int r = 0; r < model->rowCount(); ++r)
        if (wanted.contains(model->orderNo(r)))
            model->toggleSelected(r);
    fillIncomeTotals();
}

void SalesTab::toggleRow(int row)
{
    if (!model->toggleSelected(row))
        return;
    saveIncome->setEnabled(false);
    fillIncomeTotals();
}

// Both Historic on and off end with an empty income frame, so no listing of the previous mode is
// left to print or save.
void SalesTab::setHistory(bool on)
{
    m_history = on;
    customers->setVisible(!on);
    incomeDateList->setVisible(on);
    m_listLabel->setText(on ? QStringLiteral("Income da&tes:") : QStringLiteral("C&ustomers:"));
    m_listLabel->setBuddy(on ? static_cast<QWidget *>(incomeDateList) : static_cast<QWidget *>(customers));
    QPalette p = historicButton->palette();
    p.setColor(QPalette::Button, on ? HistoryBlue : palette().color(QPalette::Button));
    historicButton->setPalette(p);
    enableModeControls();
    // A listing of one mode is never printed or marked under the other's rules.
    m_listing.reset();
    m_listedDate.clear();
    statementFrame->hide();
    incomeFrame->show();
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    customerLabel->clear();
    saveIncome->setEnabled(false);
    load([] { return QList<SaleRow>(); });
    if (on) {
        incomeDateList->setFocus(Qt::OtherFocusReason);
    } else {
        // Leaving Historic returns the income date to today.
        incomeDate->setDate(today());
        historicButton->setFocus(Qt::OtherFocusReason);
    }
}

// The counting gets the picks and whether the listing is a past report, read from the label
// prefix. All ten rows of the income grid are rewritten.
void SalesTab::fillIncomeTotals()
{
    const QList<SaleRow> counted = countedOrders(model->rows(), model->selection(),
                                                 customerLabel->text().startsWith(HistoryPrefix));
    const std::array<QString, 10> texts = incomeTotalTexts(sumOrders(counted), m_config.currency);
    for (int r = 0; r < 10; ++r)
        incomeTotals->item(r, 1)->setText(texts[std::size_t(r)]);
}

// The totals are read back from the grid, so the printed figures are exactly the ones on screen.
IncomeReportRequest SalesTab::incomeReport() const
{
    std::array<QString, 10> shown;
    for (int r = 0; r < 10; ++r)
        shown[std::size_t(r)] = incomeTotals->item(r, 1)->text();
    return incomeReportRequest(countedOrders(model->rows(), model->selection(), customerLabel->text().startsWith(HistoryPrefix)),
                               shown, incomeDate->date());
}

// The print runs inside guarded(), so a DbError leaves printed false and SAVE disabled.
void SalesTab::printIncomeReport()
{
    if (!onPrintIncomeReport)
        return;
    bool printed = false;
    guarded([&] { printed = onPrintIncomeReport(incomeReport()); });
    // A past report can be reprinted, but it is never saved again.
    if (!printed || m_history)
        return;
    saveIncome->setEnabled(true);
    // Marking cannot be taken back: Enter alone answers No.
    if (prompter
        && prompter->message(QStringLiteral("Do you want to enlight this lines <<Tax paid>>?"), Prompter::Buttons::YesNo,
                             Prompter::Icon::Question, {}, Prompter::Answer::No)
            == Prompter::Answer::Yes)
        saveIncomeDate();
}

// On a DbError the message is shown and SAVE stays enabled, so the same save can be tried again.
bool SalesTab::saveIncomeDate()
{
    const QList<qint64> picked = model->selectedOrderNos();
    const QDate date = incomeDate->date();
    try {
        giveIncomeDate(m_db, picked, date);
    } catch (const DbError &e) {
        if (onMessage)
            onMessage(e.text());
        return false;
    }
    saveIncome->setEnabled(false);
    // The new date can be reprinted at once, without waiting for the next start.
    const QString stored = storedDate(date);
    // The new date is inserted only when orders were picked and the date is not listed yet. It
    // goes before the first item that compares greater as text, which keeps the list in ascending
    // text order.
    if (!picked.isEmpty() && incomeDateList->findItems(stored, Qt::MatchExactly).isEmpty()) {
        int at = 0;
        while (at < incomeDateList->count() && incomeDateList->item(at)->text() < stored)
            ++at;
        incomeDateList->insertItem(at, stored);
    }
    // Listed again so the marked orders show green.
    relistIncome(false);
    return true;
}

} // namespace stockora
