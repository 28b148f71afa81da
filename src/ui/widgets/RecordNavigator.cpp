/*
 * A navigator bar with four buttons and a "Record: " label, bound to a RecordSet held by
 * reference. Each button runs the matching RecordSet move inside the owner's guard callback. The
 * label is not refreshed by a move here; the owner calls showPosition once the current row has
 * changed.
 */
#include "ui/widgets/RecordNavigator.h"
#include "ui/widgets/Buttons.h"

#include "store/RecordSet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace stockora {

RecordNavigator::RecordNavigator(RecordSet &rows, std::function<void(const std::function<void()> &)> guard, QWidget *parent)
    : QWidget(parent)
    , m_rows(rows)
{
    auto button = [this](const char *text, const char *name) {
        // Enter does not press these buttons, and each gets a spoken name because its caption is
        // only symbols.
        QPushButton *b = makeButton(this, QString::fromLatin1(text), nullptr, EnterPresses::No);
        b->setAccessibleName(QString::fromLatin1(name));
        return b;
    };
    m_first = button("|<", "First record");
    m_previous = button("<", "Previous record");
    m_label = new QLabel(QStringLiteral("Record: "), this);
    m_next = button(">", "Next record");
    m_last = button(">|", "Last record");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_first);
    layout->addWidget(m_previous);
    layout->addWidget(m_label, 0, Qt::AlignCenter);
    layout->addWidget(m_next);
    layout->addWidget(m_last);

    // A move past either end stays on the last or the first row.
    auto move = [this, guard](void (RecordSet::*step)()) {
        return [this, guard, step] {
            guard([&] {
                // With no rows there is nothing to move to, so the move is skipped.
                if (m_rows.isEmpty())
                    return;
                (m_rows.*step)();
                // Example: on the last row, moveNext sets eof and moveLast brings the set back to
                // that row.
                if (m_rows.eof())
                    m_rows.moveLast();
                if (m_rows.bof())
                    m_rows.moveFirst();
            });
        };
    };
    connect(m_first, &QPushButton::clicked, this, move(&RecordSet::moveFirst));
    connect(m_previous, &QPushButton::clicked, this, move(&RecordSet::movePrevious));
    connect(m_next, &QPushButton::clicked, this, move(&RecordSet::moveNext));
    connect(m_last, &QPushButton::clicked, this, move(&RecordSet::moveLast));
}

void RecordNavigator::showPosition()
{
    const bool has = m_rows.isOpen() && m_rows.hasCurrentRow();
    // absolutePosition counts from 0, so the first row shows "Record: 1". A closed set, or one
    // with no current row, shows "Record: " with no number.
    m_label->setText(QStringLiteral("Record: ") + (has ? QString::number(m_rows.absolutePosition() + 1) : QString()));
}

} // namespace stockora
