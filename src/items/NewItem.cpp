/*
 * Logic behind the new-item dialog. It reads the category and location names, leaving out empty
 * ones and giving an empty list when a table cannot be read. It checks a typed name against a
 * list, appends a category or location row, and turns the dialog's texts into a NewItemRow for
 * appendItemWithBestPrice.
 */
#include "items/NewItem.h"

#include "store/Database.h"
#include "store/Values.h"
#include "items/ItemRows.h"
#include "items/NameList.h"

namespace stockora {

namespace {

// The dialog opens with what could be read: a list that cannot be read offers no names.
QStringList namesOr(Database &db, const NameTable &table)
{
    try {
        // Only DbError is caught: an unreadable table gives an empty list, while other exceptions
        // go on to the caller.
        return readNames(db, table, EmptyNames::Skipped);
    } catch (const DbError &) {
        return {};
    }
}

} // namespace

NewItem::NewItem(Database &db)
    : m_db(db)
{
}

QStringList NewItem::categoryNames()
{
    return namesOr(m_db, NameTable::categories());
}

QStringList NewItem::locationNames()
{
    return namesOr(m_db, NameTable::locations());
}

bool NewItem::isListed(const QStringList &names, const QString &text)
{
    // An empty text counts as listed, so a box left blank never leads to the add-it question.
    return text.isEmpty() || names.contains(text, Qt::CaseInsensitive);
}

void NewItem::addCategory(const QString &name)
{
    m_db.exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES (?)"), {name});
}

void NewItem::addLocation(const QString &name)
{
    m_db.exec(QStringLiteral("INSERT INTO Location (Location) VALUES (?)"), {name});
}

bool NewItem::create(const NewItemInput &input)
{
    NewItemRow row;
    // itemName gives the stored form of the name. If that is empty, nothing is written and create
    // returns false.
    row.name = itemName(input.name);
    if (row.name.isEmpty())
        return false;
    // Unlike a location copy, a new item always gets a stock and a price, 0 when the text is
    // empty.
    row.inStock = leadingNumber(input.stockText.isEmpty() ? QStringLiteral("0") : input.stockText);
    row.unitPrice = leadingNumber(input.priceText.isEmpty() ? QStringLiteral("0") : input.priceText);
    row.category = input.category;
    row.location = input.location;
    row.barcode = input.barcode;
    appendItemWithBestPrice(m_db, row);
    return true;
}

} // namespace stockora
