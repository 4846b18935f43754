// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SurfaceFrames.h"

#include "PicturePixelMapping.h"
#include "model/PixelSpan.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

FrameCovers::Rects FrameCovers::of(const SurfaceFrame &frame) const
{
    Rects covers;
    switch (frame.kind) {
    case FrameKind::Outline:
    case FrameKind::Band:
        for (const QRect &strip : this->frame(frame.pixels))
            covers.rects[covers.count++] = strip;
        break;
    case FrameKind::Handles:
        for (const RegionReshape::Handle each : RegionReshape::AllHandles)
            covers.rects[covers.count++] = handle(frame.pixels, each);
        break;
    case FrameKind::Crosshair:
        covers.rects[covers.count++] = crosshair(frame.pixels.topLeft());
        break;
    case FrameKind::ShapeHandles:
    case FrameKind::ShapeBand:
    case FrameKind::Polyline:
        // Made of many strips, which the surface keeps itself.
        break;
    }
    return covers;
}

std::array<QRect, 4> FrameCovers::frame(const QRect &pixels) const
{
    if (m_zoom.isActualSize())
        return frameStrips(pixels);
    // Each strip of a ring lies within a logical pixel of the edge of the frame's pixels;
    // three logical pixels across the edge hold it at any scale.
    const QRect extent = PicturePixelMapping::logicalExtent(m_zoom, pixels);
    return {QRect(extent.left() - 1, extent.top() - 1, extent.width() + 2, 3),
            QRect(extent.left() - 1, extent.bottom() - 1, extent.width() + 2, 3),
            QRect(extent.left() - 1, extent.top() - 1, 3, extent.height() + 2),
            QRect(extent.right() - 1, extent.top() - 1, 3, extent.height() + 2)};
}

QRect FrameCovers::handle(const QRect &frame, RegionReshape::Handle handle) const
{
    return handleOn(RegionReshape::handlePixel(frame, handle), HandleReach);
}

QRect FrameCovers::handleOn(QPoint pixel, int handleReach) const
{
    if (m_zoom.isActualSize())
        return QRect(pixel - QPoint(handleReach, handleReach),
                     pixel + QPoint(handleReach, handleReach));
    const QRect middle = PicturePixelMapping::logicalExtent(m_zoom, QRect(pixel, QSize(1, 1)));
    const QPoint centre = middle.center();
    const int reach = handleReach + 2;
    return QRect(centre - QPoint(reach, reach), centre + QPoint(reach + 1, reach + 1));
}

std::array<QRect, 4> FrameCovers::cornerMarks(const QRect &bounds) const
{
    const std::array<QPoint, 4> corners = cornerPixels(bounds);
    return {handleOn(corners[0], CornerMarkReach), handleOn(corners[1], CornerMarkReach),
            handleOn(corners[2], CornerMarkReach), handleOn(corners[3], CornerMarkReach)};
}

std::array<QPoint, 4> FrameCovers::cornerPixels(const QRect &bounds)
{
    return {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()};
}

QRect FrameCovers::crosshair(QPoint pixel) const
{
    if (m_zoom.isActualSize())
        return crosshairSquare(pixel);
    constexpr int reach = CrosshairArm + 2;
    return PicturePixelMapping::logicalExtent(m_zoom, QRect(pixel, QSize(1, 1)))
        .adjusted(-reach, -reach, reach, reach);
}

std::array<QRect, 4> FrameCovers::frameStrips(const QRect &frame)
{
    return {QRect(frame.left(), frame.top(), frame.width(), 1),
            QRect(frame.left(), frame.bottom(), frame.width(), 1),
            QRect(frame.left(), frame.top(), 1, frame.height()),
            QRect(frame.right(), frame.top(), 1, frame.height())};
}

QRect FrameCovers::handleSquare(const QRect &frame, RegionReshape::Handle handle)
{
    const QPoint centre = RegionReshape::handlePixel(frame, handle);
    return QRect(centre - QPoint(HandleReach, HandleReach),
                 centre + QPoint(HandleReach, HandleReach));
}

QRect FrameCovers::crosshairSquare(QPoint pixel)
{
    // The frame takes at most one logical pixel, and an arm's length in device pixels is
    // rounded: one pixel more covers both.
    constexpr int reach = CrosshairArm + 2;
    return QRect(pixel - QPoint(reach, reach), pixel + QPoint(reach, reach));
}

namespace {

// A region of many small rectangles, which may overlap, made at once in the form a region keeps:
// row by row, the rows with the same runs joined into one band. Joining the rectangles one by
// one, or even half by half, copies the growing region over and over, and a frame in sight can
// have a hundred thousand sides.
QRegion unite(std::vector<QRect> rects)
{
    std::erase_if(rects, [](const QRect &rect) { return rect.isEmpty(); });
    // By row, then column, so that the rectangles on a row stay in order of column as those
    // starting on it are merged in.
    const auto byColumn = [](const QRect &a, const QRect &b) { return a.left() < b.left(); };
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
        return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
    });
    std::vector<QRect> bands; // the region's rectangles, band after band
    std::size_t bandStart = 0;
    std::vector<QRect> active; // the rectangles on the row
    std::vector<std::pair<int, int>> runs;
    std::vector<std::pair<int, int>> above; // the runs of the row above, where it has any
    std::size_t next = 0;
    int y = 0;
    while (next < rects.size() || !active.empty()) {
        if (active.empty()) {
            y = rects[next].top();
            above.clear();
        }
        const std::size_t staying = active.size();
        while (next < rects.size() && rects[next].top() == y)
            active.push_back(rects[next++]);
        std::inplace_merge(active.begin(), active.begin() + std::ptrdiff_t(staying), active.end(),
                           byColumn);
        runs.clear();
        for (const QRect &rect : active)
            runs.emplace_back(rect.left(), rect.right());
        // Runs that overlap or touch are one run.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (kept > 0 && runs[kept - 1].second + 1 >= runs[i].first)
                runs[kept - 1].second = std::max(runs[kept - 1].second, runs[i].second);
            else
                runs[kept++] = runs[i];
        }
        runs.resize(kept);
        if (runs == above) {
            for (std::size_t i = bandStart; i < bands.size(); ++i)
                bands[i].setBottom(y);
        } else {
            bandStart = bands.size();
            for (const auto &[left, right] : runs)
                bands.emplace_back(QPoint(left, y), QPoint(right, y));
            std::swap(above, runs);
        }
        std::erase_if(active, [y](const QRect &rect) { return rect.bottom() <= y; });
        ++y;
    }
    QRegion region;
    region.setRects(bands.data(), int(bands.size()));
    return region;
}

// The pixels of one row's runs that the other row's runs leave out.
void appendDifference(const PixelRun *row, const PixelRun *rowEnd, const PixelRun *other,
                      const PixelRun *otherEnd, std::vector<QRect> &out)
{
    for (; row != rowEnd; ++row) {
        int left = row->left;
        while (other != otherEnd && other->right < left)
            ++other;
        for (const PixelRun *cut = other; cut != otherEnd && cut->left <= row->right; ++cut) {
            if (cut->left > left)
                out.emplace_back(QPoint(left, row->y), QPoint(cut->left - 1, row->y));
            left = std::max(left, cut->right + 1);
        }
        if (left <= row->right)
            out.emplace_back(QPoint(left, row->y), QPoint(row->right, row->y));
    }
}

// The shape's runs within `clip`, those that touch joined: no side lies between them.
std::vector<PixelRun> mergedRuns(const RegionShape &shape, const QRect &clip)
{
    std::vector<PixelRun> runs = shape.runs(clip);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (kept > 0 && runs[kept - 1].y == runs[i].y && runs[kept - 1].right + 1 >= runs[i].left)
            runs[kept - 1].right = std::max(runs[kept - 1].right, runs[i].right);
        else
            runs[kept++] = runs[i];
    }
    runs.resize(kept);
    return runs;
}

long long floorDivision(long long numerator, long long denominator)
{
    const long long quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

// The first of the integers from `low` to `high` at which `reached` holds, where it holds from
// some integer on; past `high` when it never does.
template <typename Reached> int firstReached(int low, int high, Reached reached)
{
    ++high;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (reached(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

} // namespace

QRegion unitedRects(std::vector<QRect> rects)
{
    return unite(std::move(rects));
}

ShapeOutline::ShapeOutline(const RegionShape &shape, const QRect &picture)
{
    std::vector<Side> sides = sidesOf(mergedRuns(shape, picture.adjusted(-1, -1, 1, 1)));
    // Sides of the pixels just past the picture are never shown. Cut at the picture's top, a
    // side from the row above starts on the first row, where the others start: still sorted.
    const auto inPicture = std::remove_if(sides.begin(), sides.end(), [&picture](Side &side) {
        side.pixels &= picture;
        return side.pixels.isEmpty();
    });
    sides.erase(inPicture, sides.end());
    setSides(std::move(sides));
}

ShapeOutline::ShapeOutline(const ShapeOutline &before, const RegionShape &shape,
                           const QRect &picture, int top, int bottom)
{
    // A pixel's sides depend on the rows above and below it: those of the rows beside the
    // changed ones change too. Worked out again in whole blocks of rows, which no side crosses,
    // they come out as a frame worked out whole has them, from the runs of a row more each way.
    const int first = blockOf(top - 1) * TallestSide;
    const int last = (blockOf(bottom + 1) + 1) * TallestSide - 1;
    const QRect around = picture.adjusted(-1, -1, 1, 1);
    const QRect runRows =
        QRect(QPoint(around.left(), first - 1), QPoint(around.right(), last + 1)) & around;
    const QRect rows =
        QRect(QPoint(picture.left(), first), QPoint(picture.right(), last)) & picture;
    std::vector<Side> fresh;
    if (!runRows.isEmpty())
        fresh = sidesOf(mergedRuns(shape, runRows));

    // The old sides above the blocks, the new ones in them and the old ones below: sorted by
    // their top row as they were.
    const auto startingBefore = [](const std::vector<Side> &sides, int row) {
        return std::lower_bound(sides.begin(), sides.end(), row,
                                [](const Side &side, int row) { return side.pixels.top() < row; });
    };
    const auto above = startingBefore(before.m_sides, first);
    const auto below = startingBefore(before.m_sides, last + 1);
    std::vector<Side> sides;
    sides.reserve(before.m_sides.size() + fresh.size());
    sides.insert(sides.end(), before.m_sides.begin(), above);
    for (Side side : fresh) {
        side.pixels &= rows;
        if (!side.pixels.isEmpty())
            sides.push_back(side);
    }
    sides.insert(sides.end(), below, before.m_sides.end());
    setSides(std::move(sides));
}

std::vector<ShapeOutline::Side> ShapeOutline::sidesOf(const std::vector<PixelRun> &runs)
{
    // The sides are made row by row, so that they come sorted by their top row. A steep edge
    // has a side on every row at the same column: joined, they are one strip, grown from the
    // row above as long as it keeps its column, within a block of rows.
    // Most rows hold a left and a right side, a top or bottom one at each end: three for each
    // run is room enough in most shapes.
    std::vector<Side> sides;
    sides.reserve(runs.size() * 3);
    std::vector<QRect> rowSides;
    using OpenSides = std::vector<std::pair<int, std::size_t>>; // column, index in sides
    OpenSides openLeft;
    OpenSides openRight;
    OpenSides nextLeft;
    OpenSides nextRight;
    const auto addColumnSide = [&](int x, int y, Edge edge, const OpenSides &open,
                                   std::size_t &cursor, OpenSides &next) {
        while (cursor < open.size() && open[cursor].first < x)
            ++cursor;
        if (cursor < open.size() && open[cursor].first == x) {
            Side &side = sides[open[cursor].second];
            if (side.pixels.bottom() == y - 1 && blockOf(y) == blockOf(y - 1)) {
                side.pixels.setBottom(y);
                next.emplace_back(x, open[cursor].second);
                return;
            }
        }
        next.emplace_back(x, sides.size());
        sides.push_back({QRect(x, y, 1, 1), edge});
    };
    const PixelRun *const begin = runs.data();
    const PixelRun *const end = begin + runs.size();
    const PixelRun *above = nullptr;
    const PixelRun *aboveEnd = nullptr;
    for (const PixelRun *row = begin; row != end;) {
        const int y = row->y;
        const PixelRun *rowEnd = row;
        while (rowEnd != end && rowEnd->y == y)
            ++rowEnd;
        const bool aboveTouches = above && above->y == y - 1;
        const bool belowTouches = rowEnd != end && rowEnd->y == y + 1;
        const PixelRun *belowEnd = rowEnd;
        while (belowTouches && belowEnd != end && belowEnd->y == y + 1)
            ++belowEnd;
        rowSides.clear();
        appendDifference(row, rowEnd, aboveTouches ? above : nullptr,
                         aboveTouches ? aboveEnd : nullptr, rowSides);
        for (const QRect &top : rowSides)
            sides.push_back({top, Edge::Top});
        rowSides.clear();
        appendDifference(row, rowEnd, belowTouches ? rowEnd : nullptr,
                         belowTouches ? belowEnd : nullptr, rowSides);
        for (const QRect &bottom : rowSides)
            sides.push_back({bottom, Edge::Bottom});
        std::size_t leftCursor = 0;
        std::size_t rightCursor = 0;
        nextLeft.clear();
        nextRight.clear();
        for (const PixelRun *run = row; run != rowEnd; ++run) {
            addColumnSide(run->left, y, Edge::Left, openLeft, leftCursor, nextLeft);
            addColumnSide(run->right, y, Edge::Right, openRight, rightCursor, nextRight);
        }
        std::swap(openLeft, nextLeft);
        std::swap(openRight, nextRight);
        above = row;
        aboveEnd = rowEnd;
        row = rowEnd;
    }
    return sides;
}

void ShapeOutline::setSides(std::vector<Side> sides)
{
    m_sides = std::move(sides);
    if (m_sides.empty())
        return;
    int left = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    for (const Side &side : m_sides) {
        left = std::min(left, side.pixels.left());
        right = std::max(right, side.pixels.right());
    }
    m_bounds = QRect(
        QPoint(left, m_sides.front().pixels.top()),
        QPoint(right,
               std::max_element(m_sides.begin(), m_sides.end(), [](const Side &a, const Side &b) {
                   return a.pixels.bottom() < b.pixels.bottom();
               })->pixels.bottom()));
}

QRegion ShapeOutline::covers(Zoom zoom, const QRect &within) const
{
    std::vector<QRect> rects;
    forEachSideOnRows(within.top(), within.bottom(), [&](const Side &side) {
        if (!side.pixels.intersects(within))
            return;
        if (zoom.isActualSize()) {
            rects.push_back(side.pixels);
            return;
        }
        // As for a rectangle's frame: three logical pixels across the edge hold the strip.
        const QRect extent = PicturePixelMapping::logicalExtent(zoom, side.pixels);
        switch (side.edge) {
        case Edge::Top:
            rects.emplace_back(extent.left() - 1, extent.top() - 1, extent.width() + 2, 3);
            break;
        case Edge::Bottom:
            rects.emplace_back(extent.left() - 1, extent.bottom() - 1, extent.width() + 2, 3);
            break;
        case Edge::Left:
            rects.emplace_back(extent.left() - 1, extent.top() - 1, 3, extent.height() + 2);
            break;
        case Edge::Right:
            rects.emplace_back(extent.right() - 1, extent.top() - 1, 3, extent.height() + 2);
            break;
        }
    });
    return unite(std::move(rects));
}

QRect ShapeOutline::deviceStrip(const Side &side, const PicturePixelMapping &mapping)
{
    const QRect block = mapping.deviceBlock(side.pixels);
    switch (side.edge) {
    case Edge::Top:
        return QRect(block.left(), block.top(), block.width(), 1);
    case Edge::Bottom:
        return QRect(block.left(), block.bottom(), block.width(), 1);
    case Edge::Left:
        return QRect(block.left(), block.top(), 1, block.height());
    case Edge::Right:
        break;
    }
    return QRect(block.right(), block.top(), 1, block.height());
}

int PolylineBand::segmentCount() const
{
    const int count = int(m_vertices.size());
    if (count == 0)
        return 0;
    return count - 1 + (m_pointer || count == 1 ? 1 : 0);
}

std::pair<QPoint, QPoint> PolylineBand::segment(int index) const
{
    if (index + 1 < int(m_vertices.size()))
        return {m_vertices[std::size_t(index)], m_vertices[std::size_t(index) + 1]};
    return {m_vertices.back(), m_pointer.value_or(m_vertices.back())};
}

std::vector<QRect> PixelLine::runs(QPoint from, QPoint to, const QRect &clip)
{
    // Worked along the longer axis, from the end with the lower coordinate, so that the line is
    // the same both ways; the shorter axis is swapped in and out.
    const bool steep = std::abs(to.y() - from.y()) > std::abs(to.x() - from.x());
    const auto along = [steep](QPoint p) { return steep ? QPoint(p.y(), p.x()) : p; };
    QPoint a = along(from);
    QPoint b = along(to);
    if (a.x() > b.x())
        std::swap(a, b);
    const QRect window = steep ? QRect(clip.top(), clip.left(), clip.height(), clip.width()) : clip;
    const long long dx = b.x() - a.x();
    const long long dy = b.y() - a.y();
    const auto across = [&](int x) {
        if (dx == 0)
            return a.y();
        return int(a.y() + floorDivision(2 * (x - a.x()) * dy + dx, 2 * dx));
    };
    // Only the part of the line within the window's rows is walked, so that a long line costs
    // no more than the part of it painted.
    int first = std::max(a.x(), window.left());
    int last = std::min(b.x(), window.right());
    if (first > last)
        return {};
    if (dy >= 0) {
        first = firstReached(first, last, [&](int x) { return across(x) >= window.top(); });
        last = firstReached(first, last, [&](int x) { return across(x) > window.bottom(); }) - 1;
    } else {
        first = firstReached(first, last, [&](int x) { return across(x) <= window.bottom(); });
        last = firstReached(first, last, [&](int x) { return across(x) < window.top(); }) - 1;
    }
    std::vector<QRect> runs;
    for (int x = first; x <= last;) {
        const int y = across(x);
        int runEnd = x;
        while (runEnd < last && across(runEnd + 1) == y)
            ++runEnd;
        const QRect run(x, y, runEnd - x + 1, 1);
        runs.push_back(steep ? QRect(run.top(), run.left(), 1, run.width()) : run);
        x = runEnd + 1;
    }
    return runs;
}

QRect PixelLine::reach(QPoint from, QPoint to)
{
    return pixelSpan(from, to).adjusted(-1, -1, 1, 1);
}

QRegion PixelLine::covers(QPoint from, QPoint to, Zoom zoom, const QRect &within)
{
    std::vector<QRect> rects = runs(from, to, pixelSpan(from, to) & within);
    if (zoom.isActualSize())
        return unite(std::move(rects));
    // Zoomed, the line through the ends' middles passes within a pixel of the pixels beside
    // it, and a logical pixel more takes in the device pixels it is rounded to.
    for (QRect &rect : rects) {
        rect = PicturePixelMapping::logicalExtent(zoom, rect.adjusted(-1, -1, 1, 1))
                   .adjusted(-1, -1, 1, 1);
    }
    return unite(std::move(rects));
}

QPoint PixelLine::deviceEnd(QPoint pixel, const PicturePixelMapping &mapping)
{
    const QRect block = mapping.deviceBlock(QRect(pixel, QSize(1, 1)));
    return QPoint(block.left() + (block.width() - 1) / 2, block.top() + (block.height() - 1) / 2);
}
