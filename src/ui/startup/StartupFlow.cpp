#include "ui/startup/StartupFlow.h"

#include "store/Schema.h"

#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Settings.h"
#include "store/ValueFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace stockora {

namespace {
const QString kDbFile = QStringLiteral("GL.mdb");
}

bool StartupFlow::canOpenDatabase(const QString &file, QString *error)
{
    return Schema::recognise(file, error) == Schema::Recognition::Ours;
}

bool StartupFlow::switchToLocalDatabase(QString *error)
{
    const QString ini = ProgramFolder::file(QString::fromLatin1(AppConfig::FileName));
    const QString tmp = ProgramFolder::file(QStringLiteral("Rivazurod.tmp"));
    QString content;
    QStringList values;
    if (ValueFile::read(ini, &content))
        values = ValueFile::parse(content);
    if (values.isEmpty())
        values << QString();
    values[0] = ProgramFolder::path();
    QStringList lines;
    for (const QString &v : values)
        lines << ValueFile::quoted(v);
    QFile::remove(tmp);
    if (!ValueFile::write(tmp, lines, error))
        return false;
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
    // One that is there but cannot be read is said so, and left for the operator to mend:
    // initialising would overwrite the company settings it holds.
    if (QFileInfo::exists(ini)) {
        QString content, unreadable;
        if (ValueFile::read(ini, &content, &unreadable)) {
            for (const QString &value : ValueFile::parse(content))
                if (value.size() > ValueFile::MaxValueLength)
                    unreadable = QStringLiteral("%1 is damaged: it holds a value longer than %2 characters.")
                                     .arg(ini)
                                     .arg(ValueFile::MaxValueLength);
        }
        if (!unreadable.isEmpty()) {
            ask.message(unreadable + QStringLiteral("\nCorrect or remove the file, then start the program again."),
                        Prompter::Buttons::Ok, Prompter::Icon::Critical);
            return Outcome::Quit;
        }
    }
    const QString folder = AppConfig::readDbFolder(ini).value_or(QString());
    QString why;
    const QString server = ServerSetting::read(&why);
    if (!why.isEmpty()) {
        ask.message(why + QStringLiteral("\nCorrect or remove the file, then start the program again."), Prompter::Buttons::Ok,
                    Prompter::Icon::Critical);
        return Outcome::Quit;
    }
    if (!server.isEmpty())
        return checkServer(Database::serverTarget(server), folder);
    if (!folder.isEmpty()) {
        // A database that another workstation keeps locked is there: it is waited for (the
        // busy timeout) and then offered again, never taken for a missing one.
        for (;;) {
            const auto found = Schema::recognise(toNativeFolder(folder) + kDbFile, &why);
            if (found == Schema::Recognition::Ours)
                return Outcome::LoadMain;
            if (found != Schema::Recognition::Busy)
                break;
            if (ask.message(why + QStringLiteral("\nClick Retry to try again, or Cancel to end the program."),
                            Prompter::Buttons::RetryCancel, Prompter::Icon::Warning, {}, Prompter::Answer::Retry)
                != Prompter::Answer::Retry)
                return Outcome::Quit;
        }
    }

    // Only a missing folder is a fresh installation; a short one ("/db/") is a folder like any
    // other, and initialising it would overwrite the company settings.
    if (folder.isEmpty()) {
        ask.message(QStringLiteral("Click the button OK to initialize the Database."));
        return Outcome::Initialise;
    }

    // The reason in words follows the usual text: "not found" is said only of a missing file.
    ask.message(QStringLiteral("Database error! Verify that your Network is working correctly.") + QLatin1Char('\n')
                    + QStringLiteral("The path: ") + folder
                    + QStringLiteral(" is invalid or database not found or database error") + QStringLiteral("\n\n") + why,
                Prompter::Buttons::Ok, Prompter::Icon::Critical);
    const auto answer = ask.message(
        QStringLiteral("Do you want to connect your local database and try to fix this problem?\n"
                       "Warning: Your new configuration will be saved.\n"
                       "To connect your network drive, you will need to follow procedure in the help file.\n"
                       "If you are not sure, click to button NO, close application and contact your network administrator to support."),
        Prompter::Buttons::YesNo, Prompter::Icon::Question,
        QStringLiteral("DO NOT EXECUTE IF YOUR NETWORK IS TEMPORARY OFF-PLEASE CONTACT YOUR ADMINISTRATOR"),
        Prompter::Answer::No);
    if (answer != Prompter::Answer::Yes)
        return Outcome::StayOnSplash;

    if (!switchToLocalDatabase(&why)) {
        ask.message(why, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return Outcome::Quit;
    }
    if (!QFileInfo::exists(ProgramFolder::file(kDbFile))) {
        ask.message(QStringLiteral("Your local database is not found. You must reinstall Rivazurod"),
                    Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return Outcome::Quit;
    }
    return Outcome::LoadMain;
}

StartupFlow::Outcome StartupFlow::checkServer(const QString &target, const QString &folder)
{
    Prompter &ask = *m_services.prompter;
    for (;;) {
        QString why;
        switch (Schema::recogniseServer(target, &why)) {
        case Schema::Recognition::Ours:
            // A workstation set up for the server alone still needs its settings file: the
            // program folder holds the shared files then.
            if (folder.isEmpty() && !AppConfig::writeInitial(ProgramFolder::path(), &why)) {
                ask.message(why, Prompter::Buttons::Ok, Prompter::Icon::Critical);
                return Outcome::Quit;
            }
            return Outcome::LoadMain;
        case Schema::Recognition::Busy:
            // Unreachable: waited for and offered again, never taken for an empty database.
            if (ask.message(why + QStringLiteral("\nClick Retry to try again, or Cancel to end the program."),
                            Prompter::Buttons::RetryCancel, Prompter::Icon::Warning, {}, Prompter::Answer::Retry)
                != Prompter::Answer::Retry)
                return Outcome::Quit;
            continue;
        case Schema::Recognition::Missing: {
            // Only an empty database is laid out, and only when the operator says so.
            if (ask.message(why + QLatin1Char('\n') + QStringLiteral("Click the button OK to initialize the Database."),
                            Prompter::Buttons::OkCancel, Prompter::Icon::Question, {}, Prompter::Answer::Ok)
                != Prompter::Answer::Ok)
                return Outcome::Quit;
            QString error;
            if (!Schema::createServerSchema(target, &error)) {
                ask.message(error, Prompter::Buttons::Ok, Prompter::Icon::Critical);
                return Outcome::Quit;
            }
            continue;
        }
        default:
            ask.message(why + QStringLiteral("\nCorrect the server setting in \"%1\", or remove that file to work on the "
                                             "shared \"GL.mdb\" again.")
                                  .arg(QString::fromLatin1(ServerSetting::FileName)),
                        Prompter::Buttons::Ok, Prompter::Icon::Critical);
            return Outcome::Quit;
        }
    }
}

StartupFlow::Outcome StartupFlow::initialise(const QString &currentFolder)
{
    Prompter &ask = *m_services.prompter;
    QString folder = withTrailingSeparator(QDir::toNativeSeparators(currentFolder));
    // Only "GL.mdb" spelled exactly so counts, and it must open as our database.
    auto problem = [](const QString &f) -> QString {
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
        if (chosen.isEmpty())
            return Outcome::Quit;
        folder = withTrailingSeparator(QDir::toNativeSeparators(chosen));
    }
    QString error;
    if (!AppConfig::writeInitial(folder, &error)) {
        ask.message(error, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return Outcome::Quit;
    }
    return Outcome::LoadMain;
}

} // namespace stockora
