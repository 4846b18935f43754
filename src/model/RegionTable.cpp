// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionTable.h"

#include <algorithm>
#include <cmath>

namespace {

// Each corner cell read as a Single and rounded to its pixel; `cell` gives a column's cell.
template <typename Cell> ClickedCorners cornersFrom(Cell cell)
{
    // std::lround rounds halves away from zero: a cell holding 2.5 gives pixel 3, and -2.5 gives
    // -3.
    const auto at = [&](RegionTable::Column column) {
        return int(std::lround(cell(column).toSingle()));
    };
    return {QPoint(at(RegionTable::X1), at(RegionTable::Y1)),
            QPoint(at(RegionTable::X2), at(RegionTable::Y2))};
}

} // namespace

// Each corner cell is reached through operator(), which indexes with std::array::at, so a row
// outside 0 to 100 throws std::out_of_range rather than reading another region's cells.
ClickedCorners RegionTable::clickedCorners(int row) const
{
    return cornersFrom([&](Column column) -> const RegionCell & { return (*this)(row, column); });
}

// The cells are indexed by column number directly, so X1 to Y2 are positions 1 to 4 of the array
// and position 0 is never read.
ClickedCorners RegionTable::clickedCorners(const Row &cells)
{
    return cornersFrom(
        [&](Column column) -> const RegionCell & { return cells[std::size_t(column)]; });
}

// All eleven cells are copied, the unused column 0 included, so setRow() of this result puts the
// row back exactly as it was.
RegionTable::Row RegionTable::row(int row) const
{
    Row cells;
    for (int column = 0; column < ColumnCount; ++column)
        cells[std::size_t(column)] = (*this)(row, column);
    return cells;
}

void RegionTable::setRow(int row, const Row &cells)
{
    for (int column = 0; column < ColumnCount; ++column)
        (*this)(row, column) = cells[std::size_t(column)];
}
