// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct modGlobals;

// Removes leading and trailing U+0020 spaces only; tabs and other blanks stay.
QString trimSpaces(const QString &text);

// True when something is left of the text once its surrounding spaces are trimmed. Used for
// the map name, the URL and the target; the accepted text itself is used untrimmed.
bool isFilledIn(const QString &text);

// The MAP element with one AREA per region 1 to RegionCount, and the IMG element that uses
// it, each line ending in CRLF. An AREA gets ALT and TITLE only where the region has them. Every
// attribute value is written as given, except that a double quote becomes &quot; so that no value
// can end its attribute early.
QString composeImageMapHtml(const QString &mapName, const QString &fileTitle,
                            const modGlobals &globals);

// The link address first proposed for a region: the picture's path with the extension of
// its file name replaced by "htm" (or ".htm" added where the name has none).
QString proposedUrl(const QString &imagePath);
