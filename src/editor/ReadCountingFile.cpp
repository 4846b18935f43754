// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadCountingFile.h"

#include "PictureReadControl.h"

// Reads report progress to the shared control and stop once it is cancelled.
ReadCountingFile::ReadCountingFile(const QString &path, PictureReadControl &control)
    : QFile(path)
    , m_control(control)
{}

qint64 ReadCountingFile::readData(char *data, qint64 maxSize)
{
    // Checked before every read, so a cancel ends the input at the decoder's next request; -1 is
    // the QIODevice error return.
    if (m_control.isCancelled())
        return -1;
    const qint64 read = QFile::readData(data, maxSize);
    // Zero bytes and errors add nothing to the count.
    if (read > 0)
        m_control.addRead(read);
    return read;
}
