// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureSurface.h"

#include "PicturePainter.h"
#include "model/PixelSpan.h"
#include "platform/PointerReports.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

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
    return FrameCovers::frameStrips(frame);
}

void PictureSurface::setBand(QPoint corner, QPoint opposite, const QColor &pen)
{
    // The old band is wiped by repainting its strips from the picture, never by painting
    // over it, so nothing of it stays on the picture.
    if (m_band)
        updateFrame({FrameKind::Band, *m_band, m_penColor});
    m_band = pixelSpan(corner, opposite);
    m_penColor = pen;
    updateFrame({FrameKind::Band, *m_band, m_penColor});
}

void PictureSurface::clearBand()
{
    clearShapeBands();
    if (!m_band)
        return;
    updateFrame({FrameKind::Band, *m_band, m_penColor});
    m_band.reset();
}

QRect PictureSurface::crosshairSquare(QPoint pixel)
{
    return FrameCovers::crosshairSquare(pixel);
}

void PictureSurface::setCrosshair(QPoint pixel)
{
    if (m_crosshair == pixel)
        return;
    if (m_crosshair)
        updateCrosshair(*m_crosshair);
    m_crosshair = pixel;
    updateCrosshair(pixel);
}

void PictureSurface::clearCrosshair()
{
    if (!m_crosshair)
        return;
    updateCrosshair(*m_crosshair);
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
            updateOutline(m_outlines.at(i));
        if (after)
            updateOutline(outlines.at(i));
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
    updateOutline(before);
    updateHandles(before);
    m_outlines[m_selected] = frame;
    m_selectedStrips = QRegion();
    for (const QRect &strip : covers().frame(frame))
        m_selectedStrips += strip;
    updateOutline(frame);
    updateHandles(frame);
}

void PictureSurface::collectOutlineStrips()
{
    m_outlineStrips = QRegion();
    m_selectedStrips = QRegion();
    for (qsizetype i = 0; i < m_outlines.size(); ++i) {
        QRegion &strips = i == m_selected ? m_selectedStrips : m_outlineStrips;
        for (const QRect &strip : covers().frame(m_outlines.at(i)))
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

FrameCovers PictureSurface::covers() const
{
    return FrameCovers(m_zoom);
}

void PictureSurface::updateFrame(const SurfaceFrame &frame)
{
    for (const QRect &cover : covers().of(frame))
        update(cover);
}

void PictureSurface::updateOutline(const QRect &outline)
{
    updateFrame({FrameKind::Outline, outline, m_outlineColor});
}

void PictureSurface::updateCrosshair(QPoint pixel)
{
    updateFrame({FrameKind::Crosshair, QRect(pixel, QSize(1, 1)), {}});
}

QRect PictureSurface::handleSquare(const QRect &frame, RegionReshape::Handle handle)
{
    return FrameCovers::handleSquare(frame, handle);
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

void PictureSurface::updateHandles(const std::optional<QRect> &frame)
{
    if (frame)
        updateFrame({FrameKind::Handles, *frame, {}});
}

void PictureSurface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    PicturePainter::Frames frames{m_outlines, m_outlineColor, m_outlineStrips, m_selectedStrips};
    // The handles cover the selected outline so that they keep their colours while it blinks.
    if (const std::optional<QRect> frame = selectedFrame())
        frames.add({FrameKind::Handles, *frame, {}});
    // The band goes over them so that it stays visible where it crosses a stored region.
    if (m_band)
        frames.add({FrameKind::Band, *m_band, m_penColor});
    // Over the band, whose corner it usually stands on.
    if (m_crosshair)
        frames.add({FrameKind::Crosshair, QRect(*m_crosshair, QSize(1, 1)), {}});
    PicturePainter(painter, m_picture, palette().color(QPalette::Base), placement())
        .paint(event->region(), frames);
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

// Bands of circles and polygons

void PictureSurface::setShapeBand(const RegionShape &shape, const QColor &pen)
{
    m_shapeBand = shape;
    m_penColor = pen;
    update();
}

void PictureSurface::setPolylineBand(const std::vector<QPoint> &vertices,
                                     std::optional<QPoint> pointer, const QColor &pen)
{
    m_polylineVertices = vertices;
    m_polylinePointer = pointer;
    m_penColor = pen;
    update();
}

void PictureSurface::clearShapeBands()
{
    if (!m_shapeBand && m_polylineVertices.empty() && !m_polylinePointer)
        return;
    m_shapeBand.reset();
    m_polylineVertices.clear();
    m_polylinePointer.reset();
    update();
}
