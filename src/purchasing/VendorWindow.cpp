/*
 * Drives the vendor editing window. build() creates the name list, one QLineEdit per field from
 * position 0 to kLastBox, the framed tax and account groups and the command buttons, then wires
 * them together. Choosing a list name loads that vendor through showVendor, which also remembers
 * it in m_shown. shownRow() reads the boxes back over that row, and updateVendor stores the result
 * either as a new vendor or as an update. An event filter on the list, the boxes and the buttons
 * turns Enter into moving to the next box, clicking the button or selecting. m_adding, m_shown and
 * m_loadedByMove carry state between these handlers.
 */
#include "purchasing/VendorWindow.h"
#include "ui/widgets/Buttons.h"

#include "store/Database.h"
#include "store/RecordSet.h"
#include "ui/print/PrintSurface.h"
#include "ui/widgets/TypingRules.h"
#include "purchasing/VendorSheet.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace stockora {

namespace {

const QColor kDarkBlue(0, 0, 192);
const QColor kLightCyan(192, 255, 255);
const QColor kLightYellow(255, 255, 192);

// Every box loop runs from 0 to this position inclusive, so the box and label arrays hold kLastBox
// + 1 entries.
constexpr int kLastBox = VendorsField::WebID;

// Only the Base role changes, which colours the editing area while the window palette stays as it
// is.
void setBackground(QLineEdit *box, const QColor &color)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color);
    box->setPalette(p);
}

// Only key presses count. Releases and all other events go on to normal handling.
bool isEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// The lines are joined with CR LF into one message for the prompter.
QString VendorWindow::helpText()
{
    return QStringList{
        QStringLiteral("If you use this software for the first time, your vendor database must be empty."),
        QStringLiteral("Click (Add) to add the vendor. Type all data (vendor name and other info)."),
        QStringLiteral("You can use the key ENTER to bring you to the next input."),
        QStringLiteral("If you make any errors, you will be able to change the data the next time you will open this window."),
        QStringLiteral("If you want to skip something, just hit (ENTER). After Update click on (Select) if you want to select "
                       "current vendor for current item or, otherwise - just click to button (Cancel)"),
        QStringLiteral("It's important to enter the tax charge (use in purchase orders)."),
        QStringLiteral("Be careful when using the (Delete) button. Don't use this button if you have any order opened for "
                       "selected vendor. This action may cause the impact in order quantity for the items on orders."),
        QStringLiteral("To select a vendor, choose vendor in the list and click SELECT"),
        QStringLiteral("The part must be selected before."),
    }
        .join(QStringLiteral("\r\n"));
}

VendorWindow::VendorWindow(Database &db, const Services &services, const AppConfig &config,
                           const TaxConfig &taxes, RecordSet *currentItem)
    : ConventionWindow(EscCloses | CentredOnce, nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_services(services)
    , m_config(config)
    , m_taxes(taxes)
    , m_item(currentItem)
    , m_vendors(db)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption());
    build();

    // These lines must run after build(), which fills m_labels and m_boxes. They replace the fixed
    // "Federal" and "Provincial" captions and the accessible names with the configured tax names.
    m_labels[VendorsField::TPS]->setText(m_taxes.name1);
    m_labels[VendorsField::TVQ]->setText(m_taxes.name2);
    m_boxes[VendorsField::TPSno]->setAccessibleName(m_taxes.name1 + QStringLiteral(" No#"));
    m_boxes[VendorsField::TPS]->setAccessibleName(m_taxes.name1);
    m_boxes[VendorsField::TVQno]->setAccessibleName(m_taxes.name2 + QStringLiteral(" No#"));
    m_boxes[VendorsField::TVQ]->setAccessibleName(m_taxes.name2);

    // m_item is a QPointer, so it reads as null once the item data source is destroyed. Select
    // also needs an open source with a current row.
    const bool hasItem = m_item && m_item->isOpen() && m_item->hasCurrentRow();
    m_select->setEnabled(hasItem);
    m_select->setToolTip(hasItem ? QStringLiteral("SELECT") : QStringLiteral("Vendor (PLEASE SELECT THE PRODUCT)"));

    // The list is filled before the first vendor is shown, so markListEntry can find and mark that
    // vendor's name.
    fillList();
    try {
        showVendor(m_vendors.first());
    } catch (const DbError &) {
        showVendor(std::nullopt);
    }
    // Marked, so that the list taking the focus does not show its first name instead.
    if (m_shown)
        markListEntry(m_shown->name());
    m_list->setFocus();
}

void VendorWindow::build()
{
    // Without auto-fill, the dark-blue Window colour would not be painted behind the widgets.
    setAutoFillBackground(true);
    QPalette blue = palette();
    blue.setColor(QPalette::Window, kDarkBlue);
    blue.setColor(QPalette::WindowText, Qt::white);
    setPalette(blue);

    buildList();
    buildBoxes();
    buildButtons();
    // This call runs after buildBoxes, because it places the boxes and labels that function
    // creates. buildTaxFrame and buildAccountFrame then move their own rows into frames.
    QGridLayout *fields = layOutFields();
    buildTaxFrame();
    buildAccountFrame();

    auto *right = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(m_help);
    right->addLayout(top);
    right->addLayout(fields);
    right->addWidget(m_taxFrame);
    right->addWidget(m_accountFrame);

    auto *body = new QHBoxLayout;
    body->addWidget(m_list);
    body->addLayout(right, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_delete, m_add, m_edit, m_update, m_print, m_cancel, m_select})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A width already set is kept. For example, the VendID box fixed at 70 keeps 70, and a box
    // with no minimum gets 260.
    for (QLineEdit *box : m_boxes)
        box->setMinimumWidth(box->minimumWidth() > 0 ? box->minimumWidth() : 260);

    // Tab walks the list, then the boxes in the order Enter walks them, then the buttons.
    QWidget *previous = m_list;
    // Tab runs from the list through boxes 1 to kLastBox. Box 0 (VendID) is disabled and left out.
    for (int p = VendorsField::Name; p <= kLastBox; ++p) {
        setTabOrder(previous, m_boxes[std::size_t(p)]);
        previous = m_boxes[std::size_t(p)];
    }
    for (QPushButton *b : {m_update, m_select, m_add, m_edit, m_delete, m_print, m_cancel, m_help}) {
        setTabOrder(previous, b);
        previous = b;
    }

    connectCommands();
}

void VendorWindow::buildList()
{
    m_list = new QListWidget(this);
    m_list->setAccessibleName(QStringLiteral("Vendors"));
    // The list keeps the order names() returns. Sorting here would mix up that order.
    m_list->setSortingEnabled(false); // the database gives the order
    QPalette listColours = m_list->palette();
    listColours.setColor(QPalette::Base, kDarkBlue);
    listColours.setColor(QPalette::Text, Qt::white);
    m_list->setPalette(listColours);
    m_list->setMinimumWidth(200);
    // Keeping the size while hidden means hiding the list during Add leaves the fixed-size window
    // and its layout unchanged.
    QSizePolicy keepPlace = m_list->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_list->setSizePolicy(keepPlace);
}

// A box and its caption for every field of the vendor, named as the field.
void VendorWindow::buildBoxes()
{
    // The captions are indexed by field position. The name box gets nullptr because it shares row
    // 0 with VendID and has no label of its own.
    static const char *const captions[kLastBox + 1] = {
        "Vendor ID", nullptr, "Address", "City", "Province", "Country", "ZIP", "Contact Name", "Phone", "Fax",
        "E-Mail", "Web", "No#", "Federal", "No#", "Provincial", "ACCOUNT No#", "CUSTOMER No:", "ACCESS ID:",
        "WEB ID:"};
    for (int p = 0; p <= kLastBox; ++p) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(VendorsField::Names[std::size_t(p)]));
        // The filter sends Enter in each box to eventFilter, which walks on to the next box.
        box->installEventFilter(this);
        m_boxes[std::size_t(p)] = box;
        if (captions[p]) {
            auto *label = new QLabel(QString::fromLatin1(captions[p]), this);
            label->setBuddy(box);
            box->setAccessibleName(label->text());
            m_labels[std::size_t(p)] = label;
        }
    }
    // VendID is filled only from a stored row. deleteVendor and selectVendor use it as the sign
    // that a stored vendor is shown.
    m_boxes[VendorsField::VendID]->setEnabled(false);
    m_boxes[VendorsField::Name]->setAccessibleName(QStringLiteral("Vendor Name"));
    applyNameTypingRule(m_boxes[VendorsField::Name]);
    applyDecimalPointRule(m_boxes[VendorsField::TPS]);
    applyDecimalPointRule(m_boxes[VendorsField::TVQ]);
    // The name stays read-only until Add or Edit unlocks it.
    setNameLocked(true);
}

void VendorWindow::buildButtons()
{
    const auto icon = [this](QStyle::StandardPixmap which) { return style()->standardIcon(which); };
    const auto button = [this](const QString &text, const QString &tip, const QIcon &picture) {
        // Enter is not handled by the button itself. The event filter installed below clicks it
        // instead.
        QPushButton *b = makeButton(this, text, nullptr, EnterPresses::No);
        b->setIcon(picture);
        b->setToolTip(tip);
        b->installEventFilter(this);
        return b;
    };
    m_delete = button(QStringLiteral("DELETE"), QStringLiteral("DELETE RECORD"), icon(QStyle::SP_TrashIcon));
    m_add = button(QStringLiteral("Add"), QStringLiteral("ADD NEW"), icon(QStyle::SP_FileIcon));
    m_edit = button(QStringLiteral("EDIT"), QStringLiteral("Edit"), icon(QStyle::SP_FileDialogDetailedView));
    m_update = button(QStringLiteral("Update"), QStringLiteral("UPDATE"), icon(QStyle::SP_DialogSaveButton));
    m_print = button(QStringLiteral("Print"), QStringLiteral("Print Vendor data"), icon(QStyle::SP_FileDialogContentsView));
    m_cancel = button(QStringLiteral("Cancel"), QStringLiteral("CANCEL"), icon(QStyle::SP_DialogCancelButton));
    m_select = button(QStringLiteral("Select"), QStringLiteral("SELECT"), icon(QStyle::SP_DialogApplyButton));
    m_help = button(QStringLiteral("?"), QStringLiteral("Help"), QIcon());
    m_help->setAccessibleName(QStringLiteral("Help"));
    // Setting the width to the height makes the "?" button square.
    m_help->setFixedWidth(m_help->sizeHint().height());
}

// Identity and address; the tax and account rows are framed apart.
QGridLayout *VendorWindow::layOutFields()
{
    auto *fields = new QGridLayout;
    fields->addWidget(m_labels[VendorsField::VendID], 0, 0);
    auto *idRow = new QHBoxLayout;
    m_boxes[VendorsField::VendID]->setFixedWidth(70);
    idRow->addWidget(m_boxes[VendorsField::VendID]);
    idRow->addWidget(m_boxes[VendorsField::Name], 1);
    fields->addLayout(idRow, 0, 1);
    // Address (position 2) lands on grid row 1, because row 0 holds both VendID and the name box.
    for (int p = VendorsField::Address; p <= VendorsField::Web; ++p) {
        fields->addWidget(m_labels[std::size_t(p)], p - 1, 0);
        fields->addWidget(m_boxes[std::size_t(p)], p - 1, 1);
    }
    return fields;
}

// The two tax numbers and rates, framed in red.
void VendorWindow::buildTaxFrame()
{
    m_taxFrame = new QFrame(this);
    m_taxFrame->setObjectName(QStringLiteral("taxFrame"));
    m_taxFrame->setStyleSheet(QStringLiteral("QFrame#taxFrame { border: 2px solid rgb(255, 0, 0); } QLabel { color: white; }"));
    auto *taxes = new QGridLayout(m_taxFrame);
    for (int row = 0; row < 2; ++row) {
        // The rate is taken to be the field right after its number, so both tax rows depend on
        // that field order.
        const int number = row == 0 ? VendorsField::TPSno : VendorsField::TVQno;
        const int rate = number + 1;
        // The widgets are moved into the frame so they draw inside its red border.
        m_labels[std::size_t(number)]->setParent(m_taxFrame);
        m_labels[std::size_t(rate)]->setParent(m_taxFrame);
        m_boxes[std::size_t(number)]->setParent(m_taxFrame);
        m_boxes[std::size_t(rate)]->setParent(m_taxFrame);
        m_boxes[std::size_t(rate)]->setFixedWidth(70);
        taxes->addWidget(m_labels[std::size_t(number)], row, 0);
        taxes->addWidget(m_boxes[std::size_t(number)], row, 1);
        taxes->addWidget(m_labels[std::size_t(rate)], row, 2);
        taxes->addWidget(m_boxes[std::size_t(rate)], row, 3);
    }
    taxes->setColumnStretch(1, 1);
}

// The business's numbers at this vendor, framed in green.
void VendorWindow::buildAccountFrame()
{
    m_accountFrame = new QFrame(this);
    m_accountFrame->setObjectName(QStringLiteral("accountFrame"));
    m_accountFrame->setStyleSheet(QStringLiteral("QFrame#accountFrame { border: 2px solid rgb(0, 255, 0); } QLabel { color: white; }"));
    auto *accounts = new QGridLayout(m_accountFrame);
    for (int p = VendorsField::Account; p <= VendorsField::WebID; ++p) {
        m_labels[std::size_t(p)]->setParent(m_accountFrame);
        m_boxes[std::size_t(p)]->setParent(m_accountFrame);
        // Rows count from 0 inside the frame, starting at the Account field.
        accounts->addWidget(m_labels[std::size_t(p)], p - VendorsField::Account, 0);
        accounts->addWidget(m_boxes[std::size_t(p)], p - VendorsField::Account, 1);
    }
    accounts->setColumnStretch(1, 1);
}

void VendorWindow::connectCommands()
{
    m_list->installEventFilter(this);
    // A move of the selection, by keyboard or by clicking another name, loads that vendor at once.
    // The item is remembered so that the itemClicked which follows a click does not load it a
    // second time.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *now) {
        m_loadedByMove = now;
        if (now)
            listChose(now);
    });
    // A click on the name that is already current gets only itemClicked, so it reloads the stored
    // vendor and drops edits not yet saved.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // A click on a new name already loaded it as the selection moved.
        if (item == m_loadedByMove) {
            m_loadedByMove = nullptr;
            return;
        }
        listChose(item);
    });

    connect(m_add, &QPushButton::clicked, this, &VendorWindow::addVendor);
    connect(m_edit, &QPushButton::clicked, this, &VendorWindow::editName);
    connect(m_update, &QPushButton::clicked, this, &VendorWindow::updateVendor);
    connect(m_delete, &QPushButton::clicked, this, &VendorWindow::deleteVendor);
    connect(m_select, &QPushButton::clicked, this, &VendorWindow::selectVendor);
    connect(m_print, &QPushButton::clicked, this, &VendorWindow::printVendor);
    connect(m_cancel, &QPushButton::clicked, this, &VendorWindow::close);
    connect(m_help, &QPushButton::clicked, this, &VendorWindow::showHelp);
}

void VendorWindow::fillList()
{
    // The blocker stops currentItemChanged while the list is rebuilt, so no vendor loads.
    // m_loadedByMove is reset because clear() deletes the items it could point to.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_loadedByMove = nullptr;
    try {
        m_list->addItems(m_vendors.names());
    } catch (const DbError &) {
        // The list shows what could be read.
    }
}

void VendorWindow::markListEntry(const QString &name)
{
    const QSignalBlocker quiet(m_list);
    // MatchFixedString compares the whole text without regard to case. With duplicate names the
    // first one is marked, and with no match the current item is cleared.
    const QList<QListWidgetItem *> found = m_list->findItems(name, Qt::MatchFixedString);
    m_list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
}

void VendorWindow::showVendor(const std::optional<VendorRow> &row)
{
    // nullopt means no stored vendor is shown. In that case every box is cleared using a default
    // row.
    m_shown = row;
    const VendorRow shown = row.value_or(VendorRow{});
    for (int p = 0; p <= kLastBox; ++p) {
        m_boxes[std::size_t(p)]->setText(shown[p]);
        // Moving the cursor to 0 makes long texts show their start.
        m_boxes[std::size_t(p)]->setCursorPosition(0);
    }
}

VendorRow VendorWindow::shownRow() const
{
    // Starting from the stored row keeps whatever the boxes do not overwrite. Positions 0 to
    // kLastBox then take the typed text.
    VendorRow row = m_shown.value_or(VendorRow{});
    for (int p = 0; p <= kLastBox; ++p)
        row[p] = m_boxes[std::size_t(p)]->text();
    return row;
}

void VendorWindow::listChose(QListWidgetItem *item)
{
    if (!item)
        return;
    try {
        // A name not found gives nullopt and empties the boxes. On a read error the boxes keep
        // what they showed and a message explains.
        showVendor(m_vendors.findFirst(item->text()));
    } catch (const DbError &e) {
        m_services.prompter->message(e.text());
    }
}

void VendorWindow::setUpdateCue(bool on)
{
    m_updateCue = on;
    // An empty style sheet restores the button's normal look.
    m_update->setStyleSheet(on ? QStringLiteral("QPushButton { background-color: rgb(255, 0, 0); }") : QString());
}

void VendorWindow::setNameLocked(bool locked)
{
    m_boxes[VendorsField::Name]->setReadOnly(locked);
}

void VendorWindow::setListShown(bool shown)
{
    m_list->setVisible(shown);
}

// Pressing Enter in a box turns it cyan, turns the next box yellow and focuses it. Enter in the
// last box (kLastBox) moves the focus to Update instead.
void VendorWindow::boxEntered(int position)
{
    setUpdateCue(true);
    setBackground(m_boxes[std::size_t(position)], kLightCyan);
    if (position >= kLastBox) {
        m_update->setFocus();
        return;
    }
    QLineEdit *next = m_boxes[std::size_t(position + 1)];
    setBackground(next, kLightYellow);
    next->setFocus();
}

void VendorWindow::addVendor()
{
    // Add mode clears the boxes and hides the list, so choosing another name cannot replace what
    // is being typed.
    m_adding = true;
    setNameLocked(false);
    showVendor(std::nullopt);
    setListShown(false);
    setBackground(m_boxes[VendorsField::Name], kLightYellow);
    m_boxes[VendorsField::Name]->setFocus();
}

void VendorWindow::editName()
{
    // The name is unlocked only while a name is shown.
    if (!m_boxes[VendorsField::Name]->text().isEmpty())
        setNameLocked(false);
}

void VendorWindow::updateVendor()
{
    // The red cue is cleared even when an empty name stops the save.
    setUpdateCue(false);
    if (m_boxes[VendorsField::Name]->text().isEmpty())
        return;
    // The row is read before any database call, so the typed values are what get stored.
    const VendorRow row = shownRow();
    try {
        // id stays 0 when update() reports false, and find(0) is then what the boxes show.
        qint64 id = 0;
        // Boxes filled in with no stored vendor behind them are a new vendor, as after "Add".
        if (m_adding || !m_shown || m_shown->id() == 0)
            id = m_vendors.add(row);
        else if (m_vendors.update(m_shown->id(), row, &*m_shown))
            id = m_shown->id();
        showVendor(m_vendors.find(id));
        m_adding = false;
        setNameLocked(true);
        setListShown(true);
        fillList();
        // The name just saved is marked, which puts the list back on that vendor.
        markListEntry(row.name());
        m_list->setFocus();
    } catch (const DbError &e) {
        m_services.prompter->message(updateFailedMessage() + QStringLiteral("\r\n\r\n") + e.text(), Prompter::Buttons::Ok);
        // A stored vendor shows what the database holds, not the change that did not land; a
        // new one keeps what was typed, so it can be tried again.
        if (!m_adding && m_shown && m_shown->id() != 0) {
            // The vendor is read again by its id, so the boxes match the database after the failed
            // save.
            try {
                showVendor(m_vendors.find(m_shown->id()));
                setNameLocked(true);
            } catch (const DbError &) {
                // Still unreadable: the boxes keep the typed values, and the message said why.
            }
        }
        setListShown(true);
        fillList();
    }
}

void VendorWindow::deleteVendor()
{
    // Empty or non-numeric text gives 0 here. An empty VendID means no stored vendor is shown, so
    // nothing happens.
    const qint64 id = m_boxes[VendorsField::VendID]->text().toLongLong();
    if (m_boxes[VendorsField::VendID]->text().isEmpty())
        return;
    // The dialog's default answer is Yes. Any other answer leaves the vendor in place.
    if (m_services.prompter->message(QStringLiteral("Delete this record ?"), Prompter::Buttons::YesNo,
                                     Prompter::Icon::None, QStringLiteral("CONFIRM DELETE"), Prompter::Answer::Yes)
        != Prompter::Answer::Yes)
        return;
    try {
        // A vendor another workstation deleted meanwhile is gone as the operator wanted: either
        // way the boxes empty and the list is read again.
        (void)m_vendors.remove(id);
    } catch (const DbError &e) {
        m_services.prompter->message(e.text());
        return;
    }
    // The boxes clear and the list reloads only when remove did not throw.
    showVendor(std::nullopt);
    fillList();
}

void VendorWindow::selectVendor()
{
    // Without a stored vendor or an item, the window simply closes.
    if (!m_boxes[VendorsField::VendID]->text().isEmpty() && m_item) {
        const QString name = m_boxes[VendorsField::Name]->text();
        try {
            // The signal is emitted for every outcome except NoItem.
            if (m_vendors.chooseForItem(*m_item, name).outcome != VendorChoice::Outcome::NoItem)
                emit itemVendorChanged(name);
        } catch (const DbError &e) {
            // The item kept its vendor: say why and let the operator try again or cancel.
            m_services.prompter->message(e.text());
            return;
        }
    }
    // The window closes after a successful choice and also when there was nothing to choose.
    close();
}

void VendorWindow::printVendor()
{
    // The sheet prints the boxes as shown, unsaved edits included. Nothing happens without a
    // printer.
    if (m_services.printer)
        printVendorSheet(*m_services.printer, shownRow(), m_config, m_taxes);
}

void VendorWindow::showHelp()
{
    m_services.prompter->message(helpText(), Prompter::Buttons::Ok, Prompter::Icon::Information);
}

bool VendorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the list is always consumed, but it selects only when Select is enabled. Enter on a
    // disabled button is swallowed too.
    if (isEnterKey(event)) {
        if (watched == m_list) {
            if (m_select->isEnabled())
                selectVendor();
            return true;
        }
        if (auto *b = qobject_cast<QPushButton *>(watched)) {
            if (b->isEnabled())
                b->click();
            return true;
        }
        for (int p = 0; p <= kLastBox; ++p) {
            if (watched == m_boxes[std::size_t(p)]) {
                boxEntered(p);
                return true;
            }
        }
    }
    // All other events, and Enter on any other watched object, get the default handling.
    return QWidget::eventFilter(watched, event);
}

void VendorWindow::closedOnce()
{
    // The ConventionWindow hook runs closedOnce when the window closes, and this passes it on to
    // the opener as closed().
    emit closed();
}

} // namespace stockora
