// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RubberBandTracker.h"

#include "PictureSurface.h"
#include "model/DrawingFeedback.h"
#include "model/modGlobals.h"

#include "CornerReadout.h"

#include <cmath>
#include <utility>

RubberBandTracker::RubberBandTracker(modGlobals &globals, const RegionCapture &capture,
                                     PictureSurface &surface, CornerReadout &readout,
                                     QObject *parent)
    : QObject(parent)
    , m_globals(globals)
    , m_capture(capture)
    , m_surface(surface)
    , m_readout(readout)
{
    connect(&surface, &PictureSurface::moved, this, &RubberBandTracker::follow);
    connect(&capture, &RegionCapture::stateChanged, this, &RubberBandTracker::captureChanged);
    connect(&capture, &RegionCapture::placedChanged, this, &RubberBandTracker::placedChanged);
}

void RubberBandTracker::follow(QPoint pixel)
{
    m_pointer = pixel;
    if (!m_capture.DrawRegion() || !m_capture.NewRegionMode())
        return;

    m_globals.RubberColorCount = DrawingFeedback::nextRubberColorCount(m_globals.RubberColorCount);
    show(pixel, DrawingFeedback::paletteColor(
                    DrawingFeedback::rubberPaletteIndex(m_globals.RubberColorCount)));
}

void RubberBandTracker::placedChanged()
{
    // A point is placed where the pointer presses, whether or not a movement came first.
    if (const std::size_t count = std::exchange(m_placedCount, m_capture.placed().size());
        m_capture.placed().size() > count)
        m_pointer = m_capture.placed().back();
    if (!m_capture.DrawRegion() || m_capture.placed().empty())
        return;
    // No movement: the pen keeps its colour.
    show(m_pointer.value_or(m_capture.placed().back()),
         DrawingFeedback::paletteColor(
             DrawingFeedback::rubberPaletteIndex(m_globals.RubberColorCount)));
}

void RubberBandTracker::show(QPoint pixel, const QColor &pen)
{
    const std::vector<QPoint> &placed = m_capture.placed();
    switch (m_capture.kind()) {
    case RegionShape::Kind::Circle: {
        const int radius = RegionCapture::radiusTo(placed.front(), pixel);
        m_surface.setShapeBand(RegionShape::circle(placed.front(), radius), pen);
        m_readout.setText(DrawingFeedback::circleReadout(placed.front(), radius));
        return;
    }
    case RegionShape::Kind::Polygon:
        m_surface.setPolylineBand(placed, pixel, pen);
        m_readout.setText(
            DrawingFeedback::polygonReadout(placed.back(), pixel, int(placed.size())));
        return;
    case RegionShape::Kind::Rectangle:
        break;
    }
    // The readout first: shown over the window, its text then goes out with the band's.
    m_readout.showOver(DrawingFeedback::cornerReadout(m_capture.AnchorX(), m_capture.AnchorY(),
                                                      float(pixel.x()), float(pixel.y())));
    const QPoint anchor(int(std::lround(m_capture.AnchorX().toSingle())), m_capture.AnchorY());
    m_surface.setBand(anchor, pixel, pen);
}

void RubberBandTracker::captureChanged(RegionCapture::State state)
{
    // Once the second corner is placed the region's own outline takes the band's place. The
    // readout stays: it shows the corners until the region's settings are confirmed.
    if (state != RegionCapture::State::Anchored) {
        m_surface.clearBand();
        m_readout.paintHere();
    }
    // A circle or polygon shows from its first press on, where a rectangle waits for the
    // mouse to move.
    else if (m_capture.kind() != RegionShape::Kind::Rectangle)
        placedChanged();
}
