// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PictureLoader.h"
#include "PictureRows.h"
#include "WorkerProgress.h"

#include <QObject>

#include <functional>

class PictureReadControl;
class QWidget;

// Loads a picture with its decoding on a thread of its own, so that the window goes on
// painting, and returns only once the picture is ready, refused or given up: its callers wait
// for it as for a plain function. Rows decoded are handed on as they come. A window-modal progress
// bar with Cancel shows over the window once the decode has taken a moment; Cancel stops the
// decoder and the load returns cancelled.
class PictureLoadRunner final : public QObject
{
    Q_OBJECT
public:
    // The progress bar shows only after this long, so that a quick load does not flash it.
    static constexpr int ShowAfterMs = WorkerProgress::ShowAfterMs;

    explicit PictureLoadRunner(QWidget *window);

    PictureLoader::Result load(const QString &path, const PictureLoader::Memory &memory);

    // Told on this thread, a frame at most apart, of what a decoder that works row by row has
    // done: the window shows it while the rest is decoded.
    using RowsShown = std::function<void(const PictureRows &rows)>;
    void setRowsShown(RowsShown shown) { m_rowsShown = std::move(shown); }

    // Run on the decoding thread before the decode starts. Lets a test hold the decoder until
    // it has looked at the progress bar and cancelled.
    void setBeforeDecoding(std::function<void(PictureReadControl &)> hook)
    {
        m_beforeDecoding = std::move(hook);
    }

private:
    QWidget *m_window;
    RowsShown m_rowsShown;
    std::function<void(PictureReadControl &)> m_beforeDecoding;
};
