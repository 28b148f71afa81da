// The maker's side of the software update.
//
//   stockora-sign-release keygen SECRET-KEY-FILE
//       Makes a new Ed25519 key pair: the secret key goes into SECRET-KEY-FILE (readable by its
//       owner only; an existing file is never replaced) and the public key is printed, to be
//       built into the program with -DSTOCKORA_UPDATE_PUBLIC_KEY=<hex>.
//   stockora-sign-release sign SECRET-KEY-FILE IUpdate.txt PROGRAM
//       Signs the release: the manifest's bytes (its version and news) and the program file's
//       together. Writes "IUpdate.txt.sig" beside the manifest and prints what the update site
//       must hold.
//   stockora-sign-release verify PUBLIC-KEY-HEX IUpdate.txt PROGRAM
//       Checks a release as an installed program would, before it is put on the site.
#include "maintenance/Update.h"

#include <sodium.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

using namespace stockora;

namespace {

// Prints the message after the tool's name on stderr and returns 1, so every caller can return it
// as the exit status.
int fail(const QString &text)
{
    std::fprintf(stderr, "stockora-sign-release: %s\n", qPrintable(text));
    return 1;
}

// Reads the whole file into bytes. If the file cannot be opened, error becomes "path: reason",
// bytes are left unchanged, and false is returned. An empty file still counts as success.
bool readFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    *bytes = f.readAll();
    return true;
}

int keygen(const QString &secretFile)
{
    // This check gives a clear message. The NewOnly open below also fails if the file shows up
    // between the check and the open.
    if (QFileInfo::exists(secretFile))
        return fail(QStringLiteral("%1 already exists; a key is never replaced (the programs built with its public key "
                                   "would accept no release signed with a new one).").arg(secretFile));
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0'), secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()), reinterpret_cast<unsigned char *>(secretKey.data()));
    QFile out(secretFile);
    // Readable by its owner only, from the moment it exists.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(QStringLiteral("%1: %2").arg(secretFile, out.errorString()));
    // The key is stored as hex plus a newline; sign trims that newline off. The raw key bytes are
    // wiped straight away, so only this text copy stays in memory.
    const QByteArray text = secretKey.toHex() + "\n";
    sodium_memzero(secretKey.data(), size_t(secretKey.size()));
    if (out.write(text) != text.size() || !out.flush())
        return fail(QStringLiteral("%1: %2").arg(secretFile, out.errorString()));
    out.close();
    std::printf("Secret key written to %s: keep it off the update site and out of the sources.\n"
                "Public key (build it into the program):\n"
                "  cmake -DSTOCKORA_UPDATE_PUBLIC_KEY=%s ...\n",
                qPrintable(secretFile), publicKey.toHex().constData());
    return 0;
}

int sign(const QString &secretFile, const QString &manifestFile, const QString &programFile)
{
    QByteArray secretText, manifest, program;
    QString error;
    // The reads stop at the first failure, so error holds the message of the first file that could
    // not be read.
    if (!readFile(secretFile, &secretText, &error) || !readFile(manifestFile, &manifest, &error)
        || !readFile(programFile, &program, &error))
        return fail(error);
    // Anything that does not decode to exactly the secret-key length is refused. For example, a
    // public key file decodes to 32 bytes, not 64.
    QByteArray secretKey = QByteArray::fromHex(secretText.trimmed());
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return fail(QStringLiteral("%1 is not a secret key made by \"keygen\".").arg(secretFile));
    const Update::Manifest m = Update::parseManifest(manifest);
    // The manifest must parse before it is signed; unreadable holds the parser's reason.
    if (!m.unreadable.isEmpty())
        return fail(QStringLiteral("%1 cannot be read as an update manifest: %2.").arg(manifestFile, m.unreadable));
    // Only a warning: signing goes on either way, because a release for another kind of machine is
    // still valid.
    if (!Update::runsHere(program))
        std::fprintf(stderr, "stockora-sign-release: note: %s is no program for this machine's kind; installed programs "
                             "of another kind refuse it as well.\n", qPrintable(programFile));
    // The statement covers the manifest and program bytes together. An empty result means signing
    // failed, which the write check below catches.
    const QByteArray statement = Update::signRelease(manifest, program, secretKey);
    sodium_memzero(secretKey.data(), size_t(secretKey.size()));
    const QString sigFile = manifestFile + QStringLiteral(".sig");
    // QSaveFile replaces the file only on commit, so a failed write leaves any earlier .sig as it
    // was.
    QSaveFile out(sigFile);
    if (statement.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(statement) != statement.size() || !out.commit())
        return fail(QStringLiteral("%1 cannot be written: %2").arg(sigFile, out.errorString()));
    // The site paths come from Update, so the files are uploaded to the same places installed
    // programs download them from.
    std::printf("Release %s signed. The update site must hold, exactly as signed:\n"
                "  %s  <- %s\n  %s  <- %s\n  %s  <- %s\n",
                qPrintable(m.version), qPrintable(Update::manifestPath()), qPrintable(manifestFile),
                qPrintable(Update::releaseSignaturePath()), qPrintable(sigFile), qPrintable(Update::programPath()),
                qPrintable(programFile));
    return 0;
}

int verify(const QString &publicHex, const QString &manifestFile, const QString &programFile)
{
    QByteArray manifest, program, statement;
    QString error;
    if (!readFile(manifestFile, &manifest, &error) || !readFile(programFile, &program, &error)
        || !readFile(manifestFile + QStringLiteral(".sig"), &statement, &error))
        return fail(error);
    // Does the installed program's first check: an empty hash means the statement does not verify
    // for this manifest and public key.
    const QByteArray hash = Update::verifiedProgramHash(manifest, statement, QByteArray::fromHex(publicHex.toLatin1()));
    if (hash.isEmpty())
        return fail(QStringLiteral("the signature does not belong to this manifest and this key."));
    // The second check: the signature vouches only for the hash, so the program file must hash to
    // that same value.
    if (hash != Update::sha256(program))
        return fail(QStringLiteral("%1 is not the program signed with this manifest.").arg(programFile));
    std::printf("The release verifies.\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // libsodium has to be set up before keygen, sign or verify call it; a negative result means
    // that failed.
    if (sodium_init() < 0)
        return fail(QStringLiteral("libsodium cannot be initialised."));
    // A command must be given with exactly its argument count; anything else prints the usage and
    // exits with 2, which keeps it apart from the 1 for a failed command.
    if (args.size() == 2 && args[0] == QLatin1String("keygen"))
        return keygen(args[1]);
    if (args.size() == 4 && args[0] == QLatin1String("sign"))
        return sign(args[1], args[2], args[3]);
    if (args.size() == 4 && args[0] == QLatin1String("verify"))
        return verify(args[1], args[2], args[3]);
    std::fprintf(stderr, "usage: stockora-sign-release keygen SECRET-KEY-FILE\n"
                         "       stockora-sign-release sign SECRET-KEY-FILE IUpdate.txt PROGRAM\n"
                         "       stockora-sign-release verify PUBLIC-KEY-HEX IUpdate.txt PROGRAM\n");
    return 2;
}
