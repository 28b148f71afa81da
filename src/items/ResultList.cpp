#include "items/ResultList.h"

#include "store/Database.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QStyle>

#include <cstdlib>

namespace stockora {

ResultModel::ResultModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ResultModel::reset(Window window)
{
    // Counted (so far) and first page read before the view hears of it: the key's one repaint
    // shows the list whole. Counting a hundred thousand matches would take longer than the
    // rest of the key: that waits until the operator heads for the end.
    const int counted = window.count({}, CountedAtOnce + 1);
    const bool exact = counted <= CountedAtOnce;
    const int total = exact ? counted : CountedAtOnce;
    QStringList first = total > 0 ? window.slice(0, std::min(total, PageSize), false, {}) : QStringList();
    beginResetModel();
    m_names.clear();
    m_window = std::move(window);
    m_total = total;
    m_exact = exact;
    m_countDue = false;
    m_visited.clear();
    m_windowPages.clear();
    m_windowFailed = false;
    if (!first.isEmpty())
        m_windowPages.insert(0, std::move(first));
    endResetModel();
}

void ResultModel::show(const QStringList &names)
{
    beginResetModel();
    m_window = {};
    m_windowPages.clear();
    m_names = names;
    endResetModel();
}

void ResultModel::clear()
{
    show({});
}

bool ResultModel::remove(const QString &name)
{
    if (m_window.slice) {
        // Its row among the pages read; the pages from its own on shift up by one.
        for (auto it = m_windowPages.cbegin(); it != m_windowPages.cend(); ++it) {
            const int at = int(it.value().indexOf(name));
            if (at < 0)
                continue;
            const int page = it.key();
            const int row = page * PageSize + at;
            beginRemoveRows({}, row, row);
            m_visited << name;
            --m_total;
            dropPagesFrom(page);
            endRemoveRows();
            return true;
        }
        // Not on a page read (a name chosen without the list showing it): left out from now
        // on, the list read again.
        try {
            const int total = m_window.count(m_visited + QStringList{name}, std::nullopt);
            if (total >= m_window.count(m_visited, std::nullopt))
                return false;
            beginResetModel();
            m_visited << name;
            m_total = total;
            m_exact = true;
            m_windowPages.clear();
            endResetModel();
            return true;
        } catch (const DbError &e) {
            emit fetchFailed(e.text());
            return false;
        }
    }
    const int row = int(m_names.indexOf(name));
    if (row < 0)
        return false;
    beginRemoveRows({}, row, row);
    m_names.removeAt(row);
    endRemoveRows();
    return true;
}

void ResultModel::countAll()
{
    m_countDue = false;
    if (countedAll())
        return;
    int total = m_total;
    try {
        total = m_window.count(m_visited, std::nullopt);
    } catch (const DbError &e) {
        emit fetchFailed(e.text());
        return;
    }
    m_exact = true;
    if (total > m_total) {
        beginInsertRows({}, m_total, total - 1);
        m_total = total;
        endInsertRows();
    }
}

QStringList ResultModel::names() const
{
    if (!m_window.slice)
        return m_names;
    const int total = m_window.count(m_visited, std::nullopt);
    return total > 0 ? m_window.slice(0, total, false, m_visited) : QStringList();
}

int ResultModel::count() const
{
    if (!m_window.slice)
        return int(m_names.size());
    int held = 0;
    for (const QStringList &page : std::as_const(m_windowPages))
        held += int(page.size());
    return held;
}

int ResultModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_window.slice ? m_total : int(m_names.size());
}

QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole)
        return {};
    if (!m_window.slice)
        return m_names.at(index.row());
    const QStringList *page = pageOf(index.row());
    return page ? page->value(index.row() % PageSize) : QVariant();
}

const QStringList *ResultModel::pageOf(int row) const
{
    const int page = row / PageSize;
    if (const auto it = m_windowPages.constFind(page); it != m_windowPages.cend())
        return &it.value();
    if (m_windowFailed)
        return nullptr;
    // The pages farthest from this one go first.
    while (m_windowPages.size() >= KeptPages) {
        int farthest = m_windowPages.cbegin().key();
        for (auto it = m_windowPages.cbegin(); it != m_windowPages.cend(); ++it)
            if (std::abs(it.key() - page) > std::abs(farthest - page))
                farthest = it.key();
        m_windowPages.remove(farthest);
    }
    const int offset = page * PageSize;
    const int limit = std::min(PageSize, m_total - offset);
    // The view reached the end of what was counted: the rest is counted once the paint is
    // over (the rows cannot change while it paints).
    if (!m_exact && !m_countDue && offset + limit >= m_total) {
        m_countDue = true;
        QMetaObject::invokeMethod(const_cast<ResultModel *>(this), &ResultModel::countAll, Qt::QueuedConnection);
    }
    try {
        // Nearer the end, the page is read from there: no engine walks a long way to it. Only
        // a list counted whole has a known end.
        const bool fromEnd = m_exact && offset > m_total / 2;
        QStringList names = fromEnd ? m_window.slice(m_total - offset - limit, limit, true, m_visited)
                                    : m_window.slice(offset, limit, false, m_visited);
        return &m_windowPages.insert(page, std::move(names)).value();
    } catch (const DbError &e) {
        // Asked while the view paints: said once, after the paint, and the list stays as it is.
        m_windowFailed = true;
        const QString text = e.text();
        auto *self = const_cast<ResultModel *>(this);
        QMetaObject::invokeMethod(self, [self, text] { emit self->fetchFailed(text); }, Qt::QueuedConnection);
        return nullptr;
    }
}

QSize ResultRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    QStyleOptionViewItem sample = option;
    sample.features |= QStyleOptionViewItem::HasDisplay;
    sample.text = QString(24, QLatin1Char('M'));
    const QWidget *view = option.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &sample, QSize(), view);
    // As wide as the list shows: a longer name is cut short with "...", never scrolled to.
    if (const auto *list = qobject_cast<const QAbstractScrollArea *>(view))
        size.setWidth(list->viewport()->width());
    return size;
}

void ResultModel::dropPagesFrom(int page)
{
    for (auto it = m_windowPages.begin(); it != m_windowPages.end();)
        it = it.key() >= page ? m_windowPages.erase(it) : std::next(it);
}

} // namespace stockora
