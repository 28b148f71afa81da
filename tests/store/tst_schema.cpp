// The shipped database layout: db/schema.sql ("GL.mdb") and db/bench_schema.sql
// ("BenchRegister.mdb") against the required layout and src/store/Fields.h.

#include "store/Fields.h"
#include "store/Schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace stockora;

namespace {

// A fresh database made by Schema, opened through Qt SQL under a connection of its own.
class FreshDb
{
public:
    enum Kind { Main, Bench };

    // Builds the file first, then registers a QSQLITE connection for it under a name unique to
    // this object. The connection is opened only if Schema reports success. If creation fails,
    // m_error keeps Schema's message and the connection stays closed, so ok() is false and
    // VERIFY_DB prints why.
    explicit FreshDb(Kind kind = Main)
    {
        // Shared by every FreshDb, so each gets a distinct connection name. upgradeAddsListIndexes
        // keeps two FreshDb alive at once. With one fixed name, addDatabase would replace the
        // first connection while it was still in use.
        static int counter = 0;
        // m_dir is a new empty temporary directory, so the file never exists beforehand. Schema
        // refuses an existing file, as createRefusesExistingFile checks.
        m_path = m_dir.filePath(kind == Main ? QStringLiteral("GL.mdb")
                                             : QStringLiteral("BenchRegister.mdb"));
        // Both creators return false and fill the error text on failure; the other members rely on
        // that result.
        m_created = kind == Main ? Schema::createDatabase(m_path, &m_error)
                                 : Schema::createBenchDatabase(m_path, &m_error);
        // Pre-increment, so the first object uses "tst_schema_1", the second "tst_schema_2", and
        // so on.
        m_conn = QStringLiteral("tst_schema_%1").arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conn);
        db.setDatabaseName(m_path);
        // Opening is skipped when creation failed, so an earlier Schema error is never overwritten
        // by the driver's text.
        if (m_created && !db.open())
            m_error = db.lastError().text();
    }
    // Close, then remove the connection. Tests declare their QSqlQuery objects after the FreshDb,
    // so those queries are destroyed first and no query still holds the connection at removal.
    // m_dir is destroyed after this body runs, so the files are deleted only after the connection
    // is closed.
    ~FreshDb()
    {
        QSqlDatabase::database(m_conn, false).close();
        QSqlDatabase::removeDatabase(m_conn);
    }
    // Copies would share one connection name, and the second destructor would remove a connection
    // the first had already removed.
    FreshDb(const FreshDb &) = delete;
    FreshDb &operator=(const FreshDb &) = delete;

    // Both steps must have succeeded: a file Schema built, and a connection that opened it.
    bool ok() const { return m_created && db().isOpen(); }
    QString error() const { return m_error; }
    QString path() const { return m_path; }
    // The false argument returns the registered connection without trying to open it, so a failed
    // open is not retried here.
    QSqlDatabase db() const { return QSqlDatabase::database(m_conn, false); }

private:
    // Declared first so it exists before the constructor body asks it for a file path, and is
    // destroyed after the destructor has closed the connection.
    QTemporaryDir m_dir;
    QString m_path;
    QString m_conn;
    QString m_error;
    bool m_created = false;
};

// On failure the test stops and reports the creation or open error, rather than failing later on
// an unrelated query.
#define VERIFY_DB(fresh) QVERIFY2((fresh).ok(), qPrintable((fresh).error()))

// Prepares and runs one statement with bound values.
bool run(QSqlQuery &q, const QString &sql, const QVariantList &args = {})
{
    // If preparing fails, no values are bound and the query's lastError() holds the reason, which
    // RUN prints.
    if (!q.prepare(sql))
        return false;
    // Values bind to the "?" placeholders positionally, in list order; the empty default suits
    // statements without placeholders.
    for (const QVariant &a : args)
        q.addBindValue(a);
    return q.exec();
}

// QVERIFY2 returns from the enclosing function on failure, so RUN works only in void test slots.
// The lambda in purchaseSummariesCountThePeriod therefore calls run() directly.
#define RUN(q, ...) QVERIFY2(run(q, __VA_ARGS__), qPrintable((q).lastError().text()))

// Turns a Fields.h name array into a QStringList in array order; N is deduced from the array, so
// every name is kept.
template<std::size_t N>
QStringList names(const std::array<const char *, N> &list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

// Reads the result's column names in position order. After exec() this works before any row is
// fetched, so an empty result still shows its layout.
QStringList columnNames(const QSqlRecord &rec)
{
    QStringList out;
    for (int i = 0; i < rec.count(); ++i)
        out << rec.fieldName(i);
    return out;
}

// All rows of a query, each row's values joined by "|" (NULL shows as "NULL").
QStringList rowsOf(QSqlQuery &q)
{
    // Consumes the query from its current position; a second call on the same result returns an
    // empty list.
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    // The driver handle is a QVariant; only a "sqlite3*" payload is reinterpreted, and any other
    // driver yields nullptr, which the caller checks.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// Output columns of OrdersSum and RecOrdSum, in order: one row per vendor with sums and an order
// count.
const QStringList kOrdersSumColumns = {
    "VendorName",      "Sum Of Net",   "Sum Of TPS",  "Sum Of TVQ",
    "Sum Of Shipping", "Sum Of Handling", "Sum Of Discount", "Sum Of Total",
    "Sum Of Paid",     "Sum Of Balance",  "Count Of Orders"};
// Output columns of OrdersSumAll and RecOrdSumAll: totals of the per-vendor rows, ending with the
// number of vendor rows.
const QStringList kOrdersSumAllColumns = {
    "Sum Of Sum Of Net",      "Sum Of Sum Of TPS",      "Sum Of Sum Of TVQ",
    "Sum Of Sum Of Shipping", "Sum Of Sum Of Handling", "Sum Of Sum Of Discount",
    "Sum Of Sum Of Total",    "Sum Of Sum Of Paid",     "Sum Of Sum Of Balance",
    "Sum Of Count Of Orders", "Count Of OrdersSum"};
// Output columns of PartsInOrderSum and RecParts: one row per part with price statistics, quantity
// and line count.
const QStringList kPartsSumColumns = {
    "Part",       "Avg Of UnitPrice", "Min Of UnitPrice",     "Max Of UnitPrice",
    "Sum Of Qty", "Sum Of ExtPrice",  "Count Of OrderDetails"};
// Output columns of PartsInOrderSumAll and RecPartsAll: totals of the per-part rows, ending with
// the number of part rows.
const QStringList kPartsSumAllColumns = {
    "Sum Of Sum Of Qty", "Sum Of Sum Of ExtPrice", "Sum Of Count Of OrderDetails",
    "Count Of PartsInOrderSum"};

} // namespace

// Each private slot is one test. QTest runs a "_data" slot first and then runs the slot of the
// same name once for each row it added.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void tableColumns_data();
    void tableColumns();
    void columnTypesFollowConventions();
    void partNameIsUniqueIgnoringCase();
    void lookupsUseIndexes_data();
    void lookupsUseIndexes();
    void listsReadTheirIndexAlone_data();
    void listsReadTheirIndexAlone();
    void upgradeAddsListIndexes_data();
    void upgradeAddsListIndexes();
    void singleRows();
    void newRowDefaults_data();
    void newRowDefaults();
    void viewColumns_data();
    void viewColumns();
    void purchaseSummariesCountThePeriod();
    void viewsFollowInitParameters_data();
    void viewsFollowInitParameters();
    void productViewsKeepPartsPositions();
    void createRefusesExistingFile();
    void benchDatabase();
};

// ---- Tables --------------------------------------------------------------------------------

void TestSchema::tableColumns_data()
{
    QTest::addColumn<bool>("bench");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("count");

    // Each row is named after its table, so a failure report names the table.
    auto add = [](bool bench, const char *table, const QStringList &fields, int count) {
        QTest::newRow(table) << bench << QString::fromLatin1(table) << fields << count;
    };
    // The counts repeat each Names array's length, so a change to Fields.h that adds or drops a
    // name also fails here until the count is updated.
    add(false, PartsField::Table, names(PartsField::Names), 21);
    add(false, CategoryField::Table, names(CategoryField::Names), 5);
    add(false, LocationField::Table, names(LocationField::Names), 5);
    add(false, StockMovesField::Table, names(StockMovesField::Names), 10);
    add(false, VendorsField::Table, names(VendorsField::Names), 21);
    add(false, BestPriceField::Table, names(BestPriceField::Names), 16);
    add(false, OrdersField::Table, names(OrdersField::Names), 27);
    add(false, OrderDetailsField::Table, names(OrderDetailsField::Names), 7);
    add(false, CustomersField::Table, names(CustomersField::Names), 22);
    add(false, SalesField::Table, names(SalesField::Names), 29);
    add(false, SalesDetailsField::Table, names(SalesDetailsField::Names), 10);
    add(false, PaymentsField::Table, names(PaymentsField::Names), 7);
    add(false, InvoiceOptionsField::Table, names(InvoiceOptionsField::Names), 14);
    add(false, ComponentsField::Table, names(ComponentsField::Names), 5);
    add(false, ProductsCategoriesField::Table, names(ProductsCategoriesField::Names), 4);
    add(false, UserPrefField::Table, names(UserPrefField::Names), 22);
    add(false, InitField::Table, names(InitField::Names), 27);
    // The last three rows belong to the bench file; the "bench" column makes the test build that
    // file instead.
    add(true, BenchRegisterField::Table, names(BenchRegisterField::Names), 12);
    add(true, InvoiceTotalField::Table, names(InvoiceTotalField::Names), 5);
    add(true, PostField::Table, names(PostField::Names), 2);
}

// Every table's fields, by name and position, as Fields.h numbers them; and no table more.
void TestSchema::tableColumns()
{
    QFETCH(bool, bench);
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(int, count);

    FreshDb fresh(bench ? FreshDb::Bench : FreshDb::Main);
    VERIFY_DB(fresh);
    QSqlQuery q(fresh.db());
    RUN(q, "SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString();
    QCOMPARE(stored, fields);
    // Checked apart from the list comparison, so Fields.h and this row must agree on the count
    // too.
    QCOMPARE(stored.size(), count);

    // The record store reads "select * from <table>" by position: same order there.
    RUN(q, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
    QCOMPARE(columnNames(q.record()), fields);

    // The data rows list every table of the file.
    RUN(q, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    // 17 and 3 equal the main and bench rows of tableColumns_data, so any extra table in either
    // file fails every row.
    QCOMPARE(tables.size(), bench ? 3 : 17);
    QVERIFY(tables.contains(table));
}

// Declared types are the design's (the record store rounds MONEY, reads BOOLEAN as -1/0);
// every text column compares without case; every boolean starts false (or true) and is never
// NULL; every table keeps its rowid (the record store addresses rows without a key by rowid).
void TestSchema::columnTypesFollowConventions()
{
    const QStringList allowed = {"INTEGER", "DOUBLE", "MONEY", "BOOLEAN", "DATE", "TEXT"};
    // Both shipped files must follow the same conventions.
    for (FreshDb::Kind kind : {FreshDb::Main, FreshDb::Bench}) {
        FreshDb fresh(kind);
        VERIFY_DB(fresh);
        sqlite3 *handle = nativeHandle(fresh.db());
        QVERIFY(handle);
        QSqlQuery tables(fresh.db());
        RUN(tables, "SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                    "AND name NOT LIKE 'sqlite_%'");
        // Counts TEXT columns per file. The check after the loop makes sure the NOCASE test
        // actually ran, instead of passing over a file with no text columns.
        int textColumns = 0;
        while (tables.next()) {
            const QString table = tables.value(0).toString();
            // The CREATE text in sqlite_master is searched directly, because rowid-less tables are
            // declared only there.
            QVERIFY2(!tables.value(1).toString().contains("WITHOUT ROWID", Qt::CaseInsensitive),
                     qPrintable(table));
            QSqlQuery cols(fresh.db());
            // notnull is quoted because NOTNULL is an SQLite keyword.
            RUN(cols, "SELECT name, type, \"notnull\", dflt_value, pk "
                      "FROM pragma_table_info(?) ORDER BY cid", {table});
            while (cols.next()) {
                const QString column = cols.value(0).toString();
                const QString type = cols.value(1).toString();
                const QString where = table + "." + column;
                QVERIFY2(allowed.contains(type), qPrintable(where + " " + type));
                if (type == "BOOLEAN") {
                    // A BOOLEAN must be NOT NULL, and its default text must be exactly "0" or
                    // "-1".
                    QVERIFY2(cols.value(2).toInt() == 1, qPrintable(where));
                    QVERIFY2(QStringList({"0", "-1"}).contains(cols.value(3).toString()),
                             qPrintable(where));
                }
                const char *collation = nullptr;
                // Only the collation output is requested; the other outputs are nullptr. A failing
                // call, such as for an unknown column, stops the test.
                QVERIFY(sqlite3_table_column_metadata(handle, "main", table.toUtf8().constData(),
                                                      column.toUtf8().constData(), nullptr,
                                                      &collation, nullptr, nullptr, nullptr)
                        == SQLITE_OK);
                if (type == "TEXT") {
                    ++textColumns;
                    // Compared without case, so a column declared "COLLATE nocase" also passes.
                    QVERIFY2(qstricmp(collation, "NOCASE") == 0, qPrintable(where));
                }
            }
        }
        QVERIFY(textColumns > 0);
    }
}

// "ABC" and "abc" are one name: the second is refused, and a lookup by either finds the first
// through the unique index (design: NOCASE on the column).
void TestSchema::partNameIsUniqueIgnoringCase()
{
    FreshDb fresh;
    VERIFY_DB(fresh);
    QSqlQuery q(fresh.db());
    // The first spelling is stored as given; later lookups must return "ABC", not the spelling
    // used to search.
    RUN(q, "INSERT INTO Parts (PartName) VALUES (?)", {"ABC"});
    QVERIFY(!run(q, "INSERT INTO Parts (PartName) VALUES (?)", {"abc"}));
    // SQLite's constraint message names the UNIQUE constraint, which sets this refusal apart from
    // other failures.
    QVERIFY2(q.lastError().text().contains("UNIQUE"), qPrintable(q.lastError().text()));
    RUN(q, "INSERT INTO Parts (PartName) VALUES (?)", {"ABC."}); // a location copy

    // Renaming to a name another row has is refused too.
    QVERIFY(!run(q, "UPDATE Parts SET PartName = ? WHERE PartName = ?", {"Abc", "ABC."}));
    // Renaming "ABC." to "Abc" would collide with "ABC" once case is ignored, so the update is
    // refused like the insert.
    QVERIFY2(q.lastError().text().contains("UNIQUE"), qPrintable(q.lastError().text()));

    RUN(q, "SELECT PartName FROM Parts WHERE PartName = ?", {"abc"});
    QCOMPARE(rowsOf(q), QStringList({"ABC"}));
    // The detail text of a plan row is its fourth column, index 3. Only the first row is read, and
    // it must show an equality lookup through the unique index.
    RUN(q, "EXPLAIN QUERY PLAN SELECT PartName FROM Parts WHERE PartName = ?", {"abc"});
    QVERIFY(q.next());
    QVERIFY2(q.value(3).toString().contains("INDEX Parts_PartName (PartName=?)"),
             qPrintable(q.value(3).toString()));
}

// Every name or number the operator's lookups use is found through an index (design: scale).
void TestSchema::lookupsUseIndexes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("index");

    // Row names describe the lookup; each row gives the statement, its bound values and the index
    // its plan must name.
    auto add = [](const char *name, const char *sql, const QVariantList &args, const char *index) {
        QTest::newRow(name) << QString::fromLatin1(sql) << args << QString::fromLatin1(index);
    };
    add("item name", "SELECT * FROM Parts WHERE PartName = ?", {"abc"}, "Parts_PartName");
    // SQLite's LIKE ignores case by default, so a prefix pattern can use an index only when the
    // column compares with NOCASE.
    add("name prefix", "SELECT PartName FROM Parts WHERE PartName LIKE 'AB%' ORDER BY PartName",
        {}, "Parts_PartName");
    add("item number", "SELECT * FROM Parts WHERE Catalog = ?", {"x1"}, "Parts_Catalog");
    add("barcode", "SELECT * FROM Parts WHERE Sp3 = ?", {"123"}, "Parts_Sp3");
    add("by category", "SELECT * FROM Parts WHERE Category = ?", {"c"}, "Parts_Category");
    // The dashboard's figures of a year.
    add("sales per month",
        "SELECT substr(OrderDate, 6, 2), SUM(Net) FROM Sales WHERE OrderDate >= ? AND OrderDate < ? GROUP BY substr(OrderDate, 6, 2)",
        {"2026-", "2027-"}, "Sales_OrderDate");
    // The joined query must reach its rows through SalesDetails_Sold, not by scanning
    // SalesDetails.
    add("items sold most",
        "SELECT d.Part, SUM(d.Qty) AS Sold FROM Sales AS s INNER JOIN SalesDetails AS d ON d.OrderID = s.OrderNo "
        "WHERE s.OrderDate >= ? AND s.OrderDate < ? AND d.Qty > 0 AND d.Part IS NOT NULL AND d.Part <> '' "
        "GROUP BY d.Part ORDER BY Sold DESC, d.Part LIMIT ?",
        {"2026-", "2027-", 10}, "SalesDetails_Sold");
    add("overdue balance",
        "SELECT SUM(Balance), COUNT(*) FROM Sales WHERE abs(Balance) >= 0.005 AND InvoiceDate <> '' AND InvoiceDate < ?",
        {"2026-02-13"}, "Sales_Owing");
    add("by location", "SELECT * FROM Parts WHERE Location = ?", {"l"}, "Parts_Location");
    add("by vendor", "SELECT * FROM Parts WHERE Vendor = ?", {"v"}, "Parts_Vendor");
    // The condition is an expression, so it can use an index only if that index is built on the
    // same expression.
    add("low level", "SELECT * FROM Parts WHERE InStock - LowQty < 0", {}, "Parts_LowLevelNames");
    add("category", "SELECT * FROM Category WHERE CategoryName = ?", {"c"},
        "Category_CategoryName");
    add("location", "SELECT * FROM Location WHERE Location = ?", {"l"}, "Location_Location");
    add("vendor", "SELECT * FROM Vendors WHERE Name = ?", {"v"}, "Vendors_Name");
    add("best price", "SELECT * FROM bestprice WHERE Part = ?", {"p"}, "bestprice_Part");
    add("vendor orders", "SELECT * FROM Orders WHERE VendorName = ?", {"v"}, "Orders_VendorName");
    add("order period", "SELECT * FROM Orders WHERE OrderDate BETWEEN ? AND ?",
        {"2024-01-01", "2024-01-31"}, "Orders_OrderDate");
    add("received period", "SELECT * FROM Orders WHERE RecDate BETWEEN ? AND ?",
        {"2024-01-01", "2024-01-31"}, "Orders_RecDate");
    add("order lines", "SELECT * FROM OrderDetails WHERE OrderID = ?", {7},
        "OrderDetails_OrderID");
    add("item's order lines", "SELECT * FROM OrderDetails WHERE Part = ?", {"p"},
        "OrderDetails_Part");
    add("customer", "SELECT * FROM Customers WHERE Name = ?", {"c"}, "Customers_Name");
    add("customer orders", "SELECT * FROM Sales WHERE CustomerName = ?", {"c"},
        "Sales_CustomerName");
    add("invoice", "SELECT * FROM Sales WHERE InvoiceNo = ?", {"S1"}, "Sales_InvoiceNo");
    add("sale lines", "SELECT * FROM SalesDetails WHERE OrderID = ?", {7},
        "SalesDetails_OrderID");
    add("item's sale lines", "SELECT * FROM SalesDetails WHERE Part = ?", {"p"},
        "SalesDetails_Part");
    add("payments", "SELECT * FROM Payments WHERE OrderID = ?", {7}, "Payments_OrderID");
    // A lookup by product alone and one by product and part must both use the same index.
    add("bill of materials", "SELECT * FROM Components WHERE ProductID = ?", {7},
        "Components_ProductPart");
    add("bill line", "SELECT * FROM Components WHERE ProductID = ? AND PartID = ?", {7, 8},
        "Components_ProductPart");
    add("user", "SELECT * FROM UserPref WHERE LoginName = ?", {"u"}, "UserPref_LoginName");
    // Views are planned through their own SQL, so these rows check that each saved query reaches
    // its base table through an index.
    add("products list", "SELECT * FROM OurProducts", {}, "Parts_Category");
    add("components query", "SELECT * FROM ComponentsQuery", {}, "Components_ProductPart");
    add("stock by category", "SELECT * FROM PartsByCat", {}, "Parts_Category");
    add("stock by location", "SELECT * FROM PartsByLoc", {}, "Parts_Location");
    add("stock by vendor", "SELECT * FROM PartsByVend", {}, "Parts_Vendor");
    add("pricing report", "SELECT * FROM B_Price", {}, "bestprice_Part");
    add("purchase summary", "SELECT * FROM OrdersSum", {}, "Orders_OrderDate");
    add("received summary", "SELECT * FROM RecOrdSum", {}, "Orders_RecDate");
}

void TestSchema::lookupsUseIndexes()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, args);
    QFETCH(QString, index);

    FreshDb fresh;
    VERIFY_DB(fresh);
    QSqlQuery q(fresh.db());
    // The plan is requested for the statement exactly as given, with the same values bound.
    RUN(q, "EXPLAIN QUERY PLAN " + sql, args);
    QStringList plan;
    while (q.next())
        plan << q.value(3).toString();
    const QString text = plan.join(QLatin1Char('\n'));
    // Both plain and covering index use are accepted here. The "\b" keeps a name from matching a
    // longer one: "Parts_LowLevel" would not match "Parts_LowLevelNames".
    QVERIFY2(text.contains(QRegularExpression("USING (COVERING )?INDEX " + index + "\\b")),
             qPrintable(text));
}

// The lists that may hold thousands of rows (the low-level list at start, the open orders)
// are read from their index alone, in the order shown, from the start or from any row on.
void TestSchema::listsReadTheirIndexAlone_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("index");

    auto add = [](const char *name, const char *sql, const QVariantList &args, const char *index) {
        QTest::newRow(name) << QString::fromLatin1(sql) << args << QString::fromLatin1(index);
    };
    // MATERIALIZED makes SQLite evaluate the filter once before sorting, so this row may sort in a
    // temporary b-tree.
    add("low-level names",
        "WITH low AS MATERIALIZED (SELECT PartName FROM Parts WHERE InStock - LowQty < 0) "
        "SELECT PartName FROM low ORDER BY PartName",
        {}, "Parts_LowLevelNames");
    // A page continues after the last name shown ("M" here) and must come straight from the index
    // in name order.
    add("low-level page", "SELECT PartName FROM Parts WHERE InStock - LowQty < 0 AND PartName > ? ORDER BY PartName LIMIT ?",
        {"M", 100}, "Parts_LowLevelNames");
    add("open orders",
        "SELECT OrderNo, PO, VendorName, OrderDate, ShipDate, RecDate, Received, OrderComplet, Balance FROM Orders "
        "WHERE OrderComplet = 0 OR Balance <> 0 ORDER BY OrderNo DESC",
        {}, "Orders_Open");
    // Pages move backwards through OrderNo, which matches the descending order of the full list.
    add("open orders page",
        "SELECT OrderNo, PO, VendorName, OrderDate, ShipDate, RecDate, Received, OrderComplet, Balance FROM Orders "
        "WHERE (OrderComplet = 0 OR Balance <> 0) AND OrderNo < ? ORDER BY OrderNo DESC LIMIT ?",
        {500, 100}, "Orders_Open");
    // Grouping by Category must also avoid a temporary b-tree, since the check after the plan
    // applies to every statement not starting with WITH.
    add("stock value by category",
        "SELECT Category, SUM(InStock * VendorPrice), SUM(InStock * UnitPrice) FROM Parts WHERE InStock <> 0 GROUP BY Category",
        {},
        "Parts_StockValue");
    add("low-level count", "SELECT count(*) FROM Parts WHERE InStock - LowQty < 0", {}, "Parts_LowLevelNames");
}

void TestSchema::listsReadTheirIndexAlone()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, args);
    QFETCH(QString, index);

    FreshDb fresh;
    VERIFY_DB(fresh);
    QSqlQuery q(fresh.db());
    RUN(q, "EXPLAIN QUERY PLAN " + sql, args);
    QStringList plan;
    while (q.next())
        plan << q.value(3).toString();
    const QString text = plan.join(QLatin1Char('\n'));
    // Only a covering index passes here: the table's rows must never be read.
    QVERIFY2(text.contains(QRegularExpression("USING COVERING INDEX " + index + "\\b")), qPrintable(text));
    // Only the materialised low-level names are sorted; a page comes in index order.
    QVERIFY2(!text.contains("TEMP B-TREE") || sql.startsWith("WITH"), qPrintable(text));
}

// A file of an older version gets the list indexes (and loses the one they replace) when the
// program upgrades it; the rows stay and the lists read the same names.
void TestSchema::upgradeAddsListIndexes_data()
{
    // Each row is the user_version stamp an older file carried; the test rebuilds that file's
    // indexes before upgrading it.
    QTest::addColumn<int>("version");
    QTest::newRow("unstamped") << 0;
    QTest::newRow("version 1") << 1;
    QTest::newRow("version 2") << 2;
    QTest::newRow("version 4") << 4;
}

void TestSchema::upgradeAddsListIndexes()
{
    QFETCH(int, version);

    FreshDb fresh;
    VERIFY_DB(fresh);
    QSqlQuery q(fresh.db());
    // The file as an older release left it.
    if (version < 5) {
        for (const char *index : {"Parts_StockValue", "Sales_OrderDate", "Sales_Owing", "SalesDetails_Sold"})
            RUN(q, QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
    }
    if (version < 3)
        RUN(q, "DROP INDEX Orders_Open");
    if (version < 2) {
        RUN(q, "DROP INDEX Parts_LowLevelNames");
        RUN(q, "CREATE INDEX Parts_LowLevel ON Parts (InStock - LowQty)");
    }
    // Schema::upgrade reads this stamp to decide what to add; version 0 stands for a file never
    // stamped.
    RUN(q, QStringLiteral("PRAGMA user_version = %1").arg(version));
    // InStock - LowQty is 1-5 = -4 for LOW, 9-5 = 4 for FULL and 0-2 = -2 for ALSO LOW, so only
    // LOW and ALSO LOW are low.
    RUN(q, "INSERT INTO Parts (PartName, InStock, LowQty) VALUES ('LOW', 1, 5), ('FULL', 9, 5), ('ALSO LOW', 0, 2)");
    // DONE is complete with no balance, so it is not open. OPEN is incomplete, and OWED still
    // carries 12.5, so both are open.
    RUN(q, "INSERT INTO Orders (PO, OrderComplet, Balance) VALUES ('DONE', -1, 0), ('OPEN', 0, 0), ('OWED', -1, 12.5)");
    // Ends the active statement, so this connection holds nothing open while the file is upgraded
    // through its path.
    q.finish();

    QString error;
    // Upgrading works on the file path, not on this connection; the same connection then reads the
    // result.
    QVERIFY2(Schema::upgrade(fresh.path(), &error), qPrintable(error));

    RUN(q, "PRAGMA user_version");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), Schema::currentVersion());
    // Parts_LowLevel is in the IN list but not in the expected result, so the replaced index must
    // be gone.
    RUN(q, "SELECT name FROM sqlite_master WHERE type = 'index' AND name IN ('Parts_LowLevel', 'Parts_LowLevelNames', "
           "'Orders_Open', 'Parts_StockValue', 'Sales_OrderDate', 'Sales_Owing', 'SalesDetails_Sold') ORDER BY name");
    // Names sort by byte value, so "SalesDetails_Sold" comes before "Sales_OrderDate": 'D' is
    // below '_'.
    QCOMPARE(rowsOf(q), QStringList({"Orders_Open", "Parts_LowLevelNames", "Parts_StockValue", "SalesDetails_Sold",
                                     "Sales_OrderDate", "Sales_Owing"}));
    // The upgraded file has the indexes a new file has, word for word.
    FreshDb current;
    // A newly created file, under its own connection, supplies the reference CREATE INDEX text.
    VERIFY_DB(current);
    QSqlQuery c(current.db());
    for (const char *name : {"Orders_Open", "Parts_LowLevelNames", "Parts_StockValue", "Sales_OrderDate", "Sales_Owing",
                             "SalesDetails_Sold"}) {
        RUN(q, "SELECT sql FROM sqlite_master WHERE name = ?", {name});
        RUN(c, "SELECT sql FROM sqlite_master WHERE name = ?", {name});
        QStringList upgraded = rowsOf(q), made = rowsOf(c);
        QCOMPARE(upgraded.size(), 1);
        // The upgrade's text may carry "IF NOT EXISTS". That phrase is removed and whitespace
        // normalised before comparing. value(0) gives an empty string if the new file lacks the
        // index, so the comparison fails instead of crashing.
        QCOMPARE(upgraded.first().remove("IF NOT EXISTS ").simplified(), made.value(0).simplified());
    }
    // INDEXED BY makes the statement fail if the index is missing or unusable. The result, sorted,
    // is ALSO LOW then LOW; FULL is excluded.
    RUN(q, "SELECT PartName FROM Parts INDEXED BY Parts_LowLevelNames WHERE InStock - LowQty < 0 ORDER BY PartName");
    QCOMPARE(rowsOf(q), QStringList({"ALSO LOW", "LOW"}));
    // Descending OrderNo puts OWED, inserted after OPEN and given the higher number, first; DONE
    // is left out.
    RUN(q, "SELECT PO FROM Orders INDEXED BY Orders_Open WHERE OrderComplet = 0 OR Balance <> 0 ORDER BY OrderNo DESC");
    QCOMPARE(rowsOf(q), QStringList({"OWED", "OPEN"}));
}

// ---- Rows delivered with the database ------------------------------------------------------

void TestSchema::singleRows()
{
    FreshDb fresh;
    VERIFY_DB(fresh);
    QSqlQuery q(fresh.db());

    RUN(q, "PRAGMA user_version");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), Schema::currentVersion());
    // The stamp is pinned to 5, so raising currentVersion also requires updating this test and the
    // upgrade rows.
    QCOMPARE(q.value(0).toInt(), 5);

    // Init: one row, ID 1, everything else empty (F17 empty: the first start asks).
    RUN(q, "SELECT * FROM Init");
    QVERIFY(q.next());
    // SELECT * is read by position, so InitField's numbers index the row directly.
    QCOMPARE(q.value(InitField::ID).toInt(), 1);
    // Every field from F1 to the last must be NULL; the failure message names the field.
    for (int i = InitField::F1; i < InitField::FieldCount; ++i)
        QVERIFY2(q.isNull(i), InitField::Names[i]);
    // Init must hold exactly one row.
    QVERIFY(!q.next());

    // Invoice options: usable numbering and printing.
    RUN(q, "SELECT * FROM Invoice_PackList_Options");
    // NextInvNo 1, no prefix or dash, LZero '0' (no padding), logo only, first printer,
    // 22 items per page, no packing slip, first packing slip number 1.
    QCOMPARE(rowsOf(q), QStringList({"1|0|0|0|0|0|-1|0|0|22|0|NULL|NULL|1"}));

    // The default product list, the row that cannot be deleted.
    RUN(q, "SELECT ProductCategory, \"Query\" FROM ProductsCategories");
    QCOMPARE(rowsOf(q), QStringList({"Our Products|OurProducts"}));

    // Every other table is empty.
    for (const char *table : {PartsField::Table, CategoryField::Table, LocationField::Table,
                              VendorsField::Table, BestPriceField::Table, OrdersField::Table,
                              OrderDetailsField::Table, CustomersField::Table, SalesField::Table,
                              SalesDetailsField::Table, PaymentsField::Table,
                              ComponentsField::Table, UserPrefField::Table}) {
        RUN(q, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
        QVERIFY(q.next());
        // The failure message names the table that was not empty.
        QVERIFY2(q.value(0).toInt() == 0, table);
    }
}

// Table defaults the Parts rely on: a new purchase order is unpaid, unconfirmed, not received
// and open; a new sale order ships to the same address; a bench import
// that writes no Balance leaves 0; a new item starts with nothing in stock or on order.
void TestSchema::newRowDefaults_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("expected");

    // Booleans and money in a new purchase order all default to 0.
    QTest::newRow("Orders") << "INSERT INTO Orders (VendorName) VALUES ('V')"
                            << "SELECT Balance, Paid, Received, OrderComplet, Net, Total "
                               "FROM Orders"
                            << "0|0|0|0|0|0";
    // SameAddress defaults to -1, the stored form of true; F26 has no default and stays NULL.
    QTest::newRow("Sales") << "INSERT INTO Sales (CustomerName) VALUES ('C')"
                           << "SELECT SameAddress, Balance, Paid, Net, Total, F26 FROM Sales"
                           << "-1|0|0|0|0|NULL";
    // Counts and prices start at 0; Category has no default and stays NULL.
    QTest::newRow("Parts") << "INSERT INTO Parts (PartName) VALUES ('P')"
                           << "SELECT InStock, InOrder, UnitPrice, VendorPrice, LowQty, OrderNo, "
                              "Category FROM Parts"
                           << "0|0|0|0|0|0|NULL";
    QTest::newRow("UserPref") << "INSERT INTO UserPref (LoginName) VALUES ('u')"
                              << "SELECT ExpProductID, ExpNote, ExpCatalog, Password FROM UserPref"
                              << "0|0|0|NULL";
}

void TestSchema::newRowDefaults()
{
    QFETCH(QString, insert);
    QFETCH(QString, select);
    QFETCH(QString, expected);

    FreshDb fresh;
    VERIFY_DB(fresh);
    QSqlQuery q(fresh.db());
    // A fresh file holds no other rows in these tables, so the select must return exactly the
    // inserted row.
    RUN(q, insert);
    RUN(q, select);
    QCOMPARE(rowsOf(q), QStringList({expected}));
}

// ---- Saved queries -------------------------------------------------------------------------

void TestSchema::viewColumns_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("columns");

    // The product and category views expose the full Parts layout.
    const QStringList parts = names(PartsField::Names);
    QTest::newRow("OurProducts") << "OurProducts" << parts;
    QTest::newRow("ComponentsQuery") << "ComponentsQuery" << names(ComponentsField::Names);
    QTest::newRow("BOM") << "BOM" << parts;
    QTest::newRow("PartsByCat") << "PartsByCat" << parts;
    QTest::newRow("PartsByLoc") << "PartsByLoc" << parts;
    QTest::newRow("PartsByVend") << "PartsByVend" << parts;
    QTest::newRow("B_Price") << "B_Price" << names(BestPriceField::Names);
    QTest::newRow("OrdersSum") << "OrdersSum" << kOrdersSumColumns;
    QTest::newRow("RecOrdSum") << "RecOrdSum" << kOrdersSumColumns;
    QTest::newRow("OrdersSumAll") << "OrdersSumAll" << kOrdersSumAllColumns;
    QTest::newRow("RecOrdSumAll") << "RecOrdSumAll" << kOrdersSumAllColumns;
    QTest::newRow("PartsInOrderSum") << "PartsInOrderSum" << kPartsSumColumns;
    QTest::newRow("RecParts") << "RecParts" << kPartsSumColumns;
    QTest::newRow("PartsInOrderSumAll") << "PartsInOrderSumAll" << kPartsSumAllColumns;
    QTest::newRow("RecPartsAll") << "RecPartsAll" << kPartsSumAllColumns;
}

// Every shipped saved query exists, runs on an empty database and yields exactly the
// output columns the program relies on; and there is no other.
void TestSchema::viewColumns()
{
    QFETCH(QString, view);
    QFETCH(QStringList, columns);

    FreshDb fresh;
    VERIFY_DB(fresh);
    QSqlQuery q(fresh.db());
    // Selecting from each view on empty tables makes any error in its SQL show at once.
    RUN(q, QStringLiteral("SELECT * FROM \"%1\"").arg(view));
    QCOMPARE(columnNames(q.record()), columns);

    RUN(q, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'");
    QVERIFY(q.next());
    // 15 is the number of rows above, so any view not listed here fails every row.
    QCOMPARE(q.value(0).toInt(), 15);
}

// Two vendors, three orders; the period in Init decides which orders count, by order date for
// the "...Sum" queries and by received date for the "Rec..." ones, both ends included.
void TestSchema::purchaseSummariesCountThePeriod()
{
    FreshDb fresh;
    VERIFY_DB(fresh);
    QSqlQuery q(fresh.db());
    const QString order = "INSERT INTO Orders (OrderNo, VendorName, OrderDate, RecDate, Received, "
                          "Net, TPS, TVQ, Total, Paid, Balance) VALUES (?,?,?,?,?,?,?,?,?,?,?)";
    // Order 1 was placed on 10 January and received on 5 February, and is fully paid.
    RUN(q, order, {1, "ACME", "2024-01-10", "2024-02-05", -1, 100, 5, 7.5, 112.5, 112.5, 0});
    // Order 2 was placed on 31 January and never received: RecDate is NULL and Received is 0.
    RUN(q, order, {2, "ACME", "2024-01-31", QVariant(), 0, 60, 3, 4.5, 67.5, 0, 67.5});
    // Order 3 was placed in December and received on 1 January.
    RUN(q, order, {3, "Bolt Co", "2023-12-15", "2024-01-01", -1, 100, 5, 7.5, 112.5, 0, 112.5});
    // Lines are inserted by position. By the summaries below, the last three values are unit
    // price, quantity and extended price: 10, 2 and 20 for PART-A on order 1.
    const QString line = "INSERT INTO OrderDetails VALUES (?,?,?,?,?,?,?)";
    RUN(q, line, {1, "PART-A", "A1", "CABLES", 10, 2, 20});
    RUN(q, line, {1, "PART-B", "B1", "CABLES", 80, 1, 80});
    RUN(q, line, {2, "PART-A", "A1", "CABLES", 12, 5, 60});
    RUN(q, line, {3, "PART-C", "C1", "BOLTS", 25, 4, 100});

    // Returns the error text as the only row instead of failing, because QVERIFY cannot be used in
    // a lambda that returns a list; QCOMPARE then shows the message.
    auto rows = [&](const QString &view) {
        QSqlQuery v(fresh.db());
        if (!run(v, QStringLiteral("SELECT * FROM \"%1\"").arg(view)))
            return QStringList({v.lastError().text()});
        return rowsOf(v);
    };

    // January by order date: orders 1 and 2 (the 31st included); order 3 is from December.
    RUN(q, "UPDATE Init SET StartDate = ?, EndDate = ?", {"2024-01-01", "2024-01-31"});
    // ACME's orders 1 and 2 give a net of 100+60 = 160, a total of 112.5+67.5 = 180, 112.5 paid,
    // 67.5 owed and a count of 2. Columns never inserted sum to 0.
    QCOMPARE(rows("OrdersSum"), QStringList({"ACME|160|8|12|0|0|0|180|112.5|67.5|2"}));
    // Totals of the single vendor row, followed by the number of vendor rows, which is 1.
    QCOMPARE(rows("OrdersSumAll"), QStringList({"160|8|12|0|0|0|180|112.5|67.5|2|1"}));
    QCOMPARE(rows("PartsInOrderSum"),
             QStringList({"PART-A|11|10|12|7|80|2", "PART-B|80|80|80|1|80|1"}));
    // Quantities 7+1 = 8, extended prices 80+80 = 160, 2+1 = 3 lines, and 2 part rows.
    QCOMPARE(rows("PartsInOrderSumAll"), QStringList({"8|160|3|2"}));
    // January by received date: only order 3 (received on the 1st).
    QCOMPARE(rows("RecOrdSum"), QStringList({"Bolt Co|100|5|7.5|0|0|0|112.5|0|112.5|1"}));
    // Only order 3 was received in January: one vendor row, whose figures are also the totals.
    QCOMPARE(rows("RecOrdSumAll"), QStringList({"100|5|7.5|0|0|0|112.5|0|112.5|1|1"}));
    QCOMPARE(rows("RecParts"), QStringList({"PART-C|25|25|25|4|100|1"}));
    QCOMPARE(rows("RecPartsAll"), QStringList({"4|100|1|1"}));

    // February: no order placed, order 1 received. The totals still give their one row.
    RUN(q, "UPDATE Init SET StartDate = ?, EndDate = ?", {"2024-02-01", "2024-02-29"});
    // No order was placed in February, so the per-vendor summary has no rows.
    QCOMPARE(rows("OrdersSum"), QStringList());
    // An aggregate over no rows still returns one row: NULL sums and a count of 0.
    QCOMPARE(rows("OrdersSumAll"),
             QStringList({"NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|0"}));
    QCOMPARE(rows("PartsInOrderSumAll"), QStringList({"NULL|NULL|NULL|0"}));
    // Order 1 arrived on 5 February, inside 1–29 February. It was fully paid, so its balance is 0.
    QCOMPARE(rows("RecOrdSum"), QStringList({"ACME|100|5|7.5|0|0|0|112.5|112.5|0|1"}));
    // Order 1's two lines appear with their own prices; order 2's line is left out because it was
    // never received.
    QCOMPARE(rows("RecParts"), QStringList({"PART-A|10|10|10|2|20|1", "PART-B|80|80|80|1|80|1"}));
}

// The parameter views read their parameter from Init: PartsByCat F1, PartsByLoc F2,
// PartsByVend F5, ComponentsQuery F10, B_Price Price.
// Names compare without case, as everywhere.
void TestSchema::viewsFollowInitParameters_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<QString>("initField");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("expected");

    // "cables" matches the stored "CABLES", so both cables appear and WIDGET does not.
    QTest::newRow("by category") << "PartsByCat" << "PartName" << "F1" << QVariant("cables")
                                 << QStringList({"CABLE 1", "CABLE 2"});
    // "Shelf B" matches both "SHELF B" and "Shelf B" but not "Shelf A".
    QTest::newRow("by location") << "PartsByLoc" << "PartName" << "F2" << QVariant("Shelf B")
                                 << QStringList({"CABLE 2", "WIDGET"});
    // "ACME" also matches WIDGET's vendor "acme".
    QTest::newRow("by vendor") << "PartsByVend" << "PartName" << "F5" << QVariant("ACME")
                               << QStringList({"CABLE 1", "WIDGET"});
    // An unset parameter binds NULL, which matches no row, so the view is empty.
    QTest::newRow("nothing chosen") << "PartsByVend" << "PartName" << "F5" << QVariant()
                                    << QStringList();
    // Product 3's component lines name both cables; the line for product 1 is left out.
    QTest::newRow("components") << "ComponentsQuery" << "PartName" << "F10" << QVariant(3)
                                << QStringList({"CABLE 1", "CABLE 2"});
    // The pricing report for "widget" finds the bestprice row stored as "WIDGET", whose second
    // vendor is Bolt Co.
    QTest::newRow("pricing report") << "B_Price" << "vendor2" << "Price" << QVariant("widget")
                                    << QStringList({"Bolt Co"});
}

void TestSchema::viewsFollowInitParameters()
{
    QFETCH(QString, view);
    QFETCH(QString, nameColumn);
    QFETCH(QString, initField);
    QFETCH(QVariant, value);
    QFETCH(QStringList, expected);

    FreshDb fresh;
    VERIFY_DB(fresh);
    QSqlQuery q(fresh.db());
    const QString part = "INSERT INTO Parts (PartID, PartName, Category, Location, Vendor) "
                         "VALUES (?,?,?,?,?)";
    RUN(q, part, {1, "CABLE 1", "CABLES", "Shelf A", "ACME"});
    RUN(q, part, {2, "CABLE 2", "CABLES", "SHELF B", "Bolt Co"});
    RUN(q, part, {3, "WIDGET", "PRODUCTS", "Shelf B", "acme"});
    const QString component = "INSERT INTO Components VALUES (?,?,?,?,?)";
    // Component rows are inserted by position, in the order ComponentsField lists its fields.
    RUN(q, component, {3, 1, "CABLE 1", 2, 1.5});
    RUN(q, component, {3, 2, "CABLE 2", 1, 2.25});
    RUN(q, component, {1, 2, "CABLE 2", 1, 2.25}); // another product's line
    RUN(q, "INSERT INTO bestprice (Part, vendor1, vendor2, Price1, Price2) VALUES (?,?,?,?,?)",
        {"WIDGET", "ACME", "Bolt Co", 12, 11});
    RUN(q, "INSERT INTO bestprice (Part, vendor1) VALUES (?,?)", {"CABLE 1", "ACME"});

    // A column name cannot be bound, so the Init field is placed in the text; the value itself is
    // bound, and an empty QVariant binds NULL.
    RUN(q, QStringLiteral("UPDATE Init SET %1 = ?").arg(initField), {value});
    // ORDER BY 1 sorts on the selected name column, so the expected lists are in sorted order.
    RUN(q, QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY 1").arg(nameColumn, view));
    QCOMPARE(rowsOf(q), expected);
}

// A Parts row read through OurProducts, BOM or a sub-category view keeps every value at its
// table position (the product grids and the stock summary read by position).
// OurProducts lists the products only; a sub-category view over BOM lists its category's items.
void TestSchema::productViewsKeepPartsPositions()
{
    FreshDb fresh;
    VERIFY_DB(fresh);
    QSqlQuery q(fresh.db());
    QVariantList product;
    // Every column first gets its own text "v<i>", such as "v3" for column 3, so a view that
    // shifted a column would return a mismatched value.
    for (int i = 0; i < PartsField::FieldCount; ++i)
        product << QVariant(QStringLiteral("v%1").arg(i));
    product[PartsField::PartID] = 41;
    product[PartsField::PartName] = "GADGET";
    product[PartsField::Category] = "PRODUCTS";
    product[PartsField::InStock] = 6;
    product[PartsField::UnitPrice] = 7.25;
    product[PartsField::VendorPrice] = 10.5;
    product[PartsField::InOrder] = 11;
    product[PartsField::OrderNo] = 12;
    product[PartsField::OrderDate] = "2024-03-13";
    product[PartsField::LowQty] = 16;
    QStringList marks;
    for (int i = 0; i < PartsField::FieldCount; ++i)
        marks << "?";
    // One placeholder per Parts field, so the row is written entirely by position.
    const QString insert = "INSERT INTO Parts VALUES (" + marks.join(',') + ")";
    RUN(q, insert, product);
    // A second item outside PRODUCTS shows which views filter by category.
    RUN(q, "INSERT INTO Parts (PartName, Category) VALUES (?, ?)", {"CABLE", "CABLES"});

    // Built the same way as a sub-category view: every column of BOM, filtered by category.
    RUN(q, "CREATE VIEW \"Products_Cables\" AS select * from BOM where Category = 'CABLES'");
    for (const QString &view : {QStringLiteral("OurProducts"), QStringLiteral("BOM")}) {
        RUN(q, QStringLiteral("SELECT * FROM %1 WHERE PartID = 41").arg(view));
        QVERIFY2(q.next(), qPrintable(view));
        // The view must keep every Parts column, neither dropping nor adding one.
        QCOMPARE(q.record().count(), int(PartsField::FieldCount));
        for (int i = 0; i < PartsField::FieldCount; ++i)
            QCOMPARE(q.value(i), product.at(i));
    }
    RUN(q, "SELECT PartName FROM OurProducts");
    // OurProducts lists only the PRODUCTS item.
    QCOMPARE(rowsOf(q), QStringList({"GADGET"}));
    RUN(q, "SELECT PartName FROM BOM ORDER BY PartName");
    // BOM lists every item, including the cable.
    QCOMPARE(rowsOf(q), QStringList({"CABLE", "GADGET"}));
    RUN(q, "SELECT * FROM \"Products_Cables\"");
    // The sub-category view keeps the Parts column names and order.
    QCOMPARE(columnNames(q.record()), names(PartsField::Names));
    QVERIFY(q.next());
    QCOMPARE(q.value(PartsField::PartName).toString(), QString("CABLE"));
    QVERIFY(!q.next());
}

// ---- Files ---------------------------------------------------------------------------------

void TestSchema::createRefusesExistingFile()
{
    // Uses its own directory, because FreshDb would create the file instead of finding one already
    // there.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("GL.mdb");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An existing file with arbitrary content must survive both creators.
        f.write("someone's data");
    }
    QString error;
    QVERIFY(!Schema::createDatabase(path, &error));
    QVERIFY(!error.isEmpty());
    // Cleared so the bench check cannot pass on the main creator's message.
    error.clear();
    QVERIFY(!Schema::createBenchDatabase(path, &error));
    QVERIFY(!error.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Neither refused call may have changed the file's bytes.
    QCOMPARE(f.readAll(), QByteArray("someone's data"));

    // A fresh file is already current: upgrading it changes nothing.
    FreshDb fresh;
    VERIFY_DB(fresh);
    // Upgrading a file that is already current must succeed and leave its stamp at currentVersion.
    QVERIFY(Schema::upgrade(fresh.path(), &error));
    QSqlQuery q(fresh.db());
    RUN(q, "PRAGMA user_version");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), Schema::currentVersion());
}

// "BenchRegister.mdb": its three tables (columns checked in tableColumns), delivered empty;
// the bench program's rows, "Transaction" and "Date" included, go in and come out by position.
void TestSchema::benchDatabase()
{
    FreshDb fresh(FreshDb::Bench);
    VERIFY_DB(fresh);
    QSqlQuery q(fresh.db());
    // The bench file is delivered with all three tables empty.
    for (const char *table : {BenchRegisterField::Table, InvoiceTotalField::Table, PostField::Table}) {
        RUN(q, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
        QVERIFY(q.next());
        QVERIFY2(q.value(0).toInt() == 0, table);
    }
    // Twelve values by position fill every BenchRegister column.
    RUN(q, "INSERT INTO BenchRegister VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
        {"INV-1", 5, "SKU5", "CABLE", "Cable 2 m", 2.5, 3, 7.5, "+", "2024-05-02", "B1", "Ann"});
    RUN(q, "INSERT INTO InvoiceTotal VALUES (?,?,?,?,?)", {"INV-1", 7.5, 0.38, 0.56, 8.44});
    RUN(q, "INSERT INTO Post VALUES (?,?)", {"admin", "Secret"});
    RUN(q, "SELECT * FROM BenchRegister");
    QCOMPARE(rowsOf(q), QStringList({"INV-1|5|SKU5|CABLE|Cable 2 m|2.5|3|7.5|+|2024-05-02|B1|Ann"}));
    // Transaction and Date are quoted because both are SQL keywords.
    RUN(q, "SELECT \"Transaction\", \"Date\" FROM BenchRegister");
    QCOMPARE(rowsOf(q), QStringList({"+|2024-05-02"}));
    // The lookup by "ADMIN" finds the row stored as "admin", so the name compares without case.
    RUN(q, "SELECT Password FROM Post WHERE UserName = ?", {"ADMIN"});
    QCOMPARE(rowsOf(q), QStringList({"Secret"}));
    RUN(q, "PRAGMA user_version");
    QVERIFY(q.next());
    // The bench file has its own version stamp, 1, separate from the main file's.
    QCOMPARE(q.value(0).toInt(), 1);
}

// Runs the tests without creating a GUI application. The .moc include is required because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
