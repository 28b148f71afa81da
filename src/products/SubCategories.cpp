#include "products/SubCategories.h"

#include "store/Database.h"

#include <QSqlQuery>

namespace stockora {

SubCategories::SubCategories(Database &db)
    : m_db(db)
{
}

QList<SubCategories::Row> SubCategories::rows()
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ID, ProductCategory, Description, \"Query\" FROM ProductsCategories ORDER BY ID"));
    QList<Row> out;
    while (q.next())
        out << Row{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    return out;
}

bool SubCategories::categoryExists(const QString &category)
{
    return m_db.scalar(QStringLiteral("SELECT 1 FROM Category WHERE CategoryName = ?"), {category}).isValid();
}

QString SubCategories::nameTaken(const QString &subCategory)
{
    const QString query = queryName(subCategory);
    // Both engines compare saved-query names without regard to letter case.
    const bool rowTaken = m_db.scalar(QStringLiteral("SELECT 1 FROM ProductsCategories WHERE lower(ProductCategory) = lower(?) "
                                                     "OR lower(\"Query\") = lower(?)"),
                                      {subCategory, query})
                              .isValid();
    m_db.forgetSchema(); // another workstation may have made or dropped one meanwhile
    if (rowTaken || m_db.hasView(query) || m_db.hasTable(query))
        return QStringLiteral("The sub category \"%1\" already exists (saved query \"%2\"). Choose another name; "
                              "nothing was created.")
            .arg(subCategory, query);
    return {};
}

qint64 SubCategories::create(const QString &subCategory, const QString &category, const QString &description)
{
    const QString query = queryName(subCategory);
    qint64 id = 0;
    m_db.transaction([&] {
        // A view takes no parameters: the category goes in as a quoted text.
        m_db.createView(query, QStringLiteral("SELECT * FROM BOM WHERE Category = %1").arg(Database::quoteLiteral(category)));
        id = m_db.insert(QStringLiteral("INSERT INTO ProductsCategories (ProductCategory, Description, \"Query\") VALUES (?, ?, ?)"),
                         {subCategory, description, query}, QStringLiteral("ID"));
    });
    return id;
}

bool SubCategories::remove(const Row &row)
{
    if (isDefault(row))
        return false;
    m_db.transaction([&] {
        // Only the program's own sub-category queries are ever dropped: a row naming another
        // saved query (edited by hand) loses the row, never that query.
        if (row.query.startsWith(QStringLiteral("Products_"), Qt::CaseInsensitive))
            m_db.dropView(row.query);
        m_db.exec(QStringLiteral("DELETE FROM ProductsCategories WHERE ID = ?"), {row.id});
    });
    return true;
}

} // namespace stockora
