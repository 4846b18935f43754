// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Prints what tracing an object by its colour costs: the fill, the outline and the simplified
// polygon, each timed, with the vertices it ends with and the memory it takes beside the decoded
// picture, for discs of about 10^3, 10^5 and 10^7 pixels on pictures of 800 x 600, 4000 x 3000
// and 10000 x 10000, for a noisy disc whose edge frays, for a grainy surface that the fill
// reaches through narrow paths, and for the background of the largest picture. Then how soon a
// trace gives up once it is asked to stop, since a trace that follows the pointer must make way for
// the next one.
#include "TracePictures.h"
#include "model/ColourTrace.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace TraceBench;

struct Split
{
    double fill = 0;
    double outline = 0;
    double simplify = 0;
    double total = 0;
    double cpu = 0;
    std::int64_t pixels = 0;
    std::size_t corners = 0;
    std::size_t vertices = 0;
};

// The three steps of TracedObject::trace, one after another as it takes them, each timed.
Split timedTrace(const QImage &picture, QPoint seed, int tolerance)
{
    Split split;
    const double cpuStart = threadCpuMs();
    auto start = Clock::now();
    const std::optional<PixelArea> area = ColourTrace::fill(picture, seed, tolerance);
    split.fill = msSince(start);
    start = Clock::now();
    const std::vector<QPointF> outline = ColourTrace::outline(*area);
    split.outline = msSince(start);
    start = Clock::now();
    const std::optional<std::vector<QPointF>> vertices =
        ColourTrace::simplify(outline, ColourTrace::DefaultDistance);
    split.simplify = msSince(start);
    split.total = split.fill + split.outline + split.simplify;
    split.cpu = threadCpuMs() - cpuStart;
    split.pixels = area->pixelCount();
    split.corners = outline.size();
    split.vertices = vertices->size();
    return split;
}

struct Row
{
    Split median;
    double peakMiB = -1;
    double pictureMiB = 0;
};

Row measure(const QImage &picture, QPoint seed, int tolerance, int runs)
{
    Row row;
    row.pictureMiB = double(picture.sizeInBytes()) / (1024.0 * 1024.0);
    // The first run also finds the peak; the rest only time.
    const bool canReset = resetPeak();
    const long before = statusKiB("VmRSS");
    std::vector<Split> splits{timedTrace(picture, seed, tolerance)};
    if (canReset)
        row.peakMiB = double(statusKiB("VmHWM") - before) / 1024.0;
    for (int run = 1; run < runs; ++run)
        splits.push_back(timedTrace(picture, seed, tolerance));
    const auto medianOf = [&splits](double Split::*field) {
        std::vector<double> values;
        for (const Split &split : splits)
            values.push_back(split.*field);
        return median(values);
    };
    row.median = splits.front();
    row.median.fill = medianOf(&Split::fill);
    row.median.outline = medianOf(&Split::outline);
    row.median.simplify = medianOf(&Split::simplify);
    row.median.total = medianOf(&Split::total);
    row.median.cpu = medianOf(&Split::cpu);
    return row;
}

void printHeader()
{
    std::printf("  %-11s %-24s %10s %8s %7s %9s %9s %9s %9s %9s %8s %8s\n", "picture", "object",
                "pixels", "corners", "verts", "fill ms", "outl. ms", "simpl. ms", "total ms",
                "CPU ms", "peak MiB", "pic. MiB");
}

void printRow(QSize size, const std::string &object, const Row &row, bool shrunk)
{
    const std::string picture =
        std::to_string(size.width()) + " x " + std::to_string(size.height());
    std::printf("  %-11s %-24s %10lld %8zu %7zu %9.2f %9.2f %9.2f %9.2f %9.2f %8.1f %8.1f%s\n",
                picture.c_str(), object.c_str(), static_cast<long long>(row.median.pixels),
                row.median.corners, row.median.vertices, row.median.fill, row.median.outline,
                row.median.simplify, row.median.total, row.median.cpu, row.peakMiB, row.pictureMiB,
                shrunk ? "  *" : "");
    std::fflush(stdout);
}

// How a trace looks at the stop: how often, and the longest stretch without a look (from the
// start, between two looks, or from the last look to the end), which is how long a stop can
// wait at worst.
struct Looks
{
    std::int64_t count = 0;
    double totalMs = 0;
    double longestGapMs = 0;
    double longestGapEndsAtMs = 0; // into the trace
};

Looks looksOf(const QImage &picture, QPoint seed, int tolerance)
{
    Looks looks;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    const auto gap = [&](Clock::time_point now) {
        const double ms = std::chrono::duration<double, std::milli>(now - last).count();
        if (ms > looks.longestGapMs) {
            looks.longestGapMs = ms;
            looks.longestGapEndsAtMs =
                std::chrono::duration<double, std::milli>(now - start).count();
        }
        last = now;
    };
    const ColourTrace::StopCheck stop = [&] {
        gap(Clock::now());
        ++looks.count;
        return false;
    };
    TracedObject::trace(picture, seed, tolerance, ColourTrace::DefaultDistance, stop);
    gap(Clock::now());
    looks.totalMs = msSince(start);
    return looks;
}

// Runs a trace on a thread of its own and asks it to stop from this one after `askAfterMs`:
// how long it takes to give up, and whether it had finished first.
struct Stopping
{
    double askedAtMs = 0;
    double returnedAfterMs = 0;
    bool gaveUp = false;
};

Stopping stoppedTrace(const QImage &picture, QPoint seed, int tolerance, double askAfterMs)
{
    std::atomic<bool> asked{false};
    std::atomic<bool> done{false};
    const ColourTrace::StopCheck stop = [&asked] { return asked.load(); };
    std::optional<TracedObject> traced;
    const Clock::time_point start = Clock::now();
    std::thread tracing([&] {
        traced = TracedObject::trace(picture, seed, tolerance, ColourTrace::DefaultDistance, stop);
        done = true;
    });
    const auto askAt = start + std::chrono::microseconds(std::int64_t(askAfterMs * 1000));
    while (!done && Clock::now() < askAt)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    const Clock::time_point askedAt = Clock::now();
    asked = true;
    tracing.join();
    Stopping result;
    result.returnedAfterMs = msSince(askedAt);
    result.askedAtMs = std::chrono::duration<double, std::milli>(askedAt - start).count();
    result.gaveUp = !traced.has_value();
    return result;
}

void printStopping(const char *what, const QImage &picture, QPoint seed, int tolerance)
{
    const Looks looks = looksOf(picture, seed, tolerance);
    std::vector<double> after;
    bool allGaveUp = true;
    double askedAt = 0;
    for (int run = 0; run < 5; ++run) {
        const Stopping s = stoppedTrace(picture, seed, tolerance, 5);
        after.push_back(s.returnedAfterMs);
        allGaveUp = allGaveUp && s.gaveUp;
        askedAt = std::max(askedAt, s.askedAtMs);
    }
    std::printf("  %-34s %8.1f %7lld %9.3f %9.2f %10.1f   %9.2f %9.2f  %s\n", what, looks.totalMs,
                static_cast<long long>(looks.count), looks.totalMs / double(looks.count + 1),
                looks.longestGapMs, looks.longestGapEndsAtMs, median(after),
                *std::max_element(after.begin(), after.end()),
                allGaveUp ? "all gave up" : "SOME FINISHED");
    std::fflush(stdout);
}

} // namespace

int main()
{
    const bool canReset = resetPeak();
    std::printf("Trace: fill, outline and simplify from the centre of a filled disc (tolerance %d, "
                "distance %.1f), wall-clock median of 9 runs (10^5 px: 5, 10^7 px: 3)\n",
                ColourTrace::DefaultTolerance, ColourTrace::DefaultDistance);
    std::printf("  peak MiB: resident memory the trace's first run adds at its highest, from "
                "VmHWM after resetting it (/proc/self/clear_refs) less VmRSS before; the picture "
                "is resident before and not counted%s\n",
                canReset ? "" : " (NOT AVAILABLE: the kernel refused the reset, shown as -1)");
    std::printf("  memory touched for the first time costs %.2f ms CPU a MiB on this machine\n",
                firstTouchMsPerMiB());
    printHeader();

    const std::vector<QSize> sizes{QSize(800, 600), QSize(4000, 3000), QSize(10000, 10000)};
    const std::vector<std::pair<double, std::string>> objects{
        {1e3, "disc 10^3"}, {1e5, "disc 10^5"}, {1e7, "disc 10^7"}};
    bool anyShrunk = false;
    for (const QSize size : sizes) {
        for (const auto &[pixels, name] : objects) {
            const Ellipse object = objectOf(size, pixels);
            const QImage picture = pictureWith(size, object, false);
            const Row row = measure(picture, object.centre.toPoint(), ColourTrace::DefaultTolerance,
                                    runsFor(pixels));
            printRow(size, object.a == object.b ? name : name + " (ellipse)", row, object.shrunk);
            anyShrunk = anyShrunk || object.shrunk;
        }
    }

    // Grey noise over the whole picture: the object's pixels all lie within the tolerance of
    // the seed, while a quarter or so of those just outside do too and fray its edge.
    std::printf("\n  Noisy: grey object %d and background %d, each pixel +-%d grey, tolerance %d\n",
                NoisyObjectGrey, NoisyBackgroundGrey, Noise, NoisyTolerance);
    printHeader();
    const QSize noisySize(4000, 3000);
    for (const auto &[pixels, name] : std::vector<std::pair<double, std::string>>{
             {1e5, "noisy disc 10^5"}, {1e7, "noisy disc 10^7"}}) {
        const Ellipse object = objectOf(noisySize, pixels);
        const QImage picture = pictureWith(noisySize, object, true);
        const Row row = measure(picture, object.centre.toPoint(), NoisyTolerance, runsFor(pixels));
        printRow(noisySize, object.a == object.b ? name : name + " (ellipse)", row, object.shrunk);
        anyShrunk = anyShrunk || object.shrunk;
    }
    std::printf("\n  Grainy: every pixel grey %d +-%d, tolerance %d from a pixel of grey %d in the "
                "middle\n",
                GrainGrey, Grain, GrainTolerance, GrainGrey);
    printHeader();
    const QSize grainySize(4000, 3000);
    const QImage grainy = grainyPicture(grainySize);
    const QPoint grainySeed(grainySize.width() / 2, grainySize.height() / 2);
    printRow(grainySize, "grainy surface", measure(grainy, grainySeed, GrainTolerance, 3), false);

    // Most of the largest picture: everything round a small disc, from a corner.
    std::printf("\n  The background of the largest picture, round a disc of 10^3 px, from its "
                "upper left pixel\n");
    printHeader();
    const QSize largest(10000, 10000);
    {
        const Ellipse object = objectOf(largest, 1e3);
        const QImage picture = pictureWith(largest, object, false);
        const Row row = measure(picture, QPoint(0, 0), ColourTrace::DefaultTolerance, 3);
        printRow(largest, "background", row, false);
    }

    std::printf(
        "\n  Stopping: looks at the stop over a whole trace, and the stop asked from another "
        "thread after 5 ms (5 runs)\n");
    std::printf("  %-34s %8s %7s %9s %9s %10s   %9s %9s\n", "object", "trace ms", "looks",
                "every ms", "worst gap", "gap end ms", "median ms", "worst ms");
    {
        const Ellipse object = objectOf(largest, 1e3);
        const QImage picture = pictureWith(largest, object, false);
        printStopping("background 10000 x 10000", picture, QPoint(0, 0),
                      ColourTrace::DefaultTolerance);
    }
    {
        const Ellipse object = objectOf(largest, 1e7);
        const QImage picture = pictureWith(largest, object, false);
        printStopping("disc 10^7 on 10000 x 10000", picture, object.centre.toPoint(),
                      ColourTrace::DefaultTolerance);
    }
    {
        const Ellipse object = objectOf(noisySize, 1e7);
        const QImage picture = pictureWith(noisySize, object, true);
        printStopping("noisy disc 10^7 on 4000 x 3000", picture, object.centre.toPoint(),
                      NoisyTolerance);
    }
    printStopping("grainy surface 4000 x 3000", grainy, grainySeed, GrainTolerance);
    if (anyShrunk)
        std::printf("\n  * the picture holds no ellipse of 10^7 px: the largest that fits within "
                    "%d px of its sides instead\n",
                    Margin);
    return 0;
}
