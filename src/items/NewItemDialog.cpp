/*
 * Dialog that collects the category, location, stock and price for a part whose name is set by
 * setName into a read-only box. When focus leaves the category or location box with an unlisted
 * name, the dialog asks whether to add it; ok asks the same for text that never left its box.
 * Enter walks through the boxes by the event filter. ok builds a NewItemInput, calls
 * NewItem::create, emits created or restartNeeded, and closes. m_checking and m_finishing keep
 * focus changes caused by message boxes and by closing from starting another check.
 */
#include "items/NewItemDialog.h"

#include "store/Database.h"
#include "store/Seams.h"
#include "store/Values.h"
#include "ui/widgets/EllipseButton.h"
#include "ui/widgets/TypingRules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace stockora {

namespace {

const QColor kGreen(0, 128, 0);
const QColor kYellow(255, 255, 0);
const QColor kPaleYellow(255, 255, 192);

// The buddy makes the label's mnemonic move focus to its box.
QLabel *yellowLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kYellow);
    label->setPalette(p);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setBuddy(buddy);
    return label;
}

QComboBox *nameCombo(const QString &accessibleName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // The typed text is what counts: nothing is added to the list or completed on Enter.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->setAccessibleName(accessibleName);
    box->setMinimumContentsLength(20);
    return box;
}

// The line edit of an editable combo is a child of the combo, so focus inside it counts as inside
// the box. A null widget counts as outside.
bool inside(const QWidget *w, const QWidget *box)
{
    return w && (w == box || box->isAncestorOf(w));
}

} // namespace

NewItemDialog::NewItemDialog(Database &db, Prompter &prompter)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_logic(db)
    , m_prompter(prompter)
{
    // The dialog deletes itself on close, which is why ok checks a QPointer after emitting
    // signals.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ADD New Product"));
    QPalette green = palette();
    green.setColor(QPalette::Window, kGreen);
    setPalette(green);
    setAutoFillBackground(true);

    m_category = nameCombo(QStringLiteral("Category:"), this);
    m_location = nameCombo(QStringLiteral("Location:"), this);
    // The "ERROR" text stays until setName replaces it. ok reads this box as the item's name.
    m_name = new QLineEdit(QStringLiteral("ERROR"), this);
    m_name->setReadOnly(true);
    // ClickFocus keeps the name box out of the Tab chain.
    m_name->setFocusPolicy(Qt::ClickFocus);
    m_name->setAccessibleName(QStringLiteral("PART Name:"));
    QPalette pale = m_name->palette();
    pale.setColor(QPalette::Base, kPaleYellow);
    m_name->setPalette(pale);
    m_stock = new QLineEdit(this);
    m_stock->setAccessibleName(QStringLiteral("Stock Qty:"));
    m_price = new QLineEdit(this);
    m_price->setAccessibleName(QStringLiteral("Unit Price:"));
    applyDecimalPointRule(m_stock);
    applyDecimalPointRule(m_price);

    m_help = new QPushButton(QStringLiteral("?"), this);
    m_help->setAccessibleName(QStringLiteral("Help"));
    // Without auto-default, the help button does not become the dialog's default button while it
    // has focus.
    m_help->setAutoDefault(false);
    m_ok = new EllipseButton(QStringLiteral("OK"), this);
    m_cancel = new EllipseButton(QStringLiteral("CANCEL"), this);
    for (EllipseButton *b : {m_ok, m_cancel})
        b->setFixedSize(96, 40);

    auto *grid = new QGridLayout(this);
    grid->addWidget(yellowLabel(QStringLiteral("Category:"), m_category, this), 0, 0);
    grid->addWidget(m_category, 0, 1, 1, 2);
    grid->addWidget(yellowLabel(QStringLiteral("Location:"), m_location, this), 1, 0);
    grid->addWidget(m_location, 1, 1, 1, 2);
    grid->addWidget(yellowLabel(QStringLiteral("PART Name:"), m_name, this), 2, 0);
    grid->addWidget(m_name, 2, 1, 1, 2);
    grid->addWidget(yellowLabel(QStringLiteral("Stock Qty:"), m_stock, this), 3, 0);
    grid->addWidget(m_stock, 3, 1);
    grid->addWidget(yellowLabel(QStringLiteral("Unit Price:"), m_price, this), 4, 0);
    grid->addWidget(m_price, 4, 1);
    grid->addWidget(m_help, 4, 2, Qt::AlignRight);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 5, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_category, m_location);
    setTabOrder(m_location, m_stock);
    setTabOrder(m_stock, m_price);
    setTabOrder(m_price, m_help);
    setTabOrder(m_help, m_ok);
    setTabOrder(m_ok, m_cancel);

    // An editable combo box is the focus widget and hands keys to its line edit by a direct
    // call, so the keys are watched on the combo boxes themselves.
    for (QWidget *w : {static_cast<QWidget *>(m_category), static_cast<QWidget *>(m_location),
                       static_cast<QWidget *>(m_stock), static_cast<QWidget *>(m_price)})
        w->installEventFilter(this);

    connect(m_help, &QPushButton::clicked, this, [this] {
        m_prompter.message(QStringLiteral("Choose the category, the location and enter stock quantity of "
                                          "this item. Use the (Enter) key or click (OK)"),
                           Prompter::Buttons::Ok, Prompter::Icon::Information);
    });
    connect(m_ok, &QAbstractButton::clicked, this, &NewItemDialog::ok);
    connect(m_cancel, &QAbstractButton::clicked, this, &QWidget::close);
    // focusChanged is application-wide, so onFocusChanged keeps only the moves between this
    // dialog's own controls.
    connect(qApp, &QApplication::focusChanged, this, &NewItemDialog::onFocusChanged);

    fillLists();
    m_category->setFocus();
}

void NewItemDialog::fillLists()
{
    m_category->addItems(m_logic.categoryNames());
    m_location->addItems(m_logic.locationNames());
    // An index of -1 leaves both boxes blank, so no category or location is chosen unless the user
    // picks or types one.
    m_category->setCurrentIndex(-1);
    m_location->setCurrentIndex(-1);
}

void NewItemDialog::setName(const QString &name)
{
    // The box shows the name the item will be stored under, whatever was typed after a lookup.
    m_name->setText(itemName(name));
}

void NewItemDialog::setScanBarcode(const QString &code)
{
    // The code is kept until OK and passed on as the barcode (Sp3).
    m_barcode = code;
}

void NewItemDialog::onFocusChanged(QWidget *old, QWidget *now)
{
    // Only a move to another control of this dialog leaves a box: a message box, another
    // window or the list's own drop-down does not, and "CANCEL" discards what was typed.
    if (m_checking || m_finishing || !now || !isAncestorOf(now) || now == m_cancel)
        return;
    // The else-if means one focus move checks at most one box, the one that was left.
    if (inside(old, m_category) && !inside(now, m_category))
        checkListed(ListKind::Category);
    else if (inside(old, m_location) && !inside(now, m_location))
        checkListed(ListKind::Location);
}

void NewItemDialog::checkListed(ListKind kind)
{
    QComboBox *box = kind == ListKind::Category ? m_category : m_location;
    // For an editable combo, currentText is the typed text even when it matches no item.
    const QString text = box->currentText();
    QStringList listed;
    // The combo's own items are compared, so a name added earlier in this dialog (addItem below)
    // already counts as listed.
    for (int i = 0; i < box->count(); ++i)
        listed << box->itemText(i);
    if (NewItem::isListed(listed, text))
        return;

    const bool category = kind == ListKind::Category;
    // While set, the message box taking focus does not set off a second check from onFocusChanged.
    m_checking = true;
    const QString question = (category ? QStringLiteral("Do you want to add the new category: ")
                                       : QStringLiteral("Do you want to add the new location: "))
        + text + QStringLiteral("?");
    // Yes is the default button, so Enter in the message box adds the name.
    const auto answer = m_prompter.message(question, Prompter::Buttons::YesNo, Prompter::Icon::Question, {},
                                           Prompter::Answer::Yes);
    if (answer == Prompter::Answer::Yes) {
        try {
            if (category)
                m_logic.addCategory(text);
            else
                m_logic.addLocation(text);
            box->addItem(text);
            // The new item is shown at once, so the next check finds the name listed.
            m_listsChanged = true;
        } catch (const DbError &e) {
            // On failure the typed text stays in the box.
            m_prompter.message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        }
    } else {
        m_prompter.message(category ? QStringLiteral("Please select a category.")
                                    : QStringLiteral("Please select a location."),
                           Prompter::Buttons::Ok, Prompter::Icon::Information);
        // Answering No clears the box and puts focus back on it. If ok called this, ok goes on
        // with the box now empty.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
        box->setFocus();
    }
    m_checking = false;
}

void NewItemDialog::ok()
{
    // A second Enter or click during the final messages returns here. m_finishing also stops
    // further focus checks while the dialog closes.
    if (m_finishing)
        return;
    // The focus normally leaves a list box before "OK" (a click, or Enter walking the boxes),
    // and leaving it asks about a new name; a text that never left its box is asked about here.
    checkListed(ListKind::Category);
    // Both boxes are checked in turn, so two questions can appear one after the other.
    checkListed(ListKind::Location);

    m_finishing = true;
    const QPointer<NewItemDialog> self(this);
    // Empty boxes are shown as "0" and read as 0.
    if (m_stock->text().isEmpty())
        m_stock->setText(QStringLiteral("0"));
    if (m_price->text().isEmpty())
        m_price->setText(QStringLiteral("0"));
    // The name comes from the box, which already holds the name in its stored form.
    const NewItemInput input{m_name->text(),  m_category->currentText(), m_location->currentText(),
                             m_stock->text(), m_price->text(),           m_barcode};
    try {
        if (m_logic.create(input))
            emit created(itemName(input.name));
    } catch (const DbError &e) {
        m_prompter.message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        // restartNeeded is emitted only if the dialog still exists after the warning.
        if (self)
            emit restartNeeded();
    }
    if (self)
        close();
}

bool NewItemDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled here; every other event passes on.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_category) {
        // While the drop-down list is shown, Esc is left to close the list instead of the dialog.
        if (key->key() == Qt::Key_Escape && !m_category->view()->isVisible()) {
            close();
            return true;
        }
        if (enter) {
            // Enter is always swallowed, so it never presses a default button. It moves on only
            // when the box holds text.
            if (!m_category->currentText().isEmpty())
                m_location->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (watched == m_location) {
        if (enter) {
            if (!m_location->currentText().isEmpty())
                m_stock->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (watched == m_stock) {
        if (enter) {
            // The same as the boxes above: an empty stock keeps the focus here.
            if (!m_stock->text().isEmpty())
                m_price->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (watched == m_price) {
        if (enter) {
            // Enter in the price box finishes the dialog directly, with no need to reach OK.
            ok();
            return true;
        }
    }
    // Other keys, and keys on other watched widgets, go on as usual.
    return QDialog::eventFilter(watched, event);
}

} // namespace stockora
