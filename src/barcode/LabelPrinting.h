#pragma once
// Sending the label window to the label printer.
#include "store/Seams.h"

#include <QString>

#include <optional>

namespace stockora {

class LabelWindow;
class PrintSurface;

namespace LabelPrinting {

constexpr int MaxCopies = 999;

// The number of labels the copies box asks for: the number at the start of its text, rounded;
// no number, 0 or less gives one label. Empty when it asks for more than MaxCopies.
std::optional<int> copiesFromText(const QString &text);

// The messages of a label print.
QString notEncodableMessage(const QString &text, const QString &characters);
QString noPrinterMessage(int position);
QString tooManyCopiesMessage();

// Prints the label window on the printer at position printer of the list, in orientation, as
// copies labels. A text that the bars cannot carry or a printer
// that is not there gets its message and nothing is printed. The printer, orientation and copy
// count current before are current again afterwards, so other documents do not follow the label
// printer. True when the label was sent.
bool print(const LabelWindow &window, PrintSurface &surface, Prompter &ask, int printer, int orientation,
           int copies);

} // namespace LabelPrinting
} // namespace stockora
