#pragma once
#include "store/Seams.h"
#include "store/Settings.h"
#include "purchasing/PurchaseReports.h"

#include <QWidget>

#include <array>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

namespace stockora {

class Database;
class SummaryGridModel;

// The fourth tab of the main window, "P&O Summary": the purchase totals of the period in four
// grids, the report selector, the period's two date pickers and the HTML page. The figures
// and the page come from PurchaseReports.
class SummaryTab : public QWidget
{
    Q_OBJECT
public:
    SummaryTab(Database &db, const Services &services, const AppConfig &config, QWidget *parent = nullptr);
    ~SummaryTab() override;

    static QString statusText() { return QStringLiteral("Purchases Orders - Report"); }

    // Opening the tab: the figures are read again and the focus goes to the report selector.
    void showTab();
    // Orders changed (a confirmation, a payment, shipping charges): the period and the four
    // sources are read again.
    void refresh();

    PurchaseReports &reports() { return m_reports; }
    PurchaseReports::Basis basis() const;

    // ---- controls ----
    QComboBox *reportSelector;  // "Order Date" / "Received"
    QDateEdit *fromDate;        // "From": Init.StartDate
    QDateEdit *toDate;          // "To": Init.EndDate
    QPushButton *htmlButton;    // "HTML Report"
    QPushButton *printButton;   // "PRINT"
    // Indexed by PurchaseReports::Source: DETAILS, PURCHASE ORDERS, PARTS ORDERED DETAILS, PARTS ORDERED.
    std::array<QTableView *, PurchaseReports::SourceCount> grids{};
    std::array<QLabel *, PurchaseReports::SourceCount> gridCaptions{};

    // ---- the clicks ----
    void htmlClicked();
    void printClicked();

private:
    QTableView *makeGrid(PurchaseReports::Source source);
    void readSources();
    void showPeriod(const PurchaseReports::Period &period);
    void dateChanged(bool start, const QDate &date);
    // Writes the page; the path, or empty after the failure was shown.
    QString writePage();
    void showError(const QString &text);

    Services m_services;
    PurchaseReports m_reports;
    std::array<SummaryGridModel *, PurchaseReports::SourceCount> m_models{};
    bool m_showingPeriod = false;
};

} // namespace stockora
