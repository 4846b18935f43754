// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingFixture.h"
#include "platform/FakeSystemServices.h"
#include "support/WhenModal.h"

#include "dialogs/RegionPropertiesDialog.h"
#include "dialogs/frmSettings.h"
#include "editor/InstructionMarquee.h"
#include "editor/frmMain.h"
#include "model/DrawingFeedback.h"

#include <QAction>
#include <QPushButton>
#include <QUndoStack>

#include <QTemporaryDir>
#include <QTimer>

namespace {

// The editor window after Load of a 300 x 200 picture, as the user has it.
struct WindowWithPicture
{
    WindowWithPicture()
    {
        patternPicture(QSize(300, 200)).save(path);
        services.fileAnswers << ChosenFile{path, "plan.png"};
        window.show();
    }

    // Waits for the window and loads the picture; false when the window never became active.
    bool load()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        window.loadPicture();
        return window.surface()->picture().size() == QSize(300, 200);
    }

    QTemporaryDir folder;
    const QString path = folder.filePath("plan.png");
    FakeSystemServices services;
    modGlobals globals;
    frmMain window{globals, services};
};

} // namespace

class TestFrmMainDrawing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void feedbackFollowsTheEditor();
    void readoutFollowsEveryMove_data();
    void readoutFollowsEveryMove();
    void shapeReadoutFollowsEveryMove_data();
    void shapeReadoutFollowsEveryMove();
    void bandGoesWithThePictureItWasDrawnOver();
    void selectingAndMovingInTheWindow();
    void minimisedWindowRunsNoTimer_data();
    void minimisedWindowRunsNoTimer();
};

// The editor's wiring from end to end: real mouse events over a loaded picture draw the band
// and the readout, a counted region blinks, and a new picture stops the blink.
void TestFrmMainDrawing::feedbackFollowsTheEditor()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("plan.png");
    QVERIFY(patternPicture(QSize(300, 200)).save(path));
    FakeSystemServices services;
    services.fileAnswers << ChosenFile{path, "plan.png"} << ChosenFile{path, "plan.png"};
    modGlobals globals;
    frmMain window(globals, services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto *timer1 = window.findChild<QTimer *>("Timer1");
    auto *timer2 = window.findChild<QTimer *>("Timer2");
    auto *readout = window.findChild<QLabel *>("Label1");
    auto *blinker = window.findChild<OutlineBlinker *>();
    QVERIFY(timer1 && timer2 && readout && blinker);
    QCOMPARE(timer2->interval(), 16);
    QVERIFY(!timer1->isActive());
    QVERIFY(!timer2->isActive());

    window.loadPicture();
    PictureSurface *surface = window.surface();
    QTest::mouseMove(surface, QPoint(50, 50));
    QVERIFY(readout->text().isEmpty());

    window.newRegion();
    QVERIFY(timer1->isActive());
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseMove(surface, QPoint(110, 80));
    QCOMPARE(readout->text(), QString("(10,20) - (110,80)"));
    QVERIFY(frameHasColor(surface->grab().toImage(), QRect(QPoint(10, 20), QPoint(110, 80)),
                          DrawingFeedback::paletteColor(1)));

    // Count a region as the capture does at the second corner. Pressing it here would also
    // open the settings dialog, which is not what this test is about.
    globals.RegionCount = 1;
    globals.Regions(1, RegionTable::X1) = RegionCell::fromSingle(150);
    globals.Regions(1, RegionTable::Y1) = RegionCell::fromInt16(100);
    globals.Regions(1, RegionTable::X2) = RegionCell::fromSingle(250);
    globals.Regions(1, RegionTable::Y2) = RegionCell::fromSingle(180);
    Q_EMIT window.capture().regionAdded(1);
    QVERIFY(timer2->isActive());
    QTRY_VERIFY(blinker->BlinkStep() != 0);
    QVERIFY(frameHasColor(surface->grab().toImage(), QRect(QPoint(150, 100), QPoint(250, 180)),
                          surface->outlineColor()));

    window.loadPicture();
    QVERIFY(!timer2->isActive());
    const std::int16_t step = blinker->BlinkStep();
    blinker->advance();
    QCOMPARE(blinker->BlinkStep(), step);
    QVERIFY(surface->outlines().isEmpty());
}

void TestFrmMainDrawing::readoutFollowsEveryMove_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<QStringList>("readouts");

    // QTest takes a null position for the widget's centre, so no move goes to (0,0); and Qt
    // drops a move to where the pointer already is, so none goes where another test left it.
    QTest::newRow("one pixel at a time")
        << QPoint(12, 24) << QList<QPoint>{{109, 81}, {110, 81}, {110, 82}}
        << QStringList{"(12,24) - (109,81)", "(12,24) - (110,81)", "(12,24) - (110,82)"};
    QTest::newRow("above and left of the corner")
        << QPoint(100, 90) << QList<QPoint>{{5, 6}, {0, 1}, {100, 90}}
        << QStringList{"(100,90) - (5,6)", "(100,90) - (0,1)", "(100,90) - (100,90)"};
    QTest::newRow("to the last pixel") << QPoint(1, 2) << QList<QPoint>{{299, 199}, {298, 199}}
                                       << QStringList{"(1,2) - (299,199)", "(1,2) - (298,199)"};
}

// The readout below the picture names both corners after every mouse movement, in the window
// as it is put together.
void TestFrmMainDrawing::readoutFollowsEveryMove()
{
    QFETCH(QPoint, corner);
    QFETCH(QList<QPoint>, moves);
    QFETCH(QStringList, readouts);

    WindowWithPicture loaded;
    QVERIFY(loaded.load());
    frmMain &window = loaded.window;
    auto *readout = window.findChild<QLabel *>("Label1");
    QVERIFY(readout);

    window.newRegion();
    QTest::mouseClick(window.surface(), Qt::LeftButton, {}, corner);
    QCOMPARE(readout->text(), QString());
    for (qsizetype i = 0; i < moves.size(); ++i) {
        QTest::mouseMove(window.surface(), moves.at(i));
        QCOMPARE(readout->text(), readouts.at(i));
    }
}

void TestFrmMainDrawing::shapeReadoutFollowsEveryMove_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<QPoint>>("clicks");
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<QStringList>("readouts");

    QTest::newRow("circle") << "mnuNewCircle" << QList<QPoint>{{40, 30}}
                            << QList<QPoint>{{52, 30}, {40, 25}, {47, 34}}
                            << QStringList{"(40,30) r 12", "(40,30) r 5", "(40,30) r 9"};
    QTest::newRow("polygon") << "mnuNewPolygon" << QList<QPoint>{{10, 10}, {60, 10}}
                             << QList<QPoint>{{60, 40}, {299, 199}}
                             << QStringList{"(60,10) - (60,40), 2 vertices",
                                            "(60,10) - (299,199), 2 vertices"};
}

// The readout follows the mouse over a circle or polygon being marked in the window, as it
// follows it over a rectangle.
void TestFrmMainDrawing::shapeReadoutFollowsEveryMove()
{
    QFETCH(QString, command);
    QFETCH(QList<QPoint>, clicks);
    QFETCH(QList<QPoint>, moves);
    QFETCH(QStringList, readouts);

    WindowWithPicture loaded;
    QVERIFY(loaded.load());
    frmMain &window = loaded.window;
    auto *readout = window.findChild<QLabel *>("Label1");
    QVERIFY(readout);

    window.findChild<QAction *>(command)->trigger();
    for (const QPoint click : std::as_const(clicks))
        QTest::mouseClick(window.surface(), Qt::LeftButton, {}, click);
    for (qsizetype i = 0; i < moves.size(); ++i) {
        QTest::mouseMove(window.surface(), moves.at(i));
        QCOMPARE(readout->text(), readouts.at(i));
    }
    // The shape's band, not a rectangle's, follows the mouse.
    QCOMPARE(window.surface()->band(), std::nullopt);
    QVERIFY(window.surface()->shapeBand() || !window.surface()->polylineBand().vertices().empty());
}

// A picture loaded while a first corner is pending: no band of the old picture stays on the
// screen, and the next movement draws the band from the kept anchor, moved into the picture.
void TestFrmMainDrawing::bandGoesWithThePictureItWasDrawnOver()
{
    QTemporaryDir folder;
    const QString large = folder.filePath("large.png");
    const QString small = folder.filePath("small.png");
    QVERIFY(patternPicture(QSize(300, 200)).save(large));
    const QImage smallPicture = patternPicture(QSize(100, 80));
    QVERIFY(smallPicture.save(small));
    FakeSystemServices services;
    services.fileAnswers << ChosenFile{large, "large.png"} << ChosenFile{small, "small.png"};
    modGlobals globals;
    frmMain window(globals, services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.loadPicture();
    PictureSurface *surface = window.surface();
    window.newRegion();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(250, 150));
    QTest::mouseMove(surface, QPoint(60, 50));
    QVERIFY(surface->band());

    window.loadPicture();
    QVERIFY(!surface->band());
    QVERIFY(showsPicture(surface->grab().toImage(), smallPicture, smallPicture.rect()));

    QTest::mouseMove(surface, QPoint(20, 10));
    QCOMPARE(surface->band(), QRect(20, 10, 80, 70));
    QVERIFY(frameHasColor(surface->grab().toImage(), QRect(20, 10, 80, 70), surface->penColor()));
}

// The picture takes the focus for the arrow keys, and the keys of the Edit menu still reach
// the menu from it; while New Region is pending, clicks on a region mark corners.
void TestFrmMainDrawing::selectingAndMovingInTheWindow()
{
    WindowWithPicture loaded;
    QVERIFY(loaded.load());
    frmMain &window = loaded.window;
    PictureSurface *surface = window.surface();
    auto *readout = window.findChild<QLabel *>("Label1");
    const auto stored = [&](int row) {
        const ClickedCorners corners = window.document().corners(row);
        return QStringLiteral("(%1,%2) - (%3,%4)")
            .arg(corners.first.x())
            .arg(corners.first.y())
            .arg(corners.second.x())
            .arg(corners.second.y());
    };
    const auto markRegion = [&](QPoint first, QPoint second) {
        window.newRegion();
        QTest::mouseClick(surface, Qt::LeftButton, {}, first);
        whenModal<frmSettings>([](frmSettings *settings) {
            QVERIFY(settings);
            settings->reject();
        });
        QTest::mouseClick(surface, Qt::LeftButton, {}, second);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    };
    markRegion(QPoint(100, 80), QPoint(20, 30));
    QCOMPARE(stored(1), QString("(100,80) - (20,30)"));

    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(window.document().selectedRegion(), 1);
    QCOMPARE(window.focusWidget(), surface);
    QTest::keyClick(window.windowHandle(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(stored(1), QString("(110,80) - (30,30)"));
    QCOMPARE(readout->text(), QString("(110,80) - (30,30)"));
    QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stored(1), QString("(100,80) - (20,30)"));

    // Enter opens the region's properties.
    bool propertiesSeen = false;
    whenModal<RegionPropertiesDialog>([&](RegionPropertiesDialog *dialog) {
        propertiesSeen = dialog != nullptr;
        if (dialog)
            dialog->reject();
    });
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    QVERIFY(propertiesSeen);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // New Region keeps the selection; clicks inside the selected region and on its handle
    // mark the new one's corners, and the arrow keys leave the map alone.
    window.newRegion();
    QTest::keyClick(window.windowHandle(), Qt::Key_Left);
    QCOMPARE(stored(1), QString("(100,80) - (20,30)"));
    markRegion(QPoint(60, 60), QPoint(100, 80));
    QCOMPARE(loaded.globals.RegionCount, 2);
    QCOMPARE(stored(2), QString("(60,60) - (100,80)"));
    QCOMPARE(stored(1), QString("(100,80) - (20,30)"));
    QCOMPARE(window.document().selectedRegion(), 1);

    // Esc drops a region being marked, even with the picture focused.
    window.newRegion();
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QVERIFY(!window.capture().NewRegionMode());

    QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
    QCOMPARE(loaded.globals.RegionCount, 1);
    QCOMPARE(stored(1), QString("(60,60) - (100,80)"));
    QCOMPARE(window.document().selectedRegion(), 0);
}

void TestFrmMainDrawing::minimisedWindowRunsNoTimer_data()
{
    QTest::addColumn<Qt::WindowState>("restored");
    QTest::newRow("normal window") << Qt::WindowNoState;
    QTest::newRow("maximised window") << Qt::WindowMaximized;
}

// Minimised while a region is being marked and another blinks, the window runs neither
// Timer1 nor Timer2; restored, both run again from where the text and the blink stood.
void TestFrmMainDrawing::minimisedWindowRunsNoTimer()
{
    QFETCH(Qt::WindowState, restored);
    QTemporaryDir folder;
    const QString path = folder.filePath("plan.png");
    QVERIFY(patternPicture(QSize(300, 200)).save(path));
    FakeSystemServices services;
    services.fileAnswers << ChosenFile{path, "plan.png"};
    modGlobals globals;
    frmMain window(globals, services);
    window.setWindowState(restored);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *timer1 = window.findChild<QTimer *>("Timer1");
    auto *timer2 = window.findChild<QTimer *>("Timer2");
    auto *blinker = window.findChild<OutlineBlinker *>();
    QVERIFY(timer1 && timer2 && blinker);
    // The test makes the ticks, so that none falls between its readings.
    QObject::disconnect(timer1, &QTimer::timeout, nullptr, nullptr);
    QObject::disconnect(timer2, &QTimer::timeout, nullptr, nullptr);

    window.loadPicture();
    globals.RegionCount = 1;
    globals.Regions(1, RegionTable::X1) = RegionCell::fromSingle(150);
    globals.Regions(1, RegionTable::Y1) = RegionCell::fromInt16(100);
    globals.Regions(1, RegionTable::X2) = RegionCell::fromSingle(250);
    globals.Regions(1, RegionTable::Y2) = RegionCell::fromSingle(180);
    Q_EMIT window.capture().regionAdded(1);
    window.newRegion();
    for (int tick = 0; tick < 3; ++tick)
        window.marquee()->advance();
    blinker->advance();
    blinker->advance();
    QVERIFY(timer1->isActive() && timer2->isActive());

    window.setWindowState(restored | Qt::WindowMinimized);
    // Whatever the platform reports of the new state.
    QCoreApplication::processEvents();
    QVERIFY(window.isMinimized());
    QVERIFY(!timer1->isActive());
    QVERIFY(!timer2->isActive());
    QVERIFY(window.marquee()->isRunning());

    window.setWindowState(restored);
    QCoreApplication::processEvents();
    QVERIFY(timer1->isActive());
    QVERIFY(timer2->isActive());
    // The strip is 353 pixels wide and the text moved three cells of 8.
    QCOMPARE(window.marquee()->textLeft(), 329);
    QCOMPARE(blinker->BlinkStep(), 2);
    window.marquee()->advance();
    QCOMPARE(window.marquee()->textLeft(), 321);
}

QTEST_MAIN(TestFrmMainDrawing)
#include "tst_frmmain_drawing.moc"
