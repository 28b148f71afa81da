#pragma once
#include "items/ResultList.h"

#include <QString>
#include <QStringList>

namespace stockora {

class Database;
class RecordSet;

// Finding the current item: the lookups of the stock tab, each one indexed query. The item
// data source (the main window's source over Parts) is pointed at what was found; result
// lists come back as names only.
class ItemLookup
{
public:
    // Names an item-number prefix lists (sorted by name, so not read a page at a time); name
    // prefixes, filters and the low-level list are read in pages and have no such limit.
    static constexpr int TypingListLimit = 500;

    enum class Field { Category, Location, Vendor };

    ItemLookup(Database &db, RecordSet &item)
        : m_db(db)
        , m_item(item)
    {
    }

    // By item ID. A text that is not a whole number leaves the current row as it is (false).
    bool byId(const QString &text);
    // By item number (exact, ignoring letter case).
    void byCatalog(const QString &text);
    // By exact name (ignoring letter case); true when the item exists.
    bool byName(const QString &name);
    // By barcode; the name of the first item carrying it, or empty.
    QString byBarcode(const QString &code);
    // Names of the items whose item number starts with the text (at most TypingListLimit),
    // sorted by name; the item data source is left with no current row until one is chosen.
    QStringList catalogPrefix(const QString &text);
    // Pages of the result list: the next names after `after` (empty: from the first), at most
    // limit, in name order, each one indexed range read. They leave the current row alone.
    QStringList namePrefixPage(const QString &text, const QString &after, int limit);
    // Names of the stock as lists read anywhere (counted, and a slice from either end): the
    // names of the rows that meet an SQL condition over Parts (with its bound values), those
    // starting with a prefix, those of a category, location or vendor, and those below their
    // low level.
    static ResultModel::Window nameWindow(Database &db, const QString &condition, const QVariantList &conditionParams);
    ResultModel::Window namePrefixWindow(const QString &text);
    ResultModel::Window listWindow(Field field, const QString &value);
    static ResultModel::Window lowLevelWindow(Database &db);
    // How many items that list holds, counted in the same partial index.
    static qint64 lowLevelCount(Database &db);
    QStringList listByPage(Field field, const QString &value, const QString &after, int limit);
    // The first item (lowest ID) of a category, location or vendor becomes current.
    void openFirstOf(Field field, const QString &value);
    // No current item.
    void clear();
    // Gives the current item a barcode, written at once; DbError NoCurrentRow without one. A
    // code another item carries is refused: that item's name comes back and nothing is written.
    [[nodiscard]] QString assignBarcode(const QString &code);

private:
    QStringList names(const QString &sql, const QVariantList &params);

    Database &m_db;
    RecordSet &m_item;
};

} // namespace stockora
