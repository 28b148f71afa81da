// Entering a new purchase order: which items may join it, the quantity rules, the running
// totals with the two tax formulas and the charge switches, storing it (all or nothing),
// cancelling it, and adding an item to a stored order.
#include "TestSupport.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "store/Values.h"
#include "purchasing/OrderEntry.h"

#include <QtTest>

#include <memory>

using namespace stockora;
using AddResult = OrderEntry::AddResult;

// Registers AddResult as a Qt meta-type so that it can be a QTest data column and a QFETCH target,
// as in quantity_data and unitPrice_data.
Q_DECLARE_METATYPE(OrderEntry::AddResult)

class TstOrderEntry : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> m_folder;
    // Opened anew by each init on the fixture's folder. cleanup resets it before the folder so
    // that the database closes while its folder still exists.
    std::unique_ptr<Database> m_db;
    // Handed to every OrderEntry. The stored OrderDate and Parts.OrderDate are compared against
    // its fixed today(), so the dates in the expected rows do not depend on when the tests run.
    test::FixedClock m_clock;
    // Reset to a default TaxConfig by init. entry() hands it to the OrderEntry at construction, so
    // totals sets formula2 before calling entry().
    TaxConfig m_taxes;

    Database &db() { return *m_db; }
    // Each call builds a separate OrderEntry over the same database, clock and taxes.
    // lineCellsAndTot uses this to keep the running totals of several entries apart.
    std::unique_ptr<OrderEntry> entry() { return std::make_unique<OrderEntry>(db(), m_clock, m_taxes); }
    // Reads the part row by name; every name passed is one that init or the test itself inserted.
    OrderItem item(const QString &name)
    {
        const auto found = OrderItem::read(db(), name);
        // qFatal stops the whole run rather than the test, since no later step can work without
        // the item.
        if (!found)
            qFatal("no item %s", qPrintable(name));
        return *found;
    }
    // "Add To PO" for the item, then its quantity and unit price (the vendor price when none).
    AddResult order(OrderEntry &e, const QString &name, const QString &qty, const QString &price = QString())
    {
        // Re-reads the item each time, so parts inserted in the middle of a test (RETURNED CASE,
        // ITEM n) are found.
        const OrderItem it = item(name);
        // prepare is false when the item's vendor is missing from Vendors. qFail records the
        // failure but does not return, so addLine still runs.
        if (!e.prepare(it))
            QTest::qFail("the item's vendor is not in the vendor table", __FILE__, __LINE__);
        // A null price (the default argument) means the vendor price, written by plainNumber; BOLT
        // then costs 2.5. An empty but non-null "" is passed on as typed and counts as 0.
        return e.addLine(qty, price.isNull() ? plainNumber(it.vendorPrice) : price);
    }
    // Forwards to Database::scalar and gives back the first column of the first row as a QVariant.
    QVariant scalar(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params); }
    // The table name is joined into the SQL text, so only the fixed names these tests use go in.
    int count(const QString &table) { return scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

private slots:
    // Every test starts from a fresh folder and database holding two vendors and seven parts, so
    // no test sees another's orders or counts.
    void init()
    {
        m_folder = std::make_unique<test::ProgramFolderFixture>();
        m_db = std::make_unique<Database>();
        m_db->open(m_folder->database());
        m_taxes = TaxConfig();
        const QString vendor = QStringLiteral("INSERT INTO Vendors (Name, Prov, TPS, TVQ) VALUES (?, ?, ?, ?)");
        // ACME's rates 5 and 10 drive every tax figure below; OTHER has zero rates and is only
        // used as a second vendor.
        db().exec(vendor, {"ACME", "QC", 5, 10});
        db().exec(vendor, {"OTHER", "ON", 0, 0});
        const QString part = QStringLiteral("INSERT INTO Parts (PartName, CatalogNo, Category, Vendor, VendorPrice, "
                                            "InOrder) VALUES (?, ?, ?, ?, ?, ?)");
        // BOLT starts with 5 on order and a vendor price of 2.5; the quantity rows multiply by
        // that price, e.g. 100000000 x 2.5 = 250000000.
        db().exec(part, {"BOLT", "AC-1", "HW", "ACME", 2.5, 5});
        db().exec(part, {"NUT", "AC-2", "HW", "ACME", 1.0, 0});
        db().exec(part, {"SCREW", "OT-1", "HW", "OTHER", 0.5, 0});
        // GHOST's vendor NOWHERE has no Vendors row, which makes prepare refuse it.
        db().exec(part, {"GHOST", "", "", "NOWHERE", 1.0, 0});
        // GEAR's category is PRODUCTS, one of the cases isOrderable refuses.
        db().exec(part, {"GEAR", "AC-9", "PRODUCTS", "ACME", 9.0, 0});
        // SPARE's vendor field holds "Already In Stock" rather than a vendor name.
        db().exec(part, {"SPARE", "", "HW", "Already In Stock", 1.0, 0});
        // LOOSE has an empty vendor.
        db().exec(part, {"LOOSE", "", "HW", "", 1.0, 0});
    }
    void cleanup()
    {
        // The database goes first, then the folder it lives in.
        m_db.reset();
        m_folder.reset();
    }

    // One row per case of isOrderable; only the bought item BOLT passes.
    void orderable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("orderable");
        QTest::newRow("bought item") << "BOLT" << true;
        QTest::newRow("own product") << "GEAR" << false;
        QTest::newRow("already in stock") << "SPARE" << false;
        QTest::newRow("no vendor") << "LOOSE" << false;
    }
    // isOrderable is static and takes the item alone, with no entry or database.
    void orderable()
    {
        QFETCH(QString, name);
        QFETCH(bool, orderable);
        QCOMPARE(OrderEntry::isOrderable(item(name)), orderable);
    }

    // The first column names an item put on the order beforehand; empty means canAdd judges the
    // item against an empty order.
    void canAdd_data()
    {
        QTest::addColumn<QString>("first");  // item already on the order, if any
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty order") << "" << "SCREW" << "OTHER" << true << "";
        QTest::newRow("same vendor") << "BOLT" << "NUT" << "ACME" << true << "";
        // The vendor is compared without regard to letter case: "acme" matches the open ACME
        // order.
        QTest::newRow("vendor letter case") << "BOLT" << "NUT" << "acme" << true << "";
        // The refusal message names the vendor the order is already open for.
        QTest::newRow("other vendor")
            << "BOLT" << "SCREW" << "OTHER" << false
            << "This order is opened for :  ACME .  You can change the vendor to order this part.";
        QTest::newRow("same item twice") << "BOLT" << "BOLT" << "ACME" << false << "Item is already ordered!";
        // The item name is compared without regard to letter case as well: "bolt" is refused once
        // BOLT is on the order.
        QTest::newRow("same item, other case") << "BOLT" << "bolt" << "ACME" << false << "Item is already ordered!";
        // Items that are not orderable are refused without a message; the message is still
        // overwritten with an empty one.
        QTest::newRow("already in stock") << "" << "SPARE" << "Already In Stock" << false << "";
        QTest::newRow("no vendor") << "" << "LOOSE" << "" << false << "";
    }
    void canAdd()
    {
        QFETCH(QString, first);
        QFETCH(QString, name);
        QFETCH(QString, vendor);
        QFETCH(bool, allowed);
        QFETCH(QString, message);
        auto e = entry();
        // The first item must be added, or the test fails before canAdd is judged.
        if (!first.isEmpty())
            QCOMPARE(order(*e, first, QStringLiteral("1")), AddResult::Added);
        // Starting from "untouched" shows that canAdd writes the message out-parameter in every
        // row, even when it allows the item or refuses silently.
        QString said = QStringLiteral("untouched");
        QCOMPARE(e->canAdd(name, vendor, &said), allowed);
        QCOMPARE(said, message);
    }

    // Quantities 0 to 100000000 are accepted; text that is no number is refused like a
    // quantity out of range, and nothing is added. An empty box touches nothing; a wrong
    // quantity still gives the order its number. Nothing is stored before SUBMIT.
    void quantity_data()
    {
        // Each row is run against BOLT at its vendor price of 2.5.
        QTest::addColumn<QString>("qty");
        QTest::addColumn<AddResult>("result");
        // 1 when the entry has taken an order number after the quantity, 0 when it has not.
        QTest::addColumn<int>("numbered");
        QTest::addColumn<QString>("extended");
        QTest::newRow("zero") << "0" << AddResult::Added << 1 << "0";
        // The largest accepted quantity: 100000000 x 2.5 = 250000000, written without exponent.
        QTest::newRow("upper bound") << "100000000" << AddResult::Added << 1 << "250000000";
        QTest::newRow("negative") << "-1" << AddResult::WrongQuantity << 1 << "";
        QTest::newRow("above bound") << "100000001" << AddResult::WrongQuantity << 1 << "";
        // Empty and blank boxes return EmptyQuantity and take no number, unlike a wrong quantity.
        QTest::newRow("empty") << "" << AddResult::EmptyQuantity << 0 << "";
        QTest::newRow("blank") << "   " << AddResult::EmptyQuantity << 0 << "";
        QTest::newRow("not a number") << "abc" << AddResult::WrongQuantity << 1 << "";
        QTest::newRow("a word for a number") << "ten" << AddResult::WrongQuantity << 1 << "";
        // Trailing text makes the whole box refused; leading digits are not picked out.
        QTest::newRow("leading digits") << "3 boxes" << AddResult::WrongQuantity << 1 << "";
        // Decimal quantities are accepted: 1.5 x 2.5 = 3.75.
        QTest::newRow("decimal") << "1.5" << AddResult::Added << 1 << "3.75";
        // Surrounding blanks are dropped: 4 x 2.5 = 10.
        QTest::newRow("blanks around") << " 4 " << AddResult::Added << 1 << "10";
    }
    void quantity()
    {
        QFETCH(QString, qty);
        QFETCH(AddResult, result);
        QFETCH(int, numbered);
        QFETCH(QString, extended);
        auto e = entry();
        QCOMPARE(order(*e, QStringLiteral("BOLT"), qty), result);
        // hasOrderRow follows whether a number was taken, not whether a line was added.
        QCOMPARE(e->hasOrderRow(), numbered == 1);
        // Whatever the result, no Orders row exists before submit.
        QCOMPARE(count(QStringLiteral("Orders")), 0);
        QCOMPARE(e->lines().size(), extended.isEmpty() ? 0 : 1);
        if (!extended.isEmpty())
            QCOMPARE(e->lines().first().extended, extended);
        // The message texts are checked here, since these rows are the ones that produce them.
        QCOMPARE(OrderEntry::messageFor(AddResult::EmptyQuantity), QStringLiteral("Quantity !?"));
        QCOMPARE(OrderEntry::messageFor(AddResult::WrongQuantity), QStringLiteral("Wrong quantity"));
        // With no lines, Tot shows a bare "0". Otherwise it shows formatAmount of the extended
        // price, e.g. "10" is shown as formatAmount(10.0).
        QCOMPARE(e->amountText(OrderEntry::Tot), extended.isEmpty() ? QStringLiteral("0") : formatAmount(extended.toDouble()));
    }

    // A unit price that is no number is refused and adds nothing; an empty one counts 0.
    void unitPrice_data()
    {
        // unitPrice always orders 10 BOLT, so each extended price is 10 times the typed price.
        QTest::addColumn<QString>("price");
        QTest::addColumn<AddResult>("result");
        QTest::addColumn<QString>("extended");
        // 10 x 0.575 = 5.75.
        QTest::newRow("number") << "0.575" << AddResult::Added << "5.75";
        QTest::newRow("empty") << "" << AddResult::Added << "0";
        // A negative price is taken as a credit line: 10 x -2 = -20.
        QTest::newRow("negative credit") << "-2" << AddResult::Added << "-20";
        QTest::newRow("not a number") << "abc" << AddResult::WrongUnitPrice << "";
        // A trailing sign makes the price refused rather than read as 2.5.
        QTest::newRow("leading digits") << "2.5$" << AddResult::WrongUnitPrice << "";
    }
    void unitPrice()
    {
        QFETCH(QString, price);
        QFETCH(AddResult, result);
        QFETCH(QString, extended);
        auto e = entry();
        QCOMPARE(order(*e, QStringLiteral("BOLT"), QStringLiteral("10"), price), result);
        QCOMPARE(e->lines().size(), extended.isEmpty() ? 0 : 1);
        if (!extended.isEmpty())
            QCOMPARE(e->lines().first().extended, extended);
        else
            QVERIFY(e->hasPreparedItem()); // the line can still be given a price
        QCOMPARE(OrderEntry::messageFor(AddResult::WrongUnitPrice), QStringLiteral("Wrong unit price"));
    }

    // Checks each cell of one line, the running net, and the cases of very small and empty prices.
    void lineCellsAndTot()
    {
        auto e = entry();
        QCOMPARE(order(*e, QStringLiteral("BOLT"), QStringLiteral("3"), QStringLiteral("2.5")), AddResult::Added);
        const EntryLine l = e->lines().first();
        // The description cell carries the part's Category (HW). The unit price and quantity are
        // written plainly as "2.5" and "3", and the extended price 3 x 2.5 as "7.5".
        QCOMPARE(QStringList({l.part, l.catalogNo, l.description, l.unitPrice, l.quantity, l.extended}),
                 QStringList({"BOLT", "AC-1", "HW", "2.5", "3", "7.5"}));
        // onOrderBefore keeps BOLT's InOrder of 5 as it was before this order.
        QCOMPARE(l.onOrderBefore, 5.0);
        // Amounts are shown with two decimals ("7.50") while the line cell is plain ("7.5").
        QCOMPARE(e->amountText(OrderEntry::Tot), QStringLiteral("7.50"));

        // The running net adds the unrounded extended prices: 0.005 twice is 0.01, not 0.02.
        auto small = entry();
        // Two different items are used because the same item twice is refused.
        order(*small, QStringLiteral("BOLT"), QStringLiteral("1"), QStringLiteral("0.005"));
        order(*small, QStringLiteral("NUT"), QStringLiteral("1"), QStringLiteral("0.005"));
        QCOMPARE(small->amountText(OrderEntry::Tot), QStringLiteral("0.01"));
        // An empty unit price counts 0.
        auto free = entry();
        order(*free, QStringLiteral("NUT"), QStringLiteral("4"), QStringLiteral(""));
        // An empty price is written back into the line as "0".
        QCOMPARE(free->lines().first().unitPrice, QStringLiteral("0"));
        // A net of zero gives zero taxes, so the grand total is 0.00 even with ACME's rates.
        QCOMPARE(free->amountText(OrderEntry::GrandTotal), QStringLiteral("0.00"));
    }

    // The first quantity gives the order its number; the row is written by SUBMIT alone, so an
    // entry that never gets there (a crash, a kill) leaves no empty order behind, and its number
    // is not given again.
    void orderNumberOnFirstQuantity()
    {
        // This row fixes the highest stored number, so the new entry must take the one after it.
        db().exec(QStringLiteral("INSERT INTO Orders (PO, VendorName) VALUES ('P.O. 1', 'ACME')"));
        // The highest OrderNo now stored, i.e. the number of the row just inserted.
        const qint64 stored = scalar(QStringLiteral("SELECT max(OrderNo) FROM Orders")).toLongLong();
        qint64 abandoned = 0;
        {
            auto e = entry();
            QVERIFY(!e->hasOrderRow());
            order(*e, QStringLiteral("BOLT"), QStringLiteral("1"));
            QVERIFY(e->hasOrderRow());
            // The number is taken on the first quantity as the highest stored number plus one.
            QCOMPARE(e->orderNo(), stored + 1);
            // The default PO text is "P.O. " followed by the order number.
            QCOMPARE(e->defaultPo(), QStringLiteral("P.O. %1").arg(e->orderNo()));
            // today() comes from the fixed clock, not the system date.
            QCOMPARE(e->today(), QDate(2026, 3, 15));
            order(*e, QStringLiteral("NUT"), QStringLiteral("1"));
            // Later lines keep the number taken by the first.
            QCOMPARE(e->orderNo(), stored + 1);
            // Only the row inserted at the start is there; taking a number writes nothing.
            QCOMPARE(count(QStringLiteral("Orders")), 1);
            abandoned = e->orderNo();
        } // gone without SUBMIT or CANCEL, as a killed program goes
        QCOMPARE(count(QStringLiteral("Orders")), 1);
        auto next = entry();
        order(*next, QStringLiteral("BOLT"), QStringLiteral("2"));
        // The abandoned number is not given again: the next entry gets abandoned + 1, although no
        // row holds abandoned.
        QCOMPARE(next->orderNo(), abandoned + 1);
        // submit returns the number under which it stored the order.
        QCOMPARE(next->submit({QStringLiteral("PO-2"), {}, {}, m_clock.today(), m_clock.today()}), abandoned + 1);
        QCOMPARE(scalar(QStringLiteral("SELECT PO FROM Orders WHERE OrderNo = ?"), {abandoned + 1}).toString(), QStringLiteral("PO-2"));
        // A row written without a number is numbered after the ones taken.
        QCOMPARE(db().insert(QStringLiteral("INSERT INTO Orders (PO) VALUES ('X')"), {}, QStringLiteral("OrderNo")), abandoned + 2);
    }

    // The empty rows an older program left behind are removed; a real order of the same look
    // (with a line, or paid) stays.
    void abandonedOrdersRemoved()
    {
        // Five rows share the PO 'P.O.': two empty, one with a detail line, one with Paid 5, and
        // one with a vendor name. The two empty ones are the ones counted as removed.
        db().exec(QStringLiteral("INSERT INTO Orders (PO) VALUES ('P.O.')"));
        db().exec(QStringLiteral("INSERT INTO Orders (PO) VALUES ('P.O.')"));
        const qint64 withLine = db().insert(QStringLiteral("INSERT INTO Orders (PO) VALUES ('P.O.')"), {}, QStringLiteral("OrderNo"));
        db().exec(QStringLiteral("INSERT INTO OrderDetails (OrderID, Part, Qty) VALUES (?, 'BOLT', 1)"), {withLine});
        db().exec(QStringLiteral("INSERT INTO Orders (PO, Paid) VALUES ('P.O.', 5)"));
        db().exec(QStringLiteral("INSERT INTO Orders (PO, VendorName) VALUES ('P.O.', 'ACME')"));
        // Returns how many rows it deleted.
        QCOMPARE(OrderEntry::removeAbandonedOrders(db()), 2);
        // The row with a detail line, the paid row and the row naming ACME stay.
        QCOMPARE(count(QStringLiteral("Orders")), 3);
        // A second run finds nothing, so the cleanup can be run repeatedly.
        QCOMPARE(OrderEntry::removeAbandonedOrders(db()), 0);
    }

    // TOT 100 with rates 5 and 10: formula 1 taxes both on the net, any other value taxes
    // the second on net plus first tax. Every figure keeps its sign: a credit lowers the net,
    // its taxes and the total.
    void totals_data()
    {
        // Copied into m_taxes.formula2: true taxes both rates on the net, false taxes the second
        // on the net plus the first tax.
        QTest::addColumn<bool>("bothOnNet");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("grand");
        QTest::newRow("formula 1") << true << "100" << "5.00" << "10.00" << "115.00";
        // 5% of 100 = 5.00; 10% of (100 + 5) = 10.50; 100 + 5 + 10.50 = 115.50.
        QTest::newRow("formula 0") << false << "100" << "5.00" << "10.50" << "115.50";
        // 5% of -10 = -0.50; 10% of (-10 - 0.50) = -1.05; the total is -11.55.
        QTest::newRow("negative net") << false << "-10" << "-0.50" << "-1.05" << "-11.55";
        // With both rates on the net, the second tax is 10% of -10 = -1.00, giving a total of
        // -11.50.
        QTest::newRow("negative net, formula 1") << true << "-10" << "-0.50" << "-1.00" << "-11.50";
    }
    void totals()
    {
        QFETCH(bool, bothOnNet);
        QFETCH(QString, price);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, grand);
        // Must be set before entry() builds the OrderEntry.
        m_taxes.formula2 = bothOnNet;
        auto e = entry();
        order(*e, QStringLiteral("BOLT"), QStringLiteral("1"), price);
        QCOMPARE(e->amountText(OrderEntry::FirstTaxAmount), first);
        QCOMPARE(e->amountText(OrderEntry::SecondTaxAmount), second);
        QCOMPARE(e->amountText(OrderEntry::GrandTotal), grand);
    }

    // Lines of 5.75, 7.50 and a credit of -20.00: the shown figures and the stored row add up.
    void creditLineSignedTotals()
    {
        // Uses the default TaxConfig, which taxes the second rate on net plus first tax, as the
        // 115.50 in missingVendorRefused shows.
        auto e = entry();
        QCOMPARE(order(*e, QStringLiteral("BOLT"), QStringLiteral("10"), QStringLiteral("0.575")), AddResult::Added);
        QCOMPARE(order(*e, QStringLiteral("NUT"), QStringLiteral("3"), QStringLiteral("2.5")), AddResult::Added);
        // An ACME part inserted during the entry; order() reads it fresh, with no catalog number
        // or category.
        db().exec(QStringLiteral("INSERT INTO Parts (PartName, Vendor, VendorPrice) VALUES ('RETURNED CASE', 'ACME', 20)"));
        QCOMPARE(order(*e, QStringLiteral("RETURNED CASE"), QStringLiteral("1"), QStringLiteral("-20")), AddResult::Added);
        QStringList shown;
        for (auto a : {OrderEntry::Tot, OrderEntry::FirstTaxAmount, OrderEntry::SecondTaxAmount, OrderEntry::GrandTotal})
            shown << e->amountText(a);
        // Net 5.75 + 7.50 - 20 = -6.75; first 5% = -0.3375 shown -0.34; second 10% of -7.0875 =
        // -0.70875 shown -0.71; total -7.80.
        QCOMPARE(shown, QStringList({"-6.75", "-0.34", "-0.71", "-7.80"}));
        const qint64 no = e->submit({QStringLiteral("PO-1"), {}, {}, m_clock.today(), m_clock.today()});
        QSqlQuery o = db().exec(QStringLiteral("SELECT Net, TPS, TVQ, Shipping, Handling, Discount, Total FROM Orders "
                                               "WHERE OrderNo = ?"),
                                {no});
        QVERIFY(o.next());
        QCOMPARE(formatAmount(o.value(6).toDouble()), QStringLiteral("-7.80"));
        // The stored Net, the two taxes, Shipping and Handling, less Discount, round to the same
        // Total as the one stored.
        QCOMPARE(formatAmount(o.value(0).toDouble() + o.value(1).toDouble() + o.value(2).toDouble() + o.value(3).toDouble()
                              + o.value(4).toDouble() - o.value(5).toDouble()),
                 QStringLiteral("-7.80"));
    }

    // An item whose vendor is not in the vendor table starts no order: no rates, no vendor data.
    void missingVendorRefused()
    {
        auto e = entry();
        // Refused at prepare: the entry takes no vendor and keeps no prepared item.
        QVERIFY(!e->prepare(item(QStringLiteral("GHOST"))));
        QVERIFY(!e->hasVendor());
        QVERIFY(!e->hasPreparedItem());
        // With nothing prepared, even a valid quantity returns WrongQuantity and adds no line.
        QCOMPARE(e->addLine(QStringLiteral("1"), QStringLiteral("100")), AddResult::WrongQuantity);
        QVERIFY(e->lines().isEmpty());
        QCOMPARE(OrderEntry::vendorMissingMessage(QStringLiteral("NOWHERE")),
                 QStringLiteral("The vendor NOWHERE is not in the vendor list. Choose the item's vendor in the vendor "
                                "window first."));
        // The next item, of a vendor that exists, starts the order.
        QVERIFY(e->prepare(item(QStringLiteral("BOLT"))));
        // Once BOLT of ACME is prepared, a line of 100 gives 5 + 10.50 in taxes, 115.50 in all.
        QCOMPARE(e->addLine(QStringLiteral("1"), QStringLiteral("100")), AddResult::Added);
        QCOMPARE(e->amountText(OrderEntry::GrandTotal), QStringLiteral("115.50"));
    }

    // Clicks on the charge labels after a line of 100 (formula 0, rates 5 and 10). "charges=a|b|c"
    // stands for the three entry boxes being committed.
    void chargeSwitches_data()
    {
        // Each step is either a charge name to toggle, in order, or a "charges=" commit of the
        // shipping, handling and discount boxes.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("onOff"); // first, second, shipping, handling, discount: 1 on
        QTest::addColumn<QStringList>("amounts"); // first, second, shipping, handling, discount, grand
        // An entry starts with both taxes on and the three charges off.
        QTest::newRow("start") << QStringList{} << "11000"
                               << QStringList{"5.00", "10.50", "0", "0", "0", "115.50"};
        // Turning the first tax off also turns the second off, so the grand total is the net of
        // 100.
        QTest::newRow("first off zeroes both") << QStringList{"first"} << "00000"
                                               << QStringList{"0", "0", "0", "0", "0", "100.00"};
        // Turning the first tax on again leaves the second off: 100 + 5 = 105.
        QTest::newRow("first on again alone") << QStringList{"first", "first"} << "10000"
                                              << QStringList{"5.00", "0", "0", "0", "0", "105.00"};
        // Turning the second tax on also turns the first on.
        QTest::newRow("second on turns first on") << QStringList{"first", "second"} << "11000"
                                                  << QStringList{"5.00", "10.50", "0", "0", "0", "115.50"};
        QTest::newRow("second off") << QStringList{"second"} << "10000"
                                    << QStringList{"5.00", "0", "0", "0", "0", "105.00"};
        // 100 + 5 + 10.50 + 12.50 + 3 - 7 = 124.00.
        QTest::newRow("charges")
            << QStringList{"shipping", "handling", "discount", "charges=12.5|3|7"} << "11111"
            << QStringList{"5.00", "10.50", "12.50", "3.00", "7.00", "124.00"};
        // A negative discount is subtracted, so it adds: 100 + 15.50 + 7 = 122.50.
        QTest::newRow("negative discount adds")
            << QStringList{"discount", "charges=||-7"} << "11001"
            << QStringList{"5.00", "10.50", "0", "0", "-7.00", "122.50"};
        // Switching shipping off shows it as 0 although 12.5 was committed: 100 + 15.50 + 3 =
        // 118.50.
        QTest::newRow("charge off zeroes it")
            << QStringList{"shipping", "handling", "charges=12.5|3|", "shipping"} << "11010"
            << QStringList{"5.00", "10.50", "0", "3.00", "0", "118.50"};
        // a charge that is no number is refused and changes nothing
        QTest::newRow("shipping that is no number")
            << QStringList{"shipping", "charges=12.5|3|7", "charges=abc|3|7"} << "11100"
            << QStringList{"5.00", "10.50", "12.50", "0", "0", "128.00"};
        // With all three charges off, the committed boxes change nothing.
        QTest::newRow("box of a charge that is off is ignored")
            << QStringList{"charges=12.5|3|7"} << "11000"
            << QStringList{"5.00", "10.50", "0", "0", "0", "115.50"};
    }
    void chargeSwitches()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, onOff);
        QFETCH(QStringList, amounts);
        auto e = entry();
        // A single line of 100, so every tax and charge is easy to follow.
        order(*e, QStringLiteral("BOLT"), QStringLiteral("1"), QStringLiteral("100"));
        const QStringList names = {"first", "second", "shipping", "handling", "discount"};
        for (const QString &step : steps) {
            if (step.startsWith(QLatin1String("charges="))) {
                // mid(8) drops "charges="; split always yields three fields here, empty ones
                // standing for blank boxes.
                const QStringList v = step.mid(8).split(QLatin1Char('|'));
                // setCharges must be false exactly in the rows whose step contains "abc".
                QCOMPARE(e->setCharges(v[0], v[1], v[2]), !step.contains(QLatin1String("abc")));
            } else {
                // The position in names is cast to Charge, which takes the Charge values 0 to 4 to
                // run first, second, shipping, handling, discount, as the isOn loop below does
                // too.
                e->toggle(OrderEntry::Charge(names.indexOf(step)));
            }
        }
        QString shownOnOff;
        for (int c = 0; c < 5; ++c)
            shownOnOff += e->isOn(OrderEntry::Charge(c)) ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(shownOnOff, onOff);
        QStringList shown;
        for (auto a : {OrderEntry::FirstTaxAmount, OrderEntry::SecondTaxAmount, OrderEntry::ShippingAmount,
                       OrderEntry::HandlingAmount, OrderEntry::DiscountAmount, OrderEntry::GrandTotal})
            shown << e->amountText(a);
        QCOMPARE(shown, amounts);
    }

    // 5 on order, 10 ordered: 15 after "SUBMIT", with another item ordered before it.
    void submitStoresEverything()
    {
        auto e = entry();
        // 2 x 1.25 = 2.5 and 10 x 2.5 = 25, giving a net of 27.50; the shipping of 4 is switched
        // on and committed.
        QCOMPARE(order(*e, QStringLiteral("NUT"), QStringLiteral("2"), QStringLiteral("1.25")), AddResult::Added);
        QCOMPARE(order(*e, QStringLiteral("BOLT"), QStringLiteral("10"), QStringLiteral("2.5")), AddResult::Added);
        e->toggle(OrderEntry::Shipping);
        QVERIFY(e->setCharges(QStringLiteral("4"), QString(), QString()));
        const qint64 no = e->orderNo();
        const QDate shipDate(2026, 4, 1);
        QCOMPARE(e->submit({QStringLiteral("PO-77"), QStringLiteral("VS-1"), QStringLiteral("Truck"), m_clock.today(),
                            shipDate}),
                 no);
        // After submit the entry holds no order number and no lines, ready for a new order.
        QVERIFY(!e->hasOrderRow());
        QVERIFY(e->lines().isEmpty());

        // Reads back every header field that submit writes for this order number.
        QSqlQuery o = db().exec(QStringLiteral("SELECT PO, VendorName, VendorSales, ShipMet, OrderDate, ShipDate, Net, "
                                               "TPS, TVQ, Shipping, Handling, Discount, Total, Balance, Paid "
                                               "FROM Orders WHERE OrderNo = ?"),
                                {no});
        QVERIFY(o.next());
        QStringList row;
        for (int i = 0; i < 15; ++i)
            row << o.value(i).toString();
        // Net 27.50, first tax 1.38 (1.375 shown rounded), second (27.50 + 1.38) x 10% = 2.89.
        QCOMPARE(row, QStringList({"PO-77", "ACME", "VS-1", "Truck", "2026-03-15", "2026-04-01", "27.5", "1.38",
                                   "2.89", "4", "0", "0", "35.77", "0", "0"}));

        QSqlQuery d = db().exec(QStringLiteral("SELECT OrderID, Part, CatalogNo, Description, UnitPrice, Qty, ExtPrice "
                                               "FROM OrderDetails ORDER BY rowid"));
        QStringList lines;
        while (d.next()) {
            QStringList cells;
            for (int i = 0; i < 7; ++i)
                cells << d.value(i).toString();
            lines << cells.join(QLatin1Char('|'));
        }
        // Detail rows keep the order of entry (NUT first), carry the order number, and store plain
        // numbers such as 2.5 and 25.
        QCOMPARE(lines, QStringList({QStringLiteral("%1|NUT|AC-2|HW|1.25|2|2.5").arg(no),
                                     QStringLiteral("%1|BOLT|AC-1|HW|2.5|10|25").arg(no)}));

        // BOLT goes from 5 to 15 on order and NUT from 0 to 2; both get the order number and the
        // order date.
        for (const auto &[name, inOrder] : {std::pair{"BOLT", 15}, std::pair{"NUT", 2}}) {
            QSqlQuery p = db().exec(QStringLiteral("SELECT InOrder, OrderNo, OrderDate FROM Parts WHERE PartName = ?"),
                                    {QString::fromLatin1(name)});
            QVERIFY(p.next());
            QCOMPARE(p.value(0).toInt(), inOrder);
            QCOMPARE(p.value(1).toLongLong(), no);
            QCOMPARE(p.value(2).toString(), QStringLiteral("2026-03-15"));
        }
        // A part not on the order keeps its InOrder.
        QCOMPARE(scalar(QStringLiteral("SELECT InOrder FROM Parts WHERE PartName = 'SCREW'")).toInt(), 0);
    }

    void emptyHeaderBecomesNa_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "" << "N/A";
        QTest::newRow("blank") << "  " << "N/A";
        QTest::newRow("typed") << "X-1" << "X-1";
    }
    void emptyHeaderBecomesNa()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto e = entry();
        order(*e, QStringLiteral("BOLT"), QStringLiteral("1"));
        // The same typed text goes into PO, vendor sales and ship method; empty or blank text is
        // stored as "N/A" in all three.
        const qint64 no = e->submit({typed, typed, typed, m_clock.today(), m_clock.today()});
        QSqlQuery o = db().exec(QStringLiteral("SELECT PO, VendorSales, ShipMet FROM Orders WHERE OrderNo = ?"), {no});
        QVERIFY(o.next());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(o.value(i).toString(), stored);
    }

    // A failure on the second item leaves the database as before "SUBMIT"; the entry keeps
    // its lines so that the operator can try again.
    void submitIsAllOrNothing()
    {
        // A trigger refuses updates of NUT's Parts row, so submit fails after BOLT's line has gone
        // through.
        test::refuseWrites(db(), QStringLiteral("refuse_nut"), QStringLiteral("BEFORE UPDATE ON Parts"), QStringLiteral("refused"), QStringLiteral("NEW.PartName = 'NUT'"));
        auto e = entry();
        order(*e, QStringLiteral("BOLT"), QStringLiteral("10"));
        order(*e, QStringLiteral("NUT"), QStringLiteral("2"));
        const qint64 no = e->orderNo();
        // The database failure comes out of submit as a DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, e->submit({QStringLiteral("PO-1"), {}, {}, m_clock.today(), m_clock.today()}));
        // Every write of the failed submit is undone: no details, BOLT back at 5 on order with no
        // order number, and no Orders row.
        QCOMPARE(count(QStringLiteral("OrderDetails")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT InOrder FROM Parts WHERE PartName = 'BOLT'")).toInt(), 5);
        QCOMPARE(scalar(QStringLiteral("SELECT OrderNo FROM Parts WHERE PartName = 'BOLT'")).toInt(), 0);
        QCOMPARE(count(QStringLiteral("Orders")), 0);
        QCOMPARE(e->lines().size(), 2);
        // The entry keeps its order number as well as its lines.
        QVERIFY(e->hasOrderRow());

        test::allowWrites(db(), QStringLiteral("refuse_nut"), QStringLiteral("Parts"));
        // Once the trigger is dropped, the same entry submits under the same number.
        QCOMPARE(e->submit({QStringLiteral("PO-1"), {}, {}, m_clock.today(), m_clock.today()}), no);
        QCOMPARE(count(QStringLiteral("OrderDetails")), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT InOrder FROM Parts WHERE PartName = 'BOLT'")).toInt(), 15);
    }

    void cancelDeletesOrderRow()
    {
        auto e = entry();
        order(*e, QStringLiteral("BOLT"), QStringLiteral("10"));
        // cancelOrder drops the lines and the vendor, and leaves no Orders row and no change to
        // InOrder.
        e->cancelOrder();
        QCOMPARE(count(QStringLiteral("Orders")), 0);
        QVERIFY(!e->hasVendor());
        QVERIFY(e->lines().isEmpty());
        QCOMPARE(scalar(QStringLiteral("SELECT InOrder FROM Parts WHERE PartName = 'BOLT'")).toInt(), 5);
    }

    void fiftyLinesAtMost()
    {
        // One part more than MaxLines, so the last one can be refused.
        for (int i = 0; i < OrderEntry::MaxLines + 1; ++i)
            db().exec(QStringLiteral("INSERT INTO Parts (PartName, Vendor, VendorPrice) VALUES (?, 'ACME', 1)"),
                      {QStringLiteral("ITEM %1").arg(i)});
        auto e = entry();
        for (int i = 0; i < OrderEntry::MaxLines; ++i)
            QCOMPARE(order(*e, QStringLiteral("ITEM %1").arg(i), QStringLiteral("1")), AddResult::Added);
        // The line after MaxLines is refused with WrongQuantity, and no line is added.
        QCOMPARE(order(*e, QStringLiteral("ITEM 50"), QStringLiteral("1")), AddResult::WrongQuantity);
        QCOMPARE(e->lines().size(), OrderEntry::MaxLines);
        // Fifty lines of 1 x 1 give a Tot of 50.00.
        QCOMPARE(e->amountText(OrderEntry::Tot), QStringLiteral("50.00"));
    }

    // "ADD to Order" on a stored order of ACME that holds a BOLT line.
    void addToStoredOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("message");
        QTest::newRow("other vendor") << "SCREW" << false
                                      << "To add to this order, You must change the vendor to: ACME";
        QTest::newRow("already ordered") << "BOLT" << false << "This item is already ordered.";
        QTest::newRow("already ordered, other case") << "bolt" << false << "This item is already ordered.";
        QTest::newRow("new line") << "NUT" << true << "";
    }
    void addToStoredOrder()
    {
        QFETCH(QString, name);
        QFETCH(bool, added);
        QFETCH(QString, message);
        // Stored order 7 of ACME holds a BOLT line; the NUT line belongs to order 8, so it must
        // not count as already ordered on 7.
        db().exec(QStringLiteral("INSERT INTO Orders (OrderNo, PO, VendorName) VALUES (7, 'P.O. 7', 'ACME')"));
        db().exec(QStringLiteral("INSERT INTO OrderDetails (OrderID, Part, Qty) VALUES (7, 'BOLT', 3)"));
        db().exec(QStringLiteral("INSERT INTO OrderDetails (OrderID, Part, Qty) VALUES (8, 'NUT', 3)"));
        auto e = entry();
        // The item is read under its upper-case name, then given the name as written, so the
        // case-insensitive check is the one exercised.
        OrderItem it = item(name.toUpper());
        it.name = name;
        QString said = QStringLiteral("untouched");
        // Returns true only when the line is added; the message is written in every row.
        QCOMPARE(e->addToStoredOrder(7, it, &said), added);
        QCOMPARE(said, message);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM OrderDetails WHERE OrderID = 7")).toInt(), added ? 2 : 1);
        if (added) {
            QSqlQuery d = db().exec(QStringLiteral("SELECT Part, CatalogNo, Description, UnitPrice, Qty, ExtPrice "
                                                   "FROM OrderDetails WHERE OrderID = 7 AND Part = 'NUT'"));
            QVERIFY(d.next());
            QStringList cells;
            for (int i = 0; i < 6; ++i)
                cells << d.value(i).toString();
            // The new line takes NUT's catalog number, category and vendor price of 1, with a
            // quantity and extended price of 0.
            QCOMPARE(cells, QStringList({"NUT", "AC-2", "HW", "1", "0", "0"}));
        }
        // Adding to a stored order leaves NUT's InOrder at 0.
        QCOMPARE(scalar(QStringLiteral("SELECT InOrder FROM Parts WHERE PartName = 'NUT'")).toInt(), 0);
    }

    void addToMissingStoredOrder()
    {
        auto e = entry();
        try {
            (void)e->addToStoredOrder(99, item(QStringLiteral("NUT")));
            QFAIL("added to an order that does not exist");
        } catch (const DbError &error) {
            QCOMPARE(error.kind(), DbError::NoCurrentRow);
        }
        // The failed call writes no detail row.
        QCOMPARE(count(QStringLiteral("OrderDetails")), 0);
    }
};

// Builds main with a QCoreApplication and no GUI, running every private slot as a test.
QTEST_GUILESS_MAIN(TstOrderEntry)
#include "tst_orderentry.moc"
