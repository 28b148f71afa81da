#include "items/ItemLookup.h"

#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Values.h"

#include <algorithm>

namespace stockora {

namespace {
QString fieldColumn(ItemLookup::Field field)
{
    // Field names come from this fixed list, never from data.
    return field == ItemLookup::Field::Category ? QStringLiteral("Category")
        : field == ItemLookup::Field::Location  ? QStringLiteral("Location")
                                                : QStringLiteral("Vendor");
}
} // namespace

QStringList ItemLookup::names(const QString &sql, const QVariantList &params)
{
    QStringList out;
    QSqlQuery q = m_db.exec(sql, params);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool ItemLookup::byId(const QString &text)
{
    bool ok = false;
    const qlonglong id = text.trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    m_item.open(QStringLiteral("select * from Parts where PartID = ?"), {id});
    return true;
}

void ItemLookup::byCatalog(const QString &text)
{
    m_item.open(QStringLiteral("select * from Parts where Catalog = ?"), {text});
}

bool ItemLookup::byName(const QString &name)
{
    m_item.open(QStringLiteral("select * from Parts where PartName = ?"), {itemName(name)});
    return m_item.hasCurrentRow();
}

QString ItemLookup::byBarcode(const QString &code)
{
    return m_db.scalar(QStringLiteral("SELECT PartName FROM Parts WHERE Sp3 = ? ORDER BY PartID LIMIT 1"), {code})
        .toString();
}

QStringList ItemLookup::namePrefixPage(const QString &text, const QString &after, int limit)
{
    const QString prefix = text.toUpper(); // names are stored in upper case
    // Every page seeks in the name index: from the prefix itself, or from the last name read.
    // The range ends above every name that starts with the prefix (the highest character
    // follows it), so it holds exactly the names that start with it, without regard to case
    // and with '%' and '_' as plain characters; no LIKE, whose guess of how many rows match
    // turns a server's plan from walking the index into sorting every match.
    const QString end = prefix + QString::fromUcs4(U"\U0010FFFF");
    return names(QStringLiteral("SELECT PartName FROM Parts WHERE PartName %1 ? AND PartName < ? ORDER BY PartName LIMIT ?")
                     .arg(after.isEmpty() ? QStringLiteral(">=") : QStringLiteral(">")),
                 {after.isEmpty() ? prefix : after, end, limit});
}

ResultModel::Window ItemLookup::nameWindow(Database &db, const QString &condition, const QVariantList &conditionParams)
{
    // The rows that meet the condition, less the names already visited.
    auto where = [condition, conditionParams](const QStringList &without, QVariantList *params) {
        *params = conditionParams;
        if (without.isEmpty())
            return condition;
        QStringList marks;
        for (const QString &name : without) {
            marks << QStringLiteral("?");
            *params << name;
        }
        return QStringLiteral("(%1) AND PartName NOT IN (%2)").arg(condition, marks.join(QLatin1Char(',')));
    };
    ResultModel::Window window;
    window.count = [&db, where](const QStringList &without, std::optional<int> atMost) {
        QVariantList params;
        const QString met = where(without, &params);
        if (!atMost)
            return db.scalar(QStringLiteral("SELECT count(*) FROM Parts WHERE ") + met, params).toInt();
        params << *atMost;
        return db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Parts WHERE %1 LIMIT ?) AS counted").arg(met), params)
            .toInt();
    };
    window.slice = [&db, where](int offset, int limit, bool fromEnd, const QStringList &without) {
        QVariantList params;
        const QString met = where(without, &params);
        params << limit << offset;
        QStringList out;
        out.reserve(limit);
        db.eachRow(QStringLiteral("SELECT PartName FROM Parts WHERE %1 ORDER BY PartName %2 LIMIT ? OFFSET ?")
                       .arg(met, fromEnd ? QStringLiteral("DESC") : QString()),
                   params, [&out](const RowView &row) { out << row.text(0); });
        if (fromEnd)
            std::reverse(out.begin(), out.end());
        return out;
    };
    return window;
}

ResultModel::Window ItemLookup::namePrefixWindow(const QString &text)
{
    // The same index range as a page of namePrefixPage().
    const QString prefix = text.toUpper();
    return nameWindow(m_db, QStringLiteral("PartName >= ? AND PartName < ?"), {prefix, prefix + QString::fromUcs4(U"\U0010FFFF")});
}

ResultModel::Window ItemLookup::listWindow(Field field, const QString &value)
{
    return nameWindow(m_db, QStringLiteral("%1 = ?").arg(fieldColumn(field)), {value});
}

ResultModel::Window ItemLookup::lowLevelWindow(Database &db)
{
    // The shape the partial index Parts_LowLevelNames holds, in name order.
    return nameWindow(db, QStringLiteral("InStock - LowQty < 0"), {});
}

qint64 ItemLookup::lowLevelCount(Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM Parts WHERE InStock - LowQty < 0")).toLongLong();
}

QStringList ItemLookup::listByPage(Field field, const QString &value, const QString &after, int limit)
{
    return names(QStringLiteral("SELECT PartName FROM Parts WHERE %1 = ? AND PartName > ? ORDER BY PartName LIMIT ?")
                     .arg(fieldColumn(field)),
                 {value, fromStart(after), limit});
}

QStringList ItemLookup::catalogPrefix(const QString &text)
{
    clear();
    // Walk the item-number index in its own order and sort the few names afterwards: sorting
    // every match by name would read them all.
    return names(QStringLiteral("SELECT PartName FROM (SELECT PartName FROM Parts WHERE Catalog >= ? AND Catalog < ? "
                                "ORDER BY Catalog LIMIT ?) AS byCatalog ORDER BY PartName"),
                 {text, text + QString::fromUcs4(U"\U0010FFFF"), TypingListLimit});
}

void ItemLookup::openFirstOf(Field field, const QString &value)
{
    // Only the first row: a category may hold half the catalogue, and its keys are not needed.
    m_item.open(QStringLiteral("select * from Parts where %1 = ? order by PartID limit 1").arg(fieldColumn(field)), {value});
}

void ItemLookup::clear()
{
    m_item.open(QStringLiteral("select * from Parts where PartID = ?"), {-1});
}

QString ItemLookup::assignBarcode(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (!trimmed.isEmpty() && m_item.hasCurrentRow()) {
        // One code names one item: a scan finds the lowest item carrying it, so a second item
        // with the same code could never be found by scanning.
        const QString holder = m_db.scalar(QStringLiteral("SELECT PartName FROM Parts WHERE Sp3 = ? AND PartID <> ? "
                                                          "ORDER BY PartID LIMIT 1"),
                                           {trimmed, m_item.value(QStringLiteral("PartID"))})
                                   .toString();
        if (!holder.isEmpty())
            return holder;
    }
    m_item.edit();
    m_item.setValue(QStringLiteral("Sp3"), trimmed.isEmpty() ? QVariant() : QVariant(trimmed));
    m_item.update();
    return {};
}

} // namespace stockora
