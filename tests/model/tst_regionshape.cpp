// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/RegionShape.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(std::vector<PixelRun>)

namespace {

// Builds the expected runs the slow way, asking contains() for every pixel of the clip row by row,
// left to right. A pixel joins the last run only when it is on the same row and just right of it,
// so hits at x 3, 4, 5 and 7 on row 2 give the runs 2:3-5 and 2:7-7.
std::vector<PixelRun> pixelByPixel(const RegionShape &shape, const QRect &clip)
{
    std::vector<PixelRun> runs;
    // QRect's bottom() and right() are the last pixels inside the clip, hence the inclusive
    // bounds.
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        for (int x = clip.left(); x <= clip.right(); ++x) {
            if (!shape.contains(QPoint(x, y)))
                continue;
            if (!runs.empty() && runs.back().y == y && runs.back().right == x - 1)
                runs.back().right = x;
            else
                runs.push_back(PixelRun{y, x, x});
        }
    }
    return runs;
}

// Turns runs into text, one "y:left-right" item per run joined by spaces, so that a failed
// comparison prints rows a reader can check; a run on row 3 from x 5 to 7 reads "3:5-7".
QString describe(const std::vector<PixelRun> &runs)
{
    QStringList rows;
    for (const PixelRun &run : runs)
        rows.append(QStringLiteral("%1:%2-%3").arg(run.y).arg(run.left).arg(run.right));
    return rows.join(QLatin1Char(' '));
}

// A closed walk of many short steps that wanders and crosses itself, as a traced outline of a
// ragged object may.
QString wanderingOutline(int vertices, QSize area)
{
    // A fixed seed gives the same outline on every run, so a failure can be repeated.
    QRandomGenerator random(21);
    QStringList numbers;
    for (int i = 0; i < vertices; ++i) {
        // Vertices go once round the centre at even angles, each at its own distance of 0.3 up to
        // 0.45 of the area's width and height; in a 120 by 90 picture x stays within about 6 to
        // 114.
        const double angle = 2 * M_PI * i / vertices;
        const double reach = 0.3 + 0.15 * random.generateDouble();
        // Rounded to whole pixels and laid out as x,y pairs, the form the other rows' coords use.
        numbers.append(QString::number(
            std::round(area.width() / 2.0 + area.width() * reach * std::cos(angle))));
        numbers.append(QString::number(
            std::round(area.height() / 2.0 + area.height() * reach * std::sin(angle))));
    }
    return numbers.join(QLatin1Char(','));
}

} // namespace

// Checks that a shape's runs and bounds agree with its per-pixel hit test, on small shapes with
// known answers and on awkward ones compared with a pixel-by-pixel scan.
class tst_RegionShape : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOfSmallShapes_data();
    void runsOfSmallShapes();
    void boundsHoldEveryPixelHit_data();
    void boundsHoldEveryPixelHit();
    void runsHoldWhatContainsHolds_data();
    void runsHoldWhatContainsHolds();
};

void tst_RegionShape::runsOfSmallShapes_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<QString>("expected");

    // Pixels whose upper left corners lie in or on the shape.
    QTest::newRow("triangle, the points on its edges in") << "poly"
                                                          << "0,0,4,0,0,4"
                                                          << "0:0-4 1:0-3 2:0-2 3:0-1 4:0-0";
    // Corners at distance exactly 2 count as in: row 3 holds only x 5, and row 5 reaches from 3 to
    // 7.
    QTest::newRow("circle of radius 2") << "circle"
                                        << "5,5,2"
                                        << "3:5-5 4:4-6 5:3-7 6:4-6 7:5-5";
    // Only the four corners around the centre lie within 1 of it, at about 0.71 each; (5,4) lies
    // about 1.58 away.
    QTest::newRow("circle between pixel corners") << "circle"
                                                  << "5.5,5.5,1"
                                                  << "5:5-6 6:5-6";
    // The inner square is a hole, but the points on its outline are in. The corner where the path
    // turns inwards lies on two edges, so it is out.
    QTest::newRow("square with a square hole, one path")
        << "poly"
        << "0,0,8,0,8,8,0,8,0,0,2,2,2,6,6,6,6,2,2,2"
        << "0:1-8 1:0-8 2:0-8 3:0-2 3:6-8 4:0-2 4:6-8 5:0-2 5:6-8 6:0-8 7:0-8 8:0-8";
    // The 20 by 20 clip keeps only the quarter at non-negative x and y: row 1 reaches x 1, since
    // 1² + 1² ≤ 4 but 2² + 1² > 4.
    QTest::newRow("partly outside the picture") << "circle"
                                                << "0,0,2"
                                                << "0:0-2 1:0-1 2:0-0";
}

void tst_RegionShape::runsOfSmallShapes()
{
    QFETCH(QString, keyword);
    QFETCH(QString, coords);
    QFETCH(QString, expected);

    const std::optional<RegionShape> shape = RegionShape::fromCoords(keyword, coords);
    QVERIFY(shape);
    // The 20 by 20 clip covers pixels 0 to 19 on each axis.
    QCOMPARE(describe(shape->runs(QRect(0, 0, 20, 20))), expected);
}

void tst_RegionShape::boundsHoldEveryPixelHit_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QPoint>("farthest"); // a pixel hit on the bounds' edge

    // A browser lays the numbers out in sixty-fourths of a pixel, cut towards zero:
    // 10.9999999999 is 10.984375, and reaches pixel 60 but not 61, though a float would round
    // it up to 11.
    QTest::newRow("radius just under a whole number")
        << "circle"
        << "50,40,10.9999999999" << QRect(QPoint(40, 30), QPoint(60, 50)) << QPoint(60, 40);
    // Cut to sixty-fourths, the vertex's x is 10 and 63/64, so pixel 10 on the top edge is hit and
    // the bounds end there rather than at 11.
    QTest::newRow("vertex just short of a pixel")
        << "poly"
        << "0,0,10.99999999,0,0,5" << QRect(QPoint(0, 0), QPoint(10, 5)) << QPoint(10, 0);
}

void tst_RegionShape::boundsHoldEveryPixelHit()
{
    QFETCH(QString, keyword);
    QFETCH(QString, coords);
    QFETCH(QRect, bounds);
    QFETCH(QPoint, farthest);

    const RegionShape shape = *RegionShape::fromCoords(keyword, coords);
    // Equality catches bounds a pixel too wide or too narrow, and contains() proves that the edge
    // pixel they end on is really hit.
    QCOMPARE(shape.bounds(), bounds);
    QVERIFY(shape.contains(farthest));
}

void tst_RegionShape::runsHoldWhatContainsHolds_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<QRect>("clip");

    // Most rows use the whole 120 by 90 picture as the clip, so runs must also stop where the
    // picture ends.
    const QRect picture(0, 0, 120, 90);
    QTest::newRow("concave L") << "poly"
                               << "10,10,60,10,60,30,30,30,30,70,10,70" << picture;
    QTest::newRow("self-crossing star") << "poly"
                                        << "60,5,85,80,20,30,100,30,35,80" << picture;
    QTest::newRow("bow tie") << "poly"
                             << "10,10,90,70,90,10,10,70" << picture;
    QTest::newRow("fractional vertices") << "poly"
                                         << "10.5,3.25,70.75,20.5,40.5,60.125,5.5,40" << picture;
    QTest::newRow("horizontal and collinear edges")
        << "poly"
        << "10,10,20,10,30,10,30,20,40,20,40,40,30,40,30,30,10,30" << picture;
    QTest::newRow("repeated vertices and a spike")
        << "poly"
        << "10,10,50,10,50,10,80,12,50,14,50,50,10,50" << picture;
    QTest::newRow("thin sliver") << "poly"
                                 << "5,5,115,6,5,7" << picture;
    QTest::newRow("vertices out of the picture") << "poly"
                                                 << "-40,-40,200,20,60,300" << picture;
    // A wedge a few pixels high whose tip and far edge lie millions of pixels off either side of
    // the picture.
    QTest::newRow("vertices far beyond the picture")
        << "poly"
        << "-10000000,45,10000000,40,10000000,50" << picture;
    // The clip covers x 30 to 46 and y 20 to 28 inside a shape filling the picture, so every run
    // must start and end on the clip's edges.
    QTest::newRow("clip cuts the middle") << "poly"
                                          << "0,0,119,0,119,89,0,89" << QRect(30, 20, 17, 9);
    QTest::newRow("circle, odd radius") << "circle"
                                        << "40,40,17" << picture;
    QTest::newRow("circle, even radius") << "circle"
                                         << "40,40,16" << picture;
    QTest::newRow("circle, fractional centre and radius") << "circle"
                                                          << "40.3,39.7,12.45" << picture;
    QTest::newRow("circle past the corner") << "circle"
                                            << "115,85,30" << picture;
    QTest::newRow("rectangle") << "rect"
                               << "" << picture;
    QTest::newRow("2,000 vertices") << "poly" << wanderingOutline(2000, picture.size()) << picture;
}

void tst_RegionShape::runsHoldWhatContainsHolds()
{
    QFETCH(QString, keyword);
    QFETCH(QString, coords);
    QFETCH(QRect, clip);

    // The "rect" row has no coords: its rectangle runs from (-3,7) to (50,200), so the picture
    // clip trims it to x 0 to 50 and y 7 to 89.
    const RegionShape shape = keyword == QLatin1String("rect")
                                  ? RegionShape::rectangle(QRect(QPoint(-3, 7), QPoint(50, 200)))
                                  : *RegionShape::fromCoords(keyword, coords);
    const std::vector<PixelRun> runs = shape.runs(clip);
    const std::vector<PixelRun> expected = pixelByPixel(shape, clip);
    // Without this, a row would pass if both sides found nothing.
    QVERIFY(!expected.empty());
    QCOMPARE(describe(runs), describe(expected));
}

QTEST_APPLESS_MAIN(tst_RegionShape)
#include "tst_regionshape.moc"
