// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The raster of a shape must hold exactly the pixels contains() holds, since the map check, the
// frames on the picture and the exports all go by it. Away from the outline a row's inside is
// the parity of the crossings to the left, which a scanline finds quickly; near the outline,
// where Skia's float arithmetic decides, each pixel is tested the way contains() tests it, but
// only against the edges that pass close by.

#include "PolygonEdge.h"
#include "RegionShape.h"

#include <algorithm>
#include <cmath>

namespace {

void appendRun(std::vector<PixelRun> &runs, int y, int left, int right)
{
    if (left > right)
        return;
    if (!runs.empty() && runs.back().y == y && runs.back().right + 1 >= left)
        runs.back().right = std::max(runs.back().right, right);
    else
        runs.push_back(PixelRun{y, left, right});
}

int floorToInt(double value)
{
    return int(std::clamp(std::floor(value), -2e9, 2e9));
}

int ceilToInt(double value)
{
    return int(std::clamp(std::ceil(value), -2e9, 2e9));
}

// The vertices where Chromium lays them out, so that every crossing is worked out from them.
std::vector<QPointF> laidOut(const std::vector<QPointF> &points)
{
    std::vector<QPointF> laid;
    laid.reserve(points.size());
    for (const QPointF point : points)
        laid.emplace_back(PolygonEdge::browserUnits(point.x()),
                          PolygonEdge::browserUnits(point.y()));
    return laid;
}

struct Edge
{
    QPointF from;
    QPointF to;
    float top = 0;
    float bottom = 0;
};

// An edge that passes near a row: where it crosses the row, or for an edge that only touches
// the row (a horizontal one lying on it, one ending on it) where it lies on it.
struct RowItem
{
    double left = 0;
    double right = 0;
    const Edge *edge = nullptr;
};

class PolygonRaster
{
public:
    PolygonRaster(const std::vector<QPointF> &points, const QRect &clip,
                  std::vector<PixelRun> &runs);

private:
    void rasterRow(int y);
    bool insideNear(int x, float y) const;

    std::vector<Edge> m_edges;
    std::vector<const Edge *> m_active;
    // This row's crossings, sorted: an edge counts for every pixel right of its crossing.
    std::vector<RowItem> m_crossings;
    std::vector<double> m_crossingXs;
    // This row's edges that only touch it: they decide nothing away from where they lie.
    std::vector<RowItem> m_touching;
    std::vector<std::pair<int, int>> m_near;
    // How far from an edge the float arithmetic may still count a pixel differently.
    double m_margin = 1;
    int m_left = 0;
    int m_right = -1;
    std::vector<PixelRun> &m_runs;
};

PolygonRaster::PolygonRaster(const std::vector<QPointF> &points, const QRect &clip,
                             std::vector<PixelRun> &runs)
    : m_runs(runs)
{
    float minX = float(points.front().x());
    float maxX = minX;
    float minY = float(points.front().y());
    float maxY = minY;
    double largest = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Edge edge{points[i], points[(i + 1) % points.size()]};
        const float fromY = float(edge.from.y());
        const float toY = float(edge.to.y());
        edge.top = std::min(fromY, toY);
        edge.bottom = std::max(fromY, toY);
        m_edges.push_back(edge);
        minX = std::min(minX, float(points[i].x()));
        maxX = std::max(maxX, float(points[i].x()));
        minY = std::min(minY, fromY);
        maxY = std::max(maxY, fromY);
        largest = std::max({largest, std::abs(points[i].x()), std::abs(points[i].y())});
    }
    // Float holds about seven digits: far from the origin its rounding reaches further.
    m_margin = 1 + largest * 1e-6;
    std::sort(m_edges.begin(), m_edges.end(),
              [](const Edge &a, const Edge &b) { return a.top < b.top; });
    m_left = std::max(clip.left(), ceilToInt(minX));
    m_right = std::min(clip.right(), floorToInt(maxX));
    const int top = std::max(clip.top(), ceilToInt(minY));
    const int bottom = std::min(clip.bottom(), floorToInt(maxY));
    if (m_left > m_right)
        return;
    auto next = m_edges.cbegin();
    for (int y = top; y <= bottom; ++y) {
        const float rowY = float(y);
        for (; next != m_edges.cend() && next->top <= rowY; ++next)
            m_active.push_back(&*next);
        std::erase_if(m_active, [rowY](const Edge *edge) { return edge->bottom < rowY; });
        rasterRow(y);
    }
}

void PolygonRaster::rasterRow(int y)
{
    const float rowY = float(y);
    m_crossings.clear();
    m_touching.clear();
    for (const Edge *edge : m_active) {
        const float fromY = float(edge->from.y());
        const float toY = float(edge->to.y());
        if (fromY == toY) {
            // std::minmax would hand back references to the temporaries x() returns.
            const double left = std::min(edge->from.x(), edge->to.x());
            const double right = std::max(edge->from.x(), edge->to.x());
            m_touching.push_back(RowItem{left, right, edge});
        } else if (rowY < edge->bottom) {
            const double x = edge->from.x() + (edge->to.x() - edge->from.x()) *
                                                  (double(rowY) - fromY) / (double(toY) - fromY);
            m_crossings.push_back(RowItem{x, x, edge});
        } else {
            const double x = fromY == rowY ? edge->from.x() : edge->to.x();
            m_touching.push_back(RowItem{x, x, edge});
        }
    }
    std::sort(m_crossings.begin(), m_crossings.end(),
              [](const RowItem &a, const RowItem &b) { return a.left < b.left; });
    m_crossingXs.clear();
    for (const RowItem &item : m_crossings)
        m_crossingXs.push_back(item.left);

    m_near.clear();
    for (const auto *items : {&m_crossings, &m_touching}) {
        for (const RowItem &item : *items) {
            const int left = std::max(m_left, floorToInt(item.left - m_margin));
            const int right = std::min(m_right, ceilToInt(item.right + m_margin));
            if (left <= right)
                m_near.emplace_back(left, right);
        }
    }
    std::sort(m_near.begin(), m_near.end());

    int x = m_left;
    auto near = m_near.cbegin();
    while (x <= m_right) {
        const int nearStart = near == m_near.cend() ? m_right + 1 : std::max(x, near->first);
        if (x < nearStart) {
            // No edge passes within the margin: the crossings to the left decide.
            const auto crossed =
                std::lower_bound(m_crossingXs.cbegin(), m_crossingXs.cend(), double(x)) -
                m_crossingXs.cbegin();
            if (crossed & 1)
                appendRun(m_runs, y, x, nearStart - 1);
            x = nearStart;
            continue;
        }
        int nearEnd = near->second;
        for (++near; near != m_near.cend() && near->first <= nearEnd + 1; ++near)
            nearEnd = std::max(nearEnd, near->second);
        for (; x <= nearEnd; ++x) {
            if (insideNear(x, rowY))
                appendRun(m_runs, y, x, x);
        }
    }
}

bool PolygonRaster::insideNear(int x, float y) const
{
    const float pointX = float(x);
    const auto first = std::lower_bound(m_crossingXs.cbegin(), m_crossingXs.cend(), x - m_margin);
    const auto last = std::upper_bound(first, m_crossingXs.cend(), x + m_margin);
    int winding = int(first - m_crossingXs.cbegin());
    int onEdges = 0;
    const auto test = [&](const Edge &edge) {
        winding += PolygonEdge::edgeWinding(edge.from, edge.to, pointX, y, onEdges);
    };
    for (auto crossing = first; crossing != last; ++crossing)
        test(*m_crossings[std::size_t(crossing - m_crossingXs.cbegin())].edge);
    for (const RowItem &item : m_touching) {
        if (item.left - m_margin <= x && x <= item.right + m_margin)
            test(*item.edge);
    }
    return (winding & 1) || (onEdges & 1);
}

} // namespace

std::vector<PixelRun> RegionShape::runs(const QRect &clip) const
{
    std::vector<PixelRun> result;
    // A pixel beyond the bounds either way, where their rounding and contains()'s may differ.
    const QRect area =
        (m_kind == Kind::Rectangle ? m_rect : bounds().adjusted(-1, -1, 1, 1)) & clip;
    if (area.isEmpty())
        return result;
    switch (m_kind) {
    case Kind::Rectangle:
        for (int y = area.top(); y <= area.bottom(); ++y)
            appendRun(result, y, area.left(), area.right());
        break;
    case Kind::Circle: {
        const double centreX = double(PolygonEdge::browserUnits(m_points.front().x()));
        const double centreY = double(PolygonEdge::browserUnits(m_points.front().y()));
        const double radius = double(PolygonEdge::browserUnits(m_radius));
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const double rest = radius * radius - (y - centreY) * (y - centreY);
            if (rest < 0)
                continue;
            // The square root's rounding can put the ends a pixel off: contains() settles them.
            const double half = std::sqrt(rest);
            int left = std::max(area.left(), ceilToInt(centreX - half));
            int right = std::min(area.right(), floorToInt(centreX + half));
            while (left <= right && !contains(QPoint(left, y)))
                ++left;
            while (left > area.left() && contains(QPoint(left - 1, y)))
                --left;
            while (right >= left && !contains(QPoint(right, y)))
                --right;
            while (right < area.right() && contains(QPoint(right + 1, y)))
                ++right;
            appendRun(result, y, left, right);
        }
        break;
    }
    case Kind::Polygon:
        PolygonRaster(laidOut(m_points), area, result);
        break;
    }
    return result;
}
