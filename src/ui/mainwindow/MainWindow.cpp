#include "ui/mainwindow/MainWindow.h"

#include "ui/ConventionWindow.h"
#include "ui/HelpViewer.h"
#include "ui/PlainLabels.h"

#include "store/Maker.h"
#include "ui/QtSeams.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "ui/Twips.h"
#include "ui/mainwindow/SetupTab.h"
#include "ui/mainwindow/StockAdjustment.h"
#include "ui/startup/StartupFlow.h"
#include "ui/print/PrintSurface.h"

#include <QAction>
#include <QCheckBox>
#include <QSqlQuery>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QWindow>
#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QStyle>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace stockora {

namespace {

const char *const kTabCaptions[] = {"  &STOCK", " Set&up", " &Purchase Orders", "P&O Summary", " &Export", "S&IP"};

const char *const kMenuEntries[] = {
    "Product Pricing Report", "Stock Summary", "Users", "Invoice options", "TAX SETUP", "Administrator",
    "Delete Current Item", "HELP", "Check for Update", "POS bench", "Configure Barcode Label",
    "Database Import", "CLOSE"};

// Until the first choice, ask whether sales should adjust stock; returns the switch.
bool askStockAdjustment(Database &db, RecordSet &init, Prompter &ask)
{
    if (const std::optional<bool> on = StockAdjustment::stored(init))
        return *on;
    // The question is about the sale orders already entered: a database without any (a new
    // shop) has nothing to decide, and sales adjust the stock from the first one on.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM Sales LIMIT 1")).isValid())
        return StockAdjustment::apply(db, init, StockAdjustment::Choice::OnForAllSales);
    const QString text = QStringLiteral(
        "The system has detected a new version of Rivazurod.\n"
        "This version contain stock adjustment when sale the parts or products.\n"
        "\n"
        "Do you want to disable this action for the sale orders already entered? -Recommended-\n"
        "\n"
        "If you click to NO, the option will be enabled for all sale orders.\n"
        "If you are not sure, click CANCEL to be prompted again.\n"
        "In this case, the option will be disabled for now.\n"
        "Go to << %1 >> for details.").arg(Maker::faqPage());
    const auto answer = ask.message(text, Prompter::Buttons::YesNoCancel, Prompter::Icon::None,
                                    QStringLiteral("Stockora - New version detected"), Prompter::Answer::Yes);
    using StockAdjustment::Choice;
    Choice choice = Choice::OffForNow;
    if (answer == Prompter::Answer::Yes) {
        choice = Choice::OnForNewSales;
    } else if (answer == Prompter::Answer::No) {
        choice = Choice::OnForAllSales;
    } else {
        const auto always = ask.message(
            QStringLiteral("You have clicked Cancel.\nDo you want to disable option < sales - stock adjustment > forever?"),
            Prompter::Buttons::YesNo, Prompter::Icon::None, {}, Prompter::Answer::No);
        if (always == Prompter::Answer::Yes)
            choice = Choice::OffForever;
    }
    return StockAdjustment::apply(db, init, choice);
}

QLineEdit *searchBox(QWidget *parent, QFormLayout *form, const QString &label)
{
    auto *e = new QLineEdit(parent);
    auto *l = new QLabel(label, parent);
    l->setBuddy(e);
    form->addRow(l, e);
    return e;
}

} // namespace

static const char *const kTabStatus[] = {
    "Stock, Parts, Products", "Company setup & Configuration", "Purchases Orders",
    "Purchases Orders - Report", "Export to html, Send Email",
    "Sales, Income, Products, Customers, Cust. orders, Invoice, Statement"};

MainWindow::MainWindow(const Services &services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
{
    usePlainTextLabels();
    setWindowTitle(QStringLiteral("  Stockora  V5"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    for (auto &rs : m_data1)
        rs = new RecordSet(&m_db, this);
    for (auto &rs : m_report)
        rs = new RecordSet(&m_db, this);
    for (auto &rs : m_components)
        rs = new RecordSet(&m_db, this);
    m_init = new RecordSet(&m_db, this);
    m_userDB = new RecordSet(&m_db, this);
    m_cust = new RecordSet(&m_db, this);
    m_products = new RecordSet(&m_db, this);
    m_prodSubCat = new RecordSet(&m_db, this);

    m_loadTimer.setInterval(100);
    m_guardTimer.setInterval(500);
    m_customerTimer.setInterval(10);
    m_salesRefreshTimer.setInterval(10);
    m_helpTimer.setInterval(2);
    m_blinkTimer.setInterval(1000);
    for (QTimer *t : {&m_loadTimer, &m_guardTimer, &m_customerTimer, &m_salesRefreshTimer, &m_helpTimer})
        t->setSingleShot(true);
    connect(&m_loadTimer, &QTimer::timeout, this, [this] { emit lowLevelListDue(); });
    connect(&m_helpTimer, &QTimer::timeout, this, &MainWindow::openHelp);
    connect(&m_blinkTimer, &QTimer::timeout, this, &MainWindow::blinkTick);

    buildTabs();
    buildToolBar();
    buildStatusBar();
    buildKeys();
    setMinimumSize(twipsToPixels(MinimumWidthTwips, this), twipsToPixels(MinimumHeightTwips, this, true));
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::trackActiveWindow);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildTabs()
{
    m_tabs = new QTabWidget(this);
    setCentralWidget(m_tabs);
    for (int i = 0; i < 6; ++i) {
        QWidget *page = (i == SetupTabIndex) ? nullptr : new QWidget;
        if (i == SetupTabIndex) {
            m_setup = new SetupTab;
            page = m_setup;
        }
        page->setObjectName(QStringLiteral("tab%1").arg(i));
        m_tabs->addTab(page, QString::fromUtf8(kTabCaptions[i]));
    }

    // Stock tab: the search boxes the function keys reach, and the item panel's "ITEM ID:".
    QWidget *stock = tabPage(StockTab);
    auto *stockLayout = new QHBoxLayout(stock);
    auto *search = new QGroupBox(tr("Find"), stock);
    auto *form = new QFormLayout(search);
    m_itemName = searchBox(search, form, tr("Item &Name:"));
    m_itemNumber = searchBox(search, form, tr("Item Number (Cat):"));
    m_itemIdBox = searchBox(search, form, tr("Item ID:"));
    m_barcode = searchBox(search, form, tr("Barcode:"));
    auto *panel = new QGroupBox(tr("Item"), stock);
    auto *panelForm = new QFormLayout(panel);
    auto *itemId = new QLabel(panel);
    itemId->setAccessibleName(QStringLiteral("ITEM ID"));
    panelForm->addRow(new QLabel(QStringLiteral("ITEM ID:"), panel), itemId);
    stockLayout->addWidget(search, 1);
    stockLayout->addWidget(panel, 2);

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
    setTabFocusWidget(StockTab, m_itemName);
    setTabFocusWidget(SalesTab, m_calculator);

    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::onTabChanged);

    connect(m_setup, &SetupTab::saveRequested, this, [this] { saveConfig(); });
    connect(m_setup, &SetupTab::connectRequested, this, &MainWindow::connectToDatabase);
    connect(m_setup, &SetupTab::serverRequested, this, &MainWindow::connectToServer);
    connect(m_setup, &SetupTab::installRequested, this, &MainWindow::installDatabase);
    connect(m_setup, &SetupTab::printerChosen, this, [this](int index) {
        if (m_services.printer && m_services.printer->selectPrinter(index))
            m_printerIndex = index;
    });
    m_setup->productLink->setText(Maker::productPage());
    connect(m_setup, &SetupTab::productLinkClicked, this, [this] {
        if (m_services.shell)
            m_services.shell->openUrl(QUrl(Maker::productPage()));
    });
    connect(m_setup, &SetupTab::supportClicked, this, [this] {
        if (m_services.shell)
            m_services.shell->openUrl(QUrl(QStringLiteral("mailto:") + Maker::supportMail()
                                           + QStringLiteral("?subject=Vedovider A5")));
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
            if (!hasCurrentItem())
                return;
            try {
                if (m_data1[0]->hasCurrentRow()
                    && m_data1[0]->text(QStringLiteral("Category")) == QLatin1String("PRODUCTS"))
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
        if (!password.isEmpty())
            emit posBenchRequested(password);
    });
}

void MainWindow::buildStatusBar()
{
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        statusBar()->addWidget(m_panels[i], i == 2 ? 3 : 1);
    }
}

void MainWindow::buildKeys()
{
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
    auto stockOnly = [this](void (MainWindow::*signal)()) {
        return [this, signal] {
            if (m_tabs->currentIndex() == StockTab)
                emit (this->*signal)();
        };
    };
    key(Qt::Key_F9, stockOnly(&MainWindow::stockCalculatorKey));
    key(Qt::Key_F10, stockOnly(&MainWindow::priceCalculatorKey));
    key(Qt::Key_F11, stockOnly(&MainWindow::newItemKey));
    key(Qt::Key_F12, stockOnly(&MainWindow::vendorKey));
}

void MainWindow::setStockPage(QWidget *page, QLineEdit *name, QLineEdit *number, QLineEdit *id, QLineEdit *barcode)
{
    const QSignalBlocker block(m_tabs);
    const int current = m_tabs->currentIndex();
    QWidget *old = m_tabs->widget(StockTab);
    m_tabs->removeTab(StockTab);
    m_tabs->insertTab(StockTab, page, QString::fromUtf8(kTabCaptions[StockTab]));
    m_tabs->setCurrentIndex(current);
    old->deleteLater();
    m_itemName = name;
    m_itemNumber = number;
    m_itemIdBox = id;
    m_barcode = barcode;
    setTabFocusWidget(StockTab, name);
}

QWidget *MainWindow::tabPage(int tab) const
{
    return m_tabs->widget(tab);
}

void MainWindow::startBlinking()
{
    if (!m_blinkTimer.isActive())
        m_blinkTimer.start();
}

void MainWindow::stopBlinking()
{
    m_blinkTimer.stop();
}

bool MainWindow::isBlinking() const
{
    return m_blinkTimer.isActive();
}

void MainWindow::openHelpShortly()
{
    m_helpTimer.start();
}

void MainWindow::skipLowLevelListAtLoad()
{
    m_loadTimer.stop();
}

void MainWindow::holdReturnLookups()
{
    m_guardTimer.start();
}

void MainWindow::releaseReturnLookups()
{
    m_guardTimer.stop();
}

QAction *MainWindow::addToolBarAction(const QString &caption)
{
    return m_toolBar->addAction(caption);
}

QAction *MainWindow::menuAction(const QString &caption) const
{
    return m_menu->findChild<QAction *>(caption);
}

bool MainWindow::hasCurrentItem() const
{
    // The item data source says it, not a label that shows it.
    const RecordSet &item = *m_data1[0];
    return m_db.isOpen() && item.isOpen() && item.hasCurrentRow();
}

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
    return (panel >= 1 && panel <= 4) ? m_panels[panel - 1]->text() : QString();
}

void MainWindow::setStatusText(int panel, const QString &text)
{
    if (panel >= 1 && panel <= 4)
        m_panels[panel - 1]->setText(text);
}

void MainWindow::setTabFocusWidget(int tab, QWidget *w)
{
    m_tabFocus[tab] = w;
}

template<typename Signal, typename... Args>
bool MainWindow::hasReceivers(Signal signal) const
{
    return isSignalConnected(QMetaMethod::fromSignal(signal));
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

void MainWindow::fatal(const QString &description)
{
    m_services.prompter->message(QStringLiteral("Please contact Varnholt support.") + QLatin1Char('\n') + description,
                                 Prompter::Buttons::Ok, Prompter::Icon::Critical);
}

bool MainWindow::openDatabase(QString *error)
{
    try {
        const QString file = databaseTarget(m_dbPath);
        // Nothing is written to a file before it is known to be ours: no journal switch, no
        // upgrade stamp on another program's file.
        QString why;
        if (Schema::recognise(file, &why) != Schema::Recognition::Ours)
            throw DbError(DbError::Other, why);
        m_db.open(file);
        m_db.useRollbackJournal();
        if (m_db.schemaVersion() < Schema::currentVersion()) {
            m_db.close();
            QString upgradeError;
            if (!Schema::upgrade(file, &upgradeError))
                throw DbError(DbError::Other, upgradeError);
            m_db.open(file);
            m_db.useRollbackJournal();
        }
        const char *sources[] = {"Parts", "Category", "Location", "Orders", "OrderDetails", "bestprice", "Vendors"};
        for (int i = 0; i < 7; ++i)
            m_data1[i]->setRecordSource(QString::fromLatin1(sources[i]));
        const char *reports[] = {"OrdersSum", "OrdersSumAll", "PartsInOrderSum", "PartsInOrderSumAll"};
        for (int i = 0; i < 4; ++i)
            m_report[i]->setRecordSource(QString::fromLatin1(reports[i]));
        const char *components[] = {"ComponentsQuery", "Components", "Parts", "Sales"};
        for (int i = 0; i < 4; ++i)
            m_components[i]->setRecordSource(QString::fromLatin1(components[i]));
        m_init->setRecordSource(QStringLiteral("Init"));
        m_userDB->setRecordSource(QStringLiteral("UserPref"));
        m_cust->setRecordSource(QStringLiteral("Customers"));
        m_products->setRecordSource(QStringLiteral("OurProducts"));
        m_prodSubCat->setRecordSource(QStringLiteral("ProductsCategories"));
        m_init->refresh();
        m_data1[1]->refresh();
        m_userDB->refresh();
        m_salesStockAdjustment = askStockAdjustment(m_db, *m_init, *m_services.prompter);
        return true;
    } catch (const DbError &e) {
        if (error)
            *error = e.text();
        return false;
    }
}

void MainWindow::fillPrinters()
{
    if (!m_services.printer)
        return;
    if (m_printerIndex >= 0)
        m_services.printer->selectPrinter(m_printerIndex); // a vanished index keeps the current one
    m_printerIndex = m_services.printer->currentPrinterIndex();
    m_setup->setPrinters(m_services.printer->printers(), m_printerIndex);
}

MainWindow::LoadResult MainWindow::load()
{
    // 1. Flags and the current folder.
    m_salesStockAdjustment = false;
    m_unloading = false;
    m_mayDeleteItems = false;
    QDir::setCurrent(ProgramFolder::path());

    // 3. Settings files.
    m_placement = WindowPlacement::read(ProgramFolder::file(QString::fromLatin1(WindowPlacement::FileName)));
    m_printerIndex = m_placement.printerIndex.value_or(-1);
    m_exportFolder = m_placement.exportFolder;
    QString error;
    // The tax settings have known defaults: a missing file is written with them.
    const QString taxFile = ProgramFolder::file(QString::fromLatin1(TaxConfig::FileName));
    if (!QFileInfo::exists(taxFile))
        TaxConfig().write(taxFile);
    if (!m_config.read(ProgramFolder::file(QString::fromLatin1(AppConfig::FileName)), &error)
        || !m_taxes.read(ProgramFolder::file(QString::fromLatin1(TaxConfig::FileName)), &error)) {
        fatal(error);
        return LoadResult::Fatal;
    }
    m_dbPath = withTrailingSeparator(toNativeFolder(m_config.dbFolder));
    applyPlacement();
    // 4. Setup tab and currency option.
    m_setup->showConfig(m_config, m_taxes);
    m_setup->serverSetting->setText(ServerSetting::read());

    // 5. Status bar.
    if (m_services.clock)
        setStatusText(1, m_services.clock->today().toString(Qt::ISODate));
    {
        const QString target = databaseTarget(m_dbPath);
        setStatusText(3, QStringLiteral("Database: ")
                             + (Database::isServerTarget(target) ? Database::displayTarget(target) : m_dbPath));
    }
    setStatusText(4, QStringLiteral("Stockora v.") + Maker::versionText());

    // 6. Data sources and the first-start question.
    if (!openDatabase(&error)) {
        // The real reason first; the settings of the folder stay as they are.
        m_services.prompter->message(QStringLiteral("The database cannot be opened:\n") + error, Prompter::Buttons::Ok,
                                     Prompter::Icon::Critical);
        m_services.prompter->message(QStringLiteral("Click OK to initialize the Database."));
        m_tabs->setCurrentIndex(SetupTabIndex);
        m_unloading = true;
        return LoadResult::Reinitialise;
    }

    // 7. The login name identifies the user.
    m_loginName = stockora::loginName();
    setStatusText(2, m_loginName);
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

    // 8. Printers.
    fillPrinters();

    // 11. The low-level list follows once the window shows.
    m_loadTimer.start();

    // 12. The lists of the tabs; a failure leaves the rest of them empty.
    emit fillListsDue();

    // 13. Show.
    show();
    m_itemName->setText(QStringLiteral("Type Here"));
    m_itemName->selectAll();
    if (m_tabs->currentIndex() == StockTab)
        m_itemName->setFocus(Qt::OtherFocusReason);
    return LoadResult::Shown;
}

void MainWindow::applyPlacement()
{
    m_openedMaximized = m_placement.maximized;
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // The pages decide how small the window may get: nothing is cut off at the minimum size.
    setMinimumSize(QSize(twipsToPixels(MinimumWidthTwips, this), twipsToPixels(MinimumHeightTwips, this, true))
                       .expandedTo(QMainWindow::minimumSizeHint().boundedTo(screen.size())));
    // Without a saved place (the first start) the window takes a comfortable share of the
    // screen, centred.
    QSize size(std::min(screen.width() * 9 / 10, std::max(minimumWidth(), 1200)),
               std::min(screen.height() * 9 / 10, std::max(minimumHeight(), 780)));
    if (m_placement.width)
        size.setWidth(twipsToPixels(*m_placement.width, this));
    if (m_placement.height)
        size.setHeight(twipsToPixels(*m_placement.height, this, true));
    // A saved size far beyond every screen (a damaged "Inpos.ini") is cut back; a window a
    // little larger than the screen it now opens on is kept as the operator left it.
    const QSize desktop = this->screen() ? this->screen()->availableVirtualSize() : screen.size();
    size = size.boundedTo(desktop * 2).expandedTo(minimumSize());
    resize(size);
    const QRect centred = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen);
    const int left = m_placement.left ? twipsToPixels(*m_placement.left, this) : std::max(screen.left(), centred.left());
    const int top = m_placement.top ? twipsToPixels(*m_placement.top, this, true) : std::max(screen.top(), centred.top());
    // A place saved on a screen that is no longer there would hide the window.
    if (!screen.intersects(QRect(QPoint(left, top), this->size())))
        move(screen.topLeft());
    else
        move(left, top);
    if (m_placement.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

WindowPlacement MainWindow::currentPlacement() const
{
    WindowPlacement p;
    const bool maximized = isMaximized();
    const QRect g = maximized ? normalGeometry() : QRect(pos(), size());
    p.top = pixelsToTwips(g.top(), this, true);
    p.left = pixelsToTwips(g.left(), this);
    if (m_printerIndex >= 0)
        p.printerIndex = m_printerIndex;
    p.exportFolder = m_exportFolder;
    p.maximized = maximized;
    p.width = pixelsToTwips(g.width(), this);
    p.height = pixelsToTwips(g.height(), this, true);
    return p;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The program's own windows close first, each as its close box would close it (what is
    // typed there is finished and stored); one that refuses (a value to correct) keeps the
    // program open.
    if (!m_unloading) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != this && w->isVisible() && qobject_cast<ConventionWindow *>(w) && !w->close()) {
                event->ignore();
                return;
            }
        }
    }
    currentPlacement().write(ProgramFolder::file(QString::fromLatin1(WindowPlacement::FileName)));
    event->accept();
    if (!m_unloading && !m_quitting)
        emit quitRequested(0);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activatedFrom(m_cameFrom);
}

void MainWindow::trackActiveWindow(QWindow *now)
{
    if (now && now == windowHandle())
        return;
    if (!now) {
        // No window of ours has the focus: either the operator went to another program, or the
        // window of ours that had it is closing and the main window gets it next.
        if (m_cameFromWindow && m_cameFromWindow->isVisible())
            m_cameFrom = CameFrom::Elsewhere;
        return;
    }
    m_cameFrom = CameFrom::Elsewhere;
    m_cameFromWindow = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == now) {
            m_cameFrom = classify(w, this);
            m_cameFromWindow = w;
        }
}

MainWindow::CameFrom MainWindow::classify(const QWidget *previous, const QWidget *self)
{
    // Only a return from another of the program's windows counts: coming back from another
    // program, or from a message, input or file box, leaves the panel as it is.
    if (!previous || previous == self || qobject_cast<const QMessageBox *>(previous)
        || qobject_cast<const QInputDialog *>(previous) || qobject_cast<const QFileDialog *>(previous))
        return CameFrom::Elsewhere;
    return CameFrom::OwnWindow;
}

void MainWindow::activatedFrom(QWidget *previous)
{
    activatedFrom(classify(previous, this));
}

void MainWindow::activatedFrom(CameFrom from)
{
    m_cameFrom = CameFrom::Elsewhere;
    if (from != CameFrom::OwnWindow || !m_db.isOpen())
        return;
    const QString mark = returnTabMark();
    if (mark == QLatin1String("1") || mark == QLatin1String("2")) {
        emit returnedWithTabMark(mark);
        return;
    }
    if (m_itemName->text().isEmpty() || m_guardTimer.isActive())
        return;
    if (m_keepResultList)
        m_keepResultList = false;
    else
        emit clearResultListDue();
    emit reLookupDue();
}

void MainWindow::onTabChanged(int index)
{
    emit tabLeaving();
    if (index == ExportTab && !hasCurrentItem()) {
        m_tabs->setCurrentIndex(StockTab);
        return;
    }
    m_lastTab = index;
    if (index >= 0 && index < 6)
        setStatusText(3, QString::fromUtf8(kTabStatus[index]));
    if (QWidget *w = m_tabFocus.value(index))
        w->setFocus(Qt::OtherFocusReason);
    emit tabShown(index);
}

void MainWindow::restart()
{
    m_unloading = true;
    emit restartRequested();
}

bool MainWindow::saveConfig(const QString &newDbFolder)
{
    AppConfig cfg = m_setup->config();
    cfg.dbFolder = newDbFolder.isEmpty() ? m_dbPath : newDbFolder;
    QString error;
    if (!cfg.write(ProgramFolder::file(QString::fromLatin1(AppConfig::FileName)), &error)) {
        m_services.prompter->message(error);
        return false;
    }
    restart();
    return true;
}

void MainWindow::connectToDatabase()
{
    const QString path = m_services.files->openFile(QStringLiteral("Select Database"),
                                                    QStringLiteral("Database (*.mdb)|*.mdb"), m_dbPath);
    if (path.isEmpty())
        return;
    // Exactly "GL.mdb": a file that differs only in letter case is another file here.
    if (!path.endsWith(QLatin1String("/GL.mdb")) && !path.endsWith(QLatin1String("\\GL.mdb"))) {
        m_services.prompter->message(QStringLiteral("You must select Rivazurod database file 'GL.mdb'"),
                                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    // A file that is no database of ours would lead, after the restart, to a re-initialisation
    // that loses the company settings: refuse it here and change nothing.
    QString why;
    if (!StartupFlow::canOpenDatabase(path, &why)) {
        m_services.prompter->message(QStringLiteral("The database file %1 cannot be opened:\n%2").arg(path, why),
                                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    const QString folder = path.left(path.size() - 6);
    // Choosing a file is choosing the file engine: the server setting goes.
    QString error;
    if (!ServerSetting::write(QString(), &error)) {
        m_services.prompter->message(error, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    if (saveConfig(folder))
        m_setup->dbFolder->setText(folder);
}

void MainWindow::connectToServer(const QString &setting)
{
    Prompter &ask = *m_services.prompter;
    if (const QString why = ServerSetting::problem(setting); !why.isEmpty()) {
        ask.message(why, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    if (!setting.isEmpty()) {
        // Nothing changes before the server is known to hold our database (or an empty one
        // the operator agrees to lay out): a wrong setting would stop the next start.
        const QString target = Database::serverTarget(setting);
        QString why;
        switch (Schema::recogniseServer(target, &why)) {
        case Schema::Recognition::Ours:
            break;
        case Schema::Recognition::Missing: {
            if (ask.message(why + QStringLiteral("\nDo you want to initialize the Database on the server now?"),
                            Prompter::Buttons::YesNo, Prompter::Icon::Question, {}, Prompter::Answer::No)
                != Prompter::Answer::Yes)
                return;
            QString error;
            if (!Schema::createServerSchema(target, &error)) {
                ask.message(error, Prompter::Buttons::Ok, Prompter::Icon::Critical);
                return;
            }
            break;
        }
        default:
            ask.message(why + QStringLiteral("\nThe workstation stays on its current database."), Prompter::Buttons::Ok,
                        Prompter::Icon::Critical);
            return;
        }
    }
    QString error;
    if (!ServerSetting::write(setting, &error)) {
        ask.message(error, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    saveConfig();
}

void MainWindow::installDatabase()
{
    if (m_db.onServer()) {
        m_services.prompter->message(QStringLiteral("This workstation works on a PostgreSQL server: there is no database "
                                                    "file to install in a folder. Copy a server database with the server's "
                                                    "own tools (pg_dump and pg_restore)."),
                                     Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    const QString answer = m_services.prompter->input(
        QStringLiteral("Type the full path to install Rivazurod database.") + QLatin1Char('\n')
            + QStringLiteral("i.e.: \\\\serverX\\folderX\\") + QLatin1Char('\n')
            + QStringLiteral("or: H:\\My Folder\\Data Folder\\"),
        QStringLiteral("Database Install"), {}, pos());
    if (answer.trimmed().isEmpty())
        return;
    const QString folder = withTrailingSeparator(answer.trimmed());
    if (!hasReceivers(&MainWindow::installDue)) {
        m_services.prompter->message(QStringLiteral("Installing the database in another folder is not available yet."),
                                     Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    // The copy comes first: "Rivazurod.ini" names the new folder only once it holds the
    // database (the installer saves the configuration with it and restarts).
    emit installDue(dBp(), folder + QStringLiteral("GL.mdb"), folder);
}

void MainWindow::openHelp()
{
    openHelpAt({});
}

void MainWindow::openHelpAt(const QString &section)
{
    const QString help = ProgramFolder::file(QStringLiteral("HELP.html"));
    if (!QFileInfo::exists(help)) {
        m_services.prompter->message(QStringLiteral("The help file %1 was not found.").arg(help),
                                     Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    HelpViewer::showManual(help, section, m_services.shell);
}

} // namespace stockora
