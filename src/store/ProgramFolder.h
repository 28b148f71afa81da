#pragma once
#include <QString>
#include <QStringList>

namespace stockora {

// The folder that holds the program's own files: the folder of the executable, unless
// "--home DIR" on the command line or the environment variable RIVAZUROD_HOME names another.
namespace ProgramFolder {

// Decides the folder once at start-up from the command line and the environment.
void initialise(const QStringList &arguments);
// Sets it directly (tests).
void set(const QString &folder);
// The folder, ending with the platform's separator.
QString path();
QString file(const QString &name);

} // namespace ProgramFolder

// Folder texts end with a separator; readers accept both '\' and '/'.
QString withTrailingSeparator(const QString &folder);
bool endsWithSeparator(const QString &folder);
// Turns '\' into the platform's separator so folders written on another desk still open.
QString toNativeFolder(const QString &folder);

} // namespace stockora
