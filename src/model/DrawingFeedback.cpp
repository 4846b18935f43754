// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingFeedback.h"

#include "RegionCell.h"

#include <array>

namespace DrawingFeedback {

namespace {

// Only the last entry, white, is never picked by the band; the blink greys have their own table
// below.
constexpr int PaletteSize = 16;
// The band never reaches the last entry, white: see rubberPaletteIndex().
constexpr int RubberCycle = PaletteSize - 1;

constexpr std::array<QRgb, PaletteSize> Palette{
    qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
    qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
};

constexpr int BlinkSteps = 7;
// Step 0 picks no grey of its own and draws black, like step 6. The first step has a faint
// cyan tint.
constexpr std::array<QRgb, BlinkSteps> BlinkColors{
    qRgb(0, 0, 0),       qRgb(240, 255, 255), qRgb(224, 224, 224), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(64, 64, 64),    qRgb(0, 0, 0),
};

} // namespace

QColor paletteColor(int index)
{
    // An index outside 0 to 15, such as -1 or 16, draws black instead of reading past the table.
    if (index < 0 || index >= PaletteSize)
        return QColor(Qt::black);
    return QColor(Palette[std::size_t(index)]);
}

double nextRubberColorCount(double count)
{
    count += 1;
    // A counter of 15 steps to 16, which is past RubberCycle, so it wraps to 0; a fractional 14.5
    // likewise becomes 15.5 and wraps.
    return count > RubberCycle ? 0 : count;
}

int rubberPaletteIndex(double count)
{
    // int() drops any fraction before the modulo, so 15 and 15.9 both pick entry 0. A negative
    // counter gives a negative index, which paletteColor shows as black.
    return int(count) % RubberCycle;
}

std::int16_t nextBlinkStep(std::int16_t step)
{
    const int next = step + 1;
    // Step 6 goes to 7, which equals BlinkSteps, so the cycle restarts at 0.
    return std::int16_t(next == BlinkSteps ? 0 : next);
}

QColor blinkColor(std::int16_t step)
{
    // A step outside 0 to 6 draws black, the same as the two ends of the cycle.
    if (step < 0 || step >= BlinkSteps)
        return QColor(Qt::black);
    return QColor(BlinkColors[std::size_t(step)]);
}

QString cornerReadout(const RegionCell &anchorX, std::int16_t anchorY, float x, float y)
{
    // The anchor corner comes from the cell's own text and a whole-number y; the moving corner
    // comes from the floats through singleToText.
    return QLatin1Char('(') + anchorX.toText() + QLatin1Char(',') + QString::number(anchorY) +
           QLatin1String(") - (") + singleToText(x) + QLatin1Char(',') + singleToText(y) +
           QLatin1Char(')');
}

QString circleReadout(QPoint centre, int radius)
{
    return pointReadout(centre) + QLatin1String(" r ") + QString::number(radius);
}

QString polygonReadout(QPoint lastVertex, QPoint pointer, int vertices)
{
    // Only exactly one vertex takes the singular, so 0 reads "0 vertices".
    return pointReadout(lastVertex) + QLatin1String(" - ") + pointReadout(pointer) +
           QLatin1String(", ") + QString::number(vertices) +
           (vertices == 1 ? QLatin1String(" vertex") : QLatin1String(" vertices"));
}

QString pointReadout(QPoint pixel)
{
    return QLatin1Char('(') + QString::number(pixel.x()) + QLatin1Char(',') +
           QString::number(pixel.y()) + QLatin1Char(')');
}

QString toleranceTag(int tolerance)
{
    return QLatin1String("Tolerance ") + QString::number(tolerance);
}

QString traceReadout(int tolerance, const QRect &bounds, int vertices)
{
    // bottomRight() is the last pixel inside the rectangle, one less than left plus width. Unlike
    // polygonReadout, this always writes "vertices".
    return toleranceTag(tolerance) + QLatin1String(": ") + pointReadout(bounds.topLeft()) +
           QLatin1String(" - ") + pointReadout(bounds.bottomRight()) + QLatin1String(", ") +
           QString::number(vertices) + QLatin1String(" vertices");
}

QString tracingReadout(int tolerance)
{
    return toleranceTag(tolerance) + QLatin1String(": tracing...");
}

} // namespace DrawingFeedback
