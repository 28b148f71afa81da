/*
 * Lets the operator pick an older database as the source and copy chosen groups of its tables into
 * the current database through DatabaseImport. chooseSource() checks the chosen file and opens it,
 * which shows the group list; start() asks for confirmation, runs the checked groups in list order
 * under a window-modal progress dialog, marks each group, lists the failures and closes the
 * window. m_running blocks a second start and any close while groups run, and m_ran makes
 * closeEvent() ask the restart question once an import has been tried.
 */
#include "maintenance/ImportWindow.h"

#include "maintenance/Import.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "ui/widgets/EllipseButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressDialog>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace stockora {

// m_destFile is the current database's file: the "To:" label shows it, and chooseSource() compares
// the chosen source with it so the destination itself cannot be picked.
ImportWindow::ImportWindow(Database &dest, const QString &destFolder, const Services &services, QWidget *parent)
    : ConventionWindow(EscCloses | CentredOnce, parent,
                       Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_dest(dest)
    , m_destFile(withTrailingSeparator(toNativeFolder(destFolder)) + QStringLiteral("GL.mdb"))
    , m_services(services)
    , m_import(std::make_unique<DatabaseImport>(dest, destFolder))
{
    // The window is deleted when it closes, so each opening builds a fresh window with a fresh
    // DatabaseImport.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("db Import"));
    // Before a source is chosen nothing in the window takes keys: the window itself holds them.
    setFocusPolicy(Qt::ClickFocus);

    menuBar = new QMenuBar(this);
    QMenu *source = menuBar->addMenu(QStringLiteral("&Source"));
    sourceAction = source->addAction(QStringLiteral("Rivazurod old version database"));
    connect(sourceAction, &QAction::triggered, this, &ImportWindow::chooseSource);

    selectTables = new QGroupBox(QStringLiteral("Select Tables"), this);
    auto *grid = new QGridLayout(selectTables);
    const auto &list = DatabaseImport::groups();
    // Each group gets one grid row, with its mark in column 0 and its check box in column 1, and
    // every box starts checked. The lists groups and marks keep the order of
    // DatabaseImport::groups(), so index i names the same group for the boxes, the marks and
    // run().
    for (int i = 0; i < list.size(); ++i) {
        auto *mark = new QLabel(selectTables);
        mark->setFixedSize(18, 18);
        auto *box = new QCheckBox(list[i].caption, selectTables);
        box->setChecked(true);
        grid->addWidget(mark, i, 0);
        grid->addWidget(box, i, 1);
        groups << box;
        marks << mark;
    }
    startButton = new EllipseButton(QStringLiteral("START"), selectTables);
    startButton->setBackColor(QColor(192, 255, 192));
    // START sits in the row under the last group.
    grid->addWidget(startButton, int(list.size()), 1, Qt::AlignHCenter);
    connect(startButton, &QAbstractButton::clicked, this, &ImportWindow::start);
    // Hidden until a source has been opened.
    selectTables->hide();

    fromLabel = new QLabel(QStringLiteral("From: "), this);
    fromLabel->hide();
    toLabel = new QLabel(QStringLiteral("To: ") + shortDestination(m_destFile), this);
    toLabel->setToolTip(m_destFile);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(selectTables);
    layout->addStretch();
    layout->addWidget(fromLabel);
    layout->addWidget(toLabel);
    setMinimumWidth(320);
}

ImportWindow::~ImportWindow() = default;

QString ImportWindow::startQuestion(bool pictures)
{
    QString q = QStringLiteral("Caution: All data in the destination database will be erased!") + QLatin1Char('\n');
    if (pictures)
        q += QStringLiteral("Rivazurod has detected that section 'Import All Pictures' is checked.") + QLatin1Char('\n')
             + QStringLiteral("All pictures in existing folder will be deleted.");
    return q + QLatin1Char('\n') + QStringLiteral("Do you want to continue?");
}

QString ImportWindow::shortDestination(const QString &path)
{
    // A path of up to 30 characters is shown whole. A longer one keeps its first 29 and last 7
    // characters around "...", so a 45-character path is shown as 39 characters.
    return path.size() <= 30 ? path : path.left(29) + QStringLiteral("...") + path.right(7);
}

QString ImportWindow::shortSource(const QString &path)
{
    // A path shorter than 28 characters is shown whole. From 28 on it becomes its first 27 and
    // last 7 characters around "...", 37 characters in all.
    return path.size() < 28 ? path : path.left(27) + QStringLiteral("...") + path.right(7);
}

void ImportWindow::chooseSource()
{
    // Without a file service nothing can be chosen, and the window stays as it is.
    if (!m_services.files)
        return;
    // Once the menu has closed (it hands the focus back as it goes), the hand goes on at the
    // first group, or leaves the menu bar while there is no source yet.
    QTimer::singleShot(0, this, [this] {
        if (selectTables->isVisible())
            groups.first()->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason); // Esc then reaches the window and closes it
    });
    // An empty path means the dialog was cancelled; any earlier source stays.
    const QString path = m_services.files->openFile(QStringLiteral("Select Database"), QStringLiteral("Database (*.mdb)|*.mdb"));
    if (path.isEmpty())
        return;
    // The name is checked first. Canonical paths catch the destination even when it is reached
    // through a link or another spelling of its folder.
    if (!DatabaseImport::isSourceName(path)) {
        m_services.prompter->message(DatabaseImport::kNotGLmdb, Prompter::Buttons::Ok, Prompter::Icon::Critical);
    } else if (QFileInfo(path).canonicalFilePath() == QFileInfo(m_destFile).canonicalFilePath()) {
        // Copying a database onto itself would first empty it.
        m_services.prompter->message(QStringLiteral("The chosen file is the database this workstation works on. Choose the "
                                                    "GL.mdb of the older installation."),
                                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    } else {
        QString why;
        // When the source does not open, m_source and the labels keep what they held before.
        if (!m_import->open(path, &why)) {
            m_services.prompter->message(why, Prompter::Buttons::Ok, Prompter::Icon::Warning);
            return;
        }
        // m_source is set only after a successful open; start() does nothing while it is empty.
        m_source = path;
        selectTables->show();
        fromLabel->setText(QStringLiteral("From: ") + shortSource(path));
        fromLabel->show();
        // Marks from an earlier run are cleared, along with the texts start() reads back from
        // them.
        for (QLabel *m : marks) {
            m->clear();
            m->setAccessibleName(QString());
            m->setToolTip(QString());
        }
        // The window grows to fit the group list it now shows.
        adjustSize();
    }
    fromLabel->setToolTip(path);
    // Without a pictures folder beside the source there is nothing to import from it.
    QCheckBox *pictures = groups[DatabaseImport::PicturesGroup];
    // The check uses the path just chosen, whether or not it was accepted.
    const bool hasPictures = QFileInfo(DatabaseImport::picturesOf(path)).isDir();
    pictures->setEnabled(hasPictures);
    if (!hasPictures)
        pictures->setChecked(false);
}

// start() reads back the accessible name and tool tip set here to list the failed groups, so
// "failed" must be the same text in both places.
void ImportWindow::setMark(int group, bool ok, const QString &why)
{
    QLabel *m = marks[group];
    const QStyle::StandardPixmap icon = ok ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton;
    m->setPixmap(style()->standardIcon(icon).pixmap(16, 16));
    m->setAccessibleName(ok ? QStringLiteral("done") : QStringLiteral("failed"));
    m->setToolTip(why);
}

void ImportWindow::start()
{
    // A click during a run can arrive through processEvents() in the progress callback; m_running
    // turns it away.
    if (m_source.isEmpty() || m_running)
        return;
    const bool pictures = groups[DatabaseImport::PicturesGroup]->isChecked();
    // No is passed as the default answer, so the destination is erased only on an explicit Yes.
    if (m_services.prompter->message(startQuestion(pictures), Prompter::Buttons::YesNo, Prompter::Icon::Question, {},
                                     Prompter::Answer::No)
        != Prompter::Answer::Yes)
        return;
    // m_ran is set before any group runs, so closing asks the restart question even when every
    // group fails or is cancelled.
    m_ran = true;
    m_running = true;
    QList<int> chosen;
    // The boxes are read once, here. The chosen list keeps the groups' order, and each mark is
    // cleared so only this run's results show.
    for (int i = 0; i < groups.size(); ++i) {
        marks[i]->clear();
        if (groups[i]->isChecked())
            chosen << i;
    }
    // The bar counts from 0 to 1000 whatever the amount of work. It appears only once the run has
    // lasted half a second, and it neither closes nor resets on reaching the end, so it stays up
    // between groups until close().
    QProgressDialog progress(QStringLiteral("Importing ..."), QStringLiteral("Cancel"), 0, 1000, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // The total is what the chosen groups will copy, computed before the first group runs.
    m_import->setProgress(
        [&progress](qint64 done, qint64 total) {
            // done is capped at total and scaled to thousandths: 250 of 1000 gives 250, and 3 of 7
            // gives 428; a total of 0 gives 0. Processing events lets the Cancel click arrive, and
            // answering false cancels the group under way.
            progress.setValue(total > 0 ? int(std::min<qint64>(done, total) * 1000 / total) : 0);
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        },
        m_import->plannedWork(chosen));
    // The window-modal dialog keeps the operator out of this window (disabling the window
    // would disable the dialog, its child, and its Cancel with it).
    for (int i : chosen) {
        // After a cancel, every later group is marked failed without being run.
        if (m_import->cancelled()) {
            setMark(i, false, QStringLiteral("The import was cancelled."));
            continue;
        }
        progress.setLabelText(groups[i]->text());
        QString why;
        // The reason the import gives becomes the tool tip of the group's mark.
        const bool ok = m_import->run(i, &why);
        setMark(i, ok, why);
    }
    m_running = false;
    progress.close();
    // The window closes now, its marks with it: what failed is said first.
    QStringList failed;
    for (int i : chosen) {
        // Failed groups are found by their marks, so cancelled groups are listed too.
        if (marks[i]->accessibleName() == QLatin1String("failed"))
            failed << groups[i]->text() + QStringLiteral(": ") + marks[i]->toolTip();
    }
    if (!failed.isEmpty())
        m_services.prompter->message(QStringLiteral("These groups were not imported; their data is as it was:") + QLatin1Char('\n')
                                         + failed.join(QLatin1Char('\n')),
                                     Prompter::Buttons::Ok, Prompter::Icon::Warning);
    // m_running is false again, so this close reaches the restart question in closeEvent().
    close();
}

void ImportWindow::closeEvent(QCloseEvent *event)
{
    // Closing is refused while groups run; the progress dialog's Cancel is the way to stop a run.
    if (m_running) {
        event->ignore();
        return;
    }
    if (m_ran) {
        // Yes asks for the restart and closes the window, No just closes it, and Cancel keeps it
        // open.
        switch (m_services.prompter->message(kRestartQuestion, Prompter::Buttons::YesNoCancel, Prompter::Icon::Question)) {
        case Prompter::Answer::Yes:
            emit restartProgramRequested();
            break;
        case Prompter::Answer::Cancel:
            event->ignore();
            return;
        default:
            break;
        }
    }
    ConventionWindow::closeEvent(event);
}

} // namespace stockora
