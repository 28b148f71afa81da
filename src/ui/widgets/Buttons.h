#pragma once
#include <QBoxLayout>
#include <QObject>
#include <QPushButton>

namespace stockora {

// Whether Enter on the focused button presses it (the program's windows) or goes to the
// window's own key handling (bars whose Enter belongs to a grid or a box).
enum class EnterPresses { Yes, No };

// A push button on `parent`, added to `row` when one is given.
inline QPushButton *makeButton(QWidget *parent, const QString &caption, QBoxLayout *row = nullptr,
                               EnterPresses enter = EnterPresses::Yes)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(enter == EnterPresses::Yes);
    if (row)
        row->addWidget(b);
    return b;
}

// The same, calling `onClick` (a member function of `receiver` or any callable) when pressed.
template<typename Receiver, typename Slot>
QPushButton *makeButton(QWidget *parent, const QString &caption, QBoxLayout *row, Receiver *receiver, Slot onClick,
                        EnterPresses enter = EnterPresses::Yes)
{
    QPushButton *b = makeButton(parent, caption, row, enter);
    QObject::connect(b, &QPushButton::clicked, receiver, onClick);
    return b;
}

} // namespace stockora
