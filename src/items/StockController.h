#pragma once
#include "items/ItemLookup.h"
#include "store/Seams.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace stockora {

class FieldBinder;
class ItemEditor;
class MainWindow;
class Session;
class StockTab;

// The behaviour of the stock tab: finding items, showing the current one, the low-level
// list, and the edits made in the item panel. It lives as long as its main window.
class StockController : public QObject
{
    Q_OBJECT
public:
    StockController(MainWindow &main, Session &session, const Services &services);
    ~StockController() override;

    StockTab *tab() const { return m_tab; }
    ItemLookup &lookup() { return *m_lookup; }
    bool scanMode() const;

    // ---- what other subsystems use of the tab ----
    // "ADD to Order" beside the picture: shown while items are added to a stored order.
    void setAddToOrderShown(bool shown);
    bool addToOrderShown() const;
    // The hand goes back to the item name box with its text selected.
    void focusNameBox();

    // ---- finding (each is what a key press or click of the tab does) ----
    void lookupById();
    void lookupByCatalog();
    void lookupByName();                 // Enter in the item name box
    void showByName(const QString &name, bool warnMissingPicture = true); // the exact-name steps
    void namePrefixTyped();
    void catalogPrefixTyped();
    void resultChosen(const QString &name);
    // The items of one category, location or vendor (a filter's choice, or "List All").
    void filterChosen(ItemLookup::Field field, const QString &value);
    void listAll(ItemLookup::Field field);
    void barcodeEntered();
    void toggleScanMode();
    void lowLevelList();
    void stopBlink();
    void fillLists();

    // ---- editing the current item ----
    void startEdit(QWidget *box);               // a click on a panel field shows its box
    void finishEdit(QWidget *box, bool cancelled, bool byEnter = false);
    void openCalculator(bool stockMode);        // "+/-" or F9, the currency button or F10
    void startLowLevelEdit();                   // "Set"
    void openStockHistory();                    // "History" or F7
    void deleteCurrentItem();                   // the menu's "Delete Current Item"
    void openNameList(bool categories);         // the underlined "Category" / "Location"
    void addLocationCopy();                     // "L"
    void choosePicture();
    void removePicture();
    void viewPicture();
    void startNewItem();                        // "New Item - Click To Add" or F11
    ItemEditor &editor() { return *m_editor; }
    // The current row as stored now (after another window changed it).
    void reshowCurrent();
    // The shown item as another workstation left it: the boxes that differ change, except the
    // one the operator is in or typed into. False while it cannot be done now (the item is
    // being written, or the tab is not shown).
    bool refreshFromOthers();

signals:
    // The vendor button of the item panel and "ADD to Order" were clicked.
    void vendorRequested();
    void addToOrderRequested();

private:
    void commonStart(QLineEdit *keep);
    // Every filter but the one of `keep` back to its empty choice.
    void resetFilters(std::optional<ItemLookup::Field> keep = std::nullopt);
    // The three filter boxes and what each filters by.
    QList<std::pair<QComboBox *, ItemLookup::Field>> filters() const;
    void showResults(const QStringList &names);
    void showResults(ResultModel::Window window);
    void onReposition();
    void showPicture(bool warnMissing);
    void clearPictures();
    void showOwnBarcode();
    void reportFailedWrite();
    void reportNotSaved(const QString &why);
    void setBarcodeFocusLook(bool focused);
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool resultKey(QObject *watched, QKeyEvent *key);
    void report(const QString &text);
    void clearOffer();
    bool offersNewItem() const;
    void wireEditing();
    void addToLists(bool category, const QString &name);

    MainWindow &m_main;
    Session &m_session;
    Services m_services;
    StockTab *m_tab = nullptr;
    std::unique_ptr<ItemLookup> m_lookup;
    std::unique_ptr<ItemEditor> m_editor;
    FieldBinder *m_binder = nullptr;
    bool m_blinkOn = false;
    bool m_lookedUp = false; // the operator has looked something up since loading
    bool m_scanMode = false; // the mode button shows it; this is what the tab acts on
    // A key that starts a name prefix search was pressed; the search runs as soon as the
    // character has landed in the box.
    bool m_nameSearchDue = false;
};

} // namespace stockora
