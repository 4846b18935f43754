// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the cost of one rubber-band mouse move, repaint included, on a small and on a very
// large picture, for a small and a large band, at 25 %, 100 % and 800 %.

#include "BenchEditor.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <vector>

#include <cstdio>

namespace {

constexpr QPoint Anchor{30, 30};
constexpr int Rounds = 9;
constexpr int MovesPerRound = 400;

void sendMouse(QWidget *widget, QEvent::Type type, QPoint at)
{
    const QPointF local(at);
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Moves the mouse to the band's far corner and a few pixels around it, letting the window
// repaint after each move as the event loop does. Each move lands on another picture pixel, so
// that each changes the band, also where a picture pixel is several logical pixels wide.
MoveCost bandMoves(PictureSurface *surface, QSize band)
{
    const int step = std::max(1, int(std::ceil(surface->zoom().factor())));
    return timedMoves(Rounds, MovesPerRound, [&](int move) {
        const QPoint mouse =
            Anchor + QPoint(band.width() + move % 7 * step, band.height() + move % 5 * step);
        sendMouse(surface, QEvent::MouseMove, mouse);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEditor::chooseOffscreenUnlessSet();
    QApplication app(argc, argv);

    std::printf("Rubber band: cost of one mouse move, repaint included (median of %d rounds of "
                "%d moves; platform %s)\n",
                Rounds, MovesPerRound, qPrintable(QGuiApplication::platformName()));
    std::printf("  (bands in logical pixels of the screen)\n");
    for (const QSize pictureSize : {QSize(800, 600), QSize(10000, 10000)}) {
        for (const Zoom zoom : {Zoom(1, 4), Zoom::actualSize(), Zoom(8, 1)}) {
            BenchEditor editor;
            editor.window.viewport()->showPicture(benchPicture(pictureSize));
            editor.window.viewport()->setZoom(zoom, QPoint(0, 0));
            BenchEditor::settle(200);
            PictureSurface *surface = editor.surface();

            editor.window.newRegion();
            sendMouse(surface, QEvent::MouseButtonPress, Anchor);
            sendMouse(surface, QEvent::MouseMove, Anchor + QPoint(50, 50));
            QCoreApplication::processEvents();

            // A small band, and one nearly as large as the small picture and the window
            // allow; the same two on both pictures, but on the small picture at 25 %, which
            // holds only a smaller one.
            const QSize room = surface->size() - QSize(2 * Anchor.x() + 8, 2 * Anchor.y() + 6);
            for (const QSize band : {QSize(100, 80), QSize(700, 520).boundedTo(room)}) {
                const MoveCost cost = bandMoves(surface, band);
                std::printf("  picture %5d x %-5d  zoom %5s  band %3d x %-3d  %6.1f us wall  "
                            "%6.1f us CPU\n",
                            pictureSize.width(), pictureSize.height(),
                            qPrintable(zoom.percentText()), band.width(), band.height(),
                            cost.medianWallMicroseconds, cost.cpuMicroseconds);
            }
        }
    }
    return 0;
}
