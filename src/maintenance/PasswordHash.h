#pragma once
#include <QString>

// Passwords are kept as salted, deliberately slow hashes (Argon2id): a copy of the database
// gives nobody the passwords, and trying guesses against it costs time for every guess.
namespace stockora::PasswordHash {

// The stored form of a typed password; an empty password stays empty (no password).
// Throws std::runtime_error when the hash cannot be made (out of memory).
QString make(const QString &password);

// Whether a stored value is a hash this program made (anything else is a password an older
// database kept in clear text).
bool isHash(const QString &stored);

// Whether the typed text is the password the stored value stands for: a hash is verified, a
// clear text from an older database is compared exactly (case-sensitive).
bool matches(const QString &stored, const QString &typed);

} // namespace stockora::PasswordHash
