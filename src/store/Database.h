#pragma once
#include "store/DbTypes.h"
#include "store/RowView.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>

#include <QSqlQuery>
#include <QSqlRecord>

namespace stockora {

class SqlEngine;

// One open database: a file in shared mode that several workstations may have open at once,
// or a database on a PostgreSQL server, each an engine of its own beneath (FileEngine,
// ServerEngine). A writer that finds a row or the file locked waits up to busyTimeoutMs
// before it fails. Callers write the file's SQL and get the file's names back, whichever
// engine is at work.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    using Engine = EngineKind;
    using ObjectInfo = stockora::ObjectInfo;
    using WriteMark = stockora::WriteMark;

    // Opens an existing file (never creates one), or connects to a server when the target is
    // a server target. Throws DbError on failure.
    // -1: the program's busy timeout (defaultBusyTimeoutMs()).
    void open(const QString &target, int busyTimeoutMs = -1);
    Engine engine() const;
    bool onServer() const { return engine() == Engine::Server; }

    // A server target is "postgresql:" followed by what the workstation's setting names: a
    // libpq connection string ("host=... dbname=..."), a URI, or a service name of libpq's
    // service file. Anything else is a file path.
    static bool isServerTarget(const QString &target);
    // The target for a setting as the operator typed it (empty: none).
    static QString serverTarget(const QString &setting);
    // The target as messages show it, without a password should one have been given.
    static QString displayTarget(const QString &target);
    // The parameters libpq is given for a target, in its keyword form.
    static QString connectionKeywords(const QString &target);
    // How long a workstation waits for another one's lock before it gives up: 8 seconds.
    // Tests shorten it to see a lock held throughout without waiting long.
    static int defaultBusyTimeoutMs();
    static void setDefaultBusyTimeoutMs(int ms);
    // Told when a statement starts waiting for another workstation's lock (true) and when
    // that statement is done (false): the interface shows a busy pointer meanwhile.
    static void setWaitingNotifier(std::function<void(bool waiting)> notifier);
    // Called about ten times a second for as long as a statement waits: the interface keeps
    // its windows drawn meanwhile (it must not use the database from there, nor take input).
    static void setWaitingTick(std::function<void()> tick);
    void close();
    // Switches a file of ours that another tool left in WAL mode back to a rollback journal.
    void useRollbackJournal();
    bool isOpen() const;
    QString path() const;
    QSqlDatabase &handle();

    // Runs a statement with bound values; returns the active query for selects.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});
    // Every row of a select, each as its values in column order: what a listing keeps anyway,
    // read without a second copy (a server's rows are handed over as they were read).
    QList<QVariantList> selectRows(const QString &sql, const QVariantList &params = {});
    // Every row of a select handed to `use` in turn, its values read as `use` asks for them
    // (see RowView): for listings that turn rows into their own records. The row is valid only
    // during the call; what `use` throws reaches the caller.
    void eachRow(const QString &sql, const QVariantList &params, const std::function<void(const RowView &row)> &use);
    // On a server: rows into the table's columns in bulk (COPY), inside the open transaction.
    // `next` appends the next rows to its buffer as lines of COPY's text format (fields apart
    // by tabs, \N for none, backslash, tab and line breaks written \\, \t, \n, \r) and returns
    // false once none are left; what it throws abandons the copy and reaches the caller.
    // Throws DbError on a file, or when the server refuses a row.
    void copyRowsIn(const QString &table, const QStringList &columns, const std::function<bool(QByteArray &lines)> &next);
    // A statement that may run for seconds (an index made on a large table), in the program's SQL
    // without values: keepGoing is called while it runs (on a server at the start and about ten
    // times a second) and false stops it, which then fails with DbError. On a file it runs as
    // exec() does.
    void execLong(const QString &sql, const std::function<bool()> &keepGoing);
    // A text as a field of those lines: backslash, tab and line breaks written out.
    static void appendCopyText(QByteArray &lines, const char *text, qsizetype size);
    // Runs an INSERT and returns the new row's key (its counter, or the row number where the
    // table has none).
    qint64 insert(const QString &sql, const QVariantList &params, const QString &keyColumn);
    // Takes the next number of a table's counter without writing a row: the row is inserted
    // with it later, and a program that ends before that leaves a gap in the numbers, never a
    // row. Throws DbError.
    qint64 reserveKey(const QString &table, const QString &keyColumn);
    // The column that numbers a table's rows in table order: SQLite's rowid in a file (the
    // counter where there is one), the counter or the explicit row-number column on a server.
    QString rowKey(const QString &table);
    // Appended to a SELECT whose rows a transaction reads to write them back: the server locks
    // them until the commit; a file is locked whole by the transaction already.
    QString forUpdate() const;
    // The layout version of the open database.
    int schemaVersion();
    // The name of a result column as the layout spells it (a server gives lower case).
    QString fieldName(const QSqlRecord &record, int i) const;
    // Appends `rows` rows in one INSERT of the file's SQL (its values `rows` groups apart)
    // and returns their keys, rising in the order of the rows. Call it inside a transaction.
    QList<qint64> insertRows(const QString &sql, const QVariantList &values, int rows, const QString &keyColumn);
    // Reads a select's rows one at a time through `next` (false after the last), as the
    // engine reads a long result best; `use` runs while they can be read, and what it throws
    // ends the reading and reaches the caller.
    using NextRow = std::function<bool(QVariantList &row)>;
    void readRows(const QString &sql, const QVariantList &params, const std::function<void(const NextRow &next)> &use);
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    // What the file holds, read once per name and kept: every lookup the operator triggers
    // opens a data source, and asking the engine each time would cost more than the lookup.
    const ObjectInfo &objectInfo(const QString &name);
    // Forget what was read (another workstation may have changed the saved queries), and the
    // statements prepared against it.
    void forgetSchema();

    bool hasTable(const QString &name);
    bool hasView(const QString &name);
    QStringList columns(const QString &tableOrView);
    // Declared column types, upper case, in column order.
    QStringList columnTypes(const QString &tableOrView);

    // Saved queries (views). The name is quoted as an identifier; the SQL is taken as it is,
    // so callers build it from literals they quoted with quoteLiteral().
    void createView(const QString &name, const QString &selectSql);
    void dropView(const QString &name);
    QString quoteIdentifier(const QString &name) const;
    static QString quoteLiteral(const QString &text);

    // Why this database cannot be copied as a file to another folder (it is on a server);
    // empty when it can.
    QString whyNoFileCopy() const;

    // Several rows land together or not at all. Nested calls join the outer transaction.
    void transaction(const std::function<void()> &work);
    bool inTransaction() const { return m_txDepth > 0; }

    // Moves on with every row written through this connection: a row read ahead of time is
    // used only while it stands still. (Checking other workstations' commits as well would
    // take the file's lock once more for every lookup.)
    WriteMark writeMark();

    // What other workstations (other connections) changed since the last call: the tables
    // they wrote, in lower case, or "*" when only that something changed is known (a file
    // says no more). Never waits: empty when nothing changed, inside a transaction, or when
    // the database cannot be asked just now (another workstation committing), so it is simply
    // asked again later; *unknown is set when it is worth asking again soon). Changes count
    // from the opening of the database on.
    QStringList changesByOthers(bool *unknown = nullptr);

    // The stock history: the database itself writes one StockMoves row for every change of an
    // item's InStock, in the change's own transaction, whatever path made it (on a file through
    // triggers of this connection, on a server through the layout's trigger). Who and where
    // are told once for the connection; why (one of the fixed reasons) and the order or invoice
    // it belongs to before the change, best through StockMoveReason. Throws DbError.
    void setStockMoveOrigin(const QString &user, const QString &workstation);
    void setStockMoveReason(const QString &reason, const QString &document = QString());
    // Whether changes of stock are traced here (a database of an older layout is not).
    bool tracesStock() const { return m_tracesStock; }

private:
    SqlEngine &engineOrThrow();
    void installStockMoves();

    std::unique_ptr<SqlEngine> m_engine;
    QSqlDatabase m_none; // the handle while nothing is open
    int m_txDepth = 0;
    int m_busyTimeoutMs = 8000;
    QHash<QString, ObjectInfo> m_objects;
    bool m_tracesStock = false;
};

// Why the stock changes made while it lives change; the reason goes back to none after.
class StockMoveReason
{
public:
    StockMoveReason(Database &db, const QString &reason, const QString &document = QString());
    ~StockMoveReason();
    StockMoveReason(const StockMoveReason &) = delete;
    StockMoveReason &operator=(const StockMoveReason &) = delete;

private:
    Database &m_db;
};

} // namespace stockora
