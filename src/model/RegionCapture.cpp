// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionCapture.h"

#include "modGlobals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Nearest integer with halves to the even neighbour, kept within 16 bits.
std::int16_t roundToInt16(double value)
{
    const double rounded = std::nearbyint(value);
    return std::int16_t(std::clamp(rounded, double(std::numeric_limits<std::int16_t>::min()),
                                   double(std::numeric_limits<std::int16_t>::max())));
}

} // namespace

RegionCapture::RegionCapture(modGlobals &globals, RegionCaptureHost &host, QObject *parent)
    : QObject(parent)
    , m_globals(globals)
    , m_host(host)
{}

void RegionCapture::arm()
{
    if (m_state == State::Idle)
        setState(State::Armed);
    m_host.startInstructionMarquee();
}

void RegionCapture::cancel()
{
    if (m_state == State::Idle)
        return;
    setState(State::Idle);
    m_host.stopInstructionMarquee();
}

void RegionCapture::press(QPointF position)
{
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

void RegionCapture::keepAnchorWithin(QSize picture)
{
    if (m_state != State::Anchored || picture.isEmpty())
        return;
    const float x = std::clamp(m_anchorX.toSingle(), 0.0f, float(picture.width() - 1));
    if (x != m_anchorX.toSingle())
        m_anchorX = RegionCell::fromSingle(x);
    m_anchorY = std::int16_t(std::clamp(int(m_anchorY), 0, picture.height() - 1));
}

void RegionCapture::completeRegion(QPointF position)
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

    const int row = ++m_globals.RegionCount;
    RegionTable &regions = m_globals.Regions;
    regions(row, RegionTable::X1) = m_anchorX;
    regions(row, RegionTable::Y1) = RegionCell::fromInt16(m_anchorY);
    regions(row, RegionTable::X2) = RegionCell::fromSingle(float(position.x()));
    regions(row, RegionTable::Y2) = RegionCell::fromSingle(float(position.y()));
    Q_EMIT regionAdded(row);

    m_host.openRegionSettings();
    setState(State::Idle);
}

void RegionCapture::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}
