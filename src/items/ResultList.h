#pragma once
#include <QAbstractListModel>
#include <QHash>
#include <QStyledItemDelegate>
#include <QStringList>

#include <functional>
#include <optional>

namespace stockora {

// The names of the stock tab's result list: a few names known in full (an item-number prefix),
// or a list that can be read anywhere (a Window), which knows how many names it holds and reads
// only the pages on screen and near it, from either end, so End shows the last of a hundred
// thousand matches at once and the scroll bar tells how far along the list is. Names come in
// name order from SQL; the list never sorts them again. A name chosen from the list leaves it
// (the list is a worklist).
class ResultModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // Names read at a time.
    static constexpr int PageSize = 200;

    // A list read anywhere: how many names there are (at most atMost of them counted, none:
    // all), and `limit` of them from `offset` in list order (counted from the list's end when
    // fromEnd, still returned in list order), in both cases leaving out the names in `without`
    // (the visited ones).
    struct Window
    {
        std::function<int(const QStringList &without, std::optional<int> atMost)> count;
        std::function<QStringList(int offset, int limit, bool fromEnd, const QStringList &without)> slice;
    };
    // Pages kept in memory while reading anywhere: the ones on screen and a few near them.
    static constexpr int KeptPages = 12;
    // A key press counts this many names at most; a longer list is counted in full when the
    // operator moves towards its end (countAll()).
    static constexpr int CountedAtOnce = 2000;

    explicit ResultModel(QObject *parent = nullptr);

    // Starts a new list read anywhere: its first page read and its names counted up to
    // CountedAtOnce at once. Throws what the window throws.
    void reset(Window window);
    // Counts the whole list when it was counted only so far; the rows beyond come in.
    void countAll();
    bool countedAll() const { return !m_window.slice || m_exact; }
    // A list of names known in full (nothing more to fetch).
    void show(const QStringList &names);
    void clear();
    // Removes a visited name; false when it is not in the list.
    bool remove(const QString &name);
    // Every name of the list (a read-anywhere list reads them all: for tests and reports).
    QStringList names() const;
    // The names held in memory now.
    int count() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    // A page could not be read (the engine's text); the list keeps what it has.
    void fetchFailed(const QString &text);

private:
    // The page of a read-anywhere list that holds row; read (and far pages let go) when
    // missing. Null when it cannot be read (said once through fetchFailed).
    const QStringList *pageOf(int row) const;
    void dropPagesFrom(int page);

    Window m_window;
    int m_total = 0;
    bool m_exact = true;
    mutable bool m_countDue = false;
    QStringList m_visited;
    mutable QHash<int, QStringList> m_windowPages;
    mutable bool m_windowFailed = false;

    QStringList m_names; // a list known in full
};

// The rows of the result list are all of one size, measured on a name of typical width rather
// than on a row of the list: the view measures its last row, which would read the far end of a
// long list at every key.
class ResultRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace stockora
