/*
 * Shows purchase orders as a paged list above a detail grid of the chosen order, with a bar of
 * action buttons and three floating editors: the invoice-number box, a calendar and a note frame.
 * Choosing an order asks PurchaseOrders::select for an OrderView, and applyView pours it into the
 * grid, banners and button states. Each action goes to PurchaseOrders; its OrderResult passes
 * through landed(), which warns and re-reads when another workstation changed or removed the
 * order, then reselect() shows the fresh state. Work for other windows leaves through the on…
 * callbacks, and their results come back through applyLineCorrection and applyCharges.
 */
#include "purchasing/PurchaseTab.h"
#include "ui/LiveFigures.h"
#include "ui/widgets/Buttons.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "ui/ModalByConvention.h"
#include "ui/Twips.h"
#include "store/Values.h"
#include "purchasing/PaymentWindow.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <limits>

namespace stockora {

// The order list: one row per order, every Orders field as a column (only the ones the list
// shows carry data), coloured by the order's state, the selected row's columns 1 to 5 yellow.
class OrderListModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Rows in the order the pages were read, newest order first.
    QList<OrderListRow> rows;
    // The row painted in the selected colour, or -1. The view uses NoSelection, so this is the
    // only mark of the chosen row.
    int selected = -1;
    // The next orders after the last one read (newest first), at most limit: the list is read a
    // page at a time as the operator scrolls, so 100,000 orders open as fast as 100.
    using Fetch = std::function<QList<OrderListRow>(qint64 beforeOrderNo, int limit)>;
    Fetch fetch;
    // True while the last page read was full, so more orders may follow.
    bool more = false;

    // An empty Fetch leaves the list empty, with more false and nothing read.
    void reset(Fetch next)
    {
        beginResetModel();
        rows.clear();
        fetch = std::move(next);
        more = bool(fetch);
        selected = -1;
        endResetModel();
        if (more)
            appendPage(); // the first page's failure reaches the caller
    }
    void appendPage()
    {
        // The first page asks for orders before the largest qint64; each later page asks for
        // orders before the last row's number. For example, a page ending at order 480 is followed
        // by a request for orders before 480.
        const QList<OrderListRow> page = fetch(rows.isEmpty() ? std::numeric_limits<qint64>::max() : rows.last().orderNo, PurchaseOrders::ListPageSize);
        // A short page ends the reading. A full page that happens to be the last one leads to one
        // more call, which returns nothing.
        more = page.size() >= PurchaseOrders::ListPageSize;
        if (page.isEmpty())
            return;
        beginInsertRows({}, int(rows.size()), int(rows.size() + page.size()) - 1);
        rows += page;
        endInsertRows();
    }
    // Qt's view calls this when scrolling nears the end, then calls fetchMore.
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && more; }
    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid() || !more)
            return;
        try {
            appendPage();
        } catch (const DbError &) {
            more = false; // the list keeps what it has; the next reading of the tab says why
        }
    }
    // Reads on until the order is in the list (an order chosen elsewhere may be an old one).
    int findOrFetch(qint64 orderNo)
    {
        // Reads page after page until the order appears or the pages run out, then returns -1. A
        // DbError from any page reaches the caller.
        int row = rowOf(orderNo);
        while (row < 0 && more) {
            appendPage();
            row = rowOf(orderNo);
        }
        return row;
    }
    // Linear search over the rows read so far; it reads no new page.
    int rowOf(qint64 orderNo) const
    {
        for (int r = 0; r < rows.size(); ++r)
            if (rows.at(r).orderNo == orderNo)
                return r;
        return -1;
    }
    // Repaints both the old and the new row. touch ignores -1 and rows out of range.
    void setSelected(int row)
    {
        const int before = selected;
        selected = row;
        touch(before);
        touch(row);
    }
    void touch(int row)
    {
        if (row >= 0 && row < rows.size())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    // Every Orders field is a column; buildList hides all but six of them.
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : OrdersField::FieldCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < OrdersField::FieldCount)
            return QString::fromLatin1(OrdersField::Names[section]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    // Columns 0 to 5 and RecDate carry the order-state colour.
    static bool coloured(int column) { return (column >= 0 && column <= 5) || column == OrdersField::RecDate; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows.size())
            return {};
        const OrderListRow &r = rows.at(index.row());
        const int c = index.column();
        switch (role) {
        case Qt::DisplayRole:
            switch (c) {
            case OrdersField::OrderNo: return r.orderNo;
            case OrdersField::PO: return r.po;
            case OrdersField::VendorName: return r.vendorName;
            case OrdersField::OrderDate: return formatShortDate(r.orderDate);
            case OrdersField::ShipDate: return formatShortDate(r.shipDate);
            // A true flag shows as -1 and a false one as 0.
            case OrdersField::Received: return r.received ? -1 : 0;
            case OrdersField::RecDate: return formatShortDate(r.recDate);
            case OrdersField::Balance: return formatAmount(r.balance);
            case OrdersField::OrderComplet: return r.completed ? -1 : 0;
            default: return {};
            }
        case Qt::TextAlignmentRole:
            return c == OrdersField::OrderNo ? QVariant() : QVariant(Qt::AlignCenter);
        case Qt::BackgroundRole: {
            if (!coloured(c))
                return {};
            CellColor color = PurchaseOrders::listRowColor(r);
            // Only columns 1 to 5 of the selected row turn yellow; column 0 and RecDate keep the
            // state colour.
            if (index.row() == selected && c >= 1 && c <= 5)
                color = PurchaseOrders::selectedRowColor();
            // A colour that does not resolve to a valid QColor leaves the cell with the view's own
            // background.
            const QColor resolved = color.resolve(QApplication::palette());
            return resolved.isValid() ? QVariant(resolved) : QVariant();
        }
        default:
            return {};
        }
    }
};

namespace {

// The colour setHighlight gives a button to point the operator at it.
const QColor kHighlight(255, 255, 128);

} // namespace

// Lines are joined with CR LF, with a blank line before the final question.
QString PurchaseTab::receiveQuestion()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Before you click YES - make sure that you have received all the parts you have ordered.") + crlf
           + QStringLiteral("Click NO to change quantity, price or anything in this order.") + crlf
           + QStringLiteral("When you confirm, you won't have access to these options anymore.") + crlf + crlf
           + QStringLiteral("Do you want to confirm that this order is completely received?");
}

// m_orders owns the PurchaseOrders all actions go through. hidePaid is asked again at each
// readList. The list and grid share the layout 2 to 3, and the bar is appended below them. Both
// views stay hidden until readList finds orders.
PurchaseTab::PurchaseTab(Database &db, const Services &services, const AppConfig &config, const TaxConfig &taxes,
                         std::function<bool()> hidePaid, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_hidePaid(std::move(hidePaid))
    , m_orders(std::make_unique<PurchaseOrders>(db, taxes))
{
    // Nothing on this tab depends on the company settings; the tabs share one constructor shape.
    Q_UNUSED(config);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    buildList();
    buildGrid();
    layout->addWidget(orderList, 2);
    layout->addWidget(detailGrid, 3);
    buildBar();
    buildFloating();
    resetButtons();
    orderList->hide();
    detailGrid->hide();
}

// The payment window refers to *m_orders, so it is deleted here, while m_orders still exists.
PurchaseTab::~PurchaseTab()
{
    if (m_payment)
        delete m_payment.data();
}

void PurchaseTab::buildList()
{
    // With NoSelection, the chosen row is marked only through the model's selected field.
    orderList = new QTableView(this);
    orderList->setAccessibleName(QStringLiteral("Purchase orders"));
    m_list = new OrderListModel(orderList);
    orderList->setModel(m_list);
    orderList->setSelectionMode(QAbstractItemView::NoSelection);
    orderList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    orderList->verticalHeader()->hide();
    const int wide = twipsToPixels(2130, this);
    // Only six columns are shown. The hidden ones stay in the model, and each shown column except
    // the order number is 2130 twips wide.
    for (int c = 0; c < OrdersField::FieldCount; ++c) {
        const bool shown = c == OrdersField::OrderNo || c == OrdersField::PO || c == OrdersField::VendorName
                           || c == OrdersField::OrderDate || c == OrdersField::ShipDate || c == OrdersField::RecDate;
        orderList->setColumnHidden(c, !shown);
        if (shown && c != OrdersField::OrderNo)
            orderList->setColumnWidth(c, wide);
    }
    // A click selects the row. Keyboard moves are followed in eventFilter on KeyRelease.
    connect(orderList, &QTableView::clicked, this, [this](const QModelIndex &index) { selectListRow(index.row()); });
    orderList->installEventFilter(this);
}

void PurchaseTab::buildGrid()
{
    detailGrid = new QTableWidget(this);
    detailGrid->setAccessibleName(QStringLiteral("Order details"));
    detailGrid->setColumnCount(DetailGrid::ColumnCount);
    detailGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    detailGrid->setSelectionMode(QAbstractItemView::NoSelection);
    detailGrid->verticalHeader()->hide();
    for (int c = 0; c < DetailGrid::ColumnCount; ++c)
        detailGrid->setColumnWidth(c, twipsToPixels(DetailGrid::ColumnWidthsTwips[c], this));
    // Mouse tracking gives eventFilter MouseMove events without a pressed button. Those events
    // record the pointer x that places the floating editors.
    detailGrid->viewport()->setMouseTracking(true);
    detailGrid->viewport()->installEventFilter(this);
    // DetailGrid row 0 becomes the header labels in fillGrid, so table row r is grid row r + 1
    // when passed to gridClicked.
    connect(detailGrid, &QTableWidget::cellClicked, this, [this](int row, int column) { gridClicked(row + 1, column); });
    // Enter on a cell does what a click does, so the grid works from the keyboard.
    connect(detailGrid, &QTableWidget::cellActivated, this, [this](int row, int column) { gridClicked(row + 1, column); });
}

void PurchaseTab::buildBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    QFont bannerFont = font();
    bannerFont.setPointSize(18);
    bannerFont.setBold(true);
    // Each banner has a yellow background and text in the given colour, and stays hidden until
    // applyView shows it.
    auto banner = [&](const QString &text, const QColor &color) {
        auto *l = new QLabel(text, bar);
        l->setFont(bannerFont);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor(255, 255, 0));
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
        l->hide();
        row->addWidget(l);
        return l;
    };
    receivedBanner = banner(QStringLiteral("   RECEIVED"), QColor(0, 128, 0));
    completedBanner = banner(QStringLiteral("  COMPLETED"), QColor(255, 0, 0));

    auto button = [&](const QString &caption) { return makeButton(bar, caption, row, EnterPresses::No); };
    noteButton = button(QStringLiteral("Order Note"));
    helpButton = button(QStringLiteral("?"));
    helpButton->setAccessibleName(QStringLiteral("Help"));
    cancelButton = button(QStringLiteral("Cancel Order"));
    completedButton = button(QStringLiteral("Order Completed"));
    receivedButton = button(QStringLiteral("Received"));
    contactButton = button(QStringLiteral("Contact"));
    printButton = button(QStringLiteral(" Print"));
    paymentButton = button(QStringLiteral("Payment"));
    confirmButton = button(QStringLiteral("CONFIRM"));
    row->addStretch(1);
    orderIdCaption = new QLabel(QStringLiteral("Order ID#:"), bar);
    orderIdValue = new QLabel(bar);
    orderIdValue->setAccessibleName(QStringLiteral("Order ID#:"));
    row->addWidget(orderIdCaption);
    row->addWidget(orderIdValue);
    // The bar goes into the QVBoxLayout the constructor made, so buildBar must run after that
    // layout exists.
    static_cast<QVBoxLayout *>(layout())->addWidget(bar);

    connect(noteButton, &QPushButton::clicked, this, &PurchaseTab::noteClicked);
    connect(helpButton, &QPushButton::clicked, this, [this] {
        if (onHelp)
            onHelp();
    });
    connect(cancelButton, &QPushButton::clicked, this, &PurchaseTab::cancelClicked);
    connect(completedButton, &QPushButton::clicked, this, &PurchaseTab::completedClicked);
    connect(receivedButton, &QPushButton::clicked, this, &PurchaseTab::receivedClicked);
    connect(contactButton, &QPushButton::clicked, this, [this] {
        // Contact and print act only while an order is shown and the callback is set.
        if (m_view.found && onContact)
            onContact(m_view.vendorName);
    });
    connect(printButton, &QPushButton::clicked, this, [this] {
        if (m_view.found && onPrint)
            onPrint(m_view.orderNo);
    });
    connect(paymentButton, &QPushButton::clicked, this, &PurchaseTab::paymentClicked);
    connect(confirmButton, &QPushButton::clicked, this, &PurchaseTab::confirmClicked);
}

void PurchaseTab::buildFloating()
{
    // The box starts with the prompt text; invoiceEntered treats that text as nothing entered.
    invoiceBox = new QLineEdit(invoicePrompt(), this);
    invoiceBox->setAccessibleName(QStringLiteral("Vendor Invoice No."));
    invoiceBox->setMinimumWidth(twipsToPixels(2300, this));
    invoiceBox->adjustSize();
    invoiceBox->installEventFilter(this);
    invoiceBox->hide();

    calendar = new QCalendarWidget(this);
    calendar->setAccessibleName(QStringLiteral("Order calendar"));
    calendar->adjustSize();
    calendar->installEventFilter(this);
    // The calendar's inner widgets get the filter too, so Escape pressed in any of them reaches
    // eventFilter.
    for (QWidget *inner : calendar->findChildren<QWidget *>())
        inner->installEventFilter(this);
    calendar->hide();
    // Both signals lead to calendarChosen. Its visibility check means a double click, which sends
    // clicked and then activated, writes the date only once.
    connect(calendar, &QCalendarWidget::clicked, this, &PurchaseTab::calendarChosen);
    connect(calendar, &QCalendarWidget::activated, this, &PurchaseTab::calendarChosen);

    noteFrame = new QGroupBox(QStringLiteral("NOTE"), this);
    noteFrame->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(noteFrame);
    noteBox = new QPlainTextEdit(noteFrame);
    noteBox->setAccessibleName(QStringLiteral("NOTE"));
    noteBox->setTabChangesFocus(true);
    v->addWidget(noteBox);
    auto *h = new QHBoxLayout;
    noteUpdate = new QPushButton(QStringLiteral("Update"), noteFrame);
    noteDelete = new QPushButton(QStringLiteral("Delete"), noteFrame);
    noteCancel = new QPushButton(QStringLiteral("Cancel"), noteFrame);
    for (QPushButton *b : {noteUpdate, noteDelete, noteCancel}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    v->addLayout(h);
    noteFrame->resize(twipsToPixels(5000, this), twipsToPixels(3000, this, true));
    noteFrame->hide();
    connect(noteUpdate, &QPushButton::clicked, this, [this] { noteDone(NoteAction::Update); });
    // Delete stores the text "Empty" in place of the note.
    connect(noteDelete, &QPushButton::clicked, this, [this] { noteDone(NoteAction::Empty); });
    connect(noteCancel, &QPushButton::clicked, this, [this] { noteDone(NoteAction::Cancel); });
}

// ---- opening and selecting -----------------------------------------------------------------

void PurchaseTab::showTab()
{
    // Prefers the order the operator last added parts to; 0 means none.
    readList(m_addOrderNo);
}

void PurchaseTab::readList(qint64 preferred)
{
    invoiceBox->hide();
    calendar->hide();
    // With no hidePaid callback, paid orders are hidden.
    const bool hidePaid = m_hidePaid ? m_hidePaid() : true;
    int row = -1;
    try {
        // A DbError from the first page lands in the catch. The list can then be empty, and the
        // tab hides both views.
        m_list->reset([this, hidePaid](qint64 before, int limit) { return m_orders->listOrdersPage(hidePaid, before, limit); });
        // findOrFetch can read many pages to reach an old order; 0 skips the search.
        row = preferred ? m_list->findOrFetch(preferred) : -1;
    } catch (const DbError &e) {
        showDbError(e);
    }
    status(QStringLiteral("Purchases Orders"));
    if (m_list->rows.isEmpty()) {
        orderList->hide();
        detailGrid->hide();
        m_view = OrderView();
        resetButtons();
        return;
    }
    orderList->show();
    // A preferred order that is not found falls back to the first row.
    selectListRow(row >= 0 ? row : 0);
}

// Returns false and does nothing while the tab is hidden, an editor is open or the operator is
// typing. Otherwise it re-reads and keeps the shown order, the current column and the scroll
// position.
bool PurchaseTab::refreshFromOthers()
{
    if (!isVisible() || invoiceBox->isVisible() || calendar->isVisible() || noteFrame->isVisible()
        || LiveFigures::typingIn(this))
        return false;
    const qint64 keep = m_view.found ? m_view.orderNo : 0;
    // Saved because selectListRow moves the current index to the order-number column.
    const int column = orderList->currentIndex().column();
    QScrollBar *bar = orderList->verticalScrollBar();
    const int top = bar->value();
    readList(keep);
    // Still shown when the list no longer holds it (paid and completed meanwhile).
    if (keep && m_view.orderNo != keep)
        selectOrder(keep);
    const QModelIndex current = orderList->currentIndex();
    if (current.isValid() && column >= 0 && current.column() != column)
        orderList->setCurrentIndex(current.siblingAtColumn(column));
    // The scroll position is restored after the re-read, as the top value from before.
    bar->setValue(top);
    return true;
}

// Done gives true. Refused means the order changed elsewhere: warn, re-read and keep showing it,
// or fall back to the first row once it cannot be read. Any other result means the order is gone:
// warn, drop it as the add target and re-read from the top. Every result but Done gives false.
bool PurchaseTab::landed(OrderResult result)
{
    if (result == OrderResult::Done)
        return true;
    const qint64 orderNo = m_view.orderNo;
    if (result == OrderResult::Refused) {
        m_services.prompter->message(PurchaseOrders::changedElsewhereText(), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
        readList(orderNo);
        // Still shown when the list no longer holds it (paid and completed meanwhile).
        if (m_view.orderNo != orderNo)
            selectOrder(orderNo);
        if (!m_view.found)
            readList(0);
    } else {
        m_services.prompter->message(PurchaseOrders::goneElsewhereText(), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
        if (m_addOrderNo == orderNo)
            m_addOrderNo = 0;
        readList(0);
    }
    return false;
}

// A listed order goes the normal way. Otherwise the list mark is cleared and the order is shown
// without a list row.
void PurchaseTab::selectOrder(qint64 orderNo)
{
    const int row = m_list->rowOf(orderNo);
    if (row >= 0) {
        selectListRow(row);
        return;
    }
    // An order the list does not hold (hidden as paid and completed, or new since the list
    // was read) is still shown.
    m_list->setSelected(-1);
    try {
        m_view = m_orders->select(orderNo);
    } catch (const DbError &e) {
        showDbError(e);
        return;
    }
    applyView();
}

// Rows out of range are ignored. The floating editors close before the view changes, so none of
// them edits an order that is no longer shown.
void PurchaseTab::selectListRow(int row)
{
    if (row < 0 || row >= m_list->rows.size())
        return;
    invoiceBox->hide();
    calendar->hide();
    noteFrame->hide();
    m_list->setSelected(row);
    const QModelIndex index = m_list->index(row, OrdersField::OrderNo);
    // The current index is set only when it is on another row, so a click's own column stays
    // current.
    if (orderList->currentIndex().row() != row)
        orderList->setCurrentIndex(index);
    orderList->scrollTo(index);
    try {
        m_view = m_orders->select(m_list->rows.at(row).orderNo);
    } catch (const DbError &e) {
        showDbError(e);
        return;
    }
    applyView();
    // Re-reads the row's list data so that its colour matches the view just read.
    refreshListRow(m_view.orderNo);
}

// Re-reads the shown order. With no order number it does nothing.
void PurchaseTab::reselect()
{
    if (m_view.orderNo)
        selectOrder(m_view.orderNo);
}

// The grid is filled even when the order was not found, which empties it.
void PurchaseTab::applyView()
{
    fillGrid();
    orderIdValue->setText(m_view.found ? QString::number(m_view.orderNo) : QString());
    if (!m_view.found) {
        resetButtons();
        return;
    }
    // The bar's texts and cues are about the order shown: a warning given for the order
    // before (or before its last change) does not stay.
    setHighlight(confirmButton, false);
    setHighlight(receivedButton, false);
    status(m_view.vendorFound ? QStringLiteral("Purchases Orders") : PurchaseOrders::vendorMissingText(m_view.vendorName));
    completedBanner->setVisible(m_view.showCompletedBanner);
    receivedBanner->setVisible(m_view.showReceivedBanner);
    completedButton->setEnabled(m_view.completedEnabled);
    receivedButton->setEnabled(m_view.receivedEnabled);
    cancelButton->setEnabled(m_view.cancelEnabled);
    confirmButton->setEnabled(m_view.confirmEnabled);
    detailGrid->show();
    // The balance error is shown last, after the bar and grid show the order.
    if (!m_view.balanceWriteError.isEmpty())
        m_services.prompter->message(m_view.balanceWriteError, Prompter::Buttons::Ok, Prompter::Icon::Critical);
}

// Row 0 of the DetailGrid supplies the header labels, so the table gets rowCount - 1 rows. An
// empty grid gives no rows and blank headers.
void PurchaseTab::fillGrid()
{
    const DetailGrid &g = m_view.grid;
    detailGrid->clearContents();
    detailGrid->setRowCount(std::max(0, g.rowCount() - 1));
    QStringList headers;
    for (int c = 0; c < DetailGrid::ColumnCount; ++c)
        headers << (g.rowCount() > 0 ? g.text(0, c) : QString());
    detailGrid->setHorizontalHeaderLabels(headers);
    const QPalette palette = detailGrid->palette();
    QFont bold = detailGrid->font();
    bold.setBold(true);
    for (int r = 1; r < g.rowCount(); ++r) {
        for (int c = 0; c < DetailGrid::ColumnCount; ++c) {
            const DetailCell &cell = g.cell(r, c);
            auto *item = new QTableWidgetItem(cell.text);
            // Items are enabled but not selectable. Cells with default colours keep the view's
            // palette.
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(cell.alignment | Qt::AlignVCenter);
            if (!cell.background.isDefault())
                item->setBackground(cell.background.resolve(palette));
            if (!cell.foreground.isDefault())
                item->setForeground(cell.foreground.resolve(palette));
            if (cell.bold)
                item->setFont(bold);
            detailGrid->setItem(r - 1, c, item);
        }
    }
}

// Only the four state-bound buttons are disabled. Note, payment and the others stay enabled, and
// their handlers check m_view.found themselves.
void PurchaseTab::resetButtons()
{
    confirmButton->setEnabled(false);
    receivedButton->setEnabled(false);
    completedButton->setEnabled(false);
    cancelButton->setEnabled(false);
    receivedBanner->hide();
    completedBanner->hide();
    orderIdValue->clear();
}

// Only a row already in the list is refreshed. If readListRow reports false, the row stays as it
// was.
void PurchaseTab::refreshListRow(qint64 orderNo)
{
    const int row = m_list->rowOf(orderNo);
    if (row < 0)
        return;
    try {
        OrderListRow fresh;
        if (m_orders->readListRow(orderNo, &fresh)) {
            m_list->rows[row] = fresh;
            m_list->touch(row);
        }
    } catch (const DbError &) {
        // The colour stays as it was read; the next opening of the tab reads it again.
    }
}

// ---- the bar -------------------------------------------------------------------------------

bool PurchaseTab::refuseOrderBeingEntered()
{
    // Without the isBeingEntered callback, this never refuses.
    if (!isBeingEntered || !m_view.found || !isBeingEntered(m_view.orderNo))
        return false;
    m_services.prompter->message(QStringLiteral("This order is still being entered in the purchase-order window."),
                                 Prompter::Buttons::Ok, Prompter::Icon::Information);
    return true;
}

// The question defaults to Yes. attempt shows any DbError, and landed handles a refused or
// vanished order; only a Done result goes on to reselect and notify the summary.
void PurchaseTab::confirmClicked()
{
    if (!m_view.found || !m_view.confirmEnabled || refuseOrderBeingEntered())
        return;
    if (m_services.prompter->message(QStringLiteral("Send This Order?"), Prompter::Buttons::YesNo, Prompter::Icon::None,
                                     {}, Prompter::Answer::Yes)
        != Prompter::Answer::Yes)
        return;
    OrderResult result = OrderResult::Done;
    if (!attempt([&] { result = m_orders->confirm(m_view.orderNo); }) || !landed(result))
        return;
    reselect();
    summaryChanged();
}

// An unconfirmed order is not received: the handler either names the missing vendor or highlights
// CONFIRM. The question defaults to No, and the receipt is dated with the clock's today.
void PurchaseTab::receivedClicked()
{
    if (!m_view.found)
        return;
    if (!m_view.confirmed) {
        if (!m_view.vendorFound) {
            status(PurchaseOrders::vendorMissingText(m_view.vendorName));
            return;
        }
        setHighlight(confirmButton, true);
        status(QStringLiteral("The order is not confirmed! Click to button CONFIRM"));
        return;
    }
    if (!m_view.receivedEnabled)
        return;
    if (m_services.prompter->message(receiveQuestion(), Prompter::Buttons::YesNo, Prompter::Icon::None,
                                     QStringLiteral("Please confirm"), Prompter::Answer::No)
        != Prompter::Answer::Yes)
        return;
    OrderResult result = OrderResult::Done;
    if (!attempt([&] { result = m_orders->receive(m_view.orderNo, m_services.clock->today()); }) || !landed(result))
        return;
    reselect();
    summaryChanged();
}

// receivedEnabled still being true means the order is not yet received, so RECEIVED is highlighted
// instead. Completing asks no question and does not notify the summary.
void PurchaseTab::completedClicked()
{
    if (!m_view.found)
        return;
    if (m_view.receivedEnabled) {
        setHighlight(receivedButton, true);
        status(QStringLiteral("The order is not received! Click to button RECEIVED"));
        return;
    }
    if (!m_view.completedEnabled)
        return;
    OrderResult result = OrderResult::Done;
    if (!attempt([&] { result = m_orders->complete(m_view.orderNo); }) || !landed(result))
        return;
    reselect();
}

// Refused while the received banner shows or the view is not cancellable. A paid amount other than
// zero gets its own message. The question defaults to No.
void PurchaseTab::cancelClicked()
{
    if (!m_view.found || receivedBanner->isVisible() || !m_view.cancelEnabled || refuseOrderBeingEntered())
        return;
    if (m_view.paid != 0.0) {
        m_services.prompter->message(PurchaseOrders::paidOrderCancelText(), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
        return;
    }
    if (m_services.prompter->message(QStringLiteral("DELETE THIS ORDER ?!"), Prompter::Buttons::YesNo, Prompter::Icon::None,
                                     {}, Prompter::Answer::No)
        != Prompter::Answer::Yes)
        return;
    OrderResult result = OrderResult::Done;
    if (!attempt([&] { result = m_orders->cancel(m_view.orderNo, m_services.clock->today()); }))
        return;
    // A refusal is re-read to learn why. A payment made meanwhile gets the paid message and the
    // order is shown again; any other refusal falls through to the general message in landed.
    if (result == OrderResult::Refused) {
        // Another workstation paid or received it meanwhile. A payment has its own reason.
        const qint64 orderNo = m_view.orderNo;
        OrderView now;
        try {
            now = m_orders->select(orderNo);
        } catch (const DbError &) {
            // Unreadable now: the general message below says what happened.
        }
        if (now.found && now.paid != 0.0) {
            m_services.prompter->message(PurchaseOrders::paidOrderCancelText(), Prompter::Buttons::Ok,
                                         Prompter::Icon::Warning);
            readList(orderNo);
            if (m_view.orderNo != orderNo)
                selectOrder(orderNo);
            return;
        }
    }
    if (!landed(result))
        return;
    if (m_addOrderNo == m_view.orderNo)
        m_addOrderNo = 0;
    // The view is cleared before showTab, and the add target was dropped if it was this order, so
    // the list reopens at its first row.
    m_view = OrderView();
    showTab();
    summaryChanged();
}

void PurchaseTab::noteClicked()
{
    if (!m_view.found)
        return;
    noteBox->setPlainText(m_view.note);
    // The frame is centred on the tab, and its top is kept at or below 0.
    noteFrame->move((width() - noteFrame->width()) / 2, std::max(0, (height() - noteFrame->height()) / 2));
    noteFrame->show();
    noteFrame->raise();
    noteBox->setFocus(Qt::OtherFocusReason);
}

// Cancel, or no shown order, only hides the frame. After a DbError the frame stays open with its
// text. An empty note is written empty but kept in m_view and shown as "Empty".
void PurchaseTab::noteDone(NoteAction action)
{
    if (action == NoteAction::Cancel || !m_view.found) {
        noteFrame->hide();
        return;
    }
    if (action == NoteAction::Empty)
        noteBox->setPlainText(QStringLiteral("Empty"));
    OrderResult result = OrderResult::Done;
    try {
        result = m_orders->setNote(m_view.orderNo, noteBox->toPlainText());
    } catch (const DbError &e) {
        m_services.prompter->message(e.text());
        return;
    }
    if (result != OrderResult::Done) {
        noteFrame->hide();
        landed(result);
        return;
    }
    if (noteBox->toPlainText().isEmpty())
        noteBox->setPlainText(QStringLiteral("Empty"));
    m_view.note = noteBox->toPlainText();
    noteFrame->hide();
}

// Only one payment window exists at a time; a second click brings it to the front.
void PurchaseTab::paymentClicked()
{
    if (!m_view.found || refuseOrderBeingEntered())
        return;
    if (!m_view.confirmed) {
        m_services.prompter->message(PurchaseOrders::notConfirmedPaymentText());
        return;
    }
    if (m_payment) {
        m_payment->raise();
        m_payment->activateWindow();
        return;
    }
    auto *window = new PaymentWindow(*m_orders, m_services, m_view.orderNo, m_view.shownBalance);
    m_payment = window;
    // orderNo is captured so that closing the window reselects the order it was opened for. The
    // zero timer runs the reselect after the finished signal has been handled.
    const qint64 orderNo = m_view.orderNo;
    connect(window, &PaymentWindow::booked, this, [this] { summaryChanged(); });
    // The paid and balance rows show the booking as soon as the window is gone.
    connect(window, &QDialog::finished, this, [this, orderNo] {
        QTimer::singleShot(0, this, [this, orderNo] {
            selectOrder(orderNo);
            // Cancelled on another workstation while the window was open (the window said so).
            if (!m_view.found)
                readList(0);
        });
    });
    showModalByConvention(window, this->window());
}

// ---- the detail grid -----------------------------------------------------------------------

void PurchaseTab::gridClicked(int row, int column)
{
    const DetailClick click = PurchaseOrders::clickAt(m_view, row, column);
    switch (click.action) {
    case DetailClick::None:
        break;
    case DetailClick::Payment:
        paymentClicked();
        break;
    case DetailClick::InvoiceNo:
        showInvoiceBox();
        break;
    case DetailClick::Calendar:
        showCalendar(click.dateField);
        break;
    case DetailClick::Charges:
        if (onCharges)
            onCharges(m_view.orderNo, m_view.shipping, m_view.handling, m_view.discount);
        break;
    case DetailClick::Add:
        m_addOrderNo = m_view.orderNo;
        if (onAdd)
            onAdd(m_view.orderNo);
        break;
    case DetailClick::CorrectLine:
        // The line is found by rowid; if no line matches, nothing happens.
        for (const OrderViewLine &line : m_view.lines)
            if (line.rowid == click.lineRowid) {
                if (onCorrectLine)
                    onCorrectLine(m_view.orderNo, line.rowid, line);
                break;
            }
        break;
    }
}

// x is the last pointer x plus the offset and y is the tab's middle, both clamped so the widget
// fits. With a tab 800 wide, a widget 300 wide and x = 750, x becomes 500.
QPoint PurchaseTab::floatingPosition(QWidget *floating, int xOffset) const
{
    int x = m_pointerX + xOffset;
    x = std::max(0, std::min(x, width() - floating->width()));
    int y = height() / 2;
    y = std::max(0, std::min(y, height() - floating->height()));
    return {x, y};
}

// The calendar closes so that only one floating editor is open. The text is selected so that
// typing replaces the prompt.
void PurchaseTab::showInvoiceBox()
{
    calendar->hide();
    invoiceBox->setText(invoicePrompt());
    invoiceBox->move(floatingPosition(invoiceBox, twipsToPixels(700, this)));
    invoiceBox->show();
    invoiceBox->raise();
    invoiceBox->setFocus(Qt::OtherFocusReason);
    invoiceBox->selectAll();
}

// The box is reset and hidden whatever happens. Cancelled, empty or prompt-only text writes
// nothing.
void PurchaseTab::invoiceEntered(bool accepted)
{
    const QString text = invoiceBox->text();
    invoiceBox->setText(invoicePrompt());
    invoiceBox->hide();
    if (!accepted || text.isEmpty() || text == invoicePrompt() || !m_view.found)
        return;
    OrderResult result = OrderResult::Done;
    if (!attempt([&] { result = m_orders->setInvoiceNo(m_view.orderNo, text); }) || !landed(result))
        return;
    reselect();
}

// The field is remembered for calendarChosen. Any field other than OrderDate or ShipDate uses
// termDate, and an invalid date opens the calendar at today.
void PurchaseTab::showCalendar(OrderDateField field)
{
    invoiceBox->hide();
    m_calendarField = field;
    const QDate current = field == OrderDateField::OrderDate ? m_view.orderDate
                          : field == OrderDateField::ShipDate ? m_view.shipDate
                                                              : m_view.termDate;
    calendar->setSelectedDate(current.isValid() ? current : m_services.clock->today());
    calendar->move(floatingPosition(calendar, 0));
    calendar->show();
    calendar->raise();
    calendar->setFocus(Qt::OtherFocusReason);
}

void PurchaseTab::calendarChosen(const QDate &date)
{
    // Ignores the second signal of a double click and any signal while the calendar is closed.
    if (!calendar->isVisible())
        return;
    calendar->hide();
    if (!m_view.found)
        return;
    OrderResult result = OrderResult::Done;
    if (!attempt([&] { result = m_orders->setDate(m_view.orderNo, m_calendarField, date); }) || !landed(result))
        return;
    reselect();
    summaryChanged();
}

// ---- what the other windows report back ----------------------------------------------------

void PurchaseTab::applyLineCorrection(qint64 orderNo, qint64 lineRowid, const QString &catalogNo, double unitPrice,
                                      double qty)
{
    OrderResult result;
    try {
        result = m_orders->correctLine(orderNo, lineRowid, catalogNo, unitPrice, qty);
    } catch (const DbError &e) {
        showDbError(e);
        return;
    }
    if (result == OrderResult::RecordNotFound) {
        recordNotFound();
        return;
    }
    selectOrder(orderNo);
    if (!landed(result))
        return;
    summaryChanged();
}

// Same order of steps as applyLineCorrection: handle RecordNotFound, select the order, pass the
// result to landed, notify the summary.
void PurchaseTab::applyCharges(qint64 orderNo, double shipping, double handling, double discount)
{
    OrderResult result;
    try {
        result = m_orders->changeCharges(orderNo, shipping, handling, discount);
    } catch (const DbError &e) {
        showDbError(e);
        return;
    }
    if (result == OrderResult::RecordNotFound) {
        recordNotFound();
        return;
    }
    selectOrder(orderNo);
    if (!landed(result))
        return;
    summaryChanged();
}

// ---- helpers -------------------------------------------------------------------------------

PaymentWindow *PurchaseTab::paymentWindow() const
{
    // Null while no payment window is open.
    return m_payment.data();
}

bool PurchaseTab::isHighlighted(const QPushButton *button) const
{
    // The highlight state is kept in the button's dynamic "highlighted" property.
    return button->property("highlighted").toBool();
}

void PurchaseTab::setHighlight(QPushButton *button, bool on)
{
    // An unchanged state returns early, so mouse moves do not reset the palette again and again.
    if (isHighlighted(button) == on)
        return;
    button->setProperty("highlighted", on);
    if (on) {
        QPalette p = button->palette();
        p.setColor(QPalette::Button, kHighlight);
        button->setPalette(p);
        button->setAutoFillBackground(true);
    } else {
        // Switching off restores a default QPalette, not whatever palette the button had before.
        button->setPalette(QPalette());
        button->setAutoFillBackground(false);
    }
}

void PurchaseTab::status(const QString &text)
{
    // Every callback is optional; an unset one is skipped.
    if (setStatusText)
        setStatusText(text);
}

void PurchaseTab::summaryChanged()
{
    if (onSummaryChanged)
        onSummaryChanged();
}

void PurchaseTab::showDbError(const DbError &e)
{
    m_services.prompter->message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
}

// Returns false after showing the DbError, so callers stop.
bool PurchaseTab::attempt(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const DbError &e) {
        showDbError(e);
        return false;
    }
}

void PurchaseTab::recordNotFound()
{
    // The message comes first, then the optional callback.
    m_services.prompter->message(PurchaseOrders::recordNotFoundText(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
    if (onRecordNotFound)
        onRecordNotFound();
}

bool PurchaseTab::eventFilter(QObject *watched, QEvent *event)
{
    // Moving the pointer over the grid records its x for the floating editors and clears both
    // highlights, so a highlight lasts until the pointer next moves over the grid.
    if (watched == detailGrid->viewport() && event->type() == QEvent::MouseMove) {
        auto *move = static_cast<QMouseEvent *>(event);
        m_pointerX = detailGrid->viewport()->mapTo(this, move->position().toPoint()).x();
        setHighlight(confirmButton, false);
        setHighlight(receivedButton, false);
    } else if (watched == orderList && event->type() == QEvent::KeyRelease) {
        const int row = orderList->currentIndex().row();
        // Follows keyboard moves, and selects again only when the current row differs from the
        // marked one.
        if (row >= 0 && row != m_list->selected)
            selectListRow(row);
    } else if (watched == invoiceBox && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter accepts and Escape cancels. Both are consumed, so they never reach the line edit
        // or the tab.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            invoiceEntered(true);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            invoiceEntered(false);
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType()
               && (watched == calendar || calendar->isAncestorOf(static_cast<QWidget *>(watched)))) {
        // Escape in the calendar or any widget inside it closes the calendar without writing a
        // date.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            calendar->hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace stockora
