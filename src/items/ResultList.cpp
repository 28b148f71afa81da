#include "items/ResultList.h"

#include "store/Database.h"

namespace stockora {

ResultModel::ResultModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ResultModel::reset(Fetch fetch)
{
    beginResetModel();
    m_fetch = std::move(fetch);
    m_names.clear();
    m_last.clear();
    m_more = bool(m_fetch);
    endResetModel();
    if (m_more)
        appendPage(); // the first page throws to the caller, who says why
}

void ResultModel::show(const QStringList &names)
{
    beginResetModel();
    m_fetch = nullptr;
    m_names = names;
    m_last.clear();
    m_more = false;
    endResetModel();
}

void ResultModel::clear()
{
    show({});
}

bool ResultModel::remove(const QString &name)
{
    const int row = int(m_names.indexOf(name));
    if (row < 0)
        return false;
    beginRemoveRows({}, row, row);
    m_names.removeAt(row);
    endRemoveRows();
    return true;
}

void ResultModel::fetchAll()
{
    while (m_more)
        appendPage();
}

int ResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return m_names.at(index.row());
    return {};
}

bool ResultModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_more;
}

void ResultModel::fetchMore(const QModelIndex &parent)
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

void ResultModel::appendPage()
{
    const QStringList page = m_fetch(m_last, PageSize);
    m_more = page.size() >= PageSize;
    if (page.isEmpty())
        return;
    m_last = page.last();
    beginInsertRows({}, int(m_names.size()), int(m_names.size() + page.size()) - 1);
    m_names += page;
    endInsertRows();
}

} // namespace stockora
