// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionTable.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class MapReadControl;

// An AREA the editor does not edit (default, a rectangle, circle or polygon whose coordinates
// give no shape it can hold, or one past the hundredth region): kept with the attributes the
// page gave it and written back.
struct KeptArea
{
    // How many editable regions come before it in the map: it is written after that region.
    int afterRegion = 0;
    // Its start tag as keptAreaMarkup() writes it, "<area shape=\"circle\" coords=\"...\">".
    QString markup;
    // Its shape as a browser reads it ("rect", "circle", "poly" or "default"), for telling the
    // user what was kept.
    QString shape;

    bool operator==(const KeptArea &) const = default;
};

// Where an element's start tag stands in a page as written, for pointing the user at it: its
// line and column, each counted from 1, the column in characters (code points) from the start of
// the line, a tab as one. A line ends at a line feed, a carriage return, or the two together.
// 0 and 0 for an element the page does not hold.
struct PlaceInPage
{
    int line = 0;
    int column = 0;

    bool operator==(const PlaceInPage &) const = default;
};

// One MAP of a page, in the form the region table keeps it.
struct PageMap
{
    QString name;
    // The SRC of the first IMG whose USEMAP names this map, as a browser reads the attribute
    // (entities decoded, percent-encoding kept); empty when no IMG uses the map.
    QString pictureSource;
    // That IMG's alt text, and the text of the page's first TITLE, each as the page has it; empty
    // where there is none or it is the map's name, which a page saved without its own gives.
    QString pictureAlt;
    QString pageTitle;
    // The RECT, CIRCLE and POLY areas in order, each as a table row: a rectangle's X1, X2 and Y2
    // Singles and Y1 an Int16 where the number fits, as the capture stores them; a circle's or
    // polygon's Shape and Coords texts, its numbers as the page wrote them (see
    // RegionShape::fromCoords); Url, TargetFrame, Alt and Title texts, Empty where the area has
    // no such attribute or an empty one. At most RegionTable::MaxRegions.
    QList<RegionTable::Row> regions;
    QList<KeptArea> kept;
    // Such areas after the hundredth, which the table cannot hold: they are among the kept
    // areas, so that saving the map loses none of them.
    int droppedRegions = 0;
    // Where the page has the MAP, the IMG that shows it, and the AREA of each region and of each
    // kept area, in the order of those lists.
    PlaceInPage mapPlace{};
    PlaceInPage picturePlace{};
    QList<PlaceInPage> regionPlaces{};
    QList<PlaceInPage> keptPlaces{};
    // Whether the AREA of each region has a target attribute, empty or not: an empty TargetFrame
    // cell stands for both.
    QList<bool> regionTargets{};

    // The table the map would be opened into; on the heap, being too large for a thread's stack.
    std::unique_ptr<RegionTable> regionTable() const;
};

// Why a reading gave nothing, as MapPageReading::error says it: translated in the "MapPage"
// context, so that the window can tell the cases apart by comparing with
// QCoreApplication::translate("MapPage", MapPageError::...).
namespace MapPageError {
// Binary data: a picture, a PDF or an archive picked by mistake.
inline constexpr char NotAWebPage[] = QT_TRANSLATE_NOOP("MapPage", "This file is not a web page.");
// Text without a MAP that holds an AREA, or no MAP at all.
inline constexpr char NoImageMap[] = QT_TRANSLATE_NOOP("MapPage", "This page holds no image map.");
// Elements nested beyond MaxMapNesting: a page made to hang its reader, or a broken generator.
inline constexpr char TooDeep[] = QT_TRANSLATE_NOOP(
    "MapPage", "The elements nest more than 100,000 levels deep; no web page needs that.");
// The system had no memory left for the page's tree.
inline constexpr char NoMemory[] =
    QT_TRANSLATE_NOOP("MapPage", "There is not enough memory to read this page.");
} // namespace MapPageError

// How deep a page's elements may nest, as estimatedNesting() counts, before it is refused
// unread. Real pages rarely nest past a few hundred, and browsers stop nesting at about 500; the
// parser's time grows with the square of the depth, to some twenty seconds at this one, which
// is still read, on a thread of its own with Cancel, while twice as deep is refused at once.
inline constexpr int MaxMapNesting = 100000;

struct MapPageReading
{
    // Every MAP that holds at least one AREA, in document order.
    QList<PageMap> maps;
    // One of the MapPageError texts, translated; empty on success.
    QString error;
    // The read was given up through its MapReadControl: no maps, and nothing to tell.
    bool cancelled = false;

    bool ok() const { return error.isEmpty() && !cancelled; }
};

// Reads the image maps of a web page as a browser parses it: tag and attribute names in any
// case, values quoted either way or not at all, character references decoded. The bytes are
// decoded by the page's byte order mark or declared charset, else as UTF-8 when they are valid
// UTF-8, else as windows-1252 (Latin-1).
// A page nested deeper than MaxMapNesting is refused with MapPageError::TooDeep before it is
// parsed. The control, when given, can stop the read from another thread; the reading then comes
// back cancelled.
MapPageReading readMapPage(const QByteArray &page, MapReadControl *control = nullptr);
// The same for code pasted from the clipboard: a page, a MAP element, or only AREA elements
// (read as one map without a name).
MapPageReading readMapCode(const QString &code, MapReadControl *control = nullptr);

// The one AREA start tag that `code` holds, whitespace around it aside, rebuilt from the
// attributes a browser reads, in their order: `<area name="value" ...>`, names in lower case,
// values escaped by escapedHtml(), control characters as the page had them and a NUL as U+FFFD,
// event handlers (on...) left out. Reading what it gives gives the same again. Nothing when the
// code is anything else: no AREA, more than one tag, text or a comment beside it.
std::optional<QString> keptAreaMarkup(const QString &code);
// The value of an attribute of such a tag as a browser reads it; nothing when the tag has no
// such attribute or the markup is no single AREA start tag.
std::optional<QString> keptAreaAttribute(const QString &markup, const char *name);

// What a saved map page holds.
struct MapPageContents
{
    QString mapName;
    // Full path of the picture; written relative to the page file.
    QString picturePath;
    // Full path of the page being written, which relative paths start from.
    QString pageFile;
    // Written as the IMG's width and height when valid.
    QSize pictureSize;
    const RegionTable *regions = nullptr;
    int regionCount = 0;
    QList<KeptArea> kept;
    // The IMG's alt text and the page's title; the map's name where they are empty.
    QString pictureAlt{};
    QString pageTitle{};
    // The IMG's src as it is to be written; empty for the picture's path relative to the page
    // file, which keeps a page and its picture movable together.
    QString pictureSource{};
};

// A complete HTML5 page in UTF-8 that shows the picture with its map, every region with every
// attribute it has, in order, and the kept areas where they stood. Reading it back with
// readMapPage() gives the same rows, texts and corner order included, and the same alt text and
// title. A title of nothing but blanks, which HTML does not allow, gives way to the map's name.
QByteArray composeMapPage(const MapPageContents &contents);

// The picture's path relative to the page's folder as a URL path ("../pictures/my%20plan.png"),
// or a file: URL when the two are on different drives.
QString relativePictureSource(const QString &pageFile, const QString &picturePath);

// A full path, in the system's own form, as a file: URL: "/home/ann/my plan #2.png" as
// "file:///home/ann/my%20plan%20%232.png", on Windows "C:\Maps\été.png" as
// "file:///C:/Maps/%C3%A9t%C3%A9.png" and "\\server\maps\plan.png" as
// "file://server/maps/plan.png". Written as urlPath() writes a path, with every code point past
// ASCII percent-encoded as UTF-8 too: a URL of ASCII alone, which every program it is handed to
// reads the same.
QString fileUrlFor(const QString &fullPath);

// A path written as a URL path: every code point that cannot stand as itself in a path segment
// percent-encoded as UTF-8 ("my plan #2.png" as "my%20plan%20%232.png"); slashes stay.
QString urlPath(const QString &path);
