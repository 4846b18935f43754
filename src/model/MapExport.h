// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionTable.h"

class RegionShape;

#include <QRect>
#include <QSize>
#include <QString>

// The map as the exports write it: lower-case HTML5 with every attribute value escaped in full,
// unlike the Get HTML text, which keeps its own older form.
struct MapExportContents
{
    QString mapName;
    // The picture as the output names it: already a URL ("plan%20%232.png"), see
    // pictureUrlFor().
    QString pictureSource;
    QSize pictureSize;
    const RegionTable *regions = nullptr;
    int regionCount = 0;
    // The picture's alt text and the page's title; the map's name where they are empty.
    QString pictureAlt{};
    QString pageTitle{};
};

// Escapes a text for an attribute value in double quotes, or for the text of an element:
// "&", the double quote, "<" and ">" as character references, and a carriage return as &#13;
// since the parser would read a literal one as a line feed; a NUL as U+FFFD, which the parser
// reads in its place. Every other character stays as it
// is, C1 controls included: the parser maps their numeric references to windows-1252 characters.
QString escapedHtml(const QString &text);

// A typed link as a valid URL for an href, leading where the browser would take the typed text.
// The tabs and line breaks the browser drops, and the blanks and controls it trims from the ends,
// are left out; a backslash before the query becomes the "/" the browser reads it as (in a
// relative link, or one of http, https, file, ftp, ws and wss). Every other code point a URL may
// not hold is percent-encoded as UTF-8: controls, the space, '"', "<", ">", a backslash, "^", "`",
// "{", "|", "}", "[" and "]" outside the host, a "%" without two hex digits, each "#" after the
// first, non-characters, and a lone surrogate as U+FFFD would be. Everything else stays as typed:
// escapes such as "%41", "?", "&", and letters of any script.
QString hrefFor(const QString &link);

// The title of a written page: the one the user gave, unless it has nothing but blanks, which HTML
// does not allow in a TITLE; else the map name.
QString writtenPageTitle(const QString &pageTitle, const QString &mapName);

// A picture's file name as a relative URL that finds the file beside the page: every character
// that a URL path segment cannot hold as itself percent-encoded as UTF-8 (the space, "%", "#",
// "?", controls, ...), and "./" before a name whose colon would make it read as a scheme.
QString pictureUrlFor(const QString &fileName);

// The size a picture takes at the given width with its aspect ratio kept: the height rounded to
// the nearest pixel. `exact` tells whether no rounding was needed.
struct RescaledSize
{
    QSize size;
    bool exact = true;
};
RescaledSize rescaledSize(QSize picture, int width);
// The width that `percent` per cent of a picture's width gives, rounded to the nearest pixel and
// at least 1.
int widthForPercent(QSize picture, double percent);

// A region's corner pixels on the picture shown at `shown` instead of `picture`. A region whose
// corner pixels are x1 and x2 covers [x1, x2 + 1) of the picture; scaled, that span starts on the
// pixel its left edge falls in (floor) and ends on the last pixel its right edge reaches into
// (ceil, less one), so the scaled region covers at least what the original covered, never less.
// Each axis scales by its own factor, the shown size over the picture's, as the browser stretches
// the picture. The result stays on the shown picture.
QRect rescaledSpan(QRect span, QSize picture, QSize shown);

// The COORDS of a circle or polygon on the picture shown at `shown` instead of `picture`, in
// whole numbers, so that the shape covers at least what it covered: every pixel of the shown
// picture that a pixel the shape holds on the picture reaches into, as rescaledSpan() counts
// them. A circle's centre is scaled and rounded, and its radius is the least whole one that
// reaches every such pixel from there (by the larger factor where the axes' factors differ). A
// polygon becomes the outline of its scaled self widened on every side by what a pixel can
// reach and by the rounding of its vertices, with any hole filled: concave and self-crossing
// polygons cover what they did too, at the price of a few more vertices. Numbers past what a
// browser's floats hold exactly (2^24), which only a pasted map has, give a circle whose centre
// stops there and a polygon that is the rectangle of the shown pixels it must reach.
QString rescaledCoords(const RegionShape &shape, QSize picture, QSize shown);

// An IMG that uses a MAP, for pasting into a page's body, lines ending in LF:
//   <img src="..." width="W" height="H" alt="name" usemap="#name">
//   <map name="name">
//   <area shape="rect" coords="left,top,right,bottom" href="..." [target="..."] alt="..."
//   [title="..."]>
//   </map>
// Corners come upper-left first. The IMG's alt is the picture's alt text, else the map name. An
// area with no alt text gets
// an empty one, which is what HTML asks of an area with a link that is described elsewhere.
// With a valid `shown` size other than the picture's, the IMG takes that size and the
// coordinates are rescaled by rescaledSpan() and rescaledCoords().
QString composeHtml5Snippet(const MapExportContents &contents, QSize shown = {});

// The same IMG and MAP as a whole HTML5 page in UTF-8, as the snippet would sit in one, with the
// page's title, else the map name, as its title.
QByteArray composeHtml5Page(const MapExportContents &contents);

// An inline SVG that scales with its container and keeps every region on its place, named for
// screen readers by the picture's alt text, else the map name: the picture as an <image>, and
// for each region an <a> with its link and target, holding a
// <title> (the alt text, else the title, else the link) and a transparent <rect>, <circle> or
// <polygon> that takes the clicks. The rect covers the region's pixels, both corners included;
// a circle and a polygon stand on the numbers of their COORDS. Lines end in LF.
QString composeSvgMap(const MapExportContents &contents);

// A whole HTML5 page in UTF-8 holding composeSvgMap(), which is what Save SVG Map writes.
QByteArray composeSvgMapPage(const MapExportContents &contents);
