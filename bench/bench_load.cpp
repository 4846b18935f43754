// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Loads a generated 10000 x 10000 picture the way the editor does and prints the time it
// took and the peak resident memory against the picture's raw size (4 bytes a pixel).
// The picture is written by a child process so that its making does not count.
#include "editor/PictureLoader.h"
#include "editor/PictureViewport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int Side = 10000;

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

int generate(const QString &path)
{
    QImage image(Side, Side, QImage::Format_RGB32);
    for (int y = 0; y < Side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < Side; ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    return image.save(path, "PNG", 10) ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--generate") == 0)
        return generate(QString::fromLocal8Bit(argv[2]));

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.png"));
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {"--generate", path}) != 0) {
        std::fprintf(stderr, "could not generate %s\n", qPrintable(path));
        return 1;
    }

    const double before = peakResidentMiB();
    QElapsedTimer timer;
    timer.start();
    PictureLoader::Result loaded = PictureLoader::load(path);
    PictureViewport viewport;
    viewport.resize(1024, 768);
    viewport.showPicture(loaded.image);
    loaded = {};
    const qint64 elapsed = timer.elapsed();
    if (viewport.horizontalBar()->maximum() <= 0)
        return 1;

    const double raw = double(Side) * Side * 4 / (1024.0 * 1024.0);
    const double peak = peakResidentMiB();
    std::printf("load %dx%d PNG: %lld ms\n", Side, Side, static_cast<long long>(elapsed));
    std::printf("peak resident memory: %.0f MiB (before loading %.0f MiB), raw picture %.0f MiB, "
                "ratio %.2f\n",
                peak, before, raw, (peak - before) / raw);
    return 0;
}
