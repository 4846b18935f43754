// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Prints what opening a map page costs over opening its picture alone: the median time to read
// a saved page of 100 regions, find its picture and load it, next to the median time to load
// the same 800 x 600 PNG by itself. The two take turns, so that other work on the machine weighs
// on both alike. Then what deeply nested pages cost: the time to refuse a page nested 200,000
// deep, and the longest the window's event loop goes without running while the window opens a
// page nested 50,000 deep, which the parser takes seconds over.
#include "BenchEditor.h"
#include "editor/PictureLoader.h"
#include "model/MapPage.h"
#include "model/PictureUrl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr QSize PictureSize{800, 600};
constexpr int Rounds = 101;

QImage benchPicture()
{
    QImage image(PictureSize, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    return image;
}

// A page as Velmora saves it: 100 regions in a grid of 10 x 10, every one with all its texts.
QByteArray benchPage(const QString &pageFile, const QString &picturePath)
{
    RegionTable table;
    for (int row = 1; row <= RegionTable::MaxRegions; ++row) {
        const int x = (row - 1) % 10 * 80;
        const int y = (row - 1) / 10 * 60;
        table(row, RegionTable::X1) = RegionCell::fromSingle(float(x));
        table(row, RegionTable::Y1) = RegionCell::fromInt16(std::int16_t(y));
        table(row, RegionTable::X2) = RegionCell::fromSingle(float(x + 79));
        table(row, RegionTable::Y2) = RegionCell::fromSingle(float(y + 59));
        table(row, RegionTable::Url) =
            RegionCell::fromText(QStringLiteral("rooms/room-%1.html?from=plan&view=full").arg(row));
        table(row, RegionTable::TargetFrame) = RegionCell::fromText(QStringLiteral("_blank"));
        table(row, RegionTable::Alt) = RegionCell::fromText(QStringLiteral("Room %1").arg(row));
        table(row, RegionTable::Title) =
            RegionCell::fromText(QStringLiteral("Room %1, café & “lounge”").arg(row));
    }
    return composeMapPage({QStringLiteral("plan"),
                           picturePath,
                           pageFile,
                           PictureSize,
                           &table,
                           RegionTable::MaxRegions,
                           {}});
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

constexpr int RefusedDepth = 200000;
constexpr int ReadDepth = 50000;
constexpr int RefusalRounds = 11;
constexpr int TickMs = 10;

// A map of one region inside `depth` DIVs, 11 bytes a level.
QByteArray deepPage(int depth, const QString &pictureName)
{
    return QByteArray("<div>").repeated(depth) + "<img src=\"" + pictureName.toUtf8() +
           "\" usemap=#deep><map name=deep><area coords=1,2,30,40 href=d.htm></map>" +
           QByteArray("</div>").repeated(depth);
}

struct Stall
{
    double longestMs = 0;
    double totalMs = 0;
};

// Opens the page through the window as File > Open Map does, while a timer of TickMs measures
// the gaps between the runs of the window's event loop.
Stall openInWindow(const QString &pageFile)
{
    BenchEditor editor;
    Stall stall;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(TickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        stall.longestMs = std::max(stall.longestMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.start();
    });
    QElapsedTimer whole;
    whole.start();
    sinceTick.start();
    tick.start();
    const bool opened = editor.window.files().openFile(pageFile);
    stall.longestMs = std::max(stall.longestMs, sinceTick.nsecsElapsed() / 1e6);
    stall.totalMs = whole.nsecsElapsed() / 1e6;
    tick.stop();
    if (!opened || editor.globals.RegionCount != 1)
        stall.totalMs = -1;
    return stall;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEditor::chooseOffscreenUnlessSet();
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString picturePath = dir.filePath(QStringLiteral("pictures/floor plan.png"));
    const QString pageFile = dir.filePath(QStringLiteral("plan.html"));
    QFile page(pageFile);
    if (!dir.isValid() || !QDir(dir.path()).mkdir(QStringLiteral("pictures")) ||
        !benchPicture().save(picturePath, "PNG") || !page.open(QIODevice::WriteOnly) ||
        page.write(benchPage(pageFile, picturePath)) < 0) {
        std::fprintf(stderr, "could not write the page and its picture in %s\n",
                     qPrintable(dir.path()));
        return 1;
    }
    page.close();

    std::vector<double> pageTimes;
    std::vector<double> readingTimes;
    std::vector<double> pictureTimes;
    const auto openPage = [&] {
        QElapsedTimer timer;
        timer.start();
        QFile file(pageFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const MapPageReading reading = readMapPage(file.readAll());
        if (!reading.ok() || reading.maps.at(0).regions.size() != RegionTable::MaxRegions)
            return false;
        readingTimes.push_back(timer.nsecsElapsed() / 1e6);
        const PictureLoader::Result loaded =
            PictureLoader::load(picturePathFor(pageFile, reading.maps.at(0).pictureSource));
        pageTimes.push_back(timer.nsecsElapsed() / 1e6);
        return loaded.ok();
    };
    const auto openPicture = [&] {
        QElapsedTimer timer;
        timer.start();
        const PictureLoader::Result loaded = PictureLoader::load(picturePath);
        pictureTimes.push_back(timer.nsecsElapsed() / 1e6);
        return loaded.ok();
    };
    // Each goes first every other round: the second of two loads of a file is not the same
    // work as the first.
    for (int round = 0; round < Rounds; ++round) {
        const bool opened =
            round % 2 == 0 ? openPage() && openPicture() : openPicture() && openPage();
        if (!opened) {
            std::fprintf(stderr, "could not open %s\n", qPrintable(pageFile));
            return 1;
        }
    }

    std::printf("medians of %d rounds, picture %dx%d PNG, page of %d regions\n", Rounds,
                PictureSize.width(), PictureSize.height(), int(RegionTable::MaxRegions));
    std::printf("  read the page, find and load its picture: %6.2f ms\n", median(pageTimes));
    std::printf("  of which reading the page:                %6.2f ms\n", median(readingTimes));
    std::printf("  load the picture alone:                   %6.2f ms\n", median(pictureTimes));

    const QByteArray refused = deepPage(RefusedDepth, QStringLiteral("pictures/floor plan.png"));
    std::vector<double> refusalTimes;
    for (int round = 0; round < RefusalRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const MapPageReading reading = readMapPage(refused);
        refusalTimes.push_back(timer.nsecsElapsed() / 1e6);
        if (reading.error.isEmpty()) {
            std::fprintf(stderr, "a page nested %d deep was not refused\n", RefusedDepth);
            return 1;
        }
    }
    const QString deepFile = dir.filePath(QStringLiteral("deep.html"));
    QFile deep(deepFile);
    if (!deep.open(QIODevice::WriteOnly) ||
        deep.write(deepPage(ReadDepth, QStringLiteral("pictures/floor plan.png"))) < 0) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(deepFile));
        return 1;
    }
    deep.close();
    const Stall stall = openInWindow(deepFile);
    if (stall.totalMs < 0) {
        std::fprintf(stderr, "could not open %s in the window\n", qPrintable(deepFile));
        return 1;
    }

    std::printf("deeply nested pages (%.1f MB refused, %.1f MB read; median of %d refusals)\n",
                refused.size() / 1e6, QFileInfo(deepFile).size() / 1e6, RefusalRounds);
    std::printf("  refuse a page nested %d deep:           %6.2f ms\n", RefusedDepth,
                median(refusalTimes));
    std::printf("  open a page nested %d deep in the window: %8.0f ms\n", ReadDepth, stall.totalMs);
    std::printf("  longest the window went unanswered meanwhile: %6.2f ms (timer every %d ms)\n",
                stall.longestMs, TickMs);
    return 0;
}
