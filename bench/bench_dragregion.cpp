// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the cost of one mouse move while a region is dragged, repaint included, on a small and
// on a very large picture, for a small and a large region, and while one vertex of a polygon of
// 1,000 vertices is dragged.

#include "BenchEditor.h"

#include <QMouseEvent>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <cstdio>

namespace {

constexpr QPoint Corner{30, 30};
constexpr QPoint Grab = Corner + QPoint(20, 20);
constexpr int Rounds = 11;
constexpr int MovesPerRound = 400;
constexpr int Vertices = 1000;
// A vertex's move works out the polygon's frame again, which costs far more than a rectangle's:
// fewer moves give as steady a figure.
constexpr int VertexRounds = 5;
constexpr int VertexMovesPerRound = 40;

void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    const QPointF local(at);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The editor with a picture and one region from Corner of the given size, selected and
// grabbed inside with the left button.
std::unique_ptr<BenchEditor> grabbedRegion(QSize pictureSize, QSize region)
{
    auto editor = std::make_unique<BenchEditor>();
    editor->window.viewport()->showPicture(benchPicture(pictureSize));
    BenchEditor::settle(200);
    modGlobals &globals = editor->globals;
    const int row = ++globals.RegionCount;
    globals.Regions(row, RegionTable::X1) = RegionCell::fromSingle(float(Corner.x()));
    globals.Regions(row, RegionTable::Y1) = RegionCell::fromInt16(std::int16_t(Corner.y()));
    globals.Regions(row, RegionTable::X2) =
        RegionCell::fromSingle(float(Corner.x() + region.width() - 1));
    globals.Regions(row, RegionTable::Y2) =
        RegionCell::fromSingle(float(Corner.y() + region.height() - 1));
    editor->window.document().recordMarkedRegion(row);
    editor->window.document().selectRegion(row);
    BenchEditor::settle(50);
    sendMouse(editor->surface(), QEvent::MouseButtonPress, Grab, Qt::LeftButton, Qt::LeftButton);
    return editor;
}

// The editor with a picture and the star, selected, its vertex 0 grabbed with the left button.
std::unique_ptr<BenchEditor> grabbedVertex(QSize pictureSize, QPoint &grab)
{
    auto editor = std::make_unique<BenchEditor>();
    editor->window.viewport()->showPicture(benchPicture(pictureSize));
    BenchEditor::settle(200);
    modGlobals &globals = editor->globals;
    const int row = ++globals.RegionCount;
    const auto [coords, first] = starCoords(Vertices);
    globals.Regions(row, RegionTable::Shape) = RegionCell::fromText(QStringLiteral("poly"));
    globals.Regions(row, RegionTable::Coords) = RegionCell::fromText(coords);
    editor->window.document().recordMarkedRegion(row);
    editor->window.document().selectRegion(row);
    BenchEditor::settle(50);
    grab = first;
    sendMouse(editor->surface(), QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    return editor;
}

// Moves the mouse a few pixels this way and that with the button held, letting the window
// repaint after each move as the event loop does. Microseconds a move, wall and CPU.
std::pair<double, double> dragRound(PictureSurface *surface, QPoint grab = Grab,
                                    int moves = MovesPerRound)
{
    const double cpuBefore = cpuMilliseconds();
    QElapsedTimer wall;
    wall.start();
    for (int move = 0; move < moves; ++move) {
        const QPoint mouse = grab + QPoint(1 + move % 7, 1 + move % 5);
        sendMouse(surface, QEvent::MouseMove, mouse, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    return {wall.nsecsElapsed() / 1000.0 / moves, (cpuMilliseconds() - cpuBefore) * 1000.0 / moves};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEditor::chooseOffscreenUnlessSet();
    QApplication app(argc, argv);

    std::printf("Region drag: cost of one mouse move, repaint included (median of %d rounds of "
                "%d moves; platform %s)\n",
                Rounds, MovesPerRound, qPrintable(QGuiApplication::platformName()));
    const std::array<QSize, 2> pictures{QSize(800, 600), QSize(10000, 10000)};
    // A small region, and one nearly as large as the small picture and the window allow; the
    // same two on both pictures.
    for (const QSize region : {QSize(100, 80), QSize(700, 520)}) {
        std::array<std::unique_ptr<BenchEditor>, 2> editors;
        for (std::size_t i = 0; i < pictures.size(); ++i)
            editors[i] = grabbedRegion(pictures[i], region);
        // The rounds on the two pictures take turns, so that other work on the machine weighs
        // on both alike.
        std::array<std::vector<double>, 2> wall;
        std::array<std::vector<double>, 2> cpu;
        for (int round = 0; round < Rounds; ++round) {
            for (std::size_t i = 0; i < pictures.size(); ++i) {
                const auto [wallUs, cpuUs] = dragRound(editors[i]->surface());
                wall[i].push_back(wallUs);
                cpu[i].push_back(cpuUs);
            }
        }
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            std::printf("  picture %5d x %-5d  region %3d x %-3d  %6.1f us wall  %6.1f us CPU\n",
                        pictures[i].width(), pictures[i].height(), region.width(), region.height(),
                        median(wall[i]), median(cpu[i]));
            // Released where it was grabbed: the map is left as it was.
            sendMouse(editors[i]->surface(), QEvent::MouseButtonRelease, Grab, Qt::LeftButton,
                      Qt::NoButton);
        }
    }
    // One vertex of the star dragged: the same star on both pictures.
    {
        std::array<std::unique_ptr<BenchEditor>, 2> editors;
        std::array<QPoint, 2> grabs;
        for (std::size_t i = 0; i < pictures.size(); ++i)
            editors[i] = grabbedVertex(pictures[i], grabs[i]);
        std::array<std::vector<double>, 2> wall;
        std::array<std::vector<double>, 2> cpu;
        for (int round = 0; round < VertexRounds; ++round) {
            for (std::size_t i = 0; i < pictures.size(); ++i) {
                const auto [wallUs, cpuUs] =
                    dragRound(editors[i]->surface(), grabs[i], VertexMovesPerRound);
                wall[i].push_back(wallUs);
                cpu[i].push_back(cpuUs);
            }
        }
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            std::printf("  picture %5d x %-5d  one vertex of a %d-vertex polygon  %8.1f us wall  "
                        "%8.1f us CPU  (median of %d rounds of %d moves)\n",
                        pictures[i].width(), pictures[i].height(), Vertices, median(wall[i]),
                        median(cpu[i]), VertexRounds, VertexMovesPerRound);
            sendMouse(editors[i]->surface(), QEvent::MouseButtonRelease, grabs[i], Qt::LeftButton,
                      Qt::NoButton);
        }
    }
    return 0;
}
