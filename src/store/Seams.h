#pragma once
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace stockora {

class PrintSurface;

// Message and input boxes. The window code states the text, title, icon and buttons; tests
// answer from a queue and read back what was asked.
class Prompter
{
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
    enum class Answer { Ok, Cancel, Yes, No, Retry };

    virtual ~Prompter() = default;
    // An empty title means the program's title.
    virtual Answer message(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                           const QString &title = {}, Answer defaultAnswer = Answer::Ok)
        = 0;
    // As message(), with a Help button beside the others: pressing it calls `help`, and the
    // question stays to be answered.
    virtual Answer messageWithHelp(const QString &text, Buttons buttons, Icon icon, const QString &title,
                                   Answer defaultAnswer, const std::function<void()> &help)
    {
        Q_UNUSED(help);
        return message(text, buttons, icon, title, defaultAnswer);
    }
    // Returns the typed text; an empty text when the operator cancels.
    virtual QString input(const QString &prompt, const QString &title = {},
                          const QString &defaultText = {}, std::optional<QPoint> topLeft = {},
                          bool masked = false)
        = 0;

    static QString programTitle() { return QStringLiteral("Stockora"); }
};

// Open-file and folder dialogs. An empty result means the operator cancelled.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // filter in the classic "Description (*.ext)|*.ext" form.
    virtual QString openFile(const QString &title, const QString &filter, const QString &startFolder = {}) = 0;
    virtual QString chooseFolder(const QString &title, const QString &startFolder = {}) = 0;
    // A file to write: suggested is the name (and folder) offered; empty when cancelled.
    virtual QString saveFile(const QString &title, const QString &filter, const QString &suggested = {}) = 0;
};

// The desktop: default handlers, printing a file, starting another program.
class Shell
{
public:
    virtual ~Shell() = default;
    virtual bool openUrl(const QUrl &url) = 0;
    virtual bool printFile(const QString &path) = 0;
    virtual bool startProgram(const QString &program, const QStringList &arguments = {}) = 0;
};

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

// What every window is handed to reach outside the program.
struct Services
{
    Prompter *prompter = nullptr;
    FileChooser *files = nullptr;
    Shell *shell = nullptr;
    Clock *clock = nullptr;
    PrintSurface *printer = nullptr;
};

} // namespace stockora
