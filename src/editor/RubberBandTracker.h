// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/RegionCapture.h"

#include <QObject>
#include <QPoint>

#include <cstddef>
#include <optional>

struct modGlobals;
class PictureSurface;
class CornerReadout;

// Shows the region being marked: while the first corner is placed and the second awaited,
// every mouse movement over the picture draws the band from the first corner to the mouse
// in the next pen colour and writes both corners into the readout. A circle's band is the
// circle from its centre through the pixel under the mouse, with the centre and radius in the
// readout; a polygon's is its open outline and the segment on to the mouse, with that segment
// and the count of vertices in the readout.
class RubberBandTracker final : public QObject
{
    Q_OBJECT
public:
    RubberBandTracker(modGlobals &globals, const RegionCapture &capture, PictureSurface &surface,
                      CornerReadout &readout, QObject *parent = nullptr);

public Q_SLOTS:
    // A mouse movement to a picture pixel.
    void follow(QPoint pixel);

private:
    void captureChanged(RegionCapture::State state);
    // A vertex placed or taken back shows at once, where the pointer was last seen.
    void placedChanged();
    void show(QPoint pixel, const QColor &pen);

    modGlobals &m_globals;
    const RegionCapture &m_capture;
    PictureSurface &m_surface;
    CornerReadout &m_readout;
    std::optional<QPoint> m_pointer;
    // How many points the capture had placed when last heard from.
    std::size_t m_placedCount = 0;
};
