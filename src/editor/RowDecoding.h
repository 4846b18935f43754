// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// What came of a decoder that writes a picture row by row.
struct RowDecoding
{
    enum class Outcome {
        NotTaken,    // not a file of the kind it decodes; nothing was decoded
        Read,        // the picture is whole
        Damaged,     // `error` says what is wrong with the file
        OutOfMemory, // no room for the picture
        Cancelled,
    };
    Outcome outcome = Outcome::NotTaken;
    QImage picture; // when read: ready to paint, as stored
    QString error;  // when damaged
};
