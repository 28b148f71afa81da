// A sale order's net, taxes, total and balance from its lines: both formulas, "Federal tax
// Only", a first rate of 0, sums rounded once, untaxed lines, an order without lines, rates
// that are no percentage, and the tax setup read from "tax.ini" as it is now.
#include "TestSupport.h"
#include "sales/SaleTaxes.h"

#include <QtTest>

using namespace stockora;

class TstSaleTaxes : public QObject
{
    Q_OBJECT

    // "200 Y, 0.10 N": each line's ExtPrice and whether it is taxed.
    static QList<SaleTaxLine> lines(const QString &written)
    {
        QList<SaleTaxLine> out;
        for (const QString &part : written.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            out.append({words.at(0).toDouble(), words.at(1) == QLatin1String("Y")});
        }
        return out;
    }
    static TaxConfig setup(bool formula2, bool federalOnly)
    {
        TaxConfig t;
        t.formula2 = formula2;
        t.federalOnly = federalOnly;
        return t;
    }

private slots:
    void computes_data()
    {
        QTest::addColumn<QString>("orderLines");
        QTest::addColumn<QString>("rate1");
        QTest::addColumn<QString>("rate2");
        QTest::addColumn<bool>("formula2");
        QTest::addColumn<bool>("federalOnly");
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("tps");
        QTest::addColumn<double>("tvq");
        QTest::addColumn<double>("total");

        QTest::newRow("Formula 1: second tax on net plus first") << "200 Y" << "10" << "5" << false << false << 200.0 << 20.0 << 11.0 << 231.0;
        QTest::newRow("Formula 2: second tax on net") << "200 Y" << "10" << "5" << true << false << 200.0 << 20.0 << 10.0 << 230.0;
        QTest::newRow("Federal tax Only, Formula 1") << "200 Y" << "10" << "5" << false << true << 200.0 << 20.0 << 0.0 << 220.0;
        QTest::newRow("Federal tax Only, Formula 2") << "200 Y" << "10" << "9.975" << true << true << 200.0 << 20.0 << 0.0 << 220.0;
        QTest::newRow("first rate 0 cancels both taxes") << "200 Y" << "0" << "7.5" << false << false << 200.0 << 0.0 << 0.0 << 200.0;
        QTest::newRow("second rate 0") << "200 Y" << "10" << "0" << false << false << 200.0 << 20.0 << 0.0 << 220.0;
        QTest::newRow("empty second rate counts as 0") << "200 Y" << "10" << "" << false << false << 200.0 << 20.0 << 0.0 << 220.0;
        QTest::newRow("three lines of 0.10 at 7 %: the sum rounded once") << "0.10 Y, 0.10 Y, 0.10 Y" << "7" << "0" << false << false
                                                                          << 0.30 << 0.02 << 0.0 << 0.32;
        QTest::newRow("second tax summed unrounded too") << "0.10 Y, 0.10 Y, 0.10 Y" << "5" << "7.5" << false << false
                                                         << 0.30 << 0.02 << 0.02 << 0.34;
        QTest::newRow("an exact half cent rounds up") << "0.50 Y" << "1" << "0" << false << false << 0.50 << 0.01 << 0.0 << 0.51;
        QTest::newRow("untaxed line adds to net only") << "100 Y, 50 N" << "10" << "5" << false << false << 150.0 << 10.0 << 5.5 << 165.5;
        QTest::newRow("only untaxed lines") << "19.99 N, 5.01 N" << "10" << "5" << false << false << 25.0 << 0.0 << 0.0 << 25.0;
        QTest::newRow("a credit line lowers net and taxes") << "200 Y, -50 Y" << "10" << "5" << true << false << 150.0 << 15.0 << 7.5 << 172.5;
        QTest::newRow("rate typed with a comma") << "200 Y" << "10" << "7,5" << true << false << 200.0 << 20.0 << 15.0 << 235.0;
    }
    void computes()
    {
        QFETCH(QString, orderLines);
        QFETCH(QString, rate1);
        QFETCH(QString, rate2);
        QFETCH(bool, formula2);
        QFETCH(bool, federalOnly);
        QFETCH(double, net);
        QFETCH(double, tps);
        QFETCH(double, tvq);
        QFETCH(double, total);
        // Figures the order held before: replaced by what the lines give.
        const SaleFigures before{999, 99, 9, 0, 0, 0, 0};
        const SaleTaxResult r = computeSaleTaxes(lines(orderLines), {rate1, rate2}, setup(formula2, federalOnly), before);
        QVERIFY2(r.ok(), qPrintable(r.refusal));
        QVERIFY(r.totals.taxesComputed);
        QCOMPARE(r.totals.net, net);
        QCOMPARE(r.totals.tps, tps);
        QCOMPARE(r.totals.tvq, tvq);
        QCOMPARE(r.totals.total, total);
        QCOMPARE(r.totals.balance, total);
    }

    // Shipping and handling are not taxed, the discount comes off after tax, and the balance
    // is what the total leaves after the payments.
    void chargesAndPayments()
    {
        const SaleFigures figures{0, 0, 0, 10, 5, 6, 100};
        const SaleTaxResult r = computeSaleTaxes(lines(QStringLiteral("200 Y")), {QStringLiteral("10"), QStringLiteral("5")},
                                                 setup(false, false), figures);
        QVERIFY(r.ok());
        QCOMPARE(r.totals.tps, 20.0);
        QCOMPARE(r.totals.tvq, 11.0);
        QCOMPARE(r.totals.total, 240.0);
        QCOMPARE(r.totals.balance, 140.0);
    }

    // An order without lines keeps its net and taxes as typed; only total and balance follow.
    void orderWithoutLines()
    {
        const SaleFigures typed{12.34, 1.5, 2.25, 3, 0, 0.09, 10};
        const SaleTaxResult r = computeSaleTaxes({}, {QStringLiteral("abc"), QStringLiteral("5")}, setup(false, false), typed);
        QVERIFY(r.ok());
        QVERIFY(!r.totals.taxesComputed);
        QCOMPARE(r.totals.net, 12.34);
        QCOMPARE(r.totals.tps, 1.5);
        QCOMPARE(r.totals.tvq, 2.25);
        QCOMPARE(r.totals.total, 19.0);
        QCOMPARE(r.totals.balance, 9.0);
    }

    // A rate that is no percentage is refused where a line needs it: the order keeps its net
    // and taxes, and the message names the rate. A rate no line needs stops nothing.
    void rateNotAPercentage_data()
    {
        QTest::addColumn<QString>("orderLines");
        QTest::addColumn<QString>("rate1");
        QTest::addColumn<QString>("rate2");
        QTest::addColumn<bool>("federalOnly");
        QTest::addColumn<QString>("refused"); // "first", "second" or empty
        QTest::newRow("first rate is text") << "200 Y" << "abc" << "5" << false << "first";
        QTest::newRow("first rate with a sign after it") << "200 Y" << "5%" << "5" << false << "first";
        QTest::newRow("negative first rate") << "200 Y" << "-5" << "5" << false << "first";
        QTest::newRow("second rate is text") << "200 Y" << "5" << "seven" << false << "second";
        QTest::newRow("second rate unused: federal only") << "200 Y" << "5" << "seven" << true << "";
        QTest::newRow("second rate unused: first rate 0") << "200 Y" << "0" << "seven" << false << "";
        QTest::newRow("no taxable line needs a rate") << "200 N" << "abc" << "seven" << false << "";
    }
    void rateNotAPercentage()
    {
        QFETCH(QString, orderLines);
        QFETCH(QString, rate1);
        QFETCH(QString, rate2);
        QFETCH(bool, federalOnly);
        QFETCH(QString, refused);
        const SaleFigures before{50, 2.5, 5, 0, 0, 0, 0};
        const SaleTaxResult r = computeSaleTaxes(lines(orderLines), {rate1, rate2}, setup(false, federalOnly), before);
        if (refused.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.refusal));
            QCOMPARE(r.totals.net, 200.0);
            return;
        }
        QCOMPARE(r.refusal, rateNotANumberMessage(refused, refused == QLatin1String("first") ? rate1 : rate2));
        QVERIFY(r.refusal.contains(QLatin1Char('"') + (refused == QLatin1String("first") ? rate1 : rate2) + QLatin1Char('"')));
        QVERIFY(!r.totals.taxesComputed);
        QCOMPARE(r.totals.net, 50.0);
        QCOMPARE(r.totals.tps, 2.5);
        QCOMPARE(r.totals.tvq, 5.0);
        QCOMPARE(r.totals.total, 57.5);
    }

    void taxableField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("taxable");
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("No") << "No" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("other text") << "Y" << false;
    }
    void taxableField()
    {
        QFETCH(QString, field);
        QFETCH(bool, taxable);
        QCOMPARE(SaleTaxLine::isTaxable(field), taxable);
    }

    // The computation reads the formula and "Federal tax Only" from the file each time; a file
    // that cannot be read gives the compound formula with both taxes.
    void setupFromFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<bool>("formula2");
        QTest::addColumn<bool>("federalOnly");
        QTest::newRow("no file") << QByteArray() << false << false;
        QTest::newRow("Formula 2, federal only") << QByteArray("1\r\n1\r\n\"GST\"\r\n\"QST\"\r\n") << true << true;
        QTest::newRow("Formula 1, both taxes") << QByteArray("0\r\n0\r\n\"GST\"\r\n\"QST\"\r\n") << false << false;
        QTest::newRow("values on one line") << QByteArray("1, 0, \"GST\", \"QST\"\r\n") << true << false;
        QTest::newRow("cut short") << QByteArray("1\r\n1\r\n") << false << false;
    }
    void setupFromFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, formula2);
        QFETCH(bool, federalOnly);
        test::ProgramFolderFixture folder(false, false);
        if (!content.isNull())
            QVERIFY(folder.write(QStringLiteral("tax.ini"), content));
        const TaxConfig fromFile = currentTaxSetup(folder.file(QStringLiteral("tax.ini")));
        QCOMPARE(fromFile.formula2, formula2);
        QCOMPARE(fromFile.federalOnly, federalOnly);
        QCOMPARE(currentTaxSetup().formula2, formula2); // the program folder's own file
    }
};

QTEST_GUILESS_MAIN(TstSaleTaxes)
#include "tst_saletaxes.moc"
