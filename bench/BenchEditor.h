// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/PictureSurface.h"
#include "editor/PictureViewport.h"
#include "editor/frmMain.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include <sys/resource.h>

// The editor window as the user sees it, on the platform the benchmark runs on: offscreen
// unless QT_QPA_PLATFORM names another, so the figures need no display.
struct BenchEditor
{
    static void chooseOffscreenUnlessSet()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    BenchEditor()
    {
        window.show();
        settle(300);
    }

    // Lets the window paint and its events run for a while.
    static void settle(int milliseconds)
    {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

    PictureSurface *surface() const { return window.surface(); }

    modGlobals globals;
    FakeSystemServices services;
    frmMain window{globals, services};
};

// A picture with some detail in it, so that painting it is real work.
inline QImage benchPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(230, 220, 200));
    QPainter painter(&picture);
    for (int x = 0; x < size.width(); x += 50)
        painter.fillRect(x, 0, 25, size.height(), QColor(180, 200, 230));
    for (int y = 0; y < size.height(); y += 40)
        painter.fillRect(0, y, size.width(), 3, QColor(90, 90, 90));
    return picture;
}

// A star of `vertices` points, alternately near and far, over the middle of the first 800 x 600
// pixels of the picture: its COORDS, and the pixel its vertex 0 stands on. Its frame has a side
// on nearly every pixel row of each spike.
inline std::pair<QString, QPoint> starCoords(int vertices)
{
    const QPointF centre(400, 300);
    constexpr double far = 270;
    QStringList numbers;
    QPoint first;
    for (int i = 0; i < vertices; ++i) {
        const double angle = 2 * std::numbers::pi * i / vertices;
        const double radius = i % 2 ? far : 0.8 * far;
        const QPoint vertex(int(centre.x() + radius * std::cos(angle)),
                            int(centre.y() + radius * std::sin(angle)));
        if (i == 0)
            first = vertex;
        numbers << QString::number(vertex.x()) << QString::number(vertex.y());
    }
    return {numbers.join(QLatin1Char(',')), first};
}

// Processor time of the whole process so far, user and system, in milliseconds.
inline double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// What one pointer move costs, repaint included.
struct MoveCost
{
    double medianWallMicroseconds = 0; // of the rounds' averages: other load on the machine
                                       // shows up in single rounds only
    double cpuMicroseconds = 0;        // over all rounds
};

// Runs `move(i)` for i = 0 .. movesPerRound - 1, letting the window repaint after each as the
// event loop does, in `rounds` rounds.
template <typename Move> MoveCost timedMoves(int rounds, int movesPerRound, Move move)
{
    std::vector<double> perMove;
    const double cpuBefore = cpuMilliseconds();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer wall;
        wall.start();
        for (int i = 0; i < movesPerRound; ++i) {
            move(i);
            QCoreApplication::processEvents();
        }
        perMove.push_back(wall.nsecsElapsed() / 1000.0 / movesPerRound);
    }
    std::sort(perMove.begin(), perMove.end());
    const double cpuUs = (cpuMilliseconds() - cpuBefore) * 1000.0;
    return {perMove[perMove.size() / 2], cpuUs / (rounds * movesPerRound)};
}
