#pragma once
// The export tab's controls: the fifteen field boxes with the current item's values beside
// them, its note and picture, and the folder frame with the two buttons.
#include "reports/ItemSheet.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

namespace stockora {

class ExportTab : public QWidget
{
    Q_OBJECT
public:
    explicit ExportTab(QWidget *parent = nullptr);

    std::array<QCheckBox *, ItemSheet::FieldCount> boxes{};
    // The value beside each box (none beside "Note": the note box shows it).
    std::array<QLabel *, ItemSheet::FieldCount> values{};
    QPlainTextEdit *note;
    QLabel *picture;
    QGroupBox *folderFrame;
    QComboBox *drives;
    QTreeView *folders;
    QFileSystemModel *folderModel;
    QLineEdit *path;
    QPushButton *exportButton; // "Export Html"
    QPushButton *printButton;  // "Print"

    ItemSheet::Choices choices() const;
    void setChoices(const ItemSheet::Choices &choices);
    ItemSheet::Values shownValues() const;
    // Shows folder (and its drive) in the folder list, without touching the path box.
    void showFolder(const QString &folder);

signals:
    // A folder was chosen in the list: its path ends with a separator.
    void folderChosen(const QString &path);
    // A drive was chosen; the tab shows it when it can be read.
    void driveChosen(const QString &drive);

public:
    // Shows the drive's folders; false (nothing changes) when it cannot be read.
    bool openDrive(const QString &drive);

private:
    int m_drive = 0;
};

} // namespace stockora
