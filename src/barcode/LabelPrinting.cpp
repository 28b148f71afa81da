/*
 * Turns the copies box's text into a label count, builds the messages a label print shows, and
 * sends the label window's page to a chosen printer. print checks the text against Code 39 first.
 * It then records the printer state in a KeepPrinterState before selecting anything. When that
 * object is destroyed at either later return, the previous printer, orientation and copy count are
 * set back.
 */
#include "barcode/LabelPrinting.h"

#include "barcode/BarCode39.h"
#include "barcode/LabelWindow.h"
#include "store/Values.h"
#include "ui/print/PrintSurface.h"

#include <cmath>

namespace stockora::LabelPrinting {

namespace {
// What the printer was set to before a label print; given back when the label has gone.
class KeepPrinterState
{
public:
    explicit KeepPrinterState(PrintSurface &s)
        : m_s(s), m_index(s.currentPrinterIndex()), m_orientation(s.orientation()), m_copies(s.copies())
    {
    }
    // The destructor runs on every return after construction, including the refusal of a printer
    // that is not there.
    ~KeepPrinterState()
    {
        m_s.selectPrinter(m_index);
        m_s.setOrientation(m_orientation);
        m_s.setCopies(m_copies);
    }

private:
    PrintSurface &m_s;
    int m_index, m_orientation, m_copies;
};
} // namespace

std::optional<int> copiesFromText(const QString &text)
{
    const double v = leadingNumber(commaToPoint(text));
    // The negated less-than also turns away a NaN. Example: 999.4 passes and gives 999, while
    // 999.5 gives an empty result.
    if (!(v < MaxCopies + 0.5))
        return std::nullopt;
    // Halves go to the even number, as the copy count always rounded.
    return std::max(1, int(std::nearbyint(v)));
}

QString notEncodableMessage(const QString &text, const QString &characters)
{
    QStringList shown;
    // A space is shown as "(code 32)" and a tab as "(code 9)"; the listed characters are joined by
    // single spaces.
    for (const QChar c : characters)
        // A character that cannot be seen is named by its code.
        shown << (c.isSpace() || !c.isPrint() ? QStringLiteral("(code %1)").arg(c.unicode()) : QString(c));
    return QStringLiteral("The barcode \"%1\" holds characters a Code 39 label cannot carry: %2\n"
                          "A label carries the letters A to Z, the digits 0 to 9, the space and - . $ / + %.\n"
                          "Change the barcode and print again.")
        .arg(text, shown.join(QLatin1Char(' ')));
}

QString noPrinterMessage(int position)
{
    return QStringLiteral("There is no printer at position %1 of the printer list.\n"
                          "Choose the label printer in Menu, Configure Barcode Label.")
        .arg(position);
}

QString tooManyCopiesMessage()
{
    return QStringLiteral("Copies: type a number of labels from 1 to %1.").arg(MaxCopies);
}

bool print(const LabelWindow &window, PrintSurface &surface, Prompter &ask, int printer, int orientation,
           int copies)
{
    const QString bad = BarCode39::notEncodable(window.text());
    if (!bad.isEmpty()) {
        ask.message(notEncodableMessage(window.text(), bad), Prompter::Buttons::Ok, Prompter::Icon::None);
        return false;
    }
    // This is made before selectPrinter, so even a failed selection leaves the earlier printer,
    // orientation and copy count current.
    const KeepPrinterState keep(surface);
    // The position is range-checked before selectPrinter is called, so a negative or too-large
    // position gets the no-printer message.
    if (printer < 0 || printer >= surface.printers().size() || !surface.selectPrinter(printer)) {
        ask.message(noPrinterMessage(printer), Prompter::Buttons::Ok, Prompter::Icon::None);
        return false;
    }
    surface.setOrientation(orientation);
    surface.setCopies(copies);
    // If the surface holds zero copies after setCopies, as when copies is 0, the count is raised
    // to 1.
    if (surface.copies() == 0)
        surface.setCopies(1);
    surface.printComposition(window.composition());
    return true;
}

} // namespace stockora::LabelPrinting
