// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MapDocument.h"

#include <QList>
#include <QPoint>
#include <QSize>

// Several regions moved as one, and copies of regions placed for pasting.
namespace RegionGroup {

// The offset the outlines can all take together: on each axis the least any of them can take
// without leaving the picture as a single region's move is held, so that the group keeps its
// shape.
QPoint heldOffset(const QList<RegionOutline> &outlines, QPoint offset, QSize picture);

// The outline moved by an offset as a single region is moved.
RegionOutline moved(const RegionOutline &outline, QPoint offset, QSize picture);

// How far copies are moved on from where a region already stands.
inline constexpr int CopyStep = 10;

// Copies of regions to add to a map: where they are, or where none of them would lie exactly
// over a region the map holds (moved down and right by CopyStep as many times as that takes,
// held within the picture as a group), so that a copy never hides what it copies.
QList<RegionTable::Row> placedCopies(const QList<RegionTable::Row> &copies,
                                     const QList<RegionOutline> &regions, QSize picture);

} // namespace RegionGroup
