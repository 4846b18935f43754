// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>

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

// How much of a text a tooltip shows, and in lines how long: any text a person types whole,
// in a tip no wider than a screen, which lays a plain text out on one line of its own.
inline constexpr qsizetype TipTextLength = 1000;
inline constexpr qsizetype TipLineLength = 80;

// A text for a tooltip: whole up to TipTextLength, broken into lines of at most TipLineLength
// characters, at a space where the line has one (the space then goes), else anywhere.
inline QString tipText(const QString &text)
{
    const QString shown = shownText(text, TipTextLength);
    QString tip;
    tip.reserve(shown.size() + shown.size() / TipLineLength);
    bool first = true;
    for (QStringView line : QStringView(shown).split(u'\n')) {
        if (!std::exchange(first, false))
            tip += u'\n';
        while (line.size() > TipLineLength) {
            qsizetype cut = line.lastIndexOf(u' ', TipLineLength);
            qsizetype next = cut + 1;
            if (cut <= 0) {
                cut = TipLineLength;
                // A character outside the basic plane stays on one line.
                if (line.at(cut - 1).isHighSurrogate())
                    --cut;
                next = cut;
            }
            tip += line.left(cut);
            tip += u'\n';
            line = line.mid(next);
        }
        tip += line;
    }
    return tip;
}
