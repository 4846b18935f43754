// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the cost of one pointer move, repaint included, while a polygon of 1,000 vertices is
// marked (its rubber segment moves) and while one is stored and shown under a rectangle's band,
// next to the rectangle's band alone and a circle's band, on a small and on a very large
// picture, at 100 % and 800 %; and what storing the polygon costs, its first paint included.

#include "BenchEditor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include <cstdio>

namespace {

constexpr int Rounds = 9;
constexpr int MovesPerRound = 200;
constexpr int Vertices = 1000;
const QColor Pen(255, 0, 0);

// A star of 1,000 vertices over the middle of the picture, its points alternately near and far.
std::vector<QPoint> starVertices(QSize picture)
{
    std::vector<QPoint> vertices;
    const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
    const double far = 0.45 * std::min(picture.width(), picture.height());
    for (int i = 0; i < Vertices; ++i) {
        const double angle = 2 * std::numbers::pi * i / Vertices;
        const double radius = i % 2 ? far : 0.8 * far;
        vertices.emplace_back(int(centre.x() + radius * std::cos(angle)),
                              int(centre.y() + radius * std::sin(angle)));
    }
    return vertices;
}

RegionShape starPolygon(QSize picture)
{
    QStringList numbers;
    for (const QPoint &vertex : starVertices(picture))
        numbers << QString::number(vertex.x()) << QString::number(vertex.y());
    return *RegionShape::fromCoords(QStringLiteral("poly"), numbers.join(QLatin1Char(',')));
}

// Moves the pointer about a picture pixel in sight, one picture pixel at a time, letting the
// window repaint after each move as the event loop does.
MoveCost pointerMoves(QPoint around, const std::function<void(QPoint)> &move)
{
    return timedMoves(Rounds, MovesPerRound, [&](int i) { move(around + QPoint(i % 7, i % 5)); });
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEditor::chooseOffscreenUnlessSet();
    QApplication app(argc, argv);

    std::printf("Shapes: cost of one pointer move, repaint included (median of %d rounds of %d "
                "moves; platform %s)\n",
                Rounds, MovesPerRound, qPrintable(QGuiApplication::platformName()));
    for (const QSize pictureSize : {QSize(800, 600), QSize(10000, 10000)}) {
        for (const Zoom zoom : {Zoom::actualSize(), Zoom(8, 1)}) {
            BenchEditor editor;
            editor.window.viewport()->showPicture(benchPicture(pictureSize));
            editor.window.viewport()->setZoom(zoom, QPoint(0, 0));
            BenchEditor::settle(200);
            PictureSurface *surface = editor.surface();
            // The pointer stays in sight, in the upper left part of the window.
            const int inSight = std::max(1, int(60 / zoom.factor()));
            const QPoint anchor(inSight, inSight);
            const QPoint far = anchor + QPoint(inSight, inSight) * 3;
            const std::vector<QPoint> vertices = starVertices(pictureSize);
            const auto print = [&](const char *what, const MoveCost &cost) {
                std::printf("  picture %5d x %-5d  zoom %5s  %-44s %8.1f us wall %8.1f us CPU\n",
                            pictureSize.width(), pictureSize.height(),
                            qPrintable(zoom.percentText()), what, cost.medianWallMicroseconds,
                            cost.cpuMicroseconds);
            };

            print("rectangle band",
                  pointerMoves(far, [&](QPoint p) { surface->setBand(anchor, p, Pen); }));
            surface->clearBand();

            print(
                "circle band", pointerMoves(far, [&](QPoint p) {
                    const QPoint d = p - anchor;
                    const double radius = std::hypot(d.x(), d.y());
                    surface->setShapeBand(
                        *RegionShape::fromCoords(
                            QStringLiteral("circle"),
                            QStringLiteral("%1,%2,%3").arg(anchor.x()).arg(anchor.y()).arg(radius)),
                        Pen);
                }));
            surface->clearBand();

            print("polygon band of 1,000 vertices, rubber segment",
                  pointerMoves(far, [&](QPoint p) { surface->setPolylineBand(vertices, p, Pen); }));
            surface->clearBand();

            // Its frame is worked out once, when the map changes.
            const RegionShape star = starPolygon(pictureSize);
            QElapsedTimer storing;
            storing.start();
            surface->setOutlines(QList<RegionShape>{star});
            QCoreApplication::processEvents();
            std::printf("  picture %5d x %-5d  zoom %5s  %-44s %8.1f ms wall\n",
                        pictureSize.width(), pictureSize.height(), qPrintable(zoom.percentText()),
                        "storing a 1,000-vertex polygon, painted", storing.nsecsElapsed() / 1e6);
            print("rectangle band over a stored 1,000-vertex polygon",
                  pointerMoves(far, [&](QPoint p) { surface->setBand(anchor, p, Pen); }));
            surface->clearBand();
            print("polygon band over a stored 1,000-vertex polygon",
                  pointerMoves(far, [&](QPoint p) { surface->setPolylineBand(vertices, p, Pen); }));
            surface->clearBand();
            surface->setOutlines(QList<RegionShape>{});
        }
    }
    return 0;
}
