#pragma once
// Fixtures shared by the tests: a temporary program folder with a real database made from the
// shipped schema and real settings files, and scripted stand-ins for the desktop seams.
#include "store/Seams.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>

namespace stockora::test {

// A program folder in a temporary directory: "GL.mdb" from the schema, "Rivazurod.ini" naming
// the folder itself as the database folder, and "tax.ini". It becomes the program folder and
// the per-user settings are redirected into it.
class ProgramFolderFixture
{
public:
    explicit ProgramFolderFixture(bool withDatabase = true, bool withSettings = true);
    QString path() const;              // ends with a separator
    QString file(const QString &name) const { return path() + name; }
    QString database() const { return file(QStringLiteral("GL.mdb")); }
    bool write(const QString &name, const QByteArray &content) const;
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir m_dir;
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
    };
    QQueue<Answer> answers;      // for message(); empty queue: the default answer
    QQueue<QString> inputs;      // for input(); empty queue: cancelled ("")
    QList<Asked> asked;

    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title,
                   Answer defaultAnswer) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText,
                  std::optional<QPoint> topLeft, bool masked) override;
    QStringList texts() const;
};

class ScriptedFileChooser : public FileChooser
{
public:
    QQueue<QString> files, folders; // empty queue: cancelled
    QStringList titles;
    QString openFile(const QString &title, const QString &filter, const QString &startFolder) override;
    QString chooseFolder(const QString &title, const QString &startFolder) override;
};

class RecordingShell : public Shell
{
public:
    QList<QUrl> opened;
    QStringList printed;
    QStringList started;
    bool openUrl(const QUrl &url) override { opened << url; return true; }
    bool printFile(const QString &path) override { printed << path; return true; }
    bool startProgram(const QString &program, const QStringList &) override { started << program; return true; }
};

class FixedClock : public Clock
{
public:
    QDateTime fixed = QDateTime(QDate(2026, 3, 15), QTime(10, 30));
    QDateTime now() const override { return fixed; }
};

} // namespace stockora::test
