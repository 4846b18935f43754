// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/RegionCapture.h"

#include <QObject>
#include <QPoint>

struct modGlobals;
class PictureSurface;
class QLabel;

// Shows the region being marked: while the first corner is placed and the second awaited,
// every mouse movement over the picture draws the band from the first corner to the mouse
// in the next pen colour and writes both corners into the readout.
class RubberBandTracker final : public QObject
{
    Q_OBJECT
public:
    RubberBandTracker(modGlobals &globals, const RegionCapture &capture, PictureSurface &surface,
                      QLabel &readout, QObject *parent = nullptr);

public Q_SLOTS:
    // A mouse movement to a picture pixel.
    void follow(QPoint pixel);

private:
    void captureChanged(RegionCapture::State state);

    modGlobals &m_globals;
    const RegionCapture &m_capture;
    PictureSurface &m_surface;
    QLabel &m_readout;
};
