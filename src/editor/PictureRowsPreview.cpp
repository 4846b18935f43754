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
    // Every pixel of each repainted region is painted below, either from the reduced picture or by
    // PicturePainter, so Qt does not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void PictureRowsPreview::showRows(const PictureRows &rows)
{
    // A null picture has no rows to show, and the count is kept within the picture: a done of 900
    // on a 600-row picture becomes 600.
    const int done = rows.picture.isNull() ? 0 : std::clamp(rows.done, 0, rows.picture.height());
    // Rows of one decode share buffers, so the buffers are compared by address, not by content.
    const bool samePicture = rows.size == m_rows.size &&
                             rows.picture.constBits() == m_rows.picture.constBits() &&
                             rows.reduced.constBits() == m_rows.reduced.constBits();
    // Kept so that only the newly done rows are repainted: with before 100 and done 140, the
    // update covers rows 100 to 139.
    const int before = m_rows.done;
    m_rows = rows;
    m_rows.done = done;
    if (!samePicture) {
        setGeometry(QRect(QPoint(0, 0), rows.size));
        update();
    } else if (done > before) {
        update(QRect(0, before, rows.picture.width(), done - before));
    }
}

void PictureRowsPreview::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect rowsDone(0, 0, width(), m_rows.done);
    QRegion sharp = event->region();
    // With a reduced picture, only the rows done are painted sharp, and the rest of the region is
    // covered by the reduced picture, smoothly enlarged to the full size.
    if (!m_rows.reduced.isNull()) {
        sharp &= rowsDone;
        painter.setClipRegion(event->region() - rowsDone);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), m_rows.size), m_rows.reduced);
        painter.setClipping(false);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    if (sharp.isEmpty())
        return;
    // The rows done, seen as a picture of their own: the painter never reaches the rest.
    const QImage done(m_rows.picture.constBits(), m_rows.picture.width(), m_rows.done,
                      m_rows.picture.bytesPerLine(), m_rows.picture.format());
    // The preview draws no outlines, bands or handles, only the picture's pixels.
    static const QList<QRect> noOutlines;
    static const QRegion noStrips;
    static const QList<RegionShape> noShapes;
    static const std::vector<ShapeOutline> noShapeOutlines;
    const PicturePainter::Frames frames{noOutlines, QColor(), noStrips,
                                        noStrips,   noShapes, noShapeOutlines};
    // This is the same mapping the surface uses at actual size, so each row lands on the device
    // pixels where the surface will show it.
    PicturePainter(painter, done, palette().color(QPalette::Base),
                   {devicePixelRatioF(), mapTo(window(), QPoint(0, 0)), Zoom::actualSize()})
        .paint(sharp, frames);
}
