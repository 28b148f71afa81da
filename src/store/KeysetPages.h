#pragma once
// Rows read a page at a time as a view scrolls, each page after the key of the last row read
// (a keyset): a large result shows at once and costs only the pages seen.
#include "store/Database.h"

#include <QList>
#include <QString>

#include <functional>

namespace stockora {

template<typename Row>
class KeysetPages
{
public:
    // The rows after the key `after` (empty: from the start), at most `limit`, in key order.
    using Fetch = std::function<QList<Row>(const QString &after, int limit)>;
    using KeyOf = std::function<QString(const Row &)>;
    static constexpr int PageSize = 200;

    explicit KeysetPages(KeyOf keyOf)
        : m_keyOf(std::move(keyOf))
    {
    }

    // A new list from fetch (none: nothing to read).
    void reset(Fetch fetch)
    {
        m_fetch = std::move(fetch);
        m_last.clear();
        m_more = bool(m_fetch);
    }
    bool more() const { return m_more; }

    // The next page; a short page ends the list. Throws what fetch throws.
    QList<Row> next()
    {
        const QList<Row> page = m_fetch(m_last, PageSize);
        m_more = page.size() >= PageSize;
        if (!page.isEmpty())
            m_last = m_keyOf(page.last());
        return page;
    }

    // The next page from inside a view's fetchMore(): the view asks while it paints or
    // scrolls, so a failure ends the paging and is reported, never thrown there.
    void nextForView(const std::function<void()> &append, const std::function<void(const QString &)> &report)
    {
        if (!m_more)
            return;
        try {
            append();
        } catch (const DbError &e) {
            m_more = false;
            report(e.text());
        }
    }

private:
    KeyOf m_keyOf;
    Fetch m_fetch;
    QString m_last;
    bool m_more = false;
};

} // namespace stockora
