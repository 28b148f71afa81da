#pragma once
// The payments of one sale order as the "Payments" window works on them: adding one at the
// order's balance, deleting, and booking them into the order's Paid and Balance. Plain logic
// over the database (no widgets).
#include "store/RecordSet.h"

#include <QDate>
#include <QString>

#include <optional>

namespace stockora {

class Clock;
class Database;

class CustomerPayments
{
public:
    // New-payment mode: the window was opened to take a payment, and Cancel takes it back.
    // History mode: the window shows what was paid, and Cancel only closes.
    enum class Mode { NewPayment, History };

    CustomerPayments(Database &db, const Clock &clock, qint64 orderNo, Mode mode);

    // The order's payments in table order; the current row is the one the window shows.
    RecordSet &payments() { return m_payments; }
    qint64 orderNo() const { return m_orderNo; }
    Mode mode() const { return m_mode; }

    // Reads the payments and shows the last one. Throws DbError.
    void open();
    // "&ADD": a payment of `balance` dated today, written at once and current. Throws DbError.
    void add(double balance);
    // "&Delete": the current payment goes; the next one (else the new last one) is current.
    // Throws DbError.
    void removeCurrent();
    // "&Refresh": the payments read again, staying on the current one. Throws DbError.
    void refresh();

    enum class BookResult { Booked, OrderGone, AboveBalance };
    // "&OK" once the current payment is saved: the order's Paid becomes the sum of its payments,
    // PaidRef and PaidDate those of the current payment (none when empty), and Balance = Total -
    // Paid, in one transaction. Payments that would add up to more than the order's total are
    // booked only once the operator agreed: AboveBalance (nothing written) tells the balance
    // the current payment was checked against. Throws DbError (then nothing is written).
    [[nodiscard]] BookResult book(bool aboveBalanceAgreed = false, double *balance = nullptr);
    static QString orderGoneMessage();
    static QString aboveBalanceQuestion(double balance);

    // "&Cancel": in new-payment mode the payment ADD made goes again, unless the operator moved
    // off it. Throws DbError.
    void cancel();

    // The typed amount (a comma for the point; empty counts 0), and the refusal of one that is
    // no number.
    static std::optional<double> amount(const QString &text);
    static QString amountMessage(const QString &text);
    static constexpr int MethodLength = 15;
    static constexpr int CardholderLength = 30;
    static constexpr int CardNumberLength = 50;
    // A card number anywhere but the payment's own box: only its last four digits show.
    static QString maskedCardNumber(const QString &number);

private:
    bool onAdded() const;

    Database &m_db;
    const Clock &m_clock;
    qint64 m_orderNo;
    Mode m_mode;
    RecordSet m_payments;
    QVariant m_added; // the payment ADD made
};

} // namespace stockora
