// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionCell.h"
#include "RegionShape.h"

#include <QObject>
#include <QPointF>
#include <QSize>

#include <cstdint>
#include <functional>
#include <vector>

struct modGlobals;

// What the two-click capture asks of the window that hosts it.
class RegionCaptureHost
{
public:
    virtual ~RegionCaptureHost() = default;
    virtual void startInstructionMarquee() = 0;
    virtual void stopInstructionMarquee() = 0;
    // Shows the settings dialog for region RegionCount and returns once it is closed,
    // whether it was confirmed or not.
    virtual void openRegionSettings() = 0;
    // The map already holds RegionTable::MaxRegions regions; the one just completed was
    // not stored.
    virtual void reportRegionLimitReached() = 0;
};

// Marks one region with presses on the picture. New Region arms it for a rectangle: the first
// press places a corner, the second stores the region and asks for its settings. New Circle
// arms it for a circle: the first press places the centre, the second a pixel of the rim. New
// Polygon arms it for a polygon: each press places a vertex until the polygon is closed by a
// double click, Enter or a press on its first vertex. Trace Region arms it for a region traced
// from the picture: presses are then the tracer's, which hands over the finished shape.
class RegionCapture : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Idle,     // presses change nothing until New Region
        Armed,    // New Region chosen, the first corner is awaited
        Anchored, // the first corner (a centre, a vertex) is placed, the next is awaited
    };
    Q_ENUM(State)

    // The fewest vertices a polygon is closed with: fewer enclose nothing a browser can hit.
    static constexpr int FewestVertices = 3;

    // The smallest whole radius that takes in the rim pixel: a browser counts a pixel in where
    // its upper-left corner lies within the radius, so the radius is the distance from the
    // centre to that corner rounded up, never down.
    static int radiusTo(QPoint centre, QPoint rim);

    RegionCapture(modGlobals &globals, RegionCaptureHost &host, QObject *parent = nullptr);

    State state() const { return m_state; }
    // The editor's names for the state: capture is armed / the first corner is placed.
    bool NewRegionMode() const { return m_state != State::Idle; }
    bool DrawRegion() const { return m_state == State::Anchored; }
    // The first corner; meaningful once it has been placed, and kept after that.
    const RegionCell &AnchorX() const { return m_anchorX; }
    std::int16_t AnchorY() const { return m_anchorY; }

    // The kind of shape being marked, or last marked once capture is idle.
    RegionShape::Kind kind() const { return m_kind; }
    // The pixels placed so far of a circle (its centre) or polygon (its vertices, in order);
    // empty for a rectangle, whose first corner is AnchorX() and AnchorY().
    const std::vector<QPoint> &placed() const { return m_placed; }

    // The New Region, New Circle and New Polygon commands. What is already placed of the same
    // kind stays placed; another kind starts afresh.
    void arm(RegionShape::Kind kind = RegionShape::Kind::Rectangle);
    // The Trace Region command: whatever was placed goes; until the tracer stores a shape or
    // capture is cancelled, presses place nothing.
    void armTrace();
    bool tracing() const { return m_tracing; }
    // Stores the traced shape in the next row and asks for its settings, as for a marked one.
    // Ignored unless tracing.
    void storeTraced(const RegionShape &shape);
    // Drops the region being marked, if any: capture goes back to waiting for New Region and
    // stops its instruction; nothing is stored.
    void cancel();
    // A button press at a position in picture pixels; any mouse button counts. `closeReach`
    // is how many picture pixels, across and down, a press may lie from a polygon's first
    // vertex and still close it, so that the user need not hit one pixel at a high zoom-out.
    void press(QPointF position, double closeReach = 0);
    // Enter: closes a polygon of FewestVertices or more. Refused for fewer.
    void closePolygon();
    // A double click has ended: a polygon is closed, without a vertex its second press placed.
    void doubleClick();
    // Backspace: the last vertex (or the centre) placed is taken back; with none left capture
    // is armed again. A rectangle's corner stays.
    void takeBack();
    // A new picture of the given size is shown. A first corner already placed stays placed,
    // moved to the nearest pixel of the new picture where it lies beyond it, so that no region
    // can reach outside its picture; so do a centre and vertices.
    void keepAnchorWithin(QSize picture);

Q_SIGNALS:
    void stateChanged(RegionCapture::State state);
    // Trace Region was armed, or tracing ended (a region stored, capture cancelled or armed for
    // another shape).
    void tracingChanged(bool tracing);
    // placed() has changed: a centre or vertex was placed, taken back or moved.
    void placedChanged();
    // A press or key could not do what it stands for (a rim on the centre, closing a polygon
    // of too few vertices); nothing changed.
    void refused();
    // Region `row` has just been counted and its corners written, before its settings are
    // asked for.
    void regionAdded(int row);

private:
    void setState(State state);
    void completeRegion(QPointF position);
    void pressShape(QPoint pixel, double closeReach);
    // Stores the shape in the next row and asks for its settings, as for a rectangle.
    void store(const RegionShape &shape);
    // Counts a new region, has `write` fill its row and asks for its settings; refused when
    // the map is full.
    void addRegion(const std::function<void(RegionTable::Row &)> &write);
    void setPlaced(std::vector<QPoint> placed);
    void setTracing(bool tracing);

    modGlobals &m_globals;
    RegionCaptureHost &m_host;
    State m_state = State::Idle;
    RegionShape::Kind m_kind = RegionShape::Kind::Rectangle;
    RegionCell m_anchorX;
    std::int16_t m_anchorY = 0;
    std::vector<QPoint> m_placed;
    bool m_tracing = false;
    // What the last press did, which tells what the double click it may have ended means.
    enum class LastPress { Nothing, Placed, Refused };
    LastPress m_lastPress = LastPress::Nothing;
};
