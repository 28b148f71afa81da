#include "maintenance/ImportController.h"
#include "store/Session.h"

#include "maintenance/ImportWindow.h"
#include "ui/ModalByConvention.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QCoreApplication>

namespace stockora {

ImportController::ImportController(MainWindow &main, Session &session, const Services &services)
    : QObject(&main)
    , m_main(main)
    , m_session(session)
    , m_services(services)
{
    if (QAction *entry = main.menuAction(QStringLiteral("Database Import")))
        connect(entry, &QAction::triggered, this, &ImportController::open);
}

ImportWindow *ImportController::window() const { return m_window; }

QString ImportController::programFile()
{
    // The program that runs now: an installed program lives apart from its data folder, and
    // a folder named by --home holds no program at all.
    return QCoreApplication::applicationFilePath();
}

void ImportController::open()
{
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    m_window = new ImportWindow(m_session.database(), m_session.dbPath(), m_services);
    connect(m_window, &ImportWindow::restartProgramRequested, this, [this] {
        // With the arguments it started with (the data folder among them). Should it not start,
        // the main window is made anew in this program instead, so the operator is never left
        // without one.
        if (m_services.shell && m_services.shell->startProgram(programFile(), QCoreApplication::arguments().mid(1)))
            emit m_main.quitRequested(0);
        else
            m_main.restart();
    });
    showModalByConvention(m_window, &m_main);
}

} // namespace stockora
