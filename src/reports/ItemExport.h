#pragma once
// What the export tab does with an item sheet once it is written: the operator's field choices
// kept per user, and the move of the sheet and its picture into the chosen folder.
#include "reports/ItemSheet.h"

#include <QString>

namespace stockora {

class Database;

namespace ItemExport {

inline const QString kExported = QStringLiteral("Files exported successfully.");
inline const QString kFileExists = QStringLiteral("The file already exists");
inline const QString kAccessError = QStringLiteral("Path/File access error");
inline const QString kDeviceUnavailable = QStringLiteral("Device unavailable");
// "Export Html" with nothing in the path box: the moves would land in whatever folder happens
// to be current.
inline const QString kNoFolder =
    QStringLiteral("Choose the folder to export to in the folder list, or type its path into the Path box.");
// The sheet could not be written (its picture is missing, the program folder refuses it).
inline const QString kNotWritten = QStringLiteral("The item sheet was not written:");

// The folder a typed path names: blanks around it dropped, '\' read as the separator, and a
// final separator added when it was left out. Empty for an empty text.
QString targetFolder(const QString &typed);

enum class Moved {
    All,          // both files are in the folder
    AlreadyThere, // a file of that name is in the folder already: kFileExists
    Refused,      // the folder is missing or refuses the file: kAccessError
};
// Moves the picture and then the sheet into folder (which ends with a separator). Nothing is
// overwritten; a file not moved stays where it was.
Moved moveInto(const ItemSheet::Written &files, const QString &folder);

// The choices saved for a login: its UserPref row (the first in table order) when it has one,
// else the choices kept in the per-user settings of this workstation, else the initial ones.
// A database that cannot be read gives the latter.
ItemSheet::Choices loadChoices(Database &db, const QString &login);
// Stores the choices where loadChoices() reads them; a failed write is ignored (the sheet
// does not depend on it).
void saveChoices(Database &db, const QString &login, const ItemSheet::Choices &choices);

} // namespace ItemExport

} // namespace stockora
