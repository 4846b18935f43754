// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

class PictureReadControl;
class QIODevice;

// Decodes the PNGs that large pictures usually are (8-bit RGB or RGBA, not interlaced, no
// transparent colour) on two threads: the calling thread reads the file and inflates its data,
// the other unfilters each row and writes it into the picture, ready to paint, as soon as it is
// inflated. Inflating is the larger half of the work and the two halves overlap, so a large
// picture decodes in little more than its inflating takes, and its rows are there to show,
// top first, while the rest is decoded. Every other PNG is left to Qt's reader.
class PngRowDecoder
{
public:
    enum class Outcome {
        NotTaken,    // not a PNG of this kind; nothing was decoded
        Read,        // the picture is whole
        Damaged,     // `error` says what is wrong with the file
        OutOfMemory, // no room for the picture
        Cancelled,
    };
    struct Result
    {
        Outcome outcome = Outcome::NotTaken;
        QImage picture; // when read: RGB32, or ARGB32_Premultiplied where the picture has alpha
        QString error;  // when damaged
    };

    // Reads from the device's current position. The picture is handed to the control as soon
    // as it is made, and the control told each row done (PictureReadControl::rowsDone), so that
    // the window can show them; the picture is not changed in any other way once handed over.
    // A file not taken may have been read past its header; the caller reads it again from the
    // start.
    static Result decode(QIODevice &file, PictureReadControl &control);
};
