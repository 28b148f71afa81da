#pragma once
// The label's four per-user settings (application "Rivazurod", section "Setting"). They stay
// with the login on this computer: the printer is a position in this computer's printer list.
#include <QString>

namespace stockora {

struct LabelSettings {
    static constexpr double DefaultTop = 0;
    static constexpr double DefaultHeight = 980;

    double top = DefaultTop;       // "Barcode.Top": the picture's top in the label window, twips
    double height = DefaultHeight; // "Barcode.Height": the picture's height, twips
    int printer = 0;               // "Barcode.Printer": position in the printer list
    int orientation = 2;           // "Barcode.Printer.Orientation": 1 portrait, 2 landscape

    // A stored value that is not a number reads as its default.
    static LabelSettings load();
    // "SAVE": the picture's place and the orientation.
    void savePlacement() const;
    // Choosing a printer in the list saves it at once.
    static void savePrinter(int position);

    // Numbers kept as single-precision text, as the settings always held them.
    static QString numberText(double value);
};

} // namespace stockora
