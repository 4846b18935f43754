// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureSurface.h"

#include "model/PixelSpan.h"
#include "platform/PointerReports.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Drawing of this many rows or more under a clip of many rectangles is split by the raster
// engine into parts of 64 rows that it hands to worker threads, which for strips one pixel
// wide costs far more than the drawing itself.
constexpr int ThreadedRows = 96;

// A faint line where picture pixels meet, seen on light and dark pictures alike.
QRgb gridShade(QRgb colour)
{
    const auto shade = [](int channel) { return channel - channel / 4 + 16; };
    return qRgb(shade(qRed(colour)), shade(qGreen(colour)), shade(qBlue(colour)));
}

// A premultiplied picture pixel laid over the window colour.
QRgb over(QRgb pixel, QRgb base)
{
    const int clear = 255 - qAlpha(pixel);
    if (clear == 0)
        return pixel;
    const auto blend = [clear](int top, int below) { return top + (below * clear + 127) / 255; };
    return qRgb(blend(qRed(pixel), qRed(base)), blend(qGreen(pixel), qGreen(base)),
                blend(qBlue(pixel), qBlue(base)));
}

// The four one-device-pixel strips along the inside of a block of device pixels.
std::array<QRect, 4> ringOf(const QRect &block)
{
    return {QRect(block.left(), block.top(), block.width(), 1),
            QRect(block.left(), block.bottom(), block.width(), 1),
            QRect(block.left(), block.top(), 1, block.height()),
            QRect(block.right(), block.top(), 1, block.height())};
}

} // namespace

PictureSurface::PictureSurface(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picImage"));
    setAccessibleName(QStringLiteral("Picture"));
    setAttribute(Qt::WA_StaticContents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The rubber band follows the mouse with no button held.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // The arrow keys move the selected region, or while a region is marked the keyboard's
    // crosshair. Keys the window's menus use (Enter, Del, Esc) stay theirs: their shortcuts
    // come before any key press the surface sees, except Enter while a region is marked.
    setFocusPolicy(Qt::StrongFocus);
}

void PictureSurface::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_zoom = Zoom::actualSize();
    // A band belongs to the picture it was drawn over; the next mouse movement draws it anew.
    // So does the crosshair, which the next arrow key brings back.
    m_band.reset();
    m_crosshair.reset();
    collectOutlineStrips();
    setFixedSize(m_picture.size());
    update();
}

void PictureSurface::setZoom(Zoom zoom)
{
    zoom = std::clamp(zoom, Zoom::smallest(), Zoom::largest());
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    collectOutlineStrips();
    setFixedSize(m_zoom.scaled(m_picture.size()));
    update();
}

PicturePixelMapping PictureSurface::placement() const
{
    return {devicePixelRatioF(), mapTo(window(), QPoint(0, 0)), m_zoom};
}

QRect PictureSurface::logicalExtent(const QRect &pixels) const
{
    return PicturePixelMapping::logicalExtent(m_zoom, pixels);
}

QRect PictureSurface::surfaceRect(const QRect &pixels) const
{
    if (m_zoom.isActualSize())
        return pixels;
    // A logical pixel more on each side takes in the device pixels that straddle the edge.
    return logicalExtent(pixels).adjusted(-1, -1, 1, 1);
}

QPoint PictureSurface::pixelOnDevicePixel(QPoint windowPixel) const
{
    const PicturePixelMapping place = placement();
    return QPoint(
        std::clamp(place.pictureX(windowPixel.x()), 0, std::max(0, m_picture.width() - 1)),
        std::clamp(place.pictureY(windowPixel.y()), 0, std::max(0, m_picture.height() - 1)));
}

QPoint PictureSurface::pixelAt(QPointF position) const
{
    const QPointF inWindow = position + QPointF(mapTo(window(), QPoint(0, 0)));
    return pixelOnDevicePixel(
        PicturePixelMapping::devicePixelHolding(inWindow * devicePixelRatioF()));
}

QPoint PictureSurface::pixelUnder(const QMouseEvent &event) const
{
    if (const std::optional<QPointF> reported = reportedPosition(event))
        return pixelOnDevicePixel(PicturePixelMapping::devicePixelHolding(*reported));
    return pixelAt(unroundedPosition(event));
}

std::optional<QPointF> PictureSurface::reportedPosition(const QMouseEvent &event) const
{
    if (!m_pointerReports)
        return std::nullopt;
    const std::optional<PointerReport> report = m_pointerReports->lastReport(event.type());
    // A report of an earlier event, or of another window, says nothing about this one.
    if (!report || report->timestamp != event.timestamp() ||
        report->window != window()->effectiveWinId())
        return std::nullopt;
    return report->devicePosition;
}

QPointF PictureSurface::unroundedPosition(const QMouseEvent &event) const
{
    // Widgets are handed the position rounded to whole logical pixels, which at 150 % or 200 %
    // can be the logical pixel beside the one under the pointer. The scene position keeps what
    // the window was given, and with it the device pixel. An event sent to the widget alone
    // carries the widget's own position there instead: the scene position is used only when
    // rounding it gives the event's position.
    const QPointF scene = event.scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    const QPointF rounding = scene - event.position();
    if (std::abs(rounding.x()) <= 0.5 && std::abs(rounding.y()) <= 0.5)
        return scene;
    return event.position();
}

std::array<QRect, 4> PictureSurface::frameStrips(const QRect &frame)
{
    return {QRect(frame.left(), frame.top(), frame.width(), 1),
            QRect(frame.left(), frame.bottom(), frame.width(), 1),
            QRect(frame.left(), frame.top(), 1, frame.height()),
            QRect(frame.right(), frame.top(), 1, frame.height())};
}

void PictureSurface::setBand(QPoint corner, QPoint opposite, const QColor &pen)
{
    // The old band is wiped by repainting its strips from the picture, never by painting
    // over it, so nothing of it stays on the picture.
    if (m_band)
        updateFrame(*m_band);
    m_band = pixelSpan(corner, opposite);
    m_penColor = pen;
    updateFrame(*m_band);
}

void PictureSurface::clearBand()
{
    if (!m_band)
        return;
    updateFrame(*m_band);
    m_band.reset();
}

QRect PictureSurface::crosshairCover(QPoint pixel) const
{
    if (m_zoom.isActualSize())
        return crosshairSquare(pixel);
    constexpr int reach = CrosshairArm + 2;
    return logicalExtent(QRect(pixel, QSize(1, 1))).adjusted(-reach, -reach, reach, reach);
}

QRect PictureSurface::crosshairSquare(QPoint pixel)
{
    // The frame takes at most one logical pixel, and an arm's length in device pixels is
    // rounded: one pixel more covers both.
    constexpr int reach = CrosshairArm + 2;
    return QRect(pixel - QPoint(reach, reach), pixel + QPoint(reach, reach));
}

void PictureSurface::setCrosshair(QPoint pixel)
{
    if (m_crosshair == pixel)
        return;
    if (m_crosshair)
        update(crosshairCover(*m_crosshair));
    m_crosshair = pixel;
    update(crosshairCover(pixel));
}

void PictureSurface::clearCrosshair()
{
    if (!m_crosshair)
        return;
    update(crosshairCover(*m_crosshair));
    m_crosshair.reset();
}

void PictureSurface::setOutlines(const QList<QRect> &outlines)
{
    if (outlines == m_outlines)
        return;
    const std::optional<QRect> selectedBefore = selectedFrame();
    // Marking, moving or resizing a region changes one frame, and only that one is repainted.
    const qsizetype count = std::max(outlines.size(), m_outlines.size());
    for (qsizetype i = 0; i < count; ++i) {
        const bool before = i < m_outlines.size();
        const bool after = i < outlines.size();
        if (before && after && m_outlines.at(i) == outlines.at(i))
            continue;
        if (before)
            updateFrame(m_outlines.at(i));
        if (after)
            updateFrame(outlines.at(i));
    }
    m_outlines = outlines;
    if (m_selected >= m_outlines.size())
        m_selected = -1;
    collectOutlineStrips();
    const std::optional<QRect> selectedAfter = selectedFrame();
    if (selectedAfter != selectedBefore) {
        updateHandles(selectedBefore);
        updateHandles(selectedAfter);
    }
}

void PictureSurface::setSelectedOutline(int index)
{
    if (index < 0 || index >= m_outlines.size())
        index = -1;
    if (index == m_selected)
        return;
    updateHandles(selectedFrame());
    m_selected = index;
    collectOutlineStrips();
    updateHandles(selectedFrame());
}

std::optional<QRect> PictureSurface::selectedFrame() const
{
    if (m_selected < 0)
        return std::nullopt;
    return m_outlines.at(m_selected);
}

void PictureSurface::setSelectedFrame(const QRect &frame)
{
    if (m_selected < 0 || m_outlines.at(m_selected) == frame)
        return;
    const QRect before = m_outlines.at(m_selected);
    updateFrame(before);
    updateHandles(before);
    m_outlines[m_selected] = frame;
    m_selectedStrips = QRegion();
    for (const QRect &strip : frameCovers(frame))
        m_selectedStrips += strip;
    updateFrame(frame);
    updateHandles(frame);
}

void PictureSurface::collectOutlineStrips()
{
    m_outlineStrips = QRegion();
    m_selectedStrips = QRegion();
    for (qsizetype i = 0; i < m_outlines.size(); ++i) {
        QRegion &strips = i == m_selected ? m_selectedStrips : m_outlineStrips;
        for (const QRect &strip : frameCovers(m_outlines.at(i)))
            strips += strip;
    }
}

void PictureSurface::setOutlineColor(const QColor &color)
{
    if (color == m_outlineColor)
        return;
    m_outlineColor = color;
    update(m_outlineStrips);
    update(m_selectedStrips);
}

std::array<QRect, 4> PictureSurface::frameCovers(const QRect &frame) const
{
    if (m_zoom.isActualSize())
        return frameStrips(frame);
    // Each strip of a ring lies within a logical pixel of the edge of the frame's pixels;
    // three logical pixels across the edge hold it at any scale.
    const QRect extent = logicalExtent(frame);
    return {QRect(extent.left() - 1, extent.top() - 1, extent.width() + 2, 3),
            QRect(extent.left() - 1, extent.bottom() - 1, extent.width() + 2, 3),
            QRect(extent.left() - 1, extent.top() - 1, 3, extent.height() + 2),
            QRect(extent.right() - 1, extent.top() - 1, 3, extent.height() + 2)};
}

void PictureSurface::updateFrame(const QRect &frame)
{
    for (const QRect &strip : frameCovers(frame))
        update(strip);
}

QRect PictureSurface::handleSquare(const QRect &frame, RegionReshape::Handle handle)
{
    const QPoint centre = RegionReshape::handlePixel(frame, handle);
    return QRect(centre - QPoint(HandleReach, HandleReach),
                 centre + QPoint(HandleReach, HandleReach));
}

QRect PictureSurface::handleReach(const QRect &frame, RegionReshape::Handle handle) const
{
    if (m_zoom.isActualSize())
        return handleSquare(frame, handle);
    // The handle is a square of 2 * HandleReach + 1 logical pixels centred on its pixel's
    // middle; it takes in every picture pixel it overlaps.
    const QPoint pixel = RegionReshape::handlePixel(frame, handle);
    const double reach = (HandleReach + 0.5) / m_zoom.factor();
    const auto span = [reach](int at) {
        return std::pair(int(std::floor(at + 0.5 - reach)), int(std::ceil(at + 0.5 + reach)) - 1);
    };
    const auto [left, right] = span(pixel.x());
    const auto [top, bottom] = span(pixel.y());
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect PictureSurface::handleCover(const QRect &frame, RegionReshape::Handle handle) const
{
    if (m_zoom.isActualSize())
        return handleSquare(frame, handle);
    const QRect middle =
        logicalExtent(QRect(RegionReshape::handlePixel(frame, handle), QSize(1, 1)));
    const QPoint centre = middle.center();
    constexpr int reach = HandleReach + 2;
    return QRect(centre - QPoint(reach, reach), centre + QPoint(reach + 1, reach + 1));
}

void PictureSurface::updateHandles(const std::optional<QRect> &frame)
{
    if (!frame)
        return;
    for (const RegionReshape::Handle handle : RegionReshape::AllHandles)
        update(handleCover(*frame, handle));
}

void PictureSurface::paintEvent(QPaintEvent *event)
{
    // A moving band or a blink dirties thin strips only, and the painting keeps to them, so
    // its cost follows the length of the strips, however large the picture or the band. Under
    // a clip of many strips each drawing call walks the clip row by row, so the calls are kept
    // few: the outline greys are opaque, which spares the picture beneath the outlines, and all
    // outlines are filled by one call.
    QPainter painter(this);
    const QRegion dirty = event->region();
    if (!m_zoom.isActualSize()) {
        paintAtZoom(painter, dirty);
        return;
    }
    const QRegion outlined =
        m_outlines.isEmpty() ? QRegion() : (dirty & m_outlineStrips) + (dirty & m_selectedStrips);
    // One dirty rectangle (an expose, a scroll) is copied whole: cutting the outlines out of it
    // would only make many small copies of one large one.
    const QRegion bare = outlined.isEmpty() || dirty.rectCount() == 1 ? dirty : dirty - outlined;

    const bool opaque = !m_picture.hasAlphaChannel();
    for (const QRect &area : bare) {
        // Within a plain rectangle clip the engine copies whole rows directly.
        if (area.height() >= ThreadedRows)
            painter.setClipRect(area);
        else
            painter.setClipping(false);
        // Transparent parts of a picture show the window colour, as on a web page.
        if (!opaque || !m_picture.rect().contains(area))
            painter.fillRect(area, palette().color(QPalette::Base));
        painter.drawImage(area.topLeft(), m_picture, area);
    }

    if (!outlined.isEmpty()) {
        painter.setClipRegion(outlined);
        painter.fillRect(outlined.boundingRect(), m_outlineColor);
    }
    // The handles cover the selected outline so that they keep their colours while it blinks.
    if (const std::optional<QRect> frame = selectedFrame()) {
        painter.setClipping(false);
        const QRect within = dirty.boundingRect();
        for (const RegionReshape::Handle handle : RegionReshape::AllHandles) {
            const QRect square = handleSquare(*frame, handle);
            if (!square.intersects(within))
                continue;
            painter.fillRect(square, handleBorderColor());
            painter.fillRect(square.adjusted(1, 1, -1, -1), handleFillColor());
        }
    }
    // The band goes last so that it stays visible where it crosses a stored region.
    if (m_band) {
        painter.setClipping(false);
        for (const QRect &strip : frameStrips(*m_band))
            painter.fillRect(strip, m_penColor);
    }
    // Over the band, whose corner it usually stands on.
    if (m_crosshair && crosshairCover(*m_crosshair).intersects(dirty.boundingRect())) {
        painter.setClipping(false);
        paintCrosshair(painter, *m_crosshair);
    }
}

void PictureSurface::paintAtZoom(QPainter &painter, const QRegion &dirty) const
{
    // Drawn in the window's device pixels, each filled from the picture pixel that the pointer
    // names there: no scaled copy of the picture is kept, and only the dirty part is drawn.
    const PicturePixelMapping place = placement();
    painter.setWorldTransform(QTransform(1 / place.scale(), 0, 0, 1 / place.scale(),
                                         -place.origin().x(), -place.origin().y()));
    const bool grid = !(m_zoom < GridZoom);
    const QRgb base = palette().color(QPalette::Base).rgb();
    const QRect inPicture = m_picture.rect();
    for (const QRect &area : dirty) {
        const QRect device = place.deviceCover(area);
        if (device.isEmpty())
            continue;
        // Each list starts with the device pixel before the area, which tells whether the
        // area's first pixel starts a picture pixel.
        const std::vector<int> xs = place.columnsAlong(device.left(), device.width());
        const std::vector<int> ys = place.rowsAlong(device.top(), device.height());
        std::vector<int> columns(device.width());
        std::vector<bool> gridColumns(device.width());
        for (int i = 0; i < device.width(); ++i) {
            const int x = xs[i + 1];
            columns[i] = x >= 0 && x < inPicture.width() ? x : -1;
            gridColumns[i] = grid && x != xs[i];
        }
        QImage tile(device.size(), QImage::Format_RGB32);
        for (int j = 0; j < device.height(); ++j) {
            const int y = ys[j + 1];
            const bool gridRow = grid && y != ys[j];
            auto *line = reinterpret_cast<QRgb *>(tile.scanLine(j));
            if (y < 0 || y >= inPicture.height()) {
                std::fill(line, line + device.width(), base);
                continue;
            }
            const auto *source = reinterpret_cast<const QRgb *>(m_picture.constScanLine(y));
            for (int i = 0; i < device.width(); ++i) {
                const QRgb pixel = columns[i] < 0 ? base : over(source[columns[i]], base);
                line[i] = gridRow || gridColumns[i] ? gridShade(pixel) : pixel;
            }
        }
        // A clip of the one rectangle keeps a tall strip from being drawn in parts by worker
        // threads, as under the many rectangles of the dirty region.
        painter.setClipRect(device);
        painter.drawImage(device.topLeft(), tile);
    }

    // The outlines, handles, band and crosshair over it, in the same order as at actual size.
    const QRect within = dirty.boundingRect();
    const auto fillFrame = [&](const QRect &frame, const QColor &colour) {
        for (const QRect &strip : ringOf(place.deviceBlock(frame))) {
            painter.setClipRect(strip);
            painter.fillRect(strip, colour);
        }
    };
    for (qsizetype i = 0; i < m_outlines.size(); ++i) {
        if (logicalExtent(m_outlines.at(i)).adjusted(-1, -1, 1, 1).intersects(within))
            fillFrame(m_outlines.at(i), m_outlineColor);
    }
    if (const std::optional<QRect> frame = selectedFrame()) {
        // As wide as at actual size on the screen, a one-device-pixel border round a white
        // middle, centred on the middle of the handle's pixel.
        const int side = std::max(3, int(std::lround((2 * HandleReach + 1) * place.scale())));
        for (const RegionReshape::Handle handle : RegionReshape::AllHandles) {
            if (!handleCover(*frame, handle).intersects(within))
                continue;
            const QRect pixel =
                place.deviceBlock(QRect(RegionReshape::handlePixel(*frame, handle), QSize(1, 1)));
            const QPoint corner((pixel.left() + pixel.right() + 1 - side) / 2,
                                (pixel.top() + pixel.bottom() + 1 - side) / 2);
            const QRect square(corner, QSize(side, side));
            painter.setClipRect(square);
            painter.fillRect(square, handleBorderColor());
            painter.fillRect(square.adjusted(1, 1, -1, -1), handleFillColor());
        }
    }
    if (m_band)
        fillFrame(*m_band, m_penColor);
    if (m_crosshair && crosshairCover(*m_crosshair).intersects(within)) {
        painter.resetTransform();
        painter.setClipping(false);
        paintCrosshair(painter, *m_crosshair);
    }
}

void PictureSurface::paintCrosshair(QPainter &painter, QPoint pixel) const
{
    // Laid out in the window's device pixels, so that the frame is one device pixel wide at any
    // scale and touches the device pixels that show the picture pixel, then each part is
    // filled at the logical position of its device pixels' edges.
    const qreal scale = devicePixelRatioF();
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    const QRect block = placement().deviceBlock(QRect(pixel, QSize(1, 1)));
    const int left = block.left();
    const int right = block.right() + 1;
    const int top = block.top();
    const int bottom = block.bottom() + 1;
    const int width = right - left;
    const int height = bottom - top;
    const int arm = std::max(1, int(std::lround(CrosshairArm * scale)));
    const auto fill = [&](int x, int y, int w, int h, const QColor &color) {
        painter.fillRect(
            QRectF(x / scale - origin.x(), y / scale - origin.y(), w / scale, h / scale), color);
    };
    const QColor frame = crosshairFrameColor();
    fill(left - 1, top - 1, width + 2, 1, frame);
    fill(left - 1, bottom, width + 2, 1, frame);
    fill(left - 1, top, 1, height, frame);
    fill(right, top, 1, height, frame);
    const QColor arms = crosshairArmColor();
    fill(left, top - 1 - arm, width, arm, arms);
    fill(left, bottom + 1, width, arm, arms);
    fill(left - 1 - arm, top, arm, height, arms);
    fill(right + 1, top, arm, height, arms);
}

void PictureSurface::mousePressEvent(QMouseEvent *event)
{
    m_buttonHeld = event->buttons() != Qt::NoButton;
    Q_EMIT pressed(pixelUnder(*event));
}

void PictureSurface::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Two quick clicks while marking are still two corners.
    m_doubleClicked = true;
    mousePressEvent(event);
}

void PictureSurface::mouseMoveEvent(QMouseEvent *event)
{
    m_buttonHeld = event->buttons() != Qt::NoButton;
    Q_EMIT moved(pixelUnder(*event));
}

void PictureSurface::mouseReleaseEvent(QMouseEvent *event)
{
    m_buttonHeld = event->buttons() != Qt::NoButton;
    if (m_buttonHeld)
        return;
    const QPoint pixel = pixelUnder(*event);
    Q_EMIT released(pixel);
    if (std::exchange(m_doubleClicked, false))
        Q_EMIT doubleClicked(pixel);
}
