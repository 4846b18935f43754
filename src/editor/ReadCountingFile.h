// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>

class PictureReadControl;

// A picture file as the decoder reads it: every byte read is counted for the progress bar,
// and once the load is cancelled every read fails, which every decoder takes as the end of
// its input.
class ReadCountingFile final : public QFile
{
public:
    ReadCountingFile(const QString &path, PictureReadControl &control);

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    PictureReadControl &m_control;
};
