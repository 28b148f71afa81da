#include "SampleDatabase.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace stockora::bench {

QString sampleDatabase(int items, const QString &folder)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("GL-%1.mdb").arg(items));
    if (QFileInfo::exists(path))
        return path;
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    Schema::createDatabase(partial);
    Database db;
    db.open(partial);
    QRandomGenerator random(20261212);
    db.transaction([&] {
        for (int i = 0; i < 50; ++i)
            db.exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES (?)"), {QStringLiteral("CATEGORY %1").arg(i)});
        for (int i = 0; i < 30; ++i)
            db.exec(QStringLiteral("INSERT INTO Location (Location) VALUES (?)"), {QStringLiteral("SHELF %1").arg(i)});
        for (int i = 0; i < 200; ++i)
            db.exec(QStringLiteral("INSERT INTO Vendors (Name) VALUES (?)"), {QStringLiteral("VENDOR %1").arg(i)});
        QSqlQuery insert(db.handle());
        insert.prepare(QStringLiteral(
            "INSERT INTO Parts (PartName, Catalog, Description, Category, Location, InStock, UnitPrice, Vendor, "
            "VendorPrice, LowQty, Sp3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        static const char *const words[] = {"BOLT", "NUT", "WASHER", "SCREW", "BRACKET", "HINGE", "VALVE",
                                            "PIPE", "CABLE", "SWITCH", "RELAY", "FUSE", "GASKET", "SPRING"};
        for (int i = 1; i <= items; ++i) {
            const QString name = QStringLiteral("%1 %2").arg(QLatin1String(words[random.bounded(14)])).arg(i, 7, 10, QLatin1Char('0'));
            const int stock = int(random.bounded(200));
            const bool low = random.bounded(100) < 2; // about 2 % below their alert level
            insert.addBindValue(name);
            insert.addBindValue(QStringLiteral("CAT-%1").arg(i, 7, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("Sample item %1").arg(i));
            insert.addBindValue(QStringLiteral("CATEGORY %1").arg(random.bounded(50)));
            insert.addBindValue(QStringLiteral("SHELF %1").arg(random.bounded(30)));
            insert.addBindValue(stock);
            insert.addBindValue(double(random.bounded(10000)) / 100.0);
            insert.addBindValue(QStringLiteral("VENDOR %1").arg(random.bounded(200)));
            insert.addBindValue(double(random.bounded(8000)) / 100.0);
            insert.addBindValue(low ? stock + 1 + int(random.bounded(20)) : 0);
            insert.addBindValue(QStringLiteral("%1").arg(400000000000LL + i));
            if (!insert.exec())
                throw DbError(DbError::Other, QStringLiteral("sample insert failed"));
        }
    });
    db.exec(QStringLiteral("ANALYZE"));
    db.close();
    QFile::rename(partial, path);
    return path;
}

} // namespace stockora::bench
