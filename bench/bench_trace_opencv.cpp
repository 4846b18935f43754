// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The objects bench_trace traces, done the way an OpenCV user would: the picture copied to three
// channels, a flood fill from the same pixel with the same tolerance, the outer contour of the
// fill's mask within its bounding box and that contour simplified by Douglas-Peucker at the same
// distance. Built only where OpenCV is found, to set the trace beside a common library.
#include "TracePictures.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace TraceBench;

// One run's cost of each stage in milliseconds, with the filled pixels, contour points and polygon
// vertices it gave. The printed row takes the median of every time over the runs and the counts of
// the first run.
struct Split
{
    double convert = 0;
    double fill = 0;
    double contour = 0;
    double simplify = 0;
    double total = 0;
    long long pixels = 0;
    std::size_t points = 0;
    std::size_t vertices = 0;
};

// Each stage is timed from its own start. Only the four stage times are summed into total, so the
// work between stages is left out.
Split timedTrace(const QImage &picture, QPoint seed, int tolerance)
{
    Split split;
    auto start = Clock::now();
    // The picture's own 32-bit pixels, read where they lie: B, G, R, X in memory.
    const cv::Mat wrapped(picture.height(), picture.width(), CV_8UC4,
                          const_cast<uchar *>(picture.constBits()),
                          std::size_t(picture.bytesPerLine()));
    cv::Mat threeChannels;
    // floodFill takes one- or three-channel 8-bit pictures, so the padding byte is dropped first,
    // and this copy is part of the cost.
    cv::cvtColor(wrapped, threeChannels, cv::COLOR_BGRA2BGR);
    split.convert = msSince(start);

    start = Clock::now();
    // floodFill needs a mask two pixels wider and taller than the picture, with picture pixel (x,
    // y) at mask (x + 1, y + 1). Zero means not yet filled.
    cv::Mat mask = cv::Mat::zeros(picture.height() + 2, picture.width() + 2, CV_8UC1);
    cv::Rect bounds;
    const cv::Scalar reach(tolerance, tolerance, tolerance);
    // 4 is the connectivity. FIXED_RANGE compares each pixel with the seed rather than with its
    // neighbour. MASK_ONLY leaves the picture as it is and writes 255 into the mask, so the empty
    // new value is never used. The return value is the count of filled pixels.
    split.pixels = cv::floodFill(
        threeChannels, mask, cv::Point(seed.x(), seed.y()), cv::Scalar(), &bounds, reach, reach,
        4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
    split.fill = msSince(start);

    start = Clock::now();
    // The mask is one pixel larger each way; a border of background round the box.
    const cv::Rect box(bounds.x, bounds.y, bounds.width + 2, bounds.height + 2);
    std::vector<std::vector<cv::Point>> contours;
    // The offset takes a point of the box back to the picture: box point (1, 1) becomes (x, y).
    // Only outer outlines are kept, and every boundary pixel along them.
    cv::findContours(mask(box), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE,
                     cv::Point(bounds.x - 1, bounds.y - 1));
    split.contour = msSince(start);

    start = Clock::now();
    // The contour with the most points is taken. With no contour, the polygon stays empty and
    // points is 0.
    const auto longest =
        std::max_element(contours.begin(), contours.end(),
                         [](const std::vector<cv::Point> &a, const std::vector<cv::Point> &b) {
                             return a.size() < b.size();
                         });
    std::vector<cv::Point> polygon;
    if (longest != contours.end())
        cv::approxPolyDP(*longest, polygon, 1.0, true);
    split.simplify = msSince(start);
    split.total = split.convert + split.fill + split.contour + split.simplify;
    split.points = longest != contours.end() ? longest->size() : 0;
    split.vertices = polygon.size();
    return split;
}

void printHeader()
{
    std::printf("  %-13s %-24s %10s %8s %7s %9s %9s %9s %9s %9s %8s %8s\n", "picture", "object",
                "pixels", "points", "verts", "cvt ms", "fill ms", "contr. ms", "simpl. ms",
                "total ms", "peak MiB", "pic. MiB");
}

void measureAndPrint(QSize size, const std::string &object, const QImage &picture, QPoint seed,
                     int tolerance, int runs, bool shrunk)
{
    // Memory is measured on the first run only. It is the high-water mark after that run less the
    // resident size before it, in KiB turned into MiB. Where the peak cannot be reset, it is
    // printed as -1.
    const bool canReset = resetPeak();
    const long before = statusKiB("VmRSS");
    std::vector<Split> splits{timedTrace(picture, seed, tolerance)};
    const double peak = canReset ? double(statusKiB("VmHWM") - before) / 1024.0 : -1;
    for (int run = 1; run < runs; ++run)
        splits.push_back(timedTrace(picture, seed, tolerance));
    // The pointer to a member lets one lambda gather any of the time fields across all runs.
    const auto medianOf = [&splits](double Split::*field) {
        std::vector<double> values;
        for (const Split &split : splits)
            values.push_back(split.*field);
        return median(values);
    };
    // Every run traces the same picture from the same seed with the same tolerance, so the counts
    // come from the first run.
    const Split &first = splits.front();
    const std::string pictureSize =
        std::to_string(size.width()) + " x " + std::to_string(size.height());
    std::printf("  %-13s %-24s %10lld %8zu %7zu %9.2f %9.2f %9.2f %9.2f %9.2f %8.1f %8.1f%s\n",
                pictureSize.c_str(), object.c_str(), first.pixels, first.points, first.vertices,
                medianOf(&Split::convert), medianOf(&Split::fill), medianOf(&Split::contour),
                medianOf(&Split::simplify), medianOf(&Split::total), peak,
                double(picture.sizeInBytes()) / (1024.0 * 1024.0), shrunk ? "  *" : "");
    // Rows are flushed as they finish, since the larger pictures take long.
    std::fflush(stdout);
}

} // namespace

int main()
{
    // One OpenCV thread, so the figures sit beside a single-threaded trace.
    cv::setNumThreads(1);
    const bool canReset = resetPeak();
    std::printf("OpenCV %s: cvtColor to 3 channels, floodFill (4-connected, fixed range), "
                "findContours (external, every point) in the fill's box, approxPolyDP (1.0 px); "
                "wall-clock median of 9 runs (10^5 px: 5, 10^7 px: 3), one thread\n",
                CV_VERSION);
    std::printf(
        "  peak MiB: as in bench_trace, the 3-channel copy and the fill's mask included%s\n",
        canReset ? "" : " (NOT AVAILABLE here, shown as -1)");
    std::printf("  memory touched for the first time costs %.2f ms CPU a MiB on this machine\n",
                firstTouchMsPerMiB());
    printHeader();
    bool anyShrunk = false;
    // Three picture sizes, each with objects of three areas. When the object's two axes differ,
    // its row is labelled as an ellipse.
    for (const QSize size : {QSize(800, 600), QSize(4000, 3000), QSize(10000, 10000)}) {
        for (const auto &[pixels, name] : std::vector<std::pair<double, std::string>>{
                 {1e3, "disc 10^3"}, {1e5, "disc 10^5"}, {1e7, "disc 10^7"}}) {
            const Ellipse object = objectOf(size, pixels);
            measureAndPrint(size, object.a == object.b ? name : name + " (ellipse)",
                            pictureWith(size, object, false), object.centre.toPoint(), 32,
                            runsFor(pixels), object.shrunk);
            anyShrunk = anyShrunk || object.shrunk;
        }
    }
    const QSize noisySize(4000, 3000);
    for (const auto &[pixels, name] : std::vector<std::pair<double, std::string>>{
             {1e5, "noisy disc 10^5"}, {1e7, "noisy disc 10^7"}}) {
        const Ellipse object = objectOf(noisySize, pixels);
        measureAndPrint(noisySize, object.a == object.b ? name : name + " (ellipse)",
                        pictureWith(noisySize, object, true), object.centre.toPoint(),
                        NoisyTolerance, runsFor(pixels), object.shrunk);
    }
    measureAndPrint(noisySize, "grainy surface", grainyPicture(noisySize),
                    QPoint(noisySize.width() / 2, noisySize.height() / 2), GrainTolerance, 3,
                    false);
    const QSize largest(10000, 10000);
    // Seeded in the corner of the largest picture, which holds only a small object, so the fill
    // takes the background round it.
    measureAndPrint(largest, "background", pictureWith(largest, objectOf(largest, 1e3), false),
                    QPoint(0, 0), 32, 3, false);
    // The footnote explains the star printed on rows whose object was shrunk.
    if (anyShrunk)
        std::printf("\n  * the picture holds no ellipse of 10^7 px: the largest that fits within "
                    "%d px of its sides instead\n",
                    Margin);
    return 0;
}
