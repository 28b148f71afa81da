/*
 * Collects a stored order's shipping, handling and discount in three right-aligned boxes. fill
 * shows the current amounts, and Enter moves from box to box and then to CONFIRM. confirm checks
 * each box and hands the three numbers out only when all are valid. The close hook then emits
 * cancelled unless confirm ran, and it emits closedWindow in both cases.
 */
#include "purchasing/ShippingWindow.h"

#include "store/Values.h"
#include "ui/widgets/TypingRules.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stockora {

// Esc closes the window, and its only window buttons are the title and the close button.
ShippingWindow::ShippingWindow(const Services &services)
    : ConventionWindow(EscCloses, nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
    , m_services(services)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("SHD"));

    auto *form = new QFormLayout;
    // Index 0 is shipping, 1 handling, 2 discount; fill, confirm, the box getters and the Enter
    // handling all use this order.
    const char *captions[] = {"SHIPPING:", "HANDLING:", "DISCOUNT:"};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QLineEdit;
        box->setAlignment(Qt::AlignRight);
        applyDecimalPointRule(box);
        // The window's eventFilter sees each box's keys, so Enter can move to the next box.
        box->installEventFilter(this);
        auto *label = new QLabel(QString::fromLatin1(captions[i]));
        label->setBuddy(box);
        form->addRow(label, box);
        m_boxes[i] = box;
    }

    m_confirm = new QPushButton(QStringLiteral("CONFIRM"));
    m_confirm->setAutoDefault(true); // Enter on the focused button confirms
    m_cancel = new QPushButton(QStringLiteral("CANCEL"));
    m_cancel->setAutoDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, &ShippingWindow::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setTabOrder(m_boxes[0], m_boxes[1]);
    setTabOrder(m_boxes[1], m_boxes[2]);
    setTabOrder(m_boxes[2], m_confirm);
    setTabOrder(m_confirm, m_cancel);
    // Sized once to its contents and not resizable.
    setFixedSize(sizeHint());
}

void ShippingWindow::fill(const QString &shipping, const QString &handling, const QString &discount)
{
    m_boxes[0]->setText(shipping);
    m_boxes[1]->setText(handling);
    m_boxes[2]->setText(discount);
    m_boxes[0]->setFocus(Qt::OtherFocusReason);
    m_boxes[0]->selectAll();
}

void ShippingWindow::confirm()
{
    double amounts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QString text = m_boxes[i]->text().trimmed();
        // An empty box counts as 0; other text must parse as a number. Example: "12.5", "" and "3"
        // give 12.5, 0 and 3.
        const std::optional<double> typed = text.isEmpty() ? std::optional<double>(0.0) : typedNumber(text);
        if (!typed) {
            // "abc" is no amount of 0: the order keeps its charges until a number is typed.
            if (m_services.prompter)
                m_services.prompter->message(notANumberText(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
            m_boxes[i]->setFocus(Qt::OtherFocusReason);
            m_boxes[i]->selectAll();
            // The first bad box stops the check, so nothing is emitted and the window stays open.
            return;
        }
        amounts[i] = *typed;
    }
    // Set before close, so the close hook does not also emit cancelled.
    m_confirmed = true;
    emit confirmed(amounts[0], amounts[1], amounts[2]);
    close();
}

bool ShippingWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in a box moves shipping to handling, handling to discount, and discount to
        // CONFIRM; it is consumed, so it never presses a button from a box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int i = 0; i < 3; ++i) {
                if (watched != m_boxes[i])
                    continue;
                if (i < 2) {
                    m_boxes[i + 1]->setFocus(Qt::OtherFocusReason);
                    m_boxes[i + 1]->selectAll();
                } else {
                    m_confirm->setFocus(Qt::OtherFocusReason);
                }
                return true;
            }
        }
    }
    // Other keys and other watched objects go through unchanged.
    return QWidget::eventFilter(watched, event);
}

void ShippingWindow::showEvent(QShowEvent *event)
{
    ConventionWindow::showEvent(event);
    // Each time the window shows, the shipping box gets the focus with its text selected, ready to
    // be typed over.
    m_boxes[0]->setFocus(Qt::OtherFocusReason);
    m_boxes[0]->selectAll();
}

// A confirmed close emits only closedWindow after the earlier confirmed; any other close emits
// cancelled first.
void ShippingWindow::closedOnce()
{
    if (!m_confirmed)
        emit cancelled();
    emit closedWindow();
}

} // namespace stockora
