// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>

class RegionCell;

// The rules behind what the editor draws while a region is marked: the rubber band's cycling
// pen colour, the grey steps of the blinking outlines and the corner readout. Pure functions,
// so that the editor's widgets only carry them out.
namespace DrawingFeedback {

// One of the 16 colours the rubber band's pen is picked from; index 15 is white.
QColor paletteColor(int index);

// The shared counter after one more band movement: 1, 2, ... 15, then 0 again.
double nextRubberColorCount(double count);
// The palette entry a counter value picks. Taking the whole counter modulo 15 folds 15 onto
// 0, so the band is never white and stays visible on the white paper most pictures have.
int rubberPaletteIndex(double count);

// The blink step after one more tick: 1 to 6, then 0.
std::int16_t nextBlinkStep(std::int16_t step);
// The grey the outlines are drawn in at a blink step: from near-white down to black, which
// steps 6 and 0 both show.
QColor blinkColor(std::int16_t step);

// The readout of the band's two corners, e.g. "(10,20) - (110,80)".
QString cornerReadout(const RegionCell &anchorX, std::int16_t anchorY, float x, float y);
// The readout of a circle being marked, its centre and radius, e.g. "(40,30) r 12".
QString circleReadout(QPoint centre, int radius);
// The readout of a polygon being marked: the segment being drawn, from its last vertex to the
// pointer, and how many vertices are placed, e.g. "(60,40) - (30,50), 3 vertices".
QString polygonReadout(QPoint lastVertex, QPoint pointer, int vertices);
// One picture pixel written as a corner is in the readout, e.g. "(10,20)": where the keyboard's
// crosshair stands before the first corner is placed.
QString pointReadout(QPoint pixel);

// The tag beside a traced outline: how far each colour channel may stray from the seed's,
// e.g. "Tolerance 32".
QString toleranceTag(int tolerance);
// The readout of a traced outline: the tolerance, the pixels the object spans and the polygon's
// vertices, e.g. "Tolerance 32: (10,20) - (109,79), 4 vertices".
QString traceReadout(int tolerance, const QRect &bounds, int vertices);
// The readout while a trace is still being worked out, e.g. "Tolerance 32: tracing...".
QString tracingReadout(int tolerance);

} // namespace DrawingFeedback
