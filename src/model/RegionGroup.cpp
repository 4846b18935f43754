// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionGroup.h"

#include "RegionReshape.h"

#include <QSet>

#include <cstdlib>

namespace RegionGroup {

namespace {

// A rectangle is measured by the span of its clicked corners; any other shape by its bounds.
QRect spanOf(const RegionOutline &outline)
{
    if (const auto *corners = std::get_if<ClickedCorners>(&outline))
        return corners->span();
    return std::get<RegionShape>(outline).bounds();
}

// Of two offsets along an axis, the one nearer nothing.
int lesser(int a, int b)
{
    // On equal sizes the second wins: lesser(3, -3) gives -3.
    return std::abs(a) < std::abs(b) ? a : b;
}

// Where an outline stands, to tell two at the same place apart from two that differ.
QString placeOf(const RegionOutline &outline)
{
    // A rectangle is named by its span, not its click order, so two rectangles clicked from
    // opposite corners over the same pixels count as one place.
    if (const auto *corners = std::get_if<ClickedCorners>(&outline)) {
        const QRect span = corners->span();
        return QStringLiteral("rect %1,%2,%3,%4")
            .arg(span.left())
            .arg(span.top())
            .arg(span.right())
            .arg(span.bottom());
    }
    const RegionShape &shape = std::get<RegionShape>(outline);
    return shape.keyword() + QLatin1Char(' ') + shape.coordsText();
}

} // namespace

RegionOutline moved(const RegionOutline &outline, QPoint offset, QSize picture)
{
    if (const auto *corners = std::get_if<ClickedCorners>(&outline))
        return RegionReshape::moved(*corners, offset, picture);
    return RegionReshape::moved(std::get<RegionShape>(outline), offset, picture);
}

// The group moves as one, by the least any member can move. Each outline is moved by the full
// wanted offset, and each axis is cut down to what that outline actually moved: wanted (10, 10),
// one region held at the edge to (4, 10), gives (4, 10).
QPoint heldOffset(const QList<RegionOutline> &outlines, QPoint offset, QSize picture)
{
    QPoint held = offset;
    for (const RegionOutline &outline : outlines) {
        const QRect before = spanOf(outline);
        const QRect after = spanOf(moved(outline, offset, picture));
        // An outline that covers no pixel, before or after the move, holds nothing back.
        if (before.isEmpty() || after.isEmpty())
            continue;
        const QPoint taken = after.topLeft() - before.topLeft();
        held = QPoint(lesser(held.x(), taken.x()), lesser(held.y(), taken.y()));
    }
    return held;
}

QList<RegionTable::Row> placedCopies(const QList<RegionTable::Row> &copies,
                                     const QList<RegionOutline> &regions, QSize picture)
{
    QList<RegionOutline> outlines;
    for (const RegionTable::Row &copy : copies)
        outlines.append(MapDocument::outlineOf(copy));
    QSet<QString> taken;
    for (const RegionOutline &region : regions)
        taken.insert(placeOf(region));
    // True when any copy, shifted by `offset`, would stand exactly where an existing region
    // stands. With no offset, each copy is compared as given.
    const auto hidesOne = [&](QPoint offset) {
        for (const RegionOutline &outline : outlines) {
            if (taken.contains(
                    placeOf(offset.isNull() ? outline : moved(outline, offset, picture))))
                return true;
        }
        return false;
    };
    QList<RegionTable::Row> placed = copies;
    if (!hidesOne(QPoint()))
        return placed;
    // Step by step down and right, or where the picture's edge holds them back, another way.
    constexpr int MostSteps = 100;
    for (const QPoint direction : {QPoint(1, 1), QPoint(-1, -1), QPoint(1, -1), QPoint(-1, 1)}) {
        QPoint offset;
        for (int step = 1; step <= MostSteps; ++step) {
            const QPoint next = heldOffset(outlines, direction * (step * CopyStep), picture);
            // The picture's edge has stopped this direction, so the next one is tried.
            if (next == offset)
                break;
            offset = next;
            if (hidesOne(offset))
                continue;
            // `outlines` was built from `copies` in the same order, so index i pairs each row with
            // its own outline.
            for (qsizetype i = 0; i < placed.size(); ++i)
                MapDocument::writeOutline(placed[i], moved(outlines.at(i), offset, picture));
            return placed;
        }
    }
    // Every place is taken: where they are.
    return placed;
}

} // namespace RegionGroup
