// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures the trace benchmarks trace objects on, and how they measure time and memory, so
// that a trace and another library's fill of the same object can be set side by side.

#include <QImage>
#include <QPointF>
#include <QSize>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <malloc.h>
#include <time.h>

namespace TraceBench {

using Clock = std::chrono::steady_clock;

inline constexpr QRgb Background = 0xFFE6DCC8; // 230, 220, 200
inline constexpr QRgb Object = 0xFF285AA0;     // 40, 90, 160
// Grey a few steps past the tolerance from the noisy object's colour: with the noise, some of
// the pixels just outside fall within it and fray the edge.
inline constexpr int NoisyObjectGrey = 100;
inline constexpr int NoisyBackgroundGrey = NoisyObjectGrey + 42;
inline constexpr int Noise = 10;
inline constexpr int NoisyTolerance = 40;
inline constexpr int Margin = 10;
// A grainy surface, such as a photo of sand or foliage: a pixel lies within the tolerance of the
// seed a little more often than the share at which such pixels join up across the picture, so
// the fill reaches most of it through narrow paths and leaves holes and fjords everywhere.
inline constexpr int GrainGrey = 128;
inline constexpr int Grain = 30;
inline constexpr int GrainTolerance = 20;

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// A field of /proc/self/status in KiB, or -1.
inline long statusKiB(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// Hands freed memory back and lowers the high-water mark of resident memory to what is resident
// now, so that the next peak is the next piece of work's. False where the kernel refuses it.
inline bool resetPeak()
{
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return clear.good() && statusKiB("VmHWM") <= statusKiB("VmRSS") + 64;
}

// What this machine charges for memory touched for the first time, in CPU ms a MiB: on some
// virtual machines a page fault costs far more than the work done in the page, and a step that
// grows its buffers pays for it.
inline double firstTouchMsPerMiB()
{
    constexpr std::size_t Size = std::size_t(32) << 20;
    std::vector<double> perMiB;
    for (int round = 0; round < 3; ++round) {
        const double start = threadCpuMs();
        std::vector<unsigned char> fresh(Size, 1);
        perMiB.push_back((threadCpuMs() - start) / 32.0);
        std::printf("%s", fresh[Size / 3] == 1 ? "" : "?");
    }
    std::sort(perMiB.begin(), perMiB.end());
    return perMiB[1];
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A stand-in for random pixels that is the same on every run.
struct Noisy
{
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    int next(int reach)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return int(state % std::uint64_t(2 * reach + 1)) - reach;
    }
};

struct Ellipse
{
    QPointF centre;
    double a = 0;
    double b = 0;
    bool shrunk = false; // not of the pixels asked for: the picture holds no more
    bool inside(int x, int y) const
    {
        const double dx = (x - centre.x()) / a;
        const double dy = (y - centre.y()) / b;
        return dx * dx + dy * dy <= 1;
    }
};

// A disc of about `pixels`, or the roundest ellipse of that many that fits, or the largest that
// fits, in the middle of the picture.
inline Ellipse objectOf(QSize picture, double pixels)
{
    Ellipse e;
    e.centre = QPointF(picture.width() / 2.0, picture.height() / 2.0);
    const double wide = (picture.width() - 2 * Margin) / 2.0;
    const double high = (picture.height() - 2 * Margin) / 2.0;
    const double radius = std::sqrt(pixels / std::numbers::pi);
    e.a = e.b = radius;
    if (radius > std::min(wide, high)) {
        e.b = std::min(wide, high);
        e.a = pixels / (std::numbers::pi * e.b);
        if (e.a > std::max(wide, high)) {
            e.a = std::max(wide, high);
            e.shrunk = true;
        }
        if (wide < high)
            std::swap(e.a, e.b);
    }
    return e;
}

inline QImage pictureWith(QSize size, const Ellipse &object, bool noisy)
{
    QImage picture(size, QImage::Format_RGB32);
    Noisy noise;
    const auto grey = [](int level) {
        const int v = std::clamp(level, 0, 255);
        return qRgb(v, v, v);
    };
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const double dy = (y - object.centre.y()) / object.b;
        // The object's span of this row, worked out once a row rather than once a pixel.
        int left = 1;
        int right = 0;
        if (std::abs(dy) <= 1) {
            const double half = object.a * std::sqrt(1 - dy * dy);
            left = int(std::ceil(object.centre.x() - half));
            right = int(std::floor(object.centre.x() + half));
        }
        for (int x = 0; x < size.width(); ++x) {
            const bool in = x >= left && x <= right;
            if (noisy)
                line[x] = grey((in ? NoisyObjectGrey : NoisyBackgroundGrey) + noise.next(Noise));
            else
                line[x] = in ? Object : Background;
        }
    }
    // The seed has the object's own colour, so that the tolerance reaches as far either way.
    if (noisy)
        picture.setPixel(object.centre.toPoint(), grey(NoisyObjectGrey));
    return picture;
}

inline QImage grainyPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    Noisy noise;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int v = GrainGrey + noise.next(Grain);
            line[x] = qRgb(v, v, v);
        }
    }
    picture.setPixel(size.width() / 2, size.height() / 2, qRgb(GrainGrey, GrainGrey, GrainGrey));
    return picture;
}

inline int runsFor(double pixels)
{
    return pixels >= 5e6 ? 3 : pixels >= 5e4 ? 5 : 9;
}

} // namespace TraceBench
