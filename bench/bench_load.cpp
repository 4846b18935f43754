// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Time and peak resident memory of opening pictures the way the editor does: a generated
// 10000 x 10000 PNG that loads, and two headers claiming huge sizes that must be refused
// before anything is decoded. Each case runs in a child process of its own, so that one case's
// peak cannot hide another's and the making of the files does not count.
#include "editor/PictureLoader.h"
#include "editor/PictureViewport.h"
#include "platform/QtSystemServices.h"
#include "support/PictureFiles.h"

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

// User and system time of this process, which the other work on a busy machine does not
// stretch as it stretches the wall-clock time.
double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](timeval t) {
        return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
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

// Loads one picture and prints "wall-ms cpu-ms peak-MiB baseline-MiB outcome" for the parent.
// A memory figure on the command line stands for the system's, so that a refusal can be
// measured on a machine that has the memory.
int measure(int argc, char *argv[], const QString &path, std::optional<qint64> available)
{
    QApplication app(argc, argv);
    QtSystemServices services;
    PictureViewport viewport;
    viewport.resize(1024, 768);
    const double baseline = peakResidentMiB();

    PictureLoader::Memory memory;
    memory.available = [&] { return available ? available : services.availableMemory(); };
    memory.confirm = [](const QString &) { return true; };
    const double cpuBefore = cpuMilliseconds();
    QElapsedTimer timer;
    timer.start();
    PictureLoader::Result loaded = PictureLoader::load(path, memory);
    viewport.showPicture(loaded.image);
    const qint64 elapsed = timer.elapsed();
    const double cpu = cpuMilliseconds() - cpuBefore;
    const bool shown = viewport.horizontalBar()->maximum() > 0;
    std::printf("%lld %.0f %.0f %.0f %s\n", static_cast<long long>(elapsed), cpu, peakResidentMiB(),
                baseline, shown ? "loaded" : qPrintable(QString(loaded.error).replace('\n', ' ')));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--generate") == 0)
        return generate(QString::fromLocal8Bit(argv[2]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && qstrcmp(argv[1], "--measure") == 0) {
        const std::optional<qint64> available =
            argc == 4 ? std::optional<qint64>(QByteArray(argv[3]).toLongLong()) : std::nullopt;
        return measure(argc, argv, QString::fromLocal8Bit(argv[2]), available);
    }

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("big.png"));
    const QString wide = dir.filePath(QStringLiteral("60000.png"));
    const QString turned = dir.filePath(QStringLiteral("32767-turned.jpg"));
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {"--generate", png}) != 0 ||
        !PictureFiles::writePngHeader(wide, 60000, 60000) ||
        !PictureFiles::writeJpegHeader(turned, 32767, 32767, 6)) {
        std::fprintf(stderr, "could not write the pictures in %s\n", qPrintable(dir.path()));
        return 1;
    }

    struct Case
    {
        const char *name;
        QString path;
        QStringList extra;
    };
    // 3 GB stands for a machine with less memory than the turned picture needs (8 GB).
    const QList<Case> cases{
        {"PNG header claiming 60000 x 60000", wide, {}},
        {"JPEG header claiming 32767 x 32767, turned, 3 GB free", turned, {"3221225472"}},
        {"10000 x 10000 PNG", png, {}},
    };
    const double raw = double(Side) * Side * 4 / (1024.0 * 1024.0);
    std::printf("%-55s %8s %8s %10s %10s  %s\n", "case", "wall", "CPU", "peak RSS", "baseline",
                "outcome");
    for (const Case &c : cases) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{"--measure", c.path} + c.extra);
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "%s: the measuring process failed\n", c.name);
            return 1;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() < 5)
            return 1;
        std::printf("%-55s %5s ms %5s ms %6s MiB %6s MiB  %s\n", c.name, fields[0].constData(),
                    fields[1].constData(), fields[2].constData(), fields[3].constData(),
                    fields.mid(4).join(' ').left(100).constData());
    }
    std::printf("raw 10000 x 10000 picture at 4 bytes a pixel: %.0f MiB\n", raw);
    return 0;
}
