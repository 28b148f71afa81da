#pragma once
#include "store/Seams.h"
#include "ui/ConventionWindow.h"
#include "items/BestPriceRule.h"

#include <QString>
#include <QVariant>

#include <array>

class QLabel;
class QPushButton;

namespace stockora {

class ClickLabel;
class Database;
class RecordSet;

// "     Best Prices": the five vendors kept for the current item with their prices. A click on
// a vendor's name makes it the item's vendor and closes the window; "CLOSE" (and Esc) closes
// it and tells the main window to keep its result list. A parentless top-level window shown
// modal by convention over the main window; it deletes itself when it closes.
class BestPriceWindow : public ConventionWindow
{
    Q_OBJECT
public:
    static constexpr int SlotCount = BestPriceRow::SlotCount;

    BestPriceWindow(Database &db, const Services &services, RecordSet &currentItem);

    static QString caption() { return QStringLiteral("     Best Prices"); }
    static QString vendorToolTip() { return QStringLiteral("Click To Change Your Vendor"); }
    static QString helpText();
    static QColor vendorBackground() { return QColor(255, 255, 192); }
    static QColor priceBackground() { return QColor(255, 192, 128); }
    static QColor hoverColour() { return QColor(0, 0, 255); }

    const BestPriceRow &kept() const { return m_kept; }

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
    BestPriceRow m_kept;
    std::array<ClickLabel *, SlotCount> m_vendors{};
    std::array<QLabel *, SlotCount> m_prices{};
    QPushButton *m_close = nullptr;
    QPushButton *m_help = nullptr;
    int m_highlighted = -1;
};

} // namespace stockora
