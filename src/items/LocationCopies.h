#pragma once
#include <QString>

namespace stockora {

class Database;

// An item stocked in several places is several Parts rows: the base row and its location
// copies, named with the base name followed by one or more periods.

// Shown (warning) when every free name within the limit is taken.
inline const QString kLocationLimitMessage =
    QStringLiteral("You have used the maximum number of locations for this item.!");
// Shown (information) once the copy is the current item, so the operator picks its location.
inline const QString kSelectLocationMessage = QStringLiteral("Please select Location.");

struct LocationCopyResult {
    QString name;              // the new row's name; empty when none was added
    bool limitReached = false; // no free name within the limit: nothing was added
};

// Names stay within 45 characters: base plus periods. A base of 45 characters or more still
// gets its first copy.
inline constexpr int kLocationNameLimit = 45;

// The first free copy name of baseName (one period, then two, ...), or an empty text when the
// limit is reached. Letter case is ignored when looking for a taken name.
QString freeLocationCopyName(Database &db, const QString &baseName);

// Appends a location copy: a Parts row with the free name, stock 0, the unit price read from
// unitPriceText, the category (when not empty), no location and no barcode (a scan must keep
// finding the base item until the copy gets a code of its own); and its best-price row. The name is chosen and both rows are written in one transaction, so two
// workstations cannot take the same name. Throws DbError.
LocationCopyResult addLocationCopy(Database &db, const QString &baseName, const QString &category,
                                   const QString &unitPriceText);

} // namespace stockora
