#include "maintenance/ImportController.h"
#include "store/Session.h"

#include "maintenance/ImportWindow.h"
#include "store/ProgramFolder.h"
#include "ui/ModalByConvention.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>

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
#ifdef Q_OS_WIN
    return ProgramFolder::file(QStringLiteral("Rivazurod.exe"));
#else
    return ProgramFolder::file(QStringLiteral("Rivazurod"));
#endif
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
        if (m_services.shell)
            m_services.shell->startProgram(programFile());
        emit m_main.quitRequested(0);
    });
    showModalByConvention(m_window, &m_main);
}

} // namespace stockora
