/*
 * Lays out the printed sales documents as page compositions measured in twips: an order's invoice,
 * duplicate and packing slip, a customer's statement, and the income report. Each public page
 * function reads what it needs (the order, the first customer with the matching name, the lines or
 * the statement orders), splits the rows into pages with pagesOf and builds every page from shared
 * blocks, with the totals on the last page only. SalesPrinting wraps these builders in
 * ReportToPrint objects whose build lambdas run later, and reads the document setting. For an
 * invoice or slip it numbers the order first, then queues the duplicate and packing slip behind
 * the invoice in one viewer, and m_closing records which document closes that viewer.
 */
#include "sales/SalesDocuments.h"
#include "ui/print/DocumentStyle.h"

#include "sales/InvoiceNumbering.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/Values.h"
#include "ui/print/PrintSurface.h"

#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

namespace stockora {

namespace {

using namespace document; // the font, sizes, strong colours and box corners every document shares

namespace S = SalesField;
namespace C = CustomersField;
namespace D = SalesDetailsField;

// ---------------------------------------------------------------- styles


const QColor kGrey(128, 128, 128);
// These are the fixed colours of the sales documents; the strong colours (black, red, blue) and
// the font come from the shared document namespace.
const QColor kDarkRed(64, 0, 0);
const QColor kDateYellow(254, 254, 214);
const QColor kOrderYellow(255, 255, 192);
const QColor kCaptionGrey(224, 224, 224);
const QColor kNoteBorder(192, 192, 192);
const QColor kOverdue(255, 192, 192);
const QColor kInvoiceGreen(192, 255, 192);
const QColor kOrange(255, 224, 192);
const QColor kSlipBlue(192, 192, 255);

// Every grid row holds one line of the small font; 23 rows (the header and 22 lines) fill the
// invoice grid's 5415 twips, and 36 fill the income report's.
constexpr int kGridRowHeight = 235;

// Every style here uses the shared font and varies only size, colour and bold; underline and the
// other settings keep TextStyle's defaults.
TextStyle style(double points = kSmall, const QColor &color = Qt::black, bool bold = false)
{
    TextStyle s;
    s.fontName = kFont;
    s.pointSize = points;
    s.color = color;
    s.bold = bold;
    return s;
}

// Gives the height of one text line in twips: 20 twips per point times 1.23, rounded to a multiple
// of 15. For 12 points: 12 × 20 × 1.23 = 295.2, divided by 15 is 19.68, rounded to 20, times 15
// gives 300.
int lineHeight(double points)
{
    return qRound(points * 20.0 * 1.23 / 15.0) * 15;
}

// A label that fits its text: sized from the character count, so that a layout never depends on
// the fonts of the machine that builds it.
TextBox &autoText(PageComposition &c, int x, int y, const QString &value, const TextStyle &s = style())
{
    // Each character counts as 0.62 of the point size in twips, plus 120 twips of margin, and an
    // empty text still counts as one character. For "Phone:" at 12 points: 6 × qRound(148.8) = 6 ×
    // 149 = 894, plus 120 gives 1014.
    const int width = int(std::max<qsizetype>(1, value.size())) * qRound(s.pointSize * 20.0 * 0.62) + 120;
    // The width is capped so that a long text never runs past the business width measured from its
    // x.
    return c.addText(QRect(x, y, std::min(width, PageComposition::BusinessWidth - x), lineHeight(s.pointSize)), value, s);
}

TextBox &boxText(PageComposition &c, const QRect &rect, const QString &value, const TextStyle &s = style(),
                 HAlign align = HAlign::Left)
{
    return c.addText(rect, value, s, align);
}

TextBox &caption(PageComposition &c, int x, int y, const QString &value)
{
    return autoText(c, x, y, value, style(kText, kGrey));
}

QString money(const QVariant &stored, const QString &currency)
{
    // A null or empty stored value prints as nothing rather than as a zero amount; any other value
    // goes through formatMoney with the setting's currency.
    return stored.isNull() || stored.toString().isEmpty() ? QString() : formatMoney(stored.toDouble(), currency);
}

QString quantity(const QVariant &stored)
{
    // This follows the same rule as money: an empty quantity stays blank instead of showing 0.
    return stored.isNull() || stored.toString().isEmpty() ? QString() : plainNumber(stored.toDouble());
}

QString shortDate(const QVariant &stored)
{
    return formatShortDate(stored);
}

// ---------------------------------------------------------------- shared blocks

void leftBand(PageComposition &c, int width, const QColor &colour, Hatch hatch)
{
    // The hatched band runs down the page's left edge from the top, 14880 twips tall; its width,
    // colour and hatch tell the documents apart.
    RectElement &band = c.addRect(QRect(0, 0, width, 14880), 0);
    band.fill = colour;
    band.hatch = hatch;
}

void logo(PageComposition &c, int x, const DocumentSetting &setting)
{
    // The logo prints only when the options ask for it and a picture was loaded; otherwise its
    // place stays empty.
    if (setting.options.printLogo && !setting.logo.isNull())
        c.addPicture(QRect(x, 240, 2160, 1560), setting.logo);
}

// The company's eight lines; the ZIP stands right of the city.
void companyBlock(PageComposition &c, int x, int zipX, const AppConfig &config)
{
    // Lines beyond those the config gives come out empty through value(), so a company with fewer
    // than eight lines still lays out.
    const QStringList lines = config.companyLines();
    autoText(c, x, 120, lines.value(0), style(13.5, kDarkRed));
    autoText(c, x, 480, lines.value(1), style(kText));
    autoText(c, x, 720, lines.value(2), style(kText));
    autoText(c, zipX, 720, lines.value(3), style(kText));
    autoText(c, x, 960, lines.value(4), style(kText));
    caption(c, x, 1200, QStringLiteral("Phone:"));
    autoText(c, x + 720, 1200, lines.value(5), style(kText));
    caption(c, x, 1440, QStringLiteral("Fax:"));
    autoText(c, x + 720, 1440, lines.value(6), style(kText));
    TextStyle mail = style(kSmall, kBlue);
    mail.underline = true;
    autoText(c, x, 1680, lines.value(7), mail);
}

struct TaxNumberPlaces
{
    // These are the places of the two tax-number captions and values; each document puts them
    // somewhere different.
    int caption1X, value1X, y1, caption2X, value2X, y2;
};

void taxNumbers(PageComposition &c, const TaxNumberPlaces &p, const DocumentSetting &setting)
{
    // Each caption is the setting's tax name followed by " Nr.", with the number from the config
    // printed bold beside it.
    autoText(c, p.caption1X, p.y1, setting.taxes.name1 + QStringLiteral(" Nr."));
    autoText(c, p.value1X, p.y1, setting.config.tax1Number, style(kSmall, Qt::black, true));
    autoText(c, p.caption2X, p.y2, setting.taxes.name2 + QStringLiteral(" Nr."));
    autoText(c, p.value2X, p.y2, setting.config.tax2Number, style(kSmall, Qt::black, true));
}

// "SOLD TO:" and the customer's name and address inside the black address box.
void soldTo(PageComposition &c, int boxX, int x, int provX, const QVariantList &customer)
{
    // The box and captions are always drawn. An empty customer row (no name matched) leaves every
    // field blank, since value() past the end gives an empty variant; only the province's brackets
    // still show as "()".
    c.addRoundedRect(QRect(boxX, 2280, 9735, 2055), kCornerRadius);
    caption(c, x, 2400, QStringLiteral("SOLD TO:"));
    boxText(c, QRect(x, 2760, 4875, 240), customer.value(C::Name).toString(), style(12, Qt::black, true));
    boxText(c, QRect(x, 3120, 5235, 240), customer.value(C::Address).toString(), style(12));
    boxText(c, QRect(x, 3360, 1995, 240), customer.value(C::City).toString(), style(12));
    boxText(c, QRect(provX, 3360, 1395, 240), QStringLiteral("(") + customer.value(C::Prov).toString() + QStringLiteral(")"),
            style(12));
    boxText(c, QRect(x, 3600, 1155, 240), customer.value(C::PC).toString(), style(12));
    boxText(c, QRect(x, 3960, 2355, 240), customer.value(C::Pays).toString(), style(12));
}

// The title in its black box, centred across the box: a title as wide as the box still shows
// whole whatever the printer's font.
void titleBox(PageComposition &c, int boxX, const QString &title, double points)
{
    // Draws a 3615-twip-wide box from the top of the page; the title inside keeps 60 twips of
    // margin on each side.
    c.addRect(QRect(boxX, 0, 3615, 1815));
    boxText(c, QRect(boxX + 60, 120, 3615 - 120, lineHeight(points)), title, style(points, Qt::black, true), HAlign::Center)
        .fit = true;
}

// A caption that ends where its value box begins, so a wide font never runs under the box.
TextBox &captionBefore(PageComposition &c, int left, int y, int valueX, const QString &value, const TextStyle &s = style())
{
    // The rect ends 30 twips before valueX and the text is right-aligned in it. For example, left
    // 7320 and valueX 8520 give a box 1170 twips wide whose text ends at 8490.
    return boxText(c, QRect(left, y, valueX - 30 - left, lineHeight(s.pointSize)), value, s, HAlign::Right);
}

// Nine totals rows: grey captions and bordered values; the last value stands out.
void totalsBlock(PageComposition &c, int captionX, int valueX, int valueWidth, const QStringList &captions,
                 const std::array<QString, 9> &values)
{
    // Rows start at 11040 and step 360 twips, so the ninth row runs from 13920 to 14220, above the
    // footer texts that start at 14520.
    for (int i = 0; i < 9; ++i) {
        const int y = 11040 + i * 360;
        TextBox &cap = boxText(c, QRect(captionX, y, 1650, 300), captions.value(i), style(kText));
        cap.borderWidth = 15;
        cap.background = kCaptionGrey;
        cap.valign = VAlign::Center;
        TextStyle s = style(12);
        // The ninth row is the amount due: it is set bold and underlined, and below it loses its
        // border.
        if (i == 8) {
            s.bold = true;
            s.underline = true;
        }
        TextBox &value = boxText(c, QRect(valueX, y, valueWidth, 300), values[std::size_t(i)], s, HAlign::Right);
        value.borderWidth = i == 8 ? 0 : 15;
        value.valign = VAlign::Center;
    }
}

// The statement's and the income report's totals: a grey heading over the nine rows, the last
// two captions their own.
struct SummaryPlace
{
    int captionX, valueX, valueWidth;
    QString heading, paidCaption, dueCaption;
};

void summaryTotals(PageComposition &c, const SummaryPlace &p, const std::array<QString, 9> &values,
                   const DocumentSetting &setting)
{
    // The grey heading sits 360 twips above the first totals row, centred over the caption column.
    TextBox &heading = boxText(c, QRect(p.captionX, 10680, 3735, 255), p.heading, style(), HAlign::Center);
    heading.background = kCaptionGrey;
    totalsBlock(c, p.captionX, p.valueX, p.valueWidth,
                {QStringLiteral("NET:"), setting.taxes.name1, setting.taxes.name2, QStringLiteral("Shipping:"),
                 QStringLiteral("Handling:"), QStringLiteral("Discount:"), QStringLiteral("TOTAL:"), p.paidCaption,
                 p.dueCaption},
                values);
}

GridElement &documentGrid(PageComposition &c, const QRect &rect, const QStringList &headers, const QList<int> &widths)
{
    // Row 0 holds the centred headers; callers fill their data from row 1 on. Grid lines are drawn
    // light grey.
    GridElement &grid = c.addGrid(rect, widths, kGridRowHeight, 1, style());
    grid.gridLineColor = kNoteBorder;
    for (int col = 0; col < headers.size(); ++col) {
        GridCell &cell = grid.cell(0, col);
        cell.text = headers.at(col);
        cell.align = HAlign::Center;
    }
    return grid;
}

void pageNumber(PageComposition &c, int x, int page, int pages)
{
    autoText(c, x, 14640, QStringLiteral("PAGE %1 OF %2").arg(page).arg(pages), style(kText, kBlue));
}

void copyMark(PageComposition &c, int x, const QString &text, const QColor &background)
{
    // The copy mark at the foot names the document and repeats its band colour.
    TextBox &mark = boxText(c, QRect(x, 14520, 3375, 375), text, style(13.5), HAlign::Center);
    mark.background = background;
    mark.valign = VAlign::Center;
}

// A framed note: "NOTE:" and the text, cut to the box.
void noteBox(PageComposition &c, const QRect &frame, QPoint captionAt, const QRect &textRect, const QString &note,
             bool showNote)
{
    // The frame and its "NOTE:" caption print even when showNote is false, which leaves an empty
    // framed note.
    c.addRoundedRect(frame, kCornerRadius, 15, kNoteBorder);
    autoText(c, captionAt.x(), captionAt.y(), QStringLiteral("NOTE:"), style(kText));
    if (showNote) {
        TextBox &t = boxText(c, textRect, note);
        t.wordWrap = true;
    }
}

QVariantList firstCustomer(Database &db, const QString &name)
{
    QStringList fields;
    // The columns come from CustomersField::Names, so each value's position in the row matches the
    // C:: index used to read it.
    for (const char *f : C::Names)
        fields << QString::fromLatin1(f);
    // Customers are matched by name; when several share that name, the one with the lowest CustID
    // is taken.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM Customers WHERE Name = ? ORDER BY CustID LIMIT 1").arg(fields.join(u',')),
                          {name});
    QVariantList row;
    // No match gives an empty list, so every customer field read from it later prints blank.
    if (q.next())
        for (int i = 0; i < C::FieldCount; ++i)
            row << q.value(i);
    return row;
}

QString longDate(const QDate &date)
{
    // An invalid date prints nothing; a valid one uses the system locale's long format, so the
    // text depends on the machine's locale.
    return date.isValid() ? QLocale::system().toString(date, QLocale::LongFormat) : QString();
}

// ---------------------------------------------------------------- invoice set

struct SaleLine
{
    // This is a detail line as printed. The text fields are strings, while the amounts and the
    // quantity stay QVariant so money() and quantity() can tell an empty field from 0.
    QString partId, part, catalogNo, description, taxable;
    QVariant unitPrice, qty, discount, extPrice;
};

QList<SaleLine> saleLines(Database &db, qint64 orderNo)
{
    QList<SaleLine> lines;
    // Lines are ordered by the SalesDetails row key, and only those of this order are read.
    QSqlQuery q = db.exec(QStringLiteral("SELECT PartID, Part, CatalogNo, Description, UnitPrice, Qty, Discount, ExtPrice, "
                                         "Taxable FROM SalesDetails WHERE OrderID = ? ORDER BY %1")
                              .arg(db.rowKey(QStringLiteral("SalesDetails"))),
                          {orderNo});
    // The braces follow the struct's member order, so Taxable (column 8) goes in fifth place,
    // before the amount columns 4 to 7.
    while (q.next())
        lines << SaleLine{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(8).toString(), q.value(4),           q.value(5),           q.value(6),
                          q.value(7)};
    return lines;
}

// There are nine columns: column 0 shows the PartID, and column 8 the first letter of Taxable.
const QStringList kItemHeaders = {QStringLiteral("ID"),         QStringLiteral("ITEM"),     QStringLiteral("Catalog Nr"),
                                  QStringLiteral("Description"), QStringLiteral("Unit Price"), QStringLiteral("Qty"),
                                  QStringLiteral("Discount"),   QStringLiteral("Ext.Price"), QStringLiteral("Tax")};
const QList<int> kItemWidths = {600, 1600, 1600, 2100, 1000, 750, 1000, 1100, 500};

// The order box: P.O., shipping method and the two dates on light yellow.
void orderBox(PageComposition &c, const SaleRow &order)
{
    c.addRoundedRect(QRect(1080, 4440, 9765, 810), kCornerRadius, 15, kCaptionGrey);
    struct Value {
        int captionX, y;
        const char *caption;
        int valueX;
        QString value;
    };
    // Each entry pairs a caption with its value box; the dates go through shortDate, while the
    // P.O. and shipping method print as stored.
    const Value values[] = {
        {1320, 4560, "Customer   P.O.:", 3360, order.value(S::CustomerPO).toString()},
        {5760, 4560, "Shipping method:", 7560, order.value(S::ShipMet).toString()},
        {1320, 4920, "Order date:", 3360, shortDate(order.value(S::OrderDate))},
        {5760, 4920, "Ship date:", 7560, shortDate(order.value(S::ShipDate))},
    };
    // Every value box is 2235 twips wide, centred, on light yellow.
    for (const Value &v : values) {
        caption(c, v.captionX, v.y, QString::fromLatin1(v.caption));
        TextBox &box = boxText(c, QRect(v.valueX, v.y, 2235, 240), v.value, style(kText), HAlign::Center);
        box.background = kOrderYellow;
    }
}

PageComposition invoicePage(SaleDocument kind, const SaleRow &order, const QVariantList &customer,
                            const QList<SaleLine> &lines, int page, int pages, bool last, const DocumentSetting &setting)
{
    // A packing slip keeps the quantities and the tax letter but drops prices, discounts, extended
    // prices and every amount of the totals block.
    const bool slip = kind == SaleDocument::PackingSlip;
    // Picks the band and copy mark colour: green for the original, orange for the duplicate and
    // blue for the slip.
    const QColor markColour = kind == SaleDocument::Invoice ? kInvoiceGreen
        : kind == SaleDocument::Duplicate                  ? kOrange
                                                           : kSlipBlue;
    const QString currency = setting.config.currency;
    PageComposition c;
    leftBand(c, 495, markColour, Hatch::DiagonalUp);
    logo(c, 1200, setting);
    companyBlock(c, 3720, 5760, setting.config);

    if (slip)
        titleBox(c, 7200, QStringLiteral("PACKING SLIP"), 18);
    else
        titleBox(c, 7200, QStringLiteral("INVOICE"), 24);
    // The invoice number is printed twice, large and red: under the title and again at the foot of
    // the page.
    const QString invoiceNo = order.value(S::InvoiceNo).toString();
    boxText(c, QRect(7320, 600, 3480, 435), invoiceNo, style(18, kRed), HAlign::Center);
    captionBefore(c, 7320, 1080, 8520, QStringLiteral("Invoice Date:"));
    TextBox &date = boxText(c, QRect(8520, 1080, 2055, 255), shortDate(order.value(S::InvoiceDate)),
                            style(kText, Qt::black, true), HAlign::Center);
    date.background = kDateYellow;
    caption(c, 7320, 1440, QStringLiteral("Account #"));
    boxText(c, QRect(8400, 1440, 2355, 240), customer.value(C::Account).toString(), style(kText, Qt::black, true));

    taxNumbers(c, {1320, 2520, 2040, 4560, 5760, 2040}, setting);
    autoText(c, 7440, 2040, QStringLiteral("Shipping Reference"));
    TextStyle reference = style(12, kBlue, true);
    // The shipping reference alone uses Arial instead of the shared font.
    reference.fontName = QStringLiteral("Arial");
    autoText(c, 9120, 1995, order.value(S::F25).toString(), reference);

    soldTo(c, 1080, 1560, 4080, customer);
    caption(c, 6840, 2400, QStringLiteral("SHIP TO:"));
    boxText(c, QRect(6840, 2640, 3795, 240), order.value(S::ShipName).toString(), style(12));
    TextBox &shipAddress = boxText(c, QRect(6840, 2880, 3855, 1215), order.value(S::ShipAddress).toString());
    shipAddress.wordWrap = true;
    orderBox(c, order);

    GridElement &grid = documentGrid(c, QRect(960, 5400, 10695, 5415), kItemHeaders, kItemWidths);
    // Data rows start at 1, under the headers; each page receives only the lines pagesOf gave it.
    int row = 1;
    for (const SaleLine &l : lines) {
        grid.setText(row, 0, l.partId);
        grid.setText(row, 1, l.part);
        grid.setText(row, 2, l.catalogNo);
        grid.setText(row, 3, l.description);
        grid.setText(row, 5, quantity(l.qty));
        if (!slip) {
            grid.setText(row, 4, money(l.unitPrice, currency));
            grid.setText(row, 6, money(l.discount, currency));
            grid.setText(row, 7, money(l.extPrice, currency));
        }
        // The numeric columns are right-aligned even on a slip, where three of them stay empty.
        for (int col : {4, 5, 6, 7})
            grid.cell(row, col).align = HAlign::Right;
        // Only the first character of Taxable prints, for example "Y" for "Yes"; an empty field
        // prints nothing.
        grid.setText(row, 8, l.taxable.left(1));
        grid.cell(row, 8).align = HAlign::Center;
        ++row;
    }

    // The order's note text prints only when the options' printOrderNote is on.
    noteBox(c, QRect(1560, 11040, 6015, 1455), {1680, 11160}, QRect(2400, 11160, 5055, 1215), order.value(S::Note).toString(),
            setting.options.printOrderNote);
    // The payment due date and the options' invoice note print on invoices and duplicates, never
    // on a slip.
    if (!slip) {
        autoText(c, 1800, 12720, QStringLiteral("PAYMENT DUE DATE: "));
        TextStyle due = style(12, Qt::black, true);
        due.underline = true;
        autoText(c, 3720, 12650, shortDate(order.value(S::TermDate)), due);
        TextBox &note = boxText(c, QRect(1800, 13080, 5655, 1215), setting.options.invoicesNote);
        note.wordWrap = true;
    }

    // The amounts stand on the last page only: a page before it is no invoice total.
    std::array<QString, 9> totals;
    // On earlier pages and on slips, every totals value stays an empty string while the nine
    // captions still print.
    if (last && !slip) {
        // The order of the fields matches the nine captions passed below, ending with Total, Paid
        // and Balance.
        const int fields[9] = {S::Net, S::TPS, S::TVQ, S::Shipping, S::Handling, S::Discount, S::Total, S::Paid, S::Balance};
        for (int i = 0; i < 9; ++i)
            totals[std::size_t(i)] = money(order.value(fields[i]), currency);
    }
    totalsBlock(c, 7680, 9360, 1995,
                {QStringLiteral("Total:"), setting.taxes.name1, setting.taxes.name2, QStringLiteral("Shipping:"),
                 QStringLiteral("Handling:"), QStringLiteral("Discount:"), QStringLiteral("Total:"),
                 QStringLiteral("Payment:"), QStringLiteral("PAYMENT DUE:")},
                totals);

    autoText(c, 120, 14640, QStringLiteral("INVOICE No."));
    autoText(c, 1320, 14520, invoiceNo, style(18, kRed));
    copyMark(c, 4680,
             kind == SaleDocument::Invoice     ? QStringLiteral("ORIGINAL")
                 : kind == SaleDocument::Duplicate ? QStringLiteral("DUPLICATE")
                                                   : QStringLiteral("PACKING SLIP"),
             markColour);
    // The page number sits further right on a slip.
    pageNumber(c, slip ? 9600 : 9360, page, pages);
    return c;
}

// Splits rows into pages of perPage; no rows still make one empty page.
template <class T>
QList<QList<T>> pagesOf(const QList<T> &rows, int perPage)
{
    // Example: 45 rows at 22 per page give pages of 22, 22 and 1 rows. perPage must be above 0 for
    // the loop to advance.
    QList<QList<T>> out;
    for (qsizetype i = 0; i < rows.size(); i += perPage)
        out << rows.mid(i, perPage);
    if (out.isEmpty())
        out << QList<T>();
    return out;
}

// ---------------------------------------------------------------- statement

const QStringList kStatementHeaders = {QStringLiteral("OrderNo"),      QStringLiteral("Order Date"), QStringLiteral("Ship Date"),
                                       QStringLiteral("Invoice Date"), QStringLiteral("Invoice No"), QStringLiteral("Amount"),
                                       QStringLiteral("Payments"),     QStringLiteral("Payment Due"), QStringLiteral("Due Date")};
const QList<int> kStatementWidths = {1000, 1000, 1000, 1200, 1500, 1100, 1100, 1300, 1000};

// Unpaid and invoiced more than 30 days ago. A balance that cannot be read is owing.
bool overdue(const SaleRow &order, const QDate &today)
{
    // Example: an unpaid order invoiced on day 0 is overdue from day 31 on, because day 0 plus 30
    // is not before day 30. A date that does not parse never makes an order overdue.
    const QVariant balance = order.value(S::Balance);
    const bool owing = balance.isNull() || balance.toString().isEmpty() || !isSettled(balance);
    const QDate invoiced = parseStoredDate(order.value(S::InvoiceDate));
    return owing && invoiced.isValid() && invoiced.addDays(30) < today;
}

PageComposition statementPage(const QVariantList &customer, const QList<SaleRow> &orders, const QString &note, int page,
                              int pages, bool last, const std::array<QString, 9> &totals, const DocumentSetting &setting)
{
    const QString currency = setting.config.currency;
    PageComposition c;
    // The statement's band is wider than the invoice's and hatched horizontally, orange like its
    // copy mark.
    leftBand(c, 615, kOrange, Hatch::Horizontal);
    logo(c, 1080, setting);
    companyBlock(c, 3720, 5760, setting.config);
    titleBox(c, 7200, QStringLiteral("STATEMENT"), 24);
    caption(c, 7320, 840, QStringLiteral("Account #"));
    boxText(c, QRect(8400, 840, 2355, 240), customer.value(C::Account).toString(), style(kText, Qt::black, true));
    captionBefore(c, 7320, 1440, 8160, QStringLiteral("Date:"));
    // Wider than the box the layout gives it: a long date names the weekday and the month.
    TextBox &date = boxText(c, QRect(8160, 1440, 10755 - 8160, 255), longDate(setting.today), style(kText, Qt::black, true),
                            HAlign::Center);
    date.background = kDateYellow;
    taxNumbers(c, {1200, 2400, 2040, 4440, 5640, 2040}, setting);
    soldTo(c, 960, 1440, 3960, customer);
    // An empty yellow box stands in the place of the invoice's order box.
    c.addRoundedRect(QRect(960, 4440, 9765, 450), kCornerRadius, 15, kCaptionGrey);
    boxText(c, QRect(1200, 4560, 9195, 240), QString()).background = kOrderYellow;

    GridElement &grid = documentGrid(c, QRect(840, 5040, 10695, 5415), kStatementHeaders, kStatementWidths);
    int row = 1;
    // Adds one row for each order of this page, with its amounts taken from Total, Paid and
    // Balance.
    for (const SaleRow &o : orders) {
        grid.setText(row, 0, o.value(S::OrderNo).toString());
        grid.setText(row, 1, shortDate(o.value(S::OrderDate)));
        grid.setText(row, 2, shortDate(o.value(S::ShipDate)));
        grid.setText(row, 3, shortDate(o.value(S::InvoiceDate)));
        grid.setText(row, 4, o.value(S::InvoiceNo).toString());
        grid.setText(row, 5, money(o.value(S::Total), currency));
        grid.setText(row, 6, money(o.value(S::Paid), currency));
        grid.setText(row, 7, money(o.value(S::Balance), currency));
        grid.setText(row, 8, shortDate(o.value(S::TermDate)));
        for (int col : {1, 2, 3, 8})
            grid.cell(row, col).align = HAlign::Center;
        for (int col : {0, 5, 6, 7})
            grid.cell(row, col).align = HAlign::Right;
        // A row that is over 30 days late is shaded red across every column.
        if (overdue(o, setting.today))
            for (int col = 0; col < kStatementWidths.size(); ++col)
                grid.cell(row, col).background = kOverdue;
        ++row;
    }

    // The same note, overdue lines included, is printed on every page of the statement.
    noteBox(c, QRect(840, 10680, 6135, 1815), {960, 10920}, QRect(1680, 10920, 5055, 1455), note,
            setting.options.printOrderNote);
    // The request's totals print only on the last page; every other page gets nine empty values.
    summaryTotals(c, {7440, 9120, 2115, QStringLiteral("DETAILS"), QStringLiteral("Payment:"), QStringLiteral("PAYMENT DUE:")},
                  last ? totals : std::array<QString, 9>{}, setting);
    autoText(c, 1080, 13080, QStringLiteral("PAYMENT DATE: "));
    // These blank lines are for writing the payment date and the amount by hand.
    c.addLine({2640, 13320}, {6600, 13320});
    autoText(c, 1560, 13560, QStringLiteral("AMOUNT: "));
    c.addLine({2640, 13800}, {6600, 13800});
    autoText(c, 240, 14577, QStringLiteral("Account #"), style(kText, kGrey));
    autoText(c, 1320, 14520, customer.value(C::Account).toString(), style(13.5, kBlue));
    copyMark(c, 4680, QStringLiteral("STATEMENT"), kOrange);
    pageNumber(c, 9600, page, pages);
    return c;
}

// ---------------------------------------------------------------- income report

const QList<int> kIncomeWidths = {1000, 1900, 1200, 1000, 1000, 1000, 1100, 1000, 1000};

PageComposition incomePage(const QList<SaleRow> &orders, const QDate &incomeDate, int page, int pages, bool last,
                           const std::array<QString, 9> &totals, const DocumentSetting &setting)
{
    const QString currency = setting.config.currency;
    PageComposition c;
    leftBand(c, 495, kOrange, Hatch::Horizontal);
    logo(c, 1200, setting);
    companyBlock(c, 4440, 6480, setting.config);
    // The income report's logo, company block and title box sit further right than on the other
    // documents.
    titleBox(c, 7680, QStringLiteral("Income Report"), 24);
    captionBefore(c, 7800, 765, 9000, QStringLiteral("Income Date:"));
    TextBox &date = boxText(c, QRect(9000, 720, 11235 - 9000, 255), longDate(incomeDate), style(kText, Qt::black, true),
                            HAlign::Center);
    date.background = kDateYellow;
    // Both tax numbers stand at the upper right, one above the other, instead of side by side.
    taxNumbers(c, {7920, 9120, 1080, 7920, 9120, 1320}, setting);

    const QStringList headers = {QStringLiteral("OrderNo"), QStringLiteral("Customer Name"), QStringLiteral("Invoice No"),
                                 QStringLiteral("NET"),     setting.taxes.name1,             setting.taxes.name2,
                                 QStringLiteral("Amount"),  QStringLiteral("Payments"),      QStringLiteral("Cust.-Due")};
    // The grid starts at 2040 with no address box above it: 36 rows of 235 twips (8460) fit its
    // 8535 twips, while 37 would not.
    GridElement &grid = documentGrid(c, QRect(1080, 2040, 10695, 8535), headers, kIncomeWidths);
    int row = 1;
    for (const SaleRow &o : orders) {
        grid.setText(row, 0, o.value(S::OrderNo).toString());
        grid.cell(row, 0).align = HAlign::Right;
        grid.setText(row, 1, o.value(S::CustomerName).toString());
        grid.setText(row, 2, o.value(S::InvoiceNo).toString());
        // Columns 3 to 8 take Net, the two taxes, Total, Paid and Balance, all formatted as money.
        const int money9[] = {S::Net, S::TPS, S::TVQ, S::Total, S::Paid, S::Balance};
        for (int i = 0; i < 6; ++i) {
            grid.setText(row, 3 + i, money(o.value(money9[i]), currency));
            grid.cell(row, 3 + i).align = HAlign::Right;
        }
        ++row;
    }

    c.addRoundedRect(QRect(1080, 10680, 6135, 1815), kCornerRadius, 15, kNoteBorder);
    // An empty frame holding a pale "S  E  A  L" marks where a seal goes.
    autoText(c, 3120, 11280, QStringLiteral("S  E  A  L"), style(24, kCaptionGrey));
    // The totals get the heading "SOMME", and their last two captions name what customers paid and
    // what they still owe.
    summaryTotals(c, {7920, 9600, 1875, QStringLiteral("SOMME"), QStringLiteral("Customers - Paid:"),
                      QStringLiteral("Customers - DUE:")},
                  last ? totals : std::array<QString, 9>{}, setting);
    autoText(c, 1440, 13080, QStringLiteral("NOTE:"));
    c.addLine({2040, 13320}, {6960, 13320});
    c.addLine({2040, 13800}, {6960, 13800});
    copyMark(c, 5040, QStringLiteral("INCOME REPORT"), kOrange);
    pageNumber(c, 9600, page, pages);
    return c;
}

} // namespace

QList<PageComposition> saleDocumentPages(Database &db, qint64 orderNo, SaleDocument kind, const DocumentSetting &setting)
{
    // A missing order raises DbError with NoCurrentRow instead of printing an empty invoice.
    const std::optional<SaleRow> order = saleOrder(db, orderNo);
    if (!order)
        throw DbError(DbError::NoCurrentRow, QStringLiteral("Order %1 is no longer in the database.").arg(orderNo));
    // The customer is looked up by the order's CustomerName; no match leaves the sold-to box
    // blank.
    const QVariantList customer = firstCustomer(db, order->value(S::CustomerName).toString());
    // The lines are split by the options' lines per page; an order without lines still gives one
    // page.
    const QList<QList<SaleLine>> pages = pagesOf(saleLines(db, orderNo), setting.options.linesPerPage());
    QList<PageComposition> out;
    // Only the page where k + 1 equals the page count is marked last and receives the totals.
    for (int k = 0; k < pages.size(); ++k)
        out << invoicePage(kind, *order, customer, pages.at(k), k + 1, int(pages.size()), k + 1 == pages.size(), setting);
    return out;
}

QList<PageComposition> statementPages(Database &db, const StatementRequest &request, const DocumentSetting &setting)
{
    const QVariantList customer = firstCustomer(db, request.customer);
    // The orders come from statementOrders, which is also given whether to leave out settled
    // orders.
    const QList<SaleRow> orders = statementOrders(db, request.customer, request.hideSettled);

    // The operator's note, then a line for every order that is over 30 days late.
    QString note = request.note;
    // Each overdue order extends the note. For example, the note "Thanks" with order 12 late
    // becomes "Thanks  Order Nr.12 - OVER 30 DAYS - ".
    for (const SaleRow &o : orders)
        if (overdue(o, setting.today))
            note += QStringLiteral("  Order Nr.") + o.value(S::OrderNo).toString() + QStringLiteral(" - OVER 30 DAYS - ");

    const QList<QList<SaleRow>> pages = pagesOf(orders, setting.options.linesPerPage());
    QList<PageComposition> out;
    for (int k = 0; k < pages.size(); ++k)
        out << statementPage(customer, pages.at(k), note, k + 1, int(pages.size()), k + 1 == pages.size(),
                             request.totals, setting);
    return out;
}

QList<PageComposition> incomeReportPages(const IncomeReportRequest &request, const DocumentSetting &setting)
{
    // The income report uses the fixed IncomeReportRowsPerPage instead of the options' lines per
    // page.
    const QList<QList<SaleRow>> pages = pagesOf(request.orders, IncomeReportRowsPerPage);
    QList<PageComposition> out;
    for (int k = 0; k < pages.size(); ++k)
        out << incomePage(pages.at(k), request.incomeDate, k + 1, int(pages.size()), k + 1 == pages.size(), request.totals,
                          setting);
    return out;
}

// ---------------------------------------------------------------- printing

SalesPrinting::SalesPrinting(Database &db, const Services &services, std::function<DocumentSetting()> setting,
                             QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_services(services)
    , m_setting(std::move(setting))
{
}

std::optional<DocumentSetting> SalesPrinting::setting()
{
    // A DbError while reading the setting is shown as a warning when a prompter exists, and it
    // gives no setting; other exceptions pass through.
    try {
        return m_setting();
    } catch (const DbError &e) {
        if (m_services.prompter)
            m_services.prompter->message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return std::nullopt;
    }
}

bool SalesPrinting::number(qint64 orderNo)
{
    try {
        // When there is no clock service, the system date is the numbering date.
        const QDate today = m_services.clock ? m_services.clock->today() : QDate::currentDate();
        // Numbering runs before any document is built, so pages composed afterwards read the order
        // as this call left it.
        numberOrderForPrinting(m_db, orderNo, today);
    } catch (const DbError &e) {
        if (m_services.prompter)
            m_services.prompter->message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return false;
    }
    // ordersChanged is emitted only after numbering succeeded.
    emit ordersChanged();
    return true;
}

ReportToPrint SalesPrinting::document(qint64 orderNo, SaleDocument kind, const DocumentSetting &setting)
{
    ReportToPrint r;
    r.name = kind == SaleDocument::Invoice ? QStringLiteral("Invoice")
        : kind == SaleDocument::Duplicate  ? QStringLiteral("Duplicate")
                                           : QStringLiteral("PackingSlip");
    r.paperSize = PrintSurface::PaperLetter;
    // The viewer does not close on printing; the caller closes it through startCloseViewer
    // instead.
    r.closeWhenPrinted = false;
    Database *db = &m_db;
    // The lambda holds a pointer to the database and copies of the order number, kind and setting;
    // the pages are composed only when build runs, from the database as it stands then.
    r.build = [db, orderNo, kind, setting] { return saleDocumentPages(*db, orderNo, kind, setting); };
    return r;
}

QPointer<ReportViewer> SalesPrinting::openViewer(const DocumentSetting &setting, ReportToPrint first)
{
    // The options' printer is selected before the viewer is created, and only when a printer
    // service is set.
    if (m_services.printer)
        m_services.printer->selectPrinter(setting.options.printer);
    // Each call creates a new viewer and keeps it in m_viewer; the returned QPointer turns null if
    // that viewer is deleted.
    m_viewer = new ReportViewer(m_services);
    m_viewer->ReportToOpen = std::move(first);
    return m_viewer;
}

std::optional<DocumentSetting> SalesPrinting::numbered(qint64 orderNo)
{
    // An order number of 0 or below is refused before anything is numbered, and the setting is
    // read only after numbering succeeded.
    if (orderNo <= 0 || !number(orderNo))
        return std::nullopt;
    return setting();
}

bool SalesPrinting::printInvoiceSet(qint64 orderNo)
{
    const std::optional<DocumentSetting> read = numbered(orderNo);
    if (!read)
        return false;
    const DocumentSetting &setting = *read;
    QPointer<ReportViewer> viewer = openViewer(setting, document(orderNo, SaleDocument::Invoice, setting));
    // If the invoice does not open, the viewer is asked to close and neither copy is queued.
    if (!viewer->open()) {
        viewer->startCloseViewer();
        return false;
    }
    // The invoice is out: say which document closes the window, then queue the others so that
    // each one's pages come out together and in order.
    m_closing = setting.options.printPackList ? ClosingDocument::PackingSlip
        : setting.options.printCopy          ? ClosingDocument::Duplicate
                                             : ClosingDocument::Invoice;
    // The last queued document closes the viewer. For example, with the copy on and the slip off,
    // m_closing is Duplicate and the viewer closes right after the duplicate is queued.
    emit ordersChanged();
    // With neither the copy nor the slip wanted, the viewer closes right after the invoice.
    if (m_closing == ClosingDocument::Invoice)
        viewer->startCloseViewer();
    if (setting.options.printCopy) {
        // ReportToOpen is replaced before each PrintAnotherReport call, so each call prints the
        // document just assigned.
        viewer->ReportToOpen = document(orderNo, SaleDocument::Duplicate, setting);
        viewer->PrintAnotherReport();
        if (m_closing == ClosingDocument::Duplicate)
            viewer->startCloseViewer();
    }
    if (setting.options.printPackList) {
        viewer->ReportToOpen = document(orderNo, SaleDocument::PackingSlip, setting);
        viewer->PrintAnotherReport();
        if (m_closing == ClosingDocument::PackingSlip)
            viewer->startCloseViewer();
    }
    return true;
}

bool SalesPrinting::printPackingSlip(qint64 orderNo)
{
    const std::optional<DocumentSetting> read = numbered(orderNo);
    if (!read)
        return false;
    const DocumentSetting &setting = *read;
    // m_closing is set before the viewer opens, and the viewer is asked to close whether or not
    // the slip opened.
    m_closing = ClosingDocument::PackingSlip;
    QPointer<ReportViewer> viewer = openViewer(setting, document(orderNo, SaleDocument::PackingSlip, setting));
    const bool printed = viewer->open();
    viewer->startCloseViewer();
    return printed;
}

bool SalesPrinting::printStatement(const StatementRequest &request)
{
    // An empty customer name prints nothing and shows no message; a statement numbers no order.
    if (request.customer.isEmpty())
        return false;
    const std::optional<DocumentSetting> read = setting();
    if (!read)
        return false;
    const DocumentSetting &setting = *read;
    ReportToPrint r;
    r.name = QStringLiteral("Statement");
    r.paperSize = PrintSurface::PaperLetter;
    Database *db = &m_db;
    // The request and the setting are copied into the lambda, so later changes to the caller's
    // request do not reach the statement.
    r.build = [db, request, setting] { return statementPages(*db, request, setting); };
    return openViewer(setting, std::move(r))->open();
}

bool SalesPrinting::printIncomeReport(const IncomeReportRequest &request)
{
    const std::optional<DocumentSetting> read = setting();
    if (!read)
        return false;
    const DocumentSetting &setting = *read;
    m_closing = ClosingDocument::Invoice;
    ReportToPrint r;
    r.name = QStringLiteral("IncomeReport");
    r.paperSize = PrintSurface::PaperLetter;
    // The income report reads no database: its pages come from the orders already in the request.
    r.build = [request, setting] { return incomeReportPages(request, setting); };
    return openViewer(setting, std::move(r))->open();
}

} // namespace stockora
