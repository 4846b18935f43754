// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/RegionCapture.h"

#include <QObject>
#include <QPoint>

#include <optional>

class PictureSurface;
class CornerReadout;
class RubberBandTracker;

// Marks a region without the mouse. While New Region is pending and the picture has the focus,
// the arrow keys move a crosshair over the picture pixels by 1 pixel, with Shift by 10, held
// within the picture; Space or Enter places a corner on its pixel as a click there would. The
// crosshair comes with the first of these keys, at the pixel the pointer was last over, else at
// the picture's centre (width / 2, height / 2, rounded down), and goes when capture ends or is
// cancelled. Until the first corner the readout shows the crosshair's pixel, "(x,y)"; after it,
// the band and the readout follow the crosshair as they follow the mouse. The picture's
// accessible description tells a screen reader where the crosshair stands. Circles and polygons
// are marked alike: Space places a centre, a rim pixel or a vertex, Enter closes a polygon
// (and places a circle's points as Space does), Backspace takes the last centre or vertex back.
class KeyboardMarker final : public QObject
{
    Q_OBJECT
public:
    static constexpr int SmallStep = 1;
    static constexpr int LargeStep = 10;

    KeyboardMarker(RegionCapture &capture, PictureSurface &surface, RubberBandTracker &band,
                   CornerReadout &readout, QObject *parent = nullptr);

    // The pixel the crosshair comes at.
    QPoint startPixel() const;
    // A key pressed while the picture has the focus: true when it moved the crosshair or
    // placed a corner.
    bool keyPress(int key, Qt::KeyboardModifiers modifiers);
    // Whether a key is one of the crosshair's now, so that it reaches the picture before any
    // shortcut of the window's menus (Enter is Region Properties).
    bool takesKey(int key, Qt::KeyboardModifiers modifiers) const;

Q_SIGNALS:
    // The crosshair has moved to a pixel; `square` is what should be scrolled into view.
    void crosshairMoved(QPoint pixel, const QRect &square);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveTo(QPoint pixel);
    void place();
    void takeBack();
    void describe();
    void captureChanged(RegionCapture::State state);
    // The pointer moved or pressed over a picture pixel.
    void pointerMoved(QPoint pixel);
    void hide();

    RegionCapture &m_capture;
    PictureSurface &m_surface;
    RubberBandTracker &m_band;
    CornerReadout &m_readout;
    // The picture pixel the pointer was last over.
    std::optional<QPoint> m_pointer;
};
