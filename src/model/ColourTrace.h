// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionShape.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// A set of picture pixels held as runs: each row's runs left to right and apart, the rows top to
// bottom. An object that covers most of a huge picture still takes a few runs a row, not a byte a
// pixel.
class PixelArea
{
public:
    PixelArea() = default;
    // The runs in any order; overlapping and touching runs of a row are joined.
    explicit PixelArea(std::vector<PixelRun> runs);

    const std::vector<PixelRun> &runs() const { return m_runs; }
    // The runs of one row, left to right; none outside bounds().
    std::span<const PixelRun> row(int y) const;
    QRect bounds() const { return m_bounds; }
    std::int64_t pixelCount() const { return m_count; }
    bool isEmpty() const { return m_runs.empty(); }
    bool contains(QPoint pixel) const;

private:
    std::vector<PixelRun> m_runs;
    // Where each row's runs start in m_runs, from bounds().top(), and one past the last row.
    std::vector<std::size_t> m_rowStart;
    QRect m_bounds;
    std::int64_t m_count = 0;
};

// Turning an object of the picture into a region: the pixels that a fill from one pixel reaches,
// the outline round them and the polygon that follows it. Every step looks at `stop` now and then
// and gives up, with nothing, once it answers true, so that a trace a newer pointer position has
// made useless ends early.
namespace ColourTrace {

using StopCheck = std::function<bool()>;

constexpr int DefaultTolerance = 32;
constexpr int MaxTolerance = 255;
// How far, in picture pixels, the simplified polygon may stray from the object's outline.
constexpr double DefaultDistance = 1.0;
constexpr double MaxDistance = 20.0;

// The pixels connected to `seed` through their left, right, upper and lower neighbours whose red,
// green, blue and alpha each lie within `tolerance` of the seed's. The picture is read where it
// lies, never copied, when it holds 32 bits a pixel, as every picture the editor opens does.
std::optional<PixelArea> fill(const QImage &picture, QPoint seed, int tolerance,
                              const StopCheck &stop = {});

// The closed outer outline of a 4-connected area, along the sides of its pixels' squares, each
// square centred on the point a browser hit-tests the pixel at: the corners where it turns,
// clockwise on the screen, from the upper left one of the top row's leftmost pixel. Its corners
// lie halfway between pixels, so that no pixel lies on it and a browser's polygon through them
// holds exactly the area's pixels and those of its holes, the pixels outside that no path of
// outside pixels, diagonal steps included, joins to the world beyond.
std::vector<QPointF> outline(const PixelArea &area);

// The polygon a browser hit-tests as the area with its holes filled: it holds every one of those
// pixels, and every other pixel it holds lies within `distance` of the area's edge, the outline;
// no point of the outline lies farther than `distance` from the polygon. As few vertices as the
// outline allows within that distance, found by Douglas-Peucker with the polygon kept outside the
// outline, then checked pixel by pixel against the outline's own polygon and mended where it
// strays.
std::optional<std::vector<QPointF>> simplify(const std::vector<QPointF> &outline, double distance,
                                             const StopCheck &stop = {});

// The pixels a polygon of `vertices` holds by a browser's rule within `clip`.
std::vector<PixelRun> polygonRuns(const std::vector<QPointF> &vertices, const QRect &clip);

// Every pixel whose point, where a browser hit-tests it, lies within `distance` of the edge of
// the pixels of `runs` (rows sorted, runs apart): of one of their squares, each reaching half a
// pixel each way from the pixel's point. Those pixels themselves included, as runs.
std::vector<PixelRun> grown(const std::vector<PixelRun> &runs, double distance);

// The pixels of `runs` that `cover` leaves out, at most `most` of them; both sorted by row, each
// row's runs left to right and apart.
std::vector<QPoint> uncovered(const std::vector<PixelRun> &runs, const std::vector<PixelRun> &cover,
                              std::size_t most);

} // namespace ColourTrace

// One object traced from a pixel: what the fill reached and the region made of it.
struct TracedObject
{
    QPoint seed;
    QRgb seedColour = 0;
    int tolerance = ColourTrace::DefaultTolerance;
    double distance = ColourTrace::DefaultDistance;
    PixelArea area;
    // The simplified outline.
    std::vector<QPointF> vertices;

    // The polygon, or with `boundingRectangle` the rectangle round the area.
    RegionShape shape(bool boundingRectangle) const;
    // Whether a trace from `pixel` of `picture` would reach the same pixels: a pixel of the area
    // of the seed's very colour, at the same tolerance.
    bool reachedFrom(const QImage &picture, QPoint pixel, int tolerance) const;

    // Fills from the seed, traces and simplifies; nothing when stopped or the seed lies outside
    // the picture.
    static std::optional<TracedObject> trace(const QImage &picture, QPoint seed, int tolerance,
                                             double distance,
                                             const ColourTrace::StopCheck &stop = {});
};
