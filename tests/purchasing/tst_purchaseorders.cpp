// Purchase orders as data: the lifecycle with what each transition writes, the detail grid
// of a known order, the states a selection shows, the recomputation after a line or charge
// change with both tax formulas, and what receiving and cancelling do to the items.
#include "Golden.h"
#include "PurchaseOrderData.h"

#include <limits>
#include "purchasing/OrderEntry.h"
#include "purchasing/OrderTotals.h"
#include "purchasing/PurchaseOrders.h"

#include <QSqlQuery>

using namespace stockora;
using Result = OrderResult;

// Registers both types with Qt's meta-type system so they can serve as QTest data columns and be
// read back with QFETCH.
Q_DECLARE_METATYPE(stockora::OrderResult)
Q_DECLARE_METATYPE(QList<stockora::test::PoLine>)

class TestPurchaseOrders : public QObject, public test::PurchaseOrderData
{
    Q_OBJECT
    const QDate today{2026, 3, 15};

    // Builds the tax settings the tests hand to PurchaseOrders. formula2 follows secondOnNet: true
    // taxes the second tax on the net alone, false on the net plus the first tax. The recompute
    // rows show this on a net of 110.00, giving 11.00 against 11.55.
    TaxConfig taxes(bool secondOnNet = false)
    {
        TaxConfig t;
        t.formula2 = secondOnNet;
        t.name1 = QStringLiteral("GST");
        t.name2 = QStringLiteral("PST");
        return t;
    }

    // The fields a transition may write, in a fixed order; "gone" once the row is deleted.
    QMap<QString, QString> snapshot(qint64 orderNo)
    {
        QMap<QString, QString> s;
        // The selected columns must stay in the same order as the `all` list below, because values
        // are read back by position.
        QSqlQuery q = db->exec(QStringLiteral("SELECT Net, TPS, TVQ, Shipping, Total, Balance, Paid, Received, RecDate, "
                                              "OrderComplet, InvoiceNo, TermDate, Note FROM Orders WHERE OrderNo = ?"),
                               {orderNo});
        // A deleted order yields a single "00" entry that diff recognises as "gone", instead of an
        // empty map that would read as every field blanked.
        if (!q.next())
            return {{QStringLiteral("00"), QStringLiteral("gone")}};
        // The first seven columns are money and pass through formatAmount, so floating-point noise
        // never shows as a change. The rest are compared as their raw text.
        const QStringList money{"Net", "TPS", "TVQ", "Shipping", "Total", "Balance", "Paid"};
        const QStringList all{"Net", "TPS", "TVQ", "Shipping", "Total", "Balance", "Paid", "Received", "RecDate",
                              "OrderComplet", "InvoiceNo", "TermDate", "Note"};
        // Keys carry a two-digit index, so the QMap sorts them in column order: i = 4 gives "04
        // Total". diff strips the first three characters to recover the name.
        for (int i = 0; i < all.size(); ++i)
            s.insert(QStringLiteral("%1 %2").arg(i, 2, 10, QLatin1Char('0')).arg(all[i]),
                     i < money.size() ? formatAmount(q.value(i).toDouble()) : q.value(i).toString());
        return s;
    }
    // Lists every field whose text changed, as "name: old -> new" joined by "; ", in column order.
    // It returns an empty string when nothing changed and "gone" when the order was deleted, which
    // is the form the lifecycle "writes" column expects.
    static QString diff(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
    {
        // Checked first, so a deletion reports "gone" rather than thirteen fields changing to
        // nothing.
        if (after.contains(QStringLiteral("00")) && after.value(QStringLiteral("00")) == QLatin1String("gone"))
            return QStringLiteral("gone");
        QStringList out;
        // Only the keys of `after` are walked, and a key missing from `before` compares as an
        // empty string.
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key()) != it.value())
                out << QStringLiteral("%1: %2 -> %3").arg(it.key().mid(3), before.value(it.key()), it.value());
        return out.join(QStringLiteral("; "));
    }

private slots:
    // QtTest calls init before every data row, so each row starts from a freshly opened database.
    void init() { openDatabase(); }
    // Both handles are reset after each row, db before folder, so no row sees another row's
    // writes.
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    // Every transition from every state it may meet: the result and the Orders fields written.
    void lifecycle_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("action");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QString>("writes");
        // Receiving flips Received from 0 to -1 and stamps RecDate with `today`, for both
        // confirmed and paid orders.
        const QString received = QStringLiteral("Received: 0 -> -1; RecDate:  -> 2026-03-15");
        // BOLT goes from 4 to 8 at 2.50, so the net rises by 10.00 to 110.00. TPS is 5% of 110.00,
        // which is 5.50. TVQ is 10% of 115.50, which is 11.55. The total is 127.05. The trailing
        // "; " lets rows either chop it or append a Balance change.
        const QString corrected = QStringLiteral("Net: 100.00 -> 110.00; TPS: 5.00 -> 5.50; TVQ: 10.50 -> 11.55; Total: 115.50 -> 127.05; ");
        // Confirming writes the total into Balance. An open order holds a balance of 0.00 until
        // then.
        QTest::newRow("open: CONFIRM") << "open" << "confirm" << Result::Done << "Balance: 0.00 -> 115.50";
        QTest::newRow("confirmed: CONFIRM") << "confirmed" << "confirm" << Result::Refused << "";
        QTest::newRow("paid: CONFIRM") << "paid" << "confirm" << Result::Refused << "";
        QTest::newRow("open: Received") << "open" << "receive" << Result::Refused << "";
        QTest::newRow("confirmed: Received") << "confirmed" << "receive" << Result::Done << received;
        QTest::newRow("paid: Received") << "paid" << "receive" << Result::Done << received;
        QTest::newRow("received: Received") << "received" << "receive" << Result::Refused << "";
        QTest::newRow("open: Completed") << "open" << "complete" << Result::Refused << "";
        QTest::newRow("confirmed: Completed") << "confirmed" << "complete" << Result::Refused << "";
        QTest::newRow("received: Completed") << "received" << "complete" << Result::Done << "OrderComplet: 0 -> -1";
        QTest::newRow("completed: Completed") << "completed" << "complete" << Result::Refused << "";
        // Cancelling deletes the Orders row, so the snapshot reports "gone".
        QTest::newRow("open: Cancel") << "open" << "cancel" << Result::Done << "gone";
        QTest::newRow("confirmed: Cancel") << "confirmed" << "cancel" << Result::Done << "gone";
        // Deleting an order with payments would lose the record of the money paid.
        QTest::newRow("paid: Cancel") << "paid" << "cancel" << Result::Refused << "";
        QTest::newRow("received: Cancel") << "received" << "cancel" << Result::Refused << "";
        QTest::newRow("completed: Cancel") << "completed" << "cancel" << Result::Refused << "";
        // An invoice number may still be set on a received order; only a completed order refuses
        // it.
        QTest::newRow("open: invoice number") << "open" << "invoice" << Result::Done << "InvoiceNo:  -> INV-9";
        QTest::newRow("received: invoice number") << "received" << "invoice" << Result::Done << "InvoiceNo:  -> INV-9";
        QTest::newRow("completed: invoice number") << "completed" << "invoice" << Result::Refused << "";
        // An empty invoice number is refused, not written as a blank.
        QTest::newRow("open: empty invoice number") << "open" << "no invoice" << Result::Refused << "";
        QTest::newRow("received: term date") << "received" << "termdate" << Result::Done << "TermDate:  -> 2026-04-15";
        QTest::newRow("completed: term date") << "completed" << "termdate" << Result::Refused << "";
        // Clearing the note on a completed order is allowed, and the stored text becomes "Empty".
        QTest::newRow("completed: note cleared") << "completed" << "note" << Result::Done << "Note:  -> Empty";
        // A recomputation never confirms an order: an open order stays open.
        QTest::newRow("open: line corrected") << "open" << "correct" << Result::Done << corrected.chopped(2);
        // On an open order, new charges change Shipping and Total but leave Balance at 0.00.
        QTest::newRow("open: charges") << "open" << "charges" << Result::Done
                                       << "Shipping: 0.00 -> 10.00; Total: 115.50 -> 125.50";
        // This paid order holds Balance 15.50, meaning 100.00 was paid on 115.50. After the
        // correction the balance is 127.05 - 100.00 = 27.05.
        QTest::newRow("paid: line corrected") << "paid" << "correct" << Result::Done << corrected + "Balance: 15.50 -> 27.05";
        // A received order refuses line corrections, although it still accepts charge changes.
        QTest::newRow("received: line corrected") << "received" << "correct" << Result::Refused << "";
        // Once an order is confirmed, Balance follows the new total.
        QTest::newRow("confirmed: charges") << "confirmed" << "charges" << Result::Done
                                            << "Shipping: 0.00 -> 10.00; Total: 115.50 -> 125.50; Balance: 115.50 -> 125.50";
        QTest::newRow("received: charges") << "received" << "charges" << Result::Done
                                           << "Shipping: 0.00 -> 10.00; Total: 115.50 -> 125.50; Balance: 115.50 -> 125.50";
        QTest::newRow("completed: charges") << "completed" << "charges" << Result::Refused << "";
    }
    void lifecycle()
    {
        QFETCH(QString, state);
        QFETCH(QString, action);
        QFETCH(Result, result);
        QFETCH(QString, writes);
        // The default tax settings put the second tax on the net plus the first tax, which the
        // expected writes assume.
        PurchaseOrders orders(*db, taxes());
        const qint64 no = addOrder();
        // The state is set before the snapshot, so the diff holds only what the action itself
        // wrote.
        setState(no, state);
        const auto before = snapshot(no);
        // Starting from NotFound means a misspelled action name fails the comparison instead of
        // matching by accident.
        Result got = Result::NotFound;
        if (action == "confirm")
            got = orders.confirm(no);
        else if (action == "receive")
            got = orders.receive(no, today);
        else if (action == "complete")
            got = orders.complete(no);
        else if (action == "cancel")
            got = orders.cancel(no, today);
        else if (action == "invoice")
            got = orders.setInvoiceNo(no, QStringLiteral("INV-9"));
        else if (action == "no invoice")
            got = orders.setInvoiceNo(no, QString());
        else if (action == "termdate")
            got = orders.setDate(no, OrderDateField::TermDate, QDate(2026, 4, 15));
        else if (action == "note")
            got = orders.setNote(no, QString());
        else if (action == "correct")
            got = orders.correctLine(no, lineRowid(no, "BOLT"), QStringLiteral("AC-9"), 2.5, 8);
        else if (action == "charges")
            got = orders.changeCharges(no, 10, 0, 0);
        QCOMPARE(got, result);
        // Refused rows expect an empty diff, so a refusal must write nothing at all.
        QCOMPARE(diff(before, snapshot(no)), writes);
    }

    // A grand total of 0.00 confirms nothing: the order stays open.
    void confirmZeroTotalStaysOpen()
    {
        PurchaseOrders orders(*db, taxes());
        // One BOLT line at price 0, so net, taxes and total are all 0.00.
        const qint64 no = addOrder({{"BOLT", 0, 4}});
        // confirm reports Done, yet the checks below show the order was not confirmed.
        QCOMPARE(orders.confirm(no), Result::Done);
        const OrderView v = orders.select(no);
        QVERIFY(!v.confirmed);
        QVERIFY(v.confirmEnabled);
        // Because the order was never confirmed, receiving is refused and payment returns
        // NotConfirmed.
        QCOMPARE(orders.receive(no, today), Result::Refused);
        QCOMPARE(orders.pay(no, QStringLiteral("10"), QStringLiteral("Cash"), today), PaymentResult::NotConfirmed);
    }

    // The grid of a known order, cell by cell: texts, formats, colours, alignment, weight.
    void detailGrid_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("golden");
        QTest::newRow("with its vendor") << "ACME" << "detail_grid.txt";
        QTest::newRow("vendor deleted") << "GONE LTD" << "detail_grid_no_vendor.txt";
    }
    void detailGrid()
    {
        QFETCH(QString, vendor);
        QFETCH(QString, golden);
        // The extended prices are 10.00, 3.375 and 0.70, which sum to 14.075. The UPDATE below
        // stores that net rounded to 14.08.
        const qint64 no = addOrder({{"BOLT", 2.5, 4}, {"NUT", 1.125, 3}, {"WASHER", 0.1, 7}}, vendor);
        // The stored figures are overwritten to pin every cell of the grid. Handling is NULL to
        // cover an empty charge, and Balance is set to 0 so select's write-back can be seen.
        db->exec(QStringLiteral("UPDATE Orders SET Net = 14.08, TPS = 0.7, TVQ = 1.48, Shipping = 12.5, Handling = NULL, "
                                "Discount = 2, Total = 26.76, Paid = 20, PaidRef = 'CHQ 12', PaidDate = '2026-03-05', "
                                "InvoiceNo = 'INV-77', TermDate = '2026-04-30', Balance = 0 WHERE OrderNo = ?"),
                 {no});
        PurchaseOrders orders(*db, taxes());
        const OrderView v = orders.select(no);
        QVERIFY(v.found);
        // Compares the grid's cell-by-cell dump against the named golden file.
        STOCKORA_COMPARE_GOLDEN(golden, v.grid.dump());
        // Paid: the shown balance is Total - Paid, written back as "###0.00".
        QCOMPARE(v.shownBalanceText, QStringLiteral("6.76"));
        // Selecting the order rewrote Balance as 26.76 - 20 = 6.76.
        QCOMPARE(value(no, "Balance").toDouble(), 6.76);
        // The ADD row appears only when the vendor is found, so new lines cannot be added to an
        // order whose vendor is gone.
        QCOMPARE(v.grid.rowOf(DetailGrid::Row::Add) >= 0, vendor == "ACME");
    }

    // What a selection shows for each state: buttons, banners, the shown balance.
    void selectStates_data()
    {
        QTest::addColumn<QString>("state");
        // One letter per button in this order. A dash means disabled; CONFIRM and Cancel Order
        // both use "C".
        QTest::addColumn<QString>("enabled"); // CONFIRM, Received, Order Completed, Cancel Order
        QTest::addColumn<QString>("banners");
        QTest::addColumn<QString>("balance");
        // An open order shows a balance of 0.00, a paid one shows the total less the payment
        // (115.50 - 100.00), and the other states show the full total.
        QTest::newRow("open") << "open" << "CRXC" << "" << "0.00";
        QTest::newRow("confirmed") << "confirmed" << "-RXC" << "" << "115.50";
        QTest::newRow("paid") << "paid" << "-RXC" << "" << "15.50";
        // Once the order is received, only Order Completed stays enabled; once completed, nothing
        // does.
        QTest::newRow("received") << "received" << "--X-" << "RECEIVED" << "115.50";
        QTest::newRow("completed") << "completed" << "----" << "RECEIVED COMPLETED" << "115.50";
    }
    void selectStates()
    {
        QFETCH(QString, state);
        QFETCH(QString, enabled);
        QFETCH(QString, banners);
        QFETCH(QString, balance);
        const qint64 no = addOrder();
        setState(no, state);
        PurchaseOrders orders(*db, taxes());
        const OrderView v = orders.select(no);
        // Builds the four-letter pattern in the same order as the "enabled" column.
        const QString got = QString(v.confirmEnabled ? "C" : "-") + (v.receivedEnabled ? "R" : "-")
                            + (v.completedEnabled ? "X" : "-") + (v.cancelEnabled ? "C" : "-");
        QCOMPARE(got, enabled);
        QStringList shown;
        if (v.showReceivedBanner)
            shown << "RECEIVED";
        if (v.showCompletedBanner)
            shown << "COMPLETED";
        QCOMPARE(shown.join(' '), banners);
        QCOMPARE(v.shownBalanceText, balance);
        // The shown balance must match three places: the view's text, column 6 of the Balance row
        // in the grid, and the stored Balance.
        QCOMPARE(v.grid.text(v.grid.rowOf(DetailGrid::Row::Balance), 6), balance);
        QCOMPARE(formatAmount(value(no, "Balance").toDouble()), balance);
    }

    // Totals after a line correction (BOLT 4 -> 8, net 110.00) of a confirmed order by formula
    // and by the taxes the order holds: a tax held as 0.00 on a net that ACME's rate taxes was
    // switched off when the order was entered and stays 0.00; on a net of 0.00 it says nothing,
    // and the rate applies.
    void recompute_data()
    {
        QTest::addColumn<double>("netHeld");
        QTest::addColumn<bool>("secondOnNet");
        QTest::addColumn<double>("firstTaxHeld");
        QTest::addColumn<double>("secondTaxHeld");
        QTest::addColumn<QString>("totals"); // TPS TVQ Total
        // Both taxes are held and therefore recomputed: 5% of 110 is 5.50, 10% of 115.50 is 11.55,
        // and the total is 127.05.
        QTest::newRow("second on net + first") << 100.0 << false << 5.0 << 10.5 << "5.50 11.55 127.05";
        QTest::newRow("second on net") << 100.0 << true << 5.0 << 10.5 << "5.50 11.00 126.50";
        // A held 0.00 on a taxable net of 100 means the first tax was switched off, so it stays
        // 0.00. The second tax is then 10% of 110.00, which is 11.00, for a total of 121.00.
        QTest::newRow("first tax 0, on net + first") << 100.0 << false << 0.0 << 10.5 << "0.00 11.00 121.00";
        QTest::newRow("first tax 0, on net") << 100.0 << true << 0.0 << 10.0 << "0.00 11.00 121.00";
        // The second tax held at 0.00 stays off, so the total is 110.00 + 5.50 = 115.50.
        QTest::newRow("second tax 0") << 100.0 << false << 5.0 << 0.0 << "5.50 0.00 115.50";
        QTest::newRow("no taxes") << 100.0 << false << 0.0 << 0.0 << "0.00 0.00 110.00";
        // A held 0.004 counts as 0.00 here, so the first tax is treated as switched off.
        QTest::newRow("first tax 0.004 shows 0.00") << 100.0 << false << 0.004 << 10.5 << "0.00 11.00 121.00";
        // A net of 0.00 says nothing about which taxes were on, so both rates apply to the new net
        // of 110.
        QTest::newRow("entered at price 0") << 0.0 << false << 0.0 << 0.0 << "5.50 11.55 127.05";
        QTest::newRow("entered at price 0, on net") << 0.0 << true << 0.0 << 0.0 << "5.50 11.00 126.50";
    }
    void recompute()
    {
        QFETCH(double, netHeld);
        QFETCH(bool, secondOnNet);
        QFETCH(double, firstTaxHeld);
        QFETCH(double, secondTaxHeld);
        QFETCH(QString, totals);
        const qint64 no = addOrder();
        setState(no, "confirmed");
        // The held figures are written after setState, so they replace whatever the state set.
        db->exec(QStringLiteral("UPDATE Orders SET Net = ?, TPS = ?, TVQ = ? WHERE OrderNo = ?"),
                 {netHeld, firstTaxHeld, secondTaxHeld, no});
        PurchaseOrders orders(*db, taxes(secondOnNet));
        // Reads the stored TPS, TVQ and Total as formatted text, in the same order as the "totals"
        // column.
        auto read = [&] {
            return QStringList{formatAmount(value(no, "TPS").toDouble()), formatAmount(value(no, "TVQ").toDouble()),
                               formatAmount(value(no, "Total").toDouble())}
                .join(' ');
        };
        QCOMPARE(orders.correctLine(no, lineRowid(no, "BOLT"), QStringLiteral("AC-1"), 2.5, 8), Result::Done);
        QCOMPARE(read(), totals);
        QCOMPARE(value(no, "Net").toDouble(), 110.0);
        // A confirmed order with nothing paid has its balance follow the new total.
        QCOMPARE(formatAmount(value(no, "Balance").toDouble()), totals.section(' ', 2));
        // Charges recompute the same taxes and add up.
        QCOMPARE(orders.changeCharges(no, 12.5, 3, 1), Result::Done);
        const double total = value(no, "Total").toDouble();
        QCOMPARE(formatAmount(total), formatAmount(totals.section(' ', 2).toDouble() + 14.5));
        // Changing charges must keep whichever taxes the correction kept on or off.
        QCOMPARE(read().section(' ', 0, 1), totals.section(' ', 0, 1));
    }

    // The one computation of the totals, for the order being entered and a stored order: net,
    // taxes on or off, rates 5 and 10, formula, charges -> net, first, second, total.
    void computeOrderTotals_data()
    {
        QTest::addColumn<double>("net");
        QTest::addColumn<QString>("taxes");   // first and second: 1 on, 0 off
        QTest::addColumn<bool>("secondOnNet");
        QTest::addColumn<QString>("charges"); // shipping handling discount
        QTest::addColumn<QString>("expected");
        // With the second tax on the net: 5% and 10% of 100 give 5.00 and 10.00, for a total of
        // 115.00.
        QTest::newRow("formula 1") << 100.0 << "11" << true << "0 0 0" << "100.00 5.00 10.00 115.00";
        QTest::newRow("other formula") << 100.0 << "11" << false << "0 0 0" << "100.00 5.00 10.50 115.50";
        QTest::newRow("first tax off") << 100.0 << "01" << false << "0 0 0" << "100.00 0.00 10.00 110.00";
        QTest::newRow("both off") << 100.0 << "00" << false << "0 0 0" << "100.00 0.00 0.00 100.00";
        // 115.50 + 12.50 shipping + 3 handling - 7 discount = 124.00.
        QTest::newRow("charges") << 100.0 << "11" << false << "12.5 3 7" << "100.00 5.00 10.50 124.00";
        // The first tax is 5% of -6.75 = -0.3375, rounded to -0.34. The second is 10% of -7.09 =
        // -0.709, rounded to -0.71. The total is -7.80.
        QTest::newRow("credit lines") << -6.75 << "11" << false << "0 0 0" << "-6.75 -0.34 -0.71 -7.80";
        // With the second tax on the net, 10% of -6.75 = -0.675 rounds to -0.68, so the total is
        // -6.75 - 0.34 - 0.68 = -7.77.
        QTest::newRow("credit, formula 1") << -6.75 << "11" << true << "0 0 0" << "-6.75 -0.34 -0.68 -7.77";
        // A discount of -7 is subtracted and therefore adds: 115.50 + 7 = 122.50.
        QTest::newRow("negative discount adds") << 100.0 << "11" << false << "0 0 -7" << "100.00 5.00 10.50 122.50";
        // The net is rounded to 0.01 before the taxes are taken. Each tax is then far below a cent
        // and shows as 0.00.
        QTest::newRow("net rounded first") << 0.005 << "11" << false << "0 0 0" << "0.01 0.00 0.00 0.01";
        // The first tax is 1.375, rounded to 1.38. The second is 10% of 28.88, which is 2.888,
        // rounded to 2.89. The total is 27.50 + 1.38 + 2.89 + 4 = 35.77.
        QTest::newRow("second on the rounded first") << 27.5 << "11" << false << "4 0 0" << "27.50 1.38 2.89 35.77";
    }
    void computeOrderTotals()
    {
        QFETCH(double, net);
        QFETCH(QString, taxes);
        QFETCH(bool, secondOnNet);
        QFETCH(QString, charges);
        QFETCH(QString, expected);
        TotalsInput in;
        in.net = net;
        // Each character of the "taxes" column switches one tax: '1' is on, anything else is off.
        in.firstTax = taxes[0] == '1';
        in.secondTax = taxes[1] == '1';
        // The rates are fixed at 5 and 10 for every row, matching the column header.
        in.firstRate = 5;
        in.secondRate = 10;
        in.secondOnNet = secondOnNet;
        // The "charges" column is split on spaces into shipping, handling and discount.
        in.shipping = charges.section(' ', 0, 0).toDouble();
        in.handling = charges.section(' ', 1, 1).toDouble();
        in.discount = charges.section(' ', 2, 2).toDouble();
        const OrderTotals t = stockora::computeOrderTotals(in);
        QCOMPARE(QStringList({formatAmount(t.net), formatAmount(t.firstTax), formatAmount(t.secondTax), formatAmount(t.total)})
                     .join(' '),
                 expected);
        // The shown figures add up to the shown total.
        QCOMPARE(formatAmount(t.net + t.firstTax + t.secondTax + t.shipping + t.handling - t.discount), formatAmount(t.total));
    }

    // Whether a stored order carries a tax, from the tax it holds, the net it was computed on
    // and the vendor's rate.
    void carriesTax_data()
    {
        QTest::addColumn<double>("held");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("carries");
        // A held tax that is not zero means the tax is carried.
        QTest::newRow("taxed") << 5.0 << 100.0 << 5.0 << true;
        // 5% of 100 would show as 5.00, so a held 0.00 means the tax was switched off.
        QTest::newRow("switched off") << 0.0 << 100.0 << 5.0 << false;
        // On a base of 0, every rate gives 0.00, so a held 0.00 cannot tell, and the tax counts as
        // carried.
        QTest::newRow("entered at price 0") << 0.0 << 0.0 << 5.0 << true;
        QTest::newRow("rate 0") << 0.0 << 100.0 << 0.0 << true;
        // 5% of 0.05 is 0.0025, which shows as 0.00, so a held 0.00 is expected and the tax still
        // counts as carried.
        QTest::newRow("tax too small to show") << 0.0 << 0.05 << 5.0 << true;
        // 5% of -20 is -1.00, which would show, so a held 0.00 on a credit means the tax was
        // switched off.
        QTest::newRow("credit switched off") << 0.0 << -20.0 << 5.0 << false;
    }
    void carriesTax()
    {
        QFETCH(double, held);
        QFETCH(double, base);
        QFETCH(double, rate);
        QFETCH(bool, carries);
        QCOMPARE(stockora::carriesTax(held, base, rate), carries);
    }

    // An order entered with a credit line, recomputed without a change (CANCEL in the shipping
    // window): its figures stay, and it stays open.
    void recomputeWithoutChange()
    {
        TaxConfig t = taxes();
        // The fixed clock gives both the order entry and the submitted dates the same day.
        test::FixedClock clock;
        OrderEntry entry(*db, clock, t);
        // Adds a part so the credit line can be read as an item like the others.
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, Vendor) VALUES ('RETURNED CASE', 'ACME')"));
        // At quantity 10, the lines come to 5.75 + 7.50 - 20.00 = -6.75. That is the credit net
        // from computeOrderTotals, which gives a grand total of -7.80.
        const std::pair<const char *, const char *> lines[] = {{"BOLT", "0.575"}, {"NUT", "0.75"}, {"RETURNED CASE", "-2"}};
        for (const auto &[name, price] : lines) {
            QVERIFY(entry.prepare(*OrderItem::read(*db, QString::fromLatin1(name))));
            QCOMPARE(entry.addLine(QStringLiteral("10"), QString::fromLatin1(price)), OrderEntry::AddResult::Added);
        }
        QCOMPARE(entry.amountText(OrderEntry::GrandTotal), QStringLiteral("-7.80"));
        // The submit arguments are a label, two empty fields and two dates, both today.
        const qint64 no = entry.submit({QStringLiteral("P.O. 1"), {}, {}, clock.today(), clock.today()});
        const auto before = snapshot(no);
        PurchaseOrders orders(*db, t);
        // Zero charges and a plain recomputation must reproduce the figures stored at entry
        // exactly. Any rounding drift would show in the diff below.
        QCOMPARE(orders.changeCharges(no, 0, 0, 0), Result::Done);
        QCOMPARE(orders.recomputeTotals(no), Result::Done);
        QCOMPARE(diff(before, snapshot(no)), QString());
        // Confirm still being enabled shows the recomputation left the order open.
        QVERIFY(orders.select(no).confirmEnabled);
    }

    // An order whose vendor is gone cannot be sent: it has no rates to be taxed by.
    void vendorMissingNotConfirmed()
    {
        const qint64 no = addOrder();
        // Removing every vendor leaves the order without tax rates.
        db->exec(QStringLiteral("DELETE FROM Vendors"));
        PurchaseOrders orders(*db, taxes());
        const OrderView v = orders.select(no);
        QVERIFY(!v.vendorFound);
        QVERIFY(!v.confirmed);
        QVERIFY(!v.confirmEnabled);
        // Without a vendor, the grid has no Total row.
        QCOMPARE(v.grid.rowOf(DetailGrid::Row::Total), -1);
        QCOMPARE(orders.confirm(no), Result::Refused);
        // The refused confirmation left the balance at 0.00.
        QCOMPARE(formatAmount(value(no, "Balance").toDouble()), QStringLiteral("0.00"));
        QCOMPARE(PurchaseOrders::vendorMissingText(QStringLiteral("ACME")),
                 QStringLiteral("The vendor of this order is not in the vendor list: ACME"));
    }

    // The corrected line, and its item: CatalogNo when one is given, InOrder by the change of
    // quantity and never below 0.
    void correctLineWrites_data()
    {
        QTest::addColumn<QString>("catalog");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("itemCatalog");
        QTest::addColumn<int>("inOrder");
        // NUT is on the order at 6 and the item holds 3 on order. The new figure is 3 - 6 + 10 =
        // 7.
        QTest::newRow("raised") << "NEW-1" << 10.0 << "NEW-1" << 7;  // NUT: 3 - 6 + 10
        // 3 - 6 + 0 would be -3, and it is held at 0.
        QTest::newRow("lowered below 0") << "N/A" << 0.0 << "N/A" << 0; // 3 - 6 + 0
        // An empty catalog number is written to the line but leaves the item's own catalog number,
        // AC-2, as it was.
        QTest::newRow("empty catalog kept on the item") << "" << 6.0 << "AC-2" << 3;
    }
    void correctLineWrites()
    {
        QFETCH(QString, catalog);
        QFETCH(double, qty);
        QFETCH(QString, itemCatalog);
        QFETCH(int, inOrder);
        const qint64 no = addOrder();
        PurchaseOrders orders(*db, taxes());
        const qint64 rowid = lineRowid(no, "NUT");
        QCOMPARE(orders.correctLine(no, rowid, catalog, 1.25, qty), Result::Done);
        QSqlQuery q = db->exec(QStringLiteral("SELECT CatalogNo, UnitPrice, Qty, ExtPrice FROM OrderDetails WHERE rowid = ?"), {rowid});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), catalog);
        QCOMPARE(q.value(1).toDouble(), 1.25);
        QCOMPARE(q.value(2).toDouble(), qty);
        // The extended price is rounded to cents: for example, 1.25 × 10 = 12.50.
        QCOMPARE(q.value(3).toDouble(), std::round(1.25 * qty * 100) / 100);
        QCOMPARE(item("NUT", "CatalogNo").toString(), itemCatalog);
        QCOMPARE(item("NUT", "InOrder").toInt(), inOrder);
        // Only the corrected line's item changes. BOLT stays at 10 on order.
        QCOMPARE(item("BOLT", "InOrder").toInt(), 10);
    }

    // A missing order, line or item ends the recomputation with nothing written.
    void recordNotFound_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("item") << "item";
        QTest::newRow("line of another order") << "line";
        QTest::newRow("order") << "order";
    }
    void recordNotFound()
    {
        QFETCH(QString, missing);
        const qint64 no = addOrder();
        // A second order supplies a line that belongs to a different order.
        const qint64 other = addOrder({{"WASHER", 1, 1}});
        qint64 rowid = lineRowid(no, "BOLT");
        qint64 target = no;
        if (missing == "item")
            db->exec(QStringLiteral("UPDATE Parts SET PartName = 'BOLT.' WHERE PartName = 'BOLT'"));
        else if (missing == "line")
            rowid = lineRowid(other, "WASHER");
        else
            target = 999;
        const auto before = snapshot(no);
        PurchaseOrders orders(*db, taxes());
        QCOMPARE(orders.correctLine(target, rowid, QStringLiteral("X"), 9, 9), Result::RecordNotFound);
        QCOMPARE(diff(before, snapshot(no)), QString());
        // A line written with quantity 9 would show the correction had partly run.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM OrderDetails WHERE Qty = 9")).toInt(), 0);
        QCOMPARE(item("NUT", "InOrder").toInt(), 3);
        // The fixed message shown when a record is not found.
        QCOMPARE(PurchaseOrders::recordNotFoundText(), QStringLiteral("Record not found. You need to restart the application!"));
        if (missing == "order")
            QCOMPARE(orders.changeCharges(target, 1, 1, 1), Result::RecordNotFound);
    }

    // Receiving: each line's quantity into the first item of that name.
    void receiveStock_data()
    {
        QTest::addColumn<QList<test::PoLine>>("lines");
        QTest::addColumn<QString>("expected"); // BOLT stock/on order, NUT stock/on order
        // BOLT starts at 5 in stock and 10 on order. Both lines go into that one item, 4 + 3 = 7,
        // giving 12 in stock and 3 on order.
        QTest::newRow("two lines of one item") << QList<test::PoLine>{{"BOLT", 1, 4}, {"BOLT", 1, 3}} << "12/3 0/3";
        // NUT starts at 0 in stock and 3 on order. Receiving 6 gives 6 in stock, and on order
        // stops at 0 instead of -3.
        QTest::newRow("quantity above on order") << QList<test::PoLine>{{"NUT", 1, 6}} << "5/10 6/0";
        // The line "bolt" still finds BOLT, so the name lookup ignores letter case.
        QTest::newRow("other letter case") << QList<test::PoLine>{{"bolt", 1, 2}} << "7/8 0/3";
        // The GHOST line has no item and is skipped. The NUT line is still received, and the whole
        // receive returns Done.
        QTest::newRow("missing item skipped") << QList<test::PoLine>{{"GHOST", 1, 2}, {"NUT", 1, 1}} << "5/10 1/2";
    }
    void receiveStock()
    {
        QFETCH(QList<test::PoLine>, lines);
        QFETCH(QString, expected);
        const qint64 no = addOrder(lines);
        // Only a confirmed or paid order can be received.
        setState(no, "confirmed");
        PurchaseOrders orders(*db, taxes());
        QCOMPARE(orders.receive(no, today), Result::Done);
        auto pair = [&](const char *name) {
            return QStringLiteral("%1/%2").arg(item(name, "InStock").toInt()).arg(item(name, "InOrder").toInt());
        };
        QCOMPARE(pair("BOLT") + ' ' + pair("NUT"), expected);
        // RecDate is written as the ISO date of the day passed in.
        QCOMPARE(value(no, "RecDate").toString(), QStringLiteral("2026-03-15"));
    }

    // Cancelling releases what was on order, marks the items and deletes only this order.
    void cancelReleasesItems()
    {
        const qint64 no = addOrder({{"BOLT", 1, 4}, {"NUT", 1, 6}});
        const qint64 other = addOrder({{"BOLT", 1, 1}});
        PurchaseOrders orders(*db, taxes());
        QCOMPARE(orders.cancel(no, today), Result::Done);
        // BOLT: 10 on order minus the 4 on this order gives 6. The other order's BOLT line is left
        // alone.
        QCOMPARE(item("BOLT", "InOrder").toInt(), 6);
        QCOMPARE(item("NUT", "InOrder").toInt(), 0); // 3 - 6, not below 0
        // The item's OrderNo is cleared to 0, and its OrderDate becomes the day of cancelling.
        QCOMPARE(item("BOLT", "OrderNo").toInt(), 0);
        QCOMPARE(item("NUT", "OrderDate").toString(), QStringLiteral("2026-03-15"));
        // WASHER is not on the cancelled order, so it keeps its earlier date.
        QCOMPARE(item("WASHER", "OrderDate").toString(), QStringLiteral("2026-03-01"));
        // Cancelling never touches stock.
        QCOMPARE(item("BOLT", "InStock").toInt(), 5);
        QCOMPARE(lineCount(no), 0);
        QCOMPARE(lineCount(other), 1);
        // The Orders row is gone, while the other order keeps both its row and its line.
        QVERIFY(!value(no, "OrderNo").isValid());
        QVERIFY(value(other, "OrderNo").isValid());
    }

    // A failure on the last item leaves every row as it was.
    void allOrNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("receive") << "receive";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("correct") << "correct";
    }
    void allOrNothing()
    {
        QFETCH(QString, action);
        const qint64 no = addOrder();
        // A receive needs a confirmed order, while cancel and correct are taken from an open one.
        setState(no, action == "receive" ? "confirmed" : "open");
        // Adds a trigger that refuses any update to the NUT item, so the action fails part-way,
        // after earlier rows may already have been written.
        test::refuseWrites(*db, QStringLiteral("refuse_nut"), QStringLiteral("BEFORE UPDATE ON Parts"), QStringLiteral("refused"), QStringLiteral("NEW.PartName = 'NUT'"));
        const auto before = snapshot(no);
        PurchaseOrders orders(*db, taxes());
        bool thrown = false;
        OrderResult got = OrderResult::Done;
        try {
            if (action == "receive")
                got = orders.receive(no, today);
            else if (action == "cancel")
                got = orders.cancel(no, today);
            else
                got = orders.correctLine(no, lineRowid(no, "NUT"), QStringLiteral("Z"), 1, 1);
        } catch (const DbError &) {
            thrown = true;
        }
        // The action must fail with a DbError. If it does not, the message reports which result
        // came back instead.
        QVERIFY2(thrown, qPrintable(QStringLiteral("no failure; the result was %1").arg(int(got))));
        QCOMPARE(diff(before, snapshot(no)), QString());
        // BOLT is updated before the failing NUT row. Finding it back at 5 in stock and 10 on
        // order shows every write was undone together.
        QCOMPARE(item("BOLT", "InStock").toInt(), 5);
        QCOMPARE(item("BOLT", "InOrder").toInt(), 10);
        QCOMPARE(lineCount(no), 2);
    }

    // The list by the "Do not show" choice, and its colours.
    void orderList_data()
    {
        QTest::addColumn<bool>("hidePaid");
        QTest::addColumn<QString>("expected"); // per order, newest first: state:colour
        QTest::newRow("do not show") << true
                                     << "completed open:#ff8080 received:#c0ffc0 paid:TooltipBackground "
                                        "confirmed:TooltipBackground open:-";
        QTest::newRow("show all") << false
                                  << "completed paid:#c0c0ff completed open:#ff8080 received:#c0ffc0 "
                                     "paid:TooltipBackground confirmed:TooltipBackground open:-";
    }
    void orderList()
    {
        QFETCH(bool, hidePaid);
        QFETCH(QString, expected);
        QStringList names;
        // Six orders are made in this sequence, so in a fresh database their order numbers run
        // from 1 to 6.
        for (const char *state : {"open", "confirmed", "paid", "received", "completed open", "completed paid"}) {
            const qint64 no = addOrder();
            const QString s = QString::fromLatin1(state);
            setState(no, s.startsWith("completed") ? QStringLiteral("completed") : s);
            // This completed order is made fully paid, so the "Do not show" filter, which keeps
            // rows that are incomplete or have a balance, drops it.
            if (s == "completed paid")
                db->exec(QStringLiteral("UPDATE Orders SET Balance = 0, Paid = 115.5 WHERE OrderNo = ?"), {no});
            // Prepending puts the newest order first, matching the list's descending order.
            names.prepend(s);
        }
        PurchaseOrders orders(*db, taxes());
        // Starting above any order number with a page of 100 returns the whole list at once.
        const QList<OrderListRow> rows = orders.listOrdersPage(hidePaid, std::numeric_limits<qint64>::max(), 100);
        QStringList got;
        for (const OrderListRow &r : rows)
            got << names.at(names.size() - int(r.orderNo)) + ':' + PurchaseOrders::listRowColor(r).name();
        QCOMPARE(got.join(' '), expected);
        // The list query text for each choice of the filter.
        QCOMPARE(PurchaseOrders::listSource(hidePaid),
                 hidePaid ? QStringLiteral("select * from Orders where OrderComplet = 0 or Balance <> 0 order by OrderNo DESC")
                          : QStringLiteral("select * from Orders order by OrderNo DESC"));
    }

    // What a click on each kind of cell does, by the order's state.
    void clicks_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("expected"); // line, ADD, Click For, paid, invoice, term date, ship date, order date, total
        QTest::newRow("open") << "open" << "line add charges payment invoice term ship order none";
        QTest::newRow("received") << "received" << "none none charges payment invoice term ship order none";
        QTest::newRow("completed") << "completed" << "none none none payment none none none none none";
    }
    void clicks()
    {
        QFETCH(QString, state);
        QFETCH(QString, expected);
        const qint64 no = addOrder();
        setState(no, state);
        PurchaseOrders orders(*db, taxes());
        const OrderView v = orders.select(no);
        const DetailGrid &g = v.grid;
        using R = DetailGrid::Row;
        // Row 1, column 3 is a cell of the first detail line, BOLT. The other cells are found by
        // row kind, so the checks do not depend on how many lines the grid has.
        const QList<QPair<int, int>> cells{{1, 3}, {g.rowOf(R::Add), 0}, {g.rowOf(R::Handling), 6}, {g.rowOf(R::Paid), 1},
                                           {g.rowOf(R::Balance), 1}, {g.rowOf(R::Balance), 3}, {g.rowOf(R::GrandTotal), 1},
                                           {g.rowOf(R::GrandTotal), 3}, {g.rowOf(R::Total), 6}};
        QStringList got;
        for (const auto &[row, col] : cells) {
            const DetailClick c = PurchaseOrders::clickAt(v, row, col);
            switch (c.action) {
            case DetailClick::None: got << "none"; break;
            case DetailClick::Payment: got << "payment"; break;
            case DetailClick::InvoiceNo: got << "invoice"; break;
            case DetailClick::Charges: got << "charges"; break;
            case DetailClick::Add: got << "add"; break;
            // A line click must carry the rowid of the line that was clicked.
            case DetailClick::CorrectLine:
                got << (c.lineRowid == lineRowid(no, "BOLT") ? "line" : "wrong line");
                break;
            case DetailClick::Calendar:
                got << (c.dateField == OrderDateField::TermDate   ? "term"
                        : c.dateField == OrderDateField::ShipDate ? "ship"
                                                                  : "order");
                break;
            }
        }
        QCOMPARE(got.join(' '), expected);
        // Row 0 is the header and never reacts to a click.
        QCOMPARE(PurchaseOrders::clickAt(v, 0, 0).action, DetailClick::None); // the header
    }
};

// Supplies the test program's main for this class.
STOCKORA_PURCHASE_TEST_MAIN(TestPurchaseOrders)
#include "tst_purchaseorders.moc"
