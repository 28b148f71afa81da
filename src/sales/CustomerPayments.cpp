/*
 * Edits the payments of one sale order through the recordset m_payments, over the Payments rows
 * whose OrderID is m_orderNo, and books their sum into that order's Sales row. open must run
 * before the other calls. add stores a payment dated today and keeps its bookmark in m_added, so
 * that cancel can take back only that payment. book runs in one transaction: it reads the order's
 * Total, sums its payments and writes Paid, PaidRef, PaidDate and Balance, unless the order is
 * gone or the payment overshoots without agreement.
 */
#include "sales/CustomerPayments.h"

#include "sales/SaleOrders.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/Seams.h"
#include "store/Values.h"

#include <cmath>

namespace stockora {

namespace {
namespace P = PaymentsField;

QString field(int f)
{
    return QString::fromLatin1(P::Names[std::size_t(f)]);
}

// A money column holds four decimals, as a currency type would.
double money(double v)
{
    // Example: 12.34567 becomes 12.3457.
    return std::round(v * 10000.0) / 10000.0;
}

// An empty text is stored as no value.
QVariant textOrNull(const QString &text)
{
    // A null QString-typed QVariant, so the column gets NULL rather than empty text.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}
} // namespace

CustomerPayments::CustomerPayments(Database &db, const Clock &clock, qint64 orderNo, Mode mode)
    : m_db(db)
    , m_clock(clock)
    , m_orderNo(orderNo)
    , m_mode(mode)
    , m_payments(&db)
{
}

void CustomerPayments::open()
{
    m_payments.open(QStringLiteral("SELECT * FROM Payments WHERE OrderID = ?"), {m_orderNo});
    if (!m_payments.isEmpty())
        m_payments.moveLast();
}

void CustomerPayments::add(double balance)
{
    m_payments.addNew();
    m_payments.setValue(field(P::OrderID), m_orderNo);
    m_payments.setValue(field(P::PaymentAmount), money(balance));
    m_payments.setValue(field(P::PaymentDate), storedDate(m_clock.today()));
    m_payments.update();
    // The bookmark is taken before refresh, which can move the current row; setBookmark then
    // returns to the new payment.
    m_added = m_payments.lastModified();
    m_mode = Mode::NewPayment;
    m_payments.refresh();
    m_payments.setBookmark(m_added);
}

void CustomerPayments::removeCurrent()
{
    if (!m_payments.isOpen() || !m_payments.hasCurrentRow())
        return;
    // Example: removing the third of three payments (position 2) leaves two, and the current row
    // becomes min(2, 1) = 1, the new last one.
    const int at = m_payments.absolutePosition();
    m_payments.remove();
    if (m_payments.isEmpty())
        m_payments.refresh();
    else
        m_payments.setAbsolutePosition(std::min(at, m_payments.recordCount() - 1));
}

void CustomerPayments::refresh()
{
    // Without a current row nothing is restored, and the row stays wherever refresh leaves it.
    const QVariant here = m_payments.hasCurrentRow() ? m_payments.bookmark() : QVariant();
    m_payments.refresh();
    if (here.isValid())
        m_payments.setBookmark(here);
}

CustomerPayments::BookResult CustomerPayments::book(bool aboveBalanceAgreed, double *balance)
{
    QString method;
    QVariant date;
    double current = 0;
    // With no current payment, method stays empty, the date null and current 0, so the
    // above-balance question cannot come up.
    if (m_payments.isOpen() && m_payments.hasCurrentRow()) {
        method = m_payments.text(field(P::PaymentMethod));
        date = m_payments.value(field(P::PaymentDate));
        current = m_payments.value(field(P::PaymentAmount)).toDouble();
    }
    const QDate paidDate = parseStoredDate(date);
    BookResult result = BookResult::Booked;
    m_db.transaction([&] {
        // forUpdate's suffix is added to lock the order row for the rest of the transaction, on
        // engines that give one.
        QSqlQuery order = m_db.exec(QStringLiteral("SELECT Total FROM Sales WHERE OrderNo = ?") + m_db.forUpdate(),
                                    {m_orderNo});
        if (!order.next()) {
            result = BookResult::OrderGone;
            return;
        }
        const double total = order.value(0).toDouble();
        const double paid = money(m_db.scalar(QStringLiteral("SELECT SUM(PaymentAmount) FROM Payments WHERE OrderID = ?"),
                                              {m_orderNo})
                                      .toDouble());
        // More paid than the order is worth is mostly a typing slip: asked, as a purchase
        // order's payment is.
        if (!aboveBalanceAgreed && current > 0 && money(total - paid) < 0) {
            // Example: Total 100 and payments of 60 and 50, with 50 current. paid is 110 and 100 −
            // 110 < 0, so balance is 100 − (110 − 50) = 50: the balance before this payment, which
            // aboveBalanceQuestion shows.
            if (balance)
                *balance = money(total - (paid - current));
            result = BookResult::AboveBalance;
            return;
        }
        // An empty method and an unparsable date are both stored as NULL.
        m_db.exec(QStringLiteral("UPDATE Sales SET Paid = ?, PaidRef = ?, PaidDate = ?, Balance = ? WHERE OrderNo = ?"),
                  {paid, textOrNull(method), paidDate.isValid() ? QVariant(storedDate(paidDate)) : textOrNull(QString()),
                   money(total - paid), m_orderNo});
    });
    return result;
}

QString CustomerPayments::aboveBalanceQuestion(double balance)
{
    return QStringLiteral("The payment is more than the balance of ") + formatAmount(balance) + QStringLiteral(". Book it anyway?");
}

QString CustomerPayments::orderGoneMessage()
{
    return QStringLiteral("This order is no longer in the database (another workstation deleted it). Nothing was "
                          "booked.");
}

bool CustomerPayments::onAdded() const
{
    // True only while the current row is the very payment add created.
    return m_added.isValid() && m_payments.isOpen() && m_payments.hasCurrentRow() && m_payments.bookmark() == m_added;
}

void CustomerPayments::cancel()
{
    // The added payment is deleted only when the window is still in NewPayment mode and positioned
    // on it. m_added is cleared either way.
    if (m_mode == Mode::NewPayment && onAdded()) {
        m_payments.cancelUpdate();
        m_payments.remove();
    }
    m_added = QVariant();
}

std::optional<double> CustomerPayments::amount(const QString &text)
{
    return SaleOrders::amount(text);
}

QString CustomerPayments::amountMessage(const QString &text)
{
    return SaleOrders::amountMessage(QStringLiteral("Payment Amount:"), text);
}

QString CustomerPayments::maskedCardNumber(const QString &number)
{
    QString digits;
    for (const QChar c : number)
        if (c.isDigit())
            digits += c;
    // Example: "4111 1111 1111 1234" has 16 digits and gives twelve stars then "1234". "123" gives
    // "***". Characters other than digits are dropped first.
    if (digits.size() <= 4)
        return QString(digits.size(), QLatin1Char('*'));
    return QString(digits.size() - 4, QLatin1Char('*')) + digits.right(4);
}

} // namespace stockora
