#pragma once
// Puts the Dashboard on its main-window tab: made when the tab first shows, drawn again each
// time it shows and when the year changes; each chart printed or saved as a PNG picture, and
// the low-level count opening the STOCK tab's Low Level list.
#include "dashboard/DashboardTab.h"
#include "store/Seams.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace stockora {

class Database;

class MainWindow;
class Session;
class StockController;

class DashboardController : public QObject
{
    Q_OBJECT
public:
    DashboardController(MainWindow &main, Session &session, const Services &services, StockController &stock);
    ~DashboardController() override;

    DashboardTab *tab();
    // Reads every figure of the year in the year box and draws it. Throws DbError.
    void refresh();
    void printChart(DashboardTab::Chart chart);
    void saveChart(DashboardTab::Chart chart);
    void openLowLevelList();

private:
    MainWindow &m_main;
    Session &m_session;
    Services m_services;
    StockController &m_stock;
    QPointer<DashboardTab> m_tab;
    std::unique_ptr<Database> m_beside; // the second connection the figures are read on
};

} // namespace stockora
