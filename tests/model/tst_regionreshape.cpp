// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RegionReshape.h"

#include <QTest>

using RegionReshape::Handle;

Q_DECLARE_METATYPE(ClickedCorners)
Q_DECLARE_METATYPE(RegionReshape::Handle)

namespace QTest {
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

ClickedCorners corners(int x1, int y1, int x2, int y2)
{
    return {QPoint(x1, y1), QPoint(x2, y2)};
}

} // namespace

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
};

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
    QTest::newRow("top of an even width") << even << Handle::Top << QPoint(1, 0);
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

void TestRegionReshape::moved_data()
{
    QTest::addColumn<ClickedCorners>("before");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<ClickedCorners>("after");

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
    QTest::newRow("held along one axis, free along the other")
        << corners(40, 30, 90, 70) << QPoint(-50, 10) << corners(0, 40, 50, 80);
    QTest::newRow("filling the picture, it stays")
        << corners(0, 0, 199, 149) << QPoint(3, -2) << corners(0, 0, 199, 149);
    QTest::newRow("wider than the picture, it moves only up and down")
        << corners(0, 0, 250, 20) << QPoint(5, 5) << corners(0, 5, 250, 25);
}

void TestRegionReshape::moved()
{
    QFETCH(ClickedCorners, before);
    QFETCH(QPoint, offset);
    QFETCH(ClickedCorners, after);
    QCOMPARE(RegionReshape::moved(before, offset, Picture), after);
}

void TestRegionReshape::resized_data()
{
    QTest::addColumn<ClickedCorners>("before");
    QTest::addColumn<Handle>("handle");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<ClickedCorners>("after");

    const ClickedCorners plain = corners(40, 30, 120, 90);
    QTest::newRow("top left") << plain << Handle::TopLeft << QPoint(20, 10)
                              << corners(20, 10, 120, 90);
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
    QTest::newRow("first corner lower right stays first")
        << corners(120, 90, 40, 30) << Handle::BottomRight << QPoint(150, 110)
        << corners(150, 110, 40, 30);
    QTest::newRow("first corner lower left: the top handle moves the second")
        << corners(40, 90, 120, 30) << Handle::Top << QPoint(80, 10) << corners(40, 90, 120, 10);
    QTest::newRow("left edge past the right edge: they trade places")
        << plain << Handle::Left << QPoint(150, 60) << corners(120, 30, 150, 90);
    QTest::newRow("top edge past the bottom edge")
        << plain << Handle::Top << QPoint(80, 100) << corners(40, 90, 120, 100);
    QTest::newRow("right edge onto the left edge: one pixel wide")
        << plain << Handle::Right << QPoint(40, 60) << corners(40, 30, 40, 90);
    // The pointer's pixel is held at (199, 0), above the region's top.
    QTest::newRow("held in the picture, past the top")
        << plain << Handle::BottomRight << QPoint(300, -20) << corners(40, 0, 199, 30);
    QTest::newRow("to the picture's corner, first corner upper right")
        << corners(120, 30, 40, 90) << Handle::TopLeft << QPoint(-10, -10)
        << corners(120, 0, 0, 90);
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

void TestRegionReshape::grown_data()
{
    QTest::addColumn<ClickedCorners>("before");
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<ClickedCorners>("after");

    QTest::newRow("wider") << corners(40, 30, 90, 70) << QPoint(1, 0) << corners(40, 30, 91, 70);
    QTest::newRow("shorter") << corners(40, 30, 90, 70) << QPoint(0, -1) << corners(40, 30, 90, 69);
    QTest::newRow("wider, first corner lower right")
        << corners(90, 70, 40, 30) << QPoint(1, 0) << corners(91, 70, 40, 30);
    QTest::newRow("narrower to one pixel")
        << corners(40, 30, 41, 70) << QPoint(-1, 0) << corners(40, 30, 40, 70);
    QTest::newRow("one pixel wide stays")
        << corners(40, 30, 40, 70) << QPoint(-1, 0) << corners(40, 30, 40, 70);
    QTest::newRow("one pixel high stays")
        << corners(40, 30, 90, 30) << QPoint(0, -1) << corners(40, 30, 90, 30);
    QTest::newRow("at the right edge")
        << corners(150, 30, 199, 70) << QPoint(1, 0) << corners(150, 30, 199, 70);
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

QTEST_APPLESS_MAIN(TestRegionReshape)
#include "tst_regionreshape.moc"
