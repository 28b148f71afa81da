#pragma once
// The stock summary window "Query List": every item, or those of one category, location or
// vendor, in a grid read a page at a time; the stock report of what is listed; a quick editor
// of one item's stock and prices.
#include "items/QuickEditor.h"
#include "products/StockSummary.h"
#include "store/Seams.h"
#include "store/Settings.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>

class QAction;
class QComboBox;
class QTableView;

namespace stockora {

class Database;
class PagedRows;

class StockSummaryWindow : public QMainWindow
{
    Q_OBJECT
public:
    StockSummaryWindow(Database &db, const Services &services, const AppConfig &company, QWidget *parent = nullptr);

    // The filter lists, filled half a second after the window loads.
    void fillLists();
    // A choice in a filter list (the list's text), as the operator makes it.
    void choose(StockSummary::Source source, const QString &value);
    void selectAll();
    // "HTML Report" (print false) and "PRINT": nothing before a list is chosen.
    void report(bool print);
    // Double-click on a row: the quick editor at `at` (global).
    void editRow(int row, const QPoint &at);
    const StockSummary &summary() const { return m_summary; }
    QuickEditor *editor() const { return m_editor; }

    QComboBox *categoryList = nullptr, *locationList = nullptr, *vendorList = nullptr;
    QTableView *grid = nullptr;
    PagedRows *rows = nullptr;
    QAction *htmlAction = nullptr, *printAction = nullptr, *selectAllAction = nullptr;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload(const QString &keepName = {});

    Database &m_db;
    Services m_services;
    AppConfig m_company;
    StockSummary m_summary;
    QPointer<QuickEditor> m_editor;
    QPoint m_lastPress;
};

} // namespace stockora
