// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PicturePixelMapping.h"
#include "SurfaceFrames.h"
#include "Zoom.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRegion>

#include <array>
#include <vector>

class QPainter;

// Paints a dirty part of the picture surface: the picture at actual size or at a zoom, with the
// grid of picture pixels, and the frames over it. The surface decides what to paint; this how.
class PicturePainter
{
public:
    static constexpr Zoom GridZoom{8, 1};

    // What lies over the picture, in the order it is painted: the stored outlines, whose strips
    // at actual size the surface keeps (the selected one's apart), then the other frames. A
    // circle's or polygon's outline is drawn from its frame, which the surface keeps beside it.
    struct Frames
    {
        const QList<QRect> &outlines;
        QColor outlineColor;
        const QRegion &outlineStrips;
        const QRegion &selectedStrips;
        const QList<RegionShape> &shapes;
        const std::vector<ShapeOutline> &shapeOutlines;
        // The strips of the circles' and polygons' frames over the picture pixels `shapeSight`,
        // where the surface has them at hand: a blink repaints them all.
        const QRegion *shapeStrips = nullptr;
        QRect shapeSight = QRect();
        // The band of a circle and of a polygon being marked.
        const ShapeOutline *shapeBand = nullptr;
        const PolylineBand *polyline = nullptr;
        // The handles of the selected circle or polygon.
        const std::vector<HandleMark> *handleMarks = nullptr;
        // The indexes of the selected outlines besides the one with the handles, drawn over the
        // outlines in the selection colour with a mark at each corner of their bounds.
        const std::vector<int> *group = nullptr;
        // The outline under the pointer, drawn over those in the hover colour; -1 for none.
        int hovered = -1;
        // With Fill Regions, where each region's number goes, in the surface's logical pixels:
        // the regions are washed with their fill under the outlines and numbered over them.
        // Without, nothing.
        const std::vector<QRect> *labels = nullptr;
        std::array<SurfaceFrame, 6> over{};
        int overCount = 0;
        void add(const SurfaceFrame &frame) { over[overCount++] = frame; }
    };

    PicturePainter(QPainter &painter, const QImage &picture, QColor base,
                   const PicturePixelMapping &mapping)
        : m_painter(painter)
        , m_picture(picture)
        , m_base(base)
        , m_mapping(mapping)
        , m_covers(mapping.zoom())
    {}

    void paint(const QRegion &dirty, const Frames &frames);

private:
    void paintActualSize(const QRegion &dirty, const Frames &frames);
    void paintAtZoom(const QRegion &dirty, const Frames &frames);
    void paintTiles(const QRegion &dirty);
    void paintCrosshair(QPoint pixel);
    void paintHandle(QPoint pixel, int reach, bool chosen, const QRect &within);
    void paintShapeAtZoom(const ShapeOutline &outline, const QColor &colour, const QRect &within);
    void paintPolyline(const PolylineBand &band, const QColor &colour, const QRect &within);
    // The wash of Fill Regions over the part `fill` of the dirty region, whose picture has just
    // been drawn.
    void paintFills(const QRegion &fill, const Frames &frames);
    // The frames of the selected group and of the region under the pointer, over the outlines.
    void paintGroupActualSize(const QRegion &dirty, const Frames &frames);
    void paintGroupAtZoom(const QRect &within, const Frames &frames);
    void paintOutlineAtZoom(int index, const QColor &colour, const QRect &within,
                            const Frames &frames);
    void paintCornerMark(QPoint pixel, const QRect &within);
    void paintLabels(const QRegion &dirty, const Frames &frames);
    // The picture pixels a part of the surface shows at the zoom, with a pixel more each way.
    QRect pixelsUnder(const QRect &logical) const;

    QPainter &m_painter;
    const QImage &m_picture;
    QColor m_base;
    PicturePixelMapping m_mapping;
    FrameCovers m_covers;
};
