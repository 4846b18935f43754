// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureRowsPreview.h"

#include "PicturePainter.h"
#include "PicturePixelMapping.h"
#include "Zoom.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

PictureRowsPreview::PictureRowsPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picRowsPreview"));
    setAccessibleName(QStringLiteral("Picture being opened"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void PictureRowsPreview::showRows(const QImage &picture, int rows)
{
    rows = std::clamp(rows, 0, picture.height());
    if (picture.constBits() != m_picture.constBits() || picture.size() != m_picture.size()) {
        m_picture = picture;
        m_rows = rows;
        setGeometry(QRect(QPoint(0, 0), picture.size()));
        update();
        return;
    }
    if (rows <= m_rows)
        return;
    update(QRect(0, m_rows, m_picture.width(), rows - m_rows));
    m_rows = rows;
}

void PictureRowsPreview::paintEvent(QPaintEvent *event)
{
    // The rows done, seen as a picture of their own: the painter never reaches the rest.
    const QImage done(m_picture.constBits(), m_picture.width(), m_rows, m_picture.bytesPerLine(),
                      m_picture.format());
    static const QList<QRect> noOutlines;
    static const QRegion noStrips;
    static const QList<RegionShape> noShapes;
    static const std::vector<ShapeOutline> noShapeOutlines;
    const PicturePainter::Frames frames{noOutlines, QColor(), noStrips,
                                        noStrips,   noShapes, noShapeOutlines};
    QPainter painter(this);
    PicturePainter(painter, done, palette().color(QPalette::Base),
                   {devicePixelRatioF(), mapTo(window(), QPoint(0, 0)), Zoom::actualSize()})
        .paint(event->region(), frames);
}
