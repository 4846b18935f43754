// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <span>

// Shows what a pointer movement changes while a region is marked, the band and the readout,
// over a window and outside the window's own painting: the display is sent a few rectangles and
// a line of text, never a repaint of the window's pixels, and whatever the band uncovers the
// display restores by itself. Coordinates are the window's device pixels.
class FrameOverlay
{
public:
    virtual ~FrameOverlay() = default;

    // Fills the rectangles with the colour, in place of those filled before; an empty rectangle
    // fills nothing.
    virtual void showStrips(std::span<const QRect> strips, const QColor &colour) = 0;
    virtual void hideStrips() = 0;

    // Shows the picture, one pixel to a device pixel, with its top-left at `at`, in place of the
    // picture shown before.
    virtual void showPicture(const QImage &picture, QPoint at) = 0;
    virtual void hidePicture() = 0;
};
