// Several workstations on one "GL.mdb": N processes (this program started again with a role)
// change one item's stock and run purchase orders through submit, confirm, payment, receipt,
// completion and cancellation with the program's own logic classes, M operations each; then
// every figure is checked against what the processes report they booked. A second part starts
// a process submitting, receiving and cancelling 50-line orders over and over, kills it with
// SIGKILL at a random moment, and checks the file: integrity, every order with all or none of
// its lines, and stock figures that agree with the orders that landed.
//
//   stockora-stress [--processes N] [--ops M] [--kills K] [--watchers W] [--changes C]
//                   [--seed S] [--dir FOLDER] [--keep] [--server SETTING]
//
// With --server the same runs go to a PostgreSQL server instead of a file: SETTING is what a
// workstation's server setting holds (libpq keywords such as "host=db dbname=postgres", a URI,
// a service name; empty: libpq's environment, as pg_virtualenv sets it) and names the
// maintenance database, in which a database of its own is created for each part and dropped at
// the end. A killed client's open transaction is the server's to roll back; the checks after
// each kill read what the others can see meanwhile.
//
// A third part checks the figures other workstations show: W watching processes (--watchers)
// look every half second, as the program's windows do, whether another connection changed
// the database, and read the shared item's stock again when it did, while this process writes
// a new stock --changes times at random moments between 50 and 400 ms apart. Each watcher must
// have shown every stock (or a later one) within two seconds of its commit.
//
// Without options: 8 processes x 500 operations, 60 kills, 3 watchers over 200 changes. Prints its figures and exits
// with 0 only when nothing disagreed and nothing failed; a write refused after waiting the busy
// timeout for another process's lock (the operator is shown it; nothing is written) is
// counted and listed, but is no failure.
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/Seams.h"
#include "store/Settings.h"
#include "store/Values.h"
#include "items/ItemEditor.h"
#include "purchasing/OrderEntry.h"
#include "purchasing/PurchaseOrders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <optional>

using namespace stockora;

namespace {

const QString kVendor = QStringLiteral("ACME");
const QString kShared = QStringLiteral("SHARED ITEM");
constexpr qint64 kSharedStock = 1000000; // far from 0: no delta is ever cut off at 0
constexpr int kPoolSize = 60;            // items of the vendor besides the shared one
constexpr int kKillLines = 50;

struct Options
{
    int processes = 8;
    int ops = 500;
    int kills = 60;
    int watchers = 3;
    int changes = 200;
    quint32 seed = 20260315;
    QString dir;
    bool keep = false;
    bool onServer = false;
    QString server; // the setting naming the maintenance database
};

struct FixedDay : Clock
{
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 15), QTime(9, 0)); }
};

QString poolItem(int i)
{
    return QStringLiteral("PART %1").arg(i, 2, 10, QLatin1Char('0'));
}

// Unit prices in whole cents, so that every sum is exact.
QString poolPrice(int i)
{
    return formatAmount(1.0 + 0.25 * (i % 17));
}

qint64 cents(double amount)
{
    return std::llround(amount * 100.0);
}

void out(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Fresh databases on the server, one for each part of the run, made from the maintenance
// connection and dropped again when the run is over (kept for a look when asked).
class ServerDatabases
{
public:
    explicit ServerDatabases(const QString &setting)
        : m_keywords(Database::connectionKeywords(Database::serverTarget(setting)))
    {
    }
    ~ServerDatabases()
    {
        if (!keep) {
            for (const QString &name : std::as_const(m_made)) {
                QSqlQuery q(m_admin);
                // Workers the run gave up on may still be connected.
                if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)))
                    out(QStringLiteral("stress: could not drop %1: %2").arg(name, q.lastError().text()));
            }
        }
        m_admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("stockora-stress-admin"));
    }
    ServerDatabases(const ServerDatabases &) = delete;
    ServerDatabases &operator=(const ServerDatabases &) = delete;

    // The target of a new, empty database; empty with the reason when it could not be made.
    QString make(const QString &part, QString *error)
    {
        if (!m_admin.isValid()) {
            if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
                *error = QStringLiteral("the Qt PostgreSQL driver is not installed (libqt6sql6-psql)");
                return {};
            }
            m_admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("stockora-stress-admin"));
            m_admin.setConnectOptions(m_keywords);
        }
        if (!m_admin.isOpen()) {
            if (!m_admin.open()) {
                *error = m_admin.lastError().text();
                return {};
            }
            // "does not exist, skipping" is no news in the run's output.
            QSqlQuery(m_admin).exec(QStringLiteral("SET client_min_messages = warning"));
        }
        // The process id keeps runs that share a server apart.
        const QString name = QStringLiteral("stockora_stress_%1_%2").arg(QCoreApplication::applicationPid()).arg(part);
        QSqlQuery q(m_admin);
        if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name))
            || !q.exec(QStringLiteral("CREATE DATABASE %1").arg(name))) {
            *error = q.lastError().text();
            return {};
        }
        m_made << name;
        // A keyword given twice counts with its last value: the maintenance setting's host and
        // login, the new database.
        return Database::serverTarget(m_keywords + QStringLiteral(" dbname=") + name);
    }

    QStringList made() const { return m_made; }
    bool keep = false;

private:
    QString m_keywords;
    QSqlDatabase m_admin;
    QStringList m_made;
};

// The shipped empty database with the vendor, the shared item and the pool: a file in the
// working folder, or a new database on the server. Returns what Database::open() takes.
QString makeDatabase(const QString &folder, const QString &name, ServerDatabases *server, QString *error)
{
    QString path;
    if (server) {
        path = server->make(name, error);
        if (path.isEmpty() || !Schema::createServerSchema(path, error))
            return {};
    } else {
        path = QDir(folder).filePath(QStringLiteral("GL-%1.mdb").arg(name));
        if (!Schema::createDatabase(path, error))
            return {};
    }
    try {
        Database db;
        db.open(path);
        db.transaction([&] {
            db.exec(QStringLiteral("INSERT INTO Vendors (Name, TPS, TVQ) VALUES (?, 5, 9.975)"), {kVendor});
            const QString item = QStringLiteral(
                "INSERT INTO Parts (PartName, Vendor, CatalogNo, Category, VendorPrice, InStock, InOrder) "
                "VALUES (?, ?, ?, 'STRESS', ?, ?, 0)");
            db.exec(item, {kShared, kVendor, QStringLiteral("SH-1"), 3.5, kSharedStock});
            for (int i = 0; i < kPoolSize; ++i)
                db.exec(item, {poolItem(i), kVendor, QStringLiteral("C-%1").arg(i), poolPrice(i).toDouble(), 10 * i});
        });
    } catch (const DbError &e) {
        *error = e.text();
        return {};
    }
    return path;
}

// ---- the worker: stock changes and order cycles ---------------------------------------------

struct Booked
{
    QMap<QString, qint64> inStock, inOrder; // deltas by item
    QStringList orders;                      // "order NO STATE LINES PAIDCENTS BALANCECENTS"
    int stockChanges = 0, cycles = 0, errors = 0, busy = 0;
    QStringList errorTexts;

    // A write that waited longer than the busy timeout for another process's lock is refused
    // whole and shown to the operator: counted apart from failures that should never happen.
    void failed(const QString &what, const QString &engineText)
    {
        // The program's own words for it on either engine; on a server a deadlock between two
        // orders that lock the same items in another order is refused the same way.
        if (engineText.contains(QLatin1String("database is locked")) || engineText.contains(QLatin1String("database is busy"))
            || engineText.contains(QLatin1String("did not let go of it in time")))
            ++busy;
        else
            ++errors;
        errorTexts << what + QStringLiteral(": ") + engineText;
    }
};

enum class Outcome { Open = 0, Cancelled, Received, Completed };

// One order entered as the purchase-order window enters it, then moved on by the tab's logic.
// Returns false when a step failed (counted; what landed before it is still reported).
bool orderCycle(Database &db, const FixedDay &clock, const TaxConfig &taxes, QRandomGenerator &random, int lines,
                Outcome outcome, Booked *booked)
{
    OrderEntry entry(db, clock, taxes);
    QList<int> pool;
    for (int i = 0; i < kPoolSize; ++i)
        pool << i;
    for (int i = pool.size() - 1; i > 0; --i)
        pool.swapItemsAt(i, int(random.bounded(i + 1)));
    QStringList names{kShared};
    QStringList prices{QStringLiteral("3.50")};
    for (int i = 0; i < lines - 1; ++i) {
        names << poolItem(pool.at(i));
        prices << poolPrice(pool.at(i));
    }
    QList<qint64> quantities;
    qint64 orderNo = 0;
    QString total;
    try {
        for (int i = 0; i < names.size(); ++i) {
            const std::optional<OrderItem> item = OrderItem::read(db, names.at(i));
            if (!item || !entry.prepare(*item))
                throw DbError(DbError::Other, QStringLiteral("item %1 cannot be ordered").arg(names.at(i)));
            const qint64 qty = 1 + random.bounded(9);
            if (entry.addLine(QString::number(qty), prices.at(i)) != OrderEntry::AddResult::Added)
                throw DbError(DbError::Other, QStringLiteral("line %1 refused").arg(names.at(i)));
            quantities << qty;
        }
        total = entry.amountText(OrderEntry::GrandTotal);
        orderNo = entry.submit({QStringLiteral("P.O. stress"), {}, {}, clock.today(), clock.today()});
    } catch (const DbError &e) {
        booked->failed(QStringLiteral("submit"), e.text());
        // As the window does when it closes: the row made for the order goes with it.
        try {
            entry.cancelOrder();
        } catch (const DbError &) {
        }
        return false;
    }
    for (int i = 0; i < names.size(); ++i)
        booked->inOrder[names.at(i)] += quantities.at(i);

    PurchaseOrders orders(db, taxes);
    const qint64 totalCents = cents(total.toDouble());
    auto step = [&](const char *what, auto &&work) {
        const QString name = QStringLiteral("%1 of order %2").arg(QLatin1String(what)).arg(orderNo);
        try {
            if (work())
                return true;
            booked->failed(name, QStringLiteral("refused"));
        } catch (const DbError &e) {
            booked->failed(name, e.text());
        }
        return false;
    };
    // What the order is left as, reported even when a later step fails.
    auto report = [&](const char *state, qint64 paid, qint64 balance) {
        booked->orders << QStringLiteral("order %1 %2 %3 %4 %5")
                              .arg(orderNo)
                              .arg(QLatin1String(state))
                              .arg(names.size())
                              .arg(paid)
                              .arg(balance);
    };
    auto received = [&] {
        for (int i = 0; i < names.size(); ++i) {
            booked->inOrder[names.at(i)] -= quantities.at(i);
            booked->inStock[names.at(i)] += quantities.at(i);
        }
    };

    switch (outcome) {
    case Outcome::Open:
        report("open", 0, 0);
        return true;
    case Outcome::Cancelled:
        if (!step("cancel", [&] { return orders.cancel(orderNo, clock.today()) == OrderResult::Done; })) {
            report("open", 0, 0);
            return false;
        }
        for (int i = 0; i < names.size(); ++i)
            booked->inOrder[names.at(i)] -= quantities.at(i);
        booked->orders << QStringLiteral("gone %1").arg(orderNo);
        return true;
    case Outcome::Received:
        if (!step("confirm", [&] { return orders.confirm(orderNo) == OrderResult::Done; })) {
            report("open", 0, 0);
            return false;
        }
        if (!step("receive", [&] { return orders.receive(orderNo, clock.today()) == OrderResult::Done; })) {
            report("confirmed", 0, totalCents);
            return false;
        }
        received();
        report("received", 0, totalCents);
        return true;
    case Outcome::Completed:
        if (!step("confirm", [&] { return orders.confirm(orderNo) == OrderResult::Done; })) {
            report("open", 0, 0);
            return false;
        }
        if (!step("pay", [&] {
                return orders.pay(orderNo, total, QStringLiteral("Cheque"), clock.today()) == PaymentResult::Booked;
            })) {
            report("confirmed", 0, totalCents);
            return false;
        }
        if (!step("receive", [&] { return orders.receive(orderNo, clock.today()) == OrderResult::Done; })) {
            report("paid", totalCents, 0);
            return false;
        }
        received();
        if (!step("complete", [&] { return orders.complete(orderNo) == OrderResult::Done; })) {
            report("received", totalCents, 0);
            return false;
        }
        report("completed", totalCents, 0);
        return true;
    }
    return true;
}

int runWorker(const QString &path, int index, int ops, quint32 seed, const QString &reportPath)
{
    QRandomGenerator random(seed + quint32(index) * 7919u);
    const FixedDay clock;
    const TaxConfig taxes;
    Booked booked;
    Database db;
    std::optional<RecordSet> item;
    std::optional<ItemEditor> editor;
    try {
        db.open(path);
        item.emplace(&db);
        item->open(QStringLiteral("select * from Parts where PartName = ?"), {kShared});
        editor.emplace(db, *item);
    } catch (const DbError &e) {
        // A workstation that cannot open the file does nothing and says why.
        booked.failed(QStringLiteral("open"), e.text());
        ops = 0;
    }

    for (int op = 0; op < ops; ++op) {
        if (random.bounded(2) == 0) {
            // The stock tab's "+"/"-" on the one item every workstation changes.
            const qint64 delta = qint64(random.bounded(11)) - 5;
            if (editor->changeStock(double(delta))) {
                booked.inStock[kShared] += delta;
            } else {
                booked.failed(QStringLiteral("stock"), editor->lastError());
            }
            ++booked.stockChanges;
        } else {
            const int lines = 2 + int(random.bounded(5));
            orderCycle(db, clock, taxes, random, lines, Outcome(random.bounded(4)), &booked);
            ++booked.cycles;
        }
    }

    QFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    QTextStream s(&file);
    s << "count " << booked.stockChanges << ' ' << booked.cycles << ' ' << booked.errors << ' ' << booked.busy << '\n';
    for (auto it = booked.inStock.cbegin(); it != booked.inStock.cend(); ++it)
        s << "stock " << it.value() << ' ' << it.key() << '\n';
    for (auto it = booked.inOrder.cbegin(); it != booked.inOrder.cend(); ++it)
        s << "onorder " << it.value() << ' ' << it.key() << '\n';
    for (const QString &line : std::as_const(booked.orders))
        s << line << '\n';
    for (const QString &line : std::as_const(booked.errorTexts))
        s << "error " << line << '\n';
    return 0;
}

// ---- the process that is killed -------------------------------------------------------------

int runKillee(const QString &path, quint32 seed)
{
    QRandomGenerator random(seed);
    const FixedDay clock;
    const TaxConfig taxes;
    Database db;
    try {
        db.open(path);
    } catch (const DbError &e) {
        std::fprintf(stderr, "killee: %s\n", qPrintable(e.text()));
        return 2;
    }
    out(QStringLiteral("ready"));
    // Bounded: it stops by itself should nobody kill it.
    QElapsedTimer alive;
    alive.start();
    Booked booked;
    while (alive.elapsed() < 60000) {
        const Outcome outcome = random.bounded(3) == 0   ? Outcome::Open
                                : random.bounded(2) == 0 ? Outcome::Cancelled
                                                         : Outcome::Received;
        orderCycle(db, clock, taxes, random, kKillLines, outcome, &booked);
    }
    return 0;
}

// ---- the checks ------------------------------------------------------------------------------

struct Checker
{
    int mismatches = 0;
    QStringList notes;
    void expect(bool ok, const QString &what)
    {
        if (ok)
            return;
        ++mismatches;
        if (notes.size() < 20)
            notes << what;
    }
};

QString integrity(Database &db)
{
    // The server keeps its pages to itself and has no such check: what can be checked there
    // are the rows, below.
    if (db.onServer())
        return QStringLiteral("ok");
    QSqlQuery q = db.exec(QStringLiteral("PRAGMA integrity_check"));
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines.join(QLatin1String("; "));
}

// Every order has all of its lines or none; lines belong to orders; each item's figures are
// what the orders that landed make of its starting figures.
void checkAgainstOrders(Database &db, Checker &c, int linesPerOrder, int *ordersWithLines, int *emptyOrders)
{
    *ordersWithLines = *emptyOrders = 0;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT o.OrderNo, (SELECT COUNT(*) FROM OrderDetails d WHERE d.OrderID = o.OrderNo), o.VendorName FROM Orders o"));
    while (q.next()) {
        const int lines = q.value(1).toInt();
        if (lines == 0) {
            ++*emptyOrders;
            continue;
        }
        ++*ordersWithLines;
        c.expect(lines == linesPerOrder, QStringLiteral("order %1 has %2 of its %3 lines").arg(q.value(0).toLongLong()).arg(lines).arg(linesPerOrder));
        c.expect(q.value(2).toString() == kVendor, QStringLiteral("order %1 has lines but was never stored whole").arg(q.value(0).toLongLong()));
    }
    c.expect(db.scalar(QStringLiteral("SELECT COUNT(*) FROM OrderDetails WHERE OrderID NOT IN (SELECT OrderNo FROM Orders)")).toInt() == 0,
             QStringLiteral("lines without their order"));
    c.expect(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Orders WHERE Received <> 0 AND Balance = 0 AND Paid = 0")).toInt() == 0,
             QStringLiteral("an order received without being confirmed"));

    QSqlQuery items = db.exec(QStringLiteral(
        "SELECT p.PartName, p.InStock, p.InOrder, "
        "COALESCE((SELECT SUM(d.Qty) FROM OrderDetails d JOIN Orders o ON o.OrderNo = d.OrderID "
        "          WHERE d.Part = p.PartName AND o.Received = 0), 0), "
        "COALESCE((SELECT SUM(d.Qty) FROM OrderDetails d JOIN Orders o ON o.OrderNo = d.OrderID "
        "          WHERE d.Part = p.PartName AND o.Received <> 0), 0) "
        "FROM Parts p ORDER BY p.PartID"));
    int index = -1;
    while (items.next()) {
        const QString name = items.value(0).toString();
        const qint64 start = name == kShared ? kSharedStock : 10 * ++index;
        c.expect(items.value(2).toLongLong() == items.value(3).toLongLong(),
                 QStringLiteral("%1: on order %2, open orders hold %3").arg(name).arg(items.value(2).toLongLong()).arg(items.value(3).toLongLong()));
        c.expect(items.value(1).toLongLong() == start + items.value(4).toLongLong(),
                 QStringLiteral("%1: in stock %2, received orders make %3").arg(name).arg(items.value(1).toLongLong()).arg(start + items.value(4).toLongLong()));
    }
}

// A watcher: every half second asks the database what others changed and, when anything did,
// reads the shared stock again; prints "ready" once watching, then "seen <stock> <ms since the
// epoch>" for every new stock shown, and ends once it shows `last` (or after a minute).
int runWatcher(const QString &path, qint64 last)
{
    try {
        Database db;
        db.open(path);
        auto stock = [&] {
            return db.scalar(QStringLiteral("SELECT InStock FROM Parts WHERE PartName = ?"), {kShared}).toLongLong();
        };
        qint64 shown = stock();
        out(QStringLiteral("ready"));
        QElapsedTimer running;
        running.start();
        bool unknown = false;
        while (shown != last && running.elapsed() < 60000) {
            QThread::msleep(unknown ? 50 : 500);
            if (db.changesByOthers(&unknown).isEmpty())
                continue;
            const qint64 now = stock();
            if (now != shown) {
                shown = now;
                out(QStringLiteral("seen %1 %2").arg(now).arg(QDateTime::currentMSecsSinceEpoch()));
            }
        }
        return shown == last ? 0 : 1;
    } catch (const DbError &e) {
        out(QStringLiteral("watcher: ") + e.text());
        return 1;
    }
}

QStringList childArguments(const QString &role, const QString &path, const QStringList &more)
{
    return QStringList{QStringLiteral("--role"), role, QStringLiteral("--db"), path} + more;
}

// N workers at once; then the file against their reports.
int runStress(const Options &o, const QString &folder, ServerDatabases *server)
{
    QString error;
    const QString path = makeDatabase(folder, QStringLiteral("stress"), server, &error);
    if (path.isEmpty()) {
        out(QStringLiteral("stress: cannot make the database: ") + error);
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    QList<QProcess *> workers;
    for (int i = 0; i < o.processes; ++i) {
        auto *p = new QProcess;
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 childArguments(QStringLiteral("worker"), path,
                                {QStringLiteral("--index"), QString::number(i), QStringLiteral("--ops"), QString::number(o.ops),
                                 QStringLiteral("--seed"), QString::number(o.seed), QStringLiteral("--report"),
                                 QDir(folder).filePath(QStringLiteral("worker-%1.txt").arg(i))}));
        workers << p;
    }
    int failedWorkers = 0;
    for (QProcess *p : std::as_const(workers)) {
        if (!p->waitForFinished(30 * 60 * 1000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            ++failedWorkers;
        delete p;
    }
    const double seconds = double(timer.elapsed()) / 1000.0;

    // What the workers booked.
    QMap<QString, qint64> inStock, inOrder;
    struct Expected { QString state; int lines; qint64 paid, balance; };
    QMap<qint64, Expected> orders;
    QList<qint64> gone;
    int stockChanges = 0, cycles = 0, errors = 0, busy = 0;
    QStringList errorTexts;
    for (int i = 0; i < o.processes; ++i) {
        QFile f(QDir(folder).filePath(QStringLiteral("worker-%1.txt").arg(i)));
        if (!f.open(QIODevice::ReadOnly)) {
            ++failedWorkers;
            continue;
        }
        QTextStream s(&f);
        while (!s.atEnd()) {
            const QString line = s.readLine();
            const QStringList w = line.split(QLatin1Char(' '));
            if (w.value(0) == QLatin1String("count")) {
                stockChanges += w.value(1).toInt();
                cycles += w.value(2).toInt();
                errors += w.value(3).toInt();
                busy += w.value(4).toInt();
            } else if (w.value(0) == QLatin1String("stock")) {
                inStock[w.mid(2).join(QLatin1Char(' '))] += w.value(1).toLongLong();
            } else if (w.value(0) == QLatin1String("onorder")) {
                inOrder[w.mid(2).join(QLatin1Char(' '))] += w.value(1).toLongLong();
            } else if (w.value(0) == QLatin1String("order")) {
                orders[w.value(1).toLongLong()] = {w.value(2), w.value(3).toInt(), w.value(4).toLongLong(), w.value(5).toLongLong()};
            } else if (w.value(0) == QLatin1String("gone")) {
                gone << w.value(1).toLongLong();
            } else if (w.value(0) == QLatin1String("error") && errorTexts.size() < 10) {
                errorTexts << line.mid(6);
            }
        }
    }

    Checker c;
    int ordersLeft = 0, linesLeft = 0;
    qint64 paidCents = 0;
    try {
        Database db;
        db.open(path);
        c.expect(integrity(db) == QLatin1String("ok"), QStringLiteral("integrity check: ") + integrity(db));
        QSqlQuery items = db.exec(QStringLiteral("SELECT PartName, InStock, InOrder FROM Parts ORDER BY PartID"));
        int index = -1;
        while (items.next()) {
            const QString name = items.value(0).toString();
            const qint64 start = name == kShared ? kSharedStock : 10 * ++index;
            c.expect(items.value(1).toLongLong() == start + inStock.value(name),
                     QStringLiteral("%1: in stock %2, expected %3").arg(name).arg(items.value(1).toLongLong()).arg(start + inStock.value(name)));
            c.expect(items.value(2).toLongLong() == inOrder.value(name),
                     QStringLiteral("%1: on order %2, expected %3").arg(name).arg(items.value(2).toLongLong()).arg(inOrder.value(name)));
        }
        for (auto it = orders.cbegin(); it != orders.cend(); ++it) {
            const Expected &e = it.value();
            QSqlQuery q = db.exec(QStringLiteral("SELECT Received, OrderComplet, Paid, Balance, "
                                                 "(SELECT COUNT(*) FROM OrderDetails WHERE OrderID = OrderNo) "
                                                 "FROM Orders WHERE OrderNo = ?"),
                                  {it.key()});
            if (!q.next()) {
                c.expect(false, QStringLiteral("order %1 is missing").arg(it.key()));
                continue;
            }
            const bool received = q.value(0).toInt() != 0, completed = q.value(1).toInt() != 0;
            const bool wantReceived = e.state == QLatin1String("received") || e.state == QLatin1String("completed");
            c.expect(received == wantReceived && completed == (e.state == QLatin1String("completed")),
                     QStringLiteral("order %1 is not %2").arg(it.key()).arg(e.state));
            c.expect(cents(q.value(2).toDouble()) == e.paid, QStringLiteral("order %1: paid %2, expected %3 cents").arg(it.key()).arg(q.value(2).toDouble()).arg(e.paid));
            c.expect(cents(q.value(3).toDouble()) == e.balance, QStringLiteral("order %1: balance %2, expected %3 cents").arg(it.key()).arg(q.value(3).toDouble()).arg(e.balance));
            c.expect(q.value(4).toInt() == e.lines, QStringLiteral("order %1 has %2 of its %3 lines").arg(it.key()).arg(q.value(4).toInt()).arg(e.lines));
            paidCents += e.paid;
        }
        for (const qint64 no : std::as_const(gone))
            c.expect(!db.scalar(QStringLiteral("SELECT 1 FROM Orders WHERE OrderNo = ?"), {no}).isValid()
                         && db.scalar(QStringLiteral("SELECT COUNT(*) FROM OrderDetails WHERE OrderID = ?"), {no}).toInt() == 0,
                     QStringLiteral("cancelled order %1 is still there").arg(no));
        ordersLeft = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt();
        linesLeft = db.scalar(QStringLiteral("SELECT COUNT(*) FROM OrderDetails")).toInt();
        int expectedLines = 0;
        for (const Expected &e : std::as_const(orders))
            expectedLines += e.lines;
        c.expect(ordersLeft == orders.size(), QStringLiteral("%1 orders, expected %2").arg(ordersLeft).arg(orders.size()));
        c.expect(linesLeft == expectedLines, QStringLiteral("%1 order lines, expected %2").arg(linesLeft).arg(expectedLines));
        c.expect(cents(db.scalar(QStringLiteral("SELECT COALESCE(SUM(Paid), 0) FROM Orders")).toDouble()) == paidCents,
                 QStringLiteral("payments add up to %1, expected %2 cents")
                     .arg(db.scalar(QStringLiteral("SELECT SUM(Paid) FROM Orders")).toDouble())
                     .arg(paidCents));
    } catch (const DbError &e) {
        c.expect(false, QStringLiteral("reading the database: ") + e.text());
    }

    out(QStringLiteral("stress: %1 processes x %2 operations = %3 operations (%4 stock changes, %5 order cycles) in %6 s")
            .arg(o.processes)
            .arg(o.ops)
            .arg(o.processes * o.ops)
            .arg(stockChanges)
            .arg(cycles)
            .arg(seconds, 0, 'f', 1));
    out(QStringLiteral("stress: %1 orders with %2 lines left, %3 paid; refused after the busy timeout = %4, "
                       "failed operations = %5, failed processes = %6, mismatches = %7")
            .arg(ordersLeft)
            .arg(linesLeft)
            .arg(formatAmount(double(paidCents) / 100.0))
            .arg(busy)
            .arg(errors)
            .arg(failedWorkers)
            .arg(c.mismatches));
    for (const QString &n : std::as_const(c.notes))
        out(QStringLiteral("  mismatch: ") + n);
    for (const QString &n : std::as_const(errorTexts))
        out(QStringLiteral("  refused: ") + n);
    return c.mismatches == 0 && errors == 0 && failedWorkers == 0 ? 0 : 1;
}

// Start, kill at a random moment, check; again and again.
// The watchers against this process's writes: how long after each commit every watcher
// showed that stock or a later one.
int runLive(const Options &o, const QString &folder, ServerDatabases *server)
{
    QString error;
    const QString path = makeDatabase(folder, QStringLiteral("live"), server, &error);
    if (path.isEmpty()) {
        out(QStringLiteral("live: cannot make the database: ") + error);
        return 1;
    }
    const qint64 last = kSharedStock + o.changes;
    std::vector<std::unique_ptr<QProcess>> watchers;
    for (int w = 0; w < o.watchers; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 childArguments(QStringLiteral("watcher"), path, {QStringLiteral("--last"), QString::number(last)}));
        bool ready = p->waitForStarted(10000);
        while (ready && !p->canReadLine())
            ready = p->waitForReadyRead(10000);
        if (!ready || p->readLine().trimmed() != "ready") {
            out(QStringLiteral("live: a watcher did not start"));
            return 1;
        }
        watchers.push_back(std::move(p));
    }
    QRandomGenerator random(o.seed ^ 0x27d4eb2fu);
    QList<qint64> committed; // the moment each stock kSharedStock + i + 1 was written
    int refused = 0;
    Database db;
    db.open(path);
    for (int i = 0; i < o.changes; ++i) {
        QThread::msleep(random.bounded(50u, 400u));
        try {
            db.exec(QStringLiteral("UPDATE Parts SET InStock = ? WHERE PartName = ?"), {kSharedStock + i + 1, kShared});
        } catch (const DbError &) {
            ++refused; // busy past the timeout: written again at once
            --i;
            continue;
        }
        committed << QDateTime::currentMSecsSinceEpoch();
    }
    Checker c;
    qint64 worst = 0;
    for (std::size_t w = 0; w < watchers.size(); ++w) {
        QProcess &p = *watchers[w];
        const bool ended = p.waitForFinished(30000);
        c.expect(ended && p.exitCode() == 0, QStringLiteral("watcher %1 never showed the last stock").arg(w + 1));
        QList<std::pair<qint64, qint64>> seen; // stock, when
        for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.trimmed().split(' ');
            if (f.size() == 3 && f.at(0) == "seen")
                seen.append({f.at(1).toLongLong(), f.at(2).toLongLong()});
        }
        for (int i = 0; i < committed.size(); ++i) {
            const qint64 stock = kSharedStock + i + 1;
            const auto at = std::find_if(seen.cbegin(), seen.cend(), [&](const auto &s) { return s.first >= stock; });
            const qint64 late = at == seen.cend() ? std::numeric_limits<qint64>::max() : at->second - committed.at(i);
            worst = std::max(worst, late);
            c.expect(late <= 2000, QStringLiteral("watcher %1 showed stock %2 only %3 ms after its commit")
                                       .arg(w + 1)
                                       .arg(stock)
                                       .arg(late == std::numeric_limits<qint64>::max() ? QStringLiteral("never") : QString::number(late)));
        }
    }
    out(QStringLiteral("live: %1 watchers x %2 changes; the latest a stock was shown: %3 ms after its commit; "
                       "writes refused after the busy timeout = %4")
            .arg(o.watchers)
            .arg(o.changes)
            .arg(worst)
            .arg(refused));
    for (const QString &n : std::as_const(c.notes))
        out(QStringLiteral("  late: ") + n);
    return c.mismatches == 0 ? 0 : 1;
}

int runKills(const Options &o, const QString &folder, ServerDatabases *server)
{
    QString error;
    const QString path = makeDatabase(folder, QStringLiteral("kill"), server, &error);
    if (path.isEmpty()) {
        out(QStringLiteral("kill: cannot make the database: ") + error);
        return 1;
    }
    QRandomGenerator random(o.seed ^ 0x5bd1e995u);
    Checker c;
    int failedStarts = 0, ordersWithLines = 0, emptyOrders = 0, notOk = 0;
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < o.kills; ++k) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.setReadChannel(QProcess::StandardOutput);
        p.start(QCoreApplication::applicationFilePath(),
                childArguments(QStringLiteral("killee"), path, {QStringLiteral("--seed"), QString::number(random.generate())}));
        bool ready = p.waitForStarted(10000);
        while (ready && !p.canReadLine())
            ready = p.waitForReadyRead(10000);
        if (!ready) {
            ++failedStarts;
            p.kill();
            p.waitForFinished(10000);
            continue;
        }
        // A random moment: before, inside or between the 50-line transactions.
        QThread::msleep(random.bounded(5u, 400u));
        if (p.state() != QProcess::Running) {
            ++failedStarts; // it ended by itself: nothing was killed
            continue;
        }
        p.kill(); // SIGKILL
        p.waitForFinished(10000);

        try {
            Database db;
            // A file: a hot journal left by the killed process is rolled back here. A server:
            // the killed client's transaction is rolled back when its backend notices the
            // connection gone; until then its rows are seen by nobody else, as checked here.
            db.open(path);
            const QString check = integrity(db);
            if (check != QLatin1String("ok"))
                ++notOk;
            c.expect(check == QLatin1String("ok"), QStringLiteral("after kill %1: integrity check: %2").arg(k + 1).arg(check));
            checkAgainstOrders(db, c, kKillLines, &ordersWithLines, &emptyOrders);
            // An order being entered is written whole by its submit or not at all.
            c.expect(emptyOrders == 0, QStringLiteral("after kill %1: %2 order rows without lines left").arg(k + 1).arg(emptyOrders));
        } catch (const DbError &e) {
            c.expect(false, QStringLiteral("after kill %1: ").arg(k + 1) + e.text());
        }
    }
    const double seconds = double(timer.elapsed()) / 1000.0;
    out(QStringLiteral("kill: %1 kills in %2 s; %3 whole %4-line orders and %5 order rows never submitted left; "
                       "integrity failures = %6, failed starts = %7, mismatches = %8")
            .arg(o.kills)
            .arg(seconds, 0, 'f', 1)
            .arg(ordersWithLines)
            .arg(kKillLines)
            .arg(emptyOrders)
            .arg(notOk)
            .arg(failedStarts)
            .arg(c.mismatches));
    for (const QString &n : std::as_const(c.notes))
        out(QStringLiteral("  mismatch: ") + n);
    return c.mismatches == 0 && failedStarts == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char *name, const QString &fallback = {}) {
        const int i = args.indexOf(QLatin1String(name));
        return i > 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
    };

    const QString role = option("--role");
    if (role == QLatin1String("worker"))
        return runWorker(option("--db"), option("--index").toInt(), option("--ops").toInt(), option("--seed").toUInt(),
                         option("--report"));
    if (role == QLatin1String("killee"))
        return runKillee(option("--db"), option("--seed").toUInt());
    if (role == QLatin1String("watcher"))
        return runWatcher(option("--db"), option("--last").toLongLong());
    if (!role.isEmpty()) {
        std::fprintf(stderr, "unknown role %s\n", qPrintable(role));
        return 2;
    }

    Options o;
    bool ok = true;
    auto number = [&](const char *name, int fallback) {
        bool good = true;
        const int v = option(name, QString::number(fallback)).toInt(&good);
        if (!good || v < 0)
            ok = false;
        return v;
    };
    o.processes = number("--processes", o.processes);
    o.ops = number("--ops", o.ops);
    o.kills = number("--kills", o.kills);
    o.watchers = number("--watchers", o.watchers);
    o.changes = number("--changes", o.changes);
    o.seed = quint32(number("--seed", int(o.seed)));
    o.dir = option("--dir");
    o.keep = args.contains(QStringLiteral("--keep"));
    if (const qsizetype i = args.indexOf(QStringLiteral("--server")); i > 0) {
        o.onServer = true;
        // An empty setting may be left out altogether before the next option.
        if (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
            o.server = args.at(i + 1);
    }
    if (!ok || args.contains(QStringLiteral("--help"))) {
        out(QStringLiteral("usage: stockora-stress [--processes N] [--ops M] [--kills K] [--watchers W] [--changes C] "
                           "[--seed S] [--dir FOLDER] [--keep] [--server SETTING]"));
        return ok ? 0 : 2;
    }

    QTemporaryDir temp(o.dir.isEmpty() ? QDir::temp().filePath(QStringLiteral("stockora-stress-XXXXXX"))
                                       : QDir(o.dir).filePath(QStringLiteral("stockora-stress-XXXXXX")));
    if (!temp.isValid()) {
        out(QStringLiteral("stress: cannot make a working folder: ") + temp.errorString());
        return 1;
    }
    std::optional<ServerDatabases> server;
    if (o.onServer)
        server.emplace(o.server);
    ServerDatabases *databases = server ? &*server : nullptr;
    int result = 0;
    if (o.processes > 0 && o.ops > 0)
        result |= runStress(o, temp.path(), databases);
    if (o.kills > 0)
        result |= runKills(o, temp.path(), databases);
    if (o.watchers > 0 && o.changes > 0)
        result |= runLive(o, temp.path(), databases);
    // The files and databases stay for a look when something disagreed, or when asked.
    if (result != 0 || o.keep) {
        temp.setAutoRemove(false);
        out(QStringLiteral("files kept in ") + temp.path());
        if (server) {
            server->keep = true;
            out(QStringLiteral("server databases kept: ") + server->made().join(QStringLiteral(", ")));
        }
    }
    server.reset();
    out(result == 0 ? QStringLiteral("stress: all figures agree") : QStringLiteral("stress: FAILED"));
    return result;
}
