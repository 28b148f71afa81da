// Sale orders as the window works on them: adding and deleting orders, lines that replace the
// line of the same item, what a quantity or a discount must be, the figures after lines come
// and go, and "Confirm Stock": once, never below zero, all or nothing.
#include "TestSupport.h"
#include "sales/SaleOrders.h"
#include "store/Database.h"
#include "store/Fields.h"

#include <QtTest>

using namespace stockora;
namespace S = SalesField;

class TstSaleOrders : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    test::FixedClock clock; // 2026-03-15
    SaleTaxRates rates{QStringLiteral("10"), QStringLiteral("5")};
    TaxConfig taxes;        // compound, both taxes

    std::unique_ptr<SaleOrders> orders(Database &on)
    {
        return std::make_unique<SaleOrders>(on, clock, [this] { return rates; }, [this] { return taxes; });
    }
    SaleItem item(const QString &name, double price, double inStock = 10, const QString &category = QStringLiteral("PRODUCTS"))
    {
        const qint64 id = db->insert(QStringLiteral("INSERT INTO Parts (PartName, Catalog, Category, InStock, UnitPrice) "
                                                    "VALUES (?, ?, ?, ?, ?)"),
                                     {name, name + QStringLiteral("-C"), category, inStock, price}, QStringLiteral("PartID"));
        return *SaleItem::read(*db, id);
    }
    double stock(const QString &name)
    {
        return db->scalar(QStringLiteral("SELECT InStock FROM Parts WHERE PartName = ?"), {name}).toDouble();
    }
    QVariant field(qint64 orderNo, const QString &name)
    {
        return db->scalar(QStringLiteral("SELECT %1 FROM Sales WHERE OrderNo = ?").arg(name), {orderNo});
    }
    int lineCount()
    {
        return db->scalar(QStringLiteral("SELECT count(*) FROM SalesDetails")).toInt();
    }
    static LineEntry entry(const QString &qty, const QString &discount = QStringLiteral("0"), bool taxable = true)
    {
        return {qty, discount, taxable};
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        rates = {QStringLiteral("10"), QStringLiteral("5")};
        taxes = TaxConfig();
    }
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    // A customer's orders, a new one current and named after the customer, whose name is a
    // value (an apostrophe in it is just a character); one order opened alone adds to its customer.
    void addAndOpen()
    {
        auto o = orders(*db);
        const QString name = QStringLiteral("O'Brien & Sons");
        o->openCustomer(name);
        QVERIFY(o->orders().isEmpty());
        const qint64 first = o->addOrder();
        const qint64 second = o->addOrder();
        QCOMPARE(o->orderNo(), second);
        QCOMPARE(o->orders().recordCount(), 2);
        QCOMPARE(field(first, QStringLiteral("CustomerName")).toString(), name);
        QVERIFY(field(first, QStringLiteral("SameAddress")).toInt() != 0);

        auto alone = orders(*db);
        alone->openOrder(first);
        QCOMPARE(alone->orders().recordCount(), 1);
        const qint64 third = alone->addOrder();
        QCOMPARE(field(third, QStringLiteral("CustomerName")).toString(), name);
        QCOMPARE(alone->orders().recordCount(), 3);
        QCOMPARE(alone->orderNo(), third);
    }

    // The same item twice replaces its line: two lines never name one item.
    void sameItemTwiceReplacesItsLine()
    {
        const SaleItem bolt = item(QStringLiteral("BOLT"), 2.5);
        const SaleItem nut = item(QStringLiteral("NUT"), 1);
        auto o = orders(*db);
        o->openCustomer(QStringLiteral("ACME"));
        o->addOrder();
        QString message;
        QVERIFY(o->putLine(bolt, entry(QStringLiteral("4")), &message));
        QVERIFY(o->putLine(nut, entry(QStringLiteral("1")), &message));
        QVERIFY(o->putLine(bolt, entry(QStringLiteral("6"), QStringLiteral("1"), false), &message));
        const QList<SaleLine> lines = o->lines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].part, QStringLiteral("BOLT"));
        QCOMPARE(lines[0].qty, 6);
        QCOMPARE(lines[0].extPrice, 14.0); // 2.50 x 6 - 1
        QCOMPARE(lines[0].taxable, QStringLiteral("No"));
        QCOMPARE(lines[0].catalogNo, QStringLiteral("BOLT-C"));
        QCOMPARE(lines[1].part, QStringLiteral("NUT"));
        QCOMPARE(field(o->orderNo(), QStringLiteral("OrderDate")).toString(), QStringLiteral("2026-03-15"));
    }

    // What the quantity and the discount must be; a refusal stores nothing.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("storedQty");
        QTest::newRow("largest quantity") << "32767" << "0" << true << 32767;
        QTest::newRow("a return") << "-3" << "0" << true << -3;
        QTest::newRow("empty quantity is 0") << "" << "" << true << 0;
        QTest::newRow("comma for the point") << "5" << "0,5" << true << 5;
        QTest::newRow("beyond 16 bits") << "32768" << "0" << false << 0;
        QTest::newRow("below 16 bits") << "-32769" << "0" << false << 0;
        QTest::newRow("not whole") << "2.5" << "0" << false << 0;
        QTest::newRow("a word") << "ten" << "0" << false << 0;
        QTest::newRow("discount a word") << "2" << "some" << false << 0;
    }
    void typedNumbers()
    {
        QFETCH(QString, qty);
        QFETCH(QString, discount);
        QFETCH(bool, accepted);
        QFETCH(int, storedQty);
        const SaleItem bolt = item(QStringLiteral("BOLT"), 2);
        auto o = orders(*db);
        o->openCustomer(QStringLiteral("ACME"));
        o->addOrder();
        QString message;
        QCOMPARE(o->putLine(bolt, entry(qty, discount), &message), accepted);
        if (!accepted) {
            QCOMPARE(message, SaleOrders::quantity(qty) ? SaleOrders::discountMessage(discount) : SaleOrders::quantityMessage(qty));
            QCOMPARE(lineCount(), 0);
            QVERIFY(field(o->orderNo(), QStringLiteral("OrderDate")).isNull());
            return;
        }
        QCOMPARE(o->lines().value(0).qty, storedQty);
    }

    // The order's figures after lines come and go: Net, the two taxes (compound formula,
    // rates 10 and 5), then Total and Balance with the stored charges and payment.
    void figuresFollowTheLines_data()
    {
        QTest::addColumn<QList<double>>("prices"); // one line each, quantity 1; a negative price: not taxable
        QTest::addColumn<int>("removed");          // line index removed afterwards, -1 none
        QTest::addColumn<QList<double>>("expected"); // Net, TPS, TVQ, Total, Balance
        // shipping 5, handling 0, discount 1, paid 100 stored before
        QTest::newRow("one taxable line") << QList<double>{200} << -1 << QList<double>{200, 20, 11, 235, 135};
        QTest::newRow("taxable and not") << QList<double>{200, -50} << -1 << QList<double>{250, 20, 11, 285, 185};
        QTest::newRow("a line removed") << QList<double>{200, -50} << 0 << QList<double>{50, 0, 0, 54, -46};
        // the last line gone: the net and taxes stay as they were, the totals follow them
        QTest::newRow("no line left") << QList<double>{200} << 0 << QList<double>{200, 20, 11, 235, 135};
    }
    void figuresFollowTheLines()
    {
        QFETCH(QList<double>, prices);
        QFETCH(int, removed);
        QFETCH(QList<double>, expected);
        auto o = orders(*db);
        o->openCustomer(QStringLiteral("ACME"));
        const qint64 n = o->addOrder();
        db->exec(QStringLiteral("UPDATE Sales SET Shipping = 5, Discount = 1, Paid = 100 WHERE OrderNo = ?"), {n});
        QString message;
        for (int i = 0; i < prices.size(); ++i) {
            const SaleItem it = item(QStringLiteral("ITEM %1").arg(i), std::abs(prices[i]));
            QVERIFY2(o->putLine(it, entry(QStringLiteral("1"), QStringLiteral("0"), prices[i] > 0), &message), qPrintable(message));
        }
        if (removed >= 0)
            QVERIFY(o->removeLine(o->lines().at(removed).key, &message));
        const QStringList names = {"Net", "TPS", "TVQ", "Total", "Balance"};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(field(n, names[i]).toDouble(), expected[i]);
        // what the window shows is what is stored
        QCOMPARE(o->storedFigures().net, expected[0]);
    }

    // A rate that is no percentage refuses the line: nothing of it is written.
    void brokenRateWritesNothing()
    {
        const SaleItem bolt = item(QStringLiteral("BOLT"), 2);
        auto o = orders(*db);
        o->openCustomer(QStringLiteral("ACME"));
        o->addOrder();
        rates.first = QStringLiteral("seven");
        QString message;
        QVERIFY(!o->putLine(bolt, entry(QStringLiteral("3")), &message));
        QCOMPARE(message, rateNotANumberMessage(QStringLiteral("first"), QStringLiteral("seven")));
        QCOMPARE(lineCount(), 0);
        QCOMPARE(field(o->orderNo(), QStringLiteral("Net")).toDouble(), 0.0);
        QVERIFY(field(o->orderNo(), QStringLiteral("OrderDate")).isNull());
    }

    // An order with lines stays, with the reason said; an empty one goes and the next is current.
    void deleteOnlyAnEmptyOrder()
    {
        const SaleItem bolt = item(QStringLiteral("BOLT"), 2);
        auto o = orders(*db);
        o->openCustomer(QStringLiteral("ACME"));
        const qint64 withLines = o->addOrder();
        QString message;
        QVERIFY(o->putLine(bolt, entry(QStringLiteral("1")), &message));
        const qint64 empty = o->addOrder();
        o->orders().moveFirst();
        QCOMPARE(o->deleteOrder(), SaleOrders::DeleteResult::HasLines);
        QVERIFY(field(withLines, QStringLiteral("OrderNo")).isValid());
        QCOMPARE(o->orderNo(), withLines);
        o->orders().moveLast();
        QCOMPARE(o->orderNo(), empty);
        QCOMPARE(o->deleteOrder(), SaleOrders::DeleteResult::Deleted);
        QVERIFY(!field(empty, QStringLiteral("OrderNo")).isValid());
        QCOMPARE(o->orderNo(), withLines);
    }

    // The stock goes down by each line's quantity and never below zero; the order is marked.
    void confirmLowersTheStock_data()
    {
        QTest::addColumn<double>("inStock");
        QTest::addColumn<QString>("sold");
        QTest::addColumn<double>("left");
        QTest::newRow("enough") << 10.0 << "4" << 6.0;
        QTest::newRow("5 sold of 3") << 3.0 << "5" << 0.0;
        QTest::newRow("a return") << 3.0 << "-2" << 5.0;
    }
    void confirmLowersTheStock()
    {
        QFETCH(double, inStock);
        QFETCH(QString, sold);
        QFETCH(double, left);
        const SaleItem bolt = item(QStringLiteral("BOLT"), 2, inStock);
        const SaleItem nut = item(QStringLiteral("NUT"), 1, 7);
        auto o = orders(*db);
        o->openCustomer(QStringLiteral("ACME"));
        o->addOrder();
        QVERIFY(!o->canConfirmStock(true)); // no line yet
        QString message;
        QVERIFY(o->putLine(bolt, entry(sold), &message));
        QVERIFY(o->putLine(nut, entry(QStringLiteral("1")), &message));
        QVERIFY(!o->canConfirmStock(false));
        QVERIFY(o->canConfirmStock(true));
        QCOMPARE(o->confirmStock(&message), SaleOrders::ConfirmResult::Confirmed);
        QCOMPARE(stock(QStringLiteral("BOLT")), left);
        QCOMPARE(stock(QStringLiteral("NUT")), 6.0);
        QCOMPARE(o->stockMark(), QStringLiteral("Stock decreased"));
        QVERIFY(!o->canConfirmStock(true));
    }

    // An item renamed after the sale: nothing at all is decreased, the order stays
    // unconfirmed, and the reason names the item; confirming after mending it decreases once.
    void missingItemChangesNothing()
    {
        const SaleItem bolt = item(QStringLiteral("BOLT"), 2, 10);
        const SaleItem nut = item(QStringLiteral("NUT"), 1, 7);
        auto o = orders(*db);
        o->openCustomer(QStringLiteral("ACME"));
        o->addOrder();
        QString message;
        QVERIFY(o->putLine(bolt, entry(QStringLiteral("3")), &message));
        QVERIFY(o->putLine(nut, entry(QStringLiteral("2")), &message));
        db->exec(QStringLiteral("UPDATE Parts SET PartName = 'NUT M8' WHERE PartName = 'NUT'"));
        for (int attempt = 0; attempt < 2; ++attempt) {
            QCOMPARE(o->confirmStock(&message), SaleOrders::ConfirmResult::MissingItem);
            QCOMPARE(message, SaleOrders::missingItemMessage(QStringLiteral("NUT")));
            QCOMPARE(stock(QStringLiteral("BOLT")), 10.0);
            QCOMPARE(stock(QStringLiteral("NUT M8")), 7.0);
            QVERIFY(o->stockMark().isEmpty());
            QVERIFY(o->canConfirmStock(true));
        }
        db->exec(QStringLiteral("UPDATE Parts SET PartName = 'NUT' WHERE PartName = 'NUT M8'"));
        QCOMPARE(o->confirmStock(&message), SaleOrders::ConfirmResult::Confirmed);
        QCOMPARE(stock(QStringLiteral("BOLT")), 7.0);
        QCOMPARE(stock(QStringLiteral("NUT")), 5.0);
    }

    // Two workstations confirming one order: the second finds it done and decreases nothing.
    void confirmTwiceDecreasesOnce()
    {
        const SaleItem bolt = item(QStringLiteral("BOLT"), 2, 10);
        auto here = orders(*db);
        here->openCustomer(QStringLiteral("ACME"));
        const qint64 n = here->addOrder();
        QString message;
        QVERIFY(here->putLine(bolt, entry(QStringLiteral("4")), &message));

        Database other;
        other.open(folder->database());
        auto there = orders(other);
        there->openOrder(n);
        QVERIFY(there->canConfirmStock(true));
        QCOMPARE(here->confirmStock(&message), SaleOrders::ConfirmResult::Confirmed);
        QCOMPARE(there->confirmStock(&message), SaleOrders::ConfirmResult::AlreadyDone);
        QCOMPARE(message, SaleOrders::alreadyConfirmedMessage());
        QCOMPARE(here->confirmStock(&message), SaleOrders::ConfirmResult::AlreadyDone);
        QCOMPARE(stock(QStringLiteral("BOLT")), 6.0);
    }

    // The item grid reads a category by value, a page at a time in name order.
    void categoryPages()
    {
        item(QStringLiteral("B"), 1, 1, QStringLiteral("Men's"));
        item(QStringLiteral("A"), 1, 1, QStringLiteral("Men's"));
        item(QStringLiteral("C"), 1, 1, QStringLiteral("Men's"));
        item(QStringLiteral("D"), 1, 1, QStringLiteral("PRODUCTS"));
        const auto names = [](const QList<QVariantList> &rows) {
            QStringList out;
            for (const QVariantList &r : rows)
                out << r.value(1).toString();
            return out;
        };
        QCOMPARE(names(categoryItems(*db, QStringLiteral("Men's"), {}, 2)), (QStringList{"A", "B"}));
        QCOMPARE(names(categoryItems(*db, QStringLiteral("Men's"), QStringLiteral("B"), 2)), QStringList{"C"});
        QCOMPARE(categoryItems(*db, QStringLiteral("Men's"), {}, 5).value(0).size(), itemColumns().size());
    }
};

QTEST_MAIN(TstSaleOrders)
#include "tst_saleorders.moc"
