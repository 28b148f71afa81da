#pragma once
#include "store/KeysetPages.h"

#include <QAbstractTableModel>
#include <QVariantList>

#include <functional>

namespace stockora {

// The sale-order window's item grid: a category's items read a page at a time as the
// operator scrolls, so a large catalogue shows at once and costs only the pages seen.
class CategoryItemsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The rows after the name `after` (empty: from the start), at most `limit`.
    using Fetch = KeysetPages<QVariantList>::Fetch;
    static constexpr int PageSize = KeysetPages<QVariantList>::PageSize;

    CategoryItemsModel(QStringList headers, int nameColumn, QObject *parent = nullptr);

    // A new list from fetch, its first page read at once. Throws what fetch throws.
    void reset(Fetch fetch);
    void clear();
    // How a value shows in a column (default: its text).
    void setFormat(std::function<QString(int column, const QVariant &value)> format) { m_format = std::move(format); }
    QVariant value(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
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
    QList<QVariantList> m_rows;
};

} // namespace stockora
