// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionCell.h"

#include <QObject>
#include <QPointF>
#include <QSize>

#include <cstdint>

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

// Marks one region with two presses on the picture: the New Region command arms it, the
// first press places a corner, the second stores the region and asks for its settings.
class RegionCapture : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Idle,     // presses change nothing until New Region
        Armed,    // New Region chosen, the first corner is awaited
        Anchored, // the first corner is placed, the second is awaited
    };
    Q_ENUM(State)

    RegionCapture(modGlobals &globals, RegionCaptureHost &host, QObject *parent = nullptr);

    State state() const { return m_state; }
    // The editor's names for the state: capture is armed / the first corner is placed.
    bool NewRegionMode() const { return m_state != State::Idle; }
    bool DrawRegion() const { return m_state == State::Anchored; }
    // The first corner; meaningful once it has been placed, and kept after that.
    const RegionCell &AnchorX() const { return m_anchorX; }
    std::int16_t AnchorY() const { return m_anchorY; }

    // The New Region command. A first corner already placed stays placed.
    void arm();
    // Drops the region being marked, if any: capture goes back to waiting for New Region and
    // stops its instruction; nothing is stored.
    void cancel();
    // A button press at a position in picture pixels; any mouse button counts.
    void press(QPointF position);
    // A new picture of the given size is shown. A first corner already placed stays placed,
    // moved to the nearest pixel of the new picture where it lies beyond it, so that no region
    // can reach outside its picture.
    void keepAnchorWithin(QSize picture);

Q_SIGNALS:
    void stateChanged(RegionCapture::State state);
    // Region `row` has just been counted and its corners written, before its settings are
    // asked for.
    void regionAdded(int row);

private:
    void setState(State state);
    void completeRegion(QPointF position);

    modGlobals &m_globals;
    RegionCaptureHost &m_host;
    State m_state = State::Idle;
    RegionCell m_anchorX;
    std::int16_t m_anchorY = 0;
};
