/*
 * Books a single payment against one purchase order through a small green form of amount,
 * reference and date. The constructor builds the form with the shown balance as the starting
 * amount and "Cash" as the reference, and showEvent fills in the date once. The event filter turns
 * Enter into a walk from amount to reference to OK. book passes the typed texts to
 * PurchaseOrders::pay, reacts to its result, and asks once whether an amount above the balance is
 * meant. The window deletes itself when it closes, so a caller must not keep a pointer to it past
 * close.
 */
#include "purchasing/PaymentWindow.h"
#include "ui/ModalByConvention.h"

#include "store/Database.h"
#include "store/Values.h"
#include "ui/widgets/TypingRules.h"
#include "purchasing/PurchaseOrders.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace stockora {

PaymentWindow::PaymentWindow(PurchaseOrders &orders, const Services &services, qint64 orderNo, double shownBalance,
                             QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_orders(orders)
    , m_services(services)
    , m_orderNo(orderNo)
{
    setWindowTitle(QStringLiteral("Payment Total For this Order"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    // The amount starts as the formatted shown balance, so pressing OK without typing pays the
    // figure the tab showed.
    amountBox = new QLineEdit(formatAmount(shownBalance), this);
    applyDecimalPointRule(amountBox);
    referenceBox = new QLineEdit(QStringLiteral("Cash"), this);
    dateBox = new QDateEdit(this);
    dateBox->setCalendarPopup(true);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    cancelButton = new QPushButton(QStringLiteral("CANCEL"), this);

    auto *amountLabel = new QLabel(QStringLiteral("Payment Amount"), this);
    amountLabel->setBuddy(amountBox);
    auto *referenceLabel = new QLabel(QStringLiteral("Payment Reference"), this);
    referenceLabel->setBuddy(referenceBox);
    auto *dateLabel = new QLabel(QStringLiteral("Payment Date"), this);
    dateLabel->setBuddy(dateBox);

    auto *layout = new QVBoxLayout(this);
    for (QWidget *w : {static_cast<QWidget *>(amountLabel), static_cast<QWidget *>(amountBox),
                       static_cast<QWidget *>(referenceLabel), static_cast<QWidget *>(referenceBox),
                       static_cast<QWidget *>(dateLabel), static_cast<QWidget *>(dateBox)})
        layout->addWidget(w);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    setTabOrder(amountBox, referenceBox);
    setTabOrder(referenceBox, dateBox);
    setTabOrder(dateBox, okButton);
    setTabOrder(okButton, cancelButton);

    // Enter in the boxes walks the form; only a focused button answers Enter.
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    amountBox->installEventFilter(this);
    referenceBox->installEventFilter(this);
    okButton->installEventFilter(this);
    cancelButton->installEventFilter(this);

    connect(okButton, &QPushButton::clicked, this, &PaymentWindow::book);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // A fixed-size constraint makes the dialog take its layout's size hint, and the operator
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    amountBox->selectAll();
    amountBox->setFocus(Qt::OtherFocusReason);
}

void PaymentWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_dated) {
        // Once: a date the operator picked stays when the window comes back to the front.
        m_dated = true;
        // Without a clock service the system date is used.
        dateBox->setDate(m_services.clock ? m_services.clock->today() : QDate::currentDate());
        centreOnScreen(this);
        amountBox->setFocus(Qt::OtherFocusReason);
        amountBox->selectAll();
    }
}

void PaymentWindow::amountDone(bool moveOn)
{
    // An empty amount becomes "0" both on Enter and when focus leaves the box, so pay() never
    // receives an empty amount text from this window.
    if (amountBox->text().isEmpty())
        amountBox->setText(QStringLiteral("0"));
    if (moveOn) {
        referenceBox->setFocus(Qt::TabFocusReason);
        referenceBox->selectAll();
    }
}

bool PaymentWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Returning true consumes the key, so the line edit never sees Enter. The date box is not
        // filtered and keeps its own Enter handling.
        if (enter && watched == amountBox) {
            amountDone(true);
            return true;
        }
        if (enter && watched == referenceBox) {
            okButton->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (enter && (watched == okButton || watched == cancelButton)) {
            // The click runs book or reject exactly as a mouse click on that button would.
            static_cast<QPushButton *>(watched)->click();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == amountBox) {
        amountDone(false);
    }
    return QDialog::eventFilter(watched, event);
}

void PaymentWindow::book()
{
    if (amountBox->text().isEmpty())
        amountBox->setText(QStringLiteral("0"));
    PaymentResult result;
    bool agreed = false;
    // pay() runs at most twice. The first call has agreed false. Only an AboveBalance result
    // followed by the operator's Yes leads to a second call with agreed true. If that second call
    // also returns AboveBalance, the loop breaks because agreed is already set.
    for (;;) {
        double balance = 0;
        try {
            result = m_orders.pay(m_orderNo, amountBox->text(), referenceBox->text(), dateBox->date(), agreed, &balance);
        } catch (const DbError &e) {
            // Nothing was written: the operator may try again or cancel.
            if (m_services.prompter)
                m_services.prompter->message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
            return;
        }
        // Without a prompter no question can be asked, so an amount above the balance goes
        // straight back to the amount box. The question defaults to No.
        if (result == PaymentResult::AboveBalance && !agreed && m_services.prompter
            && m_services.prompter->message(PurchaseOrders::aboveBalanceQuestion(balance), Prompter::Buttons::YesNo,
                                            Prompter::Icon::Question, {}, Prompter::Answer::No)
                   == Prompter::Answer::Yes) {
            agreed = true;
            continue;
        }
        break;
    }
    // A declined above-balance amount gets no second message, because the question already told
    // the operator.
    if (result == PaymentResult::NotANumber || result == PaymentResult::Negative || result == PaymentResult::AboveBalance) {
        // Nothing was booked: the amount is corrected where it was typed.
        if (result != PaymentResult::AboveBalance && m_services.prompter)
            m_services.prompter->message(result == PaymentResult::Negative ? PurchaseOrders::negativePaymentText()
                                                                           : PurchaseOrders::notANumberPaymentText(),
                                         Prompter::Buttons::Ok, Prompter::Icon::Warning);
        amountBox->setFocus(Qt::OtherFocusReason);
        amountBox->selectAll();
        return;
    }
    // Not-confirmed and not-found results are reported and the window still closes. Any other
    // result closes it without a message.
    if (result == PaymentResult::NotConfirmed && m_services.prompter)
        m_services.prompter->message(PurchaseOrders::notConfirmedPaymentText());
    if (result == PaymentResult::NotFound && m_services.prompter)
        m_services.prompter->message(PurchaseOrders::goneElsewhereText(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
    // Only a booked payment sends the signal that purchase summaries must be refreshed.
    if (result == PaymentResult::Booked)
        emit booked();
    accept();
}

} // namespace stockora
