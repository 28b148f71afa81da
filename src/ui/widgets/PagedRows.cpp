/*
 * A table model that reads its rows a page at a time from a KeysetPages pager and appends each
 * page with row-insert notices. reset installs a new fetch and reads the first page at once. After
 * that the view pulls further pages through canFetchMore and fetchMore, and read failures go out
 * through fetchFailed. Typed cell text is kept in m_pending, keyed by row and then column. It is
 * shown in place of the read value and is never written into m_rows; the owner reads it with
 * pending() and removes it with dropPending().
 */
#include "ui/widgets/PagedRows.h"

#include "store/Values.h"

namespace stockora {

// The pager is given a function that takes a row's value in the name column as text.
PagedRows::PagedRows(QStringList headers, int nameColumn, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers(std::move(headers))
    , m_nameColumn(nameColumn)
    , m_pages([this](const QVariantList &row) { return row.value(m_nameColumn).toString(); })
{
}

void PagedRows::reset(Fetch fetch)
{
    // Pending edits are cleared with the rows because they are keyed by row index and would
    // otherwise land on the new list's rows.
    beginResetModel();
    m_rows.clear();
    m_pending.clear();
    m_pages.reset(std::move(fetch));
    endResetModel();
    // The first page is read after endResetModel, so it reaches the view as an ordinary row
    // insert.
    if (m_pages.more())
        appendPage();
}

void PagedRows::clear()
{
    reset({});
}

// Reads every remaining page in one call, however many there are.
void PagedRows::fetchAll()
{
    while (m_pages.more())
        appendPage();
}

QVariant PagedRows::value(int row, int column) const
{
    // A row may hold fewer values than there are headers, and a missing cell reads as a null
    // QVariant.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return {};
    return m_rows.at(row).at(column);
}

int PagedRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PagedRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant PagedRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole) {
        // Typed text takes precedence over the read value in all three text roles.
        const auto typed = m_pending.constFind(index.row());
        if (typed != m_pending.constEnd() && typed->contains(index.column()))
            return typed->value(index.column());
        const QVariant v = value(index.row(), index.column());
        // The editor gets the raw text, not the formatted one, and a null value gives an empty
        // string.
        if (role == Qt::EditRole)
            return v.isNull() ? QString() : v.toString();
        return m_format ? QVariant(m_format(index.column(), v)) : QVariant(v.toString());
    }
    return {};
}

bool PagedRows::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    QString text = value.toString();
    // The comma is converted before the comparison, so typing "2,5" over a stored 2.5 counts as
    // unchanged.
    if (m_numeric && m_numeric(index.column()))
        text = commaToPoint(text);
    const QVariant stored = this->value(index.row(), index.column());
    // A pending entry that already exists is overwritten even when the text returns to the stored
    // value: stored 5, typed 6, then typed 5 leaves pending "5".
    if (text == (stored.isNull() ? QString() : stored.toString()) && !m_pending.value(index.row()).contains(index.column()))
        return true;
    m_pending[index.row()][index.column()] = text;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags PagedRows::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_editable && m_editable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant PagedRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool PagedRows::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_pages.more();
}

void PagedRows::fetchMore(const QModelIndex &parent)
{
    // On success the page is appended; on failure the rows already read stay as they are.
    if (!parent.isValid())
        m_pages.nextForView([this] { appendPage(); }, [this](const QString &text) { emit fetchFailed(text); });
}

void PagedRows::appendPage()
{
    const QList<QVariantList> page = m_pages.next();
    // An empty page sends no insert notice.
    if (page.isEmpty())
        return;
    // With 50 rows already read and a page of 50, the new rows are 50 to 99.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size()) - 1);
    m_rows += page;
    endInsertRows();
}

} // namespace stockora
