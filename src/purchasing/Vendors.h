#pragma once
#include "store/Fields.h"
#include "items/BestPriceRule.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace stockora {

class Database;
class RecordSet;

// One vendor as the vendor window shows it: the text of each field by its position in the
// table (VendorsField::VendID .. VendorsField::WebID, then Pokrajina). The two rates are
// shown as decimal text with a point; VendID is empty for a vendor not yet stored.
struct VendorRow
{
    std::array<QString, VendorsField::FieldCount> fields;

    QString &operator[](int position) { return fields.at(std::size_t(position)); }
    const QString &operator[](int position) const { return fields.at(std::size_t(position)); }
    QString name() const { return fields[VendorsField::Name]; }
    // 0 for a vendor not yet stored.
    qint64 id() const { return fields[VendorsField::VendID].toLongLong(); }
    // The province as the vendor card and the order window show it: Pokrajina, or the
    // edited Prov for a row written before both were kept together.
    QString province() const;

    friend bool operator==(const VendorRow &, const VendorRow &) = default;
};

// Where "Select" took the item's vendor price and vendor catalog number from.
struct VendorChoice
{
    enum class Outcome {
        NoItem,      // the item data source had no current row: nothing written
        VendorOnly,  // no best-price row, or five other vendors kept: only the vendor changed
        FromSlot,    // price and catalog number from slot `slot` (1 to 5) of the best-price row
    };
    Outcome outcome = Outcome::NoItem;
    int slot = 0;
};

// The vendor table: the names the vendor window lists, finding, adding, rewriting and
// deleting vendors, and making a vendor the current item's vendor. Every operation that
// fails in the database throws DbError; none writes anything for an empty name.
class VendorList
{
public:
    explicit VendorList(Database &db);

    // Every named vendor, in list order (letters compared without case); a vendor named
    // twice is listed twice. Rows without a name are left out, not the rows after them.
    QStringList names();
    // The first vendor in table order with this name, letter case ignored.
    std::optional<VendorRow> findFirst(const QString &name);
    std::optional<VendorRow> find(qint64 id);
    // The first vendor in table order (the window shows it when it opens).
    std::optional<VendorRow> first();

    // Appends a vendor from positions Name..WebID of row (Pokrajina follows Prov) and returns
    // the new VendID; an empty name writes nothing and returns 0. Names may repeat.
    qint64 add(const VendorRow &row);
    // Rewrites vendor id from row. With original (the row as it was read) only the fields the
    // operator changed are written, so another workstation's change to other fields stays.
    // False, writing nothing, for an empty name; throws DbError(NoCurrentRow) when the vendor
    // is gone. A new name (against original) is carried, in the same transaction, to the
    // items, orders and best-price slots that name the vendor, unless another vendor still
    // has the old name.
    [[nodiscard]] bool update(qint64 id, const VendorRow &row, const VendorRow *original = nullptr);
    // False when there was no such vendor. Items, orders and best prices keep the name.
    [[nodiscard]] bool remove(qint64 id);

    // "Select": the current row of item (a source over Parts) gets Vendor = vendorName; when
    // its best-price row has a slot that is empty or already holds this vendor (the first
    // such of slots 1 to 5), VendorPrice = that slot's price (0 when empty) and CatalogNo =
    // its catalog number ("Unknown" when empty) are written with it, in one write. A failure
    // to read the best-price row leaves only the vendor changed; a failure to write the item
    // throws DbError.
    VendorChoice chooseForItem(RecordSet &item, const QString &vendorName);

    // What an item gets for a vendor that quoted no catalog number.
    static QString unknownCatalogNo() { return BestPrice::unknownCatalogNo(); }

    // The text a stored rate is shown as ("7.5"; empty for none).
    static QString rateText(const QVariant &stored);

private:
    void carryName(qint64 id, const QString &oldName, const QString &newName);
    std::optional<VendorRow> one(const QString &where, const QVariantList &params);

    Database &m_db;
};

} // namespace stockora
