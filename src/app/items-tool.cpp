// Items, customers and vendors to and from CSV without a window, for scripts:
//   stockora-items import FILE.csv --home DIR [--update] [--customers | --vendors]
//   stockora-items export FILE.csv --home DIR [--customers | --vendors]
// The same reader and writer as the menu's commands. Exit status 0 when done, 1 when refused
// (the row is named on standard error, and nothing was written), 2 for a wrong command line.
#include "maintenance/CsvTransfer.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>
#include <cstdio>

using namespace stockora;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: stockora-items import FILE.csv --home DIR [--update] [--customers | --vendors]\n"
                         "       stockora-items export FILE.csv --home DIR [--customers | --vendors]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Rivazurod"));
    QCoreApplication::setOrganizationName(QStringLiteral("Rivazurod"));
    QStringList args = app.arguments().mid(1);
    QString home;
    bool update = false;
    CsvTransfer::Table table = CsvTransfer::Table::Items;
    QStringList plain;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--home") && i + 1 < args.size())
            home = args.at(++i);
        else if (a == QLatin1String("--update"))
            update = true;
        else if (a == QLatin1String("--customers"))
            table = CsvTransfer::Table::Customers;
        else if (a == QLatin1String("--vendors"))
            table = CsvTransfer::Table::Vendors;
        else if (a.startsWith(QLatin1String("--")))
            return usage();
        else
            plain << a;
    }
    if (home.isEmpty())
        home = qEnvironmentVariable("RIVAZUROD_HOME");
    if (plain.size() != 2 || home.isEmpty() || (plain[0] != QLatin1String("import") && plain[0] != QLatin1String("export"))
        || (update && plain[0] == QLatin1String("export")))
        return usage();
    const bool importing = plain[0] == QLatin1String("import");

    ProgramFolder::set(home);
    AppConfig config;
    QString error;
    if (!config.read(ProgramFolder::file(QString::fromLatin1(AppConfig::FileName)), &error)) {
        std::fprintf(stderr, "stockora-items: %s\n", qPrintable(error));
        return 1;
    }
    const QString target = databaseTarget(config.dbFolder);
    const Schema::Recognition known = Database::isServerTarget(target) ? Schema::recogniseServer(target, &error)
                                                                       : Schema::recognise(target, &error);
    if (known != Schema::Recognition::Ours) {
        std::fprintf(stderr, "stockora-items: %s: %s\n", qPrintable(Database::displayTarget(target)),
                     qPrintable(error.isEmpty() ? QStringLiteral("not a database of this program") : error));
        return 1;
    }
    Database db;
    try {
        db.open(target);
        // The stock history says who changed the stock, and where, as the program's does.
        db.setStockMoveOrigin(loginName(), QSysInfo::machineHostName());
    } catch (const DbError &e) {
        std::fprintf(stderr, "stockora-items: %s\n", qPrintable(e.text()));
        return 1;
    }
    const QString file = plain[1];
    const CsvTransfer::Outcome out
        = importing ? CsvTransfer::importFile(db, file, table, update ? CsvTransfer::Existing::Update : CsvTransfer::Existing::Skip)
                    : CsvTransfer::exportFile(db, file, table);
    std::fprintf(out.ok ? stdout : stderr, "%s%s\n", out.ok ? "" : "stockora-items: ", qPrintable(out.message));
    return out.ok ? 0 : 1;
}
