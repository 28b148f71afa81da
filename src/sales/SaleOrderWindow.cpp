/*
 * Runs the sale order window, which edits the current row of the order record set that m_logic
 * owns. A FieldBinder ties the header boxes, the note and the shipping option panel to that row.
 * The window has three parts that take turns: a table of the order's lines, a category item
 * browser with a quantity panel for adding a line, and a shipping panel. When the record set
 * repositions, orderChanged redraws the lines, the stock mark and the confirm action. When focus
 * leaves a header box, the event filter checks the typed amount and recomputes Total and Balance,
 * so the next binder save stores them. Database work runs through guarded, which turns a DbError
 * into a warning and reports failure, and most buttons save the binder before they act.
 */
#include "sales/SaleOrderWindow.h"
#include "ui/widgets/Buttons.h"

#include "sales/CustomerOrders.h"

#include "ui/widgets/CalendarPopup.h"
#include "ui/widgets/RecordNavigator.h"

#include "sales/CategoryItemsModel.h"
#include "store/Fields.h"
#include "store/Values.h"
#include "ui/FieldBinder.h"
#include "ui/ModalByConvention.h"
#include "ui/QtSeams.h"
#include "sales/CustomerPaymentsWindow.h"
#include "sales/InvoiceOptionsWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace stockora {

namespace {
namespace S = SalesField;

// The amount fields: a comma typed becomes a point, an emptied box is 0.
const int kAmounts[] = {S::Net, S::TPS, S::TVQ, S::Shipping, S::Handling, S::Discount, S::Total, S::Paid, S::Balance};
// The ones the operator types; Total, Paid and Balance are worked out or booked elsewhere.
const int kTyped[] = {S::Net, S::TPS, S::TVQ, S::Shipping, S::Handling, S::Discount};
// The dates have no typed entry: their boxes are read-only, each gets a calendar button, and
// documentsNumbered copies them back from the stored order after printing.
const int kDates[] = {S::OrderDate, S::InvoiceDate, S::ShipDate, S::TermDate};

// Linear search of the range; a field of -1, which callers get for a box that is not in the
// header, is never found.
bool isIn(const int *begin, const int *end, int field)
{
    return std::find(begin, end, field) != end;
}
// Takes the array itself, so callers pass a list such as kDates by name and its length is deduced.
template<std::size_t N>
bool isIn(const int (&list)[N], int field)
{
    return isIn(list, list + N, field);
}

// The field number is used directly as an index into S::Names, so it must be one of the SalesField
// numbers.
QString fieldName(int field)
{
    return QString::fromLatin1(S::Names[std::size_t(field)]);
}

// Ten headers in the order of the cells showLines builds: it keeps the line key in column 0's item
// data, deleteLine reads the part id from column 1's text, and columns 5 to 8 (Unit Price to
// Ext.Price) are right-aligned.
const QStringList kLineColumns = {QStringLiteral("OrderID"),   QStringLiteral("Product ID"), QStringLiteral("Product"),
                                  QStringLiteral("CatalogNo"), QStringLiteral("Description"), QStringLiteral("Unit Price"),
                                  QStringLiteral("Quantity"),  QStringLiteral("Discount"),    QStringLiteral("Ext.Price"),
                                  QStringLiteral("Taxable")};

// Keeps the cursor where it was while a typed comma turns into a point.
void commaBecomesPoint(QLineEdit *box)
{
    // textEdited comes only from the operator's typing, not from setText, so replacing the text
    // below does not call this lambda again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        if (!text.contains(QLatin1Char(',')))
            return;
        // Read first because setText puts the cursor at the end of the new text.
        const int at = box->cursorPosition();
        box->setText(commaToPoint(text));
        box->setCursorPosition(at);
    });
}
} // namespace

// The item browser, the quantity panel and the shipping panel start hidden, so the window first
// shows the header, the lines table and the order buttons.
SaleOrderWindow::SaleOrderWindow(Database &db, const Services &services, Setup setup, QWidget *parent)
    : ConventionWindow(EscCloses | CentredOnce, parent, Qt::Window)
    , m_db(db)
    , m_services(services)
    , m_setup(std::move(setup))
    , m_logic(db, *services.clock, m_setup.rates, m_setup.taxSetup)
{
    // The window deletes itself once closed; closedOnce emits finished() so others can let go of
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmSales"));
    setWindowTitle(caption());
    resize(1180, 720);
    // Before the binder stores the order being left (connected first, so it runs first), the box
    // being typed in is finished: another order shown by a key stores the recomputed totals too.
    connect(&m_logic.orders(), &RecordSet::aboutToLeaveRow, this, [this] { finishEditing(); });
    // Created after the aboutToLeaveRow connection, so that connection is called first, and before
    // the build calls, which bind their boxes to it.
    m_binder = new FieldBinder(&m_logic.orders(), services.prompter, this);

    auto *layout = new QVBoxLayout(this);
    // buildMenus places the bar with the layout's setMenuBar, above all the rows added below.
    buildMenus(layout);

    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(buildHeader());
    left->addStretch();
    top->addLayout(left);
    auto *right = new QVBoxLayout;
    // The lines view and the item browser share the right side with equal stretch; addToOrder and
    // backToLines show one and hide the other.
    right->addWidget(buildLinesView(), 1);
    right->addWidget(buildItemView(), 1);
    right->addWidget(buildOptionPanel());
    top->addLayout(right, 1);
    layout->addLayout(top, 1);

    // The record navigator, with the order's stock mark beside it.
    m_navigator = new RecordNavigator(m_logic.orders(), [this](const std::function<void()> &work) { guarded(work); }, this);
    m_stockMark = new QLabel(this);
    m_stockMark->setAccessibleName(QStringLiteral("Stock"));
    auto *navigator = new QHBoxLayout;
    navigator->addWidget(m_navigator);
    navigator->addSpacing(20);
    navigator->addWidget(m_stockMark);
    navigator->addStretch();
    layout->addLayout(navigator);

    // The order buttons; the printing and payment ones come with their own windows.
    m_orderButtons = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_orderButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    // button() finds buttons again by their exact caption, ampersand included, so "&Add" and
    // "&Update" here must match the captions used in those lookups.
    auto addButton = [&](const QString &text, auto slot) { m_buttons << makeButton(m_orderButtons, text, buttons, this, slot); };
    addButton(QStringLiteral("&Add"), [this] { addOrder(); });
    addButton(QStringLiteral("&Delete"), [this] { deleteOrder(); });
    addButton(QStringLiteral("&Refresh"), [this] { refreshOrders(); });
    addButton(QStringLiteral("&Update"), [this] { updateOrder(); });
    addButton(QStringLiteral("&Close"), [this] { close(); });
    buttons->addStretch();
    addButton(QStringLiteral("Print Packin&g Slip"), [this] { printDocument(false); });
    addButton(QStringLiteral("Print &Invoice"), [this] { printDocument(true); });
    addButton(QStringLiteral("New &Payment"), [this] { openPayments(CustomerPayments::Mode::NewPayment); });
    layout->addWidget(m_orderButtons);

    // The calendar floats over the window beside the button that opened it.
    m_calendar = new CalendarPopup(this);
    // Which field the chosen date goes to is kept in m_calendarField, set by showCalendar before
    // the popup opens.
    connect(m_calendar, &CalendarPopup::chosen, this, &SaleOrderWindow::calendarChosen);

    // Connected after every widget exists, because orderChanged touches the lines table, the ship
    // fields and the item browser.
    connect(&m_logic.orders(), &RecordSet::repositioned, this, &SaleOrderWindow::orderChanged);
    m_itemView->hide();
    m_panel->hide();
    m_option->hide();
}

// Returns the first child button whose text equals the caption exactly, or nullptr when none does;
// every caller checks for null.
QPushButton *SaleOrderWindow::button(const QString &text) const
{
    const QList<QPushButton *> all = findChildren<QPushButton *>();
    for (QPushButton *b : all)
        if (b->text() == text)
            return b;
    return nullptr;
}

// The Shipping and Confirm Stock entries are actions on the bar itself, with no menu under them.
void SaleOrderWindow::buildMenus(QLayout *layout)
{
    auto *bar = new QMenuBar(this);
    QMenu *invoice = bar->addMenu(QStringLiteral("In&voice"));
    connect(invoice->addAction(QStringLiteral("Print Invoice")), &QAction::triggered, this, [this] { printDocument(true); });
    connect(invoice->addAction(QStringLiteral("Invoice options")), &QAction::triggered, this,
            [this] { showModalByConvention(new InvoiceOptionsWindow(m_db, m_services), this); });
    m_shipping = bar->addAction(QStringLiteral("&Shipping"));
    // The shipping panel opens only for a real order (number above 0); showShipFields then hides
    // the address boxes when "same address" is checked.
    connect(m_shipping, &QAction::triggered, this, [this] {
        if (m_logic.orderNo() <= 0)
            return;
        m_option->show();
        showShipFields();
        m_sameAddress->setFocus(Qt::OtherFocusReason);
    });
    m_confirm = bar->addAction(QStringLiteral("Confirm S&tock"));
    m_confirm->setEnabled(false);
    connect(m_confirm, &QAction::triggered, this, &SaleOrderWindow::confirmStock);
    connect(bar->addAction(QStringLiteral("Ca&lculator")), &QAction::triggered, this, [this] {
        // An empty program name or no shell service means the entry does nothing.
        const QString program = desktopCalculator();
        if (!program.isEmpty() && m_services.shell)
            m_services.shell->startProgram(program, {}); // a calculator that does not start is no error
    });
    layout->setMenuBar(bar);
}

// Builds one label and box per field in a grid, with any calendar or history button in column 2 of
// the same row; m_boxes and m_labels map field numbers to them for headerLeft and recomputeTotals.
QWidget *SaleOrderWindow::buildHeader()
{
    auto *header = new QWidget(this);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    struct F {
        int field;
        QString caption;
    };
    // In screen order, which is also the order Tab walks them.
    const QList<F> fields = {
        {S::OrderNo, QStringLiteral("OrderNo:")},       {S::CustomerName, QStringLiteral("CustomerName:")},
        {S::CustomerPO, QStringLiteral("CustomerPO:")}, {S::OrderDate, QStringLiteral("OrderDate:")},
        {S::InvoiceNo, QStringLiteral("InvoiceNo:")},   {S::InvoiceDate, QStringLiteral("InvoiceDate:")},
        {S::ShipMet, QStringLiteral("ShipMet:")},       {S::ShipDate, QStringLiteral("ShipDate:")},
        {S::Net, QStringLiteral("Net:")},               {S::TPS, m_setup.taxName1 + QLatin1Char(':')},
        {S::TVQ, m_setup.taxName2 + QLatin1Char(':')},  {S::Shipping, QStringLiteral("Shipping:")},
        {S::Handling, QStringLiteral("Handling:")},     {S::Discount, QStringLiteral("Discount:")},
        {S::Total, QStringLiteral("Total:")},           {S::Paid, QStringLiteral("Paid:")},
        {S::PaidDate, QStringLiteral("PaidDate:")},     {S::PaidRef, QStringLiteral("PaidRef:")},
        {S::Balance, QStringLiteral("Balance:")},       {S::TermDate, QStringLiteral("TermDate:")},
    };
    // These are filled by the database or worked out (Total, Balance), so the operator cannot type
    // in them.
    const QList<int> readOnly = {S::OrderNo, S::CustomerName, S::InvoiceNo, S::Total, S::Paid, S::PaidDate, S::PaidRef, S::Balance};
    int row = 0;
    for (const F &f : fields) {
        auto *box = new QLineEdit(header);
        auto *label = new QLabel(f.caption, header);
        label->setBuddy(box);
        // The accessible name is the caption without its last character, the colon: "Net:" becomes
        // "Net", and a tax caption built as name plus ':' loses only that colon.
        box->setAccessibleName(QString(f.caption).chopped(1));
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        m_boxes.insert(f.field, box);
        m_labels.insert(f.field, label);
        const QString name = fieldName(f.field);
        // Read-only boxes also take no focus, so Tab skips them and the event filter never sees
        // them leave.
        if (readOnly.contains(f.field) || isIn(kDates, f.field)) {
            // Dates are chosen on the calendar only; the others are the database's or worked out.
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            // Shown as the window's own, so nobody tries to type into it.
            QPalette p = box->palette();
            // The background takes the window colour, so these boxes look like labels.
            p.setColor(QPalette::Base, p.color(QPalette::Window));
            box->setPalette(p);
        }
        // Amount boxes show formatAmount of the stored value, or nothing when the value is
        // invalid; the parser gives an invalid QVariant and fills *error with a message naming the
        // caption when SaleOrders::amount refuses the text.
        if (isIn(kAmounts, f.field)) {
            box->setAlignment(Qt::AlignRight);
            commaBecomesPoint(box);
            const QString caption = f.caption;
            m_binder->bind(
                box, name, [](const QVariant &v) { return v.isValid() ? formatAmount(v.toDouble()) : QString(); },
                [caption](const QString &text, QString *error) -> QVariant {
                    const std::optional<double> n = SaleOrders::amount(text);
                    if (!n) {
                        *error = SaleOrders::amountMessage(caption, text);
                        return {};
                    }
                    return *n;
                });
        } else if (isIn(kDates, f.field) || f.field == S::PaidDate) {
            m_binder->bind(box, name, [](const QVariant &v) { return formatShortDate(v); });
        } else {
            m_binder->bind(box, name);
        }
        if (f.field == S::CustomerPO)
            box->setMaxLength(40);
        if (f.field == S::ShipMet)
            box->setMaxLength(30);
        // Total and Balance are bold, and Balance's text is also red, so they stand out from the
        // typed amounts.
        if (f.field == S::Total || f.field == S::Balance) {
            QFont bold = box->font();
            bold.setBold(true);
            box->setFont(bold);
            if (f.field == S::Balance) {
                QPalette p = box->palette();
                p.setColor(QPalette::Text, QColor(255, 0, 0));
                box->setPalette(p);
            }
        }
        // The button is kept in m_dateButtons so the calendar can pop up beside it and focus can
        // return to it after a date is chosen.
        if (isIn(kDates, f.field)) {
            auto *b = new QPushButton(QStringLiteral(">"), header);
            b->setAccessibleName(f.caption.chopped(1) + QStringLiteral(" calendar"));
            b->setFixedWidth(28);
            b->setAutoDefault(true);
            const int field = f.field;
            connect(b, &QPushButton::clicked, this, [this, field] { showCalendar(field); });
            grid->addWidget(b, row, 2);
            m_dateButtons.insert(f.field, b);
        }
        // Paid is not a date, so column 2 of its row is free for the payment history button.
        if (f.field == S::Paid) {
            auto *h = new QPushButton(QStringLiteral("H"), header);
            h->setToolTip(QStringLiteral("Historic of payments"));
            h->setAccessibleName(QStringLiteral("Historic of payments"));
            h->setFixedWidth(28);
            h->setAutoDefault(true);
            connect(h, &QPushButton::clicked, this, [this] { openPayments(CustomerPayments::Mode::History); });
            grid->addWidget(h, row, 2);
        }
        // Only boxes that take focus get the filter; it selects their text on entry and checks
        // them through headerLeft when they are left.
        if (!box->isReadOnly())
            box->installEventFilter(this);
        ++row;
    }
    // The note spans the box and button columns; tabChangesFocus makes Tab leave it instead of
    // inserting a tab.
    m_note = new QPlainTextEdit(header);
    m_note->setTabChangesFocus(true);
    m_note->setFixedHeight(60);
    m_note->setAccessibleName(QStringLiteral("Note"));
    auto *noteLabel = new QLabel(QStringLiteral("Note:"), header);
    noteLabel->setBuddy(m_note);
    grid->addWidget(noteLabel, row, 0, Qt::AlignTop);
    grid->addWidget(m_note, row, 1, 1, 2);
    m_binder->bind(m_note, fieldName(S::Note));
    m_note->installEventFilter(this);
    return header;
}

// The OK button saves the binder and closes the panel only when the save raised no DbError;
// otherwise the panel stays open.
QGroupBox *SaleOrderWindow::buildOptionPanel()
{
    m_option = new QGroupBox(QStringLiteral("OPTION"), this);
    auto *form = new QGridLayout(m_option);
    m_sameAddress = new QCheckBox(QStringLiteral("Ship To Sa&me Address"), m_option);
    m_shipTo = new QLineEdit(m_option);
    m_shipToLabel = new QLabel(QStringLiteral("S&hip To:"), m_option);
    m_shipToLabel->setBuddy(m_shipTo);
    m_shipTo->setAccessibleName(QStringLiteral("Ship To"));
    m_shipAddress = new QPlainTextEdit(m_option);
    m_shipAddress->setTabChangesFocus(true);
    m_shipAddress->setFixedHeight(60);
    m_shipAddress->setAccessibleName(QStringLiteral("Address"));
    m_shipAddressLabel = new QLabel(QStringLiteral("Address:"), m_option);
    m_shipAddressLabel->setBuddy(m_shipAddress);
    m_optionOk = new QPushButton(QStringLiteral("OK"), m_option);
    m_optionOk->setAutoDefault(true);
    form->addWidget(m_sameAddress, 0, 0, 1, 2);
    form->addWidget(m_shipToLabel, 1, 0);
    form->addWidget(m_shipTo, 1, 1);
    form->addWidget(m_shipAddressLabel, 2, 0, Qt::AlignTop);
    form->addWidget(m_shipAddress, 2, 1);
    form->addWidget(m_optionOk, 3, 1, Qt::AlignRight);
    // The check box and both ship boxes are bound like the header, so any save stores them with
    // the order.
    m_binder->bind(m_sameAddress, fieldName(S::SameAddress));
    m_binder->bind(m_shipTo, fieldName(S::ShipName));
    m_binder->bind(m_shipAddress, fieldName(S::ShipAddress));
    connect(m_sameAddress, &QCheckBox::clicked, this, &SaleOrderWindow::sameAddressClicked);
    connect(m_optionOk, &QPushButton::clicked, this, [this] {
        if (!guarded([&] { m_binder->save(); }))
            return;
        m_option->hide();
        if (QPushButton *update = button(QStringLiteral("&Update")))
            update->setFocus(Qt::OtherFocusReason);
    });
    return m_option;
}

QWidget *SaleOrderWindow::buildLinesView()
{
    m_linesView = new QWidget(this);
    auto *v = new QVBoxLayout(m_linesView);
    v->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("CUSTOMER ORDER DETAILS"), m_linesView);
    // The column count comes from kLineColumns, so the headers and the cells showLines fills stay
    // in step.
    m_lines = new QTableWidget(0, int(kLineColumns.size()), m_linesView);
    m_lines->setHorizontalHeaderLabels(kLineColumns);
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lines->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lines->verticalHeader()->hide();
    m_lines->verticalHeader()->setDefaultSectionSize(m_lines->fontMetrics().height() + 8);
    m_lines->horizontalHeader()->setStretchLastSection(true);
    // With tab navigation off, Tab leaves the table instead of walking its cells.
    m_lines->setTabKeyNavigation(false);
    m_lines->setAccessibleName(QStringLiteral("CUSTOMER ORDER DETAILS"));
    title->setBuddy(m_lines);
    v->addWidget(title);
    v->addWidget(m_lines, 1);

    m_lineButtons = new QWidget(m_linesView);
    auto *h = new QHBoxLayout(m_lineButtons);
    h->setContentsMargins(0, 0, 0, 0);
    m_addToOrder = new QPushButton(QStringLiteral("Add to &order"), m_lineButtons);
    m_deleteLine = new QPushButton(QStringLiteral("D&elete"), m_lineButtons);
    m_refreshLines = new QPushButton(QStringLiteral("Re&fresh"), m_lineButtons);
    for (QPushButton *b : {m_addToOrder, m_deleteLine, m_refreshLines}) {
        b->setAutoDefault(true);
        h->addWidget(b);
    }
    h->addStretch();
    v->addWidget(m_lineButtons);
    connect(m_addToOrder, &QPushButton::clicked, this, &SaleOrderWindow::addToOrder);
    connect(m_deleteLine, &QPushButton::clicked, this, &SaleOrderWindow::deleteLine);
    connect(m_refreshLines, &QPushButton::clicked, this, [this] { guarded([&] { showLines(); }); });
    return m_linesView;
}

// Lists the items of a chosen category; Enter, a double click or ADD opens the quantity panel for
// the current item.
QWidget *SaleOrderWindow::buildItemView()
{
    m_itemView = new QWidget(this);
    auto *v = new QVBoxLayout(m_itemView);
    v->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("ADD TO ORDER (Double Click To Select)"), m_itemView);
    QStringList headers;
    for (const ItemColumn &c : itemColumns())
        headers << QString::fromLatin1(c.caption);
    m_itemModel = new CategoryItemsModel(headers, 1, this);
    connect(m_itemModel, &CategoryItemsModel::fetchFailed, this, [this](const QString &text) {
        m_services.prompter->message(text, Prompter::Buttons::Ok, Prompter::Icon::Warning);
    });
    m_items = new QTableView(m_itemView);
    m_items->setModel(m_itemModel);
    // Maps each column to its item field: unit and vendor prices go through formatUnitPrice, the
    // order date through formatShortDate, everything else is shown as text.
    m_itemModel->setFormat([](int column, const QVariant &value) {
        const int field = itemColumns().value(column).field;
        if (value.isValid() && (field == PartsField::UnitPrice || field == PartsField::VendorPrice))
            return formatUnitPrice(value.toDouble());
        if (field == PartsField::OrderDate)
            return formatShortDate(value);
        return value.toString();
    });
    m_items->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_items->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_items->setSelectionMode(QAbstractItemView::SingleSelection);
    m_items->verticalHeader()->hide();
    m_items->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_items->verticalHeader()->setDefaultSectionSize(m_items->fontMetrics().height() + 8);
    m_items->setTabKeyNavigation(false);
    m_items->setAccessibleName(QStringLiteral("ADD TO ORDER"));
    // The filter turns Enter on the table into openPanel.
    m_items->installEventFilter(this);
    title->setBuddy(m_items);
    connect(m_items, &QTableView::doubleClicked, this, [this] { openPanel(); });
    v->addWidget(title);
    v->addWidget(m_items, 1);

    auto *row = new QHBoxLayout;
    m_category = new QComboBox(m_itemView);
    m_category->setMinimumWidth(200);
    auto *categoryLabel = new QLabel(QStringLiteral("Categor&y:"), m_itemView);
    categoryLabel->setBuddy(m_category);
    m_category->setAccessibleName(QStringLiteral("Category"));
    // activated is emitted only for the operator's choice, not for setCurrentIndex, so
    // fillCategories refilling the combo does not reload the items.
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        loadCategory(m_category->itemText(index));
    });
    m_category->installEventFilter(this);
    m_itemAdd = new QPushButton(QStringLiteral("ADD"), m_itemView);
    m_itemCancel = new QPushButton(QStringLiteral("Ca&ncel"), m_itemView);
    m_itemAdd->setAutoDefault(true);
    m_itemCancel->setAutoDefault(true);
    connect(m_itemAdd, &QPushButton::clicked, this, &SaleOrderWindow::openPanel);
    connect(m_itemCancel, &QPushButton::clicked, this, &SaleOrderWindow::backToLines);
    row->addWidget(categoryLabel);
    row->addWidget(m_category);
    row->addWidget(m_itemAdd);
    row->addWidget(m_itemCancel);
    row->addStretch();
    v->addLayout(row);
    v->addWidget(buildQuantityPanel());
    return m_itemView;
}

// Collects the quantity and dollar discount of one new line; Ext.Price and Total are read-only
// results written by quantityLeft and discountLeft.
QGroupBox *SaleOrderWindow::buildQuantityPanel()
{
    m_panel = new QGroupBox(m_itemView);
    auto *grid = new QGridLayout(m_panel);
    auto make = [&](const QString &caption, int row, int column, bool readOnly) {
        auto *box = new QLineEdit(m_panel);
        auto *label = new QLabel(caption, m_panel);
        label->setBuddy(box);
        // The accessible name drops the mnemonic, spaces and colon: "&Quantity: " becomes
        // "Quantity", "Discount ($): " becomes "Discount ($)".
        box->setAccessibleName(QString(caption).remove(QLatin1Char('&')).trimmed().remove(QLatin1Char(':')));
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(140);
        if (readOnly) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
        }
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1);
        return box;
    };
    m_qty = make(QStringLiteral("&Quantity: "), 0, 0, false);
    m_extPrice = make(QStringLiteral("Ext.Price: "), 0, 2, true);
    m_lineDiscount = make(QStringLiteral("Discount ($): "), 1, 0, false);
    m_lineTotal = make(QStringLiteral("Total:"), 1, 2, true);
    QFont bold = m_lineTotal->font();
    bold.setBold(true);
    m_lineTotal->setFont(bold);
    // The discount starts at 0 and Taxable checked; openPanel does not reset them, so each line
    // starts with what the previous one had.
    m_lineDiscount->setText(QStringLiteral("0"));
    m_taxable = new QCheckBox(QStringLiteral("Ta&xable"), m_panel);
    m_taxable->setChecked(true);
    m_ok = new QPushButton(QStringLiteral("OK"), m_panel);
    m_panelCancel = new QPushButton(QStringLiteral("Cancel"), m_panel);
    m_ok->setAutoDefault(true);
    m_panelCancel->setAutoDefault(true);
    grid->addWidget(m_taxable, 2, 0, 1, 2);
    grid->addWidget(m_ok, 2, 2);
    grid->addWidget(m_panelCancel, 2, 3);
    commaBecomesPoint(m_qty);
    commaBecomesPoint(m_lineDiscount);
    m_qty->installEventFilter(this);
    m_lineDiscount->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &SaleOrderWindow::panelOk);
    connect(m_panelCancel, &QPushButton::clicked, this, &SaleOrderWindow::closePanel);
    // Quantity, discount, Taxable, OK, Cancel: the order in which the panel's fields are filled.
    setTabOrder(m_qty, m_lineDiscount);
    setTabOrder(m_lineDiscount, m_taxable);
    setTabOrder(m_taxable, m_ok);
    setTabOrder(m_ok, m_panelCancel);
    return m_panel;
}

QLabel *SaleOrderWindow::recordLabel() const
{
    return m_navigator->label();
}

// Only DbError is caught and shown, prefixed with fixed text; any other exception passes on to the
// caller. Returns true when the work finished.
bool SaleOrderWindow::guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const DbError &e) {
        m_services.prompter->message(QStringLiteral("Data error event hit err:") + e.text(), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
        return false;
    }
}

// The products category is loaded even if opening the customer raised an error.
void SaleOrderWindow::openCustomer(const QString &name)
{
    guarded([&] { m_logic.openCustomer(name); });
    loadCategory(QStringLiteral("PRODUCTS"));
}

void SaleOrderWindow::openOrder(qint64 orderNo)
{
    guarded([&] { m_logic.openOrder(orderNo); });
    loadCategory(QStringLiteral("PRODUCTS"));
}

// Called on every repositioning of the order record set, including the moves that refresh, add and
// delete cause.
void SaleOrderWindow::orderChanged()
{
    showPosition();
    guarded([&] { showLines(); });
    updateConfirm();
    showShipFields();
    // The item browser belongs to the order it was opened for, so a move to another order goes
    // back to the lines view.
    if (m_itemView->isVisible())
        backToLines();
    // Lines can be added only to a stored order, one with a number above 0.
    m_addToOrder->setEnabled(m_logic.orderNo() > 0);
}

void SaleOrderWindow::showPosition()
{
    m_navigator->showPosition();
    m_stockMark->setText(m_logic.stockMark());
}

// setRowCount(0) drops every old item before the new count is set, so no cell of the previous
// order survives.
void SaleOrderWindow::showLines()
{
    const QList<SaleLine> lines = m_logic.lines();
    m_lines->setRowCount(0);
    m_lines->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const SaleLine &l = lines.at(r);
        const QStringList cells = {QString::number(l.orderId), QString::number(l.partId), l.part, l.catalogNo,
                                   l.description, formatUnitPrice(l.unitPrice), QString::number(l.qty),
                                   formatAmount(l.discount), formatAmount(l.extPrice), l.taxable};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // Columns 5 to 8 are the unit price, quantity, discount and extended price.
            if (c >= 5 && c <= 8)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_lines->setItem(r, c, item);
        }
        // The line's key rides in column 0's user data; deleteLine reads it back from there.
        m_lines->item(r, 0)->setData(Qt::UserRole, l.key);
    }
    m_lines->resizeColumnsToContents();
    // The first line is made current on the Product column, so Delete has a row to work on.
    if (!lines.isEmpty())
        m_lines->setCurrentCell(0, 2);
}

// Confirm Stock is enabled only when the logic allows it; the flag passed is true only if a
// stockAdjustment callable is set and it returns true. A DbError leaves can false, which disables
// the action.
void SaleOrderWindow::updateConfirm()
{
    bool can = false;
    guarded([&] { can = m_logic.canConfirmStock(m_setup.stockAdjustment && m_setup.stockAdjustment()); });
    m_confirm->setEnabled(can);
}

// Rereads the category names from the database on each call; an error leaves the combo as it was.
void SaleOrderWindow::fillCategories()
{
    QStringList names;
    if (!guarded([&] { names = categoryNames(m_db); }))
        return;
    // The category shown stays chosen, also one the table no longer lists.
    if (!m_shownCategory.isEmpty() && !names.contains(m_shownCategory, Qt::CaseInsensitive))
        names.prepend(m_shownCategory);
    // Signals are blocked while the combo is cleared and refilled, so nothing reacts to the
    // passing index changes.
    const QSignalBlocker block(m_category);
    m_category->clear();
    m_category->addItems(names);
    // When the shown name is not found exactly, std::max turns indexOf's -1 into 0, the first
    // entry.
    m_category->setCurrentIndex(std::max(0, int(names.indexOf(m_shownCategory))));
}

// The name is stored before loading, even if the load fails, so fillCategories keeps it selected.
void SaleOrderWindow::loadCategory(const QString &category)
{
    m_shownCategory = category;
    guarded([&] {
        Database *db = &m_db;
        // The fetcher takes the last key shown and a page size; it holds the database pointer and
        // a copy of the category, so the model can ask for more pages after this call returns.
        m_itemModel->reset([db, category](const QString &after, int limit) { return categoryItems(*db, category, after, limit); });
    });
    m_items->resizeColumnsToContents(); // the first page tells the widths
    if (m_itemModel->rowCount() > 0)
        m_items->setCurrentIndex(m_itemModel->index(0, 1));
}

// Needs a stored order; the header is saved first so typed changes are stored before the view
// switches, and a failed save keeps the lines view.
void SaleOrderWindow::addToOrder()
{
    if (m_logic.orderNo() <= 0)
        return;
    if (!guarded([&] { m_binder->save(); }))
        return;
    m_linesView->hide();
    // The order buttons are hidden while lines are added, so no order can be added, deleted or
    // refreshed under the open browser.
    m_orderButtons->hide();
    m_itemView->show();
    m_panel->hide();
    fillCategories();
    m_items->setFocus(Qt::OtherFocusReason);
}

// Hides the panel and browser, shows the lines view and order buttons again, and puts focus on
// "Add to order" for the next line.
void SaleOrderWindow::backToLines()
{
    m_panel->hide();
    m_itemView->hide();
    m_linesView->show();
    m_orderButtons->show();
    m_addToOrder->setFocus(Qt::OtherFocusReason);
}

// Reads the chosen item again from the database by the part id in column 0, so the panel works
// with the price the item has now.
void SaleOrderWindow::openPanel()
{
    const QModelIndex at = m_items->currentIndex();
    if (!at.isValid())
        return;
    const qint64 partId = m_itemModel->value(at.row(), 0).toLongLong();
    std::optional<SaleItem> item;
    if (!guarded([&] { item = SaleItem::read(m_db, partId); }))
        return;
    // A part id that no longer reads back gives a message and opens no panel.
    if (!item) {
        m_services.prompter->message(QStringLiteral("This item is no longer in the catalogue. Choose the category again "
                                                    "to see the items as they are now."),
                                     Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    m_panelItem = item;
    m_panel->setTitle(QString::number(item->partId) + QStringLiteral(" ... ") + item->name);
    m_extPrice->setText(QStringLiteral("0"));
    m_lineTotal->setText(QStringLiteral("0"));
    m_qty->clear();
    // The discount and "Taxable" keep what the previous line had.
    m_ok->setEnabled(false);
    m_orderButtons->hide();
    m_panel->show();
    m_qty->setFocus(Qt::OtherFocusReason);
}

// Dropping m_panelItem also turns quantityLeft, discountLeft and panelOk into no-ops until a panel
// is opened again.
void SaleOrderWindow::closePanel()
{
    m_panel->hide();
    m_panelItem.reset();
    m_items->setFocus(Qt::OtherFocusReason);
}

// Runs when the quantity box loses focus. m_refusing is set around the message box because showing
// it takes the focus away again, which would otherwise call this method once more.
void SaleOrderWindow::quantityLeft()
{
    // Leaving for the panel's "Cancel" drops the line: nothing to check.
    if (!m_panel->isVisible() || !m_panelItem || m_refusing || QApplication::focusWidget() == m_panelCancel)
        return;
    // Example: a typed "3" is accepted as 3, the box is rewritten as "3", Ext.Price becomes
    // SaleOrders::extended(unit price, 3), and discountLeft then updates the total.
    const std::optional<int> qty = SaleOrders::quantity(m_qty->text());
    if (!qty) {
        m_ok->setEnabled(false);
        m_refusing = true;
        m_services.prompter->message(SaleOrders::quantityMessage(m_qty->text()), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
        m_refusing = false;
        // Focus goes back on the next event loop pass, after the focus change that called this
        // method has finished.
        QTimer::singleShot(0, this, [this] {
            m_qty->setFocus(Qt::OtherFocusReason);
            m_qty->selectAll();
        });
        return;
    }
    m_qty->setText(QString::number(*qty));
    m_extPrice->setText(formatAmount(SaleOrders::extended(m_panelItem->unitPrice, *qty)));
    m_lineDiscount->selectAll();
    m_ok->setEnabled(true);
    discountLeft();
}

// Checks and normalises the discount the same way quantityLeft checks the quantity; it is called
// from quantityLeft too, so the total follows either box.
void SaleOrderWindow::discountLeft()
{
    if (!m_panel->isVisible() || !m_panelItem || m_refusing || QApplication::focusWidget() == m_panelCancel)
        return;
    const std::optional<double> off = SaleOrders::discount(m_lineDiscount->text());
    if (!off) {
        m_refusing = true;
        m_services.prompter->message(SaleOrders::discountMessage(m_lineDiscount->text()), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
        m_refusing = false;
        QTimer::singleShot(0, this, [this] {
            m_lineDiscount->setFocus(Qt::OtherFocusReason);
            m_lineDiscount->selectAll();
        });
        return;
    }
    // The accepted number is written back in plain form, e.g. "2.50" becomes "2.5".
    m_lineDiscount->setText(QString::number(*off));
    const std::optional<int> qty = SaleOrders::quantity(m_qty->text());
    // The total is shown only while the quantity also reads as a number.
    if (qty)
        m_lineTotal->setText(formatAmount(SaleOrders::lineTotal(m_panelItem->unitPrice, *qty, *off)));
}

// OK is disabled at once so a second click cannot put the same line twice; a refused line enables
// it again and sends focus back to the quantity.
void SaleOrderWindow::panelOk()
{
    if (!m_panelItem)
        return;
    m_ok->setEnabled(false);
    QString message;
    bool put = false;
    // putLine gets the raw texts of the quantity and discount boxes and the Taxable state, and
    // reports a refusal through its result and the message.
    if (!guarded([&] { put = m_logic.putLine(*m_panelItem, {m_qty->text(), m_lineDiscount->text(), m_taxable->isChecked()}, &message); }))
        return;
    if (!put) {
        // An empty message means a refusal with nothing to tell; the panel simply stays open.
        if (!message.isEmpty())
            m_services.prompter->message(message, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        m_ok->setEnabled(true);
        m_qty->setFocus(Qt::OtherFocusReason);
        m_qty->selectAll();
        return;
    }
    m_panelItem.reset();
    backToLines();
    emit changed();
}

// The line's key comes from column 0's user data and the part id for the question from column 1's
// text; no current row means nothing to delete.
void SaleOrderWindow::deleteLine()
{
    const int row = m_lines->currentRow();
    if (row < 0 || !m_lines->item(row, 0))
        return;
    const qint64 key = m_lines->item(row, 0)->data(Qt::UserRole).toLongLong();
    const qint64 partId = m_lines->item(row, 1)->text().toLongLong();
    if (m_services.prompter->message(removeLineQuestion(partId), Prompter::Buttons::YesNo, Prompter::Icon::Question)
        != Prompter::Answer::Yes)
        return;
    // The header is saved only after the operator says yes, and a failed save removes nothing.
    if (!guarded([&] { m_binder->save(); }))
        return;
    QString message;
    bool removed = false;
    // A DbError here is already shown by guarded; only a refusal from the logic shows its own
    // message.
    guarded([&] { removed = m_logic.removeLine(key, &message); });
    if (!removed && !message.isEmpty())
        m_services.prompter->message(message, Prompter::Buttons::Ok, Prompter::Icon::Warning);
    if (removed)
        emit changed();
    m_lines->setFocus(Qt::OtherFocusReason);
}

// The save and the new order run in one guard; any DbError closes the window instead of leaving it
// on a half-made order.
void SaleOrderWindow::addOrder()
{
    const bool added = guarded([&] {
        m_binder->save();
        m_logic.addOrder();
    });
    if (!added) {
        close();
        return;
    }
    emit changed();
    // Focus goes to the customer PO, the first box that can be typed in on the new order.
    if (QLineEdit *po = box(S::CustomerPO))
        po->setFocus(Qt::OtherFocusReason);
}

void SaleOrderWindow::deleteOrder()
{
    // Starts as NoOrder, so a failed guard falls into the first case if it ever reaches the
    // switch.
    SaleOrders::DeleteResult result = SaleOrders::DeleteResult::NoOrder;
    if (!guarded([&] {
            m_binder->save();
            result = m_logic.deleteOrder();
        }))
        return;
    switch (result) {
    case SaleOrders::DeleteResult::NoOrder:
        return;
    case SaleOrders::DeleteResult::HasLines:
        m_services.prompter->message(SaleOrders::orderHasLinesMessage(), Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    case SaleOrders::DeleteResult::Deleted:
        emit changed();
        // After a deletion the "no orders" message may be shown again, in case that was the last
        // order.
        m_askedNoOrders = false;
        checkNoOrders();
        return;
    }
}

// Keeps the position across the refresh: at 5 with four records left, the set moves to record 3;
// at 0 it stays where refresh leaves it.
void SaleOrderWindow::refreshOrders()
{
    const bool ok = guarded([&] {
        RecordSet &o = m_logic.orders();
        const int at = o.absolutePosition();
        m_binder->save();
        o.refresh();
        if (at > 0 && !o.isEmpty())
            o.setAbsolutePosition(std::min(at, o.recordCount() - 1));
    });
    // Any DbError shows a plain "Error" after guarded's own warning and closes the window.
    if (!ok) {
        m_services.prompter->message(QStringLiteral("Error"), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        close();
        return;
    }
    emit changed();
}

// Needs a stored order; without one the operator only gets the no-order message.
void SaleOrderWindow::openPayments(CustomerPayments::Mode mode)
{
    if (m_logic.orderNo() <= 0) {
        m_services.prompter->message(noOrderMessage(), Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    // The order as the operator sees it is stored first: reading it again after the payment
    // would otherwise lose what was typed into it.
    recomputeTotals();
    bool saved = false;
    guarded([&] { saved = m_binder->save(); });
    if (!saved)
        return;
    // The balance passed on is the one on screen after recomputeTotals; a box that holds no number
    // passes 0.
    const double balance = SaleOrders::amount(m_boxes.value(S::Balance)->text()).value_or(0.0);
    auto *payments = new CustomerPaymentsWindow(m_db, m_services, m_logic.orderNo(), mode, balance);
    m_paymentsWindow = payments;
    connect(payments, &CustomerPaymentsWindow::booked, this, [this] {
        // The record set is reread 100 ms after the payments window reports a booking, not inside
        // its signal.
        QTimer::singleShot(100, this, &SaleOrderWindow::paymentBooked);
    });
    showModalByConvention(payments, this);
}

// Rereads the orders keeping the position like refreshOrders, without saving first: openPayments
// already saved the order before the payments window opened.
void SaleOrderWindow::paymentBooked()
{
    guarded([&] {
        RecordSet &o = m_logic.orders();
        const int at = o.absolutePosition();
        o.refresh();
        if (at > 0 && !o.isEmpty())
            o.setAbsolutePosition(std::min(at, o.recordCount() - 1));
    });
    // The reread Paid changes Balance, so the totals are worked out again and marked as changed
    // for the next save.
    recomputeTotals();
    emit changed();
    // One key stores the order as it now shows.
    if (QPushButton *update = button(QStringLiteral("&Update")))
        update->setFocus(Qt::OtherFocusReason);
}

// The print functions come from the setup; with no order or no function for this document nothing
// happens.
void SaleOrderWindow::printDocument(bool invoiceSet)
{
    const qint64 number = m_logic.orderNo();
    const auto &print = invoiceSet ? m_setup.printInvoiceSet : m_setup.printPackingSlip;
    if (number <= 0 || !print)
        return;
    print(number);
    // Printing may give the order an invoice number and dates, so they are shown again afterwards.
    documentsNumbered(number);
}

void SaleOrderWindow::documentsNumbered(qint64 number)
{
    emit changed();
    // With nothing typed and unsaved, the whole order is simply shown again through the logic.
    if (!m_binder->isModified()) {
        guarded([&] { m_logic.showAgain(); });
        return;
    }
    // Edits not yet stored stay on screen: only what printing gave the order is shown, and
    // these boxes are never written back by the next save.
    std::optional<SaleRow> stored;
    // A failed read or an order that no longer exists leaves the screen as it is.
    if (!guarded([&] { stored = saleOrder(m_db, number); }) || !stored)
        return;
    if (QLineEdit *b = box(S::InvoiceNo))
        b->setText(stored->value(S::InvoiceNo).toString());
    for (int field : kDates)
        if (QLineEdit *b = box(field))
            b->setText(formatShortDate(stored->value(field)));
}

// Recomputes the totals first so the save stores Total and Balance as the boxes now show them.
void SaleOrderWindow::updateOrder()
{
    if (!m_logic.orders().isOpen() || !m_logic.orders().hasCurrentRow()) {
        m_services.prompter->message(QStringLiteral("No current record"), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    recomputeTotals();
    bool saved = false;
    guarded([&] { saved = m_binder->save(); });
    if (saved)
        emit changed();
}

// The action is disabled first, so a second trigger returns at the top; updateConfirm at the end
// enables it again only if the logic still allows a confirmation.
void SaleOrderWindow::confirmStock()
{
    if (!m_confirm->isEnabled())
        return;
    m_confirm->setEnabled(false);
    if (!guarded([&] { m_binder->save(); }))
        return;
    QString message;
    SaleOrders::ConfirmResult result = SaleOrders::ConfirmResult::NoOrder;
    guarded([&] { result = m_logic.confirmStock(&message); });
    // Only a missing item and a confirmation already done have a message to show; other results
    // show nothing.
    if (result == SaleOrders::ConfirmResult::MissingItem)
        m_services.prompter->message(message, Prompter::Buttons::Ok, Prompter::Icon::Warning);
    else if (result == SaleOrders::ConfirmResult::AlreadyDone)
        m_services.prompter->message(message, Prompter::Buttons::Ok, Prompter::Icon::Information);
    showPosition();
    updateConfirm();
}

// The calendar opens on the stored date of the field, or today from the services clock when that
// value is no valid date.
void SaleOrderWindow::showCalendar(int field)
{
    if (m_logic.orderNo() <= 0)
        return;
    m_calendarField = field;
    QDate date;
    guarded([&] { date = parseStoredDate(m_logic.orders().value(fieldName(field))); });
    m_calendar->popUp(m_dateButtons.value(field), date.isValid() ? date : m_services.clock->today());
}

// The header is saved before the date is set, so boxes typed in are stored and not lost when the
// date is written.
void SaleOrderWindow::calendarChosen(const QDate &date)
{
    const int field = m_calendarField;
    guarded([&] {
        m_binder->save();
        m_logic.setDate(field, date);
    });
    if (QPushButton *b = m_dateButtons.value(field))
        b->setFocus(Qt::OtherFocusReason);
}

// Returns false when the box's value is refused or a refusal message is already showing, which
// closeEvent uses to keep the window open.
bool SaleOrderWindow::headerLeft(QLineEdit *box)
{
    if (m_refusing)
        return false;
    // With no open order there is nothing to check, and leaving is allowed.
    if (!m_logic.orders().isOpen() || !m_logic.orders().hasCurrentRow())
        return true;
    // A box that is not in the header gives -1, which no list contains, so it only recomputes the
    // totals.
    const int field = m_boxes.key(box, -1);
    if (isIn(kTyped, field)) {
        // An emptied amount becomes "0" and is marked modified, so the save stores the 0 rather
        // than skipping the box.
        if (box->text().trimmed().isEmpty()) {
            box->setText(QStringLiteral("0"));
            box->setModified(true);
        }
        if (!SaleOrders::amount(box->text())) {
            m_refusing = true;
            m_services.prompter->message(SaleOrders::amountMessage(m_labels.value(field)->text(), box->text()),
                                         Prompter::Buttons::Ok, Prompter::Icon::Warning);
            m_refusing = false;
            // Focus is returned on the next event loop pass, once the current focus change has
            // finished.
            QTimer::singleShot(0, this, [box] {
                box->setFocus(Qt::OtherFocusReason);
                box->selectAll();
            });
            return false;
        }
    }
    recomputeTotals();
    return true;
}

// Finishes the box that has focus as if it were left: a header box is checked through headerLeft,
// and the note only triggers a recompute.
bool SaleOrderWindow::finishEditing()
{
    QWidget *focus = focusWidget();
    if (auto *box = qobject_cast<QLineEdit *>(focus); box && m_boxes.key(box, -1) >= 0)
        return headerLeft(box);
    if (focus == m_note)
        recomputeTotals();
    return true;
}

// Once hasClosed() is true the check is skipped and the close goes straight on.
void SaleOrderWindow::closeEvent(QCloseEvent *event)
{
    // Esc, Alt+C, the title bar and the main window's closing all end here: the box being
    // typed in is finished first (the totals of a typed shipping amount are stored with it), and
    // a refused value keeps the window open with the box to correct.
    if (!hasClosed() && !finishEditing()) {
        event->ignore();
        return;
    }
    ConventionWindow::closeEvent(event);
}

// Works from what the boxes show, not the stored row: all seven figures must parse, Paid included,
// before saleTotals is asked.
void SaleOrderWindow::recomputeTotals()
{
    if (!m_logic.orders().isOpen() || !m_logic.orders().hasCurrentRow())
        return;
    SaleFigures f;
    const auto figure = [this](int field, double &into) {
        const std::optional<double> n = SaleOrders::amount(m_boxes.value(field)->text());
        if (!n)
            return false;
        into = *n;
        return true;
    };
    // A box holding no number leaves the totals as they were: it is refused where it is.
    if (!figure(S::Net, f.net) || !figure(S::TPS, f.tps) || !figure(S::TVQ, f.tvq) || !figure(S::Shipping, f.shipping)
        || !figure(S::Handling, f.handling) || !figure(S::Discount, f.discount) || !figure(S::Paid, f.paid))
        return;
    const SaleTotals t = saleTotals(f);
    for (const auto &[field, value] : {std::pair{int(S::Total), t.total}, std::pair{int(S::Balance), t.balance}}) {
        QLineEdit *b = m_boxes.value(field);
        const QString text = formatAmount(value);
        // A box is rewritten and marked modified only when its text would change, so an unchanged
        // order is not marked as edited.
        if (b->text() != text) {
            b->setText(text);
            b->setModified(true); // saved with the order, as the operator sees it
        }
    }
}

// Checking fills the ship name and address with fixed placeholders, both marked modified so the
// save stores them; unchecking keeps them and only shows the boxes again.
void SaleOrderWindow::sameAddressClicked(bool checked)
{
    if (checked) {
        m_shipTo->setText(QStringLiteral("-"));
        m_shipTo->setModified(true);
        m_shipAddress->setPlainText(QStringLiteral("SHIP TO SAME ADDRESS"));
        m_shipAddress->document()->setModified(true);
    }
    showShipFields();
}

// The name and address boxes are shown only when the order ships somewhere other than the
// customer's address.
void SaleOrderWindow::showShipFields()
{
    const bool other = !m_sameAddress->isChecked();
    m_shipTo->setVisible(other);
    m_shipToLabel->setVisible(other);
    m_shipAddress->setVisible(other);
    m_shipAddressLabel->setVisible(other);
}

// The no-orders message shows at most once until deleteOrder clears m_askedNoOrders, and only for
// an open but empty record set.
void SaleOrderWindow::checkNoOrders()
{
    if (m_askedNoOrders || !m_logic.orders().isOpen() || !m_logic.orders().isEmpty())
        return;
    m_askedNoOrders = true;
    m_services.prompter->message(noOrderMessage(), Prompter::Buttons::Ok, Prompter::Icon::Information);
    if (QPushButton *add = button(QStringLiteral("&Add")))
        add->setFocus(Qt::OtherFocusReason);
}

// Esc closes the innermost open part first: calendar, quantity panel, item browser, shipping
// panel, and only then the window.
void SaleOrderWindow::escapePressed()
{
    if (m_calendar->isVisible()) {
        m_calendar->dismiss();
    } else if (m_panel->isVisible()) {
        closePanel();
    } else if (m_itemView->isVisible()) {
        backToLines();
    } else if (m_option->isVisible()) {
        m_option->hide();
    } else {
        close();
    }
}

// The order is saved once more before changed() and finished() are emitted; a DbError is shown but
// the signals are still emitted.
void SaleOrderWindow::closedOnce()
{
    guarded([&] { m_binder->save(); });
    emit changed();
    emit finished();
}

// Only the Enter cases are consumed; focus events are handled here and still passed on to
// ConventionWindow.
bool SaleOrderWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool isKey = event->type() == QEvent::KeyPress;
    const int key = isKey ? static_cast<QKeyEvent *>(event)->key() : 0;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == m_items && enter) {
        openPanel();
        return true;
    }
    // Enter after choosing a category goes on to its items.
    if (watched == m_category && enter) {
        m_items->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Enter in the quantity moves to the discount; that focus change then calls quantityLeft
    // through FocusOut.
    if (watched == m_qty) {
        if (enter) {
            m_lineDiscount->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            quantityLeft();
    } else if (watched == m_lineDiscount) {
        // Enter in the discount checks it at once and moves to OK only if a quantity has been
        // accepted.
        if (enter) {
            discountLeft();
            if (m_ok->isEnabled())
                m_ok->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            discountLeft();
    } else if (auto *box = qobject_cast<QLineEdit *>(watched); box && m_boxes.key(box, -1) >= 0) {
        // Selecting is deferred so it runs after a click has placed the cursor, which would
        // otherwise undo the selection.
        if (event->type() == QEvent::FocusIn) {
            // The whole text is selected on entry, also after a click (which would place the cursor).
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            headerLeft(box);
        }
    } else if (watched == m_note && event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, m_note, [this] { m_note->selectAll(); });
    } else if (watched == m_note && event->type() == QEvent::FocusOut) {
        recomputeTotals();
    }
    return ConventionWindow::eventFilter(watched, event);
}

// Runs after the window is shown: an existing order puts focus on "Add to order", and an empty set
// gets the no-orders message.
void SaleOrderWindow::showEvent(QShowEvent *event)
{
    ConventionWindow::showEvent(event);
    // The first look at the window: where the hand goes next.
    QTimer::singleShot(0, this, [this] {
        if (m_logic.orders().isOpen() && !m_logic.orders().isEmpty())
            m_addToOrder->setFocus(Qt::OtherFocusReason);
        checkNoOrders();
    });
}

// Each time the window becomes active the categories are read again, unless the combo's list is
// open.
void SaleOrderWindow::changeEvent(QEvent *event)
{
    ConventionWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_itemView && !m_category->view()->isVisible())
        fillCategories();
}

} // namespace stockora
