// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DrawingFeedback.h"
#include "model/RegionCell.h"

#include <QTest>

using namespace DrawingFeedback;

// Checks the pure helpers behind drawing feedback: the counter that steps a rubber-band outline
// through palette colours, the step counter whose greys make a mark blink, and the coordinate
// texts shown while marking corners, points, circles and polygons. Each counter is driven from its
// start value through more than one full turn, so its wrap is exercised. Colours and texts are
// checked case by case through QTest data rows.
class TestDrawingFeedback : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rubberColorCycle();
    void blinkCycle();
    void blinkColors_data();
    void blinkColors();
    void cornerReadout_data();
    void cornerReadout();
    void pointReadout_data();
    void pointReadout();
    void shapeReadouts_data();
    void shapeReadouts();
};

void TestDrawingFeedback::rubberColorCycle()
{
    // Two full turns from the start value: the counter runs 1..15, 0 and repeats; its palette
    // indices run 1..14, 0, 0, so white (15) never comes up.
    double count = 0;
    QList<double> counts;
    QList<int> indices;
    // The 32 moves make two turns of 16 counts, so the wrap from 15 back to 0 is seen twice.
    for (int move = 0; move < 32; ++move) {
        count = nextRubberColorCount(count);
        counts << count;
        indices << rubberPaletteIndex(count);
    }
    const QList<double> turnCounts{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
    const QList<int> turnIndices{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0};
    QCOMPARE(counts, turnCounts + turnCounts);
    QCOMPARE(indices, turnIndices + turnIndices);
    // Index 15 is white in the palette, and it is the one index the cycle above never yields.
    QVERIFY(paletteColor(15) == QColor(255, 255, 255));
}

void TestDrawingFeedback::blinkCycle()
{
    std::int16_t step = 0;
    QList<int> steps;
    // The 15 ticks cover two turns of seven steps (1 to 6, then 0) and one tick more, which shows
    // that the cycle starts again at 1 after its wrap.
    for (int tick = 0; tick < 15; ++tick) {
        step = nextBlinkStep(step);
        steps << step;
    }
    QCOMPARE(steps, (QList<int>{1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0, 1}));
}

void TestDrawingFeedback::blinkColors_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QColor>("color");
    // The first grey is &HFFFFF0 with blue in the high byte: red is the lowest byte, 240.
    QTest::newRow("1 near-white, red lowest") << 1 << QColor(240, 255, 255);
    QTest::newRow("2 light grey") << 2 << QColor(224, 224, 224);
    QTest::newRow("3 silver") << 3 << QColor(192, 192, 192);
    QTest::newRow("4 grey") << 4 << QColor(128, 128, 128);
    QTest::newRow("5 dark grey") << 5 << QColor(64, 64, 64);
    QTest::newRow("6 black") << 6 << QColor(0, 0, 0);
    // Step 0 gives the same black as step 6.
    QTest::newRow("0 no grey chosen draws black") << 0 << QColor(0, 0, 0);
}

void TestDrawingFeedback::blinkColors()
{
    QFETCH(int, step);
    QFETCH(QColor, color);
    QCOMPARE(blinkColor(std::int16_t(step)), color);
}

void TestDrawingFeedback::cornerReadout_data()
{
    QTest::addColumn<float>("anchorX");
    QTest::addColumn<int>("anchorY");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QString>("text");
    // The anchor's X goes in as a single-precision cell and its Y as a 16-bit integer, the way a
    // region row stores them. The mouse point is two floats.
    QTest::newRow("upper-left first") << 10.0f << 20 << 110.0f << 80.0f << "(10,20) - (110,80)";
    // The corners print in the order given, anchor first. They are not swapped into upper-left and
    // lower-right.
    QTest::newRow("mouse above and left of the corner")
        << 110.0f << 80 << 10.0f << 0.0f << "(110,80) - (10,0)";
    // 100000 is past the 16-bit range, yet it prints as plain whole digits with no exponent or
    // decimals.
    QTest::newRow("large whole numbers stay plain digits")
        << 32767.0f << 32767 << 100000.0f << 9.0f << "(32767,32767) - (100000,9)";
}

void TestDrawingFeedback::cornerReadout()
{
    QFETCH(float, anchorX);
    QFETCH(int, anchorY);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QString, text);
    QCOMPARE(DrawingFeedback::cornerReadout(RegionCell::fromSingle(anchorX), std::int16_t(anchorY),
                                            x, y),
             text);
}

void TestDrawingFeedback::pointReadout_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("text");
    QTest::newRow("origin") << QPoint(0, 0) << "(0,0)";
    QTest::newRow("as a corner of the readout") << QPoint(110, 80) << "(110,80)";
    QTest::newRow("large whole numbers stay plain digits") << QPoint(32767, 9) << "(32767,9)";
}

void TestDrawingFeedback::pointReadout()
{
    QFETCH(QPoint, pixel);
    QFETCH(QString, text);
    QCOMPARE(DrawingFeedback::pointReadout(pixel), text);
}

void TestDrawingFeedback::shapeReadouts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The texts are built here in the data function, so the test function only has to compare
    // them.
    QTest::newRow("circle") << DrawingFeedback::circleReadout({40, 30}, 12) << "(40,30) r 12";
    QTest::newRow("circle of radius 0, the pointer on its centre")
        << DrawingFeedback::circleReadout({0, 0}, 0) << "(0,0) r 0";
    // 42427 is larger than 32767, so the radius is printed in full rather than cut to 16 bits.
    QTest::newRow("circle past 16 bits of radius")
        << DrawingFeedback::circleReadout({0, 0}, 42427) << "(0,0) r 42427";
    // A count of one reads "vertex" and five reads "vertices". The two points print in the order
    // they are passed.
    QTest::newRow("polygon of one vertex")
        << DrawingFeedback::polygonReadout({10, 20}, {110, 80}, 1)
        << "(10,20) - (110,80), 1 vertex";
    QTest::newRow("polygon of several vertices")
        << DrawingFeedback::polygonReadout({60, 40}, {30, 50}, 5)
        << "(60,40) - (30,50), 5 vertices";
}

void TestDrawingFeedback::shapeReadouts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

QTEST_GUILESS_MAIN(TestDrawingFeedback)
#include "tst_drawingfeedback.moc"
