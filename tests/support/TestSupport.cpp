#include "TestSupport.h"

#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "ui/startup/StartupFlow.h"

#include <QFile>
#include <QSettings>

namespace stockora::test {

ProgramFolderFixture::ProgramFolderFixture(bool withDatabase, bool withSettings)
{
    ProgramFolder::set(m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + QStringLiteral("/user-settings"));
    if (withDatabase) {
        QString error;
        if (!Schema::createDatabase(database(), &error))
            qFatal("could not create the test database: %s", qPrintable(error));
    }
    if (withSettings) {
        StartupFlow::writeInitialConfig(path());
        TaxConfig().write(file(QStringLiteral("tax.ini")));
    }
}

QString ProgramFolderFixture::path() const
{
    return ProgramFolder::path();
}

bool ProgramFolderFixture::write(const QString &name, const QByteArray &content) const
{
    QFile f(file(name));
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray ProgramFolderFixture::read(const QString &name) const
{
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Prompter::Answer ScriptedPrompter::message(const QString &text, Buttons buttons, Icon icon,
                                           const QString &title, Answer defaultAnswer)
{
    asked << Asked{text, title, buttons, icon, defaultAnswer, false};
    return answers.isEmpty() ? defaultAnswer : answers.dequeue();
}

QString ScriptedPrompter::input(const QString &prompt, const QString &title, const QString &,
                                std::optional<QPoint>, bool)
{
    asked << Asked{prompt, title, Buttons::OkCancel, Icon::None, Answer::Ok, true};
    return inputs.isEmpty() ? QString() : inputs.dequeue();
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Asked &a : asked)
        out << a.text;
    return out;
}

QString ScriptedFileChooser::openFile(const QString &title, const QString &, const QString &)
{
    titles << title;
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedFileChooser::chooseFolder(const QString &title, const QString &)
{
    titles << title;
    return folders.isEmpty() ? QString() : folders.dequeue();
}

} // namespace stockora::test
