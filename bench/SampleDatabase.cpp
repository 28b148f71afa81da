/*
 * Builds the sample data the benchmarks run on. A SQLite file with a given number of items is
 * generated once from a fixed seed, cached in a shared folder under a lock file, and upgraded when
 * it is found there again. workingCopy gives each process its own copy, which is deleted at exit.
 * For a server, a fresh PostgreSQL database is created per call with the program's schema, and the
 * tables of the sample file are loaded into it with COPY. The database names are kept so that
 * dropServerSamples can drop them at the end, unless STOCKORA_BENCH_KEEP is set.
 */
#include "SampleDatabase.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace stockora::bench {

QString workingCopy(const QString &sample, const QString &tag)
{
    // The copy is named after the sample, the tag and the process id, for example
    // "GL-v3-1000.mdb.bench-4242", so processes running side by side never share a copy.
    const QString path = QStringLiteral("%1.%2-%3").arg(sample, tag).arg(QCoreApplication::applicationPid());
    // The old file is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::copy(sample, path))
        throw DbError(DbError::Other, QStringLiteral("The sample %1 could not be copied to %2.").arg(sample, path));
    // Gone when the benchmark ends.
    static QStringList copies;
    // The exit handler is registered on the first copy only. It removes every path collected in
    // the static list.
    if (copies.isEmpty())
        std::atexit([] {
            for (const QString &copy : std::as_const(copies))
                QFile::remove(copy);
        });
    copies << path;
    return path;
}

QString sampleFolder()
{
    QString folder = qEnvironmentVariable("STOCKORA_BENCH_DIR");
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("stockora-bench"));
    return folder;
}

namespace {

// Values are bound by position, in the order of the statement's '?' marks.
void run(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw DbError(DbError::Other, QStringLiteral("sample insert failed"));
}

} // namespace

QString sampleDatabase(int items, const QString &folder)
{
    QDir().mkpath(folder);
    // Benchmarks run side by side share the folder: one makes (or upgrades) a sample while the
    // others wait for it, instead of writing the same file at once.
    QLockFile lock(QDir(folder).filePath(QStringLiteral("samples.lock")));
    // A stale time of 0 turns off stale-lock detection, so a lock is never taken over from another
    // process however old it is.
    lock.setStaleLockTime(0);
    // tryLock(0) fails at once when the lock is held. The message is printed once, and lock() then
    // blocks until the other process releases it. The QLockFile releases the lock on every return
    // and throw.
    if (!lock.tryLock(0)) {
        qint64 pid = 0;
        QString host, app;
        lock.getLockInfo(&pid, &host, &app);
        std::fprintf(stderr, "the sample folder %s is in use by another benchmark (process %lld); waiting for it\n",
                     qPrintable(folder), qlonglong(pid));
        lock.lock();
    }
    // "v3": with best-price rows and orders whose balances are kept as the program keeps them;
    // files of the earlier generators are not reused.
    const QString path = QDir(folder).filePath(QStringLiteral("GL-v3-%1.mdb").arg(items));
    // A cached file is brought up to the current schema before use.
    if (QFileInfo::exists(path)) {
        QString error;
        if (!Schema::upgrade(path, &error))
            throw DbError(DbError::Other, error);
        return path;
    }
    // The build writes to a ".part" file and renames it only at the end, so an interrupted build
    // never leaves a file under the final name.
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    Schema::createDatabase(partial);
    Database db;
    db.open(partial);
    // The file is renamed only after a full build, so writing without syncs loses nothing that
    // matters.
    db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    // The fixed seed makes every build of the same size produce the same content.
    QRandomGenerator random(20261212);
    static const char *const words[] = {"BOLT", "NUT", "WASHER", "SCREW", "BRACKET", "HINGE", "VALVE",
                                        "PIPE", "CABLE", "SWITCH", "RELAY", "FUSE", "GASKET", "SPRING"};
    QStringList names;
    names.reserve(items);
    db.transaction([&] {
        for (int i = 0; i < 50; ++i)
            db.exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES (?)"), {QStringLiteral("CATEGORY %1").arg(i)});
        for (int i = 0; i < 30; ++i)
            db.exec(QStringLiteral("INSERT INTO Location (Location) VALUES (?)"), {QStringLiteral("SHELF %1").arg(i)});
        for (int i = 0; i < 200; ++i)
            db.exec(QStringLiteral("INSERT INTO Vendors (Name, TPS, TVQ) VALUES (?, 5, 9.975)"), {QStringLiteral("VENDOR %1").arg(i)});
        QSqlQuery insert(db.handle());
        insert.prepare(QStringLiteral(
            "INSERT INTO Parts (PartName, Catalog, Description, Category, Location, InStock, UnitPrice, Vendor, "
            "CatalogNo, VendorPrice, LowQty, Sp3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery best(db.handle());
        best.prepare(QStringLiteral("INSERT INTO bestprice (Part, vendor1, vendor2, Price1, Price2, Catalog1, Catalog2) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= items; ++i) {
            // Names are a random word and the index padded to seven digits, for example "VALVE
            // 0000042", so each name is unique.
            const QString name = QStringLiteral("%1 %2").arg(QLatin1String(words[random.bounded(14)])).arg(i, 7, 10, QLatin1Char('0'));
            names << name;
            const int stock = int(random.bounded(200));
            const bool low = random.bounded(100) < 2; // about 2 % below their alert level
            const QString vendor = QStringLiteral("VENDOR %1").arg(random.bounded(200));
            const double vendorPrice = double(random.bounded(8000)) / 100.0;
            const QString vendorCatalog = QStringLiteral("V-%1").arg(i);
            // For the low items, LowQty is between stock+1 and stock+20, which is always above the
            // stock. For all others it is 0.
            run(insert, {name, QStringLiteral("CAT-%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("Sample item %1").arg(i),
                         QStringLiteral("CATEGORY %1").arg(random.bounded(50)), QStringLiteral("SHELF %1").arg(random.bounded(30)),
                         stock, double(random.bounded(10000)) / 100.0, vendor, vendorCatalog, vendorPrice,
                         low ? stock + 1 + int(random.bounded(20)) : 0, QStringLiteral("%1").arg(400000000000LL + i)});
            // Every item has its best-price row; most have a second quote.
            run(best, {name, vendor, QStringLiteral("VENDOR %1").arg(random.bounded(200)), vendorPrice,
                       vendorPrice * 1.1, vendorCatalog, QStringLiteral("W-%1").arg(i)});
        }
    });
    db.transaction([&] {
        QSqlQuery order(db.handle());
        order.prepare(QStringLiteral(
            "INSERT INTO Orders (PO, VendorName, OrderDate, ShipDate, Net, TPS, TVQ, Total, Received, RecDate, Paid, Balance, "
            "OrderComplet) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery line(db.handle());
        line.prepare(QStringLiteral("INSERT INTO OrderDetails (OrderID, Part, CatalogNo, Description, UnitPrice, Qty, ExtPrice) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        const QDate start(2019, 1, 1);
        for (int o = 1; o <= SampleOrders; ++o) {
            // Integer division spreads the order dates over 2600 days from the start date, rising
            // with the order number.
            const QDate ordered = start.addDays(o * 2600 / SampleOrders);
            const int lines = 1 + int(random.bounded(6));
            double net = 0;
            for (int l = 0; l < lines; ++l) {
                // Each order line names an existing part, drawn from the names collected above.
                const QString &part = names.at(int(random.bounded(items)));
                const double price = double(random.bounded(8000)) / 100.0;
                const int qty = 1 + int(random.bounded(20));
                net += price * qty;
                run(line, {o, part, QStringLiteral("V-%1").arg(o), QStringLiteral("CATEGORY %1").arg(random.bounded(50)),
                           price, qty, price * qty});
            }
            // The newest orders are still open; of the older ones a few are unpaid.
            const bool open = o > SampleOrders - 300;
            // The open orders are the last 300. About 2 % of the closed orders are left partly
            // paid.
            const bool owed = !open && random.bounded(100) < 2;
            // Money as the program keeps it: four decimals, a balance in whole cents (an order
            // shown with another balance is written again, once, the first time it is opened).
            const double total = std::round(net * 1.14975 * 10000.0) / 10000.0;
            // 1.14975 is 1 + 0.05 + 0.09975, the two tax rates added to the net. For a net of 10,
            // the total is 11.4975, half rounds to 5.75 and owing rounds to 11.50.
            const double half = std::round(total * 50.0) / 100.0;
            const double owing = std::round(total * 100.0) / 100.0;
            // An open order has Received 0, no RecDate, Paid 0, a Balance of owing, and 0 in the
            // last field. A closed order has -1 in those fields. It is either paid in full with a
            // Balance of 0, or paid total − half with a Balance of half.
            run(order, {QStringLiteral("P.O. %1").arg(o), QStringLiteral("VENDOR %1").arg(random.bounded(200)),
                        ordered.toString(Qt::ISODate), ordered.addDays(7).toString(Qt::ISODate), net, net * 0.05,
                        net * 0.09975, total, open ? 0 : -1, open ? QVariant() : QVariant(ordered.addDays(9).toString(Qt::ISODate)),
                        open ? 0.0 : owed ? total - half : total, open ? owing : owed ? half : 0.0, open ? 0 : -1});
        }
    });
    // ANALYZE stores the statistics the query planner uses, so the benchmarks start from the same
    // plans.
    db.exec(QStringLiteral("ANALYZE"));
    db.close();
    QFile::rename(partial, path);
    return path;
}

namespace {

// Every server database created by this process, in creation order, for dropServerSamples.
QStringList serverSamples;

// A libpq connection that gives up the run when it fails: a sample half made means nothing.
struct Pg
{
    PGconn *conn;
    explicit Pg(const QString &keywords)
        : conn(PQconnectdb(keywords.toUtf8().constData()))
    {
        if (PQstatus(conn) != CONNECTION_OK)
            throw DbError(DbError::Unreachable, QString::fromUtf8(PQerrorMessage(conn)));
        PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
    }
    ~Pg() { PQfinish(conn); }
    Pg(const Pg &) = delete;
    Pg &operator=(const Pg &) = delete;
    // The first column of every row.
    QStringList exec(const QString &sql)
    {
        PGresult *r = PQexec(conn, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        QStringList values;
        // Rows are read only for a result that returned tuples. The PGresult is cleared before any
        // throw.
        for (int i = 0; status == PGRES_TUPLES_OK && i < PQntuples(r); ++i)
            values << QString::fromUtf8(PQgetvalue(r, i, 0));
        PQclear(r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw DbError(DbError::Other, QString::fromUtf8(PQerrorMessage(conn)) + QStringLiteral(": ") + sql);
        return values;
    }
};

// A value of the file in COPY's text form.
void appendCopyValue(std::string &line, sqlite3_stmt *st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL:
    case SQLITE_BLOB: // the sample holds none
        line += "\\N";
        return;
    case SQLITE_INTEGER:
        line += std::to_string(sqlite3_column_int64(st, c));
        return;
    case SQLITE_FLOAT: {
        char buf[32];
        // %.17g writes enough digits for the double to read back exactly.
        std::snprintf(buf, sizeof buf, "%.17g", sqlite3_column_double(st, c));
        line += buf;
        return;
    }
    default: {
        QByteArray escaped;
        Database::appendCopyText(escaped, reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        line.append(escaped.constData(), std::size_t(escaped.size()));
    }
    }
}

// One table of the file into the same table on the server, by COPY; a table without a
// counter gets the file's row numbers in its row-number column.
void copyTable(sqlite3 *file, Pg &pg, const QString &table)
{
    // The column list comes from the server's schema. The table name is lowered because PostgreSQL
    // folds unquoted names to lower case. The same quoted list is used for both the SQLite SELECT
    // and the COPY, so the fields line up.
    const QStringList columns = pg.exec(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                                       "table_schema = current_schema() AND table_name = '%1' "
                                                       "ORDER BY ordinal_position")
                                            .arg(table.toLower()));
    QStringList quoted;
    for (const QString &c : columns)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    // Ordering by rowid copies the rows in the file's insertion order.
    const QByteArray select = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(quoted.join(QLatin1Char(',')), table).toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(file, select.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw DbError(DbError::Other, QString::fromUtf8(sqlite3_errmsg(file)));
    // The target table is emptied first, so the COPY adds every row of the file and nothing else.
    pg.exec(QStringLiteral("TRUNCATE %1").arg(table));
    PGresult *r = PQexec(pg.conn, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, quoted.join(QLatin1Char(','))).toUtf8().constData());
    const bool copying = PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    if (!copying) {
        sqlite3_finalize(st);
        throw DbError(DbError::Other, QString::fromUtf8(PQerrorMessage(pg.conn)));
    }
    std::string chunk;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            if (c > 0)
                chunk += '\t';
            appendCopyValue(chunk, st, c);
        }
        chunk += '\n';
        // Rows are sent in batches of just over 1 MiB rather than one call per row.
        if (chunk.size() > (1 << 20)) {
            PQputCopyData(pg.conn, chunk.data(), int(chunk.size()));
            chunk.clear();
        }
    }
    sqlite3_finalize(st);
    if (!chunk.empty())
        PQputCopyData(pg.conn, chunk.data(), int(chunk.size()));
    PQputCopyEnd(pg.conn, nullptr);
    bool ok = true;
    // After PQputCopyEnd the final results must be read until PQgetResult returns null. The copy
    // counts as done only if every result is PGRES_COMMAND_OK.
    while (PGresult *done = PQgetResult(pg.conn)) {
        ok = ok && PQresultStatus(done) == PGRES_COMMAND_OK;
        PQclear(done);
    }
    if (!ok)
        throw DbError(DbError::Other, QString::fromUtf8(PQerrorMessage(pg.conn)));
    // The counters go on after the copied keys, as they would after the program's inserts.
    const QStringList counters = pg.exec(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                                        "table_schema = current_schema() AND table_name = '%1' "
                                                        "AND is_identity = 'YES'")
                                             .arg(table.toLower()));
    // Each identity sequence is set so that its next value is the largest copied key plus one. A
    // largest key of 500 gives 501, and an empty table gives 1.
    for (const QString &c : counters)
        pg.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), COALESCE(MAX(\"%2\"), 0) + 1, false) FROM %1")
                    .arg(table.toLower(), c));
}

QString maintenanceKeywords()
{
    // The admin connection's settings come from STOCKORA_BENCH_SERVER.
    return Database::connectionKeywords(Database::serverTarget(qEnvironmentVariable("STOCKORA_BENCH_SERVER")));
}

} // namespace

namespace {
QString emptyServerDatabase(int items, QString *keywordsOut)
{
    // The process id, the item count and the number of databases created so far make each name
    // unique, for example stockora_bench_4242_1000_0.
    const QString name = QStringLiteral("stockora_bench_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(items)
                             .arg(serverSamples.size());
    {
        // The admin connection lives only inside this block, so it is closed before the new
        // database is used.
        Pg admin(maintenanceKeywords());
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    // The name is recorded before the schema is created, so dropServerSamples drops the database
    // even if the schema step throws.
    serverSamples << name;
    const QString keywords = maintenanceKeywords() + QStringLiteral(" dbname=") + name;
    const QString target = Database::serverTarget(keywords);
    QString error;
    if (!Schema::createServerSchema(target, &error))
        throw DbError(DbError::Other, error);
    if (keywordsOut)
        *keywordsOut = keywords;
    return target;
}
} // namespace

QString emptyServerDatabase() { return emptyServerDatabase(0, nullptr); }

QString sampleServerDatabase(int items, const QString &folder)
{
    // The file sample is built or reused first and is the source of every row copied to the
    // server.
    const QString file = sampleDatabase(items, folder);
    QString keywords;
    const QString target = emptyServerDatabase(items, &keywords);
    sqlite3 *source = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(source);
        throw DbError(DbError::Other, QStringLiteral("cannot read ") + file);
    }
    try {
        Pg pg(keywords);
        // All tables are copied in one transaction, so the database either gets every table or
        // none of them.
        pg.exec(QStringLiteral("BEGIN"));
        for (const char *table : {"Category", "Location", "Vendors", "Parts", "bestprice", "Orders", "OrderDetails"})
            copyTable(source, pg, QString::fromLatin1(table));
        // VACUUM runs only after the COMMIT because it cannot run inside a transaction block.
        pg.exec(QStringLiteral("COMMIT"));
        // Statistics for the planner, and the visibility map that lets an index answer alone.
        pg.exec(QStringLiteral("VACUUM ANALYZE"));
    } catch (...) {
        // The file is closed before the error goes on. The Pg destructor closes the server
        // connection.
        sqlite3_close(source);
        throw;
    }
    sqlite3_close(source);
    return target;
}

void dropServerSamples()
{
    // Kept on ask, to look at a plan after the run.
    if (serverSamples.isEmpty() || qEnvironmentVariableIsSet("STOCKORA_BENCH_KEEP"))
        return;
    Pg admin(maintenanceKeywords());
    // WITH (FORCE) drops each database even while connections to it remain open.
    for (const QString &name : std::as_const(serverSamples))
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    // Clearing the list makes a second call do nothing.
    serverSamples.clear();
}

} // namespace stockora::bench
