#pragma once
// Product sub-categories: named product lists, each a saved query of the items of one
// category, made and dropped by the program.
#include <QList>
#include <QString>
#include <QVariant>

namespace stockora {

class Database;

class SubCategories
{
public:
    struct Row
    {
        qint64 id = 0;
        QString name;        // ProductCategory
        QString description;
        QString query;       // the saved query that lists its products
    };

    explicit SubCategories(Database &db);

    // Every row in table order. Throws DbError.
    QList<Row> rows();
    // The saved query a sub-category's products come from.
    static QString queryName(const QString &subCategory) { return QStringLiteral("Products_") + subCategory; }
    static bool isDefault(const Row &row) { return row.query.compare(QStringLiteral("OurProducts"), Qt::CaseInsensitive) == 0; }

    // Whether the item category exists; false: the no-current-record message is due.
    bool categoryExists(const QString &category);
    // Empty when the name is free; otherwise the message that says it is taken.
    QString nameTaken(const QString &subCategory);
    // Makes the saved query of the category's items and its row, together or not at all. The
    // name and the category are the operator's texts: the query's name is quoted as a name
    // and the category as a text, so nothing but this one query is made. Throws DbError.
    qint64 create(const QString &subCategory, const QString &category, const QString &description);
    // Drops the row's saved query and deletes the row, together or not at all. The default
    // list is never dropped (returns false). Throws DbError.
    bool remove(const Row &row);

private:
    Database &m_db;
};

} // namespace stockora
