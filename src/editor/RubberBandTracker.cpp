// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RubberBandTracker.h"

#include "PictureSurface.h"
#include "model/DrawingFeedback.h"
#include "model/modGlobals.h"

#include <QLabel>

#include <cmath>

RubberBandTracker::RubberBandTracker(modGlobals &globals, const RegionCapture &capture,
                                     PictureSurface &surface, QLabel &readout, QObject *parent)
    : QObject(parent)
    , m_globals(globals)
    , m_capture(capture)
    , m_surface(surface)
    , m_readout(readout)
{
    connect(&surface, &PictureSurface::moved, this, &RubberBandTracker::follow);
    connect(&capture, &RegionCapture::stateChanged, this, &RubberBandTracker::captureChanged);
}

void RubberBandTracker::follow(QPoint pixel)
{
    if (!m_capture.DrawRegion() || !m_capture.NewRegionMode())
        return;

    m_globals.RubberColorCount = DrawingFeedback::nextRubberColorCount(m_globals.RubberColorCount);
    const QColor pen = DrawingFeedback::paletteColor(
        DrawingFeedback::rubberPaletteIndex(m_globals.RubberColorCount));
    const QPoint anchor(int(std::lround(m_capture.AnchorX().toSingle())), m_capture.AnchorY());
    m_surface.setBand(anchor, pixel, pen);

    m_readout.setText(DrawingFeedback::cornerReadout(m_capture.AnchorX(), m_capture.AnchorY(),
                                                     float(pixel.x()), float(pixel.y())));
}

void RubberBandTracker::captureChanged(RegionCapture::State state)
{
    // Once the second corner is placed the region's own outline takes the band's place. The
    // readout stays: it shows the corners until the region's settings are confirmed.
    if (state != RegionCapture::State::Anchored)
        m_surface.clearBand();
}
