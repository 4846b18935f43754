// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

// What the window can show of a picture while it is decoded.
struct PictureRows
{
    QSize size;     // the whole picture's, upright
    QImage picture; // the picture being written, at its whole size; null while there is none
    int done = 0;   // its rows done, from the top; those past them must not be read
    QImage reduced; // the whole picture at a reduced size, decoded first; or null
};
