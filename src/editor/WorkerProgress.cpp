// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkerProgress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <memory>

namespace {

constexpr int MinimumWidth = 360;

} // namespace

WorkerProgress::WorkerProgress(QWidget *window, const Look &look)
    : m_progress(window)
{
    m_progress.setObjectName(look.name);
    m_progress.setWindowTitle(look.title);
    m_progress.setAccessibleName(look.accessibleName);
    m_progress.setLabelText(look.label);
    auto *bar = new QProgressBar(&m_progress);
    bar->setObjectName(look.name + QLatin1String("Bar"));
    bar->setAccessibleName(look.barAccessibleName);
    m_progress.setBar(bar);
    // The dialog's own Cancel button: putting another in its place leaves the first one's
    // Escape shortcut behind beside the new one's, and the two together make Escape do nothing.
    if (auto *cancel = m_progress.findChild<QPushButton *>()) {
        cancel->setObjectName(look.name + QLatin1String("Cancel"));
        // Qt's own text carries no access key.
        cancel->setText(QCoreApplication::translate("WorkerProgress", "&Cancel"));
        cancel->setAccessibleName(look.cancelAccessibleName);
    }
    // Modal to the window alone: the window paints on, but its map cannot change under the work.
    m_progress.setWindowModality(Qt::WindowModal);
    m_progress.setAutoClose(false);
    m_progress.setAutoReset(false);
    m_progress.setRange(0, look.steps);
    m_progress.setMinimumDuration(ShowAfterMs);
    // Wide enough for its title and a long file name's start.
    m_progress.setMinimumWidth(MinimumWidth);
    m_progress.setValue(0);
}

bool WorkerProgress::run(const std::function<void()> &work, const std::function<void()> &cancel)
{
    std::unique_ptr<QThread> worker(QThread::create(work));
    QEventLoop waiting;
    bool finished = false;
    bool gaveUp = false;
    QObject::connect(worker.get(), &QThread::finished, &waiting, [&] {
        finished = true;
        waiting.quit();
    });
    // Escape and the window's close button reject the dialog rather than press Cancel.
    const auto giveUp = [&] {
        if (gaveUp)
            return;
        gaveUp = true;
        cancel();
        waiting.quit();
    };
    QObject::connect(&m_progress, &QProgressDialog::canceled, &waiting, giveUp);
    QObject::connect(&m_progress, &QDialog::rejected, &waiting, giveUp);
    worker->start();
    waiting.exec();
    if (!finished) {
        // Given up: the work stops at its next look at the cancel. Until then the window paints
        // but takes no input, the progress window being gone.
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    }
    worker->wait();
    m_progress.hide();
    return !gaveUp;
}
