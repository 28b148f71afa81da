#pragma once
// The sales tab: the customers, and the sale orders of the chosen one (or of every customer)
// with their statement totals.
#include "sales/CustomerOrders.h"
#include "store/Settings.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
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

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<SaleRow> m_rows;
    QList<RowPaint> m_paint;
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
    void selectCustomer(const QString &name);
    QString shownCustomer() const;
    bool allCustomers() const { return m_all; }
    // Another button under the customer buttons (the main window's calculator).
    void addCustomerButton(QPushButton *button);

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

    std::function<void()> onNewCustomer;
    std::function<void(const QString &name)> onEditCustomer;
    std::function<void(const QString &name)> onCustomerOrders;
    std::function<void(qint64 orderNo)> onOpenOrder;
    std::function<void()> onPrintStatement;
    std::function<void(const QString &text)> onMessage;

    // The columns a listing shows: the order number and its figures; the dates on demand.
    static QStringList figureColumns();
    static QStringList dateColumns();

private:
    void showColumns();
    void setAll(bool on);
    void load(const std::function<QList<SaleRow>()> &read);
    void fillTotals();
    void openRow(const QModelIndex &index);
    void guarded(const std::function<void()> &work);
    int shownYear() const;
    QDate today() const;

    Database &m_db;
    const AppConfig &m_config;
    const TaxConfig &m_taxes;
    const Clock *m_clock;
    QVBoxLayout *m_buttons = nullptr;
    bool m_all = false;
    bool m_datesShown = false;
};

} // namespace stockora
