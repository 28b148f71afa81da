#pragma once
// The program's own code path against the same SQL through the engine's plain C API, each raw
// statement prepared once: sqlite3 on a file, libpq on a PostgreSQL server. Both run
// alternately, call by call, in one benchmark; each is timed on its own, and the figures come
// out as counters and, at the end, as one table.
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace stockora {
class Database;
}

namespace stockora::bench {

// A connection of its own to the same file, with its statements prepared once.
class Raw
{
public:
    static constexpr bool Server = false;
    explicit Raw(const QString &path);
    ~Raw();
    Raw(const Raw &) = delete;
    Raw &operator=(const Raw &) = delete;

    // The statement for the text, reset and with its bindings cleared.
    sqlite3_stmt *operator()(const char *sql);
    sqlite3 *handle() const { return m_db; }

    // Binds the values in order (integers, doubles, UTF-8 texts, nullptr for NULL).
    static void bind(sqlite3_stmt *st, int i, sqlite3_int64 v) { sqlite3_bind_int64(st, i, v); }
    static void bind(sqlite3_stmt *st, int i, int v) { sqlite3_bind_int64(st, i, v); }
    static void bind(sqlite3_stmt *st, int i, double v) { sqlite3_bind_double(st, i, v); }
    static void bind(sqlite3_stmt *st, int i, const char *v)
    {
        if (v)
            sqlite3_bind_text(st, i, v, -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(st, i);
    }
    static void bind(sqlite3_stmt *st, int i, const std::string &v) { sqlite3_bind_text(st, i, v.data(), int(v.size()), SQLITE_TRANSIENT); }
    template<typename... Args>
    sqlite3_stmt *run(const char *sql, const Args &...args)
    {
        sqlite3_stmt *st = (*this)(sql);
        int i = 0;
        (bind(st, ++i, args), ...);
        return st;
    }
    // Steps to the end, reading every column of every row as the program would need it
    // (texts as pointer and length, numbers as numbers); returns the rows.
    static int drain(sqlite3_stmt *st);
    // Runs a statement that returns no rows.
    void exec(const char *sql);
    // Runs the statement with the values and reads every row; returns the rows.
    template<typename... Args>
    int query(const char *sql, const Args &...args)
    {
        return drain(run(sql, args...));
    }

private:
    sqlite3 *m_db = nullptr;
    std::map<std::string, sqlite3_stmt *> m_statements;
};

// A libpq connection of its own to the same server database. The SQL is the file's, read in
// the server's dialect as the program reads it, each text prepared once on the server; the
// values go as text, as psql would send them.
class PgRaw
{
public:
    static constexpr bool Server = true;
    // A server target as Database::open() takes it.
    explicit PgRaw(const QString &target);
    ~PgRaw();
    PgRaw(const PgRaw &) = delete;
    PgRaw &operator=(const PgRaw &) = delete;
    PGconn *handle() const { return m_conn; }

    // The rows of one run, read whole as libpq delivers them.
    class Result
    {
    public:
        explicit Result(PGresult *r)
            : m_r(r)
        {
        }
        ~Result() { PQclear(m_r); }
        Result(const Result &) = delete;
        Result &operator=(const Result &) = delete;
        int rows() const { return PQntuples(m_r); }
        const char *text(int row, int column) const { return PQgetvalue(m_r, row, column); }
        double number(int row, int column) const { return std::atof(text(row, column)); }
        // Every value of every row as the program would need it; returns the rows.
        int drain() const;

    private:
        PGresult *m_r;
    };

    template<typename... Args>
    Result run(const char *sql, const Args &...args)
    {
        std::vector<std::string> values;
        std::vector<bool> nulls;
        (add(values, nulls, args), ...);
        return runWith(sql, values, nulls);
    }
    template<typename... Args>
    int query(const char *sql, const Args &...args)
    {
        return run(sql, args...).drain();
    }
    // A statement without values, sent as it is (BEGIN, COMMIT).
    void exec(const char *sql);

private:
    static void add(std::vector<std::string> &v, std::vector<bool> &n, long long x) { v.push_back(std::to_string(x)); n.push_back(false); }
    static void add(std::vector<std::string> &v, std::vector<bool> &n, int x) { v.push_back(std::to_string(x)); n.push_back(false); }
    static void add(std::vector<std::string> &v, std::vector<bool> &n, double x);
    static void add(std::vector<std::string> &v, std::vector<bool> &n, const char *x)
    {
        v.push_back(x ? x : "");
        n.push_back(!x);
    }
    static void add(std::vector<std::string> &v, std::vector<bool> &n, const std::string &x) { v.push_back(x); n.push_back(false); }
    Result runWith(const char *sql, const std::vector<std::string> &values, const std::vector<bool> &nulls);

    PGconn *m_conn = nullptr;
    std::map<std::string, std::string> m_prepared; // the file's text -> the statement's name
};

// The engine a benchmark runs on, from "--engine file|postgres|both" (taken out of argv, so
// that the benchmark library does not see it). Exits with the usage on anything else.
enum class Engine { File, Postgres };
std::vector<Engine> enginesFromArguments(int *argc, char **argv);
const char *engineName(Engine engine);

// One row of the table: the program's call and the raw SQL alternate; i counts the calls.
void compare(benchmark::State &state, const std::string &operation, Database &program, Raw &raw,
             const std::function<void(int i)> &programCall, const std::function<void(int i)> &rawCall);
void compare(benchmark::State &state, const std::string &operation, Database &program, PgRaw &raw,
             const std::function<void(int i)> &programCall, const std::function<void(int i)> &rawCall);

// The program's call against the raw one on whichever engine the fixture holds (f.pg on a
// server, f.raw on a file); rawCall(raw, i) is written once for either raw connection.
template<typename Fixture, typename RawCall>
void compareOn(benchmark::State &state, Fixture &f, const std::string &operation,
               const std::function<void(int)> &programCall, RawCall rawCall)
{
    if (f.pg)
        compare(state, operation, f.db, *f.pg, programCall, [&](int i) { rawCall(*f.pg, i); });
    else
        compare(state, operation, f.db, *f.raw, programCall, [&](int i) { rawCall(*f.raw, i); });
}

// A row of the table for a comparison timed by the benchmark itself (statement counts below
// zero are not shown).
void addTableRow(const std::string &engine, const std::string &operation, long long size, double programUs, double rawUs,
                 int programStatements, int rawStatements);
// The table of every comparison run so far, as Markdown.
void printTable();

// Registers a benchmark once per engine asked for, one after the other, so that their rows
// stand side by side, at every size given.
void registerOnEngines(const std::string &name, const std::function<void(benchmark::State &, Engine)> &body,
                       const std::vector<Engine> &engines, const std::vector<int> &sizes, benchmark::TimeUnit unit,
                       int fileIterations, int serverIterations);

// Runs what was registered, prints the table, lets `release` close what holds connections
// and drops the server samples; the program's exit code.
int runAndReport(int *argc, char **argv, const std::function<void()> &release);

} // namespace stockora::bench
