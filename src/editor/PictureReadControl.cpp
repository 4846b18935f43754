// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureReadControl.h"

void PictureReadControl::cancel()
{
    {
        // Under the lock, so that a waiter between its check and its wait cannot miss it.
        const std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_cancelledChanged.notify_all();
}

void PictureReadControl::waitUntilCancelled()
{
    std::unique_lock lock(m_mutex);
    m_cancelledChanged.wait(lock, [this] { return m_cancelled.load(); });
}

void PictureReadControl::setPartialPicture(const QImage &picture)
{
    const std::lock_guard lock(m_mutex);
    m_partial = picture;
}

QImage PictureReadControl::partialPicture() const
{
    const std::lock_guard lock(m_mutex);
    return m_partial;
}

void PictureReadControl::setReducedPicture(const QImage &picture)
{
    const std::lock_guard lock(m_mutex);
    m_reduced = picture;
}

QImage PictureReadControl::reducedPicture() const
{
    const std::lock_guard lock(m_mutex);
    return m_reduced;
}
