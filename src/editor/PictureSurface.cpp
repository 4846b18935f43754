// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureSurface.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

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

void PictureSurface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    // Transparent parts of a picture show the window colour, as on a web page.
    painter.fillRect(area, palette().color(QPalette::Base));
    painter.drawImage(area.topLeft(), m_picture, area);
}

void PictureSurface::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed(pixelAt(event->position()));
}

void PictureSurface::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT moved(pixelAt(event->position()));
}
