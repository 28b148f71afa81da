#pragma once
// What a PostgreSQL server needs that a file does not: the program's SQL in the server's
// dialect, its error codes in the callers' classes, and what it holds read from its catalogue.
#include "store/DbTypes.h"

class QSqlDriver;

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

struct pg_result;

namespace stockora {
class RowView;
}

namespace stockora::server {

// A server target is "postgresql:" followed by what the workstation's setting names: a
// libpq connection string ("host=... dbname=..."), a URI, or a service name of libpq's
// service file. Anything else is a file path.
bool isTarget(const QString &target);
// The target for a setting as the operator typed it (empty: none).
QString targetFor(const QString &setting);
// The parameters libpq is given for a target, in its keyword form.
QString connectionKeywords(const QString &target);
// The target as messages show it, without a password should one have been given.
QString displayTarget(const QString &target);

// A statement's rows read whole as they arrive: the connection is free for the next statement
// at once (the driver keeps one running result a connection), and a query kept by a caller
// reads on after the connection closed.
class ReadResult : public QSqlResult
{
public:
    // Reads nothing more once *connectionOpen turns false, as a file's statement would.
    ReadResult(const QSqlDriver *driver, QSqlQuery &query, std::shared_ptr<const bool> connectionOpen);
    // The rows read, handed over once (the result holds none afterwards).
    QList<QVariantList> takeRows() { return std::exchange(m_rows, {}); }

protected:
    QVariant data(int i) override;
    bool isNull(int i) override;
    bool reset(const QString &) override { return false; }
    bool fetch(int i) override;
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(int(m_rows.size()) - 1); }
    int size() override { return int(m_rows.size()); }
    int numRowsAffected() override { return m_affected; }
    QSqlRecord record() const override { return m_record; }

private:
    QSqlRecord m_record;
    QList<QVariantList> m_rows;
    int m_affected = -1;
    std::shared_ptr<const bool> m_open;
};

// A select run straight on the driver's connection, its answer held by libpq and handed to
// `take` (a listing of tens of thousands of rows reads in half the time the driver's value by
// value reading takes). `take` returns false when a column is of a type read only through the
// driver. Each returns whether the answer was taken, *ran whether the statement ran; throws
// DbError when the server refuses it.
using TakeAnswer = std::function<bool(pg_result *answer)>;
bool readAll(QSqlDatabase &db, const QString &literalSql, const QString &target, bool *connectionLost, bool *ran,
             const TakeAnswer &take);

// The statements a connection has prepared for readPrepared(), by text and the types of its
// values; an empty name for a text the server would not prepare. Emptied when the connection
// is made again (the server forgets them with the session).
struct PreparedReads
{
    QHash<QString, QByteArray> names;
    int made = 0;
    // Texts whose answer has a column read only through the driver: straight there next time.
    QSet<QString> throughDriver;
};
// As readAll(), with the statement prepared once on the server and its values sent apart from
// the text, typed as their literals would be (so the server plans it as it would the text with
// the literals written in). Not run when a value is of a kind only a literal carries (bytes,
// dates) or the server will not prepare the text. `sql` is in the server's dialect, '?' marks.
bool readPrepared(QSqlDatabase &db, PreparedReads &prepared, const QString &sql, const QVariantList &params, bool inTransaction,
                  const QString &target, bool *connectionLost, bool *ran, const TakeAnswer &take);

// An answer's rows as the driver gives its values: bool, int, qlonglong, double (also for
// NUMERIC) and QString; nothing when a column is of a type read only through the driver.
std::optional<QList<QVariantList>> rowsOf(pg_result *answer);
// Each row of an answer handed over where it lies; false as for rowsOf().
bool eachRowOf(pg_result *answer, const std::function<void(const RowView &row)> &use);

// Rows into a table by COPY on the driver's connection, inside the transaction it has open (a
// bulk load without a statement per row). `next` appends the next rows to its buffer as lines
// of COPY's text format and returns false once none are left; whatever it throws abandons the
// copy (the transaction is then the caller's to roll back) and goes on to the caller. Throws
// DbError when the server refuses a row.
void copyRowsIn(QSqlDatabase &db, const QString &target, const QString &statement, const std::function<bool(QByteArray &lines)> &next);

// A statement that may run for seconds (an index made on a large table) run on the driver's
// connection: keepGoing is called at the start and about ten times a second until the server
// answers; false asks the server to cancel the statement (which then fails with the server's
// text). Throws DbError when the statement fails.
void execPolled(QSqlDatabase &db, const QString &target, const QString &statement, const std::function<bool()> &keepGoing);

// The program's SQL as the server reads it (made once per text and kept).
const QString &dialect(const QString &sql);
// The statement with its '?' marks replaced by the values as literals the driver escapes;
// false, with the reason, when the marks and the values do not pair up, when more than one
// statement is given, or a value cannot be stored.
bool bindLiterals(const QString &sql, const QVariantList &params, const QSqlDriver &driver, QString *out, QString *error);
// A value as the server takes it: switches as -1/0, an empty text never given as NULL; a text
// holding NUL is refused (the reason in *refused).
QVariant serverValue(const QVariant &value, QString *refused);
// The statement with its marks kept, those taking bytes cast to bytes; false as for
// bindLiterals().
bool typedMarks(const QString &sql, const QVariantList &params, QString *out, QString *error);
// Whether the server prepares the statement (it holds rows to read or write).
bool preparable(const QString &sql);
DbError classify(const QString &sqlState, const QString &text, bool preparing);
// A failure to connect, in words an operator can act on.
DbError connectFailure(const QString &target, const QString &libpqText);

// The channel the database's own triggers tell other sessions on, with the changed table's
// name (lower case) as the notice.
inline constexpr const char *ChangesChannel = "stockora_changes";
// libpq's connection under the driver, as an opaque mark (a new one after a reconnect), or null.
const void *connectionMark(QSqlDatabase &db);
// The notices that other sessions sent since the last call, each once, read without waiting
// from what the connection has already received.
QStringList takeNoticesFromOthers(QSqlDatabase &db);

} // namespace stockora::server
