#pragma once
// A customer's sale orders as the "SALE ORDERS" window works on them: which orders it goes
// through, adding and deleting orders, the lines of an order, their taxes and totals, and the
// stock an order takes when it is confirmed. Plain logic over the database (no widgets).
#include "sales/SaleTaxes.h"
#include "store/RecordSet.h"
#include "store/Settings.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace stockora {

class Clock;
class Database;

// One line of an order (a SalesDetails row).
struct SaleLine
{
    qint64 key = 0; // the row's own number: lines have no key of their own
    qint64 orderId = 0;
    qint64 partId = 0;
    QString part, catalogNo, description;
    double unitPrice = 0;
    int qty = 0;
    double discount = 0;
    double extPrice = 0;
    QString taxable; // "Yes" or "No"
};

// What a line takes from its catalogue item (a Parts row).
struct SaleItem
{
    qint64 partId = 0;
    QString name, catalog, description;
    double unitPrice = 0;

    // The item of that PartID; none when it is gone. Throws DbError.
    static std::optional<SaleItem> read(Database &db, qint64 partId);
};

// The texts of the quantity panel, as the operator typed them.
struct LineEntry
{
    QString quantity, discount;
    bool taxable = true;
};

// The item grid's columns: the Parts fields it shows, in its order, with their captions.
struct ItemColumn
{
    int field; // a PartsField position
    const char *caption;
};
const QList<ItemColumn> &itemColumns();
// A page of a category's items in name order, after the name `after` (empty: from the
// start): each row holds the itemColumns() values. The category is a value, so one with an
// apostrophe is read like any other. Throws DbError.
QList<QVariantList> categoryItems(Database &db, const QString &category, const QString &after, int limit);
// Every category name, in table order (the "Category:" box). Throws DbError.
QStringList categoryNames(Database &db);

class SaleOrders
{
public:
    // rates: the two tax rates as the setup tab holds them at the moment of computing.
    using Rates = std::function<SaleTaxRates()>;
    SaleOrders(Database &db, const Clock &clock, Rates rates, std::function<TaxConfig()> taxSetup);

    static constexpr const char *StockDecreased = "Stock decreased";
    static constexpr const char *OldRecord = "Old Record";

    // The orders the window goes through; its current row is the current order.
    RecordSet &orders() { return m_orders; }
    QString customer() const { return m_customer; }

    // Every order of the customer, in the order they were made. Throws DbError.
    void openCustomer(const QString &name);
    // That order alone (its customer is the one further orders are made for). Throws DbError.
    void openOrder(qint64 orderNo);

    // The current order's number; 0 when there is none.
    qint64 orderNo() const;
    // The current order's stock mark (F26).
    QString stockMark() const;

    // "&Add": a new order for the customer, current, in the customer's orders. Throws DbError.
    qint64 addOrder();

    // "&Delete": an order that still has lines stays.
    enum class DeleteResult { Deleted, HasLines, NoOrder };
    [[nodiscard]] DeleteResult deleteOrder();
    static QString orderHasLinesMessage();

    // The current order's lines, in the order they were added. Throws DbError.
    QList<SaleLine> lines() const;
    QList<SaleLine> lines(qint64 orderNo) const;

    // The typed quantity: a whole number that the line's 16-bit field holds; empty counts 0.
    static std::optional<int> quantity(const QString &text);
    static QString quantityMessage(const QString &text);
    // The line's discount, an amount; empty counts 0.
    static std::optional<double> discount(const QString &text);
    static QString discountMessage(const QString &text);
    // An amount of the order's header; empty counts 0.
    static std::optional<double> amount(const QString &text);
    static QString amountMessage(const QString &caption, const QString &text);
    // Unit price × quantity, and that less the discount, as "##0.00" shows them.
    static double extended(double unitPrice, int quantity);
    static double lineTotal(double unitPrice, int quantity, double discount);

    // "OK" of the quantity panel: the item becomes a line of the current order, replacing the
    // line that names the same item; the order date becomes today and the net, the taxes, the
    // total and the balance are worked out again, all in one transaction. False, with the
    // reason, when the quantity or the discount is no number, the order or the item is gone,
    // or a rate the taxes need is no percentage: then nothing is written. Throws DbError.
    [[nodiscard]] bool putLine(const SaleItem &item, const LineEntry &entry, QString *message);
    // "Delete" under the lines: the line goes and the figures are worked out again (the
    // stock is not given back). False with the reason when the taxes refuse (nothing
    // written). Throws DbError.
    [[nodiscard]] bool removeLine(qint64 lineKey, QString *message);

    // The figures of the current order's row, and its Total and Balance worked out from them.
    SaleFigures storedFigures() const;

    // Whether "Confirm Stock" applies to the current order: stock adjustment is on, the order
    // has lines and its stock was not lowered yet.
    bool canConfirmStock(bool salesStockAdjustment) const;
    enum class ConfirmResult { Confirmed, AlreadyDone, MissingItem, NoOrder };
    // Lowers the stock of every line's item (never below 0) and marks the order "Stock
    // decreased", in one transaction: an item that is gone, or an order another workstation
    // confirmed meanwhile, leaves every stock and the mark as they were. Throws DbError.
    [[nodiscard]] ConfirmResult confirmStock(QString *message);
    static QString missingItemMessage(const QString &item);
    static QString alreadyConfirmedMessage();

    // Writes a date field (OrderDate, InvoiceDate, ShipDate or TermDate) of the current order.
    void setDate(int salesField, const QDate &date);

    // Reads the orders again and stays on the current one (what another writer changed shows).
    void showAgain();

private:
    void writeFigures(qint64 orderNo, const QList<SaleLine> &lines, bool orderDateToday, QString *refusal);

    Database &m_db;
    const Clock &m_clock;
    Rates m_rates;
    std::function<TaxConfig()> m_taxSetup;
    RecordSet m_orders;
    QString m_customer;
};

} // namespace stockora
