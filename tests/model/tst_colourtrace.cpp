// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Objects traced from pictures whose pixels are known: each expected set of pixels is worked out
// here from how the picture was drawn (a grid walked by hand, a formula of a disc or a ring), and
// the traced region is read back the way a browser hit-tests it.
#include "model/ColourTrace.h"
#include "model/RegionShape.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <deque>
#include <set>

namespace {

using PixelSet = std::set<std::pair<int, int>>;

constexpr QRgb Paper = 0xFFFFFFFF;
constexpr QRgb Ink = 0xFF000000;

QImage paper(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Paper);
    return picture;
}

// The pixels a region holds by a browser's rule, asked pixel by pixel.
PixelSet heldBy(const RegionShape &shape, const QRect &around)
{
    PixelSet held;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            if (shape.contains(QPoint(x, y)))
                held.emplace(x, y);
        }
    }
    return held;
}

PixelSet setOf(const PixelArea &area)
{
    PixelSet pixels;
    for (const PixelRun &run : area.runs()) {
        for (int x = run.left; x <= run.right; ++x)
            pixels.emplace(x, run.y);
    }
    return pixels;
}

// The pixels reached from `from` through left, right, upper and lower neighbours in `inside`,
// and with `diagonals` through the neighbours at the corners too, within the rectangle.
PixelSet walk(const QRect &within, QPoint from, const std::function<bool(int, int)> &inside,
              bool diagonals = false)
{
    PixelSet reached;
    std::deque<QPoint> next{from};
    while (!next.empty()) {
        const QPoint p = next.front();
        next.pop_front();
        if (!within.contains(p) || !inside(p.x(), p.y()) || !reached.emplace(p.x(), p.y()).second)
            continue;
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
            next.push_back(p + step);
        if (diagonals) {
            for (const QPoint step : {QPoint(1, 1), QPoint(-1, 1), QPoint(1, -1), QPoint(-1, -1)})
                next.push_back(p + step);
        }
    }
    return reached;
}

// The object with its holes filled: every pixel that no path of non-object pixels, diagonal
// steps included, joins to the world beyond the picture. The object's own pixels join only side
// by side, as the fill goes; where two of them meet at a corner, the outside passes between them.
PixelSet withHoles(const PixelSet &object, QSize picture)
{
    const QRect world(-1, -1, picture.width() + 2, picture.height() + 2);
    const PixelSet outside = walk(
        world, QPoint(-1, -1),
        [&object](int x, int y) {
            return !object.count({x, y});
        },
        true);
    PixelSet filled;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!outside.count({x, y}))
                filled.emplace(x, y);
        }
    }
    return filled;
}

// Whether a pixel's point lies within the distance of the object's edge: of the square of one of
// its pixels, which reaches half a pixel each way from the pixel's point.
bool within(const PixelSet &object, QPoint pixel, double distance)
{
    for (const auto &[x, y] : object) {
        const double across = std::max(0.0, std::abs(pixel.x() - x) - 0.5);
        const double down = std::max(0.0, std::abs(pixel.y() - y) - 0.5);
        if (across * across + down * down <= distance * distance)
            return true;
    }
    return false;
}

QString firstFew(const PixelSet &pixels)
{
    QStringList shown;
    for (const auto &[x, y] : pixels) {
        if (shown.size() == 8)
            break;
        shown << QStringLiteral("(%1,%2)").arg(x).arg(y);
    }
    return QString::number(pixels.size()) + QLatin1String(" pixels: ") + shown.join(' ');
}

PixelSet minus(const PixelSet &a, const PixelSet &b)
{
    PixelSet rest;
    for (const auto &pixel : a) {
        if (!b.count(pixel))
            rest.insert(pixel);
    }
    return rest;
}

// A picture from rows of text: '#' ink, anything else paper.
QImage drawn(const QStringList &rows)
{
    QImage picture = paper(int(rows.front().size()), int(rows.size()));
    for (int y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < rows[y].size(); ++x) {
            if (rows[y][x] == '#')
                picture.setPixel(x, y, Ink);
        }
    }
    return picture;
}

} // namespace

Q_DECLARE_METATYPE(std::function<double(QPointF)>)

class TestColourTrace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void areaJoinsAndFindsRuns();
    void fillFollowsColourAndNeighbours_data();
    void fillFollowsColourAndNeighbours();
    void exactOutlineHoldsTheObjectAndItsHoles();
    void simplifiedPolygonStaysWithinTheDistance();
    void drawnObjects_data();
    void drawnObjects();
    void linesAndSinglePixelsAreHeldExactly();
    void stoppedTraceGivesNothing();
    void sameObjectIsKnownFromAnotherPixel();
};

void TestColourTrace::areaJoinsAndFindsRuns()
{
    const PixelArea area({{5, 3, 4}, {2, 0, 1}, {5, 5, 9}, {2, 4, 6}, {5, 20, 20}});
    QCOMPARE(area.runs(), (std::vector<PixelRun>{{2, 0, 1}, {2, 4, 6}, {5, 3, 9}, {5, 20, 20}}));
    QCOMPARE(area.bounds(), QRect(QPoint(0, 2), QPoint(20, 5)));
    QCOMPARE(area.pixelCount(), 2 + 3 + 7 + 1);
    QVERIFY(area.row(3).empty());
    QCOMPARE(area.row(5).size(), 2U);
    QVERIFY(area.contains(QPoint(9, 5)));
    QVERIFY(area.contains(QPoint(20, 5)));
    QVERIFY(!area.contains(QPoint(10, 5)));
    QVERIFY(!area.contains(QPoint(2, 2)));
    QVERIFY(!area.contains(QPoint(0, 6)));
}

void TestColourTrace::fillFollowsColourAndNeighbours_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QPoint>("seed");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<int>("pixels");

    // Two blocks that meet only at a corner: the fill does not slip diagonally, so that a wall
    // one pixel wide drawn at a slant keeps the rooms on either side apart.
    const QImage corners = drawn({"##...", "##...", "..###", "..###"});
    QTest::newRow("corner does not join") << corners << QPoint(0, 0) << 0 << 4;
    QTest::newRow("other block") << corners << QPoint(4, 3) << 0 << 6;
    // A concave shape reached round its bends, rows above and below the seed alike.
    const QImage hook = drawn({"#...#", "#.#.#", "#.#.#", "###.#", "....#"});
    QTest::newRow("round the bends") << hook << QPoint(2, 1) << 0 << 8;

    // Steps of grey 10 apart: the tolerance says how many steps the fill takes either way.
    QImage steps(6, 1, QImage::Format_RGB32);
    for (int x = 0; x < 6; ++x)
        steps.setPixel(x, 0, qRgb(100 + 10 * x, 100 + 10 * x, 100 + 10 * x));
    QTest::newRow("tolerance 0") << steps << QPoint(2, 0) << 0 << 1;
    QTest::newRow("tolerance 9") << steps << QPoint(2, 0) << 9 << 1;
    QTest::newRow("tolerance 10") << steps << QPoint(2, 0) << 10 << 3;
    QTest::newRow("tolerance 25") << steps << QPoint(2, 0) << 25 << 5;
    QTest::newRow("tolerance 255") << steps << QPoint(2, 0) << 255 << 6;
    // Each channel is held to the tolerance on its own: blue far off stops the fill.
    QImage channels(3, 1, QImage::Format_RGB32);
    channels.setPixel(0, 0, qRgb(50, 50, 50));
    channels.setPixel(1, 0, qRgb(50, 50, 50));
    channels.setPixel(2, 0, qRgb(50, 50, 90));
    QTest::newRow("one channel off") << channels << QPoint(0, 0) << 30 << 2;
    // A picture of fewer bits a pixel is read too.
    QTest::newRow("indexed colours")
        << corners.convertToFormat(QImage::Format_Indexed8) << QPoint(4, 3) << 0 << 6;
}

void TestColourTrace::fillFollowsColourAndNeighbours()
{
    QFETCH(QImage, picture);
    QFETCH(QPoint, seed);
    QFETCH(int, tolerance);
    QFETCH(int, pixels);
    const std::optional<PixelArea> area = ColourTrace::fill(picture, seed, tolerance);
    QVERIFY(area);
    QCOMPARE(area->pixelCount(), pixels);
    QVERIFY(area->contains(seed));
}

// On random blots, a polygon through the whole outline holds exactly the blot and its holes as
// a browser counts pixels in, whatever bends, lines one pixel wide and holes the blot has.
void TestColourTrace::exactOutlineHoldsTheObjectAndItsHoles()
{
    QRandomGenerator random(22);
    constexpr QSize Size(20, 16);
    int traced = 0;
    for (int blot = 0; blot < 60; ++blot) {
        QImage picture = paper(Size.width(), Size.height());
        for (int y = 0; y < Size.height(); ++y) {
            for (int x = 0; x < Size.width(); ++x) {
                if (random.bounded(100) < 58)
                    picture.setPixel(x, y, Ink);
            }
        }
        const QPoint seed(random.bounded(Size.width()), random.bounded(Size.height()));
        const PixelSet object = walk(QRect(QPoint(0, 0), Size), seed, [&](int x, int y) {
            return picture.pixel(x, y) == picture.pixel(seed);
        });
        const std::optional<TracedObject> trace =
            TracedObject::trace(picture, seed, 0, 0, ColourTrace::StopCheck());
        QVERIFY(trace);
        QCOMPARE(setOf(trace->area), object);
        ++traced;
        const PixelSet expected = withHoles(object, Size);
        const PixelSet held =
            heldBy(trace->shape(false), QRect(QPoint(-2, -2), Size + QSize(4, 4)));
        QVERIFY2(minus(expected, held).empty(),
                 qPrintable("blot " + QString::number(blot) + " leaves out " +
                            firstFew(minus(expected, held))));
        QVERIFY2(minus(held, expected).empty(),
                 qPrintable("blot " + QString::number(blot) + " takes in " +
                            firstFew(minus(held, expected))));
    }
    QVERIFY(traced > 40);
}

void TestColourTrace::simplifiedPolygonStaysWithinTheDistance()
{
    QRandomGenerator random(7);
    constexpr QSize Size(40, 30);
    for (const double distance : {1.0, 2.0, 3.5}) {
        for (int blot = 0; blot < 25; ++blot) {
            // Blots of larger grain, so that there are outlines long enough to simplify.
            QImage picture = paper(Size.width(), Size.height());
            for (int y = 0; y < Size.height(); y += 2) {
                for (int x = 0; x < Size.width(); x += 2) {
                    if (random.bounded(100) < 60) {
                        const QRect grain =
                            QRect(x, y, 2 + random.bounded(2), 2 + random.bounded(2));
                        QPainter(&picture).fillRect(grain, QColor(Ink));
                    }
                }
            }
            const QPoint seed(2 * random.bounded(Size.width() / 2),
                              2 * random.bounded(Size.height() / 2));
            if (picture.pixel(seed) != Ink)
                continue;
            const std::optional<TracedObject> trace =
                TracedObject::trace(picture, seed, 0, distance);
            QVERIFY(trace);
            const PixelSet expected = withHoles(setOf(trace->area), Size);
            const PixelSet held =
                heldBy(trace->shape(false), QRect(QPoint(-5, -5), Size + QSize(10, 10)));
            const QString where = QStringLiteral("distance %1 blot %2 ").arg(distance).arg(blot);
            QVERIFY2(minus(expected, held).empty(),
                     qPrintable(where + "leaves out " + firstFew(minus(expected, held))));
            PixelSet tooFar;
            for (const auto &[x, y] : minus(held, expected)) {
                if (!within(expected, QPoint(x, y), distance))
                    tooFar.emplace(x, y);
            }
            QVERIFY2(tooFar.empty(), qPrintable(where + "takes in " + firstFew(tooFar)));
        }
    }
}

void TestColourTrace::drawnObjects_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QPoint>("seed");
    QTest::addColumn<int>("tolerance");
    // How far inside or outside the drawn outline a pixel may be and go either way: 0 for pixels
    // drawn exactly, more where anti-aliasing and compression blur the edge.
    QTest::addColumn<double>("blur");
    // Where the drawn object lies: the signed distance of a pixel from its outline, negative
    // inside.
    QTest::addColumn<std::function<double(QPointF)>>("outline");

    {
        QImage picture = paper(160, 120);
        QPainter(&picture).fillRect(QRect(QPoint(10, 20), QPoint(109, 79)), QColor(Ink));
        QTest::newRow("rectangle")
            << picture << QPoint(50, 50) << 0 << 0.0
            << std::function<double(QPointF)>([](QPointF p) {
                   const bool in = p.x() >= 10 && p.x() <= 109 && p.y() >= 20 && p.y() <= 79;
                   return in ? -1.0 : 1.0;
               });
    }
    {
        // A disc of whole pixels: those whose corner point lies within the radius.
        const QPointF centre(80, 60);
        const double radius = 45;
        QImage picture = paper(160, 120);
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                if (std::hypot(x - centre.x(), y - centre.y()) <= radius)
                    picture.setPixel(x, y, Ink);
            }
        }
        QTest::newRow("disc") << picture << QPoint(80, 60) << 0 << 0.0
                              << std::function<double(QPointF)>([=](QPointF p) {
                                     return std::hypot(p.x() - centre.x(), p.y() - centre.y()) -
                                            radius;
                                 });
        // A ring: traced from the ring, its hole is held too, as one region.
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                if (std::hypot(x - centre.x(), y - centre.y()) < 20)
                    picture.setPixel(x, y, Paper);
            }
        }
        QTest::newRow("ring") << picture << QPoint(80, 20) << 0 << 0.0
                              << std::function<double(QPointF)>([=](QPointF p) {
                                     return std::hypot(p.x() - centre.x(), p.y() - centre.y()) -
                                            radius;
                                 });
    }
    {
        // A concave polygon painted with anti-aliasing: its edge pixels are greys, and a
        // tolerance of half the range takes the darker half of them.
        const QPolygonF star{{20, 10}, {140, 30}, {90, 60}, {150, 110}, {15, 100}, {50, 55}};
        QImage picture = paper(160, 120);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(Ink));
        painter.drawPolygon(star);
        painter.end();
        const auto distance = [star](QPointF p) {
            // Pixel (x, y) covers the square from its corner; its colour comes from its centre.
            const QPointF centre = p + QPointF(0.5, 0.5);
            double nearest = 1e9;
            for (int i = 0; i < star.size(); ++i) {
                const QPointF a = star[i];
                const QPointF b = star[(i + 1) % star.size()];
                const QPointF ab = b - a;
                const double t = std::clamp(
                    QPointF::dotProduct(centre - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
                nearest = std::min(nearest, std::hypot(centre.x() - (a + t * ab).x(),
                                                       centre.y() - (a + t * ab).y()));
            }
            return star.containsPoint(centre, Qt::OddEvenFill) ? -nearest : nearest;
        };
        QTest::newRow("anti-aliased polygon")
            << picture << QPoint(60, 40) << 128 << 1.0 << std::function<double(QPointF)>(distance);
    }
    {
        // A dark disc on a light ground, both with noise, stored as a JPEG and read back.
        const QPointF centre(70, 55);
        const double radius = 38;
        QImage picture = paper(150, 110);
        QRandomGenerator noise(5);
        for (int y = 0; y < 110; ++y) {
            for (int x = 0; x < 150; ++x) {
                const int base =
                    std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) <= radius ? 60 : 200;
                const int grey = base + int(noise.bounded(25)) - 12;
                picture.setPixel(x, y, qRgb(grey, grey, grey));
            }
        }
        QBuffer file;
        file.open(QIODevice::ReadWrite);
        QImageWriter writer(&file, "jpeg");
        writer.setQuality(85);
        writer.write(picture);
        file.seek(0);
        const QImage jpeg =
            QImageReader(&file, "jpeg").read().convertToFormat(QImage::Format_RGB32);
        QTest::newRow("noisy jpeg")
            << jpeg << QPoint(70, 55) << 70 << 2.0
            << std::function<double(QPointF)>([=](QPointF p) {
                   return std::hypot(p.x() + 0.5 - centre.x(), p.y() + 0.5 - centre.y()) - radius;
               });
    }
}

// The polygon traced from a drawn object holds every pixel well inside the drawing and none
// farther outside it than the set distance and the edge's blur, and it has few vertices.
void TestColourTrace::drawnObjects()
{
    QFETCH(QImage, picture);
    QFETCH(QPoint, seed);
    QFETCH(int, tolerance);
    QFETCH(double, blur);
    QFETCH(std::function<double(QPointF)>, outline);

    const double distance = ColourTrace::DefaultDistance;
    const std::optional<TracedObject> trace =
        TracedObject::trace(picture, seed, tolerance, distance);
    QVERIFY(trace);
    QVERIFY(!trace->vertices.empty());
    // Simplified: a rectangle keeps its four corners, anything rounder fewer than half of them.
    const std::size_t corners = ColourTrace::outline(trace->area).size();
    QVERIFY2(
        trace->vertices.size() == 4 || trace->vertices.size() * 2 < corners,
        qPrintable(QStringLiteral("%1 vertices of %2").arg(trace->vertices.size()).arg(corners)));
    const RegionShape shape = trace->shape(false);
    PixelSet leftOut;
    PixelSet takenIn;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const double away = outline(QPointF(x, y));
            const bool held = shape.contains(QPoint(x, y));
            if (!held && away < -blur)
                leftOut.emplace(x, y);
            // The edge runs half a pixel beyond the object's outermost points, and a corner of
            // it √½ beyond.
            if (held && away > blur + distance + std::sqrt(0.5))
                takenIn.emplace(x, y);
        }
    }
    QVERIFY2(leftOut.empty(), qPrintable("leaves out " + firstFew(leftOut)));
    QVERIFY2(takenIn.empty(), qPrintable("takes in " + firstFew(takenIn)));
    // Every pixel the fill reached is held, whatever the noise made of the edge.
    PixelSet missed;
    for (const auto &pixel : setOf(trace->area)) {
        if (!shape.contains(QPoint(pixel.first, pixel.second)))
            missed.insert(pixel);
    }
    QVERIFY2(missed.empty(), qPrintable("fill pixels left out: " + firstFew(missed)));
}

void TestColourTrace::linesAndSinglePixelsAreHeldExactly()
{
    // The outline runs halfway between pixels, round a line one pixel wide as round any other
    // object: the polygon holds the line's pixels and no others.
    const QImage picture = drawn({".....", ".###.", ".....", "...#.", "...#."});
    const std::optional<TracedObject> line = TracedObject::trace(picture, QPoint(2, 1), 0, 1);
    QVERIFY(line);
    QCOMPARE(line->shape(false).coordsText(), QStringLiteral("0.5,0.5,3.5,0.5,3.5,1.5,0.5,1.5"));
    QCOMPARE(heldBy(line->shape(false), QRect(-1, -1, 7, 7)), (PixelSet{{1, 1}, {2, 1}, {3, 1}}));
    QCOMPARE(line->shape(true).coordsText(), QStringLiteral("1,1,3,1"));
    const std::optional<TracedObject> upright = TracedObject::trace(picture, QPoint(3, 4), 0, 1);
    QVERIFY(upright);
    QCOMPARE(heldBy(upright->shape(false), QRect(-1, -1, 7, 7)), (PixelSet{{3, 3}, {3, 4}}));
    QCOMPARE(upright->shape(true).coordsText(), QStringLiteral("3,3,3,4"));

    // A block keeps its four corners, half a pixel out from its corner pixels.
    const QImage block = drawn({"......", ".####.", ".####.", "......"});
    const std::optional<TracedObject> four = TracedObject::trace(block, QPoint(3, 2), 0, 1);
    QVERIFY(four);
    QCOMPARE(four->shape(false).coordsText(), QStringLiteral("0.5,0.5,4.5,0.5,4.5,2.5,0.5,2.5"));

    const QImage dot = drawn({"...", ".#.", "..."});
    const std::optional<TracedObject> single = TracedObject::trace(dot, QPoint(1, 1), 0, 1);
    QVERIFY(single);
    QCOMPARE(single->shape(false).coordsText(), QStringLiteral("0.5,0.5,1.5,0.5,1.5,1.5,0.5,1.5"));
    // The paper round it, traced: the polygon holds the dot too, as a hole; the rectangle is the
    // picture's.
    const std::optional<TracedObject> around = TracedObject::trace(dot, QPoint(0, 0), 0, 1);
    QVERIFY(around);
    QCOMPARE(around->shape(true).coordsText(), QStringLiteral("0,0,2,2"));
    QCOMPARE(around->shape(true).kind(), RegionShape::Kind::Rectangle);
    QCOMPARE(around->shape(false).kind(), RegionShape::Kind::Polygon);
    QCOMPARE(heldBy(around->shape(false), QRect(-2, -2, 7, 7)).size(), 9U);

    QVERIFY(!TracedObject::trace(dot, QPoint(3, 0), 0, 1));
    QVERIFY(!TracedObject::trace(dot, QPoint(-1, 1), 0, 1));
}

void TestColourTrace::stoppedTraceGivesNothing()
{
    QImage picture = paper(600, 400);
    int looks = 0;
    const auto stopSoon = [&looks] { return ++looks > 1; };
    QVERIFY(!ColourTrace::fill(picture, QPoint(10, 10), 0, stopSoon));
    QVERIFY(!TracedObject::trace(picture, QPoint(10, 10), 0, 1, [] { return true; }));
    QVERIFY(ColourTrace::fill(picture, QPoint(10, 10), 0, [] { return false; }));
}

void TestColourTrace::sameObjectIsKnownFromAnotherPixel()
{
    QImage picture = drawn({"###..", "#.#..", "###..", "....."});
    picture.setPixel(1, 0, qRgb(10, 10, 10));
    const std::optional<TracedObject> trace = TracedObject::trace(picture, QPoint(0, 0), 20, 1);
    QVERIFY(trace);
    QCOMPARE(trace->area.pixelCount(), 8);
    QVERIFY(trace->reachedFrom(picture, QPoint(2, 2), 20));
    // Another colour, another tolerance or a pixel outside may reach other pixels.
    QVERIFY(!trace->reachedFrom(picture, QPoint(1, 0), 20));
    QVERIFY(!trace->reachedFrom(picture, QPoint(2, 2), 21));
    QVERIFY(!trace->reachedFrom(picture, QPoint(1, 1), 20));
    QVERIFY(!trace->reachedFrom(picture, QPoint(9, 9), 20));
}

QTEST_GUILESS_MAIN(TestColourTrace)
#include "tst_colourtrace.moc"
