/*
 * Checks the quick editor's four typed texts and writes the changed ones into one Parts row found
 * by its name. save() refuses a bad text before touching the database, then, in one transaction,
 * rereads the row and writes only when no changed box's stored value has moved since it was shown.
 */
#include "items/QuickEdit.h"
#include "store/StockMoves.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/Values.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace stockora {

namespace {

// Maps a box to its Parts column; any value past UnitPrice, BoxCount included, falls to
// VendorPrice.
int field(QuickEdit::Box box)
{
    switch (box) {
    case QuickEdit::InStock: return PartsField::InStock;
    case QuickEdit::InOrder: return PartsField::InOrder;
    case QuickEdit::UnitPrice: return PartsField::UnitPrice;
    default: return PartsField::VendorPrice;
    }
}

const QString itemByName = QStringLiteral("select * from Parts where PartName = ?");

} // namespace

QuickEdit::QuickEdit(Database &db)
    : m_db(db)
    , m_parts(&db)
{
}

QString QuickEdit::caption(Box box)
{
    switch (box) {
    case InStock: return QStringLiteral("On Stock");
    case InOrder: return QStringLiteral("On Order");
    case UnitPrice: return QStringLiteral("Unit Price");
    default: return QStringLiteral("VendorPrice");
    }
}

// Numbers go through 'g' with 15 significant digits, so a stored 12.50 shows as "12.5" and 3.0 as
// "3"; a value that converts to no number comes back as its plain text.
QString QuickEdit::boxText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : value.toString();
}

QString QuickEdit::find(const QString &name)
{
    try {
        m_parts.open(itemByName, {name});
    } catch (const DbError &e) {
        return e.text();
    }
    return {};
}

QuickEdit::Result QuickEdit::save(const QString &name, const Texts &shown, const Texts &typed)
{
    Result result;
    // Only what the operator changed is written, so a value another workstation booked
    // meanwhile in another box survives.
    QList<std::pair<Box, QVariant>> changes;
    for (int i = 0; i < BoxCount; ++i) {
        const Box box = Box(i);
        const QString text = typed[i].trimmed();
        // Both sides are trimmed: shown " 5" and typed "5 " count as unchanged, and an empty box
        // is skipped rather than cleared.
        if (text.isEmpty() || text == shown[i].trimmed())
            continue;
        const std::optional<double> number = typedNumber(text);
        // The first bad box returns before any transaction opens, so nothing is written.
        if (!number || *number < 0 || *number > MaxAmount) {
            result.kind = Result::Refused;
            result.refusedBox = box;
            result.message = QStringLiteral("%1: \"%2\" is not a number of 0 or more.").arg(caption(box), text);
            return result;
        }
        // Quantities are counts of whole units.
        const bool wholeNumber = box == InStock || box == InOrder;
        // std::llround rounds halves away from zero: a typed 2.5 in On Stock is stored as 3;
        // prices keep their fractions.
        changes.append({box, wholeNumber ? QVariant(qint64(std::llround(*number))) : QVariant(*number)});
    }
    try {
        m_db.transaction([&] {
            const StockMoveReason reason(m_db, StockMoves::quickEditor());
            // Read under the write lock: a value another workstation changed since the window
            // showed it is not overwritten blindly.
            m_parts.open(itemByName, {name});
            // An item renamed or deleted since the window opened leaves no row; the throw lands in
            // the catch below and becomes Failed.
            if (!m_parts.hasCurrentRow())
                throw DbError(DbError::NoCurrentRow, QStringLiteral("No current record."));
            for (const auto &[box, value] : std::as_const(changes)) {
                const QString stored = boxText(m_parts.value(field(box)));
                // Compared through the same boxText formatting the window used, so a stored value
                // nobody touched matches the shown text.
                if (stored != shown[box]) {
                    result.changedBoxes << box;
                    result.stored[box] = stored;
                }
            }
            // One moved box stops the whole write, not only that box's value.
            if (!result.changedBoxes.isEmpty() || changes.isEmpty())
                return;
            m_parts.edit();
            for (const auto &[box, value] : std::as_const(changes))
                m_parts.setValue(field(box), value);
            m_parts.update();
        });
    } catch (const DbError &e) {
        // Discards an edit that may be left pending when a write step threw; a fresh Result
        // replaces any boxes gathered before the error.
        m_parts.cancelUpdate();
        Result failed;
        failed.kind = Result::Failed;
        failed.message = e.text();
        return failed;
    }
    if (!result.changedBoxes.isEmpty()) {
        QStringList captions;
        for (Box box : std::as_const(result.changedBoxes))
            captions << caption(box);
        // For example, stock and unit price moved elsewhere name "On Stock, Unit Price" in the
        // message.
        result.kind = Result::ChangedElsewhere;
        result.message = QStringLiteral("Another workstation changed %1 of this item meanwhile. The stored value is "
                                        "shown now; change it again and save.")
                             .arg(captions.join(QStringLiteral(", ")));
    }
    return result;
}

} // namespace stockora
