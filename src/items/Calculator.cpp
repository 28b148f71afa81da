/*
 * A small calculator that takes a stock change or a new price. CalculatorState holds one entry:
 * start() resets it, press() and the type functions feed it keys, and finish() turns the display
 * into an outcome, result and delta. CalcWindow forwards button clicks and keyboard events to the
 * state, copies its display and operator into two labels, and calls settle() after each input.
 * Once the entry is finished, settle() closes the window and emits exactly one signal. The
 * m_settled flag stops a close after that from also reporting cancelled(), and start() clears it
 * for each new entry.
 */
#include "items/Calculator.h"

#include "ui/ModalByConvention.h"
#include "ui/Twips.h"
#include "store/Values.h"

#include <QCloseEvent>
#include <cmath>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace stockora {

// ---- CalculatorState -------------------------------------------------------------------------

QStringList CalculatorState::keys()
{
    // The order is the pad's reading order: the constructor places most keys at row i / 4, column
    // i % 4, so a reordering moves buttons.
    return {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("+"),
            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("-"),
            QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("E"),
            QStringLiteral("0"), QStringLiteral(".")};
}

QString CalculatorState::numberText(double value)
{
    // 15 significant digits in 'g' form drop trailing zeros: 5 shows as "5" and 3.5 as "3.5".
    return QString::number(value, 'g', 15);
}

void CalculatorState::start(Mode mode, double base)
{
    m_mode = mode;
    m_op.clear();
    m_finished = false;
    m_outcome = Outcome::Pending;
    m_result = 0;
    m_delta = 0;
    // In stock mode the display first shows the stock, for example "12", until an operator key
    // clears it.
    if (mode == Mode::Stock) {
        m_base = base;
        m_display = numberText(base);
    } else {
        // A price typed here replaces the old one.
        m_base = 0;
        m_display.clear();
    }
}

void CalculatorState::press(const QString &key)
{
    if (m_finished || !keys().contains(key))
        return;
    // Before the stock operator, any valid key clears the shown stock, but only "+" or "-" sets
    // the operator. A digit or "E" here ends nothing and leaves the entry still waiting.
    if (waitsForOperator()) {
        if (key == QLatin1String("+") || key == QLatin1String("-"))
            m_op = key;
        m_display.clear();
        return;
    }
    // Digits, "." and, after the operator, "+" or "-" are appended unchecked; finish() reads only
    // the leading number.
    if (key == QLatin1String("E"))
        finish();
    else
        m_display += key;
}

void CalculatorState::typeText(const QString &text)
{
    if (m_finished || text.isEmpty())
        return;
    // A single character that is not printable rejects the whole text, not just that character.
    for (const QChar c : text)
        if (!c.isPrint())
            return;
    if (waitsForOperator()) {
        if (text == QLatin1String("+") || text == QLatin1String("-")) {
            m_op = text;
            m_display.clear();
        }
        return;
    }
    // Any printable text is appended here, letters included; finish() then ignores what follows
    // the leading number.
    m_display += text;
}

void CalculatorState::typeEnter()
{
    // Enter is ignored while the stock operator is still unchosen, so it cannot end an entry
    // before "+" or "-".
    if (!m_finished && !waitsForOperator())
        finish();
}

void CalculatorState::typeBackspace()
{
    if (!m_finished && !waitsForOperator())
        m_display.chop(1);
}

void CalculatorState::finish()
{
    // Set first, so every later key is ignored, whatever the outcome turns out to be.
    m_finished = true;
    // The amount is the number the display starts with: "x5" holds none, and would otherwise
    // be read as 0 and written over the price or stock.
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?\\.?[0-9]"));
    if (!m_display.contains(leading)) {
        m_outcome = Outcome::Nothing;
        // The result is the base, which in price mode is always 0.
        m_result = m_base;
        if (m_mode == Mode::Stock)
            m_display = numberText(m_base); // the stock as it stays
        return;
    }
    const double amount = leadingNumber(m_display);
    // The negated comparison also refuses NaN. A stock "+" is refused when the sum passes the
    // limit, for example a base of MaxAmount - 1 plus 5. A "-" needs no such check, because the
    // result is clamped at 0.
    if (!(std::abs(amount) <= MaxAmount) || (m_mode == Mode::Stock && m_op == QLatin1String("+") && m_base + amount > MaxAmount)) {
        m_outcome = Outcome::OutOfRange;
        return;
    }
    m_outcome = Outcome::Changed;
    // With a stock of 5 and "-" "8", delta is -8 and the result is -3, clamped to 0. Delta keeps
    // the -8 that was typed.
    m_delta = m_op == QLatin1String("-") ? -amount : amount;
    m_result = m_base + m_delta;
    if (m_result < 0)
        m_result = 0;
    // In price mode delta() and result() then report the same value, the clamped price.
    if (m_mode == Mode::Price)
        m_delta = m_result;
    m_display = numberText(m_result);
}

// ---- CalcWindow ------------------------------------------------------------------------------

namespace {

const char kKeyStyle[] =
    "QPushButton { background-color: rgb(128, 128, 0); color: white; font-weight: bold;"
    " border: 1px solid rgb(32, 32, 0); }"
    "QPushButton:pressed { background-color: rgb(96, 96, 0); }";

} // namespace

CalcWindow::CalcWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Calc"));
    setWindowTitle(QStringLiteral("Calc"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Calc { background-color: rgb(64, 64, 0); }"));
    setFixedSize(twipsToPixels(2220, this), twipsToPixels(3195, this, true));
    // The keys take no focus: typed keys and Enter always reach the window itself.
    setFocusPolicy(Qt::StrongFocus);

    m_operator = new QLabel(this);
    m_operator->setAccessibleName(QStringLiteral("Operator"));
    m_operator->setAlignment(Qt::AlignCenter);
    m_operator->setFixedWidth(twipsToPixels(240, this));
    m_operator->setStyleSheet(QStringLiteral("color: rgb(255, 255, 192); font-weight: bold;"));

    m_display = new QLabel(this);
    m_display->setAccessibleName(QStringLiteral("Display"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setStyleSheet(QStringLiteral(
        "background-color: rgb(255, 255, 192); color: black; font-weight: bold;"
        " border: 1px solid rgb(32, 32, 0); padding-right: 2px;"));
    m_display->setMinimumHeight(twipsToPixels(360, this, true));

    auto *cancel = new QToolButton(this);
    cancel->setText(QStringLiteral("X"));
    cancel->setToolTip(QStringLiteral("Cancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    cancel->setFocusPolicy(Qt::NoFocus);
    cancel->setAutoRaise(true);
    cancel->setFixedSize(twipsToPixels(240, this), twipsToPixels(240, this, true));
    cancel->setStyleSheet(QStringLiteral("QToolButton { color: rgb(255, 255, 192); font-size: 8pt; }"));
    connect(cancel, &QToolButton::clicked, this, &QWidget::close);
    // Kept in the map so button("X") finds it. Its click closes the window, and closeEvent() then
    // reports cancelled().
    m_buttons.insert(QStringLiteral("X"), cancel);

    auto *top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(m_operator);
    top->addWidget(m_display, 1);
    top->addWidget(cancel, 0, Qt::AlignTop);

    // 7 8 9 +
    // 4 5 6 -
    // 1 2 3 E
    // 0 0 . E
    auto *pad = new QGridLayout;
    pad->setSpacing(3);
    const QStringList keys = CalculatorState::keys();
    for (int i = 0; i < keys.size(); ++i) {
        const QString &key = keys[i];
        auto *b = new QPushButton(key, this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QString::fromLatin1(kKeyStyle));
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // The caption is captured by value, so each button's lambda presses its own key.
        connect(b, &QPushButton::clicked, this, [this, key] { pressKey(key); });
        m_buttons.insert(key, b);
        // "E" spans rows 2 and 3 of column 3, and "0" spans columns 0 and 1 of row 3. "." must be
        // placed explicitly because its index, 13, would put it at row 3, column 1.
        if (key == QLatin1String("E"))
            pad->addWidget(b, 2, 3, 2, 1);
        else if (key == QLatin1String("0"))
            pad->addWidget(b, 3, 0, 1, 2);
        else if (key == QLatin1String("."))
            pad->addWidget(b, 3, 2);
        else
            pad->addWidget(b, i / 4, i % 4);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addLayout(pad, 1);

    // Shows "0" until openOver() starts a real entry. Because start() clears m_settled, closing
    // the window even before that reports cancelled().
    start(CalculatorState::Mode::Stock, 0);
}

void CalcWindow::start(CalculatorState::Mode mode, double base)
{
    m_state.start(mode, base);
    m_settled = false;
    refresh();
}

void CalcWindow::openOver(QWidget *mainWindow, CalculatorState::Mode mode, double base)
{
    start(mode, base);
    if (mainWindow) {
        const QPoint corner = mainWindow->frameGeometry().topLeft();
        const int down = mode == CalculatorState::Mode::Stock ? 1700 : 2300;
        move(corner + QPoint(twipsToPixels(1766, mainWindow), twipsToPixels(down, mainWindow, true)));
    }
    showModalByConvention(this, mainWindow);
    // Focus is taken after showing, so typed keys reach keyPressEvent().
    setFocus();
}

QAbstractButton *CalcWindow::button(const QString &caption) const
{
    // Returns nullptr for a caption that has no button.
    return m_buttons.value(caption);
}

QString CalcWindow::displayText() const
{
    return m_display->text();
}

QString CalcWindow::operatorText() const
{
    return m_operator->text();
}

void CalcWindow::refresh()
{
    m_display->setText(m_state.display());
    m_operator->setText(m_state.op());
}

void CalcWindow::pressKey(const QString &key)
{
    m_state.press(key);
    refresh();
    settle();
}

void CalcWindow::settle()
{
    // Runs after every input, but reports only on the first pass after the entry finishes.
    if (!m_state.finished() || m_settled)
        return;
    m_settled = true;
    // Close first: the main window is enabled again before it hears the result, so it can
    // give the focus back to its name box.
    if (m_state.outcome() == CalculatorState::Outcome::Nothing) {
        // Cleared again so that close() below makes closeEvent() emit cancelled(), which is the
        // only report an entry without a number gets.
        m_settled = false; // closing reports the entry as cancelled
        close();
        return;
    }
    // m_settled is already true here, so this close emits no cancelled() before the result signal.
    close();
    if (m_state.outcome() == CalculatorState::Outcome::OutOfRange)
        emit refused(QStringLiteral("The amount must be a number from 0 to %1.")
                         .arg(CalculatorState::numberText(CalculatorState::MaxAmount)));
    else if (m_state.mode() == CalculatorState::Mode::Stock)
        emit stockChange(m_state.delta());
    else
        emit priceEntered(m_state.result());
}

void CalcWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_state.typeEnter();
        break;
    case Qt::Key_Backspace:
        m_state.typeBackspace();
        break;
    default:
        // Keys that produce no text, such as arrows or function keys, go to the base class
        // unchanged.
        if (event->text().isEmpty()) {
            QWidget::keyPressEvent(event);
            return;
        }
        m_state.typeText(event->text());
        break;
    }
    refresh();
    settle();
}

void CalcWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // A close from "X", Esc or the window frame before "E" reports cancelled() once; a settled
    // entry reports nothing more.
    if (!m_settled) {
        m_settled = true;
        emit cancelled();
    }
}

} // namespace stockora
