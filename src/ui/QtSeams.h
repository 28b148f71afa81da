#pragma once
#include "store/Seams.h"

#include <QPointer>
#include <QWidget>

namespace stockora {

// The real message and input boxes, parented to a window when one is given.
class QtPrompter : public Prompter
{
public:
    explicit QtPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title,
                   Answer defaultAnswer) override;
    Answer messageWithHelp(const QString &text, Buttons buttons, Icon icon, const QString &title, Answer defaultAnswer,
                           const std::function<void()> &help) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText,
                  std::optional<QPoint> topLeft, bool masked) override;

private:
    QPointer<QWidget> m_parent;
};

class QtFileChooser : public FileChooser
{
public:
    QString openFile(const QString &title, const QString &filter, const QString &startFolder) override;
    QString chooseFolder(const QString &title, const QString &startFolder) override;
    QString saveFile(const QString &title, const QString &filter, const QString &suggested) override;
};

class QtShell : public Shell
{
public:
    bool openUrl(const QUrl &url) override;
    // HTML files print through Qt's own rendering on the default printer, or as a PDF beside
    // the program when the desk has none.
    bool printFile(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override;
};

// The desktop calculator: the per-user setting "Calculator" when set, else the first of the
// usual calculators found on the path; empty when there is none.
QString desktopCalculator();

// "Description (*.ext)|*.ext" to Qt's "Description (*.ext)".
QString toQtFilter(const QString &classicFilter);

// While a statement waits for another workstation's lock (up to the busy timeout), the pointer
// shows the wait and the program's windows stay drawn (also after being minimised and restored
// meanwhile); nothing takes input and nothing else runs until the statement is done.
void showDatabaseWaits();

} // namespace stockora
