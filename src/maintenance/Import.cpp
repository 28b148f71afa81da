#include "maintenance/Import.h"

#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/SourceFile.h"
#include "store/TableCopy.h"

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

using namespace sourcefile;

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
            // Text or bytes: every number sorts before the empty text, every text and bytes
            // after it ("+": as stored). Half the time of asking each value's type by name.
            tests << QStringLiteral("+%1 >= ''").arg(quoted(srcColumns[j]));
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
    // A source that keeps its numbers as numbers gives no row, but the whole table is read for
    // it (a second or more at a million rows): the progress window is kept drawn meanwhile and
    // its Cancel heard (it interrupts the statement).
    sqlite3_progress_handler(
        m_src, 200000, [](void *self) { return static_cast<DatabaseImport *>(self)->step(0) ? 0 : 1; }, this);
    struct EndProgress
    {
        sqlite3 *db;
        ~EndProgress() { sqlite3_progress_handler(db, 0, nullptr, nullptr); }
    } endProgress{m_src};
    int rc;
    while ((rc = sqlite3_step(st.st)) == SQLITE_ROW) {
        QString value;
        if (const qsizetype i = firstNotANumber(st.st, 1, numbers.size(), &value); i >= 0) {
            if (error)
                *error = notANumber(table, text(st.st, 0), ours.columns.value(numbers[i]), value);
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
        // A copy into a file checks as it reads the source (one pass for the check and the copy's
        // own look at the rows); onto a server, here.
        if (m_dest.onServer() && !checkValues(table, error)) {
            m_done = doneBefore;
            if (m_cancelled && error)
                *error = QStringLiteral("The import was cancelled.");
            return false;
        }
    }
    const TableCopySource source{m_source, m_src, [this](const QString &table) { return sourceTable(table); },
                                 [this](qint64 rows) { return step(rows); }};
    const bool ok = tablecopy::into(m_dest, source, groups()[groupIndex].tables, error);
    if (!ok) {
        // The group's rows did not land: the progress counts them as skipped, not done.
        m_done = doneBefore;
        if (m_cancelled && error)
            *error = QStringLiteral("The import was cancelled.");
    }
    return ok;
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
