// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Time to the first painted view and peak resident memory of opening pictures in the editor
// window, the decode on its thread behind the progress bar as the user sees it: a generated
// 10000 x 10000 PNG, a 50-megapixel JPEG as stored and the same with orientation tag 6, and two
// headers claiming huge sizes that must be refused before anything is decoded. Each case runs
// in a child process of its own, so that one case's peak cannot hide another's and the making
// of the files does not count.
#include "BenchEditor.h"
#include "platform/QtSystemServices.h"
#include "support/PictureFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int PngSide = 10000;
// 50.3 megapixels, the size of a high-end camera's photo.
constexpr QSize JpegSize(8192, 6144);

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

// Photo-like detail, so that the JPEG is neither trivially small nor noise.
QImage generated(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, ((x >> 3) ^ (y >> 3)) & 0xFF);
    }
    return image;
}

int generate(const QString &kind, const QString &path)
{
    if (kind == QLatin1String("png"))
        return generated(QSize(PngSide, PngSide)).save(path, "PNG", 10) ? 0 : 1;
    const quint16 orientation = kind == QLatin1String("jpeg6") ? 6 : 1;
    return PictureFiles::writeJpegWithOrientation(path, generated(JpegSize), orientation) ? 0 : 1;
}

// Opens one picture in the editor window and prints
// "wall-ms cpu-ms peak-MiB baseline-MiB decoded-MiB outcome" for the parent. A memory figure
// on the command line stands for the system's, so that a refusal can be measured on a machine
// that has the memory.
int measure(int argc, char *argv[], const QString &path, std::optional<qint64> available)
{
    QApplication app(argc, argv);
    BenchEditor editor;
    editor.services.memory = available ? available : QtSystemServices().availableMemory();
    // Whoever opens a picture this large means to spend the memory.
    editor.services.askAnswers = {true};
    const double baseline = peakResidentMiB();

    const double cpuBefore = cpuMilliseconds();
    QElapsedTimer timer;
    timer.start();
    const bool opened = editor.window.files().openFile(path);
    // The first view of the picture, painted into the window's backing store.
    editor.surface()->repaint();
    const qint64 elapsed = timer.elapsed();
    const double cpu = cpuMilliseconds() - cpuBefore;
    const QSize shown = editor.surface()->size();
    const double decoded =
        opened ? double(shown.width()) * shown.height() * 4 / (1024.0 * 1024.0) : 0.0;
    const QString outcome =
        opened ? QStringLiteral("loaded %1 x %2").arg(shown.width()).arg(shown.height())
               : editor.services.errors.value(0).section(QStringLiteral("\n\n"), 1);
    std::printf("%lld %.0f %.0f %.0f %.0f %s\n", static_cast<long long>(elapsed), cpu,
                peakResidentMiB(), baseline, decoded, qPrintable(outcome));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--generate") == 0)
        return generate(QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]));
    BenchEditor::chooseOffscreenUnlessSet();
    if (argc >= 3 && qstrcmp(argv[1], "--measure") == 0) {
        const std::optional<qint64> available =
            argc == 4 ? std::optional<qint64>(QByteArray(argv[3]).toLongLong()) : std::nullopt;
        return measure(argc, argv, QString::fromLocal8Bit(argv[2]), available);
    }

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("big.png"));
    const QString jpeg = dir.filePath(QStringLiteral("50mp.jpg"));
    const QString jpegTurned = dir.filePath(QStringLiteral("50mp-turned.jpg"));
    const QString wide = dir.filePath(QStringLiteral("60000.png"));
    const QString turned = dir.filePath(QStringLiteral("32767-turned.jpg"));
    const QString self = QCoreApplication::applicationFilePath();
    if (QProcess::execute(self, {"--generate", "png", png}) != 0 ||
        QProcess::execute(self, {"--generate", "jpeg", jpeg}) != 0 ||
        QProcess::execute(self, {"--generate", "jpeg6", jpegTurned}) != 0 ||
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
    // 3 GB stands for a machine with less memory than the turned picture needs (4.1 GB).
    const QList<Case> cases{
        {"PNG header claiming 60000 x 60000", wide, {}},
        {"JPEG header claiming 32767 x 32767, turned, 3 GB free", turned, {"3221225472"}},
        {"10000 x 10000 PNG", png, {}},
        {"8192 x 6144 JPEG (50 megapixels)", jpeg, {}},
        {"8192 x 6144 JPEG, orientation 6 (turned in place)", jpegTurned, {}},
    };
    std::printf("%-52s %8s %8s %10s %12s %9s %6s  %s\n", "case", "wall", "CPU", "peak RSS",
                "empty editor", "decoded", "ratio", "outcome");
    for (const Case &c : cases) {
        QProcess child;
        child.start(self, QStringList{"--measure", c.path} + c.extra);
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "%s: the measuring process failed\n", c.name);
            return 1;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() < 6)
            return 1;
        // What the load cost over the empty editor, against one decoded copy.
        const double over = fields[2].toDouble() - fields[3].toDouble();
        const double decoded = fields[4].toDouble();
        const QByteArray ratio = decoded > 0 ? QByteArray::number(over / decoded, 'f', 2) : "-";
        std::printf("%-52s %5s ms %5s ms %6s MiB %8s MiB %5s MiB %6s  %s\n", c.name,
                    fields[0].constData(), fields[1].constData(), fields[2].constData(),
                    fields[3].constData(), fields[4].constData(), ratio.constData(),
                    fields.mid(5).join(' ').left(100).constData());
    }
    std::printf("ratio: (peak RSS - empty editor) / decoded picture at 4 bytes a pixel\n");
    return 0;
}
