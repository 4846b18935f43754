// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionReshape.h"

#include "PixelSpan.h"

#include <algorithm>

namespace RegionReshape {

namespace {

// An offset along one axis, held so that [low, high] shifted by it stays in [0, extent - 1].
// A span wider than the picture stays where it is.
int heldOffset(int offset, int low, int high, int extent)
{
    const int least = -low;
    const int most = extent - 1 - high;
    if (least > most)
        return 0;
    return std::clamp(offset, least, most);
}

QPoint withinPicture(QPoint pixel, QSize picture)
{
    return QPoint(std::clamp(pixel.x(), 0, std::max(0, picture.width() - 1)),
                  std::clamp(pixel.y(), 0, std::max(0, picture.height() - 1)));
}

// The corners of a new rectangle in the order of the old ones: the first corner takes the side
// it was on. Where both corners shared a column (or row), the first takes the left (or top).
ClickedCorners inClickOrder(const ClickedCorners &old, const QRect &span)
{
    const bool firstLeft = old.first.x() <= old.second.x();
    const bool firstTop = old.first.y() <= old.second.y();
    return {QPoint(firstLeft ? span.left() : span.right(), firstTop ? span.top() : span.bottom()),
            QPoint(firstLeft ? span.right() : span.left(), firstTop ? span.bottom() : span.top())};
}

} // namespace

QPoint handlePixel(const QRect &span, Handle handle)
{
    const int middleX = span.left() + (span.width() - 1) / 2;
    const int middleY = span.top() + (span.height() - 1) / 2;
    switch (handle) {
    case Handle::TopLeft:
        return span.topLeft();
    case Handle::Top:
        return QPoint(middleX, span.top());
    case Handle::TopRight:
        return span.topRight();
    case Handle::Right:
        return QPoint(span.right(), middleY);
    case Handle::BottomRight:
        return span.bottomRight();
    case Handle::Bottom:
        return QPoint(middleX, span.bottom());
    case Handle::BottomLeft:
        return span.bottomLeft();
    case Handle::Left:
        return QPoint(span.left(), middleY);
    }
    return span.topLeft();
}

ClickedCorners moved(const ClickedCorners &corners, QPoint offset, QSize picture)
{
    const QRect span = corners.span();
    const QPoint held(heldOffset(offset.x(), span.left(), span.right(), picture.width()),
                      heldOffset(offset.y(), span.top(), span.bottom(), picture.height()));
    return {corners.first + held, corners.second + held};
}

ClickedCorners resized(const ClickedCorners &corners, Handle handle, QPoint pixel, QSize picture)
{
    const QRect span = corners.span();
    const QPoint to = withinPicture(pixel, picture);
    int left = span.left();
    int top = span.top();
    int right = span.right();
    int bottom = span.bottom();
    switch (handle) {
    case Handle::TopLeft:
        left = to.x();
        top = to.y();
        break;
    case Handle::Top:
        top = to.y();
        break;
    case Handle::TopRight:
        right = to.x();
        top = to.y();
        break;
    case Handle::Right:
        right = to.x();
        break;
    case Handle::BottomRight:
        right = to.x();
        bottom = to.y();
        break;
    case Handle::Bottom:
        bottom = to.y();
        break;
    case Handle::BottomLeft:
        left = to.x();
        bottom = to.y();
        break;
    case Handle::Left:
        left = to.x();
        break;
    }
    return inClickOrder(corners, pixelSpan(QPoint(left, top), QPoint(right, bottom)));
}

ClickedCorners grown(const ClickedCorners &corners, QPoint step, QSize picture)
{
    const QRect span = corners.span();
    const QPoint to = withinPicture(span.bottomRight() + step, picture);
    return resized(corners, Handle::BottomRight,
                   QPoint(std::max(to.x(), span.left()), std::max(to.y(), span.top())), picture);
}

} // namespace RegionReshape
