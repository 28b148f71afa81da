/*
 * Sets up and tears down a window test in the order the parts depend on each other. makeFolder
 * closes everything before replacing the folder. openWindow resets the scripted seams and makes
 * the printer and session before the window that uses them. closeAll closes other visible
 * top-level windows and then destroys the window, session, printer and folder, in that order.
 */
#include "WindowTest.h"

#include <QApplication>
#include <QTest>

namespace stockora::test {

void WindowTest::makeFolder(const std::function<void(Database &)> &seed)
{
    closeAll();
    folder = std::make_unique<ProgramFolderFixture>();
    Database db;
    db.open(folder->database());
    // This runs before seed, so a seed can still change it.
    db.exec(QStringLiteral("UPDATE Init SET F17 = 'Enabled'"));
    if (seed)
        seed(db);
}

bool WindowTest::openWindow(const std::function<void(MainWindow &, Session &)> &decorate)
{
    prompter = {};
    files = {};
    shell = {};
    printer = std::make_unique<RecordingPrintSurface>(QStringList{QStringLiteral("Office"), QStringLiteral("Labels")});
    // The old window goes before the session it was built on is replaced.
    w.reset();
    session = std::make_unique<Session>();
    w = std::make_unique<MainWindow>(*session, services());
    if (decorate)
        decorate(*w, *session);
    return w->load() == MainWindow::LoadResult::Shown && QTest::qWaitForWindowActive(w.get());
}

void WindowTest::closeAll()
{
    if (w)
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != w.get() && top->isVisible())
                top->close();
    w.reset();
    session.reset();
    printer.reset();
    folder.reset();
}

} // namespace stockora::test
