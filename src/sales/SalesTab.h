#pragma once
// The sales tab: the customers, and the sale orders of the chosen one (or of every customer)
// with their statement totals.
#include "sales/CustomerOrders.h"
#include "sales/SalesDocuments.h"
#include "store/Settings.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;
class QTableWidget;
class QVBoxLayout;

namespace stockora {

class Clock;
class Prompter;

// The listed orders: every field of Sales, painted as paintOrder() says.
class SaleOrdersModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SaleOrdersModel(QObject *parent = nullptr);
    void setTaxNames(const QString &first, const QString &second);
    void setRows(const QList<SaleRow> &rows, int shownYear, const QDate &today);
    const QList<SaleRow> &rows() const { return m_rows; }
    qint64 orderNo(int row) const;

    // The orders picked for the income report, painted yellow. A listing starts with none; an
    // order that has an income date is never picked.
    bool isSelected(int row) const;
    bool toggleSelected(int row); // false: the row cannot be picked
    void selectAll();
    void clearSelection();
    const std::vector<char> &selection() const { return m_selected; }
    QList<qint64> selectedOrderNos() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const RowPaint &paint(int row) const;

    QList<SaleRow> m_rows;
    mutable std::vector<std::optional<RowPaint>> m_paint;
    int m_shownYear = 0;
    QDate m_today;
    std::vector<char> m_selected;
    QString m_firstTax, m_secondTax;
};

class SalesTab : public QWidget
{
    Q_OBJECT
public:
    SalesTab(Database &db, const AppConfig &config, const TaxConfig &taxes, const Clock *clock, QWidget *parent = nullptr);

    // Reads the customer list again (at load, and after the customer window closed).
    void fillCustomers();
    // Lists the orders again as they are shown now: the chosen customer's, or every one's.
    void reload();
    // The listing and its totals as other workstations left them: the same order current, the
    // same orders picked, the list where it was scrolled. False while the tab is hidden or the
    // operator is typing in one of its boxes (asked again later).
    bool refreshFromOthers();
    void selectCustomer(const QString &name);
    QString shownCustomer() const;
    bool allCustomers() const { return m_all; }
    // Another button under the customer buttons (the main window's calculator).
    void addCustomerButton(QPushButton *button);
    // The products panel: its buttons under the customer buttons, its views above the
    // customer's orders (which it may hide while a bill of materials shows).
    void addProductsPanel(QWidget *buttons, QWidget *views);
    // Reads the income dates given so far into the list of past reports (at load).
    void fillIncomeDates();
    // The income report's listings ("INCOME", "Tax - Paid", "Tax - To Pay") and a past report.
    void listIncome(IncomeListing listing);
    void listIncomeDate(const QString &isoDate);
    bool incomeShown() const;
    bool historyMode() const { return m_history; }
    // What "Print Report" prints now: the counted orders and the income totals as shown.
    IncomeReportRequest incomeReport() const;

    QListWidget *customers = nullptr;
    QPushButton *newCustomer = nullptr, *editCustomer = nullptr, *orders = nullptr;
    QGroupBox *ordersFrame = nullptr;
    QPushButton *allButton = nullptr, *dateColumnsButton = nullptr;
    QLabel *customerLabel = nullptr;
    QSpinBox *year = nullptr;
    QComboBox *dateField = nullptr;
    QTableView *grid = nullptr;
    SaleOrdersModel *model = nullptr;
    QGroupBox *statementFrame = nullptr;
    QTableWidget *totals = nullptr;
    QCheckBox *hideSettled = nullptr;
    QLineEdit *statementNote = nullptr;
    QPushButton *printStatement = nullptr;
    QLabel *legend = nullptr;

    QPushButton *incomeButton = nullptr, *taxPaidButton = nullptr, *taxToPayButton = nullptr, *historicButton = nullptr;
    QListWidget *incomeDateList = nullptr; // the past reports, in the customer list's place in history mode
    QGroupBox *incomeFrame = nullptr;
    QTableWidget *incomeTotals = nullptr;
    QPushButton *selectAllButton = nullptr, *reinitializeButton = nullptr;
    QDateEdit *incomeDate = nullptr;
    QPushButton *printReport = nullptr, *saveIncome = nullptr;

    // Asks the questions of the income report (Yes/No); null: the answer is No.
    Prompter *prompter = nullptr;

    std::function<void()> onNewCustomer;
    std::function<void(const QString &name)> onEditCustomer;
    std::function<void(const QString &name)> onCustomerOrders;
    std::function<void(qint64 orderNo)> onOpenOrder;
    std::function<void()> onPrintStatement;
    std::function<void(const QString &text)> onMessage;
    // Prints the income report; true when it was printed.
    std::function<bool(const IncomeReportRequest &request)> onPrintIncomeReport;

    // The columns a listing shows: the order number and its figures; the dates on demand.
    static QStringList figureColumns();
    static QStringList dateColumns();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVBoxLayout *buildCustomerSide();
    QHBoxLayout *buildOrdersTop();
    void buildOrdersGrid();
    QHBoxLayout *buildIncomeRow();
    void buildStatementFrame();
    void buildIncomeFrame();
    QHBoxLayout *buildLegendRow();
    void connectCustomerSide();
    void connectOrders();
    void connectIncomeReport();
    void showColumns();
    void setAll(bool on);
    void load(const std::function<QList<SaleRow>()> &read);
    void fillTotals();
    void openRow(const QModelIndex &index);
    void showStatement();
    void showIncome(const std::function<QList<SaleRow>()> &read, const QString &label);
    void relistIncome(bool keepSelection);
    void toggleRow(int row);
    void fillIncomeTotals();
    void setHistory(bool on);
    void printIncomeReport();
    bool saveIncomeDate();
    void enableModeControls();
    void guarded(const std::function<void()> &work);
    int shownYear() const;
    QDate today() const;

    Database &m_db;
    const AppConfig &m_config;
    const TaxConfig &m_taxes;
    const Clock *m_clock;
    QVBoxLayout *m_buttons = nullptr;
    QPointer<QWidget> m_productButtons; // the products panel's buttons, once added
    QVBoxLayout *m_right = nullptr;
    QLabel *m_listLabel = nullptr;
    bool m_all = false;
    bool m_datesShown = false;
    bool m_history = false;
    // What the income frame lists, to list it again: a listing of the year, or a past report.
    std::optional<IncomeListing> m_listing;
    QString m_listedDate;
};

} // namespace stockora
