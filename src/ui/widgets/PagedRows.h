#pragma once
#include "store/KeysetPages.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace stockora {

// A grid's rows read a page at a time as the view scrolls (keyset on the name column), so a
// list of a million items shows its first page at once and costs only the pages seen. Cells of the columns marked editable
// take typed text, kept per row until the owner writes it (pending()).
class PagedRows : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The rows after the name `after` (empty: from the start), at most `limit`.
    using Fetch = KeysetPages<QVariantList>::Fetch;
    static constexpr int PageSize = KeysetPages<QVariantList>::PageSize;

    PagedRows(QStringList headers, int nameColumn, QObject *parent = nullptr);

    // A new list from fetch, its first page read at once. Throws what fetch throws.
    void reset(Fetch fetch);
    void clear();
    void fetchAll();
    void setFormat(std::function<QString(int column, const QVariant &value)> format) { m_format = std::move(format); }
    void setEditable(std::function<bool(int column)> editable) { m_editable = std::move(editable); }
    // A typed comma becomes a point in these columns.
    void setNumeric(std::function<bool(int column)> numeric) { m_numeric = std::move(numeric); }
    QVariant value(int row, int column) const;
    QVariantList row(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QVariantList(); }

    // The texts typed into a row since it was read (column -> text).
    QHash<int, QString> pending(int row) const { return m_pending.value(row); }
    void dropPending(int row) { m_pending.remove(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // A page could not be read (the engine's text); the grid keeps what it has.
    void fetchFailed(const QString &text);

private:
    void appendPage();

    QStringList m_headers;
    int m_nameColumn;
    KeysetPages<QVariantList> m_pages;
    std::function<QString(int, const QVariant &)> m_format;
    std::function<bool(int)> m_editable, m_numeric;
    QList<QVariantList> m_rows;
    QHash<int, QHash<int, QString>> m_pending;
};

} // namespace stockora
