/*
 * Moves items, customers and vendors between a CSV file and their tables. Each table has a fixed
 * list of fields mapping a file header, and its aliases, to a column and a type; matchHeader fits
 * a file's header line onto that list, and preview and importFile check it the same way through
 * readHeader. Import runs in two passes: the whole file is checked cell by cell with nothing
 * written, then written in one transaction in chunks of 200 rows, updating or skipping names
 * already there, so a failure or a cancel rolls everything back. Export streams the table in key
 * order into a QSaveFile committed only at the end.
 */
#include "maintenance/CsvTransfer.h"
#include "items/BestPriceRule.h"
#include "store/StockMoves.h"

#include "store/Csv.h"
#include "store/Database.h"
#include "store/RowView.h"
#include "store/Values.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace stockora::CsvTransfer {

namespace {

using Type = Field::Type;

// Per table: the SQL table, its id column, and the plural and singular that count uses, so
// count(1) gives "1 item" and count(3) "3 items".
struct TableNames {
    QString table;
    QString key;  // the counter
    QString word; // "items", as the outcome counts them
    QString one;  // "item"
    QString count(qint64 n) const { return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : word); }
};

TableNames namesOf(Table table)
{
    switch (table) {
    case Table::Items: return {QStringLiteral("Parts"), QStringLiteral("PartID"), QStringLiteral("items"), QStringLiteral("item")};
    case Table::Customers:
        return {QStringLiteral("Customers"), QStringLiteral("CustID"), QStringLiteral("customers"), QStringLiteral("customer")};
    case Table::Vendors: return {QStringLiteral("Vendors"), QStringLiteral("VendID"), QStringLiteral("vendors"), QStringLiteral("vendor")};
    }
    // Reached only for a value outside the enum.
    return {};
}

// Fields an address book of customers and vendors shares.
std::vector<Field> addressFields()
{
    // Each entry is file header, database column, type, then aliases; Province fills the column
    // Prov and also matches a header named State.
    return {
        {QStringLiteral("Name"), QStringLiteral("Name"), Type::Text, {}},
        {QStringLiteral("Address"), QStringLiteral("Address"), Type::Text, {}},
        {QStringLiteral("City"), QStringLiteral("City"), Type::Text, {}},
        {QStringLiteral("Province"), QStringLiteral("Prov"), Type::Text, {QStringLiteral("Prov"), QStringLiteral("State")}},
        {QStringLiteral("Country"), QStringLiteral("Pays"), Type::Text, {QStringLiteral("Pays")}},
        {QStringLiteral("PostalCode"), QStringLiteral("PC"), Type::Text, {QStringLiteral("PC"), QStringLiteral("ZIP")}},
        {QStringLiteral("Contact"), QStringLiteral("Contact"), Type::Text, {}},
        {QStringLiteral("Phone"), QStringLiteral("Phone"), Type::Text, {}},
        {QStringLiteral("Fax"), QStringLiteral("Fax"), Type::Text, {}},
        {QStringLiteral("Email"), QStringLiteral("Email"), Type::Text, {QStringLiteral("E-mail")}},
        {QStringLiteral("Web"), QStringLiteral("Web"), Type::Text, {}},
        {QStringLiteral("Account"), QStringLiteral("Account"), Type::Text, {}},
        {QStringLiteral("CustNo"), QStringLiteral("CustNo"), Type::Text, {QStringLiteral("CustomerNo")}},
    };
}

// A money amount as the money columns keep it: to the fourth decimal.
double money(double v)
{
    // Rounded half away from zero at the fourth decimal: 12.34567 becomes 12.3457.
    return std::round(v * 10000.0) / 10000.0;
}

QString numberText(double v, Type type)
{
    // Whole numbers and counts print as integers; other numbers print at four decimals, with
    // trailing zeros and a bare point removed. So 2.5000 gives 2.5, 3.0000 gives 3, and -0.0000
    // gives 0.
    if (type == Type::Whole || type == Type::Count)
        return QString::number(qint64(std::llround(v)));
    QString t = QString::number(v, 'f', 4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// Why a cell cannot be taken into its field (empty when it can); the number it holds.
QString refusal(const Field &f, const QString &cell, int row, double *value)
{
    // A text field has only a length limit, and only when its maxLength is above 0; the message
    // quotes at most 60 characters of the cell.
    if (f.type == Type::Text) {
        // Longer than its window shows, it would be cut at the next edit there.
        if (f.maxLength > 0 && cell.size() > f.maxLength)
            return QStringLiteral("Row %1: %2 \"%3\" is longer than %4 characters.").arg(row).arg(f.header, cell.left(60)).arg(f.maxLength);
        return {};
    }
    // What counts as a number is csv::number's rule; these messages quote at most 40 characters of
    // the cell.
    const std::optional<double> v = csv::number(cell);
    auto says = [&](const char *what) {
        return QStringLiteral("Row %1: %2 \"%3\" %4.").arg(row).arg(f.header, cell.left(40), QLatin1String(what));
    };
    if (!v)
        return says("is not a number");
    // The default range 0 to 1e12 covers money; a whole number may be negative down to -1e9, a
    // count stays within 0 to 1e9, and a rate within 0 to 100.
    double low = 0, high = 1e12;
    switch (f.type) {
    case Type::Whole: low = -1e9; high = 1e9; break;
    case Type::Count: high = 1e9; break;
    case Type::Rate: high = 100; break;
    default: break;
    }
    // 2.5 in InStock is refused as not whole, while -3 passes there but is out of range for
    // LowQty.
    if ((f.type == Type::Whole || f.type == Type::Count) && *v != std::floor(*v))
        return says("is not a whole number");
    if (*v < low || *v > high)
        return says("is out of range");
    *value = f.type == Type::Money ? money(*v) : *v;
    // value is written only when the cell is accepted, and a money amount is first rounded to four
    // decimals.
    return {};
}

// The name a row is known by: an item's as the stock tab writes names (upper case).
QString rowName(Table table, const QString &cell)
{
    return table == Table::Items ? itemName(cell) : cell.trimmed();
}

// A row a spreadsheet saves below its data: every cell empty (",,,"), which is no item.
bool blankRow(const QStringList &cells)
{
    return std::all_of(cells.cbegin(), cells.cend(), [](const QString &c) { return c.trimmed().isEmpty(); });
}

// Names compare as the database compares them: letter case aside.
QString nameKey(const QString &name)
{
    // The duplicate check, the name lookups and NameSet all key on the case-folded form, so "Bolt"
    // and "BOLT" are one customer.
    return name.toCaseFolded();
}

QString notUtf8()
{
    return QStringLiteral("The file is not UTF-8 text: save the sheet as \"CSV UTF-8\" and import that file.");
}

// Gives a file's bytes as one view: memory-mapped when possible, else read whole into m_copy. The
// view points into the mapping or into m_copy, so it is valid only while this object lives.
class FileBytes
{
public:
    bool open(const QString &path, QString *error)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1 cannot be read: %2").arg(path, m_file.errorString());
            return false;
        }
        // An empty file is never mapped, and a failed mapping falls back to reading the whole
        // file; either way open succeeds.
        if (m_file.size() > 0) {
            if (uchar *p = m_file.map(0, m_file.size())) {
                m_view = QByteArrayView(reinterpret_cast<const char *>(p), m_file.size());
                return true;
            }
        }
        m_copy = m_file.readAll();
        m_view = m_copy;
        return true;
    }
    QByteArrayView bytes() const { return m_view; }

private:
    QFile m_file;
    QByteArray m_copy;
    QByteArrayView m_view;
};

// The header line read and checked: the name's column is there, no field is named twice.
bool readHeader(Table table, csv::Reader &reader, Header *header, QString *error)
{
    QStringList names;
    // With no first record at all the reader's own error is given, or a plain message when it has
    // none.
    if (!reader.next(names)) {
        *error = reader.error().isEmpty() ? QStringLiteral("The file holds no header line.") : reader.error();
        return false;
    }
    *header = matchHeader(table, names);
    const std::vector<Field> &all = fields(table);
    // Field 0 is the name; with no column mapped to it no row can be keyed, so the error lists
    // every header the table expects.
    if (!header->field.contains(0)) {
        QStringList expected;
        for (const Field &f : all)
            expected << f.header;
        *error = QStringLiteral("The file has no %1 column: its first line names the columns (%2).")
                     .arg(all.front().header, expected.join(QStringLiteral(", ")));
        return false;
    }
    // Two columns matched to one field, such as Price beside UnitPrice, are refused instead of one
    // of them winning.
    for (int f = 0; f < int(all.size()); ++f) {
        if (header->field.count(f) > 1) {
            *error = QStringLiteral("The column %1 is named twice in the first line.").arg(all[std::size_t(f)].header);
            return false;
        }
    }
    return true;
}

// Thrown from inside progress callbacks and row visitors to unwind a pass on cancel; export also
// throws it to stop after a failed write.
struct Cancelled {};

// Names of a list table (categories, locations, vendors) already there, and the ones added.
class NameSet
{
public:
    // Loads every name already in the list table, folded, so a name differing only in case is
    // never added twice.
    NameSet(Database &db, const QString &table, const QString &column)
        : m_db(db)
        , m_table(table)
        , m_column(column)
    {
        db.eachRow(QStringLiteral("SELECT %1 FROM %2").arg(column, table), {}, [this](const RowView &r) {
            m_names.insert(nameKey(r.text(0)));
        });
    }
    // m_spellings keeps exact spellings already handled and m_names folded names; a new spelling
    // of a known name is remembered without any insert.
    void ensure(const QString &name)
    {
        // Most rows name what an earlier row named, spelled the same: found without folding.
        if (name.isEmpty() || m_spellings.contains(name))
            return;
        m_spellings.insert(name);
        if (m_names.contains(nameKey(name)))
            return;
        // The table and column come from the fixed callers, never from the file; only the name is
        // bound.
        m_db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(m_table, m_column), {name});
        m_names.insert(nameKey(name));
    }

private:
    Database &m_db;
    QString m_table, m_column;
    QSet<QString> m_names, m_spellings;
};

} // namespace

// Each list is built once, on the first call, and the returned reference lives as long as the
// program. Positions matter: index 0 is the name, and importFile refers to item fields 2, 3, 7 and
// 8 (Category, Location, Vendor, VendorPrice) and to vendor field 3 (Province) by number.
const std::vector<Field> &fields(Table table)
{
    static const std::vector<Field> items = {
        {QStringLiteral("PartName"), QStringLiteral("PartName"), Type::Text, {QStringLiteral("Name"), QStringLiteral("Item")}},
        {QStringLiteral("Description"), QStringLiteral("Description"), Type::Text, {}},
        {QStringLiteral("Category"), QStringLiteral("Category"), Type::Text, {}},
        {QStringLiteral("Location"), QStringLiteral("Location"), Type::Text, {}},
        {QStringLiteral("InStock"), QStringLiteral("InStock"), Type::Whole, {QStringLiteral("Stock")}},
        {QStringLiteral("UnitPrice"), QStringLiteral("UnitPrice"), Type::Money, {QStringLiteral("Price")}},
        {QStringLiteral("Catalog"), QStringLiteral("Catalog"), Type::Text, {QStringLiteral("ItemNumber")}},
        {QStringLiteral("Vendor"), QStringLiteral("Vendor"), Type::Text, {}},
        {QStringLiteral("VendorPrice"), QStringLiteral("VendorPrice"), Type::Money, {}},
        {QStringLiteral("Barcode"), QStringLiteral("Sp3"), Type::Text, {}},
        {QStringLiteral("LowQty"), QStringLiteral("LowQty"), Type::Count, {QStringLiteral("LowLevel")}},
        {QStringLiteral("Note"), QStringLiteral("Note"), Type::Text, {}},
    };
    // As many characters as the customer window takes (ten for a postal code).
    static const std::vector<Field> customers = [] {
        std::vector<Field> f = addressFields();
        for (Field &field : f)
            field.maxLength = field.column == QLatin1String("PC") ? 10 : 50;
        return f;
    }();
    static const std::vector<Field> vendors = [] {
        std::vector<Field> f = addressFields();
        // Vendors add their two tax numbers and rates; a rate is checked to lie between 0 and 100.
        f.push_back({QStringLiteral("Tax1No"), QStringLiteral("TPSno"), Type::Text, {QStringLiteral("TPSno")}});
        f.push_back({QStringLiteral("Tax1Rate"), QStringLiteral("TPS"), Type::Rate, {QStringLiteral("TPS")}});
        f.push_back({QStringLiteral("Tax2No"), QStringLiteral("TVQno"), Type::Text, {QStringLiteral("TVQno")}});
        f.push_back({QStringLiteral("Tax2Rate"), QStringLiteral("TVQ"), Type::Rate, {QStringLiteral("TVQ")}});
        return f;
    }();
    switch (table) {
    case Table::Items: return items;
    case Table::Customers: return customers;
    case Table::Vendors: return vendors;
    }
    // Reached only for a value outside the enum.
    return items;
}

QString tableWord(Table table)
{
    switch (table) {
    case Table::Items: return QStringLiteral("Items");
    case Table::Customers: return QStringLiteral("Customers");
    case Table::Vendors: return QStringLiteral("Vendors");
    }
    return {};
}

// Each field's header and aliases are normalised by csv::headerKey and mapped to the field's
// index, a later equal key replacing an earlier one. Each file column then gets its field index,
// or -1 when nothing matches.
Header matchHeader(Table table, const QStringList &names)
{
    const std::vector<Field> &all = fields(table);
    QHash<QString, int> byKey;
    for (int f = 0; f < int(all.size()); ++f) {
        byKey.insert(csv::headerKey(all[std::size_t(f)].header), f);
        for (const QString &alias : all[std::size_t(f)].aliases)
            byKey.insert(csv::headerKey(alias), f);
    }
    Header h;
    h.names = names;
    for (const QString &name : names)
        h.field << byKey.value(csv::headerKey(name), -1);
    return h;
}

// Reads at most the first 4 MiB of the file (4 << 20 bytes), so a huge file previews quickly.
Preview preview(const QString &path, Table table, int rows)
{
    Preview p;
    FileBytes file;
    if (!file.open(path, &p.error))
        return p;
    // Only what is shown is looked at: a file of a million rows previews at once.
    const QByteArrayView head = file.bytes().first(std::min<qsizetype>(file.bytes().size(), 4 << 20));
    // The first rows say what the file is (a binary file, a sheet saved in another encoding);
    // a character cut by the end of the look is no fault.
    bool utf8 = csv::isUtf8(head);
    // When the look stops short of the file's end, up to three trailing bytes are dropped in turn
    // and the check is run again, because a UTF-8 character is at most four bytes. A file that
    // fits whole gets no such leeway.
    for (qsizetype cut = 1; !utf8 && head.size() < file.bytes().size() && cut <= 3 && cut <= head.size(); ++cut)
        utf8 = csv::isUtf8(head.first(head.size() - cut));
    if (!utf8) {
        p.error = notUtf8();
        return p;
    }
    csv::Reader reader(head);
    // The separator is whatever the reader found in the file; the window shows it.
    p.separator = reader.separator();
    if (!readHeader(table, reader, &p.header, &p.error))
        return p;
    QStringList cells;
    // The rows argument caps how many records are kept.
    while (p.rows.size() < rows && reader.next(cells))
        p.rows << cells;
    // A reader error counts only when the whole file was in view; in a cut look it may come from a
    // quoted field split by the cut.
    if (!reader.error().isEmpty() && head.size() == file.bytes().size())
        p.error = reader.error();
    return p;
}

// Nothing is written unless every row passes the first pass; out.ok is set only at the very end.
Outcome importFile(Database &db, const QString &path, Table table, Existing existing, const Progress &progress)
{
    Outcome out;
    FileBytes file;
    if (!file.open(path, &out.message))
        return out;
    // The whole file is checked here, not only its start, so a bad byte anywhere stops the import
    // before any row is read.
    if (!csv::isUtf8(file.bytes())) {
        out.message = notUtf8();
        return out;
    }
    const std::vector<Field> &all = fields(table);
    const TableNames s = namesOf(table);
    // Progress is optional; when given, a false answer throws Cancelled from wherever the pass is.
    auto report = [&](double done) {
        if (progress && !progress(done))
            throw Cancelled();
    };

    // The whole file checked before anything is written.
    QStringList cells;
    Header header;
    qsizetype fileRows = 0;
    try {
        csv::Reader reader(file.bytes());
        if (!readHeader(table, reader, &header, &out.message))
            return out;
        // The name's column, which readHeader has already shown to exist.
        const int nameColumn = int(header.field.indexOf(0));
        QHash<QString, int> rowOfName;
        while (reader.next(cells)) {
            if (blankRow(cells))
                continue;
            // The record number the messages carry, counted the way the window numbers rows.
            const int row = reader.record();
            const QString name = rowName(table, cells.value(nameColumn));
            if (name.isEmpty()) {
                out.message = QStringLiteral("Row %1: %2 is empty.").arg(row).arg(all.front().header);
                return out;
            }
            // An item's name is upper-cased already: it is its own key.
            const QString key = table == Table::Items ? name : nameKey(name);
            // A name twice in the file is refused with both rows, e.g. Row 9: PartName "BOLT" is
            // also in row 4.
            if (const auto it = rowOfName.constFind(key); it != rowOfName.cend()) {
                out.message = QStringLiteral("Row %1: %2 \"%3\" is also in row %4.").arg(row).arg(all.front().header, name.left(60)).arg(it.value());
                return out;
            }
            rowOfName.insert(key, row);
            for (int c = 0; c < header.field.size(); ++c) {
                const int f = header.field.at(c);
                const QString cell = cells.value(c).trimmed();
                double v = 0;
                // Cells of skipped columns and empty cells are not checked: an empty cell later
                // gives a new row its column's start and leaves an existing row's field as it is.
                if (f >= 0 && !cell.isEmpty()) {
                    out.message = refusal(all[std::size_t(f)], cell, row, &v);
                    if (!out.message.isEmpty())
                        return out;
                }
            }
            // Progress every 1024 records; this checking pass fills the first 30% of the bar.
            if ((row & 1023) == 0)
                report(0.3 * reader.done());
        }
        if (!reader.error().isEmpty()) {
            out.message = reader.error();
            return out;
        }
        // The count of distinct non-blank names; it decides below whether indexes are dropped.
        fileRows = rowOfName.size();
    } catch (const Cancelled &) {
        out.cancelled = true;
        out.message = QStringLiteral("The import was cancelled: nothing was written.");
        return out;
    }

    // The columns the file fills, in field order; the name first.
    QList<int> columnOf(int(all.size()), -1);
    // columnOf maps a field index to its file column, or -1; used lists the fields the file fills
    // in field order, so the name comes first.
    for (int c = 0; c < header.field.size(); ++c)
        if (header.field.at(c) >= 0)
            columnOf[header.field.at(c)] = c;
    QList<int> used;
    for (int f = 0; f < int(all.size()); ++f)
        if (columnOf.at(f) >= 0)
            used << f;
    // The first pass accepted every non-empty cell, so refusal is called here only for the number
    // it yields, with row 0 as no message is kept. For an existing row forNewRow is false, so an
    // empty cell gives null and its field is left alone.
    auto valueOf = [&](int f, const QStringList &row, bool forNewRow) -> QVariant {
        const Field &field = all[std::size_t(f)];
        const QString cell = row.value(columnOf.at(f)).trimmed();
        if (f == 0)
            return rowName(table, cell);
        if (cell.isEmpty())
            // A new row takes the column's own start: none for a text, 0 for a number.
            return forNewRow && field.type != Type::Text ? QVariant(0) : QVariant();
        if (field.type == Type::Text)
            return cell;
        double v = 0;
        refusal(field, cell, 0, &v);
        if (field.type == Type::Whole || field.type == Type::Count)
            return qint64(v);
        return v;
    };

    // On a file, the pages the import changes are kept in memory until the commit (a million
    // items with their indexes): the engine's small default cache would write them out and read
    // them back over and over.
    struct Cache {
        Database &db;
        QVariant before;
        // On a file database the page cache is raised to 256 MiB for the import (a negative
        // cache_size counts KiB: 262144 KiB) and SQLite may use two threads. A server database is
        // left alone, and its invalid before tells the destructor there is nothing to restore.
        explicit Cache(Database &d)
            : db(d)
        {
            if (db.onServer())
                return;
            before = db.scalar(QStringLiteral("PRAGMA cache_size"));
            // The indexes made anew sort on a second core too.
            db.exec(QStringLiteral("PRAGMA cache_size = -262144"));
            db.exec(QStringLiteral("PRAGMA threads = 2"));
        }
        // Restores the old cache size whether the import commits or throws.
        ~Cache()
        {
            try {
                if (before.isValid()) {
                    db.exec(QStringLiteral("PRAGMA cache_size = %1").arg(before.toLongLong()));
                    db.exec(QStringLiteral("PRAGMA threads = 0"));
                }
            } catch (const DbError &) {
                // the connection keeps the larger cache: nothing is lost
            }
        }
    } cache(db);
    try {
        // Everything below is one transaction: a Cancelled or DbError thrown from it leaves the
        // tables as they were.
        db.transaction([&] {
            const StockMoveReason reason(db, StockMoves::csvImport());
            std::optional<NameSet> categories, locations, vendors;
            if (table == Table::Items) {
                // Only items name categories, locations and vendors, so only then are these lists
                // loaded.
                categories.emplace(db, QStringLiteral("Category"), QStringLiteral("CategoryName"));
                locations.emplace(db, QStringLiteral("Location"), QStringLiteral("Location"));
                vendors.emplace(db, QStringLiteral("Vendors"), QStringLiteral("Name"));
            }
            QStringList columns;
            for (int f : std::as_const(used))
                columns << all[std::size_t(f)].column;
            // A vendor's province is also kept where the vendor card and the order window read
            // it, as the vendor window writes both.
            constexpr int ProvinceField = 3;
            // Only when the file has a Province column is the extra column Pokrajina written,
            // always with the same value as Prov.
            const bool mirrorsProvince = table == Table::Vendors && columnOf.at(ProvinceField) >= 0;
            if (mirrorsProvince)
                columns << QStringLiteral("Pokrajina");
            // One placeholder group per row, e.g. three columns give "(?, ?, ?)".
            const QString oneRow = QLatin1Char('(') + QStringLiteral("?, ").repeated(int(columns.size()) - 1) + QStringLiteral("?)");
            const QString nameColumn = all.front().column;

            // A file that brings more rows than the table holds (a shop's first catalogue) goes
            // in without the table's indexes, which are then made anew in one sorted pass each:
            // kept up row by row, they cost the import most of its time. The name's own index
            // stays where names are looked up; an empty table has none to look up.
            const qint64 before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(s.table)).toLongLong();
            // An empty table has no names to find, so each chunk skips its lookup and every row is
            // added as new.
            const bool lookUp = before > 0;
            QStringList remake;
            // 50,000 rows into a file database of 2,000 items drop the indexes; 5,000 rows, or any
            // server database, keep them.
            if (!db.onServer() && fileRows >= 10000 && fileRows > before) {
                QStringList tables{s.table};
                if (table == Table::Items)
                    tables << QStringLiteral("bestprice") << QStringLiteral("StockMoves");
                QList<QPair<QString, QString>> indexes;
                for (const QString &t : std::as_const(tables))
                    db.eachRow(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                              "AND sql IS NOT NULL"),
                               {t}, [&](const RowView &r) { indexes << qMakePair(r.text(0), r.text(1)); });
                for (const auto &[name, sql] : std::as_const(indexes)) {
                    // While rows already exist, the name index (e.g. Parts_PartName) and
                    // bestprice_Part are kept, since the writes below look names up in them.
                    if (lookUp && (name.compare(s.table + QStringLiteral("_") + nameColumn, Qt::CaseInsensitive) == 0
                                   || name.compare(QLatin1String("bestprice_Part"), Qt::CaseInsensitive) == 0))
                        continue;
                    // Each CREATE statement is kept to rebuild its index after the rows are in;
                    // indexes without sql, which SQLite makes itself, are never listed.
                    db.exec(QStringLiteral("DROP INDEX ") + db.quoteIdentifier(name));
                    remake << sql;
                }
            }

            // A fresh reader over the same bytes, so this pass sees exactly the rows the first
            // pass checked.
            csv::Reader reader(file.bytes());
            reader.next(cells); // the header, read above
            // Rows are written 200 at a time: one name lookup and one multi-row INSERT per chunk.
            constexpr int Chunk = 200;
            QList<QStringList> chunk;
            auto write = [&] {
                if (chunk.isEmpty())
                    return;
                // Which of the chunk's names are there already (the first row of each).
                QVariantList names;
                for (const QStringList &row : std::as_const(chunk))
                    names << valueOf(0, row, true);
                QHash<QString, qint64> found;
                // Rows come back in key order, so when the table holds several spellings of a
                // name, the one with the lowest id is the one updated.
                if (lookUp)
                    db.eachRow(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IN (%4) ORDER BY %1")
                               .arg(s.key, nameColumn, s.table, QStringLiteral("?, ").repeated(int(names.size()) - 1) + QLatin1Char('?')),
                           names, [&](const RowView &r) {
                               const QString key = nameKey(r.text(1));
                               if (!found.contains(key))
                                   found.insert(key, r.whole(0));
                           });
                QVariantList newValues, bestValues;
                int newRows = 0;
                for (const QStringList &row : std::as_const(chunk)) {
                    const QString name = valueOf(0, row, true).toString();
                    const auto it = found.constFind(nameKey(name));
                    if (it != found.cend() && existing == Existing::Skip) {
                        ++out.skipped; // and nothing of it is made: no category, location or vendor
                        continue;
                    }
                    if (table == Table::Items) {
                        // Items add the category, location and vendor they name to those lists
                        // (fields 2, 3 and 7), for new and updated rows alike.
                        for (auto [f, set] : {std::pair{2, &*categories}, std::pair{3, &*locations}, std::pair{7, &*vendors}})
                            if (columnOf.at(f) >= 0)
                                set->ensure(row.value(columnOf.at(f)).trimmed());
                    }
                    if (it == found.cend()) {
                        for (int f : std::as_const(used))
                            newValues << valueOf(f, row, true);
                        if (mirrorsProvince)
                            newValues << valueOf(ProvinceField, row, true);
                        ++newRows;
                        if (table == Table::Items) {
                            const QString vendor = columnOf.at(7) >= 0 ? row.value(columnOf.at(7)).trimmed() : QString();
                            // A new item's best-price row gets the file's vendor and price in its
                            // first slot; with no vendor both stay null.
                            const QVariant price = columnOf.at(8) >= 0 && !vendor.isEmpty() ? valueOf(8, row, false) : QVariant();
                            bestValues << name << (vendor.isEmpty() ? QVariant() : QVariant(vendor)) << price;
                        }
                        continue;
                    }
                    QStringList sets;
                    QVariantList values;
                    for (int f : std::as_const(used)) {
                        if (f == 0)
                            continue;
                        const QVariant v = valueOf(f, row, false);
                        if (v.isNull())
                            continue; // an empty cell leaves the field as it is
                        sets << all[std::size_t(f)].column + QStringLiteral(" = ?");
                        values << v;
                        if (mirrorsProvince && f == ProvinceField) {
                            sets << QStringLiteral("Pokrajina = ?");
                            values << v;
                        }
                    }
                    const QString vendor = table == Table::Items && columnOf.at(7) >= 0 ? row.value(columnOf.at(7)).trimmed() : QString();
                    const bool quoted = !vendor.isEmpty() || (table == Table::Items && !valueOf(8, row, false).isNull());
                    // An existing item without a bestprice row gets one holding only its name, so
                    // the calls below have a row to work on.
                    if (table == Table::Items)
                        db.exec(QStringLiteral("INSERT INTO bestprice (Part) SELECT ? WHERE NOT EXISTS "
                                               "(SELECT 1 FROM bestprice WHERE Part = ?)"),
                                {name, name});
                    if (quoted && !vendor.isEmpty()) {
                        // Another vendor's catalog number does not follow the item to this one:
                        // it takes the number kept for this vendor, as choosing the vendor does.
                        const QString was = db.scalar(QStringLiteral("SELECT Vendor FROM Parts WHERE PartID = ?"), {it.value()}).toString();
                        if (was.compare(vendor, Qt::CaseInsensitive) != 0) {
                            const BestPriceRow kept = BestPrice::read(db, name);
                            // When the vendor changes, CatalogNo takes the number kept for the new
                            // vendor in the item's best prices, or BestPrice's unknown number when
                            // none is kept.
                            const int k = kept.openSlotFor(vendor);
                            const QString catalog = k > 0 && !kept.slot(k).isEmpty() && !kept.slot(k).catalog.isEmpty()
                                                        ? kept.slot(k).catalog
                                                        : BestPrice::unknownCatalogNo();
                            sets << QStringLiteral("CatalogNo = ?");
                            values << catalog;
                        }
                    }
                    // A row whose cells are all empty writes nothing but is still counted as
                    // updated.
                    if (!sets.isEmpty()) {
                        values << it.value();
                        db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(s.table, sets.join(QStringLiteral(", ")), s.key), values);
                    }
                    // The quote is read back after the UPDATE, so apply sees the item's vendor,
                    // price and catalog as they now stand.
                    if (quoted) {
                        // The quote goes into the item's best prices, as a change on the stock tab does.
                        db.eachRow(QStringLiteral("SELECT Vendor, VendorPrice, CatalogNo FROM Parts WHERE PartID = ?"), {it.value()},
                                   [&](const RowView &r) {
                                       BestPrice::apply(db, name, r.text(0).trimmed(), r.number(1), r.text(2));
                                   });
                    }
                    ++out.updated;
                }
                // Every new row of the chunk goes in with one INSERT, and for items one more
                // INSERT adds their best-price rows.
                if (newRows > 0) {
                    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(s.table, columns.join(QStringLiteral(", ")), QStringList(newRows, oneRow).join(QStringLiteral(", "))),
                            newValues);
                    if (table == Table::Items)
                        db.exec(QStringLiteral("INSERT INTO bestprice (Part, vendor1, Price1) VALUES %1")
                                    .arg(QStringList(newRows, QStringLiteral("(?, ?, ?)")).join(QStringLiteral(", "))),
                                bestValues);
                    out.added += newRows;
                }
                chunk.clear();
            };
            while (reader.next(cells)) {
                if (blankRow(cells))
                    continue;
                chunk << cells;
                if (chunk.size() == Chunk) {
                    write();
                    // Writing fills the other 70% of the bar, once per full chunk.
                    report(0.3 + 0.7 * reader.done());
                }
            }
            // The last, partial chunk.
            write();
            // The sorts behind the new indexes run on two cores only when each fits a smaller
            // cache than the one the rows went in with (twice as fast for a million names).
            if (!remake.isEmpty())
                db.exec(QStringLiteral("PRAGMA cache_size = -16384"));
            // Dropped indexes are rebuilt inside the same transaction, so a cancel still undoes
            // them with the rows.
            for (const QString &sql : std::as_const(remake))
                db.exec(sql);
            report(1.0);
        });
    } catch (const Cancelled &) {
        // out is reset so counts of rows that were rolled back are not reported.
        out = {};
        out.cancelled = true;
        out.message = QStringLiteral("The import was cancelled: nothing was written.");
        return out;
    } catch (const DbError &e) {
        out = {};
        out.message = QStringLiteral("The import stopped, and nothing was written: %1").arg(e.text());
        return out;
    }
    out.ok = true;
    // E.g. "3 items added, 2 updated, 0 skipped.", only the first count naming the table.
    out.message = QStringLiteral("%1 added, %2 updated, %3 skipped.").arg(s.count(out.added)).arg(out.updated).arg(out.skipped);
    return out;
}

// Every field is written, in field order, whatever the table holds; out.added counts the rows
// written.
Outcome exportFile(Database &db, const QString &path, Table table, const Progress &progress)
{
    Outcome out;
    const std::vector<Field> &all = fields(table);
    const TableNames s = namesOf(table);
    QStringList headers, columns;
    for (const Field &f : all) {
        headers << f.header;
        columns << f.column;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        out.message = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return out;
    }
    QByteArray lines;
    csv::appendRecord(lines, headers);
    // At least 1, so an empty table never divides by zero in the progress fraction.
    const qint64 total = std::max<qint64>(1, db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(s.table)).toLongLong());
    QStringList cells;
    bool failed = false, cancelled = false;
    try {
        // Rows go out in key order; each cell is empty for null, the text as stored, or
        // numberText's form, so a price of 12.5 is written 12.5.
        db.eachRow(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns.join(QStringLiteral(", ")), s.table, s.key), {},
                   [&](const RowView &r) {
                       cells.clear();
                       for (int c = 0; c < int(all.size()); ++c) {
                           const Field &f = all[std::size_t(c)];
                           if (r.isNull(c))
                               cells << QString();
                           else if (f.type == Type::Text)
                               cells << r.text(c);
                           else
                               cells << numberText(r.number(c), f.type);
                       }
                       csv::appendRecord(lines, cells);
                       ++out.added;
                       // About every MiB the text goes to the file and progress is asked. A short
                       // write stops the walk with the same Cancelled throw, but with failed set
                       // and not cancelled.
                       if (lines.size() > (1 << 20)) {
                           failed = file.write(lines) != lines.size();
                           lines.clear();
                           if (failed)
                               throw Cancelled();
                           if (progress && !progress(double(out.added) / double(total))) {
                               cancelled = true;
                               throw Cancelled();
                           }
                       }
                   });
    } catch (const Cancelled &) {
    } catch (const DbError &e) {
        // Nothing reaches path: QSaveFile drops what it wrote, and any file already there is kept.
        file.cancelWriting();
        out = {};
        out.message = QStringLiteral("The export stopped: %1").arg(e.text());
        return out;
    }
    if (cancelled) {
        file.cancelWriting();
        out = {};
        out.cancelled = true;
        out.message = QStringLiteral("The export was cancelled: no file was written.");
        return out;
    }
    // The rest is written and commit puts the file in place; until then any file already at path
    // stays as it was.
    if (failed || file.write(lines) != lines.size() || !file.commit()) {
        out = {};
        out.message = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return out;
    }
    out.ok = true;
    // E.g. "1 customer written to" followed by the path.
    out.message = QStringLiteral("%1 written to %2.").arg(s.count(out.added), path);
    return out;
}

} // namespace stockora::CsvTransfer
