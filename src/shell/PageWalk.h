// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The web pages a command is given: files as they are named, and in each folder named, the
// .html and .htm files below it, in any case, in the order of their paths. Hidden files and
// folders, as a site's tools keep them, and links to folders, which may lead round in a circle,
// are left out.
struct PageWalk
{
    // Folders nested deeper than this are not a site's.
    static constexpr int MaxDepth = 64;

    QStringList pages;
    // A line for each folder that could not be read or nests too deep.
    QStringList problems;

    static PageWalk of(const QStringList &paths);
};
