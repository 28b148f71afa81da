/*
 * Collects a corrected catalog number, unit price and quantity for one line of a stored order, and
 * does not write them itself. fill() loads the line's cells and remembers the quantity shown
 * before the correction. An event filter on the three editable boxes moves Enter from the catalog
 * or price box to the quantity box, then to CONFIRM. confirm() checks the values with OrderEntry's
 * limits and messages, emits corrected() and closes the window. The read-only item and description
 * boxes never take focus.
 */
#include "purchasing/LineCorrectionWindow.h"

#include "store/Values.h"
#include "ui/widgets/TypingRules.h"
#include "purchasing/OrderEntry.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace stockora {

namespace {
// Both the main Return key and the keypad Enter key count.
bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

LineCorrectionWindow::LineCorrectionWindow(const Services &services)
    : ConventionWindow(EscCloses, nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
    , m_services(services)
{
    // The window frees itself when it closes, so an opener holding the pointer must drop it by the
    // time closedWindow() arrives.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Order Line (Correct)"));

    m_item = new QLineEdit;
    m_item->setReadOnly(true);
    // With no focus, Tab and Enter pass over the read-only boxes.
    m_item->setFocusPolicy(Qt::NoFocus);
    m_catalog = new QLineEdit;
    m_description = new QLineEdit;
    m_description->setReadOnly(true);
    m_description->setFocusPolicy(Qt::NoFocus);
    m_price = new QLineEdit;
    m_qty = new QLineEdit;
    applyDecimalPointRule(m_price);
    applyDecimalPointRule(m_qty);
    // The filter goes only on the editable boxes, and eventFilter() tells them apart by pointer.
    for (QLineEdit *box : {m_catalog, m_price, m_qty})
        box->installEventFilter(this);

    auto *form = new QFormLayout;
    const std::pair<const char *, QLineEdit *> rows[] = {{"ITEM NAME", m_item},
                                                         {"CATALOG No", m_catalog},
                                                         {"Description", m_description},
                                                         {"Unit Price", m_price},
                                                         {"Quantity in order", m_qty}};
    for (const auto &[text, box] : rows) {
        auto *label = new QLabel(QString::fromLatin1(text));
        label->setBuddy(box);
        form->addRow(label, box);
    }

    m_confirm = new QPushButton(QStringLiteral("CONFIRM"));
    m_confirm->setAutoDefault(true); // Enter on the focused button confirms
    m_cancel = new QPushButton(QStringLiteral("CANCEL"));
    m_cancel->setAutoDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, &LineCorrectionWindow::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The read-only boxes are left out of the tab chain. Tab runs catalog, price, quantity,
    // CONFIRM, CANCEL.
    setTabOrder(m_catalog, m_price);
    setTabOrder(m_price, m_qty);
    setTabOrder(m_qty, m_confirm);
    setTabOrder(m_confirm, m_cancel);
    setMinimumWidth(420);
    // The size is fixed after the layout and the 420-pixel minimum width are in place, so the
    // window keeps the width of its content or 420, whichever is wider.
    setFixedSize(sizeHint());
}

void LineCorrectionWindow::fill(const QString &itemName, const QString &catalogNo, const QString &description,
                                const QString &unitPrice, const QString &quantity)
{
    m_item->setText(itemName);
    m_catalog->setText(catalogNo);
    m_description->setText(description);
    m_price->setText(unitPrice);
    m_qty->setText(quantity);
    // Taken once here from the given text. Later typing in the box does not change what
    // quantityBefore() returns.
    m_quantityBefore = leadingNumber(quantity);
    for (QLineEdit *box : {m_item, m_description})
        box->setCursorPosition(0);
    m_catalog->setFocus(Qt::OtherFocusReason);
    // The catalog box starts with all its text selected, so typing replaces it.
    m_catalog->selectAll();
}

void LineCorrectionWindow::focusQuantity()
{
    m_qty->setFocus(Qt::OtherFocusReason);
    m_qty->selectAll();
}

void LineCorrectionWindow::confirm()
{
    // The same rules as a line typed into a new order: a negative line would take stock away
    // when the order is received, and text that is no number is no quantity or price at all.
    const std::optional<double> quantity = typedNumber(m_qty->text());
    // The quantity is checked first. On refusal a message is shown, focus returns to the box,
    // nothing is emitted and the window stays open. The upper bound is inclusive, so exactly
    // OrderEntry::MaxQuantity passes.
    if (!quantity || *quantity < 0 || *quantity > OrderEntry::MaxQuantity) {
        m_services.prompter->message(OrderEntry::wrongQuantityMessage());
        focusQuantity();
        return;
    }
    const QString priceText = m_price->text().trimmed();
    // An empty or blank price counts as 0, the same as OrderEntry::addLine(). For example,
    // quantity "5" with an empty price emits 0.0 and 5.0.
    const std::optional<double> price = priceText.isEmpty() ? std::optional<double>(0.0) : typedNumber(priceText);
    if (!price) {
        m_services.prompter->message(OrderEntry::wrongUnitPriceMessage());
        m_price->setFocus(Qt::OtherFocusReason);
        m_price->selectAll();
        return;
    }
    // The catalog text goes out as typed. It becomes "N/A" only when Enter was pressed in an empty
    // catalog box.
    emit corrected(m_catalog->text(), *price, *quantity);
    close();
}

bool LineCorrectionWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes Enter, so the line edit never handles it. Enter in the catalog box
    // goes straight to the quantity box and skips the price box.
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event))) {
        if (watched == m_catalog) {
            if (m_catalog->text().isEmpty())
                m_catalog->setText(QStringLiteral("N/A"));
            focusQuantity();
            return true;
        }
        if (watched == m_price) {
            focusQuantity();
            return true;
        }
        if (watched == m_qty) {
            // The quantity text is rewritten by plainNumber() only when it parses. Either way,
            // focus moves to CONFIRM, and because that button is auto-default, a second Enter
            // clicks it.
            if (const std::optional<double> quantity = typedNumber(m_qty->text()))
                m_qty->setText(plainNumber(*quantity));
            m_confirm->setFocus(Qt::OtherFocusReason);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == m_price) {
        // Clicking the price selects it whole, ready to be typed over (after the click has
        // placed the cursor).
        QTimer::singleShot(0, m_price, &QLineEdit::selectAll);
    }
    // Every other event, and the price-box click after its selection is queued, continues to the
    // base class.
    return QWidget::eventFilter(watched, event);
}

void LineCorrectionWindow::showEvent(QShowEvent *event)
{
    ConventionWindow::showEvent(event);
    // Focus and selection are set again once the window is visible, so it always opens with the
    // catalog box ready to be typed over.
    m_catalog->setFocus(Qt::OtherFocusReason);
    m_catalog->selectAll();
}

void LineCorrectionWindow::closedOnce()
{
    // Emits closedWindow() from the ConventionWindow hook. CONFIRM and CANCEL both end in close().
    emit closedWindow();
}

} // namespace stockora
