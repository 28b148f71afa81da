#pragma once
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace stockora {

class Database;

// The users the program knows by their login name: their UserPref rows (display name,
// password, the item sheet's field choices). Passwords are stored only as hashes.
namespace Users {

struct Row {
    QVariant key;         // the row's place in table order
    QString displayName;  // as typed in the user list window
    QString password;     // the stored form: empty (none), a hash, or an older database's clear text
    bool hasPassword() const { return !password.isEmpty(); }
};

// The first row in table order that belongs to the login; none when the login has no row.
std::optional<Row> find(Database &db, const QString &login);
// Every row in table order.
QList<Row> all(Database &db);
// Appends a row for the login with the display name and the typed password (hashed; an empty
// password stays empty).
void add(Database &db, const QString &login, const QString &displayName, const QString &password);
void remove(Database &db, const QVariant &key);
// Whether the typed text is the row's password. A password an older database kept in clear
// text is replaced by its hash once it has been typed correctly.
bool passwordMatches(Database &db, const Row &row, const QString &typed);

} // namespace Users
} // namespace stockora
