/*
 * Builds the export tab's widgets. On the left is a grid with one check box per sheet field and a
 * read-only value label beside it; the note row gets a plain text box instead. On the right are
 * the item picture and a folder frame holding a drive list, a folder tree, the path box and the
 * two buttons. choices, setChoices and shownValues read and write the grid by field index. The
 * folder tree and drive list report the operator's picks through folderChosen and driveChosen.
 * openDrive remembers the last drive that could be read, so a failed pick can return to it.
 */
#include "reports/ExportTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace stockora {

ExportTab::ExportTab(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QHBoxLayout(this);

    // The fields: a box, and what the current item holds beside it.
    auto *fields = new QGridLayout;
    // Made before the loop, because the loop places it in the Note row.
    note = new QPlainTextEdit(this);
    note->setReadOnly(true);
    note->setAccessibleName(QStringLiteral("Note"));
    note->setTabChangesFocus(true);
    note->setMaximumHeight(120);
    for (int i = 0; i < ItemSheet::FieldCount; ++i) {
        boxes[i] = new QCheckBox(ItemSheet::caption(i), this);
        // Each box is named after its Parts field, and its value label after the same name with
        // "Value" added.
        boxes[i]->setObjectName(ItemSheet::partsField(i));
        fields->addWidget(boxes[i], i, 0);
        // In the Note row the note box takes column 1, so values[Note] stays null.
        if (i == ItemSheet::Note) {
            fields->addWidget(note, i, 1);
            continue;
        }
        values[i] = new QLabel(this);
        values[i]->setObjectName(ItemSheet::partsField(i) + QStringLiteral("Value"));
        values[i]->setFrameShape(QFrame::StyledPanel);
        values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        values[i]->setAccessibleName(ItemSheet::caption(i));
        values[i]->setMinimumWidth(160);
        fields->addWidget(values[i], i, 1);
    }
    fields->setColumnStretch(1, 1);
    // A stretching empty row below the last field keeps the fields at the top.
    fields->setRowStretch(ItemSheet::FieldCount, 1);
    // The fields and the right column share the width 3 to 2.
    outer->addLayout(fields, 3);

    auto *right = new QVBoxLayout;
    picture = new QLabel(this);
    picture->setScaledContents(true); // stretched into its area
    picture->setFixedSize(240, 180);
    picture->setFrameShape(QFrame::StyledPanel);
    picture->setAccessibleName(QStringLiteral("Picture"));
    right->addWidget(picture, 0, Qt::AlignHCenter);

    folderFrame = new QGroupBox(QStringLiteral("Select the folder or enter the path i.e.: (  \\\\mynetwork\\ftpfiles\\  )"), this);
    auto *frame = new QVBoxLayout(folderFrame);
    drives = new QComboBox(folderFrame);
    drives->setAccessibleName(QStringLiteral("Drive"));
    // One entry per drive, written with native separators.
    for (const QFileInfo &drive : QDir::drives())
        drives->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()));
    frame->addWidget(drives);
    folderModel = new QFileSystemModel(this);
    // Only folders and drives are listed, without "." and "..".
    folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // The tree starts at the first drive, or at the file-system root when there are no drives.
    folderModel->setRootPath(drives->count() > 0 ? QDir::fromNativeSeparators(drives->itemText(0)) : QDir::rootPath());
    folders = new QTreeView(folderFrame);
    folders->setModel(folderModel);
    folders->setAccessibleName(QStringLiteral("Folder"));
    // Every column after the name (size, type, date) is hidden.
    for (int c = 1; c < folderModel->columnCount(); ++c)
        folders->hideColumn(c);
    folders->header()->hide();
    folders->setRootIndex(folderModel->index(folderModel->rootPath()));
    frame->addWidget(folders, 1);
    auto *pathRow = new QHBoxLayout;
    auto *pathLabel = new QLabel(QStringLiteral("Path:"), folderFrame);
    path = new QLineEdit(folderFrame);
    pathLabel->setBuddy(path);
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(path, 1);
    frame->addLayout(pathRow);
    auto *buttons = new QHBoxLayout;
    exportButton = new QPushButton(QStringLiteral("Export Html"), folderFrame);
    printButton = new QPushButton(QStringLiteral("Print"), folderFrame);
    exportButton->setAutoDefault(true); // Enter on the focused button presses it
    printButton->setAutoDefault(true);
    buttons->addWidget(exportButton);
    buttons->addWidget(printButton);
    frame->addLayout(buttons);
    right->addWidget(folderFrame, 1);
    outer->addLayout(right, 2);

    // The hand goes down the boxes, then to the folder frame.
    QWidget *previous = boxes[0];
    // The tab order runs through the boxes in field order, then the note, then the folder frame's
    // controls.
    for (int i = 1; i < ItemSheet::FieldCount; ++i) {
        setTabOrder(previous, boxes[i]);
        previous = boxes[i];
    }
    for (QWidget *w : std::initializer_list<QWidget *>{note, drives, folders, path, exportButton, printButton}) {
        setTabOrder(previous, w);
        previous = w;
    }

    // A click and an activation (Enter or double click) both choose. On Windows, folder C:/Data is
    // sent as "C:\Data\".
    auto choose = [this](const QModelIndex &index) {
        if (index.isValid())
            emit folderChosen(QDir::toNativeSeparators(folderModel->filePath(index)) + QDir::separator());
    };
    connect(folders, &QTreeView::clicked, this, choose);
    connect(folders, &QTreeView::activated, this, choose);
    // activated fires only for the operator's pick, not when openDrive resets the index.
    connect(drives, &QComboBox::activated, this, [this](int index) { emit driveChosen(drives->itemText(index)); });
}

bool ExportTab::openDrive(const QString &drive)
{
    const QDir dir(QDir::fromNativeSeparators(drive));
    // By now the list already shows the new drive; on failure it goes back to m_drive, the last
    // drive that could be read.
    if (!dir.exists() || !dir.isReadable()) {
        drives->setCurrentIndex(m_drive);
        return false;
    }
    // Recorded only after the check, so m_drive always names a readable drive or the starting
    // index 0.
    m_drive = drives->currentIndex();
    folderModel->setRootPath(dir.absolutePath());
    folders->setRootIndex(folderModel->index(dir.absolutePath()));
    return true;
}

void ExportTab::showFolder(const QString &folder)
{
    const QString native = QDir::fromNativeSeparators(folder);
    // An empty path or a folder that does not exist leaves the tree as it is.
    if (native.isEmpty() || !QDir(native).exists())
        return;
    const QModelIndex index = folderModel->index(QDir(native).absolutePath());
    // A path the model yields no valid index for is ignored.
    if (index.isValid()) {
        folders->setCurrentIndex(index);
        folders->scrollTo(index);
    }
}

ItemSheet::Choices ExportTab::choices() const
{
    ItemSheet::Choices c{};
    for (int i = 0; i < ItemSheet::FieldCount; ++i)
        c[i] = boxes[i]->isChecked();
    return c;
}

void ExportTab::setChoices(const ItemSheet::Choices &choices)
{
    for (int i = 0; i < ItemSheet::FieldCount; ++i)
        boxes[i]->setChecked(choices[i]);
}

ItemSheet::Values ExportTab::shownValues() const
{
    ItemSheet::Values v;
    for (int i = 0; i < ItemSheet::FieldCount; ++i)
        v[i] = i == ItemSheet::Note ? note->toPlainText() : values[i]->text();
    return v;
}

} // namespace stockora
