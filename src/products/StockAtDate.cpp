#include "products/StockAtDate.h"

#include "store/Database.h"
#include "store/RowView.h"

namespace stockora::StockAtDate {

namespace {

// MovedAt is "YYYY-MM-DD HH:MM:SS": every move after a day sorts at or after the next day's date.
QString dayAfter(const QDate &day)
{
    return day.addDays(1).toString(Qt::ISODate);
}

// The level at the end of the day is today's less every change made since. A sum over the
// item's own moves (its index) rather than one pass over all moves: a page of items reads only
// their moves, and an item that never moved costs one index probe.
const char *const LevelThen = "COALESCE(InStock, 0) - COALESCE((SELECT SUM(m.Delta) FROM StockMoves m "
                              "WHERE m.PartID = Parts.PartID AND m.MovedAt >= ?), 0)";

} // namespace

QString title()
{
    return QStringLiteral("Stock at a Date");
}

QString caption(const QDate &day, const QString &category)
{
    const QString base = QStringLiteral("Stock at the end of ") + day.toString(Qt::ISODate);
    return category.isEmpty() ? base : base + QStringLiteral(", category: ") + category;
}

QString reportSql(const QString &category)
{
    // The level is worked out once per row, in an inner page, and priced outside it.
    return QStringLiteral("SELECT PartID, PartName, Catalog, Category, Location, Level, InStock, VendorPrice, "
                          "Level * COALESCE(VendorPrice, 0) FROM (SELECT PartID, PartName, Catalog, Category, Location, "
                          "%1 AS Level, COALESCE(InStock, 0) AS InStock, VendorPrice FROM Parts "
                          "WHERE %2PartID > ? ORDER BY PartID LIMIT ?) Page ORDER BY PartID")
        .arg(QString::fromLatin1(LevelThen), category.isEmpty() ? QString() : QStringLiteral("Category = ? AND "));
}

QVariantList reportParams(const QDate &day, const QString &category)
{
    QVariantList params{dayAfter(day)};
    if (!category.isEmpty())
        params << category;
    return params;
}

QStringList reportColumns()
{
    return {QStringLiteral("Product Name,1,L,S"),  QStringLiteral("Catalog Number,2,L,S"), QStringLiteral("Category,3,L,S"),
            QStringLiteral("Location,4,L,S"),      QStringLiteral("In Stock Then,5,R,N"),  QStringLiteral("In Stock Now,6,R,N"),
            QStringLiteral("Vendor's Price,7,R,C"), QStringLiteral("Value Then,8,R,C")};
}

qint64 levelAt(Database &db, qint64 partId, const QDate &day)
{
    qint64 level = 0;
    db.eachRow(QStringLiteral("SELECT %1 FROM Parts WHERE PartID = ?").arg(QString::fromLatin1(LevelThen)),
               {dayAfter(day), partId}, [&](const RowView &r) { level = r.whole(0); });
    return level;
}

QDate historyStart(Database &db)
{
    QDate start;
    db.eachRow(QStringLiteral("SELECT MIN(MovedAt) FROM StockMoves"), {},
               [&](const RowView &r) { start = QDate::fromString(r.text(0).left(10), Qt::ISODate); });
    return start;
}

} // namespace stockora::StockAtDate
