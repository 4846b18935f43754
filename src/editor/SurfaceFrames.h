// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Zoom.h"
#include "model/RegionReshape.h"
#include "model/RegionShape.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class PicturePixelMapping;

// The frames the picture surface lays over the picture, each with its kind, and the logical
// pixels each kind of frame may paint at a zoom: a new shape over the picture is a new kind here.
enum class FrameKind {
    Outline,   // a stored region's frame
    Handles,   // the grab handles of the selected region's frame
    Band,      // the rubber band of the region being marked
    Crosshair, // the keyboard's crosshair round one picture pixel
    ShapeBand, // the band of a circle being marked, drawn as a stored shape's frame
    Polyline,  // the open outline of a polygon being marked and its rubber segment
    // The grab handles of the selected circle or polygon.
    ShapeHandles,
};

struct SurfaceFrame
{
    FrameKind kind = FrameKind::Outline;
    QRect pixels;  // the frame's corner pixels; for the crosshair, its one pixel
    QColor colour; // unused by the handles and the crosshair, which keep their own colours
};

// The colours of the handles and the crosshair, a black and a white part each so that one of
// them shows on any picture; they keep them while the outlines blink.
namespace FrameColours {
inline QColor handleBorder()
{
    return Qt::black;
}
inline QColor handleFill()
{
    return Qt::white;
}
inline QColor crosshairFrame()
{
    return Qt::black;
}
inline QColor crosshairArm()
{
    return Qt::white;
}
// The frames of the selected regions besides the one with the handles: a steady blue of middle
// lightness, which neither the blink's greys nor a white or black picture can be taken for.
inline QColor selection()
{
    return QColor(0, 120, 215);
}
// The marks at the corners of those regions: the blue within a white border, so that the blue
// shows on light pictures and the border on dark ones.
inline QColor selectionMarkBorder()
{
    return Qt::white;
}
// The frame of the region under the pointer: an orange of middle lightness, steady, apart from
// the greys and the selection's blue.
inline QColor hover()
{
    return QColor(255, 128, 0);
}
// The light wash over the regions with Fill Regions: saturated hues of middle lightness, each
// region the next of four so that neighbours and overlaps stand apart. At this opacity a hue
// makes a white picture pale and a black one dark in its own colour, so it shows on both.
inline QColor regionFill(int index)
{
    static constexpr std::array<QRgb, 4> Hues{qRgb(40, 120, 255), qRgb(255, 150, 0),
                                              qRgb(0, 190, 90), qRgb(230, 60, 200)};
    QColor fill(Hues[std::size_t(index) % Hues.size()]);
    fill.setAlpha(96);
    return fill;
}
// A region's number with Fill Regions: dark on light within a dark border, like the tag beside
// a traced outline, readable over any picture.
inline QColor labelBorder()
{
    return Qt::black;
}
inline QColor labelFill()
{
    return QColor(255, 255, 225);
}
inline QColor labelText()
{
    return Qt::black;
}
} // namespace FrameColours

// Where frames reach on the surface at one zoom, in the surface's logical pixels.
class FrameCovers
{
public:
    // Logical pixels from a handle's centre to its border, and from the crosshair's frame to an
    // arm's end.
    static constexpr int HandleReach = 3;
    // The same for the smaller handles in the middles of a polygon's edges, which stay apart
    // from the vertices' on short edges.
    static constexpr int EdgeHandleReach = 2;
    static constexpr int CrosshairArm = 4;
    // The same for the marks at the corners of the selected regions besides the one with the
    // handles: smaller than a handle, so that they are not taken for one.
    static constexpr int CornerMarkReach = 2;

    explicit FrameCovers(Zoom zoom)
        : m_zoom(zoom)
    {}

    // The most rectangles one frame's cover is made of: a handle for each of the eight handles.
    static constexpr int MostRects = 8;
    struct Rects
    {
        std::array<QRect, MostRects> rects;
        int count = 0;
        const QRect *begin() const { return rects.data(); }
        const QRect *end() const { return rects.data() + count; }
    };
    // The rectangles a frame of any kind may paint.
    Rects of(const SurfaceFrame &frame) const;

    // The strips a region's frame or the band may paint.
    std::array<QRect, 4> frame(const QRect &pixels) const;
    // The square a grab handle may paint.
    QRect handle(const QRect &frame, RegionReshape::Handle handle) const;
    // The square the crosshair on a pixel may paint.
    QRect crosshair(QPoint pixel) const;
    // The square a grab handle on a pixel may paint, `reach` logical pixels from its centre to
    // its border as drawn.
    QRect handleOn(QPoint pixel, int reach) const;
    // The squares the marks at the four corners of a selected region's bounds may paint.
    std::array<QRect, 4> cornerMarks(const QRect &bounds) const;
    // The corner pixels of a region's bounds the marks stand on.
    static std::array<QPoint, 4> cornerPixels(const QRect &bounds);

    // At actual size, the four one-pixel strips a frame is made of: top, bottom, left, right.
    static std::array<QRect, 4> frameStrips(const QRect &frame);
    static QRect handleSquare(const QRect &frame, RegionReshape::Handle handle);
    static QRect crosshairSquare(QPoint pixel);

private:
    Zoom m_zoom;
};

// A grab handle of a circle or polygon as drawn: a square centred on the pixel it stands on,
// white with a black border like a rectangle's handles, or all black for the vertex chosen for
// removal.
struct HandleMark
{
    QPoint pixel;
    int reach = FrameCovers::HandleReach;
    bool chosen = false;

    bool operator==(const HandleMark &) const = default;
    // By row, then column, so that two lists of marks can be compared quickly.
    bool operator<(const HandleMark &other) const
    {
        return std::tuple(pixel.y(), pixel.x(), reach, chosen) <
               std::tuple(other.pixel.y(), other.pixel.x(), other.reach, other.chosen);
    }
};

// The frame of a shape's pixels, drawn as a rectangle's frame is: at actual size the pixels with
// a pixel beside them (left, right, above or below) outside the shape, at any other zoom one
// device pixel wide along each side of the shape's pixels that faces a pixel outside it. Built
// once from the shape's runs and kept, sorted by row, so that painting a part of the surface
// walks only the rows in it.
class ShapeOutline
{
public:
    enum class Edge { Top, Bottom, Left, Right };
    // A side of a row or a column of pixels that faces outside the shape.
    struct Side
    {
        QRect pixels; // one row high for Top and Bottom, one column wide for Left and Right
        Edge edge = Edge::Top;
        bool operator==(const Side &) const = default;
    };

    ShapeOutline() = default;
    // The frame of the shape's pixels that lie in `picture`. The pixels just past the picture
    // are taken in too, so that a shape reaching out of the picture is cut by its edge as a
    // rectangle is, with no frame drawn along the edge.
    ShapeOutline(const RegionShape &shape, const QRect &picture);
    // The frame of `shape`, which holds the same pixels as the shape `before` is the frame of
    // on every row but `top` to `bottom`: only the sides on those rows and the rows beside them
    // are worked out again, so that dragging a vertex of a long outline costs about the rows
    // its edges cross.
    ShapeOutline(const ShapeOutline &before, const RegionShape &shape, const QRect &picture,
                 int top, int bottom);

    bool isEmpty() const { return m_sides.empty(); }
    // The pixels the frame runs along.
    QRect bounds() const { return m_bounds; }
    const std::vector<Side> &sides() const { return m_sides; }

    // The logical pixels of the surface the sides that meet the picture pixels `within` may
    // paint at a zoom: at actual size exactly those sides' pixels. A frame round a huge polygon
    // has millions of sides; only those in sight are ever gathered into a region.
    QRegion covers(Zoom zoom, const QRect &within) const;
    // The sides that may lie on picture rows `top` to `bottom`, for each of which `visit` is
    // called.
    template <typename Visit> void forEachSideOnRows(int top, int bottom, Visit visit) const;
    // The device pixels one side is painted on at a zoom other than actual size.
    static QRect deviceStrip(const Side &side, const PicturePixelMapping &mapping);

    // Sides of columns are joined within blocks of this many rows, from row 0 on, so that the
    // sides that reach a row are found among those starting a few rows above it, and a few
    // blocks of a frame can be worked out again alone.
    static constexpr int TallestSide = 32;

private:
    // The sides of the pixels of merged runs, sorted by their top row.
    static std::vector<Side> sidesOf(const std::vector<PixelRun> &runs);
    // The block of rows a row lies in, counted from row 0 up and down.
    static int blockOf(int row)
    {
        return row >= 0 ? row / TallestSide : -((-row - 1) / TallestSide) - 1;
    }
    void setSides(std::vector<Side> sides);

    std::vector<Side> m_sides; // sorted by their top row
    QRect m_bounds;
};

template <typename Visit>
void ShapeOutline::forEachSideOnRows(int top, int bottom, Visit visit) const
{
    const auto first =
        std::lower_bound(m_sides.begin(), m_sides.end(), top - TallestSide + 1,
                         [](const Side &side, int row) { return side.pixels.top() < row; });
    for (auto side = first; side != m_sides.end() && side->pixels.top() <= bottom; ++side) {
        if (side->pixels.bottom() >= top)
            visit(*side);
    }
}

// The open outline of a polygon being marked: its vertices in order, joined by segments, and
// the rubber segment from the last vertex to the pointer. Each segment is the chain of picture
// pixels a line from the centre of one end pixel to the other's passes nearest.
class PolylineBand
{
public:
    PolylineBand() = default;
    PolylineBand(std::vector<QPoint> vertices, std::optional<QPoint> pointer)
        : m_vertices(std::move(vertices))
        , m_pointer(pointer)
    {}

    const std::vector<QPoint> &vertices() const { return m_vertices; }
    std::optional<QPoint> pointer() const { return m_pointer; }
    bool isEmpty() const { return m_vertices.empty(); }

    // The fixed segments first, then the rubber one; a lone vertex with no pointer is a segment
    // from the vertex to itself, so that it shows.
    int segmentCount() const;
    std::pair<QPoint, QPoint> segment(int index) const;

    bool operator==(const PolylineBand &) const = default;

private:
    std::vector<QPoint> m_vertices;
    std::optional<QPoint> m_pointer;
};

// The region made of many small rectangles, which may overlap, built at once rather than one
// rectangle at a time: the frames of many regions are repainted and painted as one region.
QRegion unitedRects(std::vector<QRect> rects);

// A line of pixels from one pixel to another, both included: for each column (or, for a line
// steeper than a diagonal, each row) the pixel nearest the line through the two pixels' centres,
// the lower one where two are as near. The same pixels whichever end comes first.
namespace PixelLine {
// The line's pixels within `clip`, as runs along its longer axis.
std::vector<QRect> runs(QPoint from, QPoint to, const QRect &clip);
// The logical pixels of the surface a segment of the polyline band may paint at a zoom, as far
// as they lie on the picture pixels `within`: at actual size exactly its pixels.
QRegion covers(QPoint from, QPoint to, Zoom zoom, const QRect &within);
// Picture pixels that hold everything a segment may paint, at any zoom.
QRect reach(QPoint from, QPoint to);
// The device pixel where a segment of the band starts or ends at a zoom other than actual size:
// the middle of the device pixels that show the picture pixel.
QPoint deviceEnd(QPoint pixel, const PicturePixelMapping &mapping);
} // namespace PixelLine
