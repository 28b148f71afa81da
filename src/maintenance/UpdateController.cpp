/*
 * Puts the update controls into the setup tab and runs the check, download and restore from them
 * and from the menu. A check fetches the manifest, saves it beside the program, reads it, compares
 * versions, fetches the signature file for the signed program hash, shows the news and asks; a Yes
 * hands that hash to download. Download fetches the program, checks it against that hash and this
 * platform, saves it as the ".upd" companion and has Update::swapIn put it in place. m_running
 * keeps checks from overlapping, and the status-line counter and progress bar show only while a
 * download runs. Messages go through the prompter; the mail link uses the shell service when one
 * is given.
 */
#include "maintenance/UpdateController.h"
#include "store/Session.h"

#include "maintenance/Update.h"
#include "maintenance/UpdateSite.h"
#include "maintenance/UpdateWindow.h"
#include "store/Maker.h"
#include "store/ProgramFolder.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/SetupTab.h"
#include "ui/widgets/ClickLabel.h"

#include <QAction>
#include <QBoxLayout>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>

namespace stockora {

namespace {
const QString kTitle = QStringLiteral("Update Notification");
// The counter of the status line goes on from where the last download left it.
int g_counter = 0;
// Upper bounds handed to the site fetch: 64 KiB for the manifest, 512 MiB for the program.
constexpr qint64 kMaxManifestBytes = 64 * 1024;
constexpr qint64 kMaxProgramBytes = 512LL * 1024 * 1024;
} // namespace

// An empty publicKey selects the key built into the program; any other key replaces it for every
// check.
UpdateController::UpdateController(MainWindow &main, Session &session, const Services &services, const QByteArray &publicKey)
    : QObject(&main)
    , m_main(main)
    , m_session(session)
    , m_services(services)
    , m_publicKey(publicKey.isEmpty() ? Update::builtInPublicKey() : publicKey)
    , m_site(new UpdateSite(this))
{
    SetupTab *setup = main.setupTab();
    auto *frame = new QGroupBox(QStringLiteral("Update"), setup);
    frame->setObjectName(QStringLiteral("updateFrame"));
    auto *row = new QHBoxLayout(frame);
    m_check = new QPushButton(QStringLiteral("CHECK FOR UPDATE"), frame);
    m_restore = new QPushButton(QStringLiteral("Rivazurod RESTORE"), frame);
    m_restore->setToolTip(QStringLiteral("After update if you have any problem - click this button"));
    m_contact = new ClickLabel(Maker::supportMail(), frame);
    m_contact->setCursor(Qt::PointingHandCursor);
    m_contact->setAccessibleName(QStringLiteral("Contact"));
    // Blue and underlined under the mouse, like a link.
    m_contact->setStyleSheet(QStringLiteral("QLabel:hover { color: blue; text-decoration: underline; }"));
    row->addWidget(m_check);
    row->addWidget(m_restore);
    row->addWidget(m_contact, 1);
    // The tab's left column takes the frame under its own boxes (above the stretch that ends it).
    auto *top = qobject_cast<QBoxLayout *>(setup->layout());
    auto *left = top && top->count() > 0 ? qobject_cast<QBoxLayout *>(top->itemAt(0)->layout()) : nullptr;
    if (left && left->count() > 0 && left->itemAt(left->count() - 1)->spacerItem())
        left->insertWidget(left->count() - 1, frame);
    else if (left)
        left->addWidget(frame);
    else if (setup->layout())
        setup->layout()->addWidget(frame);

    m_progress = new QProgressBar(&m_main);
    m_progress->setObjectName(QStringLiteral("updateProgress"));
    m_progress->setMaximumWidth(200);
    m_progress->hide();
    m_main.statusBar()->addPermanentWidget(m_progress);
    // An unknown total (zero or less) sets the range to 0..0, which the bar shows as busy.
    // Progress is in thousandths: 250 of 1000 bytes gives 250, and the product fits in qint64 even
    // at the 512 MiB ceiling.
    connect(m_site, &UpdateSite::progress, this, [this](qint64 received, qint64 total) {
        m_progress->setRange(0, total > 0 ? 1000 : 0);
        if (total > 0)
            m_progress->setValue(int(received * 1000 / total));
    });

    // Each 300 ms tick advances the status-line counter.
    m_counter.setInterval(300);
    connect(&m_counter, &QTimer::timeout, this, &UpdateController::tick);
    connect(m_check, &QPushButton::clicked, this, [this] { m_main.runGuarded([this] { checkForUpdate(); }); });
    connect(m_restore, &QPushButton::clicked, this, [this] { m_main.runGuarded([this] { restore(); }); });
    connect(static_cast<ClickLabel *>(m_contact), &ClickLabel::clicked, this, [this] {
        if (m_services.shell)
            m_services.shell->openUrl(QUrl(QStringLiteral("mailto:") + Maker::supportMail()
                                           + QStringLiteral("?subject=Rivazurod software APP-SC")));
    });
    // The menu entry is optional; with no such action only the button starts a check.
    if (QAction *menu = m_main.menuAction(QStringLiteral("Check for Update")))
        connect(menu, &QAction::triggered, this, [this] { m_main.runGuarded([this] { checkForUpdate(); }); });
}

UpdateWindow *UpdateController::whatsNew() const
{
    return m_whatsNew;
}

// The site's error is shown to the user here, so callers only need to stop on false.
bool UpdateController::fetch(const QString &path, qint64 maxBytes, QByteArray *body)
{
    QString error;
    if (m_site->fetch(Update::site(), path, maxBytes, body, &error))
        return true;
    m_services.prompter->message(error);
    return false;
}

bool UpdateController::save(const QString &name, const QByteArray &bytes)
{
    QSaveFile file(ProgramFolder::file(name));
    // A short write counts as failure, and QSaveFile replaces the named file only on commit, so a
    // failed save leaves any earlier file as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    m_services.prompter->message(QStringLiteral("%1 cannot be saved: %2").arg(name, file.errorString()));
    return false;
}

void UpdateController::checkForUpdate()
{
    // A second click while the first check is still going is ignored.
    if (m_running)
        return; // a check already waits for the site
    if (Update::installedByPackage()) {
        m_services.prompter->message(Update::packageManagerText(), Prompter::Buttons::Ok, Prompter::Icon::Information, kTitle);
        return;
    }
    m_running = true;
    // The guard clears m_running on every return below, including early ones.
    const struct Done { bool &flag; ~Done() { flag = false; } } done{m_running};

    QFile::remove(ProgramFolder::file(QStringLiteral("Update.txt")));
    QByteArray bytes;
    // The manifest is saved before it is read, so the saved copy is the site's answer even when
    // that answer is unreadable.
    if (!fetch(Update::manifestPath(), kMaxManifestBytes, &bytes) || !save(QStringLiteral("IUpdate.txt"), bytes))
        return;
    const Update::Manifest manifest = Update::parseManifest(bytes);
    if (!manifest.unreadable.isEmpty()) {
        // Never "up to date": the site said something else than an update manifest.
        m_services.prompter->message(QStringLiteral("The answer of the update site could not be read (%1). Nothing was "
                                                    "changed; try again later, and if it goes on, tell %2.")
                                         .arg(manifest.unreadable, Maker::supportMail()),
                                     Prompter::Buttons::Ok, Prompter::Icon::Warning, kTitle);
        return;
    }
    // The host and port are kept even when no newer version is offered.
    m_hostPort = manifest.hostPort;
    if (!Update::isNewer(manifest.version)) {
        m_services.prompter->message(QStringLiteral("Your installation is up to date.") + QLatin1Char('\n')
                                         + QStringLiteral("No updating of your system files are required at the present time."),
                                     Prompter::Buttons::Ok, Prompter::Icon::Information, kTitle);
        return;
    }
    // The offer is made only of what the maker signed: the version, the news and the program
    // they belong to.
    QByteArray statement;
    // 1024 bytes easily holds the two hex lines of 64 and 128 characters.
    if (!fetch(Update::releaseSignaturePath(), 1024, &statement))
        return;
    // The check uses the exact bytes fetched, not the parsed values, so the version and news shown
    // are the signed ones.
    const QByteArray programHash = Update::verifiedProgramHash(bytes, statement, m_publicKey);
    if (programHash.isEmpty()) {
        m_services.prompter->message(QStringLiteral("The update offered by the update site is not signed by the maker of "
                                                    "Rivazurod. Nothing was downloaded; if it goes on, tell %1.")
                                         .arg(Maker::supportMail()),
                                     Prompter::Buttons::Ok, Prompter::Icon::Warning, kTitle);
        return;
    }
    m_whatsNew = new UpdateWindow(manifest.whatsNew);
    // With WA_DeleteOnClose, the close() after the answer also frees the window.
    m_whatsNew->setAttribute(Qt::WA_DeleteOnClose);
    m_whatsNew->setAttribute(Qt::WA_ShowWithoutActivating); // the question takes the keys
    m_whatsNew->show();
    const auto answer = m_services.prompter->messageWithHelp(
        QStringLiteral("A new version of Rivazurod is available to download!") + QLatin1Char('\n')
            + QStringLiteral("Version Number: ") + manifest.version + QLatin1Char('\n')
            + QStringLiteral("Your current version number: ") + Update::ownVersion() + QLatin1Char('\n')
            + QStringLiteral("Do you want to proceed?"),
        Prompter::Buttons::YesNo, Prompter::Icon::Question, kTitle, Prompter::Answer::Yes,
        [this] { m_main.openHelpAt(QStringLiteral("update")); });
    if (m_whatsNew)
        m_whatsNew->close();
    // The main window takes the focus back from the news window.
    m_main.activateWindow();
    if (answer == Prompter::Answer::Yes)
        download(programHash);
}

void UpdateController::tick()
{
    // g_counter is never reset, so it continues from the last download: three ticks after it stood
    // at 30 it reads 60.
    g_counter += 10;
    m_main.setStatusText(3, QStringLiteral("Rivazurod Update: ") + QString::number(g_counter)
                                + QStringLiteral("  Please wait ............."));
}

void UpdateController::download(const QByteArray &programHash)
{
    // No other command starts while the program file comes.
    m_counter.start();
    // A QPointer becomes null if the widget is destroyed while the download runs, so focus is
    // restored only to a widget that still exists.
    const QPointer<QWidget> focus = m_main.focusWidget();
    m_main.setEnabled(false);
    m_progress->setValue(0);
    m_progress->show();
    QByteArray program;
    const bool fetched = fetch(Update::programPath(), kMaxProgramBytes, &program);
    m_counter.stop();
    m_progress->hide();
    m_main.setEnabled(true);
    // The keys go back where they were before the download.
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    // Nothing of an earlier, refused download stays beside the program.
    const QString upd = Update::companion(QStringLiteral("upd"));
    // Any ".upd" is removed before the checks, whether or not this fetch succeeded.
    QFile::remove(upd);
    if (!fetched)
        return;
    // Only the file the maker signed with this release, and that runs here, replaces the
    // program; it is written to the folder only then.
    if (Update::sha256(program) != programHash || !Update::runsHere(program)) {
        m_services.prompter->message(QStringLiteral("Downloaded installation do not correspond with the original file.")
                                         + QLatin1Char('\n') + QStringLiteral("Please try again.") + QLatin1Char('\n')
                                         + QStringLiteral("If the error persists please advise ") + Maker::supportMail(),
                                     Prompter::Buttons::Ok, Prompter::Icon::Warning, QStringLiteral("ERROR"));
        return;
    }
    QString error;
    if (!save(QFileInfo(upd).fileName(), program))
        return;
    // After a failed swap, swapIn has already put the program file back, so only the downloaded
    // copy is deleted.
    if (!Update::swapIn(&error)) {
        QFile::remove(upd);
        m_services.prompter->message(error);
        return;
    }
    m_services.prompter->message(QStringLiteral("Your application is updated successfully.") + QLatin1Char('\n')
                                     + QStringLiteral("Please restart it to take changes."),
                                 Prompter::Buttons::Ok, Prompter::Icon::Information);
}

void UpdateController::restore()
{
    // With the package manager in charge, the program file is left alone.
    if (Update::installedByPackage()) {
        m_services.prompter->message(Update::packageManagerText(), Prompter::Buttons::Ok, Prompter::Icon::Information,
                                     QStringLiteral("RIVAZUROD RESTORE"));
        return;
    }
    // The question defaults to No, so pressing Enter does not roll back.
    if (m_services.prompter->message(QStringLiteral("Do you want restore Rivazurod software to the version before your last update?"),
                                     Prompter::Buttons::YesNo, Prompter::Icon::Question,
                                     QStringLiteral("RIVAZUROD RESTORE"), Prompter::Answer::No)
        != Prompter::Answer::Yes)
        return;
    QString error;
    // The most common failure is a missing ".old", which means no update has been made yet, hence
    // the added hint.
    if (!Update::restorePrevious(&error)) {
        m_services.prompter->message(error + QLatin1Char('\n')
                                     + QStringLiteral("Make sure that you have already updated your Rivazurod software "
                                                      "version before using this option."));
        return;
    }
    m_services.prompter->message(QStringLiteral("Your application is restored successfully.") + QLatin1Char('\n')
                                     + QStringLiteral("Please restart to take changes."),
                                 Prompter::Buttons::Ok, Prompter::Icon::Information);
}

} // namespace stockora
