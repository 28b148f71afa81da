/*
 * Times the program's own database calls against the same SQL sent through the engine's plain C
 * API. On a file this goes through sqlite3 with a cached `sqlite3_stmt` per text; on a server it
 * goes through libpq with one named prepared statement per text. `compareCounted` warms both sides
 * up and counts the statements each sends with the engine's trace. It then times them in
 * alternating order inside the benchmark loop, writes per-call means as counters and adds a row to
 * the file-wide `table`. `printTable` prints that table once `runAndReport` has run every
 * registered benchmark.
 */
#include "Compare.h"
#include "SampleDatabase.h"

#include "store/Database.h"
#include "store/Server.h"

#include <QSqlDriver>
#include <QVariant>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace stockora::bench {

Raw::Raw(const QString &path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    // A write lock held by another connection makes calls wait up to 8000 ms before they fail with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 8000);
}

Raw::~Raw()
{
    // Every cached statement is finalized before the close, since sqlite3_close refuses to close a
    // connection that still has unfinalized statements.
    for (auto &[sql, st] : m_statements)
        sqlite3_finalize(st);
    sqlite3_close(m_db);
}

sqlite3_stmt *Raw::operator()(const char *sql)
{
    // The cache is keyed by the SQL text, so each distinct text is prepared once per connection
    // and reused on every later call.
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + ": " + sql);
        it = m_statements.emplace(sql, st).first;
    }
    // Resetting and clearing here means a reused statement never carries the previous run's
    // position or values into the new run.
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
}

int Raw::drain(sqlite3_stmt *st)
{
    int rows = 0;
    int rc;
    // Each column is read with the accessor for its storage type, and the values go through
    // DoNotOptimize so the reads are not dropped from the timed work.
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
    // Any result other than SQLITE_DONE ends the loop as an error, for example SQLITE_BUSY after
    // the busy timeout.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st)));
    // The reset ends the finished statement's run at once rather than on its next use.
    sqlite3_reset(st);
    return rows;
}

void Raw::exec(const char *sql)
{
    drain((*this)(sql));
}

PgRaw::PgRaw(const QString &target)
{
    m_conn = PQconnectdb(Database::connectionKeywords(target).toUtf8().constData());
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(m_conn));
    // The empty notice processor keeps server notices off stderr during the benchmarks.
    PQsetNoticeProcessor(m_conn, [](void *, const char *) {}, nullptr);
}

PgRaw::~PgRaw()
{
    PQfinish(m_conn);
}

void PgRaw::add(std::vector<std::string> &v, std::vector<bool> &n, double x)
{
    char buf[32];
    // Shortest text that reads back as the same double; a whole number without a point, so
    // that it also fits an integer column.
    std::snprintf(buf, sizeof buf, "%.17g", x);
    v.push_back(buf);
    n.push_back(false);
}

PgRaw::Result PgRaw::runWith(const char *sql, const std::vector<std::string> &values, const std::vector<bool> &nulls)
{
    // The cache is keyed by the text as callers pass it, before the dialect conversion, so the
    // conversion and PQprepare run once per text.
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        // The program's dialect, then the server's numbered marks for the file's '?'.
        const QString text = server::dialect(QString::fromUtf8(sql));
        // Only a '?' outside single or double quotes becomes a numbered mark. For example, "a = ?
        // AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2".
        QString numbered;
        int mark = 0;
        QChar quote;
        for (const QChar c : text) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('?')) {
                numbered += QLatin1Char('$') + QString::number(++mark);
                continue;
            }
            numbered += c;
        }
        // The statement names are s0, s1 and so on, taken from the cache size. Nothing is removed
        // from the cache, so each name is new on this connection.
        const std::string name = "s" + std::to_string(m_prepared.size());
        // With no parameter types given, the server infers each parameter's type from its place in
        // the statement.
        PGresult *r = PQprepare(m_conn, name.c_str(), numbered.toUtf8().constData(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            throw std::runtime_error(std::string(PQerrorMessage(m_conn)) + ": " + numbered.toStdString());
        it = m_prepared.emplace(sql, name).first;
    }
    // A null pointer in the value array is libpq's way of sending SQL NULL; `nulls` runs parallel
    // to `values`.
    std::vector<const char *> pointers(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        pointers[i] = nulls[i] ? nullptr : values[i].c_str();
    // All values go as text and the result comes back in text format.
    PGresult *r = PQexecPrepared(m_conn, it->second.c_str(), int(values.size()), pointers.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const std::string text = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(text + ": " + sql);
    }
    // The Result takes over the PGresult and clears it when it is destroyed.
    return Result(r);
}

int PgRaw::Result::drain() const
{
    const int rows = PQntuples(m_r), columns = PQnfields(m_r);
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(m_r, row, c))
                continue;
            benchmark::DoNotOptimize(PQgetvalue(m_r, row, c));
            benchmark::DoNotOptimize(PQgetlength(m_r, row, c));
        }
    }
    return rows;
}

void PgRaw::exec(const char *sql)
{
    PGresult *r = PQexec(m_conn, sql);
    const ExecStatusType status = PQresultStatus(r);
    PQclear(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string(PQerrorMessage(m_conn)) + ": " + sql);
}

std::vector<Engine> enginesFromArguments(int *argc, char **argv)
{
    // Without the option, only the file engine runs. When the option appears more than once, the
    // last one wins.
    std::vector<Engine> engines{Engine::File};
    for (int i = 1; i < *argc; ++i) {
        std::string value;
        int taken = 0;
        // A bare "--engine" with nothing after it matches neither form and is left in argv.
        if (std::strcmp(argv[i], "--engine") == 0 && i + 1 < *argc) {
            value = argv[i + 1];
            taken = 2;
        } else if (std::strncmp(argv[i], "--engine=", 9) == 0) {
            value = argv[i] + 9;
            taken = 1;
        } else {
            continue;
        }
        if (value == "file")
            engines = {Engine::File};
        else if (value == "postgres")
            engines = {Engine::Postgres};
        else if (value == "both")
            engines = {Engine::File, Engine::Postgres};
        else {
            std::fprintf(stderr, "--engine takes file, postgres or both\n");
            std::exit(2);
        }
        // The consumed arguments are shifted out and argc shrinks. For example, "prog --engine
        // both --x" becomes "prog --x", and argc goes from 4 to 2.
        for (int k = i; k + taken < *argc; ++k)
            argv[k] = argv[k + taken];
        *argc -= taken;
        // The argument shifted into slot i is examined on the next pass.
        --i;
    }
    return engines;
}

const char *engineName(Engine engine)
{
    return engine == Engine::File ? "file" : "postgres";
}

namespace {

struct Row
{
    std::string engine;
    std::string operation;
    long long size;
    double programUs, rawUs;
    int programStatements, rawStatements;
};
// Rows are added in the order the comparisons finish, and printTable prints them in that order.
std::vector<Row> table;

int traceCount(unsigned, void *counter, void *, void *)
{
    // Each SQLITE_TRACE_STMT event adds one to the int passed as the context. The return value is
    // ignored by sqlite for this mask.
    ++*static_cast<int *>(counter);
    return 0;
}

// How many statements one call sends to the engine.
int statementsOf(sqlite3 *db, const std::function<void(int)> &call)
{
    int count = 0;
    // The counting trace covers only this one call; a zero mask removes it again.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traceCount, &count);
    call(1);
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return count;
}

// The same on a server: the round trips that run a statement, as libpq's trace of the
// messages sent shows them (a simple query, or the execution of a prepared one).
int statementsOf(PGconn *conn, const std::function<void(int)> &call)
{
    FILE *trace = std::tmpfile();
    // Without a temporary file the call still runs, so the side effects match the traced case. The
    // -1 makes printTable show "-" for this row.
    if (!trace) {
        call(1);
        return -1;
    }
    PQtrace(conn, trace);
    // Without timestamps, each message line starts with its direction. The frontend's messages
    // start with "F", then a tab, the length, a tab and the message type.
    PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
    call(1);
    PQuntrace(conn);
    std::rewind(trace);
    int count = 0;
    char line[512];
    bool lineStart = true;
    while (std::fgets(line, sizeof line, trace)) {
        // A long message spans several reads: only the start of a line tells what it is.
        if (lineStart && (std::strncmp(line, "F\t", 2) == 0)) {
            const char *type = std::strchr(line + 2, '\t');
            if (type && (std::strncmp(type + 1, "Query\t", 6) == 0 || std::strncmp(type + 1, "Execute\t", 8) == 0))
                ++count;
        }
        // A read that did not reach a newline leaves lineStart false, so the rest of that long
        // line is not taken for a new message.
        lineStart = std::strchr(line, '\n') != nullptr;
    }
    std::fclose(trace);
    return count;
}

template<typename Handle>
Handle nativeOf(Database &db)
{
    // The driver's handle holds the engine's own connection pointer. The caller must pick the
    // Handle type that matches the engine, which compareCounted does through onServer().
    const QVariant v = db.handle().driver()->handle();
    return *static_cast<const Handle *>(v.constData());
}

void compareCounted(benchmark::State &state, const std::string &operation, Database &program,
                    const std::function<int(const std::function<void(int)> &)> &rawStatementsOf,
                    const std::function<void(int)> &programCall, const std::function<void(int)> &rawCall)
{
    using Clock = std::chrono::steady_clock;
    // Once untimed (first statements, schema read), then counted, then timed from call 2 on.
    programCall(0);
    rawCall(0);
    // Call 1 is the one counted, so the count leaves out the statements the warm-up call 0 sent
    // only once.
    const int programStatements = program.onServer() ? statementsOf(nativeOf<PGconn *>(program), programCall)
                                                     : statementsOf(nativeOf<sqlite3 *>(program), programCall);
    const int rawStatements = rawStatementsOf(rawCall);
    double programNs = 0, rawNs = 0;
    long long calls = 0;
    int i = 2;
    for (auto _ : state) {
        // Turn about, so that neither always finds the pages the other just read.
        for (int turn = 0; turn < 2; ++turn) {
            // Calls with an even i run the program first and calls with an odd i run the raw SQL
            // first. For example, i=2 runs program then raw, and i=3 runs raw then program.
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
    // Microseconds per call: 4,500,000 ns over 1500 calls gives 3 µs. A ratio above 1 means the
    // program is slower than the raw SQL.
    const double p = programNs / 1000.0 / double(calls), r = rawNs / 1000.0 / double(calls);
    state.counters["program_us"] = p;
    state.counters["raw_us"] = r;
    state.counters["ratio"] = r > 0 ? p / r : 0;
    state.counters["stmts_program"] = programStatements;
    state.counters["stmts_raw"] = rawStatements;
    state.SetLabel(operation);
    // state.range(0) is the size registered with Arg in registerOnEngines.
    table.push_back({program.onServer() ? "postgres" : "file", operation, state.range(0), p, r, programStatements, rawStatements});
}

} // namespace

void compare(benchmark::State &state, const std::string &operation, Database &program, Raw &raw,
             const std::function<void(int)> &programCall, const std::function<void(int)> &rawCall)
{
    // Only the statement counter differs between the two engines. It traces the raw connection,
    // which is separate from the program's.
    compareCounted(
        state, operation, program, [&](const std::function<void(int)> &call) { return statementsOf(raw.handle(), call); },
        programCall, rawCall);
}

void compare(benchmark::State &state, const std::string &operation, Database &program, PgRaw &raw,
             const std::function<void(int)> &programCall, const std::function<void(int)> &rawCall)
{
    compareCounted(
        state, operation, program, [&](const std::function<void(int)> &call) { return statementsOf(raw.handle(), call); },
        programCall, rawCall);
}

void addTableRow(const std::string &engine, const std::string &operation, long long size, double programUs, double rawUs,
                 int programStatements, int rawStatements)
{
    table.push_back({engine, operation, size, programUs, rawUs, programStatements, rawStatements});
}

void printTable()
{
    std::printf("\n| engine | operation | size | program | raw | ratio | statements program/raw |\n|---|---|---:|---:|---:|---:|---:|\n");
    for (const Row &row : table) {
        // Values from 1000 µs up are shown in milliseconds. For example, 1534.2 gives "1.53 ms"
        // and 87.34 gives "87.3 µs".
        auto fmt = [](double us) {
            char buf[32];
            if (us >= 1000)
                std::snprintf(buf, sizeof buf, "%.2f ms", us / 1000.0);
            else
                std::snprintf(buf, sizeof buf, "%.1f µs", us);
            return std::string(buf);
        };
        // A negative program count, from a failed trace or from addTableRow, shows as "-".
        const std::string statements = row.programStatements < 0
                                           ? std::string("-")
                                           : std::to_string(row.programStatements) + "/" + std::to_string(row.rawStatements);
        std::printf("| %s | %s | %lld | %s | %s | %.2f | %s |\n", row.engine.c_str(), row.operation.c_str(), row.size,
                    fmt(row.programUs).c_str(), fmt(row.rawUs).c_str(), row.rawUs > 0 ? row.programUs / row.rawUs : 0.0,
                    statements.c_str());
    }
    std::fflush(stdout);
}

void registerOnEngines(const std::string &name, const std::function<void(benchmark::State &, Engine)> &body,
                       const std::vector<Engine> &engines, const std::vector<int> &sizes, benchmark::TimeUnit unit,
                       int fileIterations, int serverIterations)
{
    for (const Engine engine : engines) {
        // The engine and body are copied into the lambda because the library calls it after this
        // function has returned. The benchmark names end in "/file" or "/postgres".
        auto *b = benchmark::RegisterBenchmark((name + "/" + engineName(engine)).c_str(),
                                               [engine, body](benchmark::State &s) { body(s, engine); });
        for (const int size : sizes)
            b->Arg(size);
        // A fixed iteration count per engine replaces the library's own choice of how long to run.
        b->Unit(unit)->Iterations(engine == Engine::File ? fileIterations : serverIterations);
    }
}

int runAndReport(int *argc, char **argv, const std::function<void()> &release)
{
    benchmark::Initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The table is printed only after every benchmark has run.
    printTable();
    // The caller closes its connections before the server databases are dropped. The exit code is
    // 0 whatever the benchmarks did.
    release();
    dropServerSamples();
    return 0;
}

} // namespace stockora::bench
