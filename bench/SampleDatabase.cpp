#include "SampleDatabase.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace stockora::bench {

QString sampleFolder()
{
    QString folder = qEnvironmentVariable("STOCKORA_BENCH_DIR");
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("stockora-bench"));
    return folder;
}

namespace {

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
    // "v2": with best-price rows and orders; files of the first generator are not reused.
    const QString path = QDir(folder).filePath(QStringLiteral("GL-v2-%1.mdb").arg(items));
    if (QFileInfo::exists(path)) {
        QString error;
        if (!Schema::upgrade(path, &error))
            throw DbError(DbError::Other, error);
        return path;
    }
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    Schema::createDatabase(partial);
    Database db;
    db.open(partial);
    db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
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
            const QString name = QStringLiteral("%1 %2").arg(QLatin1String(words[random.bounded(14)])).arg(i, 7, 10, QLatin1Char('0'));
            names << name;
            const int stock = int(random.bounded(200));
            const bool low = random.bounded(100) < 2; // about 2 % below their alert level
            const QString vendor = QStringLiteral("VENDOR %1").arg(random.bounded(200));
            const double vendorPrice = double(random.bounded(8000)) / 100.0;
            const QString vendorCatalog = QStringLiteral("V-%1").arg(i);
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
            const QDate ordered = start.addDays(o * 2600 / SampleOrders);
            const int lines = 1 + int(random.bounded(6));
            double net = 0;
            for (int l = 0; l < lines; ++l) {
                const QString &part = names.at(int(random.bounded(items)));
                const double price = double(random.bounded(8000)) / 100.0;
                const int qty = 1 + int(random.bounded(20));
                net += price * qty;
                run(line, {o, part, QStringLiteral("V-%1").arg(o), QStringLiteral("CATEGORY %1").arg(random.bounded(50)),
                           price, qty, price * qty});
            }
            // The newest orders are still open; of the older ones a few are unpaid.
            const bool open = o > SampleOrders - 300;
            const bool owed = !open && random.bounded(100) < 2;
            const double total = net * 1.14975;
            run(order, {QStringLiteral("P.O. %1").arg(o), QStringLiteral("VENDOR %1").arg(random.bounded(200)),
                        ordered.toString(Qt::ISODate), ordered.addDays(7).toString(Qt::ISODate), net, net * 0.05,
                        net * 0.09975, total, open ? 0 : -1, open ? QVariant() : QVariant(ordered.addDays(9).toString(Qt::ISODate)),
                        open ? 0.0 : owed ? total / 2 : total, open ? total : owed ? total / 2 : 0.0, open ? 0 : -1});
        }
    });
    db.exec(QStringLiteral("ANALYZE"));
    db.close();
    QFile::rename(partial, path);
    return path;
}

} // namespace stockora::bench
