#pragma once
#include <QPaintDevice>

namespace stockora {

// Screen positions in the program are given in twips (1/1440 inch).
inline int twipsToPixels(int twips, const QPaintDevice *device = nullptr, bool vertical = false)
{
    const int dpi = device ? (vertical ? device->logicalDpiY() : device->logicalDpiX()) : 96;
    return int(qint64(twips) * dpi / 1440);
}
inline int pixelsToTwips(int pixels, const QPaintDevice *device = nullptr, bool vertical = false)
{
    const int dpi = device ? (vertical ? device->logicalDpiY() : device->logicalDpiX()) : 96;
    return dpi > 0 ? int(qint64(pixels) * 1440 / dpi) : pixels * 15;
}

} // namespace stockora
