/*
 * Builds the purchase summary: it reads four saved queries, picked by basis (order date or
 * received), into tables of raw values, turns each value into the text its grid column shows, and
 * writes those texts as an HTML page into the program folder. The period lives in the Init table;
 * period() reads it, each setter writes one field, and ensurePeriod fills an empty date with
 * today. writeSummaryFile chains read(basis), period() and page(), then saves the bytes in one
 * step with QSaveFile. Database failures arrive as DbError and become the error text.
 */
#include "purchasing/PurchaseReports.h"

#include "ui/HtmlText.h"

#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Values.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace stockora {

namespace {

// Row 0 holds the order-date queries and row 1 the received ones. The column index is the Source
// value, so each row's names must stay in the order ByVendor, Totals, ByItem, ItemTotals.
const char *const kSources[2][PurchaseReports::SourceCount] = {
    {"OrdersSum", "OrdersSumAll", "PartsInOrderSum", "PartsInOrderSumAll"},
    {"RecOrdSum", "RecOrdSumAll", "RecParts", "RecPartsAll"},
};

// Picks the formatter shownText uses: plain text, currency() or number().
enum class Shown { Text, Money, Number };

// How each grid column is shown. Money columns carry the currency format; quantities and
// counts are plain numbers.
Shown shownAs(PurchaseReports::Source source, int column)
{
    // ByVendor: column 0 is the vendor, 1 to 9 money, 10 and on numbers. Totals: 0 to 8 money,
    // then numbers. ByItem: 0 text, 1 to 3 and 5 money, 4 and 6 on numbers. ItemTotals: only
    // column 1 is money.
    switch (source) {
    case PurchaseReports::ByVendor:
        return column == 0 ? Shown::Text : column <= 9 ? Shown::Money : Shown::Number;
    case PurchaseReports::Totals:
        return column <= 8 ? Shown::Money : Shown::Number;
    case PurchaseReports::ByItem:
        return column == 0 ? Shown::Text : (column <= 3 || column == 5) ? Shown::Money : Shown::Number;
    case PurchaseReports::ItemTotals:
        return column == 1 ? Shown::Money : Shown::Number;
    // Any other source value falls back to plain text.
    default:
        return Shown::Text;
    }
}

// kTd opens a cell and its BGCOLOR attribute. Each constant below closes that attribute with a
// colour and an alignment, so kTd + kind is a complete opening tag.
const QString kTd = QStringLiteral("    <TD BGCOLOR=\"");
const QString kHeader = QStringLiteral("#CEE6FF\" ALIGN=\"CENTER\" VALIGN=\"MIDDLE\">");
const QString kCentre = QStringLiteral("#E8F3FF\" ALIGN=\"CENTER\" VALIGN=\"MIDDLE\">");
const QString kLeft = QStringLiteral("#E8F3FF\" ALIGN=\"LEFT\" VALIGN=\"MIDDLE\">");
const QString kRight = QStringLiteral("#E8F3FF\" ALIGN=\"RIGHT\" VALIGN=\"MIDDLE\">");
const QString kRule = QStringLiteral("<HR ALIGN=\"CENTER\" WIDTH=\"100%\">");

// Escapes the text through htmlText, so callers pass raw values.
QString cell(const QString &kind, const QString &text)
{
    return kTd + kind + PurchaseReports::htmlText(text) + QStringLiteral("</TD>");
}

// Appends one TR of header-coloured cells, one cell per caption.
void headerRow(QStringList &lines, const QStringList &captions)
{
    lines << QStringLiteral("<TR>");
    for (const QString &c : captions)
        lines << cell(kHeader, c);
    lines << QStringLiteral("</TR>");
}

// Ten captions, one for each of the ten columns the page's totals table writes (columns 0 to 9).
const QStringList kPageSummaryHeaders = {
    QStringLiteral("NET"),      QStringLiteral("Federal Tax"), QStringLiteral("Provincial Tax"), QStringLiteral("Shipping"),
    QStringLiteral("Handling"), QStringLiteral("Discounts"),   QStringLiteral("TOTAL"),          QStringLiteral("PAID"),
    QStringLiteral("Balance"),  QStringLiteral("Count")};

} // namespace

// Keeps a reference to db, so the database must outlive this object. config is copied.
PurchaseReports::PurchaseReports(Database &db, const AppConfig &config)
    : m_db(db)
    , m_config(config)
{
}

// Any basis other than Received reads row 0. source must be below SourceCount, because it indexes
// the array directly.
QString PurchaseReports::sourceName(Basis basis, Source source)
{
    return QString::fromLatin1(kSources[basis == Basis::Received ? 1 : 0][source]);
}

QString PurchaseReports::gridCaption(Source source)
{
    switch (source) {
    case ByVendor:
        return QStringLiteral("DETAILS");
    case Totals:
        return QStringLiteral("PURCHASE ORDERS");
    case ByItem:
        return QStringLiteral("PARTS ORDERED DETAILS");
    case ItemTotals:
        return QStringLiteral("PARTS ORDERED");
    default:
        return {};
    }
}

// The ten money captions are shared. ByVendor puts the vendor caption in front and Totals adds an
// eleventh caption after them.
QStringList PurchaseReports::gridHeaders(Source source)
{
    const QStringList money = {QStringLiteral("NET"),      QStringLiteral("Federal Tax"), QStringLiteral("Provincial Tax"),
                               QStringLiteral("Shipping"), QStringLiteral("Handling"),    QStringLiteral("Discount"),
                               QStringLiteral("Total"),    QStringLiteral("Paid"),        QStringLiteral("Balance"),
                               QStringLiteral("Count")};
    switch (source) {
    case ByVendor:
        return QStringList{QStringLiteral("Vendor Name")} + money;
    case Totals:
        return money + QStringList{QStringLiteral("Count Of OrdersSum")};
    case ByItem:
        return {QStringLiteral("Part"),          QStringLiteral("Avg Of Unit Price"),    QStringLiteral("Min Price"),
                QStringLiteral("Max Price"),     QStringLiteral("Total Ordered"),        QStringLiteral("Extended Price Total"),
                QStringLiteral("Count")};
    case ItemTotals:
        return {QStringLiteral("Total Parts Ordered"), QStringLiteral("Total - Extended Price"),
                QStringLiteral("Count in Orders"), QStringLiteral("Various")};
    default:
        return {};
    }
}

// ---- the period ------------------------------------------------------------------------

PurchaseReports::Period PurchaseReports::period() const
{
    // Only the first Init row by ID is used. With no row the Period keeps two null dates.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT StartDate, EndDate FROM Init ORDER BY ID"));
    Period p;
    if (q.next()) {
        p.from = parseStoredDate(q.value(0));
        p.to = parseStoredDate(q.value(1));
    }
    return p;
}

void PurchaseReports::setStartDate(const QDate &date)
{
    // The UPDATE has no WHERE, so it writes the field in every Init row, while period() reads only
    // the first.
    m_db.exec(QStringLiteral("UPDATE Init SET StartDate = ?"), {storedDate(date)});
}

void PurchaseReports::setEndDate(const QDate &date)
{
    m_db.exec(QStringLiteral("UPDATE Init SET EndDate = ?"), {storedDate(date)});
}

// Writes only the field that is empty, and fills p with today directly rather than reading the row
// again.
PurchaseReports::Period PurchaseReports::ensurePeriod(const QDate &today)
{
    Period p = period();
    if (!p.from.isValid()) {
        setStartDate(today);
        p.from = today;
    }
    if (!p.to.isValid()) {
        setEndDate(today);
        p.to = today;
    }
    return p;
}

// ---- the figures -----------------------------------------------------------------------

PurchaseReports::Table PurchaseReports::readSource(const QString &name) const
{
    Table t;
    // SELECT * keeps the saved query's own column order. shownAs and pageLines rely on that order
    // by column index.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM ") + m_db.quoteIdentifier(name));
    const QSqlRecord record = q.record();
    // Names come from the database wrapper, one for each column of the result.
    for (int c = 0; c < record.count(); ++c)
        t.columns << m_db.fieldName(record, c);
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            row << q.value(c);
        t.rows << row;
    }
    return t;
}

// Reads all four sources of the basis in Source order. A DbError from any of them leaves this call
// with no Summary.
PurchaseReports::Summary PurchaseReports::read(Basis basis) const
{
    Summary s;
    s.basis = basis;
    for (int i = 0; i < SourceCount; ++i)
        s.sources[i] = readSource(sourceName(basis, Source(i)));
    return s;
}

// A null or invalid value gives empty text. The nudge of 1e-6 cents pushes a binary half upward:
// 1.005 is stored as 1.00499999…, scaled gives 100.4999…, +1e-6 gives 100.500001…, which rounds to
// 101, so the result is 1.01. Negative values mirror this.
QString PurchaseReports::currency(const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return {};
    // Sums of stored amounts carry binary noise (0.1 + 0.2); round as the amount helpers do.
    const double scaled = value.toDouble() * 100.0;
    double cents = std::round(scaled + (scaled >= 0 ? 1e-6 : -1e-6)) / 100.0;
    // -0.0 compares equal to 0.0, so this assignment turns a negative zero into a positive one and
    // no minus sign is shown. For example, -0.001 scales to -0.1, rounds to -0 and would otherwise
    // give -0.0.
    if (cents == 0.0)
        cents = 0.0;
    return m_locale.toCurrencyString(cents);
}

QString PurchaseReports::number(const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return {};
    // A copy of the locale without group separators. FloatingPointShortest prints the fewest
    // digits that read back to the same value, so 3.0 shows as "3" and 2.5 as "2.5" with the
    // locale's decimal sign.
    QLocale plain = m_locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
}

QString PurchaseReports::shownText(Source source, int column, const QVariant &value) const
{
    switch (shownAs(source, column)) {
    case Shown::Money:
        return currency(value);
    case Shown::Number:
        return number(value);
    case Shown::Text:
    default:
        // Text columns pass the value's own string form. Null gives empty text.
        return value.isNull() ? QString() : value.toString();
    }
}

QStringList PurchaseReports::shownRow(Source source, const QVariantList &row) const
{
    QStringList out;
    // Each value's column is its position in the row, so a row must keep the query's column order.
    for (int c = 0; c < row.size(); ++c)
        out << shownText(source, c, row.at(c));
    return out;
}

// ---- the page --------------------------------------------------------------------------

QString PurchaseReports::htmlText(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar ch : value) {
        const char16_t u = ch.unicode();
        // A value is one piece of one line of the page: a line break or tab inside it becomes a
        // blank, and other control characters (a NUL, C1 codes) are not text and are dropped.
        if (u == u'\t' || u == u'\n' || u == u'\r') {
            out += QLatin1Char(' ');
            continue;
        }
        // Tab, LF and CR were handled above, so this drops the remaining C0 codes, DEL and the C1
        // range 0x7F to 0x9F.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            continue;
        // Only these three characters are replaced. Every other character, including non-ASCII, is
        // kept as it is.
        if (ch == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (ch == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (ch == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else
            out += ch;
    }
    return out;
}

QString PurchaseReports::shortDate(const QDate &date) const
{
    // An unset date gives empty text, so the period line then reads "FROM:  ... TO: ".
    return date.isValid() ? m_locale.toString(date, QLocale::ShortFormat) : QString();
}

// Lines follow the page order: company block, period, totals table, per-vendor table, item totals,
// per-item table. Every value passes through htmlText, either directly or inside cell().
QStringList PurchaseReports::pageLines(const Summary &summary, const Period &period) const
{
    QStringList lines;
    const AppConfig &c = m_config;
    // h is the static escaper, used for the company fields and the dates.
    auto h = &PurchaseReports::htmlText;

    lines << QStringLiteral("<HTML><HEAD><TITLE>Rivazurod software PO summary report</TITLE></HEAD>")
          << QStringLiteral("<META NAME=\"AUTHOR\" CONTENT=\"Merrowgate\">")
          << QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#004080\" VLINK=\"#004080\" ALINK=\"#004080\">")
          << QStringLiteral("<H3>") + h(c.companyName) + QStringLiteral("</H3>") + h(c.address) + QStringLiteral("<BR>")
                 + h(c.city) + QStringLiteral(" ") + h(c.zip) + QStringLiteral("<BR>") + h(c.country)
                 + QStringLiteral("<BR>Phone: ") + h(c.phone) + QStringLiteral("  Fax: ") + h(c.fax) + QStringLiteral("<BR>")
          << kRule
          << QStringLiteral("<P ALIGN=\"CENTER\"><FONT SIZE=\"+1\">PURCHASE ORDERS</FONT><BR>")
          << QStringLiteral("<FONT COLOR=\"#004080\">FROM: ") + h(shortDate(period.from)) + QStringLiteral(" ... TO: ")
                 + h(shortDate(period.to)) + QStringLiteral("</FONT></P>")
          << kRule;

    // Totals of all orders: the texts the "PURCHASE ORDERS" grid shows.
    lines << QStringLiteral("<TABLE WIDTH=\"100%\" BORDER=\"0\"><CAPTION>PURCHASE ORDERS SUMMARY</CAPTION>");
    headerRow(lines, kPageSummaryHeaders);
    const Table &totals = summary[Totals];
    // With no totals row the list is empty. value(col) then gives an invalid QVariant, which the
    // formatters turn into empty text, so the table still has ten empty cells.
    const QVariantList totalsRow = totals.rows.isEmpty() ? QVariantList() : totals.rows.first();
    lines << QStringLiteral("<TR>");
    // Columns 0 to 8 come out as money and column 9 as a number, the same way shownAs(Totals)
    // shows them in the grid.
    for (int col = 0; col < 10; ++col)
        lines << cell(kCentre, shownText(Totals, col, totalsRow.value(col)));
    lines << QStringLiteral("</TR>") << QStringLiteral("</TABLE>") << kRule;

    // One row per vendor.
    lines << QStringLiteral("<TABLE WIDTH=\"100%\" BORDER=\"0\"><CAPTION>PURCHASE ORDERS DETAILS</CAPTION>");
    headerRow(lines, QStringList{QStringLiteral("VENDOR")} + kPageSummaryHeaders);
    for (const QVariantList &row : summary[ByVendor].rows) {
        lines << QStringLiteral("<TR>");
        // Column 0 goes through shownText; columns 1 to 9 go straight to currency and column 10 to
        // number, the same split shownAs(ByVendor) makes. A short row gives empty cells for its
        // missing columns.
        lines << cell(kLeft, shownText(ByVendor, 0, row.value(0)));
        for (int col = 1; col <= 9; ++col)
            lines << cell(kRight, currency(row.value(col)));
        lines << cell(kCentre, number(row.value(10)));
        lines << QStringLiteral("</TR>");
    }
    lines << QStringLiteral("</TABLE>") << kRule;

    // Totals of the ordered items: the texts the "PARTS ORDERED" grid shows.
    lines << QStringLiteral("<TABLE WIDTH=\"80%\" BORDER=\"0\" ALIGN=\"CENTER\">")
          << QStringLiteral("<CAPTION>ORDERED ITEMS</CAPTION>");
    headerRow(lines, {QStringLiteral("Total Items"), QStringLiteral("Extended Price - Total"), QStringLiteral("Orders - Count"),
                      QStringLiteral("Various")});
    // Every ItemTotals row is written. Only column 1 is money; the others are numbers.
    for (const QVariantList &row : summary[ItemTotals].rows) {
        lines << QStringLiteral("<TR>");
        for (int col = 0; col < 4; ++col)
            lines << cell(kCentre, shownText(ItemTotals, col, row.value(col)));
        lines << QStringLiteral("</TR>");
    }
    lines << QStringLiteral("</TABLE>") << kRule;

    // One row per item; the ordered quantity is written in the currency format as well.
    lines << QStringLiteral("<TABLE WIDTH=\"100%\" BORDER=\"0\"><CAPTION>ORDERED ITEMS - DETAILS</CAPTION>");
    headerRow(lines, {QStringLiteral("ITEM"), QStringLiteral("Avg. Of Unit Price"), QStringLiteral("Min. Price"),
                      QStringLiteral("Max. Price"), QStringLiteral("Ordered (count)"), QStringLiteral("Extended Price"),
                      QStringLiteral("Count")});
    for (const QVariantList &row : summary[ByItem].rows) {
        lines << QStringLiteral("<TR>");
        lines << cell(kLeft, shownText(ByItem, 0, row.value(0)));
        // Unlike shownAs(ByItem), which shows column 4 as a Number, every column from 1 to 5 here
        // goes through currency.
        for (int col = 1; col <= 5; ++col)
            lines << cell(kRight, currency(row.value(col)));
        lines << cell(kCentre, number(row.value(6)));
        lines << QStringLiteral("</TR>");
    }
    lines << QStringLiteral("</TABLE>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    return lines;
}

// Each line is turned into bytes by html::line, and the results are joined in order.
QByteArray PurchaseReports::page(const Summary &summary, const Period &period) const
{
    QByteArray out;
    for (const QString &line : pageLines(summary, period))
        out += html::line(line);
    return out;
}

QString PurchaseReports::writeSummaryFile(Basis basis, QString *error) const
{
    // The old file is removed first, so if reading or saving fails below, no earlier report stays
    // behind.
    const QString path = ProgramFolder::file(fileName());
    QFile::remove(path);
    QByteArray content;
    // The figures and the period are read completely before anything is written. Only DbError is
    // caught here.
    try {
        content = page(read(basis), period());
    } catch (const DbError &e) {
        if (error)
            *error = e.text();
        return {};
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
    // write or a failed commit leaves no partial page. The error names the path and the file's
    // error string.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return {};
    }
    return path;
}

} // namespace stockora
