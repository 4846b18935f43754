// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Captions as menus and buttons show them: a single '&' marks the access key and is not
// shown, "&&" shows one '&'.
namespace AccessKeys {

// The caption as the user reads it, without the mark of its access key.
inline QString shown(const QString &caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && ++i == caption.size())
            break;
        text += caption.at(i);
    }
    return text;
}

// How many letters of the caption are marked as its access key.
inline int marks(const QString &caption)
{
    int count = 0;
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            ++count;
        ++i;
    }
    return count;
}

} // namespace AccessKeys
