// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PixelSpan.h"
#include "RegionCell.h"

#include <QRect>

#include <array>

// A region's two corner pixels in the order they were clicked, which the HTML keeps.
struct ClickedCorners
{
    QPoint first;
    QPoint second;

    QRect span() const { return pixelSpan(first, second); }
    // The first corner is the upper left, as the HTML standard wants of a rectangle's COORDS.
    bool inOrder() const { return first.x() <= second.x() && first.y() <= second.y(); }
    bool operator==(const ClickedCorners &) const = default;
};

// The table of marked regions: region n lives in row n, so row 0 and column 0 are never
// used and the 101 rows hold at most 100 regions. Rows past the last region are empty.
class RegionTable
{
public:
    // Shape and Coords are Empty for a rectangle, which the four corner cells hold; a circle or
    // polygon holds its keyword ("circle", "poly") and its numbers as text there, and its
    // corner cells stay Empty.
    enum Column { X1 = 1, Y1, X2, Y2, Url, TargetFrame, Alt, Title, Shape, Coords };

    static constexpr int RowCount = 101;
    static constexpr int ColumnCount = 11;
    static constexpr int MaxRegions = RowCount - 1;

    // One region's cells, column 0 unused like the table's.
    using Row = std::array<RegionCell, ColumnCount>;

    RegionCell &operator()(int row, int column) { return m_cells.at(index(row, column)); }
    const RegionCell &operator()(int row, int column) const
    {
        return m_cells.at(index(row, column));
    }

    // The rectangle between the two corners of a region, whichever corner was clicked first.
    QRect corners(int row) const { return clickedCorners(row).span(); }
    // The corner pixels of a region, each as near as it gets to what the table holds.
    ClickedCorners clickedCorners(int row) const;
    // The same of one region's cells, as row() gives them.
    static ClickedCorners clickedCorners(const Row &cells);

    Row row(int row) const;
    void setRow(int row, const Row &cells);

    // Every cell back to Empty.
    void clear() { m_cells.fill(RegionCell()); }

private:
    static constexpr std::size_t index(int row, int column)
    {
        return std::size_t(row) * ColumnCount + std::size_t(column);
    }

    std::array<RegionCell, RowCount * ColumnCount> m_cells{};
};
