/*
 * A table model whose rows arrive a page at a time through m_pages. reset swaps in a new fetch and
 * reads the first page at once; the view then asks canFetchMore and fetchMore for more pages, and
 * appendPage adds each page at the end. data answers only display and accessible text, passing
 * each value through m_format for its column when a formatter is set.
 */
#include "sales/CategoryItemsModel.h"

#include "store/Database.h"

namespace stockora {

CategoryItemsModel::CategoryItemsModel(QStringList headers, int nameColumn, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers(std::move(headers))
    , m_nameColumn(nameColumn)
    , m_pages([this](const QVariantList &row) { return row.value(m_nameColumn).toString(); })
{
}

void CategoryItemsModel::reset(Fetch fetch)
{
    beginResetModel();
    m_rows.clear();
    m_pages.reset(std::move(fetch));
    endResetModel();
    // The first page is read straight away, so the grid is not left empty until the view happens
    // to ask for more.
    if (m_pages.more())
        appendPage();
}

void CategoryItemsModel::clear()
{
    // An empty Fetch drops every row the model held.
    reset({});
}

QVariant CategoryItemsModel::value(int row, int column) const
{
    // Out-of-range rows, columns past the header count and columns past the end of a short row all
    // give an invalid QVariant.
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
    return !parent.isValid() && m_pages.more();
}

void CategoryItemsModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        m_pages.nextForView([this] { appendPage(); }, [this](const QString &text) { emit fetchFailed(text); });
}

void CategoryItemsModel::appendPage()
{
    const QList<QVariantList> page = m_pages.next();
    if (page.isEmpty())
        return;
    // Example: with 50 rows held and a page of 25, rows 50 to 74 are announced and appended.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size()) - 1);
    m_rows += page;
    endInsertRows();
}

} // namespace stockora
