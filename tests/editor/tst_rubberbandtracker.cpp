// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingFixture.h"

#include "model/DrawingFeedback.h"

#include <QTest>

namespace {

constexpr QPoint Anchor{20, 30};

} // namespace

class TestRubberBandTracker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void colorCycleOverSeventeenMoves_data();
    void colorCycleOverSeventeenMoves();
    void oldBandErased_data();
    void oldBandErased();
    void readoutAndBandAtTheSecondCorner();
    void nothingDrawnUnlessAnchored_data();
    void nothingDrawnUnlessAnchored();
    void bandStaysAboveOutlines();
};

void TestRubberBandTracker::colorCycleOverSeventeenMoves_data()
{
    QTest::addColumn<double>("startCount");
    QTest::addColumn<QList<int>>("paletteIndices");
    QTest::newRow("from program start, white never shows")
        << 0.0 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0, 1};
    QTest::newRow("a new band goes on where the last one stopped")
        << 13.0 << QList<int>{14, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
}

void TestRubberBandTracker::colorCycleOverSeventeenMoves()
{
    QFETCH(double, startCount);
    QFETCH(QList<int>, paletteIndices);
    DrawingFixture editor;
    editor.globals.RubberColorCount = startCount;
    editor.capture.arm();
    editor.capture.press(Anchor);

    for (int move = 0; move < paletteIndices.size(); ++move) {
        const QPoint mouse(100 + move * 5, 60 + move * 4);
        editor.tracker.follow(mouse);
        const QColor pen = DrawingFeedback::paletteColor(paletteIndices.at(move));
        QVERIFY2(frameHasColor(editor.grabbed(), QRect(Anchor, mouse), pen),
                 qPrintable(QString("move %1").arg(move + 1)));
    }
    QCOMPARE(editor.surface->penColor(), DrawingFeedback::paletteColor(paletteIndices.last()));
}

void TestRubberBandTracker::oldBandErased_data()
{
    // The anchor is (20, 30); each band takes in both corner pixels, whichever way it is dragged.
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QRect>("firstBand");
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<QRect>("secondBand");
    QTest::newRow("band shrinks") << QPoint(180, 140) << QRect(20, 30, 161, 111) << QPoint(60, 50)
                                  << QRect(20, 30, 41, 21);
    QTest::newRow("band grows") << QPoint(60, 50) << QRect(20, 30, 41, 21) << QPoint(180, 140)
                                << QRect(20, 30, 161, 111);
    QTest::newRow("mouse crosses to the upper left of the corner")
        << QPoint(120, 100) << QRect(20, 30, 101, 71) << QPoint(5, 2) << QRect(5, 2, 16, 29);
    QTest::newRow("dragged up and to the right")
        << QPoint(5, 2) << QRect(5, 2, 16, 29) << QPoint(90, 10) << QRect(20, 10, 71, 21);
    QTest::newRow("dragged down and to the left")
        << QPoint(90, 10) << QRect(20, 10, 71, 21) << QPoint(3, 70) << QRect(3, 30, 18, 41);
    QTest::newRow("band narrows to a line") << QPoint(120, 100) << QRect(20, 30, 101, 71)
                                            << QPoint(Anchor.x(), 100) << QRect(20, 30, 1, 71);
}

// The band is drawn afresh at every move and nothing of the old one stays, neither in what
// the surface paints nor on the screen after its partial repaints; the picture is untouched.
void TestRubberBandTracker::oldBandErased()
{
    QFETCH(QPoint, first);
    QFETCH(QRect, firstBand);
    QFETCH(QPoint, second);
    QFETCH(QRect, secondBand);
    DrawingFixture editor;
    QVERIFY(editor.exposed());
    const QImage picture = editor.surface->picture();
    editor.capture.arm();
    editor.capture.press(Anchor);
    editor.tracker.follow(first);
    QCOMPARE(editor.surface->band(), firstBand);
    const QRegion firstStrips = frameRegion(firstBand);
    editor.repaints.takeRepainted();

    editor.tracker.follow(second);
    QCOMPARE(editor.surface->band(), secondBand);
    const QRect band = secondBand;
    const QRegion bandStrips = frameRegion(band);
    // Only the old and the new strips are repainted, whatever the size of the band.
    QCOMPARE(editor.repaints.takeRepainted(), firstStrips + bandStrips);

    const QColor pen = editor.surface->penColor();
    for (const QImage &image : {editor.grabbed(), editor.onScreen()}) {
        QVERIFY(frameHasColor(image, band, pen));
        for (const QRect &gone : firstStrips - bandStrips)
            QVERIFY(showsPicture(image, picture, gone));
        // An outline, never a filled rectangle.
        if (band.width() > 2 && band.height() > 2)
            QVERIFY(showsPicture(image, picture, band.adjusted(1, 1, -1, -1)));
    }
    QCOMPARE(editor.surface->picture(), picture);
}

void TestRubberBandTracker::readoutAndBandAtTheSecondCorner()
{
    DrawingFixture editor;
    editor.capture.arm();
    editor.capture.press(QPoint(10, 20));
    editor.tracker.follow(QPoint(110, 80));
    QCOMPARE(editor.readout->text(), QString("(10,20) - (110,80)"));
    const QColor pen = editor.surface->penColor();

    editor.capture.press(QPoint(110, 80));
    // The readout keeps the corners until the region's settings are confirmed; the band
    // gives way to the region's outline, and the pen keeps its colour for the next band.
    QCOMPARE(editor.readout->text(), QString("(10,20) - (110,80)"));
    QVERIFY(!editor.surface->band());
    QCOMPARE(editor.surface->penColor(), pen);
    QVERIFY(
        frameHasColor(editor.grabbed(), QRect(10, 20, 101, 61), editor.surface->outlineColor()));
}

void TestRubberBandTracker::nothingDrawnUnlessAnchored_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("armed");
    QTest::newRow("capture not armed") << 0 << false;
    QTest::newRow("armed, first corner not yet placed") << 0 << true;
    QTest::newRow("region completed, New Region not chosen again") << 2 << true;
}

void TestRubberBandTracker::nothingDrawnUnlessAnchored()
{
    QFETCH(int, presses);
    QFETCH(bool, armed);
    DrawingFixture editor;
    QVERIFY(editor.exposed());
    if (armed)
        editor.capture.arm();
    for (int press = 0; press < presses; ++press)
        editor.capture.press(QPoint(10 + 50 * press, 10 + 40 * press));
    editor.readout->setText("before");
    const double count = editor.globals.RubberColorCount;
    const QImage before = editor.onScreen();
    editor.repaints.takeRepainted();

    for (const QPoint mouse : {QPoint(100, 100), QPoint(150, 20), QPoint(3, 140)})
        editor.tracker.follow(mouse);

    QVERIFY(editor.repaints.takeRepainted().isEmpty());
    QCOMPARE(editor.onScreen(), before);
    QCOMPARE(editor.readout->text(), QString("before"));
    QCOMPARE(editor.globals.RubberColorCount, count);
    QVERIFY(!editor.surface->band());
}

void TestRubberBandTracker::bandStaysAboveOutlines()
{
    DrawingFixture editor;
    QVERIFY(editor.exposed());
    editor.addRegion(QPoint(50, 40), QPoint(150, 120));
    editor.capture.arm();
    editor.capture.press(QPoint(10, 80));
    editor.tracker.follow(QPoint(190, 100));
    const QColor pen = editor.surface->penColor();
    // Where the band's top edge crosses the region's left edge.
    const QPoint crossing(50, 80);

    QCOMPARE(editor.onScreen().pixelColor(crossing), pen);
    for (int tick = 0; tick < 3; ++tick) {
        editor.blinker.advance();
        QCOMPARE(editor.onScreen().pixelColor(crossing), pen);
        QCOMPARE(editor.onScreen().pixelColor(50, 60), editor.surface->outlineColor());
    }
}

QTEST_MAIN(TestRubberBandTracker)
#include "tst_rubberbandtracker.moc"
