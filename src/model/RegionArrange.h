// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionOutline.h"

#include <QSize>

#include <vector>

// Lining regions up, spacing them evenly and giving them one size. Everything is measured on the
// pixels a browser counts for a region (a rectangle's span, a shape's bounds, both end pixels
// included) and moved by whole pixels, so that what the user sees lined up is lined up in every
// browser.
namespace RegionArrange {

enum class Arrangement {
    // Each region moved along one axis onto the selection's outermost edge, or centred in the
    // selection's span (of two middle positions, the left or upper one).
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignTop,
    AlignMiddle,
    AlignBottom,
    // With three regions or more: the outermost ones by left (or top) edge stay, those between
    // are moved so that the gaps between neighbours are equal; of a total that does not divide,
    // the earlier gaps take the extra pixels. Gaps are negative where the regions overlap.
    DistributeHorizontally,
    DistributeVertically,
    // Every region after the first takes the first one's pixel width, height or both.
    SameWidth,
    SameHeight,
    SameSize,
};

// The outlines arranged, in the order given: the order the regions were selected in, the first
// being the one whose size the Same arrangements copy. An outline the arrangement leaves where
// it was comes back exactly as given, its numbers as they were read.
//
// A region is moved as the editor moves it (RegionReshape::moved), except that a circle or
// polygon keeps its numbers' fractions: shifted by whole pixels, it keeps the pixels it covers.
// A region resized keeps its left and top edges; a rectangle keeps its corners' click order; a
// circle keeps its centre and takes the largest whole radius (1 at least) that is no wider (no
// higher) than wanted, a circle's Same Size going by the width so that it stays round; a polygon
// is stretched along the axis, its numbers on that axis made whole, the others kept. Whatever
// would grow past the picture's edge is shifted back in, or where it is too large, held to the
// picture. No part of a region that lay in the picture is taken out of it.
//
// A region that covers no pixel (a polygon of fractional vertices narrower than a pixel) takes
// no part and comes back as given.
std::vector<RegionOutline> arranged(const std::vector<RegionOutline> &outlines,
                                    Arrangement arrangement, QSize picture);

} // namespace RegionArrange
