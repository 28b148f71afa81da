#pragma once
// The manual in a window of the program's own: it shows wherever the program runs, with or
// without a web browser on the desk, and opens at the section a window asks for. One window,
// reused; it blocks nothing, so a question that offered the help can be read beside it.
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace stockora {

class Shell;

class HelpViewer : public QWidget
{
public:
    // Shows the manual file at section (an anchor name; empty: the top), in the window already
    // open if there is one. Links out of the manual (web pages, mail) go to the desktop through
    // shell.
    static HelpViewer *showManual(const QString &file, const QString &section, Shell *shell);
    // The window now open, if any.
    static HelpViewer *current();

    QTextBrowser *browser() const { return m_browser; }

private:
    explicit HelpViewer(Shell *shell);
    void open(const QUrl &url);

    QTextBrowser *m_browser = nullptr;
    Shell *m_shell = nullptr;
    static QPointer<HelpViewer> s_current;
};

} // namespace stockora
