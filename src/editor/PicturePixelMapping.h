// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Zoom.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <vector>

// Which picture pixel each device pixel of the window shows, at a zoom and a display scale: the
// one rule by which the surface both names the pixel under the pointer and paints.
class PicturePixelMapping
{
public:
    // `origin` is the surface's top-left in the window, in logical pixels.
    PicturePixelMapping(qreal scale, QPoint origin, Zoom zoom)
        : m_scale(scale)
        , m_origin(origin)
        , m_zoom(zoom)
    {}

    qreal scale() const { return m_scale; }
    QPoint origin() const { return m_origin; }
    Zoom zoom() const { return m_zoom; }

    // The picture coordinate drawn on a device pixel of the window, along one axis, not held
    // within the picture. A device pixel shows the picture pixel under its centre; a centre on
    // the line between two picture pixels shows the upper or left one.
    int pictureX(int deviceX) const;
    int pictureY(int deviceY) const;
    QPoint pictureOn(QPoint devicePixel) const
    {
        return {pictureX(devicePixel.x()), pictureY(devicePixel.y())};
    }

    // The picture coordinate drawn on each of a run of `count` device pixels along one axis,
    // starting with the device pixel before the run and ending with the one after it.
    std::vector<int> columnsAlong(int fromDeviceX, int count) const;
    std::vector<int> rowsAlong(int fromDeviceY, int count) const;

    // The window's device pixels that show a rectangle of picture pixels; at least one device
    // pixel across when the zoom leaves them less.
    QRect deviceBlock(const QRect &pixels) const;
    // The four one-device-pixel strips along the inside of the device block of a rectangle of
    // picture pixels: its frame as drawn at a zoom other than actual size.
    std::array<QRect, 4> deviceFrame(const QRect &pixels) const;
    // The window's device pixels a rectangle of the surface's logical pixels touches.
    QRect deviceCover(const QRect &logical) const;

    // The device pixel that holds a position in the window's device pixels, allowing for the
    // hair a position loses on its way through logical coordinates and back.
    static QPoint devicePixelHolding(QPointF devicePosition);
    // The surface's logical pixels a rectangle of picture pixels takes at a zoom, rounded out.
    static QRect logicalExtent(Zoom zoom, const QRect &pixels);

private:
    qreal m_scale = 1;
    QPoint m_origin;
    Zoom m_zoom;
};
