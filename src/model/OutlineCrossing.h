// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointF>

#include <optional>
#include <vector>

// Where a closed outline through the vertices, in order and back to the first, meets itself
// anywhere but where one edge ends and the next begins: a crossing, or a vertex or edge touching
// another edge. Browsers fill such an outline by the even-odd rule and leave a hole where it
// folds over itself. Nothing for an outline that never meets itself. Edges are only compared
// with those beside them left to right, so that an outline of many thousand vertices stays quick.
std::optional<QPointF> outlineCrossing(const std::vector<QPointF> &vertices);
