// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Circles and polygons hit-test as Chromium's Skia paths do: the coordinates laid out as floats
// in sixty-fourths of a pixel, edges and vertices counted in, and a polygon's inside by the
// even-odd rule, crossing for crossing.
#include "RegionShape.h"

#include "HtmlNumbers.h"
#include "PolygonEdge.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const QLatin1String CircleKeyword("circle");
const QLatin1String PolygonKeyword("poly");

QString numberText(double value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

} // namespace

RegionShape RegionShape::ofRow(const RegionTable::Row &cells)
{
    if (!cells[RegionTable::Shape].isEmpty()) {
        if (std::optional<RegionShape> shape =
                fromCoords(cells[RegionTable::Shape].toText(), cells[RegionTable::Coords].toText()))
            return *shape;
    }
    const auto at = [&](RegionTable::Column column) {
        return int(std::lround(cells[column].toSingle()));
    };
    return rectangle(ClickedCorners{QPoint(at(RegionTable::X1), at(RegionTable::Y1)),
                                    QPoint(at(RegionTable::X2), at(RegionTable::Y2))}
                         .span());
}

RegionShape RegionShape::ofRow(const RegionTable &table, int row)
{
    return ofRow(table.row(row));
}

RegionShape RegionShape::rectangle(const QRect &span)
{
    RegionShape shape;
    shape.m_rect = span;
    return shape;
}

RegionShape RegionShape::circle(QPoint centre, int radius)
{
    return circle(QPointF(centre), double(radius));
}

RegionShape RegionShape::polygon(std::vector<QPoint> vertices)
{
    return polygon(std::vector<QPointF>(vertices.cbegin(), vertices.cend()));
}

std::optional<RegionShape> RegionShape::fromCoords(const QString &keyword, const QString &coords)
{
    const QByteArray text = coords.toUtf8();
    std::vector<Coordinate> numbers =
        parseCoordinateList(std::string_view(text.constData(), std::size_t(text.size())));
    RegionShape shape;
    if (keyword == CircleKeyword) {
        // Browsers draw no circle of a radius that is not positive; numbers after the third
        // mean nothing.
        if (numbers.size() < 3 || !(numbers[2].value > 0))
            return std::nullopt;
        numbers.resize(3);
        shape.m_kind = Kind::Circle;
        shape.m_points.emplace_back(numbers[0].value, numbers[1].value);
        shape.m_radius = numbers[2].value;
    } else if (keyword == PolygonKeyword) {
        // A lone number at the end belongs to no vertex.
        numbers.resize(numbers.size() / 2 * 2);
        if (numbers.size() < 6)
            return std::nullopt;
        shape.m_kind = Kind::Polygon;
        for (std::size_t i = 0; i < numbers.size(); i += 2)
            shape.m_points.emplace_back(numbers[i].value, numbers[i + 1].value);
    } else {
        return std::nullopt;
    }
    QStringList texts;
    // Each number as the page wrote it, so that a shape nobody changed goes out as it came in.
    for (const Coordinate &number : numbers) {
        texts.append(number.text.empty() ? numberText(number.value)
                                         : QString::fromLatin1(number.text));
    }
    shape.m_coords = texts.join(QLatin1Char(','));
    return shape;
}

RegionShape RegionShape::circle(QPointF centre, double radius)
{
    RegionShape shape;
    shape.m_kind = Kind::Circle;
    shape.m_points.push_back(centre);
    shape.m_radius = radius;
    shape.m_coords =
        QStringList{numberText(centre.x()), numberText(centre.y()), numberText(radius)}.join(
            QLatin1Char(','));
    return shape;
}

RegionShape RegionShape::polygon(std::vector<QPointF> vertices)
{
    RegionShape shape;
    shape.m_kind = Kind::Polygon;
    shape.m_points = std::move(vertices);
    QStringList texts;
    for (const QPointF vertex : shape.m_points)
        texts << numberText(vertex.x()) << numberText(vertex.y());
    shape.m_coords = texts.join(QLatin1Char(','));
    return shape;
}

QString RegionShape::keyword() const
{
    switch (m_kind) {
    case Kind::Circle:
        return CircleKeyword;
    case Kind::Polygon:
        return PolygonKeyword;
    case Kind::Rectangle:
        break;
    }
    return QStringLiteral("rect");
}

QString RegionShape::coordsText() const
{
    if (m_kind != Kind::Rectangle)
        return m_coords;
    return QStringLiteral("%1,%2,%3,%4")
        .arg(m_rect.left())
        .arg(m_rect.top())
        .arg(m_rect.right())
        .arg(m_rect.bottom());
}

QRect RegionShape::bounds() const
{
    double left = 0;
    double top = 0;
    double right = -1;
    double bottom = -1;
    switch (m_kind) {
    case Kind::Rectangle:
        return m_rect;
    case Kind::Circle: {
        // In floats, as contains() tests them.
        const double x = PolygonEdge::browserUnits(m_points.front().x());
        const double y = PolygonEdge::browserUnits(m_points.front().y());
        const double radius = PolygonEdge::browserUnits(m_radius);
        left = x - radius;
        right = x + radius;
        top = y - radius;
        bottom = y + radius;
        break;
    }
    case Kind::Polygon: {
        const auto [minX, maxX] = std::minmax_element(
            m_points.begin(), m_points.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
        const auto [minY, maxY] = std::minmax_element(
            m_points.begin(), m_points.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
        left = PolygonEdge::browserUnits(minX->x());
        right = PolygonEdge::browserUnits(maxX->x());
        top = PolygonEdge::browserUnits(minY->y());
        bottom = PolygonEdge::browserUnits(maxY->y());
        break;
    }
    }
    // Far beyond any picture, the bounds stop where an int does.
    const auto whole = [](double value) { return int(std::clamp(value, -1e9, 1e9)); };
    return QRect(QPoint(whole(std::ceil(left)), whole(std::ceil(top))),
                 QPoint(whole(std::floor(right)), whole(std::floor(bottom))));
}

bool RegionShape::contains(QPoint pixel) const
{
    switch (m_kind) {
    case Kind::Rectangle:
        return m_rect.contains(pixel);
    case Kind::Circle: {
        const double dx = pixel.x() - double(PolygonEdge::browserUnits(m_points.front().x()));
        const double dy = pixel.y() - double(PolygonEdge::browserUnits(m_points.front().y()));
        const double radius = double(PolygonEdge::browserUnits(m_radius));
        return dx * dx + dy * dy <= radius * radius;
    }
    case Kind::Polygon:
        return polygonContains(float(pixel.x()), float(pixel.y()));
    }
    return false;
}

bool RegionShape::polygonContains(float x, float y) const
{
    const auto [minX, maxX] = std::minmax_element(
        m_points.begin(), m_points.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    if (x < PolygonEdge::browserUnits(minX->x()) || x > PolygonEdge::browserUnits(maxX->x()))
        return false;
    int winding = 0;
    int onEdges = 0;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const QPointF from = m_points[i];
        const QPointF to = m_points[(i + 1) % m_points.size()];
        winding += PolygonEdge::edgeWinding(from, to, x, y, onEdges);
    }
    // An odd count of crossings is inside; a point on the outline counts in where it lies on an
    // odd number of edges, as where a self-crossing polygon's edges cross it lies in a hole.
    if (winding & 1)
        return true;
    return onEdges & 1;
}

std::optional<std::pair<int, int>> RegionShape::rowsDiffering(const RegionShape &before,
                                                              const RegionShape &after)
{
    if (before.m_kind != Kind::Polygon || after.m_kind != Kind::Polygon)
        return std::nullopt;
    const std::vector<QPointF> &a = before.m_points;
    const std::vector<QPointF> &b = after.m_points;
    // Compared exactly: QPointF's == allows a little, and a pixel on an edge goes by the exact
    // numbers.
    const auto same = [](QPointF p, QPointF q) { return p.x() == q.x() && p.y() == q.y(); };
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t head = 0;
    while (head < shorter && same(a[head], b[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && same(a[a.size() - 1 - tail], b[b.size() - 1 - tail]))
        ++tail;
    const std::size_t changedBefore = a.size() - head - tail;
    const std::size_t changedAfter = b.size() - head - tail;
    // A few vertices at most: a shape moved whole changes every row anyway.
    constexpr std::size_t Few = 4;
    if (a.empty() || b.empty() || (changedBefore == 0 && changedAfter == 0) ||
        std::max(changedBefore, changedAfter) > Few)
        return std::nullopt;
    // The changed vertices and their neighbours on both sides end every edge that changed.
    double top = std::numeric_limits<double>::infinity();
    double bottom = -top;
    const auto span = [&](const std::vector<QPointF> &points, std::size_t changed) {
        const std::size_t count = points.size();
        for (std::size_t i = 0; i < changed + 2; ++i) {
            const double y = points[(head + count - 1 + i) % count].y();
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    };
    span(a, changedBefore);
    span(b, changedAfter);
    // A row further each way allows for the rounding of the numbers to floats.
    const auto whole = [](double value) { return int(std::clamp(value, -1e9, 1e9)); };
    return std::pair(whole(std::floor(top)) - 1, whole(std::ceil(bottom)) + 1);
}

void RegionShape::writeTo(RegionTable::Row &cells) const
{
    for (const auto column : {RegionTable::X1, RegionTable::Y1, RegionTable::X2, RegionTable::Y2})
        cells[column] = RegionCell();
    cells[RegionTable::Shape] = RegionCell();
    cells[RegionTable::Coords] = RegionCell();
    if (m_kind == Kind::Rectangle) {
        // The kinds the capture stores, so that the rectangle prints as a marked one does.
        cells[RegionTable::X1] = RegionCell::fromSingle(float(m_rect.left()));
        cells[RegionTable::Y1] = RegionCell::fromInt16(std::int16_t(m_rect.top()));
        cells[RegionTable::X2] = RegionCell::fromSingle(float(m_rect.right()));
        cells[RegionTable::Y2] = RegionCell::fromSingle(float(m_rect.bottom()));
        return;
    }
    cells[RegionTable::Shape] = RegionCell::fromText(keyword());
    cells[RegionTable::Coords] = RegionCell::fromText(m_coords);
}
