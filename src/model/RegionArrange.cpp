// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionArrange.h"

#include "PixelSpan.h"
#include "RegionReshape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <utility>

namespace RegionArrange {

namespace {

// One axis of the picture: x for Qt::Horizontal, y for Qt::Vertical.
using Axis = Qt::Orientation;

// The first and last pixel a region covers along an axis, both included. Worked out in 64 bits:
// a shape read from a page may reach a billion pixels out either way.
struct Reach
{
    std::int64_t low = 0;
    std::int64_t high = 0;

    std::int64_t length() const { return high - low + 1; }
    bool operator==(const Reach &) const = default;
};

Reach reachOf(const QRect &pixels, Axis axis)
{
    if (axis == Qt::Horizontal)
        return {pixels.left(), pixels.right()};
    return {pixels.top(), pixels.bottom()};
}

int extentOf(QSize picture, Axis axis)
{
    return axis == Qt::Horizontal ? picture.width() : picture.height();
}

QPoint along(Axis axis, std::int64_t distance)
{
    const int held = int(std::clamp<std::int64_t>(distance, -std::numeric_limits<int>::max(),
                                                  std::numeric_limits<int>::max()));
    return axis == Qt::Horizontal ? QPoint(held, 0) : QPoint(0, held);
}

double &coordinate(QPointF &point, Axis axis)
{
    return axis == Qt::Horizontal ? point.rx() : point.ry();
}

// Rounded down, also for a negative numerator: the gaps and centres take the lower position.
std::int64_t floorDivided(std::int64_t numerator, std::int64_t denominator)
{
    const std::int64_t quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

// The pixels a browser counts for the region.
QRect pixelsOf(const RegionOutline &outline)
{
    if (const auto *corners = std::get_if<ClickedCorners>(&outline))
        return corners->span();
    return std::get<RegionShape>(outline).bounds();
}

bool isShape(const RegionShape &shape)
{
    return shape.kind() == RegionShape::Kind::Circle || shape.kind() == RegionShape::Kind::Polygon;
}

// Whether an arrangement measures and changes the region. Outlines hold rectangles as their
// corners, never as a shape of kind Rectangle.
bool takesPart(const RegionOutline &outline)
{
    if (const auto *shape = std::get_if<RegionShape>(&outline)) {
        if (!isShape(*shape))
            return false;
    }
    return !pixelsOf(outline).isEmpty();
}

// Where an edge may go along an axis: within the picture, or as far out as the region reached
// already, so that no part that was inside is taken out.
Reach roomFor(const Reach &region, int extent)
{
    return {std::min<std::int64_t>(0, region.low),
            std::max<std::int64_t>(std::int64_t(extent) - 1, region.high)};
}

// The shape shifted by whole pixels with its numbers' fractions kept, so that it covers the same
// pixels shifted; held along an axis where it would go further out of the picture. Rounding to
// whole numbers, as a drag does, could widen the shape by a pixel and spoil what was lined up.
RegionShape shiftedShape(const RegionShape &shape, QPoint offset, QSize picture)
{
    const QRect pixels = shape.bounds();
    QPoint held;
    for (const Axis axis : {Qt::Horizontal, Qt::Vertical}) {
        const Reach reach = reachOf(pixels, axis);
        const Reach room = roomFor(reach, extentOf(picture, axis));
        const std::int64_t wanted = axis == Qt::Horizontal ? offset.x() : offset.y();
        held += along(axis, std::clamp(wanted, room.low - reach.low, room.high - reach.high));
    }
    if (held.isNull())
        return shape;
    std::vector<QPointF> points = shape.points();
    for (QPointF &point : points)
        point += held;
    if (shape.kind() == RegionShape::Kind::Circle)
        return RegionShape::circle(points.front(), shape.radius());
    return RegionShape::polygon(std::move(points));
}

RegionOutline shifted(const RegionOutline &outline, QPoint offset, QSize picture)
{
    if (offset.isNull())
        return outline;
    if (const auto *corners = std::get_if<ClickedCorners>(&outline))
        return RegionReshape::moved(*corners, offset, picture);
    return shiftedShape(std::get<RegionShape>(outline), offset, picture);
}

// The regions that take part, by their index in the selection.
std::vector<std::size_t> participants(const std::vector<RegionOutline> &outlines)
{
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        if (takesPart(outlines[i]))
            indices.push_back(i);
    }
    return indices;
}

enum class Line { Low, Centre, High };

std::vector<RegionOutline> aligned(const std::vector<RegionOutline> &outlines, Axis axis, Line line,
                                   QSize picture)
{
    const std::vector<std::size_t> indices = participants(outlines);
    if (indices.empty())
        return outlines;
    Reach selection = reachOf(pixelsOf(outlines[indices.front()]), axis);
    for (const std::size_t i : indices) {
        const Reach reach = reachOf(pixelsOf(outlines[i]), axis);
        selection = {std::min(selection.low, reach.low), std::max(selection.high, reach.high)};
    }
    std::vector<RegionOutline> result = outlines;
    for (const std::size_t i : indices) {
        const Reach reach = reachOf(pixelsOf(outlines[i]), axis);
        std::int64_t offset = 0;
        switch (line) {
        case Line::Low:
            offset = selection.low - reach.low;
            break;
        case Line::Centre:
            offset =
                selection.low + floorDivided(selection.length() - reach.length(), 2) - reach.low;
            break;
        case Line::High:
            offset = selection.high - reach.high;
            break;
        }
        result[i] = shifted(outlines[i], along(axis, offset), picture);
    }
    return result;
}

std::vector<RegionOutline> distributed(const std::vector<RegionOutline> &outlines, Axis axis,
                                       QSize picture)
{
    std::vector<std::size_t> indices = participants(outlines);
    if (indices.size() < 3)
        return outlines;
    std::vector<Reach> reaches(outlines.size());
    for (const std::size_t i : indices)
        reaches[i] = reachOf(pixelsOf(outlines[i]), axis);
    // Ties keep the selection's order.
    std::stable_sort(indices.begin(), indices.end(),
                     [&](std::size_t a, std::size_t b) { return reaches[a].low < reaches[b].low; });
    const Reach &first = reaches[indices.front()];
    const Reach &last = reaches[indices.back()];
    const std::int64_t lengths =
        std::accumulate(indices.begin(), indices.end(), std::int64_t(0),
                        [&](std::int64_t sum, std::size_t i) { return sum + reaches[i].length(); });
    const std::int64_t gaps = std::int64_t(indices.size()) - 1;
    const std::int64_t room = last.high - first.low + 1 - lengths;
    const std::int64_t gap = floorDivided(room, gaps);
    const std::int64_t extra = room - gap * gaps;

    std::vector<RegionOutline> result = outlines;
    // Each region is placed after where the one before it was meant to go, not where the picture
    // held it, so that one region held at an edge does not push the others.
    std::int64_t previousHigh = first.high;
    for (std::int64_t k = 1; k < gaps; ++k) {
        const std::size_t i = indices[std::size_t(k)];
        const std::int64_t low = previousHigh + 1 + gap + (k <= extra ? 1 : 0);
        result[i] = shifted(outlines[i], along(axis, low - reaches[i].low), picture);
        previousHigh = low + reaches[i].length() - 1;
    }
    return result;
}

// The region's reach along an axis made `length` pixels long from its low edge: shifted back
// where it would grow past the picture's far edge, the whole room where it is longer than that.
Reach sizedReach(const Reach &reach, std::int64_t length, int extent)
{
    const Reach room = roomFor(reach, extent);
    if (length >= room.length())
        return room;
    if (reach.low + length - 1 > room.high)
        return {room.high - length + 1, room.high};
    return {reach.low, reach.low + length - 1};
}

// The corners of a new span in the click order of the old ones: the first corner keeps the side
// it was on. Where both corners shared a column (or row), the first takes the left (or top).
ClickedCorners inClickOrder(const ClickedCorners &old, const QRect &span)
{
    const bool firstLeft = old.first.x() <= old.second.x();
    const bool firstTop = old.first.y() <= old.second.y();
    return {QPoint(firstLeft ? span.left() : span.right(), firstTop ? span.top() : span.bottom()),
            QPoint(firstLeft ? span.right() : span.left(), firstTop ? span.bottom() : span.top())};
}

// The pixels wanted of a region along each axis; 0 where that axis keeps its size.
struct WantedSize
{
    std::int64_t width = 0;
    std::int64_t height = 0;

    std::int64_t along(Axis axis) const { return axis == Qt::Horizontal ? width : height; }
};

ClickedCorners sizedCorners(const ClickedCorners &corners, WantedSize wanted, QSize picture)
{
    const QRect span = corners.span();
    const auto sizedAlong = [&](Axis axis) {
        const Reach reach = reachOf(span, axis);
        if (wanted.along(axis) <= 0)
            return reach;
        return sizedReach(reach, wanted.along(axis), extentOf(picture, axis));
    };
    const Reach x = sizedAlong(Qt::Horizontal);
    const Reach y = sizedAlong(Qt::Vertical);
    // Within the corners' own int range: a rectangle's room is the picture or its own span.
    const QRect sized(QPoint(int(x.low), int(y.low)), QPoint(int(x.high), int(y.high)));
    if (sized == span)
        return corners;
    return inClickOrder(corners, sized);
}

// The circle about its own centre with the largest whole radius (1 at least) that is no longer
// along the axis than wanted and fits the room on both axes; shifted back where it grew past an
// edge. One that keeps its pixels keeps its numbers.
RegionShape sizedCircle(const RegionShape &circle, Axis axis, std::int64_t wanted, QSize picture)
{
    const QRect before = circle.bounds();
    const Reach roomX = roomFor(reachOf(before, Qt::Horizontal), picture.width());
    const Reach roomY = roomFor(reachOf(before, Qt::Vertical), picture.height());
    const std::int64_t widest =
        std::min(roomX.length(), axis == Qt::Horizontal ? wanted : roomX.length());
    const std::int64_t highest =
        std::min(roomY.length(), axis == Qt::Vertical ? wanted : roomY.length());
    const QPointF centre = circle.points().front();
    const auto fits = [&](std::int64_t radius) {
        const QRect pixels = RegionShape::circle(centre, double(radius)).bounds();
        return reachOf(pixels, Qt::Horizontal).length() <= widest &&
               reachOf(pixels, Qt::Vertical).length() <= highest;
    };
    // A circle covers 2r or 2r + 1 pixels across: no radius above half the length fits, and
    // the search takes a step or two.
    std::int64_t radius = std::min(widest, highest) / 2 + 1;
    while (radius > 1 && !fits(radius))
        --radius;
    const QRect pixels = RegionShape::circle(centre, double(radius)).bounds();
    const auto backAlong = [&](Axis axisBack, const Reach &room) -> std::int64_t {
        const Reach reach = reachOf(pixels, axisBack);
        if (reach.high > room.high)
            return room.high - reach.high;
        if (reach.low < room.low)
            return room.low - reach.low;
        return 0;
    };
    const QPoint back = along(Qt::Horizontal, backAlong(Qt::Horizontal, roomX)) +
                        along(Qt::Vertical, backAlong(Qt::Vertical, roomY));
    const RegionShape sized = RegionShape::circle(centre + back, double(radius));
    return sized.bounds() == before ? circle : sized;
}

// The polygon stretched along an axis from its low edge: its outermost vertices put on the first
// and last pixels wanted, the others in proportion between, made whole; the other axis keeps its
// numbers. A polygon flat along the axis cannot be stretched and stays as it is.
RegionShape sizedPolygon(const RegionShape &polygon, Axis axis, std::int64_t wanted, QSize picture)
{
    const Reach before = reachOf(polygon.bounds(), axis);
    if (before.length() == wanted)
        return polygon;
    std::vector<QPointF> points = polygon.points();
    const auto [lowest, highest] =
        std::minmax_element(points.begin(), points.end(), [&](QPointF a, QPointF b) {
            return coordinate(a, axis) < coordinate(b, axis);
        });
    const double from = coordinate(*lowest, axis);
    const double to = coordinate(*highest, axis);
    const Reach sized = sizedReach(before, wanted, extentOf(picture, axis));
    if (!(to > from) || sized == before)
        return polygon;
    const double scale = double(sized.high - sized.low) / (to - from);
    // The outermost vertices land on the edges: (to - from) x scale is the whole length give or
    // take a rounding error far below the half that rounding to the nearest pixel forgives.
    for (QPointF &point : points) {
        double &value = coordinate(point, axis);
        value = double(sized.low) + std::floor((value - from) * scale + 0.5);
    }
    return RegionShape::polygon(std::move(points));
}

RegionOutline sizedOutline(const RegionOutline &outline, WantedSize wanted, QSize picture)
{
    if (const auto *corners = std::get_if<ClickedCorners>(&outline))
        return sizedCorners(*corners, wanted, picture);
    const RegionShape &shape = std::get<RegionShape>(outline);
    if (shape.kind() == RegionShape::Kind::Circle) {
        // A circle stays round: given both, it goes by the width.
        if (wanted.width > 0)
            return sizedCircle(shape, Qt::Horizontal, wanted.width, picture);
        return sizedCircle(shape, Qt::Vertical, wanted.height, picture);
    }
    RegionShape sized = shape;
    for (const Axis axis : {Qt::Horizontal, Qt::Vertical}) {
        if (wanted.along(axis) > 0)
            sized = sizedPolygon(sized, axis, wanted.along(axis), picture);
    }
    return sized;
}

std::vector<RegionOutline> sameSized(const std::vector<RegionOutline> &outlines, bool width,
                                     bool height, QSize picture)
{
    if (outlines.size() < 2 || !takesPart(outlines.front()))
        return outlines;
    const QRect model = pixelsOf(outlines.front());
    const WantedSize wanted{width ? reachOf(model, Qt::Horizontal).length() : 0,
                            height ? reachOf(model, Qt::Vertical).length() : 0};
    std::vector<RegionOutline> result = outlines;
    for (std::size_t i = 1; i < outlines.size(); ++i) {
        if (takesPart(outlines[i]))
            result[i] = sizedOutline(outlines[i], wanted, picture);
    }
    return result;
}

} // namespace

std::vector<RegionOutline> arranged(const std::vector<RegionOutline> &outlines,
                                    Arrangement arrangement, QSize picture)
{
    switch (arrangement) {
    case Arrangement::AlignLeft:
        return aligned(outlines, Qt::Horizontal, Line::Low, picture);
    case Arrangement::AlignCentre:
        return aligned(outlines, Qt::Horizontal, Line::Centre, picture);
    case Arrangement::AlignRight:
        return aligned(outlines, Qt::Horizontal, Line::High, picture);
    case Arrangement::AlignTop:
        return aligned(outlines, Qt::Vertical, Line::Low, picture);
    case Arrangement::AlignMiddle:
        return aligned(outlines, Qt::Vertical, Line::Centre, picture);
    case Arrangement::AlignBottom:
        return aligned(outlines, Qt::Vertical, Line::High, picture);
    case Arrangement::DistributeHorizontally:
        return distributed(outlines, Qt::Horizontal, picture);
    case Arrangement::DistributeVertically:
        return distributed(outlines, Qt::Vertical, picture);
    case Arrangement::SameWidth:
        return sameSized(outlines, true, false, picture);
    case Arrangement::SameHeight:
        return sameSized(outlines, false, true, picture);
    case Arrangement::SameSize:
        return sameSized(outlines, true, true, picture);
    }
    return outlines;
}

} // namespace RegionArrange
