// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RegionArrange.h"

#include <QTest>

using RegionArrange::Arrangement;

Q_DECLARE_METATYPE(RegionArrange::Arrangement)

namespace {

// Every row works on a picture of 200 x 150 pixels: x 0..199, y 0..149.
constexpr QSize Picture{200, 150};

// An outline as the rows write it: "rect 29,40,10,20" for a rectangle's corners in the order
// they were clicked (here the lower right first), "circle 50,60,10" or "poly 10,10,50,10,30,40"
// as the COORDS of a page, each number kept as written.
RegionOutline outlineOf(const QString &text)
{
    const QString keyword = text.section(QLatin1Char(' '), 0, 0);
    const QString coords = text.section(QLatin1Char(' '), 1);
    if (keyword == QLatin1String("rect")) {
        const QStringList n = coords.split(QLatin1Char(','));
        return ClickedCorners{QPoint(n[0].toInt(), n[1].toInt()),
                              QPoint(n[2].toInt(), n[3].toInt())};
    }
    const std::optional<RegionShape> shape = RegionShape::fromCoords(keyword, coords);
    if (!shape)
        qFatal("no shape in the row: %s", qPrintable(text));
    return *shape;
}

QString textOf(const RegionOutline &outline)
{
    if (const auto *corners = std::get_if<ClickedCorners>(&outline)) {
        return QStringLiteral("rect %1,%2,%3,%4")
            .arg(corners->first.x())
            .arg(corners->first.y())
            .arg(corners->second.x())
            .arg(corners->second.y());
    }
    const RegionShape &shape = std::get<RegionShape>(outline);
    return shape.keyword() + QLatin1Char(' ') + shape.coordsText();
}

} // namespace

class TestRegionArrange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void arranged_data();
    void arranged();
};

void TestRegionArrange::arranged_data()
{
    QTest::addColumn<Arrangement>("arrangement");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    // Lining up. A number written "10.50" or "100.50" comes back so only from a region left as
    // it was; one that was moved writes it "10.5".

    // Left columns 10, 50, 90 (the circle's 100 - 10) and 70: all go to 10.
    QTest::newRow("align left: rectangles, a circle and a polygon")
        << Arrangement::AlignLeft
        << QStringList{"rect 10,20,29,40", "rect 59,50,50,60", "circle 100,100,10",
                       "poly 70,10,90,10,80,30"}
        << QStringList{"rect 10,20,29,40", "rect 19,50,10,60", "circle 20,100,10",
                       "poly 10,10,30,10,20,30"};
    // A browser counts no pixel at 10.5: the polygon's first column is 11.
    QTest::newRow("align left: to a fractional polygon's first column, which stays")
        << Arrangement::AlignLeft << QStringList{"poly 10.50,40,30,40,20,60", "rect 40,0,50,10"}
        << QStringList{"poly 10.50,40,30,40,20,60", "rect 11,0,21,10"};
    // The polygon's columns would be 11..10: it covers none and is not lined up with.
    QTest::newRow("align left: a polygon that covers no pixel takes no part")
        << Arrangement::AlignLeft
        << QStringList{"poly 10.2,10,10.8,10,10.5,20", "rect 50,0,59,9", "rect 30,20,39,29"}
        << QStringList{"poly 10.2,10,10.8,10,10.5,20", "rect 30,0,39,9", "rect 30,20,39,29"};
    // The circle's columns are -5..15; the rectangle cannot go to -5 and stops at 0.
    QTest::newRow("align left: held at the picture's left edge")
        << Arrangement::AlignLeft << QStringList{"rect 150,0,199,10", "circle 5,60,10"}
        << QStringList{"rect 0,0,49,10", "circle 5,60,10"};

    // Rows 140..160 reach past 149: the rectangle keeps them, as it does any it moves across.
    QTest::newRow("align left: a rectangle partly below the picture moves only across")
        << Arrangement::AlignLeft << QStringList{"rect 10,0,29,9", "rect 40,140,59,160"}
        << QStringList{"rect 10,0,29,9", "rect 10,140,29,160"};
    // Columns 100..300, more than the picture holds: it comes in as far as the others' edge.
    QTest::newRow("align left: a rectangle wider than the picture comes in")
        << Arrangement::AlignLeft << QStringList{"rect 0,0,9,9", "rect 100,20,300,29"}
        << QStringList{"rect 0,0,9,9", "rect 0,20,200,29"};

    // Right columns 29, 59 and 40: all go to 59.
    QTest::newRow("align right: first corner lower right stays first")
        << Arrangement::AlignRight
        << QStringList{"rect 29,40,10,20", "rect 50,50,59,60", "poly 20,10,40,10,30,30"}
        << QStringList{"rect 59,40,40,20", "rect 50,50,59,60", "poly 39,10,59,10,49,30"};
    // The polygon's columns 11..30 go 20 right to end at 50: 31..50, the fractions kept.
    QTest::newRow("align right: a fractional polygon keeps its fractions")
        << Arrangement::AlignRight << QStringList{"poly 10.5,40,30,40,20.25,60", "rect 40,0,50,10"}
        << QStringList{"poly 30.5,40,50,40,40.25,60", "rect 40,0,50,10"};
    // The circle's columns -5..15 go 184 right to end at 199.
    QTest::newRow("align right: a circle partly outside comes in")
        << Arrangement::AlignRight << QStringList{"rect 150,0,199,10", "circle 5,60,10"}
        << QStringList{"rect 150,0,199,10", "circle 189,60,10"};

    // Columns 10..139, 130 pixels. 20 wide: 10 + 110 / 2 = 65. 11 wide: 10 + floor(119 / 2) =
    // 69, the left of two middles. 40 wide: 10 + 90 / 2 = 55.
    QTest::newRow("align centre: rectangles, of two middles the left")
        << Arrangement::AlignCentre
        << QStringList{"rect 10,0,29,9", "rect 60,20,50,29", "rect 100,40,139,49"}
        << QStringList{"rect 65,0,84,9", "rect 79,20,69,29", "rect 55,40,94,49"};
    // Columns 20..140, 121 pixels. The circle, 21 wide: 20 + 50 = 70, so 70..90 about 80. The
    // polygon, 41 wide: 20 + 40 = 60, so 60..100.
    QTest::newRow("align centre: a circle and a polygon")
        << Arrangement::AlignCentre << QStringList{"circle 30,50,10", "poly 100,10,140,10,120,30"}
        << QStringList{"circle 80,50,10", "poly 60,10,100,10,80,30"};
    QTest::newRow("align centre: a single region stays")
        << Arrangement::AlignCentre << QStringList{"poly 10.50,40,30,40,20,60"}
        << QStringList{"poly 10.50,40,30,40,20,60"};

    // Top rows 20, 70 and 90: all go to 20.
    QTest::newRow("align top: first corner lower left stays first")
        << Arrangement::AlignTop
        << QStringList{"rect 10,20,29,40", "rect 50,90,60,70", "circle 100,100,10"}
        << QStringList{"rect 10,20,29,40", "rect 50,40,60,20", "circle 100,30,10"};
    // The circle's rows are -5..15; the polygon can go up 40, not 45.
    QTest::newRow("align top: held at the picture's top edge")
        << Arrangement::AlignTop << QStringList{"circle 50,5,10", "poly 100,40,120,40,110,60"}
        << QStringList{"circle 50,5,10", "poly 100,0,120,0,110,20"};

    // Rows 10..104, 95 pixels. 10 high: 10 + floor(85 / 2) = 52. 30 high: 10 + floor(65 / 2) =
    // 42, so 42..71. 5 high: 10 + 90 / 2 = 55.
    QTest::newRow("align middle: rectangles and a polygon")
        << Arrangement::AlignMiddle
        << QStringList{"rect 0,10,5,19", "rect 15,69,10,40", "poly 20,100,30,100,25,104"}
        << QStringList{"rect 0,52,5,61", "rect 15,71,10,42", "poly 20,55,30,55,25,59"};

    // The circle's rows are ceil(90.5) = 91 .. floor(110.5) = 110. The polygon's rows are
    // 21..40: they go 70 down, the fractions kept.
    QTest::newRow("align bottom: to a fractional circle, which stays")
        << Arrangement::AlignBottom
        << QStringList{"rect 0,10,5,19", "circle 50,100.50,10", "poly 70,20.25,80,20.25,75,40.75"}
        << QStringList{"rect 0,101,5,110", "circle 50,100.50,10",
                       "poly 70,90.25,80,90.25,75,110.75"};
    // The circle's rows 135..155 reach past 149: the rectangle stops at 149.
    QTest::newRow("align bottom: held at the picture's bottom edge")
        << Arrangement::AlignBottom << QStringList{"rect 0,100,9,119", "circle 50,145,10"}
        << QStringList{"rect 0,130,9,149", "circle 50,145,10"};

    // Spacing out. By left: 10..29, 80..89, 100..139. Room (139 - 10 + 1) - (20 + 10 + 40) = 60
    // for two gaps of 30: the middle one goes to 29 + 1 + 30 = 60.
    QTest::newRow("distribute horizontally: by left edge, not by selection")
        << Arrangement::DistributeHorizontally
        << QStringList{"rect 100,0,139,9", "rect 10,20,29,29", "rect 80,40,89,49"}
        << QStringList{"rect 100,0,139,9", "rect 10,20,29,29", "rect 60,40,69,49"};
    // Room 110 - 40 = 70 for three gaps: 24, 23, 23. The second goes to 10 + 24 = 34 (34..43),
    // the third to 44 + 23 = 67; the last follows at 77 + 23 = 100, where it was.
    QTest::newRow("distribute horizontally: the earlier gaps take the extra pixel")
        << Arrangement::DistributeHorizontally
        << QStringList{"rect 0,0,9,9", "rect 20,20,29,29", "rect 35,40,44,49", "rect 100,60,109,69"}
        << QStringList{"rect 0,0,9,9", "rect 34,20,43,29", "rect 67,40,76,49",
                       "rect 100,60,109,69"};
    // By left: the second (10..19), the third (10..29, also from 10 but selected later), the
    // first (50..59), the last (100..109). Room 100 - 50 = 50 for gaps 17, 17, 16: the third
    // goes to 20 + 17 = 37 (37..56), the first to 57 + 17 = 74; 84 + 16 = 100 for the last.
    QTest::newRow("distribute horizontally: a tie keeps the selection's order")
        << Arrangement::DistributeHorizontally
        << QStringList{"rect 50,0,59,9", "rect 10,20,19,29", "rect 29,49,10,40",
                       "rect 100,60,109,69"}
        << QStringList{"rect 74,0,83,9", "rect 10,20,19,29", "rect 56,49,37,40",
                       "rect 100,60,109,69"};
    // Room 80 - (60 + 61 + 40) = -81 for two gaps: -40 and -41. The middle one goes to
    // 60 - 40 = 20 (20..80), and 81 - 41 = 40 for the last.
    QTest::newRow("distribute horizontally: overlapping regions, negative gaps")
        << Arrangement::DistributeHorizontally
        << QStringList{"rect 0,0,59,9", "rect 10,20,70,29", "rect 40,40,79,49"}
        << QStringList{"rect 0,0,59,9", "rect 20,20,80,29", "rect 40,40,79,49"};
    // Room 42 - (30 + 30 + 30 + 20) = -68 for three gaps: floor(-68 / 3) = -23 with one pixel
    // over, so -22, -23, -23. The second goes to 30 - 22 = 8 (8..37), the third to
    // 38 - 23 = 15; 45 - 23 = 22 for the last.
    QTest::newRow("distribute horizontally: negative gaps rounded down, the first one up")
        << Arrangement::DistributeHorizontally
        << QStringList{"rect 0,0,29,9", "rect 5,20,34,29", "rect 10,40,39,49", "rect 22,60,41,69"}
        << QStringList{"rect 0,0,29,9", "rect 8,20,37,29", "rect 15,40,44,49", "rect 22,60,41,69"};
    // The circle covers 25..35. Room 200 - (10 + 11 + 10) = 169: gaps 85 and 84. The circle
    // goes to 10 + 85 = 95, so 95..105 about 100.
    QTest::newRow("distribute horizontally: a circle between the picture's edges")
        << Arrangement::DistributeHorizontally
        << QStringList{"rect 0,0,9,9", "circle 30,50,5", "rect 190,0,199,9"}
        << QStringList{"rect 0,0,9,9", "circle 100,50,5", "rect 190,0,199,9"};
    QTest::newRow("distribute horizontally: two regions stay")
        << Arrangement::DistributeHorizontally << QStringList{"rect 0,0,9,9", "circle 100,50,5"}
        << QStringList{"rect 0,0,9,9", "circle 100,50,5"};
    // By top: the rectangle 10..29, the polygon ceil(40.5) = 41 .. floor(49.5) = 49, the circle
    // 90..110, the rectangle 130..139. Room 130 - (20 + 9 + 21 + 10) = 70: gaps 24, 23, 23. The
    // polygon goes to 30 + 24 = 54, 13 down; the circle to 63 + 23 = 86, so 86..106 about 96;
    // 107 + 23 = 130 for the last.
    QTest::newRow("distribute vertically: a circle and a fractional polygon")
        << Arrangement::DistributeVertically
        << QStringList{"rect 0,10,9,29", "circle 50,100,10", "poly 100,40.5,120,40.5,110,49.5",
                       "rect 150,139,159,130"}
        << QStringList{"rect 0,10,9,29", "circle 50,96,10", "poly 100,53.5,120,53.5,110,62.5",
                       "rect 150,139,159,130"};
    QTest::newRow("distribute vertically: two regions stay")
        << Arrangement::DistributeVertically << QStringList{"rect 0,0,9,9", "rect 0,100,9,109"}
        << QStringList{"rect 0,0,9,9", "rect 0,100,9,109"};
    QTest::newRow("distribute vertically: nothing selected")
        << Arrangement::DistributeVertically << QStringList{} << QStringList{};

    // One size. The first region is 20 wide and 10 high (10..29, 10..19); each rectangle keeps
    // its left and top edges, and the side its first corner was on.
    const QStringList rectangles{"rect 10,10,29,19", "rect 50,50,59,89", "rect 139,89,100,50",
                                 "rect 59,50,50,60"};
    QTest::newRow("same width: rectangles")
        << Arrangement::SameWidth << rectangles
        << QStringList{"rect 10,10,29,19", "rect 50,50,69,89", "rect 119,89,100,50",
                       "rect 69,50,50,60"};
    QTest::newRow("same height: rectangles")
        << Arrangement::SameHeight << rectangles
        << QStringList{"rect 10,10,29,19", "rect 50,50,59,59", "rect 139,59,100,50",
                       "rect 59,50,50,59"};
    QTest::newRow("same size: rectangles") << Arrangement::SameSize << rectangles
                                           << QStringList{"rect 10,10,29,19", "rect 50,50,69,59",
                                                          "rect 119,59,100,50", "rect 69,50,50,59"};
    // 60 wide from 170 would end at 229: shifted back to 140..199.
    QTest::newRow("same width: past the right edge, shifted back")
        << Arrangement::SameWidth
        << QStringList{"rect 0,0,59,9", "rect 170,20,189,30", "rect 189,60,170,40"}
        << QStringList{"rect 0,0,59,9", "rect 140,20,199,30", "rect 199,60,140,40"};
    // The polygon is 250 wide (-20..229): the rectangle takes the picture's 200 columns.
    QTest::newRow("same width: wider than the picture, held to it")
        << Arrangement::SameWidth << QStringList{"poly -20,0,229,0,100,20", "rect 50,20,60,30"}
        << QStringList{"poly -20,0,229,0,100,20", "rect 0,20,199,30"};
    // 60 high from 100 would end at 159: shifted back to 90..149.
    QTest::newRow("same height: past the bottom edge, shifted back")
        << Arrangement::SameHeight << QStringList{"rect 0,0,9,59", "rect 20,100,29,120"}
        << QStringList{"rect 0,0,9,59", "rect 20,90,29,149"};
    // The circle covers columns 40..60 and rows ceil(40.5) = 41 .. floor(60.5) = 60.
    QTest::newRow("same size: a circle's pixels copied to a rectangle")
        << Arrangement::SameSize << QStringList{"circle 50,50.5,10", "rect 100,100,109,109"}
        << QStringList{"circle 50,50.5,10", "rect 100,100,120,119"};

    // 21 wide. About a whole centre a circle covers 2r + 1 columns: r = 10. About 100.5 it
    // covers ceil(100.5 - r) .. floor(100.5 + r), 2r columns: 10 too, as 11 would cover 22.
    // 10.25 about 100 covers 90..110 already and stays. At 190, radius 10 covers 180..200 and
    // comes back a pixel.
    QTest::newRow("same width: circles keep their centres")
        << Arrangement::SameWidth
        << QStringList{"rect 0,0,20,9", "circle 100,60,5", "circle 100.5,60,5",
                       "circle 100,100,10.25", "circle 190,60,5"}
        << QStringList{"rect 0,0,20,9", "circle 100,60,10", "circle 100.5,60,10",
                       "circle 100,100,10.25", "circle 189,60,10"};
    // 22 wide: about a whole centre 2r + 1 <= 22 gives r = 10, columns 90..110, the columns
    // the radius of 10.5 covers already: the circle stays as it was.
    QTest::newRow("same width: a circle whose pixels stay keeps its numbers")
        << Arrangement::SameWidth << QStringList{"rect 0,0,21,9", "circle 100,60,10.50"}
        << QStringList{"rect 0,0,21,9", "circle 100,60,10.50"};
    // 20 wide: about a whole centre 2r + 1 <= 20 gives r = 9, 19 columns.
    QTest::newRow("same width: an even width, a whole-centred circle one narrower")
        << Arrangement::SameWidth << QStringList{"rect 0,0,19,9", "circle 100,60,5"}
        << QStringList{"rect 0,0,19,9", "circle 100,60,9"};
    // 1 wide: a radius of 1 covers 2 columns about 100.5, but no circle is smaller.
    QTest::newRow("same width: narrower than any circle, radius 1")
        << Arrangement::SameWidth << QStringList{"rect 0,0,0,9", "circle 100.5,60,5"}
        << QStringList{"rect 0,0,0,9", "circle 100.5,60,1"};
    // 31 high. About 50.5 a circle covers 2r rows: r = 15, rows 36..65.
    // The polygon's rows 100..140 become 100..130: 125 goes to 100 + 25 x 30 / 40 = 118.75, 119.
    QTest::newRow("same height: a circle and a polygon")
        << Arrangement::SameHeight
        << QStringList{"rect 0,0,9,30", "circle 50,50.5,5", "poly 50,100,70,100,60,140,55,125"}
        << QStringList{"rect 0,0,9,30", "circle 50,50.5,15", "poly 50,100,70,100,60,130,55,119"};
    // 31 wide and 10 high. The circle goes by the width: 2r + 1 = 31, r = 15, and is 31 high
    // as well. The polygon takes both: columns 50..70 become 50..80 (60 to 65), rows 100..140
    // become 100..109 (140 to 109).
    QTest::newRow("same size: a circle stays round, a polygon takes both")
        << Arrangement::SameSize
        << QStringList{"rect 0,0,30,9", "circle 100,60,5", "poly 50,100,70,100,60,140"}
        << QStringList{"rect 0,0,30,9", "circle 100,60,15", "poly 50,100,80,100,65,109"};
    // 180 wide, but the picture has 150 rows: 2r + 1 <= 150 gives r = 74, rows 1..149.
    QTest::newRow("same size: a circle held to the picture's height")
        << Arrangement::SameSize << QStringList{"rect 0,0,179,9", "circle 100,75,5"}
        << QStringList{"rect 0,0,179,9", "circle 100,75,74"};

    // 41 wide. 100..120 stretched twice: 110 goes to 120. 100..130 by 40 / 30: 110 goes to
    // 100 + 13.33, 113. The fractional one covers columns 11..30: 10.5 goes to 11, 30 to 51,
    // 20.25 to 11 + 9.75 x 40 / 19.5 = 31; its rows keep their numbers.
    QTest::newRow("same width: polygons stretched from their left edges")
        << Arrangement::SameWidth
        << QStringList{"rect 0,0,40,9", "poly 100,10,120,10,110,30", "poly 100,10,130,10,110,30",
                       "poly 10.5,40,30,40,20.25,60.5"}
        << QStringList{"rect 0,0,40,9", "poly 100,10,140,10,120,30", "poly 100,10,140,10,113,30",
                       "poly 11,40,51,40,31,60.5"};
    // 11 wide: 100..120 halved into 100..110, 105 to 102.5, rounded up to 103.
    QTest::newRow("same width: a polygon shrunk, a half rounded up")
        << Arrangement::SameWidth << QStringList{"rect 0,0,10,9", "poly 100,10,120,10,105,30"}
        << QStringList{"rect 0,0,10,9", "poly 100,10,110,10,103,30"};
    // 61 wide from 160 would end at 220: 139..199, 170 to 169.
    QTest::newRow("same width: a polygon past the right edge, shifted back")
        << Arrangement::SameWidth << QStringList{"rect 0,0,60,9", "poly 160,10,180,10,170,30"}
        << QStringList{"rect 0,0,60,9", "poly 139,10,199,10,169,30"};
    QTest::newRow("same width: a polygon one column wide cannot be stretched")
        << Arrangement::SameWidth << QStringList{"rect 0,0,20,9", "poly 50.0,10,50.0,20,50.0,30"}
        << QStringList{"rect 0,0,20,9", "poly 50.0,10,50.0,20,50.0,30"};
    QTest::newRow("same size: a first region covering no pixel gives no size")
        << Arrangement::SameSize << QStringList{"poly 10.2,10,10.8,10,10.5,20", "rect 0,0,20,9"}
        << QStringList{"poly 10.2,10,10.8,10,10.5,20", "rect 0,0,20,9"};
    QTest::newRow("same size: a single region stays")
        << Arrangement::SameSize << QStringList{"rect 29,19,10,10"}
        << QStringList{"rect 29,19,10,10"};
}

void TestRegionArrange::arranged()
{
    QFETCH(Arrangement, arrangement);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    std::vector<RegionOutline> outlines;
    for (const QString &text : before)
        outlines.push_back(outlineOf(text));
    QStringList texts;
    for (const RegionOutline &outline : RegionArrange::arranged(outlines, arrangement, Picture))
        texts << textOf(outline);
    QCOMPARE(texts, after);
}

QTEST_GUILESS_MAIN(TestRegionArrange)
#include "tst_regionarrange.moc"
