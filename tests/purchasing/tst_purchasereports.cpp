// The purchase summary: the figures of the saved queries by order date and by received date,
// "PO Summary.html" against reviewed pages, and the "P&O Summary" tab through its controls.
#include "Golden.h"
#include "Keys.h"
#include "TestSupport.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "purchasing/PurchaseReports.h"
#include "purchasing/SummaryTab.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace stockora;
namespace keys = stockora::test::keys;
using Basis = PurchaseReports::Basis;
using Source = PurchaseReports::Source;

Q_DECLARE_METATYPE(stockora::PurchaseReports::Basis)
Q_DECLARE_METATYPE(stockora::PurchaseReports::Source)

namespace {

// A row of figures as text: names as they are, numbers to ten significant digits, empty for null.
QString rowText(const QVariantList &row)
{
    QStringList out;
    for (const QVariant &v : row) {
        if (v.isNull())
            out << QString();
        else if (v.typeId() == QMetaType::QString)
            out << v.toString();
        else
            out << QString::number(v.toDouble(), 'g', 10);
    }
    return out.join(QLatin1Char('|'));
}

} // namespace

class TestPurchaseReports : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    test::ScriptedPrompter prompter;
    test::RecordingShell shell;
    test::FixedClock clock;
    std::unique_ptr<SummaryTab> tab;

    static AppConfig company()
    {
        AppConfig c;
        c.companyName = QStringLiteral("Rivi\u00e8re & Fils");
        c.address = QStringLiteral("12 Rue <Principale>");
        c.city = QStringLiteral("Laval");
        c.zip = QStringLiteral("H7N 1A1");
        c.country = QStringLiteral("Canada");
        c.phone = QStringLiteral("450-555-0100");
        c.fax = QString(); // a missing line writes an empty value
        return c;
    }

    void order(const QString &vendor, const QString &orderDate, const QVariant &recDate, const QVariantList &money,
               const QList<std::tuple<QString, double, double>> &lines)
    {
        // money: Net, TPS, TVQ, Shipping, Handling, Discount, Total, Paid, Balance
        QVariantList params{vendor, orderDate, recDate};
        params += money;
        const qint64 no = db->insert(QStringLiteral("INSERT INTO Orders (PO, VendorName, OrderDate, RecDate, Net, TPS, TVQ, Shipping, "
                                              "Handling, Discount, Total, Paid, Balance) "
                                              "VALUES ('P.O.', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               params, QStringLiteral("OrderNo"));
        for (const auto &[part, price, qty] : lines)
            db->exec(QStringLiteral("INSERT INTO OrderDetails (OrderID, Part, CatalogNo, Description, UnitPrice, Qty, ExtPrice) "
                                    "VALUES (?, ?, 'C', 'HW', ?, ?, ?)"),
                     {no, part, price, qty, price * qty});
    }

    // March 2026. Order-date set: 1, 2, 3. Received set: 2, 3, 4. Orders 5 and 6 never count.
    void seed()
    {
        const QVariant none;
        order("ACME", "2026-03-01", "2026-04-02", {100, 5, 10.5, 10, 2, 1, 126.5, 50, 76.5},
              {{"BOLT", 2.5, 4}, {"NUT", 15, 6}});
        order("ACME", "2026-03-31", "2026-03-31", {20, 1, 2.1, 0, 0, 0, 23.1, 23.1, 0}, {{"BOLT", 2, 10}});
        order("B&B <b>Tools</b>", "2026-03-10", "2026-03-01", {40, 2, 4.2, 5, 0, 0, 51.2, 0, 51.2}, {{"GASKET <XL>", 10, 4}});
        order("ZED", "2026-02-28", "2026-03-15", {7, 0.35, 0.735, 0, 0, 0, 8.085, 0, 8.085}, {{"WASHER", 1.75, 4}});
        order("ZED", "2026-04-01", none, {1000, 50, 105, 0, 0, 0, 1155, 0, 1155}, {{"BOLT", 100, 10}});
        order("ZED", "2026-02-27", "2026-04-01", {9, 0, 0, 0, 0, 0, 9, 0, 9}, {{"NUT", 9, 1}});
        setPeriod("2026-03-01", "2026-03-31");
    }
    void setPeriod(const QVariant &from, const QVariant &to)
    {
        db->exec(QStringLiteral("UPDATE Init SET StartDate = ?, EndDate = ?"), {from, to});
    }
    QVariant init(const QString &field) { return db->scalar(QStringLiteral("SELECT %1 FROM Init").arg(field)); }

    void makeTab()
    {
        tab = std::make_unique<SummaryTab>(*db, Services{&prompter, nullptr, &shell, &clock, nullptr}, company());
        tab->resize(1200, 800);
        tab->show();
        tab->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tab.get()));
        tab->showTab();
    }
    QString shown(Source s, int row, int column) const
    {
        return tab->grids[s]->model()->index(row, column).data().toString();
    }
    QString pageFile() const { return ProgramFolder::file(PurchaseReports::fileName()); }

private slots:
    void initTestCase()
    {
        // The regional formats of the report are the default locale's; fix them for the test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init()
    {
        tab.reset();
        db.reset();
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        prompter.asked.clear();
        shell.opened.clear();
        shell.printed.clear();
    }
    void cleanup()
    {
        tab.reset();
        db.reset();
        folder.reset();
    }

    // Both ends of the period count, orders outside it do not; the "Received" set follows the
    // received date, totals add up the grouped rows.
    void figures_data()
    {
        QTest::addColumn<Basis>("basis");
        QTest::addColumn<Source>("source");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("order date, per vendor")
            << Basis::OrderDate << PurchaseReports::ByVendor
            << QStringList{"ACME|120|6|12.6|10|2|1|149.6|73.1|76.5|2", "B&B <b>Tools</b>|40|2|4.2|5|0|0|51.2|0|51.2|1"};
        QTest::newRow("order date, totals") << Basis::OrderDate << PurchaseReports::Totals
                                            << QStringList{"160|8|16.8|15|2|1|200.8|73.1|127.7|3|2"};
        QTest::newRow("order date, per item")
            << Basis::OrderDate << PurchaseReports::ByItem
            << QStringList{"BOLT|2.25|2|2.5|14|30|2", "GASKET <XL>|10|10|10|4|40|1", "NUT|15|15|15|6|90|1"};
        QTest::newRow("order date, item totals") << Basis::OrderDate << PurchaseReports::ItemTotals
                                                 << QStringList{"24|160|4|3"};
        QTest::newRow("received, per vendor")
            << Basis::Received << PurchaseReports::ByVendor
            << QStringList{"ACME|20|1|2.1|0|0|0|23.1|23.1|0|1", "B&B <b>Tools</b>|40|2|4.2|5|0|0|51.2|0|51.2|1",
                           "ZED|7|0.35|0.735|0|0|0|8.085|0|8.085|1"};
        QTest::newRow("received, totals") << Basis::Received << PurchaseReports::Totals
                                          << QStringList{"67|3.35|7.035|5|0|0|82.385|23.1|59.285|3|3"};
        QTest::newRow("received, per item")
            << Basis::Received << PurchaseReports::ByItem
            << QStringList{"BOLT|2|2|2|10|20|1", "GASKET <XL>|10|10|10|4|40|1", "WASHER|1.75|1.75|1.75|4|7|1"};
        QTest::newRow("received, item totals") << Basis::Received << PurchaseReports::ItemTotals
                                               << QStringList{"18|67|3|3"};
    }
    void figures()
    {
        QFETCH(Basis, basis);
        QFETCH(Source, source);
        QFETCH(QStringList, rows);
        seed();
        const PurchaseReports reports(*db, company());
        const PurchaseReports::Summary summary = reports.read(basis);
        const PurchaseReports::Table &t = summary[source];
        QCOMPARE(t.columns.size(), PurchaseReports::gridHeaders(source).size());
        QStringList actual;
        for (const QVariantList &row : t.rows)
            actual << rowText(row);
        QCOMPARE(actual, rows);
    }

    // The period is the Init row's; each picker's field is written alone; a fresh database's
    // empty dates become today.
    void period()
    {
        PurchaseReports reports(*db, company());
        QVERIFY(!reports.period().from.isValid());
        const PurchaseReports::Period p = reports.ensurePeriod(QDate(2026, 3, 15));
        QCOMPARE(p.from, QDate(2026, 3, 15));
        QCOMPARE(init("StartDate").toString(), QStringLiteral("2026-03-15"));
        QCOMPARE(init("EndDate").toString(), QStringLiteral("2026-03-15"));
        reports.setStartDate(QDate(2026, 1, 2));
        QCOMPARE(init("StartDate").toString(), QStringLiteral("2026-01-02"));
        QCOMPARE(init("EndDate").toString(), QStringLiteral("2026-03-15"));
        reports.setEndDate(QDate(2026, 2, 28));
        QCOMPARE(reports.period().to, QDate(2026, 2, 28));
        QCOMPARE(reports.ensurePeriod(QDate(2030, 1, 1)).from, QDate(2026, 1, 2)); // kept
    }

    // The page, byte for byte: CR LF line ends, the author line, escaped names, currency in the
    // regional format (the per-item quantity too), character references beyond ASCII; a period
    // without orders still closes every table.
    void page_data()
    {
        QTest::addColumn<Basis>("basis");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("golden");
        QTest::newRow("order date") << Basis::OrderDate << "2026-03-01" << "2026-03-31" << "po_summary_order_date.html";
        QTest::newRow("received") << Basis::Received << "2026-03-01" << "2026-03-31" << "po_summary_received.html";
        QTest::newRow("no orders") << Basis::OrderDate << "2025-01-01" << "2025-01-31" << "po_summary_empty.html";
    }
    void page()
    {
        QFETCH(Basis, basis);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, golden);
        seed();
        setPeriod(from, to);
        const PurchaseReports reports(*db, company());
        QString error;
        const QString path = reports.writeSummaryFile(basis, &error);
        QCOMPARE(error, QString());
        QCOMPARE(path, pageFile());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();

        QVERIFY(bytes.endsWith("</TABLE>\r\n</BODY>\r\n</HTML>\r\n"));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QVERIFY(bytes.contains("\r\n<META NAME=\"AUTHOR\" CONTENT=\"Merrowgate\">\r\n"));
        QCOMPARE(bytes.count("<TABLE"), 4);
        QCOMPARE(bytes.count("</TABLE>"), 4);
        QCOMPARE(bytes.count("<TR>"), bytes.count("</TR>"));
        for (const char c : bytes)
            QVERIFY(uchar(c) < 0x80);
        STOCKORA_COMPARE_GOLDEN(golden, bytes);
    }

    // Names from the database and the company lines cannot break the page's markup.
    void escaping()
    {
        seed();
        const PurchaseReports reports(*db, company());
        const QString text = reports.pageLines(reports.read(Basis::OrderDate), reports.period()).join(QLatin1Char('\n'));
        QVERIFY(text.contains(QStringLiteral("ALIGN=\"LEFT\" VALIGN=\"MIDDLE\">B&amp;B &lt;b&gt;Tools&lt;/b&gt;</TD>")));
        QVERIFY(text.contains(QStringLiteral("ALIGN=\"LEFT\" VALIGN=\"MIDDLE\">GASKET &lt;XL&gt;</TD>")));
        QVERIFY(text.contains(QStringLiteral("<H3>Rivi\u00e8re &amp; Fils</H3>12 Rue &lt;Principale&gt;<BR>")));
        QVERIFY(!text.contains(QStringLiteral("<b>")));
        QCOMPARE(PurchaseReports::htmlText(QStringLiteral("a<b>&\"c'")), QStringLiteral("a&lt;b&gt;&amp;\"c'"));
    }

    // Control characters in names are no text: a NUL, a bell or a C1 code never reaches the
    // page, and a tab or line break in a value becomes a blank, so each cell stays one line.
    void controlCharacters_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("NUL") << QStringLiteral("BOLT") + QChar(0) + QStringLiteral("X") << "BOLTX";
        QTest::newRow("bell and escape") << QStringLiteral("A\aB\x1b[31mC") << "AB[31mC";
        QTest::newRow("delete and C1") << QStringLiteral("A\x7f\u0085\u009bB") << "AB";
        QTest::newRow("tab") << "A\tB" << "A B";
        QTest::newRow("line breaks") << "A\r\nB\nC" << "A  B C";
        QTest::newRow("markup kept as text") << "<B>\n&" << "&lt;B&gt; &amp;";
        QTest::newRow("letters beyond ASCII kept") << QStringLiteral("Rivi\u00e8re \u2116") << QStringLiteral("Rivi\u00e8re \u2116");
    }
    void controlCharacters()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        QCOMPARE(PurchaseReports::htmlText(value), written);

        // Through the page: a vendor and an item whose names hold the characters.
        seed();
        if (db->onServer() && value.contains(QChar(0))) { // text on a server cannot hold one
            QVERIFY_THROWS_EXCEPTION(DbError, db->exec(QStringLiteral("UPDATE Orders SET VendorName = ?"), {value}));
            return;
        }
        db->exec(QStringLiteral("UPDATE Orders SET VendorName = ? WHERE VendorName = 'ZED'"), {value});
        db->exec(QStringLiteral("UPDATE OrderDetails SET Part = ? WHERE Part = 'WASHER'"), {value});
        setPeriod("2026-02-01", "2026-04-30");
        const PurchaseReports reports(*db, company());
        const QByteArray bytes = reports.page(reports.read(Basis::OrderDate), reports.period());
        for (const char c : bytes)
            QVERIFY2(uchar(c) >= 0x20 || c == '\r' || c == '\n', qPrintable(QStringLiteral("control byte %1").arg(int(uchar(c)))));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        const QStringList lines = reports.pageLines(reports.read(Basis::OrderDate), reports.period());
        QCOMPARE(bytes.count("\r\n"), qsizetype(lines.size()));
        const QString cell = QStringLiteral("ALIGN=\"LEFT\" VALIGN=\"MIDDLE\">") + written + QStringLiteral("</TD>");
        QCOMPARE(lines.filter(cell).size(), 2); // the vendor's row and the item's row
    }

    // The tab opens on the Init period (today for a fresh database), shows the sources of the
    // selector in its grids and gives the selector the focus.
    void tabOpens()
    {
        seed();
        setPeriod(QVariant(), "2026-03-31");
        makeTab();
        QCOMPARE(init("StartDate").toString(), QStringLiteral("2026-03-15")); // the clock's today
        QCOMPARE(tab->fromDate->date(), QDate(2026, 3, 15));
        QCOMPARE(tab->toDate->date(), QDate(2026, 3, 31));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tab->reportSelector));
        QCOMPARE(tab->reportSelector->currentText(), QStringLiteral("Order Date"));
        QCOMPARE(tab->reportSelector->count(), 2);
        QCOMPARE(tab->reportSelector->itemText(1), QStringLiteral("Received"));
        QCOMPARE(SummaryTab::statusText(), QStringLiteral("Purchases Orders - Report"));

        const QList<std::pair<Source, QString>> captions{{PurchaseReports::Totals, "PURCHASE ORDERS"},
                                                        {PurchaseReports::ByVendor, "DETAILS"},
                                                        {PurchaseReports::ItemTotals, "PARTS ORDERED"},
                                                        {PurchaseReports::ByItem, "PARTS ORDERED DETAILS"}};
        for (const auto &[s, caption] : captions) {
            QCOMPARE(tab->gridCaptions[s]->text(), caption);
            QCOMPARE(tab->gridCaptions[s]->buddy(), static_cast<QWidget *>(tab->grids[s]));
        }
        QCOMPARE(tab->grids[PurchaseReports::Totals]->model()->headerData(10, Qt::Horizontal).toString(),
                 QStringLiteral("Count Of OrdersSum"));
        QCOMPARE(tab->grids[PurchaseReports::ItemTotals]->model()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("Various"));

        // Order 2 alone (2026-03-31).
        QCOMPARE(shown(PurchaseReports::Totals, 0, 0), QStringLiteral("$20.00"));
        QCOMPARE(shown(PurchaseReports::Totals, 0, 9), QStringLiteral("1"));
        QCOMPARE(tab->grids[PurchaseReports::ByItem]->model()->rowCount(), 1);
        QCOMPARE(shown(PurchaseReports::ByItem, 0, 0), QStringLiteral("BOLT"));
        QCOMPARE(shown(PurchaseReports::ByItem, 0, 4), QStringLiteral("10"));
        QCOMPARE(shown(PurchaseReports::ItemTotals, 0, 1), QStringLiteral("$20.00"));

        // The pickers show the year in full and answer the keyboard: Down on the month.
        QCOMPARE(tab->toDate->text(), QStringLiteral("3/31/2026"));
        QVERIFY(keys::clickInto(tab->toDate));
        QVERIFY(keys::press(Qt::Key_Home)); // the month, the first section
        QVERIFY(keys::press(Qt::Key_Down));
        QCOMPARE(init("EndDate").toString(), QStringLiteral("2026-02-28"));
        QCOMPARE(tab->grids[PurchaseReports::ByItem]->model()->rowCount(), 0);
        QCOMPARE(shown(PurchaseReports::Totals, 0, 0), QString());
    }

    // A picker writes its own Init field and the four grids follow; the selector switches the
    // grids between the order-date and the received-date figures.
    void tabControls_data()
    {
        QTest::addColumn<bool>("start");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("orderDateTotals"); // net, count, then item totals' quantity
        QTest::addColumn<QStringList>("receivedTotals");
        QTest::newRow("From later") << true << QDate(2026, 3, 2) << "StartDate" << QStringList{"$60.00", "2", "14"}
                                    << QStringList{"$27.00", "2", "14"};
        QTest::newRow("To earlier") << false << QDate(2026, 3, 30) << "EndDate" << QStringList{"$140.00", "2", "14"}
                                    << QStringList{"$47.00", "2", "8"};
        QTest::newRow("From after To") << true << QDate(2026, 4, 1) << "StartDate" << QStringList{"", "", ""}
                                       << QStringList{"", "", ""};
    }
    void tabControls()
    {
        QFETCH(bool, start);
        QFETCH(QDate, date);
        QFETCH(QString, field);
        QFETCH(QStringList, orderDateTotals);
        QFETCH(QStringList, receivedTotals);
        seed();
        makeTab();
        QCOMPARE(shown(PurchaseReports::Totals, 0, 0), QStringLiteral("$160.00"));
        QCOMPARE(tab->grids[PurchaseReports::ByVendor]->model()->rowCount(), 2);

        (start ? tab->fromDate : tab->toDate)->setDate(date);
        QCOMPARE(init(field).toString(), date.toString(Qt::ISODate));
        QCOMPARE(init(start ? "EndDate" : "StartDate").toString(), QString::fromLatin1(start ? "2026-03-31" : "2026-03-01"));
        auto totals = [this] {
            return QStringList{shown(PurchaseReports::Totals, 0, 0), shown(PurchaseReports::Totals, 0, 9),
                               shown(PurchaseReports::ItemTotals, 0, 0)};
        };
        QCOMPARE(totals(), orderDateTotals);

        // Opening the tab put the focus on the selector.
        QCOMPARE(keys::target(), static_cast<QWidget *>(tab->reportSelector));
        QVERIFY(keys::press(Qt::Key_Down));
        QCOMPARE(tab->reportSelector->currentText(), QStringLiteral("Received"));
        QCOMPARE(totals(), receivedTotals);
        QVERIFY(prompter.asked.isEmpty());
    }

    // refresh() reads the orders again (a confirmation changed them).
    void tabRefresh()
    {
        seed();
        makeTab();
        db->exec(QStringLiteral("UPDATE Orders SET Paid = 126.5, Balance = 0 WHERE OrderNo = 1"));
        QCOMPARE(shown(PurchaseReports::Totals, 0, 7), QStringLiteral("$73.10"));
        tab->refresh();
        QCOMPARE(shown(PurchaseReports::Totals, 0, 7), QStringLiteral("$149.60"));
        QCOMPARE(shown(PurchaseReports::ByVendor, 0, 9), QStringLiteral("$0.00"));
    }

    // "HTML Report" writes the page and opens it; "PRINT" writes it and prints it; a second
    // report replaces the first; with the selector on "Received" the page follows it.
    void tabButtons()
    {
        seed();
        makeTab();
        QTest::mouseClick(tab->htmlButton, Qt::LeftButton);
        QCOMPARE(shell.opened, QList<QUrl>{QUrl::fromLocalFile(pageFile())});
        QVERIFY(folder->read(PurchaseReports::fileName()).contains("<TD BGCOLOR=\"#E8F3FF\" ALIGN=\"CENTER\" VALIGN=\"MIDDLE\">$160.00</TD>"));

        tab->reportSelector->setCurrentIndex(1);
        QTest::mouseClick(tab->printButton, Qt::LeftButton);
        QCOMPARE(shell.printed, QStringList{pageFile()});
        const QByteArray page = folder->read(PurchaseReports::fileName());
        QVERIFY(page.contains("<TD BGCOLOR=\"#E8F3FF\" ALIGN=\"CENTER\" VALIGN=\"MIDDLE\">$67.00</TD>"));
        QVERIFY(page.contains(">ZED</TD>"));
        QVERIFY(!page.contains("$160.00"));
        QCOMPARE(shell.opened.size(), 1);
        QVERIFY(prompter.asked.isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A page that cannot be written is reported in a plain message box and nothing is opened.
    // A date the database does not keep is said with the engine's text, and the picker shows
    // the stored date again: the figures shown are those of the period the queries read.
    void tabDateNotKept()
    {
        seed();
        makeTab();
        test::refuseWrites(*db, QStringLiteral("refuse"), QStringLiteral("BEFORE UPDATE ON Init"), QStringLiteral("refused"));
        QVERIFY(keys::clickInto(tab->toDate));
        QVERIFY(keys::press(Qt::Key_Home)); // the month
        QVERIFY(keys::press(Qt::Key_Down));
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("refused")});
        QCOMPARE(init("EndDate").toString(), QStringLiteral("2026-03-31"));
        QCOMPARE(tab->toDate->date(), QDate(2026, 3, 31));
        QCOMPARE(shown(PurchaseReports::Totals, 0, 0), QStringLiteral("$160.00"));
    }

    void tabWriteFails()
    {
        seed();
        makeTab();
        QVERIFY(QDir().mkpath(pageFile() + QStringLiteral("/keep"))); // a folder where the file belongs
        QTest::mouseClick(tab->htmlButton, Qt::LeftButton);
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked.first().icon, Prompter::Icon::None);
        QCOMPARE(prompter.asked.first().buttons, Prompter::Buttons::Ok);
        QVERIFY(prompter.asked.first().text.startsWith(pageFile()));
        QVERIFY(shell.opened.isEmpty());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

// The tests never depend on the desk's own locale or time zone.
int main(int argc, char *argv[])
{
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("TZ", "UTC");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestPurchaseReports tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_purchasereports.moc"
