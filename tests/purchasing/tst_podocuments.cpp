// The printed purchasing documents: the stored order, the order being entered and the product
// pricing report as page compositions (golden dumps), printed for real through the "PDF"
// printer, and the printing window that hosts them.
#include "Golden.h"
#include "ui/print/DocumentStyle.h"
#include "PdfText.h"
#include "PurchaseOrderData.h"
#include "RecordingPrintSurface.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Values.h"
#include "ui/print/QtPrintSurface.h"
#include "purchasing/PurchaseDocuments.h"
#include "purchasing/PurchaseOrderWindow.h"
#include "ui/print/ReportViewer.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace stockora;

namespace {

// Writes a 40 by 30 image of one colour to path and returns whether either save succeeded. The
// tests use it for both the logo and the item picture.
bool writeImage(const QString &path, const QColor &colour)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(colour);
    // The JPEG plugin may be missing; the reader then recognises the PNG by its content.
    return img.save(path, "JPG") || img.save(path, "PNG");
}

// Returns every text box whose rectangle equals rect exactly, in composition order. A box moved or
// resized by one unit is not found, and value(0) on the empty result gives null.
const QList<const TextBox *> textsAt(const PageComposition &c, const QRect &rect)
{
    QList<const TextBox *> out;
    for (const TextBox *t : c.all<TextBox>())
        if (t->rect == rect)
            out << t;
    return out;
}

// Returns the first picture whose top-left corner is topLeft, or null if there is none. Size is
// not compared, so only placement is checked.
const PictureElement *pictureAt(const PageComposition &c, QPoint topLeft)
{
    for (const PictureElement *p : c.all<PictureElement>())
        if (p->rect.topLeft() == topLeft)
            return p;
    return nullptr;
}

} // namespace

// Holds PurchaseOrderData as a member and reaches its database and folder through m_data, which
// init reopens for each test.
class TstPoDocuments : public QObject
{
    Q_OBJECT
    test::PurchaseOrderData m_data;
    test::ScriptedPrompter m_prompter;
    test::FixedClock m_clock;
    AppConfig m_config;
    TaxConfig m_taxes;

    // Valid only between init and cleanup, which resets m_data.db.
    Database &db() { return *m_data.db; }
    // Paths are built by appending names straight onto this, as in folder() + "Logo.JPG".
    QString folder() const { return m_data.folder->path(); }
    // The fifth slot is the print surface. Tests that only compose pages or fill in the entry
    // window pass null.
    Services services(PrintSurface *printer) { return {&m_prompter, nullptr, nullptr, &m_clock, printer}; }

    // An order of ACME with a long item name, a vendor sale number and a shipping method.
    qint64 knownOrder()
    {
        // Two lines: 4 of the long-named bolt at 2.5 each, and 6 nuts at 15 each.
        const qint64 n = m_data.addOrder({{"HEX BOLT STAINLESS 3/8", 2.5, 4}, {"NUT", 15, 6}});
        // Header fields are written straight into the row. Total is set to 122.25, the figure the
        // grand-total box must show, rather than left to come from the lines and charges.
        db().exec(QStringLiteral("UPDATE Orders SET PO = 'P.O. 77', VendorSales = 'VS-9', ShipMet = 'Courier', "
                                 "Shipping = 7.25, Handling = 1.5, Discount = 2, Total = 122.25 WHERE OrderNo = ?"),
                  {n});
        return n;
    }

    // The purchase-order window with two lines entered and the header boxes typed.
    PurchaseOrderWindow *enteredWindow()
    {
        // Built with no print surface; the window is only filled in and never printed.
        auto *w = new PurchaseOrderWindow(db(), services(nullptr), m_config, m_taxes);
        const auto add = [&](const QString &name, const QString &qty, const QString &price) {
            // prepareItem takes the part read from the database by name. If it returns false, add
            // stops before typing a quantity and price.
            if (!w->prepareItem(*OrderItem::read(db(), name)))
                return false;
            w->quantityBox()->setText(qty);
            w->priceBox()->setText(price);
            // ok() enters the prepared item with the typed quantity and price as a line of the
            // order being entered.
            w->ok();
            return true;
        };
        // If either line cannot be added, the window is deleted here and null is returned. Callers
        // therefore check with QVERIFY(w), and they own the window otherwise.
        if (!add(QStringLiteral("HEX BOLT STAINLESS 3/8"), QStringLiteral("4"), QStringLiteral("2.5"))
            || !add(QStringLiteral("NUT"), QStringLiteral("6"), QStringLiteral("15"))) {
            delete w;
            return nullptr;
        }
        // The header is typed after the lines; the P.O. and shipping method are later read back
        // from the entered-order printout.
        w->poBox()->setText(QStringLiteral("P.O. 78"));
        w->shipMethodBox()->setText(QStringLiteral("Courier"));
        w->vendorSalesBox()->setText(QStringLiteral("VS-10"));
        w->orderDateEdit()->setDate(QDate(2026, 3, 15));
        w->shipDateEdit()->setDate(QDate(2026, 3, 20));
        return w;
    }

    // HEX BOLT STAINLESS 3/8 has a picture and a best-price row with three vendors, one of them
    // without a catalog number.
    void knownPricing()
    {
        // Creates Pictures under the program folder, then the picture file, then the Parts value
        // that names it.
        QDir().mkpath(folder() + QStringLiteral("Pictures"));
        QVERIFY(writeImage(folder() + QStringLiteral("Pictures/HEX-bolt.jpg"), Qt::darkGray));
        db().exec(QStringLiteral("UPDATE Parts SET Picture = 'HEX-bolt.jpg' WHERE PartName = 'HEX BOLT STAINLESS 3/8'"));
        // Three vendors fill the first three slots; the third has no catalog number, and slots
        // four and five stay empty.
        db().exec(QStringLiteral("INSERT INTO bestprice (Part, vendor1, Price1, Catalog1, vendor2, Price2, Catalog2, "
                                 "vendor3, Price3) VALUES ('HEX BOLT STAINLESS 3/8', 'ACME', 2.5, 'AC-1', "
                                 "'BOLTWORLD', 2.1, 'BW-77', 'CHEAPCO', 1.875)"));
    }

    PageComposition pricing(const QImage &logo)
    {
        // Always the bolt, with its picture name and the clock's day. The logo is the caller's,
        // and it is null in tests that do not look at it.
        return pricingReport(db(), QStringLiteral("HEX BOLT STAINLESS 3/8"), QStringLiteral("HEX-bolt.jpg"), folder(),
                             m_config, m_clock.today(), logo);
    }

private slots:
    void init()
    {
        // A fresh database per test.
        m_data.openDatabase();
        // The vendor gets full address and contact fields so the printed vendor boxes have text.
        // Prov and Pokrajina get different values, so enteredOrder can tell which of the two the
        // entered order carries.
        db().exec(QStringLiteral("UPDATE Vendors SET Address = '12 Main Street', City = 'Laval', Prov = 'QC', "
                                 "Pokrajina = 'Quebec', Pays = 'Canada', PC = 'H7N 1A1', Contact = 'Marie Roy', "
                                 "Phone = '450-555-0101', Fax = '450-555-0102', Email = 'sales@acme.test', "
                                 "Account = 'ACC-77' WHERE Name = 'ACME'"));
        // The bolt's catalog number is long, and its name is longer than the 16 characters the
        // entered-order item column keeps.
        db().exec(QStringLiteral("INSERT INTO Parts (PartName, Vendor, CatalogNo, Category, VendorPrice) "
                                 "VALUES ('HEX BOLT STAINLESS 3/8', 'ACME', 'AC-HEX-0375-SS-LONG', 'HW', 2.5)"));
        db().exec(QStringLiteral("UPDATE Parts SET Category = 'HW', VendorPrice = 15 WHERE PartName = 'NUT'"));
        m_prompter.asked.clear();
        m_prompter.answers.clear();
        // Reset before the company fields are set, so values from an earlier test never reach a
        // printout.
        m_config = AppConfig();
        m_config.companyName = QStringLiteral("Rivazurod Parts");
        m_config.address = QStringLiteral("1 Harbour Road");
        m_config.city = QStringLiteral("Montreal");
        m_config.zip = QStringLiteral("H2X 1Y4");
        m_config.country = QStringLiteral("Canada");
        m_config.phone = QStringLiteral("514-555-0100");
        m_config.fax = QStringLiteral("514-555-0199");
        m_config.email = QStringLiteral("office@rivazurod.test");
        // Only the two tax names are set; storedOrder looks for both on the page.
        m_taxes = TaxConfig();
        m_taxes.name1 = QStringLiteral("GST");
        m_taxes.name2 = QStringLiteral("QST");
        // Rewritten on every init because missingPictures removes it or overwrites it with
        // unreadable content.
        QVERIFY(writeImage(folder() + QStringLiteral("Logo.JPG"), Qt::blue));
    }
    void cleanup()
    {
        // Deletes any viewer still open, for example after a failed check, before the database it
        // prints from is closed.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportViewer *>(w))
                delete w;
        m_data.db.reset();
        m_data.folder.reset();
    }

    // ---- compositions -------------------------------------------------------------------

    void storedOrder()
    {
        const qint64 n = knownOrder();
        // init wrote Logo.JPG, so a logo is expected here. missingPictures shows the logo is null
        // once that file is gone or unreadable.
        const QImage logo = document::logo();
        QVERIFY(!logo.isNull());
        const PageComposition c = storedOrderPage(db(), n, m_config, m_taxes, logo);
        // The whole composition is compared with the golden dump; the checks below pin the parts
        // that matter most.
        STOCKORA_COMPARE_GOLDEN(QStringLiteral("po_printform.txt"), c.dump());

        // What the reader of the page looks for first.
        QCOMPARE(c.pageSize(), QSize(12540, 15000));
        // The reference ends at the page's right edge and has room for a long reference.
        const auto reference = textsAt(c, QRect(6600, 2400, 5940, 585));
        QVERIFY(!reference.isEmpty());
        // Right-aligned in a box that ends at the page's right edge, so a longer reference grows
        // to the left.
        QCOMPARE(reference.value(0)->text, QStringLiteral("P.O. 77"));
        QCOMPARE(reference.value(0)->align, HAlign::Right);
        // Stays empty even though knownOrder wrote VendorSales.
        QCOMPARE(textsAt(c, QRect(3960, 5640, 2235, 240)).value(0)->text, QString()); // vendor sale order #
        // The shipping method written by knownOrder.
        QCOMPARE(textsAt(c, QRect(8640, 5640, 2235, 240)).value(0)->text, QStringLiteral("Courier"));
        const TextBox *grand = textsAt(c, QRect(9120, 13920, 2115, 300)).value(0);
        // The grand total is bold, underlined and coloured. The && stops the check before the
        // box's fields are read when no box was found.
        QVERIFY(grand && grand->style.bold && grand->style.underline);
        QCOMPARE(grand->text, QStringLiteral("122.25"));
        QCOMPARE(grand->style.color, QColor(192, 0, 0));
        QVERIFY(c.findText(QStringLiteral("GST")) && c.findText(QStringLiteral("QST")));
        // The stored order prints its lines in a grid, unlike the entered order.
        const GridElement *grid = c.all<GridElement>().value(0);
        QVERIFY(grid);
        QCOMPARE(grid->cellAt(1, 1)->text, QStringLiteral("HEX BOLT STAINLESS 3/8")); // whole, not cut
        // Seven column widths, the first of them zero.
        QCOMPARE(grid->columnWidths, (QList<int>{0, 1500, 2000, 3200, 1200, 900, 1055}));
        // The logo is placed with its top-left corner at 1920, 240.
        QVERIFY(pictureAt(c, QPoint(1920, 240)));
    }

    void enteredOrder()
    {
        std::unique_ptr<PurchaseOrderWindow> w(enteredWindow());
        QVERIFY(w);
        // Built from what the window holds rather than from the database, so the page shows
        // unsaved input.
        const EnteredOrder order = EnteredOrder::fromEntry(w->entry(), w->header());
        // The value init wrote to Pokrajina, not the QC written to Prov.
        QCOMPARE(order.vendor[VendorsField::Prov], QStringLiteral("Quebec")); // the province the window shows
        const PageComposition c = enteredOrderPage(order, m_config, m_taxes, document::logo());
        STOCKORA_COMPARE_GOLDEN(QStringLiteral("pr_order.txt"), c.dump());

        // All item names share one text box, one name per line, each line ended by a newline. Here
        // the bolt's name is cut to 16 characters, while the stored order prints it whole.
        const TextBox *items = textsAt(c, QRect(1680, 6840, 1695, 4815)).value(0);
        QVERIFY(items);
        QCOMPARE(items->text, QStringLiteral("HEX BOLT STAINLE\nNUT\n")); // cut to 16 characters
        QCOMPARE(textsAt(c, QRect(3960, 5640, 2235, 240)).value(0)->text, QString()); // vendor sale order # stays empty
        // The typed P.O. is placed near the foot of the page, at 5520, 14520.
        QCOMPARE(c.findText(QStringLiteral("P.O. 78"))->rect.topLeft(), QPoint(5520, 14520));
        // The printed grand total is the window's own grand-total text, so the two always match.
        QCOMPARE(textsAt(c, QRect(9120, 13920, 2115, 300)).value(0)->text,
                 w->amountLabel(OrderEntry::GrandTotal)->text());
        // No grid: the lines are printed as text columns (see lineGridCut).
        QVERIFY(c.all<GridElement>().isEmpty());
    }

    void pricingReportComposition()
    {
        knownPricing();
        // Built with the real logo, so the golden dump includes it.
        const PageComposition c = pricing(document::logo());
        STOCKORA_COMPARE_GOLDEN(QStringLiteral("pricing_report.txt"), c.dump());
        // Building the report writes the item's name into Init.Price.
        QCOMPARE(db().scalar(QStringLiteral("SELECT Price FROM Init")).toString(), QStringLiteral("HEX BOLT STAINLESS 3/8"));
        // The item picture is placed at 2160, 3120.
        QVERIFY(pictureAt(c, QPoint(2160, 3120)));
        // Vendor slot k has its name at y 5520 + k*1560 + 600 and its price at 5520 + k*1560 +
        // 120. Slot 0 is the first vendor.
        QCOMPARE(textsAt(c, QRect(3720, 5520 + 600, 3075, 240)).value(0)->text, QStringLiteral("ACME"));
        // Slot 1's price: 2.1 is shown as 2.10.
        QCOMPARE(textsAt(c, QRect(8880, 5520 + 1560 + 120, 1755, 240)).value(0)->text, QStringLiteral("2.10"));
        // The printed date is the clock's day in short form.
        QCOMPARE(textsAt(c, QRect(1680, 14520, 3735, 240)).value(0)->text, formatShortDate(QStringLiteral("2026-03-15")));
    }

    // The report prints the item it was asked for, even when another workstation prints its own
    // item at the same moment and rewrites Init.Price in between; of two rows of one name (a
    // deleted item's kept prices) the first is printed.
    void pricingReportReadsItsOwnRow_data()
    {
        QTest::addColumn<bool>("otherDeskBetween");
        QTest::addColumn<bool>("olderRowOfName");
        QTest::addColumn<QString>("firstVendor");
        QTest::newRow("alone") << false << false << "ACME";
        QTest::newRow("another desk prints meanwhile") << true << false << "ACME";
        QTest::newRow("two rows of the name") << false << true << "OLDCO";
        QTest::newRow("both") << true << true << "OLDCO";
    }
    void pricingReportReadsItsOwnRow()
    {
        QFETCH(bool, otherDeskBetween);
        QFETCH(bool, olderRowOfName);
        QFETCH(QString, firstVendor);
        // Inserted before knownPricing, so this row comes first of the bolt's two rows, and its
        // vendor is the one expected in slot 0.
        if (olderRowOfName)
            db().exec(QStringLiteral("INSERT INTO bestprice (Part, vendor1, Price1) VALUES ('HEX BOLT STAINLESS 3/8', 'OLDCO', 4)"));
        knownPricing();
        // A NUT row, so the name written into Init.Price by the other desk has prices of its own
        // to show if the report read it.
        db().exec(QStringLiteral("INSERT INTO bestprice (Part, vendor1, Price1) VALUES ('NUT', 'NUTCO', 9)"));
        if (otherDeskBetween) // this connection only: the other desk's write lands right after ours
            test::writeAfter(db(), QStringLiteral("other_desk"), QStringLiteral("AFTER UPDATE OF Price ON Init"),
                             QStringLiteral("UPDATE Init SET Price = 'NUT'"));
        const PageComposition c = pricing(QImage());
        // The item-name box names the bolt in every row.
        QCOMPARE(textsAt(c, QRect(4680, 3600, 6195, 1080)).value(0)->text, QStringLiteral("HEX BOLT STAINLESS 3/8"));
        QCOMPARE(textsAt(c, QRect(3720, 5520 + 600, 3075, 240)).value(0)->text, firstVendor);
        // With the other desk, Init.Price ends as NUT, yet the page shows the bolt: the report
        // does not take its item back from Init.Price.
        QCOMPARE(db().scalar(QStringLiteral("SELECT Price FROM Init")).toString(),
                 otherDeskBetween ? QStringLiteral("NUT") : QStringLiteral("HEX BOLT STAINLESS 3/8"));
    }

    // A unit price shows the decimals it has, at least two, on the stored-order printout and
    // the pricing report, so it agrees with the amount it makes.
    void unitPriceDecimals_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("extended"); // ten of them
        // Extended is the price times ten at two decimals. 0.1234 gives 1.234, shown as 1.23,
        // while the unit price keeps all four decimals.
        QTest::newRow("three decimals") << 0.575 << "0.575" << "5.75";
        QTest::newRow("four decimals") << 0.1234 << "0.1234" << "1.23";
        QTest::newRow("one decimal") << 2.5 << "2.50" << "25.00";
        QTest::newRow("whole") << 3.0 << "3.00" << "30.00";
        // A negative price keeps its sign in both: -1.875 times ten is -18.75.
        QTest::newRow("credit") << -1.875 << "-1.875" << "-18.75";
    }
    void unitPriceDecimals()
    {
        QFETCH(double, price);
        QFETCH(QString, shown);
        QFETCH(QString, extended);
        // Ten NUTs at the row's price.
        const qint64 n = m_data.addOrder({{"NUT", price, 10}});
        const PageComposition order = storedOrderPage(db(), n, m_config, m_taxes, QImage());
        const GridElement *grid = order.all<GridElement>().value(0);
        QVERIFY(grid);
        // Grid columns are addressed by OrderDetailsField values. Row i holds line i, and the grid
        // has one row besides the lines.
        QCOMPARE(grid->cellAt(1, OrderDetailsField::UnitPrice)->text, shown);
        QCOMPARE(grid->cellAt(1, OrderDetailsField::ExtPrice)->text, extended);

        // The bolt's only best-price row in this test, so the price lands in slot 0.
        db().exec(QStringLiteral("INSERT INTO bestprice (Part, vendor1, Price1) VALUES ('HEX BOLT STAINLESS 3/8', 'ACME', ?)"),
                  {price});
        const PageComposition report = pricing(QImage());
        // Slot 0's price box, at y 5520 + 120, must show the same text as the order grid.
        QCOMPARE(textsAt(report, QRect(8880, 5520 + 120, 1755, 240)).value(0)->text, shown);
    }

    // Only the lines that fit into the grid area are printed.
    void lineGridCut_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("storedShown");
        QTest::addColumn<int>("enteredShown");
        // The stored order shows at most 20 lines and the entered order at most 24. Longer orders
        // print only their first lines.
        QTest::newRow("3 lines") << 3 << 3 << 3;
        QTest::newRow("20 lines") << 20 << 20 << 20;
        QTest::newRow("25 lines") << 25 << 20 << 24;
        QTest::newRow("50 lines") << 50 << 20 << 24;
    }
    void lineGridCut()
    {
        QFETCH(int, lines);
        QFETCH(int, storedShown);
        QFETCH(int, enteredShown);
        QList<test::PoLine> stored;
        EnteredOrder entered;
        for (int i = 1; i <= lines; ++i) {
            // Line i is named ITEM i, so the last name shown tells where the cut fell.
            stored.append({QStringLiteral("ITEM %1").arg(i), 1, double(i)});
            entered.lines.append({QStringLiteral("ITEM %1").arg(i), QStringLiteral("C-%1").arg(i), QStringLiteral("HW"),
                                  QStringLiteral("1"), QString::number(i), QString::number(i), 0});
        }
        const PageComposition s = storedOrderPage(db(), m_data.addOrder(stored), m_config, m_taxes, QImage());
        const GridElement *grid = s.all<GridElement>().value(0);
        // One row more than the lines shown: 50 lines give 21 rows.
        QCOMPARE(grid->rowCount, 1 + storedShown);
        // The last row is ITEM 20, so the first lines are kept and the rest dropped.
        QCOMPARE(grid->cellAt(storedShown, 1)->text, QStringLiteral("ITEM %1").arg(storedShown));
        // All rows together fit inside the grid's rectangle.
        QVERIFY(grid->rowCount * grid->rowHeight <= grid->rect.height());

        const PageComposition e = enteredOrderPage(entered, m_config, m_taxes, QImage());
        // The six text columns of the entered order all start at y 6840. Each holds one newline
        // per line shown, so 25 lines give 24 newlines in every column.
        for (int left : {1680, 3360, 5280, 8400, 9600, 10320}) {
            const TextBox *column = nullptr;
            for (const TextBox *t : e.all<TextBox>())
                if (t->rect.topLeft() == QPoint(left, 6840))
                    column = t;
            QVERIFY(column);
            QCOMPARE(int(column->text.count(QLatin1Char('\n'))), enteredShown);
        }
    }

    // A missing or unreadable logo or item picture leaves its box empty; printing goes on.
    void missingPictures_data()
    {
        QTest::addColumn<QByteArray>("logo"); // file content; empty: no file
        QTest::addColumn<QByteArray>("picture");
        QTest::newRow("no files") << QByteArray() << QByteArray();
        // Content the image reader cannot decode, written under the real file names.
        QTest::newRow("unreadable files") << QByteArray("not a picture") << QByteArray("not a picture either");
    }
    void missingPictures()
    {
        QFETCH(QByteArray, logo);
        QFETCH(QByteArray, picture);
        knownPricing();
        // Both files are removed first; a row then writes content back only when it has some.
        QFile::remove(folder() + QStringLiteral("Logo.JPG"));
        QFile::remove(folder() + QStringLiteral("Pictures/HEX-bolt.jpg"));
        if (!logo.isEmpty())
            QVERIFY(m_data.folder->write(QStringLiteral("Logo.JPG"), logo));
        if (!picture.isEmpty())
            QVERIFY(m_data.folder->write(QStringLiteral("Pictures/HEX-bolt.jpg"), picture));

        // A missing Logo.JPG and an unreadable one both give no logo.
        QVERIFY(document::logo().isNull());
        const PageComposition stored = storedOrderPage(db(), knownOrder(), m_config, m_taxes, document::logo());
        // No picture elements, but the page still carries its title.
        QVERIFY(stored.all<PictureElement>().isEmpty());
        QVERIFY(stored.findText(QStringLiteral("PURCHASE ORDER")));
        const PageComposition report = pricing(document::logo());
        // The same holds for the report: no pictures, but the vendor text is still present.
        QVERIFY(report.all<PictureElement>().isEmpty());
        QVERIFY(report.findText(QStringLiteral("BOLTWORLD")));

        // Printed anyway.
        test::RecordingPrintSurface surface;
        // Printing through ReportViewer::print still succeeds, records one composition and asks
        // the operator nothing.
        QVERIFY(ReportViewer::print(services(&surface), storedOrderReport(db(), knownOrder(), m_config, m_taxes)));
        QCOMPARE(surface.compositions.size(), 1);
        QVERIFY(m_prompter.asked.isEmpty());
    }

    // A vendor that no longer exists prints empty values; an item without a best-price row prints
    // its name and five empty slots.
    void missingRows()
    {
        // The order's vendor has no Vendors row.
        const qint64 n = m_data.addOrder({{"NUT", 15, 1}}, QStringLiteral("GONE LTD"));
        const PageComposition c = storedOrderPage(db(), n, m_config, m_taxes, QImage());
        // The four vendor value boxes are still placed, holding empty text, so textsAt finds each
        // of them.
        for (const QRect &value : {QRect(3840, 3600, 2955, 240), QRect(3360, 3960, 3195, 240), QRect(8280, 3600, 3075, 240),
                                   QRect(7920, 5040, 2835, 240)})
            QCOMPARE(textsAt(c, value).value(0)->text, QString());
        // The order line itself still prints.
        QCOMPARE(c.all<GridElement>().value(0)->cellAt(1, 1)->text, QStringLiteral("NUT"));

        // NUT has no best-price row, and no picture name is passed.
        const PageComposition r = pricingReport(db(), QStringLiteral("NUT"), QString(), folder(), m_config,
                                                m_clock.today(), QImage());
        QCOMPARE(textsAt(r, QRect(4680, 3600, 6195, 1080)).value(0)->text, QStringLiteral("NUT"));
        // The vendor names of slots 0 to 4, at 5520 + k*1560 + 600, are all empty.
        for (int k = 0; k < 5; ++k)
            QCOMPARE(textsAt(r, QRect(3720, 5520 + k * 1560 + 600, 3075, 240)).value(0)->text, QString());
    }

    // ---- the printing window ------------------------------------------------------------

    // Each document through the printing window: one page, the orientation the document asks
    // for, the window minimized and disabled while it prints and gone 200 ms later.
    void printsThroughViewer_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("orientation"); // after printing, starting from landscape
        // The surface starts in landscape, so only the stored order's portrait shows that a
        // document can turn it.
        QTest::newRow("stored order") << "stored" << int(PrintSurface::Portrait);
        QTest::newRow("entered order") << "entered" << int(PrintSurface::Landscape);
        QTest::newRow("pricing report") << "pricing" << int(PrintSurface::Landscape);
    }
    void printsThroughViewer()
    {
        QFETCH(QString, document);
        QFETCH(int, orientation);
        knownPricing();
        std::unique_ptr<PurchaseOrderWindow> w(enteredWindow());
        QVERIFY(w);
        // Picks the builder for the row; the entered order comes from the filled window, not from
        // the database.
        ReportToPrint report = document == QLatin1String("stored")    ? storedOrderReport(db(), knownOrder(), m_config, m_taxes)
                             : document == QLatin1String("entered") ? enteredOrderReport(EnteredOrder::fromEntry(w->entry(), w->header()), m_config, m_taxes)
                                                                     : pricingReportToPrint(db(), QStringLiteral("HEX BOLT STAINLESS 3/8"),
                                                                                            QStringLiteral("HEX-bolt.jpg"), folder(),
                                                                                            m_config, m_clock.today());
        test::RecordingPrintSurface surface;
        surface.setOrientation(PrintSurface::Landscape);
        ReportViewer *viewer = new ReportViewer(services(&surface));
        QPointer<ReportViewer> alive = viewer;
        QSignalSpy printed(viewer, &ReportViewer::reportPrinted);
        // ReportToOpen is set before open(), which prints at once, so the counts below are read
        // right after it returns.
        viewer->ReportToOpen = report;
        QVERIFY(viewer->open());
        // While printing, the window is titled "Printing ......", minimized and disabled, and its
        // CloseViewer timer runs at 200 ms.
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Printing ......"));
        QVERIFY(viewer->isMinimized());
        QVERIFY(!viewer->isEnabled());
        QVERIFY(viewer->CloseViewer.isActive());
        QCOMPARE(viewer->CloseViewer.interval(), 200);
        QCOMPARE(surface.compositions.size(), 1);
        QCOMPARE(surface.compositions[0].orientation, orientation);
        // reportPrinted fires once.
        QCOMPARE(printed.count(), 1);
        // The viewer deletes itself when the timer fires, which shows as a null QPointer.
        QTRY_VERIFY(alive.isNull());
        QVERIFY(m_prompter.asked.isEmpty());
    }

    // A document that cannot be built shows the error's text in a plain box; nothing prints.
    void failureShowsError()
    {
        test::RecordingPrintSurface surface;
        // Order 999 does not exist. print shows "No current record." with no icon and only OK.
        QPointer<ReportViewer> viewer = ReportViewer::print(services(&surface), storedOrderReport(db(), 999, m_config, m_taxes));
        QCOMPARE(m_prompter.asked.size(), 1);
        QCOMPARE(m_prompter.asked[0].text, QStringLiteral("No current record."));
        QCOMPARE(m_prompter.asked[0].icon, Prompter::Icon::None);
        QCOMPARE(m_prompter.asked[0].buttons, Prompter::Buttons::Ok);
        // Nothing reaches the surface, and the viewer still closes itself.
        QVERIFY(surface.compositions.isEmpty());
        QTRY_VERIFY(viewer.isNull());
    }

    // The sales documents print several documents in one window and close it themselves.
    void printAnotherReport()
    {
        test::RecordingPrintSurface surface;
        auto *viewer = new ReportViewer(services(&surface));
        QPointer<ReportViewer> alive = viewer;
        PageComposition one, two;
        one.addText(QRect(0, 0, 1000, 240), QStringLiteral("ONE"));
        two.addText(QRect(0, 0, 1000, 240), QStringLiteral("TWO"));
        // Two pages with closeWhenPrinted false, so open() prints both and leaves the viewer open.
        viewer->ReportToOpen.pages = {one, two};
        viewer->ReportToOpen.paperSize = PrintSurface::PaperLetter;
        viewer->ReportToOpen.closeWhenPrinted = false;
        QVERIFY(viewer->open());
        // Replacing the pages and calling PrintAnotherReport prints a third composition from the
        // same window.
        viewer->ReportToOpen.pages = {two};
        QVERIFY(viewer->PrintAnotherReport());
        QCOMPARE(surface.compositions.size(), 3);
        QVERIFY(surface.compositions[2].composition.findText(QStringLiteral("TWO")));
        // The close timer never started, so the viewer stays until startCloseViewer is called.
        QVERIFY(!viewer->CloseViewer.isActive());
        QVERIFY(!alive.isNull());
        viewer->startCloseViewer();
        QTRY_VERIFY(alive.isNull());
    }

    // ---- real PDF output ----------------------------------------------------------------

    void pdfOfEachDocument_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("stored order") << "stored"
                                      << QStringList{"PURCHASE", "ORDER", "P.O.", "77", "ACME", "Laval", "BOLT", "122.25",
                                                     "GST", "Signature", "Rivazurod"};
        QTest::newRow("entered order") << "entered"
                                       << QStringList{"PURCHASE", "ORDER", "78", "ACME", "Quebec", "STAINLE", "ITEM",
                                                      "EXTENDED", "Courier", "sales@acme.test"};
        QTest::newRow("pricing report") << "pricing"
                                        << QStringList{"Product", "Pricing", "Report", "BOLTWORLD", "CHEAPCO", "BW-77",
                                                       "2.10", "1.875", "Catalog", "Montreal"};
    }
    void pdfOfEachDocument()
    {
        QFETCH(QString, document);
        QFETCH(QStringList, words);
        knownPricing();
        std::unique_ptr<PurchaseOrderWindow> w(enteredWindow());
        QVERIFY(w);
        QTemporaryDir out;
        // A real print surface whose PDF output goes to the PDF directory inside the temporary
        // folder.
        QtPrintSurface surface(out.filePath(QStringLiteral("PDF/")));
        // The last printer in the list is expected to be the PDF printer, as the next check
        // requires.
        QVERIFY(surface.selectPrinter(int(surface.printers().size()) - 1));
        QVERIFY(surface.isPdfPrinter());
        const ReportToPrint report =
            document == QLatin1String("stored")    ? storedOrderReport(db(), knownOrder(), m_config, m_taxes)
            : document == QLatin1String("entered") ? enteredOrderReport(EnteredOrder::fromEntry(w->entry(), w->header()), m_config, m_taxes)
                                                    : pricingReportToPrint(db(), QStringLiteral("HEX BOLT STAINLESS 3/8"),
                                                                           QStringLiteral("HEX-bolt.jpg"), folder(), m_config,
                                                                           m_clock.today());
        QPointer<ReportViewer> viewer = ReportViewer::print(services(&surface), report);
        QVERIFY(viewer);
        const QStringList files = viewer->pdfFiles();
        QCOMPARE(files.size(), 1);
        // The viewer reports exactly one PDF, the surface's last job file, and it must hold more
        // than 500 bytes.
        QCOMPARE(files[0], surface.lastJobFile());
        QVERIFY(QFileInfo(files[0]).size() > 500);
        QTRY_VERIFY(viewer.isNull());
        QVERIFY(m_prompter.asked.isEmpty());
        // Without pdftotext the word check is skipped; the file checks above have already run.
        if (test::findTool("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the text of the page is not checked");
        const QStringList found = test::pdfWordList(surface.lastJobFile());
        for (const QString &word : words)
            QVERIFY2(found.contains(word), qPrintable(word + QStringLiteral(" not in: ") + found.join(u' ')));
    }

    // The "PDF" printer could not write its file: the operator is told, once.
    void pdfNotWritten()
    {
        QTemporaryDir out;
        // A plain file named blocker sits where the PDF directory's parent would have to be, so
        // the surface cannot create blocker/PDF/.
        const QString blocker = out.filePath(QStringLiteral("blocker"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QtPrintSurface surface(blocker + QStringLiteral("/PDF/"));
        QVERIFY(surface.selectPrinter(int(surface.printers().size()) - 1));
        PageComposition page;
        page.addText(QRect(0, 0, 1000, 240), QStringLiteral("LOST"));
        auto *viewer = new ReportViewer(services(&surface));
        QPointer<ReportViewer> alive = viewer;
        QSignalSpy failed(viewer, &ReportViewer::reportFailed);
        // Two pages, yet the failure is reported once: one reportFailed signal and one message.
        viewer->ReportToOpen.pages = {page, page};
        QVERIFY(!viewer->open());
        QCOMPARE(failed.count(), 1);
        // The message is pdfFailedMessage for the same path, contains that path in native
        // separators, and carries a warning icon.
        QCOMPARE(m_prompter.texts(), QStringList{ReportViewer::pdfFailedMessage(blocker + QStringLiteral("/PDF/"))});
        QVERIFY(m_prompter.asked[0].text.contains(QDir::toNativeSeparators(blocker)));
        QCOMPARE(m_prompter.asked[0].icon, Prompter::Icon::Warning);
        // No PDF file is listed, and the viewer still closes itself.
        QVERIFY(viewer->pdfFiles().isEmpty());
        QTRY_VERIFY(alive.isNull());
    }
};

STOCKORA_PURCHASE_TEST_MAIN(TstPoDocuments)
#include "tst_podocuments.moc"
