/*
 * Carries out the file-level steps of an update: naming the manifest, signature and program paths
 * on the update site, reading the manifest, proving that a downloaded program is the one the maker
 * signed and is an executable for this machine, and moving files in the program folder. Trust runs
 * as a chain: verifiedProgramHash checks the Ed25519 signature over releaseStatement, which ties
 * the manifest's bytes to a program SHA-256, and the caller then compares the downloaded program's
 * hash with it. swapIn and restorePrevious work only by renames among the program file and its
 * companions, undoing earlier renames when a later one fails. The package marker path lives in one
 * function-local static shared by setPackageMarker and installedByPackage.
 */
#include "maintenance/Update.h"

#include "store/Maker.h"
#include "store/ProgramFolder.h"
#include "store/Settings.h"
#include "store/ValueFile.h"

#include <sodium.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVersionNumber>

#ifndef STOCKORA_UPDATE_PUBLIC_KEY
#error "STOCKORA_UPDATE_PUBLIC_KEY: the maker's update signing key (hex) must be built in"
#endif

namespace stockora::Update {

namespace {

QString baseName()
{
    return QStringLiteral("Rivazurod");
}

// A null suffix stands for the program file itself, which is why swapIn and restorePrevious pass
// {} for it; any other suffix names a companion. When the source is missing, the reason says so
// instead of giving QFile's error text.
bool renameFile(const QString &fromSuffix, const QString &toSuffix, QString *error)
{
    const QString from = fromSuffix.isNull() ? programFile() : companion(fromSuffix);
    const QString to = toSuffix.isNull() ? programFile() : companion(toSuffix);
    QFile file(from);
    if (file.rename(to))
        return true;
    if (error)
        *error = QStringLiteral("The file %1 cannot be renamed to %2: %3")
                     .arg(QFileInfo(from).fileName(), QFileInfo(to).fileName(),
                          QFileInfo::exists(from) ? file.errorString() : QStringLiteral("it does not exist."));
    return false;
}

QByteArray fromHex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

} // namespace

QString programPath()
{
    return QStringLiteral("/Download/") + baseName() + QStringLiteral(".upd");
}

QString releaseSignaturePath()
{
    return manifestPath() + QStringLiteral(".sig");
}

QString site()
{
    // A blank or whitespace-only setting counts as none and falls back to the built-in site.
    const QString configured = UserSettings::value(siteSettingKey()).trimmed();
    return configured.isEmpty() ? QStringLiteral("http://update.stockora.example") : configured;
}

void setSite(const QString &url)
{
    UserSettings::setValue(siteSettingKey(), url);
}

QString programFile()
{
#ifdef Q_OS_WIN
    return ProgramFolder::file(baseName() + QStringLiteral(".exe"));
#else
    return ProgramFolder::file(baseName());
#endif
}

namespace {
// Empty until setPackageMarker is called; the static lives for the whole run.
QString &packageMarkerRef()
{
    static QString path;
    return path;
}
} // namespace

void setPackageMarker(const QString &path)
{
    packageMarkerRef() = path;
}

bool installedByPackage()
{
    // An empty marker path means the file "packaged" in the folder of the running executable.
    const QString marker = packageMarkerRef().isEmpty()
                               ? QCoreApplication::applicationDirPath() + QStringLiteral("/packaged")
                               : packageMarkerRef();
    return QFileInfo::exists(marker);
}

QString packageManagerText()
{
    return QStringLiteral("Stockora was installed by the package manager, and updates come through it "
                          "(apt update, then apt upgrade). Nothing was changed.");
}

QString companion(const QString &suffix)
{
    return ProgramFolder::file(baseName() + QLatin1Char('.') + suffix);
}

// Values are positional: index 1 is the version, 3 the host and port, 5 onward the news; indexes
// 0, 2 and 4 are not read. QStringList::value returns empty text for any index beyond the list, so
// a short manifest gives empty fields instead of failing.
Manifest parseManifest(const QByteArray &bytes)
{
    Manifest m;
    if (!ValueFile::isText(bytes)) {
        m.unreadable = QStringLiteral("it is not text");
        return m;
    }
    // The bytes are decoded as Latin-1, one character per byte.
    const QStringList values = ValueFile::parse(QString::fromLatin1(bytes));
    m.version = values.value(1);
    m.hostPort = values.value(3);
    m.whatsNew = values.mid(5);
    // Whole numbers of at most nine digits each: a number beyond that is damage, not a version.
    static const QRegularExpression dotted(QStringLiteral(R"(^\d{1,9}(\.\d{1,9}){0,3}$)"));
    // Examples: "5.0.10" matches; "5.1 beta" fails on the space and letters; "1.2.3.4.5" fails
    // because at most four numbers are allowed.
    if (values.size() < 2)
        m.unreadable = QStringLiteral("it holds no version");
    else if (!dotted.match(m.version.trimmed()).hasMatch())
        m.unreadable = QStringLiteral("its version \"%1\" is not a version number").arg(m.version.left(40));
    return m;
}

QString ownVersion()
{
    return Maker::versionText();
}

// The version is checked again here because callers may pass any text; surrounding whitespace is
// allowed. Example: "6" against "5.9.9" compares 6 with 5 at the first number and is newer.
bool isNewer(const QString &manifestVersion, const QString &own)
{
    static const QRegularExpression dotted(QStringLiteral(R"(^\s*\d+(\.\d+)*\s*$)"));
    if (!dotted.match(manifestVersion).hasMatch())
        return false;
    return QVersionNumber::compare(QVersionNumber::fromString(manifestVersion.trimmed()), QVersionNumber::fromString(own)) > 0;
}

QByteArray builtInPublicKey()
{
    return fromHex(STOCKORA_UPDATE_PUBLIC_KEY);
}

bool signatureValid(const QByteArray &file, const QByteArray &signature, const QByteArray &publicKey)
{
    // A signature or key of the wrong size is refused before libsodium reads its fixed number of
    // bytes from it.
    if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(file.constData()),
                                       static_cast<unsigned long long>(file.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// These are the exact bytes that get signed; signRelease and verifiedProgramHash both build them
// here, so any change to the wording or layout makes every existing signature fail.
QByteArray releaseStatement(const QByteArray &manifest, const QByteArray &programSha256)
{
    return "Stockora release\nmanifest-sha256 " + sha256(manifest).toHex() + "\nprogram-sha256 " + programSha256.toHex() + "\n";
}

QByteArray signRelease(const QByteArray &manifest, const QByteArray &program, const QByteArray &secretKey)
{
    // An empty result means the library could not start or the key is not 64 bytes.
    if (sodium_init() < 0 || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    const QByteArray hash = sha256(program);
    const QByteArray statement = releaseStatement(manifest, hash);
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(statement.constData()),
                         static_cast<unsigned long long>(statement.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    // The two lines are the format that verifiedProgramHash reads back.
    return "program-sha256 " + hash.toHex() + "\nsignature " + signature.toHex() + "\n";
}

QByteArray verifiedProgramHash(const QByteArray &manifest, const QByteArray &signatureFile, const QByteArray &publicKey)
{
    QByteArray hash, signature;
    // Lines may come in any order and may end in CR, which trimming removes; unknown lines are
    // ignored, and a name given twice keeps its last value.
    for (const QByteArray &line : signatureFile.split('\n')) {
        const QByteArray text = line.trimmed();
        if (text.startsWith("program-sha256 "))
            hash = QByteArray::fromHex(text.mid(15));
        else if (text.startsWith("signature "))
            signature = QByteArray::fromHex(text.mid(10));
    }
    // 32 bytes is the SHA-256 length. The hash read from the file counts only because the
    // signature covers a statement holding both it and this manifest's own hash.
    if (hash.size() != 32 || !signatureValid(releaseStatement(manifest, hash), signature, publicKey))
        return {};
    return hash;
}

bool runsHere(const QByteArray &file)
{
#ifdef Q_OS_WIN
    // A Windows program file: the DOS stub's message at its place and the PE header it points to.
    if (file.size() < 0x40 || !file.startsWith("MZ"))
        return false;
    // The 32-bit little-endian offset of the PE header, stored at 0x3C of the DOS header.
    const quint32 pe = quint32(quint8(file[0x3C])) | quint32(quint8(file[0x3D])) << 8 | quint32(quint8(file[0x3E])) << 16
        | quint32(quint8(file[0x3F])) << 24;
    // The offset is checked against the file size before reading there, so a corrupt offset gives
    // false, not a read past the end.
    return qsizetype(pe) + 4 <= file.size() && file.mid(qsizetype(pe), 4) == QByteArray("PE\0\0", 4)
        && file.contains("This program cannot be run in DOS mode.");
#else
    // An ELF executable (or position-independent executable) of this machine's class, byte
    // order and architecture, which this program's own file shows.
    static const QByteArray own = [] {
        // The first 20 bytes of the running executable, read once and kept for every later call.
        QFile self(QCoreApplication::applicationFilePath());
        return self.open(QIODevice::ReadOnly) ? self.read(20) : QByteArray();
    }();
    // 64 bytes covers every header field read below.
    if (file.size() < 64 || own.size() < 20 || !file.startsWith("\x7F" "ELF"))
        return false;
    // Byte 5 gives the file's byte order; 1 means little-endian.
    const bool littleEndian = file[5] == 1;
    const auto half = [&](int at) {
        return littleEndian ? quint16(quint8(file[at]) | quint8(file[at + 1]) << 8)
                            : quint16(quint8(file[at]) << 8 | quint8(file[at + 1]));
    };
    const quint16 type = half(16);
    // Byte 4 is the class, byte 5 the byte order and bytes 18–19 the machine; comparing the
    // machine bytes raw works because the byte order must already match. Type 2 is an executable,
    // 3 a position-independent one.
    return file[4] == own[4] && file[5] == own[5] && file.mid(18, 2) == own.mid(18, 2) && (type == 2 || type == 3);
#endif
}

bool swapIn(QString *error)
{
    // A leftover ".old" has to go first, or renaming the program file onto that name would fail.
    const QString old = companion(QStringLiteral("old"));
    if (QFileInfo::exists(old) && !QFile::remove(old)) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be deleted.").arg(QFileInfo(old).fileName());
        return false;
    }
    // The permissions are read now, while the program file still exists under its name.
    const QFileDevice::Permissions permissions = QFile::permissions(programFile());
    if (!renameFile({}, QStringLiteral("old"), error))
        return false;
    if (!renameFile(QStringLiteral("upd"), {}, error)) {
        // Undo: the old file goes back under the program's name.
        renameFile(QStringLiteral("old"), {}, nullptr); // the running program's file stays in place
        return false;
    }
    // The new file runs as the old one did.
    QFile::setPermissions(programFile(), permissions | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    return true;
}

bool restorePrevious(QString *error)
{
    // ".rdy" holds the earlier program while the current one moves aside, so each step that fails
    // can be undone in reverse. Example: program A with ".old" B ends as program B with ".new" A.
    if (!renameFile(QStringLiteral("old"), QStringLiteral("rdy"), error))
        return false;
    // A ".new" left by an earlier restore was updated over since: it goes.
    const QString stale = companion(QStringLiteral("new"));
    if (QFileInfo::exists(stale))
        QFile::remove(stale);
    if (!renameFile({}, QStringLiteral("new"), error)) {
        // Undo: the earlier program goes back to ".old".
        renameFile(QStringLiteral("rdy"), QStringLiteral("old"), nullptr);
        return false;
    }
    if (!renameFile(QStringLiteral("rdy"), {}, error)) {
        // Undo both steps in reverse: the current program returns, then the earlier one returns to
        // ".old".
        renameFile(QStringLiteral("new"), {}, nullptr);
        renameFile(QStringLiteral("rdy"), QStringLiteral("old"), nullptr);
        return false;
    }
    return true;
}

} // namespace stockora::Update
