// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutlineBlinker.h"

#include "PictureSurface.h"
#include "model/DrawingFeedback.h"
#include "model/RegionShape.h"
#include "model/modGlobals.h"

#include <QTimer>

#include <algorithm>

OutlineBlinker::OutlineBlinker(const modGlobals &globals, PictureSurface &surface, QObject *parent)
    : QObject(parent)
    , m_globals(globals)
    , m_surface(surface)
    , m_timer(new QTimer(this))
{
    // Only set up here: the timer stays stopped until regionsChanged() or setPaused() finds
    // regions to blink.
    m_timer->setObjectName(QStringLiteral("Timer2"));
    m_timer->setInterval(IntervalMs);
    connect(m_timer, &QTimer::timeout, this, &OutlineBlinker::advance);
    // The outlines show step 0's grey before the first tick.
    m_surface.setOutlineColor(DrawingFeedback::blinkColor(m_blinkStep));
}

void OutlineBlinker::advance()
{
    // A tick still queued after the last region went stops the timer and leaves the step as it
    // stood, so the cycle goes on from there later.
    if (m_globals.RegionCount <= 0) {
        m_timer->stop();
        return;
    }
    m_blinkStep = DrawingFeedback::nextBlinkStep(m_blinkStep);
    m_surface.setOutlineColor(DrawingFeedback::blinkColor(m_blinkStep));
}

void OutlineBlinker::regionsChanged()
{
    // The clamp keeps a negative or oversized count from reading past the table; rows are 1-based,
    // so a count of 3 gives rows 1, 2 and 3.
    const int count = std::clamp(int(m_globals.RegionCount), 0, RegionTable::MaxRegions);
    QList<RegionShape> outlines;
    outlines.reserve(count);
    for (int row = 1; row <= count; ++row)
        outlines << RegionShape::ofRow(m_globals.Regions, row);
    m_surface.setOutlines(outlines);

    runTimerIfNeeded();
}

void OutlineBlinker::setPaused(bool paused)
{
    m_paused = paused;
    runTimerIfNeeded();
}

void OutlineBlinker::runTimerIfNeeded()
{
    // With nothing to blink, or nobody to see it, no timer runs, so an idle or minimised
    // editor costs no processor time.
    if (m_paused || m_globals.RegionCount <= 0)
        m_timer->stop();
    else if (!m_timer->isActive())
        m_timer->start();
}
