// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RowDecoding.h"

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
    using Outcome = RowDecoding::Outcome;
    // When read, the picture is RGB32, or ARGB32_Premultiplied where it has alpha.
    using Result = RowDecoding;

    // Reads from the device's current position. The picture is handed to the control as soon
    // as it is made, and the control told each row done (PictureReadControl::rowsDone), so that
    // the window can show them; the picture is not changed in any other way once handed over.
    // A file not taken may have been read past its header; the caller reads it again from the
    // start.
    static Result decode(QIODevice &file, PictureReadControl &control);
};
