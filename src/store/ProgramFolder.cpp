/*
 * Keeps one process-wide program folder. initialise takes it from a --home argument, then from the
 * RIVAZUROD_HOME variable, then from the executable's folder. It is stored absolute, in native
 * separators, ending with a separator so that file() can append a name directly. path() falls back
 * to the executable's folder when nothing set it.
 */
#include "store/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace stockora {

namespace {
QString &folderRef()
{
    static QString folder;
    return folder;
}
} // namespace

bool endsWithSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
}

QString withTrailingSeparator(const QString &folder)
{
    // An empty text stays empty, so path() can still tell an unset folder from a set one.
    if (folder.isEmpty() || endsWithSeparator(folder))
        return folder;
    return folder + QDir::separator();
}

QString toNativeFolder(const QString &folder)
{
    QString out = folder;
    // Where the platform separator is a backslash, the text is returned unchanged.
    if (QDir::separator() == QLatin1Char('/'))
        out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

namespace ProgramFolder {

void initialise(const QStringList &arguments)
{
    QString folder;
    const int i = int(arguments.indexOf(QStringLiteral("--home")));
    // A trailing "--home" with no value after it is ignored, and the environment is tried next.
    if (i >= 0 && i + 1 < arguments.size())
        folder = arguments.at(i + 1);
    if (folder.isEmpty())
        folder = qEnvironmentVariable("RIVAZUROD_HOME");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    set(folder);
}

void set(const QString &folder)
{
    folderRef() = withTrailingSeparator(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath()));
}

QString path()
{
    if (folderRef().isEmpty())
        set(QCoreApplication::applicationDirPath());
    return folderRef();
}

QString file(const QString &name)
{
    return path() + name;
}

} // namespace ProgramFolder
} // namespace stockora
