/*
 * Builds the program's main window: seven tabs, a tool bar with a menu button, a four-panel status
 * bar and the function keys, and turns what the operator does there into signals that other code
 * connects to. load() is called after construction: it reads the placement and settings files,
 * opens the database, asks the user gate and shows the window, and its result says whether the
 * window was shown, needs reinitialising, waits for a user, or failed. An accepted close writes
 * the placement back into the program folder. The tab widget's "tag" property holds a return mark
 * that decides what an activation coming back from one of the program's own windows does.
 */
#include "ui/mainwindow/MainWindow.h"
#include "ui/LiveFigures.h"

#include "store/Maker.h"
#include "store/ProgramFolder.h"
#include "store/Session.h"
#include "ui/ConventionWindow.h"
#include "ui/HelpViewer.h"
#include "ui/PlainLabels.h"
#include "ui/QtSeams.h"
#include "ui/Twips.h"
#include "ui/mainwindow/Placement.h"
#include "ui/mainwindow/ReturnTracker.h"
#include "ui/mainwindow/SetupActions.h"
#include "ui/mainwindow/SetupTab.h"
#include "ui/mainwindow/StandInPages.h"
#include "ui/print/PrintSurface.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include <optional>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace stockora {

namespace {

// Indexed by tab position; the '&' marks each tab's Alt key, and the static_assert below ties the
// count to TabCount and to the status texts.
const char *const kTabCaptions[] = {"  &STOCK", " Set&up", " &Purchase Orders", "P&O Summary", " &Export", "S&IP", " &Dashboard"};

// A tab widget lays itself out again, and repaints whole, whenever the layout of one of its
// pages was redone: the stock tab's is, at every key typed in the name box. Its own layout
// follows only the tab bar's size and the current page's size hints, so a request that finds
// them as they were is let go, and a key repaints only what it changed.
class SteadyTabLayout : public QObject
{
public:
    // Parented to the tab widget, so the filter ends with it.
    explicit SteadyTabLayout(QTabWidget *tabs)
        : QObject(tabs)
        , m_tabs(tabs)
    {
        tabs->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only layout requests of the watched tab widget are judged; every other event passes
        // untouched.
        if (watched != m_tabs || event->type() != QEvent::LayoutRequest)
            return false;
        const QWidget *page = m_tabs->currentWidget();
        // The shape is all the tab widget's own layout follows: which page is current, how many
        // tabs, the bar's size hint and the current page's size hints and minimum; an empty size
        // stands for no page.
        const Shape now{m_tabs->currentIndex(), m_tabs->count(), m_tabs->tabBar()->sizeHint(),
                        page ? page->minimumSizeHint() : QSize(), page ? page->sizeHint() : QSize(),
                        page ? page->minimumSize() : QSize()};
        // The same shape as the last request let through: the request is eaten, so the tab widget
        // neither lays out nor repaints whole. The first request passes, since m_last starts
        // empty.
        if (m_last && *m_last == now)
            return true;
        m_last = now;
        return false;
    }

private:
    struct Shape
    {
        int index, count;
        QSize bar, pageLeast, pageHint, pageMinimum;
        bool operator==(const Shape &) const = default;
    };
    QTabWidget *m_tabs;
    std::optional<Shape> m_last;
};

// Each caption is also its action's object name, which menuAction looks up; renaming an entry here
// breaks the connections made by caption, such as "CLOSE", "HELP" and "POS bench".
const char *const kMenuEntries[] = {
    "Product Pricing Report", "Stock Summary", "Stock at a date", "Users", "Invoice options", "TAX SETUP", "Administrator",
    "Delete Current Item", "HELP", "Check for Update", "POS bench", "Configure Barcode Label",
    "Import Items (CSV)", "Export Items (CSV)", "Import Customers (CSV)", "Export Customers (CSV)",
    "Import Vendors (CSV)", "Export Vendors (CSV)", "Database Import", "CLOSE"};

} // namespace

// Text for status panel 3 for each tab, in the order of kTabCaptions.
static const char *const kTabStatus[] = {
    "Stock, Parts, Products", "Company setup & Configuration", "Purchases Orders",
    "Purchases Orders - Report", "Export to html, Send Email",
    "Sales, Income, Products, Customers, Cust. orders, Invoice, Statement",
    "Sales, purchases, stock value and overdue balances of a year"};
static_assert(std::size(kTabStatus) == std::size(kTabCaptions) && std::size(kTabCaptions) == MainWindow::TabCount);

// The database is not opened here, load() does that, yet the live figures start looking at once.
MainWindow::MainWindow(Session &session, const Services &services, QWidget *parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_services(services)
{
    // Labels made from here on, in this window and any other, show their text plain unless they
    // ask for rich text.
    usePlainTextLabels();
    setWindowTitle(QStringLiteral("  Stockora  V5"));
    // A close hides the window without deleting it, so the object and its members outlive
    // closeEvent.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // Single-shot delays: the low-level list 100 ms after load, a 500 ms guard during which an
    // activation repeats no look-up, and help 2 ms after it is asked for; only the blink timer
    // repeats, every second.
    m_loadTimer.setInterval(100);
    m_guardTimer.setInterval(500);
    m_helpTimer.setInterval(2);
    m_blinkTimer.setInterval(1000);
    for (QTimer *t : {&m_loadTimer, &m_guardTimer, &m_helpTimer})
        t->setSingleShot(true);
    connect(&m_loadTimer, &QTimer::timeout, this, [this] { emit lowLevelListDue(); });
    connect(&m_helpTimer, &QTimer::timeout, this, &MainWindow::openHelp);
    connect(&m_blinkTimer, &QTimer::timeout, this, &MainWindow::blinkTick);

    buildTabs();
    buildToolBar();
    buildStatusBar();
    buildKeys();
    // The minimum size in pixels, from twips at this window's own resolution, horizontal and
    // vertical apart.
    setMinimumSize(twipsToPixels(MinimumWidthTwips, this), twipsToPixels(MinimumHeightTwips, this, true));
    m_returns = new ReturnTracker(this);
    m_live = new LiveFigures(m_session.database(), this);
    m_live->start();
}

MainWindow::~MainWindow() = default;

// Every tab but setup gets an empty page named tab0, tab1 and so on; the setup tab's page is the
// SetupTab itself, kept for the actions and the printer list.
void MainWindow::buildTabs()
{
    m_tabs = new QTabWidget(this);
    // Created before any tab is added, so the filter sees every layout request of the widget.
    new SteadyTabLayout(m_tabs);
    setCentralWidget(m_tabs);
    for (int i = 0; i < TabCount; ++i) {
        QWidget *page = (i == SetupTabIndex) ? nullptr : new QWidget;
        if (i == SetupTabIndex) {
            m_setup = new SetupTab;
            page = m_setup;
        }
        page->setObjectName(QStringLiteral("tab%1").arg(i));
        m_tabs->addTab(page, QString::fromUtf8(kTabCaptions[i]));
    }

    // Until the item subsystem puts its own stock tab in: the search boxes the function keys
    // reach, and the item panel's "ITEM ID:".
    const StandInStockPage stock = buildStandInStockPage(tabPage(StockTab));
    // The four search boxes the function keys reach; setStockPage swaps them for those of a page
    // put in later.
    m_itemName = stock.name;
    m_itemNumber = stock.number;
    m_itemIdBox = stock.id;
    m_barcode = stock.barcode;

    // Sales tab: the desktop calculator.
    QWidget *sales = tabPage(SalesTab);
    auto *salesLayout = new QVBoxLayout(sales);
    m_calculator = new QPushButton(QStringLiteral("CALCULATOR"), sales);
    salesLayout->addWidget(m_calculator, 0, Qt::AlignLeft);
    salesLayout->addStretch();
    connect(m_calculator, &QPushButton::clicked, this, [this] {
        const QString program = desktopCalculator();
        if (!program.isEmpty() && m_services.shell)
            m_services.shell->startProgram(program, {}); // a calculator that fails to start is no error
    });
    // The widget each tab hands the focus to when it comes forward, read in onTabChanged.
    setTabFocusWidget(StockTab, m_itemName);
    setTabFocusWidget(SalesTab, m_calculator);

    // Connected after the pages are added, so adding them runs no onTabChanged.
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::onTabChanged);

    // The setup tab's buttons are handled by SetupActions; an install is offered only while
    // something is connected to installDue, checked each time it asks.
    m_setupActions = new SetupActions(*m_setup, m_session, m_services, this);
    m_setupActions->installAvailable = [this] { return isSignalConnected(QMetaMethod::fromSignal(&MainWindow::installDue)); };
    connect(m_setupActions, &SetupActions::restartDue, this, &MainWindow::restart);
    connect(m_setupActions, &SetupActions::installDue, this, &MainWindow::installDue);
    // The chosen index is kept only when the printer service accepts it; closeEvent writes it into
    // the placement.
    connect(m_setup, &SetupTab::printerChosen, this, [this](int index) {
        if (m_services.printer && m_services.printer->selectPrinter(index))
            m_printerIndex = index;
    });
}

void MainWindow::buildToolBar()
{
    auto *bar = m_toolBar = addToolBar(tr("Tools"));
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    m_menu = new QMenu(this);
    for (const char *entry : kMenuEntries) {
        QAction *a = m_menu->addAction(QString::fromLatin1(entry));
        a->setObjectName(QString::fromLatin1(entry));
    }
    m_menuButton = new QToolButton(bar);
    m_menuButton->setText(QStringLiteral("&Menu")); // Alt+M: the menu is reached from the keyboard too
    m_menuButton->setMenu(m_menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(m_menuButton);
    m_addToPo = bar->addAction(QStringLiteral("Add To PO"));
    m_bestPrice = bar->addAction(QStringLiteral("Best Price"));

    // Both act only on a current item that is not one of the business's own products.
    auto itemAction = [this](void (MainWindow::*signal)()) {
        return [this, signal] {
            if (!m_session.hasCurrentItem())
                return;
            // A database error while reading the category counts as no item: nothing is emitted.
            try {
                if (m_session.item().text(QStringLiteral("Category")) == QLatin1String("PRODUCTS"))
                    return;
            } catch (const DbError &) {
                return;
            }
            emit (this->*signal)();
        };
    };
    connect(m_addToPo, &QAction::triggered, this, itemAction(&MainWindow::addToPoRequested));
    connect(m_bestPrice, &QAction::triggered, this, itemAction(&MainWindow::bestPriceRequested));
    connect(menuAction(QStringLiteral("CLOSE")), &QAction::triggered, this, [this] {
        // Ends at once: no placement is written.
        m_quitting = true;
        emit quitRequested(0);
    });
    connect(menuAction(QStringLiteral("HELP")), &QAction::triggered, this, &MainWindow::openHelp);
    connect(menuAction(QStringLiteral("POS bench")), &QAction::triggered, this, [this] {
        // The bench register window checks the password itself.
        const QString password = m_services.prompter->input(
            QStringLiteral("You must to type admin password for POS Bench"), QStringLiteral("PASSWORD"), {}, {}, true);
        // An empty answer (QtPrompter also gives one on Cancel) opens nothing.
        if (!password.isEmpty())
            emit posBenchRequested(password);
    });
}

void MainWindow::buildStatusBar()
{
    // Panels 1 to 4 as statusText and setStatusText number them; the third gets stretch 3 and the
    // others 1, so it takes most of the width.
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        statusBar()->addWidget(m_panels[i], i == 2 ? 3 : 1);
    }
}

void MainWindow::buildKeys()
{
    // Each key works anywhere in this window, whichever widget has the focus, but not in the
    // program's other windows.
    auto key = [this](Qt::Key k, std::function<void()> f) {
        auto *s = new QShortcut(QKeySequence(k), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    // The search boxes live on the stock tab: bring it forward so the focus can be seen.
    auto focusBox = [this](QLineEdit *MainWindow::*box) {
        return [this, box] {
            if (m_tabs->currentIndex() != StockTab)
                m_tabs->setCurrentIndex(StockTab);
            (this->*box)->setFocus(Qt::ShortcutFocusReason);
            // Typing after the key replaces the box's text, also when it had the focus already.
            (this->*box)->selectAll();
        };
    };
    key(Qt::Key_F2, focusBox(&MainWindow::m_itemName));
    key(Qt::Key_F3, focusBox(&MainWindow::m_itemNumber));
    key(Qt::Key_F4, focusBox(&MainWindow::m_itemIdBox));
    key(Qt::Key_F5, focusBox(&MainWindow::m_barcode));
    // These keys do nothing unless the stock tab is in front.
    auto stockOnly = [this](void (MainWindow::*signal)()) {
        return [this, signal] {
            if (m_tabs->currentIndex() == StockTab)
                emit (this->*signal)();
        };
    };
    key(Qt::Key_F7, stockOnly(&MainWindow::stockHistoryKey));
    key(Qt::Key_F9, stockOnly(&MainWindow::stockCalculatorKey));
    key(Qt::Key_F10, stockOnly(&MainWindow::priceCalculatorKey));
    key(Qt::Key_F11, stockOnly(&MainWindow::newItemKey));
    key(Qt::Key_F12, stockOnly(&MainWindow::vendorKey));
    // The manual, at the section of the tab in front.
    key(Qt::Key_F1, [this] {
        // Section names by tab position; no current tab (-1) or a tab past the list opens the
        // manual's "main" section.
        static const char *const sections[] = {"stock", "setup", "potab", "summary", "export-tab", "customers", "dashboard"};
        const int tab = m_tabs->currentIndex();
        openHelpAt(tab >= 0 && tab < int(std::size(sections)) ? QString::fromLatin1(sections[tab]) : QStringLiteral("main"));
    });
}

// Puts page in place of the stock tab and takes the search boxes from it; with the tab widget's
// signals blocked, the swap runs no onTabChanged and the tab that was current stays current.
void MainWindow::setStockPage(QWidget *page, QLineEdit *name, QLineEdit *number, QLineEdit *id, QLineEdit *barcode)
{
    const QSignalBlocker block(m_tabs);
    const int current = m_tabs->currentIndex();
    QWidget *old = m_tabs->widget(StockTab);
    m_tabs->removeTab(StockTab);
    m_tabs->insertTab(StockTab, page, QString::fromUtf8(kTabCaptions[StockTab]));
    m_tabs->setCurrentIndex(current);
    // Deleted later, once the events already queued, which may still refer to it, have run.
    old->deleteLater();
    m_itemName = name;
    m_itemNumber = number;
    m_itemIdBox = id;
    m_barcode = barcode;
    setTabFocusWidget(StockTab, name);
}

// Finds the action by the object name buildToolBar gave it; an unknown caption gives null.
QAction *MainWindow::menuAction(const QString &caption) const
{
    return m_menu->findChild<QAction *>(caption);
}

// The mark lives as the tab widget's "tag" property; an unset one reads as empty text.
QString MainWindow::returnTabMark() const
{
    return m_tabs->property("tag").toString();
}

void MainWindow::setReturnTabMark(const QString &mark)
{
    m_tabs->setProperty("tag", mark);
}

QString MainWindow::statusText(int panel) const
{
    // Panels count from 1; any other number reads as empty text and writes nothing.
    return (panel >= 1 && panel <= 4) ? m_panels[panel - 1]->text() : QString();
}

void MainWindow::setStatusText(int panel, const QString &text)
{
    if (panel >= 1 && panel <= 4)
        m_panels[panel - 1]->setText(text);
}

void MainWindow::runGuarded(const std::function<void()> &work)
{
    // A failure inside a tab's work is shown and the window goes on; it never reaches the
    // event loop.
    try {
        work();
    } catch (const DbError &e) {
        m_services.prompter->message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
    } catch (const std::exception &e) {
        m_services.prompter->message(QString::fromLocal8Bit(e.what()), Prompter::Buttons::Ok, Prompter::Icon::Critical);
    }
}

// The description goes under a fixed line in a critical box; load then returns LoadResult::Fatal.
void MainWindow::fatal(const QString &description)
{
    m_services.prompter->message(QStringLiteral("Please contact Varnholt support.") + QLatin1Char('\n') + description,
                                 Prompter::Buttons::Ok, Prompter::Icon::Critical);
}

// The remembered index is applied first, then the index actually current is read back, so
// m_printerIndex matches what the setup tab's list shows.
void MainWindow::fillPrinters()
{
    if (!m_services.printer)
        return;
    if (m_printerIndex >= 0)
        m_services.printer->selectPrinter(m_printerIndex); // a vanished index keeps the current one
    m_printerIndex = m_services.printer->currentPrinterIndex();
    m_setup->setPrinters(m_services.printer->printers(), m_printerIndex);
}

// Settings and placement come first, then the database, then the user gate; each failure returns
// before the window is shown.
MainWindow::LoadResult MainWindow::load()
{
    // Cleared here, set again on the reinitialise path and by restart(); while set, closeEvent
    // closes none of the other windows and emits no quitRequested.
    m_unloading = false;
    // Relative paths from here on resolve inside the program folder.
    QDir::setCurrent(ProgramFolder::path());

    // Settings files.
    m_placement = WindowPlacement::read(ProgramFolder::file(QString::fromLatin1(WindowPlacement::FileName)));
    // -1 when the placement names no printer: fillPrinters then keeps the service's current one.
    m_printerIndex = m_placement.printerIndex.value_or(-1);
    m_exportFolder = m_placement.exportFolder;
    QString error;
    // Settings that cannot be read end the load before the database is touched.
    if (!m_session.readSettings(&error)) {
        fatal(error);
        return LoadResult::Fatal;
    }
    m_openedMaximized = m_placement.maximized;
    applyPlacement(*this, m_placement,
                   QSize(twipsToPixels(MinimumWidthTwips, this), twipsToPixels(MinimumHeightTwips, this, true)));
    m_setup->showConfig(m_session.config(), m_session.taxes());
    m_setup->serverSetting->setText(ServerSetting::read());

    // Status bar.
    if (m_services.clock)
        setStatusText(1, m_services.clock->today().toString(Qt::ISODate));
    setStatusText(3, QStringLiteral("Database: ") + m_session.databaseShownAs());
    setStatusText(4, QStringLiteral("Stockora v.") + Maker::versionText());

    // The database, and the first-start question.
    if (!m_session.open(*m_services.prompter, &error)) {
        // The real reason first; the settings of the folder stay as they are.
        m_services.prompter->message(QStringLiteral("The database cannot be opened:\n") + error, Prompter::Buttons::Ok,
                                     Prompter::Icon::Critical);
        // The window stays hidden on the setup tab, with m_unloading set so a later close writes
        // the placement but closes nothing else and emits no quitRequested.
        m_services.prompter->message(QStringLiteral("Click OK to initialize the Database."));
        m_tabs->setCurrentIndex(SetupTabIndex);
        m_unloading = true;
        return LoadResult::Reinitialise;
    }

    // The login name identifies the user.
    m_session.identifyLogin();
    setStatusText(2, m_session.loginName());
    // Without a gate the user is let in at once. A gate that throws ends the load as fatal;
    // UserList returns before the window shows; Password shows the window disabled.
    if (m_userGate) {
        UserGate gate = UserGate::Open;
        try {
            gate = m_userGate();
        } catch (const DbError &e) {
            fatal(e.text());
            return LoadResult::Fatal;
        } catch (const std::exception &e) {
            fatal(QString::fromLocal8Bit(e.what()));
            return LoadResult::Fatal;
        }
        if (gate == UserGate::UserList)
            return LoadResult::AwaitingUser;
        if (gate == UserGate::Password)
            setEnabled(false);
    }

    fillPrinters();
    // The low-level list follows once the window shows; the lists of the tabs now (a failure
    // leaves the rest of them empty).
    m_loadTimer.start();
    emit fillListsDue();

    show();
    // "Type Here" starts selected, so the first key typed replaces it.
    m_itemName->setText(QStringLiteral("Type Here"));
    m_itemName->selectAll();
    if (m_tabs->currentIndex() == StockTab)
        m_itemName->setFocus(Qt::OtherFocusReason);
    return LoadResult::Shown;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The program's own windows close first, each as its close box would close it (what is
    // typed there is finished and stored); one that refuses (a value to correct) keeps the
    // program open.
    if (!m_unloading) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Only visible ConventionWindow instances are closed; the first that refuses ignores
            // this close and stops the loop, and those closed before it stay closed.
            if (w != this && w->isVisible() && qobject_cast<ConventionWindow *>(w) && !w->close()) {
                event->ignore();
                return;
            }
        }
    }
    // Written on every accepted close: the printer index only when one is known, and the export
    // folder as load read it unless it was changed since.
    WindowPlacement placement = placementOf(*this);
    if (m_printerIndex >= 0)
        placement.printerIndex = m_printerIndex;
    placement.exportFolder = m_exportFolder;
    placement.write(ProgramFolder::file(QString::fromLatin1(WindowPlacement::FileName)));
    event->accept();
    // quitRequested goes out only for a close by the operator: CLOSE has emitted it already, and a
    // restart or reinitialisation is no quit.
    if (!m_unloading && !m_quitting)
        emit quitRequested(0);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Each activation of this window passes on what the tracker's takeReturnFromOwnWindow gives.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activatedFrom(m_returns->takeReturnFromOwnWindow());
}

void MainWindow::activatedFrom(QWidget *previous)
{
    // Whether the previously active widget belongs to one of this program's own windows decides
    // what the return does.
    activatedFrom(ReturnTracker::isOwnWindow(previous, this));
}

void MainWindow::activatedFrom(bool fromOwnWindow)
{
    m_returns->takeReturnFromOwnWindow();
    if (!fromOwnWindow || !m_session.database().isOpen())
        return;
    const QString mark = returnTabMark();
    // Marks "1" and "2" hand the return to whatever handles returnedWithTabMark, and nothing else
    // happens; the mark is not cleared here.
    if (mark == QLatin1String("1") || mark == QLatin1String("2")) {
        emit returnedWithTabMark(mark);
        return;
    }
    // No look-up is repeated with an empty name box, nor within the guard time.
    if (m_itemName->text().isEmpty() || m_guardTimer.isActive())
        return;
    // m_keepResultList spares the result list once; the next return clears it again.
    if (m_keepResultList)
        m_keepResultList = false;
    else
        emit clearResultListDue();
    emit reLookupDue();
}

void MainWindow::onTabChanged(int index)
{
    emit tabLeaving();
    // The export tab needs a current item: without one the stock tab comes back, which runs this
    // method again for it, so tabLeaving goes out twice and tabShown only for the stock tab.
    if (index == ExportTab && !m_session.hasCurrentItem()) {
        m_tabs->setCurrentIndex(StockTab);
        return;
    }
    if (index >= 0 && index < TabCount)
        setStatusText(3, QString::fromUtf8(kTabStatus[index]));
    if (QWidget *w = m_tabFocus.value(index)) {
        w->setFocus(Qt::OtherFocusReason);
        // Back on a tab, typing starts a new look-up rather than adding to the last one.
        if (auto *box = qobject_cast<QLineEdit *>(w))
            box->selectAll();
    }
    emit tabShown(index);
}

// The unloading mark comes before the signal, so a close that follows neither closes the other
// windows nor emits quitRequested.
void MainWindow::restart()
{
    m_unloading = true;
    emit restartRequested();
}

bool MainWindow::saveConfig(const QString &newDbFolder)
{
    return m_setupActions->saveConfig(newDbFolder);
}

void MainWindow::openHelpAt(const QString &section)
{
    // The manual is HELP.html in the program folder; without it an information box names the path
    // looked for.
    const QString help = ProgramFolder::file(QStringLiteral("HELP.html"));
    if (!QFileInfo::exists(help)) {
        m_services.prompter->message(QStringLiteral("The help file %1 was not found.").arg(help),
                                     Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    HelpViewer::showManual(help, section, m_services.shell);
}

} // namespace stockora
