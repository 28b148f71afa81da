#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's update from the maker's update site: the manifest, the version comparison, the
// proof that a downloaded program file comes from the maker and runs here, and the swap of the
// program files in the program folder.
namespace stockora::Update {

// Paths on the update site.
inline QString manifestPath() { return QStringLiteral("/Rivazurod/IUpdate.txt"); }
QString programPath();          // "/Download/" + the downloaded file's name
QString releaseSignaturePath(); // the maker's signed statement beside the manifest

// The update site (a per-user setting; the maker's site when none is set).
QString site();
void setSite(const QString &url);
inline QString siteSettingKey() { return QStringLiteral("Update site"); }

// The program file and its companions in the program folder: "Rivazurod" (".exe" on Windows),
// ".upd" downloaded, ".old" replaced by the last update, ".new" put aside by a restore, ".rdy"
// while restoring.
QString programFile();
QString companion(const QString &suffix);

// Installed by the package manager (a file "packaged" beside the program): updates come through
// it, and the program's file is not ours to replace.
bool installedByPackage();
// Where that file is looked for (tests point it elsewhere; empty: beside the program).
void setPackageMarker(const QString &path);
QString packageManagerText();

struct Manifest {
    QString version;       // value 2, with dots
    QString hostPort;      // value 4, kept as it stands
    QStringList whatsNew;  // values 6 and on
    // Empty when the manifest reads as one: text lines of values whose version is whole
    // numbers with dots; else why it does not (random bytes, a page of the site, "5.1 beta").
    QString unreadable;
};
Manifest parseManifest(const QByteArray &bytes);

// This program's version as dotted text (major.minor.revision).
QString ownVersion();
// The manifest's version is newer than the program's, number by number (5.0.10 is newer than
// 5.0.9; missing numbers count as 0). A version that is no dotted number is never newer.
bool isNewer(const QString &manifestVersion, const QString &own = ownVersion());

// The key the maker signs releases with, built into the program.
QByteArray builtInPublicKey();
// The signature is the maker's detached Ed25519 signature of exactly these bytes.
bool signatureValid(const QByteArray &file, const QByteArray &signature, const QByteArray &publicKey);

// A release is the manifest and the program file together: the maker signs one statement
// that names the manifest's bytes (its version and news) and the program's bytes by their
// SHA-256, so neither can be swapped for another release's (an older program under a newer
// version number, news that were never written). The statement's file on the site holds the
// program's hash and the signature, each as a line "name hex".
QByteArray sha256(const QByteArray &bytes);
QByteArray releaseStatement(const QByteArray &manifest, const QByteArray &programSha256);
// The signature file for a release, made with the maker's secret key (Ed25519, 64 bytes).
QByteArray signRelease(const QByteArray &manifest, const QByteArray &program, const QByteArray &secretKey);
// The program's SHA-256 that the maker signed together with this manifest; empty when the
// file is not a signature of this manifest by the key.
QByteArray verifiedProgramHash(const QByteArray &manifest, const QByteArray &signatureFile, const QByteArray &publicKey);
// The bytes are a program file for this platform (on Linux: an ELF executable of this
// machine's kind).
bool runsHere(const QByteArray &file);

// Puts the downloaded ".upd" in place of the program file, which becomes ".old" (an earlier
// ".old" goes). False, with the reason, when a step fails; the program file is then back.
bool swapIn(QString *error);
// Puts ".old" back as the program file; the updated file becomes ".new". False, with the
// reason, when a step fails; the files are then as they were.
bool restorePrevious(QString *error);

} // namespace stockora::Update
