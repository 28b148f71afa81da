#pragma once
// "Stock at a Date": the level of every item (or of one category) at the end of a chosen day,
// worked back from today's level through the stock moves made since. A year-end count is
// valued from it, so it is written as the stock report is: an HTML table to open or print.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace stockora {

class Database;

namespace StockAtDate {

// The report's file title ("Stock at a Date.html").
QString title();
// "Stock at the end of 2026-12-31", with the category when one is chosen.
QString caption(const QDate &day, const QString &category);

// The query of a page of items after a PartID (its last two marks: that PartID and the page
// size) for the report writer's paged reading, and the values of the marks before them. An
// empty category reports every item. Fields: PartID, PartName, Catalog, Category, Location,
// level then, level now, vendor's price, value then at that price.
QString reportSql(const QString &category);
QVariantList reportParams(const QDate &day, const QString &category);
QStringList reportColumns();

// One item's level at the end of day. Throws DbError.
qint64 levelAt(Database &db, qint64 partId, const QDate &day);

// The day of the oldest move kept, or an invalid date when there is none: levels before it
// are the level the history started from.
QDate historyStart(Database &db);

} // namespace StockAtDate
} // namespace stockora
