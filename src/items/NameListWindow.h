#pragma once
#include "items/NameList.h"
#include "ui/ConventionWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace stockora {

class Database;
class Prompter;

// The category window and the location window: a grid of the table's rows, a name box and
// "Update" / "Delete". A top-level window (never a child of its opener) of fixed size that
// deletes itself when it closes.
class NameListWindow : public ConventionWindow
{
    Q_OBJECT
public:
    NameListWindow(const NameListKind &kind, Database &db, Prompter &prompter);

    // Moves the window to its place beside the main window's top-left corner.
    void placeBeside(const QWidget *mainWindow);

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *box() const { return m_box; }
    QPushButton *updateButton() const { return m_update; }
    QPushButton *deleteButton() const { return m_delete; }

signals:
    // A row was appended with this name: the lists that offer these names add it.
    void added(const QString &name);
    // A row was deleted: the main window restarts to reload every list.
    void removed();

private:
    void fillGrid();
    void onUpdate();
    void onDelete();

    NameList m_list;
    Prompter &m_prompter;
    QTableWidget *m_grid = nullptr;
    QLabel *m_label = nullptr;
    QLineEdit *m_box = nullptr;
    QPushButton *m_update = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace stockora
