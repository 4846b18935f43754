// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <limits>

#include <utility>

// One polygon edge against one point, as Chromium's Skia tests it: in floats, with the points on
// the outline counted apart. Shared by the hit test of one pixel and the row-by-row raster, which
// must agree to the pixel.
namespace PolygonEdge {

// A coordinate of a shape as Chromium lays it out: in sixty-fourths of a pixel, the rest cut off
// towards zero and the count held in 32 bits, then as a float. So 10.1 is taken as 10.09375, a
// radius of 5.01 as 5 and one of 10.9999999999 as 10.984375; whole, half and quarter pixels stay
// as they are, and nothing lies farther off than 2^25 pixels.
inline float browserUnits(double coordinate)
{
    constexpr double Units = 64;
    const double scaled = std::trunc(coordinate * Units);
    if (std::isnan(scaled))
        return 0;
    const double held = std::clamp(scaled, double(std::numeric_limits<qint32>::min()),
                                   double(std::numeric_limits<qint32>::max()));
    return float(qint32(held)) / float(Units);
}

inline bool between(float a, float b, float c)
{
    return (a - b) * (c - b) <= 0;
}

// Whether the point is one that Skia counts as on the edge from start to end: on a horizontal
// edge anywhere but its end, on any other only at its start. Points inside other edges are
// counted by the crossing test.
inline bool onEdgeEnds(float x, float y, QPointF start, QPointF end)
{
    const float startX = browserUnits(start.x());
    const float startY = browserUnits(start.y());
    const float endX = browserUnits(end.x());
    const float endY = browserUnits(end.y());
    if (startY == endY)
        return between(startX, x, endX) && x != endX;
    return x == startX && y == startY;
}

// How the edge turns a ray from the point to the left, or 0; `onEdges` counts the edges the
// point lies on.
inline int edgeWinding(QPointF from, QPointF to, float x, float y, int &onEdges)
{
    const float x0 = browserUnits(from.x());
    const float y0 = browserUnits(from.y());
    const float x1 = browserUnits(to.x());
    const float y1 = browserUnits(to.y());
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
