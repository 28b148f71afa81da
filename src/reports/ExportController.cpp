/*
 * Runs the main window's export tab. The ExportTab is built on its first visit, and its labels are
 * bound to the session's current item through a FieldBinder. "Export Html" and "Print" both go
 * through writeSheet, which writes the sheet files into the program folder and saves the
 * operator's field choices. Export then moves those files into the chosen folder, while print
 * hands the sheet to the shell and remembers both files in m_printed. Leaving the tab deletes the
 * printed files and shows the hidden buttons again, and the destructor deletes any still listed.
 * The picture follows the current item while the tab is visible.
 */
#include "reports/ExportController.h"
#include "store/Session.h"

#include "items/ItemPictures.h"
#include "reports/ExportTab.h"
#include "reports/ItemExport.h"
#include "store/ProgramFolder.h"
#include "store/RecordSet.h"
#include "store/Values.h"
#include "ui/FieldBinder.h"
#include "ui/mainwindow/MainWindow.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stockora {

namespace {

QString money(const QVariant &v)
{
    // NULL or empty text gives an empty label instead of a zero amount.
    return v.isNull() || v.toString().isEmpty() ? QString() : formatAmount(v.toDouble());
}

// The hourglass for as long as the work lasts, however it ends.
struct BusyPointer
{
    // Setting and restoring the cursor are paired, so an early return from the caller still
    // restores it.
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

ExportController::ExportController(MainWindow &main, Session &session, const Services &services)
    : QObject(&main)
    , m_main(main)
    , m_session(session)
    , m_services(services)
{
    // Only a visit to the export tab does anything here.
    connect(&main, &MainWindow::tabShown, this, main.guarded([this](int index) {
        if (index != MainWindow::ExportTab)
            return;
        // Read before tab() creates the widget, so the focus is set only on the visit that built
        // it.
        const bool first = !m_tab;
        tab();
        showPicture();
        // The first visit makes the tab after the frame placed the focus.
        if (first)
            m_tab->printButton->setFocus(Qt::OtherFocusReason);
    }));
    connect(&main, &MainWindow::tabLeaving, this, &ExportController::onTabLeaving);
    // Before the tab has been built, or while it is hidden, moves are ignored; the next tabShown
    // shows the picture.
    connect(&session.item(), &RecordSet::repositioned, this, [this] {
        if (m_tab && m_tab->isVisible())
            showPicture();
    });
}

ExportController::~ExportController()
{
    // Deletes the files of a print that no tab change has cleaned up yet.
    for (const QString &file : std::as_const(m_printed))
        QFile::remove(file);
}

ExportTab *ExportController::tab()
{
    // m_tab is a QPointer, so a deleted tab reads as null and is built again.
    if (m_tab)
        return m_tab;
    QWidget *page = m_main.tabPage(MainWindow::ExportTab);
    // The page's existing box layout is reused when there is one, and the tab goes first in it
    // with stretch 1.
    auto *layout = qobject_cast<QBoxLayout *>(page->layout());
    if (!layout)
        layout = new QVBoxLayout(page);
    m_tab = new ExportTab(page);
    layout->insertWidget(0, m_tab, 1);
    m_tab->show(); // now, not when the layout gets round to it: the keys reach it at once
    m_main.setTabFocusWidget(MainWindow::ExportTab, m_tab->printButton);

    m_binder = new FieldBinder(&m_session.item(), m_services.prompter, this);
    // Note is skipped because values[Note] is null; the note box is bound separately below.
    for (int i = 0; i < ItemSheet::FieldCount; ++i) {
        if (i == ItemSheet::Note)
            continue;
        FieldBinder::Format format;
        // The two prices are formatted as amounts and the order date as a short date. Every other
        // field keeps an empty format.
        if (i == ItemSheet::UnitPrice || i == ItemSheet::VendorPrice)
            format = money;
        else if (i == ItemSheet::OrderDate)
            format = [](const QVariant &v) { return formatShortDate(v); };
        m_binder->bind(m_tab->values[i], ItemSheet::partsField(i), format);
    }
    m_binder->bind(m_tab->note, ItemSheet::partsField(ItemSheet::Note));
    m_binder->show();

    // The ticked fields are those saved under the current login name.
    m_tab->setChoices(ItemExport::loadChoices(m_session.database(), m_session.loginName()));
    m_tab->path->setText(m_main.exportFolder());
    // showFolder leaves the path box alone, which is why the path is set separately on the line
    // before.
    m_tab->showFolder(m_main.exportFolder());

    connect(m_tab->exportButton, &QPushButton::clicked, this, [this] { m_main.runGuarded([this] { exportHtml(); }); });
    connect(m_tab->printButton, &QPushButton::clicked, this, [this] { m_main.runGuarded([this] { print(); }); });
    connect(m_tab, &ExportTab::folderChosen, this, [this](const QString &path) { m_tab->path->setText(path); });
    connect(m_tab, &ExportTab::driveChosen, this, [this](const QString &drive) {
        // A drive that cannot be read leaves the drive list on the previous drive and only shows a
        // message.
        if (!m_tab->openDrive(drive))
            m_services.prompter->message(ItemExport::kDeviceUnavailable, Prompter::Buttons::Ok, Prompter::Icon::Information);
    });
    return m_tab;
}

void ExportController::showPicture()
{
    // Cleared first, so an item without a picture, or no current row, leaves the picture blank.
    m_tab->picture->clear();
    RecordSet &item = m_session.item();
    if (!item.hasCurrentRow())
        return;
    QImage image;
    // The stock tab tells about a missing picture; this one only shows what there is.
    if (loadPicture(m_session.dbPath(), item.text(QStringLiteral("Picture")), &image) == PictureState::Shown)
        m_tab->picture->setPixmap(QPixmap::fromImage(image));
}

bool ExportController::writeSheet(ItemSheet::Written *written)
{
    // The choices are read once, so the set that is written is the same set that is saved.
    const ItemSheet::Choices choices = m_tab->choices();
    QString picture, error;
    try {
        // Reading the picture can throw. The error text then stops the write and goes into the
        // message.
        picture = m_session.item().text(QStringLiteral("Picture"));
    } catch (const DbError &e) {
        error = e.text();
    }
    // ItemSheet::write runs only when the picture was read without error.
    bool ok = error.isEmpty()
              && ItemSheet::write(ProgramFolder::path(), m_session.dbPath(), m_tab->shownValues(), choices,
                                  m_session.config().currency, picture, m_session.config(), written, &error);
    // The choices are the operator's, whether or not this sheet could be written.
    ItemExport::saveChoices(m_session.database(), m_session.loginName(), choices);
    if (!ok) {
        // The cursor is restored during the message and set again after, keeping the caller's
        // BusyPointer count balanced.
        QGuiApplication::restoreOverrideCursor();
        m_services.prompter->message(ItemExport::kNotWritten + QLatin1Char('\n') + error, Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    return ok;
}

void ExportController::exportHtml()
{
    ExportTab *t = tab();
    // An item without a product name exports nothing.
    if (t->values[ItemSheet::ProductName]->text().isEmpty())
        return;
    // An empty result means the path box held no usable folder.
    const QString folder = ItemExport::targetFolder(t->path->text());
    if (folder.isEmpty()) {
        m_services.prompter->message(ItemExport::kNoFolder, Prompter::Buttons::Ok, Prompter::Icon::Information);
        t->path->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The path box shows the folder as targetFolder returned it.
    t->path->setText(folder);
    ItemExport::Moved moved;
    {
        // Scoped so that the hourglass ends before the result messages below are shown.
        BusyPointer busy;
        // Shown again when the operator changes tab; the hand goes to the path box meanwhile.
        t->path->setFocus(Qt::OtherFocusReason);
        // The button stays hidden until onTabLeaving shows it, even when writing fails.
        t->exportButton->hide();
        ItemSheet::Written written;
        if (!writeSheet(&written))
            return;
        moved = ItemExport::moveInto(written, folder);
    }
    switch (moved) {
    case ItemExport::Moved::All:
        // The folder is remembered as the export folder only when every file was moved.
        m_main.setExportFolder(folder);
        m_services.prompter->message(ItemExport::kExported, Prompter::Buttons::Ok, Prompter::Icon::Information);
        break;
    case ItemExport::Moved::AlreadyThere:
        m_services.prompter->message(ItemExport::kFileExists, Prompter::Buttons::Ok, Prompter::Icon::Information);
        break;
    case ItemExport::Moved::Refused:
        m_services.prompter->message(ItemExport::kAccessError, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        break;
    }
}

void ExportController::print()
{
    ExportTab *t = tab();
    if (t->values[ItemSheet::ProductName]->text().isEmpty())
        return;
    BusyPointer busy;
    // Focus is moved off the print button before that button is hidden.
    t->exportButton->setFocus(Qt::OtherFocusReason);
    t->printButton->hide();
    ItemSheet::Written written;
    if (!writeSheet(&written))
        return;
    m_services.shell->printFile(written.sheet);
    // Remembered so that onTabLeaving or the destructor can delete them.
    m_printed = {written.sheet, written.picture};
}

void ExportController::onTabLeaving()
{
    // m_tab is null when the tab has never been shown.
    if (m_tab) {
        m_tab->exportButton->show();
        m_tab->printButton->show();
    }
    for (const QString &file : std::as_const(m_printed))
        QFile::remove(file); // errors ignored
    // Cleared so the destructor does not try to delete the same files again.
    m_printed.clear();
}

} // namespace stockora
