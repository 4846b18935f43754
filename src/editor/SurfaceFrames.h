// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Zoom.h"
#include "model/RegionReshape.h"

#include <QColor>
#include <QRect>

#include <array>

// The frames the picture surface lays over the picture, each with its kind, and the logical
// pixels each kind of frame may paint at a zoom: a new shape over the picture is a new kind here.
enum class FrameKind {
    Outline,   // a stored region's frame
    Handles,   // the grab handles of the selected region's frame
    Band,      // the rubber band of the region being marked
    Crosshair, // the keyboard's crosshair round one picture pixel
};

struct SurfaceFrame
{
    FrameKind kind = FrameKind::Outline;
    QRect pixels;  // the frame's corner pixels; for the crosshair, its one pixel
    QColor colour; // unused by the handles and the crosshair, which keep their own colours
};

// The colours of the handles and the crosshair, a black and a white part each so that one of
// them shows on any picture; they keep them while the outlines blink.
namespace FrameColours {
inline QColor handleBorder()
{
    return Qt::black;
}
inline QColor handleFill()
{
    return Qt::white;
}
inline QColor crosshairFrame()
{
    return Qt::black;
}
inline QColor crosshairArm()
{
    return Qt::white;
}
} // namespace FrameColours

// Where frames reach on the surface at one zoom, in the surface's logical pixels.
class FrameCovers
{
public:
    // Logical pixels from a handle's centre to its border, and from the crosshair's frame to an
    // arm's end.
    static constexpr int HandleReach = 3;
    static constexpr int CrosshairArm = 4;

    explicit FrameCovers(Zoom zoom)
        : m_zoom(zoom)
    {}

    // The most rectangles one frame's cover is made of: a handle for each of the eight handles.
    static constexpr int MostRects = 8;
    struct Rects
    {
        std::array<QRect, MostRects> rects;
        int count = 0;
        const QRect *begin() const { return rects.data(); }
        const QRect *end() const { return rects.data() + count; }
    };
    // The rectangles a frame of any kind may paint.
    Rects of(const SurfaceFrame &frame) const;

    // The strips a region's frame or the band may paint.
    std::array<QRect, 4> frame(const QRect &pixels) const;
    // The square a grab handle may paint.
    QRect handle(const QRect &frame, RegionReshape::Handle handle) const;
    // The square the crosshair on a pixel may paint.
    QRect crosshair(QPoint pixel) const;

    // At actual size, the four one-pixel strips a frame is made of: top, bottom, left, right.
    static std::array<QRect, 4> frameStrips(const QRect &frame);
    static QRect handleSquare(const QRect &frame, RegionReshape::Handle handle);
    static QRect crosshairSquare(QPoint pixel);

private:
    Zoom m_zoom;
};
