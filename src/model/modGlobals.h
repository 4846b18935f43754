// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionTable.h"

#include <QString>

#include <cstdint>

// The state that the editor window and the region settings dialog share for the program's
// whole life: the regions of the map being made and the picture they belong to. One instance
// is made at start-up and handed to the windows; tests make their own.
struct modGlobals
{
    // Rows 1 to RegionCount of Regions are regions.
    std::int16_t RegionCount = 0;
    // Picks the rubber band's pen colour; steps with every band movement, never reset.
    double RubberColorCount = 0;
    // Full path of the picture the map is made for.
    QString ImagePath;
    RegionTable Regions;
};
