// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionCapture.h"

#include "modGlobals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// Nearest integer with halves to the even neighbour, kept within 16 bits.
std::int16_t roundToInt16(double value)
{
    const double rounded = std::nearbyint(value);
    return std::int16_t(std::clamp(rounded, double(std::numeric_limits<std::int16_t>::min()),
                                   double(std::numeric_limits<std::int16_t>::max())));
}

QPoint wholePixel(QPointF position)
{
    return QPoint(roundToInt16(position.x()), roundToInt16(position.y()));
}

} // namespace

int RegionCapture::radiusTo(QPoint centre, QPoint rim)
{
    const std::int64_t dx = rim.x() - centre.x();
    const std::int64_t dy = rim.y() - centre.y();
    const std::int64_t squared = dx * dx + dy * dy;
    // Worked in whole numbers, so that a rim at a whole distance (3, 4 from the centre) gets
    // that radius and no more, whatever the square root's rounding.
    auto radius = std::int64_t(std::sqrt(double(squared)));
    while (radius * radius > squared)
        --radius;
    while (radius * radius < squared)
        ++radius;
    return int(radius);
}

RegionCapture::RegionCapture(modGlobals &globals, RegionCaptureHost &host, QObject *parent)
    : QObject(parent)
    , m_globals(globals)
    , m_host(host)
{}

void RegionCapture::arm(RegionShape::Kind kind)
{
    if (m_tracing) {
        setTracing(false);
        m_kind = kind;
    }
    if (m_state != State::Idle && kind != m_kind) {
        setPlaced({});
        setState(State::Armed);
    }
    m_kind = kind;
    if (m_state == State::Idle)
        setState(State::Armed);
    m_host.startInstructionMarquee();
}

void RegionCapture::armTrace()
{
    setPlaced({});
    // Any corner placed is dropped: the press that would complete it belongs to the tracer now.
    if (m_state == State::Anchored)
        setState(State::Armed);
    if (m_state == State::Idle)
        setState(State::Armed);
    setTracing(true);
    m_host.startInstructionMarquee();
}

void RegionCapture::storeTraced(const RegionShape &shape)
{
    if (!m_tracing)
        return;
    setTracing(false);
    store(shape);
}

void RegionCapture::setTracing(bool tracing)
{
    if (m_tracing == tracing)
        return;
    m_tracing = tracing;
    Q_EMIT tracingChanged(tracing);
}

void RegionCapture::cancel()
{
    if (m_state == State::Idle)
        return;
    setPlaced({});
    setState(State::Idle);
    m_host.stopInstructionMarquee();
}

void RegionCapture::press(QPointF position, double closeReach)
{
    if (m_tracing)
        return;
    if (m_state != State::Idle && m_kind != RegionShape::Kind::Rectangle) {
        pressShape(wholePixel(position), closeReach);
        return;
    }
    switch (m_state) {
    case State::Idle:
        return;
    case State::Armed:
        m_anchorX = RegionCell::fromSingle(float(position.x()));
        m_anchorY = roundToInt16(position.y());
        setState(State::Anchored);
        return;
    case State::Anchored:
        completeRegion(position);
        return;
    }
}

void RegionCapture::pressShape(QPoint pixel, double closeReach)
{
    m_lastPress = LastPress::Nothing;
    if (m_placed.empty()) {
        setPlaced({pixel});
        setState(State::Anchored);
        m_lastPress = LastPress::Placed;
        return;
    }
    if (m_kind == RegionShape::Kind::Circle) {
        const int radius = radiusTo(m_placed.front(), pixel);
        // A browser draws no circle of radius 0: the centre stays, the rim is awaited.
        if (radius == 0) {
            m_lastPress = LastPress::Refused;
            Q_EMIT refused();
            return;
        }
        store(RegionShape::circle(m_placed.front(), radius));
        return;
    }
    // The same pixel again adds an edge of no length; it is most often a double click's
    // second press.
    if (pixel == m_placed.back())
        return;
    const QPoint first = m_placed.front();
    if (std::abs(pixel.x() - first.x()) <= closeReach &&
        std::abs(pixel.y() - first.y()) <= closeReach) {
        // Aimed at the first vertex, the press closes the polygon, and places no vertex there
        // when it is too soon to close.
        if (int(m_placed.size()) >= FewestVertices) {
            store(RegionShape::polygon(m_placed));
        } else {
            m_lastPress = LastPress::Refused;
            Q_EMIT refused();
        }
        return;
    }
    std::vector<QPoint> placed = m_placed;
    placed.push_back(pixel);
    setPlaced(std::move(placed));
    m_lastPress = LastPress::Placed;
}

void RegionCapture::closePolygon()
{
    if (m_state == State::Idle || m_tracing || m_kind != RegionShape::Kind::Polygon)
        return;
    if (int(m_placed.size()) < FewestVertices) {
        Q_EMIT refused();
        return;
    }
    store(RegionShape::polygon(m_placed));
}

void RegionCapture::doubleClick()
{
    if (m_state != State::Anchored || m_tracing || m_kind != RegionShape::Kind::Polygon)
        return;
    const LastPress last = std::exchange(m_lastPress, LastPress::Nothing);
    // The first press of the double click placed the vertex the user aimed at; the second
    // placed another only where the pointer slipped a pixel between them.
    if (last == LastPress::Placed && m_placed.size() > 1) {
        std::vector<QPoint> placed = m_placed;
        placed.pop_back();
        setPlaced(std::move(placed));
    }
    // The press already told the user why it could not close.
    if (last == LastPress::Refused && int(m_placed.size()) < FewestVertices)
        return;
    closePolygon();
}

void RegionCapture::takeBack()
{
    if (m_state != State::Anchored || m_kind == RegionShape::Kind::Rectangle)
        return;
    m_lastPress = LastPress::Nothing;
    std::vector<QPoint> placed = m_placed;
    placed.pop_back();
    const bool none = placed.empty();
    setPlaced(std::move(placed));
    if (none)
        setState(State::Armed);
}

void RegionCapture::store(const RegionShape &shape)
{
    setPlaced({});
    addRegion([&shape](RegionTable::Row &cells) { shape.writeTo(cells); });
}

void RegionCapture::setPlaced(std::vector<QPoint> placed)
{
    if (placed == m_placed)
        return;
    m_placed = std::move(placed);
    Q_EMIT placedChanged();
}

void RegionCapture::keepAnchorWithin(QSize picture)
{
    if (m_state != State::Anchored || picture.isEmpty())
        return;
    if (m_kind != RegionShape::Kind::Rectangle) {
        std::vector<QPoint> placed = m_placed;
        for (QPoint &point : placed)
            point = QPoint(std::clamp(point.x(), 0, picture.width() - 1),
                           std::clamp(point.y(), 0, picture.height() - 1));
        setPlaced(std::move(placed));
        return;
    }
    const float x = std::clamp(m_anchorX.toSingle(), 0.0f, float(picture.width() - 1));
    if (x != m_anchorX.toSingle())
        m_anchorX = RegionCell::fromSingle(x);
    m_anchorY = std::int16_t(std::clamp(int(m_anchorY), 0, picture.height() - 1));
}

void RegionCapture::completeRegion(QPointF position)
{
    addRegion([&](RegionTable::Row &cells) {
        cells[RegionTable::X1] = m_anchorX;
        cells[RegionTable::Y1] = RegionCell::fromInt16(m_anchorY);
        cells[RegionTable::X2] = RegionCell::fromSingle(float(position.x()));
        cells[RegionTable::Y2] = RegionCell::fromSingle(float(position.y()));
        // A rectangle: no circle or polygon left in the row may stand for it.
        cells[RegionTable::Shape] = RegionCell();
        cells[RegionTable::Coords] = RegionCell();
    });
}

void RegionCapture::addRegion(const std::function<void(RegionTable::Row &)> &write)
{
    // Leave the anchored state first: while the settings dialog is open the window keeps
    // running its timers and must no longer draw a band.
    setState(State::Armed);
    m_host.stopInstructionMarquee();

    if (m_globals.RegionCount >= RegionTable::MaxRegions) {
        setState(State::Idle);
        m_host.reportRegionLimitReached();
        return;
    }

    // The row's other cells are kept, as they were before the region was counted.
    const int row = ++m_globals.RegionCount;
    RegionTable::Row cells = m_globals.Regions.row(row);
    write(cells);
    m_globals.Regions.setRow(row, cells);
    Q_EMIT regionAdded(row);

    m_host.openRegionSettings();
    setState(State::Idle);
}

void RegionCapture::setState(State state)
{
    if (m_state == state)
        return;
    if (state == State::Idle)
        setTracing(false);
    m_state = state;
    Q_EMIT stateChanged(state);
}
