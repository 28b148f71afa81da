/*
 * CellColor keeps a colour as a kind plus RGB value: resolve turns it into a QColor against a
 * palette only when drawn, and name gives the text used in dumps. DetailGrid holds the order grid
 * as a list of rows of seven cells, each row tagged with its kind and the OrderDetails row it
 * shows; dump writes every cell as one line of text.
 */
#include "purchasing/DetailGrid.h"

namespace stockora {

QColor CellColor::resolve(const QPalette &palette) const
{
    switch (kind) {
    // Default yields an invalid QColor, leaving the grid's own colour; the desktop kinds are read
    // from the palette passed in.
    case Default: return {};
    case Rgb: return QColor(rgb);
    case ButtonFace: return palette.color(QPalette::Button);
    case TooltipBackground: return palette.color(QPalette::ToolTipBase);
    }
    return {};
}

QString CellColor::name() const
{
    switch (kind) {
    case Default: return QStringLiteral("-");
    // Rgb prints as "#rrggbb", e.g. fromRgb(255, 255, 192) gives "#ffffc0".
    case Rgb: return QColor(rgb).name();
    case ButtonFace: return QStringLiteral("ButtonFace");
    case TooltipBackground: return QStringLiteral("TooltipBackground");
    }
    return {};
}

int DetailGrid::rowOf(Row kind) const
{
    // Linear scan; the first row of that kind is returned.
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows.at(r).kind == kind)
            return r;
    return -1;
}

int DetailGrid::appendRow(Row kind, qint64 lineRowid)
{
    // An order's grid is its lines and a dozen rows around them: room for a usual order at once,
    // so that rows of seven texts are not moved again and again as it grows.
    if (m_rows.isEmpty())
        m_rows.reserve(32);
    // New cells have empty text, Default colours, centred alignment and no bold; rowid stays -1
    // unless a line row passes its own.
    m_rows.emplace_back(RowData{kind, lineRowid, {}});
    return int(m_rows.size()) - 1;
}

QString DetailGrid::rowName(Row kind)
{
    switch (kind) {
    case Row::Header: return QStringLiteral("Header");
    case Row::Line: return QStringLiteral("Line");
    case Row::Add: return QStringLiteral("Add");
    case Row::Total: return QStringLiteral("Total");
    case Row::FirstTax: return QStringLiteral("FirstTax");
    case Row::SecondTax: return QStringLiteral("SecondTax");
    case Row::Shipping: return QStringLiteral("Shipping");
    case Row::Handling: return QStringLiteral("Handling");
    case Row::Discount: return QStringLiteral("Discount");
    case Row::GrandTotal: return QStringLiteral("GrandTotal");
    case Row::Paid: return QStringLiteral("Paid");
    case Row::Balance: return QStringLiteral("Balance");
    }
    return {};
}

QString DetailGrid::dump() const
{
    QString out;
    for (int r = 0; r < m_rows.size(); ++r) {
        for (int c = 0; c < ColumnCount; ++c) {
            const DetailCell &cell = m_rows.at(r).cells.at(c);
            // Right is tested before left; a cell with neither flag, such as the default
            // AlignCenter, prints as "center".
            const QString align = cell.alignment.testFlag(Qt::AlignRight)  ? QStringLiteral("right")
                                  : cell.alignment.testFlag(Qt::AlignLeft) ? QStringLiteral("left")
                                                                           : QStringLiteral("center");
            // Row number padded to two places, kind name left-aligned in ten, e.g. row 3, column 1
            // of a line with text "Bolt": " 3 Line       1 | "Bolt" | - | - | center"; " | bold"
            // is added only for bold cells.
            out += QStringLiteral("%1 %2 %3 | \"%4\" | %5 | %6 | %7%8\n")
                       .arg(r, 2)
                       .arg(rowName(m_rows.at(r).kind), -10)
                       .arg(c)
                       .arg(cell.text, cell.background.name(), cell.foreground.name(), align,
                            cell.bold ? QStringLiteral(" | bold") : QString());
        }
    }
    return out;
}

} // namespace stockora
