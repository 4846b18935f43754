// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <mutex>

// Shared between the thread that decodes a picture and the window that waits for it: how many
// bytes the decoder has read so far, and whether the user has given up on the picture.
class PictureReadControl
{
public:
    // From any thread; the reads that follow fail, so that the decoder stops of itself.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }

    void addRead(qint64 bytes) { m_bytesRead += bytes; }
    qint64 bytesRead() const { return m_bytesRead.load(); }

    // Holds the calling thread until cancel(): lets a test keep a decode going for as long as
    // it needs.
    void waitUntilCancelled();

private:
    std::atomic<bool> m_cancelled = false;
    std::atomic<qint64> m_bytesRead = 0;
    std::mutex m_mutex;
    std::condition_variable m_cancelledChanged;
};
