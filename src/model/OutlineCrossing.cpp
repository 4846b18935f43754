// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OutlineCrossing.h"

#include <algorithm>

namespace {

struct Edge
{
    QPointF from;
    QPointF to;
    int index = 0;
    double left() const { return std::min(from.x(), to.x()); }
    double right() const { return std::max(from.x(), to.x()); }
    double top() const { return std::min(from.y(), to.y()); }
    double bottom() const { return std::max(from.y(), to.y()); }
};

// Which side of the line through a and b the point c lies: 1 left, -1 right, 0 on it.
int side(QPointF a, QPointF b, QPointF c)
{
    const double turn = (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
    return turn > 0 ? 1 : turn < 0 ? -1 : 0;
}

// Whether c, on the line through a and b, lies between them.
bool within(QPointF a, QPointF b, QPointF c)
{
    return std::min(a.x(), b.x()) <= c.x() && c.x() <= std::max(a.x(), b.x()) &&
           std::min(a.y(), b.y()) <= c.y() && c.y() <= std::max(a.y(), b.y());
}

std::optional<QPointF> meeting(const Edge &a, const Edge &b)
{
    const int b0 = side(a.from, a.to, b.from);
    const int b1 = side(a.from, a.to, b.to);
    const int a0 = side(b.from, b.to, a.from);
    const int a1 = side(b.from, b.to, a.to);
    if (b0 * b1 < 0 && a0 * a1 < 0) {
        const QPointF direction = a.to - a.from;
        const QPointF other = b.to - b.from;
        const double across = direction.x() * other.y() - direction.y() * other.x();
        const QPointF offset = b.from - a.from;
        const double along = (offset.x() * other.y() - offset.y() * other.x()) / across;
        return a.from + direction * along;
    }
    // Touching: an end of one on the other.
    if (b0 == 0 && within(a.from, a.to, b.from))
        return b.from;
    if (b1 == 0 && within(a.from, a.to, b.to))
        return b.to;
    if (a0 == 0 && within(b.from, b.to, a.from))
        return a.from;
    if (a1 == 0 && within(b.from, b.to, a.to))
        return a.to;
    return std::nullopt;
}

} // namespace

std::optional<QPointF> outlineCrossing(const std::vector<QPointF> &vertices)
{
    // A vertex repeated in a row adds an edge of no length, which meets nothing.
    std::vector<QPointF> points;
    for (const QPointF &vertex : vertices) {
        if (points.empty() || points.back() != vertex)
            points.push_back(vertex);
    }
    while (points.size() > 1 && points.back() == points.front())
        points.pop_back();
    const int count = int(points.size());
    if (count < 3)
        return std::nullopt;
    std::vector<Edge> edges;
    edges.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        edges.push_back(Edge{points[std::size_t(i)], points[std::size_t((i + 1) % count)], i});
    std::sort(edges.begin(), edges.end(),
              [](const Edge &a, const Edge &b) { return a.left() < b.left(); });
    // Edges next to each other along the outline share a vertex, which is no meeting, unless
    // one folds back along the other.
    const auto neighbours = [count](int a, int b) {
        const int apart = std::abs(a - b);
        return apart == 1 || apart == count - 1;
    };
    std::vector<const Edge *> open;
    for (const Edge &edge : edges) {
        std::erase_if(open, [&edge](const Edge *other) { return other->right() < edge.left(); });
        for (const Edge *other : open) {
            if (other->bottom() < edge.top() || edge.bottom() < other->top())
                continue;
            if (neighbours(edge.index, other->index)) {
                // The shared vertex is where they meet; beyond it they only meet by folding
                // back along each other.
                const bool edgeFirst = (edge.index + 1) % count == other->index;
                const QPointF shared = edgeFirst ? edge.to : edge.from;
                const QPointF far = edgeFirst ? edge.from : edge.to;
                const QPointF otherFar = edgeFirst ? other->to : other->from;
                if (side(shared, far, otherFar) == 0 &&
                    (far - shared).x() * (otherFar - shared).x() +
                            (far - shared).y() * (otherFar - shared).y() >
                        0)
                    return shared;
                continue;
            }
            if (const std::optional<QPointF> point = meeting(edge, *other))
                return point;
        }
        open.push_back(&edge);
    }
    return std::nullopt;
}
