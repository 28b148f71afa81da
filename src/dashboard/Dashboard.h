#pragma once
// The dashboard's figures for a year, each counted by the database engine (GROUP BY and SUM,
// never rows read into the program), by the same rules as the report it summarises:
//   - sales per month: the orders the income report lists for the year by order date, their
//     NET (before taxes, shipping and handling);
//   - purchases per month: the purchase orders the PO Summary totals over the year by order
//     date, their Net;
//   - stock value per category: On Stock x Vendor's Price and On Stock x Unit Price of the
//     items the stock summary lists;
//   - the ten items sold most in the year (quantity on the income report's orders);
//   - the items below their low level (the Low Level list) and the overdue customer balance
//     (the SIP tab's pink rows).
// No widgets: the tab draws what this gives.
#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <memory>

namespace stockora {

class Database;

class Dashboard
{
public:
    struct Months
    {
        std::array<double, 12> sales{};
        std::array<double, 12> purchases{};
        bool isEmpty() const;
    };
    struct CategoryValue
    {
        QString category; // "(no category)" for items without one
        double atCost = 0;
        double atPrice = 0;
    };
    struct ItemSold
    {
        QString item;
        double quantity = 0;
    };
    struct CustomerOwing
    {
        QString customer;
        double balance = 0;
        int orders = 0;
    };
    struct Overdue
    {
        double total = 0;
        int orders = 0;
        QList<CustomerOwing> largest; // at most TopCount, largest balance first
    };

    // Everything the tab shows.
    struct Figures
    {
        Months months;
        QList<CategoryValue> stockValue;
        QList<ItemSold> topSold;
        qint64 belowLowLevel = 0;
        Overdue overdue;
    };

    static constexpr int TopCount = 10;
    // Stock value shows this many categories, largest at cost first; the rest are added up
    // into one bar so that the chart stays readable with hundreds of categories.
    static constexpr int CategoryBars = 12;

    explicit Dashboard(Database &db);

    // Each throws DbError.
    Months months(int year);
    QList<CategoryValue> stockValue();
    QList<ItemSold> topSold(int year);
    qint64 belowLowLevel();
    Overdue overdue(const QDate &today);
    // Every figure at once. With `beside` (a second connection of the same database, kept by
    // the caller: opening one costs more than a figure on a server), the sum over the whole
    // catalogue and the overdue balance are read on it in another thread while the year's
    // figures are read here, so that on two cores the tab waits for the longer half only. A
    // second connection that fails is closed (reset) and its figures read here. Throws DbError.
    Figures all(int year, const QDate &today, std::unique_ptr<Database> *beside = nullptr);
    // A second connection of the database for all(); null when none can be had.
    static std::unique_ptr<Database> secondConnection(Database &db);

    static QString noCategoryName() { return QStringLiteral("(no category)"); }
    static QString otherCategoriesName() { return QStringLiteral("(other categories)"); }

private:
    Database &m_db;
};

} // namespace stockora
