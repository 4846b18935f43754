// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the cost of one rubber-band mouse move, repaint included, on a small and on a very
// large picture, for a small and a large band.

#include "BenchEditor.h"

#include <QMouseEvent>

#include <algorithm>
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

struct Cost
{
    double medianWallMicroseconds = 0; // of the rounds' averages: other load on the machine
                                       // shows up in single rounds only
    double cpuMicroseconds = 0;        // over all rounds
};

// Moves the mouse to the band's far corner and a few pixels around it, letting the window
// repaint after each move as the event loop does.
Cost bandMoves(PictureSurface *surface, QSize band)
{
    std::vector<double> perMove;
    const double cpuBefore = cpuMilliseconds();
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer wall;
        wall.start();
        for (int move = 0; move < MovesPerRound; ++move) {
            const QPoint mouse = Anchor + QPoint(band.width() + move % 7, band.height() + move % 5);
            sendMouse(surface, QEvent::MouseMove, mouse);
            QCoreApplication::processEvents();
        }
        perMove.push_back(wall.nsecsElapsed() / 1000.0 / MovesPerRound);
    }
    std::sort(perMove.begin(), perMove.end());
    const double cpuUs = (cpuMilliseconds() - cpuBefore) * 1000.0;
    return {perMove[perMove.size() / 2], cpuUs / (Rounds * MovesPerRound)};
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEditor::chooseOffscreenUnlessSet();
    QApplication app(argc, argv);

    std::printf("Rubber band: cost of one mouse move, repaint included (median of %d rounds of "
                "%d moves; platform %s)\n",
                Rounds, MovesPerRound, qPrintable(QGuiApplication::platformName()));
    for (const QSize pictureSize : {QSize(800, 600), QSize(10000, 10000)}) {
        BenchEditor editor;
        editor.window.viewport()->showPicture(benchPicture(pictureSize));
        BenchEditor::settle(200);
        PictureSurface *surface = editor.surface();

        editor.window.newRegion();
        sendMouse(surface, QEvent::MouseButtonPress, Anchor);
        sendMouse(surface, QEvent::MouseMove, Anchor + QPoint(50, 50));
        QCoreApplication::processEvents();

        // A small band, and one nearly as large as the small picture and the window allow;
        // the same two on both pictures.
        for (const QSize band : {QSize(100, 80), QSize(700, 520)}) {
            const Cost cost = bandMoves(surface, band);
            std::printf("  picture %5d x %-5d  band %3d x %-3d  %6.1f us wall  %6.1f us CPU\n",
                        pictureSize.width(), pictureSize.height(), band.width(), band.height(),
                        cost.medianWallMicroseconds, cost.cpuMicroseconds);
        }
    }
    return 0;
}
