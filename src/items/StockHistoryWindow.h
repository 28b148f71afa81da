#pragma once
// "Stock History": where an item's stock went. Its moves newest first (read a page at a time
// as the list scrolls), a date range and a reason to narrow them, Export to a CSV file, and
// Enter (or a double click) on a move of an order to open that order.
#include "items/StockHistory.h"

#include <QAbstractTableModel>
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace stockora {

class Database;
class DateBox;
class FileChooser;
class Prompter;

class StockMovesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    StockMovesModel(Database &db, qint64 partId, QObject *parent = nullptr);
    void setFilter(const StockMoveFilter &filter);
    const StockMoveFilter &filter() const { return m_filter; }
    const StockMoveRow &move(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void failed(const QString &message);

private:
    Database &m_db;
    qint64 m_partId;
    StockMoveFilter m_filter;
    QList<StockMoveRow> m_rows;
    bool m_atEnd = false;
};

class StockHistoryWindow : public QDialog
{
    Q_OBJECT
public:
    StockHistoryWindow(Database &db, qint64 partId, const QString &partName, FileChooser *files, Prompter *prompter,
                       QWidget *parent = nullptr);

    static QString title() { return QStringLiteral("Stock History"); }
    static QString anyDateText() { return QStringLiteral("Any"); }
    static QString allReasonsText() { return QStringLiteral("All reasons"); }

    QLabel *itemLabel;
    QLabel *emptyLabel; // says why the list is empty, when it is
    DateBox *fromDate; // empty: no limit
    DateBox *toDate;
    QComboBox *reasonFilter;
    QTableView *moves;
    QPushButton *exportButton;
    QPushButton *closeButton;
    StockMovesModel *model;

signals:
    // A move's order or invoice to open ("PO 12", "SO 7"); the window then closes.
    void documentRequested(const QString &document);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyFilter();
    void refuseDate(DateBox *box, const QString &problem);
    void openCurrentDocument();
    void exportMoves();

    Database &m_db;
    qint64 m_partId;
    QString m_partName;
    FileChooser *m_files;
    Prompter *m_prompter;
};

} // namespace stockora
