// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureSurface.h"

#include "model/PixelSpan.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Drawing of this many rows or more under a clip of many rectangles is split by the raster
// engine into parts of 64 rows that it hands to worker threads, which for strips one pixel
// wide costs far more than the drawing itself.
constexpr int ThreadedRows = 96;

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
}

void PictureSurface::setPicture(const QImage &picture)
{
    m_picture = picture;
    // A band belongs to the picture it was drawn over; the next mouse movement draws it anew.
    m_band.reset();
    setFixedSize(m_picture.size());
    update();
}

QPoint PictureSurface::pixelAt(QPointF position) const
{
    const int x = int(std::floor(position.x()));
    const int y = int(std::floor(position.y()));
    return QPoint(std::clamp(x, 0, std::max(0, m_picture.width() - 1)),
                  std::clamp(y, 0, std::max(0, m_picture.height() - 1)));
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

void PictureSurface::setOutlines(const QList<QRect> &outlines)
{
    if (outlines == m_outlines)
        return;
    update(m_outlineStrips);
    m_outlines = outlines;
    m_outlineStrips = QRegion();
    for (const QRect &outline : m_outlines) {
        for (const QRect &strip : frameStrips(outline))
            m_outlineStrips += strip;
    }
    update(m_outlineStrips);
}

void PictureSurface::setOutlineColor(const QColor &color)
{
    if (color == m_outlineColor)
        return;
    m_outlineColor = color;
    update(m_outlineStrips);
}

void PictureSurface::updateFrame(const QRect &frame)
{
    for (const QRect &strip : frameStrips(frame))
        update(strip);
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
    const QRegion outlined = m_outlines.isEmpty() ? QRegion() : dirty & m_outlineStrips;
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
    // The band goes last so that it stays visible where it crosses a stored region.
    if (m_band) {
        painter.setClipping(false);
        for (const QRect &strip : frameStrips(*m_band))
            painter.fillRect(strip, m_penColor);
    }
}

void PictureSurface::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed(pixelAt(event->position()));
}

void PictureSurface::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT moved(pixelAt(event->position()));
}
