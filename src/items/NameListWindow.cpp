/*
 * Shows one NameList as a grid whose id column is hidden, with a name box and the Update and
 * Delete buttons. Clicking a cell copies its text into the box. Update (or Enter in the box)
 * appends the name, emits added and closes. Delete removes the first exact match, emits removed
 * and closes; otherwise it reports why and stays open. Database errors are shown through the
 * Prompter and not passed on out of the slots.
 */
#include "items/NameListWindow.h"

#include "store/Database.h"
#include "store/Seams.h"
#include "ui/Twips.h"
#include "store/Values.h"
#include "ui/widgets/TypingRules.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace stockora {

NameListWindow::NameListWindow(const NameListKind &kind, Database &db, Prompter &prompter)
    : ConventionWindow(EscCloses, nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_list(kind, db)
    , m_prompter(prompter)
{
    // The window deletes itself when it closes, so the slots below guard `this` with a QPointer
    // across signal emission.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kind.caption);

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setAccessibleName(kind.caption);
    m_grid->setHorizontalHeaderLabels({kind.idField, kind.nameField});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    // A width of 0 hides the id column while its values stay in the rows.
    m_grid->setColumnWidth(0, 0);
    m_grid->setColumnWidth(1, twipsToPixels(3150, this));
    m_grid->setFixedSize(twipsToPixels(3150, this) + 40, twipsToPixels(3600, this, true));

    m_label = new QLabel(kind.boxLabel, this);
    m_box = new QLineEdit(this);
    m_label->setBuddy(m_box);
    m_box->setAccessibleName(kind.boxLabel);
    m_update = new QPushButton(QStringLiteral("Update"), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_grid, 0, 0, 1, 2);
    layout->addWidget(m_label, 1, 0, 1, 2);
    layout->addWidget(m_box, 2, 0, 1, 2);
    layout->addWidget(m_update, 3, 0);
    layout->addWidget(m_delete, 3, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(m_box, m_update);
    setTabOrder(m_update, m_delete);
    setTabOrder(m_delete, m_grid);

    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // A click can land in either column, and item() is null for a cell that holds nothing, so
        // the box changes only when there is text to copy.
        if (const QTableWidgetItem *item = m_grid->item(row, column))
            m_box->setText(item->text());
    });
    applyNameTypingRule(m_box);
    // Enter in the box and a click on Update run the same slot.
    connect(m_box, &QLineEdit::returnPressed, this, &NameListWindow::onUpdate);
    connect(m_update, &QPushButton::clicked, this, &NameListWindow::onUpdate);
    connect(m_delete, &QPushButton::clicked, this, &NameListWindow::onDelete);

    fillGrid();
    m_box->setFocus();
}

void NameListWindow::placeBeside(const QWidget *mainWindow)
{
    if (!mainWindow)
        return;
    // The offset is converted with the main window's metrics. The y value passes the same extra
    // flag that the height conversion in the constructor uses.
    const QPoint offset(twipsToPixels(m_list.kind().offsetTwips.x(), mainWindow),
                        twipsToPixels(m_list.kind().offsetTwips.y(), mainWindow, true));
    // frameGeometry includes the window frame, so the offset is measured from the outer top-left
    // corner.
    move(mainWindow->frameGeometry().topLeft() + offset);
}

void NameListWindow::fillGrid()
{
    try {
        const QList<NameList::Row> rows = m_list.rows();
        // The row count is set before setItem, which only fills rows that exist.
        m_grid->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            m_grid->setItem(i, 0, new QTableWidgetItem(QString::number(rows[i].id)));
            m_grid->setItem(i, 1, new QTableWidgetItem(rows[i].name));
        }
    } catch (const DbError &e) {
        // On a read error the grid keeps whatever was set before the failure, and the window still
        // opens.
        m_prompter.message(e.text());
    }
}

void NameListWindow::onUpdate()
{
    const QString name = m_box->text();
    // A slot connected to added may close and delete this window, and self is null afterwards.
    QPointer<NameListWindow> self(this);
    try {
        // An empty or reserved name returns false: nothing is emitted, yet the window still closes
        // below.
        if (m_list.add(name))
            emit added(name);
    } catch (const DbError &e) {
        m_prompter.message(e.text());
    }
    // The window closes after Update whatever happened, including after a failed insert has been
    // reported.
    if (self)
        close();
}

void NameListWindow::onDelete()
{
    const QString name = m_box->text();
    QPointer<NameListWindow> self(this);
    try {
        switch (m_list.removeFirst(name)) {
        case NameList::RemoveResult::Removed:
            emit removed();
            // The restart that follows closes every window anyway; do not wait for it.
            if (self)
                close();
            break;
        case NameList::RemoveResult::NotFound:
            // For example, with the category prefix and the name "Tools" this reads "Category
            // Tools Not Found!". The window stays open so the name can be corrected.
            m_prompter.message(m_list.kind().notFoundPrefix + name + QStringLiteral(" Not Found!"));
            break;
        case NameList::RemoveResult::Refused:
            // A reserved name is refused with no message, and the window stays open.
            break;
        }
    } catch (const DbError &e) {
        m_prompter.message(e.text());
    }
}

} // namespace stockora
