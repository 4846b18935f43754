// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingFixture.h"

#include "model/DrawingFeedback.h"
#include "platform/FakeFrameOverlay.h"

#include <QTest>

namespace {

// First corner pressed in the rectangle tests; every band in oldBandErased_data contains it, so
// the band runs from (20,30) to whichever corner the pointer is at.
constexpr QPoint Anchor{20, 30};

// One step of marking a circle or polygon: a press or a mouse movement at a pixel, or a key.
struct BandStep
{
    // Press and Move use the pixel in at; the three key kinds leave it as a default QPoint and
    // ignore it. shapeBandsFollowThePointer turns the kinds, in order, into capture.press,
    // tracker.follow, takeBack, closePolygon and cancel.
    enum Kind { Press, Move, Backspace, Enter, Esc };
    Kind kind;
    QPoint at;
};

// Builds a step that presses at (x, y); moveTo and key below let the data rows read as a script of
// user actions.
BandStep pressAt(int x, int y)
{
    return {BandStep::Press, {x, y}};
}
BandStep moveTo(int x, int y)
{
    return {BandStep::Move, {x, y}};
}
// A key step carries no pixel, since the key handlers take none.
BandStep key(BandStep::Kind kind)
{
    return {kind, {}};
}

// No pointer segment on the polygon's band.
constexpr QPoint NoPointer{-1, -1};

} // namespace

// Registers the step list with the meta-type system so that QTest::addColumn and QFETCH can carry
// it as a data column.
Q_DECLARE_METATYPE(QList<BandStep>)

class TestRubberBandTracker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs each _data slot to fill a row table, then runs the test slot of the same name
    // once for each row.
    void colorCycleOverSeventeenMoves_data();
    void colorCycleOverSeventeenMoves();
    void oldBandErased_data();
    void oldBandErased();
    void readoutAndBandAtTheSecondCorner();
    void nothingDrawnUnlessAnchored_data();
    void nothingDrawnUnlessAnchored();
    void bandStaysAboveOutlines();
    void shapeBandsFollowThePointer_data();
    void shapeBandsFollowThePointer();
    void shapeBandPenCycles();
    void bandAndReadoutShowOverTheWindow();
};

// startCount seeds globals.RubberColorCount before the first move; paletteIndices holds the
// expected palette index after each of the 17 moves. In both rows index 14 is followed by index 0
// twice, then by 1.
void TestRubberBandTracker::colorCycleOverSeventeenMoves_data()
{
    // A double, because the counter is a double in the globals, as the 15.0 and 0.0 comparisons in
    // shapeBandPenCycles show.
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
    // The band only follows the pointer once capture is armed and the first corner is pressed, as
    // nothingDrawnUnlessAnchored checks.
    editor.capture.arm();
    editor.capture.press(Anchor);

    for (int move = 0; move < paletteIndices.size(); ++move) {
        // Each move differs from the last by (5,4), so every follow is a real movement: move 0 is
        // at (100,60) and move 16 is at (180,124).
        const QPoint mouse(100 + move * 5, 60 + move * 4);
        editor.tracker.follow(mouse);
        const QColor pen = DrawingFeedback::paletteColor(paletteIndices.at(move));
        // The failure message gives the 1-based move, so a wrong colour can be matched to its row
        // entry.
        QVERIFY2(frameHasColor(editor.grabbed(), QRect(Anchor, mouse), pen),
                 qPrintable(QString("move %1").arg(move + 1)));
    }
    // The surface's pen must end on the colour of the last move, not on the next one.
    QCOMPARE(editor.surface->penColor(), DrawingFeedback::paletteColor(paletteIndices.last()));
}

void TestRubberBandTracker::oldBandErased_data()
{
    // The anchor is (20, 30); each band takes in both corner pixels, whichever way it is dragged.
    QTest::addColumn<QPoint>("first");
    // Each band is the inclusive rectangle between the anchor and the mouse. For example, mouse
    // (90,10) gives x 20..90 and y 10..30, so QRect(20,10,71,21); mouse (5,2) gives x 5..20 and y
    // 2..30, so QRect(5,2,16,29).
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
    // With the mouse on the anchor's column the band is one pixel wide, so it has no inside for
    // the check at the end of the test.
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
    // A copy taken before arming; comparing it at the end shows the band is drawn over the picture
    // and never into it.
    const QImage picture = editor.surface->picture();
    editor.capture.arm();
    editor.capture.press(Anchor);
    editor.tracker.follow(first);
    QCOMPARE(editor.surface->band(), firstBand);
    // Kept so the old band's strips can be checked after the second move.
    const QRegion firstStrips = frameRegion(firstBand);
    // Clears the repaint record so that the next comparison sees only what the second move
    // repainted.
    editor.repaints.takeRepainted();

    editor.tracker.follow(second);
    QCOMPARE(editor.surface->band(), secondBand);
    const QRect band = secondBand;
    const QRegion bandStrips = frameRegion(band);
    // Only the old and the new strips are repainted, whatever the size of the band.
    QCOMPARE(editor.repaints.takeRepainted(), firstStrips + bandStrips);

    const QColor pen = editor.surface->penColor();
    // grabbed() is the surface painted afresh, and onScreen() is what the partial repaints left;
    // both must agree on the band.
    for (const QImage &image : {editor.grabbed(), editor.onScreen()}) {
        QVERIFY(frameHasColor(image, band, pen));
        // Parts of the old outline that the new outline does not cover must show the picture
        // again.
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
    // The readout gives the anchor and the pointer as "(x1,y1) - (x2,y2)".
    DrawingFixture editor;
    editor.capture.arm();
    editor.capture.press(QPoint(10, 20));
    editor.tracker.follow(QPoint(110, 80));
    QCOMPARE(editor.readout->text(), QString("(10,20) - (110,80)"));
    const QColor pen = editor.surface->penColor();

    // Pressing again at the pointer places the second corner and completes the rectangle.
    editor.capture.press(QPoint(110, 80));
    // The readout keeps the corners until the region's settings are confirmed; the band
    // gives way to the region's outline, and the pen keeps its colour for the next band.
    QCOMPARE(editor.readout->text(), QString("(10,20) - (110,80)"));
    QVERIFY(!editor.surface->band());
    QCOMPARE(editor.surface->penColor(), pen);
    // The stored region's outline spans 10..110 by 20..80 inclusive, which is 101 by 61 pixels.
    QVERIFY(
        frameHasColor(editor.grabbed(), QRect(10, 20, 101, 61), editor.surface->outlineColor()));
}

void TestRubberBandTracker::nothingDrawnUnlessAnchored_data()
{
    // presses is how many corners are pressed before the moves; two presses complete a region, so
    // there is no anchor left.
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
    // The presses go at (10,10) and then (60,50).
    for (int press = 0; press < presses; ++press)
        editor.capture.press(QPoint(10 + 50 * press, 10 + 40 * press));
    // A marker text, so that any write to the readout by follow would show.
    editor.readout->setText("before");
    // Saved to prove that unanchored moves do not advance the colour counter.
    const double count = editor.globals.RubberColorCount;
    const QImage before = editor.onScreen();
    // Clears earlier repaints so that the empty check below covers only the three follows.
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
    // The region spans (50,40)..(150,120), and the band spans (10,80)..(190,100), so the band's
    // top edge at y 80 crosses the region's left edge at x 50.
    editor.addRegion(QPoint(50, 40), QPoint(150, 120));
    editor.capture.arm();
    editor.capture.press(QPoint(10, 80));
    editor.tracker.follow(QPoint(190, 100));
    const QColor pen = editor.surface->penColor();
    // Where the band's top edge crosses the region's left edge.
    const QPoint crossing(50, 80);

    QCOMPARE(editor.onScreen().pixelColor(crossing), pen);
    // Over three steps of the fixture's blinker, the crossing keeps the band's pen, while (50,60)
    // on the region's edge, away from the band, keeps the outline colour.
    for (int tick = 0; tick < 3; ++tick) {
        editor.blinker.advance();
        QCOMPARE(editor.onScreen().pixelColor(crossing), pen);
        QCOMPARE(editor.onScreen().pixelColor(50, 60), editor.surface->outlineColor());
    }
}

void TestRubberBandTracker::shapeBandsFollowThePointer_data()
{
    QTest::addColumn<RegionShape::Kind>("kind");
    QTest::addColumn<QList<BandStep>>("steps");
    // The circle band is compared as "circle " plus these COORDS, "x,y,r"; for example, (40,30) to
    // (47,34) is sqrt(65), about 8.06, shown as radius 9.
    QTest::addColumn<QString>("circle");       // the circle band's COORDS; empty for none
    QTest::addColumn<QStringList>("vertices"); // of the polygon band
    QTest::addColumn<QPoint>("pointer");       // of the polygon band
    // For a polygon the readout runs from the last vertex to the pointer and counts the vertices,
    // with "vertex" for one. When the band is taken away, the readout keeps its last text.
    QTest::addColumn<QString>("readout");

    using B = BandStep;
    const auto circle = RegionShape::Kind::Circle;
    const auto polygon = RegionShape::Kind::Polygon;
    QTest::newRow("circle through the pointer along the row")
        << circle << QList<B>{pressAt(40, 30), moveTo(52, 30)} << "40,30,12" << QStringList{}
        << NoPointer << "(40,30) r 12";
    QTest::newRow("circle through the pointer on a slant, radius rounded up")
        << circle << QList<B>{pressAt(40, 30), moveTo(47, 34)} << "40,30,9" << QStringList{}
        << NoPointer << "(40,30) r 9";
    QTest::newRow("circle follows the last move")
        << circle << QList<B>{pressAt(40, 30), moveTo(52, 30), moveTo(40, 25)} << "40,30,5"
        << QStringList{} << NoPointer << "(40,30) r 5";
    QTest::newRow("circle shows at its centre's press")
        << circle << QList<B>{moveTo(40, 30), pressAt(40, 30)} << "40,30,0" << QStringList{}
        << NoPointer << "(40,30) r 0";
    QTest::newRow("circle: Backspace takes the band away")
        << circle << QList<B>{pressAt(40, 30), moveTo(52, 30), key(B::Backspace)} << ""
        << QStringList{} << NoPointer << "(40,30) r 12";
    QTest::newRow("circle stored, band gone")
        << circle << QList<B>{pressAt(40, 30), moveTo(52, 30), pressAt(52, 30)} << ""
        << QStringList{} << NoPointer << "(40,30) r 12";
    QTest::newRow("polygon: the outline and the segment to the pointer")
        << polygon << QList<B>{pressAt(10, 10), pressAt(60, 10), moveTo(60, 40)} << ""
        << QStringList{"10,10", "60,10"} << QPoint(60, 40) << "(60,10) - (60,40), 2 vertices";
    QTest::newRow("polygon: one vertex")
        << polygon << QList<B>{pressAt(10, 10), moveTo(30, 20)} << "" << QStringList{"10,10"}
        << QPoint(30, 20) << "(10,10) - (30,20), 1 vertex";
    QTest::newRow("polygon: a vertex shows at its press")
        << polygon << QList<B>{pressAt(10, 10), moveTo(60, 10), pressAt(60, 10)} << ""
        << QStringList{"10,10", "60,10"} << QPoint(60, 10) << "(60,10) - (60,10), 2 vertices";
    QTest::newRow("polygon: a vertex shows where it was pressed, wherever the pointer last moved")
        << polygon << QList<B>{pressAt(10, 10), moveTo(30, 20), pressAt(60, 10)} << ""
        << QStringList{"10,10", "60,10"} << QPoint(60, 10) << "(60,10) - (60,10), 2 vertices";
    QTest::newRow("circle shows at its centre's press, wherever the pointer last moved")
        << circle << QList<B>{moveTo(70, 30), pressAt(40, 30)} << "40,30,0" << QStringList{}
        << NoPointer << "(40,30) r 0";
    // Backspace drops the vertex at (60,40) but keeps the pointer, so the segment runs from
    // (60,10) to (30,50).
    QTest::newRow("polygon: Backspace shows the outline without its last vertex")
        << polygon
        << QList<B>{pressAt(10, 10), pressAt(60, 10), pressAt(60, 40), moveTo(30, 50),
                    key(B::Backspace)}
        << "" << QStringList{"10,10", "60,10"} << QPoint(30, 50) << "(60,10) - (30,50), 2 vertices";
    QTest::newRow("polygon: Backspace past the first vertex takes the band away")
        << polygon << QList<B>{pressAt(10, 10), moveTo(30, 20), key(B::Backspace)} << ""
        << QStringList{} << NoPointer << "(10,10) - (30,20), 1 vertex";
    QTest::newRow("polygon: Esc takes the band away")
        << polygon << QList<B>{pressAt(10, 10), pressAt(60, 10), moveTo(30, 20), key(B::Esc)} << ""
        << QStringList{} << NoPointer << "(60,10) - (30,20), 2 vertices";
    QTest::newRow("polygon closed, band gone, readout kept")
        << polygon
        << QList<B>{pressAt(10, 10), pressAt(60, 10), pressAt(60, 40), moveTo(30, 50),
                    key(B::Enter)}
        << "" << QStringList{} << NoPointer << "(60,40) - (30,50), 3 vertices";
}

// The band of a circle or polygon follows every press, move and key, as the readout does.
void TestRubberBandTracker::shapeBandsFollowThePointer()
{
    QFETCH(RegionShape::Kind, kind);
    QFETCH(QList<BandStep>, steps);
    QFETCH(QString, circle);
    QFETCH(QStringList, vertices);
    QFETCH(QPoint, pointer);
    QFETCH(QString, readout);

    DrawingFixture editor;
    // kind picks the shape that the presses mark.
    editor.capture.arm(kind);
    for (const BandStep &step : steps) {
        switch (step.kind) {
        case BandStep::Press:
            editor.capture.press(step.at);
            break;
        case BandStep::Move:
            editor.tracker.follow(step.at);
            break;
        case BandStep::Backspace:
            editor.capture.takeBack();
            break;
        case BandStep::Enter:
            editor.capture.closePolygon();
            break;
        case BandStep::Esc:
            editor.capture.cancel();
            break;
        }
    }

    const std::optional<RegionShape> band = editor.surface->shapeBand();
    // An absent band yields an empty string, which matches an empty circle column.
    QCOMPARE(band ? band->keyword() + QLatin1Char(' ') + band->coordsText() : QString(),
             circle.isEmpty() ? QString() : QLatin1String("circle ") + circle);
    QStringList shown;
    // The polyline band's vertices are formatted as "x,y" to compare with the row's list.
    for (const QPoint vertex : editor.surface->polylineBand().vertices())
        shown << QStringLiteral("%1,%2").arg(vertex.x()).arg(vertex.y());
    QCOMPARE(shown, vertices);
    // A polygon band with no pointer segment, and any circle row, compare against NoPointer
    // through value_or.
    QCOMPARE(editor.surface->polylineBand().pointer().value_or(NoPointer), pointer);
    QCOMPARE(editor.readout->text(), readout);
    // No rectangle's band comes with them.
    QVERIFY(!editor.surface->band());
}

// Each movement draws a circle's band in the next colour, as a rectangle's; a vertex placed
// draws it in the same colour again.
void TestRubberBandTracker::shapeBandPenCycles()
{
    DrawingFixture editor;
    // Starting at 13 shows the wrap within two moves: the press draws index 13, and the moves draw
    // 14 and then 0.
    editor.globals.RubberColorCount = 13;
    editor.capture.arm(RegionShape::Kind::Circle);
    editor.capture.press(QPoint(40, 30));
    QCOMPARE(editor.surface->penColor(), DrawingFeedback::paletteColor(13));
    editor.tracker.follow(QPoint(50, 30));
    QCOMPARE(editor.surface->penColor(), DrawingFeedback::paletteColor(14));
    editor.tracker.follow(QPoint(51, 30));
    QCOMPARE(editor.surface->penColor(), DrawingFeedback::paletteColor(0));
    // The counter goes on to 15 while the pen shows index 0.
    QCOMPARE(editor.globals.RubberColorCount, 15.0);

    editor.capture.cancel();
    editor.capture.arm(RegionShape::Kind::Polygon);
    editor.capture.press(QPoint(10, 10));
    editor.tracker.follow(QPoint(20, 10));
    // After cancel and a new polygon, one move leaves the pen on index 0 and the counter at 0.0;
    // the vertex press at (20,10) then keeps both unchanged.
    QCOMPARE(editor.surface->penColor(), DrawingFeedback::paletteColor(0));
    editor.capture.press(QPoint(20, 10));
    QCOMPARE(editor.surface->penColor(), DrawingFeedback::paletteColor(0));
    QCOMPARE(editor.globals.RubberColorCount, 0.0);
}

// QTEST_MAIN makes a main that runs every private slot of the class. The .moc include brings in
// the meta-object code for the Q_OBJECT class declared in this .cpp, so the definition below it is
// still part of the class.
QTEST_MAIN(TestRubberBandTracker)
#include "tst_rubberbandtracker.moc"

void TestRubberBandTracker::bandAndReadoutShowOverTheWindow()
{
    // Made first, so that it outlasts the widgets that show through it.
    FakeFrameOverlay overlay;
    DrawingFixture editor;
    QVERIFY(editor.exposed());
    // Puts the readout near the foot of the picture, clear of the band.
    editor.readout->place(QRect(0, 155, 200, 20));
    // With the overlay set on both widgets, the band strips and the readout go to the overlay
    // rather than into window repaints.
    editor.surface->setFrameOverlay(&overlay);
    editor.readout->setFrameOverlay(&overlay);
    // The same picture as the fixture's, for the showsPicture check once the crosshair is cleared.
    const QImage picture = patternPicture(DrawingFixture::PictureSize);
    editor.capture.arm();
    editor.capture.press(QPoint(10, 20));
    const QImage before = editor.onScreen();
    editor.repaints.takeRepainted();

    // The second follow leaves the band at (10,20)..(60,90), which is 51 by 71 pixels.
    editor.tracker.follow(QPoint(110, 80));
    editor.tracker.follow(QPoint(60, 90));
    // The window repaints nothing: the overlay shows the band in its strips, and the readout.
    QVERIFY(editor.repaints.takeRepainted().isEmpty());
    QCOMPARE(editor.onScreen(), before);
    // A one-pixel outline: the 51 by 71 rectangle minus its 49 by 69 inside at (11,21).
    const QRegion ring = QRegion(10, 20, 51, 71) - QRegion(11, 21, 49, 69);
    // Joins the overlay's strips into one region, so that how they are split up does not matter.
    const auto shown = [&overlay] {
        QRegion strips;
        for (const QRect &strip : std::as_const(overlay.strips))
            strips += strip;
        return strips;
    };
    QCOMPARE(shown(), ring);
    QCOMPARE(overlay.stripColour, editor.surface->penColor());
    QCOMPARE(editor.readout->text(), QString("(10,20) - (60,90)"));
    QVERIFY(editor.readout->shownOver());
    QVERIFY(!overlay.picture.isNull());

    // Scrolled, the strips go with the picture, cut where it leaves the window.
    editor.surface->move(-15, -7);
    // Moving the surface by (-15,-7) shifts the ring, which is then cut to the 200 by 180 area.
    QCOMPARE(shown(), ring.translated(-15, -7) & QRegion(0, 0, 200, 180));
    editor.surface->move(0, 0);

    // Nor do they go over a widget that lies over the picture, as a notice does.
    auto *notice = new QWidget(&editor.window);
    notice->setAutoFillBackground(true);
    notice->setGeometry(50, 80, 40, 30);
    notice->show();
    editor.tracker.follow(QPoint(60, 90));
    QCOMPARE(shown(), ring - QRegion(50, 80, 40, 30));
    // Once it goes the band is whole again, the pointer still.
    delete notice;
    QTRY_COMPARE(shown(), ring);

    // The keyboard's crosshair is drawn over the band: while it shows, the band is painted.
    editor.surface->setCrosshair(QPoint(150, 130));
    QVERIFY(overlay.strips.isEmpty());
    QVERIFY(frameHasColor(editor.onScreen(), QRect(10, 20, 51, 71), overlay.stripColour));
    // Clearing the crosshair returns the band to the overlay, and the painted band is gone from
    // under it.
    editor.surface->clearCrosshair();
    QCOMPARE(shown(), ring);
    QVERIFY(showsPicture(editor.onScreen(), picture, QRect(10, 20, 51, 71)));

    // At the second corner the band goes, and the label paints the corners it keeps.
    editor.capture.press(QPoint(60, 90));
    QVERIFY(overlay.strips.isEmpty());
    QVERIFY(overlay.picture.isNull());
    QVERIFY(!editor.readout->shownOver());
    QCOMPARE(editor.readout->text(), QString("(10,20) - (60,90)"));
}
