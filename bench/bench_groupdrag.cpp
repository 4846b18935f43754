// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the cost of one pointer move while 1 and 50 selected regions are dragged together,
// repaint included, on a small and on a very large picture: the regions are on the map, all
// selected, and the mouse is pressed on one and moved with the button held, through the editor
// window as the user drags them. Once more with Fill Regions on, where each region's wash moves
// with its frame.

#include "BenchEditor.h"
#include "model/MapDocument.h"
#include "model/RegionShape.h"

#include <QMouseEvent>

#include <array>
#include <memory>
#include <vector>

#include <cstdio>

namespace {

constexpr int Rounds = 11;
constexpr int MovesPerRound = 400;
// 50 regions of 60 x 40 in 5 rows of 10, all within the first 800 x 600 pixels and in sight.
constexpr int Columns = 10;
constexpr QSize RegionSize{60, 40};
constexpr QSize Spacing{75, 55};
constexpr QPoint FirstCorner{20, 20};
// Inside the first region.
constexpr QPoint Grab = FirstCorner + QPoint(20, 20);

QList<QRect> regionGrid(int count)
{
    QList<QRect> regions;
    for (int i = 0; i < count; ++i) {
        const QPoint corner =
            FirstCorner + QPoint((i % Columns) * Spacing.width(), (i / Columns) * Spacing.height());
        regions.append(QRect(corner, RegionSize));
    }
    return regions;
}

void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    const QPointF local(at);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The editor with a picture and `count` regions on its map, all selected, and the first
// grabbed inside with the left button: with two or more, a drag of one moves them all.
std::unique_ptr<BenchEditor> grabbedRegions(QSize pictureSize, int count, bool fill)
{
    auto editor = std::make_unique<BenchEditor>();
    editor->window.viewport()->showPicture(benchPicture(pictureSize));
    BenchEditor::settle(200);
    QList<RegionTable::Row> rows;
    for (const QRect &region : regionGrid(count)) {
        RegionTable::Row cells;
        RegionShape::rectangle(region).writeTo(cells);
        cells[RegionTable::Url] = RegionCell::fromText(QStringLiteral("room.htm"));
        rows.append(cells);
    }
    MapDocument &document = editor->window.document();
    document.pasteRegions(rows, {});
    document.selectAll();
    editor->surface()->setFillRegions(fill);
    BenchEditor::settle(50);
    sendMouse(editor->surface(), QEvent::MouseButtonPress, Grab, Qt::LeftButton, Qt::LeftButton);
    return editor;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEditor::chooseOffscreenUnlessSet();
    QApplication app(argc, argv);

    std::printf("Group drag: cost of one pointer move, repaint included (median of %d rounds of "
                "%d moves; platform %s)\n",
                Rounds, MovesPerRound, qPrintable(QGuiApplication::platformName()));
    const std::array<QSize, 2> pictures{QSize(800, 600), QSize(10000, 10000)};
    for (const bool fill : {false, true}) {
        for (const int count : {1, 50}) {
            for (const QSize picture : pictures) {
                const std::unique_ptr<BenchEditor> editor = grabbedRegions(picture, count, fill);
                PictureSurface *surface = editor->surface();
                // A few pixels this way and that, as a hand moves the mouse.
                const MoveCost cost = timedMoves(Rounds, MovesPerRound, [surface](int move) {
                    sendMouse(surface, QEvent::MouseMove, Grab + QPoint(1 + move % 7, 1 + move % 5),
                              Qt::NoButton, Qt::LeftButton);
                });
                std::printf("  picture %5d x %-5d  %2d selected region%s %-16s %7.1f us wall  "
                            "%7.1f us CPU\n",
                            picture.width(), picture.height(), count, count == 1 ? " " : "s",
                            fill ? "(Fill Regions)" : "", cost.medianWallMicroseconds,
                            cost.cpuMicroseconds);
                sendMouse(surface, QEvent::MouseButtonRelease, Grab, Qt::LeftButton, Qt::NoButton);
            }
        }
    }
    return 0;
}
