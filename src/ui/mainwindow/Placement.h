#pragma once
#include "store/Settings.h"

#include <QSize>

class QMainWindow;

namespace stockora {

// Puts a window where "Inpos.ini" says it was (size in twips, maximised), keeping it on a
// screen that is there now and no smaller than `minimum` or what its pages need.
void applyPlacement(QMainWindow &window, const WindowPlacement &placement, QSize minimum);
// Where the window is now, in twips (its normal place when maximised); the printer and export
// folder are the caller's.
WindowPlacement placementOf(const QMainWindow &window);

} // namespace stockora
