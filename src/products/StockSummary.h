#pragma once
// The stock summary's lists apart from its window: all items, or those of one category,
// location or vendor, read a page at a time, and the stock report of what is listed.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace stockora {

class Database;

class StockSummary
{
public:
    enum class Source { None, All, Category, Location, Vendor };

    explicit StockSummary(Database &db);

    // The grid's fields (all item fields up to the note) and their headers.
    static QStringList fields();
    static QStringList headers();
    // The stock report's nine columns.
    static QStringList reportColumns();

    // The filter lists, in table order; the vendors' list starts with "Already In Stock".
    QStringList categories();
    QStringList locations();
    QStringList vendors();

    // Lists the items of a category, location or vendor. The value is also written into the
    // shared settings row where the saved filter queries read it (other workstations' reports
    // may rely on it); a failure to write it is ignored, since the list reads the items itself.
    void choose(Source source, const QString &value);
    // "Select All Stock".
    void chooseAll();
    Source source() const { return m_source; }
    QString value() const { return m_value; }

    // A page of the listed items after the name `after`, in name order. Throws DbError.
    QList<QVariantList> page(const QString &after, int limit);

    // The report's caption for what is listed; empty when nothing is chosen yet.
    QString caption() const;
    // The query of a page of the listed rows after a PartID (its last two marks: that PartID and
    // the page size), fields in item order, for the report writer's paged reading.
    QString reportSql() const;
    QVariantList reportParams() const;

private:
    QString where() const;

    Database &m_db;
    Source m_source = Source::None;
    QString m_value;
};

} // namespace stockora
