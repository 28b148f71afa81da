#pragma once
// Keys as the window system delivers them: to the focus widget of the active window. A test
// places the focus the way an operator does (a click into a box, or the program's own focus
// moves) and then types; it never hands a key to an inner widget of its choosing, because a
// widget such as an editable combo box passes keys on to its line edit by a direct call, past
// any event filter the program installed there.
#include <QString>
#include <Qt>

class QWidget;

namespace stockora::test::keys {

// The widget that would receive a key now; null when no window of ours is active.
QWidget *target();

// Sends one key press and release to target(). Returns false (and sends nothing) when no
// window is active, so a test can QVERIFY it.
bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
bool press(char ascii, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Types the characters one by one; the target is looked up again for every character, since
// a key may move the focus.
bool type(const QString &text);

// Puts the focus into a box as a click with the mouse would (the window is activated first).
// Returns false when the box cannot take the focus.
bool clickInto(QWidget *box);

// True when a key sent now would reach box (an editable combo box counts for its line edit).
bool hasFocus(const QWidget *box);

// Types text where box has the focus; a box without the focus is clicked into first.
bool typeInto(QWidget *box, const QString &text);

// Sends a key to the focus widget, which the test expects to be box: false (and nothing sent)
// when the focus is elsewhere, so a key the window system would deliver to another widget
// fails the test instead of being handed to box.
bool pressIn(const QWidget *box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
bool pressIn(const QWidget *box, char ascii, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types text where the focus is, which the test expects to be box: false (and nothing typed)
// when the focus is elsewhere.
bool typeIn(const QWidget *box, const QString &text);

// Moves the focus to box with Tab, as an operator reaches a control that a click would work
// (a check box) or that takes no click focus; false when Tab never gets there.
bool tabTo(const QWidget *box);

} // namespace stockora::test::keys
