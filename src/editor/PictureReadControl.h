// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <mutex>

// Shared between the thread that decodes a picture and the window that waits for it: how many
// bytes the decoder has read so far, whether the user has given up on the picture, and, from a
// decoder that writes the picture row by row, the picture and how many of its rows are done.
class PictureReadControl
{
public:
    // From any thread; the reads that follow fail, so that the decoder stops of itself.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }

    void addRead(qint64 bytes) { m_bytesRead += bytes; }
    // For a decoder that reads the file a second time, so that the bar shows that reading.
    void restartReadCount() { m_bytesRead = 0; }
    qint64 bytesRead() const { return m_bytesRead.load(); }

    // The picture the decoder writes into, shared so that the window can show the rows done
    // meanwhile; null until a decoder that works row by row has made it. Rows at and past
    // rowsDone() are being written and must not be read.
    void setPartialPicture(const QImage &picture);
    QImage partialPicture() const;
    // The picture at a reduced size, decoded first for the window to show while the whole is.
    void setReducedPicture(const QImage &picture);
    QImage reducedPicture() const;
    void setRowsDone(int rows) { m_rowsDone.store(rows, std::memory_order_release); }
    int rowsDone() const { return m_rowsDone.load(std::memory_order_acquire); }

    // Holds the calling thread until cancel(): lets a test keep a decode going for as long as
    // it needs.
    void waitUntilCancelled();

private:
    std::atomic<bool> m_cancelled = false;
    std::atomic<qint64> m_bytesRead = 0;
    std::atomic<int> m_rowsDone = 0;
    mutable std::mutex m_mutex;
    QImage m_partial;
    QImage m_reduced;
    std::condition_variable m_cancelledChanged;
};
