#pragma once
// The Dashboard tab's controls: the year, the count of items below their low level (a button
// that opens the Low Level list), and four charts, each with its own "Print" and "Save PNG...".
// It draws what it is given; the controller reads the figures.
#include "dashboard/Dashboard.h"

#include <QImage>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QSpinBox;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace stockora {

class DashboardTab : public QWidget
{
    Q_OBJECT
public:
    enum Chart { Months = 0, StockValue = 1, TopSold = 2, Overdue = 3, ChartCount = 4 };

    explicit DashboardTab(QWidget *parent = nullptr);

    // The name a chart goes by on its buttons and in the file it is saved to.
    static QString chartName(Chart chart);

    void showMonths(const Dashboard::Months &months, int year);
    void showStockValue(const QList<Dashboard::CategoryValue> &values);
    void showTopSold(const QList<Dashboard::ItemSold> &items, int year);
    void showLowLevel(qint64 count);
    void showOverdue(const Dashboard::Overdue &overdue, const QString &currencySign);

    // The chart as it is drawn now, title included.
    QImage chartImage(Chart chart) const;
    QString chartTitle(Chart chart) const;
    QChart *chart(Chart c) const;

    QSpinBox *year;
    QPushButton *lowLevel;
    std::array<QChartView *, ChartCount> views{};
    std::array<QPushButton *, ChartCount> printButtons{};
    std::array<QPushButton *, ChartCount> saveButtons{};

signals:
    void printRequested(stockora::DashboardTab::Chart chart);
    void saveRequested(stockora::DashboardTab::Chart chart);

private:
    // A new chart in place of the old one of the view (its series and axes go with it).
    QChart *freshChart(Chart chart, const QString &title);
};

} // namespace stockora
