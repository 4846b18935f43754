// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionReshape.h"

#include "PixelSpan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace RegionReshape {

namespace {

QPoint withinPicture(QPoint pixel, QSize picture)
{
    return QPoint(std::clamp(pixel.x(), 0, std::max(0, picture.width() - 1)),
                  std::clamp(pixel.y(), 0, std::max(0, picture.height() - 1)));
}

// The corners of a new rectangle in the order of the old ones: the first corner takes the side
// it was on. Where both corners shared a column (or row), the first takes the left (or top).
ClickedCorners inClickOrder(const ClickedCorners &old, const QRect &span)
{
    const bool firstLeft = old.first.x() <= old.second.x();
    const bool firstTop = old.first.y() <= old.second.y();
    return {QPoint(firstLeft ? span.left() : span.right(), firstTop ? span.top() : span.bottom()),
            QPoint(firstLeft ? span.right() : span.left(), firstTop ? span.bottom() : span.top())};
}

// A coordinate as the user would have put it: on the nearest pixel, halves upwards so that a
// shift by whole pixels rounds alike wherever it lands; far beyond any picture, held where an
// int does.
int wholeNumber(double value)
{
    return int(std::clamp(std::floor(value + 0.5), -1e9, 1e9));
}

QPoint nearestPixel(QPointF point)
{
    return QPoint(wholeNumber(point.x()), wholeNumber(point.y()));
}

// An offset along one axis, held so that [low, high] goes no further out of [0, extent - 1]
// than it already was: an edge that was inside stays inside, one that was outside may come in.
int offsetKeptIn(int offset, int low, int high, int extent)
{
    return std::clamp(offset, std::min(0, -low), std::max(0, extent - 1 - high));
}

bool isCircle(const RegionShape &shape)
{
    return shape.kind() == RegionShape::Kind::Circle;
}

bool isPolygon(const RegionShape &shape)
{
    return shape.kind() == RegionShape::Kind::Polygon;
}

std::vector<QPointF> roundedVertices(const RegionShape &polygon)
{
    std::vector<QPointF> vertices;
    vertices.reserve(polygon.points().size());
    for (const QPointF vertex : polygon.points())
        vertices.emplace_back(nearestPixel(vertex));
    return vertices;
}

// The shape with whole numbers; a circle keeps a radius of at least 1, as a browser draws none
// of radius 0.
RegionShape rounded(const RegionShape &shape)
{
    if (isCircle(shape))
        return RegionShape::circle(nearestPixel(shape.points().front()),
                                   std::max(1, wholeNumber(shape.radius())));
    if (isPolygon(shape))
        return RegionShape::polygon(roundedVertices(shape));
    return shape;
}

// The original where a change leaves the shape as rounding alone would: nothing the user did
// changed it, and its numbers stay as they were read.
RegionShape orOriginal(const RegionShape &original, const RegionShape &changed)
{
    return changed.coordsText() == rounded(original).coordsText() ? original : changed;
}

QPoint centrePixel(const RegionShape &circle)
{
    return nearestPixel(circle.points().front());
}

} // namespace

QPoint handlePixel(const QRect &span, Handle handle)
{
    const int middleX = span.left() + (span.width() - 1) / 2;
    const int middleY = span.top() + (span.height() - 1) / 2;
    switch (handle) {
    case Handle::TopLeft:
        return span.topLeft();
    case Handle::Top:
        return QPoint(middleX, span.top());
    case Handle::TopRight:
        return span.topRight();
    case Handle::Right:
        return QPoint(span.right(), middleY);
    case Handle::BottomRight:
        return span.bottomRight();
    case Handle::Bottom:
        return QPoint(middleX, span.bottom());
    case Handle::BottomLeft:
        return span.bottomLeft();
    case Handle::Left:
        return QPoint(span.left(), middleY);
    }
    return span.topLeft();
}

ClickedCorners moved(const ClickedCorners &corners, QPoint offset, QSize picture)
{
    // Held as a shape is: a rectangle read partly outside the picture (from a page made for a
    // larger one) goes no further out. Put within the picture at a stroke, it would jump against
    // the offset, along an axis not moved, and even for a click.
    const QRect span = corners.span();
    const QPoint held(offsetKeptIn(offset.x(), span.left(), span.right(), picture.width()),
                      offsetKeptIn(offset.y(), span.top(), span.bottom(), picture.height()));
    return {corners.first + held, corners.second + held};
}

ClickedCorners resized(const ClickedCorners &corners, Handle handle, QPoint pixel, QSize picture)
{
    const QRect span = corners.span();
    const QPoint to = withinPicture(pixel, picture);
    int left = span.left();
    int top = span.top();
    int right = span.right();
    int bottom = span.bottom();
    switch (handle) {
    case Handle::TopLeft:
        left = to.x();
        top = to.y();
        break;
    case Handle::Top:
        top = to.y();
        break;
    case Handle::TopRight:
        right = to.x();
        top = to.y();
        break;
    case Handle::Right:
        right = to.x();
        break;
    case Handle::BottomRight:
        right = to.x();
        bottom = to.y();
        break;
    case Handle::Bottom:
        bottom = to.y();
        break;
    case Handle::BottomLeft:
        left = to.x();
        bottom = to.y();
        break;
    case Handle::Left:
        left = to.x();
        break;
    }
    return inClickOrder(corners, pixelSpan(QPoint(left, top), QPoint(right, bottom)));
}

ClickedCorners grown(const ClickedCorners &corners, QPoint step, QSize picture)
{
    const QRect span = corners.span();
    const QPoint to = withinPicture(span.bottomRight() + step, picture);
    return resized(corners, Handle::BottomRight,
                   QPoint(std::max(to.x(), span.left()), std::max(to.y(), span.top())), picture);
}

std::vector<ShapeHandle> shapeHandles(const RegionShape &shape)
{
    std::vector<ShapeHandle> handles;
    if (isCircle(shape)) {
        const QPoint centre = centrePixel(shape);
        handles.push_back({ShapeHandle::Kind::Centre, 0, centre});
        handles.push_back({ShapeHandle::Kind::Rim, 0, QPoint(shape.bounds().right(), centre.y())});
    } else if (isPolygon(shape)) {
        const std::vector<QPointF> vertices = roundedVertices(shape);
        const int count = int(vertices.size());
        for (int i = 0; i < count; ++i)
            handles.push_back({ShapeHandle::Kind::Vertex, i, vertices[std::size_t(i)].toPoint()});
        for (int i = 0; i < count; ++i) {
            const QPointF from = vertices[std::size_t(i)];
            const QPointF to = vertices[std::size_t((i + 1) % count)];
            const QPoint middle(int(std::floor((from.x() + to.x()) / 2)),
                                int(std::floor((from.y() + to.y()) / 2)));
            handles.push_back({ShapeHandle::Kind::Edge, i, middle});
        }
    }
    return handles;
}

RegionShape moved(const RegionShape &shape, QPoint offset, QSize picture)
{
    if (!isCircle(shape) && !isPolygon(shape))
        return shape;
    const RegionShape whole = rounded(shape);
    const QRect span = whole.bounds();
    const QPoint held(offsetKeptIn(offset.x(), span.left(), span.right(), picture.width()),
                      offsetKeptIn(offset.y(), span.top(), span.bottom(), picture.height()));
    if (isCircle(whole))
        return orOriginal(shape,
                          RegionShape::circle(whole.points().front() + held, whole.radius()));
    std::vector<QPointF> vertices = whole.points();
    for (QPointF &vertex : vertices)
        vertex += held;
    return orOriginal(shape, RegionShape::polygon(std::move(vertices)));
}

RegionShape centreMoved(const RegionShape &circle, QPoint pixel, QSize picture)
{
    if (!isCircle(circle))
        return circle;
    return moved(circle, pixel - centrePixel(circle), picture);
}

RegionShape rimMoved(const RegionShape &circle, QPoint pixel, QSize picture)
{
    if (!isCircle(circle))
        return circle;
    const QPoint centre = centrePixel(circle);
    const QPoint to = withinPicture(pixel, picture);
    const std::int64_t dx = to.x() - centre.x();
    const std::int64_t dy = to.y() - centre.y();
    const std::int64_t squared = dx * dx + dy * dy;
    // The least radius whose square reaches the pixel's, worked out in whole numbers so that a
    // pixel exactly on a rim is not lost to rounding.
    auto radius = std::int64_t(std::sqrt(double(squared)));
    while (radius * radius < squared)
        ++radius;
    while (radius > 0 && (radius - 1) * (radius - 1) >= squared)
        --radius;
    const int room = std::min({centre.x(), centre.y(), picture.width() - 1 - centre.x(),
                               picture.height() - 1 - centre.y()});
    const int reached = std::max(1, wholeNumber(circle.radius()));
    radius = std::clamp<std::int64_t>(radius, 1, std::max({room, reached, 1}));
    return orOriginal(circle, RegionShape::circle(QPointF(centre), double(radius)));
}

RegionShape vertexMoved(const RegionShape &polygon, int vertex, QPoint pixel, QSize picture)
{
    if (!isPolygon(polygon) || vertex < 0 || vertex >= int(polygon.points().size()))
        return polygon;
    std::vector<QPointF> vertices = roundedVertices(polygon);
    vertices[std::size_t(vertex)] = withinPicture(pixel, picture);
    return orOriginal(polygon, RegionShape::polygon(std::move(vertices)));
}

RegionShape vertexInserted(const RegionShape &polygon, int edge, QPoint pixel, QSize picture)
{
    if (!isPolygon(polygon) || edge < 0 || edge >= int(polygon.points().size()))
        return polygon;
    std::vector<QPointF> vertices = roundedVertices(polygon);
    vertices.insert(vertices.begin() + edge + 1, QPointF(withinPicture(pixel, picture)));
    return RegionShape::polygon(std::move(vertices));
}

RegionShape vertexRemoved(const RegionShape &polygon, int vertex)
{
    if (!isPolygon(polygon) || polygon.points().size() <= 3 || vertex < 0 ||
        vertex >= int(polygon.points().size()))
        return polygon;
    std::vector<QPointF> vertices = roundedVertices(polygon);
    vertices.erase(vertices.begin() + vertex);
    return RegionShape::polygon(std::move(vertices));
}

} // namespace RegionReshape
