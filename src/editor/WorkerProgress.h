// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProgressDialog>
#include <QString>

#include <functional>

class QProgressBar;
class QWidget;

// Work done on a thread of its own while the window goes on painting, behind a window-modal
// progress window with Cancel that shows once the work has taken a moment. Opening pictures and
// reading map pages wait this way, so that both look and answer alike.
class WorkerProgress final
{
public:
    // The progress window shows only after this long, so that quick work does not flash it.
    static constexpr int ShowAfterMs = 400;

    struct Look
    {
        // The window's objectName; its bar and Cancel button are named after it ("…Bar",
        // "…Cancel").
        QString name;
        QString title;
        QString accessibleName;
        QString label;
        QString barAccessibleName;
        QString cancelAccessibleName;
        // The bar's steps; 0 for a bar that shows only that something is going on.
        int steps = 0;
    };

    WorkerProgress(QWidget *window, const Look &look);

    QProgressDialog &dialog() { return m_progress; }

    // Runs work on a worker thread and returns once it is done (true), or once the user has given
    // up (false): cancel has then been called, on this thread, and the work waited for. Until the
    // work stops, the window paints but takes no input.
    bool run(const std::function<void()> &work, const std::function<void()> &cancel);

private:
    QProgressDialog m_progress;
};
