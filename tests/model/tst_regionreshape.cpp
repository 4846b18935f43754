// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RegionReshape.h"

#include <QTest>

using RegionReshape::Handle;
using RegionReshape::ShapeHandle;

// Registers both types with the meta-type system, so they can fill QTest data columns and be
// fetched by QFETCH.
Q_DECLARE_METATYPE(ClickedCorners)
Q_DECLARE_METATYPE(RegionReshape::Handle)

namespace QTest {
// Lets QCOMPARE print two corners in a failure message; Qt Test frees the returned string with
// delete[], which is why it is copied with qstrdup.
template <> char *toString(const ClickedCorners &corners)
{
    return qstrdup(qPrintable(QStringLiteral("(%1,%2) - (%3,%4)")
                                  .arg(corners.first.x())
                                  .arg(corners.first.y())
                                  .arg(corners.second.x())
                                  .arg(corners.second.y())));
}
} // namespace QTest

namespace {

// Every row works on a picture of 200 x 150 pixels: x 0..199, y 0..149.
constexpr QSize Picture{200, 150};

// Keeps the two points in the order given, so rows can state which corner is first.
ClickedCorners corners(int x1, int y1, int x2, int y2)
{
    return {QPoint(x1, y1), QPoint(x2, y2)};
}

// A shape as the rows write it: "circle 50,60,10", "poly 10,10,50,10,30,40", or "rect 1,2,3,4"
// for the rectangle of pixels between two corners.
RegionShape shapeOf(const QString &text)
{
    const QString keyword = text.section(QLatin1Char(' '), 0, 0);
    const QString coords = text.section(QLatin1Char(' '), 1);
    if (keyword == QLatin1String("rect")) {
        const QStringList n = coords.split(QLatin1Char(','));
        return RegionShape::rectangle(
            QRect(QPoint(n[0].toInt(), n[1].toInt()), QPoint(n[2].toInt(), n[3].toInt())));
    }
    // qFatal stops the whole run on a row the parser rejects, before the empty optional could be
    // dereferenced.
    const std::optional<RegionShape> shape = RegionShape::fromCoords(keyword, coords);
    if (!shape)
        qFatal("no shape in the row: %s", qPrintable(text));
    return *shape;
}

QString textOf(const RegionShape &shape)
{
    return shape.keyword() + QLatin1Char(' ') + shape.coordsText();
}

// Writes each handle as "kind index x,y", such as "vertex 1 50,10", in the order shapeHandles
// returns them.
QStringList handleTexts(const std::vector<ShapeHandle> &handles)
{
    QStringList texts;
    for (const ShapeHandle &handle : handles) {
        // Stays empty for any kind the switch does not name.
        const char *kind = "";
        switch (handle.kind) {
        case ShapeHandle::Kind::Centre:
            kind = "centre";
            break;
        case ShapeHandle::Kind::Rim:
            kind = "rim";
            break;
        case ShapeHandle::Kind::Vertex:
            kind = "vertex";
            break;
        case ShapeHandle::Kind::Edge:
            kind = "edge";
            break;
        }
        texts << QStringLiteral("%1 %2 %3,%4")
                     .arg(QLatin1String(kind))
                     .arg(handle.index)
                     .arg(handle.pixel.x())
                     .arg(handle.pixel.y());
    }
    return texts;
}

// What a row asks of a shape.
enum class Reshape { Move, Centre, Rim, MoveVertex, InsertVertex, RemoveVertex };

} // namespace

// Registers the local enum so it can be a data column.
Q_DECLARE_METATYPE(Reshape)

class TestRegionReshape : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void handlePixel_data();
    void handlePixel();
    void moved_data();
    void moved();
    void resized_data();
    void resized();
    void grown_data();
    void grown();
    void madeShapesWriteTheirNumbers();
    void shapeHandles_data();
    void shapeHandles();
    void shapesReshaped_data();
    void shapesReshaped();
};

// Each row gives an inclusive pixel span, a handle and the pixel that handle sits on: corners on
// the corners, edge handles at the middle of their edge.
void TestRegionReshape::handlePixel_data()
{
    QTest::addColumn<QRect>("span");
    QTest::addColumn<Handle>("handle");
    QTest::addColumn<QPoint>("pixel");

    // x 40..120 and y 30..90: 81 by 61 pixels, the middles at x 80 and y 60.
    const QRect odd(QPoint(40, 30), QPoint(120, 90));
    QTest::newRow("top left") << odd << Handle::TopLeft << QPoint(40, 30);
    QTest::newRow("top") << odd << Handle::Top << QPoint(80, 30);
    QTest::newRow("top right") << odd << Handle::TopRight << QPoint(120, 30);
    QTest::newRow("right") << odd << Handle::Right << QPoint(120, 60);
    QTest::newRow("bottom right") << odd << Handle::BottomRight << QPoint(120, 90);
    QTest::newRow("bottom") << odd << Handle::Bottom << QPoint(80, 90);
    QTest::newRow("bottom left") << odd << Handle::BottomLeft << QPoint(40, 90);
    QTest::newRow("left") << odd << Handle::Left << QPoint(40, 60);
    // x 0..3 and y 0..1: of two middle pixels, the upper or left one.
    const QRect even(QPoint(0, 0), QPoint(3, 1));
    // Columns 1 and 2 are both middles of 0..3; the row expects 1.
    QTest::newRow("top of an even width") << even << Handle::Top << QPoint(1, 0);
    // Rows 0 and 1 are both middles of 0..1; the row expects 0.
    QTest::newRow("right of an even height") << even << Handle::Right << QPoint(3, 0);
    QTest::newRow("bottom of an even width") << even << Handle::Bottom << QPoint(1, 1);
}

void TestRegionReshape::handlePixel()
{
    QFETCH(QRect, span);
    QFETCH(Handle, handle);
    QFETCH(QPoint, pixel);
    QCOMPARE(RegionReshape::handlePixel(span, handle), pixel);
}

// Each row moves a rectangle by an offset, held so that no side leaves the picture, and expects
// the clicked corners back in their original order.
void TestRegionReshape::moved_data()
{
    QTest::addColumn<ClickedCorners>("before");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<ClickedCorners>("after");

    // Free on both axes: (40+15, 30+8) and (90+15, 70+8).
    QTest::newRow("within the picture")
        << corners(40, 30, 90, 70) << QPoint(15, 8) << corners(55, 38, 105, 78);
    QTest::newRow("first corner lower right stays first")
        << corners(90, 70, 40, 30) << QPoint(-10, -5) << corners(80, 65, 30, 25);
    // Right edge at most 199, bottom at most 149: 109 and 79 to go.
    QTest::newRow("held at the right and bottom edges")
        << corners(40, 30, 90, 70) << QPoint(130, 90) << corners(149, 109, 199, 149);
    // Left edge at 40 and top at 30: no more than that to go.
    QTest::newRow("held at the left and top edges, first corner upper right")
        << corners(90, 30, 40, 70) << QPoint(-55, -48) << corners(50, 0, 0, 40);
    // Left edge at 40 allows only -40 across, while +10 down is free.
    QTest::newRow("held along one axis, free along the other")
        << corners(40, 30, 90, 70) << QPoint(-50, 10) << corners(0, 40, 50, 80);
    // Filling 0..199 and 0..149, it has no room on either axis.
    QTest::newRow("filling the picture, it stays")
        << corners(0, 0, 199, 149) << QPoint(3, -2) << corners(0, 0, 199, 149);
    // At 251 columns it cannot fit across, so the x offset is dropped and only y applies.
    QTest::newRow("wider than the picture, it moves only up and down")
        << corners(0, 0, 250, 20) << QPoint(5, 5) << corners(0, 5, 250, 25);
    // Read from a page made for a larger picture: columns 180..220 past the right edge at 199.
    QTest::newRow("partly outside, no offset leaves it")
        << corners(180, 10, 220, 30) << QPoint(0, 0) << corners(180, 10, 220, 30);
    // Going right would take columns 180..220 further out, so x stays while +3 down applies.
    QTest::newRow("partly outside, it goes no further out")
        << corners(180, 10, 220, 30) << QPoint(5, 3) << corners(180, 13, 220, 33);
    // Going left brings it in, so the whole -5 applies though it is still partly outside.
    QTest::newRow("partly outside, it comes back in by the offset")
        << corners(220, 10, 180, 30) << QPoint(-5, 0) << corners(215, 10, 175, 30);
    // Rows 140..170 past the bottom at 149.
    QTest::newRow("partly below, a move across keeps its rows")
        << corners(10, 140, 30, 170) << QPoint(5, 0) << corners(15, 140, 35, 170);
}

void TestRegionReshape::moved()
{
    QFETCH(ClickedCorners, before);
    QFETCH(QPoint, offset);
    QFETCH(ClickedCorners, after);
    QCOMPARE(RegionReshape::moved(before, offset, Picture), after);
}

// Each row drags one handle of a rectangle to a pixel; the pointer is held within the picture
// first, edges that cross trade places, and the corners keep their order.
void TestRegionReshape::resized_data()
{
    QTest::addColumn<ClickedCorners>("before");
    QTest::addColumn<Handle>("handle");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<ClickedCorners>("after");

    const ClickedCorners plain = corners(40, 30, 120, 90);
    QTest::newRow("top left") << plain << Handle::TopLeft << QPoint(20, 10)
                              << corners(20, 10, 120, 90);
    // An edge handle moves one edge only: y 30 becomes 10 and the pointer's x is not used.
    QTest::newRow("top ignores the pointer's x")
        << plain << Handle::Top << QPoint(70, 10) << corners(40, 10, 120, 90);
    QTest::newRow("top right") << plain << Handle::TopRight << QPoint(150, 5)
                               << corners(40, 5, 150, 90);
    QTest::newRow("right ignores the pointer's y")
        << plain << Handle::Right << QPoint(130, 0) << corners(40, 30, 130, 90);
    QTest::newRow("bottom right") << plain << Handle::BottomRight << QPoint(150, 110)
                                  << corners(40, 30, 150, 110);
    QTest::newRow("bottom") << plain << Handle::Bottom << QPoint(0, 100)
                            << corners(40, 30, 120, 100);
    QTest::newRow("bottom left") << plain << Handle::BottomLeft << QPoint(10, 140)
                                 << corners(10, 30, 120, 140);
    QTest::newRow("left inwards") << plain << Handle::Left << QPoint(60, 70)
                                  << corners(60, 30, 120, 90);
    // With the first corner lower right, the bottom right handle moves the first corner.
    QTest::newRow("first corner lower right stays first")
        << corners(120, 90, 40, 30) << Handle::BottomRight << QPoint(150, 110)
        << corners(150, 110, 40, 30);
    // The first corner is lower left, so the top edge belongs to the second corner, whose y goes
    // from 30 to 10.
    QTest::newRow("first corner lower left: the top handle moves the second")
        << corners(40, 90, 120, 30) << Handle::Top << QPoint(80, 10) << corners(40, 90, 120, 10);
    // Left edge dragged to 150 passes the right edge at 120, giving columns 120..150 with the
    // first corner on the left.
    QTest::newRow("left edge past the right edge: they trade places")
        << plain << Handle::Left << QPoint(150, 60) << corners(120, 30, 150, 90);
    // Top dragged to 100 passes the bottom at 90: rows 90..100, with the first corner now holding
    // 90.
    QTest::newRow("top edge past the bottom edge")
        << plain << Handle::Top << QPoint(80, 100) << corners(40, 90, 120, 100);
    // Right edge onto column 40 leaves a span of 40..40, one pixel wide, not zero.
    QTest::newRow("right edge onto the left edge: one pixel wide")
        << plain << Handle::Right << QPoint(40, 60) << corners(40, 30, 40, 90);
    // The pointer's pixel is held at (199, 0), above the region's top.
    QTest::newRow("held in the picture, past the top")
        << plain << Handle::BottomRight << QPoint(300, -20) << corners(40, 0, 199, 30);
    // The pointer is held at (0,0): the left edge belongs to the second corner and the top to the
    // first.
    QTest::newRow("to the picture's corner, first corner upper right")
        << corners(120, 30, 40, 90) << Handle::TopLeft << QPoint(-10, -10)
        << corners(120, 0, 0, 90);
    // Neither corner is more to the left, so the first counts as left and the second takes the
    // dragged right edge at 70.
    QTest::newRow("both corners in one column: the first takes the left")
        << corners(50, 30, 50, 90) << Handle::Right << QPoint(70, 60) << corners(50, 30, 70, 90);
}

void TestRegionReshape::resized()
{
    QFETCH(ClickedCorners, before);
    QFETCH(Handle, handle);
    QFETCH(QPoint, pixel);
    QFETCH(ClickedCorners, after);
    QCOMPARE(RegionReshape::resized(before, handle, pixel, Picture), after);
}

// Each row grows or shrinks a rectangle by one step on its right or bottom edge, whichever corner
// holds it, never below one pixel and never past the picture.
void TestRegionReshape::grown_data()
{
    QTest::addColumn<ClickedCorners>("before");
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<ClickedCorners>("after");

    QTest::newRow("wider") << corners(40, 30, 90, 70) << QPoint(1, 0) << corners(40, 30, 91, 70);
    QTest::newRow("shorter") << corners(40, 30, 90, 70) << QPoint(0, -1) << corners(40, 30, 90, 69);
    // The right edge here is the first corner's, so its x goes from 90 to 91.
    QTest::newRow("wider, first corner lower right")
        << corners(90, 70, 40, 30) << QPoint(1, 0) << corners(91, 70, 40, 30);
    // 40..41 narrows to 40..40, the smallest width allowed.
    QTest::newRow("narrower to one pixel")
        << corners(40, 30, 41, 70) << QPoint(-1, 0) << corners(40, 30, 40, 70);
    QTest::newRow("one pixel wide stays")
        << corners(40, 30, 40, 70) << QPoint(-1, 0) << corners(40, 30, 40, 70);
    QTest::newRow("one pixel high stays")
        << corners(40, 30, 90, 30) << QPoint(0, -1) << corners(40, 30, 90, 30);
    // Column 199 is the picture's last, so the step does nothing.
    QTest::newRow("at the right edge")
        << corners(150, 30, 199, 70) << QPoint(1, 0) << corners(150, 30, 199, 70);
    // Row 149 is the picture's last, so the step does nothing.
    QTest::newRow("at the bottom edge")
        << corners(40, 30, 90, 149) << QPoint(0, 1) << corners(40, 30, 90, 149);
}

void TestRegionReshape::grown()
{
    QFETCH(ClickedCorners, before);
    QFETCH(QPoint, step);
    QFETCH(ClickedCorners, after);
    QCOMPARE(RegionReshape::grown(before, step, Picture), after);
}

// Shapes made in code must write the numbers they were made from and report the matching kind,
// points and bounds.
void TestRegionReshape::madeShapesWriteTheirNumbers()
{
    const RegionShape circle = RegionShape::circle(QPointF(50, 60.5), 10);
    QCOMPARE(circle.kind(), RegionShape::Kind::Circle);
    QCOMPARE(textOf(circle), QString("circle 50,60.5,10"));
    QCOMPARE(circle.radius(), 10.0);
    // The circle spans x 40..60 and y 50.5..70.5; the row expects pixel rows 51..70.
    QCOMPARE(circle.bounds(), QRect(QPoint(40, 51), QPoint(60, 70)));
    const RegionShape triangle =
        RegionShape::polygon(std::vector<QPointF>{{10, 10}, {50, -10}, {30.25, 40}});
    QCOMPARE(triangle.kind(), RegionShape::Kind::Polygon);
    QCOMPARE(textOf(triangle), QString("poly 10,10,50,-10,30.25,40"));
    QCOMPARE(triangle.points().size(), std::size_t(3));
    // The bounds run from the smallest to the largest vertex coordinate on each axis: x 10..50, y
    // -10..40.
    QCOMPARE(triangle.bounds(), QRect(QPoint(10, -10), QPoint(50, 40)));
    // Read back as a browser reads them, the numbers make the same shapes.
    QCOMPARE(textOf(*RegionShape::fromCoords("circle", circle.coordsText())), textOf(circle));
    QCOMPARE(textOf(*RegionShape::fromCoords("poly", triangle.coordsText())), textOf(triangle));
}

// Circles give a centre handle then a rim handle; polygons give each vertex, then the middle of
// each edge i from vertex i to the next, the last closing back to vertex 0.
void TestRegionReshape::shapeHandles_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("handles");

    // The rim handle is the pixel a radius to the right of the centre: 50 + 10 = 60.
    QTest::newRow("circle: centre and the rim's rightmost pixel")
        << "circle 50,60,10" << QStringList{"centre 0 50,60", "rim 0 60,60"};
    // The centre's nearest pixel is (51,60); the rim's rightmost pixel column is 60, as 60.25
    // is the rim's right end.
    QTest::newRow("circle of fractional numbers")
        << "circle 50.5,60.4,9.75" << QStringList{"centre 0 51,60", "rim 0 60,60"};
    // Edge 0 runs (10,10)-(50,10), middle (30,10); edge 1 (50,10)-(30,40), middle (40,25); edge 2
    // (30,40)-(10,10), middle (20,25).
    QTest::newRow("triangle: vertices, then the middles of its edges")
        << "poly 10,10,50,10,30,40"
        << QStringList{"vertex 0 10,10", "vertex 1 50,10", "vertex 2 30,40",
                       "edge 0 30,10",   "edge 1 40,25",   "edge 2 20,25"};
    // (0,0)-(5,0) has its middle at 2.5, (5,0)-(5,3) at 1.5, (5,3)-(0,0) at (2.5,1.5).
    QTest::newRow("of two middle pixels, the upper or left one")
        << "poly 0,0,5,0,5,3" << QStringList{"vertex 0 0,0", "vertex 1 5,0", "vertex 2 5,3",
                                             "edge 0 2,0",   "edge 1 5,1",   "edge 2 2,1"};
    // Vertex numbers go to their nearest pixel, halves to the larger one: 10.5 to 11, -3.5 to -3,
    // -0.5 to 0.
    QTest::newRow("vertices of fractional numbers on their nearest pixels")
        << "poly 10.5,10.4,-3.5,0,7,-0.5"
        << QStringList{"vertex 0 11,10", "vertex 1 -3,0", "vertex 2 7,0",
                       "edge 0 4,5",     "edge 1 2,0",    "edge 2 9,5"};
    // A rectangle gets no handles from shapeHandles; the rows expect an empty list.
    QTest::newRow("a rectangle has its own handles") << "rect 1,2,30,40" << QStringList{};
}

// Parses the shape and compares every handle as text, so kind, index, pixel and order must all
// match.
void TestRegionReshape::shapeHandles()
{
    QFETCH(QString, shape);
    QFETCH(QStringList, handles);
    QCOMPARE(handleTexts(RegionReshape::shapeHandles(shapeOf(shape))), handles);
}

// Each row names one reshape of a shape and the text it must give; where the change cannot apply,
// the shape comes back unchanged.
void TestRegionReshape::shapesReshaped_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<Reshape>("reshape");
    // The offset of a move, the pixel of the others.
    QTest::addColumn<QPoint>("point");
    // The vertex or edge a polygon's change is on.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("after");

    // Moves. The circle 50,60,10 covers x 40..60 and y 50..70.
    QTest::newRow("circle moved") << "circle 50,60,10" << Reshape::Move << QPoint(15, -8) << 0
                                  << "circle 65,52,10";
    // The circle covers x 170..190, leaving 199 - 190 = 9 of the 20 asked.
    QTest::newRow("circle held at the right edge, x 170..190 goes 9 more")
        << "circle 180,60,10" << Reshape::Move << QPoint(20, 3) << 0 << "circle 189,63,10";
    // x 20..40 and y 10..30 leave 20 to the left and 10 up, so (-50,-50) is held to (-20,-10).
    QTest::newRow("circle held at the left and top edges")
        << "circle 30,20,10" << Reshape::Move << QPoint(-50, -50) << 0 << "circle 10,10,10";
    // The numbers become whole first, 50.5 to 51, 60.25 to 60 and 9.6 to 10, then move by 1 to x
    // 52.
    QTest::newRow("circle of fractional numbers moved becomes whole")
        << "circle 50.5,60.25,9.6" << Reshape::Move << QPoint(1, 0) << 0 << "circle 52,60,10";
    // A radius of 10.25 already reaches 199.25, so nothing moves and the fractional numbers are
    // kept as written.
    QTest::newRow("circle held where it is keeps its numbers")
        << "circle 189,60,10.25" << Reshape::Move << QPoint(5, 0) << 0 << "circle 189,60,10.25";
    // x -5..15 is already partly out at the left; -3 would take it further, so only the +2 down
    // applies.
    QTest::newRow("circle partly outside goes no further out")
        << "circle 5,60,10" << Reshape::Move << QPoint(-3, 2) << 0 << "circle 5,62,10";
    // Moving right brings it in, so the whole +8 applies.
    QTest::newRow("circle partly outside comes back in")
        << "circle 5,60,10" << Reshape::Move << QPoint(8, 0) << 0 << "circle 13,60,10";
    QTest::newRow("polygon moved") << "poly 10,10,50,10,30,40" << Reshape::Move << QPoint(10, 5)
                                   << 0 << "poly 20,15,60,15,40,45";
    // The polygon's rows 100..140 leave 149 - 140 = 9 of the 20 asked.
    QTest::newRow("polygon held at the bottom edge, y 100..140 goes 9 more")
        << "poly 10,100,50,100,30,140" << Reshape::Move << QPoint(0, 20) << 0
        << "poly 10,109,50,109,30,149";
    // 10.4 rounds to 10, 10.6 to 11, 40.5 to 41, before the move.
    QTest::newRow("polygon of fractional numbers moved becomes whole")
        << "poly 10.4,10.6,50,10,30,40.5" << Reshape::Move << QPoint(-1, -1) << 0
        << "poly 9,10,49,9,29,40";
    // Columns -10..250 cannot fit across, so only the y offset applies.
    QTest::newRow("polygon wider than the picture moves only up and down")
        << "poly -10,10,250,10,100,50" << Reshape::Move << QPoint(5, 5) << 0
        << "poly -10,15,250,15,100,55";
    // A rectangle passed as a RegionShape comes back unchanged, whatever the offset.
    QTest::newRow("rectangle comes back as given")
        << "rect 10,20,30,40" << Reshape::Move << QPoint(5, 5) << 0 << "rect 10,20,30,40";

    // The circle's centre dragged.
    QTest::newRow("centre to a pixel")
        << "circle 50,60,10" << Reshape::Centre << QPoint(70, 80) << 0 << "circle 70,80,10";
    // The radius 10 must stay inside, so the centre is held to 199 - 10 = 189 and 149 - 10 = 139.
    QTest::newRow("centre held so that the circle stays in")
        << "circle 50,60,10" << Reshape::Centre << QPoint(195, 145) << 0 << "circle 189,139,10";
    // 50.25 is nearest to pixel 50, so the centre is where it was and its numbers are kept.
    QTest::newRow("centre dropped on its own pixel keeps the numbers")
        << "circle 50.25,60,10" << Reshape::Centre << QPoint(50, 60) << 0 << "circle 50.25,60,10";

    // The rim dragged; the centre 50,60 has room for a radius of 50 (to x 0).
    QTest::newRow("rim along the centre's row")
        << "circle 50,60,10" << Reshape::Rim << QPoint(65, 60) << 0 << "circle 50,60,15";
    // The pixel is 3 across and 4 down from the centre, a distance of 5.
    QTest::newRow("rim on a pixel off the axes, 3 and 4 away")
        << "circle 50,60,10" << Reshape::Rim << QPoint(53, 64) << 0 << "circle 50,60,5";
    // Distance 1.41: a radius of 1 leaves the pixel out, 2 takes it in.
    QTest::newRow("rim between two radii takes the larger")
        << "circle 50,60,10" << Reshape::Rim << QPoint(51, 61) << 0 << "circle 50,60,2";
    // A radius never goes below 1, even at distance 0.
    QTest::newRow("rim onto the centre leaves a radius of 1")
        << "circle 50,60,10" << Reshape::Rim << QPoint(50, 60) << 0 << "circle 50,60,1";
    // The edges lie 50 left, 60 up, 149 right and 89 down from the centre; the nearest, 50, caps
    // the radius though the pixel is 145 away.
    QTest::newRow("rim held so that the circle stays in")
        << "circle 50,60,10" << Reshape::Rim << QPoint(195, 60) << 0 << "circle 50,60,50";
    // Already 5 past the left edge, a radius of 25 would reach further out, so 10 is kept.
    QTest::newRow("circle reaching out already keeps its radius, grows no more")
        << "circle 5,60,10" << Reshape::Rim << QPoint(30, 60) << 0 << "circle 5,60,10";
    // Shrinking to 7 reaches less far out, so it is allowed.
    QTest::newRow("circle reaching out already may shrink")
        << "circle 5,60,10" << Reshape::Rim << QPoint(12, 60) << 0 << "circle 5,60,7";
    // The rim handle of radius 9.75 sits on pixel 60, so dropping it there keeps the numbers.
    QTest::newRow("rim dropped on its own pixel keeps the numbers")
        << "circle 50,60,9.75" << Reshape::Rim << QPoint(60, 60) << 0 << "circle 50,60,9.75";
    // The centre rounds to 51, and pixel 71 is 20 away from it.
    QTest::newRow("circle of fractional numbers resized becomes whole")
        << "circle 50.5,60,9.75" << Reshape::Rim << QPoint(71, 60) << 0 << "circle 51,60,20";

    // A polygon's vertices.
    const QString triangle = QStringLiteral("poly 10,10,50,10,30,40");
    // Vertex 1, at (50,10), goes to the pointer's pixel.
    QTest::newRow("vertex moved") << triangle << Reshape::MoveVertex << QPoint(60, 20) << 1
                                  << "poly 10,10,60,20,30,40";
    // The pointer is held inside the picture first, at (199,0).
    QTest::newRow("vertex held within the picture")
        << triangle << Reshape::MoveVertex << QPoint(250, -5) << 2 << "poly 10,10,50,10,199,0";
    // Moving one vertex rounds all the others too: 40.6 becomes 41.
    QTest::newRow("vertex moved, the others become whole")
        << "poly 10.4,10,50,10,30,40.6" << Reshape::MoveVertex << QPoint(12, 12) << 0
        << "poly 12,12,50,10,30,41";
    // 10.4 is nearest to pixel 10, so the vertex has not moved and every number is kept.
    QTest::newRow("vertex dropped where it was keeps the numbers")
        << "poly 10.4,10,50,10,30,40" << Reshape::MoveVertex << QPoint(10, 10) << 0
        << "poly 10.4,10,50,10,30,40";
    // Indexes outside 0..2 leave the polygon as it was.
    QTest::newRow("no vertex 3") << triangle << Reshape::MoveVertex << QPoint(60, 20) << 3
                                 << triangle;
    QTest::newRow("no vertex -1") << triangle << Reshape::MoveVertex << QPoint(60, 20) << -1
                                  << triangle;
    // Insert on edge i puts the new vertex after vertex i.
    QTest::newRow("vertex inserted after the first")
        << triangle << Reshape::InsertVertex << QPoint(30, 0) << 0 << "poly 10,10,30,0,50,10,30,40";
    // Edge 2 closes the shape from the last vertex back to the first, so the new vertex goes at
    // the end.
    QTest::newRow("vertex inserted on the closing edge, after the last")
        << triangle << Reshape::InsertVertex << QPoint(15, 30) << 2
        << "poly 10,10,50,10,30,40,15,30";
    // The new vertex is held inside the picture at (199,149).
    QTest::newRow("vertex inserted held within the picture")
        << triangle << Reshape::InsertVertex << QPoint(300, 200) << 1
        << "poly 10,10,50,10,199,149,30,40";
    QTest::newRow("no edge 3") << triangle << Reshape::InsertVertex << QPoint(30, 0) << 3
                               << triangle;
    const QString square = QStringLiteral("poly 0,0,20,0,20,20,0,20");
    // Removing index 1 drops (20,0).
    QTest::newRow("square loses a corner")
        << square << Reshape::RemoveVertex << QPoint() << 1 << "poly 0,0,20,20,0,20";
    QTest::newRow("square loses its last vertex")
        << square << Reshape::RemoveVertex << QPoint() << 3 << "poly 0,0,20,0,20,20";
    // A polygon keeps at least three vertices, so a triangle loses none.
    QTest::newRow("a triangle keeps its three vertices")
        << triangle << Reshape::RemoveVertex << QPoint() << 0 << triangle;
    // Removing rounds the remaining numbers: 0.5 to 1 and 20.4 to 20.
    QTest::newRow("vertex removed, the others become whole")
        << "poly 0.5,0,20,0,20,20,0,20.4" << Reshape::RemoveVertex << QPoint() << 1
        << "poly 1,0,20,20,0,20";
    QTest::newRow("no vertex 4 to remove")
        << square << Reshape::RemoveVertex << QPoint() << 4 << square;
    // A reshape meant for another kind of shape leaves the shape unchanged.
    QTest::newRow("a circle has no vertices")
        << "circle 50,60,10" << Reshape::MoveVertex << QPoint(1, 1) << 0 << "circle 50,60,10";
    QTest::newRow("a polygon has no rim")
        << triangle << Reshape::Rim << QPoint(1, 1) << 0 << triangle;
}

// Calls the one reshape the row names; removal takes no picture and the point is not used.
void TestRegionReshape::shapesReshaped()
{
    QFETCH(QString, before);
    QFETCH(Reshape, reshape);
    QFETCH(QPoint, point);
    QFETCH(int, index);
    QFETCH(QString, after);
    const RegionShape shape = shapeOf(before);
    RegionShape result = shape;
    switch (reshape) {
    case Reshape::Move:
        result = RegionReshape::moved(shape, point, Picture);
        break;
    case Reshape::Centre:
        result = RegionReshape::centreMoved(shape, point, Picture);
        break;
    case Reshape::Rim:
        result = RegionReshape::rimMoved(shape, point, Picture);
        break;
    case Reshape::MoveVertex:
        result = RegionReshape::vertexMoved(shape, index, point, Picture);
        break;
    case Reshape::InsertVertex:
        result = RegionReshape::vertexInserted(shape, index, point, Picture);
        break;
    case Reshape::RemoveVertex:
        result = RegionReshape::vertexRemoved(shape, index);
        break;
    }
    QCOMPARE(textOf(result), after);
}

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestRegionReshape)
#include "tst_regionreshape.moc"
