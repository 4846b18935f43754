// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// Reads a picture file into one decoded image, ready to paint, or says in words why it
// cannot. Pictures are refused before decoding when their header gives a size the editor
// cannot handle, so a hostile header never makes it allocate.
class PictureLoader
{
public:
    // The largest width and height a picture may have: region corners are 16-bit numbers.
    static constexpr int MaxSide = 32767;

    struct Result
    {
        QImage image;  // null when the picture could not be read
        QString error; // why, in a sentence for the user
        bool ok() const { return !image.isNull(); }
    };

    static Result load(const QString &path);
};
