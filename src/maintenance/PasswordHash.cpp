/*
 * Makes and checks stored passwords with libsodium. make() produces an Argon2id string that
 * carries its own salt and limits, and matches() either verifies such a string or compares an
 * older clear-text value. ensureSodium() starts the library before either of them uses it.
 */
#include "maintenance/PasswordHash.h"

#include <sodium.h>

#include <QByteArray>

#include <stdexcept>

namespace stockora::PasswordHash {

namespace {

void ensureSodium()
{
    // sodium_init() runs only once. A failure is remembered, so every later call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("The cryptography library could not be started.");
}

// Wipes a copy of a password once it has been used.
struct Secret {
    QByteArray bytes;
    // Holds the UTF-8 bytes of the text; the destructor zeroes them before the memory is freed.
    explicit Secret(const QString &text) : bytes(text.toUtf8()) {}
    ~Secret() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
};

const char kPrefix[] = "$argon2id$";

} // namespace

QString make(const QString &password)
{
    if (password.isEmpty())
        return {};
    ensureSodium();
    const Secret secret(password);
    char out[crypto_pwhash_STRBYTES];
    // Uses the interactive limits. out receives nul-terminated text starting with kPrefix, which
    // isHash() recognises.
    if (crypto_pwhash_str_alg(out, secret.bytes.constData(), static_cast<unsigned long long>(secret.bytes.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("Not enough memory to protect the password.");
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(kPrefix));
}

bool matches(const QString &stored, const QString &typed)
{
    if (isHash(stored)) {
        ensureSodium();
        const QByteArray hash = stored.toLatin1();
        const Secret secret(typed);
        return crypto_pwhash_str_verify(hash.constData(), secret.bytes.constData(),
                                        static_cast<unsigned long long>(secret.bytes.size()))
            == 0;
    }
    // For clear text the lengths must be equal first; then the bytes are compared in a time that
    // does not depend on where they differ.
    const Secret a(stored), b(typed);
    return a.bytes.size() == b.bytes.size()
        && sodium_memcmp(a.bytes.constData(), b.bytes.constData(), size_t(a.bytes.size())) == 0;
}

} // namespace stockora::PasswordHash
