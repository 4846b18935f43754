// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Zoom in the editor window: the View menu's keys step through the levels, and at every level
// a click stores, and the readout names, the picture pixel under the pointer.
#include "dialogs/frmSettings.h"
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
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Qt Test cases that drive a shown frmMain window through its keyboard shortcuts to check how
// picture zoom behaves. Before each test, init builds fresh globals, fake system services and a
// window; each test then loads a 400 by 300 gradient picture through a queued file-dialog answer
// and Ctrl+L, and types zoom keys. The data-driven rows check the surface's percent text, the
// viewport's accessible description and whether the zoom-in and zoom-out actions are enabled.
// Other rows mark a region with Ctrl+R and two clicks, accept the settings dialog the second click
// opens, and check the stored and outlined pixels; a last test checks that loading a picture
// resets the zoom.
class TestFrmMainZoom : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void keysStepThroughTheLevels_data();
    void keysStepThroughTheLevels();
    void clicksStoreThePixelUnderThem_data();
    void clicksStoreThePixelUnderThem();
    void aNewPictureStartsAtActualSize();

private:
    // Looks the action up by its object name among the window's children.
    QAction *action(const char *name) const
    {
        return m_window->findChild<QAction *>(QLatin1String(name));
    }
    // Reads the Description text the PictureViewport gives to accessibility tools, which the tests
    // expect to be "Zoom " followed by the percent text.
    QString zoomDescription() const
    {
        return QAccessible::queryAccessibleInterface(m_window->findChild<PictureViewport *>())
            ->text(QAccessible::Description);
    }
    void loadPicture();
    // Keys as the user types them, to the window (typeKeys()).
    void type(const QStringList &keys);

    // The temporary directory that holds plan.png; it lives as long as the test object, so
    // repeated loads rewrite the same file.
    QTemporaryDir m_dir;
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeSystemServices> m_services;
    // Declared after the globals and services it is built from, so it is destroyed before them.
    std::unique_ptr<frmMain> m_window;
};

void TestFrmMainZoom::init()
{
    m_globals = std::make_unique<modGlobals>();
    m_services = std::make_unique<FakeSystemServices>();
    // The window is given the globals and the fake services by reference, so both must outlive it.
    m_window = std::make_unique<frmMain>(*m_globals, *m_services);
    m_window->show();
    // Shortcuts typed later reach the window only once it is active.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestFrmMainZoom::cleanup()
{
    // The window goes first because it refers to the globals and services, which the next init
    // replaces.
    m_window.reset();
}

void TestFrmMainZoom::loadPicture()
{
    const QString path = m_dir.filePath(QStringLiteral("plan.png"));
    // The 400 by 300 size is what the later checks rely on, for example 800 by 600 at 200%.
    QVERIFY(PictureFiles::writePicture(path, PictureFiles::gradient(400, 300)));
    // Queues the answer the fake services give when Ctrl+L asks for a file.
    m_services->fileAnswers << ChosenFile{path, QStringLiteral("plan.png")};
    type({"Ctrl+L"});
    QCOMPARE(m_window->surface()->picture().size(), QSize(400, 300));
}

void TestFrmMainZoom::type(const QStringList &keys)
{
    typeKeys(m_window.get(), keys);
}

void TestFrmMainZoom::keysStepThroughTheLevels_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<bool>("canZoomIn");
    QTest::addColumn<bool>("canZoomOut");

    // Each row starts at 100%: one step in gives 150% and two give 200%, while one step out gives
    // 66.67%.
    QTest::newRow("Ctrl+= zooms in a level") << QStringList{"Ctrl+="} << "150%" << true << true;
    QTest::newRow("so does Ctrl++") << QStringList{"Ctrl++", "Ctrl++"} << "200%" << true << true;
    QTest::newRow("Ctrl+- zooms out a level") << QStringList{"Ctrl+-"} << "66.67%" << true << true;
    QTest::newRow("in and out again")
        << QStringList{"Ctrl+=", "Ctrl+=", "Ctrl+-"} << "150%" << true << true;
    QTest::newRow("Ctrl+0 goes back to actual size")
        << QStringList{"Ctrl+=", "Ctrl+=", "Ctrl+=", "Ctrl+0"} << "100%" << true << true;
    // In the rows that reach a limit, the action for that direction is disabled and the other
    // stays enabled.
    QTest::newRow("up to 3200 % and no further")
        << QStringList(11, QStringLiteral("Ctrl+=")) << "3200%" << false << true;
    QTest::newRow("down to 6.25 % and no further")
        << QStringList(9, QStringLiteral("Ctrl+-")) << "6.25%" << true << false;
    QTest::newRow("the levels below 100 %")
        << QStringList{"Ctrl+-", "Ctrl+-", "Ctrl+-", "Ctrl+-", "Ctrl+-"} << "16.67%" << true
        << true;
    QTest::newRow("the levels above 100 %")
        << QStringList{"Ctrl+=", "Ctrl+=", "Ctrl+=", "Ctrl+=", "Ctrl+=", "Ctrl+="} << "800%" << true
        << true;
}

void TestFrmMainZoom::keysStepThroughTheLevels()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, zoom);
    QFETCH(bool, canZoomIn);
    QFETCH(bool, canZoomOut);

    loadPicture();
    // Loading the picture always leaves the zoom at 100%, so each row's keys count from there.
    QCOMPARE(zoomDescription(), QString("Zoom 100%"));
    type(keys);
    QCOMPARE(m_window->surface()->zoom().percentText(), zoom);
    QCOMPARE(zoomDescription(), "Zoom " + zoom);
    QCOMPARE(action("mnuZoomIn")->isEnabled(), canZoomIn);
    QCOMPARE(action("mnuZoomOut")->isEnabled(), canZoomOut);
}

void TestFrmMainZoom::clicksStoreThePixelUnderThem_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QPoint>("firstClick"); // in the surface's logical pixels
    QTest::addColumn<QPoint>("secondClick");
    // A QRect built from two corner points has inclusive right() and bottom(), which are the
    // picture pixels the readout prints.
    QTest::addColumn<QRect>("region");

    // At one device pixel per logical pixel a click at logical position p is on device pixel
    // p, which shows the picture pixel under its centre p + 0.5, the earlier one on an edge.
    QTest::newRow("actual size") << QStringList() << QPoint(41, 22) << QPoint(302, 217)
                                 << QRect(QPoint(41, 22), QPoint(302, 217));
    // 41.5 / 4 = 10.4, 22.5 / 4 = 5.6; 402.5 / 4 = 100.6, 317.5 / 4 = 79.4.
    QTest::newRow("400 %") << QStringList(4, QStringLiteral("Ctrl+=")) << QPoint(41, 22)
                           << QPoint(402, 317) << QRect(QPoint(10, 5), QPoint(100, 79));
    // 20.5 / 1.5 = 13.7, 50.5 / 1.5 = 33.7; 100.5 / 1.5 = 67 and 250.5 / 1.5 = 167 are the
    // edges after pixels 66 and 166.
    QTest::newRow("150 %: a click on the edge of two pixels")
        << QStringList{"Ctrl+="} << QPoint(20, 50) << QPoint(100, 250)
        << QRect(QPoint(13, 33), QPoint(66, 166));
    // 30.5 * 2 = 61 and 20.5 * 2 = 41 are edges; 150.5 * 2 = 301, 140.5 * 2 = 281 too.
    QTest::newRow("50 %") << QStringList{"Ctrl+-", "Ctrl+-"} << QPoint(30, 20) << QPoint(150, 140)
                          << QRect(QPoint(60, 40), QPoint(300, 280));
}

void TestFrmMainZoom::clicksStoreThePixelUnderThem()
{
    QFETCH(QStringList, keys);
    QFETCH(QPoint, firstClick);
    QFETCH(QPoint, secondClick);
    QFETCH(QRect, region);

    loadPicture();
    type(keys);
    // The clicks are on the part of the picture in sight.
    m_window->findChild<PictureViewport *>()->ensureVisible(QRect(0, 0, 1, 1));
    PictureSurface *surface = m_window->surface();
    // Label1 is the readout that names the region's corners.
    QLabel *readout = m_window->findChild<QLabel *>(QStringLiteral("Label1"));
    // The first click and the move then set the band, before any button is pressed a second time.
    type({"Ctrl+R"});
    QTest::mouseClick(surface, Qt::LeftButton, {}, firstClick);
    // A move with no button held stretches the band to the second point.
    QTest::mouseMove(surface, secondClick);
    QCOMPARE(readout->text(), QStringLiteral("(%1,%2) - (%3,%4)")
                                  .arg(region.left())
                                  .arg(region.top())
                                  .arg(region.right())
                                  .arg(region.bottom()));
    QCOMPARE(surface->band(), region);
    // The callback must be set up before the second click, because that click opens frmSettings
    // modally and blocks until the dialog is closed.
    whenModal<frmSettings>([](frmSettings *settings) {
        QVERIFY(settings);
        settings->findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText("a.htm");
        settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    QTest::mouseClick(surface, Qt::LeftButton, {}, secondClick);

    // The region is stored under 1 in the globals, with the same picture-pixel corners as the
    // band.
    QCOMPARE(m_globals->Regions.corners(1), region);
    // The outline is drawn on the pixels the region holds, whatever the zoom.
    QCOMPARE(surface->outlines().value(0), region);
}

void TestFrmMainZoom::aNewPictureStartsAtActualSize()
{
    loadPicture();
    type({"Ctrl+=", "Ctrl+="});
    // Two steps in give 200%, so the surface widget doubles from 400 by 300 to 800 by 600.
    QCOMPARE(m_window->surface()->size(), QSize(800, 600));
    // Loading the same file again must bring back both the actual-size zoom and the picture-sized
    // surface.
    loadPicture();
    QCOMPARE(m_window->surface()->zoom(), Zoom::actualSize());
    QCOMPARE(m_window->surface()->size(), QSize(400, 300));
    QCOMPARE(zoomDescription(), QString("Zoom 100%"));
}

// Creates the application and runs each private slot, with init before it and cleanup after it.
QTEST_MAIN(TestFrmMainZoom)
#include "tst_frmmain_zoom.moc"
