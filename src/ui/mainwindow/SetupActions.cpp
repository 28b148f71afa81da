/*
 * Carries out the setup tab's commands: the constructor wires each tab signal to a method here and
 * sets up the product link and support mail. Each path that writes a setting ends in saveConfig,
 * which writes the tab's configuration with a database folder and emits restartDue, so a new
 * setting takes effect only through a restart. The database file and server paths first check the
 * target with Schema and stop with a message, changing nothing, when it is not recognised.
 * Installing only emits installDue; the copy and the saving are left to whoever handles that
 * signal.
 */
#include "ui/mainwindow/SetupActions.h"

#include "store/Maker.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/Session.h"
#include "ui/mainwindow/SetupTab.h"

#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QWidget>

namespace stockora {

SetupActions::SetupActions(SetupTab &tab, Session &session, const Services &services, QWidget *window)
    : QObject(window)
    , m_tab(tab)
    , m_session(session)
    , m_services(services)
    , m_window(window)
{
    // Called with the default empty folder, so the session's current database path is kept.
    connect(&tab, &SetupTab::saveRequested, this, [this] { saveConfig(); });
    connect(&tab, &SetupTab::connectRequested, this, &SetupActions::connectToDatabase);
    connect(&tab, &SetupTab::serverRequested, this, &SetupActions::connectToServer);
    connect(&tab, &SetupTab::installRequested, this, &SetupActions::installDatabase);
    tab.productLink->setText(Maker::productPage());
    connect(&tab, &SetupTab::productLinkClicked, this, [this] {
        // Without a shell service the link and the support click do nothing.
        if (m_services.shell)
            m_services.shell->openUrl(QUrl(Maker::productPage()));
    });
    connect(&tab, &SetupTab::supportClicked, this, [this] {
        if (m_services.shell)
            m_services.shell->openUrl(QUrl(QStringLiteral("mailto:") + Maker::supportMail()
                                           + QStringLiteral("?subject=Vedovider A5")));
    });
}

bool SetupActions::saveConfig(const QString &newDbFolder)
{
    AppConfig cfg = m_tab.config();
    // An empty folder keeps the database the session has open; connectToDatabase passes the folder
    // of the chosen file instead.
    cfg.dbFolder = newDbFolder.isEmpty() ? m_session.dbPath() : newDbFolder;
    QString error;
    // On a write failure the error is shown and false returned, so no restart follows.
    if (!cfg.write(ProgramFolder::file(QString::fromLatin1(AppConfig::FileName)), &error)) {
        m_services.prompter->message(error);
        return false;
    }
    // Only a successful write emits restartDue.
    emit restartDue();
    return true;
}

void SetupActions::connectToDatabase()
{
    const QString path = m_services.files->openFile(QStringLiteral("Select Database"),
                                                    QStringLiteral("Database (*.mdb)|*.mdb"), m_session.dbPath());
    if (path.isEmpty())
        return;
    // Exactly "GL.mdb": a file that differs only in letter case is another file here.
    if (!path.endsWith(QLatin1String("/GL.mdb")) && !path.endsWith(QLatin1String("\\GL.mdb"))) {
        m_services.prompter->message(QStringLiteral("You must select Rivazurod database file 'GL.mdb'"),
                                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    // A file that is no database of ours would lead, after the restart, to a re-initialisation
    // that loses the company settings: refuse it here and change nothing.
    QString why;
    // Anything other than Ours, including an unreadable file, is refused with the reason Schema
    // gives.
    if (Schema::recognise(path, &why) != Schema::Recognition::Ours) {
        m_services.prompter->message(QStringLiteral("The database file %1 cannot be opened:\n%2").arg(path, why),
                                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    // Drops the six characters of "GL.mdb" and keeps the separator: "H:\Data\GL.mdb" gives
    // "H:\Data\".
    const QString folder = path.left(path.size() - 6);
    // Choosing a file is choosing the file engine: the server setting goes.
    QString error;
    // If clearing fails, the configuration is not written and no restart follows.
    if (!ServerSetting::write(QString(), &error)) {
        m_services.prompter->message(error, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    // The box shows the new folder only when the configuration was written.
    if (saveConfig(folder))
        m_tab.dbFolder->setText(folder);
}

void SetupActions::connectToServer(const QString &setting)
{
    Prompter &ask = *m_services.prompter;
    // Any problem text for the setting stops here, before the server is contacted.
    if (const QString why = ServerSetting::problem(setting); !why.isEmpty()) {
        ask.message(why, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    // An empty setting skips the check and goes straight to writing the empty server setting, then
    // saving.
    if (!setting.isEmpty()) {
        // Nothing changes before the server is known to hold our database (or an empty one
        // the operator agrees to lay out): a wrong setting would stop the next start.
        const QString target = Database::serverTarget(setting);
        QString why;
        switch (Schema::recogniseServer(target, &why)) {
        case Schema::Recognition::Ours:
            break;
        // An empty server database is laid out only on an explicit Yes; No is the default, and a
        // refusal or a creation failure leaves every setting as it was.
        case Schema::Recognition::Missing: {
            if (ask.message(why + QStringLiteral("\nDo you want to initialize the Database on the server now?"),
                            Prompter::Buttons::YesNo, Prompter::Icon::Question, {}, Prompter::Answer::No)
                != Prompter::Answer::Yes)
                return;
            QString error;
            if (!Schema::createServerSchema(target, &error)) {
                ask.message(error, Prompter::Buttons::Ok, Prompter::Icon::Critical);
                return;
            }
            break;
        }
        // Every other recognition result is refused with its reason and nothing is written.
        default:
            ask.message(why + QStringLiteral("\nThe workstation stays on its current database."), Prompter::Buttons::Ok,
                        Prompter::Icon::Critical);
            return;
        }
    }
    QString error;
    if (!ServerSetting::write(setting, &error)) {
        ask.message(error, Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    saveConfig();
}

void SetupActions::installDatabase()
{
    // A non-empty reason from the database means no file copy is possible, so no path is asked
    // for.
    if (const QString why = m_session.database().whyNoFileCopy(); !why.isEmpty()) {
        m_services.prompter->message(why, Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    const QString answer = m_services.prompter->input(
        QStringLiteral("Type the full path to install Rivazurod database.") + QLatin1Char('\n')
            + QStringLiteral("i.e.: \\\\serverX\\folderX\\") + QLatin1Char('\n')
            + QStringLiteral("or: H:\\My Folder\\Data Folder\\"),
        QStringLiteral("Database Install"), {}, m_window->pos());
    // A blank or whitespace-only answer cancels.
    if (answer.trimmed().isEmpty())
        return;
    // The trailing separator lets "GL.mdb" be appended directly to form the target file.
    const QString folder = withTrailingSeparator(answer.trimmed());
    // An unset hook counts as unavailable; this is checked only after the operator has typed the
    // path.
    if (!installAvailable || !installAvailable()) {
        m_services.prompter->message(QStringLiteral("Installing the database in another folder is not available yet."),
                                     Prompter::Buttons::Ok, Prompter::Icon::Information);
        return;
    }
    // The copy comes first: "Rivazurod.ini" names the new folder only once it holds the
    // database (the installer saves the configuration with it and restarts).
    emit installDue(m_session.databaseFile(), folder + QStringLiteral("GL.mdb"), folder);
}

} // namespace stockora
