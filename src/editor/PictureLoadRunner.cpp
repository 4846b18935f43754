// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureLoadRunner.h"

#include "PictureReadControl.h"
#include "WorkerProgress.h"

#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// Steps of the bar: fine enough to move for every few megabytes of a large file.
constexpr int BarSteps = 1000;
constexpr int ProgressEveryMs = 100;
// Rows are shown a frame apart, and the first as soon as they come.
constexpr int RowsEveryMs = 16;

} // namespace

PictureLoadRunner::PictureLoadRunner(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("pictureLoadRunner"));
}

PictureLoader::Result PictureLoadRunner::load(const QString &path,
                                              const PictureLoader::Memory &memory)
{
    // The checks and the question about memory come first, on this thread, before any bar.
    const PictureLoader::Plan plan = PictureLoader::prepare(path, memory);
    if (plan.settled)
        return *plan.settled;

    PictureReadControl control;
    PictureLoader::Decoded decoded;
    const qint64 fileSize = std::max<qint64>(1, plan.bytes);
    WorkerProgress progress(
        m_window, {QStringLiteral("pictureProgress"), QStringLiteral("Opening Picture"),
                   QStringLiteral("Opening picture"),
                   QStringLiteral("Opening picture \"%1\"\u2026").arg(QFileInfo(path).fileName()),
                   QStringLiteral("Share of the picture read"),
                   QStringLiteral("Cancel opening the picture"), BarSteps});
    QTimer tick;
    tick.setInterval(ProgressEveryMs);
    connect(&tick, &QTimer::timeout, &progress.dialog(), [&] {
        progress.dialog().setValue(
            int(std::min<qint64>(BarSteps, control.bytesRead() * BarSteps / fileSize)));
    });
    tick.start();
    QTimer rowsTick;
    rowsTick.setInterval(RowsEveryMs);
    PictureRows shown;
    const bool turned = plan.orientation.testFlag(QImageIOHandler::TransformationRotate90);
    shown.size = turned ? plan.size.transposed() : plan.size;
    connect(&rowsTick, &QTimer::timeout, this, [&] {
        const int done = control.rowsDone();
        const bool reducedNew = shown.reduced.isNull() && !control.reducedPicture().isNull();
        if (!m_rowsShown || (done <= shown.done && !reducedNew))
            return;
        shown.done = done;
        shown.picture = control.partialPicture();
        shown.reduced = control.reducedPicture();
        if (!shown.picture.isNull())
            shown.size = shown.picture.size();
        m_rowsShown(shown);
    });
    rowsTick.start();
    progress.run(
        [&] {
            if (m_beforeDecoding)
                m_beforeDecoding(control);
            decoded = PictureLoader::decode(plan, control);
        },
        [&] { control.cancel(); });
    tick.stop();
    rowsTick.stop();
    // A picture that was ready just as Cancel was pressed is let go all the same.
    if (control.isCancelled()) {
        PictureLoader::Result cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    return PictureLoader::finish(plan, std::move(decoded), memory);
}
