#include "maintenance/BackupController.h"
#include "store/Session.h"

#include "store/DatabaseCopy.h"
#include "store/WholeCopy.h"
#include "store/ProgramFolder.h"
#include "store/Settings.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/SetupTab.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <optional>

namespace stockora {

namespace {

// What a restore has to say once the main window is back: the restore itself happens between
// the old main window and the new one, when no window is there to say it.
struct Pending
{
    QString text;
    Prompter::Icon icon = Prompter::Icon::None;
};
std::optional<Pending> &pendingMessage()
{
    static std::optional<Pending> pending;
    return pending;
}

} // namespace

BackupController::BackupController(MainWindow &main, Session &session, const Services &services)
    : QObject(&main)
    , m_main(main)
    , m_session(session)
    , m_services(services)
{
    SetupTab *setup = main.setupTab();
    connect(setup, &SetupTab::backupRequested, this, &BackupController::backup);
    connect(setup, &SetupTab::restoreRequested, this, &BackupController::restore);
    connect(&main, &MainWindow::installDue, this,
            [this](const QString &from, const QString &, const QString &folder) { install(from, folder); });
    main.installEventFilter(this);
}

BackupController::~BackupController() = default;

bool BackupController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_main && event->type() == QEvent::Show) {
        // The main window shows once its database is open: from now on the file is in use here.
        if (m_session.database().isOpen())
            wholeCopy();
        if (pendingMessage()) {
            QTimer::singleShot(0, this, [this] {
                if (const std::optional<Pending> p = std::exchange(pendingMessage(), std::nullopt))
                    m_services.prompter->message(p->text, Prompter::Buttons::Ok, p->icon);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void BackupController::say(const QString &text, int icon)
{
    m_services.prompter->message(text, Prompter::Buttons::Ok, static_cast<Prompter::Icon>(icon));
}

bool BackupController::withProgress(const QString &caption,
                                    const std::function<bool(const std::function<bool(qint64, qint64)> &)> &job)
{
    QProgressDialog dialog(caption, QStringLiteral("Cancel"), 0, 0, &m_main);
    dialog.setWindowTitle(Prompter::programTitle());
    dialog.setWindowModality(Qt::WindowModal);
    // A short job shows no window at all; a long one shows it within half a second.
    dialog.setMinimumDuration(500);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    // The window-modal dialog keeps the operator out of the main window; disabling the main
    // window would disable the dialog (its child) and its Cancel with it.
    const bool ok = job([&dialog](qint64 done, qint64 total) {
        // Whole numbers of parts per thousand: the bar takes ints, a large file has more pages.
        dialog.setMaximum(1000);
        dialog.setValue(total > 0 ? int(done * 1000 / total) : 0);
        QCoreApplication::processEvents();
        return !dialog.wasCanceled();
    });
    return ok;
}

WholeCopy &BackupController::wholeCopy()
{
    if (!m_copy)
        m_copy = WholeCopy::of(m_session.database());
    return *m_copy;
}

void BackupController::backup()
{
    const QString file = DatabaseCopy::backupFileName(m_main.setupTab()->backupFolder->text());
    QString error;
    WholeCopy &copy = wholeCopy();
    if (withProgress(QStringLiteral("BACKUP"), [&](const auto &progress) { return copy.backup(file, progress, &error); }))
        say(kBackedUp);
    else
        say(error, int(Prompter::Icon::Critical));
}

void BackupController::restore()
{
    Prompter &ask = *m_services.prompter;
    if (ask.message(kRestoreQuestion, Prompter::Buttons::OkCancel) != Prompter::Answer::Ok)
        return;
    const QString backupFile = DatabaseCopy::backupFileName(m_main.setupTab()->backupFolder->text());
    QString error;
    WholeCopy &copy = wholeCopy();
    WholeCopy::Restore result = WholeCopy::Restore::Failed;
    withProgress(QStringLiteral("RESTORE"), [&](const auto &progress) {
        result = copy.restore(backupFile, progress, &error);
        return result != WholeCopy::Restore::Failed;
    });
    switch (result) {
    case WholeCopy::Restore::Failed:
        say(error, int(Prompter::Icon::Critical));
        return;
    case WholeCopy::Restore::Done:
        // Every list of the main window is read again from the restored database.
        pendingMessage() = Pending{kRestored, Prompter::Icon::None};
        break;
    case WholeCopy::Restore::WhenClosed:
        // The prepared copy goes in place once this main window has let the file go, before
        // the new one opens it.
        connect(&m_main, &QObject::destroyed, qApp, [finish = copy.finishRestore()] {
            // After the whole window has gone (its record sets close their statements last).
            QTimer::singleShot(0, qApp, [finish] {
                QString why;
                if (finish(&why))
                    pendingMessage() = Pending{kRestored, Prompter::Icon::None};
                else
                    pendingMessage() = Pending{why, Prompter::Icon::Critical};
            });
        });
        break;
    }
    m_main.restart();
}

void BackupController::install(const QString &from, const QString &folder)
{
    SetupTab *setup = m_main.setupTab();
    const QString shownFolder = setup->dbFolder->text();
    const QString okCaption = setup->ok->text();
    setup->dbFolder->setText(folder);
    setup->ok->setText(QStringLiteral("INSTALL"));
    QString error;
    const bool ok = withProgress(QStringLiteral("db transfer PLEASE WAIT ..."), [&](const auto &progress) {
        return DatabaseCopy::install(from, folder, progress, &error);
    });
    if (!ok) {
        // Nothing changed: the settings still name the database this window works on.
        setup->dbFolder->setText(shownFolder);
        setup->ok->setText(okCaption);
        say(error, int(Prompter::Icon::Critical));
        return;
    }
    // The new folder holds the database and its pictures: only now do the settings name it.
    if (!m_main.saveConfig(folder)) {
        QFile::remove(withTrailingSeparator(folder) + QStringLiteral("GL.mdb"));
        setup->dbFolder->setText(shownFolder);
        setup->ok->setText(okCaption);
    }
}

} // namespace stockora
