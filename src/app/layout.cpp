// Lays out a ready program folder: the empty database "GL.mdb" (with the login running this as
// its first user), "Rivazurod.ini" naming that folder as the database folder, and "tax.ini". Files already present are kept as they are,
// so running it again never replaces a database in use. The manual "HELP.html" is the
// program's own and is always brought up to date. With --sample, the database the folder works
// on (the file, or the server its setting names) is filled with the sample shop, when it holds
// no items yet.
#include "maintenance/SampleShop.h"
#include "maintenance/Users.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cstdio>

using namespace stockora;

namespace {

// The sample shop in the database this folder works on. A server database that holds no
// tables yet is laid out first, as the program's own first start would.
bool fillSample()
{
    const QString target = databaseTarget(ProgramFolder::path());
    QString error;
    try {
        bool fresh = false;
        if (Database::isServerTarget(target) && Schema::recogniseServer(target, &error) != Schema::Recognition::Ours) {
            if (!Schema::createServerSchema(target, &error)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(Database::displayTarget(target)), qPrintable(error));
                return false;
            }
            fresh = true;
        }
        Database d;
        d.open(target);
        if (fresh && !loginName().isEmpty())
            Users::add(d, loginName(), loginName(), QString());
        // The sample's own moves say who laid it out, and where.
        d.setStockMoveOrigin(loginName(), QSysInfo::machineHostName());
        SampleShop::Counts made;
        if (!SampleShop::fill(d, QDate::currentDate(), ProgramFolder::path(), &made, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        std::printf("Sample shop: %d items (%d below their low level, %d with a picture), %d vendors, %d customers, "
                    "%d purchase orders, %d sale orders, %d products, %d bench register lines.\n",
                    made.items, made.belowLowLevel, made.pictures, made.vendors, made.customers, made.purchaseOrders,
                    made.saleOrders, made.products, made.benchLines);
        return true;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(Database::displayTarget(target)), qPrintable(e.text()));
        return false;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool sample = args.removeAll(QStringLiteral("--sample")) > 0;
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: stockora-layout [--sample] PROGRAM_FOLDER\n");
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
    // The manual's pictures, beside it as its pages name them.
    const QString tour = ProgramFolder::file(QStringLiteral("tour"));
    QDir().mkpath(tour);
    for (const QString &name : QDir(QStringLiteral(":/docs/tour")).entryList(QDir::Files)) {
        const QString file = QDir(tour).filePath(name);
        QFile::remove(file);
        if (!QFile::copy(QStringLiteral(":/docs/tour/") + name, file)) {
            std::fprintf(stderr, "%s: could not be written\n", qPrintable(file));
            return 1;
        }
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    if (sample && !fillSample())
        return 1;
    std::printf("Program folder ready: %s\n", qPrintable(ProgramFolder::path()));
    return 0;
}
