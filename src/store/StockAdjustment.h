#pragma once
#include <optional>

namespace stockora {

class Database;
class RecordSet;

// Whether sales adjust the stock: a switch in the settings row that the operator decides once,
// at the first start of a version that adjusts it. Sales entered before then must not take
// stock away a second time, so one choice marks them as old records.
namespace StockAdjustment {

enum class Choice {
    OnForNewSales, // the sales already entered are marked old; on from now
    OnForAllSales, // on, the sales already entered included
    OffForever,    // off, and not asked again
    OffForNow,     // off for this start; asked again at the next one
};

// The decision kept in init (a source over the settings row): on or off, or none yet.
// Throws DbError without a current row.
std::optional<bool> stored(const RecordSet &init);

// Writes the choice through init, marking the old sales in the same transaction, and returns
// the switch. Throws DbError, and then nothing is written.
bool apply(Database &db, RecordSet &init, Choice choice);

} // namespace StockAdjustment
} // namespace stockora
