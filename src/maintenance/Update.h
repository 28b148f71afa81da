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
QString programPath();   // "/Download/" + the downloaded file's name
QString signaturePath(); // the program's detached signature beside it

// The update site (a per-user setting; the maker's site when none is set).
QString site();
void setSite(const QString &url);
inline QString siteSettingKey() { return QStringLiteral("Update site"); }

// The program file and its companions in the program folder: "Rivazurod" (".exe" on Windows),
// ".upd" downloaded, ".old" replaced by the last update, ".new" put aside by a restore, ".rdy"
// while restoring.
QString programFile();
QString companion(const QString &suffix);

struct Manifest {
    QString version;       // value 2, with dots
    QString hostPort;      // value 4, kept as it stands
    QStringList whatsNew;  // values 6 and on
};
Manifest parseManifest(const QByteArray &bytes);

// This program's version as dotted text (major.minor.revision).
QString ownVersion();
// The manifest's version is newer than the program's, number by number (5.0.10 is newer than
// 5.0.9; missing numbers count as 0). A version that is no dotted number is never newer.
bool isNewer(const QString &manifestVersion, const QString &own = ownVersion());

// The key the maker signs program files with, built into the program.
QByteArray builtInPublicKey();
// The signature is the maker's detached Ed25519 signature of exactly these bytes.
bool signatureValid(const QByteArray &file, const QByteArray &signature, const QByteArray &publicKey);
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
