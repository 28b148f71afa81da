// Lays out a ready program folder: the empty database "GL.mdb" (with the login running this as
// its first user), "Rivazurod.ini" naming that folder as the database folder, and "tax.ini". Files already present are kept as they are,
// so running it again never replaces a database in use. The manual "HELP.html" is the
// program's own and is always brought up to date.
#include "maintenance/Users.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

using namespace stockora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: stockora-layout PROGRAM_FOLDER\n");
        return 2;
    }
    QDir().mkpath(args[1]);
    ProgramFolder::set(args[1]);
    QString error;
    const QString db = ProgramFolder::file(QStringLiteral("GL.mdb"));
    if (!QFileInfo::exists(db)) {
        if (!Schema::createDatabase(db, &error)) {
            std::fprintf(stderr, "GL.mdb: %s\n", qPrintable(error));
            return 1;
        }
        // The login laying out the folder is its first user (no password), so the program it
        // starts opens ready to use; other logins add themselves in the user list.
        const QString login = loginName();
        if (!login.isEmpty()) {
            try {
                Database d;
                d.open(db);
                // The same row as the user list makes for a login that adds itself.
                Users::add(d, login, login, QString());
            } catch (const DbError &e) {
                std::fprintf(stderr, "GL.mdb: %s\n", qPrintable(e.text()));
                return 1;
            }
        }
    }
    const QString ini = ProgramFolder::file(QString::fromLatin1(AppConfig::FileName));
    if (!QFileInfo::exists(ini) && !AppConfig::writeInitial(ProgramFolder::path(), &error)) {
        std::fprintf(stderr, "Rivazurod.ini: %s\n", qPrintable(error));
        return 1;
    }
    const QString tax = ProgramFolder::file(QString::fromLatin1(TaxConfig::FileName));
    if (!QFileInfo::exists(tax) && !TaxConfig().write(tax, &error)) {
        std::fprintf(stderr, "tax.ini: %s\n", qPrintable(error));
        return 1;
    }
    const QString help = ProgramFolder::file(QStringLiteral("HELP.html"));
    QFile::remove(help);
    if (!QFile::copy(QStringLiteral(":/docs/HELP.html"), help)) {
        std::fprintf(stderr, "HELP.html: could not be written\n");
        return 1;
    }
    QFile::setPermissions(help, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::printf("Program folder ready: %s\n", qPrintable(ProgramFolder::path()));
    return 0;
}
