// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingFixture.h"

#include "model/DrawingFeedback.h"
#include "model/RegionShape.h"

#include <QTimer>

namespace {

// One region clicked upper-left first, one clicked lower-right first.
const QRect FirstRegion(QPoint(10, 10), QPoint(80, 60));
const QRect SecondRegion(QPoint(100, 70), QPoint(190, 140));

void addBothRegions(DrawingFixture &editor)
{
    editor.addRegion(FirstRegion.topLeft(), FirstRegion.bottomRight());
    editor.addRegion(SecondRegion.bottomRight(), SecondRegion.topLeft());
}

QColor colorAt(std::int16_t step)
{
    return DrawingFeedback::blinkColor(step);
}

} // namespace

class TestOutlineBlinker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void outlinesTakeTheGreyOfEachTick();
    void blinkRepaintsOnlyTheOutlines();
    void timerRunsOnlyWhileRegionsExist();
    void newRegionBlinksWhileItsSettingsAreOpen();
    void pauseHoldsTheBlinkStep();
    void shapeRowsBlinkInTheirOwnFrames();
};

void TestOutlineBlinker::outlinesTakeTheGreyOfEachTick()
{
    DrawingFixture editor;
    QVERIFY(editor.exposed());
    const QImage picture = editor.surface->picture();
    addBothRegions(editor);

    const QList<int> steps{1, 2, 3, 4, 5, 6, 0, 1};
    for (const int step : steps) {
        editor.blinker.advance();
        QCOMPARE(editor.blinker.BlinkStep(), step);
        for (const QImage &image : {editor.grabbed(), editor.onScreen()}) {
            for (const QRect &region : {FirstRegion, SecondRegion}) {
                QVERIFY2(frameHasColor(image, region, colorAt(std::int16_t(step))),
                         qPrintable(QString("step %1").arg(step)));
                QVERIFY(showsPicture(image, picture, region.adjusted(1, 1, -1, -1)));
            }
            // Just outside the frames the picture shows.
            QVERIFY(showsPicture(image, picture, QRect(81, 10, 1, 51)));
            QVERIFY(showsPicture(image, picture, QRect(100, 141, 91, 1)));
        }
    }
}

void TestOutlineBlinker::blinkRepaintsOnlyTheOutlines()
{
    DrawingFixture editor;
    QVERIFY(editor.exposed());
    addBothRegions(editor);
    editor.repaints.takeRepainted();

    editor.blinker.advance();

    QRegion strips;
    for (const QRect &region : {FirstRegion, SecondRegion}) {
        for (const QRect &strip : PictureSurface::frameStrips(region))
            strips += strip;
    }
    QCOMPARE(editor.repaints.takeRepainted(), strips);
}

// Timer2 runs from the first counted region until a new picture drops the regions; with no
// regions the blink step stands still and nothing is drawn.
void TestOutlineBlinker::timerRunsOnlyWhileRegionsExist()
{
    DrawingFixture editor;
    QVERIFY(editor.exposed());
    const QImage picture = editor.surface->picture();
    QTimer *timer = editor.blinker.timer();
    QCOMPARE(timer->objectName(), QString("Timer2"));
    QCOMPARE(timer->interval(), 16);
    QVERIFY(!timer->isActive());
    editor.blinker.advance();
    QCOMPARE(editor.blinker.BlinkStep(), 0);

    addBothRegions(editor);
    QVERIFY(timer->isActive());
    editor.blinker.advance();
    editor.blinker.advance();
    QCOMPARE(editor.blinker.BlinkStep(), 2);

    // What a new picture does to the map.
    editor.globals.RegionCount = 0;
    editor.blinker.regionsChanged();
    QVERIFY(!timer->isActive());
    editor.repaints.takeRepainted();
    editor.blinker.advance();
    QCOMPARE(editor.blinker.BlinkStep(), 2);
    QVERIFY(editor.repaints.takeRepainted().isEmpty());
    QVERIFY(showsPicture(editor.onScreen(), picture, picture.rect()));

    // The next region goes on from the step where the blink stood still.
    editor.addRegion(SecondRegion.topLeft(), SecondRegion.bottomRight());
    QVERIFY(timer->isActive());
    QVERIFY(frameHasColor(editor.onScreen(), SecondRegion, colorAt(2)));
    QVERIFY(showsPicture(editor.onScreen(), picture, FirstRegion));
    editor.blinker.advance();
    QCOMPARE(editor.blinker.BlinkStep(), 3);
}

void TestOutlineBlinker::newRegionBlinksWhileItsSettingsAreOpen()
{
    DrawingFixture editor;
    QVERIFY(editor.exposed());
    bool checked = false;
    editor.host.duringSettings = [&] {
        QVERIFY(editor.blinker.timer()->isActive());
        for (const std::int16_t step : {1, 2}) {
            editor.blinker.advance();
            QVERIFY(frameHasColor(editor.onScreen(), FirstRegion, colorAt(step)));
        }
        checked = true;
    };
    editor.addRegion(FirstRegion.topLeft(), FirstRegion.bottomRight());
    QVERIFY(checked);
}

// Paused, Timer2 stops whatever the regions; resumed, it runs again if there are any and the
// blink goes on from its step.
void TestOutlineBlinker::pauseHoldsTheBlinkStep()
{
    DrawingFixture editor;
    QVERIFY(editor.exposed());
    QTimer *timer = editor.blinker.timer();
    editor.addRegion(FirstRegion.topLeft(), FirstRegion.bottomRight());
    editor.blinker.advance();
    editor.blinker.advance();

    editor.blinker.setPaused(true);
    QVERIFY(editor.blinker.isPaused());
    QVERIFY(!timer->isActive());
    // A region added meanwhile is outlined, still without a timer.
    editor.addRegion(SecondRegion.topLeft(), SecondRegion.bottomRight());
    QVERIFY(!timer->isActive());
    QVERIFY(frameHasColor(editor.onScreen(), SecondRegion, colorAt(2)));

    editor.blinker.setPaused(false);
    QVERIFY(timer->isActive());
    QCOMPARE(editor.blinker.BlinkStep(), 2);
    editor.blinker.advance();
    QCOMPARE(editor.blinker.BlinkStep(), 3);

    // Without regions, resuming starts nothing.
    editor.blinker.setPaused(true);
    editor.globals.RegionCount = 0;
    editor.blinker.regionsChanged();
    editor.blinker.setPaused(false);
    QVERIFY(!timer->isActive());
}

// A circle's or polygon's row keeps its numbers in Shape and Coords, its corners Empty: its
// frame runs along its own pixels, not round the corner pixel (0, 0).
void TestOutlineBlinker::shapeRowsBlinkInTheirOwnFrames()
{
    DrawingFixture editor;
    QVERIFY(editor.exposed());
    const QImage picture = editor.surface->picture();
    RegionTable::Row cells = editor.globals.Regions.row(1);
    RegionShape::fromCoords(QStringLiteral("circle"), QStringLiteral("50,40,2"))->writeTo(cells);
    editor.globals.Regions.setRow(1, cells);
    editor.globals.RegionCount = 1;
    editor.blinker.regionsChanged();
    editor.blinker.advance();

    // The circle holds rows 38 to 42: 50, 49-51, 48-52, 49-51 and 50; its frame is those of
    // them beside a pixel outside it.
    const QList<QPoint> frame{{50, 38}, {49, 39}, {51, 39}, {48, 40},
                              {52, 40}, {49, 41}, {51, 41}, {50, 42}};
    const QImage shown = editor.onScreen();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor expected =
                frame.contains(QPoint(x, y)) ? colorAt(1) : picture.pixelColor(x, y);
            QVERIFY2(shown.pixelColor(x, y) == expected,
                     qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
        }
    }
}

QTEST_MAIN(TestOutlineBlinker)
#include "tst_outlineblinker.moc"
