// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

#include <algorithm>

// The rectangle of pixels between two corner pixels, both corners included, whichever of them
// comes first. QRect(a, b).normalized() is no substitute: for corners given right to left or
// bottom to top it moves both edges one pixel inwards.
inline QRect pixelSpan(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}
