// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColourTrace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

PixelArea::PixelArea(std::vector<PixelRun> runs)
{
    const auto before = [](const PixelRun &a, const PixelRun &b) {
        return a.y != b.y ? a.y < b.y : a.left < b.left;
    };
    if (!std::is_sorted(runs.begin(), runs.end(), before))
        std::sort(runs.begin(), runs.end(), before);
    // Joined in place: a fill of a grainy picture hands over millions of runs.
    std::size_t kept = 0;
    for (const PixelRun &run : runs) {
        if (run.left > run.right)
            continue;
        if (kept > 0 && runs[kept - 1].y == run.y && runs[kept - 1].right + 1 >= run.left)
            runs[kept - 1].right = std::max(runs[kept - 1].right, run.right);
        else
            runs[kept++] = run;
    }
    runs.resize(kept);
    m_runs = std::move(runs);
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

    const std::uint64_t *row(int y) const { return m_rows[std::size_t(y)].get(); }
    static bool takenIn(const std::uint64_t *row, int x)
    {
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

    // The taken pixels as runs, row by row from the top, each row's left to right.
    std::vector<PixelRun> runs() const
    {
        std::vector<PixelRun> found;
        std::size_t count = 0;
        for (std::size_t y = 0; y < m_rows.size(); ++y) {
            const std::uint64_t *row = m_rows[y].get();
            if (!row)
                continue;
            std::uint64_t carry = 0;
            for (std::size_t w = 0; w < m_words; ++w) {
                // A run starts where a taken bit follows an untaken one.
                count += std::size_t(std::popcount(row[w] & ~(row[w] << 1 | carry)));
                carry = row[w] >> 63;
            }
        }
        found.reserve(count);
        for (std::size_t y = 0; y < m_rows.size(); ++y) {
            const std::uint64_t *row = m_rows[y].get();
            if (!row)
                continue;
            int start = -1;
            for (std::size_t w = 0; w < m_words; ++w) {
                std::uint64_t word = row[w];
                const int base = int(w * 64);
                // Walk the edges in this word: where taken bits begin and end.
                int at = 0;
                while (at < 64) {
                    if (start < 0) {
                        const std::uint64_t rest = word >> at;
                        if (rest == 0)
                            break;
                        at += std::countr_zero(rest);
                        start = base + at;
                    } else {
                        const std::uint64_t rest = ~word >> at;
                        if (rest == 0)
                            break;
                        at += std::countr_zero(rest);
                        found.push_back(PixelRun{int(y), start, base + at - 1});
                        start = -1;
                    }
                }
            }
            if (start >= 0)
                found.push_back(PixelRun{int(y), start, int(m_words * 64) - 1});
        }
        return found;
    }

private:
    std::size_t m_words;
    std::vector<std::unique_ptr<std::uint64_t[]>> m_rows;
};

class ColourMatch
{
public:
    ColourMatch(QRgb seed, int tolerance)
        : m_seed(seed)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            const int channel = int(seed >> shift & 0xFF);
            for (int v = 0; v < 256; ++v)
                m_within[std::size_t(shift / 8)][std::size_t(v)] =
                    std::abs(v - channel) <= tolerance;
        }
    }

    bool operator()(QRgb colour) const
    {
        return colour == m_seed ||
               (m_within[0][colour & 0xFF] & m_within[1][colour >> 8 & 0xFF] &
                m_within[2][colour >> 16 & 0xFF] & m_within[3][colour >> 24]) != 0;
    }

private:
    QRgb m_seed;
    std::array<std::array<std::uint8_t, 256>, 4> m_within{};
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
// How far either side of the outline, as shares of the distance, the polygons to be pushed out
// may stray, and the least distance they are tried for: straying, pushing and rounding stay
// within the distance.
constexpr std::array<double, 3> EitherSide{0.6, 0.7, 0.8};
constexpr double ShortestPush = 0.75;
// Pushed-out vertices are rounded to eighths of a pixel: numbers that a float and a browser's
// layout units (sixty-fourths) both hold exactly, so that a browser tests the very polygon the
// map check does; a tenth would be moved to the sixty-fourth below it. Rounding moves a vertex
// this far at most.
constexpr double Eighths = 8;
constexpr double Rounding = 0.089;
// Where two pushed-out sides would meet farther out than this many times the push, at a sharp
// point, the point is cut off instead.
constexpr double LongestMitre = 2;

// The polygon, whose inside is on its right on the screen, with every side moved `push` outwards
// and the corners where the moved sides meet.
std::vector<QPointF> pushedOut(const std::vector<QPointF> &polygon, double push)
{
    const std::size_t n = polygon.size();
    std::vector<QPointF> pushed;
    if (n < 3)
        return pushed;
    const auto outward = [&](std::size_t i) {
        const QPointF side = polygon[(i + 1) % n] - polygon[i];
        const double length = std::hypot(side.x(), side.y());
        return length == 0 ? QPointF() : QPointF(side.y(), -side.x()) * (push / length);
    };
    const auto rounded = [](QPointF p) {
        return QPointF(std::round(p.x() * Eighths) / Eighths,
                       std::round(p.y() * Eighths) / Eighths);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t before = (i + n - 1) % n;
        const QPointF a = polygon[before];
        const QPointF corner = polygon[i];
        const QPointF b = polygon[(i + 1) % n];
        const QPointF in = outward(before);
        const QPointF out = outward(i);
        const QPointF d1 = corner - a;
        const QPointF d2 = b - corner;
        const double turn = d1.x() * d2.y() - d1.y() * d2.x();
        // Where the moved sides meet: corner + in + t * d1 on the first.
        const QPointF gap = out - in;
        const double t = turn == 0 ? 0 : (gap.x() * d2.y() - gap.y() * d2.x()) / turn;
        const QPointF meet = corner + in + d1 * t;
        const QPointF mitre = meet - corner;
        if (turn != 0 && std::hypot(mitre.x(), mitre.y()) <= LongestMitre * push) {
            pushed.push_back(rounded(meet));
        } else {
            pushed.push_back(rounded(corner + in));
            pushed.push_back(rounded(corner + out));
        }
    }
    std::vector<QPointF> apart;
    for (const QPointF &p : pushed) {
        if (apart.empty() || apart.back() != p)
            apart.push_back(p);
    }
    while (apart.size() > 1 && apart.back() == apart.front())
        apart.pop_back();
    return apart;
}

// Douglas-Peucker over the closed outline: a chord is taken where no outline point between its
// ends lies farther than `distance` from it, and with `outside` only where none lies outside it
// either (left of it), but for less than half a pixel.
std::optional<std::vector<bool>> keptByChords(const std::vector<QPointF> &points, double distance,
                                              bool outside, const ColourTrace::StopCheck &stop)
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
                score = outside && side < -OutsideReach ? distance + 1 - side : std::abs(side);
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
    // Spans of a row whose pixels all matched when found; some may be taken since.
    std::vector<PixelRun> pending{PixelRun{seed.y(), seed.x(), seed.x()}};
    constexpr int LookEvery = 1 << 16;
    int sinceLook = 0;
    const auto lookAt = [&](int y, int left, int right) {
        const QRgb *row = line(y);
        const std::uint64_t *bits = taken.row(y);
        int openFrom = -1;
        for (int x = left; x <= right; ++x) {
            bool open = false;
            if (bits) {
                const std::uint64_t word = bits[std::size_t(x) / 64];
                if (word == ~std::uint64_t(0)) {
                    if (openFrom >= 0)
                        pending.push_back(PixelRun{y, openFrom, x - 1});
                    openFrom = -1;
                    x |= 63;
                    continue;
                }
                open = !(word >> (std::size_t(x) % 64) & 1U) && matches(row[x]);
            } else {
                open = matches(row[x]);
            }
            if (open && openFrom < 0)
                openFrom = x;
            else if (!open && openFrom >= 0) {
                pending.push_back(PixelRun{y, openFrom, x - 1});
                openFrom = -1;
            }
        }
        if (openFrom >= 0)
            pending.push_back(PixelRun{y, openFrom, right});
    };
    while (!pending.empty()) {
        const PixelRun span = pending.back();
        pending.pop_back();
        const int y = span.y;
        const QRgb *row = line(y);
        for (int x = span.left; x <= span.right; ++x) {
            const std::uint64_t *bits = taken.row(y);
            if (TakenPixels::takenIn(bits, x))
                continue;
            int left = x;
            while (left > 0 && !TakenPixels::takenIn(bits, left - 1) && matches(row[left - 1]))
                --left;
            int right = span.right;
            if (bits) {
                // The first taken pixel after x within the span, a word at a time.
                for (int at = x + 1; at <= span.right;) {
                    const std::uint64_t word = bits[std::size_t(at) / 64] >> (std::size_t(at) % 64);
                    if (word != 0) {
                        right = std::min(span.right, at + std::countr_zero(word) - 1);
                        break;
                    }
                    at = (at | 63) + 1;
                }
            }
            if (right == span.right) {
                while (right < width - 1 && !TakenPixels::takenIn(bits, right + 1) &&
                       matches(row[right + 1]))
                    ++right;
            }
            taken.take(y, left, right);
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
            x = right;
        }
    }
    return PixelArea(taken.runs());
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
    QRectF extent;
    for (const QPointF &point : outline)
        extent |= QRectF(point, QSizeF(0.5, 0.5));
    const QRect bounds = extent.toAlignedRect();
    const std::vector<PixelRun> exact = polygonRuns(outline, bounds);
    const std::vector<PixelRun> within = grown(exact, distance);
    const int reach = int(std::ceil(distance)) + 1;
    const QRect around = bounds.adjusted(-reach, -reach, reach, reach);
    // The polygon made of the kept points, mended where it strays: each pixel of the area it
    // leaves out, or beyond the distance it takes in, gets the point nearest it back, until
    // none strays. Nothing where that takes too many rounds; empty when stopped.
    constexpr std::size_t StraysAtOnce = 64;
    constexpr int Rounds = 24;
    bool stopped = false;
    const auto mended = [&](const std::vector<QPointF> &points, std::vector<bool> &kept,
                            const std::function<std::vector<QPointF>(std::vector<QPointF>)> &made)
        -> std::optional<std::vector<QPointF>> {
        for (int round = 0; round < Rounds; ++round) {
            const std::vector<QPointF> polygon = made(keptPoints(points, kept));
            if (polygon.size() < 3)
                return std::nullopt;
            const std::vector<PixelRun> held = polygonRuns(polygon, around);
            std::vector<QPoint> strays = uncovered(exact, held, StraysAtOnce);
            if (strays.size() < StraysAtOnce) {
                const std::vector<QPoint> beyond =
                    uncovered(held, within, StraysAtOnce - strays.size());
                strays.insert(strays.end(), beyond.begin(), beyond.end());
            }
            if (strays.empty())
                return polygon;
            if (stop && stop()) {
                stopped = true;
                return std::nullopt;
            }
            bool more = false;
            for (const QPoint &stray : strays) {
                if (const std::optional<std::size_t> nearest =
                        nearestLeftOut(points, kept, stray)) {
                    kept[*nearest] = true;
                    more = true;
                }
            }
            if (!more)
                return std::nullopt;
        }
        return std::nullopt;
    };

    // The ways to simplify, each a choice of points to keep and how the polygon is made of
    // them.
    struct Candidate
    {
        const std::vector<QPointF> *points;
        std::vector<bool> kept;
        std::optional<double> push;
        std::size_t count() const
        {
            return std::size_t(std::count(kept.begin(), kept.end(), true));
        }
    };
    std::vector<Candidate> candidates;
    // Vertices on the outline, with chords outside it: close where the outline bulges in, but
    // only a pixel's worth of stairs keeps them close where it bulges out, as round things do.
    std::optional<std::vector<bool>> kept = keptByChords(outline, distance, true, stop);
    if (!kept)
        return std::nullopt;
    candidates.push_back({&outline, std::move(*kept), std::nullopt});
    // Simplified to within part of the distance either side and pushed out by the rest, the
    // polygon clears a round outline with far fewer vertices. It follows the middles of the
    // outline's sides a pixel long, where the stairs of a slanted side are half as high as at
    // the corners.
    std::vector<QPointF> middles;
    if (distance >= ShortestPush) {
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const QPointF from = outline[i];
            const QPointF to = outline[(i + 1) % outline.size()];
            const QPointF side = to - from;
            const int steps = int(std::lround(std::abs(side.x()) + std::abs(side.y())));
            for (int k = 0; k < steps; ++k)
                middles.push_back(from + side * ((k + 0.5) / steps));
        }
        for (const double share : EitherSide) {
            std::optional<std::vector<bool>> either =
                keptByChords(middles, share * distance, false, stop);
            if (!either)
                return std::nullopt;
            candidates.push_back(
                {&middles, std::move(*either), distance - share * distance - Rounding});
        }
    }
    // Mending only adds vertices, and pushing out hardly ever takes one away: a candidate that
    // starts with more than the best so far is not worth mending and checking pixel by pixel,
    // which is most of the work. Of polygons with as many vertices the earlier way's is taken,
    // on the outline's own corners where it can be.
    std::vector<std::size_t> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&candidates](std::size_t a, std::size_t b) {
        return candidates[a].count() < candidates[b].count();
    });
    std::optional<std::vector<QPointF>> best;
    std::size_t bestWay = 0;
    const auto beats = [&](std::size_t vertices, std::size_t way) {
        return !best || vertices < best->size() || (vertices == best->size() && way < bestWay);
    };
    for (const std::size_t way : order) {
        Candidate &candidate = candidates[way];
        if (!beats(candidate.count(), way))
            continue;
        std::optional<std::vector<QPointF>> polygon =
            mended(*candidate.points, candidate.kept,
                   [push = candidate.push](std::vector<QPointF> polygon) {
                       return push ? pushedOut(polygon, *push) : polygon;
                   });
        if (polygon && beats(polygon->size(), way)) {
            best = std::move(polygon);
            bestWay = way;
        }
    }
    if (stopped)
        return std::nullopt;
    if (best)
        return best;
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
