/*
 * Runs startup as a chain of windows driven by signals and timers. start() shows the splash, whose
 * single-shot timer calls checkDatabase(). There StartupFlow chooses between loading the main
 * window, running initialisation, staying on the splash or quitting. loadMain() pairs a new
 * Session with a new MainWindow, decorates them, and acts on the load result. restartMain() swaps
 * the window out behind the "Please wait" strip. finish() emits finished only once, and m_finished
 * then stops any further load.
 */
#include "ui/startup/AppController.h"

#include "store/Session.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/startup/StartWindows.h"
#include "ui/startup/StartupFlow.h"

#include <QDir>

namespace stockora {

AppController::AppController(const Services &services, Decorate decorate, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_decorate(std::move(decorate))
{
}

// The window goes first; its destroyed signal schedules the session for deletion, but the session
// is deleted directly here. Pointers to windows already gone are null, so deleting them does
// nothing.
AppController::~AppController()
{
    delete m_main;
    delete m_session;
    delete m_splash;
    delete m_dbSelect;
    delete m_wait;
}

MainWindow *AppController::mainWindow() const { return m_main; }
Session *AppController::session() const { return m_session; }
Splash *AppController::splash() const { return m_splash; }
DbSelect *AppController::dbSelect() const { return m_dbSelect; }
Pwait *AppController::waitWindow() const { return m_wait; }

void AppController::start()
{
    m_splash = new Splash;
    // The check runs from the splash timer, 500 ms after the splash shows.
    connect(&m_splash->timer, &QTimer::timeout, this, &AppController::checkDatabase);
    // The splash "X" ends the program with code 0.
    connect(m_splash, &Splash::closeRequested, this, [this] { finish(0); });
    m_splash->show();
}

void AppController::checkDatabase()
{
    StartupFlow flow(m_services);
    switch (flow.checkDatabase()) {
    case StartupFlow::Outcome::LoadMain:
        loadMain();
        break;
    case StartupFlow::Outcome::Initialise:
        closeSplash();
        runInitialisation();
        break;
    // The splash stays up, and its single-shot timer is not restarted here.
    case StartupFlow::Outcome::StayOnSplash:
        break;
    case StartupFlow::Outcome::Quit:
        finish(1);
        break;
    }
}

void AppController::runInitialisation()
{
    // Only one initialisation window is open at a time.
    if (m_dbSelect)
        return;
    m_dbSelect = new DbSelect(QDir::currentPath());
    connect(m_dbSelect, &DbSelect::activated, this, [this] {
        // activated fires from the queued call in showEvent and from the OK button; the "done"
        // property makes a second emission do nothing.
        if (!m_dbSelect || m_dbSelect->property("done").toBool())
            return;
        m_dbSelect->setProperty("done", true);
        StartupFlow flow(m_services);
        const auto outcome = flow.initialise(QDir::currentPath());
        // Gone before the main window loads: a load that fails again opens a new one.
        DbSelect *done = m_dbSelect;
        m_dbSelect = nullptr;
        done->hide();
        // Deleted later because this runs inside the dialog's own signal.
        done->deleteLater();
        if (outcome == StartupFlow::Outcome::LoadMain) {
            // Set before loading so that a Reinitialise result ends the program instead of opening
            // initialisation again.
            m_afterInitialisation = true;
            loadMain();
        } else {
            finish(1);
        }
    });
    m_dbSelect->show();
}

void AppController::loadMain()
{
    // Once finish() has run, no further window is built.
    if (m_finished)
        return;
    auto *session = new Session;
    auto *main = new MainWindow(*session, m_services);
    // The session outlives its window and every subsystem built into it.
    connect(main, &QObject::destroyed, session, &QObject::deleteLater);
    // Stored before decorate and load, so mainWindow() and session() already return them while
    // those run.
    m_main = main;
    m_session = session;
    if (m_decorate)
        m_decorate(*main, *session);
    connect(main, &MainWindow::restartRequested, this, &AppController::restartMain);
    connect(main, &MainWindow::quitRequested, this, &AppController::finish);
    switch (main->load()) {
    case MainWindow::LoadResult::Shown:
        // Cleared after a good load, so a later Reinitialise, such as after a restart, may open
        // initialisation again.
        m_afterInitialisation = false;
        closeSplash();
        break;
    case MainWindow::LoadResult::Reinitialise:
        closeSplash();
        main->close();
        main->deleteLater();
        // Cleared now, because the window is only deleted later.
        m_main = nullptr;
        // A database that was just chosen and still does not load would only bring the
        // operator back here: the reason was shown, the program ends.
        if (m_afterInitialisation)
            finish(1);
        else
            runInitialisation();
        break;
    case MainWindow::LoadResult::Fatal:
        finish(1);
        break;
    // Handled like Shown: the splash closes and the window stays.
    case MainWindow::LoadResult::AwaitingUser:
        m_afterInitialisation = false;
        closeSplash();
        break;
    }
}

void AppController::restartMain()
{
    if (!m_main)
        return;
    // The strip and its timer connection are made once and reused while the strip lives. After its
    // deleteLater the QPointer turns null, so the next restart builds a new one.
    if (!m_wait) {
        m_wait = new Pwait;
        // Fires 500 ms after the strip shows, by which time the old window has been closed and
        // scheduled for deletion.
        connect(&m_wait->timer, &QTimer::timeout, this, [this] {
            loadMain();
            if (m_wait) {
                m_wait->close();
                m_wait->deleteLater();
            }
        });
    }
    m_wait->show();
    MainWindow *old = m_main;
    // Cleared before the old window closes; loadMain() sets the new one.
    m_main = nullptr;
    old->prepareUnload();
    old->close();
    old->deleteLater();
}

void AppController::closeSplash()
{
    if (m_splash) {
        // Stopped so that a pending check cannot run once the splash is closing.
        m_splash->timer.stop();
        m_splash->close();
        m_splash->deleteLater();
    }
}

void AppController::finish(int code)
{
    // Only the first code is emitted; later calls are ignored.
    if (m_finished)
        return;
    m_finished = true;
    emit finished(code);
}

} // namespace stockora
