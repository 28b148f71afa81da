#pragma once
#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>

#include <array>

namespace stockora {

// A cell colour as the order grids name it: a fixed RGB value, or one of the desktop's own
// colours (resolved against the palette only when drawn, so the data stays the same on every
// desktop), or none (the grid's default).
struct CellColor
{
    enum Kind { Default, Rgb, ButtonFace, TooltipBackground };
    Kind kind = Default;
    QRgb rgb = 0;

    static CellColor fromRgb(int r, int g, int b) { return {Rgb, qRgb(r, g, b)}; }
    static CellColor buttonFace() { return {ButtonFace, 0}; }
    static CellColor tooltipBackground() { return {TooltipBackground, 0}; }

    bool isDefault() const { return kind == Default; }
    // Invalid for Default.
    QColor resolve(const QPalette &palette) const;
    // "-", "ButtonFace", "TooltipBackground" or "#rrggbb".
    QString name() const;
    bool operator==(const CellColor &o) const { return kind == o.kind && (kind != Rgb || rgb == o.rgb); }
};

struct DetailCell
{
    QString text;
    CellColor background, foreground;
    Qt::Alignment alignment = Qt::AlignCenter;
    bool bold = false;
};

// The order detail grid of the purchase-order tab as data: rows of seven cells with their
// text, colours, alignment and weight, and what each row is.
class DetailGrid
{
public:
    enum class Row { Header, Line, Add, Total, FirstTax, SecondTax, Shipping, Handling, Discount, GrandTotal, Paid, Balance };
    static constexpr int ColumnCount = 7;
    static constexpr std::array<int, ColumnCount> ColumnWidthsTwips = {1200, 2300, 2300, 2300, 1200, 1200, 1200};

    int rowCount() const { return int(m_rows.size()); }
    Row rowKind(int row) const { return m_rows.at(row).kind; }
    // The OrderDetails row a line row shows; -1 for every other row.
    qint64 lineRowid(int row) const { return m_rows.at(row).rowid; }
    // The first row of that kind, -1 when the grid has none.
    int rowOf(Row kind) const;
    const DetailCell &cell(int row, int column) const { return m_rows.at(row).cells.at(column); }
    QString text(int row, int column) const { return cell(row, column).text; }

    // Appends a row of default cells; returns its index.
    int appendRow(Row kind, qint64 lineRowid = -1);
    DetailCell &at(int row, int column) { return m_rows[row].cells[column]; }
    void clear() { m_rows.clear(); }

    // Every cell, one per line: "row kind col | text | background | text colour | align | bold".
    QString dump() const;
    static QString rowName(Row kind);

private:
    struct RowData
    {
        Row kind;
        qint64 rowid;
        std::array<DetailCell, ColumnCount> cells;
    };
    QList<RowData> m_rows;
};

} // namespace stockora
