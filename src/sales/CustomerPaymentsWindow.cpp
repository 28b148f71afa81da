/*
 * Edits the payments of one sale order one row at a time. Each box is bound through a FieldBinder
 * to the current row of the CustomerPayments record set, and every database step runs inside
 * guarded(), which turns a DbError into a warning. Typed values reach the database only through
 * m_binder->save(), which ADD, Refresh and OK call before they act. Delete and any close other
 * than OK call m_binder->show() instead, which drops the typing. The payment date comes only from
 * the calendar popup, and m_booked decides whether closing books or cancels.
 */
#include "sales/CustomerPaymentsWindow.h"
#include "ui/widgets/Buttons.h"

#include "store/Fields.h"
#include "store/Values.h"
#include "ui/FieldBinder.h"
#include "ui/widgets/CalendarPopup.h"
#include "ui/widgets/RecordNavigator.h"
#include "ui/widgets/TypingRules.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace stockora {

namespace {
namespace P = PaymentsField;

// Column name for a PaymentsField number, read from P::Names by index, so the field must be a
// valid index there.
QString fieldName(int field)
{
    return QString::fromLatin1(P::Names[std::size_t(field)]);
}

// A missing or null amount shows an empty box rather than a formatted 0.
QString amountText(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? formatAmount(v.toDouble()) : QString();
}
} // namespace

CustomerPaymentsWindow::CustomerPaymentsWindow(Database &db, const Services &services, qint64 orderNo,
                                               CustomerPayments::Mode mode, double balance, QWidget *parent)
    : ConventionWindow(EscCloses | CentredOnce, parent, Qt::Window)
    , m_services(services)
    , m_logic(db, *services.clock, orderNo, mode)
    , m_balance(balance)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmPayments"));
    setWindowTitle(caption());
    m_binder = new FieldBinder(&m_logic.payments(), services.prompter, this);

    // A maxLength of 0 leaves the box without a length limit.
    const struct {
        int field;
        const char *caption;
        int maxLength;
    } fields[] = {
        {P::OrderID, "OrderID:", 0},
        {P::PaymentMethod, "Payment Method:", CustomerPayments::MethodLength},
        {P::PaymentDate, "Payment Date:", 0},
        {P::PaymentAmount, "Payment Amount:", 0},
        {P::CardholderName, "Cardholder Name:", CustomerPayments::CardholderLength},
        {P::CreditCardNo, "Credit Card #:", CustomerPayments::CardNumberLength},
        {P::CardExpDate, "Card Exp. Date:", 0},
    };
    auto *grid = new QGridLayout;
    int row = 0;
    for (const auto &f : fields) {
        const QString caption = QString::fromLatin1(f.caption);
        auto *box = new QLineEdit(this);
        auto *label = new QLabel(caption, this);
        label->setBuddy(box);
        // The accessible name is the caption less its last character: "Payment Method:" becomes
        // "Payment Method".
        box->setAccessibleName(caption.chopped(1));
        if (f.maxLength > 0)
            box->setMaxLength(f.maxLength);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        m_boxes.insert(f.field, box);
        const QString name = fieldName(f.field);
        // Read-only boxes take no focus and get the window colour as their base, so they look
        // unlike the editable ones.
        if (f.field == P::OrderID || f.field == P::PaymentDate) {
            // The order is the sale-order window's; the date comes from the calendar only.
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            QPalette p = box->palette();
            p.setColor(QPalette::Base, p.color(QPalette::Window));
            box->setPalette(p);
        }
        if (f.field == P::PaymentDate) {
            // The store function ignores the box text and writes storedDate(m_chosenDate), so only
            // a calendar choice reaches the record; m_chosenDate is cleared on every move.
            m_binder->bind(
                box, name, [](const QVariant &v) { return formatShortDate(v); },
                [this](const QString &, QString *) -> QVariant { return storedDate(m_chosenDate); });
            m_calendarButton = new QPushButton(QStringLiteral("C"), this);
            m_calendarButton->setAccessibleName(QStringLiteral("Payment Date calendar"));
            m_calendarButton->setFixedWidth(28);
            m_calendarButton->setAutoDefault(true);
            grid->addWidget(m_calendarButton, row, 2);
        } else if (f.field == P::PaymentAmount) {
            box->setAlignment(Qt::AlignRight);
            applyDecimalPointRule(box);
            // On text that is no number, the error is filled and an empty QVariant returned, so
            // m_binder->save() reports the refusal and fails.
            m_binder->bind(box, name, amountText, [](const QString &text, QString *error) -> QVariant {
                const std::optional<double> n = CustomerPayments::amount(text);
                if (!n) {
                    *error = CustomerPayments::amountMessage(text);
                    return {};
                }
                return *n;
            });
            // Focus-out on the amount is caught in eventFilter, so a non-number is refused when
            // the box is left, not only at save.
            box->installEventFilter(this);
        } else {
            m_binder->bind(box, name);
        }
        ++row;
    }

    // The navigator's moves run through guarded, so a DbError while moving becomes a warning.
    m_navigator = new RecordNavigator(m_logic.payments(), [this](const std::function<void()> &work) { guarded(work); }, this);

    auto *buttons = new QHBoxLayout;
    auto addButton = [&](const QString &text, auto slot) { m_buttons << makeButton(this, text, buttons, this, slot); };
    addButton(QStringLiteral("&ADD"), [this] { add(); });
    addButton(QStringLiteral("&Delete"), [this] {
        // What was typed into the payment goes with it.
        m_binder->show();
        // The current payment is removed whether or not the window was saved.
        guarded([&] { m_logic.removeCurrent(); });
    });
    addButton(QStringLiteral("&Refresh"), [this] {
        guarded([&] {
            // A failed save skips the refresh, so the typed text stays in the boxes to be
            // corrected.
            if (m_binder->save())
                m_logic.refresh();
        });
    });
    // Cancel only closes; closedOnce runs the logic's cancel because m_booked is still false.
    addButton(QStringLiteral("&Cancel"), [this] { close(); });
    addButton(QStringLiteral("&OK"), [this] { ok(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_navigator);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_calendar = new CalendarPopup(this);
    // The popup opens only over a current payment, starting at the clock's today.
    connect(m_calendarButton, &QPushButton::clicked, this, [this] {
        if (m_logic.payments().isOpen() && m_logic.payments().hasCurrentRow())
            m_calendar->popUp(m_calendarButton, m_services.clock->today());
    });
    connect(m_calendar, &CalendarPopup::chosen, this, &CustomerPaymentsWindow::dateChosen);

    connect(&m_logic.payments(), &RecordSet::repositioned, this, [this] {
        // A date picked for one payment must not be stored into another, so the choice is
        // forgotten on every move.
        m_chosenDate = QDate();
        m_navigator->showPosition();
    });
    // A DbError here is shown, and the window is still built without rows.
    guarded([&] { m_logic.open(); });
    // The tab order skips the read-only date box: method, then the calendar button, then amount.
    setTabOrder(box(P::PaymentMethod), m_calendarButton);
    setTabOrder(m_calendarButton, box(P::PaymentAmount));
}

QLabel *CustomerPaymentsWindow::recordLabel() const
{
    return m_navigator->label();
}

QPushButton *CustomerPaymentsWindow::button(const QString &caption) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Returns false only when a DbError was caught, so ok() can stop before booking.
bool CustomerPaymentsWindow::guarded(const std::function<void()> &work)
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

void CustomerPaymentsWindow::add()
{
    guarded([&] {
        // With unsaved values refused, no payment is added.
        if (!m_binder->save())
            return;
        m_logic.add(m_balance);
    });
    // The amount is what the operator checks or changes first.
    if (QLineEdit *amount = box(P::PaymentAmount)) {
        amount->setFocus(Qt::OtherFocusReason);
        amount->selectAll();
    }
}

void CustomerPaymentsWindow::ok()
{
    if (m_calendar->isVisible())
        m_calendar->hide();
    // Nothing is booked unless every typed value was stored; the window stays open to correct it.
    bool saved = false;
    // Both a DbError and a refused value stop OK here, with the window left open.
    if (!guarded([&] { saved = m_binder->save(); }) || !saved)
        return;
    // OrderGone is only a start value; a caught DbError returns before it is read.
    CustomerPayments::BookResult result = CustomerPayments::BookResult::OrderGone;
    double balance = 0;
    // The first attempt never agrees, so a sum above the total always asks the operator first;
    // balance is filled for the question.
    if (!guarded([&] { result = m_logic.book(false, &balance); }))
        return;
    if (result == CustomerPayments::BookResult::AboveBalance) {
        // No (the default) books nothing: the amount is corrected where it was typed.
        if (m_services.prompter->message(CustomerPayments::aboveBalanceQuestion(balance), Prompter::Buttons::YesNo,
                                         Prompter::Icon::Question, {}, Prompter::Answer::No)
            != Prompter::Answer::Yes) {
            if (QLineEdit *amount = box(P::PaymentAmount)) {
                amount->setFocus(Qt::OtherFocusReason);
                amount->selectAll();
            }
            return;
        }
        // Yes repeats the booking with agreement, which can still end in OrderGone.
        if (!guarded([&] { result = m_logic.book(true); }))
            return;
    }
    if (result == CustomerPayments::BookResult::OrderGone) {
        m_services.prompter->message(CustomerPayments::orderGoneMessage(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    // m_booked is set before close() so closedOnce does not cancel the booked payment; booked()
    // follows the close.
    m_booked = true;
    close();
    emit booked();
}

void CustomerPaymentsWindow::amountLeft()
{
    QLineEdit *amount = box(P::PaymentAmount);
    // m_refusing stops a second refusal while the message box takes the focus and the box loses it
    // again; an unmodified box or a valid number is left alone.
    if (m_refusing || !amount->isModified() || CustomerPayments::amount(amount->text()))
        return;
    m_refusing = true;
    const QString typed = amount->text();
    QVariant stored;
    guarded([&] {
        if (m_logic.payments().isOpen() && m_logic.payments().hasCurrentRow())
            stored = m_logic.payments().value(fieldName(P::PaymentAmount));
    });
    // The stored amount, or an empty box when there is no current row, replaces the refused text.
    amount->setText(amountText(stored));
    amount->setModified(false);
    m_services.prompter->message(CustomerPayments::amountMessage(typed), Prompter::Buttons::Ok, Prompter::Icon::Warning);
    m_refusing = false;
    // Focus returns on the next event-loop pass, after the message box has gone.
    QTimer::singleShot(0, amount, [amount] {
        amount->setFocus(Qt::OtherFocusReason);
        amount->selectAll();
    });
}

void CustomerPaymentsWindow::dateChosen(const QDate &date)
{
    m_chosenDate = date;
    QLineEdit *b = box(P::PaymentDate);
    // The box shows the date as it will be stored, and setModified marks it as typed for the
    // binder.
    b->setText(formatShortDate(storedDate(date)));
    b->setModified(true);
    m_calendarButton->setFocus(Qt::OtherFocusReason);
}

void CustomerPaymentsWindow::escapePressed()
{
    // Esc first dismisses an open calendar, and only closes the window when none is open.
    if (m_calendar->isVisible())
        m_calendar->dismiss();
    else
        close();
}

void CustomerPaymentsWindow::closedOnce()
{
    // After OK the payment is booked and closing leaves it as it is.
    if (m_booked)
        return;
    // Closing any other way than OK is Cancel: what was typed is dropped, not stored.
    m_binder->show();
    guarded([&] { m_logic.cancel(); });
}

bool CustomerPaymentsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus-out of the amount box is handled; every event still goes on to the base filter.
    if (watched == box(P::PaymentAmount) && event->type() == QEvent::FocusOut)
        amountLeft();
    return ConventionWindow::eventFilter(watched, event);
}

void CustomerPaymentsWindow::showEvent(QShowEvent *event)
{
    ConventionWindow::showEvent(event);
    // Later shows, such as after a restore, do nothing here.
    if (!m_firstShow)
        return;
    m_firstShow = false;
    if (m_logic.mode() == CustomerPayments::Mode::NewPayment) {
        // The window opens on the last payment, then takes the new one.
        QTimer::singleShot(100, this, [this] { add(); });
    } else if (QPushButton *okButton = button(QStringLiteral("&OK"))) {
        // In history mode the focus starts on OK.
        okButton->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace stockora
