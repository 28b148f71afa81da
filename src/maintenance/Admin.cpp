/*
 * Reads and writes the administrator settings kept in columns F14, F15 and F16 of the Init table,
 * where any non-empty value counts as set. accepts checks a typed password against F14 and
 * rewrites a matching clear-text value as its hash.
 */
#include "maintenance/Admin.h"

#include "maintenance/PasswordHash.h"
#include "store/Database.h"

#include <QSqlQuery>

namespace stockora::Admin {

namespace {
QString stored(Database &db)
{
    return db.scalar(QStringLiteral("SELECT F14 FROM Init")).toString();
}
} // namespace

Settings read(Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT F14, F15, F16 FROM Init"));
    Settings s;
    // Without an Init row, every setting stays false.
    if (q.next()) {
        s.hasPassword = !q.value(0).toString().isEmpty();
        s.forgotPasswordOff = !q.value(1).toString().isEmpty();
        s.deletingItemsOff = !q.value(2).toString().isEmpty();
    }
    return s;
}

bool accepts(Database &db, const QString &typed)
{
    const QString password = stored(db);
    if (password.isEmpty())
        return true;
    if (!PasswordHash::matches(password, typed))
        return false;
    // This runs only after a match, so a wrong answer never rewrites the stored value.
    if (!PasswordHash::isHash(password))
        db.exec(QStringLiteral("UPDATE Init SET F14 = ?"), {PasswordHash::make(typed)});
    return true;
}

void save(Database &db, const QString &newPassword, bool forgotPasswordOff, bool deletingItemsOff)
{
    // Flags are written as "1" or an empty string, the form that read() tests for emptiness.
    const QString one = QStringLiteral("1");
    db.exec(QStringLiteral("UPDATE Init SET F14 = ?, F15 = ?, F16 = ?"),
            {PasswordHash::make(newPassword), forgotPasswordOff ? one : QStringLiteral(""),
             deletingItemsOff ? one : QStringLiteral("")});
}

} // namespace stockora::Admin
