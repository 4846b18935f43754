// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageCheck.h"

#include "RegionTable.h"

#include <memory>

QList<PageProblem> checkPageMap(const PageMap &map, QSize pictureSize)
{
    const std::unique_ptr<RegionTable> regions = map.regionTable();
    const auto placeIn = [](const QList<PlaceInPage> &places, int number) {
        return number >= 1 && number <= places.size() ? places.at(number - 1) : PlaceInPage();
    };
    // An opened map is named, even when its name is empty.
    const QList<MapProblem> problems = checkMap(*regions, int(map.regions.size()), map.name,
                                                pictureSize, map.kept, map.pictureAlt);
    QList<PageProblem> located;
    located.reserve(problems.size());
    for (const MapProblem &problem : problems) {
        // Get HTML writes every region's TARGET, which may not be empty; a page that leaves the
        // attribute out is valid, and its links open where links open.
        const bool noTargetAttribute = problem.region > 0 &&
                                       problem.region <= map.regionTargets.size() &&
                                       !map.regionTargets.at(problem.region - 1);
        if (problem.kind == MapProblem::Kind::TargetInvalid && problem.keptArea == 0 &&
            noTargetAttribute)
            continue;
        PlaceInPage place = map.mapPlace;
        if (problem.keptArea > 0)
            place = placeIn(map.keptPlaces, problem.keptArea);
        else if (problem.region > 0)
            place = placeIn(map.regionPlaces, problem.region);
        else if (problem.kind == MapProblem::Kind::PictureAltMissing && map.picturePlace.line > 0)
            place = map.picturePlace;
        located.append({problem, place});
    }
    return located;
}
