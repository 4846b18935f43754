// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PicturePainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Drawing of this many rows or more under a clip of many rectangles is split by the raster
// engine into parts of 64 rows that it hands to worker threads, which for strips one pixel
// wide costs far more than the drawing itself.
constexpr int ThreadedRows = 96;

// A dirty region of more rectangles than this is drawn over in coarse blocks.
constexpr int ManyAreas = 64;

// Sets a clip of many rectangles. Qt's raster engine drops such a clip when it is set while
// clipping is off, and clips to the dirty part alone: a fill of the clip's bounds then covers
// whatever else is dirty, such as a tag beside a band.
void clipToRegion(QPainter &painter, const QRegion &region)
{
    painter.setClipping(true);
    painter.setClipRegion(region);
}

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

// The parts of a dirty region the picture is drawn in: its rectangles, or where it has many,
// such as all the strips of a long frame, the blocks of a coarse grid they meet, joined along each
// row of blocks. The dirty region still bounds what is drawn, and a clip of each part would be
// cut from it at the cost of the whole region.
std::vector<QRect> tileAreas(const QRegion &dirty)
{
    if (dirty.rectCount() <= ManyAreas)
        return {dirty.begin(), dirty.end()};
    constexpr int Block = 64;
    const QRect within = dirty.boundingRect();
    const int columns = (within.width() + Block - 1) / Block;
    const int rows = (within.height() + Block - 1) / Block;
    std::vector<bool> met(std::size_t(columns) * std::size_t(rows));
    for (const QRect &rect : dirty) {
        const QRect blocks(
            QPoint((rect.left() - within.left()) / Block, (rect.top() - within.top()) / Block),
            QPoint((rect.right() - within.left()) / Block, (rect.bottom() - within.top()) / Block));
        for (int row = blocks.top(); row <= blocks.bottom(); ++row) {
            for (int column = blocks.left(); column <= blocks.right(); ++column)
                met[std::size_t(row) * std::size_t(columns) + std::size_t(column)] = true;
        }
    }
    std::vector<QRect> areas;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns;) {
            const auto at = [&](int c) {
                return met[std::size_t(row) * std::size_t(columns) + std::size_t(c)];
            };
            if (!at(column)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && at(column))
                ++column;
            areas.push_back(QRect(within.left() + first * Block, within.top() + row * Block,
                                  (column - first) * Block, Block) &
                            within);
        }
    }
    return areas;
}

} // namespace

void PicturePainter::paint(const QRegion &dirty, const Frames &frames)
{
    if (m_mapping.zoom().isActualSize())
        paintActualSize(dirty, frames);
    else
        paintAtZoom(dirty, frames);
}

void PicturePainter::paintActualSize(const QRegion &dirty, const Frames &frames)
{
    // A moving band or a blink dirties thin strips only, and the painting keeps to them, so
    // its cost follows the length of the strips, however large the picture or the band. Under
    // a clip of many strips each drawing call walks the clip row by row, so the calls are kept
    // few: the outline greys are opaque, which spares the picture beneath the outlines, and all
    // outlines are filled by one call.
    QPainter &painter = m_painter;
    const QRect within = dirty.boundingRect();
    // A circle's or polygon's frame is taken from the surface where it has the strips in sight
    // at hand, else gathered only where the dirty part lies: strip by strip when a few strips
    // are dirty, such as a rectangle's band crossing a large polygon, else within their bounds
    // at once.
    QRegion shapeStrips;
    const bool fewStrips = dirty.rectCount() <= 16;
    const bool stripsAtHand = frames.shapeStrips && frames.shapeSight.contains(within);
    if (stripsAtHand)
        shapeStrips = *frames.shapeStrips;
    for (qsizetype i = 0; i < frames.shapes.size() && !stripsAtHand; ++i) {
        const ShapeOutline &outline = frames.shapeOutlines.at(std::size_t(i));
        if (frames.shapes.at(i).kind() == RegionShape::Kind::Rectangle ||
            !outline.bounds().intersects(within))
            continue;
        if (!fewStrips) {
            shapeStrips += outline.covers(m_mapping.zoom(), within);
            continue;
        }
        for (const QRect &area : dirty) {
            if (outline.bounds().intersects(area))
                shapeStrips += outline.covers(m_mapping.zoom(), area);
        }
    }
    const QRegion outlined = frames.outlines.isEmpty()
                                 ? QRegion()
                                 : (dirty & frames.outlineStrips) +
                                       (dirty & frames.selectedStrips) + (dirty & shapeStrips);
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
            painter.fillRect(area, m_base);
        painter.drawImage(area.topLeft(), m_picture, area);
    }

    // Under the outlines, which cover it where they are opaque: only where the picture has just
    // been drawn, so that a blink, which repaints outlines alone, never draws it.
    if (frames.labels)
        paintFills(bare, frames);

    if (!outlined.isEmpty()) {
        clipToRegion(painter, outlined);
        painter.fillRect(outlined.boundingRect(), frames.outlineColor);
    }
    paintGroupActualSize(dirty, frames);
    if (frames.labels)
        paintLabels(dirty, frames);
    for (int i = 0; i < frames.overCount; ++i) {
        const SurfaceFrame &frame = frames.over[i];
        switch (frame.kind) {
        case FrameKind::Outline:
        case FrameKind::Band:
            painter.setClipping(false);
            for (const QRect &strip : FrameCovers::frameStrips(frame.pixels))
                painter.fillRect(strip, frame.colour);
            break;
        case FrameKind::Handles:
            painter.setClipping(false);
            for (const RegionReshape::Handle handle : RegionReshape::AllHandles) {
                const QRect square = FrameCovers::handleSquare(frame.pixels, handle);
                if (!square.intersects(within))
                    continue;
                painter.fillRect(square, FrameColours::handleBorder());
                painter.fillRect(square.adjusted(1, 1, -1, -1), FrameColours::handleFill());
            }
            break;
        case FrameKind::ShapeHandles:
            painter.setClipping(false);
            for (const HandleMark &mark : *frames.handleMarks)
                paintHandle(mark.pixel, mark.reach, mark.chosen, within);
            break;
        case FrameKind::Crosshair:
            if (m_covers.crosshair(frame.pixels.topLeft()).intersects(within)) {
                painter.setClipping(false);
                paintCrosshair(frame.pixels.topLeft());
            }
            break;
        case FrameKind::ShapeBand:
            // Its strips are its pixels at actual size, filled as the outlines are, with one
            // call.
            if (const QRegion lit = dirty & frames.shapeBand->covers(m_mapping.zoom(), within);
                !lit.isEmpty()) {
                clipToRegion(painter, lit);
                painter.fillRect(lit.boundingRect(), frame.colour);
            }
            break;
        case FrameKind::Polyline:
            painter.setClipping(false);
            paintPolyline(*frames.polyline, frame.colour, within);
            break;
        }
    }
}

void PicturePainter::paintPolyline(const PolylineBand &band, const QColor &colour,
                                   const QRect &within)
{
    // Only the segments that reach the dirty part are walked, each only within it, so that
    // moving the rubber segment of a long outline costs the rubber segment's length.
    const bool actualSize = m_mapping.zoom().isActualSize();
    const QRect device = actualSize ? within : m_mapping.deviceCover(within);
    for (int i = 0; i < band.segmentCount(); ++i) {
        const auto [from, to] = band.segment(i);
        if (!PicturePixelMapping::logicalExtent(m_mapping.zoom(), PixelLine::reach(from, to))
                 .adjusted(-1, -1, 1, 1)
                 .intersects(within))
            continue;
        if (actualSize) {
            for (const QRect &run : PixelLine::runs(from, to, within))
                m_painter.fillRect(run, colour);
            continue;
        }
        // Zoomed, a line one device pixel wide through the middles of the end pixels: the
        // outline of the pixels' squares would be a band two lines wide, and at high zoom a
        // staircase of steps far larger than the line.
        for (const QRect &run : PixelLine::runs(PixelLine::deviceEnd(from, m_mapping),
                                                PixelLine::deviceEnd(to, m_mapping), device)) {
            m_painter.setClipRect(run);
            m_painter.fillRect(run, colour);
        }
    }
}

void PicturePainter::paintShapeAtZoom(const ShapeOutline &outline, const QColor &colour,
                                      const QRect &within)
{
    const Zoom zoom = m_mapping.zoom();
    if (outline.isEmpty() || !PicturePixelMapping::logicalExtent(zoom, outline.bounds())
                                  .adjusted(-1, -1, 1, 1)
                                  .intersects(within))
        return;
    // The picture rows the dirty part shows, a row more each way for the strips that reach
    // past their pixels.
    const int top = int(std::floor(double(within.top()) * zoom.denominator() / zoom.numerator()));
    const int bottom =
        int(std::ceil(double(within.bottom() + 1) * zoom.denominator() / zoom.numerator()));
    // Filled with no clip of their own: a clip is cut from the dirty region, which for a blink
    // holds all the frames' strips, at the cost of the whole region each time. A fill of whole
    // device pixels keeps to them by itself.
    m_painter.setClipping(false);
    outline.forEachSideOnRows(top - 1, bottom + 1, [&](const ShapeOutline::Side &side) {
        if (!PicturePixelMapping::logicalExtent(zoom, side.pixels)
                 .adjusted(-1, -1, 1, 1)
                 .intersects(within))
            return;
        m_painter.fillRect(ShapeOutline::deviceStrip(side, m_mapping), colour);
    });
}

void PicturePainter::paintTiles(const QRegion &dirty)
{
    // Drawn in the window's device pixels, each filled from the picture pixel that the pointer
    // names there: no scaled copy of the picture is kept, and only the dirty part is drawn.
    const PicturePixelMapping &place = m_mapping;
    const bool grid = !(place.zoom() < GridZoom);
    const QRgb base = m_base.rgb();
    const QRect inPicture = m_picture.rect();
    const bool coarse = dirty.rectCount() > ManyAreas;
    if (coarse)
        m_painter.setClipping(false);
    for (const QRect &area : tileAreas(dirty)) {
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
        if (!coarse)
            m_painter.setClipRect(device);
        m_painter.drawImage(device.topLeft(), tile);
    }
}

void PicturePainter::paintAtZoom(const QRegion &dirty, const Frames &frames)
{
    QPainter &painter = m_painter;
    const PicturePixelMapping &place = m_mapping;
    painter.setWorldTransform(QTransform(1 / place.scale(), 0, 0, 1 / place.scale(),
                                         -place.origin().x(), -place.origin().y()));
    paintTiles(dirty);
    if (frames.labels)
        paintFills(dirty, frames);

    // The outlines, handles, band and crosshair over it, in the same order as at actual size.
    const QRect within = dirty.boundingRect();
    const auto fillFrame = [&](const QRect &frame, const QColor &colour) {
        for (const QRect &strip : place.deviceFrame(frame)) {
            painter.setClipRect(strip);
            painter.fillRect(strip, colour);
        }
    };
    for (qsizetype i = 0; i < frames.outlines.size(); ++i) {
        if (frames.shapes.at(i).kind() != RegionShape::Kind::Rectangle) {
            paintShapeAtZoom(frames.shapeOutlines.at(std::size_t(i)), frames.outlineColor, within);
            continue;
        }
        const QRect &outline = frames.outlines.at(i);
        if (PicturePixelMapping::logicalExtent(place.zoom(), outline)
                .adjusted(-1, -1, 1, 1)
                .intersects(within))
            fillFrame(outline, frames.outlineColor);
    }
    paintGroupAtZoom(within, frames);
    if (frames.labels)
        paintLabels(dirty, frames);
    for (int i = 0; i < frames.overCount; ++i) {
        const SurfaceFrame &frame = frames.over[i];
        switch (frame.kind) {
        case FrameKind::Outline:
        case FrameKind::Band:
            fillFrame(frame.pixels, frame.colour);
            break;
        case FrameKind::Handles: {
            // As wide as at actual size on the screen, a one-device-pixel border round a white
            // middle, centred on the middle of the handle's pixel.
            const int side =
                std::max(3, int(std::lround((2 * FrameCovers::HandleReach + 1) * place.scale())));
            for (const RegionReshape::Handle handle : RegionReshape::AllHandles) {
                if (!m_covers.handle(frame.pixels, handle).intersects(within))
                    continue;
                const QRect pixel = place.deviceBlock(
                    QRect(RegionReshape::handlePixel(frame.pixels, handle), QSize(1, 1)));
                const QPoint corner((pixel.left() + pixel.right() + 1 - side) / 2,
                                    (pixel.top() + pixel.bottom() + 1 - side) / 2);
                const QRect square(corner, QSize(side, side));
                painter.setClipRect(square);
                painter.fillRect(square, FrameColours::handleBorder());
                painter.fillRect(square.adjusted(1, 1, -1, -1), FrameColours::handleFill());
            }
            break;
        }
        case FrameKind::ShapeHandles:
            for (const HandleMark &mark : *frames.handleMarks)
                paintHandle(mark.pixel, mark.reach, mark.chosen, within);
            break;
        case FrameKind::ShapeBand:
            paintShapeAtZoom(*frames.shapeBand, frame.colour, within);
            break;
        case FrameKind::Polyline:
            paintPolyline(*frames.polyline, frame.colour, within);
            break;
        case FrameKind::Crosshair:
            if (m_covers.crosshair(frame.pixels.topLeft()).intersects(within)) {
                painter.resetTransform();
                painter.setClipping(false);
                paintCrosshair(frame.pixels.topLeft());
            }
            break;
        }
    }
}

QRect PicturePainter::pixelsUnder(const QRect &logical) const
{
    // The picture pixels a rectangle of logical pixels shows, a pixel more each way for those
    // cut by its edges.
    const Zoom zoom = m_mapping.zoom();
    const auto pixel = [zoom](int at) {
        return int(std::floor(double(at) * zoom.denominator() / zoom.numerator()));
    };
    return QRect(QPoint(pixel(logical.left()) - 1, pixel(logical.top()) - 1),
                 QPoint(pixel(logical.right() + 1) + 1, pixel(logical.bottom() + 1) + 1));
}

void PicturePainter::paintFills(const QRegion &fill, const Frames &frames)
{
    const QRect within = fill.boundingRect();
    if (within.isEmpty())
        return;
    const bool actualSize = m_mapping.zoom().isActualSize();
    const QRect pixels = actualSize ? within : pixelsUnder(within);
    // Each device pixel is washed once for each region over it: a region's runs become one
    // region of disjoint rectangles, each filled alone, with no clip to be cut from the dirty
    // region. Zoomed out, the device pixels of neighbouring runs can be the same ones. Kept to
    // the dirty part, so that a blink, which dirties strips across the picture, fills strips.
    QRegion dirty = fill;
    if (!actualSize) {
        std::vector<QRect> device;
        device.reserve(std::size_t(fill.rectCount()));
        for (const QRect &area : fill)
            device.push_back(m_mapping.deviceCover(area));
        dirty = unitedRects(std::move(device));
    }
    m_painter.setClipping(false);
    for (qsizetype i = 0; i < frames.shapes.size(); ++i) {
        const QRect bounds = frames.outlines.at(i) & pixels;
        if (bounds.isEmpty())
            continue;
        const RegionShape &shape = frames.shapes.at(i);
        std::vector<QRect> rects;
        if (shape.kind() == RegionShape::Kind::Rectangle) {
            rects.push_back(bounds);
        } else {
            for (const PixelRun &run : shape.runs(bounds))
                rects.emplace_back(QPoint(run.left, run.y), QPoint(run.right, run.y));
        }
        if (!actualSize) {
            for (QRect &rect : rects)
                rect = m_mapping.deviceBlock(rect);
        }
        const QRegion area = unitedRects(std::move(rects)) & dirty;
        const QColor colour = FrameColours::regionFill(int(i));
        for (const QRect &rect : area)
            m_painter.fillRect(rect, colour);
    }
}

void PicturePainter::paintGroupActualSize(const QRegion &dirty, const Frames &frames)
{
    const bool group = frames.group && !frames.group->empty();
    if (!group && frames.hovered < 0)
        return;
    const QRect within = dirty.boundingRect();
    const auto addFrame = [&](int index, std::vector<QRect> &into) {
        const QRect &bounds = frames.outlines.at(index);
        if (!bounds.intersects(within))
            return;
        if (frames.shapes.at(index).kind() == RegionShape::Kind::Rectangle) {
            for (const QRect &strip : FrameCovers::frameStrips(bounds))
                into.push_back(strip);
            return;
        }
        for (const QRect &strip :
             frames.shapeOutlines.at(std::size_t(index)).covers(m_mapping.zoom(), within))
            into.push_back(strip);
    };
    // Filled as the outlines are, each colour with one call under a clip of its strips, so
    // that a drag of many selected regions costs a few calls.
    const auto fill = [&](std::vector<QRect> rects, const QColor &colour) {
        const QRegion lit = dirty & unitedRects(std::move(rects));
        if (lit.isEmpty())
            return;
        clipToRegion(m_painter, lit);
        m_painter.fillRect(lit.boundingRect(), colour);
    };
    std::vector<QRect> strips;
    std::vector<QRect> marks;
    std::vector<QRect> middles;
    if (group) {
        constexpr int Reach = FrameCovers::CornerMarkReach;
        for (const int index : *frames.group) {
            addFrame(index, strips);
            for (const QPoint corner : FrameCovers::cornerPixels(frames.outlines.at(index))) {
                const QRect mark(corner - QPoint(Reach, Reach), corner + QPoint(Reach, Reach));
                if (!mark.intersects(within))
                    continue;
                marks.push_back(mark);
                middles.push_back(mark.adjusted(1, 1, -1, -1));
            }
        }
        fill(std::move(strips), FrameColours::selection());
    }
    if (frames.hovered >= 0) {
        std::vector<QRect> hovered;
        addFrame(frames.hovered, hovered);
        fill(std::move(hovered), FrameColours::hover());
    }
    // The marks over the frame of the region under the pointer, which shows them selected.
    fill(std::move(marks), FrameColours::selectionMarkBorder());
    fill(std::move(middles), FrameColours::selection());
}

void PicturePainter::paintOutlineAtZoom(int index, const QColor &colour, const QRect &within,
                                        const Frames &frames)
{
    if (frames.shapes.at(index).kind() != RegionShape::Kind::Rectangle) {
        paintShapeAtZoom(frames.shapeOutlines.at(std::size_t(index)), colour, within);
        return;
    }
    const QRect &outline = frames.outlines.at(index);
    if (!PicturePixelMapping::logicalExtent(m_mapping.zoom(), outline)
             .adjusted(-1, -1, 1, 1)
             .intersects(within))
        return;
    for (const QRect &strip : m_mapping.deviceFrame(outline)) {
        m_painter.setClipRect(strip);
        m_painter.fillRect(strip, colour);
    }
}

void PicturePainter::paintGroupAtZoom(const QRect &within, const Frames &frames)
{
    if (frames.group) {
        for (const int index : *frames.group)
            paintOutlineAtZoom(index, FrameColours::selection(), within, frames);
    }
    if (frames.hovered >= 0)
        paintOutlineAtZoom(frames.hovered, FrameColours::hover(), within, frames);
    if (frames.group) {
        for (const int index : *frames.group) {
            for (const QPoint corner : FrameCovers::cornerPixels(frames.outlines.at(index)))
                paintCornerMark(corner, within);
        }
    }
}

void PicturePainter::paintCornerMark(QPoint pixel, const QRect &within)
{
    constexpr int Reach = FrameCovers::CornerMarkReach;
    if (!m_covers.handleOn(pixel, Reach).intersects(within))
        return;
    // As a handle is: as wide on the screen as at actual size, centred on its pixel's middle.
    const int side = std::max(3, int(std::lround((2 * Reach + 1) * m_mapping.scale())));
    const QRect block = m_mapping.deviceBlock(QRect(pixel, QSize(1, 1)));
    const QPoint corner((block.left() + block.right() + 1 - side) / 2,
                        (block.top() + block.bottom() + 1 - side) / 2);
    const QRect square(corner, QSize(side, side));
    m_painter.setClipRect(square);
    m_painter.fillRect(square, FrameColours::selectionMarkBorder());
    m_painter.fillRect(square.adjusted(1, 1, -1, -1), FrameColours::selection());
}

void PicturePainter::paintLabels(const QRegion &dirty, const Frames &frames)
{
    // In the surface's logical pixels at every zoom, as the tag beside a traced outline is.
    m_painter.save();
    m_painter.resetTransform();
    m_painter.setClipping(false);
    m_painter.setPen(FrameColours::labelText());
    for (std::size_t i = 0; i < frames.labels->size(); ++i) {
        const QRect &label = (*frames.labels)[i];
        // A blink repaints strips across the whole picture: only the labels they cross.
        if (!dirty.intersects(label))
            continue;
        m_painter.fillRect(label, FrameColours::labelBorder());
        m_painter.fillRect(label.adjusted(1, 1, -1, -1), FrameColours::labelFill());
        m_painter.drawText(label, Qt::AlignCenter, QString::number(i + 1));
    }
    m_painter.restore();
}

void PicturePainter::paintHandle(QPoint pixel, int reach, bool chosen, const QRect &within)
{
    if (!m_covers.handleOn(pixel, reach).intersects(within))
        return;
    const QColor fill = chosen ? FrameColours::handleBorder() : FrameColours::handleFill();
    if (m_mapping.zoom().isActualSize()) {
        const QRect square(pixel - QPoint(reach, reach), pixel + QPoint(reach, reach));
        m_painter.fillRect(square, FrameColours::handleBorder());
        m_painter.fillRect(square.adjusted(1, 1, -1, -1), fill);
        return;
    }
    // As the rectangle's handles are: as wide on the screen as at actual size, centred on the
    // middle of the handle's pixel.
    const int side = std::max(3, int(std::lround((2 * reach + 1) * m_mapping.scale())));
    const QRect block = m_mapping.deviceBlock(QRect(pixel, QSize(1, 1)));
    const QPoint corner((block.left() + block.right() + 1 - side) / 2,
                        (block.top() + block.bottom() + 1 - side) / 2);
    const QRect square(corner, QSize(side, side));
    m_painter.setClipRect(square);
    m_painter.fillRect(square, FrameColours::handleBorder());
    m_painter.fillRect(square.adjusted(1, 1, -1, -1), fill);
}

void PicturePainter::paintCrosshair(QPoint pixel)
{
    // Laid out in the window's device pixels, so that the frame is one device pixel wide at any
    // scale and touches the device pixels that show the picture pixel, then each part is
    // filled at the logical position of its device pixels' edges.
    const qreal scale = m_mapping.scale();
    const QPoint origin = m_mapping.origin();
    const QRect block = m_mapping.deviceBlock(QRect(pixel, QSize(1, 1)));
    const int left = block.left();
    const int right = block.right() + 1;
    const int top = block.top();
    const int bottom = block.bottom() + 1;
    const int width = right - left;
    const int height = bottom - top;
    const int arm = std::max(1, int(std::lround(FrameCovers::CrosshairArm * scale)));
    const auto fill = [&](int x, int y, int w, int h, const QColor &color) {
        m_painter.fillRect(
            QRectF(x / scale - origin.x(), y / scale - origin.y(), w / scale, h / scale), color);
    };
    const QColor frame = FrameColours::crosshairFrame();
    fill(left - 1, top - 1, width + 2, 1, frame);
    fill(left - 1, bottom, width + 2, 1, frame);
    fill(left - 1, top, 1, height, frame);
    fill(right, top, 1, height, frame);
    const QColor arms = FrameColours::crosshairArm();
    fill(left, top - 1 - arm, width, arm, arms);
    fill(left, bottom + 1, width, arm, arms);
    fill(left - 1 - arm, top, arm, height, arms);
    fill(right + 1, top, arm, height, arms);
}
