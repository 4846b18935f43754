// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RegionCapture.h"
#include "model/modGlobals.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// Stands in for the editor window: each callback only appends its name to calls, so a test can
// compare the exact order of marquee, settings and limit requests that RegionCapture makes.
class RecordingHost : public RegionCaptureHost
{
public:
    void startInstructionMarquee() override { calls << "start"; }
    void stopInstructionMarquee() override { calls << "stop"; }
    void openRegionSettings() override
    {
        calls << "settings";
        // Runs the test's hook while RegionCapture is still inside its call to openRegionSettings,
        // so the hook sees the state the settings dialog would see.
        if (duringSettings)
            duringSettings();
    }
    void reportRegionLimitReached() override { calls << "limit"; }

    QStringList calls;
    // Empty unless a test sets it; openRegionSettings checks it before calling, so an unset hook
    // is skipped.
    std::function<void()> duringSettings;
};

// One step of a capture session: "arm" or a press at a point.
struct Step
{
    // When true the step calls arm() and at is not read; when false it is a press at at.
    bool arm;
    QPointF at;
};

Step arm()
{
    return {true, {}};
}
Step press(qreal x, qreal y)
{
    return {false, {x, y}};
}

// One step of marking a circle or polygon, as the editor passes the user's presses and keys.
struct ShapeStep
{
    // run maps each kind to one RegionCapture call: the three Arm kinds to arm() with no shape,
    // Circle or Polygon, Enter to closePolygon, DoubleClick to doubleClick, Backspace to takeBack
    // and Esc to cancel.
    enum Kind { ArmRectangle, ArmCircle, ArmPolygon, Press, Enter, DoubleClick, Backspace, Esc };
    Kind kind = Press;
    QPointF at;
    // Passed to press as its second argument; rows show a polygon press at (13,7) with reach 3
    // closing on a first vertex at (10,10), while (14,10) with reach 3 is placed as a new vertex.
    double reach = 0;
};

ShapeStep step(ShapeStep::Kind kind)
{
    return {kind, {}, 0};
}
// Reach defaults to 0, so a press closes a polygon on its first vertex only when it lands on that
// exact pixel.
ShapeStep at(qreal x, qreal y, double reach = 0)
{
    return {ShapeStep::Press, {x, y}, reach};
}

// Feeds the steps to the capture strictly in list order, as the editor would; every step goes to
// RegionCapture, which decides whether it is ignored in the current state.
void run(RegionCapture &capture, const QList<ShapeStep> &steps)
{
    for (const ShapeStep &one : steps) {
        switch (one.kind) {
        case ShapeStep::ArmRectangle:
            capture.arm();
            break;
        case ShapeStep::ArmCircle:
            capture.arm(RegionShape::Kind::Circle);
            break;
        case ShapeStep::ArmPolygon:
            capture.arm(RegionShape::Kind::Polygon);
            break;
        case ShapeStep::Press:
            capture.press(one.at, one.reach);
            break;
        case ShapeStep::Enter:
            capture.closePolygon();
            break;
        case ShapeStep::DoubleClick:
            capture.doubleClick();
            break;
        case ShapeStep::Backspace:
            capture.takeBack();
            break;
        case ShapeStep::Esc:
            capture.cancel();
            break;
        }
    }
}

// The pixels placed so far, "x,y" each.
QStringList placedText(const RegionCapture &capture)
{
    // placed() yields whole pixels, so the strings are integers such as "40,30" and compare
    // directly with the rows' expected lists.
    QStringList texts;
    for (const QPoint point : capture.placed())
        texts << QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
    return texts;
}

} // namespace

// Needed so the _data functions can store these lists in QTest columns and QFETCH can read them
// back.
Q_DECLARE_METATYPE(QList<Step>)
Q_DECLARE_METATYPE(QList<ShapeStep>)

class TestRegionCapture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs each private slot as one test, and a slot ending in _data supplies the rows for
    // the slot of the same name.
    void states_data();
    void states();
    void storesCornersAsClicked();
    void settingsSeeTheNewRegionCounted();
    void anchorSurvivesANewMap();
    void anchorKeptWithinANewPicture_data();
    void anchorKeptWithinANewPicture();
    void hundredRegionsThenRefusal();
    void anchorRoundsHalvesToEven_data();
    void anchorRoundsHalvesToEven();
    void radiusTakesInTheRimPixel_data();
    void radiusTakesInTheRimPixel();
    void marksCirclesAndPolygons_data();
    void marksCirclesAndPolygons();
    void settingsSeeTheShapeStored();
    void shapesStopAtTheLimit_data();
    void shapesStopAtTheLimit();
    void placedKeptWithinANewPicture();
};

// Each row replays arm and press steps on a fresh capture, then gives the expected state, the
// number of regions stored and the host calls in order.
void TestRegionCapture::states_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<RegionCapture::State>("state");
    QTest::addColumn<int>("regionCount");
    QTest::addColumn<QStringList>("hostCalls");

    // Before any arm() a press neither anchors a corner nor calls the host.
    QTest::newRow("idle at start, presses ignored")
        << QList<Step>{press(1, 1), press(2, 2)} << RegionCapture::State::Idle << 0
        << QStringList{};
    QTest::newRow("arm") << QList<Step>{arm()} << RegionCapture::State::Armed << 0
                         << QStringList{"start"};
    QTest::newRow("re-arm restarts the marquee")
        << QList<Step>{arm(), arm()} << RegionCapture::State::Armed << 0
        << QStringList{"start", "start"};
    QTest::newRow("first corner") << QList<Step>{arm(), press(5, 6)}
                                  << RegionCapture::State::Anchored << 0 << QStringList{"start"};
    // A second arm() while anchored restarts the marquee but leaves the first corner pending, so
    // the state stays Anchored.
    QTest::newRow("re-arm keeps the first corner")
        << QList<Step>{arm(), press(5, 6), arm()} << RegionCapture::State::Anchored << 0
        << QStringList{"start", "start"};
    // The second corner finishes the region: the marquee stops, the settings open, RegionCount
    // becomes 1 and the capture drops back to Idle.
    QTest::newRow("second corner")
        << QList<Step>{arm(), press(5, 6), press(7, 8)} << RegionCapture::State::Idle << 1
        << QStringList{"start", "stop", "settings"};
    // Once idle again, further presses store nothing until the next arm().
    QTest::newRow("presses after a region change nothing")
        << QList<Step>{arm(), press(5, 6), press(7, 8), press(9, 9), press(10, 10)}
        << RegionCapture::State::Idle << 1 << QStringList{"start", "stop", "settings"};
    QTest::newRow("each New Region captures one region")
        << QList<Step>{arm(), press(1, 1), press(2, 2), arm(), press(3, 3), press(4, 4)}
        << RegionCapture::State::Idle << 2
        << QStringList{"start", "stop", "settings", "start", "stop", "settings"};
}

// Besides the state, checks the two flags derived from it: NewRegionMode is true in every state
// except Idle, and DrawRegion only while a corner is anchored.
void TestRegionCapture::states()
{
    QFETCH(QList<Step>, steps);
    QFETCH(RegionCapture::State, state);
    QFETCH(int, regionCount);
    QFETCH(QStringList, hostCalls);

    modGlobals globals;
    RecordingHost host;
    RegionCapture capture(globals, host);
    for (const Step &step : steps) {
        if (step.arm)
            capture.arm();
        else
            capture.press(step.at);
    }
    QCOMPARE(capture.state(), state);
    QCOMPARE(capture.NewRegionMode(), state != RegionCapture::State::Idle);
    QCOMPARE(capture.DrawRegion(), state == RegionCapture::State::Anchored);
    QCOMPARE(globals.RegionCount, regionCount);
    QCOMPARE(host.calls, hostCalls);
}

// Row 1 is filled with a URL and an old circle first, to show what a new rectangle keeps and what
// it clears.
void TestRegionCapture::storesCornersAsClicked()
{
    modGlobals globals;
    globals.Regions(1, RegionTable::Url) = RegionCell::fromText("kept");
    // A circle that stood in the row is no part of the rectangle.
    globals.Regions(1, RegionTable::Shape) = RegionCell::fromText("circle");
    globals.Regions(1, RegionTable::Coords) = RegionCell::fromText("5,5,5");
    RecordingHost host;
    RegionCapture capture(globals, host);
    QSignalSpy added(&capture, &RegionCapture::regionAdded);

    capture.arm();
    capture.press({110, 80});
    // The second corner lies above and left of the first; the corners are stored in click order,
    // with X1 110 and X2 10, not sorted.
    capture.press({10, 20});

    const RegionTable &regions = globals.Regions;
    QCOMPARE(regions(1, RegionTable::X1), RegionCell::fromSingle(110));
    // Y1 is expected as a 16-bit cell, while X1, X2 and Y2 are expected as single cells.
    QCOMPARE(regions(1, RegionTable::Y1), RegionCell::fromInt16(80));
    QCOMPARE(regions(1, RegionTable::X2), RegionCell::fromSingle(10));
    QCOMPARE(regions(1, RegionTable::Y2), RegionCell::fromSingle(20));
    QCOMPARE(regions(1, RegionTable::Url).toText(), QString("kept"));
    QVERIFY(regions(1, RegionTable::Shape).isEmpty());
    // Shape and Coords are cleared, so the row reads as a rectangle, while Url keeps its text.
    QVERIFY(regions(1, RegionTable::Coords).isEmpty());
    QCOMPARE(added.count(), 1);
    // The signal's first argument is the row just written, here 1.
    QCOMPARE(added.at(0).at(0).toInt(), 1);
}

// Pins the order inside the finishing press: RegionCount is raised and the band hidden before the
// settings open, while NewRegionMode only turns false after openRegionSettings returns.
void TestRegionCapture::settingsSeeTheNewRegionCounted()
{
    modGlobals globals;
    RecordingHost host;
    RegionCapture capture(globals, host);
    bool checked = false;
    host.duringSettings = [&] {
        QCOMPARE(globals.RegionCount, 1);
        QVERIFY(!capture.DrawRegion());
        QVERIFY(capture.NewRegionMode());
        // Set last, so a failed check inside the hook leaves it false and the check after the
        // presses fails too.
        checked = true;
    };
    capture.arm();
    capture.press({1, 2});
    capture.press({3, 4});
    QVERIFY(checked);
    QVERIFY(!capture.NewRegionMode());
}

// Five regions fill rows 1 to 5; row 1 gets X1 0 and row 2 gets X1 1 from the loop.
void TestRegionCapture::anchorSurvivesANewMap()
{
    modGlobals globals;
    RecordingHost host;
    RegionCapture capture(globals, host);
    for (int i = 0; i < 5; ++i) {
        capture.arm();
        capture.press({qreal(i), 1});
        capture.press({50, 50});
    }
    capture.arm();
    capture.press({7, 8});
    // A new picture starts a new map; the pending corner stays.
    globals.RegionCount = 0;
    capture.press({9, 10});
    QCOMPARE(globals.RegionCount, 1);
    QCOMPARE(globals.Regions(1, RegionTable::X1), RegionCell::fromSingle(7));
    QCOMPARE(globals.Regions(1, RegionTable::Y1), RegionCell::fromInt16(8));
    // Row 2 still holds X1 1, so the new region overwrote only row 1 and left the older rows in
    // place.
    QCOMPARE(globals.Regions(2, RegionTable::X1), RegionCell::fromSingle(1));
}

// A corner outside the new picture is pulled in to the last pixel: x 300 becomes 99 for width 100,
// y 700 becomes 49 for height 50.
void TestRegionCapture::anchorKeptWithinANewPicture_data()
{
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPointF>("kept");
    QTest::newRow("inside stays") << QPointF(30, 20) << QSize(100, 50) << QPointF(30, 20);
    QTest::newRow("right of it") << QPointF(300, 20) << QSize(100, 50) << QPointF(99, 20);
    QTest::newRow("below it") << QPointF(30, 700) << QSize(100, 50) << QPointF(30, 49);
}

void TestRegionCapture::anchorKeptWithinANewPicture()
{
    QFETCH(QPointF, anchor);
    QFETCH(QSize, picture);
    QFETCH(QPointF, kept);
    modGlobals globals;
    RecordingHost host;
    RegionCapture capture(globals, host);
    capture.arm();
    capture.press(anchor);
    capture.keepAnchorWithin(picture);
    // Pulling the anchor in keeps the capture Anchored, so the second corner can still follow.
    QCOMPARE(capture.state(), RegionCapture::State::Anchored);
    QCOMPARE(capture.AnchorX(), RegionCell::fromSingle(float(kept.x())));
    QCOMPARE(qreal(capture.AnchorY()), kept.y());
}

// Fills all MaxRegions rows, then tries one more rectangle, which must be refused with the table
// left exactly as it was.
void TestRegionCapture::hundredRegionsThenRefusal()
{
    modGlobals globals;
    RecordingHost host;
    RegionCapture capture(globals, host);
    for (int n = 1; n <= RegionTable::MaxRegions; ++n) {
        capture.arm();
        capture.press({qreal(n), qreal(n)});
        capture.press({qreal(n + 1), qreal(n + 2)});
    }
    QCOMPARE(globals.RegionCount, 100);
    // Row 100 comes from n = 100, whose second corner has x n + 1, so X2 is 101.
    QCOMPARE(globals.Regions(100, RegionTable::X2), RegionCell::fromSingle(101));
    // A full copy of the globals, so every cell can be compared after the refused attempt.
    const modGlobals before = globals;

    host.calls.clear();
    capture.arm();
    capture.press({500, 500});
    capture.press({600, 600});

    // At the limit the marquee still starts and stops, but the host's limit report takes the place
    // of the settings dialog.
    QCOMPARE(host.calls, (QStringList{"start", "stop", "limit"}));
    QCOMPARE(capture.state(), RegionCapture::State::Idle);
    QCOMPARE(globals.RegionCount, 100);
    // Covers every row from 0 to RowCount and every column, so no cell of any row may change.
    for (int row = 0; row < RegionTable::RowCount; ++row) {
        for (int column = 0; column < RegionTable::ColumnCount; ++column)
            QCOMPARE(globals.Regions(row, column), before.Regions(row, column));
    }
}

// The y of the anchor is rounded half to even, 2.5 to 2 and 3.5 to 4, and a value above the 16-bit
// range is held at 32767.
void TestRegionCapture::anchorRoundsHalvesToEven_data()
{
    QTest::addColumn<qreal>("y");
    QTest::addColumn<int>("anchorY");
    QTest::newRow("whole") << 37.0 << 37;
    QTest::newRow("half down to even") << 2.5 << 2;
    QTest::newRow("half up to even") << 3.5 << 4;
    QTest::newRow("beyond 16 bits is held at the limit") << 40000.0 << 32767;
}

void TestRegionCapture::anchorRoundsHalvesToEven()
{
    QFETCH(qreal, y);
    QFETCH(int, anchorY);
    modGlobals globals;
    RecordingHost host;
    RegionCapture capture(globals, host);
    capture.arm();
    capture.press({1, y});
    QCOMPARE(int(capture.AnchorY()), anchorY);
    // Only y is rounded; x is kept as a single cell of the value pressed.
    QCOMPARE(capture.AnchorX(), RegionCell::fromSingle(1));
}

// Each expected radius is the distance from centre to rim rounded up, e.g. (40,30) to (47,34) is
// sqrt(65) = 8.06, so 9; whole distances such as 3-4-5 stay as they are.
void TestRegionCapture::radiusTakesInTheRimPixel_data()
{
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QPoint>("rim");
    QTest::addColumn<int>("radius");
    QTest::newRow("along the row") << QPoint(40, 30) << QPoint(52, 30) << 12;
    // The rim lies 30 - 21 = 9 pixels up the column from the centre.
    QTest::newRow("up the column") << QPoint(40, 30) << QPoint(40, 21) << 9;
    QTest::newRow("whole distance on a slant, 3-4-5") << QPoint(50, 50) << QPoint(47, 46) << 5;
    // 7² + 4² = 65, a little over 8²: rounding to 8 would leave the rim pixel out.
    QTest::newRow("just past a whole distance rounds up") << QPoint(40, 30) << QPoint(47, 34) << 9;
    // 1² + 1² = 2: the nearest whole radius, 1, would leave the rim pixel out.
    QTest::newRow("diagonal neighbour") << QPoint(10, 10) << QPoint(11, 11) << 2;
    QTest::newRow("whole distance on a slant, 6-8-10") << QPoint(0, 0) << QPoint(6, 8) << 10;
    // 7² + 7² = 98, just under 10²: sqrt(98) = 9.9 -> 10.
    QTest::newRow("just under a whole distance") << QPoint(0, 0) << QPoint(7, 7) << 10;
    QTest::newRow("the centre itself") << QPoint(7, 7) << QPoint(7, 7) << 0;
    // 30000² + 30000² = 1.8e9, past a 32-bit int: sqrt is 42426.4 -> 42427.
    QTest::newRow("far corners of a huge picture") << QPoint(0, 0) << QPoint(30000, 30000) << 42427;
}

// radiusTo is called without a capture; the radius must be the smallest one whose circle still
// holds the rim pixel.
void TestRegionCapture::radiusTakesInTheRimPixel()
{
    QFETCH(QPoint, centre);
    QFETCH(QPoint, rim);
    QFETCH(int, radius);
    QCOMPARE(RegionCapture::radiusTo(centre, rim), radius);
    // Skipped for a zero radius, where a circle of radius -1 would have no meaning.
    if (radius > 0) {
        QVERIFY(RegionShape::circle(centre, radius).contains(rim));
        QVERIFY(!RegionShape::circle(centre, radius - 1).contains(rim));
    }
}

// Each row replays shape steps and gives the final state, the pixels still pending, the regions
// stored, how often refused was emitted, and the host calls.
void TestRegionCapture::marksCirclesAndPolygons_data()
{
    QTest::addColumn<QList<ShapeStep>>("steps");
    QTest::addColumn<RegionCapture::State>("state");
    QTest::addColumn<QStringList>("placed");
    // The regions stored, "shape coords" each.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QStringList>("hostCalls");

    using S = ShapeStep;
    // The host calls of one shape begun and finished: marquee started, stopped, then the settings.
    const QStringList stored1{"start", "stop", "settings"};

    // A circle is stored as its centre and radius, here 52 - 40 = 12.
    QTest::newRow("circle: centre, then a rim pixel along the row")
        << QList<S>{step(S::ArmCircle), at(40, 30), at(52, 30)} << RegionCapture::State::Idle
        << QStringList{} << QStringList{"circle 40,30,12"} << 0 << stored1;
    QTest::newRow("circle: a rim on a slant rounds the radius up")
        << QList<S>{step(S::ArmCircle), at(40, 30), at(47, 34)} << RegionCapture::State::Idle
        << QStringList{} << QStringList{"circle 40,30,9"} << 0 << stored1;
    QTest::newRow("circle: the centre waits for its rim")
        << QList<S>{step(S::ArmCircle), at(40, 30)} << RegionCapture::State::Anchored
        << QStringList{"40,30"} << QStringList{} << 0 << QStringList{"start"};
    // A rim on the centre would give radius 0; it is refused, the centre stays pending and the
    // host is not called.
    QTest::newRow("circle: a rim on the centre is refused")
        << QList<S>{step(S::ArmCircle), at(40, 30), at(40, 30)} << RegionCapture::State::Anchored
        << QStringList{"40,30"} << QStringList{} << 1 << QStringList{"start"};
    QTest::newRow("circle: refused, then a rim")
        << QList<S>{step(S::ArmCircle), at(40, 30), at(40, 30), at(40, 33)}
        << RegionCapture::State::Idle << QStringList{} << QStringList{"circle 40,30,3"} << 1
        << stored1;
    // Backspace drops the pending centre, so the next press becomes a new centre at (5,6) and
    // (5,9) gives radius 3.
    QTest::newRow("circle: Backspace takes the centre back")
        << QList<S>{step(S::ArmCircle), at(40, 30), step(S::Backspace), at(5, 6), at(5, 9)}
        << RegionCapture::State::Idle << QStringList{} << QStringList{"circle 5,6,3"} << 0
        << stored1;
    // Enter only closes polygons; the circle's centre stays pending and nothing is refused.
    QTest::newRow("circle: Enter closes no circle")
        << QList<S>{step(S::ArmCircle), at(40, 30), step(S::Enter)}
        << RegionCapture::State::Anchored << QStringList{"40,30"} << QStringList{} << 0
        << QStringList{"start"};

    // Each press adds a vertex and the state stays Anchored until the polygon is closed.
    QTest::newRow("polygon: each press a vertex")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10), at(60, 40), at(10, 40)}
        << RegionCapture::State::Anchored << QStringList{"10,10", "60,10", "60,40", "10,40"}
        << QStringList{} << 0 << QStringList{"start"};
    QTest::newRow("polygon: Enter closes it")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10), at(60, 40), step(S::Enter)}
        << RegionCapture::State::Idle << QStringList{} << QStringList{"poly 10,10,60,10,60,40"} << 0
        << stored1;
    // A press on the first vertex closes the polygon and is not stored as a fifth vertex.
    QTest::newRow("polygon: a press on the first vertex closes it")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10), at(60, 40), at(10, 40), at(10, 10)}
        << RegionCapture::State::Idle << QStringList{}
        << QStringList{"poly 10,10,60,10,60,40,10,40"} << 0 << stored1;
    QTest::newRow("polygon: a press within reach of the first vertex closes it")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10), at(60, 40), at(13, 7, 3)}
        << RegionCapture::State::Idle << QStringList{} << QStringList{"poly 10,10,60,10,60,40"} << 0
        << stored1;
    QTest::newRow("polygon: a press just out of reach is a vertex")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10), at(60, 40), at(14, 10, 3)}
        << RegionCapture::State::Anchored << QStringList{"10,10", "60,10", "60,40", "14,10"}
        << QStringList{} << 0 << QStringList{"start"};
    // Closing needs at least three vertices, so a press on the first vertex with two placed is
    // refused and adds nothing.
    QTest::newRow("polygon: the first vertex with 2 placed is refused")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10), at(10, 10)}
        << RegionCapture::State::Anchored << QStringList{"10,10", "60,10"} << QStringList{} << 1
        << QStringList{"start"};
    QTest::newRow("polygon: Enter with 2 vertices is refused")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10), step(S::Enter)}
        << RegionCapture::State::Anchored << QStringList{"10,10", "60,10"} << QStringList{} << 1
        << QStringList{"start"};
    // A press on the last vertex's pixel is dropped without a refusal, so two pixels are placed,
    // not four.
    QTest::newRow("polygon: the same pixel twice is one vertex")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(10, 10), at(60, 10), at(60, 10)}
        << RegionCapture::State::Anchored << QStringList{"10,10", "60,10"} << QStringList{} << 0
        << QStringList{"start"};
    // The double click's press on (60,40) repeats the last vertex and is dropped; doubleClick then
    // closes with three vertices.
    QTest::newRow("polygon: a double click closes it without a second vertex")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10),
                    at(60, 40),          at(60, 40), step(S::DoubleClick)}
        << RegionCapture::State::Idle << QStringList{} << QStringList{"poly 10,10,60,10,60,40"} << 0
        << stored1;
    // The double click's press at (61,41) does not appear in the stored polygon, which ends at
    // (60,40).
    QTest::newRow("polygon: a double click that slipped a pixel keeps its first vertex")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10),
                    at(60, 40),          at(61, 41), step(S::DoubleClick)}
        << RegionCapture::State::Idle << QStringList{} << QStringList{"poly 10,10,60,10,60,40"} << 0
        << stored1;
    // With two vertices a double click is refused, and both vertices stay placed.
    QTest::newRow("polygon: a double click with 2 vertices is refused")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10), at(60, 10), step(S::DoubleClick)}
        << RegionCapture::State::Anchored << QStringList{"10,10", "60,10"} << QStringList{} << 1
        << QStringList{"start"};
    // Each press on the first vertex is refused, giving two refusals; the following double click
    // neither adds a vertex nor counts as a third refusal.
    QTest::newRow("polygon: presses on the first vertex of 2 refused, the double click adds none")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10),
                    at(10, 10),          at(10, 10), step(S::DoubleClick)}
        << RegionCapture::State::Anchored << QStringList{"10,10", "60,10"} << QStringList{} << 2
        << QStringList{"start"};
    // Backspace drops (60,40), so (30,50) becomes the third vertex.
    QTest::newRow("polygon: Backspace takes the last vertex back")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10),    at(60, 40),
                    step(S::Backspace),  at(30, 50), step(S::Enter)}
        << RegionCapture::State::Idle << QStringList{} << QStringList{"poly 10,10,60,10,30,50"} << 0
        << stored1;
    // Taking back the last vertex returns the capture to Armed with the marquee still running; the
    // third Backspace changes nothing.
    QTest::newRow("polygon: Backspace past the first vertex arms it again")
        << QList<S>{step(S::ArmPolygon), at(10, 10),         at(60, 10),
                    step(S::Backspace),  step(S::Backspace), step(S::Backspace)}
        << RegionCapture::State::Armed << QStringList{} << QStringList{} << 0
        << QStringList{"start"};
    // Esc drops every vertex, stops the marquee and returns to Idle, so the later press and Enter
    // are ignored.
    QTest::newRow("polygon: Esc drops every vertex")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10),    at(60, 40),
                    step(S::Esc),        at(5, 5),   step(S::Enter)}
        << RegionCapture::State::Idle << QStringList{} << QStringList{} << 0
        << QStringList{"start", "stop"};
    // Arming a polygon again restarts the marquee but keeps the vertices placed so far.
    QTest::newRow("polygon: New Polygon again keeps the vertices")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10),
                    step(S::ArmPolygon), at(60, 40), step(S::Enter)}
        << RegionCapture::State::Idle << QStringList{} << QStringList{"poly 10,10,60,10,60,40"} << 0
        << QStringList{"start", "start", "stop", "settings"};
    // Arming another kind drops the pending vertices, and the circle is built from the new presses
    // alone.
    QTest::newRow("another kind starts afresh")
        << QList<S>{step(S::ArmPolygon), at(10, 10), at(60, 10),
                    step(S::ArmCircle),  at(40, 30), at(52, 30)}
        << RegionCapture::State::Idle << QStringList{} << QStringList{"circle 40,30,12"} << 0
        << QStringList{"start", "start", "stop", "settings"};
    QTest::newRow("a rectangle's corner gives way to a circle")
        << QList<S>{step(S::ArmRectangle), at(1, 2), step(S::ArmCircle), at(40, 30), at(52, 30)}
        << RegionCapture::State::Idle << QStringList{} << QStringList{"circle 40,30,12"} << 0
        << QStringList{"start", "start", "stop", "settings"};
    // Backspace leaves a rectangle's first corner in place, so (3,4) is taken as its second
    // corner.
    QTest::newRow("a rectangle after a circle")
        << QList<S>{step(S::ArmCircle), at(40, 30),         at(52, 30), step(S::ArmRectangle),
                    at(1, 2),           step(S::Backspace), at(3, 4)}
        << RegionCapture::State::Idle << QStringList{}
        << QStringList{"circle 40,30,12", "rect 1,2,3,4"} << 0
        << QStringList{"start", "stop", "settings", "start", "stop", "settings"};
    // Idle, every press and key is ignored: nothing is placed, stored or refused, and the host is
    // not called.
    QTest::newRow("keys and double clicks change nothing idle")
        << QList<S>{at(10, 10), step(S::Enter), step(S::DoubleClick), step(S::Backspace),
                    step(S::Esc)}
        << RegionCapture::State::Idle << QStringList{} << QStringList{} << 0 << QStringList{};
    QTest::newRow("a double click ends no circle")
        << QList<S>{step(S::ArmCircle), at(40, 30), step(S::DoubleClick)}
        << RegionCapture::State::Anchored << QStringList{"40,30"} << QStringList{} << 0
        << QStringList{"start"};
}

// Rebuilds a "shape coords" string for each stored row so rectangles, circles and polygons compare
// in one list.
void TestRegionCapture::marksCirclesAndPolygons()
{
    QFETCH(QList<ShapeStep>, steps);
    QFETCH(RegionCapture::State, state);
    QFETCH(QStringList, placed);
    QFETCH(QStringList, stored);
    QFETCH(int, refusals);
    QFETCH(QStringList, hostCalls);

    modGlobals globals;
    RecordingHost host;
    RegionCapture capture(globals, host);
    QSignalSpy refused(&capture, &RegionCapture::refused);
    QSignalSpy added(&capture, &RegionCapture::regionAdded);
    run(capture, steps);

    QCOMPARE(capture.state(), state);
    QCOMPARE(placedText(capture), placed);
    QStringList regions;
    // Rows are numbered from 1, up to RegionCount.
    for (int row = 1; row <= globals.RegionCount; ++row) {
        const RegionTable::Row cells = globals.Regions.row(row);
        // An empty Shape cell marks a rectangle, whose corners are printed from the four corner
        // cells.
        if (cells[RegionTable::Shape].isEmpty()) {
            regions << QStringLiteral("rect %1,%2,%3,%4")
                           .arg(cells[RegionTable::X1].toText(), cells[RegionTable::Y1].toText(),
                                cells[RegionTable::X2].toText(), cells[RegionTable::Y2].toText());
            continue;
        }
        // A circle or polygon holds no corners of its own.
        for (const auto column :
             {RegionTable::X1, RegionTable::Y1, RegionTable::X2, RegionTable::Y2})
            QVERIFY(cells[column].isEmpty());
        regions << cells[RegionTable::Shape].toText() + QLatin1Char(' ') +
                       cells[RegionTable::Coords].toText();
    }
    QCOMPARE(regions, stored);
    // One regionAdded for each region stored, none for refusals or cancels.
    QCOMPARE(added.count(), stored.size());
    QCOMPARE(refused.count(), refusals);
    QCOMPARE(host.calls, hostCalls);
}

// Row 1 holds a URL beforehand, to show that a finished polygon keeps it.
void TestRegionCapture::settingsSeeTheShapeStored()
{
    modGlobals globals;
    globals.Regions(1, RegionTable::Url) = RegionCell::fromText("kept");
    RecordingHost host;
    RegionCapture capture(globals, host);
    bool checked = false;
    host.duringSettings = [&] {
        QCOMPARE(globals.RegionCount, 1);
        QCOMPARE(globals.Regions(1, RegionTable::Shape).toText(), QString("poly"));
        // The vertices are stored as one flat x,y list in the order they were pressed.
        QCOMPARE(globals.Regions(1, RegionTable::Coords).toText(), QString("1,2,30,2,15,20"));
        QCOMPARE(globals.Regions(1, RegionTable::Url).toText(), QString("kept"));
        // No band is drawn while the dialog is open.
        QVERIFY(!capture.DrawRegion());
        // The pending vertices are cleared before the settings open.
        QVERIFY(capture.placed().empty());
        checked = true;
    };
    capture.arm(RegionShape::Kind::Polygon);
    capture.press({1, 2});
    capture.press({30, 2});
    capture.press({15, 20});
    capture.closePolygon();
    QVERIFY(checked);
    QCOMPARE(capture.state(), RegionCapture::State::Idle);
}

// Each row finishes a shape one way: a circle by its rim, a polygon by Enter or by a press on its
// first vertex.
void TestRegionCapture::shapesStopAtTheLimit_data()
{
    QTest::addColumn<QList<ShapeStep>>("steps");
    using S = ShapeStep;
    QTest::newRow("circle") << QList<S>{step(S::ArmCircle), at(40, 30), at(52, 30)};
    QTest::newRow("polygon by Enter")
        << QList<S>{step(S::ArmPolygon), at(1, 1), at(9, 1), at(9, 9), step(S::Enter)};
    QTest::newRow("polygon by its first vertex")
        << QList<S>{step(S::ArmPolygon), at(1, 1), at(9, 1), at(9, 9), at(1, 1)};
}

// First fills all rows with circles; each rim is 3 and 4 pixels off its centre, so every radius is
// 5 and row 100 holds "100,100,5".
void TestRegionCapture::shapesStopAtTheLimit()
{
    QFETCH(QList<ShapeStep>, steps);
    modGlobals globals;
    RecordingHost host;
    RegionCapture capture(globals, host);
    for (int n = 1; n <= RegionTable::MaxRegions; ++n) {
        capture.arm(RegionShape::Kind::Circle);
        capture.press({qreal(n), qreal(n)});
        capture.press({qreal(n + 3), qreal(n + 4)});
    }
    QCOMPARE(globals.RegionCount, 100);
    QCOMPARE(globals.Regions(100, RegionTable::Coords).toText(), QString("100,100,5"));
    const modGlobals before = globals;

    host.calls.clear();
    QSignalSpy added(&capture, &RegionCapture::regionAdded);
    run(capture, steps);

    // At the limit the settings are never opened; the limit is reported after the marquee stops.
    QCOMPARE(host.calls, (QStringList{"start", "stop", "limit"}));
    QCOMPARE(capture.state(), RegionCapture::State::Idle);
    // The shape refused at the limit leaves nothing placed and the capture Idle.
    QVERIFY(capture.placed().empty());
    QCOMPARE(added.count(), 0);
    QCOMPARE(globals.RegionCount, 100);
    for (int row = 0; row < RegionTable::RowCount; ++row) {
        for (int column = 0; column < RegionTable::ColumnCount; ++column)
            QCOMPARE(globals.Regions(row, column), before.Regions(row, column));
    }
}

// keepAnchorWithin clamps every placed vertex, not just the first: (300,20) becomes (99,20) and
// (30,700) becomes (30,49) in a 100 by 50 picture.
void TestRegionCapture::placedKeptWithinANewPicture()
{
    modGlobals globals;
    RecordingHost host;
    RegionCapture capture(globals, host);
    capture.arm(RegionShape::Kind::Polygon);
    capture.press({30, 20});
    capture.press({300, 20});
    capture.press({30, 700});
    capture.keepAnchorWithin(QSize(100, 50));
    QCOMPARE(placedText(capture), (QStringList{"30,20", "99,20", "30,49"}));
    capture.closePolygon();
    // The polygon is stored with the clamped vertices.
    QCOMPARE(globals.Regions(1, RegionTable::Coords).toText(), QString("30,20,99,20,30,49"));
}

QTEST_GUILESS_MAIN(TestRegionCapture)
#include "tst_regioncapture.moc"
