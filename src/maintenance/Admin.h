#pragma once
#include <QString>

namespace stockora {

class Database;

// The administrator's settings for everybody, in the single Init row: the administrator
// password (a hash; empty: none), whether the "Forgot Password" add-on is off, and whether
// deleting items is off.
namespace Admin {

struct Settings {
    bool hasPassword = false;
    bool forgotPasswordOff = false;
    bool deletingItemsOff = false;
};

// Read afresh from the database.
Settings read(Database &db);
// Whether the typed answer opens the settings: always without an administrator password,
// else when it is that password. A password an older database kept in clear text is replaced
// by its hash once it has been typed correctly.
bool accepts(Database &db, const QString &typed);
// Writes the three settings in one statement; an empty password leaves none.
void save(Database &db, const QString &newPassword, bool forgotPasswordOff, bool deletingItemsOff);

} // namespace Admin
} // namespace stockora
