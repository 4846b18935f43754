// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How many characters of a region's text a list, a label or a message shows.
inline constexpr qsizetype ShownTextLength = 200;

// A text as a view shows it: whole when it is short, else its start and an ellipsis, so that
// no view lays out a link of megabytes. The map keeps the whole text.
inline QString shownText(const QString &text, qsizetype length = ShownTextLength)
{
    if (text.size() <= length)
        return text;
    qsizetype kept = length - 1;
    // A character outside the basic plane is kept whole or not at all.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(0x2026);
}
