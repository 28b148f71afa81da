#pragma once
#include "store/KeysetPages.h"

#include <QAbstractListModel>
#include <QStringList>

#include <functional>

namespace stockora {

// The names of the stock tab's result list, read a page at a time as the operator scrolls:
// a one-letter prefix in a large catalogue reaches every match without reading them all.
// Pages come in name order from SQL (a keyset: the names after the last one read); the list
// never sorts them again. A name chosen from the list leaves it (the list is a worklist).
class ResultModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // The next names after `after` (empty: from the start), at most `limit`, in list order.
    using Fetch = KeysetPages<QString>::Fetch;
    static constexpr int PageSize = KeysetPages<QString>::PageSize;

    explicit ResultModel(QObject *parent = nullptr);

    // Starts a new list from fetch, with its first page read at once. Throws what fetch throws.
    void reset(Fetch fetch);
    // A list of names known in full (nothing more to fetch).
    void show(const QStringList &names);
    void clear();
    // Removes a visited name; false when it is not in the list.
    bool remove(const QString &name);
    QStringList names() const { return m_names; }
    int count() const { return int(m_names.size()); }
    // Reads every page still to come (a test's or a report's whole list).
    void fetchAll();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // A page could not be read (the engine's text); the list keeps what it has.
    void fetchFailed(const QString &text);

private:
    void appendPage();

    KeysetPages<QString> m_pages{[](const QString &name) { return name; }};
    QStringList m_names;
};

} // namespace stockora
