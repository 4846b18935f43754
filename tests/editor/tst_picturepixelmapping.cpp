// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PicturePixelMapping.h"

#include <QTest>

#include <vector>

// The expected pixels are worked out from where the picture pixels' edges fall on the device:
// at zoom z and scale s a picture pixel takes z * s device pixels, beginning origin * s device
// pixels into the window.
class TestPicturePixelMapping : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pictureX_data();
    void pictureX();
    void deviceBlock_data();
    void deviceBlock();
    void alongARun_data();
    void alongARun();
    void deviceCover();
    void devicePixelHolding_data();
    void devicePixelHolding();
    void logicalExtent_data();
    void logicalExtent();
};

void TestPicturePixelMapping::pictureX_data()
{
    QTest::addColumn<Zoom>("zoom");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("pixel");

    // 150 % at 125 %: a picture pixel is 1.875 device pixels wide; pixel 3 runs from 5.625 to
    // 7.5, pixel 4 from 7.5 to 9.375.
    QTest::newRow("150% at 125%, centre 5.5 in pixel 2") << Zoom(3, 2) << 1.25 << 0 << 5 << 2;
    QTest::newRow("150% at 125%, centre 6.5 in pixel 3") << Zoom(3, 2) << 1.25 << 0 << 6 << 3;
    QTest::newRow("150% at 125%, centre 7.5 on the edge goes to pixel 3")
        << Zoom(3, 2) << 1.25 << 0 << 7 << 3;
    QTest::newRow("150% at 125%, centre 8.5 in pixel 4") << Zoom(3, 2) << 1.25 << 0 << 8 << 4;
    // Two logical pixels in, the picture starts at device 2.5; pixel 8 starts at 2.5 + 15.
    QTest::newRow("150% at 125% from 2, centre 2.5 on the picture's edge")
        << Zoom(3, 2) << 1.25 << 2 << 2 << -1;
    QTest::newRow("150% at 125% from 2, centre 3.5 in pixel 0")
        << Zoom(3, 2) << 1.25 << 2 << 3 << 0;
    QTest::newRow("150% at 125% from 2, centre 17.5 on the edge goes to pixel 7")
        << Zoom(3, 2) << 1.25 << 2 << 17 << 7;
    QTest::newRow("150% at 125% from 2, centre 18.5 in pixel 8")
        << Zoom(3, 2) << 1.25 << 2 << 18 << 8;
    // Actual size at 125 %: pixel k from 1.25 k; centres 2.5 and 7.5 are on edges.
    QTest::newRow("100% at 125%, centre 2.5 on the edge goes to pixel 1")
        << Zoom(1, 1) << 1.25 << 0 << 2 << 1;
    QTest::newRow("100% at 125%, centre 3.5 in pixel 2") << Zoom(1, 1) << 1.25 << 0 << 3 << 2;
    QTest::newRow("100% at 125%, centre 7.5 on the edge goes to pixel 5")
        << Zoom(1, 1) << 1.25 << 0 << 7 << 5;
    QTest::newRow("100% at 125% from 3, centre 4.5 in pixel 0")
        << Zoom(1, 1) << 1.25 << 3 << 4 << 0;
    // 50 % at 100 %: two picture pixels to a device pixel; centre 1.5 is the edge of 2 and 3.
    QTest::newRow("50% at 100%, centre 0.5 on the edge goes to pixel 0")
        << Zoom(1, 2) << 1.0 << 0 << 0 << 0;
    QTest::newRow("50% at 100%, centre 1.5 on the edge goes to pixel 2")
        << Zoom(1, 2) << 1.0 << 0 << 1 << 2;
    // 300 % at 150 %: 4.5 device pixels each; centre 9.5 is past pixel 2's start at 9.
    QTest::newRow("300% at 150%, centre 4.5 on the edge goes to pixel 0")
        << Zoom(3, 1) << 1.5 << 0 << 4 << 0;
    QTest::newRow("300% at 150%, centre 9.5 in pixel 2") << Zoom(3, 1) << 1.5 << 0 << 9 << 2;
}

void TestPicturePixelMapping::pictureX()
{
    QFETCH(Zoom, zoom);
    QFETCH(qreal, scale);
    QFETCH(int, origin);
    QFETCH(int, device);
    QFETCH(int, pixel);
    // Both axes follow the one rule.
    const PicturePixelMapping alongX(scale, QPoint(origin, 0), zoom);
    QCOMPARE(alongX.pictureX(device), pixel);
    const PicturePixelMapping alongY(scale, QPoint(0, origin), zoom);
    QCOMPARE(alongY.pictureY(device), pixel);
    QCOMPARE(alongY.pictureOn(QPoint(0, device)).y(), pixel);
}

void TestPicturePixelMapping::deviceBlock_data()
{
    QTest::addColumn<Zoom>("zoom");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<QRect>("block");

    // Pixel 3 at 150 % and 125 % shows on the device pixels centred at 6.5 and 7.5.
    QTest::newRow("150% at 125%, one pixel")
        << Zoom(3, 2) << 1.25 << QRect(3, 3, 1, 1) << QRect(6, 6, 2, 2);
    // Pixels 0 to 3: device 0 to 7.
    QTest::newRow("150% at 125%, four pixels")
        << Zoom(3, 2) << 1.25 << QRect(0, 0, 4, 4) << QRect(0, 0, 8, 8);
    // At 50 % device pixel 1's centre lies between pixels 2 and 3 and shows 2; device pixel 2
    // shows 4. Pixel 3 is shown nowhere and takes the device pixel that shows the next one.
    QTest::newRow("50% at 100%, a pixel shown")
        << Zoom(1, 2) << 1.0 << QRect(2, 2, 1, 1) << QRect(1, 1, 1, 1);
    QTest::newRow("50% at 100%, a pixel shown nowhere keeps a device pixel")
        << Zoom(1, 2) << 1.0 << QRect(3, 3, 1, 1) << QRect(2, 2, 1, 1);
    // 300 % at 200 %: six device pixels each.
    QTest::newRow("300% at 200%, one pixel")
        << Zoom(3, 1) << 2.0 << QRect(2, 1, 1, 1) << QRect(12, 6, 6, 6);
}

void TestPicturePixelMapping::deviceBlock()
{
    QFETCH(Zoom, zoom);
    QFETCH(qreal, scale);
    QFETCH(QRect, pixels);
    QFETCH(QRect, block);
    QCOMPARE(PicturePixelMapping(scale, QPoint(), zoom).deviceBlock(pixels), block);
}

void TestPicturePixelMapping::alongARun_data()
{
    QTest::addColumn<Zoom>("zoom");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::vector<int>>("drawn");

    // Device 4 to 9, centres 4.5 to 9.5, over pixels 2 (3.75..), 3 (5.625..), 4 (7.5..) and 5
    // (9.375..).
    QTest::newRow("150% at 125%") << Zoom(3, 2) << 1.25 << 5 << 4
                                  << std::vector<int>{2, 2, 3, 3, 4, 5};
    // Zoomed in, each pixel takes 4.5 device pixels: device -1 to 10.
    QTest::newRow("300% at 150%") << Zoom(3, 1) << 1.5 << 0 << 10
                                  << std::vector<int>{-1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2};
    // Zoomed out, every device pixel's centre lies on an edge: device 0 to 3.
    QTest::newRow("50% at 100%") << Zoom(1, 2) << 1.0 << 1 << 2 << std::vector<int>{0, 2, 4, 6};
}

void TestPicturePixelMapping::alongARun()
{
    QFETCH(Zoom, zoom);
    QFETCH(qreal, scale);
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(std::vector<int>, drawn);
    const PicturePixelMapping mapping(scale, QPoint(), zoom);
    QCOMPARE(mapping.columnsAlong(from, count), drawn);
    QCOMPARE(mapping.rowsAlong(from, count), drawn);
}

void TestPicturePixelMapping::deviceCover()
{
    // Logical 1 and 2 from logical 2 in the window are 3 to 5 in it: device 3.75 to 6.25 at 125 %.
    const PicturePixelMapping mapping(1.25, QPoint(2, 2), Zoom(3, 2));
    QCOMPARE(mapping.deviceCover(QRect(1, 1, 2, 2)), QRect(3, 3, 4, 4));
    // At 200 % logical pixels are whole device pixels.
    const PicturePixelMapping doubled(2.0, QPoint(1, 0), Zoom(3, 2));
    QCOMPARE(doubled.deviceCover(QRect(0, 0, 3, 1)), QRect(2, 0, 6, 2));
}

void TestPicturePixelMapping::devicePixelHolding_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("inside a pixel") << QPointF(3.5, 7.25) << QPoint(3, 7);
    QTest::newRow("a hair short of a whole pixel") << QPointF(2.9999, 4.99995) << QPoint(3, 5);
    QTest::newRow("clearly short of it") << QPointF(2.99, 4.9) << QPoint(2, 4);
    QTest::newRow("before the window") << QPointF(-0.5, -1.5) << QPoint(-1, -2);
}

void TestPicturePixelMapping::devicePixelHolding()
{
    QFETCH(QPointF, position);
    QFETCH(QPoint, pixel);
    QCOMPARE(PicturePixelMapping::devicePixelHolding(position), pixel);
}

void TestPicturePixelMapping::logicalExtent_data()
{
    QTest::addColumn<Zoom>("zoom");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<QRect>("logical");
    // Pixels 1 to 2 at 150 % run from 1.5 to 4.5: logical 1 to 4.
    QTest::newRow("150%") << Zoom(3, 2) << QRect(1, 1, 2, 2) << QRect(1, 1, 4, 4);
    QTest::newRow("actual size") << Zoom(1, 1) << QRect(5, 6, 7, 8) << QRect(5, 6, 7, 8);
    // Pixels 3 to 4 at 33 % run from 1 to 1.67: logical 1.
    QTest::newRow("33%") << Zoom(1, 3) << QRect(3, 3, 2, 2) << QRect(1, 1, 1, 1);
}

void TestPicturePixelMapping::logicalExtent()
{
    QFETCH(Zoom, zoom);
    QFETCH(QRect, pixels);
    QFETCH(QRect, logical);
    QCOMPARE(PicturePixelMapping::logicalExtent(zoom, pixels), logical);
}

QTEST_GUILESS_MAIN(TestPicturePixelMapping)
#include "tst_picturepixelmapping.moc"
