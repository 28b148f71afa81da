// The printed sales documents: the invoice, duplicate and packing slip of a known order page by
// page (golden dumps), the order of the documents of one set and which one closes the printing
// window, the statement of account with its overdue orders, and the income report's pages.
#include "Golden.h"
#include "PdfText.h"
#include "RecordingPrintSurface.h"
#include "TestSupport.h"
#include "sales/SalesDocuments.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "ui/print/QtPrintSurface.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace stockora;

namespace {

QString textOf(const PageComposition &c, const QRect &rect)
{
    for (const TextBox *t : c.all<TextBox>())
        if (t->rect == rect)
            return t->text;
    return QStringLiteral("<none>");
}

// Returns the page's first grid, or nullptr when there is none. Every caller dereferences the
// result unchecked, so each page these tests read must hold a grid.
const GridElement *gridOf(const PageComposition &c)
{
    const QList<const GridElement *> grids = c.all<GridElement>();
    return grids.isEmpty() ? nullptr : grids.first();
}

// The grid's filled rows below the header.
int filledRows(const GridElement &grid)
{
    // Row 0 is the header and is never counted. A row counts when its first cell has text, so the
    // blank rows padding out a short page are left out: a page showing 1 line in a grid of many
    // rows gives 1.
    int rows = 0;
    for (int r = 1; r < grid.rowCount; ++r)
        if (const GridCell *cell = grid.cellAt(r, 0); cell && !cell->text.isEmpty())
            ++rows;
    return rows;
}

QString footer(const PageComposition &c)
{
    // Takes the first box whose text starts with "PAGE ", such as "PAGE 2 OF 2". A page without a
    // footer gives an empty string, which fails the callers' comparisons.
    for (const TextBox *t : c.all<TextBox>())
        if (t->text.startsWith(QLatin1String("PAGE ")))
            return t->text;
    return {};
}

// The copy mark of a printed page tells which document it belongs to.
QString mark(const PageComposition &c)
{
    // Candidates are tried in this fixed order. Only a box whose top is at 14520 counts, so the
    // same word printed elsewhere on the page is not taken for the copy mark. A page without a
    // mark gives an empty string.
    for (const char *m : {"ORIGINAL", "DUPLICATE", "PACKING SLIP", "STATEMENT", "INCOME REPORT"})
        for (const TextBox *t : c.all<TextBox>())
            if (t->text == QLatin1String(m) && t->rect.top() == 14520)
                return t->text;
    return {};
}

} // namespace

// Each test gets a fresh program folder and database from init(). The scripted prompter records
// every question the code under test asks, and the fixed clock makes dates in numbering and
// documents repeatable.
class TstSalesDocuments : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    test::ScriptedPrompter prompter;
    test::FixedClock clock;

    // Built anew on every call. The options are read from the database at that moment, so
    // setOption() calls must come before setting(), or before a print made through printing().
    DocumentSetting setting()
    {
        DocumentSetting s;
        s.config.companyName = QStringLiteral("Rivet & Co");
        s.config.address = QStringLiteral("12 Mill Road");
        s.config.city = QStringLiteral("Montreal");
        s.config.zip = QStringLiteral("H2X 1Y4");
        s.config.country = QStringLiteral("Canada");
        s.config.phone = QStringLiteral("514-555-0100");
        s.config.fax = QStringLiteral("514-555-0101");
        s.config.email = QStringLiteral("sales@rivet.example");
        s.config.tax1Number = QStringLiteral("R123");
        s.config.tax2Number = QStringLiteral("Q456");
        s.taxes.name1 = QStringLiteral("GST");
        s.taxes.name2 = QStringLiteral("QST");
        // This read is what carries the stored options into the documents. A test that wants other
        // options without touching the table overwrites s.options after this call, as
        // optionsShowAndHide does.
        s.options = InvoiceOptions::read(*db);
        s.today = clock.today();
        return s;
    }

    // A customer's order of `lines` lines, with its amounts and shipping data.
    qint64 order(int lines, const QString &customer = QStringLiteral("Smith <Tools>"))
    {
        // Only the customer is bound; every other value is fixed. The third argument names the
        // column whose value is returned, so n is the new order's OrderNo, which every other
        // helper and the printing calls take.
        const qint64 n = db->insert(
            QStringLiteral("INSERT INTO Sales (CustomerName, CustomerPO, ShipMet, Net, TPS, TVQ, Shipping, Handling, Discount, "
                           "Total, Paid, Balance, Note, ShipName, ShipAddress) "
                           "VALUES (?, 'PO-7', 'Courier', 100, 5, 9.98, 7.5, 2, 1, 123.48, 20, 103.48, 'Leave at the back door', "
                           "'Smith Depot', '4 Dock St\nLaval')"),
            {customer}, QStringLiteral("OrderNo"));
        for (int i = 1; i <= lines; ++i)
            db->exec(QStringLiteral("INSERT INTO SalesDetails (OrderID, PartID, Part, CatalogNo, Description, UnitPrice, Qty, "
                                    "Discount, ExtPrice, Taxable) VALUES (?, ?, ?, ?, ?, 2.5, ?, 0, ?, ?)"),
                     {n, 100 + i, QStringLiteral("PART %1").arg(i), QStringLiteral("CAT-%1").arg(i),
                      QStringLiteral("Part number %1").arg(i), i, 2.5 * i, i % 2 ? QStringLiteral("Yes") : QStringLiteral("No")});
        return n;
    }
    void setOption(const char *field, const QVariant &value)
    {
        // The column name is pasted into the SQL text while the value is bound. With no WHERE,
        // every row of the options table is changed.
        db->exec(QStringLiteral("UPDATE Invoice_PackList_Options SET %1 = ?").arg(QString::fromLatin1(field)), {value});
    }
    QVariant field(qint64 orderNo, const char *name)
    {
        // Reads one column of one order, so a test can see what printing wrote back to the Sales
        // row.
        return db->scalar(QStringLiteral("SELECT %1 FROM Sales WHERE OrderNo = ?").arg(QString::fromLatin1(name)), {orderNo});
    }
    QString dumpAll(const QList<PageComposition> &pages)
    {
        QString out;
        // Each page's dump is headed "== page k", counted from 1, so a golden file shows where one
        // page ends and the next begins.
        for (int k = 0; k < pages.size(); ++k)
            out += QStringLiteral("== page %1\n").arg(k + 1) + pages.at(k).dump();
        return out;
    }
    // Positional: the prompter, two services left null, the clock, then the print surface the
    // documents go to.
    Services services(PrintSurface *printer) { return {&prompter, nullptr, nullptr, &clock, printer}; }
    std::unique_ptr<SalesPrinting> printing(PrintSurface *printer)
    {
        // The lambda calls setting() each time SalesPrinting wants settings, so option changes
        // made after this point are still seen.
        return std::make_unique<SalesPrinting>(*db, services(printer), [this] { return setting(); });
    }

private slots:
    void init()
    {
        // The folder must exist before the database, since the database opens the file the folder
        // provides.
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        // This customer's name matches the default customer of order(), so statements and
        // documents find an address for it.
        db->exec(QStringLiteral("INSERT INTO Customers (Name, Address, City, Prov, PC, Pays, Account, CustNo) "
                                "VALUES ('Smith <Tools>', '1 King St', 'Quebec', 'QC', 'G1A 0A1', 'Canada', 'AC-77', '0125')"));
        setOption("PrintOrderNote", true);
        setOption("InvoicesNote", QStringLiteral("Payable within 30 days.\nThank you!"));
        // Cleared last, so each test sees only the prompts its own calls cause.
        prompter.asked.clear();
    }
    void cleanup()
    {
        // The database is released before the folder holding its file is removed.
        db.reset();
        folder.reset();
    }

    // The three documents of a known order, numbered first, as golden dumps: 23 lines at 22 a page
    // make two invoice pages, the amounts on the last one only.
    void goldenDocuments_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("golden");
        QTest::newRow("invoice") << int(SaleDocument::Invoice) << "invoice.txt";
        QTest::newRow("duplicate") << int(SaleDocument::Duplicate) << "duplicate.txt";
        QTest::newRow("packing slip") << int(SaleDocument::PackingSlip) << "packingslip.txt";
    }
    void goldenDocuments()
    {
        QFETCH(int, kind);
        QFETCH(QString, golden);
        const qint64 n = order(23);
        // The order is numbered before its pages are built, so the invoice number appears in the
        // golden dumps.
        numberOrderForPrinting(*db, n, clock.today());
        const QList<PageComposition> pages = saleDocumentPages(*db, n, SaleDocument(kind), setting());
        QCOMPARE(pages.size(), 2);
        QCOMPARE(footer(pages[0]), QStringLiteral("PAGE 1 OF 2"));
        QCOMPARE(footer(pages[1]), QStringLiteral("PAGE 2 OF 2"));
        QCOMPARE(filledRows(*gridOf(pages[0])), 22);
        // 23 lines at 22 a page leave exactly 1 line for page 2.
        QCOMPARE(filledRows(*gridOf(pages[1])), 1);
        STOCKORA_COMPARE_GOLDEN(golden, dumpAll(pages));
    }

    // Page count and lines per page for the options' items per page.
    void pagination_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QList<int>>("rows");
        // Even an order with no lines prints one page, with a grid of no filled rows.
        QTest::newRow("no lines: one empty page") << 0 << 22 << QList<int>{0};
        QTest::newRow("exactly one page") << 22 << 22 << QList<int>{22};
        QTest::newRow("one line over") << 23 << 22 << QList<int>{22, 1};
        // 11 lines at 5 a page give 5, 5 and 1.
        QTest::newRow("five a page") << 11 << 5 << QList<int>{5, 5, 1};
        // An option above 22 is held to 22, so 30 lines split 22 and 8.
        QTest::newRow("more than 22 is held to 22") << 30 << 40 << QList<int>{22, 8};
        // An option of 0 is held to 1, so 2 lines need two pages of one row each.
        QTest::newRow("zero is held to one") << 2 << 0 << QList<int>{1, 1};
    }
    void pagination()
    {
        QFETCH(int, lines);
        QFETCH(int, perPage);
        QFETCH(QList<int>, rows);
        setOption("ItemsPerPage", perPage);
        const qint64 n = order(lines);
        const QList<PageComposition> pages = saleDocumentPages(*db, n, SaleDocument::Invoice, setting());
        QCOMPARE(pages.size(), rows.size());
        for (int k = 0; k < pages.size(); ++k) {
            QCOMPARE(filledRows(*gridOf(pages[k])), rows[k]);
            QCOMPARE(footer(pages[k]), QStringLiteral("PAGE %1 OF %2").arg(k + 1).arg(rows.size()));
            // Every row drawn fits inside the grid's box.
            const GridElement *grid = gridOf(pages[k]);
            // The +1 counts the header row, which takes one row height of the box like any line.
            QVERIFY(grid->rowHeight * (rows[k] + 1) <= grid->rect.height());
        }
    }

    // The options decide what is printed: the order note, the logo, the invoices note.
    void optionsShowAndHide()
    {
        const qint64 n = order(1);
        DocumentSetting s = setting();
        // An 8 by 8 image is enough; only the presence of one picture element is checked.
        s.logo = QImage(8, 8, QImage::Format_RGB32);
        s.options.printLogo = true;
        s.options.printOrderNote = true;
        PageComposition page = saleDocumentPages(*db, n, SaleDocument::Invoice, s).first();
        QCOMPARE(page.all<PictureElement>().size(), 1);
        // The order note comes from the Sales row's Note column written by order(). The invoices
        // note below comes from the options set in init().
        QCOMPARE(textOf(page, QRect(2400, 11160, 5055, 1215)), QStringLiteral("Leave at the back door"));
        QCOMPARE(textOf(page, QRect(1800, 13080, 5655, 1215)), QStringLiteral("Payable within 30 days.\nThank you!"));
        s.options.printLogo = false;
        s.options.printOrderNote = false;
        page = saleDocumentPages(*db, n, SaleDocument::Invoice, s).first();
        QCOMPARE(page.all<PictureElement>().size(), 0);
        QCOMPARE(textOf(page, QRect(2400, 11160, 5055, 1215)), QStringLiteral("<none>"));
        // The packing slip carries neither prices nor the payment terms.
        page = saleDocumentPages(*db, n, SaleDocument::PackingSlip, s).first();
        QVERIFY(!page.findText(QStringLiteral("PAYMENT DUE DATE: ")));
        QCOMPARE(textOf(page, QRect(1800, 13080, 5655, 1215)), QStringLiteral("<none>"));
        // Column 4 of the first line is blank on the packing slip, while column 5 still shows the
        // quantity, which is 1 for the order's only line.
        QCOMPARE(gridOf(page)->cellAt(1, 4)->text, QString());
        QCOMPARE(gridOf(page)->cellAt(1, 5)->text, QStringLiteral("1"));
        QVERIFY(!page.findText(QStringLiteral("123.48 $")));
    }

    // The documents of one set come out in order, each whole, and the right one closes the
    // printing window.
    void invoiceSet_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("packList");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<int>("closeRV");
        // With 23 lines every document takes two pages, so each mark appears twice in a row.
        QTest::newRow("invoice alone") << false << false << QStringList{"ORIGINAL", "ORIGINAL"} << 0;
        // closeRV is the last document of the set: 0 when the invoice prints alone, 1 when the
        // duplicate ends it, and 2 whenever the packing slip prints.
        QTest::newRow("with the copy") << true << false << QStringList{"ORIGINAL", "ORIGINAL", "DUPLICATE", "DUPLICATE"} << 1;
        QTest::newRow("with the packing slip")
            << false << true << QStringList{"ORIGINAL", "ORIGINAL", "PACKING SLIP", "PACKING SLIP"} << 2;
        QTest::newRow("all three") << true << true
                                   << QStringList{"ORIGINAL", "ORIGINAL", "DUPLICATE", "DUPLICATE", "PACKING SLIP", "PACKING SLIP"}
                                   << 2;
    }
    void invoiceSet()
    {
        QFETCH(bool, copy);
        QFETCH(bool, packList);
        QFETCH(QStringList, marks);
        QFETCH(int, closeRV);
        setOption("PrintCopy", copy);
        setOption("PrintPackList", packList);
        // Printer 1 picks the second name in the surface's list, "Office".
        setOption("Printer", 1);
        const qint64 n = order(23);
        test::RecordingPrintSurface surface({QStringLiteral("Counter"), QStringLiteral("Office")});
        // The surface starts at paper size 9; after printing it must stand at Letter.
        surface.setPaperSize(9);
        auto p = printing(&surface);
        QSignalSpy changed(p.get(), &SalesPrinting::ordersChanged);
        QVERIFY(p->printInvoiceSet(n));
        QCOMPARE(int(p->closingDocument()), closeRV); // 0 invoice, 1 duplicate, 2 packing slip
        QCOMPARE(surface.currentPrinterName(), QStringLiteral("Office"));
        QCOMPARE(surface.paperSize(), int(PrintSurface::PaperLetter));
        QStringList printed;
        for (const auto &c : surface.compositions)
            printed << mark(c.composition);
        QCOMPARE(printed, marks);
        // Every page carries the number the order was given before the first page.
        QCOMPARE(field(n, "InvoiceNo").toString(), QStringLiteral("1"));
        for (const auto &c : surface.compositions)
            QCOMPARE(textOf(c.composition, QRect(7320, 600, 3480, 435)), QStringLiteral("1"));
        QVERIFY(changed.size() >= 1);
        QPointer<ReportViewer> viewer = p->viewer();
        // The viewer starts its close timer once the set is printed.
        QVERIFY(viewer && viewer->CloseViewer.isActive());
        // QTRY_VERIFY keeps the event loop running until the viewer deletes itself, at which point
        // the QPointer turns null.
        QTRY_VERIFY(viewer.isNull());
        QVERIFY(prompter.asked.isEmpty());
    }

    // The packing slip alone numbers a new order whole; printing again gives nothing new.
    void packingSlipAloneAndReprint()
    {
        // With NextInvNo 41 and LZero "000" the order gets "041". F13 at "9" gives the slip number
        // "PS009".
        setOption("NextInvNo", 41);
        setOption("F13", QStringLiteral("9"));
        setOption("LZero", QStringLiteral("000"));
        const qint64 n = order(2);
        test::RecordingPrintSurface surface;
        auto p = printing(&surface);
        QVERIFY(p->printPackingSlip(n));
        QCOMPARE(p->closingDocument(), SalesPrinting::ClosingDocument::PackingSlip);
        QCOMPARE(field(n, "InvoiceNo").toString(), QStringLiteral("041"));
        QCOMPARE(field(n, "F25").toString(), QStringLiteral("PS009"));
        // TermDate falls 30 days after InvoiceDate: from 2026-03-15, 16 days end March and 14 more
        // reach 2026-04-14.
        QCOMPARE(field(n, "TermDate").toString(), QStringLiteral("2026-04-14"));
        QCOMPARE(field(n, "InvoiceDate").toString(), QStringLiteral("2026-03-15"));
        QCOMPARE(surface.compositions.size(), 1);
        QCOMPARE(mark(surface.compositions[0].composition), QStringLiteral("PACKING SLIP"));
        QVERIFY(surface.compositions[0].composition.findText(QStringLiteral("PS009")));

        // The counters stand one past what the packing slip used (42 and "10"), and the InvoiceNo
        // stays "041". So printing the set again on a numbered order takes no new numbers.
        QVERIFY(p->printInvoiceSet(n));
        QCOMPARE(db->scalar(QStringLiteral("SELECT NextInvNo FROM Invoice_PackList_Options")).toLongLong(), qint64(42));
        QCOMPARE(db->scalar(QStringLiteral("SELECT F13 FROM Invoice_PackList_Options")).toString(), QStringLiteral("10"));
        QCOMPARE(field(n, "InvoiceNo").toString(), QStringLiteral("041"));
    }

    // An order another workstation deleted prints nothing and says why.
    void goneOrder()
    {
        test::RecordingPrintSurface surface;
        auto p = printing(&surface);
        // No order has this number. printInvoiceSet returns false, nothing reaches the surface,
        // and one prompt names the number.
        QVERIFY(!p->printInvoiceSet(987654));
        QVERIFY(surface.compositions.isEmpty());
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY(prompter.asked[0].text.contains(QLatin1String("987654")));
    }

    // A 50-line invoice through the real "PDF" printer: one file a page, in order.
    void pdfInvoice()
    {
        QTemporaryDir out;
        QtPrintSurface surface(out.filePath(QStringLiteral("PDF/")));
        // The last of the surface's printers is chosen, and its pages are written as files under
        // the temporary folder.
        setOption("Printer", int(surface.printers().size()) - 1);
        const qint64 n = order(50);
        auto p = printing(&surface);
        QVERIFY(p->printInvoiceSet(n));
        QPointer<ReportViewer> viewer = p->viewer();
        QVERIFY(viewer);
        const QStringList files = viewer->pdfFiles();
        // 50 lines at 22 a page give 22, 22 and 6, so three pages and three files.
        QCOMPARE(files.size(), 3);
        QTRY_VERIFY(viewer.isNull());
        // Without pdftotext the test ends here as skipped; the file count above has already been
        // checked.
        if (test::findTool("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the text of the pages is not checked");
        for (int k = 0; k < 3; ++k) {
            const QString text = test::pdfWordList(files[k]).join(u' ');
            QVERIFY2(text.contains(QStringLiteral("PAGE %1 OF 3").arg(k + 1)), qPrintable(text));
            QVERIFY2(text.contains(QLatin1String("ORIGINAL")), qPrintable(text));
        }
        // The word list may split "PART 50" into two words, so both the list and the joined text
        // are tried.
        QVERIFY(test::pdfWordList(files[2]).contains(QStringLiteral("PART 50")) ||
                test::pdfWordList(files[2]).join(u' ').contains(QLatin1String("PART 50")));
    }

    // The statement: every order of the customer, the overdue ones painted and named in the note,
    // the settled ones left off on request, the totals as the sales tab shows them.
    void statement_data()
    {
        QTest::addColumn<bool>("hideSettled");
        QTest::addColumn<QStringList>("orders");
        QTest::newRow("all orders") << false << QStringList{"old unpaid", "old settled", "recent unpaid", "never invoiced"};
        QTest::newRow("zero balance left off") << true << QStringList{"old unpaid", "recent unpaid", "never invoiced"};
    }
    void statement()
    {
        QFETCH(bool, hideSettled);
        QFETCH(QStringList, orders);
        struct Row { const char *label, *invoiceDate; double balance; bool overdue; };
        // Only "old unpaid" is overdue: it has a balance and an old invoice date. "old settled"
        // has no balance, "recent unpaid" is within the window, and "never invoiced" has no date.
        const Row rows[] = {{"old unpaid", "2025-11-02", 50, true},
                            {"old settled", "2024-01-10", 0, false},
                            {"recent unpaid", "2026-03-01", 80, false},
                            {"never invoiced", nullptr, 30, false}};
        QHash<QString, qint64> numbers;
        for (const Row &r : rows)
            numbers.insert(QString::fromLatin1(r.label),
                           db->insert(QStringLiteral("INSERT INTO Sales (CustomerName, InvoiceNo, InvoiceDate, Total, Paid, Balance) "
                                                     "VALUES ('Smith <Tools>', ?, ?, 100, ?, ?)"),
                                      {QString::fromLatin1(r.label), r.invoiceDate ? QVariant(QString::fromLatin1(r.invoiceDate)) : QVariant(),
                                       100 - r.balance, r.balance},
                                      QStringLiteral("OrderNo")));
        // Another customer's order, which must not be listed.
        db->exec(QStringLiteral("INSERT INTO Sales (CustomerName, Balance) VALUES ('Someone Else', 5)"));

        StatementRequest request;
        request.customer = QStringLiteral("Smith <Tools>");
        request.hideSettled = hideSettled;
        request.note = QStringLiteral("Thank you.");
        // Totals 0 through 8 are given as "0.00 $" to "8.00 $". The last, "8.00 $", is looked for
        // on the page.
        for (int i = 0; i < 9; ++i)
            request.totals[std::size_t(i)] = QStringLiteral("%1.00 $").arg(i);
        const QList<PageComposition> pages = statementPages(*db, request, setting());
        QCOMPARE(pages.size(), 1);
        const GridElement *grid = gridOf(pages[0]);
        QStringList listed;
        for (int r = 1; r <= orders.size(); ++r) {
            listed << grid->cellAt(r, 4)->text;
            const bool overdue = listed.last() == QLatin1String("old unpaid");
            // Only overdue rows get a background. Their first cell has one, and their column 8 has
            // the pink checked next.
            QCOMPARE(grid->cellAt(r, 0)->background.has_value(), overdue);
            if (overdue)
                QCOMPARE(*grid->cellAt(r, 8)->background, QColor(255, 192, 192));
        }
        QCOMPARE(listed, orders);
        QCOMPARE(filledRows(*grid), orders.size());
        // The request's note is followed by "Order Nr.<OrderNo> - OVER 30 DAYS - " for the overdue
        // order, using its OrderNo and not its InvoiceNo.
        QCOMPARE(textOf(pages[0], QRect(1680, 10920, 5055, 1455)),
                 QStringLiteral("Thank you.  Order Nr.%1 - OVER 30 DAYS - ").arg(numbers.value(QStringLiteral("old unpaid"))));
        QVERIFY(pages[0].findText(QStringLiteral("8.00 $")));
        QCOMPARE(footer(pages[0]), QStringLiteral("PAGE 1 OF 1"));
    }

    void statementPagesAndEmpty()
    {
        StatementRequest request;
        request.customer = QStringLiteral("Smith <Tools>");
        QList<PageComposition> pages = statementPages(*db, request, setting());
        // A customer with no orders still gets one page, with an empty grid.
        QCOMPARE(pages.size(), 1);
        QCOMPARE(filledRows(*gridOf(pages[0])), 0);
        for (int i = 0; i < 23; ++i)
            order(0);
        // Only the last total is set, so finding it on a page shows where the totals are drawn.
        request.totals[8] = QStringLiteral("2380.04 $");
        pages = statementPages(*db, request, setting());
        QCOMPARE(pages.size(), 2);
        QCOMPARE(footer(pages[1]), QStringLiteral("PAGE 2 OF 2"));
        // The totals stand on the last page only.
        QVERIFY(!pages[0].findText(QStringLiteral("2380.04 $")));
        QVERIFY(pages[1].findText(QStringLiteral("2380.04 $")));
        STOCKORA_COMPARE_GOLDEN(QStringLiteral("statement.txt"), dumpAll(pages));
    }

    // The income report: 35 orders a page, one after another.
    void incomeReport_data()
    {
        QTest::addColumn<int>("orders");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("empty") << 0 << QList<int>{0};
        QTest::newRow("35 fill one page") << 35 << QList<int>{35};
        QTest::newRow("36 make two") << 36 << QList<int>{35, 1};
    }
    void incomeReport()
    {
        QFETCH(int, orders);
        QFETCH(QList<int>, rows);
        IncomeReportRequest request;
        request.incomeDate = QDate(2026, 3, 31);
        for (int i = 0; i < orders; ++i) {
            // Each row is sized to the full field count, so every SalesField index can be written.
            SaleRow row(SalesField::FieldCount);
            row[SalesField::OrderNo] = i + 1;
            row[SalesField::CustomerName] = QStringLiteral("Customer %1").arg(i);
            // Net is 10 times the index, so the second order, i = 1, shows "10.00 $".
            row[SalesField::Net] = 10.0 * i;
            request.orders << row;
        }
        // All totals are the same text, so the test checks pagination and not which total lands
        // where.
        request.totals.fill(QStringLiteral("0.00 $"));
        const QList<PageComposition> pages = incomeReportPages(request, setting());
        QCOMPARE(pages.size(), rows.size());
        for (int k = 0; k < pages.size(); ++k) {
            QCOMPARE(filledRows(*gridOf(pages[k])), rows[k]);
            QCOMPARE(footer(pages[k]), QStringLiteral("PAGE %1 OF %2").arg(k + 1).arg(rows.size()));
            QCOMPARE(mark(pages[k]), QStringLiteral("INCOME REPORT"));
        }
        if (orders == 36) {
            // The 36th order, index 35, is the only row on page 2.
            QCOMPARE(gridOf(pages[1])->cellAt(1, 1)->text, QStringLiteral("Customer 35"));
            // The column 4 header takes the first tax name, "GST", from setting().
            QCOMPARE(gridOf(pages[0])->cellAt(0, 4)->text, QStringLiteral("GST"));
            QCOMPARE(gridOf(pages[0])->cellAt(2, 3)->text, QStringLiteral("10.00 $"));
        }
    }
};

// QTEST_MAIN supplies the application object and event loop that the viewer's close timer and
// QTRY_VERIFY depend on.
QTEST_MAIN(TstSalesDocuments)
#include "tst_salesdocuments.moc"
