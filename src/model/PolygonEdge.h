// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointF>

#include <utility>

// One polygon edge against one point, as Chromium's Skia tests it: in floats, with the points on
// the outline counted apart. Shared by the hit test of one pixel and the row-by-row raster, which
// must agree to the pixel.
namespace PolygonEdge {

inline bool between(float a, float b, float c)
{
    return (a - b) * (c - b) <= 0;
}

// Whether the point is one that Skia counts as on the edge from start to end: on a horizontal
// edge anywhere but its end, on any other only at its start. Points inside other edges are
// counted by the crossing test.
inline bool onEdgeEnds(float x, float y, QPointF start, QPointF end)
{
    const float startX = float(start.x());
    const float startY = float(start.y());
    const float endX = float(end.x());
    const float endY = float(end.y());
    if (startY == endY)
        return between(startX, x, endX) && x != endX;
    return x == startX && y == startY;
}

// How the edge turns a ray from the point to the left, or 0; `onEdges` counts the edges the
// point lies on.
inline int edgeWinding(QPointF from, QPointF to, float x, float y, int &onEdges)
{
    const float x0 = float(from.x());
    const float y0 = float(from.y());
    const float x1 = float(to.x());
    const float y1 = float(to.y());
    const float dy = y1 - y0;
    int direction = 1;
    float top = y0;
    float bottom = y1;
    if (top > bottom) {
        std::swap(top, bottom);
        direction = -1;
    }
    if (y < top || y > bottom)
        return 0;
    if (onEdgeEnds(x, y, from, to)) {
        ++onEdges;
        return 0;
    }
    if (y == bottom)
        return 0;
    const float cross = (x1 - x0) * (y - y0) - dy * (x - x0);
    if (cross == 0) {
        if (x != x1 || y != y1)
            ++onEdges;
        return 0;
    }
    if ((cross > 0 ? 1 : -1) == direction)
        return 0;
    return direction;
}

} // namespace PolygonEdge
