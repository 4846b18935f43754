// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingFixture.h"

#include <QTest>

#include <vector>

Q_DECLARE_METATYPE(Zoom)
Q_DECLARE_METATYPE(std::vector<QPoint>)
Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

const QColor OutlineRed(255, 0, 0);
const QColor BandBlue(0, 0, 255);
constexpr QSize SmallPicture{24, 20};

// The pixels of an image in a colour, row by row from the top: "y:a-b,c" for the runs a to b
// and c of row y, the rows apart by spaces.
QString pixelsIn(const QImage &image, const QColor &colour)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QStringList runs;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != colour)
                continue;
            const int first = x;
            while (x + 1 < image.width() && image.pixelColor(x + 1, y) == colour)
                ++x;
            runs << (first == x ? QString::number(x) : QStringLiteral("%1-%2").arg(first).arg(x));
        }
        if (!runs.isEmpty())
            rows << QStringLiteral("%1:%2").arg(y).arg(runs.join(QLatin1Char(',')));
    }
    return rows.join(QLatin1Char(' '));
}

RegionShape shapeOf(const QString &keyword, const QString &coords)
{
    return *RegionShape::fromCoords(keyword, coords);
}

// The surface alone at its window's corner, where a logical pixel of the surface is a device
// pixel of the window.
struct ShapeSurface
{
    explicit ShapeSurface(Zoom zoom, QSize pictureSize = SmallPicture)
    {
        surface->setPicture(patternPicture(pictureSize));
        surface->setZoom(zoom);
        surface->setOutlineColor(OutlineRed);
        window.resize(surface->size());
        window.show();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(&window); }
    QImage onScreen() const
    {
        QCoreApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage().copy(surface->geometry());
    }

    QWidget window;
    PictureSurface *surface = new PictureSurface(&window);
    PaintRecorder repaints{surface};
};

// A long outline of `count` vertices that crosses the whole picture back and forth, ending at
// (100, 100).
std::vector<QPoint> backAndForth(int count = 1000)
{
    std::vector<QPoint> vertices;
    for (int i = 0; i < count - 1; ++i)
        vertices.emplace_back(10 + i * 37 % 380, 10 + i * 53 % 280);
    vertices.emplace_back(100, 100);
    return vertices;
}

} // namespace

class TestPictureShapes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shapeFramesRunAlongTheirPixels_data();
    void shapeFramesRunAlongTheirPixels();
    void polylineBandIsAChainOfPixels_data();
    void polylineBandIsAChainOfPixels();
    void polylineBandRepaintsOnlyTheSegmentsThatChange();
    void movingTheCircleBandRepaintsOnlyItsStrips();
    void bandsAndOutlinesGoWithTheirShapes();
    void blinkRepaintsOnlyTheShapesFrames();
    void changingOneRegionRepaintsOnlyItsFrame();
    void longSidesShowWhereOnlyTheirMiddleIsRepainted_data();
    void longSidesShowWhereOnlyTheirMiddleIsRepainted();
    void reshapingAPolygonRepaintsOnlyTheRowsItsEdgesCross_data();
    void reshapingAPolygonRepaintsOnlyTheRowsItsEdgesCross();
};

void TestPictureShapes::shapeFramesRunAlongTheirPixels_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<Zoom>("zoom");
    QTest::addColumn<QString>("frame");

    // The circle of radius 2 about (5, 5) holds the pixels whose upper left corners are at most
    // 2 from its centre: rows 3 to 7 hold 5, 4-6, 3-7, 4-6 and 5. At actual size the frame is
    // those with a neighbour outside: all but (5, 4), (4, 5) to (6, 5) and (5, 6).
    const QString circle = QStringLiteral("5,5,2");
    QTest::newRow("circle of radius 2, actual size")
        << "circle" << circle << Zoom::actualSize() << "3:5 4:4,6 5:3,7 6:4,6 7:5";
    // At 200 % pixel (x, y) is device pixels 2x, 2x + 1 across and 2y, 2y + 1 down; the frame is
    // the device pixels of the circle's squares beside a device pixel outside them.
    QTest::newRow("circle of radius 2, 200 %")
        << "circle" << circle << Zoom(2, 1)
        << "6:10-11 7:10-11 8:8-9,12-13 9:8,13 10:6-7,14-15 11:6-7,14-15 12:8,13 13:8-9,12-13 "
           "14:10-11 15:10-11";
    // The triangle holds rows 1 to 5: 1-5, 1-4, 1-3, 1-2 and 1.
    const QString triangle = QStringLiteral("1,1,5,1,1,5");
    QTest::newRow("triangle, actual size")
        << "poly" << triangle << Zoom::actualSize() << "1:1-5 2:1,4 3:1,3 4:1-2 5:1";
    // At 300 % pixel x is device pixels 3x to 3x + 2: a staircase of steps three device pixels
    // high down the long side, the short sides straight.
    QTest::newRow("triangle, 300 %")
        << "poly" << triangle << Zoom(3, 1)
        << "3:3-17 4:3,17 5:3,15-17 6:3,14 7:3,14 8:3,12-14 9:3,11 10:3,11 11:3,9-11 12:3,8 "
           "13:3,8 14:3,6-8 15:3,5 16:3,5 17:3-5";
    // A circle over the picture's corner is cut by the picture's edges as a rectangle is: no
    // frame runs along them. It holds 0-2, 0-1 and 0 of rows 0 to 2.
    QTest::newRow("circle over the picture's corner, actual size")
        << "circle"
        << "0,0,2" << Zoom::actualSize() << "0:2 1:1 2:0";
}

// Drawn afresh, and on the screen after the frame of another shape has been repainted away.
void TestPictureShapes::shapeFramesRunAlongTheirPixels()
{
    QFETCH(QString, keyword);
    QFETCH(QString, coords);
    QFETCH(Zoom, zoom);
    QFETCH(QString, frame);
    const RegionShape shape = shapeOf(keyword, coords);
    const RegionShape elsewhere = shapeOf(QStringLiteral("circle"), QStringLiteral("16,12,3"));

    ShapeSurface stored(zoom);
    QVERIFY(stored.exposed());
    stored.surface->setOutlines(QList<RegionShape>{elsewhere});
    stored.onScreen();
    stored.surface->setOutlines(QList<RegionShape>{shape});
    QCOMPARE(pixelsIn(stored.surface->grab().toImage(), OutlineRed), frame);
    QCOMPARE(pixelsIn(stored.onScreen(), OutlineRed), frame);

    ShapeSurface band(zoom);
    QVERIFY(band.exposed());
    band.surface->setShapeBand(elsewhere, BandBlue);
    band.onScreen();
    band.surface->setShapeBand(shape, BandBlue);
    QCOMPARE(pixelsIn(band.surface->grab().toImage(), BandBlue), frame);
    QCOMPARE(pixelsIn(band.onScreen(), BandBlue), frame);
    band.surface->clearBand();
    QCOMPARE(pixelsIn(band.onScreen(), BandBlue), QString());
}

void TestPictureShapes::polylineBandIsAChainOfPixels_data()
{
    QTest::addColumn<std::vector<QPoint>>("vertices");
    QTest::addColumn<std::optional<QPoint>>("pointer");
    QTest::addColumn<Zoom>("zoom");
    QTest::addColumn<QString>("band");

    // From (1, 1) to (6, 3) the line rises 0.4 a column: 1, 1.4, 1.8, 2.2, 2.6, 3. From (6, 3)
    // to the pointer at (3, 7) it moves -0.75 a row: 6, 5.25, 4.5, 3.75, 3, the half to the
    // right.
    const std::vector<QPoint> two{{1, 1}, {6, 3}};
    QTest::newRow("a segment and the rubber one, actual size")
        << two << std::optional<QPoint>(QPoint(3, 7)) << Zoom::actualSize()
        << "1:1-2 2:3-4 3:5-6 4:5 5:5 6:4 7:3";
    // At 200 % the ends are the upper left device pixels of the end pixels: (2, 2) to (12, 6),
    // 0.4 a column; then (12, 6) to (6, 14), -0.75 a row.
    QTest::newRow("a segment and the rubber one, 200 %")
        << two << std::optional<QPoint>(QPoint(3, 7)) << Zoom(2, 1)
        << "2:2-3 3:4-5 4:6-8 5:9-10 6:11-12 7:11 8:11 9:10 10:9 11:8 12:8 13:7 14:6";
    QTest::newRow("no pointer: the fixed segment alone, actual size")
        << two << std::optional<QPoint>() << Zoom::actualSize() << "1:1-2 2:3-4 3:5-6";
    QTest::newRow("a lone vertex, actual size")
        << std::vector<QPoint>{{4, 4}} << std::optional<QPoint>() << Zoom::actualSize() << "4:4";
    // At 300 % pixel 4 is device pixels 12 to 14; its middle is 13.
    QTest::newRow("a lone vertex, 300 %")
        << std::vector<QPoint>{{4, 4}} << std::optional<QPoint>() << Zoom(3, 1) << "13:13";
    // (2, 1) to (5, 4) and back up to (8, 1): diagonals; at 300 % from (7, 4) to (16, 13) and
    // on to (25, 4).
    const std::vector<QPoint> vee{{2, 1}, {5, 4}, {8, 1}};
    QTest::newRow("a vee, actual size")
        << vee << std::optional<QPoint>() << Zoom::actualSize() << "1:2,8 2:3,7 3:4,6 4:5";
    QTest::newRow("a vee, 300 %") << vee << std::optional<QPoint>() << Zoom(3, 1)
                                  << "4:7,25 5:8,24 6:9,23 7:10,22 8:11,21 9:12,20 10:13,19 "
                                     "11:14,18 12:15,17 13:16";
}

void TestPictureShapes::polylineBandIsAChainOfPixels()
{
    QFETCH(std::vector<QPoint>, vertices);
    QFETCH(std::optional<QPoint>, pointer);
    QFETCH(Zoom, zoom);
    QFETCH(QString, band);
    ShapeSurface fixture(zoom);
    QVERIFY(fixture.exposed());

    // On the screen the band has been drawn vertex by vertex, the pointer moving in between.
    std::vector<QPoint> placed;
    for (const QPoint &vertex : vertices) {
        fixture.surface->setPolylineBand(placed, vertex + QPoint(9, 5), BandBlue);
        fixture.onScreen();
        placed.push_back(vertex);
        fixture.surface->setPolylineBand(placed, vertex, BandBlue);
        fixture.onScreen();
    }
    fixture.surface->setPolylineBand(vertices, pointer, BandBlue);
    QCOMPARE(pixelsIn(fixture.surface->grab().toImage(), BandBlue), band);
    QCOMPARE(pixelsIn(fixture.onScreen(), BandBlue), band);
    QCOMPARE(fixture.surface->polylineBand().vertices(), vertices);
    QCOMPARE(fixture.surface->polylineBand().pointer(), pointer);
    QCOMPARE(fixture.surface->penColor(), BandBlue);

    fixture.surface->clearBand();
    QVERIFY(fixture.surface->polylineBand().isEmpty());
    QCOMPARE(pixelsIn(fixture.onScreen(), BandBlue), QString());
}

// However long the outline, moving the pointer repaints the rubber segment alone, and placing
// or taking back a vertex the one segment that changes.
void TestPictureShapes::polylineBandRepaintsOnlyTheSegmentsThatChange()
{
    ShapeSurface fixture(Zoom::actualSize(), QSize(400, 300));
    QVERIFY(fixture.exposed());
    PictureSurface *surface = fixture.surface;
    std::vector<QPoint> vertices = backAndForth();
    surface->setPolylineBand(vertices, QPoint(110, 100), BandBlue);
    fixture.repaints.takeRepainted();

    // From (100, 100) to (110, 100), then to (110, 101): 0.1 a column, the half at 105 down.
    surface->setPolylineBand(vertices, QPoint(110, 101), BandBlue);
    QCOMPARE(fixture.repaints.takeRepainted(), QRegion(100, 100, 11, 1) + QRegion(105, 101, 6, 1));

    // The rubber segment becomes a fixed one where it lies; the new rubber segment is the new
    // vertex's pixel.
    vertices.emplace_back(110, 101);
    surface->setPolylineBand(vertices, QPoint(110, 101), BandBlue);
    QCOMPARE(fixture.repaints.takeRepainted(), QRegion(110, 101, 1, 1));
    vertices.pop_back();
    surface->setPolylineBand(vertices, QPoint(110, 101), BandBlue);
    QCOMPARE(fixture.repaints.takeRepainted(), QRegion(110, 101, 1, 1));

    // Zoomed to 200 %, the rubber segment's pixels (99 to 111 across, 99 to 102 down, with a
    // pixel round them) are logical pixels 198 to 223 and 198 to 205, and a logical pixel
    // more each way.
    surface->setZoom(Zoom(2, 1));
    fixture.window.resize(surface->size());
    fixture.repaints.takeRepainted();
    surface->setPolylineBand(vertices, QPoint(110, 100), BandBlue);
    const QRect repainted = fixture.repaints.takeRepainted().boundingRect();
    QVERIFY2(QRect(QPoint(197, 197), QPoint(224, 206)).contains(repainted),
             qPrintable(QStringLiteral("repainted %1, %2 to %3, %4")
                            .arg(repainted.left())
                            .arg(repainted.top())
                            .arg(repainted.right())
                            .arg(repainted.bottom())));
    QCOMPARE(pixelsIn(fixture.onScreen().copy(QRect(196, 196, 32, 12)), BandBlue),
             pixelsIn(surface->grab().toImage().copy(QRect(196, 196, 32, 12)), BandBlue));
}

// The old and the new ring of the circle are repainted, not the square they lie in: the middle
// pixel, inside both, is left alone.
void TestPictureShapes::movingTheCircleBandRepaintsOnlyItsStrips()
{
    ShapeSurface fixture(Zoom::actualSize());
    QVERIFY(fixture.exposed());
    fixture.surface->setShapeBand(shapeOf(QStringLiteral("circle"), QStringLiteral("5,5,2")),
                                  BandBlue);
    fixture.repaints.takeRepainted();

    fixture.surface->setShapeBand(shapeOf(QStringLiteral("circle"), QStringLiteral("6,5,2")),
                                  BandBlue);
    QRegion rings;
    for (const QPoint pixel :
         {QPoint(5, 3), QPoint(4, 4), QPoint(6, 4), QPoint(3, 5), QPoint(7, 5), QPoint(4, 6),
          QPoint(6, 6), QPoint(5, 7), QPoint(6, 3), QPoint(5, 4), QPoint(7, 4), QPoint(4, 5),
          QPoint(8, 5), QPoint(5, 6), QPoint(7, 6), QPoint(6, 7)})
        rings += QRect(pixel, QSize(1, 1));
    QCOMPARE(fixture.repaints.takeRepainted(), rings);
    QCOMPARE(pixelsIn(fixture.onScreen(), BandBlue), QString("3:6 4:5,7 5:4,8 6:5,7 7:6"));
}

// A new picture or zoom takes the frames with it; a rectangle's frame stays as it was.
void TestPictureShapes::bandsAndOutlinesGoWithTheirShapes()
{
    ShapeSurface fixture(Zoom::actualSize());
    QVERIFY(fixture.exposed());
    PictureSurface *surface = fixture.surface;
    const RegionShape circle = shapeOf(QStringLiteral("circle"), QStringLiteral("5,5,2"));
    surface->setOutlines(QList<RegionShape>{circle, RegionShape::rectangle(QRect(12, 2, 5, 4))});
    QCOMPARE(surface->outlines(), (QList<QRect>{QRect(3, 3, 5, 5), QRect(12, 2, 5, 4)}));
    QCOMPARE(pixelsIn(fixture.onScreen(), OutlineRed),
             QString("2:12-16 3:5,12,16 4:4,6,12,16 5:3,7,12-16 6:4,6 7:5"));

    // At 200 % the circle is as in the table, the rectangle a ring round device pixels 24 to 33
    // across and 4 to 11 down.
    surface->setZoom(Zoom(2, 1));
    fixture.window.resize(surface->size());
    QCOMPARE(pixelsIn(fixture.onScreen(), OutlineRed),
             QString("4:24-33 5:24,33 6:10-11,24,33 7:10-11,24,33 8:8-9,12-13,24,33 9:8,13,24,33 "
                     "10:6-7,14-15,24,33 11:6-7,14-15,24-33 12:8,13 13:8-9,12-13 14:10-11 "
                     "15:10-11"));

    surface->setShapeBand(circle, BandBlue);
    surface->setPolylineBand({QPoint(1, 1)}, QPoint(3, 1), BandBlue);
    surface->setPicture(patternPicture(SmallPicture));
    QVERIFY(!surface->shapeBand());
    QVERIFY(surface->polylineBand().isEmpty());
    QCOMPARE(pixelsIn(fixture.onScreen(), OutlineRed),
             QString("2:12-16 3:5,12,16 4:4,6,12,16 5:3,7,12-16 6:4,6 7:5"));
}

// A new grey repaints the frames' pixels and nothing between them, for every kind of shape.
void TestPictureShapes::blinkRepaintsOnlyTheShapesFrames()
{
    ShapeSurface fixture(Zoom::actualSize());
    QVERIFY(fixture.exposed());
    fixture.surface->setOutlines(
        QList<RegionShape>{shapeOf(QStringLiteral("circle"), QStringLiteral("5,5,2")),
                           shapeOf(QStringLiteral("poly"), QStringLiteral("10,1,14,1,10,5")),
                           RegionShape::rectangle(QRect(16, 10, 3, 3))});
    fixture.repaints.takeRepainted();

    fixture.surface->setOutlineColor(QColor(0, 255, 0));

    // The triangle holds rows 1 to 5 of 10-14, 10-13, 10-12, 10-11 and 10; the rectangle's
    // frame is all its pixels but (17, 11).
    QRegion frames;
    for (const QRect &pixels :
         {QRect(5, 3, 1, 1), QRect(4, 4, 1, 1), QRect(6, 4, 1, 1), QRect(3, 5, 1, 1),
          QRect(7, 5, 1, 1), QRect(4, 6, 1, 1), QRect(6, 6, 1, 1), QRect(5, 7, 1, 1),
          QRect(10, 1, 5, 1), QRect(10, 2, 1, 1), QRect(13, 2, 1, 1), QRect(10, 3, 1, 1),
          QRect(12, 3, 1, 1), QRect(10, 4, 2, 1), QRect(10, 5, 1, 1), QRect(16, 10, 3, 1),
          QRect(16, 11, 1, 1), QRect(18, 11, 1, 1), QRect(16, 12, 3, 1)})
        frames += pixels;
    QCOMPARE(fixture.repaints.takeRepainted(), frames);
    QCOMPARE(pixelsIn(fixture.onScreen(), QColor(0, 255, 0)),
             QString("1:10-14 2:10,13 3:5,10,12 4:4,6,10-11 5:3,7,10 6:4,6 7:5 10:16-18 11:16,18 "
                     "12:16-18"));
}

// The circle stays as it was while the rectangle beside it grows by a column, and then the
// circle moves while the rectangle stays.
void TestPictureShapes::changingOneRegionRepaintsOnlyItsFrame()
{
    ShapeSurface fixture(Zoom::actualSize());
    QVERIFY(fixture.exposed());
    const RegionShape circle = shapeOf(QStringLiteral("circle"), QStringLiteral("5,5,2"));
    fixture.surface->setOutlines(
        QList<RegionShape>{circle, RegionShape::rectangle(QRect(12, 2, 5, 4))});
    fixture.repaints.takeRepainted();

    fixture.surface->setOutlines(
        QList<RegionShape>{circle, RegionShape::rectangle(QRect(12, 2, 6, 4))});
    QCOMPARE(fixture.repaints.takeRepainted(), QRegion(12, 2, 6, 1) + QRegion(12, 5, 6, 1) +
                                                   QRegion(12, 3, 1, 2) + QRegion(16, 3, 2, 2));

    fixture.surface->setOutlines(
        QList<RegionShape>{shapeOf(QStringLiteral("circle"), QStringLiteral("5,6,2")),
                           RegionShape::rectangle(QRect(12, 2, 6, 4))});
    // The old ring, rows 3 to 7, and the new one, rows 4 to 8; not (5, 5) and (5, 6) inside
    // both.
    QCOMPARE(fixture.repaints.takeRepainted(), QRegion(5, 3, 1, 1) + QRegion(4, 4, 3, 1) +
                                                   QRegion(3, 5, 2, 2) + QRegion(6, 5, 2, 2) +
                                                   QRegion(4, 7, 3, 1) + QRegion(5, 8, 1, 1));
    QCOMPARE(pixelsIn(fixture.onScreen(), OutlineRed),
             QString("2:12-17 3:12,17 4:5,12,17 5:4,6,12-17 6:3,7 7:4,6 8:5"));
}

void TestPictureShapes::longSidesShowWhereOnlyTheirMiddleIsRepainted_data()
{
    QTest::addColumn<Zoom>("zoom");
    QTest::addColumn<QRect>("seen");
    QTest::addColumn<QString>("frame");

    // Ten rows round the band's rows 58 to 61: at actual size the polygon's sides are columns 2
    // and 5; at 200 % device columns 4 and 11, rows 110 to 129.
    QTest::newRow("actual size") << Zoom::actualSize() << QRect(0, 55, 24, 10)
                                 << "0:2,5 1:2,5 2:2,5 3:2,5 4:2,5 5:2,5 6:2,5 7:2,5 8:2,5 9:2,5";
    QTest::newRow("200 %") << Zoom(2, 1) << QRect(0, 110, 48, 20)
                           << "0:4,11 1:4,11 2:4,11 3:4,11 4:4,11 5:4,11 6:4,11 7:4,11 8:4,11 "
                              "9:4,11 10:4,11 11:4,11 12:4,11 13:4,11 14:4,11 15:4,11 16:4,11 "
                              "17:4,11 18:4,11 19:4,11";
}

// A polygon's upright sides run from row 1 to row 90; a band across their middle, taken away,
// repaints a few rows there, and the sides show on them again.
void TestPictureShapes::longSidesShowWhereOnlyTheirMiddleIsRepainted()
{
    QFETCH(Zoom, zoom);
    QFETCH(QRect, seen);
    QFETCH(QString, frame);
    ShapeSurface fixture(zoom, QSize(24, 100));
    QVERIFY(fixture.exposed());
    fixture.surface->setOutlines(
        QList<RegionShape>{shapeOf(QStringLiteral("poly"), QStringLiteral("2,1,5,1,5,90,2,90"))});
    fixture.onScreen();
    fixture.surface->setBand(QPoint(0, 58), QPoint(20, 61), BandBlue);
    fixture.onScreen();
    fixture.repaints.takeRepainted();

    fixture.surface->clearBand();
    // The repaint starts far below the sides' top row, in the middle of what they paint.
    const QRegion repainted = fixture.repaints.takeRepainted();
    QVERIFY(!repainted.isEmpty());
    QVERIFY(repainted.boundingRect().top() > seen.top());
    QCOMPARE(pixelsIn(fixture.onScreen().copy(seen), OutlineRed), frame);
}

void TestPictureShapes::reshapingAPolygonRepaintsOnlyTheRowsItsEdgesCross_data()
{
    QTest::addColumn<Zoom>("zoom");
    QTest::newRow("actual size") << Zoom::actualSize();
    QTest::newRow("200 %") << Zoom(2, 1);
    QTest::newRow("50 %") << Zoom(1, 2);
}

// The long outline, selected, has vertices dragged, put in and taken out, one after another as
// a user would. Each change repaints a few rows round the edges that changed, not the outline's
// 300 rows, and the surface then shows what a surface given the last outline afresh shows.
void TestPictureShapes::reshapingAPolygonRepaintsOnlyTheRowsItsEdgesCross()
{
    QFETCH(Zoom, zoom);
    constexpr QSize picture(400, 300);
    ShapeSurface fixture(zoom, picture);
    QVERIFY(fixture.exposed());
    // A surface given each outline afresh, to compare with.
    ShapeSurface afresh(zoom, picture);
    QVERIFY(afresh.exposed());
    PictureSurface *surface = fixture.surface;
    std::vector<QPoint> vertices = backAndForth(400);
    surface->setOutlines(QList<RegionShape>{RegionShape::polygon(vertices)});
    surface->setSelectedOutline(0);
    // A blink gathers the frame's strips in sight, which each change then keeps up to date.
    surface->setOutlineColor(QColor(0, 255, 0));
    afresh.surface->setOutlineColor(QColor(0, 255, 0));
    fixture.onScreen();
    fixture.repaints.takeRepainted();

    struct Step
    {
        const char *what;
        std::vector<QPoint> vertices;
        int top; // the rows of the edges that changed, old and new
        int bottom;
    };
    std::vector<Step> steps;
    const auto add = [&](const char *what, std::vector<QPoint> next, int top, int bottom) {
        steps.push_back({what, next, top, bottom});
        vertices = std::move(next);
    };
    // Vertex i is (10 + 37i % 380, 10 + 53i % 280). Vertices 300 and 301, (90, 230) and
    // (127, 283) between (53, 177) and (164, 56), make an upright edge right of all others,
    // which the changes below cut across.
    std::vector<QPoint> next = vertices;
    next[300] = QPoint(390, 20);
    next[301] = QPoint(390, 280);
    add("an upright edge made", next, 20, 283);
    // Vertex 250 is (140, 100), between (103, 47) and (177, 153).
    next[250] = QPoint(146, 106);
    add("vertex 250 dragged", next, 47, 153);
    next[250] = QPoint(170, 80);
    add("vertex 250 dragged again", next, 47, 153);
    // Vertex 0 is (10, 10), between the last, (100, 100), and (47, 63).
    next[0] = QPoint(14, 30);
    add("the first vertex dragged", next, 10, 100);
    // Vertex 1, (47, 63), and vertex 2, (84, 116): a vertex put in between them.
    next.insert(next.begin() + 2, QPoint(70, 80));
    add("a vertex put in", next, 63, 116);
    // Vertex 4 of the outline now is (121, 169), between (84, 116) and (158, 222).
    next.erase(next.begin() + 4);
    add("a vertex taken out", next, 116, 222);
    // Vertex 200, (190, 250), between (153, 197) and (227, 23), past the picture's right and
    // bottom edges, and back in.
    next[200] = QPoint(450, 330);
    add("a vertex dragged past the picture", next, 23, 330);
    next[200] = QPoint(200, 150);
    add("the vertex dragged back", next, 23, 330);

    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        surface->setSelectedShape(RegionShape::polygon(step.vertices));
        const QRect repainted = fixture.repaints.takeRepainted().boundingRect();
        // A few rows more each way, and a few logical pixels more for the handles of the
        // changed vertices and edge middles.
        const QRect rows =
            PicturePixelMapping::logicalExtent(
                zoom, QRect(0, step.top - 3, picture.width(), step.bottom - step.top + 7))
                .adjusted(0, -6, 0, 6);
        QVERIFY2(!repainted.isEmpty(), step.what);
        QVERIFY2(repainted.top() >= rows.top() && repainted.bottom() <= rows.bottom(),
                 qPrintable(QStringLiteral("%1: rows %2 to %3 repainted")
                                .arg(QLatin1String(step.what))
                                .arg(repainted.top())
                                .arg(repainted.bottom())));

        afresh.surface->setOutlines(QList<RegionShape>{RegionShape::polygon(step.vertices)});
        afresh.surface->setSelectedOutline(0);
        // Painted whole, and as the repaints left it on the screen.
        const QImage expected = afresh.surface->grab().toImage();
        QVERIFY2(surface->grab().toImage() == expected, step.what);
        QVERIFY2(fixture.onScreen() == expected, step.what);
        fixture.repaints.takeRepainted();

        // The next blink repaints the new frame's strips, as on a surface given it afresh.
        afresh.onScreen();
        afresh.repaints.takeRepainted();
        const QColor blink = i % 2 ? OutlineRed : BandBlue;
        surface->setOutlineColor(blink);
        afresh.surface->setOutlineColor(blink);
        // The same pixels, however the two regions split them into rectangles.
        const QRegion blinked = fixture.repaints.takeRepainted();
        QVERIFY2(blinked.xored(afresh.repaints.takeRepainted()).isEmpty(), step.what);
        QVERIFY2(fixture.onScreen() == afresh.onScreen(), step.what);
    }
}

QTEST_MAIN(TestPictureShapes)
#include "tst_pictureshapes.moc"
