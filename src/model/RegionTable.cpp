// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionTable.h"

#include <algorithm>
#include <cmath>

QRect RegionTable::corners(int row) const
{
    const auto at = [&](Column column) {
        return int(std::lround((*this)(row, column).toSingle()));
    };
    const int x1 = at(X1), y1 = at(Y1), x2 = at(X2), y2 = at(Y2);
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                 QPoint(std::max(x1, x2), std::max(y1, y2)));
}
