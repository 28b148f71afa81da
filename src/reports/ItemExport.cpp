/*
 * Keeps the export tab's fifteen field choices per login and moves a written sheet into a chosen
 * folder. loadChoices and saveChoices both find the login's UserPref row through userRow; when
 * there is one, its first FieldCount columns stand for the choices in Field order. Without a row,
 * both fall back to a single text of '1' and '0' in this workstation's per-user settings,
 * converted by fromText and toText. moveInto takes the pair of paths that ItemSheet::write returns
 * and moves the picture first.
 */
#include "reports/ItemExport.h"

#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace stockora::ItemExport {

namespace {

// Where the choices live for a login without a UserPref row: fifteen '1' or '0'.
const QString kChoicesKey = QStringLiteral("Export fields");

ItemSheet::Choices fromText(const QString &text)
{
    // A text of any other length gives the initial choices, so a 14-character text ticks only the
    // note.
    if (text.size() != ItemSheet::FieldCount)
        return ItemSheet::initialChoices();
    ItemSheet::Choices c{};
    // Only '1' turns a field on, so "1x0…" sets field 0 on and fields 1 and 2 off.
    for (int i = 0; i < ItemSheet::FieldCount; ++i)
        c[i] = text.at(i) == QLatin1Char('1');
    return c;
}

QString toText(const ItemSheet::Choices &c)
{
    QString text;
    for (bool on : c)
        text += on ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// The key of the login's row, or an invalid value when it has none.
QVariant userRow(Database &db, const QString &login)
{
    // An empty login, a closed database or a missing UserPref table all give the invalid value,
    // which sends both callers to the settings.
    if (login.isEmpty() || !db.isOpen() || !db.hasTable(QStringLiteral("UserPref")))
        return {};
    const QString key = db.rowKey(QStringLiteral("UserPref"));
    // When a login has several rows, ORDER BY the key with LIMIT 1 picks the one with the lowest
    // key.
    return db.scalar(QStringLiteral("SELECT %1 FROM UserPref WHERE LoginName = ? ORDER BY %1 LIMIT 1").arg(key), {login});
}

} // namespace

QString targetFolder(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    return withTrailingSeparator(toNativeFolder(text));
}

Moved moveInto(const ItemSheet::Written &files, const QString &folder)
{
    // The loop stops at the first file that cannot be moved. If it stops at the sheet, the picture
    // is already in folder.
    for (const QString &from : {files.picture, files.sheet}) {
        const QString to = folder + QFileInfo(from).fileName();
        // Checked before the rename so that an existing file is never replaced.
        if (QFileInfo::exists(to))
            return Moved::AlreadyThere;
        // A failed rename counts as AlreadyThere when the name exists by then; any other failure
        // counts as Refused.
        if (!QFile::rename(from, to))
            return QFileInfo::exists(to) ? Moved::AlreadyThere : Moved::Refused;
    }
    return Moved::All;
}

ItemSheet::Choices loadChoices(Database &db, const QString &login)
{
    try {
        const QVariant row = userRow(db, login);
        if (row.isValid() && !row.isNull()) {
            // Column i of the row is read as choice i, so the first fifteen UserPref columns must
            // be in Field order.
            const QStringList columns = db.columns(QStringLiteral("UserPref")).mid(0, ItemSheet::FieldCount);
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM UserPref WHERE %2 = ?")
                                      .arg(columns.join(QStringLiteral(", ")), db.rowKey(QStringLiteral("UserPref"))),
                                  {row});
            if (q.next()) {
                ItemSheet::Choices c{};
                for (int i = 0; i < ItemSheet::FieldCount; ++i)
                    c[i] = q.value(i).toInt() != 0;
                return c;
            }
        }
    } catch (const DbError &) {
    }
    // Reached when the login has no row, and also after a read error.
    return fromText(UserSettings::value(kChoicesKey));
}

void saveChoices(Database &db, const QString &login, const ItemSheet::Choices &choices)
{
    try {
        const QVariant row = userRow(db, login);
        if (row.isValid() && !row.isNull()) {
            const QStringList columns = db.columns(QStringLiteral("UserPref")).mid(0, ItemSheet::FieldCount);
            QStringList sets;
            QVariantList values;
            for (int i = 0; i < ItemSheet::FieldCount; ++i) {
                sets << columns.at(i) + QStringLiteral(" = ?");
                // Ticked fields are stored as -1 and unticked ones as 0.
                values << (choices[i] ? -1 : 0);
            }
            // The key value goes last, filling the WHERE mark after the fifteen SET marks.
            values << row;
            db.exec(QStringLiteral("UPDATE UserPref SET %1 WHERE %2 = ?")
                        .arg(sets.join(QStringLiteral(", ")), db.rowKey(QStringLiteral("UserPref"))),
                    values);
            return;
        }
    } catch (const DbError &) {
        // A database error ends the call without storing the choices anywhere.
        return;
    }
    UserSettings::setValue(kChoicesKey, toText(choices));
}

} // namespace stockora::ItemExport
