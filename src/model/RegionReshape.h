// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionShape.h"
#include "RegionTable.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <vector>

// Where a region's corners go when it is moved or resized on a picture. Every result of a region
// within the picture lies within it (one read partly outside goes no further out), and the
// corner clicked first keeps its side of the region (left or right, top or bottom), so that the
// HTML lists the corners in the order they were marked.
namespace RegionReshape {

// The grab handles of a region: its corners and the middles of its edges.
enum class Handle { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
inline constexpr std::array<Handle, 8> AllHandles{
    Handle::TopLeft,     Handle::Top,    Handle::TopRight,   Handle::Right,
    Handle::BottomRight, Handle::Bottom, Handle::BottomLeft, Handle::Left};

// The pixel a handle stands on, for a region's rectangle of pixels.
QPoint handlePixel(const QRect &span, Handle handle);

// Both corners shifted by the offset, held back along an axis where it would take any part of
// the region out of the picture, or further out where part of it lies outside already.
ClickedCorners moved(const ClickedCorners &corners, QPoint offset, QSize picture);

// The edges a handle stands for taken to a pixel, held within the picture; the others stay.
// Dragged past the opposite edge, the edges trade places.
ClickedCorners resized(const ClickedCorners &corners, Handle handle, QPoint pixel, QSize picture);

// The lower-right corner moved by a step, never past the upper-left one (the region keeps at
// least one pixel each way) nor out of the picture.
ClickedCorners grown(const ClickedCorners &corners, QPoint step, QSize picture);

// Circles and polygons are reshaped by the functions below. A shape they change comes back with
// whole numbers, as the user put it on pixels; one they leave where it was (a move held at the
// picture's edge, a vertex dropped where it already stood, a polygon of three vertices asked to
// lose one) comes back exactly as given, its numbers as they were read. A rectangle comes back
// as given: its corners are reshaped above, in the order they were clicked.
//
// A change never takes any part of a shape out of the picture, except for what lay outside
// already: a shape read partly outside can be brought back in, never taken further out.

// What a handle of a circle or polygon does when it is dragged.
struct ShapeHandle
{
    enum class Kind {
        Centre, // moves the circle
        Rim,    // sets the circle's radius
        Vertex, // moves vertex `index` of the polygon
        Edge,   // the middle of the edge from vertex `index` to the next: adds a vertex there
    };
    Kind kind = Kind::Vertex;
    int index = 0;
    QPoint pixel;

    bool operator==(const ShapeHandle &) const = default;
};

// The handles of a shape and the pixels they stand on: a circle's centre and the rightmost pixel
// of its rim on the centre's row; a polygon's vertices, then the middles of its edges (of two
// middle pixels, the upper or left one), so that a hit test taking the first handle found
// prefers a vertex where handles overlap. None for a rectangle.
std::vector<ShapeHandle> shapeHandles(const RegionShape &shape);

// The whole shape shifted by the offset, held back along an axis where it would leave the
// picture.
RegionShape moved(const RegionShape &shape, QPoint offset, QSize picture);

// The circle moved so that its centre stands on the pixel, held back as a move is.
RegionShape centreMoved(const RegionShape &circle, QPoint pixel, QSize picture);

// The circle's radius set by its rim dragged to a pixel (held within the picture): the least
// whole radius that takes that pixel in, as a browser tests it at its upper-left corner, so the
// rim passes through the pixel or less than one pixel beyond it. At least 1; at most what keeps
// the circle within the picture, unless it reached further out already, which it may keep.
RegionShape rimMoved(const RegionShape &circle, QPoint pixel, QSize picture);

// Vertex `vertex` of the polygon taken to the pixel, held within the picture.
RegionShape vertexMoved(const RegionShape &polygon, int vertex, QPoint pixel, QSize picture);

// A vertex added on the pixel (held within the picture) after vertex `edge`, splitting the edge
// from that vertex to the next: the Edge handle's pixel adds it at the edge's middle.
RegionShape vertexInserted(const RegionShape &polygon, int edge, QPoint pixel, QSize picture);

// The polygon without vertex `vertex`; refused (the polygon as given) where it has three
// vertices, the fewest a browser draws a polygon with.
RegionShape vertexRemoved(const RegionShape &polygon, int vertex);

} // namespace RegionReshape
