// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RegionCapture.h"
#include "model/modGlobals.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

class RecordingHost : public RegionCaptureHost
{
public:
    void startInstructionMarquee() override { calls << "start"; }
    void stopInstructionMarquee() override { calls << "stop"; }
    void openRegionSettings() override
    {
        calls << "settings";
        if (duringSettings)
            duringSettings();
    }
    void reportRegionLimitReached() override { calls << "limit"; }

    QStringList calls;
    std::function<void()> duringSettings;
};

// One step of a capture session: "arm" or a press at a point.
struct Step
{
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

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestRegionCapture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
};

void TestRegionCapture::states_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<RegionCapture::State>("state");
    QTest::addColumn<int>("regionCount");
    QTest::addColumn<QStringList>("hostCalls");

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
    QTest::newRow("re-arm keeps the first corner")
        << QList<Step>{arm(), press(5, 6), arm()} << RegionCapture::State::Anchored << 0
        << QStringList{"start", "start"};
    QTest::newRow("second corner")
        << QList<Step>{arm(), press(5, 6), press(7, 8)} << RegionCapture::State::Idle << 1
        << QStringList{"start", "stop", "settings"};
    QTest::newRow("presses after a region change nothing")
        << QList<Step>{arm(), press(5, 6), press(7, 8), press(9, 9), press(10, 10)}
        << RegionCapture::State::Idle << 1 << QStringList{"start", "stop", "settings"};
    QTest::newRow("each New Region captures one region")
        << QList<Step>{arm(), press(1, 1), press(2, 2), arm(), press(3, 3), press(4, 4)}
        << RegionCapture::State::Idle << 2
        << QStringList{"start", "stop", "settings", "start", "stop", "settings"};
}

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

void TestRegionCapture::storesCornersAsClicked()
{
    modGlobals globals;
    globals.Regions(1, RegionTable::Url) = RegionCell::fromText("kept");
    RecordingHost host;
    RegionCapture capture(globals, host);
    QSignalSpy added(&capture, &RegionCapture::regionAdded);

    capture.arm();
    capture.press({110, 80});
    capture.press({10, 20});

    const RegionTable &regions = globals.Regions;
    QCOMPARE(regions(1, RegionTable::X1), RegionCell::fromSingle(110));
    QCOMPARE(regions(1, RegionTable::Y1), RegionCell::fromInt16(80));
    QCOMPARE(regions(1, RegionTable::X2), RegionCell::fromSingle(10));
    QCOMPARE(regions(1, RegionTable::Y2), RegionCell::fromSingle(20));
    QCOMPARE(regions(1, RegionTable::Url).toText(), QString("kept"));
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.at(0).at(0).toInt(), 1);
}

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
        checked = true;
    };
    capture.arm();
    capture.press({1, 2});
    capture.press({3, 4});
    QVERIFY(checked);
    QVERIFY(!capture.NewRegionMode());
}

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
    QCOMPARE(globals.Regions(2, RegionTable::X1), RegionCell::fromSingle(1));
}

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
    QCOMPARE(capture.state(), RegionCapture::State::Anchored);
    QCOMPARE(capture.AnchorX(), RegionCell::fromSingle(float(kept.x())));
    QCOMPARE(qreal(capture.AnchorY()), kept.y());
}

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
    QCOMPARE(globals.Regions(100, RegionTable::X2), RegionCell::fromSingle(101));
    const modGlobals before = globals;

    host.calls.clear();
    capture.arm();
    capture.press({500, 500});
    capture.press({600, 600});

    QCOMPARE(host.calls, (QStringList{"start", "stop", "limit"}));
    QCOMPARE(capture.state(), RegionCapture::State::Idle);
    QCOMPARE(globals.RegionCount, 100);
    for (int row = 0; row < RegionTable::RowCount; ++row) {
        for (int column = 0; column < RegionTable::ColumnCount; ++column)
            QCOMPARE(globals.Regions(row, column), before.Regions(row, column));
    }
}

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
    QCOMPARE(capture.AnchorX(), RegionCell::fromSingle(1));
}

QTEST_GUILESS_MAIN(TestRegionCapture)
#include "tst_regioncapture.moc"
