// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureLoadRunner.h"

#include "PictureReadControl.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

// Steps of the bar: fine enough to move for every few megabytes of a large file.
constexpr int BarSteps = 1000;
constexpr int ProgressEveryMs = 100;
constexpr int MinimumWidth = 360;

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
    std::unique_ptr<QThread> worker(QThread::create([&] {
        if (m_beforeDecoding)
            m_beforeDecoding(control);
        decoded = PictureLoader::decode(plan, control);
    }));

    QProgressDialog progress(m_window);
    progress.setObjectName(QStringLiteral("pictureProgress"));
    progress.setWindowTitle(QStringLiteral("Opening Picture"));
    progress.setAccessibleName(QStringLiteral("Opening picture"));
    progress.setLabelText(
        QStringLiteral("Opening picture \"%1\"\u2026").arg(QFileInfo(path).fileName()));
    auto *bar = new QProgressBar(&progress);
    bar->setObjectName(QStringLiteral("pictureProgressBar"));
    bar->setAccessibleName(QStringLiteral("Share of the picture read"));
    progress.setBar(bar);
    // The dialog's own Cancel button: putting another in its place leaves the first one's
    // Escape shortcut behind beside the new one's, and the two together make Escape do nothing.
    if (auto *cancel = progress.findChild<QPushButton *>()) {
        cancel->setObjectName(QStringLiteral("pictureProgressCancel"));
        cancel->setAccessibleName(QStringLiteral("Cancel opening the picture"));
    }
    // Modal to the window alone: the window paints on, but its map cannot change under the load.
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setRange(0, BarSteps);
    progress.setMinimumDuration(ShowAfterMs);
    // Wide enough for its title and a long file name's start.
    progress.setMinimumWidth(MinimumWidth);
    progress.setValue(0);

    QEventLoop waiting;
    bool finished = false;
    connect(worker.get(), &QThread::finished, &waiting, [&] {
        finished = true;
        waiting.quit();
    });
    // Escape and the window's close button reject the dialog rather than press Cancel.
    const auto giveUp = [&] {
        if (control.isCancelled())
            return;
        control.cancel();
        waiting.quit();
    };
    connect(&progress, &QProgressDialog::canceled, &waiting, giveUp);
    connect(&progress, &QDialog::rejected, &waiting, giveUp);
    QTimer tick;
    tick.setInterval(ProgressEveryMs);
    connect(&tick, &QTimer::timeout, &progress, [&] {
        progress.setValue(
            int(std::min<qint64>(BarSteps, control.bytesRead() * BarSteps / fileSize)));
    });
    tick.start();
    worker->start();
    waiting.exec();
    tick.stop();
    if (!finished) {
        // Cancelled: the decoder stops at its next read. Until then the window paints but takes
        // no input, the bar being gone.
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    }
    worker->wait();
    progress.hide();
    // A picture that was ready just as Cancel was pressed is let go all the same.
    if (control.isCancelled()) {
        PictureLoader::Result cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    return PictureLoader::finish(plan, std::move(decoded), memory);
}
