/*
 * Reads and writes the Vendors table through Database and turns each row into the VendorRow the
 * vendor window edits, with one text per field position. Every read goes through one(), which
 * selects all columns in VendorsField::Names order so that query column p is field p. add and
 * update write only positions Name..WebID, plus Pokrajina copied from Prov. When update is given
 * the row as it was read, it writes only the changed fields, and a new name is carried by
 * carryName into Parts, Orders, bestprice and Init inside the same transaction. chooseForItem
 * makes a vendor the current item's vendor and can also take over a matching best-price slot.
 */
#include "purchasing/Vendors.h"

#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Values.h"

#include <QSqlQuery>

namespace stockora {

namespace {

// Number of vendor columns in a bestprice row; carryName numbers them vendor1 up to vendorkSlots.
constexpr int kSlots = BestPriceRow::SlotCount;

QString column(int position)
{
    // The position indexes VendorsField::Names directly, so it must lie between 0 and FieldCount -
    // 1.
    return QString::fromLatin1(VendorsField::Names[std::size_t(position)]);
}

bool isRate(int position)
{
    return position == VendorsField::TPS || position == VendorsField::TVQ;
}

// The operator's fields: everything the window edits, from the name to the web ID.
constexpr int kFirstEdited = VendorsField::Name;
constexpr int kLastEdited = VendorsField::WebID;

// A box's text as it is stored: rates as numbers read leniently (an emptied box is 0), other
// fields as text, an emptied box as no value.
QVariant stored(int position, const QString &text)
{
    // Commas are turned into points before the number is read, so text typed with a decimal comma
    // is stored as the same number.
    if (isRate(position))
        return leadingNumber(commaToPoint(text));
    // An emptied box is stored as NULL rather than an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The column list follows VendorsField::Names exactly, which lets one() map query value p to row
// position p.
QString selectColumns()
{
    QStringList names;
    for (const char *n : VendorsField::Names)
        names << QString::fromLatin1(n);
    return names.join(QStringLiteral(", "));
}

// Item fields by name: the item's source may be a saved query whose column order differs.
QString itemField(int position)
{
    return QString::fromLatin1(PartsField::Names[std::size_t(position)]);
}

} // namespace

QString VendorRow::province() const
{
    const QString pokrajina = fields[VendorsField::Pokrajina];
    // Falls back to Prov only when Pokrajina is empty.
    return pokrajina.isEmpty() ? fields[VendorsField::Prov] : pokrajina;
}

VendorList::VendorList(Database &db)
    : m_db(db)
{
}

QString VendorList::rateText(const QVariant &stored)
{
    // NULL shows as an empty box. Otherwise 'g' with 15 significant digits shows 7.5 as "7.5" and
    // drops trailing zeros and binary noise.
    if (!stored.isValid() || stored.isNull())
        return {};
    return QString::number(stored.toDouble(), 'g', 15);
}

QStringList VendorList::names()
{
    QStringList out;
    QSqlQuery q = m_db.exec(QStringLiteral(
        "SELECT Name FROM Vendors WHERE Name IS NOT NULL AND Name <> '' ORDER BY Name, VendID"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::optional<VendorRow> VendorList::one(const QString &where, const QVariantList &params)
{
    // The where text is placed into the SQL as it stands. Callers here pass only fixed fragments
    // with ? marks and bind the values through params. With LIMIT 1 and ORDER BY VendID the result
    // is the lowest matching VendID.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT %1 FROM Vendors WHERE %2 ORDER BY VendID LIMIT 1").arg(selectColumns(), where),
        params);
    if (!q.next())
        return std::nullopt;
    VendorRow row;
    for (int p = 0; p < VendorsField::FieldCount; ++p)
        row[p] = isRate(p) ? rateText(q.value(p)) : q.value(p).toString();
    return row;
}

std::optional<VendorRow> VendorList::findFirst(const QString &name)
{
    return one(QStringLiteral("Name = ?"), {name});
}

std::optional<VendorRow> VendorList::find(qint64 id)
{
    return one(QStringLiteral("VendID = ?"), {id});
}

std::optional<VendorRow> VendorList::first()
{
    // The condition matches every row, so the result is the vendor with the lowest VendID.
    return one(QStringLiteral("1 = 1"), {});
}

qint64 VendorList::add(const VendorRow &row)
{
    // Checked before any SQL, so an unnamed vendor never reaches the table.
    if (row.name().isEmpty())
        return 0;
    QStringList names, marks;
    QVariantList values;
    // VendID is not among the written columns, so the database assigns it, and insert returns it
    // from the "VendID" column.
    for (int p = kFirstEdited; p <= kLastEdited; ++p) {
        names << column(p);
        marks << QStringLiteral("?");
        values << stored(p, row[p]);
    }
    names << column(VendorsField::Pokrajina);
    marks << QStringLiteral("?");
    // Pokrajina receives the text of Prov so the two stay equal on a new row.
    values << stored(VendorsField::Pokrajina, row[VendorsField::Prov]);
    return m_db.insert(QStringLiteral("INSERT INTO Vendors (%1) VALUES (%2)")
                           .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                       values, QStringLiteral("VendID"));
}

bool VendorList::update(qint64 id, const VendorRow &row, const VendorRow *original)
{
    if (row.name().isEmpty())
        return false;
    QStringList sets;
    QVariantList values;
    for (int p = kFirstEdited; p <= kLastEdited; ++p) {
        // This skip applies only when an original is given; without one, every edited field is
        // written.
        if (original && (*original)[p] == row[p])
            continue;
        sets << column(p) + QStringLiteral(" = ?");
        values << stored(p, row[p]);
        // Whenever Prov is written, Pokrajina is set to the same value in the same statement.
        if (p == VendorsField::Prov) {
            sets << column(VendorsField::Pokrajina) + QStringLiteral(" = ?");
            values << stored(VendorsField::Pokrajina, row[p]);
        }
    }
    const DbError gone(DbError::NoCurrentRow, QStringLiteral("No current record."));
    m_db.transaction([&] {
        // Even when nothing changed, the vendor must still exist. The caller learns that it was
        // deleted elsewhere through the same NoCurrentRow error.
        if (sets.isEmpty()) {
            if (!m_db.scalar(QStringLiteral("SELECT VendID FROM Vendors WHERE VendID = ?"), {id}).isValid())
                throw gone;
            return;
        }
        QVariantList params = values;
        params << id;
        QSqlQuery q = m_db.exec(
            QStringLiteral("UPDATE Vendors SET %1 WHERE VendID = ?").arg(sets.join(QStringLiteral(", "))), params);
        // Fewer than one affected row means no row had this VendID.
        if (q.numRowsAffected() < 1)
            throw gone;
        q.finish();
        // The rename is carried only when the original's name differs. It runs inside the same
        // transaction callback as the vendor's own update.
        if (original && original->name() != row.name())
            carryName(id, original->name(), row.name());
    });
    return true;
}

void VendorList::carryName(qint64 id, const QString &oldName, const QString &newName)
{
    // Items, orders and best prices know the vendor by its name. A name another vendor still
    // carries stays theirs: nothing can tell which of the two those rows meant.
    if (oldName.isEmpty()
        || m_db.scalar(QStringLiteral("SELECT 1 FROM Vendors WHERE Name = ? AND VendID <> ? LIMIT 1"), {oldName, id})
               .isValid())
        return;
    // Every item, order and best-price slot that names the old text is moved to the new name.
    m_db.exec(QStringLiteral("UPDATE Parts SET Vendor = ? WHERE Vendor = ?"), {newName, oldName});
    m_db.exec(QStringLiteral("UPDATE Orders SET VendorName = ? WHERE VendorName = ?"), {newName, oldName});
    for (int k = 1; k <= kSlots; ++k)
        m_db.exec(QStringLiteral("UPDATE bestprice SET vendor%1 = ? WHERE vendor%1 = ?").arg(k), {newName, oldName});
    // The stock tab's list of one vendor's items.
    const QString shown = QString::fromLatin1(InitField::Names[InitField::VendorShown]);
    // The Init column named by InitField::VendorShown holds the vendor whose items the stock tab
    // lists.
    m_db.exec(QStringLiteral("UPDATE Init SET %1 = ? WHERE %1 = ?").arg(shown), {newName, oldName});
}

bool VendorList::remove(qint64 id)
{
    QSqlQuery q = m_db.exec(QStringLiteral("DELETE FROM Vendors WHERE VendID = ?"), {id});
    // Rows elsewhere that name this vendor are left as they are.
    return q.numRowsAffected() > 0;
}

VendorChoice VendorList::chooseForItem(RecordSet &item, const QString &vendorName)
{
    // The default VendorChoice has the NoItem outcome, and nothing is written.
    if (!item.isOpen() || !item.hasCurrentRow())
        return {};

    VendorChoice choice{VendorChoice::Outcome::VendorOnly, 0};
    BestPriceRow kept;
    try {
        // The best-price row is looked up by the item's PartName text.
        kept = BestPrice::read(m_db, item.text(itemField(PartsField::PartName)));
        if (kept.found) {
            // openSlotFor gives 0 when no slot fits, so only a nonzero slot number leads to
            // FromSlot.
            if (const int k = kept.openSlotFor(vendorName))
                choice = {VendorChoice::Outcome::FromSlot, k};
        }
    } catch (const DbError &) {
        // The vendor is still the item's vendor; its quote is simply not taken over.
        choice = {VendorChoice::Outcome::VendorOnly, 0};
    }

    try {
        // The vendor and the slot's values are sent in a single update. On failure, cancelUpdate
        // drops the pending edits before the error is rethrown.
        item.edit();
        item.setValue(itemField(PartsField::Vendor), vendorName);
        if (choice.outcome == VendorChoice::Outcome::FromSlot)
            BestPrice::setItemFromSlot(item, kept.slot(choice.slot));
        item.update();
    } catch (const DbError &) {
        item.cancelUpdate();
        throw;
    }
    return choice;
}

} // namespace stockora
