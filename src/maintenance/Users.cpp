/*
 * Reads and writes the UserPref rows behind Users::Row. One shared query selects key, display name
 * and password, ordered by the table's row key, and rowOf maps those three columns by position.
 * add and passwordMatches store passwords through PasswordHash.
 */
#include "maintenance/Users.h"

#include "maintenance/PasswordHash.h"
#include "store/Database.h"

namespace stockora::Users {

namespace {

QString selectRows(Database &db, const QString &where)
{
    const QString key = db.rowKey(QStringLiteral("UserPref"));
    // Ordering by the row key is what "table order" means for find and all; the where clause comes
    // before ORDER BY, which is why find appends LIMIT 1 after the whole query.
    return QStringLiteral("SELECT %1, UserName, Password FROM UserPref %2 ORDER BY %1").arg(key, where);
}

Row rowOf(const QVariantList &values)
{
    return Row{values.value(0), values.value(1).toString(), values.value(2).toString()};
}

} // namespace

std::optional<Row> find(Database &db, const QString &login)
{
    const QList<QVariantList> rows = db.selectRows(selectRows(db, QStringLiteral("WHERE LoginName = ?"))
                                                       + QStringLiteral(" LIMIT 1"),
                                                   {login});
    if (rows.isEmpty())
        return std::nullopt;
    return rowOf(rows.first());
}

QList<Row> all(Database &db)
{
    QList<Row> result;
    for (const QVariantList &values : db.selectRows(selectRows(db, {})))
        result << rowOf(values);
    return result;
}

// An empty password is stored empty rather than hashed, so hasPassword stays false for that row.
void add(Database &db, const QString &login, const QString &displayName, const QString &password)
{
    // A new user's first item sheet shows the item's note (the export choices' first state);
    // every later sheet shows what that user ticked last.
    db.exec(QStringLiteral("INSERT INTO UserPref (LoginName, UserName, Password, ExpNote) VALUES (?, ?, ?, -1)"),
            {login, displayName, password.isEmpty() ? QStringLiteral("") : PasswordHash::make(password)});
}

void remove(Database &db, const QVariant &key)
{
    db.exec(QStringLiteral("DELETE FROM UserPref WHERE %1 = ?").arg(db.rowKey(QStringLiteral("UserPref"))), {key});
}

bool passwordMatches(Database &db, const Row &row, const QString &typed)
{
    if (!PasswordHash::matches(row.password, typed))
        return false;
    // Only a non-empty stored value that is not a hash is rewritten, keyed by row.key; the
    // caller's Row still holds the old text.
    if (row.hasPassword() && !PasswordHash::isHash(row.password))
        db.exec(QStringLiteral("UPDATE UserPref SET Password = ? WHERE %1 = ?").arg(db.rowKey(QStringLiteral("UserPref"))),
                {PasswordHash::make(typed), row.key});
    return true;
}

} // namespace stockora::Users
