#include "sales/CategoryItemsModel.h"

#include "store/Database.h"

namespace stockora {

CategoryItemsModel::CategoryItemsModel(QStringList headers, int nameColumn, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers(std::move(headers))
    , m_nameColumn(nameColumn)
{
}

void CategoryItemsModel::reset(Fetch fetch)
{
    beginResetModel();
    m_rows.clear();
    m_fetch = std::move(fetch);
    m_more = bool(m_fetch);
    endResetModel();
    if (m_more)
        appendPage();
}

void CategoryItemsModel::clear()
{
    reset({});
}

QVariant CategoryItemsModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return {};
    return m_rows.at(row).at(column);
}

int CategoryItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CategoryItemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant CategoryItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const QVariant v = value(index.row(), index.column());
    return m_format ? QVariant(m_format(index.column(), v)) : v;
}

QVariant CategoryItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool CategoryItemsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_more;
}

void CategoryItemsModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_more)
        return;
    // The view asks while it paints or scrolls: a failure is reported, never thrown there.
    try {
        appendPage();
    } catch (const DbError &e) {
        m_more = false;
        emit fetchFailed(e.text());
    }
}

void CategoryItemsModel::appendPage()
{
    const QString after = m_rows.isEmpty() ? QString() : m_rows.last().value(m_nameColumn).toString();
    const QList<QVariantList> page = m_fetch(after, PageSize);
    m_more = page.size() >= PageSize;
    if (page.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size()) - 1);
    m_rows += page;
    endInsertRows();
}

} // namespace stockora
