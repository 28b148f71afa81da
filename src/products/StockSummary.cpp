/*
 * Reads Parts for the stock summary: the lookup lists for the choosers, and rows filtered by a
 * chosen category, location or vendor. choose() or chooseAll() sets the source and value that
 * where(), page(), caption(), reportSql() and reportParams() all read. Until one of them runs, the
 * source is None and page() returns nothing. page() walks the items in name order, while
 * reportSql() gives the PartID-ordered query that the report writer pages through. choose() also
 * copies the value into the Init row, ignoring a failure to write it.
 */
#include "products/StockSummary.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/Values.h"

#include <QSqlQuery>

namespace stockora {

namespace {
// Returns the first field of each row as text, in the query's order; no rows give an empty list.
QStringList column(Database &db, const QString &sql)
{
    QSqlQuery q = db.exec(sql);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}
} // namespace

StockSummary::StockSummary(Database &db)
    : m_db(db)
{
}

// The field order here is the order of the values in each page() row and in the report query.
QStringList StockSummary::fields()
{
    QStringList out;
    for (int i = 0; i <= PartsField::Note; ++i)
        out << QString::fromLatin1(PartsField::Names[std::size_t(i)]);
    return out;
}

QStringList StockSummary::headers()
{
    return {QStringLiteral("Product ID"), QStringLiteral("Product Name"), QStringLiteral("Catalog Nr."),
            QStringLiteral("Description"), QStringLiteral("Category"), QStringLiteral("Location"),
            QStringLiteral("On Stock"), QStringLiteral("Unit Price"), QStringLiteral("Vendor"),
            QStringLiteral("Vendor Catalog Nr."), QStringLiteral("Vendor Price"), QStringLiteral("In Order"),
            QStringLiteral("Order Nr."), QStringLiteral("Order Date"), QStringLiteral("Picture"), QStringLiteral("Note")};
}

// The number in each entry is a field position in the order headers() shows: Category is 4 and
// Vendor's Price is 10. Description (3) and Vendor Catalog Nr. (9) are not printed.
QStringList StockSummary::reportColumns()
{
    return {QStringLiteral("Product Name,1,L,S"), QStringLiteral("Catalog Number,2,L,S"), QStringLiteral("Category,4,L,S"),
            QStringLiteral("Location,5,L,S"),     QStringLiteral("On Stock,6,R,N"),       QStringLiteral("Unit Price,7,R,C"),
            QStringLiteral("Vendor,8,L,S"),       QStringLiteral("Vendor's Price,10,R,C"), QStringLiteral("In Order,11,R,N")};
}

QStringList StockSummary::categories()
{
    return column(m_db, QStringLiteral("SELECT CategoryName FROM Category ORDER BY CatId"));
}

QStringList StockSummary::locations()
{
    return column(m_db, QStringLiteral("SELECT Location FROM Location ORDER BY LocationID"));
}

QStringList StockSummary::vendors()
{
    // The fixed first entry comes before every vendor name, so a vendor's place in this list is
    // one more than its place in the query result.
    return QStringList{QStringLiteral("Already In Stock")} + column(m_db, QStringLiteral("SELECT Name FROM Vendors ORDER BY VendID"));
}

void StockSummary::choose(Source source, const QString &value)
{
    m_source = source;
    m_value = value;
    // Each filtered source keeps its value in its own Init column. Any other source is still
    // recorded above but writes nothing.
    const char *field = source == Source::Category ? "F1" : source == Source::Location ? "F2" : source == Source::Vendor ? "F5" : nullptr;
    if (!field)
        return;
    try {
        m_db.exec(QStringLiteral("UPDATE Init SET %1 = ?").arg(QLatin1String(field)), {value});
    } catch (const DbError &) {
        // The shared row is a courtesy to other readers; this list does not depend on it.
    }
}

void StockSummary::chooseAll()
{
    m_source = Source::All;
    m_value.clear();
}

// A filter has one mark, bound to m_value. All and None give an empty filter, so no value is bound
// for them.
QString StockSummary::where() const
{
    switch (m_source) {
    case Source::Category:
        return QStringLiteral("Category = ?");
    case Source::Location:
        return QStringLiteral("Location = ?");
    case Source::Vendor:
        return QStringLiteral("Vendor = ?");
    case Source::All:
    case Source::None:
        break;
    }
    return {};
}

QList<QVariantList> StockSummary::page(const QString &after, int limit)
{
    // Before any choice the list is empty and no query runs.
    if (m_source == Source::None)
        return {};
    const QStringList names = fields();
    const QString filter = where();
    // Name order through the (filter, PartName) indexes or the name index: the first page of a
    // million items reads one page.
    QVariantList params;
    if (!filter.isEmpty())
        params << m_value;
    // Marks bind in order: the filter value when there is one, then the name to start after, then
    // the page size. For category Bolts, after M6 and limit 50, the values are Bolts,
    // fromStart("M6") and 50.
    params << fromStart(after) << limit;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM Parts WHERE %2PartName > ? ORDER BY PartName LIMIT ?")
                                .arg(names.join(QStringLiteral(", ")), filter.isEmpty() ? QString() : filter + QStringLiteral(" AND ")),
                            params);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(names.size());
        for (int i = 0; i < names.size(); ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

// None gives an empty caption; each filtered source appends its chosen value.
QString StockSummary::caption() const
{
    switch (m_source) {
    case Source::Vendor:
        return QStringLiteral("All Stock from vendor: ") + m_value;
    case Source::Location:
        return QStringLiteral("All Stock in location: ") + m_value;
    case Source::Category:
        return QStringLiteral("All Stock by category: ") + m_value;
    case Source::All:
        return QStringLiteral("All Stock");
    case Source::None:
        break;
    }
    return {};
}

QString StockSummary::reportSql() const
{
    // A page at a time in table order: no read lock is held between pages, so on a shared file
    // other workstations go on writing while a report of a million items is written.
    const QString filter = where();
    // The last two marks, the PartID to start after and the page size, come from the paged reader.
    // reportParams() supplies only the marks before them.
    return QStringLiteral("SELECT %1 FROM Parts WHERE %2PartID > ? ORDER BY PartID LIMIT ?")
        .arg(fields().join(QStringLiteral(", ")), filter.isEmpty() ? QString() : filter + QStringLiteral(" AND "));
}

QVariantList StockSummary::reportParams() const
{
    // Gives the one value for where()'s mark, or nothing when there is no filter.
    return where().isEmpty() ? QVariantList() : QVariantList{m_value};
}

} // namespace stockora
