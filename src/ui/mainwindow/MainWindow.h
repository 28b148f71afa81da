#pragma once
#include "store/Seams.h"
#include "store/Settings.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWindow;
class QToolButton;

namespace stockora {

class Session;
class LiveFigures;
class ReturnTracker;
class SetupActions;
class SetupTab;

// The main window "  Stockora  V5": the frame (tabs, tool bar and menu, status bar, function
// keys, timers, placement). What each tab holds is built by the subsystems into the tab pages
// and the hooks below; what they work on is the session, which the window only loads.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The smallest window the pages were drawn for; larger when the pages need more.
    static constexpr int MinimumWidthTwips = 12136;
    static constexpr int MinimumHeightTwips = 8715;
    enum Tab { StockTab = 0, SetupTabIndex = 1, PurchaseTab = 2, SummaryTab = 3, ExportTab = 4, SalesTab = 5, DashboardTab = 6,
               TabCount };
    enum class LoadResult {
        Shown,        // ready
        Reinitialise, // the database could not be opened: the initialisation window takes over
        Fatal,        // a fatal message was shown; the program ends
        AwaitingUser, // an unknown login: the user list took over, the main window stays hidden
    };
    // What identifying the user at load decided: open, wait for the password (the window
    // shows disabled), or the user list instead of the window.
    enum class UserGate { Open, Password, UserList };
    void setUserGate(std::function<UserGate()> gate) { m_userGate = std::move(gate); }

    MainWindow(Session &session, const Services &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Loads settings, opens the database, asks the first-start question and shows the window.
    LoadResult load();

    // ---- state of the frame that other windows read -------------------------------------
    // Unloading for a restart: closing does not end the program.
    bool unloading() const { return m_unloading; }
    void prepareUnload() { m_unloading = true; }
    // The next return to this window keeps the result list (a window closed with its own
    // "CLOSE" hands the list back as it was).
    void keepResultListOnReturn() { m_keepResultList = true; }
    bool keepsResultListOnReturn() const { return m_keepResultList; }
    int printerIndex() const { return m_printerIndex; }
    bool openedMaximized() const { return m_openedMaximized; }
    QString exportFolder() const { return m_exportFolder; }
    void setExportFolder(const QString &folder) { m_exportFolder = folder; }
    // Return-tab mark ("1" or "2") set by the purchase windows.
    QString returnTabMark() const;
    void setReturnTabMark(const QString &mark);

    // ---- frame --------------------------------------------------------------------------
    QTabWidget *tabs() const { return m_tabs; }
    QWidget *tabPage(int tab) const { return m_tabs->widget(tab); }
    // The item subsystem's stock tab takes the place of the frame's simple one; the function
    // keys then reach its boxes.
    void setStockPage(QWidget *page, QLineEdit *name, QLineEdit *number, QLineEdit *id, QLineEdit *barcode);
    SetupTab *setupTab() const { return m_setup; }
    // The stock tab's search boxes that the function keys reach.
    QLineEdit *itemNameBox() const { return m_itemName; }
    QLineEdit *itemNumberBox() const { return m_itemNumber; }
    QLineEdit *itemIdBox() const { return m_itemIdBox; }
    QLineEdit *barcodeBox() const { return m_barcode; }
    QPushButton *calculatorButton() const { return m_calculator; }
    QAction *menuAction(const QString &caption) const;
    // What other workstations change, told to the tabs that show it.
    LiveFigures &liveFigures() { return *m_live; }
    QMenu *menu() const { return m_menu; }
    QAction *addToPoAction() const { return m_addToPo; }
    QAction *bestPriceAction() const { return m_bestPrice; }
    // A further button on the tool bar, for a subsystem's own command.
    QAction *addToolBarAction(const QString &caption) { return m_toolBar->addAction(caption); }
    QString statusText(int panel) const;
    void setStatusText(int panel, const QString &text);
    void setTabFocusWidget(int tab, QWidget *w) { m_tabFocus[tab] = w; }

    // Runs a subsystem's work for the frame: a failure inside it is shown with the engine's
    // text and the window goes on. Subsystems connect the frame's signals through it.
    void runGuarded(const std::function<void()> &work);
    template<typename F>
    auto guarded(F work)
    {
        return [this, work](auto &&...args) { runGuarded([&] { work(args...); }); };
    }

    // The "Low Level" button blinks once a second while the low-level list shows.
    void startBlinking()
    {
        if (!m_blinkTimer.isActive())
            m_blinkTimer.start();
    }
    void stopBlinking() { m_blinkTimer.stop(); }
    bool isBlinking() const { return m_blinkTimer.isActive(); }
    // The manual opens a moment after "?" (the click finishes first).
    void openHelpShortly() { m_helpTimer.start(); }
    // The low-level list follows 100 ms after loading; a caller that shows its own list first
    // (a test, a restart into a search) skips it.
    void skipLowLevelListAtLoad() { m_loadTimer.stop(); }
    bool lowLevelListAtLoadDue() const { return m_loadTimer.isActive(); }
    // Returns within the next half second do not look the item up again (a window that
    // closes and reopens at once).
    void holdReturnLookups() { m_guardTimer.start(); }
    void releaseReturnLookups() { m_guardTimer.stop(); }

    // Restart: unload (saving "Inpos.ini") and load afresh through the wait window.
    void restart();
    // The configuration as the setup tab holds it, written to "Rivazurod.ini"; then restart.
    bool saveConfig(const QString &newDbFolder = {});
    // "HELP" and the purchase tab's "?": the manual beside the program.
    void openHelp() { openHelpAt({}); }
    // The manual at one of its sections (its anchor, as "update").
    void openHelpAt(const QString &section);
    // What the window does when it becomes active, given the window the operator came from.
    void activatedFrom(QWidget *previous);

signals:
    // Once a second while blinking: the button changes its colour.
    void blinkTick();
    // What the frame asks of the subsystems (connected through guarded()).
    void addToPoRequested();           // "Add To PO" on a current item that is no own product
    void bestPriceRequested();         // "Best Price" on such an item
    void stockHistoryKey();            // F7 on the stock tab
    void stockCalculatorKey();         // F9 on the stock tab
    void priceCalculatorKey();         // F10
    void newItemKey();                 // F11
    void vendorKey();                  // F12
    // A window asks for an order to be shown ("PO 12": a purchase order, "SO 7": a sale order).
    void documentRequested(const QString &document);
    void lowLevelListDue();            // 100 ms after loading
    void fillListsDue();               // category, location and vendor lists at load
    void reLookupDue();                // activation: look the current item up again
    void clearResultListDue();
    void returnedWithTabMark(const QString &mark); // activation with the return-tab mark set
    void tabShown(int index);
    void tabLeaving();                 // hide floating lists, end adding to an order
    void installDue(const QString &from, const QString &to, const QString &folder);
    void posBenchRequested(const QString &password); // with the password typed

    void restartRequested();
    void reinitialiseRequested();
    void quitRequested(int code);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildTabs();
    void buildToolBar();
    void buildStatusBar();
    void buildKeys();
    void onTabChanged(int index);
    void fatal(const QString &description);
    void activatedFrom(bool fromOwnWindow);
    void fillPrinters();

    Session &m_session;
    LiveFigures *m_live = nullptr;
    Services m_services;
    WindowPlacement m_placement;
    SetupActions *m_setupActions = nullptr;
    ReturnTracker *m_returns = nullptr;

    QTabWidget *m_tabs = nullptr;
    SetupTab *m_setup = nullptr;
    QLineEdit *m_itemName = nullptr, *m_itemNumber = nullptr, *m_itemIdBox = nullptr, *m_barcode = nullptr;
    QPushButton *m_calculator = nullptr;
    QToolButton *m_menuButton = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_addToPo = nullptr, *m_bestPrice = nullptr;
    std::array<QLabel *, 4> m_panels{};
    QMap<int, QWidget *> m_tabFocus;
    int m_lastTab = 0;
    bool m_quitting = false;
    bool m_unloading = false;
    bool m_keepResultList = false;
    int m_printerIndex = 0;
    bool m_openedMaximized = false;
    QString m_exportFolder;
    // Timers of the frame (one-shot unless noted).
    QTimer m_loadTimer, m_guardTimer, m_helpTimer, m_blinkTimer;
    std::function<UserGate()> m_userGate;
};

} // namespace stockora
