#include "maintenance/Import.h"

#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>

namespace stockora {

namespace {

QString text(sqlite3_stmt *st, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)),
                             sqlite3_column_bytes(st, column));
}

struct Statement
{
    sqlite3_stmt *st = nullptr;
    Statement(sqlite3 *db, const QString &sql) { sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    explicit operator bool() const { return st != nullptr; }
};

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A column's declared default as a value: only plain literals (numbers, quoted texts) are
// taken, anything else counts as none.
QVariant literalDefault(const QString &sql)
{
    const QString t = sql.trimmed();
    static const QRegularExpression number(QStringLiteral(R"(^[-+]?\d+(\.\d+)?$)"));
    if (number.match(t).hasMatch())
        return t.contains(QLatin1Char('.')) ? QVariant(t.toDouble()) : QVariant(t.toLongLong());
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
        return t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return {};
}

// Whether a default is itself empty (none, zero, empty text): an empty source value then takes
// it. A column whose default means something (a switch that is on by default) keeps a source's
// zero or false as it is, or the import would turn the source's "no" into "yes".
bool emptyDefault(const QVariant &d)
{
    if (!d.isValid() || d.isNull())
        return true;
    if (d.typeId() == QMetaType::QString)
        return d.toString().isEmpty();
    return d.toDouble() == 0.0;
}

// A value the import leaves out: Null, empty text, zero (false is zero).
bool isEmptyValue(sqlite3_stmt *st, int column)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(st, column) == 0;
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, column) == 0.0;
    case SQLITE_TEXT:
        return sqlite3_column_bytes(st, column) == 0;
    default:
        return false;
    }
}

struct Cancelled
{
};

// The layout's number columns (counts, amounts, switches); a date is kept as text.
bool isNumberType(const QString &declared)
{
    return declared == QLatin1String("INTEGER") || declared == QLatin1String("MONEY") || declared == QLatin1String("DOUBLE")
        || declared == QLatin1String("BOOLEAN") || declared == QLatin1String("REAL") || declared == QLatin1String("NUMERIC");
}

// A text that both engines take as a number in a number column: a plain decimal number, with
// spaces around it at most.
std::optional<double> numberInText(const QString &t)
{
    static const QRegularExpression plain(QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?\s*$)"));
    if (!plain.match(t).hasMatch())
        return std::nullopt;
    const double d = t.trimmed().toDouble();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// The layout's own indexes of a table, by name, with the statement that makes each: a large
// import drops them and makes them again from the whole table at the end (one sort each),
// which is several times faster than keeping them up to date row by row.
QList<std::pair<QString, QString>> layoutIndexes(const QString &table)
{
    static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
    static const QRegularExpression index(
        QStringLiteral(R"(^\s*CREATE\s+(?:UNIQUE\s+)?INDEX\s+(\w+)\s+ON\s+(\w+)\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<QString, QString>> found;
    const QStringList statements = QString(Schema::mainScript()).remove(comment).split(QLatin1Char(';'));
    for (const QString &statement : statements) {
        const QRegularExpressionMatch m = index.match(statement);
        if (m.hasMatch() && m.captured(2).compare(table, Qt::CaseInsensitive) == 0)
            found.append({m.captured(1), statement.trimmed()});
    }
    return found;
}

// A destination column on a server, as the rows sent in bulk need it.
struct ServerColumn
{
    // What an empty source value becomes (the column's default, or none), in COPY's text.
    QByteArray emptyAs = "\\N";
    // Only a missing value takes the default (it means something: a switch on by default).
    bool meaningfulDefault = false;
    // A whole-number column: a source's fraction is rounded, as the server rounds a number.
    bool whole = false;
    // The table's counter: an empty key takes the next number after the source's.
    bool counter = false;
    qint64 nextKey = 1;
    // A number column: a source's number written as text goes as that number.
    bool number = false;
};
using ServerColumns = QList<ServerColumn>;

QByteArray copyNumber(double d) { return QByteArray::number(d, 'g', QLocale::FloatingPointShortest); }

void appendServerValue(QByteArray &out, sqlite3_stmt *st, int column, ServerColumn &target)
{
    const bool empty = target.meaningfulDefault ? sqlite3_column_type(st, column) == SQLITE_NULL : isEmptyValue(st, column);
    if (empty) {
        if (target.counter)
            out += QByteArray::number(target.nextKey++);
        else
            out += target.emptyAs;
        return;
    }
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
        out += QByteArray::number(qint64(sqlite3_column_int64(st, column)));
        break;
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, column);
        out += target.whole ? QByteArray::number(qint64(std::llround(d))) : copyNumber(d);
        break;
    }
    default:
        if (target.number) {
            // Checked before the group began (a text that is no number fails the group).
            const double d = numberInText(text(st, column)).value_or(0.0);
            out += target.whole ? QByteArray::number(qint64(std::llround(d))) : copyNumber(d);
            break;
        }
        // A text, or a source's blob read as its bytes.
        Database::appendCopyText(out, reinterpret_cast<const char *>(sqlite3_column_text(st, column)), sqlite3_column_bytes(st, column));
        break;
    }
}

// The destination's columns (the first ones, by position) as the bulk rows need them: the
// defaults as the layout gives them (the server's texts carry casts: "'x'::text",
// "'-1'::integer").
ServerColumns serverColumns(Database &dest, const QString &table, const QStringList &columns)
{
    struct Info
    {
        QVariant def;
        bool whole = false;
        bool counter = false;
    };
    QHash<QString, Info> byName;
    for (const QVariantList &row : dest.selectRows(QStringLiteral("SELECT column_name, column_default, data_type, is_identity "
                                                                  "FROM information_schema.columns "
                                                                  "WHERE table_schema = current_schema() AND table_name = ?"),
                                                   {table.toLower()})) {
        Info info;
        QString d = row.value(1).toString();
        info.counter = row.value(3).toString() == QLatin1String("YES") || d.contains(QStringLiteral("nextval("));
        if (info.counter)
            d.clear();
        const int cast = int(d.indexOf(QStringLiteral("::")));
        if (cast > 0)
            d = d.left(cast);
        if (d.startsWith(QLatin1Char('(')) && d.endsWith(QLatin1Char(')')))
            d = d.mid(1, d.size() - 2);
        info.def = d.isEmpty() ? QVariant() : literalDefault(d);
        // A number the server keeps as a text ("'-1'::integer") is that number.
        if (info.def.typeId() == QMetaType::QString) {
            if (const QVariant number = literalDefault(info.def.toString()); number.isValid())
                info.def = number;
        }
        const QString type = row.value(2).toString();
        info.whole = type == QLatin1String("bigint") || type == QLatin1String("integer") || type == QLatin1String("smallint");
        byName.insert(row.value(0).toString().toLower(), info);
    }
    ServerColumns out;
    for (const QString &c : columns) {
        const Info info = byName.value(c.toLower());
        ServerColumn column;
        const Schema::LayoutObject layout = Schema::layoutObjects().value(table.toLower());
        column.number = isNumberType(layout.types.value(int(layout.columns.indexOf(c))));
        column.meaningfulDefault = !emptyDefault(info.def);
        column.whole = info.whole;
        column.counter = info.counter;
        if (info.def.typeId() == QMetaType::QString) {
            column.emptyAs.clear();
            const QByteArray t = info.def.toString().toUtf8();
            Database::appendCopyText(column.emptyAs, t.constData(), int(t.size()));
        } else if (info.def.typeId() == QMetaType::Double) {
            column.emptyAs = copyNumber(info.def.toDouble());
        } else if (info.def.isValid()) {
            column.emptyAs = QByteArray::number(info.def.toLongLong());
        }
        out << column;
    }
    return out;
}

} // namespace

const QList<DatabaseImport::Group> &DatabaseImport::groups()
{
    static const QList<Group> list{
        {QStringLiteral("Stock"), {QStringLiteral("Parts")}},
        {QStringLiteral("Vendors"), {QStringLiteral("Vendors")}},
        {QStringLiteral("Sales"), {QStringLiteral("Sales"), QStringLiteral("SalesDetails")}},
        {QStringLiteral("Purchase orders"), {QStringLiteral("Orders"), QStringLiteral("OrderDetails")}},
        {QStringLiteral("Locations"), {QStringLiteral("Location")}},
        {QStringLiteral("Categories"), {QStringLiteral("Category")}},
        {QStringLiteral("Customers"), {QStringLiteral("Customers")}},
        {QStringLiteral("Vendor's best prices"), {QStringLiteral("bestprice")}},
        {QStringLiteral("BOM (components)"), {QStringLiteral("Components")}},
        {QStringLiteral("Invoice configuration"), {QStringLiteral("Invoice_PackList_Options")}},
        {QStringLiteral("Import All Pictures"), {}},
    };
    return list;
}

bool DatabaseImport::isSourceName(const QString &path)
{
    return path.contains(QLatin1String("\\GL.mdb")) || path.contains(QLatin1String("/GL.mdb"));
}

QString DatabaseImport::picturesOf(const QString &sourceFile)
{
    return sourceFile.left(sourceFile.size() - 6) + QStringLiteral("Pictures");
}

DatabaseImport::DatabaseImport(Database &dest, const QString &destFolder)
    : m_dest(dest)
    , m_destFolder(withTrailingSeparator(toNativeFolder(destFolder)))
{
}

DatabaseImport::~DatabaseImport()
{
    if (m_src)
        sqlite3_close_v2(m_src);
}

bool DatabaseImport::open(const QString &sourceFile, QString *error)
{
    if (m_src) {
        sqlite3_close_v2(m_src);
        m_src = nullptr;
    }
    m_source = sourceFile;
    const int rc = sqlite3_open_v2(QFile::encodeName(sourceFile).constData(), &m_src, SQLITE_OPEN_READONLY, nullptr);
    QString why;
    if (rc != SQLITE_OK) {
        why = m_src ? QString::fromUtf8(sqlite3_errmsg(m_src)) : QStringLiteral("cannot be opened");
    } else {
        sqlite3_busy_timeout(m_src, Database::defaultBusyTimeoutMs());
        // An empty or foreign file opens as well; reading its catalogue tells.
        char *msg = nullptr;
        if (sqlite3_exec(m_src, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &msg) != SQLITE_OK)
            why = QString::fromUtf8(msg ? msg : "not a database");
        sqlite3_free(msg);
    }
    if (why.isEmpty()) {
        // Only a database of this program is a source: a file with tables of other shapes would
        // replace the catalogue with whatever it holds.
        bool any = false;
        for (const Group &g : groups()) {
            for (const QString &table : g.tables) {
                if (sourceTable(table).isEmpty())
                    continue;
                any = true;
                why = layoutProblem(table);
                if (!why.isEmpty())
                    break;
            }
            if (!why.isEmpty())
                break;
        }
        if (why.isEmpty() && !any)
            why = QStringLiteral("it holds none of the tables of a Stockora database");
        if (!why.isEmpty()) {
            sqlite3_close_v2(m_src);
            m_src = nullptr;
            if (error)
                *error = QStringLiteral("%1 is not a Stockora database and cannot be imported: %2.")
                             .arg(QDir::toNativeSeparators(sourceFile), why);
            return false;
        }
        return true;
    }
    if (m_src)
        sqlite3_close_v2(m_src);
    m_src = nullptr;
    if (error)
        *error = QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(sourceFile), why);
    return false;
}

QString DatabaseImport::sourceTable(const QString &table)
{
    Statement st(m_src, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    if (!st)
        return {};
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(st.st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    return sqlite3_step(st.st) == SQLITE_ROW ? text(st.st, 0) : QString();
}

QStringList DatabaseImport::sourceColumns(const QString &sourceName)
{
    QStringList columns;
    Statement st(m_src, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    const QByteArray n = sourceName.toUtf8();
    if (st) {
        sqlite3_bind_text(st.st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st.st) == SQLITE_ROW)
            columns << text(st.st, 0);
    }
    return columns;
}

// Fields correspond by position, so a table of ours names its fields as ours do, one for one;
// an older layout of ours may lack fields at the end (they keep their defaults here).
QString DatabaseImport::layoutProblem(const QString &table)
{
    const QString from = sourceTable(table);
    const Schema::LayoutObject ours = Schema::layoutObjects().value(table.toLower());
    const QStringList columns = sourceColumns(from);
    if (columns.size() > ours.columns.size())
        return QStringLiteral("its table %1 has %2 fields, a Stockora table %1 only %3").arg(from).arg(columns.size()).arg(ours.columns.size());
    for (qsizetype j = 0; j < columns.size(); ++j) {
        if (columns[j].compare(ours.columns[j], Qt::CaseInsensitive) != 0)
            return QStringLiteral("its table %1 has the field \"%2\" where a Stockora table %1 has \"%3\"").arg(from, columns[j], ours.columns[j]);
    }
    if (columns.size() < 2)
        return QStringLiteral("its table %1 lacks the fields of a Stockora table %1").arg(from);
    return {};
}

// Text where a number belongs would be stored as text in an amount or a count: the group is
// refused before anything of it is written, naming the table, the row and the field.
bool DatabaseImport::checkValues(const QString &table, QString *error)
{
    const QString from = sourceTable(table);
    const Schema::LayoutObject ours = Schema::layoutObjects().value(table.toLower());
    const QStringList srcColumns = sourceColumns(from);
    QList<int> numbers;
    QStringList tests;
    for (int j = 0; j < int(srcColumns.size()) && j < int(ours.types.size()); ++j) {
        if (isNumberType(ours.types[j])) {
            numbers << j;
            tests << QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(quoted(srcColumns[j]));
        }
    }
    if (numbers.isEmpty())
        return true;
    const int keyAt = int(ours.columns.indexOf(ours.counter));
    QStringList read{keyAt >= 0 && keyAt < srcColumns.size() ? quoted(srcColumns[keyAt]) : QStringLiteral("rowid")};
    for (int j : numbers)
        read << quoted(srcColumns[j]);
    // Only the rows holding a text in a number field are read; a source that keeps its numbers
    // as numbers gives none.
    Statement st(m_src, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid")
                            .arg(read.join(QStringLiteral(", ")), quoted(from), tests.join(QStringLiteral(" OR "))));
    if (!st) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(m_src)));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            const int c = int(i + 1);
            const int type = sqlite3_column_type(st.st, c);
            if (type != SQLITE_TEXT && type != SQLITE_BLOB)
                continue;
            const QString value = text(st.st, c);
            if (value.isEmpty() || numberInText(value))
                continue;
            if (error)
                *error = QStringLiteral("The table %1, row %2: the field %3 holds \"%4\", which is not a number. Nothing of this "
                                        "group was imported.")
                             .arg(table, text(st.st, 0), ours.columns.value(numbers[i]), value.left(40));
            return false;
        }
        if (!step(0))
            return false;
    }
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(m_src)));
        return false;
    }
    return true;
}

qint64 DatabaseImport::plannedWork(const QList<int> &groupIndexes)
{
    qint64 work = 0;
    for (int g : groupIndexes) {
        if (g == PicturesGroup) {
            work += QDir(picturesOf(m_source)).entryList(QDir::Files).size();
            continue;
        }
        for (const QString &t : groups().value(g).tables) {
            const QString name = m_src ? sourceTable(t) : QString();
            if (name.isEmpty())
                continue;
            Statement st(m_src, QStringLiteral("SELECT count(*) FROM ") + quoted(name));
            if (st && sqlite3_step(st.st) == SQLITE_ROW)
                work += sqlite3_column_int64(st.st, 0);
        }
    }
    return work;
}

void DatabaseImport::setProgress(Progress progress, qint64 total)
{
    m_progress = std::move(progress);
    m_total = total;
    m_done = 0;
    m_cancelled = false;
}

bool DatabaseImport::step(qint64 rows)
{
    m_done += rows;
    if (m_progress && !m_progress(m_done, m_total))
        m_cancelled = true;
    return !m_cancelled;
}

bool DatabaseImport::run(int groupIndex, QString *error)
{
    if (groupIndex < 0 || groupIndex >= groups().size())
        return false;
    if (groupIndex == PicturesGroup)
        return copyPictures(error);
    if (!m_src) {
        if (error)
            *error = QStringLiteral("No source database is open.");
        return false;
    }
    const qint64 doneBefore = m_done;
    // Every table of the group is checked before any of it is replaced.
    for (const QString &table : groups()[groupIndex].tables) {
        if (sourceTable(table).isEmpty())
            continue; // said by the copy itself
        if (const QString problem = layoutProblem(table); !problem.isEmpty()) {
            if (error)
                *error = QStringLiteral("The source is not laid out as a Stockora database: %1.").arg(problem);
            return false;
        }
        if (!checkValues(table, error)) {
            m_done = doneBefore;
            if (m_cancelled && error)
                *error = QStringLiteral("The import was cancelled.");
            return false;
        }
    }
    const bool ok = m_dest.onServer() ? copyTablesServer(groups()[groupIndex].tables, error)
                                      : copyTablesFile(groups()[groupIndex].tables, error);
    if (!ok) {
        // The group's rows did not land: the progress counts them as skipped, not done.
        m_done = doneBefore;
        if (m_cancelled && error)
            *error = QStringLiteral("The import was cancelled.");
    }
    return ok;
}

// On a file: the source attached to a connection of our own on the destination, the rows moved
// by the engine itself (INSERT ... SELECT) a batch at a time in one transaction for the group.
bool DatabaseImport::copyTablesFile(const QStringList &tables, QString *error)
{
    sqlite3 *db = nullptr;
    auto fail = [&](const QString &why) {
        if (db) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            // The table's statements are still open here: the connection goes once they are
            // finalized (a plain close would refuse and leave it open for good).
            sqlite3_close_v2(db);
        }
        if (error)
            *error = why;
        return false;
    };
    if (sqlite3_open_v2(QFile::encodeName(m_dest.path()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail(QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot open the database"));
    sqlite3_busy_timeout(db, Database::defaultBusyTimeoutMs());
    // The indexes of a large table are rebuilt as the rows come: a cache that holds them spares
    // reading the same pages again and again. Source pages come through a memory map.
    sqlite3_exec(db, "PRAGMA cache_size=-131072; PRAGMA mmap_size=4294967296", nullptr, nullptr, nullptr);
    auto sqliteError = [&] { return QString::fromUtf8(sqlite3_errmsg(db)); };
    {
        Statement attach(db, QStringLiteral("ATTACH DATABASE ? AS old"));
        const QByteArray path = QFile::encodeName(m_source);
        if (!attach || (sqlite3_bind_text(attach.st, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT), sqlite3_step(attach.st)) != SQLITE_DONE)
            return fail(sqliteError());
    }
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqliteError());
    for (const QString &table : tables) {
        const QString from = sourceTable(table);
        if (from.isEmpty())
            return fail(QStringLiteral("The source database has no table %1.").arg(table));
        // Field names and defaults, by position, of both sides.
        QStringList srcColumns, dstColumns;
        QVariantList defaults;
        {
            Statement st(db, QStringLiteral("SELECT name FROM pragma_table_info(?, 'old')"));
            const QByteArray n = from.toUtf8();
            sqlite3_bind_text(st.st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st.st) == SQLITE_ROW)
                srcColumns << text(st.st, 0);
        }
        {
            Statement st(db, QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?, 'main')"));
            const QByteArray n = table.toUtf8();
            sqlite3_bind_text(st.st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st.st) == SQLITE_ROW) {
                dstColumns << text(st.st, 0);
                defaults << (sqlite3_column_type(st.st, 1) == SQLITE_NULL ? QVariant() : literalDefault(text(st.st, 1)));
            }
        }
        if (dstColumns.isEmpty())
            return fail(QStringLiteral("This database has no table %1.").arg(table));
        if (srcColumns.size() > dstColumns.size())
            return fail(QStringLiteral("The table %1 of the source has %2 fields, this database's only %3.")
                            .arg(table)
                            .arg(srcColumns.size())
                            .arg(dstColumns.size()));
        if (sqlite3_exec(db, (QStringLiteral("DELETE FROM main.") + quoted(table)).toUtf8().constData(), nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return fail(QStringLiteral("%1: %2").arg(table, sqliteError()));
        // Only the layout's indexes that this database has are dropped, and all are made again
        // before the commit (a name twice fails the unique index then, and the group with it).
        QList<std::pair<QString, QString>> rebuild;
        for (const auto &[name, statement] : layoutIndexes(table)) {
            bool present = false;
            {
                Statement has(db, QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'index' AND name = ?"));
                const QByteArray n = name.toUtf8();
                sqlite3_bind_text(has.st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
                present = sqlite3_step(has.st) == SQLITE_ROW;
            }
            if (!present)
                continue;
            if (sqlite3_exec(db, (QStringLiteral("DROP INDEX main.") + quoted(name)).toUtf8().constData(), nullptr, nullptr, nullptr)
                != SQLITE_OK)
                return fail(QStringLiteral("%1: %2").arg(table, sqliteError()));
            rebuild.append({name, statement});
        }
        QStringList targets, exprs;
        for (qsizetype j = 0; j < srcColumns.size(); ++j) {
            targets << quoted(dstColumns[j]);
            const QString s = QStringLiteral("s.") + quoted(srcColumns[j]);
            // The value is read once and compared without the column's affinity ("+"): a
            // text '0' stays itself, a number 0 or 0.0 and an empty text take the default.
            // Several times faster than testing its type, which reads the value at every test.
            if (emptyDefault(defaults[j]))
                exprs << QStringLiteral("CASE +%1 WHEN '' THEN ?%2 WHEN 0 THEN ?%2 ELSE ifnull(%1, ?%2) END").arg(s).arg(j + 3);
            else
                exprs << QStringLiteral("coalesce(%1, ?%2)").arg(s).arg(j + 3);
        }
        // A batch: the next rows after the last rowid copied, in the source's order.
        const QString insertSql = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM old.%4 AS s WHERE s.rowid > ?1 "
                                                 "ORDER BY s.rowid LIMIT ?2")
                                      .arg(quoted(table), targets.join(QStringLiteral(", ")),
                                           exprs.join(QStringLiteral(", ")), quoted(from));
        const QString lastSql = QStringLiteral("SELECT max(r), count(*) FROM (SELECT rowid AS r FROM old.%1 WHERE rowid > ?1 "
                                               "ORDER BY rowid LIMIT ?2)")
                                    .arg(quoted(from));
        Statement insert(db, insertSql), last(db, lastSql);
        if (!insert || !last)
            return fail(QStringLiteral("%1: %2").arg(table, sqliteError()));
        for (qsizetype j = 0; j < srcColumns.size(); ++j) {
            const QVariant &d = defaults[j];
            const int at = int(j + 3);
            if (!d.isValid())
                sqlite3_bind_null(insert.st, at);
            else if (d.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(insert.st, at, d.toLongLong());
            else if (d.typeId() == QMetaType::Double)
                sqlite3_bind_double(insert.st, at, d.toDouble());
            else {
                const QByteArray t = d.toString().toUtf8();
                sqlite3_bind_text(insert.st, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        const qint64 batch = 50000;
        qint64 after = std::numeric_limits<qint64>::min();
        for (;;) {
            sqlite3_reset(last.st);
            sqlite3_bind_int64(last.st, 1, after);
            sqlite3_bind_int64(last.st, 2, batch);
            if (sqlite3_step(last.st) != SQLITE_ROW)
                return fail(QStringLiteral("%1: %2").arg(table, sqliteError()));
            const qint64 rows = sqlite3_column_int64(last.st, 1);
            if (rows == 0)
                break;
            const qint64 upTo = sqlite3_column_int64(last.st, 0);
            sqlite3_reset(insert.st);
            sqlite3_bind_int64(insert.st, 1, after);
            sqlite3_bind_int64(insert.st, 2, batch);
            if (sqlite3_step(insert.st) != SQLITE_DONE)
                return fail(QStringLiteral("%1: %2").arg(table, sqliteError()));
            after = upTo;
            if (!step(rows))
                return fail(QStringLiteral("The import was cancelled."));
        }
        // Each index is one sort of the whole table. With a small working memory the sort runs
        // in pieces that a second thread sorts while the first reads on, then merges them:
        // on two cores that takes about two thirds of the time of one sort in memory.
        if (!rebuild.isEmpty())
            sqlite3_exec(db, "PRAGMA cache_size=-8192; PRAGMA threads=2", nullptr, nullptr, nullptr);
        // The sorts of a large table take seconds: meanwhile the progress window is kept drawn
        // and its Cancel heard (it interrupts the statement; the group then rolls back).
        sqlite3_progress_handler(
            db, 100000, [](void *import) { return static_cast<DatabaseImport *>(import)->step(0) ? 0 : 1; }, this);
        for (const auto &[name, statement] : rebuild) {
            if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                return fail(QStringLiteral("%1: %2").arg(table, sqliteError()));
        }
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA cache_size=-131072; PRAGMA threads=0", nullptr, nullptr, nullptr);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqliteError());
    sqlite3_close_v2(db);
    return true;
}

// On a server: the source's rows read here and sent in bulk (COPY), with the table's indexes
// dropped before and made again after (a sort each, several times faster than keeping seven
// case-blind indexes up to date row by row), all in the group's one transaction.
bool DatabaseImport::copyTablesServer(const QStringList &tables, QString *error)
{
    try {
        m_dest.transaction([&] {
            // The index sorts take memory in bigger pieces for this transaction only.
            m_dest.exec(QStringLiteral("SET LOCAL maintenance_work_mem = '256MB'"));
            for (const QString &table : tables) {
                const QString from = sourceTable(table);
                if (from.isEmpty())
                    throw DbError(DbError::Other, QStringLiteral("The source database has no table %1.").arg(table));
                const QStringList dstColumns = m_dest.columns(table);
                Statement st(m_src, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(from)));
                if (!st)
                    throw DbError(DbError::Other, QString::fromUtf8(sqlite3_errmsg(m_src)));
                const int n = sqlite3_column_count(st.st);
                if (n > dstColumns.size())
                    throw DbError(DbError::Other, QStringLiteral("The table %1 of the source has %2 fields, this database's only %3.")
                                                      .arg(table)
                                                      .arg(n)
                                                      .arg(dstColumns.size()));
                ServerColumns target = serverColumns(m_dest, table, dstColumns.mid(0, n));
                // An empty key takes the next number after the source's keys, as a file's counter
                // would give it.
                for (int j = 0; j < n; ++j) {
                    if (!target[j].counter)
                        continue;
                    Statement max(m_src, QStringLiteral("SELECT max(%1) FROM %2").arg(quoted(QString::fromUtf8(sqlite3_column_name(st.st, j))), quoted(from)));
                    target[j].nextKey = (max && sqlite3_step(max.st) == SQLITE_ROW ? sqlite3_column_int64(max.st, 0) : 0) + 1;
                }
                // Statements of seconds on a large table keep the progress window drawn and
                // hear its Cancel.
                auto longStatement = [this](const QString &sql) {
                    m_dest.execLong(sql, [this] { return step(0); });
                    if (m_cancelled)
                        throw Cancelled{};
                };
                longStatement(QStringLiteral("DELETE FROM %1").arg(m_dest.quoteIdentifier(table)));
                QList<std::pair<QString, QString>> rebuild;
                for (const auto &[name, statement] : layoutIndexes(table)) {
                    if (m_dest.scalar(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?"),
                                      {name.toLower()})
                            .toInt()
                        == 0)
                        continue;
                    m_dest.exec(QStringLiteral("DROP INDEX %1").arg(m_dest.quoteIdentifier(name.toLower())));
                    rebuild.append({name, statement});
                }
                int rc = SQLITE_ROW;
                m_dest.copyRowsIn(table, dstColumns.mid(0, n), [&](QByteArray &lines) {
                    qint64 rows = 0;
                    while (lines.size() < (1 << 20) && (rc = sqlite3_step(st.st)) == SQLITE_ROW) {
                        for (int j = 0; j < n; ++j) {
                            if (j > 0)
                                lines += '\t';
                            appendServerValue(lines, st.st, j, target[j]);
                        }
                        lines += '\n';
                        ++rows;
                    }
                    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                        throw DbError(DbError::Other, QString::fromUtf8(sqlite3_errmsg(m_src)));
                    if (rows > 0 && !step(rows))
                        throw Cancelled{};
                    return rc == SQLITE_ROW;
                });
                for (const auto &[name, statement] : rebuild)
                    longStatement(statement);
                // The table's counter goes on after the keys that came with the rows.
                const bool counted = !target.isEmpty() && target.first().counter;
                if (counted)
                    m_dest.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), coalesce((SELECT max(%1) FROM %2), 0) + 1, "
                                               "false) WHERE pg_get_serial_sequence(?, ?) IS NOT NULL")
                                    .arg(m_dest.quoteIdentifier(dstColumns.first()), m_dest.quoteIdentifier(table)),
                                {table.toLower(), dstColumns.first().toLower(), table.toLower(), dstColumns.first().toLower()});
                // The planner's figures for the new rows.
                longStatement(QStringLiteral("ANALYZE %1").arg(m_dest.quoteIdentifier(table)));
            }
        });
    } catch (const Cancelled &) {
        if (error)
            *error = QStringLiteral("The import was cancelled.");
        return false;
    } catch (const DbError &e) {
        if (error)
            *error = e.text();
        return false;
    }
    return true;
}

// The destination's pictures are replaced only once every source picture has been copied
// beside them; a failure leaves them as they were.
bool DatabaseImport::copyPictures(QString *error)
{
    const QString from = picturesOf(m_source);
    const QString to = m_destFolder + QStringLiteral("Pictures");
    const QString staging = m_destFolder + QStringLiteral("Pictures.import");
    auto fail = [&](const QString &why) {
        QDir(staging).removeRecursively();
        if (error)
            *error = why;
        return false;
    };
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging))
        return fail(QStringLiteral("The folder %1 cannot be made.").arg(staging));
    const QStringList files = QDir(from).entryList(QDir::Files);
    for (const QString &f : files) {
        if (!QFile::copy(from + QDir::separator() + f, staging + QDir::separator() + f))
            return fail(QStringLiteral("The picture %1 cannot be copied to %2.").arg(f, staging));
        if (!step(1))
            return fail(QStringLiteral("The import was cancelled."));
    }
    // Folder for folder, each in one step of the file system: at every moment "Pictures" is
    // either the old set or the new one, never a mixture.
    const QString replaced = m_destFolder + QStringLiteral("Pictures.replaced");
    QDir(replaced).removeRecursively();
    const bool hadPictures = QFileInfo(to).isDir();
    if (hadPictures && !QDir().rename(to, replaced))
        return fail(QStringLiteral("The folder %1 cannot be replaced.").arg(to));
    if (!QDir().rename(staging, to)) {
        if (hadPictures)
            QDir().rename(replaced, to);
        return fail(QStringLiteral("The folder %1 cannot be replaced.").arg(to));
    }
    QDir(replaced).removeRecursively();
    return true;
}

} // namespace stockora
