/*
 * Builds the temporary program folder each test starts from and the scripted seams that answer in
 * place of the desktop. On the server engine, one template database is laid out per process and
 * each fixture copies it with CREATE DATABASE ... TEMPLATE. Each copy is dropped in the fixture's
 * destructor, and the template when the application ends. On the file engine, the schema is
 * created in the folder's GL.mdb instead. The trigger helpers write PL/pgSQL functions and
 * triggers on the server and the file engine's trigger syntax otherwise. The prompter and file
 * chooser take answers from queues and record what was asked.
 */
#include "TestSupport.h"

#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "ui/startup/StartupFlow.h"

#include "store/Database.h"
#include "store/RowView.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace stockora::test {

bool onServer()
{
    // Only the exact value "postgres" selects the server; unset or any other value means the file.
    return qEnvironmentVariable("STOCKORA_TEST_ENGINE") == QLatin1String("postgres");
}

namespace {

// The server's maintenance connection (the database libpq's environment names): it makes the
// layout once per test program in a template and copies it for every fixture.
QSqlDatabase &admin()
{
    // The connection is made on first use and reused for the rest of the process. A missing driver
    // or an unreachable server stops the whole test program.
    static QSqlDatabase db = [] {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            qFatal("the Qt PostgreSQL driver is missing (libqt6sql6-psql)");
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("stockora-test-admin"));
        if (!d.open())
            qFatal("no PostgreSQL server to test on (run under pg_virtualenv): %s", qPrintable(d.lastError().text()));
        return d;
    }();
    return db;
}

void adminExec(const QString &sql)
{
    QSqlQuery q(admin());
    // A failed statement aborts the test program, since every later fixture depends on it.
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

QString templateDatabase()
{
    static const QString name = [] {
        // The process id keeps test programs running at the same time on one server apart.
        const QString n = QStringLiteral("stockora_layout_%1").arg(QCoreApplication::applicationPid());
        // This drops a leftover from an earlier process with the same id.
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(n));
        adminExec(QStringLiteral("CREATE DATABASE %1").arg(n));
        QString error;
        if (!Schema::createServerSchema(Database::serverTarget(QStringLiteral("dbname=") + n), &error))
            qFatal("could not lay out the test database on the server: %s", qPrintable(error));
        // The template is dropped when the application object is destroyed. WITH (FORCE) ends
        // sessions still attached to it.
        qAddPostRoutine([] {
            QSqlQuery q(admin());
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS stockora_layout_%1 WITH (FORCE)").arg(QCoreApplication::applicationPid()));
        });
        return n;
    }();
    return name;
}

} // namespace

ProgramFolderFixture::ProgramFolderFixture(bool withDatabase, bool withSettings)
{
    ProgramFolder::set(m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + QStringLiteral("/user-settings"));
    if (withDatabase && onServer()) {
        // The counter never resets, so names are unique within a process. The second fixture in
        // process 4242 gets stockora_test_4242_2.
        static int made = 0;
        m_serverDb = QStringLiteral("stockora_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        // The first call lays out the template; later fixtures only copy it.
        const QString layout = templateDatabase();
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDb));
        adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_serverDb, layout));
        const QString setting = QStringLiteral("dbname=") + m_serverDb;
        m_serverTarget = Database::serverTarget(setting);
        QString error;
        // This is written after ProgramFolder::set, so the setting lands in the fixture's folder.
        // A failure stops the test program.
        if (!ServerSetting::write(setting, &error))
            qFatal("could not write the server setting: %s", qPrintable(error));
    } else if (withDatabase) {
        QString error;
        // m_serverDb is empty here, so database() is the path of GL.mdb in the folder.
        if (!Schema::createDatabase(database(), &error))
            qFatal("could not create the test database: %s", qPrintable(error));
    }
    if (withSettings) {
        // Written after the database, into the same folder.
        AppConfig::writeInitial(path());
        TaxConfig().write(file(QStringLiteral("tax.ini")));
    }
}

void refuseWrites(Database &db, const QString &name, const QString &when, const QString &message, const QString &condition)
{
    if (db.onServer()) {
        // The message passes through quoteLiteral, but name, when and condition go in verbatim and
        // must be valid SQL. For example, name no_parts, when "BEFORE UPDATE ON Parts" and
        // condition "NEW.Qty < 0" give CREATE TRIGGER no_parts BEFORE UPDATE ON Parts FOR EACH ROW
        // WHEN (NEW.Qty < 0) EXECUTE FUNCTION no_parts().
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                               "$f$ BEGIN RAISE EXCEPTION USING MESSAGE = %2; END $f$")
                    .arg(name, Database::quoteLiteral(message)));
        db.exec(QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW %3 EXECUTE FUNCTION %1()")
                    .arg(name, when, condition.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(condition)));
        return;
    }
    // On the file engine the trigger body aborts the statement with the message, and WHEN takes
    // the condition without parentheses.
    db.exec(QStringLiteral("CREATE TRIGGER %1 %2 %3 BEGIN SELECT RAISE(ABORT, %4); END")
                .arg(name, when, condition.isEmpty() ? QString() : QStringLiteral("WHEN %1").arg(condition),
                     Database::quoteLiteral(message)));
}

void allowWrites(Database &db, const QString &name, const QString &table)
{
    // A server trigger belongs to its table, so it is dropped ON that table. The file engine drops
    // by name alone and ignores table.
    db.exec(db.onServer() ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table) : QStringLiteral("DROP TRIGGER %1").arg(name));
}

void writeAfter(Database &db, const QString &name, const QString &when, const QString &statement)
{
    if (db.onServer()) {
        // only for the program's own write, not for the one it makes itself
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                               "$f$ BEGIN IF pg_trigger_depth() = 1 THEN %2; END IF; RETURN NULL; END $f$")
                    .arg(name, statement));
        // The function returns NULL, which a row trigger fired AFTER the write ignores.
        db.exec(QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, when));
        return;
    }
    // TEMP makes the trigger belong to this connection; it goes when the connection closes.
    db.exec(QStringLiteral("CREATE TEMP TRIGGER %1 %2 BEGIN %3; END").arg(name, when, statement));
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    // Only server fixtures have a database to drop. The file database goes with the temporary
    // directory.
    if (!m_serverDb.isEmpty()) {
        QSqlQuery q(admin());
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDb));
    }
}

QString ProgramFolderFixture::path() const
{
    return ProgramFolder::path();
}

bool ProgramFolderFixture::write(const QString &name, const QByteArray &content) const
{
    QFile f(file(name));
    // This truncates any existing file, and is true only when every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray ProgramFolderFixture::read(const QString &name) const
{
    QFile f(file(name));
    // A file that cannot be opened reads as empty, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Prompter::Answer ScriptedPrompter::message(const QString &text, Buttons buttons, Icon icon,
                                           const QString &title, Answer defaultAnswer)
{
    // The question is recorded before it is answered. With the queue empty, the caller's default
    // comes back.
    asked << Asked{text, title, buttons, icon, defaultAnswer, false};
    return answers.isEmpty() ? defaultAnswer : answers.dequeue();
}

Prompter::Answer ScriptedPrompter::messageWithHelp(const QString &text, Buttons buttons, Icon icon, const QString &title,
                                                   Answer defaultAnswer, const std::function<void()> &help)
{
    // The help callback runs helpPresses times before the question, and the count drops to zero,
    // so the next question sees no presses.
    for (; helpPresses > 0; --helpPresses)
        help();
    // Through message(), so a prompter built on this one sees every question.
    const Answer answer = message(text, buttons, icon, title, defaultAnswer);
    // This marks the record that message() just appended.
    asked.last().withHelp = true;
    return answer;
}

QString ScriptedPrompter::input(const QString &prompt, const QString &title, const QString &,
                                std::optional<QPoint>, bool)
{
    // The default text, position and masking are ignored. The record gets fixed OK/Cancel buttons,
    // no icon and Ok as default, so it can be told from a message box by isInput.
    asked << Asked{prompt, title, Buttons::OkCancel, Icon::None, Answer::Ok, true};
    return inputs.isEmpty() ? QString() : inputs.dequeue();
}

QStringList ScriptedPrompter::texts() const
{
    // The texts come in the order asked, inputs included.
    QStringList out;
    for (const Asked &a : asked)
        out << a.text;
    return out;
}

QString ScriptedFileChooser::openFile(const QString &title, const QString &, const QString &)
{
    // Each of the three methods records the title and takes from its own queue. Filters,
    // suggestions and start folders are ignored.
    titles << title;
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedFileChooser::saveFile(const QString &title, const QString &, const QString &)
{
    titles << title;
    return saves.isEmpty() ? QString() : saves.dequeue();
}

QString ScriptedFileChooser::chooseFolder(const QString &title, const QString &)
{
    titles << title;
    return folders.isEmpty() ? QString() : folders.dequeue();
}

QStringList rowsAsText(Database &db, const QString &sql)
{
    QStringList out;
    // A row with 1, NULL and 'Bolt' becomes "1|<null>|Bolt".
    db.eachRow(sql, {}, [&](const RowView &r) {
        QStringList f;
        for (int c = 0; c < r.columns(); ++c)
            f << (r.isNull(c) ? QStringLiteral("<null>") : r.text(c));
        out << f.join(QLatin1Char('|'));
    });
    return out;
}

} // namespace stockora::test
