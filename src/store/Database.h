#pragma once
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

namespace stockora {

// The failures callers tell apart. Everything else is shown with the engine's own text.
class DbError : public std::runtime_error
{
public:
    enum Kind {
        NoCurrentRow,      // reading or writing a row of an empty result, or past its end
        MalformedSource,   // a record source the engine cannot prepare
        DuplicateValue,    // an update that would repeat a unique value
        Busy,              // another workstation held the lock past the busy timeout
        Other,
    };
    DbError(Kind kind, const QString &text);
    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }

private:
    Kind m_kind;
    QString m_text;
};

// One open database file in shared mode: several workstations may have it open at once.
// A writer that finds the file locked waits up to busyTimeoutMs before it fails.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file (never creates one). Throws DbError on failure.
    // -1: the program's busy timeout (defaultBusyTimeoutMs()).
    void open(const QString &path, int busyTimeoutMs = -1);
    // How long a workstation waits for another one's lock before it gives up: 8 seconds.
    // Tests shorten it to see a lock held throughout without waiting long.
    static int defaultBusyTimeoutMs();
    static void setDefaultBusyTimeoutMs(int ms);
    // Told when a statement starts waiting for another workstation's lock (true) and when
    // that statement is done (false): the interface shows a busy pointer meanwhile.
    static void setWaitingNotifier(std::function<void(bool waiting)> notifier);
    void close();
    // Switches a file of ours that another tool left in WAL mode back to a rollback journal.
    void useRollbackJournal();
    bool isOpen() const;
    QString path() const { return m_path; }
    QSqlDatabase &handle() { return m_db; }

    // Runs a statement with bound values; returns the active query for selects.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    // What the file holds, read once per name and kept: every lookup the operator triggers
    // opens a data source, and asking the engine each time would cost more than the lookup.
    struct ObjectInfo {
        enum Kind { Missing, Table, View } kind = Missing;
        QStringList columns;
        QStringList types; // declared types, upper case
    };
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

    // Several rows land together or not at all. Nested calls join the outer transaction.
    void transaction(const std::function<void()> &work);
    bool inTransaction() const { return m_txDepth > 0; }

    // Moves on with every row written through this connection: a row read ahead of time is
    // used only while it stands still. (Checking other workstations' commits as well would
    // take the file's lock once more for every lookup.)
    struct WriteMark {
        qint64 ownChanges = -1;
        bool operator==(const WriteMark &) const = default;
    };
    WriteMark writeMark();

    // Translates an engine failure into the caller's classes.
    static DbError classify(const QSqlError &error, bool preparing);

    struct StatementCache;

private:
    static int busyWait(void *self, int count);
    void endWaiting();
    QSqlQuery execGeneric(const QString &sql, const QVariantList &params);

    QSqlDatabase m_db;
    QString m_connection;
    QString m_path;
    int m_txDepth = 0;
    int m_busyTimeoutMs = 8000;
    bool m_waiting = false;
    qint64 m_waitStartedMs = 0;
    QHash<QString, ObjectInfo> m_objects;
    // Statements prepared once per SQL text and kept while the file is open (SQLite files only).
    std::shared_ptr<StatementCache> m_statements;
};

} // namespace stockora
