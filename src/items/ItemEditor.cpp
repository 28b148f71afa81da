#include "items/ItemEditor.h"
#include "store/StockMoves.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/RecordSet.h"
#include "store/Values.h"
#include "items/BestPriceRule.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>

namespace stockora {

namespace {

// Fields by name: the item's source may be a saved query whose column order differs.
QString field(int position)
{
    return QString::fromLatin1(PartsField::Names[position]);
}

} // namespace

ItemEditor::ItemEditor(Database &db, RecordSet &item)
    : m_db(db)
    , m_item(item)
{
}

bool ItemEditor::hasCurrent() const
{
    return m_item.isOpen() && m_item.hasCurrentRow();
}

template<typename Work>
bool ItemEditor::write(Work &&work)
{
    m_lastError.clear();
    if (!hasCurrent())
        return false;
    try {
        // The item and what follows from it (its best-price row) land together or not at all.
        m_db.transaction([&] { work(); });
    } catch (const DbError &e) {
        m_item.cancelUpdate();
        m_lastError = e.text();
        return false;
    }
    return true;
}

QString ItemEditor::lowQtyMessage()
{
    return QStringLiteral("The low level must be a whole number from 0 to 9999.");
}

ItemEditor::RenameResult ItemEditor::rename(const QString &typed)
{
    m_lastError.clear();
    if (!hasCurrent())
        return RenameResult::Failed;
    const QString name = itemName(typed);
    if (name.isEmpty())
        return RenameResult::Failed;
    RenameResult result = RenameResult::Renamed;
    try {
        m_db.transaction([&] {
            const QVariant id = m_item.value(field(PartsField::PartID));
            // The item itself written in another letter case is not a duplicate.
            const QVariant other = m_db.scalar(
                QStringLiteral("SELECT PartID FROM Parts WHERE PartName = ? AND PartID <> ?"), {name, id});
            if (other.isValid()) {
                result = RenameResult::Duplicate;
                return;
            }
            BestPrice::apply(m_db, m_item.text(field(PartsField::PartName)),
                             m_item.text(field(PartsField::Vendor)),
                             m_item.value(field(PartsField::VendorPrice)).toDouble(),
                             m_item.text(field(PartsField::CatalogNo)), name);
            m_item.edit();
            m_item.setValue(field(PartsField::PartName), name);
            m_item.update();
        });
    } catch (const DbError &e) {
        m_item.cancelUpdate();
        // Another workstation took the name between the check and the write.
        if (e.kind() == DbError::DuplicateValue)
            return RenameResult::Duplicate;
        m_lastError = e.text();
        return RenameResult::Failed;
    }
    return result;
}

bool ItemEditor::setDescription(const QString &text)
{
    if (text.isEmpty())
        return false;
    return write([&] {
        m_item.edit();
        m_item.setValue(field(PartsField::Description), text);
        m_item.update();
    });
}

bool ItemEditor::setCatalog(const QString &text)
{
    const QString catalog = cleanTypedName(text);
    return write([&] {
        m_item.edit();
        m_item.setValue(field(PartsField::Catalog), catalog.isEmpty() ? QVariant() : QVariant(catalog));
        m_item.update();
    });
}

bool ItemEditor::setCategory(const QString &category)
{
    return write([&] {
        m_item.edit();
        m_item.setValue(field(PartsField::Category), category);
        m_item.update();
    });
}

bool ItemEditor::setLocation(const QString &location)
{
    return write([&] {
        m_item.edit();
        m_item.setValue(field(PartsField::Location), location);
        m_item.update();
    });
}

bool ItemEditor::setNote(const QString &text)
{
    if (text.isEmpty())
        return false;
    return write([&] {
        m_item.edit();
        m_item.setValue(field(PartsField::Note), text);
        m_item.update();
    });
}

void ItemEditor::rememberQuote()
{
    BestPrice::apply(m_db, m_item.text(field(PartsField::PartName)), m_item.text(field(PartsField::Vendor)),
                     m_item.value(field(PartsField::VendorPrice)).toDouble(),
                     m_item.text(field(PartsField::CatalogNo)));
}

bool ItemEditor::setVendorCatalogNo(const QString &text)
{
    if (text.isEmpty())
        return false;
    return write([&] {
        m_item.edit();
        m_item.setValue(field(PartsField::CatalogNo), text);
        m_item.update();
        rememberQuote();
    });
}

QString ItemEditor::vendorPriceMessage()
{
    return QStringLiteral("The vendor price must be a number of 0 or more.");
}

std::optional<double> ItemEditor::readVendorPrice(const QString &text)
{
    // A price may be followed by a word ("12.5 each"), but it must start with a number: "abc"
    // would otherwise be kept as a price of 0 and win the best-price comparison.
    static const QRegularExpression leading(QStringLiteral("^\\s*[+]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)"));
    if (!leading.match(text).hasMatch())
        return std::nullopt;
    const double v = leadingNumber(commaToPoint(text.trimmed()));
    if (!(v >= 0) || v > MaxAmount)
        return std::nullopt;
    return v;
}

bool ItemEditor::setVendorPrice(const QString &text)
{
    if (text.isEmpty())
        return false;
    const std::optional<double> price = readVendorPrice(text);
    if (!price)
        return false;
    return write([&] {
        m_item.edit();
        m_item.setValue(field(PartsField::VendorPrice), *price);
        m_item.update();
        rememberQuote();
    });
}

bool ItemEditor::setUnitPrice(double price)
{
    return write([&] {
        m_item.edit();
        m_item.setValue(field(PartsField::UnitPrice), price);
        m_item.update();
    });
}

bool ItemEditor::changeStock(double delta)
{
    // Stock is a count of whole units.
    const qint64 units = std::llround(delta);
    const bool ok = write([&] {
        const StockMoveReason reason(m_db, StockMoves::calculator());
        const QVariant id = m_item.value(field(PartsField::PartID));
        // One statement on the stored value: a sale or receipt booked meanwhile on another
        // workstation is not overwritten. (CASE rather than max(): any SQL engine reads it.)
        m_db.exec(QStringLiteral("UPDATE Parts SET InStock = CASE WHEN COALESCE(InStock, 0) + ? < 0 THEN 0 "
                                 "ELSE COALESCE(InStock, 0) + ? END WHERE PartID = ?"),
                  {units, units, id});
    });
    if (ok)
        reloadCurrent();
    return ok;
}

bool ItemEditor::setLowQty(const QString &text, QString *error)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]{1,4}$"));
    if (!text.isEmpty() && !wholeNumber.match(text).hasMatch()) {
        if (error)
            *error = lowQtyMessage();
        return false;
    }
    const int quantity = text.isEmpty() ? 0 : text.toInt();
    return write([&] {
        m_item.edit();
        m_item.setValue(field(PartsField::LowQty), quantity);
        m_item.update();
    });
}

bool ItemEditor::isLowLevel() const
{
    if (!hasCurrent())
        return false;
    try {
        return m_item.value(field(PartsField::LowQty)).toDouble()
            > m_item.value(field(PartsField::InStock)).toDouble();
    } catch (const DbError &) {
        return false;
    }
}

bool ItemEditor::deleteCurrent(bool keepPrices)
{
    m_lastError.clear();
    if (!hasCurrent())
        return false;
    try {
        const QString name = m_item.text(field(PartsField::PartName));
        m_db.transaction([&] {
            if (!keepPrices && !name.isEmpty()) {
                RecordSet prices(&m_db);
                prices.open(QStringLiteral("select * from bestprice where Part = ?"), {name});
                if (prices.hasCurrentRow())
                    prices.remove();
            }
            // Last, so that a refusal above leaves the data source as it was.
            m_item.remove();
        });
    } catch (const DbError &e) {
        m_lastError = e.text();
        return false;
    }
    return true;
}

void ItemEditor::reloadCurrent()
{
    if (!hasCurrent())
        return;
    try {
        // An update with nothing assigned writes nothing and makes the row read afresh.
        m_item.edit();
        m_item.update();
    } catch (const DbError &) {
        m_item.cancelUpdate();
    }
}

QString lowLevelNamesQuery()
{
    // "InStock - LowQty < 0" is the shape the partial index Parts_LowLevelNames holds, in name
    // order: a page is read from the index alone, from the last name shown on.
    return QStringLiteral("SELECT PartName FROM Parts WHERE InStock - LowQty < 0 AND PartName > ? "
                          "ORDER BY PartName LIMIT ?");
}

QStringList lowLevelNamesPage(Database &db, const QString &after, int limit)
{
    QStringList names;
    QSqlQuery q = db.exec(lowLevelNamesQuery(), {fromStart(after), limit});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace stockora
