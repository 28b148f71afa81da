#include "store/Server.h"

#include "store/RowView.h"

#include <libpq-fe.h>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif


#include <QHash>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>
#include <future>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QUrl>
#include <QUrlQuery>

namespace stockora {

namespace {

const QString kPrefix = QStringLiteral("postgresql:");

bool isUri(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

// A libpq keyword value, quoted whenever it is not a plain word.
QString keywordValue(const QString &value)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@-]+$"));
    if (plain.match(value).hasMatch())
        return value;
    QString inner = value;
    inner.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    inner.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

} // namespace

namespace server {

bool isTarget(const QString &target)
{
    return target.startsWith(kPrefix) || isUri(target);
}

QString targetFor(const QString &setting)
{
    const QString text = setting.trimmed();
    if (text.isEmpty())
        return {};
    return isUri(text) ? text : kPrefix + text;
}

QString connectionKeywords(const QString &target)
{
    if (isUri(target)) {
        // libpq reads URIs itself, but the Qt driver puts its own keywords in front of what
        // it is given, so the URI is handed over as keywords.
        const QUrl url(target);
        QStringList words;
        if (!url.host().isEmpty())
            words << QStringLiteral("host=") + keywordValue(url.host());
        if (url.port() > 0)
            words << QStringLiteral("port=") + QString::number(url.port());
        if (!url.userName().isEmpty())
            words << QStringLiteral("user=") + keywordValue(url.userName());
        if (!url.password().isEmpty())
            words << QStringLiteral("password=") + keywordValue(url.password());
        const QString db = url.path().mid(1);
        if (!db.isEmpty())
            words << QStringLiteral("dbname=") + keywordValue(db);
        for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
            words << key + QLatin1Char('=') + keywordValue(value);
        return words.join(QLatin1Char(' '));
    }
    const QString rest = target.startsWith(kPrefix) ? target.mid(kPrefix.size()).trimmed() : target.trimmed();
    if (!rest.isEmpty() && !rest.contains(QLatin1Char('=')))
        return QStringLiteral("service=") + keywordValue(rest);
    return rest;
}

QString displayTarget(const QString &target)
{
    QString shown = isUri(target) ? target : connectionKeywords(target);
    shown.replace(QRegularExpression(QStringLiteral(R"((password\s*=\s*)('(?:[^'\\]|\\.)*'|\S+))")), QStringLiteral("\\1***"));
    shown.replace(QRegularExpression(QStringLiteral(R"((://[^:/@]*:)[^@/]*@)")), QStringLiteral("\\1***@"));
    return shown.isEmpty() ? QStringLiteral("(the libpq defaults)") : shown;
}

} // namespace server

namespace server {

ReadResult::ReadResult(const QSqlDriver *driver, QSqlQuery &query, std::shared_ptr<const bool> connectionOpen)
    : QSqlResult(driver)
    , m_open(std::move(connectionOpen))
{
    setForwardOnly(true);
    m_affected = query.numRowsAffected();
    if (query.isSelect()) {
        m_record = query.record();
        const int n = m_record.count();
        if (query.size() > 0)
            m_rows.reserve(query.size());
        while (query.next()) {
            QVariantList row(n);
            QVariant *cell = row.data();
            for (int i = 0; i < n; ++i)
                cell[i] = query.value(i);
            m_rows << std::move(row);
        }
    }
    query.finish();
    setSelect(!m_record.isEmpty());
    setActive(true);
    setAt(QSql::BeforeFirstRow);
}

namespace {
// libpq's connection under Qt's driver. The driver names the pointer's type by the structure
// libpq declares ("pg_conn*"), not by libpq's typedef.
PGconn *connectionOf(QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace

const void *connectionMark(QSqlDatabase &db)
{
    return connectionOf(db);
}

QStringList takeNoticesFromOthers(QSqlDatabase &db)
{
    QStringList out;
    PGconn *conn = connectionOf(db);
    if (!conn || PQstatus(conn) != CONNECTION_OK || PQconsumeInput(conn) == 0)
        return out;
    const int self = PQbackendPID(conn);
    while (PGnotify *notice = PQnotifies(conn)) {
        const QString table = QString::fromUtf8(notice->extra);
        if (notice->be_pid != self && !out.contains(table))
            out << table;
        PQfreemem(notice);
    }
    return out;
}

namespace {

// What went wrong, from a result (or the connection when there is none).
DbError failureOf(PGconn *conn, const QString &target, PGresult *r)
{
    if (PQstatus(conn) != CONNECTION_OK)
        return connectFailure(target, QString::fromUtf8(PQerrorMessage(conn)));
    const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char *message = r ? PQresultErrorMessage(r) : PQerrorMessage(conn);
    return classify(QString::fromLatin1(state ? state : ""), QString::fromUtf8(message).trimmed(), false);
}

// Every result still to come read, so the connection is free again; the first failure kept.
std::optional<DbError> drainResults(PGconn *conn, const QString &target)
{
    std::optional<DbError> error;
    while (PGresult *r = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(r);
        if (!error && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            error = failureOf(conn, target, r);
        PQclear(r);
    }
    return error;
}
} // namespace

namespace {
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

bool replaceMarks(const QString &sql, qsizetype count, const std::function<bool(qsizetype n, QString *out)> &mark,
                  QString *out, QString *error);

// A select's answer handed to the caller; a refusal as the server's error.
bool answerOrFailure(PGconn *conn, Result result, const QString &target, bool *connectionLost, const TakeAnswer &take)
{
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        *connectionLost = PQstatus(conn) != CONNECTION_OK;
        throw failureOf(conn, target, result.get());
    }
    return take(result.get());
}

// A value's text and the type its literal has for the server: a whole number that fits four
// bytes is an integer, a larger one a bigint, one with a point or an exponent a numeric, a text
// of no type until the statement gives it one. False for a value only a literal carries.
bool paramOf(const QVariant &value, std::optional<QByteArray> *text, Oid *type, QString *refused)
{
    const QVariant v = serverValue(value, refused);
    if (!refused->isEmpty())
        return false;
    *type = 0;
    text->reset();
    if (v.isNull()) // NULL, of no type until the statement gives it one, as the literal
        return v.typeId() != QMetaType::QByteArray && v.typeId() < QMetaType::User;
    switch (v.typeId()) {
    case QMetaType::QString:
        *text = v.toString().toUtf8();
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort:
        *text = QByteArray::number(v.toLongLong());
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        *text = QByteArray::number(v.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return false;
        // as the driver writes it: the shortest text that reads back the same
        *text = QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
        break;
    }
    default:
        return false;
    }
    bool whole = false;
    const qlonglong n = (*text)->toLongLong(&whole);
    if (whole)
        *type = n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max() ? 23 : 20; // int4, int8
    else
        *type = 1700; // numeric
    return true;
}
} // namespace

bool readAll(QSqlDatabase &db, const QString &literalSql, const QString &target, bool *connectionLost, bool *ran,
             const TakeAnswer &take)
{
    *connectionLost = false;
    *ran = false;
    PGconn *conn = connectionOf(db);
    if (!conn)
        return false;
    *ran = true;
    return answerOrFailure(conn, Result(PQexec(conn, literalSql.toUtf8().constData()), &PQclear), target, connectionLost, take);
}

bool readPrepared(QSqlDatabase &db, PreparedReads &prepared, const QString &sql, const QVariantList &params, bool inTransaction,
                  const QString &target, bool *connectionLost, bool *ran, const TakeAnswer &take)
{
    *connectionLost = false;
    *ran = false;
    PGconn *conn = connectionOf(db);
    if (!conn || !preparable(sql))
        return false;
    const int count = int(params.size());
    const auto n = static_cast<std::size_t>(count);
    std::vector<std::optional<QByteArray>> texts(n);
    std::vector<Oid> types(n);
    std::vector<const char *> values(n);
    QString key = sql, refused;
    key += QLatin1Char('\x1f');
    for (int i = 0; i < count; ++i) {
        if (!paramOf(params.at(i), &texts[std::size_t(i)], &types[std::size_t(i)], &refused)) {
            if (!refused.isEmpty())
                throw DbError(DbError::MalformedSource, refused);
            return false;
        }
        values[std::size_t(i)] = texts[std::size_t(i)] ? texts[std::size_t(i)]->constData() : nullptr;
        key += QString::number(types[std::size_t(i)]) + QLatin1Char(',');
    }
    auto it = prepared.names.constFind(key);
    if (it == prepared.names.constEnd()) {
        QString numbered, error;
        if (!replaceMarks(
                sql, count, [](qsizetype mark, QString *to) { to->append(QLatin1Char('$') + QString::number(mark + 1)); return true; },
                &numbered, &error))
            throw DbError(DbError::MalformedSource, error);
        if (prepared.names.size() >= 512) {
            // Texts made from values would fill the server's memory: the oldest batch goes.
            for (const QByteArray &name : std::as_const(prepared.names))
                if (!name.isEmpty())
                    PQclear(PQexec(conn, QByteArray("DEALLOCATE " + name).constData()));
            prepared.names.clear();
        }
        // A text the server cannot prepare (a value whose type only its literal tells) must not
        // spoil a transaction under way: it is tried under a savepoint there.
        if (inTransaction)
            PQclear(PQexec(conn, "SAVEPOINT stockora_prepare"));
        const QByteArray name = "stockora_read_" + QByteArray::number(++prepared.made);
        Result made(PQprepare(conn, name.constData(), numbered.toUtf8().constData(), count, types.data()), &PQclear);
        const bool ok = made && PQresultStatus(made.get()) == PGRES_COMMAND_OK;
        if (PQstatus(conn) != CONNECTION_OK) {
            *connectionLost = true;
            throw failureOf(conn, target, made.get());
        }
        if (inTransaction)
            PQclear(PQexec(conn, ok ? "RELEASE SAVEPOINT stockora_prepare" : "ROLLBACK TO SAVEPOINT stockora_prepare"));
        it = prepared.names.insert(key, ok ? name : QByteArray());
    }
    if (it->isEmpty())
        return false; // the server would not prepare it: as a text with its literals
    Result result(PQexecPrepared(conn, it->constData(), count, values.data(), nullptr, nullptr, 0), &PQclear);
    if (result && PQresultStatus(result.get()) == PGRES_FATAL_ERROR && PQstatus(conn) == CONNECTION_OK) {
        // 0A000: a table under it changed its columns since; 26000: the session lost it. Either
        // way it is made again next time, and this time runs as a text with its literals.
        const char *state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
        const QByteArray code(state ? state : "");
        if (code == "0A000" || code == "26000") {
            if (code == "0A000")
                PQclear(PQexec(conn, QByteArray("DEALLOCATE " + *it).constData()));
            prepared.names.erase(it);
            return false;
        }
    }
    *ran = true;
    return answerOrFailure(conn, std::move(result), target, connectionLost, take);
}

namespace {
enum class Kind { Text, Bool, Int, Long, Double };

// How each column of an answer is read; nothing when one is of a type read only through the
// driver (bytes, dates and times).
std::optional<std::vector<Kind>> kindsOf(PGresult *r)
{
    const int columns = PQnfields(r);
    std::vector<Kind> kinds(std::size_t(std::max(0, columns)));
    for (int c = 0; c < columns; ++c) {
        switch (PQftype(r, c)) {
        case 16: kinds[std::size_t(c)] = Kind::Bool; break;        // bool
        case 21: case 23: kinds[std::size_t(c)] = Kind::Int; break; // int2, int4
        case 20: kinds[std::size_t(c)] = Kind::Long; break;         // int8
        case 700: case 701: case 1700: kinds[std::size_t(c)] = Kind::Double; break; // float4, float8, numeric
        case 17: case 1082: case 1083: case 1114: case 1184: case 1266: case 1186:
            return std::nullopt; // bytes, dates and times: as the driver reads them
        default: kinds[std::size_t(c)] = Kind::Text; break;         // text, varchar, citext, ...
        }
    }
    return kinds;
}

// A value as the driver gives it: bool, int, qlonglong, double (also for NUMERIC) or QString; a
// null of the column's type.
QVariant cellValue(PGresult *r, int row, int c, Kind kind)
{
    if (PQgetisnull(r, row, c)) {
        // made once and copied: a listing's empty values are many
        static const QVariant nulls[] = {QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<bool>()),
                                         QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<qlonglong>()),
                                         QVariant(QMetaType::fromType<double>())};
        return nulls[int(kind)];
    }
    const char *v = PQgetvalue(r, row, c);
    const int length = PQgetlength(r, row, c);
    switch (kind) {
    case Kind::Text: return QString::fromUtf8(v, length);
    case Kind::Bool: return v[0] == 't';
    case Kind::Int: return QByteArrayView(v, length).toInt();
    case Kind::Long: return QByteArrayView(v, length).toLongLong();
    case Kind::Double: return QByteArrayView(v, length).toDouble();
    }
    return {};
}

// A row of the answer read where it lies, value by value as asked: no QVariant made for a text
// or a number the listing reads as such.
class AnswerRow final : public RowView
{
public:
    AnswerRow(PGresult *r, const std::vector<Kind> &kinds)
        : m_r(r)
        , m_kinds(kinds)
    {
    }
    void moveTo(int row) { m_row = row; }
    int columns() const override { return int(m_kinds.size()); }
    bool isNull(int c) const override { return c < 0 || c >= columns() || PQgetisnull(m_r, m_row, c); }
    QString text(int c) const override
    {
        if (isNull(c))
            return QString();
        if (kind(c) == Kind::Text)
            return QString::fromUtf8(PQgetvalue(m_r, m_row, c), PQgetlength(m_r, m_row, c));
        return value(c).toString();
    }
    double number(int c) const override
    {
        if (isNull(c))
            return 0.0;
        switch (kind(c)) {
        case Kind::Int:
        case Kind::Long:
        case Kind::Double: return QByteArrayView(PQgetvalue(m_r, m_row, c), PQgetlength(m_r, m_row, c)).toDouble();
        default: return numberValue(value(c));
        }
    }
    qint64 whole(int c) const override
    {
        if (isNull(c))
            return 0;
        if (kind(c) == Kind::Int || kind(c) == Kind::Long)
            return QByteArrayView(PQgetvalue(m_r, m_row, c), PQgetlength(m_r, m_row, c)).toLongLong();
        return value(c).toLongLong();
    }
    QVariant value(int c) const override { return c < 0 || c >= columns() ? QVariant() : cellValue(m_r, m_row, c, kind(c)); }

private:
    Kind kind(int c) const { return m_kinds[std::size_t(c)]; }
    PGresult *m_r;
    const std::vector<Kind> &m_kinds;
    int m_row = 0;
};
} // namespace

std::optional<QList<QVariantList>> rowsOf(PGresult *r)
{
    const std::optional<std::vector<Kind>> kinds = kindsOf(r);
    if (!kinds)
        return std::nullopt;
    const int columns = PQnfields(r), count = PQntuples(r);
    QList<QVariantList> rows(count);
    QVariantList *out = rows.data();
    auto read = [&](int from, int to) {
        for (int row = from; row < to; ++row) {
            QVariantList values(columns);
            QVariant *cell = values.data();
            for (int c = 0; c < columns; ++c)
                cell[c] = cellValue(r, row, c, (*kinds)[std::size_t(c)]);
            out[row] = std::move(values);
        }
    };
    // A long answer (a year of orders) is turned into values on every core: the answer is only
    // read, each row is written by one of them, and the operator waits on the whole.
    constexpr qsizetype CellsForOne = 200000;
    const int parts = int(std::clamp<qsizetype>(qsizetype(count) * columns / CellsForOne, 1,
                                                std::max(1, QThread::idealThreadCount())));
    std::vector<std::future<void>> others;
    for (int p = 1; p < parts; ++p)
        others.push_back(std::async(std::launch::async, read, int(qint64(count) * p / parts), int(qint64(count) * (p + 1) / parts)));
    read(0, int(qint64(count) / parts));
    for (std::future<void> &f : others)
        f.get();
    return rows;
}

bool eachRowOf(PGresult *r, const std::function<void(const RowView &row)> &use)
{
    const std::optional<std::vector<Kind>> kinds = kindsOf(r);
    if (!kinds)
        return false;
    AnswerRow view(r, *kinds);
    for (int row = 0, count = PQntuples(r); row < count; ++row) {
        view.moveTo(row);
        use(view);
    }
    return true;
}

void execPolled(QSqlDatabase &db, const QString &target, const QString &statement, const std::function<bool()> &keepGoing)
{
    PGconn *conn = connectionOf(db);
    if (!conn)
        throw DbError(DbError::Other, QStringLiteral("The server's connection cannot run a long statement."));
    if (!PQsendQuery(conn, statement.toUtf8().constData()))
        throw failureOf(conn, target, nullptr);
    // Asked once at the start and then about ten times a second until the server answers.
    bool asked = false;
    for (;;) {
        if (!PQconsumeInput(conn))
            break; // the connection went: the results below say so
        if (!asked || PQisBusy(conn)) {
            asked = true;
            if (!keepGoing()) {
                if (PGcancel *cancel = PQgetCancel(conn)) {
                    char why[256];
                    PQcancel(cancel, why, int(sizeof why));
                    PQfreeCancel(cancel);
                }
                break; // the server ends the statement; its answer is read below
            }
        }
        if (!PQisBusy(conn))
            break;
#ifdef Q_OS_UNIX
        pollfd wait{PQsocket(conn), POLLIN, 0};
        ::poll(&wait, 1, 100);
#else
        QThread::msleep(20);
#endif
    }
    if (std::optional<DbError> error = drainResults(conn, target))
        throw *error;
}

void copyRowsIn(QSqlDatabase &db, const QString &target, const QString &statement, const std::function<bool(QByteArray &lines)> &next)
{
    PGconn *conn = connectionOf(db);
    if (!conn)
        throw DbError(DbError::Other, QStringLiteral("The server's connection cannot take rows in bulk."));
    auto failure = [&](PGresult *r) { return failureOf(conn, target, r); };
    auto finish = [&] { return drainResults(conn, target); };
    {
        std::unique_ptr<PGresult, decltype(&PQclear)> start(PQexec(conn, statement.toUtf8().constData()), &PQclear);
        if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN)
            throw failure(start.get());
    }
    QByteArray lines;
    bool more = true;
    while (more) {
        lines.clear();
        try {
            more = next(lines);
        } catch (...) {
            PQputCopyEnd(conn, "abandoned");
            finish();
            throw;
        }
        if (!lines.isEmpty() && PQputCopyData(conn, lines.constData(), int(lines.size())) != 1) {
            const DbError lost = failure(nullptr);
            finish();
            throw lost;
        }
    }
    if (PQputCopyEnd(conn, nullptr) != 1) {
        const DbError lost = failure(nullptr);
        finish();
        throw lost;
    }
    if (std::optional<DbError> error = finish())
        throw *error;
}

QVariant ReadResult::data(int i)
{
    const int row = at();
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).value(i) : QVariant();
}

bool ReadResult::isNull(int i)
{
    return data(i).isNull();
}

bool ReadResult::fetch(int i)
{
    if (i < 0 || i >= m_rows.size() || !*m_open) {
        setAt(QSql::AfterLastRow);
        return false;
    }
    setAt(i);
    return true;
}

namespace {
// The file's group_concat(x[, separator]) as the server's string_agg.
QString groupConcat(QString sql)
{
    static const QRegularExpression call(QStringLiteral(R"(\bgroup_concat\s*\()"), QRegularExpression::CaseInsensitiveOption);
    for (auto m = call.match(sql); m.hasMatch(); m = call.match(sql, m.capturedStart() + 1)) {
        const qsizetype open = m.capturedEnd();
        int depth = 0;
        qsizetype comma = -1, close = -1;
        bool quoted = false;
        for (qsizetype i = open; i < sql.size() && close < 0; ++i) {
            const QChar c = sql.at(i);
            if (c == QLatin1Char('\''))
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')') && depth-- == 0)
                close = i;
            else if (c == QLatin1Char(',') && depth == 0 && comma < 0)
                comma = i;
        }
        if (close < 0)
            break;
        const QString value = sql.mid(open, (comma < 0 ? close : comma) - open);
        const QString separator = comma < 0 ? QStringLiteral("','") : sql.mid(comma + 1, close - comma - 1);
        sql.replace(m.capturedStart(), close + 1 - m.capturedStart(),
                    QStringLiteral("string_agg(CAST(%1 AS TEXT), %2)").arg(value, separator));
    }
    return sql;
}
} // namespace

const QString &dialect(const QString &sql)
{
    static QMutex mutex;
    static QHash<QString, QString> made;
    QMutexLocker lock(&mutex);
    if (auto it = made.constFind(sql); it != made.constEnd())
        return *it;
    QString out = sql;
    static const std::pair<QRegularExpression, QString> rules[] = {
        // the columns compare without regard to case already
        {QRegularExpression(QStringLiteral(R"(\s+COLLATE\s+NOCASE\b)"), QRegularExpression::CaseInsensitiveOption), QString()},
        // an exact comparison of a case-insensitive column
        {QRegularExpression(QStringLiteral(R"(("[^"]+"|\b\w+)\s*=\s*\?\s+COLLATE\s+BINARY\b)"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("CAST(\\1 AS TEXT) = ?")},
        // the file's way of keeping a column out of its index choice
        {QRegularExpression(QStringLiteral(R"((\bAND\s+|\()\+(\w))"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("\\1\\2")},
        {QRegularExpression(QStringLiteral(R"(\bifnull\s*\()"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("coalesce(")},
        // the file's LIKE ignores the case of every column
        {QRegularExpression(QStringLiteral(R"(\bLIKE\b)"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("ILIKE")},
    };
    for (const auto &[pattern, replacement] : rules)
        out.replace(pattern, replacement);
    out = groupConcat(out);
    return *made.insert(sql, out);
}

namespace {

// The statement with each '?' outside quotes, dollar quotes and comments replaced by what
// mark(n) gives for the n-th one; false with the reason when there are not `count` of them or
// a second statement follows the first.
bool replaceMarks(const QString &sql, qsizetype count, const std::function<bool(qsizetype n, QString *out)> &mark,
                  QString *out, QString *error)
{
    out->clear();
    out->reserve(sql.size() + 16 * count);
    qsizetype next = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        qsizetype stop = -1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            stop = sql.indexOf(c, i + 1);
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            stop = sql.indexOf(QLatin1Char('\n'), i);
        } else if (c == QLatin1Char('$')) {
            static const QRegularExpression tag(QStringLiteral(R"(\$[A-Za-z_]*\$)"));
            const auto m = tag.match(sql, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                const qsizetype end = sql.indexOf(m.captured(), i + m.capturedLength());
                stop = end < 0 ? -1 : end + m.capturedLength() - 1;
            }
        } else if (c == QLatin1Char(';')) {
            // one statement a call, as on a file: nothing may follow it
            if (!QStringView(sql).mid(i + 1).trimmed().isEmpty()) {
                *error = QStringLiteral("Unable to execute multiple statements at a time");
                return false;
            }
            continue;
        }
        if (stop >= 0 || c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            if (stop < 0)
                stop = sql.size() - 1;
            out->append(QStringView(sql).mid(i, stop - i + 1));
            i = stop;
            continue;
        }
        if (c != QLatin1Char('?')) {
            out->append(c);
            continue;
        }
        if (next >= count) {
            *error = QStringLiteral("Parameter count mismatch");
            return false;
        }
        if (!mark(next++, out)) {
            if (error->isEmpty())
                *error = QStringLiteral("Parameter count mismatch");
            return false;
        }
    }
    if (next != count)
        *error = QStringLiteral("Parameter count mismatch");
    return next == count;
}

// An empty text that was never given is NULL, as the file stores it.
bool isNone(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull())
        || (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull());
}

} // namespace

QVariant serverValue(const QVariant &value, QString *refused)
{
    if (value.typeId() == QMetaType::Bool) // switches are -1/0 in every column
        return value.toBool() ? -1 : 0;
    if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0))) {
        *refused = QStringLiteral("The text holds a NUL character, which the database server cannot store.");
        return {};
    }
    return isNone(value) ? QVariant(value.metaType()) : value;
}

bool bindLiterals(const QString &sql, const QVariantList &params, const QSqlDriver &driver, QString *out, QString *error)
{
    // The values go in as literals the driver escapes for this connection.
    return replaceMarks(
        sql, params.size(),
        [&](qsizetype n, QString *to) {
            const QVariant v = serverValue(params.at(n), error);
            if (!error->isEmpty())
                return false;
            QSqlField field(QString(), v.metaType());
            field.setValue(v);
            QString literal = v.isNull() ? QStringLiteral("NULL") : driver.formatValue(field);
            if (!v.isNull() && v.typeId() == QMetaType::QByteArray) // bytes, not the text of their escape
                literal = QStringLiteral("CAST(%1 AS BYTEA)").arg(literal);
            // a negative number after a minus sign would read as a comment
            if (literal.startsWith(QLatin1Char('-')))
                to->append(QLatin1Char('(') + literal + QLatin1Char(')'));
            else
                to->append(literal);
            return true;
        },
        out, error);
}

bool typedMarks(const QString &sql, const QVariantList &params, QString *out, QString *error)
{
    return replaceMarks(
        sql, params.size(),
        [&](qsizetype n, QString *to) {
            const QVariant &v = params.at(n);
            to->append(v.typeId() == QMetaType::QByteArray && !v.isNull() ? QStringLiteral("CAST(? AS BYTEA)")
                                                                          : QStringLiteral("?"));
            return true;
        },
        out, error);
}

bool preparable(const QString &sql)
{
    // What the server prepares; anything else (transactions, settings, layout) runs as it is.
    static const QRegularExpression dml(QStringLiteral(R"(^\s*(SELECT|INSERT|UPDATE|DELETE|WITH)\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}

namespace {
// The server's words without its framing: "ERROR:  " before them, the code after them.
QString serverWords(const QString &raw)
{
    QString text = raw.trimmed();
    static const QRegularExpression code(QStringLiteral(R"(\s*\([0-9A-Z]{5}\)$)"));
    text.remove(code);
    // The message and its detail; the statement's text and the caret under it are not for
    // the operator.
    QStringList kept;
    const QStringList lines = text.split(QLatin1Char('\n'));
    static const QRegularExpression label(QStringLiteral(R"(^(ERROR|FATAL|DETAIL):\s+)"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (i > 0 && !line.startsWith(QLatin1String("DETAIL:")))
            continue;
        line.remove(label);
        if (!line.trimmed().isEmpty())
            kept << line.trimmed();
    }
    return kept.join(QLatin1Char('\n'));
}
} // namespace

DbError classify(const QString &sqlState, const QString &rawText, bool preparing)
{
    const QString text = serverWords(rawText);
    if (sqlState == QLatin1String("23505"))
        return DbError(DbError::DuplicateValue, text);
    // lock wait past the timeout, deadlock, serialisation failure, cancelled on timeout
    if (sqlState == QLatin1String("55P03") || sqlState == QLatin1String("40P01") || sqlState == QLatin1String("40001")
        || sqlState == QLatin1String("57014"))
        return DbError(DbError::Busy, QStringLiteral("Another workstation is using the database and did not let go of it in "
                                                     "time. Nothing was changed; try again in a moment.\n(%1)")
                                          .arg(text));
    if (sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") || sqlState == QLatin1String("57P02")
        || sqlState == QLatin1String("57P03"))
        return DbError(DbError::Unreachable, QStringLiteral("The database server cannot be reached. Nothing was changed; check "
                                                            "the network and the server, then try again.\n(%1)")
                                                 .arg(text));
    if (sqlState == QLatin1String("42501"))
        return DbError(DbError::Other, QStringLiteral("The database server refused the change: this login has no right to "
                                                      "it.\n(%1)")
                                           .arg(text));
    if (preparing || sqlState.startsWith(QLatin1String("42")))
        return DbError(DbError::MalformedSource, text);
    return DbError(DbError::Other, text);
}

DbError connectFailure(const QString &target, const QString &rawText)
{
    const QString libpqText = serverWords(rawText);
    const QString shown = displayTarget(target);
    static const QRegularExpression refused(QStringLiteral("password|authentication|does not exist|permission denied|no pg_hba|"
                                                           "role \"|definition of service"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (refused.match(libpqText).hasMatch())
        return DbError(DbError::Other, QStringLiteral("The database server refused the connection to %1. Check the "
                                                      "workstation's server setting, and the login in libpq's password "
                                                      "or service file.\n(%2)")
                                           .arg(shown, libpqText.trimmed()));
    return DbError(DbError::Unreachable, QStringLiteral("The database server %1 cannot be reached. Nothing was changed; "
                                                        "check the network and the server, then try again.\n(%2)")
                                             .arg(shown, libpqText.trimmed()));
}


} // namespace server
} // namespace stockora
