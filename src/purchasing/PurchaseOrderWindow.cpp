/*
 * Runs the entry of one purchase order, showing the vendor, a header of PO number, dates and
 * shipping method, the line grid and the totals. It drives an OrderEntry that holds the order and
 * writes it to the database. A caller hands an item to prepareItem, which opens the quantity
 * frame; ok then adds the line through the entry and refreshes the grid and totals, and the
 * toolbar is enabled after that. Charges are switched on and off by clicking their captions and
 * typed into boxes that commitCharges passes to the entry. SUBMIT, PRINT and CANCEL Order each go
 * through the entry before signalling the caller, and closedOnce discards the order's row.
 */
#include "purchasing/PurchaseOrderWindow.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/Values.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/TypingRules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace stockora {

namespace {

const QStringList kGridHeader = {QStringLiteral("Part"),       QStringLiteral("Catalog No."),
                                 QStringLiteral("Description"), QStringLiteral("Unit Price"),
                                 QStringLiteral("Quantity"),   QStringLiteral("Extended Price")};

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

QLineEdit *readOnlyBox(const QString &accessibleName)
{
    auto *box = new QLineEdit;
    box->setReadOnly(true);
    box->setAccessibleName(accessibleName);
    return box;
}

QLabel *buddyLabel(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

QColor PurchaseOrderWindow::chargeOnColour()
{
    return QColor(0, 0, 255);
}

QColor PurchaseOrderWindow::chargeOffColour()
{
    return QColor(128, 128, 128);
}

// The entry is built from *services.clock, and prompts use services.prompter directly, so services
// must carry both a clock and a prompter.
PurchaseOrderWindow::PurchaseOrderWindow(Database &db, const Services &services, const AppConfig &config,
                                         const TaxConfig &taxes)
    : ConventionWindow(CentredOnce, nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
    , m_db(db)
    , m_services(services)
    , m_config(config)
    , m_taxes(taxes)
    , m_entry(db, *services.clock, taxes)
{
    // The window deletes itself when closed, so callers learn its results only through its
    // signals.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Purchase Order"));

    // Line grid and the quantity frame beside it.
    m_grid = new QTableWidget(0, int(kGridHeader.size()));
    m_grid->setAccessibleName(QStringLiteral("Order lines"));
    m_grid->setHorizontalHeaderLabels(kGridHeader);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->verticalHeader()->hide();
    // The grid only displays the entry's lines. It takes no edits, selection or focus, so Tab
    // walks the form fields instead.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setMinimumSize(560, 220);

    m_qtyFrame = new QGroupBox(QStringLiteral(" Quantity "));
    m_qty = new QLineEdit;
    m_qty->setAccessibleName(QStringLiteral("Quantity"));
    m_price = new QLineEdit;
    m_price->setAccessibleName(QStringLiteral("Unit Price"));
    applyDecimalPointRule(m_qty);
    applyDecimalPointRule(m_price);
    m_ok = new QPushButton(QStringLiteral("OK"));
    m_ok->setAutoDefault(true); // Enter on a focused button presses it
    auto *qtyForm = new QFormLayout(m_qtyFrame);
    qtyForm->addRow(buddyLabel(QStringLiteral("Quantity"), m_qty), m_qty);
    qtyForm->addRow(buddyLabel(QStringLiteral("Unit Price"), m_price), m_price);
    qtyForm->addRow(m_ok);
    // The quantity frame stays hidden until prepareItem opens it for an item; while it is hidden,
    // ok() returns at once.
    m_qtyFrame->hide();
    m_qty->installEventFilter(this);
    m_price->installEventFilter(this);
    m_ok->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &PurchaseOrderWindow::ok);

    // Toolbar, "?" and the ESC label under the grid.
    m_toolbar = new QFrame;
    m_toolbar->setFrameShape(QFrame::StyledPanel);
    auto *bar = new QHBoxLayout(m_toolbar);
    bar->setContentsMargins(4, 2, 4, 2);
    m_cancelOrder = new QPushButton(QStringLiteral("CANCEL Order"));
    m_addItem = new QPushButton(QStringLiteral("ADD Item"));
    m_submit = new QPushButton(QStringLiteral("SUBMIT"));
    m_print = new QPushButton(QStringLiteral("PRINT"));
    for (QPushButton *b : {m_cancelOrder, m_addItem, m_submit, m_print}) {
        b->setAutoDefault(true);
        bar->addWidget(b);
    }
    connect(m_cancelOrder, &QPushButton::clicked, this, &PurchaseOrderWindow::cancelOrder);
    connect(m_addItem, &QPushButton::clicked, this, &PurchaseOrderWindow::addItem);
    connect(m_submit, &QPushButton::clicked, this, &PurchaseOrderWindow::submit);
    connect(m_print, &QPushButton::clicked, this, &PurchaseOrderWindow::print);
    m_help = new QPushButton(QStringLiteral("?"));
    m_help->setAutoDefault(false);
    m_help->setAccessibleName(QStringLiteral("Help"));
    connect(m_help, &QPushButton::clicked, this, &PurchaseOrderWindow::helpRequested);
    m_escLabel = new QLabel(QStringLiteral("Press ESCAPE (ESC) key if you want to cancel"));
    m_escLabel->setAutoFillBackground(true);
    {
        QPalette p = m_escLabel->palette();
        p.setColor(QPalette::Window, QColor(255, 255, 0));
        p.setColor(QPalette::WindowText, Qt::black);
        m_escLabel->setPalette(p);
    }
    // The toolbar starts disabled and stays so until a line is added or Esc closes the frame of a
    // later item.
    setToolbarEnabled(false);

    auto *left = new QVBoxLayout;
    auto *gridRow = new QHBoxLayout;
    gridRow->addWidget(m_grid, 1);
    gridRow->addWidget(m_qtyFrame, 0, Qt::AlignTop);
    left->addLayout(gridRow, 1);
    auto *barRow = new QHBoxLayout;
    barRow->addWidget(m_toolbar);
    barRow->addWidget(m_help);
    barRow->addWidget(m_escLabel);
    barRow->addStretch();
    left->addLayout(barRow);

    auto *bottom = new QHBoxLayout;
    bottom->addLayout(left, 1);
    bottom->addWidget(buildTotals(), 0, Qt::AlignTop);

    auto *main = new QVBoxLayout(this);
    main->addWidget(buildVendorArea());
    main->addWidget(buildHeader());
    main->addLayout(bottom, 1);

    // The tab order runs from the quantity frame through the header fields and the three charge
    // boxes to the toolbar and help. Hidden widgets are skipped in Qt's focus chain.
    setTabOrder(m_qty, m_price);
    setTabOrder(m_price, m_ok);
    setTabOrder(m_ok, m_po);
    setTabOrder(m_po, m_vendorSales);
    setTabOrder(m_vendorSales, m_shipMethod);
    setTabOrder(m_shipMethod, m_orderDate);
    setTabOrder(m_orderDate, m_shipDate);
    setTabOrder(m_shipDate, m_chargeBoxes[0]);
    setTabOrder(m_chargeBoxes[0], m_chargeBoxes[1]);
    setTabOrder(m_chargeBoxes[1], m_chargeBoxes[2]);
    setTabOrder(m_chargeBoxes[2], m_cancelOrder);
    setTabOrder(m_cancelOrder, m_addItem);
    setTabOrder(m_addItem, m_submit);
    setTabOrder(m_submit, m_print);
    setTabOrder(m_print, m_help);

    refreshTotals();
    // The size is fixed from the hint once every part is laid out and the totals are filled in.
    setFixedSize(sizeHint());
}

QWidget *PurchaseOrderWindow::buildVendorArea()
{
    auto *area = new QFrame;
    area->setAutoFillBackground(true);
    QPalette p = area->palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    p.setColor(QPalette::WindowText, Qt::white);
    area->setPalette(p);

    m_vendorName = new QLabel;
    m_vendorName->setAccessibleName(QStringLiteral("Vendor"));
    QFont big = m_vendorName->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    m_vendorName->setFont(big);

    struct Field {
        int position;
        const char *label;
    };
    const Field vendorData[] = {
        {VendorsField::VendID, "Vendor ID"}, {VendorsField::Address, "Address"}, {VendorsField::City, "City"},
        {VendorsField::Prov, "Province"},    {VendorsField::Pays, "Country"},    {VendorsField::PC, "ZIP"},
        {VendorsField::Contact, "Contact Name"}, {VendorsField::Phone, "Phone"}, {VendorsField::Fax, "Fax"},
        {VendorsField::Email, "E-Mail"},     {VendorsField::Web, "Web"},
    };
    auto *grid = new QGridLayout;
    int i = 0;
    for (const Field &f : vendorData) {
        const QString label = QString::fromLatin1(f.label);
        QLineEdit *box = readOnlyBox(label);
        // m_vendorBoxes maps each VendorsField position to its box; showVendor walks this map to
        // fill the boxes.
        m_vendorBoxes.insert(f.position, box);
        // Eleven fields fill two column pairs of six rows. i % 6 gives the row and (i / 6) × 2 the
        // label column. Fields 0 to 5 sit in columns 0 and 1; fields 6 to 10, from Contact Name
        // on, sit in columns 2 and 3.
        const int row = i % 6, col = (i / 6) * 2;
        grid->addWidget(buddyLabel(label, box), row, col);
        grid->addWidget(box, row, col + 1);
        ++i;
    }

    auto *accounts = new QFrame;
    accounts->setObjectName(QStringLiteral("accountFrame"));
    // The style sheet is scoped by object name, so the green border applies only to this frame and
    // not to frames nested inside it. Its labels are white.
    accounts->setStyleSheet(QStringLiteral("QFrame#accountFrame { border: 2px solid rgb(0,192,0); }"
                                           "QFrame#accountFrame QLabel { color: white; }"));
    const Field accountData[] = {
        {VendorsField::Account, "ACCOUNT No#"},
        {VendorsField::CustNo, "CUSTOMER No:"},
        {VendorsField::AccessID, "ACCESS ID:"},
        {VendorsField::WebID, "WEB ID:"},
    };
    auto *accountForm = new QFormLayout(accounts);
    for (const Field &f : accountData) {
        const QString label = QString::fromLatin1(f.label);
        QLineEdit *box = readOnlyBox(label);
        m_vendorBoxes.insert(f.position, box);
        accountForm->addRow(buddyLabel(label, box), box);
    }

    auto *layout = new QGridLayout(area);
    layout->addWidget(m_vendorName, 0, 0);
    layout->addLayout(grid, 1, 0);
    layout->addWidget(accounts, 0, 1, 2, 1);
    layout->setColumnStretch(0, 1);
    return area;
}

QWidget *PurchaseOrderWindow::buildHeader()
{
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    // Both dates start at the entry's today rather than the system date; showOrderRow sets them
    // again when an order row is first shown.
    const QDate today = m_entry.today();
    m_orderDate = new QDateEdit(today);
    m_orderDate->setCalendarPopup(true);
    m_shipDate = new QDateEdit(today);
    m_shipDate->setCalendarPopup(true);
    m_orderId = new QLabel;
    m_orderId->setAccessibleName(QStringLiteral("ID:"));
    m_po = new QLineEdit;
    m_vendorSales = new QLineEdit;
    m_shipMethod = new QLineEdit;

    auto *layout = new QGridLayout(frame);
    layout->addWidget(buddyLabel(QStringLiteral("Order Date"), m_orderDate), 0, 0);
    layout->addWidget(m_orderDate, 0, 1);
    auto *idCaption = new QLabel(QStringLiteral("ID:"));
    idCaption->setBuddy(m_orderId);
    layout->addWidget(idCaption, 0, 2);
    layout->addWidget(m_orderId, 0, 3);
    layout->addWidget(buddyLabel(QStringLiteral("Purchase Order #"), m_po), 0, 4);
    layout->addWidget(m_po, 0, 5);
    layout->addWidget(buddyLabel(QStringLiteral("Vendor Salesorder #"), m_vendorSales), 1, 0);
    layout->addWidget(m_vendorSales, 1, 1);
    layout->addWidget(buddyLabel(QStringLiteral("Shipping Method:"), m_shipMethod), 1, 2);
    layout->addWidget(m_shipMethod, 1, 3);
    layout->addWidget(buddyLabel(QStringLiteral("Ship Date"), m_shipDate), 1, 4);
    layout->addWidget(m_shipDate, 1, 5);
    return frame;
}

QWidget *PurchaseOrderWindow::buildTotals()
{
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QGridLayout(frame);

    // There is one label per OrderEntry::Amount, indexed by that enum; refreshTotals fills them in
    // the same order.
    for (int a = 0; a < int(m_amounts.size()); ++a) {
        auto *label = new QLabel;
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(90);
        m_amounts[a] = label;
    }
    const QString sign = m_config.currency;
    const QString chargeCaptions[] = {m_taxes.name1, m_taxes.name2, QStringLiteral("SHIP(") + sign + QLatin1Char(')'),
                                      QStringLiteral("HAND(") + sign + QLatin1Char(')'),
                                      QStringLiteral("Discount(") + sign + QLatin1Char(')')};
    // The five captions follow OrderEntry::Charge order: first tax, second tax, shipping,
    // handling, discount. Clicking one toggles that charge through toggleCharge.
    for (int c = 0; c < 5; ++c) {
        auto *label = new ClickLabel(chargeCaptions[c]);
        label->setToolTip(QStringLiteral("Yes/No"));
        label->setCursor(Qt::PointingHandCursor);
        const auto charge = OrderEntry::Charge(c);
        connect(label, &ClickLabel::clicked, this, [this, charge] { toggleCharge(charge); });
        m_chargeLabels[c] = label;
    }
    // Only shipping, handling and discount get a typing box; box i stands for charge Shipping + i.
    // Each box starts hidden and is the buddy of its amount label.
    for (int i = 0; i < 3; ++i) {
        auto *box = new QLineEdit;
        box->setAccessibleName(m_chargeLabels[OrderEntry::Shipping + i]->text());
        box->setMaximumWidth(90);
        applyDecimalPointRule(box);
        box->installEventFilter(this);
        box->hide();
        m_chargeBoxes[i] = box;
        m_amounts[OrderEntry::ShippingAmount + i]->setBuddy(box);
    }

    auto *totCaption = new QLabel(QStringLiteral("TOT"));
    auto *grandCaption = new QLabel(QStringLiteral("GRAND TOTAL"));
    for (QLabel *l : {grandCaption, m_amounts[OrderEntry::GrandTotal]}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        setTextColour(l, QColor(255, 0, 0));
    }
    m_amounts[OrderEntry::Tot]->setAccessibleName(QStringLiteral("TOT"));
    m_amounts[OrderEntry::GrandTotal]->setAccessibleName(QStringLiteral("GRAND TOTAL"));
    for (int c = 0; c < 5; ++c)
        m_amounts[OrderEntry::FirstTaxAmount + c]->setAccessibleName(m_chargeLabels[c]->text());

    // The rows run TOT, the two taxes, shipping and handling, discount, then GRAND TOTAL. Charge
    // boxes go in column 1, and column 2 always holds the amount.
    int row = 0;
    layout->addWidget(totCaption, row, 0);
    layout->addWidget(m_amounts[OrderEntry::Tot], row++, 2);
    layout->addWidget(m_chargeLabels[OrderEntry::FirstTax], row, 0);
    layout->addWidget(m_amounts[OrderEntry::FirstTaxAmount], row++, 2);
    layout->addWidget(m_chargeLabels[OrderEntry::SecondTax], row, 0);
    layout->addWidget(m_amounts[OrderEntry::SecondTaxAmount], row++, 2);
    for (int i = 0; i < 2; ++i) {
        layout->addWidget(m_chargeLabels[OrderEntry::Shipping + i], row, 0);
        layout->addWidget(m_chargeBoxes[i], row, 1);
        layout->addWidget(m_amounts[OrderEntry::ShippingAmount + i], row++, 2);
    }
    layout->addWidget(m_chargeLabels[OrderEntry::Discount], row, 0);
    layout->addWidget(m_chargeBoxes[2], row, 1);
    layout->addWidget(m_amounts[OrderEntry::DiscountAmount], row++, 2);
    layout->addWidget(grandCaption, row, 0);
    layout->addWidget(m_amounts[OrderEntry::GrandTotal], row++, 2);
    return frame;
}

QLineEdit *PurchaseOrderWindow::chargeBox(OrderEntry::Charge charge) const
{
    // Taxes have no box and get null. For the three charges, the box index is the charge's offset
    // from Shipping, so Shipping gives box 0.
    if (charge < OrderEntry::Shipping)
        return nullptr;
    return m_chargeBoxes[charge - OrderEntry::Shipping];
}

bool PurchaseOrderWindow::prepareItem(const OrderItem &item)
{
    // An item that is not orderable is refused without a message.
    if (!OrderEntry::isOrderable(item))
        return false;
    QString refusal;
    // A refusal with empty text is silent; a non-empty one is shown as a warning.
    if (!m_entry.canAdd(item.name, item.vendor, &refusal)) {
        if (!refusal.isEmpty())
            m_services.prompter->message(refusal, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return false;
    }
    try {
        // When prepare returns false, the message names the item's vendor as missing.
        if (!m_entry.prepare(item)) {
            m_services.prompter->message(OrderEntry::vendorMissingMessage(item.vendor), Prompter::Buttons::Ok,
                                         Prompter::Icon::Warning);
            return false;
        }
    } catch (const DbError &e) {
        showError(e);
        return false;
    }
    // While the quantity frame is open the toolbar is disabled, so SUBMIT and PRINT cannot run
    // with a line half entered.
    setToolbarEnabled(false);
    // The unit price starts at the item's vendor price and the quantity starts empty, which ok()
    // refuses until something is typed.
    m_price->setText(plainNumber(item.vendorPrice));
    m_qty->clear();
    m_qtyFrame->show();
    showVendor();
    focusQuantity();
    return true;
}

void PurchaseOrderWindow::showVendor()
{
    m_vendorName->setText(m_entry.vendor());
    const VendorRow &row = m_entry.vendorRow();
    for (auto it = m_vendorBoxes.cbegin(); it != m_vendorBoxes.cend(); ++it) {
        // The province is taken from province() rather than the raw field, so it reads as on the
        // vendor card.
        const QString text = it.key() == VendorsField::Prov ? row.province() : row[it.key()];
        it.value()->setText(text);
        // Moving the cursor back to the start keeps the beginning of long values in view.
        it.value()->setCursorPosition(0);
    }
}

void PurchaseOrderWindow::focusQuantity()
{
    m_qty->setFocus(Qt::OtherFocusReason);
    m_qty->selectAll();
}

OrderHeader PurchaseOrderWindow::header() const
{
    // The fields follow OrderHeader's order: PO, vendor sales order, shipping method, order date,
    // ship date.
    return {m_po->text(), m_vendorSales->text(), m_shipMethod->text(), m_orderDate->date(), m_shipDate->date()};
}

void PurchaseOrderWindow::showError(const DbError &error)
{
    m_services.prompter->message(error.text(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
}

bool PurchaseOrderWindow::ensureOrderRow()
{
    try {
        // This runs before each line is added. A database failure shows its message and stops the
        // line from being added.
        m_entry.ensureOrderRow();
    } catch (const DbError &e) {
        showError(e);
        return false;
    }
    showOrderRow();
    return true;
}

void PurchaseOrderWindow::showOrderRow()
{
    // The header is reset only when a different order row appears. The first time a row is shown,
    // the ID, PO and dates are filled in; later calls for the same row leave whatever the operator
    // typed.
    if (!m_entry.hasOrderRow() || m_shownOrderNo == m_entry.orderNo())
        return;
    m_shownOrderNo = m_entry.orderNo();
    m_orderId->setText(QString::number(m_shownOrderNo));
    m_po->setText(m_entry.defaultPo());
    const QDate today = m_entry.today();
    m_orderDate->setDate(today);
    m_shipDate->setDate(today);
}

void PurchaseOrderWindow::priceEntered()
{
    // An empty price becomes "0" before the line goes to addLine.
    if (m_price->text().isEmpty())
        m_price->setText(QStringLiteral("0"));
    if (!ensureOrderRow())
        return;
    m_escLabel->hide();
    ok();
}

void PurchaseOrderWindow::ok()
{
    // This guard covers a deferred ok() from OK's focus-out that arrives after the frame has
    // already closed.
    if (m_qtyFrame->isHidden())
        return;
    if (m_qty->text().trimmed().isEmpty()) {
        m_services.prompter->message(OrderEntry::emptyQuantityMessage());
        focusQuantity();
        return;
    }
    if (!ensureOrderRow())
        return;
    m_escLabel->hide();
    OrderEntry::AddResult result = OrderEntry::AddResult::WrongQuantity;
    try {
        result = m_entry.addLine(m_qty->text(), m_price->text());
    } catch (const DbError &e) {
        // The order row could not be written: the engine says why, not "Wrong quantity".
        showError(e);
        focusQuantity();
        return;
    }
    // A wrong unit price sends focus back to the price box; every other refusal goes back to the
    // quantity box.
    if (result == OrderEntry::AddResult::WrongUnitPrice) {
        m_services.prompter->message(OrderEntry::messageFor(result));
        m_price->setFocus(Qt::OtherFocusReason);
        m_price->selectAll();
        return;
    }
    if (result != OrderEntry::AddResult::Added) {
        m_services.prompter->message(OrderEntry::messageFor(result));
        focusQuantity();
        return;
    }
    // After a line is added, the frame closes, the grid and totals are rebuilt, the toolbar is
    // enabled and focus lands on SUBMIT.
    m_qtyFrame->hide();
    refreshGrid();
    refreshTotals();
    setToolbarEnabled(true);
    m_submit->setFocus(Qt::OtherFocusReason);
}

void PurchaseOrderWindow::refreshGrid()
{
    const QList<EntryLine> &lines = m_entry.lines();
    // The grid is rebuilt from the entry's full line list each time, so it mirrors the entry
    // rather than being appended to.
    m_grid->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const EntryLine &l = lines[r];
        const QString cells[] = {l.part, l.catalogNo, l.description, l.unitPrice, l.quantity, l.extended};
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Part, catalog number and description are left-aligned; unit price, quantity and
            // extended price are right-aligned.
            item->setTextAlignment((c < 3 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
}

void PurchaseOrderWindow::refreshTotals()
{
    for (int a = 0; a < int(m_amounts.size()); ++a)
        m_amounts[a]->setText(m_entry.amountText(OrderEntry::Amount(a)));
    for (int c = 0; c < 5; ++c)
        setTextColour(m_chargeLabels[c], m_entry.isOn(OrderEntry::Charge(c)) ? chargeOnColour() : chargeOffColour());
}

void PurchaseOrderWindow::toggleCharge(OrderEntry::Charge charge)
{
    m_entry.toggle(charge);
    if (QLineEdit *box = chargeBox(charge)) {
        // The box is cleared on every toggle, so a charge switched off and on again starts empty.
        // Switching a charge on shows its box with focus for typing.
        box->clear();
        if (m_entry.isOn(charge)) {
            box->show();
            box->setFocus(Qt::OtherFocusReason);
        } else {
            box->hide();
        }
    }
    refreshTotals();
}

void PurchaseOrderWindow::commitCharges()
{
    // The flag stops re-entry. Showing a message or hiding the focused box moves focus, and the
    // focus-out handler would otherwise call commitCharges again while this call is still running.
    if (m_committingCharges)
        return;
    m_committingCharges = true;
    // Empty boxes, hidden ones included, are set to "0", so setCharges always receives three
    // texts.
    for (QLineEdit *box : m_chargeBoxes) {
        if (box->text().isEmpty())
            box->setText(QStringLiteral("0"));
    }
    if (!m_entry.setCharges(m_chargeBoxes[0]->text(), m_chargeBoxes[1]->text(), m_chargeBoxes[2]->text())) {
        // The boxes stay open on the first one that is no number, for the operator to correct.
        m_services.prompter->message(OrderEntry::chargesNotANumberMessage(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        for (QLineEdit *box : m_chargeBoxes) {
            // Only a visible box is focused, since a hidden box cannot take focus.
            if (box->isVisible() && !typedNumber(box->text())) {
                box->setFocus(Qt::OtherFocusReason);
                box->selectAll();
                break;
            }
        }
        m_committingCharges = false;
        return;
    }
    // This is checked before the boxes are hidden, because hiding them moves focus away.
    const bool hadFocus = std::any_of(m_chargeBoxes.begin(), m_chargeBoxes.end(),
                                      [](QLineEdit *b) { return b->hasFocus(); });
    for (QLineEdit *box : m_chargeBoxes)
        box->hide();
    refreshTotals();
    // Focus moves to SUBMIT only when the operator was in a box and SUBMIT is enabled; a commit
    // started from elsewhere leaves focus where it is.
    if (hadFocus && m_submit->isEnabled())
        m_submit->setFocus(Qt::OtherFocusReason);
    m_committingCharges = false;
}

bool PurchaseOrderWindow::isChargeBox(const QObject *object) const
{
    // A null object, such as an absent focus widget, is not a charge box.
    return object && std::find(m_chargeBoxes.begin(), m_chargeBoxes.end(), object) != m_chargeBoxes.end();
}

void PurchaseOrderWindow::setToolbarEnabled(bool enabled)
{
    m_toolbar->setEnabled(enabled);
}

void PurchaseOrderWindow::addItem()
{
    emit addItemRequested();
    // The window is hidden rather than closed, so the order in progress and its row stay while the
    // caller picks another item. Closing would discard the order.
    hide();
}

void PurchaseOrderWindow::submit()
{
    // Charges typed but not yet committed are written into the entry before the order is
    // submitted.
    commitCharges();
    // Each header text is passed through OrderEntry::orNa before the header is read.
    for (QLineEdit *box : {m_po, m_vendorSales, m_shipMethod})
        box->setText(OrderEntry::orNa(box->text()));
    qint64 orderNo = 0;
    try {
        orderNo = m_entry.submit(header());
    } catch (const DbError &e) {
        // On a database error the window stays open for another try.
        showError(e);
        return;
    }
    // The new order number is sent before the window closes.
    emit submitted(orderNo);
    close();
}

void PurchaseOrderWindow::cancelOrder()
{
    try {
        m_entry.cancelOrder();
    } catch (const DbError &e) {
        showError(e);
        return;
    }
    m_grid->setRowCount(0);
    emit cancelled();
    close();
}

void PurchaseOrderWindow::print()
{
    // Committing first puts any typed charges into the totals that the printed order reads.
    commitCharges();
    emit printRequested();
}

bool PurchaseOrderWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_qty || watched == m_price) {
            if (key->key() == Qt::Key_Escape) {
                // With lines entered, Esc drops only the item being prepared; the order stays.
                if (!m_entry.lines().isEmpty()) {
                    m_qtyFrame->hide();
                    setToolbarEnabled(true);
                    m_submit->setFocus(Qt::OtherFocusReason);
                } else {
                    // With no line entered there is no order to keep, so Esc closes the window,
                    // which discards the order row.
                    close();
                }
                return true;
            }
            if (isEnter(key)) {
                if (watched == m_qty) {
                    // Enter in the quantity box moves to the price; Enter in the price box adds
                    // the line.
                    m_price->setFocus(Qt::OtherFocusReason);
                    m_price->selectAll();
                } else {
                    priceEntered();
                }
                return true;
            }
        } else if (isEnter(key) && isChargeBox(watched)) {
            // Enter in any charge box commits all three boxes and is consumed.
            commitCharges();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only focus moved by the operator counts as walking away: Tab, Shift+Tab, a mouse click
        // or a shortcut.
        const bool walkedAway = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
        if (watched == m_ok) {
            // Walking on from "OK" with no quantity typed acts as "OK"; going back to the
            // boxes of the quantity frame does not.
            QWidget *next = QApplication::focusWidget();
            // A zero-time single shot makes ok() run after the focus change has finished, outside
            // this event.
            if (walkedAway && m_qtyFrame->isVisible() && m_qty->text().trimmed().isEmpty() && next != m_qty
                && next != m_price)
                QTimer::singleShot(0, this, &PurchaseOrderWindow::ok);
        } else if (isChargeBox(watched)) {
            // Leaving the boxes commits them; moving between them (a further charge switched
            // on) does not.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                QTimer::singleShot(0, this, [this] {
                    // The check runs after focus has settled. Charges are committed only when some
                    // box is still shown and focus landed outside all three boxes.
                    const bool anyShown = std::any_of(m_chargeBoxes.begin(), m_chargeBoxes.end(),
                                                      [](QLineEdit *b) { return !b->isHidden(); });
                    if (anyShown && !isChargeBox(QApplication::focusWidget()))
                        commitCharges();
                });
        }
    }
    // Events not handled above go on to the base filter.
    return QWidget::eventFilter(watched, event);
}

void PurchaseOrderWindow::showEvent(QShowEvent *event)
{
    ConventionWindow::showEvent(event);
    // The window can come back from addItem's hide with the quantity frame still open; focus then
    // returns to the quantity.
    if (!m_qtyFrame->isHidden())
        focusQuantity();
}

void PurchaseOrderWindow::closedOnce()
{
    // The order's row is discarded through the entry before the caller is told the window is gone.
    discardOrder();
    emit closedWindow();
}

void PurchaseOrderWindow::discardOrder()
{
    // An order row that was never submitted holds no vendor, date or line: it goes with the
    // window rather than stay behind as an empty "P.O.".
    try {
        // A failure is shown, but the entry is cleared even when cancelling fails.
        m_entry.cancelOrder();
    } catch (const DbError &e) {
        showError(e);
    }
    m_entry.clear();
}

} // namespace stockora
