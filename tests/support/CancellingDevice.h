// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/PictureReadControl.h"

#include <QBuffer>

#include <algorithm>

// Bytes that give up on the picture once so many have been read, as the user's Cancel does while
// a decode runs: reads fail from then on.
class CancellingDevice final : public QBuffer
{
public:
    CancellingDevice(PictureReadControl &control, qint64 after)
        : m_control(control)
        , m_after(after)
    {}

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_control.isCancelled())
            return -1;
        const qint64 read = QBuffer::readData(data, std::min(maxSize, m_after - pos()));
        if (pos() >= m_after)
            m_control.cancel();
        return read;
    }

private:
    PictureReadControl &m_control;
    qint64 m_after;
};
