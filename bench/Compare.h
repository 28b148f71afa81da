#pragma once
// The program's own code path against the same SQL through the plain sqlite3 C API, each raw
// statement prepared once. Both run alternately, call by call, in one benchmark; each is timed
// on its own, and the figures come out as counters and, at the end, as one table.
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <string>

namespace stockora {
class Database;
}

namespace stockora::bench {

// A connection of its own to the same file, with its statements prepared once.
class Raw
{
public:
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

private:
    sqlite3 *m_db = nullptr;
    std::map<std::string, sqlite3_stmt *> m_statements;
};

// One row of the table: the program's call and the raw SQL alternate; i counts the calls.
void compare(benchmark::State &state, const std::string &operation, Database &program, Raw &raw,
             const std::function<void(int i)> &programCall, const std::function<void(int i)> &rawCall);

// The table of every comparison run so far, as Markdown.
void printTable();

} // namespace stockora::bench
