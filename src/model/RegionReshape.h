// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionTable.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// Where a region's corners go when it is moved or resized on a picture. Every result lies
// within the picture, and the corner clicked first keeps its side of the region (left or right,
// top or bottom), so that the HTML lists the corners in the order they were marked.
namespace RegionReshape {

// The grab handles of a region: its corners and the middles of its edges.
enum class Handle { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
inline constexpr std::array<Handle, 8> AllHandles{
    Handle::TopLeft,     Handle::Top,    Handle::TopRight,   Handle::Right,
    Handle::BottomRight, Handle::Bottom, Handle::BottomLeft, Handle::Left};

// The pixel a handle stands on, for a region's rectangle of pixels.
QPoint handlePixel(const QRect &span, Handle handle);

// Both corners shifted by the offset, held back where it would take any part of the region
// out of the picture.
ClickedCorners moved(const ClickedCorners &corners, QPoint offset, QSize picture);

// The edges a handle stands for taken to a pixel, held within the picture; the others stay.
// Dragged past the opposite edge, the edges trade places.
ClickedCorners resized(const ClickedCorners &corners, Handle handle, QPoint pixel, QSize picture);

// The lower-right corner moved by a step, never past the upper-left one (the region keeps at
// least one pixel each way) nor out of the picture.
ClickedCorners grown(const ClickedCorners &corners, QPoint step, QSize picture);

} // namespace RegionReshape
