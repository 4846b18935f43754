// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RowDecoding.h"

#include <QImageIOHandler>

class PictureReadControl;
class QIODevice;

// Decodes a colour or grey JPEG with libjpeg-turbo straight into a picture ready to paint, row
// by row, with no conversion after, so that the window can show the rows as they come. One the
// window can show only once whole, turned, may be decoded at an eighth of its size first, to
// have something to show meanwhile. CMYK JPEGs are left to Qt's reader.
class JpegRowDecoder
{
public:
    // Pictures to be turned of at least this many pixels are shown reduced first.
    static constexpr qint64 ReducedFirstPixels = 8'000'000;

    using Outcome = RowDecoding::Outcome;
    // When read, the picture is RGB32, as stored: the caller applies any orientation.
    using Result = RowDecoding;

    // Reads from the device's start; `reducedFirst` decodes the picture at an eighth of its size
    // before the whole, and hands it to the control (PictureReadControl::setReducedPicture)
    // turned as `orientation` says. The whole is decoded as stored, for the caller to turn; the
    // control is shown its rows as they come when there is no turn to make. A file not taken is
    // left for the caller to read again from the start.
    static Result decode(QIODevice &file, PictureReadControl &control, bool reducedFirst,
                         QImageIOHandler::Transformations orientation);
};
