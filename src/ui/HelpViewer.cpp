/*
 * Runs one help window at a time, found through s_current. showManual() builds the window only
 * when none is open; otherwise it reopens the same window at the page and section asked for, then
 * raises it and gives it focus. Link clicks are handled here rather than by the browser: each is
 * resolved against the page shown, links that end up as local files or without a scheme open
 * inside the window, and any other kind is passed to the shell.
 */
#include "ui/HelpViewer.h"

#include "store/Seams.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace stockora {

// Because it is a QPointer, it becomes null once the window deletes itself on close, so the next
// showManual() builds a fresh window.
QPointer<HelpViewer> HelpViewer::s_current;

HelpViewer::HelpViewer(Shell *shell)
    : m_shell(shell)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Prompter::programTitle() + QStringLiteral(" - Help"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("manual"));
    // Every link is ours to follow: pages of the manual here, the rest on the desktop.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        const QUrl url = m_browser->source().resolved(link);
        // A relative link such as "#stock" or "other.html" resolves against the current file, so
        // it opens as a local page.
        if (url.isLocalFile() || url.scheme().isEmpty())
            open(url);
        else if (m_shell)
            m_shell->openUrl(url);
    });
    layout->addWidget(m_browser);
    auto key = [this](const QKeySequence &sequence, auto slot) {
        auto *s = new QShortcut(sequence, this);
        connect(s, &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_Escape), [this] { close(); });
    key(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { m_browser->backward(); });
    key(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { m_browser->forward(); });
    key(QKeySequence(Qt::ALT | Qt::Key_Home), [this] { m_browser->home(); });
    // Two thirds of the screen: room to read beside the window that asked.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no screen it falls back to 1024x768, which gives a window of 682x512.
    const QSize available = screen ? screen->availableSize() : QSize(1024, 768);
    resize(available.width() * 2 / 3, available.height() * 2 / 3);
}

HelpViewer *HelpViewer::current() { return s_current; }

HelpViewer *HelpViewer::showManual(const QString &file, const QString &section, Shell *shell)
{
    if (!s_current)
        s_current = new HelpViewer(shell);
    HelpViewer *viewer = s_current;
    QUrl url = QUrl::fromLocalFile(file);
    if (!section.isEmpty())
        url.setFragment(section);
    viewer->open(url);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    // Focus goes to the browser so that scrolling keys reach it directly.
    viewer->m_browser->setFocus(Qt::OtherFocusReason);
    return viewer;
}

void HelpViewer::open(const QUrl &url)
{
    // The same page only scrolls to the section; another page is read from its file.
    m_browser->setSource(url);
    // The scroll is done explicitly so that a fragment on the page already shown still moves the
    // view to that section.
    if (url.hasFragment())
        m_browser->scrollToAnchor(url.fragment());
}

} // namespace stockora
