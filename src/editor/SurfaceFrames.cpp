// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SurfaceFrames.h"

#include "PicturePixelMapping.h"

FrameCovers::Rects FrameCovers::of(const SurfaceFrame &frame) const
{
    Rects covers;
    switch (frame.kind) {
    case FrameKind::Outline:
    case FrameKind::Band:
        for (const QRect &strip : this->frame(frame.pixels))
            covers.rects[covers.count++] = strip;
        break;
    case FrameKind::Handles:
        for (const RegionReshape::Handle each : RegionReshape::AllHandles)
            covers.rects[covers.count++] = handle(frame.pixels, each);
        break;
    case FrameKind::Crosshair:
        covers.rects[covers.count++] = crosshair(frame.pixels.topLeft());
        break;
    }
    return covers;
}

std::array<QRect, 4> FrameCovers::frame(const QRect &pixels) const
{
    if (m_zoom.isActualSize())
        return frameStrips(pixels);
    // Each strip of a ring lies within a logical pixel of the edge of the frame's pixels;
    // three logical pixels across the edge hold it at any scale.
    const QRect extent = PicturePixelMapping::logicalExtent(m_zoom, pixels);
    return {QRect(extent.left() - 1, extent.top() - 1, extent.width() + 2, 3),
            QRect(extent.left() - 1, extent.bottom() - 1, extent.width() + 2, 3),
            QRect(extent.left() - 1, extent.top() - 1, 3, extent.height() + 2),
            QRect(extent.right() - 1, extent.top() - 1, 3, extent.height() + 2)};
}

QRect FrameCovers::handle(const QRect &frame, RegionReshape::Handle handle) const
{
    if (m_zoom.isActualSize())
        return handleSquare(frame, handle);
    const QRect middle = PicturePixelMapping::logicalExtent(
        m_zoom, QRect(RegionReshape::handlePixel(frame, handle), QSize(1, 1)));
    const QPoint centre = middle.center();
    constexpr int reach = HandleReach + 2;
    return QRect(centre - QPoint(reach, reach), centre + QPoint(reach + 1, reach + 1));
}

QRect FrameCovers::crosshair(QPoint pixel) const
{
    if (m_zoom.isActualSize())
        return crosshairSquare(pixel);
    constexpr int reach = CrosshairArm + 2;
    return PicturePixelMapping::logicalExtent(m_zoom, QRect(pixel, QSize(1, 1)))
        .adjusted(-reach, -reach, reach, reach);
}

std::array<QRect, 4> FrameCovers::frameStrips(const QRect &frame)
{
    return {QRect(frame.left(), frame.top(), frame.width(), 1),
            QRect(frame.left(), frame.bottom(), frame.width(), 1),
            QRect(frame.left(), frame.top(), 1, frame.height()),
            QRect(frame.right(), frame.top(), 1, frame.height())};
}

QRect FrameCovers::handleSquare(const QRect &frame, RegionReshape::Handle handle)
{
    const QPoint centre = RegionReshape::handlePixel(frame, handle);
    return QRect(centre - QPoint(HandleReach, HandleReach),
                 centre + QPoint(HandleReach, HandleReach));
}

QRect FrameCovers::crosshairSquare(QPoint pixel)
{
    // The frame takes at most one logical pixel, and an arm's length in device pixels is
    // rounded: one pixel more covers both.
    constexpr int reach = CrosshairArm + 2;
    return QRect(pixel - QPoint(reach, reach), pixel + QPoint(reach, reach));
}
