#pragma once
class QWidget;

namespace stockora {

// Opens a window "modal by convention": the opener is disabled while the window shows and
// enabled again however the window closes (its buttons, Esc, the title bar's close button, or
// being destroyed).
void showModalByConvention(QWidget *window, QWidget *opener);

// Puts a window, frame included, in the middle of the screen it is on (or the primary one).
void centreOnScreen(QWidget *window);

} // namespace stockora
