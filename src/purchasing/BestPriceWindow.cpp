/*
 * Shows the five vendors kept for the current item and their prices, read once when the window
 * opens; each slot is a clickable vendor label beside a price label. eventFilter turns hover,
 * mouse moves and focus on a vendor label into highlight calls, which underline that name in blue.
 * A click, Return, Enter or Space on a vendor goes to chooseSlot, which rewrites the item's vendor
 * from the slot, emits itemVendorChanged and closes. "CLOSE" and Esc go through closeClicked,
 * which emits closedWithClose before closing.
 */
#include "purchasing/BestPriceWindow.h"

#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Values.h"
#include "ui/widgets/ClickLabel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace stockora {

QString BestPriceWindow::helpText()
{
    return QStringLiteral(
        "If you want to change your vendor just click on the link of the vendor. Database keeps the 5 best "
        "vendors for each item. If you have 6 or more vendors, one vendor will be erased from this list (the "
        "vendor with the highest price) but the database keeps the price of this vendor and in future you can "
        "find and change the item for this vendor in the vendor interface (mouse click on this button)");
}

BestPriceWindow::BestPriceWindow(Database &db, const Services &services, RecordSet &currentItem)
    : ConventionWindow(EscCloses, nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
    , m_services(services)
    , m_item(currentItem)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption());

    // Opening ignores every error: an item without a row shows five empty kept.
    try {
        // Only an open record set with a current row is read; otherwise m_kept stays default, so
        // every slot is empty.
        if (m_item.isOpen() && m_item.hasCurrentRow())
            m_kept = BestPrice::read(db, m_item.text(QStringLiteral("PartName")));
    } catch (const DbError &) {
        m_kept = {};
    }

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    for (int i = 0; i < SlotCount; ++i) {
        // Slots are numbered from 1 in BestPriceRow, so label i shows slot i + 1.
        const BestPriceSlot &slot = m_kept.slot(i + 1);

        auto *vendor = new ClickLabel(slot.vendor);
        vendor->setAlignment(Qt::AlignCenter);
        vendor->setAutoFillBackground(true);
        QPalette vp = vendor->palette();
        vp.setColor(QPalette::Window, vendorBackground());
        vendor->setPalette(vp);
        QFont vf = vendor->font();
        vf.setBold(true);
        vendor->setFont(vf);
        vendor->setCursor(Qt::PointingHandCursor);
        vendor->setToolTip(vendorToolTip());
        vendor->setMinimumSize(240, 24);
        vendor->setFocusPolicy(Qt::StrongFocus);
        vendor->setMouseTracking(true);
        vendor->setAccessibleName(QStringLiteral("Vendor %1").arg(i + 1));
        // The filter sends hover, focus and key events on this label to eventFilter.
        vendor->installEventFilter(this);
        connect(vendor, &ClickLabel::clicked, this, [this, i] { chooseSlot(i); });
        m_vendors[std::size_t(i)] = vendor;

        // A slot without a price shows an empty price cell rather than a zero.
        const QString priceText =
            slot.hasPrice() ? formatUnitPrice(slot.price.toDouble()) : QString();
        auto *price = new QLabel(priceText);
        price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        price->setAutoFillBackground(true);
        QPalette pp = price->palette();
        pp.setColor(QPalette::Window, priceBackground());
        price->setPalette(pp);
        QFont pf = price->font();
        pf.setBold(true);
        price->setFont(pf);
        price->setMinimumSize(90, 24);
        price->setAccessibleName(QStringLiteral("Price %1").arg(i + 1));
        m_prices[std::size_t(i)] = price;

        grid->addWidget(vendor, i, 0);
        grid->addWidget(price, i, 1);
    }
    // Gives every vendor label its plain look at the start: no underline, ButtonText colour.
    highlight(-1);

    m_close = new QPushButton(QStringLiteral("CLOSE"));
    m_help = new QPushButton(QStringLiteral("?"));
    m_help->setAccessibleName(QStringLiteral("Help"));
    // The "?" button is about as wide as it is high.
    m_help->setFixedWidth(m_help->sizeHint().height() + 8);
    connect(m_close, &QPushButton::clicked, this, &BestPriceWindow::closeClicked);
    connect(m_help, &QPushButton::clicked, this, &BestPriceWindow::showHelp);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_help);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Tab runs down the five vendors, then to CLOSE, then to "?".
    for (int i = 0; i + 1 < SlotCount; ++i)
        setTabOrder(m_vendors[std::size_t(i)], m_vendors[std::size_t(i + 1)]);
    setTabOrder(m_vendors[SlotCount - 1], m_close);
    setTabOrder(m_close, m_help);
    // Fixed to the finished layout's size hint, so the window cannot be resized.
    setFixedSize(sizeHint());
}

void BestPriceWindow::chooseSlot(int index)
{
    if (index < 0 || index >= SlotCount)
        return;
    // An empty slot closes the window without changing the item or emitting anything.
    const BestPriceSlot &slot = m_kept.slot(index + 1);
    if (slot.isEmpty()) {
        close();
        return;
    }
    try {
        BestPrice::takeVendorFromSlot(m_item, slot);
    } catch (const DbError &e) {
        m_services.prompter->message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    emit itemVendorChanged();
    close();
}

void BestPriceWindow::closeClicked()
{
    // The signal goes out before close(), while the window still exists.
    emit closedWithClose();
    close();
}

void BestPriceWindow::showHelp()
{
    m_services.prompter->message(helpText(), Prompter::Buttons::Ok, Prompter::Icon::Information);
}

void BestPriceWindow::highlight(int index)
{
    // All five labels are restyled each time, so at most one is ever underlined; the others take
    // the window's ButtonText colour.
    m_highlighted = index;
    for (int i = 0; i < SlotCount; ++i) {
        ClickLabel *label = m_vendors[std::size_t(i)];
        const bool on = i == index;
        QFont f = label->font();
        f.setUnderline(on);
        label->setFont(f);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, on ? hoverColour() : palette().color(QPalette::ButtonText));
        label->setPalette(p);
    }
}

int BestPriceWindow::slotOf(const QObject *label) const
{
    for (int i = 0; i < SlotCount; ++i)
        if (m_vendors[std::size_t(i)] == label)
            return i;
    return -1;
}

bool BestPriceWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the vendor labels are handled; slotOf returns -1 for any other object.
    const int index = slotOf(watched);
    if (index >= 0) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
        case QEvent::FocusIn:
            if (m_highlighted != index)
                highlight(index);
            break;
        case QEvent::Leave:
        case QEvent::FocusOut:
            // The highlight is cleared only if it is still on this slot. E.g. when focus leaves
            // slot 2 after the mouse has moved onto slot 4, slot 4 stays highlighted.
            if (m_highlighted == index)
                highlight(-1);
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                chooseSlot(index);
                // The key is consumed, so the label does not handle it as well.
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BestPriceWindow::showEvent(QShowEvent *event)
{
    ConventionWindow::showEvent(event);
    // Focus starts on CLOSE rather than the first vendor, so no slot is highlighted by focus when
    // the window opens.
    m_close->setFocus(Qt::OtherFocusReason);
}

} // namespace stockora
