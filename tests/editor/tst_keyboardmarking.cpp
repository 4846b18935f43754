// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Marking a region with the keyboard alone: the crosshair the arrow keys move while New Region
// is pending, the corners Space and Enter place, and the road from loading a picture to the
// HTML code without touching the mouse.
#include "DrawingFixture.h"
#include "dialogs/RegionPropertiesDialog.h"
#include "dialogs/frmHTML.h"
#include "dialogs/frmSettings.h"
#include "editor/KeyboardMarker.h"
#include "editor/PictureSurface.h"
#include "editor/PictureViewport.h"
#include "editor/frmMain.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/KeyTyping.h"
#include "support/PictureFiles.h"
#include "support/WhenModal.h"

#include <QAccessible>
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

// init() gives each test its own globals, fake services and main window, and cleanup() removes the
// window again.
class TestKeyboardMarking : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void arrowsMoveTheCrosshair_data();
    void arrowsMoveTheCrosshair();
    void placingKeysGiveTheRegionClicksGive_data();
    void placingKeysGiveTheRegionClicksGive();
    void bandAndReadoutFollowTheCrosshair();
    void cancellingRemovesTheCrosshair_data();
    void cancellingRemovesTheCrosshair();
    void enterPlacesACornerInsteadOfOpeningProperties();
    void arrowsMoveTheSelectedRegionWhenNotMarking();
    void theMouseTakesOver();
    void theViewFollowsTheCrosshair();
    void wholeRoadWithoutTheMouse();
    void crosshairIsAFrameWithArms();
    void movingRepaintsOnlyTheCrosshair();
    void keysMarkCirclesAndPolygons_data();
    void keysMarkCirclesAndPolygons();
    void crosshairNamesTheShapesPoints();

private:
    // The action is found by object name; the result is null if there is none.
    QAction *action(const char *name) const
    {
        return m_window->findChild<QAction *>(QLatin1String(name));
    }
    PictureSurface *surface() const { return m_window->surface(); }
    QLabel *readout() const { return m_window->findChild<QLabel *>(QStringLiteral("Label1")); }
    void loadPicture();
    // Keys as the user types them, to the window (typeKeys()).
    void type(const QStringList &keys);
    // Confirms the settings dialog of the next region with a link, by keys alone.
    static void confirmSettingsByKeys(const QString &url, bool *seen);
    // Marks region 1 from (10, 20) to (60, 50) with the mouse and selects it with a click.
    void markAndSelectRegion();

    QTemporaryDir m_dir;
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeSystemServices> m_services;
    // The window is given references to the globals and services, so it is declared last and
    // destroyed first.
    std::unique_ptr<frmMain> m_window;
};

void TestKeyboardMarking::init()
{
    // Replacing globals and services is done only after cleanup() has reset the window that refers
    // to the old ones.
    m_globals = std::make_unique<modGlobals>();
    m_services = std::make_unique<FakeSystemServices>();
    m_window = std::make_unique<frmMain>(*m_globals, *m_services);
    m_window->show();
    // Waiting for activation lets the keys typed next reach the window's focus.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestKeyboardMarking::cleanup()
{
    // Reset here, before the next init() replaces the objects this window refers to.
    m_window.reset();
}

void TestKeyboardMarking::loadPicture()
{
    const QString path = m_dir.filePath(QStringLiteral("plan.png"));
    QVERIFY(PictureFiles::writePicture(path, PictureFiles::gradient(200, 150)));
    // The fake file dialog hands out the queued answer when Ctrl+L asks for a picture.
    m_services->fileAnswers << ChosenFile{path, QStringLiteral("plan.png")};
    type({"Ctrl+L"});
    // The picture is 200 x 150, so the crosshair starts at its centre (100,75) when the pointer
    // has not been over it.
    QCOMPARE(m_window->surface()->picture().size(), QSize(200, 150));
}

void TestKeyboardMarking::type(const QStringList &keys)
{
    typeKeys(m_window.get(), keys);
}

void TestKeyboardMarking::markAndSelectRegion()
{
    PictureSurface *surface = m_window->surface();
    bool seen = false;
    // The settings handler is registered before the second click, the one that opens the dialog;
    // the click at (30,30), inside the region, then selects it.
    action("mnuNewRegion")->trigger();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(10, 20));
    confirmSettingsByKeys(QStringLiteral("a.htm"), &seen);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(60, 50));
    QVERIFY(seen);
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(m_window->document().selectedRegion(), 1);
}

void TestKeyboardMarking::confirmSettingsByKeys(const QString &url, bool *seen)
{
    // The lambda keeps its own copy of the link and sets *seen, so the caller can check that the
    // dialog really appeared.
    whenModal<frmSettings>([url, seen](frmSettings *settings) {
        QVERIFY(settings);
        *seen = true;
        // The link box has the focus; OK is two tabs on, past the target frame.
        QTest::keyClick(settings->focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(settings->focusWidget(), url);
        QTest::keyClick(settings->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(settings->focusWidget(), Qt::Key_Tab);
        QCOMPARE(settings->focusWidget()->objectName(), QString("cmdOK"));
        // Space presses the focused OK button, closing the dialog by keys.
        QTest::keyClick(settings->focusWidget(), Qt::Key_Space);
    });
}

void TestKeyboardMarking::arrowsMoveTheCrosshair_data()
{
    QTest::addColumn<QPoint>("pointer"); // the last pixel the mouse was over; (-1,-1) for none
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QPoint>("crosshair");

    // The picture is 200 x 150: its centre is (100,75), its last pixel (199,149).
    const QPoint none(-1, -1);
    QTest::newRow("right from the centre") << none << QStringList{"Right"} << QPoint(101, 75);
    QTest::newRow("left from the centre") << none << QStringList{"Left"} << QPoint(99, 75);
    QTest::newRow("up from the centre") << none << QStringList{"Up"} << QPoint(100, 74);
    QTest::newRow("down from the centre") << none << QStringList{"Down"} << QPoint(100, 76);
    // 100 + 10 = 110 across, 75 + 2 x 10 = 95 down.
    QTest::newRow("shift takes ten pixels")
        << none << QStringList{"Shift+Right", "Shift+Down", "Shift+Down"} << QPoint(110, 95);
    QTest::newRow("keypad arrows count as arrows")
        << none << QStringList{"Num+Left", "Num+Shift+Up"} << QPoint(99, 65);
    QTest::newRow("there and back again")
        << none << QStringList{"Shift+Left", "Right", "Right", "Shift+Right", "Left", "Left"}
        << QPoint(100, 75);
    QTest::newRow("from the last pointer position")
        << QPoint(30, 40) << QStringList{"Right", "Down"} << QPoint(31, 41);
    // 3 - 10 would be -7, so the crosshair stops at 0, and Left leaves it there.
    QTest::newRow("held at the left edge")
        << QPoint(3, 40) << QStringList{"Shift+Left", "Left"} << QPoint(0, 40);
    QTest::newRow("held at the top edge")
        << none << QStringList(8, QStringLiteral("Shift+Up")) << QPoint(100, 0);
    QTest::newRow("held at the right edge")
        << QPoint(195, 40) << QStringList{"Shift+Right", "Right"} << QPoint(199, 40);
    QTest::newRow("held at the bottom edge")
        << QPoint(20, 148) << QStringList{"Down", "Down", "Shift+Down"} << QPoint(20, 149);
    QTest::newRow("held in the bottom-right corner")
        << QPoint(199, 149) << QStringList{"Right", "Down"} << QPoint(199, 149);
}

void TestKeyboardMarking::arrowsMoveTheCrosshair()
{
    QFETCH(QPoint, pointer);
    QFETCH(QStringList, keys);
    QFETCH(QPoint, crosshair);

    loadPicture();
    PictureSurface *surface = m_window->surface();
    // Only rows that give a pointer move the mouse, so the crosshair starts from that pixel
    // instead of the centre.
    if (pointer != QPoint(-1, -1))
        QTest::mouseMove(surface, pointer);
    // Ctrl+R is New Region; it hands the focus to the surface.
    type({"Ctrl+R"});
    QCOMPARE(QApplication::focusWidget(), surface);
    // New Region alone shows no crosshair: marking by mouse looks as it always has.
    QCOMPARE(surface->crosshair(), std::nullopt);

    type(keys);
    QCOMPARE(surface->crosshair(), crosshair);
    const QString at = QStringLiteral("(%1,%2)").arg(crosshair.x()).arg(crosshair.y());
    QCOMPARE(readout()->text(), at);
    QCOMPARE(QAccessible::queryAccessibleInterface(surface)->text(QAccessible::Description),
             "Crosshair at " + at);
    QCOMPARE(QAccessible::queryAccessibleInterface(surface)->text(QAccessible::Name),
             QString("Picture"));
    // Moving the crosshair places no corner.
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Armed);
}

void TestKeyboardMarking::placingKeysGiveTheRegionClicksGive_data()
{
    QTest::addColumn<QStringList>("toFirst");
    QTest::addColumn<QStringList>("toSecond");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");

    QTest::newRow("Enter, upper-left first")
        << QStringList{"Shift+Left", "Shift+Up"}
        << QStringList{"Shift+Right", "Shift+Right", "Shift+Right", "Down", "Down"} << "Return"
        << QPoint(90, 65) << QPoint(120, 67);
    QTest::newRow("Space, lower-right first")
        << QStringList{"Right", "Down"} << QStringList{"Shift+Left", "Up", "Up", "Up"} << "Space"
        << QPoint(101, 76) << QPoint(91, 73);
    QTest::newRow("keypad Enter at once, on the centre")
        << QStringList() << QStringList{"Right"} << "Num+Enter" << QPoint(100, 75)
        << QPoint(101, 75);
    QTest::newRow("both corners on one pixel")
        << QStringList{"Up"} << QStringList() << "Return" << QPoint(100, 74) << QPoint(100, 74);
}

void TestKeyboardMarking::placingKeysGiveTheRegionClicksGive()
{
    QFETCH(QStringList, toFirst);
    QFETCH(QStringList, toSecond);
    QFETCH(QString, place);
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);

    loadPicture();
    PictureSurface *surface = m_window->surface();
    // Region 1 by the mouse on the two pixels, then region 2 by the keys.
    bool seen = false;
    action("mnuNewRegion")->trigger();
    // Region 1 is marked by mouse on the same two pixels the keys will place, so the stored rows
    // can be compared.
    QTest::mouseClick(surface, Qt::LeftButton, {}, first);
    confirmSettingsByKeys(QStringLiteral("a.htm"), &seen);
    QTest::mouseClick(surface, Qt::LeftButton, {}, second);
    QVERIFY(seen);
    QCOMPARE(m_globals->RegionCount, 1);
    // Clicks leave the last pointer position, where the crosshair would start; the rows start
    // from the centre. The test library drops a move to where it last moved the mouse, so the
    // mouse goes elsewhere first.
    QTest::mouseMove(surface, QPoint(5, 5));
    QTest::mouseMove(surface, QPoint(100, 75));

    seen = false;
    type({"Ctrl+R"});
    type(toFirst);
    type({place});
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Anchored);
    QCOMPARE(surface->crosshair(), first);
    type(toSecond);
    QCOMPARE(surface->crosshair(), second);
    confirmSettingsByKeys(QStringLiteral("a.htm"), &seen);
    type({place});
    QVERIFY(seen);
    QCOMPARE(m_globals->RegionCount, 2);
    // Keys store exactly the row that clicks on the same pixels store.
    QCOMPARE(m_globals->Regions.row(2), m_globals->Regions.row(1));
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Idle);
    QCOMPARE(surface->crosshair(), std::nullopt);
    // The keyboard region is one undo step, named like a mouse-marked one.
    QCOMPARE(m_window->document().undoStack()->undoText(), QString("Mark Region 2"));
}

void TestKeyboardMarking::bandAndReadoutFollowTheCrosshair()
{
    loadPicture();
    PictureSurface *surface = m_window->surface();
    // Shift+Left from the centre goes to (90,75), and Return places the first corner there.
    type({"Ctrl+R", "Shift+Left", "Return"});
    // The band starts on the first corner, as a mouse would draw it there.
    QCOMPARE(readout()->text(), QString("(90,75) - (90,75)"));
    QCOMPARE(surface->band(), QRect(90, 75, 1, 1));
    type({"Shift+Right", "Shift+Right", "Down"});
    QCOMPARE(readout()->text(), QString("(90,75) - (110,76)"));
    // Both corners are inside the band: 110 - 90 + 1 = 21 wide, 76 - 75 + 1 = 2 high.
    QCOMPARE(surface->band(), QRect(90, 75, 21, 2));
    QCOMPARE(QAccessible::queryAccessibleInterface(surface)->text(QAccessible::Description),
             QString("Crosshair at (110,76), first corner at (90,75)"));

    // The same readout a mouse moved onto that pixel writes.
    readout()->clear();
    QTest::mouseMove(surface, QPoint(110, 76));
    QCOMPARE(readout()->text(), QString("(90,75) - (110,76)"));
}

void TestKeyboardMarking::cancellingRemovesTheCrosshair_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("byMenu");

    // Right alone places nothing, so Esc cancels while still Armed.
    QTest::newRow("Esc before the first corner") << QStringList{"Right"} << false;
    QTest::newRow("Esc after the first corner") << QStringList{"Right", "Space", "Down"} << false;
    QTest::newRow("Cancel Marking after the first corner")
        << QStringList{"Right", "Space", "Down"} << true;
}

void TestKeyboardMarking::cancellingRemovesTheCrosshair()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, byMenu);

    loadPicture();
    PictureSurface *surface = m_window->surface();
    type({"Ctrl+R"});
    type(keys);
    QVERIFY(surface->crosshair());
    const QImage marked = surface->grab().toImage();
    // (100,76) lies on the frame whether the crosshair is at (101,75) or (101,76), so one pixel
    // checks every row.
    QCOMPARE(marked.pixelColor(100, 76), PictureSurface::crosshairFrameColor());

    if (byMenu)
        action("mnuCancelMarking")->trigger();
    else
        type({"Esc"});
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Idle);
    QCOMPARE(surface->crosshair(), std::nullopt);
    QCOMPARE(surface->band(), std::nullopt);
    QCOMPARE(QAccessible::queryAccessibleInterface(surface)->text(QAccessible::Description),
             QString());
    QCOMPARE(m_globals->RegionCount, 0);
    // Nothing of it is left on the picture.
    QCOMPARE(surface->grab().toImage().copy(80, 60, 40, 40),
             PictureFiles::gradient(200, 150).copy(80, 60, 40, 40));

    // Not armed, the arrows move nothing and a new marking starts without a crosshair.
    type({"Right"});
    QCOMPARE(surface->crosshair(), std::nullopt);
    type({"Ctrl+R"});
    // The crosshair comes back only when an arrow key is pressed.
    QCOMPARE(surface->crosshair(), std::nullopt);
}

void TestKeyboardMarking::enterPlacesACornerInsteadOfOpeningProperties()
{
    loadPicture();
    // With region 1 selected, Region Properties is enabled and Enter would normally open it.
    markAndSelectRegion();
    QVERIFY(action("mnuRegionProperties")->isEnabled());

    int propertiesOpened = 0;
    const auto closeProperties = [&propertiesOpened](RegionPropertiesDialog *dialog) {
        if (dialog) {
            ++propertiesOpened;
            dialog->reject();
        }
    };
    whenModal<RegionPropertiesDialog>(closeProperties);
    QSignalSpy triggered(action("mnuRegionProperties"), &QAction::triggered);
    // No arrow was pressed, so Return places the corner at the last pointer pixel, (30,30), from
    // the selecting click.
    type({"Ctrl+R", "Return"});
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(propertiesOpened, 0);
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Anchored);
    QCOMPARE(m_window->capture().AnchorY(), 30);
    QCOMPARE(m_window->capture().AnchorX().toSingle(), 30.0f);

    // Once the marking is dropped Enter opens the properties again, through the same key path.
    type({"Esc"});
    // A new handler is set for the dialog that Enter opens now.
    whenModal<RegionPropertiesDialog>(closeProperties);
    type({"Return"});
    QCOMPARE(propertiesOpened, 1);
    // The dialog opened exactly once, through the action.
    QCOMPARE(triggered.count(), 1);
}

void TestKeyboardMarking::arrowsMoveTheSelectedRegionWhenNotMarking()
{
    loadPicture();
    PictureSurface *surface = m_window->surface();
    markAndSelectRegion();

    type({"Right", "Shift+Down"});
    // Not marking, Right moves region 1 one pixel and Shift+Down ten: (10,20)-(60,50) becomes
    // (11,30)-(61,60).
    QCOMPARE(m_window->document().corners(1), (ClickedCorners{{11, 30}, {61, 60}}));
    QCOMPARE(surface->crosshair(), std::nullopt);

    // Armed, the same keys move the crosshair and leave the region where it is.
    type({"Ctrl+R", "Right", "Shift+Down"});
    QCOMPARE(m_window->document().corners(1), (ClickedCorners{{11, 30}, {61, 60}}));
    // The crosshair starts from the last pointer pixel, (30,30): one right and ten down gives
    // (31,40).
    QCOMPARE(surface->crosshair(), QPoint(31, 40));
}

void TestKeyboardMarking::theMouseTakesOver()
{
    loadPicture();
    PictureSurface *surface = m_window->surface();
    // The pointer is put over (50,50) first, so that is where the crosshair starts.
    QTest::mouseMove(surface, QPoint(50, 50));
    type({"Ctrl+R", "Right"});
    QCOMPARE(surface->crosshair(), QPoint(51, 50));
    // A move reported on the pixel the pointer is already over is no hand on the mouse.
    QTest::mouseMove(surface, QPoint(50, 50));
    QCOMPARE(surface->crosshair(), QPoint(51, 50));
    // A move onto a new pixel hides the crosshair.
    QTest::mouseMove(surface, QPoint(70, 60));
    QCOMPARE(surface->crosshair(), std::nullopt);
    // The next arrow starts where the mouse left off.
    type({"Up"});
    QCOMPARE(surface->crosshair(), QPoint(70, 59));
}

void TestKeyboardMarking::theViewFollowsTheCrosshair()
{
    const QString path = m_dir.filePath(QStringLiteral("wide.png"));
    // 1500 x 1200 is larger than the viewport, so both scroll bars appear.
    QVERIFY(PictureFiles::writePicture(path, PictureFiles::gradient(1500, 1200)));
    m_services->fileAnswers << ChosenFile{path, QStringLiteral("wide.png")};
    type({"Ctrl+L", "Ctrl+R"});
    PictureViewport *viewport = m_window->viewport();
    QScrollBar *across = viewport->horizontalBar();
    QScrollBar *down = viewport->verticalBar();
    QVERIFY(across->isVisible() && down->isVisible());
    // The part of the picture in view, worked out from the two scroll values and the viewport's
    // size.
    const auto shown = [&] {
        return QRect(QPoint(across->value(), down->value()), viewport->visibleSize());
    };

    // From the centre (750,600) to the right edge, and to the bottom edge.
    type(QStringList(80, QStringLiteral("Shift+Right")));
    QCOMPARE(surface()->crosshair(), QPoint(1499, 600));
    QCOMPARE(across->value(), across->maximum());
    // The 7 x 13 box from (1493,594) covers the crosshair with its left arm and its arms up and
    // down, cut at the picture's right edge.
    QVERIFY(shown().contains(QRect(1493, 594, 7, 13)));
    // 70 steps of 10 from 600 would reach 1300, so the crosshair stops at 1199.
    type(QStringList(70, QStringLiteral("Shift+Down")));
    QCOMPARE(surface()->crosshair(), QPoint(1499, 1199));
    QCOMPARE(down->value(), down->maximum());

    // And back to the top-left corner, arms and all.
    type(QStringList(160, QStringLiteral("Shift+Left")) + QStringList(130, "Shift+Up"));
    QCOMPARE(surface()->crosshair(), QPoint(0, 0));
    QCOMPARE(across->value(), 0);
    QCOMPARE(down->value(), 0);
}

void TestKeyboardMarking::wholeRoadWithoutTheMouse()
{
    const QString path = m_dir.filePath(QStringLiteral("plan.png"));
    QVERIFY(PictureFiles::writePicture(path, PictureFiles::gradient(200, 150)));
    m_services->fileAnswers << ChosenFile{path, QStringLiteral("plan.png")};
    // The fake services answer the next prompt with this text.
    m_services->promptAnswers << QStringLiteral("hall");

    type({"Ctrl+L", "Ctrl+R"});
    QCOMPARE(QApplication::focusWidget(), m_window->surface());
    // From the centre, 20 left and 10 up places the first corner at (80,65).
    type({"Shift+Left", "Shift+Left", "Shift+Up", "Return"});
    // 41 right and 2 down puts the second corner at (121,67), the COORDS the code has to show.
    type({"Shift+Right", "Shift+Right", "Shift+Right", "Shift+Right", "Right", "Down", "Down"});
    bool settingsSeen = false;
    confirmSettingsByKeys(QStringLiteral("hall.htm"), &settingsSeen);
    type({"Return"});
    QVERIFY(settingsSeen);

    QString code;
    whenModal<frmHTML>([&code](frmHTML *html) {
        QVERIFY(html);
        code = html->findChild<QPlainTextEdit *>(QStringLiteral("txtHTML"))->toPlainText();
        html->reject();
    });
    type({"Ctrl+G"});
    QVERIFY2(code.contains("<AREA SHAPE=\"RECT\" COORDS=\"80,65,121,67\" HREF=\"hall.htm\" "
                           "TARGET=\"_top\">"),
             qPrintable(code));
    // Exactly one AREA, for the one region that was marked.
    QCOMPARE(code.count("<AREA"), 1);
}

void TestKeyboardMarking::crosshairIsAFrameWithArms()
{
    DrawingFixture editor;
    QVERIFY(editor.exposed());
    // The marker is built directly on the fixture's capture, surface, tracker and readout, without
    // a main window.
    KeyboardMarker marker(editor.capture, *editor.surface, editor.tracker, *editor.readout);
    editor.capture.arm();
    // The fixture's picture is 200 x 150: the crosshair comes at (100,75) and moves to (101,75).
    QVERIFY(marker.keyPress(Qt::Key_Right, Qt::NoModifier));
    const QImage drawn = editor.grabbed();
    const QImage picture = patternPicture(DrawingFixture::PictureSize);

    // The pixel itself shows through the frame around it.
    QCOMPARE(drawn.pixel(101, 75), picture.pixel(101, 75));
    const QColor black = PictureSurface::crosshairFrameColor();
    const QColor white = PictureSurface::crosshairArmColor();
    // The frame is the ring of eight pixels around (101,75).
    for (const QPoint frame : {QPoint(100, 74), QPoint(101, 74), QPoint(102, 74), QPoint(100, 75),
                               QPoint(102, 75), QPoint(100, 76), QPoint(101, 76), QPoint(102, 76)})
        QCOMPARE(drawn.pixelColor(frame), black);
    // Each arm is four pixels long and starts at the frame.
    for (const QPoint arm : {QPoint(101, 73), QPoint(101, 70), QPoint(101, 77), QPoint(101, 80),
                             QPoint(99, 75), QPoint(96, 75), QPoint(103, 75), QPoint(106, 75)})
        QCOMPARE(drawn.pixelColor(arm), white);
    // Just past each arm's end, and two pixels off the arms, the picture is untouched.
    for (const QPoint beyond : {QPoint(101, 69), QPoint(101, 81), QPoint(95, 75), QPoint(107, 75),
                                QPoint(100, 73), QPoint(103, 76)})
        QCOMPARE(drawn.pixel(beyond), picture.pixel(beyond));
}

void TestKeyboardMarking::movingRepaintsOnlyTheCrosshair()
{
    DrawingFixture editor;
    QVERIFY(editor.exposed());
    KeyboardMarker marker(editor.capture, *editor.surface, editor.tracker, *editor.readout);
    editor.capture.arm();
    QVERIFY(marker.keyPress(Qt::Key_Right, Qt::NoModifier));
    // The record of the first move is thrown away, so only the second move's repaint is counted.
    editor.repaints.takeRepainted();

    QVERIFY(marker.keyPress(Qt::Key_Right, Qt::NoModifier));
    // The squares six pixels around (101,75) and (102,75).
    QCOMPARE(editor.repaints.takeRepainted(), QRegion(95, 69, 13, 13) + QRegion(96, 69, 13, 13));
    // What is on the screen after the partial repaints is what a full paint gives.
    QCOMPARE(editor.onScreen(), editor.grabbed());
    // Grabbing paints the whole surface.
    editor.repaints.takeRepainted();

    editor.capture.cancel();
    // Cancelling repaints only the square of the last crosshair, at (102,75).
    QCOMPARE(editor.repaints.takeRepainted(), QRegion(96, 69, 13, 13));
    // After that partial repaint the screen is back to the plain picture.
    QCOMPARE(editor.onScreen(), patternPicture(DrawingFixture::PictureSize));
}

void TestKeyboardMarking::keysMarkCirclesAndPolygons_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("last"); // the key that stores the region
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<int>("beeps");

    // The picture is 200 x 150: the crosshair starts on its centre, (100,75).
    QTest::newRow("circle: Space on the centre, Space on the rim")
        << QStringList{"Ctrl+Shift+C", "Space", "Shift+Right", "Right", "Right"} << "Space"
        << "circle"
        << "100,75,12" << 0;
    // The rim (101,85) is sqrt(101) = 10.05 from the centre.
    QTest::newRow("circle: Enter places as Space does")
        << QStringList{"Ctrl+Shift+C", "Return", "Shift+Down", "Right"} << "Return"
        << "circle"
        << "100,75,11" << 0;
    // The second Space, still on the centre, beeps and places nothing; three Up moves then give a
    // rim at (100,72), radius 3.
    QTest::newRow("circle: a rim on the centre beeps")
        << QStringList{"Ctrl+Shift+C", "Space", "Space", "Up", "Up", "Up"} << "Space"
        << "circle"
        << "100,75,3" << 1;
    // Vertices (100,75), (120,75) and (120,95); Return with three vertices closes the polygon.
    QTest::newRow("polygon: Space places each vertex, Enter closes")
        << QStringList{"Ctrl+Shift+P", "Space",      "Shift+Right", "Shift+Right",
                       "Space",        "Shift+Down", "Shift+Down",  "Space"}
        << "Return"
        << "poly"
        << "100,75,120,75,120,95" << 0;
    // Two Shift+Left and two Shift+Up take the crosshair from (120,95) back to (100,75), where
    // Space closes the polygon.
    QTest::newRow("polygon: Space on the first vertex closes")
        << QStringList{"Ctrl+Shift+P", "Space",      "Shift+Right", "Shift+Right",
                       "Space",        "Shift+Down", "Shift+Down",  "Space",
                       "Shift+Left",   "Shift+Left", "Shift+Up",    "Shift+Up"}
        << "Space"
        << "poly"
        << "100,75,120,75,120,95" << 0;
    // Backspace drops (120,75) but the crosshair stays there; from it come (120,85), then
    // (110,85).
    QTest::newRow("polygon: Backspace takes the last vertex back, the crosshair stays")
        << QStringList{"Ctrl+Shift+P", "Space",      "Shift+Right", "Shift+Right", "Space",
                       "Backspace",    "Shift+Down", "Space",       "Shift+Left",  "Space"}
        << "Return"
        << "poly"
        << "100,75,120,85,110,85" << 0;
    // Return with only two vertices beeps and marking goes on; a third vertex at (120,85) lets the
    // last Return close.
    QTest::newRow("polygon: Enter with 2 vertices beeps")
        << QStringList{"Ctrl+Shift+P", "Space",  "Shift+Right", "Shift+Right",
                       "Space",        "Return", "Shift+Down",  "Space"}
        << "Return"
        << "poly"
        << "100,75,120,75,120,85" << 1;
    // Taking back the only vertex keeps marking on from the crosshair's pixel, so the vertices are
    // placed from (101,75).
    QTest::newRow("polygon: Backspace past the first vertex, marking goes on")
        << QStringList{"Ctrl+Shift+P", "Space", "Backspace", "Right", "Space",
                       "Right",        "Space", "Down",      "Space"}
        << "Return"
        << "poly"
        << "101,75,102,75,102,76" << 0;
}

// The crosshair marks circles and polygons as it marks rectangles, from the shortcut of the
// command to the region counted and one step to undo.
void TestKeyboardMarking::keysMarkCirclesAndPolygons()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, last);
    QFETCH(QString, shape);
    QFETCH(QString, coords);
    QFETCH(int, beeps);

    loadPicture();
    type(keys);
    // Nothing is stored before the last key.
    QCOMPARE(m_globals->RegionCount, 0);
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Anchored);
    bool seen = false;
    confirmSettingsByKeys(QStringLiteral("a.htm"), &seen);
    type({last});
    QVERIFY(seen);
    QCOMPARE(m_globals->RegionCount, 1);
    QCOMPARE(m_globals->Regions(1, RegionTable::Shape).toText(), shape);
    QCOMPARE(m_globals->Regions(1, RegionTable::Coords).toText(), coords);
    QCOMPARE(m_globals->Regions(1, RegionTable::Url).toText(), QString("a.htm"));
    // The fake services count beeps, so an unexpected one or a missing one fails the row.
    QCOMPARE(m_services->beeps, beeps);
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Idle);
    QCOMPARE(m_window->surface()->crosshair(), std::nullopt);
    QCOMPARE(m_window->document().undoStack()->undoText(), QString("Mark Region 1"));
}

// A screen reader hears where the centre or the last vertex is, as it hears the first corner.
void TestKeyboardMarking::crosshairNamesTheShapesPoints()
{
    loadPicture();
    PictureSurface *surface = m_window->surface();
    const auto description = [surface] {
        return QAccessible::queryAccessibleInterface(surface)->text(QAccessible::Description);
    };
    type({"Ctrl+Shift+C", "Space", "Right", "Right"});
    // The centre is (100,75); two Right moves put the crosshair at (102,75), a radius of 2.
    QCOMPARE(description(), QString("Crosshair at (102,75), centre at (100,75)"));
    QCOMPARE(readout()->text(), QString("(100,75) r 2"));
    // Esc drops the circle. For the polygon, Up and Space place (100,74), Left and Space place
    // (99,74), and Down leaves the crosshair at (99,75).
    type({"Esc", "Ctrl+Shift+P", "Up", "Space", "Left", "Space", "Down"});
    QCOMPARE(description(), QString("Crosshair at (99,75), vertex 2 at (99,74)"));
    QCOMPARE(readout()->text(), QString("(99,74) - (99,75), 2 vertices"));
    // The band's vertices are the placed ones, in order; the crosshair's own pixel is not among
    // them.
    QCOMPARE(surface->polylineBand().vertices(), (std::vector<QPoint>{{100, 74}, {99, 74}}));
    type({"Backspace"});
    // Backspace takes back vertex 2, so the last placed vertex is vertex 1 again.
    QCOMPARE(description(), QString("Crosshair at (99,75), vertex 1 at (100,74)"));
    QCOMPARE(readout()->text(), QString("(100,74) - (99,75), 1 vertex"));
    type({"Backspace"});
    // Taking back the only vertex returns the capture to Armed, with the crosshair where it was.
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Armed);
    QCOMPARE(description(), QString("Crosshair at (99,75)"));
    QCOMPARE(readout()->text(), QString("(99,75)"));
    QVERIFY(surface->polylineBand().vertices().empty());
}

QTEST_MAIN(TestKeyboardMarking)
#include "tst_keyboardmarking.moc"
