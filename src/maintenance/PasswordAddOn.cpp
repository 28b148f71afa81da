/*
 * Locates the add-on in the program folder, starts it only when it can be read, deletes it on
 * request, and names its help page.
 */
#include "maintenance/PasswordAddOn.h"

#include "store/Maker.h"
#include "store/ProgramFolder.h"
#include "store/Seams.h"

#include <QFile>

namespace stockora::PasswordAddOn {

QString path()
{
    return ProgramFolder::file(QStringLiteral("Forgot Password.dll"));
}

bool present()
{
    QFile file(path());
    // Being able to open the file for reading counts, not merely its existence.
    return file.open(QIODevice::ReadOnly);
}

bool start(Shell &shell)
{
    return present() && shell.startProgram(path());
}

bool remove(QString *error)
{
    QFile file(path());
    // A file that is already missing counts as removed.
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QString helpPage()
{
    return Maker::productPage() + QStringLiteral("forgot-password.html");
}

} // namespace stockora::PasswordAddOn
