// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MapCheck.h"
#include "MapPage.h"

#include <QList>
#include <QSize>

// A problem of a map as a page holds it, with the place in the page it concerns.
struct PageProblem
{
    MapProblem problem;
    PlaceInPage place;

    bool operator==(const PageProblem &) const = default;
};

// The problems the map check finds in a map once it is opened from its page, in the check's
// order, each at the element it concerns: the AREA of its region or kept area, the IMG for the
// picture's alt text (the MAP where no IMG shows the map), the MAP for the map's name.
// The page is judged as written: an AREA without a target attribute is not told that it has no
// target, which the map would write as an empty one. `pictureSize` is empty when there is no
// picture to measure the map against.
QList<PageProblem> checkPageMap(const PageMap &map, QSize pictureSize);
