// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The random walk's own account of the map: what the user did, and where regions go when the
// user moves, copies or arranges several of them, worked out from what the user sees (the pixels
// a region holds) and not by the editor's code.
#pragma once

#include "model/PixelSpan.h"
#include "model/RegionReshape.h"
#include "model/RegionShape.h"
#include "model/RegionTable.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace walk {

// What the user did, as the user would tell it.
struct Account
{
    struct Region
    {
        QPoint first;
        QPoint second;
        QString url;
        QString target;
        QString alt = {};
        QString title = {};
        // A circle or polygon: its keyword and COORDS, the corners left unused; empty for a
        // rectangle.
        QString shape = {};
        QString coords = {};
        // Pasted from the map of a larger picture, partly or wholly outside this one.
        bool pastedOutside = false;

        bool operator==(const Region &) const = default;
    };

    // The map as it stood before or after a step, and the regions the user had selected.
    struct Snapshot
    {
        QString imagePath;
        QString fileTitle;
        QSize picture;
        QList<Region> regions;
        QList<int> selection;
        int selected = 0;
    };
    struct Step
    {
        Snapshot before;
        Snapshot after;
        // As Undo and Redo name it.
        QString name;
        bool load = false;
    };

    bool armed = false;
    bool anchored = false;
    QPoint anchor;
    // What is being marked, and the centre or vertices placed so far of a circle or polygon.
    RegionShape::Kind kind = RegionShape::Kind::Rectangle;
    std::vector<QPoint> placed;
    QString imagePath;
    QString fileTitle;
    QSize picture; // empty before the first picture
    QList<Region> regions;
    // The selected regions in the order the user picked them, and the one worked on.
    QList<int> selection;
    int selected = 0;
    QList<Step> done;
    QList<Step> undone;
    // What Copy or Cut last put on the clipboard, and the regions any map code there holds.
    QString copied;
    QList<Region> clipboardRegions;
    int limitMessages = 0;
    int regionsMarked = 0;
    int shapesMarked = 0;
    int undos = 0;
    int redos = 0;
    int reshapes = 0;
    int shiftClicks = 0;
    int bands = 0;
    int selectAlls = 0;
    int groupMoves = 0;
    int copies = 0;
    int cuts = 0;
    int pastes = 0;
    int duplicates = 0;
    int groupDeletes = 0;
    int groupEdits = 0;
    int arrangements = 0;
    int copiesLeftOut = 0;

    Snapshot snapshot() const
    {
        return {imagePath, fileTitle, picture, regions, selection, selected};
    }

    // The user changed the map: one more step to undo, none to redo.
    void record(const Snapshot &before, const QString &name, bool load = false)
    {
        done << Step{before, snapshot(), name, load};
        undone.clear();
    }

    // Those of the rows that are regions, each once, in this order; the one worked on is
    // `current` where it is one of them, else the last.
    void select(const QList<int> &rows, int current)
    {
        selection.clear();
        for (const int row : rows) {
            if (row >= 1 && row <= regions.size() && !selection.contains(row))
                selection << row;
        }
        selected = selection.contains(current) ? current
                   : selection.isEmpty()       ? 0
                                               : selection.constLast();
    }
    void selectOnly(int row) { select({row}, row); }

    void restore(const Snapshot &state, bool load)
    {
        imagePath = state.imagePath;
        fileTitle = state.fileTitle;
        picture = state.picture;
        regions = state.regions;
        select(state.selection, state.selected);
        // The picture is shown again, and a pending corner kept within it.
        if (load && anchored && !picture.isEmpty()) {
            const auto within = [this](QPoint point) {
                return QPoint(std::min(point.x(), picture.width() - 1),
                              std::min(point.y(), picture.height() - 1));
            };
            anchor = within(anchor);
            for (QPoint &point : placed)
                point = within(point);
        }
    }

    static QString html(const QString &name, const QString &fileTitle, const QList<Region> &regions)
    {
        const auto quoted = [](QString text) {
            return text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
        };
        QStringList lines{QStringLiteral("<MAP NAME=\"%1\">").arg(quoted(name))};
        for (const Region &r : regions) {
            QString extra;
            if (!r.alt.isEmpty())
                extra += QStringLiteral(" ALT=\"%1\"").arg(quoted(r.alt));
            if (!r.title.isEmpty())
                extra += QStringLiteral(" TITLE=\"%1\"").arg(quoted(r.title));
            const QString shape = r.shape.isEmpty() ? QStringLiteral("RECT") : r.shape.toUpper();
            const QString coords = r.shape.isEmpty() ? QStringLiteral("%1,%2,%3,%4")
                                                           .arg(r.first.x())
                                                           .arg(r.first.y())
                                                           .arg(r.second.x())
                                                           .arg(r.second.y())
                                                     : r.coords;
            lines << QStringLiteral("<AREA SHAPE=\"%1\" COORDS=\"%2\" HREF=\"%3\" TARGET=\"%4\"%5>")
                         .arg(shape, coords, quoted(r.url), quoted(r.target), extra);
        }
        lines << QStringLiteral("<IMG SRC=\"%1\" USEMAP=\"#%2\" BORDER=\"0\">")
                     .arg(quoted(fileTitle), quoted(name));
        lines << QStringLiteral("</MAP>");
        return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
    }
    QString html(const QString &name) const { return html(name, fileTitle, regions); }
};

// The outline a browser hit-tests for a region.
inline RegionShape shapeOf(const Account::Region &region)
{
    if (region.shape.isEmpty())
        return RegionShape::rectangle(pixelSpan(region.first, region.second));
    return *RegionShape::fromCoords(region.shape, region.coords);
}

// Handles are squares of 7 x 7 picture pixels on the corners and the middles of the edges; a
// circle's and a polygon's own, on their centre, rim, vertices (7 x 7) and the middles of their
// edges (5 x 5).
inline bool onHandle(const Account::Region &region, QPoint pixel)
{
    if (!region.shape.isEmpty()) {
        for (const RegionReshape::ShapeHandle &handle :
             RegionReshape::shapeHandles(shapeOf(region))) {
            const int reach = handle.kind == RegionReshape::ShapeHandle::Kind::Edge ? 2 : 3;
            if (std::abs(pixel.x() - handle.pixel.x()) <= reach &&
                std::abs(pixel.y() - handle.pixel.y()) <= reach)
                return true;
        }
        return false;
    }
    const QRect span = pixelSpan(region.first, region.second);
    const int middleX = span.left() + (span.width() - 1) / 2;
    const int middleY = span.top() + (span.height() - 1) / 2;
    const QPoint handles[] = {span.topLeft(),     QPoint(middleX, span.top()),
                              span.topRight(),    QPoint(span.right(), middleY),
                              span.bottomRight(), QPoint(middleX, span.bottom()),
                              span.bottomLeft(),  QPoint(span.left(), middleY)};
    for (const QPoint &handle : handles) {
        if (std::abs(pixel.x() - handle.x()) <= 3 && std::abs(pixel.y() - handle.y()) <= 3)
            return true;
    }
    return false;
}

// The whole numbers of a circle's or polygon's COORDS, as the walk marks and moves them.
inline QList<int> numbersOf(const QString &coords)
{
    QList<int> numbers;
    for (const QString &number : coords.split(QLatin1Char(',')))
        numbers << number.toInt();
    return numbers;
}

inline QString coordsOf(const QList<int> &numbers)
{
    QStringList texts;
    for (const int number : numbers)
        texts << QString::number(number);
    return texts.join(QLatin1Char(','));
}

inline bool isCircle(const Account::Region &region)
{
    return region.shape == QLatin1String("circle");
}

// The pixels a region holds, first to last each way: a rectangle's span; a circle of whole
// numbers holds the pixels as far as its radius from its centre, each way; a polygon of whole
// vertices holds them, as the points on its edges count, and nothing outside them.
inline QRect pixelsOf(const Account::Region &region)
{
    if (region.shape.isEmpty())
        return pixelSpan(region.first, region.second);
    const QList<int> n = numbersOf(region.coords);
    if (isCircle(region))
        return QRect(QPoint(n[0] - n[2], n[1] - n[2]), QPoint(n[0] + n[2], n[1] + n[2]));
    QRect box(QPoint(n[0], n[1]), QPoint(n[0], n[1]));
    for (qsizetype i = 2; i + 1 < n.size(); i += 2)
        box |= QRect(QPoint(n[i], n[i + 1]), QSize(1, 1));
    return box;
}

// The region shifted by whole pixels.
inline Account::Region movedBy(Account::Region region, QPoint offset)
{
    if (region.shape.isEmpty()) {
        region.first += offset;
        region.second += offset;
        return region;
    }
    QList<int> n = numbersOf(region.coords);
    const qsizetype points = isCircle(region) ? 2 : n.size();
    for (qsizetype i = 0; i + 1 < points; i += 2) {
        n[i] += offset.x();
        n[i + 1] += offset.y();
    }
    region.coords = coordsOf(n);
    return region;
}

// How far a region may go along one axis, from its first pixel `low` to its last `high`: not
// out of the picture, nor further out where it reaches past an edge already.
inline std::pair<int, int> roomAlong(int low, int high, int extent)
{
    return {std::min(0, -low), std::max(0, extent - 1 - high)};
}

// The offset regions moved together can take: each way no more than the one the picture holds
// first lets go, so that they keep their places to one another.
inline QPoint groupOffset(const QList<Account::Region> &regions, QPoint wanted, QSize picture)
{
    QPoint offset = wanted;
    for (const Account::Region &region : regions) {
        const QRect pixels = pixelsOf(region);
        const auto [left, right] = roomAlong(pixels.left(), pixels.right(), picture.width());
        const auto [up, down] = roomAlong(pixels.top(), pixels.bottom(), picture.height());
        offset = QPoint(std::clamp(offset.x(), left, right), std::clamp(offset.y(), up, down));
    }
    return offset;
}

// Where a region lies, whichever corner was clicked first.
inline QString placeOf(const Account::Region &region)
{
    if (!region.shape.isEmpty())
        return region.shape + QLatin1Char(' ') + region.coords;
    const QRect span = pixelSpan(region.first, region.second);
    return QStringLiteral("rect %1,%2,%3,%4")
        .arg(span.left())
        .arg(span.top())
        .arg(span.right())
        .arg(span.bottom());
}

// Copies stay where they are unless one would lie exactly over a region of the map: then they
// go on ten pixels down and right at a time, together, as far as the picture lets them; where
// its edge stops them before they find a free place, up and left, up and right, down and left.
inline QList<Account::Region> placedCopies(const QList<Account::Region> &copies,
                                           const QList<Account::Region> &regions, QSize picture)
{
    QSet<QString> taken;
    for (const Account::Region &region : regions)
        taken.insert(placeOf(region));
    const auto hides = [&](QPoint offset) {
        return std::any_of(copies.begin(), copies.end(), [&](const Account::Region &copy) {
            return taken.contains(placeOf(movedBy(copy, offset)));
        });
    };
    if (!hides(QPoint()))
        return copies;
    for (const QPoint way : {QPoint(1, 1), QPoint(-1, -1), QPoint(1, -1), QPoint(-1, 1)}) {
        QPoint offset;
        for (int step = 1; step <= 100; ++step) {
            const QPoint further = groupOffset(copies, way * (10 * step), picture);
            if (further == offset)
                break;
            offset = further;
            if (hides(offset))
                continue;
            QList<Account::Region> placed;
            for (const Account::Region &copy : copies)
                placed << movedBy(copy, offset);
            return placed;
        }
    }
    return copies;
}

// Whether a band, both corner pixels included, holds a pixel of the region.
inline bool touches(const Account::Region &region, const QRect &band)
{
    const QRect pixels = pixelsOf(region) & band;
    if (pixels.isEmpty())
        return false;
    if (region.shape.isEmpty())
        return true;
    if (isCircle(region)) {
        // The band's pixel nearest the centre.
        const QList<int> n = numbersOf(region.coords);
        const int dx = std::clamp(n[0], band.left(), band.right()) - n[0];
        const int dy = std::clamp(n[1], band.top(), band.bottom()) - n[1];
        return dx * dx + dy * dy <= n[2] * n[2];
    }
    const RegionShape shape = shapeOf(region);
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (shape.contains(QPoint(x, y)))
                return true;
        }
    }
    return false;
}

// Rectangles and polygons wholly in the picture, circles centred in it, as the walk marks them.
inline bool fitsIn(const Account::Region &region, QSize picture)
{
    const QRect whole(QPoint(0, 0), picture);
    if (isCircle(region)) {
        const QList<int> n = numbersOf(region.coords);
        return whole.contains(QPoint(n[0], n[1]));
    }
    return whole.contains(pixelsOf(region));
}

// The URL, target, alt text or title of a region.
inline const QString &textOf(const Account::Region &region, int field)
{
    const QString *texts[] = {&region.url, &region.target, &region.alt, &region.title};
    return *texts[field];
}

// The first corner keeps its side of the region, left or right, top or bottom; where both
// corners shared a column or a row, the first takes the left or the top.
inline Account::Region withSpan(Account::Region region, const QRect &span)
{
    const bool firstLeft = region.first.x() <= region.second.x();
    const bool firstTop = region.first.y() <= region.second.y();
    region.first =
        QPoint(firstLeft ? span.left() : span.right(), firstTop ? span.top() : span.bottom());
    region.second =
        QPoint(firstLeft ? span.right() : span.left(), firstTop ? span.bottom() : span.top());
    return region;
}

enum class Arrange {
    Left,
    Centre,
    Right,
    Top,
    Middle,
    Bottom,
    SpreadAcross,
    SpreadDown,
    Width,
    Height,
    Size
};

struct Arrangement
{
    const char *action;
    const char *step;
    Arrange kind;
    int least; // regions selected
};

inline const Arrangement arrangements[] = {
    {"mnuAlignLeft", "Align Left", Arrange::Left, 2},
    {"mnuAlignCentre", "Align Centre", Arrange::Centre, 2},
    {"mnuAlignRight", "Align Right", Arrange::Right, 2},
    {"mnuAlignTop", "Align Top", Arrange::Top, 2},
    {"mnuAlignMiddle", "Align Middle", Arrange::Middle, 2},
    {"mnuAlignBottom", "Align Bottom", Arrange::Bottom, 2},
    {"mnuDistributeHorizontally", "Distribute Horizontally", Arrange::SpreadAcross, 3},
    {"mnuDistributeVertically", "Distribute Vertically", Arrange::SpreadDown, 3},
    {"mnuSameWidth", "Same Width", Arrange::Width, 2},
    {"mnuSameHeight", "Same Height", Arrange::Height, 2},
    {"mnuSameSize", "Same Size", Arrange::Size, 2},
};

// A region's first and last pixel along one axis.
struct Reach
{
    int low = 0;
    int high = 0;
    int length() const { return high - low + 1; }
    bool operator==(const Reach &) const = default;
};

inline Reach reachOf(const Account::Region &region, bool across)
{
    const QRect pixels = pixelsOf(region);
    return across ? Reach{pixels.left(), pixels.right()} : Reach{pixels.top(), pixels.bottom()};
}

inline int extentOf(QSize picture, bool across)
{
    return across ? picture.width() : picture.height();
}

inline QPoint along(bool across, int distance)
{
    return across ? QPoint(distance, 0) : QPoint(0, distance);
}

// Shifted along one axis as far as the picture lets it go.
inline Account::Region shiftedAlong(const Account::Region &region, bool across, int distance,
                                    QSize picture)
{
    const Reach reach = reachOf(region, across);
    const auto [least, most] = roomAlong(reach.low, reach.high, extentOf(picture, across));
    return movedBy(region, along(across, std::clamp(distance, least, most)));
}

// The pixels a region `length` long from its first one takes along an axis: moved back where it
// would pass the picture's far edge, the whole picture (or as far as the region reached already)
// where it is longer.
inline Reach sizedReach(const Reach &reach, int length, int extent)
{
    const Reach room{std::min(0, reach.low), std::max(extent - 1, reach.high)};
    if (length >= room.length())
        return room;
    if (reach.low + length - 1 > room.high)
        return {room.high - length + 1, room.high};
    return {reach.low, reach.low + length - 1};
}

// A region given a size along one axis, or a circle both ways (by its width where both are
// asked); 0 keeps that size.
inline Account::Region sized(const Account::Region &region, int width, int height, QSize picture)
{
    if (region.shape.isEmpty()) {
        const Reach x = width > 0 ? sizedReach(reachOf(region, true), width, picture.width())
                                  : reachOf(region, true);
        const Reach y = height > 0 ? sizedReach(reachOf(region, false), height, picture.height())
                                   : reachOf(region, false);
        return withSpan(region, QRect(QPoint(x.low, y.low), QPoint(x.high, y.high)));
    }
    if (isCircle(region)) {
        // The largest whole radius, 1 at least, whose 2r + 1 pixels are no more than wanted
        // nor than there is room for; then moved back in where it grew past an edge.
        const QList<int> n = numbersOf(region.coords);
        const Reach x = reachOf(region, true);
        const Reach y = reachOf(region, false);
        const Reach roomX{std::min(0, x.low), std::max(picture.width() - 1, x.high)};
        const Reach roomY{std::min(0, y.low), std::max(picture.height() - 1, y.high)};
        const int widest = width > 0 ? std::min(roomX.length(), width) : roomX.length();
        const int highest = width <= 0 ? std::min(roomY.length(), height) : roomY.length();
        const int radius = std::max(1, (std::min(widest, highest) - 1) / 2);
        const auto back = [radius](int centre, const Reach &room) {
            if (centre + radius > room.high)
                return room.high - (centre + radius);
            if (centre - radius < room.low)
                return room.low - (centre - radius);
            return 0;
        };
        Account::Region circle = region;
        circle.coords = coordsOf({n[0] + back(n[0], roomX), n[1] + back(n[1], roomY), radius});
        return pixelsOf(circle) == pixelsOf(region) ? region : circle;
    }
    // A polygon is stretched from its first pixel: its outermost vertices on the first and last
    // pixel wanted, the others in proportion, on the nearest pixel (halves onwards).
    Account::Region polygon = region;
    for (const bool across : {true, false}) {
        const int wanted = across ? width : height;
        const Reach reach = reachOf(polygon, across);
        if (wanted <= 0 || reach.length() == wanted || reach.length() == 1)
            continue;
        const Reach to = sizedReach(reach, wanted, extentOf(picture, across));
        if (to == reach)
            continue;
        QList<int> n = numbersOf(polygon.coords);
        const qint64 span = reach.high - reach.low;
        for (qsizetype i = across ? 0 : 1; i < n.size(); i += 2) {
            const qint64 scaled = qint64(n[i] - reach.low) * (to.high - to.low);
            n[i] = to.low + int((2 * scaled + span) / (2 * span));
        }
        polygon.coords = coordsOf(n);
    }
    return polygon;
}

// The regions, in the order they were selected, lined up, spaced or sized as the user asked.
inline QList<Account::Region> arranged(QList<Account::Region> regions, Arrange kind, QSize picture)
{
    const bool across = kind == Arrange::Left || kind == Arrange::Centre ||
                        kind == Arrange::Right || kind == Arrange::SpreadAcross ||
                        kind == Arrange::Width;
    QList<Reach> reaches;
    for (const Account::Region &region : std::as_const(regions))
        reaches << reachOf(region, across);
    switch (kind) {
    case Arrange::Left:
    case Arrange::Centre:
    case Arrange::Right:
    case Arrange::Top:
    case Arrange::Middle:
    case Arrange::Bottom: {
        Reach all = reaches.front();
        for (const Reach &reach : std::as_const(reaches))
            all = {std::min(all.low, reach.low), std::max(all.high, reach.high)};
        for (qsizetype i = 0; i < regions.size(); ++i) {
            const Reach &reach = reaches.at(i);
            int low = all.low; // Left, Top
            if (kind == Arrange::Centre || kind == Arrange::Middle)
                low = all.low + (all.length() - reach.length()) / 2;
            else if (kind == Arrange::Right || kind == Arrange::Bottom)
                low = all.high - reach.length() + 1;
            regions[i] = shiftedAlong(regions.at(i), across, low - reach.low, picture);
        }
        return regions;
    }
    case Arrange::SpreadAcross:
    case Arrange::SpreadDown: {
        QList<qsizetype> order;
        for (qsizetype i = 0; i < regions.size(); ++i)
            order << i;
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return reaches.at(a).low < reaches.at(b).low;
        });
        int lengths = 0;
        for (const Reach &reach : std::as_const(reaches))
            lengths += reach.length();
        const int gaps = int(regions.size()) - 1;
        const int room =
            reaches.at(order.back()).high - reaches.at(order.front()).low + 1 - lengths;
        // Whole pixels between neighbours, the first gaps one more where they do not divide.
        int gap = room / gaps;
        if (gap * gaps > room)
            --gap;
        const int extra = room - gap * gaps;
        int high = reaches.at(order.front()).high;
        for (int k = 1; k < gaps; ++k) {
            const qsizetype i = order.at(k);
            const int low = high + 1 + gap + (k <= extra ? 1 : 0);
            regions[i] = shiftedAlong(regions.at(i), across, low - reaches.at(i).low, picture);
            high = low + reaches.at(i).length() - 1;
        }
        return regions;
    }
    case Arrange::Width:
    case Arrange::Height:
    case Arrange::Size: {
        const int width = kind != Arrange::Height ? reachOf(regions.front(), true).length() : 0;
        const int height = kind != Arrange::Width ? reachOf(regions.front(), false).length() : 0;
        for (qsizetype i = 1; i < regions.size(); ++i)
            regions[i] = sized(regions.at(i), width, height, picture);
        return regions;
    }
    }
    return regions;
}

} // namespace walk
