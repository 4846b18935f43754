// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Regions moved together, and copies placed where they hide nothing.
#include "model/RegionGroup.h"

#include <QTest>

namespace {

// The picture every call here is measured against: columns 0..199 and rows 0..99, so a region can
// move right until its rightmost pixel is at 199 and down until its lowest is at 99.
const QSize Picture(200, 100);

// "rect x1,y1,x2,y2" (corners in click order) or "circle ..." / "poly ...".
RegionOutline outlineOf(const QString &text)
{
    // section() splits at the first space: "rect 10,10,29,29" gives the keyword "rect" and the
    // numbers "10,10,29,29"; a text without a space gives an empty numbers part.
    const QString keyword = text.section(QLatin1Char(' '), 0, 0);
    const QString numbers = text.section(QLatin1Char(' '), 1);
    // A rectangle stays as its two clicked points in the order written, so "rect 189,89,150,50"
    // keeps its lower right corner first; rows that check this depend on it not being sorted here.
    if (keyword == QLatin1String("rect")) {
        const QStringList n = numbers.split(QLatin1Char(','));
        return ClickedCorners{QPoint(n[0].toInt(), n[1].toInt()),
                              QPoint(n[2].toInt(), n[3].toInt())};
    }
    // Circles and polygons are read by RegionShape::fromCoords from the numbers after the keyword;
    // the result is dereferenced at once, so every row here gives a keyword and numbers it
    // accepts.
    return *RegionShape::fromCoords(keyword, numbers);
}

// The inverse of outlineOf, so a row's expected results can be written and compared in the same
// "rect ...", "circle ..." or "poly ..." notation as its input.
QString textOf(const RegionOutline &outline)
{
    // get_if yields null unless the outline holds ClickedCorners, in which case the two points are
    // printed in their stored order.
    if (const auto *corners = std::get_if<ClickedCorners>(&outline))
        return QStringLiteral("rect %1,%2,%3,%4")
            .arg(corners->first.x())
            .arg(corners->first.y())
            .arg(corners->second.x())
            .arg(corners->second.y());
    // Any other outline is a RegionShape, written as its keyword and the coordinate text it
    // produces itself.
    const RegionShape &shape = std::get<RegionShape>(outline);
    return shape.keyword() + QLatin1Char(' ') + shape.coordsText();
}

// Parses each text in turn, so the outlines keep the order of the row's list.
QList<RegionOutline> outlinesOf(const QStringList &texts)
{
    QList<RegionOutline> outlines;
    for (const QString &text : texts)
        outlines << outlineOf(text);
    return outlines;
}

} // namespace

class TestRegionGroup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void groupMovesAsFarAsAllCan_data();
    void groupMovesAsFarAsAllCan();
    void groupKeepsItsShape_data();
    void groupKeepsItsShape();
    void copiesHideNothing_data();
    void copiesHideNothing();
};

// Each row gives a group of outlines, the offset asked for, and the offset heldOffset must allow
// so that no member leaves the picture.
void TestRegionGroup::groupMovesAsFarAsAllCan_data()
{
    QTest::addColumn<QStringList>("outlines");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QPoint>("held");

    // The first covers 10..29 both ways; the second, given lower right corner first, covers
    // columns 150..189 and rows 50..89.
    const QStringList two{"rect 10,10,29,29", "rect 189,89,150,50"};
    QTest::newRow("free") << two << QPoint(5, -3) << QPoint(5, -3);
    // The second reaches column 199 and row 99 after 10 pixels.
    QTest::newRow("the lower right one holds both") << two << QPoint(20, 20) << QPoint(10, 10);
    // The first reaches column 0 after 10.
    QTest::newRow("the upper left one holds both") << two << QPoint(-15, 4) << QPoint(-10, 4);
    // The circle's pixels start at row 40, the rectangle's at 10.
    QTest::newRow("a circle and a rectangle")
        << QStringList{"circle 50,50,10", "rect 100,10,120,20"} << QPoint(3, -45) << QPoint(3, -10);
    // Vertex (190,95) leaves 9 columns and 4 rows.
    QTest::newRow("a polygon") << QStringList{"poly 150,60,190,95,160,90", "rect 0,0,5,5"}
                               << QPoint(30, 30) << QPoint(9, 4);
    // An empty group has nothing to stop it, so the offset asked for comes back whole.
    QTest::newRow("nothing to move") << QStringList{} << QPoint(7, 7) << QPoint(7, 7);
}

void TestRegionGroup::groupMovesAsFarAsAllCan()
{
    QFETCH(QStringList, outlines);
    QFETCH(QPoint, offset);
    QFETCH(QPoint, held);
    // heldOffset looks at the whole group at once and returns one offset for all of it.
    QCOMPARE(RegionGroup::heldOffset(outlinesOf(outlines), offset, Picture), held);
}

void TestRegionGroup::groupKeepsItsShape_data()
{
    // Rectangles partly outside the picture, as a map read for a larger picture has them: each
    // region goes by the offset the group is held to, or stays.
    QTest::addColumn<QStringList>("outlines");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QStringList>("moved");

    // Rows 90..120 reach 21 past row 99: a move across leaves them as they are.
    QTest::newRow("one below the picture moves across with the others")
        << QStringList{"rect 10,10,29,29", "rect 150,90,170,120"} << QPoint(5, 0)
        << QStringList{"rect 15,10,34,29", "rect 155,90,175,120"};
    // Columns 150..220: going right would take them further out.
    QTest::newRow("one past the right edge holds them from going right")
        << QStringList{"rect 10,10,29,29", "rect 150,10,220,20"} << QPoint(5, 0)
        << QStringList{"rect 10,10,29,29", "rect 150,10,220,20"};
    QTest::newRow("one past the right edge comes back in by the offset")
        << QStringList{"rect 10,10,29,29", "rect 150,10,220,20"} << QPoint(-5, 0)
        << QStringList{"rect 5,10,24,29", "rect 145,10,215,20"};
    // Columns 210..420, wider than the picture and wholly outside it.
    QTest::newRow("one wider than the picture comes closer")
        << QStringList{"rect 50,50,60,60", "rect 420,20,210,30"} << QPoint(-5, -5)
        << QStringList{"rect 45,45,55,55", "rect 415,15,205,25"};
}

// Checks both steps a group move takes: one held offset for all, then each outline moved by it.
void TestRegionGroup::groupKeepsItsShape()
{
    QFETCH(QStringList, outlines);
    QFETCH(QPoint, offset);
    QFETCH(QStringList, moved);
    const QList<RegionOutline> group = outlinesOf(outlines);
    // The offset is held once for the whole group and the same value applied to every member,
    // which keeps their distances apart unchanged.
    const QPoint held = RegionGroup::heldOffset(group, offset, Picture);
    QStringList texts;
    for (const RegionOutline &outline : group)
        texts << textOf(RegionGroup::moved(outline, held, Picture));
    QCOMPARE(texts, moved);
}

// map is the outlines already on the map, copies the ones being placed, and placed the outlines
// the copies must end up with, in the same order.
void TestRegionGroup::copiesHideNothing_data()
{
    QTest::addColumn<QStringList>("map");
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QStringList>("placed");

    // A copy lying exactly on a map region is shifted by 10 in both directions, from 10,10 to
    // 20,20.
    QTest::newRow("a copy of a region of the map moves on a step")
        << QStringList{"rect 10,10,29,29"} << QStringList{"rect 10,10,29,29"}
        << QStringList{"rect 20,20,39,39"};
    // Same shift as above, with the first corner still the lower right one.
    QTest::newRow("the corners keep their order")
        << QStringList{"rect 29,29,10,10"} << QStringList{"rect 29,29,10,10"}
        << QStringList{"rect 39,39,20,20"};
    // The map already holds the original and its first copy at 20,20, so one step would still hide
    // a region and the copy goes a second step to 30,30.
    QTest::newRow("past the copies made before")
        << QStringList{"rect 10,10,29,29", "rect 20,20,39,39"} << QStringList{"rect 10,10,29,29"}
        << QStringList{"rect 30,30,49,49"};
    // The copy covers no region of the map, so it goes back unchanged.
    QTest::newRow("a cut region comes back where it was")
        << QStringList{"rect 50,50,60,60"} << QStringList{"rect 10,10,29,29"}
        << QStringList{"rect 10,10,29,29"};
    // A step of +10 would take columns 180..199 and rows 80..99 past 199 and 99, so the copy steps
    // by -10 to 170..189 and 70..89.
    QTest::newRow("in the lower right corner, up and left instead")
        << QStringList{"rect 180,80,199,99"} << QStringList{"rect 180,80,199,99"}
        << QStringList{"rect 170,70,189,89"};
    // Only the circle lies on a map region, yet the rectangle at 0,0 shifts by the same 10 as
    // well: the copies are placed as one group.
    QTest::newRow("all of them move when one would hide a region")
        << QStringList{"circle 50,50,10"} << QStringList{"circle 50,50,10", "rect 0,0,9,9"}
        << QStringList{"circle 60,60,10", "rect 10,10,19,19"};
    // Each vertex of the polygon shifts by the same 10 as a rectangle's corners.
    QTest::newRow("a polygon") << QStringList{"poly 10,10,40,10,25,30"}
                               << QStringList{"poly 10,10,40,10,25,30"}
                               << QStringList{"poly 20,20,50,20,35,40"};
    // The copy fills the picture, so a step of +10 or -10 would take it past an edge; the row
    // expects it to stay.
    QTest::newRow("a copy of the whole picture stays")
        << QStringList{"rect 0,0,199,99"} << QStringList{"rect 0,0,199,99"}
        << QStringList{"rect 0,0,199,99"};
}

// Builds table rows from the copy texts, runs placedCopies on them, and reads the outlines back
// from the rows it returns.
void TestRegionGroup::copiesHideNothing()
{
    QFETCH(QStringList, map);
    QFETCH(QStringList, copies);
    QFETCH(QStringList, placed);
    QList<RegionTable::Row> rows;
    for (const QString &copy : copies) {
        RegionTable::Row cells;
        // Every row carries the same URL, so the loop below can check that placing a copy changes
        // only its outline cells.
        cells[RegionTable::Url] = RegionCell::fromText(QStringLiteral("keep.htm"));
        // writeOutline stores the outline in the row's cells; outlineOf below reads it back in the
        // same form.
        MapDocument::writeOutline(cells, outlineOf(copy));
        rows << cells;
    }
    const QList<RegionTable::Row> result =
        RegionGroup::placedCopies(rows, outlinesOf(map), Picture);
    QStringList texts;
    for (const RegionTable::Row &cells : result) {
        texts << textOf(MapDocument::outlineOf(cells));
        // The URL of each returned row is checked against the one written in, row by row.
        QCOMPARE(cells[RegionTable::Url].toText(), QStringLiteral("keep.htm"));
    }
    QCOMPARE(texts, placed);
}

// Runs the tests under a non-GUI application object; nothing here draws.
QTEST_GUILESS_MAIN(TestRegionGroup)
#include "tst_regiongroup.moc"
