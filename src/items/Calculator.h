#pragma once
#include "store/Values.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace stockora {

// The little calculator of the item panel. In stock mode the operator first chooses "+" or
// "-" and then types an amount that is added to or taken from the stock (never below 0); in
// price mode the typed amount is the new price.
class CalculatorState
{
public:
    enum class Mode { Stock, Price };
    // How an entry ended: an empty display (or one without a number) changes nothing, and an
    // amount beyond what a stock count or a price can hold is refused, not wrapped around.
    enum class Outcome { Pending, Changed, Nothing, OutOfRange };
    // The largest amount the calculator takes, and the largest stock or price it leaves.
    static constexpr double MaxAmount = stockora::MaxAmount;

    // Starts over: stock mode shows the base (the stock) and waits for "+" or "-"; price mode
    // starts from an empty display and a base of 0, whatever base is given.
    void start(Mode mode, double base);
    // A key button: "0"-"9", ".", "+", "-" or "E". Other captions, and keys after "E", do nothing.
    void press(const QString &key);
    // Characters typed on the keyboard. Before the stock operator only "+" or "-" count.
    void typeText(const QString &text);
    // Enter on the keyboard: "E", once the stock operator is chosen.
    void typeEnter();
    // Backspace on the keyboard: takes back the last typed character.
    void typeBackspace();

    Mode mode() const { return m_mode; }
    double base() const { return m_base; }
    // "", "+" or "-".
    QString op() const { return m_op; }
    QString display() const { return m_display; }
    // True once "E" has ended the entry (see outcome()).
    bool finished() const { return m_finished; }
    Outcome outcome() const { return m_outcome; }
    // base ± the leading number of the display, 0 when that is negative.
    double result() const { return m_result; }
    // The signed amount typed in stock mode (-8 for "-" "8"); the result in price mode.
    double delta() const { return m_delta; }

    // Every key button's caption, in the order of the key pad.
    static QStringList keys();
    // A number as the display shows it ("5", "3.5").
    static QString numberText(double value);

private:
    bool waitsForOperator() const { return m_mode == Mode::Stock && m_op.isEmpty(); }
    void finish();

    Mode m_mode = Mode::Stock;
    double m_base = 0;
    QString m_op;
    QString m_display;
    bool m_finished = false;
    Outcome m_outcome = Outcome::Pending;
    double m_result = 0;
    double m_delta = 0;
};

// The calculator window "Calc": borderless, no taskbar entry. It writes nothing itself: a
// finished stock entry reports the signed amount typed, a price entry the price.
class CalcWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CalcWindow(QWidget *parent = nullptr);

    // Starts a new entry (see CalculatorState::start) and shows it in the display.
    void start(CalculatorState::Mode mode, double base);
    // Starts an entry and shows the window over the main window, which stays disabled until
    // the window closes: 1766 twips right of its top-left corner and 1700 (stock) or 2300
    // (price) twips below it.
    void openOver(QWidget *mainWindow, CalculatorState::Mode mode, double base);

    const CalculatorState &state() const { return m_state; }
    // The key button with this caption ("0"-"9", ".", "+", "-", "E", "X").
    QAbstractButton *button(const QString &caption) const;
    QString displayText() const;
    QString operatorText() const;

signals:
    // "E" in stock mode: the stock changes by signedAmount (never below 0).
    void stockChange(double signedAmount);
    // "E" in price mode: the new price.
    void priceEntered(double price);
    // "X", Esc, closing the window without "E", or "E" on a display without a number.
    void cancelled();
    // "E" on an amount out of range; nothing is to be changed.
    void refused(const QString &message);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void pressKey(const QString &key);
    void refresh();
    void settle();

    CalculatorState m_state;
    QLabel *m_display = nullptr;
    QLabel *m_operator = nullptr;
    QHash<QString, QAbstractButton *> m_buttons;
    bool m_settled = true;
};

} // namespace stockora
