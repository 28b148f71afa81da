#pragma once
#include <optional>
#include <QString>
#include <QStringList>

namespace stockora {

class Database;
class RecordSet;

// Changes to the current item: the current row of the main window's item data source (a
// source over Parts: the table, "select * from Parts where ...", or a saved query carrying
// PartID). Each operation needs a current row and returns false (or Failed) without one or
// when the database refuses; none throws. After every write the data source's row reads the
// stored values again; windows showing it redraw it themselves (FieldBinder::show()).
class ItemEditor
{
public:
    enum class RenameResult { Renamed, Duplicate, Failed };

    ItemEditor(Database &db, RecordSet &item);

    // True when the item data source has a current row.
    bool hasCurrent() const;

    // Upper-cases the typed name (typing rule applied), refuses a name another item has,
    // moves the item's best-price row to it, then renames the item; all or nothing.
    [[nodiscard]] RenameResult rename(const QString &typed);
    // Description := text; empty text changes nothing.
    [[nodiscard]] bool setDescription(const QString &text);
    // Item number := text with the typing rule; empty text empties the field.
    [[nodiscard]] bool setCatalog(const QString &text);
    // Category := the chosen entry.
    [[nodiscard]] bool setCategory(const QString &category);
    // Location := the chosen entry.
    [[nodiscard]] bool setLocation(const QString &location);
    // Note := text; empty text changes nothing (the bound note box writes an emptied note).
    [[nodiscard]] bool setNote(const QString &text);
    // Vendor catalog number := text, then the vendor's quote is remembered; empty text changes nothing.
    [[nodiscard]] bool setVendorCatalogNo(const QString &text);
    // Vendor price := the leading number of text (0 when none), then the vendor's quote is
    // remembered; empty text changes nothing.
    [[nodiscard]] bool setVendorPrice(const QString &text);
    // The vendor price a typed text stands for; nothing when it does not start with a number
    // of 0 or more.
    static std::optional<double> readVendorPrice(const QString &text);
    static QString vendorPriceMessage();
    // Selling price := price (it replaces the old one).
    [[nodiscard]] bool setUnitPrice(double price);
    // Stock := max(stored stock + delta, 0), computed by the database on the stored value so
    // another workstation's change made meanwhile is kept. The delta counts whole units.
    [[nodiscard]] bool changeStock(double delta);
    // Low-level alert quantity := text, a whole number from 0 to 9999 (empty counts as 0);
    // other text is refused with *error set and the old value kept.
    [[nodiscard]] bool setLowQty(const QString &text, QString *error = nullptr);
    // True when the alert quantity is above the stock quantity.
    bool isLowLevel() const;
    // Deletes the item (and, unless keepPrices, its best-price row) in one transaction;
    // afterwards the data source has no current row.
    [[nodiscard]] bool deleteCurrent(bool keepPrices);
    // Reads the current row again from the database without moving.
    void reloadCurrent();

    // The refusal text of setLowQty().
    static QString lowQtyMessage();

    // The engine's text of the last write that did not land (empty after one that did): the
    // window shows it, so no change is lost in silence.
    const QString &lastError() const { return m_lastError; }

private:
    template<typename Work>
    bool write(Work &&work);
    QString m_lastError;
    void rememberQuote();

    Database &m_db;
    RecordSet &m_item;
};

// A page of the low-level list (items whose stock is below their alert quantity): the names
// after `after` (empty: from the first), at most limit, in name order, read from the partial
// index of those items alone. Throws DbError when the database fails.
QStringList lowLevelNamesPage(Database &db, const QString &after, int limit);
// The query lowLevelNamesPage() runs (bound values: after, limit).
QString lowLevelNamesQuery();

} // namespace stockora
