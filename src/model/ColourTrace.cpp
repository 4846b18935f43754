// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColourTrace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

PixelArea::PixelArea(std::vector<PixelRun> runs)
{
    std::sort(runs.begin(), runs.end(), [](const PixelRun &a, const PixelRun &b) {
        return a.y != b.y ? a.y < b.y : a.left < b.left;
    });
    for (const PixelRun &run : runs) {
        if (run.left > run.right)
            continue;
        if (!m_runs.empty() && m_runs.back().y == run.y && m_runs.back().right + 1 >= run.left)
            m_runs.back().right = std::max(m_runs.back().right, run.right);
        else
            m_runs.push_back(run);
    }
    if (m_runs.empty())
        return;
    int left = m_runs.front().left;
    int right = m_runs.front().right;
    const int top = m_runs.front().y;
    const int bottom = m_runs.back().y;
    for (const PixelRun &run : m_runs) {
        left = std::min(left, run.left);
        right = std::max(right, run.right);
        m_count += run.right - run.left + 1;
    }
    m_rowStart.resize(std::size_t(bottom - top) + 2);
    std::size_t at = 0;
    for (std::size_t row = 0; row < m_rowStart.size(); ++row) {
        while (at < m_runs.size() && m_runs[at].y < top + int(row))
            ++at;
        m_rowStart[row] = at;
    }
    m_bounds = QRect(QPoint(left, top), QPoint(right, bottom));
}

std::span<const PixelRun> PixelArea::row(int y) const
{
    if (m_runs.empty() || y < m_bounds.top() || y > m_bounds.bottom())
        return {};
    const auto at = std::size_t(y - m_bounds.top());
    return std::span<const PixelRun>(m_runs.data() + m_rowStart[at],
                                     m_rowStart[at + 1] - m_rowStart[at]);
}

bool PixelArea::contains(QPoint pixel) const
{
    const std::span<const PixelRun> runs = row(pixel.y());
    const auto after = std::upper_bound(runs.begin(), runs.end(), pixel.x(),
                                        [](int x, const PixelRun &run) { return x < run.left; });
    return after != runs.begin() && std::prev(after)->right >= pixel.x();
}

namespace {

// Which pixels the fill has taken, a bit a pixel, kept only for the rows it has reached.
class TakenPixels
{
public:
    TakenPixels(int width, int height)
        : m_words(std::size_t(width + 63) / 64)
        , m_rows(std::size_t(height))
    {}

    bool taken(int x, int y) const
    {
        const std::uint64_t *row = m_rows[std::size_t(y)].get();
        return row && (row[std::size_t(x) / 64] >> (std::size_t(x) % 64) & 1U);
    }

    void take(int y, int left, int right)
    {
        std::unique_ptr<std::uint64_t[]> &row = m_rows[std::size_t(y)];
        if (!row)
            row = std::make_unique<std::uint64_t[]>(m_words);
        for (int x = left; x <= right;) {
            const std::size_t word = std::size_t(x) / 64;
            const int first = x % 64;
            const int last = std::min(63, first + (right - x));
            const std::uint64_t bits =
                (last == 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (last + 1)) - 1) &
                ~((std::uint64_t(1) << first) - 1);
            row[word] |= bits;
            x += last - first + 1;
        }
    }

private:
    std::size_t m_words;
    std::vector<std::unique_ptr<std::uint64_t[]>> m_rows;
};

class ColourMatch
{
public:
    ColourMatch(QRgb seed, int tolerance)
        : m_red(qRed(seed))
        , m_green(qGreen(seed))
        , m_blue(qBlue(seed))
        , m_alpha(qAlpha(seed))
        , m_tolerance(tolerance)
    {}

    bool operator()(QRgb colour) const
    {
        return std::abs(qRed(colour) - m_red) <= m_tolerance &&
               std::abs(qGreen(colour) - m_green) <= m_tolerance &&
               std::abs(qBlue(colour) - m_blue) <= m_tolerance &&
               std::abs(qAlpha(colour) - m_alpha) <= m_tolerance;
    }

private:
    int m_red;
    int m_green;
    int m_blue;
    int m_alpha;
    int m_tolerance;
};

bool holds32BitPixels(const QImage &picture)
{
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

// Twice the signed area of the triangle a, b, p: positive where p lies right of a->b on the
// screen, which is inside for an outline that runs clockwise.
double cross(QPointF a, QPointF b, QPointF p)
{
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

double distanceSquared(QPointF a, QPointF b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    return dx * dx + dy * dy;
}

constexpr double OutsideReach = 0.49;

// Douglas-Peucker over the closed outline, keeping every chord outside the outline: a chord is
// taken only where no outline point between its ends lies left of it (outside) and none lies
// farther than `distance` inside.
std::optional<std::vector<bool>> keptByChords(const std::vector<QPointF> &points, double distance,
                                              const ColourTrace::StopCheck &stop)
{
    const std::size_t n = points.size();
    std::vector<bool> kept(n, false);
    std::size_t far = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (distanceSquared(points[0], points[i]) > distanceSquared(points[0], points[far]))
            far = i;
    }
    kept[0] = true;
    kept[far] = true;
    // Index n stands for point 0 again, closing the outline.
    std::vector<std::pair<std::size_t, std::size_t>> chords{{0, far}, {far, n}};
    std::size_t looked = 0;
    while (!chords.empty()) {
        const auto [from, to] = chords.back();
        chords.pop_back();
        if (to - from < 2)
            continue;
        const QPointF a = points[from];
        const QPointF b = points[to % n];
        const double length = std::sqrt(distanceSquared(a, b));
        std::size_t worst = 0;
        double worstScore = 0;
        for (std::size_t k = from + 1; k < to; ++k) {
            const QPointF p = points[k];
            double score = 0;
            if (length == 0) {
                // Out along a line one pixel wide and back: the chord would drop the line.
                score = distance + 1 + std::sqrt(distanceSquared(a, p));
            } else {
                const double side = cross(a, b, p) / length;
                // A corner of the outline lies half a pixel from the pixels it goes round: one
                // less than that outside the chord leaves them inside. Any corner farther out is
                // worse than every corner inside.
                score = side < -OutsideReach ? distance + 1 - side : std::abs(side);
            }
            if (score > worstScore) {
                worstScore = score;
                worst = k;
            }
        }
        looked += to - from;
        if (looked > 1 << 16) {
            looked = 0;
            if (stop && stop())
                return std::nullopt;
        }
        if (worst == 0 || worstScore <= distance)
            continue;
        kept[worst] = true;
        chords.emplace_back(from, worst);
        chords.emplace_back(worst, to);
    }
    return kept;
}

std::vector<QPointF> keptPoints(const std::vector<QPointF> &points, const std::vector<bool> &kept)
{
    std::vector<QPointF> polygon;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (kept[i] && (polygon.empty() || polygon.back() != points[i]))
            polygon.push_back(points[i]);
    }
    while (polygon.size() > 1 && polygon.back() == polygon.front())
        polygon.pop_back();
    return polygon;
}

// The outline point nearest to a pixel among those not kept yet.
std::optional<std::size_t> nearestLeftOut(const std::vector<QPointF> &points,
                                          const std::vector<bool> &kept, QPoint pixel)
{
    std::optional<std::size_t> nearest;
    double best = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = distanceSquared(points[i], pixel);
        if (!kept[i] && d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

} // namespace

namespace ColourTrace {

std::optional<PixelArea> fill(const QImage &picture, QPoint seed, int tolerance,
                              const StopCheck &stop)
{
    if (!picture.valid(seed))
        return std::nullopt;
    // Every picture the editor shows holds 32-bit pixels; anything else is read as a copy.
    const QImage converted =
        holds32BitPixels(picture) ? picture : picture.convertToFormat(QImage::Format_ARGB32);
    const int width = converted.width();
    const int height = converted.height();
    const auto line = [&converted](int y) {
        return reinterpret_cast<const QRgb *>(converted.constScanLine(y));
    };
    const ColourMatch matches(line(seed.y())[seed.x()], std::clamp(tolerance, 0, MaxTolerance));

    TakenPixels taken(width, height);
    std::vector<PixelRun> runs;
    std::vector<QPoint> pending{seed};
    constexpr int LookEvery = 1 << 16;
    int sinceLook = 0;
    const auto lookAt = [&](int y, int left, int right) {
        const QRgb *row = line(y);
        bool inside = false;
        for (int x = left; x <= right; ++x) {
            const bool open = !taken.taken(x, y) && matches(row[x]);
            if (open && !inside)
                pending.emplace_back(x, y);
            inside = open;
        }
    };
    while (!pending.empty()) {
        const QPoint from = pending.back();
        pending.pop_back();
        const int y = from.y();
        if (taken.taken(from.x(), y))
            continue;
        const QRgb *row = line(y);
        int left = from.x();
        while (left > 0 && !taken.taken(left - 1, y) && matches(row[left - 1]))
            --left;
        int right = from.x();
        while (right < width - 1 && !taken.taken(right + 1, y) && matches(row[right + 1]))
            ++right;
        taken.take(y, left, right);
        runs.push_back(PixelRun{y, left, right});
        if (y > 0)
            lookAt(y - 1, left, right);
        if (y < height - 1)
            lookAt(y + 1, left, right);
        // A look at the stop every so many pixels, however the rows are cut into runs.
        sinceLook += right - left + 1;
        if (sinceLook > LookEvery) {
            sinceLook = 0;
            if (stop && stop())
                return std::nullopt;
        }
    }
    return PixelArea(std::move(runs));
}

std::vector<QPointF> outline(const PixelArea &area)
{
    if (area.isEmpty())
        return {};
    // The walk goes from corner to corner of the pixels' squares, with the area on its right.
    // Corner (i, j) is the upper left one of pixel (i, j), at (i - 0.5, j - 0.5). Looking ahead
    // along a side, the pixel on the right is outside: turn right, round it; the pixel on the
    // left is inside too: turn left; else on. Turning right whenever the right pixel is outside
    // parts two inside pixels that meet only at a corner, as the fill does.
    enum Heading { East, South, West, North };
    constexpr std::array<QPoint, 4> Step{QPoint(1, 0), QPoint(0, 1), QPoint(-1, 0), QPoint(0, -1)};
    // The pixels ahead on the left and on the right of a corner, by heading.
    constexpr std::array<std::pair<QPoint, QPoint>, 4> Ahead{
        std::pair{QPoint(0, -1), QPoint(0, 0)}, std::pair{QPoint(0, 0), QPoint(-1, 0)},
        std::pair{QPoint(-1, 0), QPoint(-1, -1)}, std::pair{QPoint(-1, -1), QPoint(0, -1)}};
    const QPoint start(area.runs().front().left, area.runs().front().y);
    std::vector<QPointF> corners;
    QPoint at = start;
    int heading = East;
    // The start is passed once only: of the four pixels round it, only the one below right is
    // inside.
    const std::int64_t most = 4 * area.pixelCount() + 4;
    for (std::int64_t steps = 0; steps < most; ++steps) {
        const auto [left, right] = Ahead[std::size_t(heading)];
        int next = heading;
        if (!area.contains(at + right))
            next = (heading + 1) % 4;
        else if (area.contains(at + left))
            next = (heading + 3) % 4;
        if (next != heading || steps == 0)
            corners.emplace_back(at.x() - 0.5, at.y() - 0.5);
        heading = next;
        at += Step[std::size_t(heading)];
        if (at == start && heading == North)
            break;
    }
    return corners;
}

std::vector<PixelRun> polygonRuns(const std::vector<QPointF> &vertices, const QRect &clip)
{
    return RegionShape::polygon(vertices).runs(clip);
}

std::vector<PixelRun> grown(const std::vector<PixelRun> &runs, double distance)
{
    if (runs.empty())
        return {};
    const PixelArea area{std::vector<PixelRun>(runs)};
    // A pixel's point is within the distance of a pixel's square (half a pixel each way from
    // its point) `dy` rows away where it lies within `widening[dy]` columns of it.
    const int reach = int(std::floor(distance + 0.5 + 1e-9));
    std::vector<int> widening(std::size_t(reach) + 1);
    widening[0] = reach;
    for (int dy = 1; dy <= reach; ++dy) {
        const double down = dy - 0.5;
        widening[std::size_t(dy)] = int(
            std::floor(0.5 + std::sqrt(std::max(0.0, distance * distance - down * down)) + 1e-9));
    }
    std::vector<PixelRun> result;
    std::vector<PixelRun> row;
    const QRect bounds = area.bounds();
    for (int y = bounds.top() - reach; y <= bounds.bottom() + reach; ++y) {
        row.clear();
        for (int dy = -reach; dy <= reach; ++dy) {
            const int wide = widening[std::size_t(std::abs(dy))];
            for (const PixelRun &run : area.row(y + dy))
                row.push_back(PixelRun{y, run.left - wide, run.right + wide});
        }
        std::sort(row.begin(), row.end(),
                  [](const PixelRun &a, const PixelRun &b) { return a.left < b.left; });
        for (const PixelRun &run : row) {
            if (!result.empty() && result.back().y == y && result.back().right + 1 >= run.left)
                result.back().right = std::max(result.back().right, run.right);
            else
                result.push_back(run);
        }
    }
    return result;
}

std::vector<QPoint> uncovered(const std::vector<PixelRun> &runs, const std::vector<PixelRun> &cover,
                              std::size_t most)
{
    std::vector<QPoint> left;
    std::size_t c = 0;
    for (const PixelRun &run : runs) {
        while (c < cover.size() &&
               (cover[c].y < run.y || (cover[c].y == run.y && cover[c].right < run.left)))
            ++c;
        int x = run.left;
        for (std::size_t k = c; x <= run.right; ++k) {
            if (k == cover.size() || cover[k].y != run.y || cover[k].left > run.right) {
                for (; x <= run.right && left.size() < most; ++x)
                    left.emplace_back(x, run.y);
                break;
            }
            for (; x < cover[k].left && left.size() < most; ++x)
                left.emplace_back(x, run.y);
            x = std::max(x, cover[k].right + 1);
        }
        if (left.size() >= most)
            break;
    }
    return left;
}

std::optional<std::vector<QPointF>> simplify(const std::vector<QPointF> &outline, double distance,
                                             const StopCheck &stop)
{
    if (outline.size() < 3)
        return outline;
    std::optional<std::vector<bool>> kept = keptByChords(outline, distance, stop);
    if (!kept)
        return std::nullopt;

    QRectF extent;
    for (const QPointF &point : outline)
        extent |= QRectF(point, QSizeF(0.5, 0.5));
    const QRect bounds = extent.toAlignedRect();
    const std::vector<PixelRun> exact = polygonRuns(outline, bounds);
    const std::vector<PixelRun> within = grown(exact, distance);
    const QRect around = bounds.adjusted(-1, -1, 1, 1);
    // The chords lie outside the outline and near it, but the pixels a browser counts in can
    // still differ where the polygon touches itself or a chord passes between whole pixels:
    // each stray pixel gets the outline point nearest it back, until none strays.
    constexpr std::size_t StraysAtOnce = 64;
    constexpr int Rounds = 32;
    for (int round = 0; round < Rounds; ++round) {
        const std::vector<QPointF> polygon = keptPoints(outline, *kept);
        if (polygon.size() < 3)
            break;
        const std::vector<PixelRun> held = polygonRuns(polygon, around);
        std::vector<QPoint> strays = uncovered(exact, held, StraysAtOnce);
        if (strays.size() < StraysAtOnce) {
            const std::vector<QPoint> beyond =
                uncovered(held, within, StraysAtOnce - strays.size());
            strays.insert(strays.end(), beyond.begin(), beyond.end());
        }
        if (strays.empty())
            return polygon;
        if (stop && stop())
            return std::nullopt;
        bool mended = false;
        for (const QPoint &stray : strays) {
            if (const std::optional<std::size_t> nearest = nearestLeftOut(outline, *kept, stray)) {
                (*kept)[*nearest] = true;
                mended = true;
            }
        }
        if (!mended)
            break;
    }
    // The outline itself holds exactly the pixels it is checked against.
    std::vector<bool> every(outline.size(), true);
    return keptPoints(outline, every);
}

} // namespace ColourTrace

RegionShape TracedObject::shape(bool boundingRectangle) const
{
    if (boundingRectangle || vertices.size() < 3)
        return RegionShape::rectangle(area.bounds());
    return RegionShape::polygon(vertices);
}

bool TracedObject::reachedFrom(const QImage &picture, QPoint pixel, int tolerance) const
{
    return tolerance == this->tolerance && picture.valid(pixel) &&
           picture.pixel(pixel) == seedColour && area.contains(pixel);
}

std::optional<TracedObject> TracedObject::trace(const QImage &picture, QPoint seed, int tolerance,
                                                double distance, const ColourTrace::StopCheck &stop)
{
    if (!picture.valid(seed))
        return std::nullopt;
    TracedObject traced;
    traced.seed = seed;
    traced.seedColour = picture.pixel(seed);
    traced.tolerance = tolerance;
    traced.distance = distance;
    std::optional<PixelArea> area = ColourTrace::fill(picture, seed, tolerance, stop);
    if (!area)
        return std::nullopt;
    traced.area = std::move(*area);
    const std::vector<QPointF> outline = ColourTrace::outline(traced.area);
    std::optional<std::vector<QPointF>> vertices = ColourTrace::simplify(outline, distance, stop);
    if (!vertices)
        return std::nullopt;
    traced.vertices = std::move(*vertices);
    return traced;
}
