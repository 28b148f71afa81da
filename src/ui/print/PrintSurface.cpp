/*
 * Translates between the classic printer object's numeric paper codes and Qt page size ids through
 * one shared table, searched front to back in both directions.
 */
#include "ui/print/PrintSurface.h"

#include <array>
#include <utility>

namespace stockora {

namespace {
// The classic printer object's paper constants (vbPRPS...) that have a page size here.
constexpr std::array<std::pair<int, QPageSize::PageSizeId>, 18> PaperCodes{{
    {1, QPageSize::Letter},     {2, QPageSize::Letter},    {3, QPageSize::Tabloid},
    {4, QPageSize::Ledger},     {5, QPageSize::Legal},     {6, QPageSize::Statement},
    {7, QPageSize::Executive},  {8, QPageSize::A3},        {9, QPageSize::A4},
    {10, QPageSize::A4},        {11, QPageSize::A5},       {12, QPageSize::JisB4},
    {13, QPageSize::JisB5},     {14, QPageSize::Folio},    {15, QPageSize::Quarto},
    {17, QPageSize::Tabloid},   {20, QPageSize::Comm10E},  {27, QPageSize::DLE},
}};
} // namespace

QPageSize::PageSizeId pageSizeForPaperCode(int code)
{
    // A code missing from the table, such as 0, 16 or a negative number, gives Custom, which
    // setPaperSize takes as "ignore".
    for (const auto &[c, id] : PaperCodes)
        if (c == code)
            return id;
    return QPageSize::Custom;
}

int paperCodeForPageSize(QPageSize::PageSizeId id)
{
    // Several codes share one size (1 and 2 are both Letter, 9 and 10 both A4), so the first entry
    // wins: Letter gives 1 and A4 gives 9.
    for (const auto &[c, pid] : PaperCodes)
        if (pid == id)
            return c;
    return 0;
}

} // namespace stockora
