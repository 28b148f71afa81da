/*
 * Shows one item's four figures in captioned boxes and hands the operator's edits to QuickEdit.
 * fill() must come first: it sets the window title, the name by which showEvent() and save() find
 * the item, and records the shown texts that save() measures changes against. Each result either
 * closes the dialog or warns with the window left open.
 */
#include "items/QuickEditor.h"

#include "store/Seams.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stockora {

QuickEditor::QuickEditor(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_edit(db)
{
    setObjectName(QStringLiteral("Editor"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    // Pointers to the members in Box order, so the loop stores each new box in its member; boxOf()
    // relies on the same order.
    QList<QLineEdit **> boxes = {&m_inStock, &m_inOrder, &m_unitPrice, &m_vendorPrice};
    for (int i = 0; i < QuickEdit::BoxCount; ++i) {
        const QString caption = QuickEdit::caption(QuickEdit::Box(i));
        auto *header = new QLabel(caption, this);
        header->setAlignment(Qt::AlignCenter);
        header->setFrameShape(QFrame::Panel);
        header->setFrameShadow(QFrame::Raised);
        auto *box = new QLineEdit(this);
        box->setAlignment(Qt::AlignRight);
        // The buddy and accessible name tie each caption to its box for keyboard and screen-reader
        // use.
        header->setBuddy(box);
        box->setAccessibleName(caption);
        grid->addWidget(header, 0, i);
        grid->addWidget(box, 1, i);
        *boxes[i] = box;
    }

    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Save is the default button, so Enter in any box saves; Cancel never takes that role when it
    // has the focus.
    m_save->setDefault(true);
    m_cancel->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    setTabOrder(m_inStock, m_inOrder);
    setTabOrder(m_inOrder, m_unitPrice);
    setTabOrder(m_unitPrice, m_vendorPrice);
    setTabOrder(m_vendorPrice, m_save);
    setTabOrder(m_save, m_cancel);
}

QLineEdit *QuickEditor::boxOf(QuickEdit::Box box) const
{
    QLineEdit *const boxes[] = {m_inStock, m_inOrder, m_unitPrice, m_vendorPrice};
    return boxes[box];
}

void QuickEditor::fill(const QString &name, const QVariant &inStock, const QVariant &inOrder,
                       const QVariant &unitPrice, const QVariant &vendorPrice)
{
    setWindowTitle(name);
    // Formatted the way QuickEdit formats stored values, so the later comparison with the reread
    // row matches when nothing moved.
    m_shown = {QuickEdit::boxText(inStock), QuickEdit::boxText(inOrder), QuickEdit::boxText(unitPrice),
               QuickEdit::boxText(vendorPrice)};
    for (int i = 0; i < QuickEdit::BoxCount; ++i)
        boxOf(QuickEdit::Box(i))->setText(m_shown[i]);
    m_unitPrice->setFocus();
    m_unitPrice->selectAll();
}

void QuickEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The row is opened by the title fill() set; a failed lookup is only warned about and the
    // window stays open.
    const QString failure = m_edit.find(windowTitle());
    if (!failure.isEmpty())
        m_prompter.message(failure, Prompter::Buttons::Ok, Prompter::Icon::Warning);
    m_unitPrice->setFocus();
}

bool QuickEditor::save()
{
    QuickEdit::Texts typed;
    for (int i = 0; i < QuickEdit::BoxCount; ++i)
        typed[i] = boxOf(QuickEdit::Box(i))->text();
    const QuickEdit::Result result = m_edit.save(windowTitle(), m_shown, typed);
    switch (result.kind) {
    case QuickEdit::Result::Saved:
        emit saved();
        accept();
        return true;
    case QuickEdit::Result::Refused:
        m_prompter.message(result.message, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        // The focus goes to the refused box with its text selected, ready to be typed over.
        boxOf(result.refusedBox)->setFocus();
        boxOf(result.refusedBox)->selectAll();
        return false;
    case QuickEdit::Result::ChangedElsewhere:
        // Show what is stored now; the operator decides again.
        for (QuickEdit::Box changed : result.changedBoxes) {
            // The stored value becomes the new base, so the next save compares against it; boxes
            // that did not move keep what was typed.
            m_shown[changed] = result.stored[changed];
            boxOf(changed)->setText(result.stored[changed]);
        }
        m_prompter.message(result.message, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return false;
    case QuickEdit::Result::Failed:
        break;
    }
    m_prompter.message(result.message, Prompter::Buttons::Ok, Prompter::Icon::Warning);
    return false;
}

} // namespace stockora
