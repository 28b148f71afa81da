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
    m_pages.reset(std::move(fetch));
    m_names.clear();
    endResetModel();
    if (m_pages.more())
        appendPage(); // the first page throws to the caller, who says why
}

void ResultModel::show(const QStringList &names)
{
    beginResetModel();
    m_pages.reset({});
    m_names = names;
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
    while (m_pages.more())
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
    return !parent.isValid() && m_pages.more();
}

void ResultModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        m_pages.nextForView([this] { appendPage(); }, [this](const QString &text) { emit fetchFailed(text); });
}

void ResultModel::appendPage()
{
    const QStringList page = m_pages.next();
    if (page.isEmpty())
        return;
    beginInsertRows({}, int(m_names.size()), int(m_names.size() + page.size()) - 1);
    m_names += page;
    endInsertRows();
}

} // namespace stockora
