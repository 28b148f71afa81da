#include "Compare.h"

#include "store/Database.h"

#include <QSqlDriver>
#include <QVariant>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace stockora::bench {

Raw::Raw(const QString &path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    sqlite3_busy_timeout(m_db, 8000);
}

Raw::~Raw()
{
    for (auto &[sql, st] : m_statements)
        sqlite3_finalize(st);
    sqlite3_close(m_db);
}

sqlite3_stmt *Raw::operator()(const char *sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + ": " + sql);
        it = m_statements.emplace(sql, st).first;
    }
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
}

int Raw::drain(sqlite3_stmt *st)
{
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
            case SQLITE_NULL: break;
            default:
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
            }
        }
    }
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st)));
    sqlite3_reset(st);
    return rows;
}

void Raw::exec(const char *sql)
{
    drain((*this)(sql));
}

namespace {

struct Row
{
    std::string operation;
    long long size;
    double programUs, rawUs;
    int programStatements, rawStatements;
};
std::vector<Row> table;

int traceCount(unsigned, void *counter, void *, void *)
{
    ++*static_cast<int *>(counter);
    return 0;
}

// How many statements one call sends to the engine.
int statementsOf(sqlite3 *db, const std::function<void(int)> &call)
{
    int count = 0;
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traceCount, &count);
    call(1);
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return count;
}

sqlite3 *nativeOf(Database &db)
{
    const QVariant v = db.handle().driver()->handle();
    return *static_cast<sqlite3 *const *>(v.constData());
}

} // namespace

void compare(benchmark::State &state, const std::string &operation, Database &program, Raw &raw,
             const std::function<void(int)> &programCall, const std::function<void(int)> &rawCall)
{
    using Clock = std::chrono::steady_clock;
    // Once untimed (first statements, schema read), then counted, then timed from call 2 on.
    programCall(0);
    rawCall(0);
    const int programStatements = statementsOf(nativeOf(program), programCall);
    const int rawStatements = statementsOf(raw.handle(), rawCall);
    double programNs = 0, rawNs = 0;
    long long calls = 0;
    int i = 2;
    for (auto _ : state) {
        // Turn about, so that neither always finds the pages the other just read.
        for (int turn = 0; turn < 2; ++turn) {
            const bool programNow = (turn == 0) == (i % 2 == 0);
            const auto start = Clock::now();
            if (programNow)
                programCall(i);
            else
                rawCall(i);
            const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
            (programNow ? programNs : rawNs) += ns;
        }
        ++calls;
        ++i;
    }
    if (calls == 0)
        return;
    const double p = programNs / 1000.0 / double(calls), r = rawNs / 1000.0 / double(calls);
    state.counters["program_us"] = p;
    state.counters["raw_us"] = r;
    state.counters["ratio"] = r > 0 ? p / r : 0;
    state.counters["stmts_program"] = programStatements;
    state.counters["stmts_raw"] = rawStatements;
    state.SetLabel(operation);
    table.push_back({operation, state.range(0), p, r, programStatements, rawStatements});
}

void printTable()
{
    std::printf("\n| operation | size | program | raw | ratio | statements program/raw |\n|---|---:|---:|---:|---:|---:|\n");
    for (const Row &row : table) {
        auto fmt = [](double us) {
            char buf[32];
            if (us >= 1000)
                std::snprintf(buf, sizeof buf, "%.2f ms", us / 1000.0);
            else
                std::snprintf(buf, sizeof buf, "%.1f µs", us);
            return std::string(buf);
        };
        std::printf("| %s | %lld | %s | %s | %.2f | %d/%d |\n", row.operation.c_str(), row.size, fmt(row.programUs).c_str(),
                    fmt(row.rawUs).c_str(), row.rawUs > 0 ? row.programUs / row.rawUs : 0.0, row.programStatements,
                    row.rawStatements);
    }
    std::fflush(stdout);
}

} // namespace stockora::bench
