// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionTable.h"

#include <QPointF>
#include <QRect>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// A run of pixels of one picture row, both ends included.
struct PixelRun
{
    int y = 0;
    int left = 0;
    int right = 0;
    bool operator==(const PixelRun &) const = default;
};

// The outline of a region as a browser hit-tests it: a rectangle of corner pixels, a circle or a
// polygon. Everything that asks where a region lies (hit tests, the map check, the outputs) asks
// this, so that a new kind of shape is one more kind here.
class RegionShape
{
public:
    enum class Kind { Rectangle, Circle, Polygon };

    // The shape of a table row: the rectangle between its corners where the Shape cell is Empty.
    static RegionShape ofRow(const RegionTable::Row &cells);
    static RegionShape ofRow(const RegionTable &table, int row);
    static RegionShape rectangle(const QRect &span);
    // A circle or polygon of whole pixels, as the editor marks them; its COORDS are those
    // numbers. A radius of 0 or fewer than 3 vertices (one at least) still make a value, so that
    // a shape half marked can be shown; only whole ones are stored.
    static RegionShape circle(QPoint centre, int radius);
    static RegionShape polygon(std::vector<QPoint> vertices);
    // A circle or polygon from its keyword and COORDS text, read as a browser reads them;
    // nothing where a browser draws no shape of it (too few numbers, a radius that is not
    // positive), or for any other keyword. Its coordsText() keeps each number as written where
    // that is a valid floating-point number ("10.50" stays so), and drops the numbers a browser
    // ignores (after a circle's third, a polygon's lone last one).
    static std::optional<RegionShape> fromCoords(const QString &keyword, const QString &coords);
    // A circle or polygon with its COORDS text written from the numbers, as browsers read them
    // back. A radius that is not positive or fewer than three vertices make a shape no browser
    // draws: the callers give none.
    static RegionShape circle(QPointF centre, double radius);
    static RegionShape polygon(std::vector<QPointF> vertices);

    Kind kind() const { return m_kind; }
    // "rect", "circle" or "poly", the keyword of the HTML shape attribute.
    QString keyword() const;
    // The numbers of COORDS: as read or made for a circle or polygon, "x1,y1,x2,y2" of the span
    // for a rectangle.
    QString coordsText() const;
    // The centre of a circle, the vertices of a polygon; empty for a rectangle.
    const std::vector<QPointF> &points() const { return m_points; }
    double radius() const { return m_radius; }

    // The pixels the shape can hold: an empty rectangle where it holds none.
    QRect bounds() const;
    // Whether a browser follows the region for a click on the pixel, taken at the pixel's upper
    // left corner as a browser's pointer is: a rectangle with both corner pixels, a circle with
    // the points on it, a polygon by the even-odd rule with the points on its edges.
    bool contains(QPoint pixel) const;

    // The pixels contains() holds within `clip`, row by row from the top, each row's runs left
    // to right and apart. A row costs about its crossings of the outline, not the whole outline,
    // so that an outline of many thousand vertices over a huge picture stays quick.
    std::vector<PixelRun> runs(const QRect &clip) const;

    // The picture rows, top and bottom, beyond which two polygons hold the same pixels where
    // they differ in a few neighbouring vertices: one moved, put in or taken out. Nothing where
    // they differ otherwise, so that their pixels are to be compared on every row.
    static std::optional<std::pair<int, int>> rowsDiffering(const RegionShape &before,
                                                            const RegionShape &after);

    // The shape into a row's corner, Shape and Coords cells: a circle or polygon with its
    // corners Empty, a rectangle with Shape and Coords Empty.
    void writeTo(RegionTable::Row &cells) const;

private:
    bool polygonContains(float x, float y) const;

    Kind m_kind = Kind::Rectangle;
    QRect m_rect;
    std::vector<QPointF> m_points;
    double m_radius = 0;
    QString m_coords;
};
