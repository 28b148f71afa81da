// The layout on a PostgreSQL server is the layout of "GL.mdb": every table with its columns in
// the same positions, the same saved queries (views) with the same columns, the same indexes
// and single rows, names unique without regard to case. Runs against the server that the
// libpq environment names (PGHOST, PGUSER, ... as pg_virtualenv sets them); skipped without one.
#include "TestSupport.h"
#include "store/Schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <sqlite3.h>

using namespace stockora;

namespace {

struct Layout {
    // Keys are lower-case so that layouts from the file and from the server compare by name
    // without regard to case, and QMap keeps them sorted, so comparing key lists does not depend
    // on the order the catalogs return them in.
    QMap<QString, QStringList> tables, views; // lower-case name -> lower-case columns in order
    QMap<QString, QString> indexes;           // lower-case name -> "table(columns)"
};

// Runs one SQLite query and collects its first column, lower-cased; if preparing fails the handle
// stays null, the loop never steps, and an empty list comes back.
QStringList column(sqlite3 *db, const QByteArray &sql)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toLower();
    sqlite3_finalize(st);
    return out;
}

// Reads the layout of the SQLite file at the path, with every name lower-cased by column().
Layout fileLayout(const QString &path)
{
    Layout l;
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // Names starting with sqlite_ are SQLite's own bookkeeping tables and are left out.
    for (const QString &t : column(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))
        l.tables[t] = column(db, "SELECT name FROM pragma_table_info('" + t.toUtf8() + "') ORDER BY cid");
    for (const QString &v : column(db, "SELECT name FROM sqlite_master WHERE type = 'view'"))
        l.views[v] = column(db, "SELECT name FROM pragma_table_info('" + v.toUtf8() + "') ORDER BY cid");
    // Indexes that SQLite makes by itself for UNIQUE or PRIMARY KEY constraints have no sql text,
    // so only indexes created by a statement are collected.
    for (const QString &i : column(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")) {
        // The name in i was lower-cased, so the lookup lowers the stored name as well.
        const QString table = column(db, "SELECT tbl_name FROM sqlite_master WHERE lower(name) = '" + i.toUtf8() + "'").value(0);
        // Builds a string such as "parts(partname)" from the owning table and the index columns in
        // key order, the same form serverLayout() builds.
        l.indexes[i] = table + QLatin1Char('(')
            + column(db, "SELECT i.name FROM sqlite_master m, pragma_index_info(m.name) i WHERE lower(m.name) = '" + i.toUtf8()
                             + "' ORDER BY i.seqno")
                  .join(QLatin1Char(','))
            + QLatin1Char(')');
    }
    sqlite3_close(db);
    return l;
}

QStringList column(QSqlDatabase &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q(db);
    if (!q.exec(sql))
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    while (q.next())
        out << q.value(0).toString().toLower();
    return out;
}

// Reads the same layout from the server's public schema, in the same lower-cased "table(columns)"
// form as fileLayout().
Layout serverLayout(QSqlDatabase &db)
{
    Layout l;
    // The table name is compared lower-cased because the names passed in come lower-cased from
    // column().
    const QString cols = QStringLiteral(
        "SELECT column_name FROM information_schema.columns WHERE table_schema = 'public' AND lower(table_name) = '%1' "
        "ORDER BY ordinal_position");
    for (const QString &t : column(db, QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                                      "table_schema = 'public' AND table_type = 'BASE TABLE'")))
        l.tables[t] = column(db, cols.arg(t));
    for (const QString &v : column(db, QStringLiteral("SELECT table_name FROM information_schema.views WHERE table_schema = 'public'")))
        l.views[v] = column(db, cols.arg(v));
    // every index but the primary keys, which SQLite keeps in the table itself
    for (const QString &i : column(db, QStringLiteral("SELECT c.relname FROM pg_index x JOIN pg_class c ON c.oid = x.indexrelid "
                                                      "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                      "WHERE n.nspname = 'public' AND NOT x.indisprimary"))) {
        const QString table = column(db, QStringLiteral("SELECT t.relname FROM pg_index x JOIN pg_class c ON c.oid = x.indexrelid "
                                                        "JOIN pg_class t ON t.oid = x.indrelid WHERE c.relname = '%1'").arg(i)).value(0);
        // unnest WITH ORDINALITY numbers the key columns so that ORDER BY k.n keeps them in index
        // order.
        const QStringList names = column(db, QStringLiteral("SELECT a.attname FROM pg_index x JOIN pg_class c ON c.oid = x.indexrelid "
                                                            "CROSS JOIN LATERAL unnest(x.indkey) WITH ORDINALITY AS k(attnum, n) "
                                                            "JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = k.attnum "
                                                            "WHERE c.relname = '%1' ORDER BY k.n").arg(i));
        l.indexes[i] = table + QLatin1Char('(') + names.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return l;
}

} // namespace

class TstSchemaPostgres : public QObject
{
    Q_OBJECT
    QSqlDatabase server;

private slots:
    void initTestCase()
    {
        // Without either variable libpq has no server to reach, so the whole test case is skipped
        // rather than failed.
        if (qEnvironmentVariableIsEmpty("PGHOST") && qEnvironmentVariableIsEmpty("PGSERVICE"))
            QSKIP("no PostgreSQL server named in the environment (run under pg_virtualenv)");
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            QFAIL("the Qt PostgreSQL driver is missing (libqt6sql6-psql)");
        // A named connection keeps this test apart from the default connection; cleanupTestCase()
        // removes it by the same name.
        server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("layout"));
        // libpq takes host, user, password and database from its environment
        QVERIFY2(server.open(), qPrintable(server.lastError().text()));
        QSqlQuery q(server);
        // Dropping and recreating public gives every run an empty schema, so tables left from an
        // earlier run cannot show up in the comparison.
        QVERIFY(q.exec(QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE")));
        QVERIFY(q.exec(QStringLiteral("CREATE SCHEMA public")));
        QString script = Schema::postgresScript();
        script.remove(QRegularExpression(QStringLiteral("--[^\\n]*"))); // comments may hold a ';'
        // Each statement runs on its own, split at ';'; the failing statement is printed with the
        // error.
        for (const QString &sql : script.split(QLatin1Char(';'))) {
            if (sql.trimmed().isEmpty())
                continue;
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral("\n") + sql));
        }
    }
    void cleanupTestCase()
    {
        // The handle is released before removeDatabase() so that no copy of the connection is
        // still in use when it is removed.
        server = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("layout"));
    }

    void sameTablesViewsAndIndexes()
    {
        // The expected layout comes from the database file the fixture provides.
        test::ProgramFolderFixture folder;
        const Layout file = fileLayout(folder.database());
        const Layout onServer = serverLayout(server);
        QCOMPARE(onServer.tables.keys(), file.tables.keys());
        for (auto it = file.tables.cbegin(); it != file.tables.cend(); ++it) {
            QStringList expected = it.value();
            // SQLite's implicit row number, where a table has no counter, is a last column there
            if (onServer.tables.value(it.key()).size() == expected.size() + 1)
                expected << QStringLiteral("rowid");
            QCOMPARE(onServer.tables.value(it.key()), expected);
        }
        QCOMPARE(onServer.views.keys(), file.views.keys());
        for (auto it = file.views.cbegin(); it != file.views.cend(); ++it) {
            QStringList expected = it.value();
            if (onServer.views.value(it.key()).size() == expected.size() + 1) // "*" over such a table
                expected << QStringLiteral("rowid");
            QCOMPARE(onServer.views.value(it.key()), expected);
        }
        QMap<QString, QString> serverIndexes = onServer.indexes;
        // Indexes over the added rowid column have no counterpart in the file and are dropped;
        // erase() returns the next iterator, so the loop advances only when nothing is erased.
        for (auto it = serverIndexes.begin(); it != serverIndexes.end();) // the row numbers' own
            it = it.value().endsWith(QLatin1String("(rowid)")) ? serverIndexes.erase(it) : std::next(it);
        QCOMPARE(serverIndexes.keys(), file.indexes.keys());
        for (auto it = file.indexes.cbegin(); it != file.indexes.cend(); ++it)
            QCOMPARE(serverIndexes.value(it.key()), it.value());
    }

    void singleRowsAndRules()
    {
        QSqlQuery q(server);
        // These tables hold exactly one row once the script has run.
        for (const char *table : {"Init", "Invoice_PackList_Options", "ProductsCategories"}) {
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        }
        // names are unique without regard to case, and compare without regard to case
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES ('Bolt')")));
        // The second insert must be refused because it differs from 'Bolt' only in case.
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES ('BOLT')")));
        QVERIFY(q.exec(QStringLiteral("SELECT PartID FROM Parts WHERE PartName = 'bolt'")));
        QVERIFY(q.next());
        // a new row's quantities start at 0, switches at their defaults
        QVERIFY(q.exec(QStringLiteral("SELECT InStock, InOrder FROM Parts WHERE PartName = 'BOLT'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(q.value(1).toInt(), 0);
        // Emptying Parts leaves the schema as the script left it.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM Parts")));
    }
};

QTEST_MAIN(TstSchemaPostgres)
#include "tst_schema_postgres.moc"
