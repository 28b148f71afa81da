/*
 * Lays out three printed purchasing documents as PageComposition elements positioned in twips: the
 * stored purchase order, the order being entered and the product pricing report. Shared helpers
 * draw the company block, vendor frame, order frame, totals and note, so both order documents
 * share one frame. They differ only in how the lines are drawn: a database-backed grid for a
 * stored order, and one text box per column for the entered order. The ReportToPrint builders wrap
 * each layout in a lambda that the printing window calls when it opens, so the database is read at
 * that moment and not when the report object is made.
 */
#include "purchasing/PurchaseDocuments.h"
#include "ui/print/DocumentStyle.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/ProgramFolder.h"
#include "store/RecordSet.h"
#include "store/Values.h"
#include "ui/print/PrintSurface.h"
#include "items/BestPriceRule.h"
#include "items/ItemPictures.h"

#include <QImageReader>
#include <QSqlQuery>

namespace stockora {

namespace {

using namespace document; // the font, sizes, strong colours and box corners every document shares

// ---------------------------------------------------------------- styles


const QColor kCaptionGrey(128, 128, 128);
const QColor kDarkBlue(0, 0, 128);
const QColor kDarkRed(192, 0, 0);
const QColor kLightYellow(255, 255, 192);
const QColor kLightCyan(192, 255, 255);
const QColor kLightGreyBorder(224, 224, 224);
const QColor kGreyBorder(192, 192, 192);
const QColor kHeaderGrey(230, 230, 230);


// The page's usable right edge for texts whose width the layout leaves open.
constexpr int kRightEdge = 12240;

// Line pitch of the small font in the multi-line columns, and of a stored order's grid rows.
constexpr int kSmallLinePitch = 195;
constexpr int kGridRowHeight = 250;

// The line grid of a stored order.
const QRect kStoredGrid(1680, 6360, 9855, 5295);
// The text columns of the order being entered.
constexpr int kEnteredColumnTop = 6840;
constexpr int kEnteredColumnHeight = 4815;

// Every text uses the shared document font; only the size and colour vary.
TextStyle style(double points = kText, const QColor &color = Qt::black)
{
    TextStyle s;
    s.fontName = kFont;
    s.pointSize = points;
    s.color = color;
    return s;
}

// The height of a one-line label of that size, in whole screen pixels (15 twips).
int lineHeight(double points)
{
    // Example: at 10 points, 10 × 20 × 1.23 / 15 = 16.4, which rounds to 16 pixels, or 240 twips.
    // At 24 points, 39.36 rounds to 39, giving 585 twips. Snapping to whole pixels keeps stacked
    // labels on pixel boundaries.
    return qRound(points * 20.0 * 1.23 / 15.0) * 15;
}

TextBox &text(PageComposition &c, int x, int y, int width, const QString &value, const TextStyle &s = style(),
              HAlign align = HAlign::Left)
{
    // Callers choose only the width; the height always follows the style's point size through
    // lineHeight.
    return c.addText(QRect(x, y, width, lineHeight(s.pointSize)), value, s, align);
}

TextBox &caption(PageComposition &c, int x, int y, int width, const QString &value)
{
    return text(c, x, y, width, value, style(kText, kCaptionGrey));
}

// A light yellow, centred box of the order frame.
void orderBox(PageComposition &c, int x, int y, const QString &value)
{
    // The box is a fixed 2235 × 240 twips, whatever the length of the text.
    TextBox &box = c.addText(QRect(x, y, 2235, 240), value, style(), HAlign::Center);
    box.background = kLightYellow;
}

void picture(PageComposition &c, const QRect &rect, const QImage &image)
{
    // A null image, such as a logo or item picture that did not load, adds nothing and leaves its
    // area blank.
    if (!image.isNull())
        c.addPicture(rect, image);
}

// Company name, address lines, phone, fax and e-mail from the configuration.
void companyBlock(PageComposition &c, const AppConfig &config)
{
    // QStringList::value returns an empty string past the end, so a configuration with fewer lines
    // leaves the later boxes empty. Index 0 is the name, 1 to 4 the address lines, 5 the phone, 6
    // the fax and 7 the e-mail.
    const QStringList lines = config.companyLines();
    text(c, 4440, 120, kRightEdge - 4440, lines.value(0), style(18));
    const int tops[] = {600, 840, 1080, 1320};
    for (int i = 0; i < 4; ++i)
        text(c, 4440, tops[i], kRightEdge - 4440, lines.value(1 + i));
    caption(c, 4440, 1605, 720, QStringLiteral("Phone:"));
    text(c, 5160, 1605, 1920, lines.value(5));
    caption(c, 7080, 1605, 480, QStringLiteral("Fax:"));
    text(c, 7560, 1605, 1800, lines.value(6));
    TextStyle mail = style(kSmall, kBlue);
    mail.underline = true;
    text(c, 9360, 1620, kRightEdge - 9360, lines.value(7), mail);
}

// The vendor frame, its captions and the vendor's values.
void vendorBlock(PageComposition &c, const VendorRow &v)
{
    c.addRoundedRect(QRect(1680, 3360, 9735, 2055), kCornerRadius, 15, Qt::black);
    struct Field {
        int captionX, captionY;
        const char *caption;
        int valueX, width, position;
    };
    static const Field fields[] = {
        {2280, 3600, "Vendor Name:", 3840, 2955, VendorsField::Name},
        {2280, 3960, "Address:", 3360, 3195, VendorsField::Address},
        {2280, 4320, "City:", 2760, 2235, VendorsField::City},
        {5040, 4320, "ZIP:", 5520, 1155, VendorsField::PC},
        {2280, 4680, "Province:", 3240, 3435, VendorsField::Prov},
        {2280, 5040, "Country:", 3240, 3435, VendorsField::Pays},
        {6840, 3600, "Contact Name:", 8280, 3075, VendorsField::Contact},
        {6840, 3960, "Phone:", 7800, 3435, VendorsField::Phone},
        {6840, 4320, "Fax:", 7800, 2715, VendorsField::Fax},
        {6840, 4680, "E-mail:", 7800, 2715, VendorsField::Email},
        {6840, 5040, "Account #", 7920, 2835, VendorsField::Account},
    };
    for (const Field &f : fields) {
        // Each caption runs from its own left edge to its value's left edge, so it fills the gap
        // before the value. For example, "City:" is 2760 − 2280 = 480 twips wide.
        caption(c, f.captionX, f.captionY, f.valueX - f.captionX, QString::fromLatin1(f.caption));
        text(c, f.valueX, f.captionY, f.width, v[f.position]);
    }
}

// The order frame: vendor sale order # (always empty), shipping method and the two dates.
void orderBlock(PageComposition &c, const QString &shipMethod, const QString &orderDate, const QString &shipDate)
{
    c.addRoundedRect(QRect(1680, 5520, 9765, 806), kCornerRadius, 15, kLightGreyBorder);
    caption(c, 1920, 5640, 2040, QStringLiteral("Vendor sale order #"));
    // The vendor sale order number is always drawn as an empty yellow box.
    orderBox(c, 3960, 5640, QString());
    caption(c, 6360, 5640, 2280, QStringLiteral("Shipping method:"));
    orderBox(c, 8640, 5640, shipMethod);
    caption(c, 1920, 6000, 2040, QStringLiteral("Order date:"));
    orderBox(c, 3960, 6000, orderDate);
    caption(c, 6360, 6000, 2280, QStringLiteral("Ship date preferred:"));
    orderBox(c, 8640, 6000, shipDate);
}

// Totals, in the order net, first tax, second tax, shipping, handling, discount, grand total.
void totalsBlock(PageComposition &c, const TaxConfig &taxes, const std::array<QString, 7> &values)
{
    // The two tax captions come from the tax configuration, so the printed labels follow the
    // configured tax names.
    const QString captions[] = {QStringLiteral("Total:"), taxes.name1,          taxes.name2,
                                QStringLiteral("Shipping:"), QStringLiteral("Handling:"), QStringLiteral("Discount:")};
    // Six rows sit 360 twips apart, from 11760 to 11760 + 5 × 360 = 13560. The grand total sits
    // lower, at 13920, in larger bold underlined dark red.
    for (int i = 0; i < 6; ++i) {
        const int y = 11760 + i * 360;
        caption(c, 8400, y, 1320, captions[i]);
        text(c, 9720, y, 1515, values[i], style(), HAlign::Right);
    }
    caption(c, 7680, 13920, 1440, QStringLiteral("GRAND TOTAL:"));
    TextStyle grand = style(12, kDarkRed);
    grand.bold = true;
    grand.underline = true;
    text(c, 9120, 13920, 2115, values[6], grand, HAlign::Right);
}

// Note frame, note lines, "Signature" and the bottom PO reference.
void noteBlock(PageComposition &c, const QString &po)
{
    c.addRoundedRect(QRect(1680, 12000, 4815, 2175), kCornerRadius, 15, kGreyBorder);
    text(c, 1800, 12360, 4560, QStringLiteral("NOTE:_____________________________________"));
    text(c, 2400, 12840, 3960, QStringLiteral("_____________________________________"));
    text(c, 2400, 13560, 3960, QStringLiteral("_________________________________"));
    caption(c, 3720, 13800, 1200, QStringLiteral("Signature"));
    text(c, 5520, 14520, kRightEdge - 5520, po, style(18, kRed));
}

void title(PageComposition &c, int x, int y, const QString &value)
{
    text(c, x, y, kRightEdge - x, value, style(24, kDarkBlue));
}

QString amountText(const QVariant &stored)
{
    // A null or empty stored value prints as an empty cell rather than 0.00, so a missing amount
    // looks different from a zero one.
    return stored.isNull() || stored.toString().isEmpty() ? QString() : formatAmount(stored.toDouble());
}

// A price per unit keeps the decimals it has: rounded to two it would not agree with the
// amount it makes (0.575 x 10 = 5.75).
QString unitPriceText(const QVariant &stored)
{
    return stored.isNull() || stored.toString().isEmpty() ? QString() : formatUnitPrice(stored.toDouble());
}

QString quantityText(const QVariant &stored)
{
    // Quantities print as plain numbers without fixed decimals.
    return stored.isNull() || stored.toString().isEmpty() ? QString() : plainNumber(stored.toDouble());
}

} // namespace

// ---------------------------------------------------------------- shared

int storedOrderGridLines()
{
    // Integer division gives 5295 / 250 = 21 rows; less the header row, that leaves 20 order
    // lines.
    return kStoredGrid.height() / kGridRowHeight - 1;
}

int enteredOrderColumnLines()
{
    // 4815 / 195 gives 24 whole lines per column, since the integer division drops the remainder.
    return kEnteredColumnHeight / kSmallLinePitch;
}

EnteredOrder EnteredOrder::fromEntry(const OrderEntry &entry, const OrderHeader &header)
{
    EnteredOrder o;
    o.vendorName = entry.vendor();
    o.vendor = entry.vendorRow();
    // The name comes from the entry's vendor() rather than from the row, and the province is
    // replaced by province() so it reads as the window shows it.
    o.vendor[VendorsField::Name] = o.vendorName;
    o.vendor[VendorsField::Prov] = entry.vendorRow().province();
    o.po = header.po;
    o.shipMethod = header.shipMethod;
    // Both dates go through storedDate before formatting, so they print in the same short form as
    // the stored order's dates.
    o.orderDate = formatShortDate(storedDate(header.orderDate));
    o.shipDate = formatShortDate(storedDate(header.shipDate));
    // Amounts are copied by index, so the array follows OrderEntry::Amount's order;
    // enteredOrderPage maps them into the totals block's order.
    for (int a = 0; a < int(o.amounts.size()); ++a)
        o.amounts[a] = entry.amountText(OrderEntry::Amount(a));
    o.lines = entry.lines();
    return o;
}

// ---------------------------------------------------------------- stored order

PageComposition storedOrderPage(Database &db, qint64 orderNo, const AppConfig &config, const TaxConfig &taxes,
                            const QImage &logo)
{
    RecordSet header(&db);
    header.open(QStringLiteral("select * from Orders where OrderNo = ?"), {orderNo});
    // Every header read goes through header.value, which throws NoCurrentRow when the row is gone.
    // A deleted order therefore stops the page at the first read, before anything is drawn.
    auto field = [&](int position) { return header.value(position); }; // NoCurrentRow when gone
    const QString po = field(OrdersField::PO).toString();
    const QString vendorName = field(OrdersField::VendorName).toString();

    VendorRow vendor;
    if (std::optional<VendorRow> found = VendorList(db).findFirst(vendorName))
        vendor = *found;
    // A vendor row with an empty name, including the result when no vendor was found, is replaced
    // by an empty row, so the frame prints blank values.
    if (vendor.name().isEmpty())
        vendor = VendorRow();
    // The province as the vendor card and the order window show it.
    vendor[VendorsField::Prov] = vendor.province();

    PageComposition c;
    picture(c, QRect(1920, 240, 2295, 1620), logo);
    companyBlock(c, config);
    title(c, 1680, 2400, QStringLiteral("PURCHASE ORDER"));
    // Right-aligned so that it ends where a reference at 10785 would; the box reaches left past
    // the title's end so a long reference is printed whole.
    c.addText(QRect(6600, 2400, PageComposition::BusinessWidth - 6600, lineHeight(24)), po, style(24, kRed),
              HAlign::Right);
    vendorBlock(c, vendor);
    orderBlock(c, field(OrdersField::ShipMet).toString(), formatShortDate(field(OrdersField::OrderDate)),
               formatShortDate(field(OrdersField::ShipDate)));

    // The line grid: the line table's own columns with the order number hidden; rows that do not
    // fit into the grid's height are left out.
    QList<int> widths{0, 1500, 2000, 3200, 1200, 900};
    // The first column, OrderID, has width 0 and so is hidden. The last column takes what is left:
    // 9855 − (1500 + 2000 + 3200 + 1200 + 900) = 9855 − 8800 = 1055 twips.
    int used = 0;
    for (int w : widths)
        used += w;
    widths << kStoredGrid.width() - used;
    TextStyle small = style(kSmall);
    GridElement &grid = c.addGrid(kStoredGrid, widths, kGridRowHeight, 1, small);
    grid.gridLineColor = kGreyBorder;
    // Row 0 is the header row, filled with the field names. Columns 1 to 5 are centred; the others
    // keep the grid's default alignment.
    for (int col = 0; col < OrderDetailsField::FieldCount; ++col) {
        GridCell &cell = grid.cell(0, col);
        cell.text = QString::fromLatin1(OrderDetailsField::Names[std::size_t(col)]);
        cell.background = kHeaderGrey;
        if (col >= 1 && col <= 5)
            cell.align = HAlign::Center;
    }
    // LIMIT keeps at most storedOrderGridLines() rows, which is 20, in rowid order. The selected
    // columns are in OrderDetailsField position order, and the loop below relies on that when it
    // reads lines.value(col) into grid column col.
    QSqlQuery lines = db.exec(QStringLiteral("SELECT OrderID, Part, CatalogNo, Description, UnitPrice, Qty, ExtPrice "
                                             "FROM OrderDetails WHERE OrderID = ? ORDER BY rowid LIMIT ?"),
                              {orderNo, storedOrderGridLines()});
    // Data rows start at 1, below the header row.
    int row = 1;
    while (lines.next()) {
        grid.setText(row, OrderDetailsField::OrderID, lines.value(0).toString());
        for (int col = OrderDetailsField::Part; col <= OrderDetailsField::Description; ++col)
            grid.setText(row, col, lines.value(col).toString());
        grid.setText(row, OrderDetailsField::UnitPrice, unitPriceText(lines.value(OrderDetailsField::UnitPrice)));
        grid.setText(row, OrderDetailsField::Qty, quantityText(lines.value(OrderDetailsField::Qty)));
        grid.setText(row, OrderDetailsField::ExtPrice, amountText(lines.value(OrderDetailsField::ExtPrice)));
        // Price, quantity and extended price are right-aligned so their digits line up.
        for (int col = OrderDetailsField::UnitPrice; col <= OrderDetailsField::ExtPrice; ++col)
            grid.cell(row, col).align = HAlign::Right;
        ++row;
    }

    totalsBlock(c, taxes,
                {amountText(field(OrdersField::Net)), amountText(field(OrdersField::TPS)),
                 amountText(field(OrdersField::TVQ)), amountText(field(OrdersField::Shipping)),
                 amountText(field(OrdersField::Handling)), amountText(field(OrdersField::Discount)),
                 amountText(field(OrdersField::Total))});
    noteBlock(c, po);
    return c;
}

// ---------------------------------------------------------------- order being entered

PageComposition enteredOrderPage(const EnteredOrder &order, const AppConfig &config, const TaxConfig &taxes,
                        const QImage &logo)
{
    PageComposition c;
    picture(c, QRect(1920, 240, 2295, 1620), logo);
    companyBlock(c, config);
    // The title starts at 3600 here, against 1680 on the stored order, where the PO reference
    // shares the title's line.
    title(c, 3600, 2400, QStringLiteral("PURCHASE ORDER"));
    VendorRow vendor = order.vendor;
    // The name is set again from vendorName, so the frame shows it even when the vendor row holds
    // a different name.
    vendor[VendorsField::Name] = order.vendorName;
    vendorBlock(c, vendor);
    orderBlock(c, order.shipMethod, order.orderDate, order.shipDate);

    struct Column {
        const char *header;
        int left, width, cut;
        HAlign align;
    };
    // cut is the number of characters kept from each cell; a long description prints as its first
    // 34 characters.
    static const Column columns[] = {
        {"ITEM", 1680, 1695, 16, HAlign::Left},
        {"Catalog #", 3360, 1935, 16, HAlign::Left},
        {"DESCRIPTION", 5280, 3135, 34, HAlign::Left},
        {"UNIT PRICE", 8400, 1215, 8, HAlign::Right},
        {"QTY", 9600, 735, 8, HAlign::Right},
        {"EXTENDED PRICE", 10320, 1095, 8, HAlign::Right},
    };
    // Lines beyond what a column holds are left out in every column alike. For example, 30 entered
    // lines print only the first 24, and the rows stay aligned across columns.
    const int fit = std::min(int(order.lines.size()), enteredOrderColumnLines());
    for (int col = 0; col < 6; ++col) {
        const Column &k = columns[col];
        TextBox &head = c.addText(QRect(k.left, 6360, k.width, 495), QString::fromLatin1(k.header), style(),
                                  HAlign::Center);
        head.background = kLightCyan;
        head.borderWidth = 15;
        head.wordWrap = true;
        QString lines;
        for (int i = 0; i < fit; ++i) {
            const EntryLine &l = order.lines.at(i);
            const QString cells[] = {l.part, l.catalogNo, l.description, l.unitPrice, l.quantity, l.extended};
            // Every line, including the last, ends with a newline, so line i sits at the same
            // height in all six column boxes.
            lines += cells[col].left(k.cut) + QLatin1Char('\n');
        }
        TextBox &body = c.addText(QRect(k.left, kEnteredColumnTop, k.width, kEnteredColumnHeight), lines,
                                  style(kSmall), k.align);
        body.background = QColor(Qt::white);
    }

    // The entered order's amounts are indexed by OrderEntry::Amount. These assignments put them in
    // the order totalsBlock expects: net, first tax, second tax, shipping, handling, discount,
    // grand total.
    std::array<QString, 7> totals;
    totals[0] = order.amounts[OrderEntry::Tot];
    totals[1] = order.amounts[OrderEntry::FirstTaxAmount];
    totals[2] = order.amounts[OrderEntry::SecondTaxAmount];
    totals[3] = order.amounts[OrderEntry::ShippingAmount];
    totals[4] = order.amounts[OrderEntry::HandlingAmount];
    totals[5] = order.amounts[OrderEntry::DiscountAmount];
    totals[6] = order.amounts[OrderEntry::GrandTotal];
    totalsBlock(c, taxes, totals);
    noteBlock(c, order.po);
    return c;
}

// ---------------------------------------------------------------- pricing report

PageComposition pricingReport(Database &db, const QString &itemName, const QString &pictureName,
                              const QString &dbFolder, const AppConfig &config, const QDate &today,
                              const QImage &logo)
{
    // Init.Price stays what the saved query B_Price reads; the report itself reads the item's
    // row by name, since another workstation printing at the same moment rewrites Init.Price.
    db.exec(QStringLiteral("UPDATE Init SET Price = ?"), {itemName});
    // The best-price row is read by name. When none is found, best.found is false and the name box
    // falls back to itemName.
    const BestPriceRow best = BestPrice::read(db, itemName);

    QImage itemPicture;
    // An empty picture name skips loading. If loading fails, itemPicture stays null and picture()
    // draws nothing in its box.
    if (!pictureName.isEmpty())
        loadPicture(dbFolder, pictureName, &itemPicture);

    PageComposition c;
    picture(c, QRect(1920, 120, 2160, 1560), logo);
    companyBlock(c, config);
    title(c, 3960, 2160, QStringLiteral("Product Pricing Report"));
    c.addRoundedRect(QRect(1560, 2880, 9735, 2055), kCornerRadius, 15, Qt::black);
    picture(c, QRect(2160, 3120, 2160, 1560), itemPicture);
    TextBox &blank = c.addText(QRect(4680, 3120, 6195, 480), QString(), style());
    blank.background = kLightYellow;
    TextBox &name = c.addText(QRect(4680, 3600, 6195, 1080), best.found ? best.part : itemName,
                              style(18), HAlign::Center);
    name.background = kLightYellow;

    c.addRoundedRect(QRect(1680, 5040, 9765, 8610), kCornerRadius, 15, kLightGreyBorder);
    for (int k = 1; k <= BestPriceRow::SlotCount; ++k) {
        // Each slot is a dashed box 1455 twips tall on a 1560-twip pitch. The fifth slot starts at
        // 5520 + 4 × 1560 = 11760.
        const int y = 5520 + (k - 1) * 1560;
        c.addRect(QRect(2040, y, 9015, 1455), 15, kCaptionGrey).borderStyle = Qt::DashDotLine;
        caption(c, 7920, y + 120, 960, QStringLiteral("Price:"));
        const BestPriceSlot &slot = best.slot(k);
        text(c, 8880, y + 120, 1755, unitPriceText(slot.price), style(), HAlign::Right);
        caption(c, 2520, y + 600, 1200, QStringLiteral("Vendor "));
        text(c, 3720, y + 600, 3075, slot.vendor);
        caption(c, 7440, y + 600, 1440, QStringLiteral("Catalog Nr."));
        text(c, 8880, y + 600, 2235, slot.catalog);
    }

    text(c, 6360, 14040, kRightEdge - 6360, QStringLiteral("NOTE:_____________________________________"));
    text(c, 6960, 14520, kRightEdge - 6960, QStringLiteral("_____________________________________"));
    // Today's date goes through storedDate like the order dates, so it prints in the same short
    // form.
    text(c, 1680, 14520, 3735, formatShortDate(storedDate(today)));
    return c;
}

// ---------------------------------------------------------------- printing

ReportToPrint storedOrderReport(Database &db, qint64 orderNo, const AppConfig &config, const TaxConfig &taxes)
{
    ReportToPrint r;
    r.name = QStringLiteral("POprintform");
    r.orientation = PrintSurface::Portrait;
    // db is captured by reference and must outlive the printing window. config and taxes are
    // captured by value, so later changes to the caller's objects do not reach the page.
    r.build = [&db, orderNo, config, taxes] {
        return QList<PageComposition>{storedOrderPage(db, orderNo, config, taxes, document::logo())};
    };
    return r;
}

ReportToPrint enteredOrderReport(const EnteredOrder &order, const AppConfig &config, const TaxConfig &taxes)
{
    ReportToPrint r;
    r.name = QStringLiteral("PrOrder");
    // The order is copied into the lambda, so the page shows the order as it was when the report
    // was made, even if the entry changes before the printing window builds it.
    r.build = [order, config, taxes] {
        return QList<PageComposition>{enteredOrderPage(order, config, taxes, document::logo())};
    };
    return r;
}

ReportToPrint pricingReportToPrint(Database &db, const QString &itemName, const QString &pictureName,
                                   const QString &dbFolder, const AppConfig &config, const QDate &today)
{
    ReportToPrint r;
    r.name = QStringLiteral("B_price");
    // Everything except db is captured by value; the pricing report also writes to db when the
    // page is built.
    r.build = [&db, itemName, pictureName, dbFolder, config, today] {
        return QList<PageComposition>{pricingReport(db, itemName, pictureName, dbFolder, config, today, document::logo())};
    };
    return r;
}

} // namespace stockora
