#include "store/TableCopy.h"

#include "store/Database.h"
#include "store/Schema.h"
#include "store/SourceFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <cmath>
#include <limits>

namespace stockora {

using namespace sourcefile;

namespace {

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

// SQLite's column affinity of a declared type: 'i'nteger, 't'ext, 'b'lob (none), 'r'eal or
// 'n'umeric, by the engine's own rules.
char affinityOf(const QString &declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return 'i';
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return 't';
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return 'b';
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return 'r';
    return 'n';
}

// Whether SQLite copies the table on its transfer path: records and index b-trees as they are
// stored, in order, with no value looked at and no sort. It takes that path only where both
// tables are laid out alike and the source has every index ours has; its plan says whether.
bool transferPlanned(sqlite3 *db, const QString &table, const QString &from)
{
    Statement plan(db, QStringLiteral("EXPLAIN INSERT INTO main.%1 SELECT * FROM old.%2").arg(quoted(table), quoted(from)));
    if (!plan)
        return false;
    while (sqlite3_step(plan.st) == SQLITE_ROW) {
        const QByteArrayView op(reinterpret_cast<const char *>(sqlite3_column_text(plan.st, 1)));
        if (op == "RowCell" || op == "RowData")
            return true;
    }
    return false;
}

// When the copy with the defaults stores a column's value otherwise than the source holds it:
// the value is empty in a form other than its default as the column stores it. Tests the engine
// answers from the stored form alone where the column's affinity allows ("+": as stored; a
// text column holds no number, a number column no zero of the other kind).
QString changedByDefault(const QString &c, const QVariant &def, char affinity)
{
    const QString null = c + QStringLiteral(" IS NULL"), emptyText = QStringLiteral("+%1 = ''").arg(c),
                  zero = QStringLiteral("+%1 = 0").arg(c);
    auto any = [](const QStringList &tests) { return QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')'); };
    if (!emptyDefault(def))
        return null; // only a missing value takes a default that means something
    if (!def.isValid() || def.isNull())
        return affinity == 't' ? emptyText : any({emptyText, zero});
    if (def.typeId() == QMetaType::QString)
        return any({null, zero});
    switch (affinity) {
    case 'i':
    case 'n':
    case 'r':
        return any({null, emptyText});
    case 'b': // no affinity: a zero of either kind may be stored
        return any({null, emptyText,
                    QStringLiteral("(%1 AND typeof(%2) <> '%3')")
                        .arg(zero, c, def.typeId() == QMetaType::Double ? QStringLiteral("real") : QStringLiteral("integer"))});
    default:
        return any({null, emptyText, zero}); // a zero in a text column is the text "0"
    }
}

// While it lives, the engine hands back every so many steps of a long statement so that the
// progress window is drawn and its Cancel heard (a Cancel interrupts the statement).
class WindowKeptDrawn
{
public:
    WindowKeptDrawn(sqlite3 *db, const TableCopySource &source, int everySteps = 100000)
        : m_db(db)
    {
        sqlite3_progress_handler(
            db, everySteps, [](void *copySource) { return static_cast<const TableCopySource *>(copySource)->step(0) ? 0 : 1; },
            const_cast<TableCopySource *>(&source));
    }
    ~WindowKeptDrawn() { release(); }
    WindowKeptDrawn(const WindowKeptDrawn &) = delete;
    WindowKeptDrawn &operator=(const WindowKeptDrawn &) = delete;
    void release()
    {
        if (m_db)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        m_db = nullptr;
    }

private:
    sqlite3 *m_db;
};

// One pass of the engine's own comparisons over a source table, the window kept drawn
// meanwhile: text where a number belongs (in the columns `numbers`) fails the group, naming the
// row and the field; and, where `changed` holds the tests of each column, the rows (by rowid)
// whose copy with the defaults differs from the stored row. Those are nothing when too many
// differ to be mended after a transfer, or a row's key itself would change.
struct SourceScan
{
    std::optional<std::vector<qint64>> mend;
    QString problem;
    bool failed = false;
};

SourceScan scanSource(sqlite3 *db, const QString &table, const QString &from, const QStringList &srcColumns,
                      const QStringList &dstColumns, const QList<int> &numbers, const QStringList &changed, int keyColumn,
                      const TableCopySource &source)
{
    constexpr std::size_t MostMended = 50000;
    SourceScan out;
    QStringList tests, read;
    const QString counter = Schema::layoutObjects().value(table.toLower()).counter;
    const qsizetype labelAt = counter.isEmpty() ? -1 : dstColumns.indexOf(counter);
    read << (labelAt >= 0 && labelAt < srcColumns.size() ? quoted(srcColumns[labelAt]) : QStringLiteral("rowid"));
    read << (keyColumn >= 0 && !changed.isEmpty() ? changed.value(keyColumn) : QStringLiteral("0"));
    read << (changed.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + changed.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    for (int j : numbers) {
        // Text or bytes: every number sorts before the empty text, every text and bytes after
        // it ("+": as stored). Half the time of asking each value's type by name.
        tests << QStringLiteral("+%1 >= ''").arg(quoted(srcColumns[j]));
        read << quoted(srcColumns[j]);
    }
    tests << changed;
    if (tests.isEmpty())
        return out; // nothing to look at, and no transfer
    Statement st(db, QStringLiteral("SELECT rowid, %1 FROM old.%2 WHERE %3")
                         .arg(read.join(QStringLiteral(", ")), quoted(from), tests.join(QStringLiteral(" OR "))));
    if (!st) {
        out.failed = true;
        out.problem = QStringLiteral("%1: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(db)));
        return out;
    }
    WindowKeptDrawn drawn(db, source, 200000);
    std::vector<qint64> mend;
    bool mendable = !changed.isEmpty();
    int rc;
    while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
        QString value;
        if (const qsizetype i = firstNotANumber(st.st, 4, numbers.size(), &value); i >= 0) {
            out.failed = true;
            out.problem = notANumber(table, text(st.st, 1), dstColumns.value(numbers[i]), value);
            return out;
        }
        if (mendable && sqlite3_column_int(st.st, 3) != 0) {
            if (sqlite3_column_int(st.st, 2) != 0 || mend.size() >= MostMended)
                mendable = false;
            else
                mend.push_back(sqlite3_column_int64(st.st, 0));
        }
    }
    drawn.release();
    if (rc != SQLITE_DONE) {
        out.failed = true;
        out.problem = rc == SQLITE_INTERRUPT ? QStringLiteral("The import was cancelled.")
                                             : QStringLiteral("%1: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(db)));
        return out;
    }
    if (mendable)
        out.mend = std::move(mend);
    return out;
}

// The value an empty source value takes: its column's default, bound as parameter `param`.
// The value is read once and compared without the column's affinity ("+"): a text '0' stays
// itself, a number 0 or 0.0 and an empty text take the default. Several times faster than
// testing its type, which reads the value at every test.
QString withDefault(const QString &value, int param, const QVariant &def)
{
    if (emptyDefault(def))
        return QStringLiteral("CASE +%1 WHEN '' THEN ?%2 WHEN 0 THEN ?%2 ELSE ifnull(%1, ?%2) END").arg(value).arg(param);
    return QStringLiteral("coalesce(%1, ?%2)").arg(value).arg(param);
}

// Column j's default bound as parameter j + 3 (1 and 2 are the statement's own).
void bindDefaults(sqlite3_stmt *st, const QVariantList &defaults)
{
    for (qsizetype j = 0; j < defaults.size(); ++j) {
        const QVariant &d = defaults[j];
        const int at = int(j + 3);
        if (!d.isValid())
            sqlite3_bind_null(st, at);
        else if (d.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(st, at, d.toLongLong());
        else if (d.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, at, d.toDouble());
        else {
            const QByteArray t = d.toString().toUtf8();
            sqlite3_bind_text(st, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
}

// The copy on the transfer path: one statement for the rows and every index, the window kept
// drawn and its bar moved by an estimate meanwhile. The rows it told the bar of go to *told.
bool transferTable(sqlite3 *db, const QString &table, const QString &from, qint64 rows, const TableCopySource &source,
                   qint64 *told, bool *cancelled)
{
    qint64 indexes = 0;
    {
        Statement n(db, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ?"));
        const QByteArray t = table.toUtf8();
        sqlite3_bind_text(n.st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(n.st) == SQLITE_ROW)
            indexes = sqlite3_column_int64(n.st, 0);
    }
    struct Estimate
    {
        const TableCopySource *source;
        qint64 rows, perCall, told;
        bool cancelled;
    };
    // The engine takes about three steps per row for each b-tree the row lands in.
    constexpr int Every = 50000;
    Estimate e{&source, rows, std::max<qint64>(1, Every / (3 * (1 + indexes))), 0, false};
    sqlite3_progress_handler(
        db, Every,
        [](void *p) {
            auto *est = static_cast<Estimate *>(p);
            const qint64 more = std::min(est->perCall, std::max<qint64>(0, est->rows - 1 - est->told));
            est->told += more;
            est->cancelled = !est->source->step(more);
            return est->cancelled ? 1 : 0;
        },
        &e);
    const QByteArray copy = QStringLiteral("INSERT INTO main.%1 SELECT * FROM old.%2").arg(quoted(table), quoted(from)).toUtf8();
    const int rc = sqlite3_exec(db, copy.constData(), nullptr, nullptr, nullptr);
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    *told = e.told;
    *cancelled = e.cancelled;
    return rc == SQLITE_OK;
}

// Whether the schema ("main" or "old") holds an index of that name.
bool hasIndex(sqlite3 *db, const char *schema, const QString &name)
{
    Statement has(db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'index' AND name = ?").arg(QLatin1String(schema)));
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(has.st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    return sqlite3_step(has.st) == SQLITE_ROW;
}

// Makes the indexes, each one sort of the whole table. With a small working memory the sort
// runs in pieces that a second thread sorts while the first reads on, then merges them: on two
// cores that takes about two thirds of the time of one sort in memory. The sorts of a large
// table take seconds: meanwhile the progress window is kept drawn and its Cancel heard (it
// interrupts the statement; the group then rolls back).
bool makeIndexes(sqlite3 *db, const QList<std::pair<QString, QString>> &indexes, const TableCopySource &source)
{
    if (indexes.isEmpty())
        return true;
    sqlite3_exec(db, "PRAGMA cache_size=-8192; PRAGMA threads=2", nullptr, nullptr, nullptr);
    bool ok = true;
    {
        WindowKeptDrawn drawn(db, source);
        for (const auto &[name, statement] : indexes) {
            if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                ok = false;
                break;
            }
        }
    }
    sqlite3_exec(db, "PRAGMA cache_size=-131072; PRAGMA threads=0", nullptr, nullptr, nullptr);
    return ok;
}

// The listed rows mended in place with the defaults, as the row by row copy writes them.
bool mendRows(sqlite3 *db, const QString &table, const QStringList &columns, const QVariantList &defaults, int keyColumn,
              const std::vector<qint64> &mend)
{
    if (mend.empty())
        return true;
    QStringList sets;
    for (qsizetype j = 0; j < columns.size(); ++j) {
        if (j != keyColumn)
            sets << quoted(columns[j]) + QStringLiteral(" = ") + withDefault(quoted(columns[j]), int(j + 3), defaults.value(j));
    }
    Statement update(db, QStringLiteral("UPDATE main.%1 SET %2 WHERE rowid = ?1").arg(quoted(table), sets.join(QStringLiteral(", "))));
    if (!update)
        return false;
    bindDefaults(update.st, defaults);
    for (const qint64 rowid : mend) {
        sqlite3_reset(update.st);
        sqlite3_bind_int64(update.st, 1, rowid);
        if (sqlite3_step(update.st) != SQLITE_DONE)
            return false;
    }
    return true;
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

namespace tablecopy {

// On a file: the source attached to a connection of our own on the destination, the rows moved
// by the engine itself (INSERT ... SELECT) a batch at a time in one transaction for the group.
// The moves of a catalogue imported whole: the history before belonged to the items it
// replaced.
QString importMovesSql()
{
    return QStringLiteral("DELETE FROM StockMoves; "
                          "INSERT INTO StockMoves (PartID, PartName, Delta, InStockAfter, Reason, MovedAt) "
                          // The clock read once (a third of the time when read for every row).
                          "SELECT PartID, PartName, InStock, InStock, 'Import', (SELECT strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')) "
                          "FROM Parts WHERE COALESCE(InStock, 0) <> 0 ORDER BY PartID");
}

bool hasStockMoves(sqlite3 *db)
{
    Statement st(db, QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = 'StockMoves'"));
    return st && sqlite3_step(st.st) == SQLITE_ROW;
}

bool intoFile(const QString &dbFile, const TableCopySource &source, const QStringList &tables, QString *error)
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
    if (sqlite3_open_v2(QFile::encodeName(dbFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail(QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot open the database"));
    sqlite3_busy_timeout(db, Database::defaultBusyTimeoutMs());
    // The indexes of a large table are rebuilt as the rows come: a cache that holds them spares
    // reading the same pages again and again. Source pages come through a memory map.
    sqlite3_exec(db, "PRAGMA cache_size=-131072; PRAGMA mmap_size=4294967296", nullptr, nullptr, nullptr);
    auto sqliteError = [&] { return QString::fromUtf8(sqlite3_errmsg(db)); };
    {
        Statement attach(db, QStringLiteral("ATTACH DATABASE ? AS old"));
        const QByteArray path = QFile::encodeName(source.path);
        if (!attach || (sqlite3_bind_text(attach.st, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT), sqlite3_step(attach.st)) != SQLITE_DONE)
            return fail(sqliteError());
    }
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqliteError());
    for (const QString &table : tables) {
        const QString from = source.tableName(table);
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
        QStringList dstTypes;
        int keyColumn = -1;
        {
            Statement st(db, QStringLiteral("SELECT name, dflt_value, type, pk FROM pragma_table_info(?, 'main')"));
            const QByteArray n = table.toUtf8();
            sqlite3_bind_text(st.st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st.st) == SQLITE_ROW) {
                dstColumns << text(st.st, 0);
                defaults << (sqlite3_column_type(st.st, 1) == SQLITE_NULL ? QVariant() : literalDefault(text(st.st, 1)));
                dstTypes << text(st.st, 2);
                if (sqlite3_column_int(st.st, 3) > 0 && text(st.st, 2).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    keyColumn = int(dstColumns.size() - 1);
            }
        }
        if (dstColumns.isEmpty())
            return fail(QStringLiteral("This database has no table %1.").arg(table));
        if (srcColumns.size() > dstColumns.size())
            return fail(QStringLiteral("The table %1 of the source has %2 fields, this database's only %3.")
                            .arg(table)
                            .arg(srcColumns.size())
                            .arg(dstColumns.size()));
        // A source laid out as this database is copied on the engine's transfer path, its
        // indexes with it (no sort at the end); the few rows whose empty values take the
        // defaults are mended after. Any other source, or one with many such rows, goes row
        // by row below.
        // An index of this layout that a source of an older one lacks keeps the engine off that
        // path: it goes before the copy and is made after it, whichever way the rows come.
        QList<std::pair<QString, QString>> madeAfter;
        if (srcColumns.size() == dstColumns.size() && !transferPlanned(db, table, from)) {
            for (const auto &[name, statement] : layoutIndexes(table)) {
                if (!hasIndex(db, "main", name) || hasIndex(db, "old", name))
                    continue;
                if (sqlite3_exec(db, (QStringLiteral("DROP INDEX main.") + quoted(name)).toUtf8().constData(), nullptr, nullptr, nullptr)
                    != SQLITE_OK)
                    return fail(QStringLiteral("%1: %2").arg(table, sqliteError()));
                madeAfter.append({name, statement});
            }
        }
        QStringList changed;
        if (srcColumns.size() == dstColumns.size() && transferPlanned(db, table, from)) {
            for (qsizetype j = 0; j < srcColumns.size(); ++j)
                changed << changedByDefault(quoted(srcColumns[j]), defaults[j], affinityOf(dstTypes[j]));
        }
        QList<int> numbers;
        for (int j = 0; j < int(srcColumns.size()); ++j) {
            if (isNumberType(dstTypes.value(j)))
                numbers << j;
        }
        const SourceScan scan = scanSource(db, table, from, srcColumns, dstColumns, numbers, changed, keyColumn, source);
        if (scan.failed)
            return fail(scan.problem);
        const std::optional<std::vector<qint64>> &mend = scan.mend;
        if (sqlite3_exec(db, (QStringLiteral("DELETE FROM main.") + quoted(table)).toUtf8().constData(), nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return fail(QStringLiteral("%1: %2").arg(table, sqliteError()));
        if (mend) {
            // A cache of a few megabytes: the copied pages go out to the file as they come
            // instead of all at the commit.
            sqlite3_exec(db, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
            qint64 rows = 0, told = 0;
            {
                Statement count(db, QStringLiteral("SELECT count(*) FROM old.%1").arg(quoted(from)));
                if (count && sqlite3_step(count.st) == SQLITE_ROW)
                    rows = sqlite3_column_int64(count.st, 0);
            }
            bool cancelled = false;
            if (!transferTable(db, table, from, rows, source, &told, &cancelled))
                return fail(cancelled ? QStringLiteral("The import was cancelled.") : QStringLiteral("%1: %2").arg(table, sqliteError()));
            if (!mendRows(db, table, dstColumns, defaults, keyColumn, *mend))
                return fail(QStringLiteral("%1: %2").arg(table, sqliteError()));
            sqlite3_exec(db, "PRAGMA cache_size=-131072", nullptr, nullptr, nullptr);
            if (!makeIndexes(db, madeAfter, source))
                return fail(QStringLiteral("%1: %2").arg(table, sqliteError()));
            if (!source.step(rows - told))
                return fail(QStringLiteral("The import was cancelled."));
            continue;
        }
        // Only the layout's indexes that this database has are dropped, and all are made again
        // before the commit (a name twice fails the unique index then, and the group with it).
        QList<std::pair<QString, QString>> rebuild = madeAfter;
        for (const auto &[name, statement] : layoutIndexes(table)) {
            if (!hasIndex(db, "main", name))
                continue;
            if (sqlite3_exec(db, (QStringLiteral("DROP INDEX main.") + quoted(name)).toUtf8().constData(), nullptr, nullptr, nullptr)
                != SQLITE_OK)
                return fail(QStringLiteral("%1: %2").arg(table, sqliteError()));
            rebuild.append({name, statement});
        }
        QStringList targets, exprs;
        for (qsizetype j = 0; j < srcColumns.size(); ++j) {
            targets << quoted(dstColumns[j]);
            exprs << withDefault(QStringLiteral("s.") + quoted(srcColumns[j]), int(j + 3), defaults[j]);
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
        bindDefaults(insert.st, defaults.mid(0, srcColumns.size()));
        // Batches of about a tenth of a second each, so that the progress window is drawn
        // often: the first is small, the next sized by how fast the rows came.
        constexpr double TargetBatchMs = 100;
        qint64 batch = 5000;
        qint64 after = std::numeric_limits<qint64>::min();
        QElapsedTimer batchTimer;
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
            batchTimer.start();
            sqlite3_reset(insert.st);
            sqlite3_bind_int64(insert.st, 1, after);
            sqlite3_bind_int64(insert.st, 2, batch);
            if (sqlite3_step(insert.st) != SQLITE_DONE)
                return fail(QStringLiteral("%1: %2").arg(table, sqliteError()));
            after = upTo;
            const double ms = std::max(1.0, double(batchTimer.nsecsElapsed()) / 1e6);
            batch = std::clamp<qint64>(qint64(double(rows) * TargetBatchMs / ms), 1000, 200000);
            if (!source.step(rows))
                return fail(QStringLiteral("The import was cancelled."));
        }
        if (!makeIndexes(db, rebuild, source))
            return fail(QStringLiteral("%1: %2").arg(table, sqliteError()));
    }
    // The commit writes out what the cache still holds and waits for the disk: a few tenths of
    // a second at a million rows, with no step of the engine to report from. It runs beside
    // the window, which is kept drawn meanwhile (a Cancel this late no longer stops the group).
    // The stock history of a catalogue brought in starts with its levels, one move an item.
    if (tables.contains(QStringLiteral("Parts")) && hasStockMoves(db)) {
        // A second or two at a million items: the window is kept drawn meanwhile.
        int rc;
        {
            WindowKeptDrawn drawn(db, source);
            rc = sqlite3_exec(db, importMovesSql().toUtf8().constData(), nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK)
            return fail(rc == SQLITE_INTERRUPT ? QStringLiteral("The import was cancelled.") : sqliteError());
    }
    auto commit = std::async(std::launch::async, [db] { return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); });
    while (commit.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        source.step(0);
    if (commit.get() != SQLITE_OK)
        return fail(sqliteError());
    sqlite3_close_v2(db);
    return true;
}

// On a server: the source's rows read here and sent in bulk (COPY), with the table's indexes
// dropped before and made again after (a sort each, several times faster than keeping seven
// case-blind indexes up to date row by row), all in the group's one transaction.
bool intoServer(Database &dest, const TableCopySource &source, const QStringList &tables, QString *error)
{
    bool cancelled = false;
    auto step = [&](qint64 rows) {
        if (!source.step(rows))
            cancelled = true;
        return !cancelled;
    };
    try {
        dest.transaction([&] {
            // The index sorts take memory in bigger pieces for this transaction only.
            dest.exec(QStringLiteral("SET LOCAL maintenance_work_mem = '256MB'"));
            // The catalogue's rows come in bulk: its stock history is written once, after.
            dest.exec(QStringLiteral("SELECT set_config('stockora.bulk', 'on', true)"));
            for (const QString &table : tables) {
                const QString from = source.tableName(table);
                if (from.isEmpty())
                    throw DbError(DbError::Other, QStringLiteral("The source database has no table %1.").arg(table));
                const QStringList dstColumns = dest.columns(table);
                Statement st(source.connection, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(from)));
                if (!st)
                    throw DbError(DbError::Other, QString::fromUtf8(sqlite3_errmsg(source.connection)));
                const int n = sqlite3_column_count(st.st);
                if (n > dstColumns.size())
                    throw DbError(DbError::Other, QStringLiteral("The table %1 of the source has %2 fields, this database's only %3.")
                                                      .arg(table)
                                                      .arg(n)
                                                      .arg(dstColumns.size()));
                ServerColumns target = serverColumns(dest, table, dstColumns.mid(0, n));
                // An empty key takes the next number after the source's keys, as a file's counter
                // would give it.
                for (int j = 0; j < n; ++j) {
                    if (!target[j].counter)
                        continue;
                    Statement max(source.connection, QStringLiteral("SELECT max(%1) FROM %2").arg(quoted(QString::fromUtf8(sqlite3_column_name(st.st, j))), quoted(from)));
                    target[j].nextKey = (max && sqlite3_step(max.st) == SQLITE_ROW ? sqlite3_column_int64(max.st, 0) : 0) + 1;
                }
                // Statements of seconds on a large table keep the progress window drawn and
                // hear its Cancel.
                auto longStatement = [&](const QString &sql) {
                    dest.execLong(sql, [&] { return step(0); });
                    if (cancelled)
                        throw Cancelled{};
                };
                longStatement(QStringLiteral("DELETE FROM %1").arg(dest.quoteIdentifier(table)));
                QList<std::pair<QString, QString>> rebuild;
                for (const auto &[name, statement] : layoutIndexes(table)) {
                    if (dest.scalar(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?"),
                                      {name.toLower()})
                            .toInt()
                        == 0)
                        continue;
                    dest.exec(QStringLiteral("DROP INDEX %1").arg(dest.quoteIdentifier(name.toLower())));
                    rebuild.append({name, statement});
                }
                int rc = SQLITE_ROW;
                dest.copyRowsIn(table, dstColumns.mid(0, n), [&](QByteArray &lines) {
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
                        throw DbError(DbError::Other, QString::fromUtf8(sqlite3_errmsg(source.connection)));
                    if (rows > 0 && !step(rows))
                        throw Cancelled{};
                    return rc == SQLITE_ROW;
                });
                for (const auto &[name, statement] : rebuild)
                    longStatement(statement);
                // The table's counter goes on after the keys that came with the rows.
                const bool counted = !target.isEmpty() && target.first().counter;
                if (counted)
                    dest.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), coalesce((SELECT max(%1) FROM %2), 0) + 1, "
                                               "false) WHERE pg_get_serial_sequence(?, ?) IS NOT NULL")
                                    .arg(dest.quoteIdentifier(dstColumns.first()), dest.quoteIdentifier(table)),
                                {table.toLower(), dstColumns.first().toLower(), table.toLower(), dstColumns.first().toLower()});
                // The planner's figures for the new rows.
                longStatement(QStringLiteral("ANALYZE %1").arg(dest.quoteIdentifier(table)));
            }
            if (tables.contains(QStringLiteral("Parts")) && dest.hasTable(QStringLiteral("StockMoves"))) {
                dest.exec(QStringLiteral("DELETE FROM StockMoves"));
                dest.exec(QStringLiteral("INSERT INTO StockMoves (PartID, PartName, Delta, InStockAfter, Reason, MovedAt) "
                                             "SELECT PartID, PartName, InStock, InStock, 'Import', "
                                             "to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS') FROM Parts "
                                             "WHERE COALESCE(InStock, 0) <> 0 ORDER BY PartID"));
            }
            dest.exec(QStringLiteral("SELECT set_config('stockora.bulk', '', true)"));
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

bool into(Database &dest, const TableCopySource &source, const QStringList &tables, QString *error)
{
    return dest.onServer() ? intoServer(dest, source, tables, error) : intoFile(dest.path(), source, tables, error);
}

} // namespace tablecopy

} // namespace stockora
