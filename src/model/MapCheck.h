// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MapPage.h"
#include "RegionShape.h"

#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class MapDocument;
class RegionTable;

// Something about a map that makes its HTML invalid, or a browser or a screen reader treat it
// other than the user may expect. Nothing is refused for it: Get HTML writes the map as it is.
struct MapProblem
{
    enum class Severity {
        // The map breaks a rule of the HTML standard, or a region does not work as drawn.
        Error,
        // Browsers cope, but the map is doubtful or invalid in a way they forgive.
        Warning
    };
    enum class Kind {
        MapNameEmpty,
        MapNameSpace,
        MapNameHash,
        PictureAltMissing,
        AltMissing,
        CornersReversed,
        ZeroSize,
        OutsidePicture,
        Hidden,
        Overlapped,
        LinkEmpty,
        LinkNone,
        LinkUnencoded,
        LinkScript,
        LinkLocalFile,
        CharacterReference,
        ControlCharacter,
        TargetInvalid,
        SameLinkNoAlt,
        RadiusZero,
        PolygonTooFew,
        PolygonCrossing
    };

    // 0 for the map as a whole, and for a kept area, which is no region the user can pick.
    int region = 0;
    Severity severity = Severity::Warning;
    Kind kind = Kind::MapNameEmpty;
    // For a kept area's problem, which the message names by its shape and place.
    QString message;
    // The kept area concerned, counted from 1 in the map's list of them; 0 for none.
    int keptArea = 0;

    bool operator==(const MapProblem &) const = default;
};

// A name for each kind that stays the same whatever the messages say, for tests and scripts.
QLatin1String problemKindId(MapProblem::Kind kind);

// The problems of regions 1 to `regionCount`, the map's first, then each region's in region
// order, each followed by those of the kept areas written after it. A kept area's link is
// checked as a region's is. `mapName` is none for a map that was never named, saved or opened,
// whose name Get HTML asks for each time. `pictureSize` is empty when there is no picture to
// measure against. `pictureAlt` is the picture's own alt text, empty where none is given.
// What a check works out for each circle and polygon, kept from one check of a map to the next
// by whoever checks it again and again: a traced outline's thousands of vertices take long to
// read, fill and test for crossings, and most changes of a map leave them as they were.
class ShapeCheckMemo
{
public:
    struct Facts
    {
        // Nothing where a browser draws no shape of the numbers.
        std::optional<RegionShape> shape;
        std::optional<std::vector<PixelRun>> reachablePixels;
        std::optional<std::optional<QPointF>> crossing;
        bool asked = false;
    };

    // Starts a check against a picture of that size (empty for none).
    void begin(QSize picture);
    // The facts of the shape of a Shape and a Coords cell's text.
    Facts &factsOf(const QString &keyword, const QString &coords);
    // Forgets the shapes the check did not ask about.
    void end();

private:
    QHash<QString, Facts> m_facts;
    QSize m_picture;
};

QList<MapProblem> checkMap(const RegionTable &regions, int regionCount,
                           const std::optional<QString> &mapName, QSize pictureSize,
                           const QList<KeptArea> &kept = {}, const QString &pictureAlt = {},
                           ShapeCheckMemo *memo = nullptr);
QList<MapProblem> checkMap(const MapDocument &document, QSize pictureSize,
                           ShapeCheckMemo *memo = nullptr);
