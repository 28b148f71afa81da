#pragma once
#include "store/RecordSet.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>

namespace stockora {

class Database;

// The quick editor's write of one item's stock, order quantity and prices, apart from its
// window: given what the four boxes showed and what is typed in them now, it checks the texts,
// reads the stored row under the write lock and writes only the boxes the operator changed.
// Nothing it does throws; each refusal comes back with the text the window shows.
class QuickEdit
{
public:
    // The boxes in the window's order.
    enum Box { InStock, InOrder, UnitPrice, VendorPrice, BoxCount };
    using Texts = std::array<QString, BoxCount>;

    struct Result
    {
        enum Kind {
            Saved,            // the changed boxes are written (none changed: nothing written)
            Refused,          // a box is no number of 0 or more; nothing written
            ChangedElsewhere, // another workstation changed a box's value since it was shown; nothing written
            Failed,           // the engine refused, or the item is gone; nothing written
        };
        Kind kind = Saved;
        Box refusedBox = InStock;   // Refused: the first refused box
        QList<Box> changedBoxes;    // ChangedElsewhere: those boxes, in box order
        Texts stored;               // ChangedElsewhere: the stored text of each of those boxes
        QString message;            // what the window says; empty when saved
    };

    explicit QuickEdit(Database &db);

    // The box's header in the window.
    static QString caption(Box box);
    // The text a box shows for a stored value: numbers without trailing zeros, NULL as empty.
    static QString boxText(const QVariant &value);

    // Reads the item named `name`; the engine's text when that fails, else empty.
    QString find(const QString &name);
    // Writes into the item named `name` the boxes whose typed text differs from the shown one
    // (spaces around either ignored); an empty box changes nothing. Quantities are rounded to
    // whole units.
    Result save(const QString &name, const Texts &shown, const Texts &typed);

private:
    Database &m_db;
    RecordSet m_parts;
};

} // namespace stockora
