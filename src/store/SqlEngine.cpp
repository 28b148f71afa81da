/*
 * Shared defaults for both engines: rows are read through the engine's own exec, eachRow walks a
 * list read whole first, execLong runs without progress calls, and bulk copying exists only where
 * an engine overrides it.
 */
#include "store/SqlEngine.h"

namespace stockora {

QList<QVariantList> SqlEngine::rowsOf(QSqlQuery &q)
{
    QList<QVariantList> rows;
    const int n = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        rows << std::move(row);
    }
    return rows;
}

QVariant SqlEngine::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = exec(sql, params);
    QVariant v;
    if (q.next())
        v = q.value(0);
    // Finishing releases the result, so the statement does not stay active on the connection.
    q.finish();
    return v;
}

void SqlEngine::dropConnection(QSqlDatabase &db, QString &connection)
{
    db.close();
    // The handle is let go before removeDatabase, or Qt finds the connection still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
    connection.clear();
}

QList<QVariantList> SqlEngine::selectRows(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = exec(sql, params);
    return rowsOf(q);
}

void SqlEngine::eachRow(const QString &sql, const QVariantList &params, const std::function<void(const RowView &row)> &use)
{
    for (const QVariantList &values : selectRows(sql, params))
        use(ValuesRowView(values));
}

void SqlEngine::execLong(const QString &sql, const std::function<bool()> &)
{
    // keepGoing is never called here, so such a statement cannot be cancelled midway.
    exec(sql, {});
}

void SqlEngine::copyRowsIn(const QString &, const std::function<bool(QByteArray &)> &)
{
    // This default always throws.
    throw DbError(DbError::Other, QStringLiteral("Rows are copied in bulk only into a database on a server."));
}

} // namespace stockora
