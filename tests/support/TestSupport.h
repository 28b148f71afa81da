#pragma once
// Fixtures shared by the tests: a temporary program folder with a real database made from the
// shipped schema and real settings files, and scripted stand-ins for the desktop seams.
#include "store/Database.h"
#include "store/Seams.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>

namespace stockora::test {

// The engine the database tests run on: the file, or a fresh database on the PostgreSQL
// server that libpq's environment names when STOCKORA_TEST_ENGINE is "postgres" (the CTest
// runs labelled postgres; pg_virtualenv provides the server).
bool onServer();

// Makes the database refuse a write as a full disk or another program's rule would, on either
// engine: `when` reads "BEFORE UPDATE ON Parts" and the like, `condition` tests NEW's fields.
void refuseWrites(Database &db, const QString &name, const QString &when, const QString &message,
                  const QString &condition = {});
void allowWrites(Database &db, const QString &name, const QString &table);
// Another workstation's write that lands right after each write of `when` (AFTER ...).
void writeAfter(Database &db, const QString &name, const QString &when, const QString &statement);

// Every row of a select as text, its fields apart by '|', a null as "<null>": a table's
// contents compared in one line of a test.
QStringList rowsAsText(Database &db, const QString &sql);

// A program folder in a temporary directory: "GL.mdb" from the schema (or, on the server, a
// fresh database with the layout and "Rivazurod.server" naming it), "Rivazurod.ini" naming the
// folder itself as the database folder, and "tax.ini". It becomes the program folder and the
// per-user settings are redirected into it.
class ProgramFolderFixture
{
public:
    explicit ProgramFolderFixture(bool withDatabase = true, bool withSettings = true);
    ~ProgramFolderFixture();
    ProgramFolderFixture(const ProgramFolderFixture &) = delete;
    ProgramFolderFixture &operator=(const ProgramFolderFixture &) = delete;
    QString path() const;              // ends with a separator
    QString file(const QString &name) const { return path() + name; }
    // What Database::open() takes: the file's path, or the server database's target.
    QString database() const { return m_serverDb.isEmpty() ? file(QStringLiteral("GL.mdb")) : m_serverTarget; }
    bool write(const QString &name, const QByteArray &content) const;
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QString m_serverDb, m_serverTarget;
};

// Message and input boxes answered from a queue; every question is recorded.
class ScriptedPrompter : public Prompter
{
public:
    struct Asked {
        QString text, title;
        Buttons buttons;
        Icon icon;
        Answer defaultAnswer;
        bool isInput = false;
        bool withHelp = false;
    };
    QQueue<Answer> answers;      // for message(); empty queue: the default answer
    QQueue<QString> inputs;      // for input(); empty queue: cancelled ("")
    QList<Asked> asked;
    int helpPresses = 0;         // Help pressed this often at the next question that has it

    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title,
                   Answer defaultAnswer) override;
    Answer messageWithHelp(const QString &text, Buttons buttons, Icon icon, const QString &title, Answer defaultAnswer,
                           const std::function<void()> &help) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText,
                  std::optional<QPoint> topLeft, bool masked) override;
    QStringList texts() const;
};

class ScriptedFileChooser : public FileChooser
{
public:
    QQueue<QString> files, folders, saves; // empty queue: cancelled
    QStringList titles;
    QString saveFile(const QString &title, const QString &filter, const QString &suggested) override;
    QString openFile(const QString &title, const QString &filter, const QString &startFolder) override;
    QString chooseFolder(const QString &title, const QString &startFolder) override;
};

class RecordingShell : public Shell
{
public:
    QList<QUrl> opened;
    QStringList printed;
    QStringList started;
    QList<QStringList> startedWith;
    bool refuses = false; // a desk that cannot open, print or start anything
    bool openUrl(const QUrl &url) override { opened << url; return !refuses; }
    bool printFile(const QString &path) override { printed << path; return !refuses; }
    bool startProgram(const QString &program, const QStringList &arguments) override
    {
        started << program;
        startedWith << arguments;
        return !refuses;
    }
};

class FixedClock : public Clock
{
public:
    QDateTime fixed = QDateTime(QDate(2026, 3, 15), QTime(10, 30));
    QDateTime now() const override { return fixed; }
};

} // namespace stockora::test
