#include "ui/mainwindow/Placement.h"

#include "ui/Twips.h"

#include <QMainWindow>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace stockora {

void applyPlacement(QMainWindow &window, const WindowPlacement &placement, QSize minimum)
{
    QMainWindow *w = &window;
    const QRect screen = w->screen() ? w->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // The pages decide how small the window may get: nothing is cut off at the minimum size.
    w->setMinimumSize(minimum.expandedTo(w->minimumSizeHint().boundedTo(screen.size())));
    // Without a saved place (the first start) the window takes a comfortable share of the
    // screen, centred.
    QSize size(std::min(screen.width() * 9 / 10, std::max(w->minimumWidth(), 1200)),
               std::min(screen.height() * 9 / 10, std::max(w->minimumHeight(), 780)));
    if (placement.width)
        size.setWidth(twipsToPixels(*placement.width, w));
    if (placement.height)
        size.setHeight(twipsToPixels(*placement.height, w, true));
    // A saved size far beyond every screen (a damaged "Inpos.ini") is cut back; a window a
    // little larger than the screen it now opens on is kept as the operator left it.
    const QSize desktop = w->screen() ? w->screen()->availableVirtualSize() : screen.size();
    size = size.boundedTo(desktop * 2).expandedTo(w->minimumSize());
    w->resize(size);
    const QRect centred = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen);
    const int left = placement.left ? twipsToPixels(*placement.left, w) : std::max(screen.left(), centred.left());
    const int top = placement.top ? twipsToPixels(*placement.top, w, true) : std::max(screen.top(), centred.top());
    // A place saved on a screen that is no longer there would hide the window.
    if (!screen.intersects(QRect(QPoint(left, top), w->size())))
        w->move(screen.topLeft());
    else
        w->move(left, top);
    if (placement.maximized)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

WindowPlacement placementOf(const QMainWindow &window)
{
    WindowPlacement p;
    const bool maximized = window.isMaximized();
    const QRect g = maximized ? window.normalGeometry() : QRect(window.pos(), window.size());
    p.top = pixelsToTwips(g.top(), &window, true);
    p.left = pixelsToTwips(g.left(), &window);
    p.maximized = maximized;
    p.width = pixelsToTwips(g.width(), &window);
    p.height = pixelsToTwips(g.height(), &window, true);
    return p;
}

} // namespace stockora
