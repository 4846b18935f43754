// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaintRecorder.h"
#include "dialogs/HelpWindow.h"
#include "editor/InstructionMarquee.h"
#include "editor/PictureLoadRunner.h"
#include "editor/PictureReadControl.h"
#include "editor/PictureSurface.h"
#include "editor/PictureViewport.h"
#include "editor/frmMain.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/AccessKeys.h"
#include "support/NonRegularFiles.h"
#include "support/PictureFiles.h"
#include "support/WhenModal.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUndoStack>
#include <QUrl>
#include <QWheelEvent>

#include <atomic>
#include <functional>
#include <memory>

// Drives the main window end to end against FakeSystemServices. Its queues answer file dialogs,
// prompts, questions and memory checks, and its lists record errors, opened files and recent maps.
// init builds fresh globals, services and a fresh window for each test.
class TestFrmMain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void menus_data();
    void menus();
    void everyMenuItemHasItsOwnAccessKey_data();
    void everyMenuItemHasItsOwnAccessKey();
    void startsMaximised();
    void layoutFollowsTheWindow_data();
    void layoutFollowsTheWindow();
    void scrollRangeReachesTheLastPixel_data();
    void scrollRangeReachesTheLastPixel();
    void wheelScrollsThePicture();
    void enlargeTakesTheStripOnce();
    void helpOpensTheFileBesideTheProgram();
    void helpWithoutAViewerShowsTheFile_data();
    void helpWithoutAViewerShowsTheFile();
    void exitClosesEveryWindow();
    void loadStartsANewMap();
    void openDialogStartsWhereThePicturesAre();
    void filesFromOutsideOpenAsLoaded();
    void failedLoadChangesNothing_data();
    void failedLoadChangesNothing();
    void memoryIsCheckedBeforeLoading_data();
    void memoryIsCheckedBeforeLoading();
    void decodeRunsBehindAProgressBar_data();
    void decodeRunsBehindAProgressBar();
    void rowsShowWhileThePictureDecodes_data();
    void rowsShowWhileThePictureDecodes();
    void clickGivesThePixelUnderTheCursor();
    void positionBetweenDevicePixelsFloorsToItsPixel();
    void pictureReadsThePlatformsPointerReports();
    void getHtmlWithoutRegionsDoesNothing();
    void fillRegionsIsRememberedBetweenRuns();
    void regionUnderThePointerShowsItsLinkUnlessMarking();
    void theHundredAndFirstRegionIsRefusedAloud();
    void closedDialogsGiveTheKeysBack_data();
    void closedDialogsGiveTheKeysBack();
    void addedDialogsTakeEnterAndEsc_data();
    void addedDialogsTakeEnterAndEsc();
    void addedDialogsGiveEveryControlAnAccessKey_data();
    void addedDialogsGiveEveryControlAnAccessKey();

private:
    QString writePicture(const QString &name, QSize size);
    void loadPicture(const QString &path);
    void selectOneRegion();
    void openAddedDialog(const QString &dialog);
    // The readout is found by its object name, Label1.
    QLabel *readout() const { return m_window->findChild<QLabel *>(QStringLiteral("Label1")); }
    // Maps a widget's top-left corner into the central widget's coordinates, so the viewport,
    // readout and strip, which may sit at different depths, can be compared in one space.
    QRect geometryIn(const QWidget *widget) const
    {
        return QRect(widget->mapTo(m_window->centralWidget(), QPoint(0, 0)), widget->size());
    }

    // One folder serves every test of the run and is also the fake services' folder, where the
    // help tests put Read_Me.TXT. Files written there outlive a test unless they are removed, as
    // helpWithoutAViewerShowsTheFile does with a scope guard.
    QTemporaryDir m_dir;
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeSystemServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

void TestFrmMain::init()
{
    // The window keeps references to the globals and the services, so both are built before it.
    m_globals = std::make_unique<modGlobals>();
    m_services = std::make_unique<FakeSystemServices>();
    m_services->folder = m_dir.path();
    m_window = std::make_unique<frmMain>(*m_globals, *m_services);
}

void TestFrmMain::cleanup()
{
    // Destroys the window while the globals and services it refers to still exist; the next init
    // replaces those.
    m_window.reset();
}

// Writes a gradient picture of the given size into the shared folder and returns its path. A
// failed write stops the whole run with qFatal, rather than failing one test.
QString TestFrmMain::writePicture(const QString &name, QSize size)
{
    const QString path = m_dir.filePath(name);
    if (!PictureFiles::writePicture(path, PictureFiles::gradient(size.width(), size.height())))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The file dialog's answer is queued before Load is triggered, because the fake dialog is asked
// during the trigger. The queued entry carries the path and the file name, which the window then
// reports as fileTitle.
void TestFrmMain::loadPicture(const QString &path)
{
    m_services->fileAnswers << ChosenFile{path, QFileInfo(path).fileName()};
    m_window->findChild<QAction *>(QStringLiteral("mnuNewImageMap"))->trigger();
}

// Region 1 at 1,1 20,20 with a link and a target, selected, on a picture 60 by 40.
void TestFrmMain::selectOneRegion()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    loadPicture(writePicture(QStringLiteral("plan.png"), QSize(60, 40)));
    // The corners are written straight into the region table, the first Y as an int16 cell and the
    // others as single cells. recordMarkedRegion then registers the region under the count just
    // raised from 0 to 1, as if it had been marked, and selectRegion selects it.
    m_globals->Regions(1, RegionTable::X1) = RegionCell::fromSingle(1);
    m_globals->Regions(1, RegionTable::Y1) = RegionCell::fromInt16(1);
    m_globals->Regions(1, RegionTable::X2) = RegionCell::fromSingle(20);
    m_globals->Regions(1, RegionTable::Y2) = RegionCell::fromSingle(20);
    m_globals->Regions(1, RegionTable::Url) = RegionCell::fromText(QStringLiteral("a.htm"));
    m_globals->Regions(1, RegionTable::TargetFrame) = RegionCell::fromText(QStringLiteral("_top"));
    m_window->document().recordMarkedRegion(++m_globals->RegionCount);
    m_window->document().selectRegion(1);
}

// Region Properties ("properties") or Rescaled Copy ("rescale"), for a map named "m".
void TestFrmMain::openAddedDialog(const QString &dialog)
{
    // The queued prompt answer supplies the map name "m" if one is asked for. A dialog name other
    // than "properties" or "mapProperties" opens Rescaled Copy.
    m_services->promptAnswers << QStringLiteral("m");
    if (dialog == QLatin1String("properties"))
        m_window->editCommands().editRegionProperties();
    else if (dialog == QLatin1String("mapProperties"))
        m_window->editCommands().editMapProperties();
    else
        m_window->exports().rescaledCopy();
}

// Items are object names and captions in menu order. Separators carry names ending in "Line" and
// empty captions.
void TestFrmMain::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("captions");

    QTest::newRow("File")
        << "mnuFile"
        << "File" << QStringList{"mnuNewImageMap",      "mnuOpenMap",        "mnuSaveMap",
                                 "mnuSaveMapAs",        "mnuRecentMapsItem", "mnuExportItem",
                                 "mnuPreviewInBrowser", "mnuLine",           "mnuExit"}
        << QStringList{"Load (Carica immagine)",
                       "Open Map\u2026",
                       "Save Map",
                       "Save Map As\u2026",
                       "Recent Maps",
                       "&Export",
                       "Preview in &Browser",
                       "",
                       "Exit   (Fine)"};
    QTest::newRow("View") << "mnuView"
                          << "&View"
                          << QStringList{"mnuRegionList", "mnuFillRegions", "mnuViewLine",
                                         "mnuZoomIn",     "mnuZoomOut",     "mnuActualSize",
                                         "mnuFitToWindow"}
                          << QStringList{"Region List",   "Fill Regions", "",
                                         "Zoom &In",      "Zoom &Out",    "&Actual Size",
                                         "&Fit to Window"};
    QTest::newRow("Tools") << "mnuTools"
                           << "Comandi-Tools"
                           << QStringList{"mnuNewRegion",  "mnuGetHTML",   "mnuAllarga_schermo",
                                          "mnuToolsLine",  "mnuNewCircle", "mnuNewPolygon",
                                          "mnuTraceRegion"}
                           << QStringList{"New Region        (Inserisce nuova area)",
                                          "Get HTML code (Vedo sorgente .HTML)",
                                          "Allarga schermo",
                                          "",
                                          "New Circle",
                                          "New Polygon",
                                          "Trace Region"};
}

void TestFrmMain::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    QFETCH(QStringList, captions);

    const auto *found = m_window->findChild<QMenu *>(menu);
    QVERIFY(found);
    // Both sides go through AccessKeys::shown, so only the visible text is compared and access-key
    // markers do not affect the result.
    QCOMPARE(AccessKeys::shown(found->title()), AccessKeys::shown(title));
    const QList<QAction *> actions = found->actions();
    QCOMPARE(actions.size(), items.size());
    for (int i = 0; i < actions.size(); ++i) {
        QCOMPARE(actions[i]->objectName(), items[i]);
        QCOMPARE(AccessKeys::shown(actions[i]->text()), AccessKeys::shown(captions[i]));
        // An item is a separator exactly when its object name ends in "Line".
        QCOMPARE(actions[i]->isSeparator(), items[i].endsWith(QLatin1String("Line")));
    }

    // The menu bar: File, the added Edit and View, Tools, then Help as an entry of its own.
    QStringList bar;
    for (const QAction *action : m_window->menuBar()->actions())
        bar << AccessKeys::shown(action->text());
    QCOMPARE(bar, (QStringList{"File", "Edit", "View", "Comandi-Tools", "Aiuto-Help"}));
    // mnuHelp is the object name that the help tests look up to trigger it.
    QCOMPARE(m_window->menuBar()->actions().last()->objectName(), QString("mnuHelp"));
    QVERIFY(!m_window->menuBar()->actions().last()->menu());
}

void TestFrmMain::everyMenuItemHasItsOwnAccessKey_data()
{
    QTest::addColumn<QString>("menu");         // empty for the menu bar
    QTest::addColumn<QStringList>("captions"); // as shown, separators left out
    // Each submenu has a row of its own, so that none is left unwalked.
    QTest::addColumn<QStringList>("submenus");

    // For the bar, the captions are the menu titles and the submenus are the four menus; Help has
    // none.
    QTest::newRow("menu bar") << ""
                              << QStringList{"File", "Edit", "View", "Comandi-Tools", "Aiuto-Help"}
                              << QStringList{"mnuFile", "mnuEdit", "mnuView", "mnuTools"};
    QTest::newRow("File") << "mnuFile"
                          << QStringList{"Load (Carica immagine)", "Open Map\u2026", "Save Map",
                                         "Save Map As\u2026",      "Recent Maps",    "Export",
                                         "Preview in Browser",     "Exit   (Fine)"}
                          << QStringList{"mnuRecentMaps", "mnuExport"};
    // The four recent paths are numbered 1 to 4 and show only the file name. An ampersand in a
    // name, doubled as in "R&&D.html" or alone as in "&.htm", shows exactly as it is in the file
    // name and is not taken as the access key.
    QTest::newRow("Recent Maps, names with an ampersand")
        << "mnuRecentMaps"
        << QStringList{"1 Tom & Jerry.html", "2 plan.htm", "3 R&&D.html", "4 &.htm"}
        << QStringList{};
    QTest::newRow("Export") << "mnuExport"
                            << QStringList{"Copy HTML5 Snippet", "Save HTML5 Snippet\u2026",
                                           "Save SVG Map\u2026", "Rescaled Copy\u2026"}
                            << QStringList{};
    QTest::newRow("Arrange") << "mnuArrange"
                             << QStringList{"Align Left",
                                            "Align Centre",
                                            "Align Right",
                                            "Align Top",
                                            "Align Middle",
                                            "Align Bottom",
                                            "Distribute Horizontally",
                                            "Distribute Vertically",
                                            "Same Width",
                                            "Same Height",
                                            "Same Size"}
                             << QStringList{};
    // With a picture loaded, Undo names the Load step; Arrange is Edit's one submenu.
    QTest::newRow("Edit, with a step to undo") << "mnuEdit"
                                               << QStringList{"Undo Load",
                                                              "Redo",
                                                              "Cut Regions",
                                                              "Copy Regions",
                                                              "Paste Map",
                                                              "Duplicate Regions",
                                                              "Select All Regions",
                                                              "Region Properties\u2026",
                                                              "Map Properties\u2026",
                                                              "Delete Region",
                                                              "Move Region Up",
                                                              "Move Region Down",
                                                              "Select Next Region",
                                                              "Select Previous Region",
                                                              "Arrange",
                                                              "Cancel Marking",
                                                              "Check Map"}
                                               << QStringList{"mnuArrange"};
    QTest::newRow("View") << "mnuView"
                          << QStringList{"Region List", "Fill Regions", "Zoom In",
                                         "Zoom Out",    "Actual Size",  "Fit to Window"}
                          << QStringList{};
    QTest::newRow("Comandi-Tools") << "mnuTools"
                                   << QStringList{"New Region        (Inserisce nuova area)",
                                                  "Get HTML code (Vedo sorgente .HTML)",
                                                  "Allarga schermo",
                                                  "New Circle",
                                                  "New Polygon",
                                                  "Trace Region"}
                                   << QStringList{};
}

// Alt and a letter opens each menu of the bar, and a letter picks an item of an open menu, so
// every entry needs a letter of its own; the captions show as before, only underlined.
void TestFrmMain::everyMenuItemHasItsOwnAccessKey()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, submenus);

    // Set before the window fills Recent Maps, which it does on aboutToShow, so the menu lists
    // these four paths.
    m_services->recent =
        QStringList{"/maps/Tom & Jerry.html", "/maps/plan.htm", "/maps/R&&D.html", "/maps/&.htm"};
    // Loading a picture gives Undo the Load step that the Edit row expects.
    loadPicture(writePicture(QStringLiteral("plan.png"), QSize(40, 30)));
    QList<QAction *> items = m_window->menuBar()->actions();
    if (!menu.isEmpty()) {
        auto *found = m_window->findChild<QMenu *>(menu);
        QVERIFY(found);
        // Recent Maps lists the maps when it opens.
        Q_EMIT found->aboutToShow();
        // Emitting aboutToShow by hand fills the menu without opening it on screen.
        items = found->actions();
    }

    QStringList shown;
    QStringList opened;
    QList<QKeySequence> keys;
    // Each item that is not a separator needs exactly one access-key mark and a non-empty Alt
    // mnemonic that no earlier item of the same menu uses. Keys are collected per menu, so two
    // menus may share a letter.
    for (const QAction *item : std::as_const(items)) {
        if (item->isSeparator())
            continue;
        if (item->menu())
            opened << item->menu()->objectName();
        const QString caption = item->text();
        shown << AccessKeys::shown(caption);
        QVERIFY2(AccessKeys::marks(caption) == 1, qPrintable(caption));
        const QKeySequence key = QKeySequence::mnemonic(caption);
        QVERIFY2(!key.isEmpty(), qPrintable(caption));
        QVERIFY2(!keys.contains(key), qPrintable(caption + QLatin1String(" shares its key")));
        keys << key;
    }
    // shown is compared in order, so a missing, extra or moved item fails here.
    QCOMPARE(shown, captions);
    QCOMPARE(opened, submenus);
}

// The window opens maximised, with the expected title and the object name frmMain.
void TestFrmMain::startsMaximised()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->isMaximized());
    QCOMPARE(m_window->windowTitle(), QString("Velmora by Tarquen"));
    QCOMPARE(m_window->objectName(), QString("frmMain"));
}

void TestFrmMain::layoutFollowsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("large") << QSize(1200, 900);
    QTest::newRow("designed") << QSize(792, 570);
    QTest::newRow("smaller than designed") << QSize(300, 200);
    QTest::newRow("tiny") << QSize(60, 60);
}

// The maximised state is left first, so that the resize is applied; QTRY waits until the window
// system has applied the size.
void TestFrmMain::layoutFollowsTheWindow()
{
    QFETCH(QSize, size);
    m_window->setWindowState(Qt::WindowNoState);
    m_window->show();
    m_window->resize(size);
    QTRY_COMPARE(m_window->size(), size);

    const QRect interior = m_window->centralWidget()->rect();
    const QRect viewport = geometryIn(m_window->viewport());
    const QRect label = geometryIn(readout());
    const QRect strip = geometryIn(m_window->marquee());

    // The readout must lie inside the interior and keep a height of its own at every size, even 60
    // by 60.
    QVERIFY(interior.contains(label));
    QVERIFY(label.height() > 0);
    // A tiny window may leave the viewport empty. Otherwise the viewport lies inside the interior
    // and overlaps neither the readout nor the strip.
    QVERIFY(interior.contains(viewport) || viewport.isEmpty());
    // A zero-height viewport (a tiny window) takes no room at all.
    QVERIFY(viewport.isEmpty() || !viewport.intersects(label));
    QVERIFY(viewport.isEmpty() || !viewport.intersects(strip));
    // The viewport takes all the room between the strip and the readout, less the margins.
    if (interior.height() > 100) {
        QCOMPARE(viewport.top(), 32);
        QCOMPARE(viewport.width(), interior.width() - 16);
        QVERIFY(label.top() - viewport.bottom() <= 10);
    }
}

void TestFrmMain::scrollRangeReachesTheLastPixel_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");

    // The viewport of a 1000 x 800 window is about 984 x 740.
    QTest::newRow("smaller than the viewport") << QSize(300, 200) << false << false;
    QTest::newRow("wider") << QSize(1500, 100) << true << false;
    QTest::newRow("taller") << QSize(100, 2000) << false << true;
    QTest::newRow("both") << QSize(3000, 2000) << true << true;
    // 735 rows fit the roughly 740 in view, but the horizontal bar needed for 1500 columns takes
    // height, so the vertical bar is needed as well.
    QTest::newRow("a bar that makes the other needed") << QSize(1500, 735) << true << true;
    // 32767 by 1 is the widest picture among the cases and needs only the horizontal bar.
    QTest::newRow("widest") << QSize(32767, 1) << true << false;
}

void TestFrmMain::scrollRangeReachesTheLastPixel()
{
    QFETCH(QSize, picture);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);

    // A fixed 1000 by 800 window, out of the maximised state, gives the viewport size that the
    // data rows were chosen for.
    m_window->setWindowState(Qt::WindowNoState);
    m_window->show();
    m_window->resize(1000, 800);
    QTRY_COMPARE(m_window->size(), QSize(1000, 800));
    loadPicture(writePicture(QStringLiteral("p.png"), picture));

    PictureViewport *viewport = m_window->viewport();
    QScrollBar *hsb = viewport->findChild<QScrollBar *>(QStringLiteral("hsb1"));
    QScrollBar *vsb = viewport->findChild<QScrollBar *>(QStringLiteral("vsb1"));
    QCOMPARE(hsb->isVisible(), horizontal);
    QCOMPARE(vsb->isVisible(), vertical);
    const QSize visible = viewport->visibleSize();
    // The range covers exactly the hidden part. For a 1500-wide picture in a view about 984 wide
    // the maximum is about 516; without a bar it is 0.
    QCOMPARE(hsb->maximum(), horizontal ? picture.width() - visible.width() : 0);
    QCOMPARE(vsb->maximum(), vertical ? picture.height() - visible.height() : 0);
    // One arrow step moves 5 pixels.
    QCOMPARE(hsb->singleStep(), 5);
    QCOMPARE(vsb->singleStep(), 5);
    // The page step sizes the handle: it is what is in view.
    QCOMPARE(hsb->pageStep(), visible.width());
    QCOMPARE(vsb->pageStep(), visible.height());

    // At the far end the picture's last pixel column and row are in view.
    hsb->setValue(hsb->maximum());
    vsb->setValue(vsb->maximum());
    // At the maximum, the last pixel maps inside the visible area at x = min(width, visible) − 1.
    // For a 300-wide picture that is 299; for a wider one it is the visible width less one.
    const QPoint lastPixel(picture.width() - 1, picture.height() - 1);
    const QPoint inViewport = m_window->surface()->mapTo(viewport, lastPixel);
    QVERIFY(QRect(QPoint(0, 0), visible).contains(inViewport));
    QCOMPARE(inViewport.x(), std::min(picture.width(), visible.width()) - 1);
}

void TestFrmMain::wheelScrollsThePicture()
{
    m_window->show();
    loadPicture(writePicture(QStringLiteral("big.png"), QSize(3000, 2000)));
    PictureViewport *viewport = m_window->viewport();
    // Sends a wheel event straight to the viewport at 50,50 with the given angle. 120 is one
    // notch, and the values below show a negative angle moving the bar forward.
    const auto turn = [viewport](QPoint angle) {
        const QPointF at(50, 50);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    };
    // Three lines of 20 pixels a notch.
    turn(QPoint(0, -120));
    // One notch down moves the vertical bar 60 pixels and leaves the horizontal one alone; one
    // horizontal notch then moves the horizontal bar 60.
    QCOMPARE(viewport->verticalBar()->value(), 60);
    QCOMPARE(viewport->horizontalBar()->value(), 0);
    turn(QPoint(-120, 0));
    QCOMPARE(viewport->horizontalBar()->value(), 60);
    // The surface sits at minus the bar values, so scrolling moves the picture inside the
    // viewport.
    QCOMPARE(m_window->surface()->pos(),
             QPoint(-viewport->horizontalBar()->value(), -viewport->verticalBar()->value()));
}

// Allarga schermo lets the viewport take the strip: its top goes to 0 while its bottom and width
// stay the same. A second trigger changes nothing, and the change survives a resize.
void TestFrmMain::enlargeTakesTheStripOnce()
{
    m_window->setWindowState(Qt::WindowNoState);
    m_window->show();
    m_window->resize(800, 600);
    QTRY_COMPARE(m_window->size(), QSize(800, 600));
    const QRect before = geometryIn(m_window->viewport());
    QAction *enlarge = m_window->findChild<QAction *>(QStringLiteral("mnuAllarga_schermo"));

    enlarge->trigger();
    const QRect once = geometryIn(m_window->viewport());
    QCOMPARE(once.top(), 0);
    QCOMPARE(once.bottom(), before.bottom());
    QCOMPARE(once.width(), before.width());

    enlarge->trigger();
    QCOMPARE(geometryIn(m_window->viewport()), once);

    // It stays enlarged when the window changes size.
    m_window->resize(700, 500);
    QTRY_COMPARE(geometryIn(m_window->viewport()).top(), 0);
}

// Help looks for Read_Me.TXT in the fake services' folder.
void TestFrmMain::helpOpensTheFileBesideTheProgram()
{
    QAction *help = m_window->findChild<QAction *>(QStringLiteral("mnuHelp"));
    help->trigger();
    // Without the file, nothing is handed to the viewer.
    QCOMPARE(m_services->openedTextFiles, QStringList());

    const QString path = m_dir.filePath(QStringLiteral("Read_Me.TXT"));
    QVERIFY(PictureFiles::writeBytes(path, "help\n"));
    help->trigger();
    // The path reaches the viewer with the platform's native separators.
    QCOMPARE(m_services->openedTextFiles, QStringList{QDir::toNativeSeparators(path)});

    // A viewer that fails to start is not the user's problem to hear about.
    m_services->openTextFileResult = false;
    help->trigger();
    QCOMPARE(m_services->errors, QStringList());
}

void TestFrmMain::helpWithoutAViewerShowsTheFile_data()
{
    // When viewer is true the fake viewer opens the file and no window appears. Otherwise the
    // window shows the text, or the reason it could not be read.
    QTest::addColumn<bool>("viewer");
    // What Read_Me.TXT is; empty for none.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind");
    // What the window shows; empty for no window.
    QTest::addColumn<QString>("shown");

    // CR LF line ends come out as LF. The second row is not valid UTF-8, and its expected text
    // shows it read as Latin-1.
    QTest::newRow("UTF-8, CR LF lines")
        << false << QByteArray("F1  Aiuto\r\nCitt\xc3\xa0 \xe2\x80\x94 ok\r\n") << "file"
        << QString::fromUtf8("F1  Aiuto\nCitt\u00e0 \u2014 ok\n");
    QTest::newRow("Latin-1, not valid UTF-8")
        << false << QByteArray("Citt\xe0\n") << "file" << QString::fromUtf8("Citt\u00e0\n");
    QTest::newRow("a viewer opens it") << true << QByteArray("help\n") << "file" << QString();
    // With no file there is neither a window nor an error.
    QTest::newRow("missing") << false << QByteArray() << "none" << QString();
    // A named pipe with no writer must not hold up the read; the window says why it could not be
    // read.
    QTest::newRow("a named pipe nobody writes to")
        << false << QByteArray() << "pipe"
        << "could not be read.\n\nIt is a named pipe, not a file.";
    // One byte over HelpWindow::MaxHelpBytes is refused as too large.
    QTest::newRow("larger than 1 MiB")
        << false << QByteArray(HelpWindow::MaxHelpBytes + 1, 'x') << "file"
        << "could not be read.\n\nThe file is too large.";
}

void TestFrmMain::helpWithoutAViewerShowsTheFile()
{
    QFETCH(bool, viewer);
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QFETCH(QString, shown);

    const QString path = m_dir.filePath(QStringLiteral("Read_Me.TXT"));
    // Removed first, because helpOpensTheFileBesideTheProgram leaves the file in the shared
    // folder.
    QFile::remove(path);
    // The folder is every test's: the next finds no help file, as the first did.
    const auto removing = qScopeGuard([path] { QFile::remove(path); });
    if (kind == QLatin1String("file"))
        QVERIFY(PictureFiles::writeBytes(path, content));
    else if (kind == QLatin1String("pipe"))
        QVERIFY(NonRegularFiles::make(NonRegularFiles::Kind::NamedPipe, path));
    // openTextFileResult decides whether the fake viewer succeeds.
    m_services->openTextFileResult = viewer;
    m_window->show();
    QAction *help = m_window->findChild<QAction *>(QStringLiteral("mnuHelp"));
    help->trigger();

    auto *window = m_window->findChild<HelpWindow *>();
    // A help window exists exactly when a text is expected, and no error message is shown in any
    // case.
    QCOMPARE(window != nullptr, !shown.isEmpty());
    QVERIFY(m_services->errors.isEmpty());
    if (!window)
        return;
    QVERIFY(window->isVisible());
    // The help window is not modal, so the editor stays usable beside it.
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QString("Velmora Help"));
    auto *text = window->findChild<QPlainTextEdit *>();
    QVERIFY(text->isReadOnly());
    // Short files are compared whole. For a large file or a failed read only the end must match,
    // since the expected message is preceded by other text.
    if (kind == QLatin1String("file") && content.size() < 100)
        QCOMPARE(text->toPlainText(), shown);
    else
        QVERIFY2(text->toPlainText().endsWith(shown), qPrintable(text->toPlainText()));

    // Asked for again, the same window comes forward; Esc puts it away.
    help->trigger();
    // After the second trigger there is still one help window: the window is reused.
    QCOMPARE(m_window->findChildren<HelpWindow *>().size(), 1);
    // Esc hides the window without destroying it, so the next trigger shows the same object again;
    // the Close button carries an access key.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
    QVERIFY(!window->isVisible());
    help->trigger();
    QVERIFY(window->isVisible());
    auto *close = window->findChild<QPushButton *>(QStringLiteral("cmdClose"));
    QCOMPARE(close->text(), QString("&Close"));
    close->click();
    QVERIFY(!window->isVisible());
}

// Exit hides every top-level window, even one the editor did not create. The widgets still exist,
// so the list holds at least two, and each of them is hidden.
void TestFrmMain::exitClosesEveryWindow()
{
    m_window->show();
    QWidget other;
    other.show();
    m_window->findChild<QAction *>(QStringLiteral("mnuExit"))->trigger();
    QVERIFY(!m_window->isVisible());
    QVERIFY(!other.isVisible());
    QVERIFY(QApplication::topLevelWidgets().size() >= 2);
    for (const QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(!window->isVisible());
}

void TestFrmMain::loadStartsANewMap()
{
    // Old state, three regions with a link, that Load must clear.
    m_globals->RegionCount = 3;
    m_globals->Regions(1, RegionTable::Url) = RegionCell::fromText("old.htm");
    m_window->show();
    const QString path = writePicture(QStringLiteral("new picture.png"), QSize(120, 80));
    loadPicture(path);

    // The first open dialog starts in the pictures folder reported by the fake services.
    QCOMPARE(m_services->openDialogFolders, QStringList{"/home/ann/Pictures"});
    QCOMPARE(m_globals->RegionCount, 0);
    QVERIFY(m_globals->Regions(1, RegionTable::Url).isEmpty());
    QCOMPARE(m_globals->ImagePath, path);
    QCOMPARE(m_window->fileTitle(), QString("new picture.png"));
    QVERIFY(m_window->surface()->isVisible());
    QCOMPARE(m_window->surface()->size(), QSize(120, 80));
    // The gradient's pixel (100,70) has red 100, green 70 and blue 0x80, so this checks that the
    // surface shows the picture's own pixels, unscaled.
    QCOMPARE(m_window->surface()->grab().toImage().pixelColor(100, 70), QColor(100, 70, 0x80));
    QCOMPARE(m_services->errors, QStringList());
}

// Not in the program's folder, which once installed is a read-only system folder: in the folder
// of the last picture opened, remembered from one session to the next, else in the pictures
// folder.
void TestFrmMain::openDialogStartsWhereThePicturesAre()
{
    const QString first = writePicture(QStringLiteral("first.png"), QSize(20, 10));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("more")));
    const QString second = writePicture(QStringLiteral("more/second.png"), QSize(20, 10));
    // The remembered folder does not exist, so the first dialog falls back to the pictures folder.
    m_services->remembered = m_dir.filePath(QStringLiteral("gone"));

    loadPicture(first);
    // Each load remembers the loaded picture's folder: first the shared folder, then its subfolder
    // "more".
    QCOMPARE(m_services->remembered, m_dir.path());
    loadPicture(second);
    QCOMPARE(m_services->remembered, m_dir.filePath(QStringLiteral("more")));
    // A nullopt answer stands for a cancelled dialog, which still opens in the remembered folder.
    m_services->fileAnswers << std::nullopt;
    m_window->loadPicture();
    QCOMPARE(m_services->openDialogFolders,
             (QStringList{"/home/ann/Pictures", m_dir.path(), m_dir.filePath("more")}));
    // A cancelled dialog forgets nothing.
    QCOMPARE(m_services->remembered, m_dir.filePath(QStringLiteral("more")));
}

// A file named on the command line or dropped on the window opens as Load opens it, with the
// same message when it cannot; anything but one local file is not taken.
void TestFrmMain::filesFromOutsideOpenAsLoaded()
{
    m_window->show();
    const QString path = writePicture(QStringLiteral("dropped picture.png"), QSize(30, 20));
    // openFile returns true when the picture opens, and it sets the path and the title as Load
    // does.
    QVERIFY(m_window->files().openFile(path));
    QCOMPARE(m_globals->ImagePath, path);
    QCOMPARE(m_window->fileTitle(), QString("dropped picture.png"));

    // Sends a drag-enter and then a drop carrying the URLs, and returns whether the enter was
    // accepted. The drop is sent even when the enter was refused, so a refused drag must load
    // nothing.
    const auto drop = [this](const QList<QUrl> &urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 60), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(m_window.get(), &enter);
        QDropEvent dropped(QPointF(20, 60), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(m_window.get(), &dropped);
        return enter.isAccepted();
    };
    const QString other = writePicture(QStringLiteral("other.png"), QSize(40, 10));
    // Two files and a remote URL are each refused, and the picture already loaded stays.
    QVERIFY(!drop({QUrl::fromLocalFile(path), QUrl::fromLocalFile(other)}));
    QVERIFY(!drop({QUrl(QStringLiteral("https://example.org/p.png"))}));
    QCOMPARE(m_globals->ImagePath, path);
    QVERIFY(drop({QUrl::fromLocalFile(other)}));
    QCOMPARE(m_globals->ImagePath, other);
    QCOMPARE(m_window->surface()->size(), QSize(40, 10));

    // A missing file fails with one error that names the path, and the picture loaded before it
    // stays.
    QVERIFY(!m_window->files().openFile(m_dir.filePath(QStringLiteral("missing.png"))));
    QCOMPARE(m_services->errors.size(), 1);
    QVERIFY(
        m_services->errors.first().contains(QLatin1String("The picture \"%1\" could not be opened.")
                                                .arg(m_dir.filePath("missing.png"))));
    QCOMPARE(m_globals->ImagePath, other);
}

void TestFrmMain::failedLoadChangesNothing_data()
{
    QTest::addColumn<QString>("file"); // empty: the dialog is cancelled
    QTest::newRow("cancelled dialog") << "";
    QTest::newRow("missing file") << "gone.png";
    QTest::newRow("not a picture") << "words.png";
}

void TestFrmMain::failedLoadChangesNothing()
{
    QFETCH(QString, file);
    m_window->show();
    // A loaded picture with two regions, one of them linked, is the state that a failed load must
    // leave as it was.
    const QString first = writePicture(QStringLiteral("first.png"), QSize(50, 40));
    loadPicture(first);
    m_globals->RegionCount = 2;
    m_globals->Regions(2, RegionTable::Url) = RegionCell::fromText("kept.htm");

    if (file.isEmpty()) {
        // No file answer is queued here, which stands for the cancelled dialog.
        m_window->findChild<QAction *>(QStringLiteral("mnuNewImageMap"))->trigger();
    } else {
        const QString path = m_dir.filePath(file);
        // words.png holds plain text under a picture's name.
        if (file.startsWith(QLatin1String("words")))
            QVERIFY(PictureFiles::writeBytes(path, "not a picture"));
        loadPicture(path);
        // A failed load reports exactly one error, and that error names the path.
        QCOMPARE(m_services->errors.size(), 1);
        QVERIFY2(m_services->errors.first().contains(path), qPrintable(m_services->errors.first()));
    }

    // The region count, the link, the path, the title and the surface size all stay as before.
    QCOMPARE(m_globals->RegionCount, 2);
    QCOMPARE(m_globals->Regions(2, RegionTable::Url).toText(), QString("kept.htm"));
    QCOMPARE(m_globals->ImagePath, first);
    QCOMPARE(m_window->fileTitle(), QString("first.png"));
    QCOMPARE(m_window->surface()->size(), QSize(50, 40));
}

void TestFrmMain::memoryIsCheckedBeforeLoading_data()
{
    QTest::addColumn<QList<qint64>>("free"); // before decoding, then after a failed decode
    QTest::addColumn<bool>("cutShort");      // the second picture fails to decode
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<QString>("error");    // empty: none shown
    QTest::addColumn<bool>("loaded");

    // The second picture is 1000 x 1000 x 4 bytes: 4,000,000 bytes, 3.8 MB.
    const qint64 mb = 1024 * 1024;
    // 4,000,000 bytes at 1,048,576 bytes a MB is about 3.8 MB. With 1 MB free the load is refused
    // without a question.
    QTest::newRow("1 MB free: refused")
        << QList<qint64>{mb} << false << QList<bool>{} << ""
        << "The picture is 1000 x 1000 pixels and needs 3.8 MB of memory; 1.0 MB is available."
        << false;
    // 6,666,667 bytes is about 6.4 MB, and 4,000,000 is 0.6 of it, more than half, so the user is
    // asked. Declining keeps the old picture.
    QTest::newRow("0.6 of the free memory, declined")
        << QList<qint64>{6666667} << false << QList<bool>{false}
        << "The picture is 1000 x 1000 pixels and needs 3.8 MB of memory, more than half of the "
           "6.4 MB available. Open it anyway?"
        << "" << false;
    // Accepting the same question loads the picture; only "more than half" is checked in the
    // question's text.
    QTest::newRow("0.6 of the free memory, accepted")
        << QList<qint64>{6666667} << false << QList<bool>{true} << "more than half"
        << "" << true;
    QTest::newRow("plenty free") << QList<qint64>{100 * mb} << false << QList<bool>{} << ""
                                 << "" << true;
    // Two free values are given, one before decoding and one after the truncated file fails. With
    // plenty of memory left, the failure is put down to the file.
    QTest::newRow("damaged file, plenty free")
        << QList<qint64>{100 * mb, 100 * mb} << true << QList<bool>{} << ""
        << "The file may be damaged or cut short." << false;
    // With 1 MB left after the failed decode, the message blames memory instead.
    QTest::newRow("memory ran short during the decode")
        << QList<qint64>{100 * mb, mb} << true << QList<bool>{} << ""
        << "There is not enough memory to open the picture." << false;
}

void TestFrmMain::memoryIsCheckedBeforeLoading()
{
    QFETCH(QList<qint64>, free);
    QFETCH(bool, cutShort);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, question);
    QFETCH(QString, error);
    QFETCH(bool, loaded);

    const QString first = writePicture(QStringLiteral("first.png"), QSize(50, 40));
    loadPicture(first);
    m_globals->RegionCount = 2;
    m_globals->Regions(2, RegionTable::Url) = RegionCell::fromText("kept.htm");

    const QString second = m_dir.filePath(QStringLiteral("second.png"));
    // A truncated PNG of the same size passes the memory check but fails to decode.
    QVERIFY(cutShort ? PictureFiles::writeTruncatedPng(second, 1000, 1000)
                     : PictureFiles::writePicture(second, PictureFiles::gradient(1000, 1000)));
    // Queued in order: the first value is read before decoding, the second only after a failed
    // decode.
    for (const qint64 bytes : free)
        m_services->memoryAnswers << bytes;
    m_services->askAnswers = answers;
    loadPicture(second);

    if (question.isEmpty()) {
        QVERIFY(m_services->questions.isEmpty());
    } else {
        QCOMPARE(m_services->questions.size(), 1);
        QVERIFY2(m_services->questions.first().contains(question),
                 qPrintable(m_services->questions.first()));
    }
    if (error.isEmpty()) {
        QVERIFY2(m_services->errors.isEmpty(), qPrintable(m_services->errors.join('\n')));
    } else {
        QCOMPARE(m_services->errors.size(), 1);
        QVERIFY2(m_services->errors.first().contains(second),
                 qPrintable(m_services->errors.first()));
        QVERIFY2(m_services->errors.first().contains(error),
                 qPrintable(m_services->errors.first()));
    }
    // A loaded picture replaces the first. Every refused or failed case keeps the first picture,
    // its regions and its title.
    if (loaded) {
        QCOMPARE(m_globals->ImagePath, second);
        QCOMPARE(m_window->surface()->size(), QSize(1000, 1000));
        return;
    }
    QCOMPARE(m_globals->RegionCount, 2);
    QCOMPARE(m_globals->Regions(2, RegionTable::Url).toText(), QString("kept.htm"));
    QCOMPARE(m_globals->ImagePath, first);
    QCOMPARE(m_window->fileTitle(), QString("first.png"));
    QCOMPARE(m_window->surface()->size(), QSize(50, 40));
}

void TestFrmMain::decodeRunsBehindAProgressBar_data()
{
    QTest::addColumn<QString>("how");      // Load, opening a map page, or Undo of a Load
    QTest::addColumn<QString>("cancelBy"); // empty: the decode is let finish
    QTest::newRow("load, cancelled") << "load"
                                     << "button";
    QTest::newRow("load, cancelled by Escape") << "load"
                                               << "escape";
    QTest::newRow("load, finished") << "load"
                                    << "";
    QTest::newRow("map page, cancelled") << "page"
                                         << "button";
    QTest::newRow("map page, finished") << "page"
                                        << "";
    QTest::newRow("undo reading the earlier picture again, cancelled") << "undo"
                                                                       << "button";
    QTest::newRow("undo reading the earlier picture again, finished") << "undo"
                                                                      << "";
}

void TestFrmMain::decodeRunsBehindAProgressBar()
{
    QFETCH(QString, how);
    QFETCH(QString, cancelBy);
    // cancel is true for both the button row and the Escape row.
    const bool cancel = !cancelBy.isEmpty();
    const bool undoing = how == QLatin1String("undo");
    const bool page = how == QLatin1String("page");
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QString first = writePicture(QStringLiteral("first.png"), QSize(50, 40));
    const QString second = writePicture(QStringLiteral("second.png"), QSize(70, 20));
    loadPicture(first);
    // In the undo case a second picture is loaded, so Undo reads the first one again, and that
    // read is the one held.
    if (undoing)
        loadPicture(second);
    m_globals->RegionCount = 2;
    m_globals->Regions(2, RegionTable::Url) = RegionCell::fromText("kept.htm");
    // A recent list of one map lets the test see whether opening the page adds to it.
    m_services->recent = QStringList{m_dir.filePath(QStringLiteral("plan.html"))};
    const QString shownBefore = undoing ? second : first;
    const QSize sizeBefore = undoing ? QSize(70, 20) : QSize(50, 40);
    // The caption and the undo depth and index are taken here, to show that a cancel changed none
    // of them.
    const QString caption = m_window->windowTitle();
    const QUndoStack *steps = m_window->document().undoStack();
    const int stepsBefore = steps->count();
    const int indexBefore = steps->index();

    // The decoder waits at its start until the test has seen the bar and chosen.
    auto *runner = m_window->findChild<PictureLoadRunner *>(QStringLiteral("pictureLoadRunner"));
    QVERIFY(runner);
    // The hook blocks on this semaphore until look, queued to the window's thread, releases it, so
    // the hook runs on another thread. held is atomic because it is written there and read by
    // look.
    QSemaphore go;
    std::atomic<PictureReadControl *> held = nullptr;
    // Looks once the decoder has started, from the event loop that waits for it: a map page is
    // read behind a loop of its own first.
    std::function<void()> look;
    // Records the control for a direct cancel, queues look on the window's event loop, then waits.
    runner->setBeforeDecoding([&](PictureReadControl &control) {
        held = &control;
        QMetaObject::invokeMethod(m_window.get(), look, Qt::QueuedConnection);
        go.acquire();
    });
    // Keys go to the active window, as they would to the bar's on a desktop.
    const auto activated = [](QWidget *window) {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    };
    // Seen holds what look found, to be checked after the load returns. A QVERIFY inside look
    // would return before go.release() and leave the decoder waiting.
    struct Seen
    {
        bool shown = false;
        bool windowModal = false;
        QString label;
        QString barName;
        QString cancelCaption;
        bool windowPainted = false;
    } seen;
    look = [&] {
        // reached stays false if the hook never ran within qWaitFor's time; then no direct cancel
        // is tried.
        const bool reached = QTest::qWaitFor([&] { return held.load() != nullptr; });
        auto *progress = m_window->findChild<QProgressDialog *>(QStringLiteral("pictureProgress"));
        if (progress) {
            seen.shown = QTest::qWaitFor([&] { return progress->isVisible(); });
            // The bar must block only its window, and its label names the picture being opened.
            seen.windowModal = progress->windowModality() == Qt::WindowModal;
            seen.label = progress->labelText();
            if (const auto *bar = progress->findChild<QProgressBar *>())
                seen.barName = bar->accessibleName();
            // The window behind the bar still paints.
            PaintRecorder painted(m_window->centralWidget());
            // A small update of the central widget must arrive as a repaint while the decoder is
            // held, which shows that the event loop keeps running under the bar.
            m_window->centralWidget()->update(QRect(0, 0, 10, 10));
            seen.windowPainted =
                QTest::qWaitFor([&] { return !painted.takeRepainted().isEmpty(); });
            auto *button =
                progress->findChild<QPushButton *>(QStringLiteral("pictureProgressCancel"));
            if (button)
                seen.cancelCaption = button->text();
            // A button click cancels directly. Escape needs the bar to be the active window first,
            // since keys go to the active window.
            if (cancelBy == QLatin1String("button") && button)
                button->click();
            else if (cancelBy == QLatin1String("escape") && activated(progress))
                QTest::keyClick(progress, Qt::Key_Escape);
        }
        // Never leaves the decoder waiting, whatever was found.
        if (cancel && !progress && reached)
            held.load()->cancel();
        // Released on every path, so the decoder is never left blocked.
        go.release();
    };
    const QString pagePath = m_dir.filePath(QStringLiteral("second.html"));
    QVERIFY(PictureFiles::writeBytes(pagePath,
                                     "<img src=\"second.png\" usemap=\"#m\"><map name=\"m\">"
                                     "<area shape=\"rect\" coords=\"1,2,30,10\" "
                                     "href=\"a.htm\"></map>"));
    // Undo through mnuUndo, the page through openFile, or a Load; each returns only after the
    // decode has finished or been cancelled.
    if (undoing)
        m_window->findChild<QAction *>(QStringLiteral("mnuUndo"))->trigger();
    else if (page)
        m_window->files().openFile(pagePath);
    else
        loadPicture(second);
    // Clears the hook before the locals it captures go out of scope.
    runner->setBeforeDecoding({});

    QVERIFY(seen.shown);
    QVERIFY(seen.windowModal);
    QCOMPARE(seen.label,
             QString("Opening picture \"%1\"\u2026").arg(undoing ? "first.png" : "second.png"));
    QVERIFY(!seen.barName.isEmpty());
    // The cancel button carries an access key.
    QCOMPARE(seen.cancelCaption, QString("&Cancel"));
    QVERIFY(seen.windowPainted);
    QVERIFY2(m_services->errors.isEmpty(), qPrintable(m_services->errors.join('\n')));
    // The bar is gone once the load returns, whether it was cancelled or not.
    QVERIFY(!m_window->findChild<QProgressDialog *>(QStringLiteral("pictureProgress")));
    // A finished Load adds one step and moves the index up one. A finished Undo adds none and
    // moves the index down one. A cancelled decode leaves both as they were, even for Undo.
    QCOMPARE(steps->count(), stepsBefore + (cancel || undoing ? 0 : 1));
    QCOMPARE(steps->index(), indexBefore + (cancel ? 0 : undoing ? -1 : 1));
    QStringList recent{m_dir.filePath(QStringLiteral("plan.html"))};
    // Only a page opened in full goes to the top of the recent list.
    if (page && !cancel)
        recent.prepend(pagePath);
    QCOMPARE(m_services->recent, recent);
    // A cancel leaves the picture, the regions and the title as before. A finished page brings its
    // single area as region 1, and a finished Load starts with none.
    if (cancel) {
        QCOMPARE(m_globals->ImagePath, shownBefore);
        QCOMPARE(m_window->surface()->size(), sizeBefore);
        QCOMPARE(m_globals->RegionCount, 2);
        QCOMPARE(m_globals->Regions(2, RegionTable::Url).toText(), QString("kept.htm"));
        QCOMPARE(m_window->windowTitle(), caption);
    } else if (undoing) {
        QCOMPARE(m_window->surface()->size(), QSize(50, 40));
        QCOMPARE(m_globals->ImagePath, first);
    } else {
        QCOMPARE(m_window->surface()->size(), QSize(70, 20));
        QCOMPARE(m_globals->ImagePath, second);
        QCOMPARE(m_globals->RegionCount, page ? 1 : 0);
    }
}

void TestFrmMain::rowsShowWhileThePictureDecodes_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("decoded whole") << false;
    QTest::newRow("given up") << true;
}

void TestFrmMain::rowsShowWhileThePictureDecodes()
{
    QFETCH(bool, cancel);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QString first = writePicture(QStringLiteral("first.png"), QSize(50, 40));
    const QString second = writePicture(QStringLiteral("second.png"), QSize(70, 20));
    loadPicture(first);
    // The pixel checks below read grabs of sight(), in its own coordinates.
    QWidget *sight = m_window->viewport()->sight();
    const QColor base = m_window->surface()->palette().color(QPalette::Base);

    // A decoder a third of the way down a plain red picture, held there until the test has
    // looked.
    QImage partial(70, 20, QImage::Format_RGB32);
    partial.fill(Qt::red);
    auto *runner = m_window->findChild<PictureLoadRunner *>(QStringLiteral("pictureLoadRunner"));
    QVERIFY(runner);
    QSemaphore go;
    std::function<void()> look;
    runner->setBeforeDecoding([&](PictureReadControl &control) {
        // The hook hands over a partial picture with 7 rows done, so rows 0 to 6 count as decoded
        // and rows 7 onward as still to come.
        control.setPartialPicture(partial);
        control.setRowsDone(7);
        QMetaObject::invokeMethod(m_window.get(), look, Qt::QueuedConnection);
        go.acquire();
        // The cancel comes after the look, so the preview has been shown before the decode is
        // given up.
        if (cancel)
            control.cancel();
    });
    struct Seen
    {
        bool shown = false;
        QColor lastRowDone;
        QColor firstRowToCome;
        QColor pastThePicture;
        QSize surface;
        QString imagePath;
    } seen;
    look = [&] {
        seen.shown = QTest::qWaitFor([&] {
            const auto *rows = m_window->findChild<QWidget *>(QStringLiteral("picRowsPreview"));
            return rows && rows->isVisible();
        });
        const QImage shot = sight->grab().toImage();
        // At x 60, right of the 50-wide old picture, row 6 is the last decoded row and shows red,
        // and row 7 shows the surface's Base colour. Row 30 lies below the 20-high new picture and
        // shows the background of sight() itself.
        seen.lastRowDone = shot.pixelColor(60, 6);
        seen.firstRowToCome = shot.pixelColor(60, 7);
        // The first picture, beneath, is narrower: what lies right of it is the new one's.
        seen.pastThePicture = shot.pixelColor(60, 30);
        // The size and path read during the decode show the old picture still in place.
        seen.surface = m_window->surface()->size();
        seen.imagePath = m_globals->ImagePath;
        go.release();
    };
    loadPicture(second);
    runner->setBeforeDecoding({});

    QVERIFY(seen.shown);
    QCOMPARE(seen.lastRowDone, QColor(Qt::red));
    QCOMPARE(seen.firstRowToCome, base);
    QCOMPARE(seen.pastThePicture, sight->palette().color(sight->backgroundRole()));
    // The map and the picture beneath stay the old ones until the new one is whole.
    QCOMPARE(seen.surface, QSize(50, 40));
    QCOMPARE(seen.imagePath, first);

    // The preview widget is deleted once the load ends, either way.
    QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("picRowsPreview")));
    QVERIFY2(m_services->errors.isEmpty(), qPrintable(m_services->errors.join('\n')));
    const QImage after = sight->grab().toImage();
    // After a cancel the old gradient is back, so pixel (30,6) has red 30 and green 6. After a
    // finish the new gradient shows at (60,6), beyond the old picture's width.
    if (cancel) {
        QCOMPARE(m_window->surface()->size(), QSize(50, 40));
        QCOMPARE(m_globals->ImagePath, first);
        // The gradient's pixel (x, y) has red x and green y.
        QCOMPARE(after.pixelColor(30, 6).red(), 30);
        QCOMPARE(after.pixelColor(30, 6).green(), 6);
    } else {
        QCOMPARE(m_window->surface()->size(), QSize(70, 20));
        QCOMPARE(m_globals->ImagePath, second);
        QCOMPARE(after.pixelColor(60, 6).red(), 60);
        QCOMPARE(after.pixelColor(60, 6).green(), 6);
    }
}

void TestFrmMain::clickGivesThePixelUnderTheCursor()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // A 3000 by 2500 picture lets both bars scroll; newRegion then puts the window into marking.
    loadPicture(writePicture(QStringLiteral("big.png"), QSize(3000, 2500)));
    m_window->viewport()->horizontalBar()->setValue(100);
    m_window->viewport()->verticalBar()->setValue(50);
    m_window->newRegion();

    // Through the window, as the platform delivers a real click.
    const QPoint inViewport(30, 40);
    const QPoint inWindow = m_window->viewport()->mapTo(m_window.get(), inViewport);
    // The click goes to the window handle at the point mapped from the viewport, so the window's
    // own routing to the surface is tested. With the view scrolled by 100 and 50, viewport point
    // (30,40) is picture pixel (130,90).
    QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {}, inWindow);

    QCOMPARE(m_window->capture().AnchorX().toText(), QString("130"));
    QCOMPARE(int(m_window->capture().AnchorY()), 90);
}

void TestFrmMain::positionBetweenDevicePixelsFloorsToItsPixel()
{
    PictureSurface *surface = m_window->surface();
    loadPicture(writePicture(QStringLiteral("small.png"), QSize(40, 30)));
    QSignalSpy pressed(surface, &PictureSurface::pressed);

    // On a screen scaled by 1.5 or 2 a click lands between logical pixels.
    const QList<QPair<QPointF, QPoint>> cases{{{10.75, 20.5}, {10, 20}},
                                              {{0.25, 0.0}, {0, 0}},
                                              {{39.99, 29.5}, {39, 29}},
                                              {{-0.5, 31.0}, {0, 29}}};
    // Each position is floored and then kept inside the 40 by 30 picture: (10.75,20.5) gives
    // (10,20), (39.99,29.5) gives (39,29), and (−0.5,31) gives (0,29), the first column and the
    // last row.
    for (const auto &[position, pixel] : cases) {
        QMouseEvent press(QEvent::MouseButtonPress, position, surface->mapToGlobal(position),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &press);
        // pressed carries the picture pixel; takeFirst removes it, so each case reads its own.
        QCOMPARE(pressed.takeFirst().at(0).toPoint(), pixel);
    }
}

void TestFrmMain::pictureReadsThePlatformsPointerReports()
{
    // The surface holds the services' own pointerReports object, at the same address.
    QCOMPARE(m_window->surface()->pointerReports(), &m_services->pointerReports());
}

// Off at the first run; as the user left it at the next.
void TestFrmMain::fillRegionsIsRememberedBetweenRuns()
{
    auto *fill = m_window->findChild<QAction *>(QStringLiteral("mnuFillRegions"));
    QVERIFY(fill);
    QVERIFY(fill->isCheckable());
    QVERIFY(!fill->isChecked());
    QVERIFY(!m_window->surface()->fillRegions());

    fill->trigger();
    // The trigger stores the new state in the fake services at once.
    QVERIFY(m_services->fill);
    QVERIFY(m_window->surface()->fillRegions());

    // Each pass rebuilds the window on the same services, as a new run would. The first pass finds
    // Fill Regions on, as it was left, and switches it off; the second finds it off.
    for (const bool on : {true, false}) {
        m_window.reset();
        m_globals = std::make_unique<modGlobals>();
        m_window = std::make_unique<frmMain>(*m_globals, *m_services);
        fill = m_window->findChild<QAction *>(QStringLiteral("mnuFillRegions"));
        QCOMPARE(fill->isChecked(), on);
        QCOMPARE(m_window->surface()->fillRegions(), on);
        fill->trigger();
        QCOMPARE(m_services->fill, !on);
        QCOMPARE(m_window->surface()->fillRegions(), !on);
    }
}

// The region under the pointer has its link as the tooltip while no region is being marked,
// and with Fill Regions it is highlighted; while one is marked, the pointer places corners and
// nothing is highlighted.
void TestFrmMain::regionUnderThePointerShowsItsLinkUnlessMarking()
{
    selectOneRegion();
    PictureSurface *surface = m_window->surface();
    QVERIFY(surface->hoverEnabled());
    // The move to (30,30), outside the 1 to 20 region, comes first, so the move to (10,12) enters
    // the region.
    QTest::mouseMove(surface, QPoint(30, 30));
    QTest::mouseMove(surface, QPoint(10, 12));
    // Without Fill Regions the outlines look as they always have.
    QCOMPARE(surface->hoveredOutline(), -1);
    // A ToolTip help event at the pointer brings up the region's link as the tooltip text.
    QHelpEvent help(QEvent::ToolTip, QPoint(10, 12), surface->mapToGlobal(QPoint(10, 12)));
    QApplication::sendEvent(surface, &help);
    QTRY_COMPARE(QToolTip::text(), QString("a.htm"));
    m_window->findChild<QAction *>(QStringLiteral("mnuFillRegions"))->trigger();
    // Turning Fill Regions on highlights the region already under the pointer at once: 0 is its
    // outline, −1 means none.
    QCOMPARE(surface->hoveredOutline(), 0);
    QTest::mouseMove(surface, QPoint(30, 30));
    QCOMPARE(surface->hoveredOutline(), -1);
    QTest::mouseMove(surface, QPoint(10, 12));
    QCOMPARE(surface->hoveredOutline(), 0);

    // Marking turns hover off and drops the highlight, and moving over the region does not bring
    // the highlight back.
    m_window->newRegion();
    QVERIFY(!surface->hoverEnabled());
    QCOMPARE(surface->hoveredOutline(), -1);
    QTest::mouseMove(surface, QPoint(11, 12));
    QCOMPARE(surface->hoveredOutline(), -1);

    m_window->editCommands().cancelMarkingAction()->trigger();
    QVERIFY(surface->hoverEnabled());
    // The pointer has stayed over the region.
    QCOMPARE(surface->hoveredOutline(), 0);
}

void TestFrmMain::getHtmlWithoutRegionsDoesNothing()
{
    m_window->findChild<QAction *>(QStringLiteral("mnuGetHTML"))->trigger();
    // With no regions there is neither a prompt for the map name nor a beep.
    QVERIFY(m_services->prompts.isEmpty());
    QCOMPARE(m_services->beeps, 0);
}

void TestFrmMain::theHundredAndFirstRegionIsRefusedAloud()
{
    loadPicture(writePicture(QStringLiteral("small.png"), QSize(40, 30)));
    // The count sits at MaxRegions, so the two clicks below would complete one region too many.
    m_globals->RegionCount = RegionTable::MaxRegions;
    m_window->newRegion();
    QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, QPoint(5, 5));

    // The count stays the same. The refusal is a single error mentioning 100 regions, no modal
    // dialog is left open, and the instruction marquee is stopped.
    QCOMPARE(m_globals->RegionCount, RegionTable::MaxRegions);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(m_services->errors.size(), 1);
    QVERIFY2(m_services->errors.first().contains(QLatin1String("100 regions")),
             qPrintable(m_services->errors.first()));
    QVERIFY(!m_window->marquee()->isRunning());
}

void TestFrmMain::closedDialogsGiveTheKeysBack_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("focusOnList");

    QTest::newRow("region settings after marking") << "settings" << false;
    QTest::newRow("Region Properties") << "properties" << false;
    QTest::newRow("Region Properties from the region list") << "properties" << true;
    QTest::newRow("the Get HTML window") << "html" << false;
    QTest::newRow("Rescaled Copy") << "rescale" << false;
    // As the system's messages, prompts and file dialogs are shown over the window.
    QTest::newRow("a message box over the window") << "message" << false;
}

void TestFrmMain::closedDialogsGiveTheKeysBack()
{
    QFETCH(QString, dialog);
    QFETCH(bool, focusOnList);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    loadPicture(writePicture(QStringLiteral("plan.png"), QSize(60, 40)));
    m_globals->Regions(1, RegionTable::X1) = RegionCell::fromSingle(1);
    m_globals->Regions(1, RegionTable::Y1) = RegionCell::fromInt16(1);
    m_globals->Regions(1, RegionTable::X2) = RegionCell::fromSingle(20);
    m_globals->Regions(1, RegionTable::Y2) = RegionCell::fromSingle(20);
    m_globals->Regions(1, RegionTable::Url) = RegionCell::fromText(QStringLiteral("a.htm"));
    m_window->document().recordMarkedRegion(++m_globals->RegionCount);
    m_window->document().selectRegion(1);
    QWidget *before = m_window->surface();
    if (focusOnList) {
        m_window->findChild<QAction *>(QStringLiteral("mnuRegionList"))->trigger();
        before = m_window->findChild<QTableView *>(QStringLiteral("lstRegions"));
        QVERIFY(before);
    }
    before->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), before);

    bool seen = false;
    // The callback records whether a modal dialog arrived and rejects it, so the call below
    // returns.
    whenModal<QDialog>([&seen](QDialog *window) {
        seen = window != nullptr;
        if (window)
            window->reject();
    });
    if (dialog == QLatin1String("settings")) {
        m_window->newRegion();
        // Two clicks in marking mode complete a region from (30,5) to (40,15), outside region 1,
        // after which the region settings open.
        QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, QPoint(30, 5));
        QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, QPoint(40, 15));
    } else if (dialog == QLatin1String("properties")) {
        m_window->editCommands().editRegionProperties();
    } else if (dialog == QLatin1String("html")) {
        m_services->promptAnswers << QStringLiteral("m");
        m_window->getHtml();
    } else if (dialog == QLatin1String("rescale")) {
        m_services->promptAnswers << QStringLiteral("m");
        m_window->exports().rescaledCopy();
    } else {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Velmora"),
                        QStringLiteral("Something worth knowing."), QMessageBox::Ok,
                        m_window.get());
        // exec blocks until the whenModal callback rejects the box.
        box.exec();
    }
    QVERIFY(seen);

    // At once, before the window manager or anything else could hand the keys back.
    QCOMPARE(QApplication::activeWindow(), m_window.get());
    QCOMPARE(QApplication::focusWidget(), before);
    // A key typed now reaches the editor: Ctrl+R starts a region.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(m_window->capture().NewRegionMode());
}

// result holds the QDialog code the dialog finished with; alt is the region's alt text afterwards,
// empty when nothing is kept.
void TestFrmMain::addedDialogsTakeEnterAndEsc_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field"); // where the key is typed, after the text
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("alt"); // of the region, afterwards

    QTest::newRow("Region Properties, Enter keeps what was typed")
        << "properties"
        << "txtAlt"
        << "Hall" << int(Qt::Key_Return) << int(QDialog::Accepted) << "Hall";
    QTest::newRow("Region Properties, keypad Enter keeps what was typed")
        << "properties"
        << "txtAlt"
        << "Hall" << int(Qt::Key_Enter) << int(QDialog::Accepted) << "Hall";
    // Esc must drop the typed "Hall".
    QTest::newRow("Region Properties, Esc keeps nothing")
        << "properties"
        << "txtAlt"
        << "Hall" << int(Qt::Key_Escape) << int(QDialog::Rejected) << "";
    QTest::newRow("Rescaled Copy, Enter closes it")
        << "rescale"
        << "spnWidth"
        << "30" << int(Qt::Key_Return) << int(QDialog::Accepted) << "";
    QTest::newRow("Rescaled Copy, keypad Enter closes it")
        << "rescale"
        << "spnWidth"
        << "30" << int(Qt::Key_Enter) << int(QDialog::Accepted) << "";
    QTest::newRow("Rescaled Copy, Esc closes it")
        << "rescale"
        << "spnWidth"
        << "30" << int(Qt::Key_Escape) << int(QDialog::Rejected) << "";
}

// The dialogs added to the design answer Enter and Esc as the desktop's dialogs do; the
// designed windows keep their own keys (tst_dialogs).
void TestFrmMain::addedDialogsTakeEnterAndEsc()
{
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, result);
    QFETCH(QString, alt);
    selectOneRegion();
    const int steps = m_window->document().undoStack()->count();

    // −2 is not a dialog code and shows that the dialog never finished. The guard's done(−1) sets
    // −1, which also fails the comparison when the key was not taken.
    int closedWith = -2;
    whenModal<QDialog>([&](QDialog *window) {
        QVERIFY(window);
        connect(window, &QDialog::finished, this, [&closedWith](int code) { closedWith = code; });
        // Closed even when the key is not taken, so that the test cannot wait for ever.
        const auto closing = qScopeGuard([window] {
            if (window->isVisible())
                window->done(-1);
        });
        auto *control = window->findChild<QWidget *>(field);
        QVERIFY(control);
        // selectAll is called by name, so the same line works for both the line edit and the spin
        // box, and the typed text replaces what the field held.
        QMetaObject::invokeMethod(control, "selectAll");
        QTest::keyClicks(control, typed);
        // Keypad Enter is sent with the keypad modifier, as a real keypad sends it.
        QTest::keyClick(control, Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    });
    openAddedDialog(dialog);

    QCOMPARE(closedWith, result);
    // Only the alt text can change. Region Properties closed with Enter keeps "Hall", and Rescaled
    // Copy leaves the region as it was. One undo step is added exactly when the alt text changed.
    QCOMPARE(m_window->document().properties(1), (RegionProperties{"a.htm", "_top", alt, ""}));
    QCOMPARE(m_window->document().undoStack()->count(), alt.isEmpty() ? steps : steps + 1);
    // Neither key produces a beep.
    QCOMPARE(m_services->beeps, 0);
}

void TestFrmMain::addedDialogsGiveEveryControlAnAccessKey_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("captions");   // of labels and buttons as shown, sorted
    QTest::addColumn<QStringList>("unlabelled"); // controls reached by Tab alone

    QTest::newRow("Region Properties")
        << "properties"
        << QStringList{"Alt text", "Cancel", "Coordinates", "OK", "Shape", "Target", "Title", "URL"}
        << QStringList{};
    // The unit is chosen beside the width, under the width's label.
    QTest::newRow("Rescaled Copy")
        << "rescale"
        << QStringList{"Close", "Copy to Clipboard", "HTML5 code:", "New size:", "New width:"}
        << QStringList{"cboUnit"};
    QTest::newRow("Map Properties")
        << "mapProperties"
        << QStringList{"Cancel", "Map name", "OK", "Page title", "Picture alt text"}
        << QStringList{};
}

// Alt and a letter reaches every button and every labelled control of the dialog.
void TestFrmMain::addedDialogsGiveEveryControlAnAccessKey()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, unlabelled);
    selectOneRegion();

    QStringList shown;
    QStringList problems;
    whenModal<QDialog>([&](QDialog *window) {
        QVERIFY(window);
        // The dialog is rejected when the callback returns, whatever was found.
        const auto closing = qScopeGuard([window] { window->reject(); });
        QList<QKeySequence> keys;
        QList<const QWidget *> labelled;
        // take records each caption as shown. It adds a problem when the caption lacks exactly one
        // mark or a mnemonic, or when its key is already used in this dialog.
        const auto take = [&](const QString &caption) {
            shown << AccessKeys::shown(caption);
            const QKeySequence key = QKeySequence::mnemonic(caption);
            if (AccessKeys::marks(caption) != 1 || key.isEmpty())
                problems << caption + QLatin1String(" has no single access key");
            else if (keys.contains(key))
                problems << caption + QLatin1String(" shares its key");
            keys << key;
        };
        // Only visible labels with a buddy count, and each buddy is noted as labelled.
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (label->isVisible() && label->buddy()) {
                take(label->text());
                labelled << label->buddy();
            }
        }
        for (const QPushButton *button : window->findChildren<QPushButton *>()) {
            if (button->isVisible())
                take(button->text());
        }
        // Every visible input that no label names, and that is not listed as reached by Tab alone,
        // is reported.
        for (const QWidget *control : window->findChildren<QWidget *>()) {
            const bool input = qobject_cast<const QLineEdit *>(control) ||
                               qobject_cast<const QAbstractSpinBox *>(control) ||
                               qobject_cast<const QComboBox *>(control) ||
                               qobject_cast<const QPlainTextEdit *>(control);
            // A spin box's own line edit is named by Qt, and labelled through its box.
            if (control->objectName().startsWith(QLatin1String("qt_")))
                continue;
            if (input && control->isVisible() && !labelled.contains(control) &&
                !unlabelled.contains(control->objectName()))
                problems << control->objectName() + QLatin1String(" has no label");
        }
    });
    openAddedDialog(dialog);

    QCOMPARE(problems, QStringList());
    // Sorted, so the comparison does not depend on the order in which findChildren returns the
    // widgets.
    shown.sort();
    QCOMPARE(shown, captions);
}

QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
