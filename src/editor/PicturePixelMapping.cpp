// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PicturePixelMapping.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The picture coordinate drawn on a device pixel, along one axis, with the surface's origin in
// the window at a whole logical pixel. The raster engine fills each device pixel from the picture
// pixel under the device pixel's centre, and gives a centre that falls exactly on the line
// between two picture pixels (every fifth device pixel at 125 %) to the earlier one. At other
// zooms the surface fills the device pixels itself by the same rule.
int drawnOn(int devicePixel, int origin, qreal scale, Zoom zoom)
{
    if (zoom.isActualSize()) {
        const qreal centre = (devicePixel + 0.5) / scale - origin;
        return int(std::ceil(centre)) - 1;
    }
    // Multiplied out so that with scales such as 1.25 and 1.5 every product is exact, and a
    // centre on the line between two picture pixels is found exactly.
    const double centre =
        ((devicePixel + 0.5) - origin * scale) * zoom.denominator() / (scale * zoom.numerator());
    return int(std::ceil(centre)) - 1;
}

// The first device pixel that shows picture coordinate `coordinate` or a later one, along one
// axis: the inverse of drawnOn(), with the same rule for a centre on the line between two
// picture pixels.
int firstDevicePixel(int coordinate, int origin, qreal scale, Zoom zoom)
{
    if (zoom.isActualSize())
        return int(std::floor((coordinate + origin) * scale - 0.5)) + 1;
    const double edge = (double(coordinate) * zoom.numerator() * scale +
                         (origin * scale - 0.5) * zoom.denominator()) /
                        zoom.denominator();
    return int(std::floor(edge)) + 1;
}

// The device pixels, along one axis, that show picture pixels first to last, or the one
// nearest them when the zoom leaves them less than a device pixel.
std::pair<int, int> deviceSpan(int first, int last, int origin, qreal scale, Zoom zoom)
{
    const int from = firstDevicePixel(first, origin, scale, zoom);
    const int to = firstDevicePixel(last + 1, origin, scale, zoom);
    return {from, std::max(from + 1, to)};
}

// The picture coordinate drawn on each of a run of device pixels along one axis, from the one
// before the run to the one after it. Zoomed in, a picture pixel takes several device pixels,
// found from its edge rather than by a division each.
std::vector<int> drawnAlong(int from, int count, int origin, qreal scale, Zoom zoom)
{
    std::vector<int> drawn(count + 2);
    const bool spans = zoom.numerator() > zoom.denominator();
    for (int i = 0; i < count + 2;) {
        const int device = from - 1 + i;
        const int coordinate = drawnOn(device, origin, scale, zoom);
        int end = i + 1;
        if (spans) {
            const int next = firstDevicePixel(coordinate + 1, origin, scale, zoom);
            end = std::clamp(next - (from - 1), i + 1, count + 2);
        }
        std::fill(drawn.begin() + i, drawn.begin() + end, coordinate);
        i = end;
    }
    return drawn;
}

// A device position divided by the scale on its way to the widgets and multiplied back can come
// out a hair short of the whole device pixel it was.
constexpr qreal RoundTrip = 1.0 / 4096;

} // namespace

int PicturePixelMapping::pictureX(int deviceX) const
{
    return drawnOn(deviceX, m_origin.x(), m_scale, m_zoom);
}

int PicturePixelMapping::pictureY(int deviceY) const
{
    return drawnOn(deviceY, m_origin.y(), m_scale, m_zoom);
}

std::vector<int> PicturePixelMapping::columnsAlong(int fromDeviceX, int count) const
{
    return drawnAlong(fromDeviceX, count, m_origin.x(), m_scale, m_zoom);
}

std::vector<int> PicturePixelMapping::rowsAlong(int fromDeviceY, int count) const
{
    return drawnAlong(fromDeviceY, count, m_origin.y(), m_scale, m_zoom);
}

QRect PicturePixelMapping::deviceBlock(const QRect &pixels) const
{
    const auto [left, right] =
        deviceSpan(pixels.left(), pixels.right(), m_origin.x(), m_scale, m_zoom);
    const auto [top, bottom] =
        deviceSpan(pixels.top(), pixels.bottom(), m_origin.y(), m_scale, m_zoom);
    return QRect(left, top, right - left, bottom - top);
}

std::array<QRect, 4> PicturePixelMapping::deviceFrame(const QRect &pixels) const
{
    const QRect block = deviceBlock(pixels);
    return {QRect(block.left(), block.top(), block.width(), 1),
            QRect(block.left(), block.bottom(), block.width(), 1),
            QRect(block.left(), block.top(), 1, block.height()),
            QRect(block.right(), block.top(), 1, block.height())};
}

QRect PicturePixelMapping::deviceCover(const QRect &logical) const
{
    const int left = int(std::floor((logical.left() + m_origin.x()) * m_scale));
    const int top = int(std::floor((logical.top() + m_origin.y()) * m_scale));
    const int right = int(std::ceil((logical.right() + 1 + m_origin.x()) * m_scale));
    const int bottom = int(std::ceil((logical.bottom() + 1 + m_origin.y()) * m_scale));
    return QRect(left, top, right - left, bottom - top);
}

QPoint PicturePixelMapping::devicePixelHolding(QPointF devicePosition)
{
    return QPoint(int(std::floor(devicePosition.x() + RoundTrip)),
                  int(std::floor(devicePosition.y() + RoundTrip)));
}

QRect PicturePixelMapping::logicalExtent(Zoom zoom, const QRect &pixels)
{
    const auto scaled = [zoom](int coordinate, auto round) {
        return int(round(double(coordinate) * zoom.numerator() / zoom.denominator()));
    };
    const int left = scaled(pixels.left(), [](double v) { return std::floor(v); });
    const int top = scaled(pixels.top(), [](double v) { return std::floor(v); });
    const int right = scaled(pixels.right() + 1, [](double v) { return std::ceil(v); });
    const int bottom = scaled(pixels.bottom() + 1, [](double v) { return std::ceil(v); });
    return QRect(left, top, right - left, bottom - top);
}
