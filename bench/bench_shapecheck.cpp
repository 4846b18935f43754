// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a circle or a polygon of many vertices costs the map check: its pixels row by row, the
// search for a crossing of its outline, and a whole check of a full map around it.

#include "model/MapCheck.h"
#include "model/OutlineCrossing.h"
#include "model/RegionShape.h"
#include "model/modGlobals.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace {

// A ragged closed outline round the picture's middle, as a trace of an object gives: it never
// crosses itself.
QString raggedOutline(int vertices, QSize picture)
{
    QRandomGenerator random(22);
    QStringList numbers;
    for (int i = 0; i < vertices; ++i) {
        const double angle = 2 * M_PI * i / vertices;
        const double reach = 0.35 + 0.02 * random.generateDouble();
        numbers << QString::number(std::lround(picture.width() / 2.0 +
                                               picture.width() * reach * std::cos(angle)))
                << QString::number(std::lround(picture.height() / 2.0 +
                                               picture.height() * reach * std::sin(angle)));
    }
    return numbers.join(QLatin1Char(','));
}

template <typename Work> double bestMilliseconds(Work work)
{
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void measure(QSize picture, int vertices)
{
    const RegionShape polygon =
        *RegionShape::fromCoords(QStringLiteral("poly"), raggedOutline(vertices, picture));
    const QRect whole(QPoint(0, 0), picture);
    std::size_t runCount = 0;
    const double runs = bestMilliseconds([&] { runCount = polygon.runs(whole).size(); });
    bool crossed = false;
    const double crossing =
        bestMilliseconds([&] { crossed = outlineCrossing(polygon.points()).has_value(); });

    // The polygon first, then 99 circles and rectangles over it, each partly covered.
    modGlobals globals;
    RegionTable::Row cells;
    polygon.writeTo(cells);
    cells[RegionTable::Url] = RegionCell::fromText(QStringLiteral("a.htm"));
    cells[RegionTable::Alt] = RegionCell::fromText(QStringLiteral("A"));
    cells[RegionTable::TargetFrame] = RegionCell::fromText(QStringLiteral("_self"));
    globals.Regions.setRow(++globals.RegionCount, cells);
    for (int i = 0; i < 99; ++i) {
        const QPoint at(picture.width() * (i % 10 + 1) / 12, picture.height() * (i / 10 + 1) / 12);
        const int size = picture.width() / 15;
        const RegionShape shape =
            i % 2 ? RegionShape::rectangle(QRect(at, QSize(size, size)))
                  : *RegionShape::fromCoords(
                        QStringLiteral("circle"),
                        QStringLiteral("%1,%2,%3").arg(at.x()).arg(at.y()).arg(size / 2));
        shape.writeTo(cells);
        globals.Regions.setRow(++globals.RegionCount, cells);
    }
    qsizetype problems = 0;
    const double check = bestMilliseconds([&] {
        problems =
            checkMap(globals.Regions, globals.RegionCount, QStringLiteral("m"), picture).size();
    });
    // As the problem list checks again after each change: the shapes worked out once.
    ShapeCheckMemo memo;
    checkMap(globals.Regions, globals.RegionCount, QStringLiteral("m"), picture, {}, {}, &memo);
    const double again = bestMilliseconds([&] {
        checkMap(globals.Regions, globals.RegionCount, QStringLiteral("m"), picture, {}, {}, &memo);
    });
    std::printf("%5dx%-5d  %5d vertices: pixels %8.2f ms (%zu runs)  crossing %6.2f ms (%s)  "
                "check of 100 regions %8.2f ms (%lld problems), again %6.2f ms\n",
                picture.width(), picture.height(), vertices, runs, runCount, crossing,
                crossed ? "crosses" : "none", check, static_cast<long long>(problems), again);
}

} // namespace

int main()
{
    for (const QSize picture : {QSize(800, 600), QSize(10000, 10000)}) {
        for (const int vertices : {1000, 10000})
            measure(picture, vertices);
    }
    return 0;
}
