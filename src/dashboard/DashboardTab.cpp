#include "dashboard/DashboardTab.h"

#include "store/Values.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QPainter>
#include <QFont>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace stockora {

namespace {

// A name beside a bar, shortened so that a long item name leaves room for the bars; a
// shortened name that another already has stays whole (the axis shows each name once).
QStringList barNames(const QStringList &names)
{
    constexpr int Longest = 28;
    QStringList out;
    for (const QString &name : names) {
        QString shown = name.size() > Longest ? name.left(Longest - 1) + QChar(0x2026) : name;
        out << (out.contains(shown) || names.contains(shown) ? name : shown);
    }
    return out;
}

// Axis numbers without decimals: the bars are read at a glance, the reports give the cents.
void addAxes(QChart *chart, QAbstractBarSeries *series, const QStringList &categories, bool horizontal)
{
    auto *names = new QBarCategoryAxis;
    names->append(horizontal ? barNames(categories) : categories);
    // The axis would draw a name as "..." as soon as a band is lower than its line and some
    // room; a small type and whole names keep a dozen of them readable on a small window.
    QFont small = names->labelsFont();
    small.setPixelSize(horizontal ? 9 : 11);
    names->setLabelsFont(small);
    names->setTruncateLabels(false);
    auto *values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(names, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(names);
    series->attachAxis(values);
    double top = 0;
    for (QBarSet *set : series->barSets())
        for (int i = 0; i < set->count(); ++i)
            top = std::max(top, set->at(i));
    values->setRange(0, top > 0 ? top * 1.05 : 10); // an empty chart keeps whole numbers on its axis
    values->applyNiceNumbers();
}

} // namespace

DashboardTab::DashboardTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboard"));
    auto *page = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    page->addLayout(top);
    auto *yearLabel = new QLabel(QStringLiteral("&Year:"), this);
    year = new QSpinBox(this);
    year->setRange(1900, 9999);
    year->setAccessibleName(QStringLiteral("Year"));
    yearLabel->setBuddy(year);
    top->addWidget(yearLabel);
    top->addWidget(year);
    top->addSpacing(24);
    lowLevel = new QPushButton(this);
    lowLevel->setAutoDefault(true); // Enter on it opens the list, as a click does
    lowLevel->setToolTip(QStringLiteral("Show these items in the Low Level list of the STOCK tab"));
    top->addWidget(lowLevel);
    top->addStretch();

    auto *grid = new QGridLayout;
    page->addLayout(grid, 1);
    for (int c = 0; c < ChartCount; ++c) {
        const Chart chart = Chart(c);
        auto *box = new QVBoxLayout;
        views[c] = new QChartView(this);
        views[c]->setObjectName(QStringLiteral("chart%1").arg(c));
        views[c]->setAccessibleName(chartName(chart));
        views[c]->setFocusPolicy(Qt::NoFocus);
        views[c]->setRenderHint(QPainter::Antialiasing);
        views[c]->setMinimumSize(240, 160);
        box->addWidget(views[c], 1);
        auto *buttons = new QHBoxLayout;
        printButtons[c] = new QPushButton(QStringLiteral("Print"), this);
        printButtons[c]->setAccessibleName(QStringLiteral("Print ") + chartName(chart));
        saveButtons[c] = new QPushButton(QStringLiteral("Save PNG..."), this);
        saveButtons[c]->setAccessibleName(QStringLiteral("Save PNG ") + chartName(chart));
        for (QPushButton *b : {printButtons[c], saveButtons[c]}) {
            b->setAutoDefault(true);
            buttons->addWidget(b);
        }
        buttons->addStretch();
        box->addLayout(buttons);
        grid->addLayout(box, c / 2, c % 2);
        connect(printButtons[c], &QPushButton::clicked, this, [this, chart] { emit printRequested(chart); });
        connect(saveButtons[c], &QPushButton::clicked, this, [this, chart] { emit saveRequested(chart); });
    }
    // The hand goes year, the low-level count, then each chart's buttons in reading order.
    QWidget *previous = year;
    for (QWidget *next : std::initializer_list<QWidget *>{lowLevel, printButtons[0], saveButtons[0], printButtons[1],
                                                          saveButtons[1], printButtons[2], saveButtons[2],
                                                          printButtons[3], saveButtons[3]}) {
        setTabOrder(previous, next);
        previous = next;
    }
    showLowLevel(0);
}

QString DashboardTab::chartName(Chart chart)
{
    switch (chart) {
    case Months:
        return QStringLiteral("Sales and purchases");
    case StockValue:
        return QStringLiteral("Stock value");
    case TopSold:
        return QStringLiteral("Items sold most");
    case Overdue:
        return QStringLiteral("Overdue balance");
    case ChartCount:
        break;
    }
    return {};
}

QChart *DashboardTab::freshChart(Chart c, const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The charts share the tab: no rounded card and no wide margins round each of them.
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    QChart *old = views[c]->chart();
    views[c]->setChart(chart); // the view owns the new chart, the old one is ours to delete
    delete old;
    return chart;
}

QChart *DashboardTab::chart(Chart c) const
{
    return views[c]->chart();
}

QString DashboardTab::chartTitle(Chart c) const
{
    return views[c]->chart()->title();
}

void DashboardTab::showMonths(const Dashboard::Months &months, int shownYear)
{
    const bool empty = months.isEmpty();
    QChart *chart = freshChart(Months, empty ? QStringLiteral("No sales or purchases in %1").arg(shownYear)
                                             : QStringLiteral("Sales and purchases %1 (net, before taxes)").arg(shownYear));
    auto *sales = new QBarSet(QStringLiteral("Sales"));
    auto *purchases = new QBarSet(QStringLiteral("Purchases"));
    QStringList names;
    for (int m = 0; m < 12; ++m) {
        *sales << months.sales[std::size_t(m)];
        *purchases << months.purchases[std::size_t(m)];
        names << QLocale::c().monthName(m + 1, QLocale::ShortFormat);
    }
    auto *series = new QBarSeries;
    series->append(sales);
    series->append(purchases);
    chart->addSeries(series);
    addAxes(chart, series, names, false);
}

void DashboardTab::showStockValue(const QList<Dashboard::CategoryValue> &values)
{
    // The stock as it stands now, whatever year the other charts show.
    QChart *chart = freshChart(StockValue, values.isEmpty() ? QStringLiteral("No stock")
                                                            : QStringLiteral("Stock value by category today"));
    auto *cost = new QBarSet(QStringLiteral("At vendor's price"));
    auto *price = new QBarSet(QStringLiteral("At unit price"));
    QStringList names;
    // The largest at the top: a horizontal chart draws its first category at the bottom.
    for (auto it = values.crbegin(); it != values.crend(); ++it) {
        *cost << it->atCost;
        *price << it->atPrice;
        names << it->category;
    }
    auto *series = new QHorizontalBarSeries;
    series->append(cost);
    series->append(price);
    chart->addSeries(series);
    addAxes(chart, series, names, true);
}

void DashboardTab::showTopSold(const QList<Dashboard::ItemSold> &items, int shownYear)
{
    QChart *chart = freshChart(TopSold, items.isEmpty() ? QStringLiteral("No sales in %1").arg(shownYear)
                                                        : QStringLiteral("Items sold most in %1 (quantity)").arg(shownYear));
    auto *sold = new QBarSet(QStringLiteral("Quantity sold"));
    QStringList names;
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        *sold << it->quantity;
        names << it->item;
    }
    auto *series = new QHorizontalBarSeries;
    series->append(sold);
    chart->addSeries(series);
    addAxes(chart, series, names, true);
    chart->legend()->hide();
}

void DashboardTab::showLowLevel(qint64 count)
{
    lowLevel->setText(QStringLiteral("Items below their &low level: %1").arg(count));
    lowLevel->setAccessibleName(QStringLiteral("Items below their low level: %1").arg(count));
}

void DashboardTab::showOverdue(const Dashboard::Overdue &overdue, const QString &currencySign)
{
    QChart *chart = freshChart(
        Overdue, overdue.orders == 0 ? QStringLiteral("No overdue balance")
                                     // Owed now, whatever year the other charts show.
                                     : QStringLiteral("Overdue balance today: %1 on %2 %3")
                                           .arg(formatMoney(overdue.total, currencySign))
                                           .arg(overdue.orders)
                                           .arg(overdue.orders == 1 ? QStringLiteral("order") : QStringLiteral("orders")));
    auto *owing = new QBarSet(QStringLiteral("Balance"));
    QStringList names;
    for (auto it = overdue.largest.crbegin(); it != overdue.largest.crend(); ++it) {
        *owing << it->balance;
        names << (it->customer.isEmpty() ? QStringLiteral("(no customer)") : it->customer);
    }
    auto *series = new QHorizontalBarSeries;
    series->append(owing);
    chart->addSeries(series);
    addAxes(chart, series, names, true);
    chart->legend()->hide();
}

QImage DashboardTab::chartImage(Chart c) const
{
    // Drawn again at three times the screen's pixels: a saved or printed chart stays sharp at
    // the size of a page, where a grab of the screen would be a blur.
    constexpr qreal Sharper = 3;
    QChartView *view = views[c];
    QImage image(view->viewport()->size() * Sharper, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The scene drawn into the larger picture: lines and letters drawn anew, not magnified.
    view->QGraphicsView::render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())), view->viewport()->rect());
    return image;
}

} // namespace stockora
