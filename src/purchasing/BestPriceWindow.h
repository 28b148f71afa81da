#pragma once
#include "store/Seams.h"
#include "ui/ConventionWindow.h"

#include <QString>
#include <QVariant>

#include <array>

class QLabel;
class QPushButton;

namespace stockora {

class ClickLabel;
class Database;
class RecordSet;

// One of the five vendors an item's best-price row keeps.
struct BestPriceSlot
{
    QString vendor;  // empty: the slot is empty
    QVariant price;  // null when none was kept
    QString catalog;
    bool isEmpty() const { return vendor.isEmpty(); }
};

using BestPriceSlots = std::array<BestPriceSlot, 5>;

// The slots of the item's best-price row (the first in table order whose Part is the name,
// letter case ignored); five empty slots when it has none. Throws DbError.
BestPriceSlots readBestPrices(Database &db, const QString &itemName);

// Makes the slot's vendor the vendor of the current row of item (a source over Parts): Vendor,
// CatalogNo ("Unknown" when the slot kept none) and VendorPrice (0 when none), written at once.
// The best-price rule is not run. Throws DbError (NoCurrentRow without a current item).
void takeVendorFromSlot(RecordSet &item, const BestPriceSlot &slot);

// "     Best Prices": the five vendors kept for the current item with their prices. A click on
// a vendor's name makes it the item's vendor and closes the window; "CLOSE" (and Esc) closes
// it and tells the main window to keep its result list. A parentless top-level window shown
// modal by convention over the main window; it deletes itself when it closes.
class BestPriceWindow : public ConventionWindow
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 5;

    BestPriceWindow(Database &db, const Services &services, RecordSet &currentItem);

    static QString caption() { return QStringLiteral("     Best Prices"); }
    static QString vendorToolTip() { return QStringLiteral("Click To Change Your Vendor"); }
    static QString helpText();
    static QColor vendorBackground() { return QColor(255, 255, 192); }
    static QColor priceBackground() { return QColor(255, 192, 128); }
    static QColor hoverColour() { return QColor(0, 0, 255); }

    const BestPriceSlots &keptSlots() const { return m_slots; }

    // Slot index 0 to 4.
    ClickLabel *vendorLabel(int index) const { return m_vendors[std::size_t(index)]; }
    QLabel *priceLabel(int index) const { return m_prices[std::size_t(index)]; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *helpButton() const { return m_help; }
    // The vendor name shown underlined in blue, -1 for none.
    int highlightedSlot() const { return m_highlighted; }

    // What the clicks do.
    void chooseSlot(int index);
    void closeClicked();
    void showHelp();

signals:
    // The item's vendor, catalog number and vendor price were rewritten: show the item again.
    void itemVendorChanged();
    // "CLOSE": the main window keeps its result list when it is activated next.
    void closedWithClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void escapePressed() override { closeClicked(); }
    void showEvent(QShowEvent *event) override;

private:
    void highlight(int index);
    int slotOf(const QObject *label) const;

    Services m_services;
    RecordSet &m_item;
    BestPriceSlots m_slots;
    std::array<ClickLabel *, SlotCount> m_vendors{};
    std::array<QLabel *, SlotCount> m_prices{};
    QPushButton *m_close = nullptr;
    QPushButton *m_help = nullptr;
    int m_highlighted = -1;
};

} // namespace stockora
