// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionTable.h"

#include <algorithm>
#include <cmath>

ClickedCorners RegionTable::clickedCorners(int row) const
{
    const auto at = [&](Column column) {
        return int(std::lround((*this)(row, column).toSingle()));
    };
    return {QPoint(at(X1), at(Y1)), QPoint(at(X2), at(Y2))};
}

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
