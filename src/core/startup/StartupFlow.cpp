/*
 * Decides at startup whether the main window can load the company database, and repairs the
 * settings file when it cannot. checkDatabase reads the database folder from the settings file and
 * tests GL.mdb there with canOpenDatabase. A missing folder leads to initialisation; a failing one
 * offers to point the settings at the program folder's own copy. initialise keeps asking for a
 * folder until one holds a GL.mdb that opens, then writes fresh settings. Each path ends in an
 * Outcome for the caller to act on.
 */
#include "core/startup/StartupFlow.h"

#include "core/Database.h"
#include "core/ProgramFolder.h"
#include "core/Settings.h"
#include "core/ValueFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace stockora {

namespace {
const QString kDbFile = QStringLiteral("GL.mdb");
}

bool StartupFlow::canOpenDatabase(const QString &file, QString *error)
{
    try {
        Database db;
        db.open(file, 2000);
        // The file counts as a database only when all six tables are present; the first missing
        // one is named in the error.
        for (const char *table : {"Parts", "Init", "Category", "Location", "Vendors", "Orders"}) {
            if (!db.hasTable(QLatin1String(table))) {
                if (error)
                    *error = QStringLiteral("The file %1 is not a Stockora database: the table %2 is missing.")
                                 .arg(file, QLatin1String(table));
                return false;
            }
        }
        return true;
    } catch (const DbError &e) {
        if (error)
            *error = e.text();
        return false;
    }
}

QString StartupFlow::defaultBackupFolder()
{
    return withTrailingSeparator(QDir::homePath());
}

bool StartupFlow::writeInitialConfig(const QString &dbFolder, QString *error)
{
    const AppConfig cfg = AppConfig::initial(dbFolder, defaultBackupFolder());
    return cfg.write(ProgramFolder::file(QString::fromLatin1(AppConfig::FileName)), error, false);
}

bool StartupFlow::switchToLocalDatabase(QString *error)
{
    const QString ini = ProgramFolder::file(QString::fromLatin1(AppConfig::FileName));
    const QString tmp = ProgramFolder::file(QStringLiteral("Rivazurod.tmp"));
    QString content;
    QStringList values;
    // An unreadable or empty settings file still yields a one-value list, so values[0] can be set.
    if (ValueFile::read(ini, &content))
        values = ValueFile::parse(content);
    if (values.isEmpty())
        values << QString();
    // Only the first value, the database folder, changes; the other values are written back as
    // read.
    values[0] = ProgramFolder::path();
    QStringList lines;
    for (const QString &v : values)
        lines << ValueFile::quoted(v);
    // The new text goes to a temporary file first, so a failed write leaves the old settings file
    // in place.
    QFile::remove(tmp);
    if (!ValueFile::write(tmp, lines, error))
        return false;
    // QFile::rename does not replace an existing target, so the old file is removed first; if the
    // rename still fails, the new settings stay in the temporary file.
    QFile::remove(ini);
    if (!QFile::rename(tmp, ini)) {
        if (error)
            *error = QStringLiteral("Could not rename %1 to %2.").arg(tmp, ini);
        return false;
    }
    return true;
}

StartupFlow::Outcome StartupFlow::checkDatabase()
{
    Prompter &ask = *m_services.prompter;
    const QString ini = ProgramFolder::file(QString::fromLatin1(AppConfig::FileName));
    // A missing settings file is a fresh installation: its empty folder leads to initialisation.
    const QString folder = AppConfig::readDbFolder(ini).value_or(QString());
    QString why;
    if (!folder.isEmpty() && canOpenDatabase(toNativeFolder(folder) + kDbFile, &why))
        return Outcome::LoadMain;

    // Only a missing folder is a fresh installation; a short one ("/db/") is a folder like any
    // other, and initialising it would overwrite the company settings.
    if (folder.isEmpty()) {
        ask.message(QStringLiteral("Click the button OK to initialize the Database."));
        return Outcome::Initialise;
    }

    // Reached only when a folder is set but its GL.mdb cannot be opened.
    ask.message(QStringLiteral("Database error! Verify that your Network is working correctly.") + QLatin1Char('\n')
                    + QStringLiteral("The path: ") + folder
                    + QStringLiteral(" is invalid or database not found or database error"),
                Prompter::Buttons::Ok, Prompter::Icon::Critical);
    const auto answer = ask.message(
        QStringLiteral("Do you want to connect your local database and try to fix this problem?\n"
                       "Warning: Your new configuration will be saved.\n"
                       "To connect your network drive, you will need to follow procedure in the help file.\n"
                       "If you are not sure, click to button NO, close application and contact your network administrator to support."),
        Prompter::Buttons::YesNo, Prompter::Icon::Question,
        QStringLiteral("DO NOT EXECUTE IF YOUR NETWORK IS TEMPORARY OFF-PLEASE CONTACT YOUR ADMINISTRATOR"),
        Prompter::Answer::No);
    // Any answer other than Yes leaves the settings untouched and keeps the splash shown.
    if (answer != Prompter::Answer::Yes)
        return Outcome::StayOnSplash;

    if (!switchToLocalDatabase(&why)) {
        ask.message(why, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return Outcome::Quit;
    }
    // The settings now point at the program folder, so it must hold GL.mdb; only its presence is
    // checked here.
    if (!QFileInfo::exists(ProgramFolder::file(kDbFile))) {
        ask.message(QStringLiteral("Your local database is not found. You must reinstall Rivazurod"),
                    Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return Outcome::Quit;
    }
    return Outcome::LoadMain;
}

StartupFlow::Outcome StartupFlow::initialise(const QString &currentFolder)
{
    Prompter &ask = *m_services.prompter;
    QString folder = withTrailingSeparator(QDir::toNativeSeparators(currentFolder));
    // Only "GL.mdb" spelled exactly so counts, and it must open as our database.
    auto problem = [](const QString &f) -> QString {
        // The comparison is case-sensitive, so a file named "gl.mdb" does not count.
        if (!QDir(f).entryList({QStringLiteral("*.mdb")}, QDir::Files).contains(kDbFile))
            return QStringLiteral("No database file \"GL.mdb\" was found in %1.").arg(f);
        QString why;
        if (!canOpenDatabase(f + kDbFile, &why))
            return QStringLiteral("The database file %1 cannot be opened:\n%2").arg(f + kDbFile, why);
        return {};
    };
    // Writing a folder without a usable database would only bring the operator back here
    // after the main window fails to open it; let them point at the right folder or stop.
    for (QString why = problem(folder); !why.isEmpty(); why = problem(folder)) {
        const auto answer = ask.message(
            why + QStringLiteral("\nDo you want to choose the folder that holds it?\n"
                                 "Click No to end the program."),
            Prompter::Buttons::YesNo, Prompter::Icon::Question, {}, Prompter::Answer::Yes);
        if (answer != Prompter::Answer::Yes)
            return Outcome::Quit;
        const QString chosen = m_services.files->chooseFolder(QStringLiteral("Select the folder of \"GL.mdb\""), folder);
        // Cancelling the folder choice also ends the program.
        if (chosen.isEmpty())
            return Outcome::Quit;
        // A chosen folder gets the same native separators and trailing separator as the first one
        // before it is checked again.
        folder = withTrailingSeparator(QDir::toNativeSeparators(chosen));
    }
    QString error;
    // Reached only with a folder that passed the check; a failed write is shown and ends the
    // program.
    if (!writeInitialConfig(folder, &error)) {
        ask.message(error, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return Outcome::Quit;
    }
    return Outcome::LoadMain;
}

} // namespace stockora
