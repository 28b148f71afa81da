/*
 * Ties the main window's Dashboard tab to the figures Dashboard reads. The tab widget is built on
 * its first show, then each show of the tab and each change of the year call refresh(), which
 * reads all figures through Dashboard::all and hands them to the tab's show methods. A second
 * database connection is kept in m_beside across refreshes and reopened only when needed, so part
 * of the figures can be read in another thread. Print and save use the chart as last drawn. Every
 * slot runs through the main window's guarded wrappers.
 */
#include "dashboard/DashboardController.h"

#include "dashboard/Dashboard.h"
#include "items/StockController.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Session.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/print/PageComposition.h"
#include "ui/print/PrintSurface.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QSpinBox>

namespace stockora {

namespace {

// A Letter page in twips, with a half-inch margin.
constexpr int PageWidth = 12240;
constexpr int PageHeight = 15840;
constexpr int Margin = 720;

// Sets the wait cursor for its own lifetime; the destructor restores it, so a DbError thrown by
// refresh() does not leave the pointer busy.
struct BusyPointer
{
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

DashboardController::DashboardController(MainWindow &main, Session &session, const Services &services,
                                         StockController &stock)
    : QObject(&main)
    , m_main(main)
    , m_session(session)
    , m_services(services)
    , m_stock(stock)
{
    connect(&main, &MainWindow::tabShown, this, main.guarded([this](int index) {
        if (index != MainWindow::DashboardTab)
            return;
        // Read before tab() runs, because tab() sets m_tab and it stays set afterwards.
        const bool first = !m_tab;
        tab();
        refresh();
        // The first visit makes the tab after the frame placed the focus. A year typed then
        // replaces the one shown, as in the program's other boxes reached by a key.
        if (first)
            m_tab->year->setFocus(Qt::OtherFocusReason);
        if (m_tab->year->hasFocus())
            m_tab->year->selectAll();
    }));
}

DashboardTab *DashboardController::tab()
{
    if (m_tab)
        return m_tab;
    QWidget *page = m_main.tabPage(MainWindow::DashboardTab);
    auto *layout = qobject_cast<QBoxLayout *>(page->layout());
    if (!layout)
        layout = new QVBoxLayout(page);
    m_tab = new DashboardTab(page);
    layout->insertWidget(0, m_tab, 1);
    m_tab->show(); // now, not when the layout gets round to it: the keys reach it at once
    m_main.setTabFocusWidget(MainWindow::DashboardTab, m_tab->year);
    {
        // Keeps the initial year from emitting valueChanged while the box is first filled.
        const QSignalBlocker quiet(m_tab->year);
        // The clock service's date when one is given, otherwise the system date.
        m_tab->year->setValue(m_services.clock ? m_services.clock->today().year() : QDate::currentDate().year());
    }
    connect(m_tab->year, &QSpinBox::valueChanged, this, [this] { m_main.runGuarded([this] { refresh(); }); });
    connect(m_tab, &DashboardTab::printRequested, this,
            [this](DashboardTab::Chart chart) { m_main.runGuarded([this, chart] { printChart(chart); }); });
    connect(m_tab, &DashboardTab::saveRequested, this,
            [this](DashboardTab::Chart chart) { m_main.runGuarded([this, chart] { saveChart(chart); }); });
    connect(m_tab->lowLevel, &QPushButton::clicked, this, [this] { m_main.runGuarded([this] { openLowLevelList(); }); });
    return m_tab;
}

DashboardController::~DashboardController() = default;

void DashboardController::refresh()
{
    DashboardTab *t = tab();
    const BusyPointer busy;
    const int year = t->year->value();
    const QDate today = m_services.clock ? m_services.clock->today() : QDate::currentDate();
    Database &db = m_session.database();
    // Reopened when none is held (the first refresh, or after all() reset a broken one) or when
    // the session now points at another database file. secondConnection can still return null, and
    // all() then reads every figure on db.
    if (!m_beside || m_beside->path() != db.path())
        m_beside = Dashboard::secondConnection(db);
    // The address of m_beside is passed so that all() can reset a second connection that fails.
    const Dashboard::Figures figures = Dashboard(db).all(year, today, &m_beside);
    t->showMonths(figures.months, year);
    t->showStockValue(figures.stockValue);
    t->showTopSold(figures.topSold, year);
    t->showLowLevel(figures.belowLowLevel);
    t->showOverdue(figures.overdue, m_session.config().currency);
}

void DashboardController::printChart(DashboardTab::Chart chart)
{
    if (!m_services.printer || !m_tab)
        return;
    const QImage image = m_tab->chartImage(chart);
    if (image.isNull())
        return;
    PageComposition page(QSize(PageWidth, PageHeight));
    TextStyle heading;
    heading.pointSize = 14;
    heading.bold = true;
    const QString company = m_session.config().companyName;
    // The heading is the company name, or the chart's title when no company name is set. It sits
    // in a 400-twip band at the top margin.
    page.addText(QRect(Margin, Margin, PageWidth - 2 * Margin, 400), company.isEmpty() ? m_tab->chartTitle(chart) : company,
                 heading);
    // The chart as wide as the page allows, in its own proportions.
    QSize box = image.size().scaled(PageWidth - 2 * Margin, PageHeight - 2 * Margin - 600, Qt::KeepAspectRatio);
    // The picture starts 600 twips below the margin, under the heading band. The box is 10800 by
    // 13800 twips, so a 2400x1500 image is scaled to 10800x6750.
    page.addPicture(QRect(QPoint(Margin, Margin + 600), box), image);
    m_services.printer->setPaperSize(PrintSurface::PaperLetter);
    m_services.printer->setOrientation(PrintSurface::Portrait);
    m_services.printer->printComposition(page);
}

void DashboardController::saveChart(DashboardTab::Chart chart)
{
    if (!m_services.files || !m_tab)
        return;
    QString name = DashboardTab::chartName(chart);
    // Stock value and overdue show today's state, so only the year-based charts get the year box's
    // value added to the file name.
    if (chart != DashboardTab::StockValue && chart != DashboardTab::Overdue)
        name += QLatin1Char(' ') + QString::number(m_tab->year->value());
    QString path = m_services.files->saveFile(QStringLiteral("Save the chart as a PNG picture"),
                                              QStringLiteral("PNG pictures (*.png)"),
                                              ProgramFolder::file(name + QStringLiteral(".png")));
    if (path.isEmpty())
        return;
    // Adds the suffix when the chosen name lacks it, compared case-insensitively. For example,
    // "chart" becomes "chart.png", while "Chart.PNG" is kept.
    if (QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".png");
    // chartImage draws the chart afresh. On failure the reason is inferred in order: a missing
    // folder, then a folder that cannot be written, otherwise the file itself.
    if (!m_tab->chartImage(chart).save(path, "PNG")) {
        const QFileInfo folder(QFileInfo(path).absolutePath());
        const QString why = !folder.isDir()        ? QStringLiteral("the folder does not exist")
                            : !folder.isWritable() ? QStringLiteral("the folder cannot be written to")
                                                   : QStringLiteral("the file cannot be written there (a full disk, or a file of that name in use)");
        m_services.prompter->message(QStringLiteral("The chart could not be saved as %1: %2.").arg(path, why),
                                     Prompter::Buttons::Ok, Prompter::Icon::Warning);
    }
}

void DashboardController::openLowLevelList()
{
    // The STOCK tab is made current first, so the Low Level list opens on the visible tab.
    m_main.tabs()->setCurrentIndex(MainWindow::StockTab);
    m_stock.lowLevelList();
}

} // namespace stockora
