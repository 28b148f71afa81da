/*
 * Reads a bench program's register file, shows its lines, checks its administrator password, and
 * imports its invoices into the main database as paid sale orders with their detail lines and
 * stock changes. open() checks that the three tables and their fields exist before the file is
 * kept in m_bench, and lines(), passwordMatches() and import() open it on demand. import() works
 * in a fixed order. It reads and checks every line and total in one bench transaction, then groups
 * the lines per invoice. Inside one main-database transaction it writes the orders and lines in
 * batches, updates stock, and deletes the imported bench rows under an exclusive bench lock. That
 * lock is committed only after the main transaction returns. htmlPage() and writeHtml() turn the
 * grid's cell texts into a page file.
 */
#include "sales/BenchRegister.h"
#include "store/StockMoves.h"

#include "store/Fields.h"
#include "store/Settings.h"
#include "store/Values.h"
#include "ui/HtmlText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <map>

namespace stockora {

namespace B = BenchRegisterField;
namespace T = InvoiceTotalField;

namespace {

// Lines written per INSERT: one statement per hundred lines instead of one per line, which a
// server answers a round trip each.
constexpr int LinesPerInsert = 500;
// Items read per SELECT when the stock of the imported items is read.
constexpr int ItemsPerRead = 500;
// Lines between progress reports. A report is made only when at least this many more lines have
// been written since the last one, and this is checked at the end of each order batch.
constexpr qint64 ProgressEvery = 4096;
// Orders written per INSERT.
constexpr int OrdersPerInsert = 250;

// Appends n orders of 11 values each in one statement; their numbers in the order given.
QList<qint64> insertOrders(Database &db, const QVariantList &values, int n)
{
    // Each row has 11 placeholders; ShipMet and F26 are fixed text. values must therefore hold 11
    // × n entries in the column order listed.
    QStringList rows(n, QStringLiteral("(?,?,?,?,'Bench Register',?,?,?,?,?,?,?,'Stock decreased')"));
    const QString sql = QStringLiteral("INSERT INTO Sales (CustomerName, OrderDate, InvoiceNo, InvoiceDate, ShipMet, ShipDate, "
                                       "Net, TPS, TVQ, Total, Paid, PaidDate, F26) VALUES ")
                        + rows.join(QLatin1Char(','));
    return db.insertRows(sql, values, n, QStringLiteral("OrderNo"));
}

// For example, 1.23456 becomes 12345.6, which rounds to 12346 and so gives 1.2346. Halves round
// away from zero, as std::round does.
double money(double value)
{
    // A money column keeps four decimals.
    return std::round(value * 10000.0) / 10000.0;
}

// Text compared as the file compares its NOCASE columns: ASCII letters without regard to case.
QString folded(const QString &text)
{
    // Only A–Z are changed, so "INV-A1" folds to "inv-a1", while accented capitals keep their
    // case.
    QString out = text;
    for (QChar &c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return out;
}

// Quotes each name with the database's own identifier quoting. The SELECT then lists the fields in
// Names order, and that is the order the field index constants address.
QString fieldList(Database &db, const char *const *names, int count)
{
    QStringList quoted;
    for (int i = 0; i < count; ++i)
        quoted << db.quoteIdentifier(QString::fromLatin1(names[i]));
    return quoted.join(QStringLiteral(", "));
}

// The rows to delete, as runs of consecutive row numbers: usually one run for the whole table.
QList<std::pair<qint64, qint64>> runsOf(QList<qint64> keys)
{
    // Sorting is needed because runs are built only from neighbouring values; a repeated key is
    // skipped by the else-if. For example, 7,3,4,5,9,9 sorts to 3,4,5,7,9,9 and gives
    // (3,5),(7,7),(9,9). An empty list gives no runs.
    std::sort(keys.begin(), keys.end());
    QList<std::pair<qint64, qint64>> runs;
    for (qint64 k : keys) {
        if (!runs.isEmpty() && runs.last().second + 1 == k)
            runs.last().second = k;
        else if (runs.isEmpty() || runs.last().second != k)
            runs.append({k, k});
    }
    return runs;
}

// One checked bench row. key is its bench rowid, used to delete exactly the rows read. date is
// already in stored form, and sale is true only for the "+" transaction.
struct Line {
    qint64 key = 0;
    QString invoice;
    qint64 partId = 0;
    QVariant sku, name, description;
    double unitPrice = 0, extPrice = 0;
    qint64 quantity = 0;
    bool sale = true;
    QString date;
    QVariant benchNr;
};

// Amounts are rounded to four decimals. used marks that keys were already added to the rows to
// delete, so a total reached by two invoice texts differing only in letter case is deleted once.
struct Total {
    QList<qint64> keys; // every row of the invoice number: they go together
    double net = 0, tax1 = 0, tax2 = 0, brut = 0;
    bool used = false;
};

QString lineRef(const QString &invoice)
{
    return QStringLiteral("Bench invoice \"%1\"").arg(invoice);
}

// An amount of the bench file: empty counts as 0, anything else must be a number.
double amountOf(const QVariant &v, const QString &invoice, const char *field)
{
    // Double, Int and LongLong values are taken directly; any other type is parsed from its text.
    // For example, "12.5" gives 12.5, while "abc" fails the parse and throws.
    double d = 0;
    bool ok = true;
    switch (v.typeId()) {
    case QMetaType::Double:
        d = v.toDouble();
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        d = double(v.toLongLong());
        break;
    default:
        // A null or blank value is accepted as 0. This makes an empty quantity a line of quantity
        // 0, and an empty extended price 0.
        if (v.isNull() || v.toString().trimmed().isEmpty())
            return 0;
        d = v.toDouble(&ok);
    }
    // Rejects an unparsable value, NaN, infinity, or any magnitude above MaxAmount.
    if (!ok || !std::isfinite(d) || std::fabs(d) > MaxAmount)
        throw BenchError(QStringLiteral("%1: the %2 \"%3\" is not an amount.").arg(lineRef(invoice), QLatin1String(field), v.toString()));
    return d;
}

} // namespace

bool BenchRegister::negativeAllowed()
{
    // Only a stored value of exactly "0", with spaces trimmed, turns negative stock off; any other
    // value keeps it on.
    return UserSettings::value(QString::fromLatin1(NegativeSetting)).trimmed() != QLatin1String("0");
}

void BenchRegister::setNegativeAllowed(bool allowed)
{
    UserSettings::setValue(QString::fromLatin1(NegativeSetting), allowed ? QStringLiteral("1") : QStringLiteral("0"));
}

BenchRegister::BenchRegister(Database &main, const QString &benchPath)
    : m_main(main)
    , m_benchPath(benchPath)
{
}

BenchRegister::~BenchRegister() = default;

QString BenchRegister::missingMessage(const QString &path)
{
    return QStringLiteral("The bench register file was not found:\n%1\n\nThe point-of-sale bench program keeps it in "
                          "the database folder. Start the bench program once, or copy its file there.")
        .arg(path);
}

QString BenchRegister::foreignMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("The file %1 is not a bench register database:\n%2\n\nNothing was read or changed.").arg(path, reason);
}

QString BenchRegister::shapeMessage(const QString &path, const QString &table, const QString &field)
{
    const QString what = field.isEmpty() ? QStringLiteral("it has no table \"%1\"").arg(table)
                                         : QStringLiteral("its table \"%1\" has no field \"%2\"").arg(table, field);
    return QStringLiteral("The file %1 is not laid out as a bench register: %2.\n\nNothing was read or changed.").arg(path, what);
}

QString BenchRegister::noAdminMessage()
{
    return QStringLiteral("The bench register has no administrator password (no 'admin' user in its Post table).\n\n"
                          "Set one in the bench program.");
}

QString BenchRegister::notImportedMessage(const QString &reason)
{
    return reason + QStringLiteral("\n\nNothing was imported; the bench register is unchanged.");
}

QString BenchRegister::notEmptiedMessage(const QString &reason)
{
    return QStringLiteral("The bench sales were imported as sale orders, but the bench register could not be "
                          "emptied:\n%1\n\nEmpty it in the bench program before the next import, or these sales "
                          "will be imported twice.")
        .arg(reason);
}

QString BenchRegister::linesLeftMessage(int lines)
{
    return QStringLiteral("%1 bench line(s) were written by the bench program while importing. They stay in the "
                          "bench register for the next import.")
        .arg(lines);
}

void BenchRegister::open()
{
    // Closing first means a failed open leaves no bench file open. The new database is kept in
    // m_bench only after every check passes.
    close();
    const QFileInfo info(m_benchPath);
    if (!info.exists() || !info.isFile())
        throw BenchError(missingMessage(m_benchPath));
    // Held in a local pointer so that a throw during the checks destroys it along with its
    // connection.
    auto db = std::make_unique<Database>();
    try {
        db->open(m_benchPath);
    } catch (const DbError &e) {
        throw BenchError(foreignMessage(m_benchPath, e.text()));
    }
    struct Wanted {
        const char *table;
        const char *const *names;
        int count;
    };
    // The three tables with the field names that the BenchRegisterField, InvoiceTotalField and
    // PostField index constants address.
    const Wanted wanted[] = {
        {B::Table, B::Names.data(), B::FieldCount},
        {T::Table, T::Names.data(), T::FieldCount},
        {PostField::Table, PostField::Names.data(), PostField::FieldCount},
    };
    try {
        for (const Wanted &w : wanted) {
            const QString table = QString::fromLatin1(w.table);
            if (!db->hasTable(table))
                throw BenchError(shapeMessage(m_benchPath, table, {}));
            const QStringList columns = db->columns(table);
            for (int i = 0; i < w.count; ++i) {
                const QString field = QString::fromLatin1(w.names[i]);
                // Field names are matched without regard to case, so a column stored in another
                // letter case still passes.
                if (!columns.contains(field, Qt::CaseInsensitive))
                    throw BenchError(shapeMessage(m_benchPath, table, field));
            }
        }
    } catch (const DbError &e) {
        // An engine error while listing tables or columns is reported as a file that is not a
        // bench register.
        throw BenchError(foreignMessage(m_benchPath, e.text()));
    }
    m_bench = std::move(db);
}

bool BenchRegister::isOpen() const
{
    return m_bench && m_bench->isOpen();
}

void BenchRegister::close()
{
    m_bench.reset();
}

bool BenchRegister::sameSecret(const QString &a, const QString &b)
{
    // Digests of equal length compared byte for byte without an early way out: neither the
    // length of the stored password nor the place of the first wrong character shows in the time.
    const QByteArray da = QCryptographicHash::hash(a.toUtf8(), QCryptographicHash::Sha256);
    // Both digests come from SHA-256 and so are 32 bytes long, which keeps db[i] in range. The
    // comparison is exact, including letter case.
    const QByteArray db = QCryptographicHash::hash(b.toUtf8(), QCryptographicHash::Sha256);
    unsigned char diff = 0;
    for (qsizetype i = 0; i < da.size(); ++i)
        diff |= static_cast<unsigned char>(da[i] ^ db[i]);
    return diff == 0;
}

bool BenchRegister::passwordMatches(const QString &typed)
{
    // Opens on demand; this throws BenchError when the file is missing or not laid out as
    // expected.
    if (!m_bench)
        open();
    // When several admin rows exist, the one with the lowest rowid is used; no row at all raises
    // the missing-administrator message.
    const auto rows = m_bench->selectRows(QStringLiteral("SELECT Password FROM Post WHERE UserName = ? ORDER BY rowid LIMIT 1"),
                                          {QStringLiteral("admin")});
    if (rows.isEmpty())
        throw BenchError(noAdminMessage());
    return sameSecret(typed, rows.first().value(0).toString());
}

QStringList BenchRegister::fieldNames()
{
    QStringList names;
    // The names come in the stored field order, which is also the grid's column order.
    for (const char *n : B::Names)
        names << QString::fromLatin1(n);
    return names;
}

QStringList BenchRegister::htmlCaptions()
{
    // The captions are in the same order as the fields; htmlPage() prints them as the header row.
    return {QStringLiteral("Invoice #"), QStringLiteral("Part ID"),   QStringLiteral("SKU"),
            QStringLiteral("Part Name"), QStringLiteral("Description"), QStringLiteral("Unit Price"),
            QStringLiteral("Quantity"),  QStringLiteral("Ext.Price"),   QStringLiteral("Transaction"),
            QStringLiteral("Date"),      QStringLiteral("Bench #"),     QStringLiteral("Salesman")};
}

QList<QVariantList> BenchRegister::lines()
{
    if (!m_bench)
        open();
    return m_bench->selectRows(QStringLiteral("SELECT %1 FROM BenchRegister ORDER BY rowid")
                                   .arg(fieldList(*m_bench, B::Names.data(), B::FieldCount)));
}

// A null value shows as empty. Prices are formatted as amounts when they convert to a number and
// shown as raw text otherwise. A date the short-date formatter cannot handle is shown as stored.
QString BenchRegister::cellText(int field, const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (field) {
    case B::UnitPrice:
    case B::ExtPrice: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? formatAmount(d) : value.toString();
    }
    case B::Date: {
        const QString shown = formatShortDate(value);
        return shown.isEmpty() ? value.toString() : shown;
    }
    default:
        return value.toString();
    }
}

QByteArray BenchRegister::htmlPage(const QList<QStringList> &cells, const QString &dateText)
{
    QByteArray page;
    // Each piece of markup is appended to the page as its own line through html::line.
    auto line = [&page](const QString &text) { page += html::line(text); };
    const QString hr = QStringLiteral("<HR ALIGN=\"CENTER\" WIDTH=\"100%\">");
    line(QStringLiteral("<HTML><HEAD><TITLE>Rivazurod software BENCH REGISTER</TITLE></HEAD>"));
    line(QStringLiteral("<META NAME=\"AUTHOR\" CONTENT=\"Merrowgate\">"));
    line(QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#004080\" VLINK=\"#004080\" ALINK=\"#004080\">"));
    line(QStringLiteral("<P ALIGN=\"CENTER\"><FONT SIZE=\"+1\">BENCH REGISTER</FONT><BR>"));
    // The date and every cell go through html::text, so markup in bench data is escaped. The
    // captions are constants and are inserted as they are.
    line(QStringLiteral("<FONT COLOR=\"#004080\">DATE: ") + html::text(dateText) + QStringLiteral("</FONT></P>"));
    line(hr);
    line(hr);
    line(QStringLiteral("<TABLE WIDTH=\"100%\" BORDER=\"0\"><CAPTION>BENCH REGISTER DETAILS</CAPTION>"));
    line(QStringLiteral("<TR>"));
    for (const QString &caption : htmlCaptions())
        line(QStringLiteral("    <TD BGCOLOR=\"#CEE6FF\" ALIGN=\"CENTER\" VALIGN=\"MIDDLE\">") + caption + QStringLiteral("</TD>"));
    line(QStringLiteral("</TR>"));
    for (const QStringList &row : cells) {
        line(QStringLiteral("<TR>"));
        // row.value(i) yields an empty string past the end of a row, so a short row still gets
        // every cell.
        for (int i = 0; i < B::FieldCount; ++i)
            line(QStringLiteral("    <TD BGCOLOR=\"#E8F3FF\" ALIGN=\"CENTER\" VALIGN=\"MIDDLE\">") + html::text(row.value(i))
                 + QStringLiteral("</TD>"));
        line(QStringLiteral("</TR>"));
    }
    line(QStringLiteral("</TABLE>"));
    line(hr);
    line(QStringLiteral("</BODY>"));
    line(QStringLiteral("</HTML>"));
    return page;
}

bool BenchRegister::writeHtml(const QString &path, const QList<QStringList> &cells, const QString &dateText, QString *error)
{
    // An existing page that cannot be removed stops the write, with a message naming the path.
    if (QFile::exists(path) && !QFile::remove(path)) {
        if (error)
            *error = QStringLiteral("Cannot replace %1.").arg(path);
        return false;
    }
    // QSaveFile writes to a temporary file and renames it on commit(), so a failed write leaves no
    // partial page at path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(htmlPage(cells, dateText)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

BenchRegister::Outcome BenchRegister::import(bool negativeAllowed, const Progress &progress)
{
    if (!m_bench)
        open();

    // The lines and totals as they stand now, read together so that an invoice the bench
    // program is writing is either wholly there or not at all.
    QList<Line> lines;
    QList<QVariantList> rawTotals;
    // The reads run inside one bench transaction so that lines and totals come from the same
    // state. Any throw during checking rolls it back and is rethrown unchanged.
    m_bench->exec(QStringLiteral("BEGIN"));
    try {
        // Every line checked before anything is written.
        QSqlQuery q = m_bench->exec(QStringLiteral("SELECT rowid, %1 FROM BenchRegister ORDER BY rowid")
                                        .arg(fieldList(*m_bench, B::Names.data(), B::FieldCount)));
        QString lastDateText, lastDate;
        while (q.next()) {
            // Column 0 is the rowid, so field indexes are shifted by one.
            auto v = [&q](int field) { return q.value(field + 1); };
            Line l;
            l.key = q.value(0).toLongLong();
            l.invoice = v(B::InvoiceNr).toString();
            bool ok = false;
            l.partId = v(B::PartID).toLongLong(&ok);
            if (!ok)
                throw BenchError(QStringLiteral("%1: the item ID \"%2\" is not a number.").arg(lineRef(l.invoice), v(B::PartID).toString()));
            const QVariant quantity = v(B::Quantity);
            const double count = amountOf(quantity, l.invoice, "quantity");
            // Rejects fractional quantities: 2.5 floors to 2, which differs from 2.5, so it
            // throws; 3.0 is accepted as 3.
            if (count != std::floor(count))
                throw BenchError(QStringLiteral("%1: the quantity %2 of item ID %3 is not a whole number.")
                                     .arg(lineRef(l.invoice), quantity.toString())
                                     .arg(l.partId));
            l.quantity = static_cast<qint64>(count);
            // A line without its price cannot be checked against its extended price, nor
            // priced on the invoice: the bench file is wrong there, as with any other field.
            if (const QVariant price = v(B::UnitPrice); price.isNull() || price.toString().trimmed().isEmpty())
                throw BenchError(QStringLiteral("%1: the unit price of item ID %2 is empty.").arg(lineRef(l.invoice)).arg(l.partId));
            l.unitPrice = money(amountOf(v(B::UnitPrice), l.invoice, "unit price"));
            l.extPrice = money(amountOf(v(B::ExtPrice), l.invoice, "extended price"));
            l.sku = v(B::SKU);
            l.name = v(B::PartName);
            l.description = v(B::Description);
            // Only the exact text "+" is a sale; every other value, empty included, is booked as a
            // return.
            l.sale = v(B::Transaction).toString() == QLatin1String("+");
            // A day's lines share their date: it is read once.
            const QString dateText = v(B::Date).toString();
            // The date is parsed only when its text changes. The lastDate.isEmpty() test forces a
            // parse on the first row even when its text equals the empty initial lastDateText.
            if (dateText != lastDateText || lastDate.isEmpty()) {
                const QDate date = parseStoredDate(dateText);
                if (!date.isValid())
                    throw BenchError(QStringLiteral("%1: the date \"%2\" is not a date.").arg(lineRef(l.invoice), dateText));
                lastDateText = dateText;
                lastDate = storedDate(date);
            }
            l.date = lastDate;
            l.benchNr = v(B::BenchNr);
            lines.append(std::move(l));
        }
        // Releases the line query before the totals are selected and the read transaction is
        // committed.
        q = QSqlQuery();
        rawTotals = m_bench->selectRows(QStringLiteral("SELECT rowid, %1 FROM InvoiceTotal ORDER BY rowid")
                                            .arg(fieldList(*m_bench, T::Names.data(), T::FieldCount)));
        m_bench->exec(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            // Rollback errors are swallowed so that the original exception is the one rethrown.
            m_bench->exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
    // The first total of an invoice in table order is the one booked.
    QHash<QString, Total> totals;
    totals.reserve(rawTotals.size());
    for (const QVariantList &r : std::as_const(rawTotals)) {
        auto v = [&r](int field) { return r.value(field + 1); };
        const QString invoice = v(T::InvoiceNr).toString();
        auto it = totals.find(folded(invoice));
        if (it == totals.end()) {
            Total t;
            t.net = money(amountOf(v(T::NET), invoice, "NET"));
            t.tax1 = money(amountOf(v(T::TAX1), invoice, "TAX1"));
            t.tax2 = money(amountOf(v(T::TAX2), invoice, "TAX2"));
            t.brut = money(amountOf(v(T::BRUT), invoice, "BRUT"));
            it = totals.insert(folded(invoice), t);
        }
        it->keys.append(r.value(0).toLongLong());
    }
    rawTotals = {};
    // One order an invoice: its lines are brought together (in the order they came, each invoice
    // where its first line stood), so an invoice whose lines another one's interrupt is still
    // one order with its total booked once, not two orders that both carry the whole total.
    {
        // The insert keeps each invoice's first index, because value() returns the index already
        // stored. For invoices A,B,A this gives A=0 and B=1, and the stable sort yields A,A,B with
        // A's lines in their original order.
        QHash<QString, qsizetype> firstSeen;
        for (qsizetype i = 0; i < lines.size(); ++i)
            firstSeen.insert(lines[i].invoice, firstSeen.value(lines[i].invoice, i));
        std::stable_sort(lines.begin(), lines.end(), [&firstSeen](const Line &a, const Line &b) {
            return firstSeen.value(a.invoice) < firstSeen.value(b.invoice);
        });
    }
    // Where each order's lines begin, and its invoice's total.
    QList<qsizetype> starts;
    QList<const Total *> orderTotals;
    QList<qint64> usedTotals;
    // A new order starts wherever the invoice text differs exactly from the previous line's. Its
    // total is looked up by folded text, and a missing total stops the import before anything is
    // written.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        if (i > 0 && l.invoice == lines[i - 1].invoice)
            continue;
        const auto it = totals.find(folded(l.invoice));
        if (it == totals.end())
            throw BenchError(QStringLiteral("%1 has no total in the bench register (table InvoiceTotal).").arg(lineRef(l.invoice)));
        if (!it->used)
            usedTotals += it->keys;
        it->used = true;
        starts << i;
        orderTotals << &*it; // the table is complete: its entries stay where they are
    }
    // A closing sentinel, so that order o spans starts[o] up to starts[o+1]. For lines A,A,B,
    // starts becomes 0,2,3.
    starts << lines.size();

    Outcome outcome;
    const qint64 total = lines.size();
    // Set only once BEGIN EXCLUSIVE has run, so the handler below rolls back the bench file only
    // when a bench transaction is open.
    bool benchWriting = false;
    try {
        // Everything written to the main database happens inside this callback; an exception
        // leaves it and reaches the handler below.
        m_main.transaction([&] {
            if (progress)
                progress(0, total);
            // The stock of every item the lines name, read once and locked until the commit.
            std::map<qint64, std::pair<qint64, qint64>> stock; // PartID -> (stored, new)
            for (const Line &l : std::as_const(lines))
                stock.emplace(l.partId, std::pair<qint64, qint64>{0, 0});
            QList<qint64> ids;
            for (const auto &entry : stock)
                ids << entry.first;
            QSet<qint64> found;
            // IDs are read in chunks: 1200 items, for example, take reads of 500, 500 and 200.
            for (qsizetype from = 0; from < ids.size(); from += ItemsPerRead) {
                const qsizetype n = std::min<qsizetype>(ItemsPerRead, ids.size() - from);
                QStringList marks(n, QStringLiteral("?"));
                QVariantList params;
                for (qsizetype i = 0; i < n; ++i)
                    params << ids[from + i];
                const auto rows = m_main.selectRows(QStringLiteral("SELECT PartID, InStock FROM Parts WHERE PartID IN (%1)")
                                                        .arg(marks.join(QLatin1Char(',')))
                                                        + m_main.forUpdate(),
                                                    params);
                for (const QVariantList &r : rows) {
                    const qint64 id = r.value(0).toLongLong();
                    const qint64 inStock = r.value(1).toLongLong();
                    stock[id] = {inStock, inStock};
                    found.insert(id);
                }
            }
            // Walks the lines in order so that the error names the first line whose item is
            // missing. The walk stops early once every ID has been found.
            for (const Line &l : std::as_const(lines)) {
                if (found.size() == qsizetype(stock.size()))
                    break;
                if (!found.contains(l.partId))
                    throw BenchError(QStringLiteral("%1: the item ID %2 (%3) is not in the stock list.")
                                         .arg(lineRef(l.invoice))
                                         .arg(l.partId)
                                         .arg(l.name.toString()));
            }

            QVariantList batch;
            batch.reserve(LinesPerInsert * 8);
            int batched = 0;
            // Writes the buffered detail lines, 8 values each. It runs whenever 500 lines are
            // buffered and once after the last order; a batch may span several orders because
            // their keys already exist.
            auto flush = [&] {
                if (batched == 0)
                    return;
                QStringList rows(batched, QStringLiteral("(?,?,?,?,?,?,?,?,'Yes')"));
                m_main.exec(QStringLiteral("INSERT INTO SalesDetails (OrderID, PartID, Part, CatalogNo, Description, "
                                           "UnitPrice, Qty, ExtPrice, Taxable) VALUES ")
                                + rows.join(QLatin1Char(',')),
                            batch);
                batch.clear();
                batched = 0;
            };

            qint64 reported = 0;
            // Orders go in chunks of 250; there are starts.size() − 1 orders in all.
            for (qsizetype first = 0; first + 1 < starts.size(); first += OrdersPerInsert) {
                const qsizetype n = std::min<qsizetype>(OrdersPerInsert, starts.size() - 1 - first);
                QVariantList orders;
                orders.reserve(n * 11);
                for (qsizetype o = first; o < first + n; ++o) {
                    const Line &l = lines[starts[o]];
                    const Total &t = *orderTotals[o];
                    // The bench number is stored as the customer name, and the line date fills
                    // every date column. Total and Paid both take BRUT, so each order is booked as
                    // fully paid.
                    orders << l.benchNr.toString() << l.date << l.invoice << l.date << l.date << t.net << t.tax1
                           << t.tax2 << t.brut << t.brut << l.date;
                }
                const QList<qint64> keys = insertOrders(m_main, orders, int(n));
                outcome.orders += int(n);
                for (qsizetype o = 0; o < n; ++o) {
                    for (qsizetype i = starts[first + o]; i < starts[first + o + 1]; ++i) {
                        const Line &l = lines[i];
                        // A return is stored negated: 2 items at 5.00 with an extended price of
                        // 10.00 become −5.00, −2 and −10.00.
                        const double sign = l.sale ? 1.0 : -1.0;
                        batch << keys[o] << l.partId << l.name << l.sku << l.description << sign * l.unitPrice
                              << (l.sale ? l.quantity : -l.quantity) << sign * l.extPrice;
                        if (++batched == LinesPerInsert)
                            flush();
                        // With negative stock off, a sale that goes below zero is clamped. For
                        // example, a stock of 3 and a sale of 5 gives 0, and a later return of 1
                        // gives 1. With it on, the stock reads −2 after the sale.
                        qint64 &inStock = stock[l.partId].second;
                        if (l.sale) {
                            inStock -= l.quantity;
                            if (!negativeAllowed && inStock < 0)
                                inStock = 0;
                        } else {
                            // Returned goods are back on the shelf.
                            inStock += l.quantity;
                        }
                    }
                }
                // The first line of the next chunk, which equals the number of lines written so
                // far.
                const qint64 done = starts[first + n];
                if (progress && done - reported >= ProgressEvery) {
                    progress(done, total);
                    reported = done;
                }
            }
            flush();
            outcome.lines = static_cast<int>(lines.size());

            const StockMoveReason reason(m_main, StockMoves::benchRegister());
            for (const auto &[id, change] : stock) {
                // An item whose sales and returns cancel out keeps its row untouched.
                if (change.first != change.second)
                    m_main.exec(QStringLiteral("UPDATE Parts SET InStock = ? WHERE PartID = ?"), {change.second, id});
            }

            // The bench file's rows go with the same commit: its lock is taken whole now, so
            // that emptying it right after the main commit cannot be refused any more.
            m_bench->exec(QStringLiteral("BEGIN EXCLUSIVE"));
            benchWriting = true;
            QList<qint64> lineKeys;
            lineKeys.reserve(lines.size());
            for (const Line &l : std::as_const(lines))
                lineKeys << l.key;
            // Only the rowids read earlier are deleted, so rows the bench program added after the
            // read stay for the next import.
            for (const auto &[first, last] : runsOf(lineKeys))
                m_bench->exec(QStringLiteral("DELETE FROM BenchRegister WHERE rowid BETWEEN ? AND ?"), {first, last});
            // Only totals matched to an imported line are deleted; the others stay and are counted
            // in totalsLeft.
            for (const auto &[first, last] : runsOf(usedTotals))
                m_bench->exec(QStringLiteral("DELETE FROM InvoiceTotal WHERE rowid BETWEEN ? AND ?"), {first, last});
        });
    } catch (...) {
        // The main work failed, so the bench deletions are rolled back and the bench rows stay as
        // they were.
        if (benchWriting) {
            try {
                m_bench->exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
        throw;
    }
    try {
        // The bench commit comes after the main commit. If it fails, the orders exist but the
        // bench rows remain, which is reported as BenchCommitError.
        m_bench->exec(QStringLiteral("COMMIT"));
    } catch (const DbError &e) {
        try {
            m_bench->exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw BenchCommitError(notEmptiedMessage(e.text()));
    }
    if (progress)
        progress(total, total);
    try {
        // If counting fails, linesLeft and totalsLeft stay 0.
        outcome.linesLeft = m_bench->scalar(QStringLiteral("SELECT count(*) FROM BenchRegister")).toInt();
        outcome.totalsLeft = m_bench->scalar(QStringLiteral("SELECT count(*) FROM InvoiceTotal")).toInt();
    } catch (const DbError &) {
        // Counted only to tell the operator; the grid is read again anyway.
    }
    return outcome;
}

} // namespace stockora
