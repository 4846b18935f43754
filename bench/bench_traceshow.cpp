// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Prints what showing a traced outline costs the window's thread, where the pointer is moved:
// the trace itself runs on a thread of its own, but its outline's frame is worked out and
// painted here. The band goes back and forth between two traced objects, as when the pointer
// crosses from one to the other, each change painted, in the editor window at actual size.
#include "BenchEditor.h"
#include "TracePictures.h"
#include "model/ColourTrace.h"

#include <QElapsedTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace TraceBench;

constexpr int Rounds = 9;
const QColor Pen(255, 0, 0);

struct Traced
{
    std::string name;
    RegionShape shape;
    std::size_t vertices;
};

Traced traced(const std::string &name, const QImage &picture, QPoint seed, int tolerance)
{
    const std::optional<TracedObject> object =
        TracedObject::trace(picture, seed, tolerance, ColourTrace::DefaultDistance);
    return {name, object->shape(false), object->vertices.size()};
}

// The median time of showing one object's band in place of the other's, painted.
void printSwaps(QSize size, const QImage &picture, const Traced &one, const Traced &other)
{
    BenchEditor editor;
    editor.window.viewport()->showPicture(picture);
    BenchEditor::settle(200);
    PictureSurface *surface = editor.surface();
    std::vector<double> shown[2];
    for (int round = 0; round < Rounds; ++round) {
        for (int which = 0; which < 2; ++which) {
            QElapsedTimer timer;
            timer.start();
            surface->setShapeBand(which == 0 ? one.shape : other.shape, Pen);
            QCoreApplication::processEvents();
            shown[which].push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    surface->clearBand();
    const Traced *objects[2] = {&one, &other};
    for (int which = 0; which < 2; ++which) {
        std::printf("  %5d x %-5d  %-36s %6zu vertices  %8.2f ms\n", size.width(), size.height(),
                    objects[which]->name.c_str(), objects[which]->vertices, median(shown[which]));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEditor::chooseOffscreenUnlessSet();
    QApplication app(argc, argv);
    std::printf("Showing a traced outline on the window's thread: its frame worked out and "
                "painted at actual size, median of %d changes (platform %s)\n",
                Rounds, qPrintable(QGuiApplication::platformName()));

    {
        const QSize size(10000, 10000);
        const Ellipse disc = objectOf(size, 1e7);
        const QImage picture = pictureWith(size, disc, false);
        printSwaps(
            size, picture,
            traced("disc 10^7", picture, disc.centre.toPoint(), ColourTrace::DefaultTolerance),
            traced("the background round it", picture, QPoint(0, 0),
                   ColourTrace::DefaultTolerance));
    }
    {
        const QSize size(4000, 3000);
        const Ellipse disc = objectOf(size, 1e7);
        const QImage noisy = pictureWith(size, disc, true);
        const QImage grainy = grainyPicture(size);
        const Traced noisyDisc =
            traced("noisy disc 10^7 (ellipse)", noisy, disc.centre.toPoint(), NoisyTolerance);
        const Traced surface = traced("grainy surface", grainy,
                                      QPoint(size.width() / 2, size.height() / 2), GrainTolerance);
        printSwaps(size, noisy, noisyDisc, surface);
    }
    return 0;
}
