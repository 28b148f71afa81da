#pragma once
// The base of the tests that drive a loaded main window: a fresh program folder whose first
// start is already decided, the scripted seams, and the window itself.
#include "RecordingPrintSurface.h"
#include "TestSupport.h"
#include "store/Database.h"
#include "store/Session.h"
#include "ui/mainwindow/MainWindow.h"

#include <functional>
#include <memory>

namespace stockora::test {

class WindowTest
{
protected:
    std::unique_ptr<ProgramFolderFixture> folder;
    ScriptedPrompter prompter;
    ScriptedFileChooser files;
    RecordingShell shell;
    FixedClock clock;
    std::unique_ptr<RecordingPrintSurface> printer;
    // The session the window loads; it outlives the window and its subsystems.
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> w;

    Services services() { return {&prompter, &files, &shell, &clock, printer.get()}; }
    // A new folder; seed fills its database before any window opens it.
    void makeFolder(const std::function<void(Database &)> &seed = {});
    // Builds the window (decorate adds the subsystems), loads it and waits until it is active;
    // false when it did not show.
    bool openWindow(const std::function<void(MainWindow &, Session &)> &decorate = {});
    void closeAll();
};

} // namespace stockora::test
