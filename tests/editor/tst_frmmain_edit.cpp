// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/MapPropertiesDialog.h"
#include "dialogs/RegionPropertiesDialog.h"
#include "dialogs/frmSettings.h"
#include "editor/InstructionMarquee.h"
#include "editor/PictureSurface.h"
#include "editor/PictureViewport.h"
#include "editor/frmMain.h"
#include "model/ImageMapHtml.h"
#include "model/RegionShape.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/AccessKeys.h"
#include "support/KeyTyping.h"
#include "support/MapActions.h"
#include "support/PictureFiles.h"
#include "support/WhenModal.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// One thing the user does while marking a shape in the window.
struct MarkStep
{
    // The kind decides which other field take() reads: at for Click and DoubleClick, key for Key,
    // and item for Item. Fields a kind does not use keep their defaults.
    enum Kind { Click, DoubleClick, Key, Item };
    Kind kind;
    // Position on the picture surface in the surface's own logical pixels. It goes straight into
    // the mouse events, so it is only a picture pixel when the zoom is 100 %. Key and item steps
    // leave it as an empty point.
    QPoint at;
    // Left at Key_unknown by the click helpers, whose brace initialisers stop after at.
    Qt::Key key = Qt::Key_unknown;
    // Object name of a QAction in the window, looked up by action() when the step is taken. It
    // points at a string literal, so the step stays valid for as long as the data table that holds
    // it.
    const char *item = nullptr;
};

// Short builders for the steps, so the rows of a data table fit on a line. Each one fills only the
// fields its kind uses. For example, click(40, 30) is {Click, (40,30), Key_unknown, nullptr}.
MarkStep click(int x, int y)
{
    return {MarkStep::Click, {x, y}};
}
// A step that take() turns into the four-event sequence of the file's doubleClick helper, at one
// point.
MarkStep doubleClickAt(int x, int y)
{
    return {MarkStep::DoubleClick, {x, y}};
}
// Only the key is set. take() types it as the text of a QKeySequence, so Key_Return goes in as
// "Return".
MarkStep key(Qt::Key key)
{
    return {MarkStep::Key, {}, key};
}
// Triggers the named menu command directly, without opening the menu. The name has to match an
// action in the window.
MarkStep item(const char *name)
{
    return {MarkStep::Item, {}, Qt::Key_unknown, name};
}

} // namespace

// Registers the step and a list of steps as metatypes. QTest::addColumn and QFETCH carry column
// values through QVariant, so the data-driven tests need both types.
Q_DECLARE_METATYPE(MarkStep)
Q_DECLARE_METATYPE(QList<MarkStep>)

// The Edit menu on the real window: each command through its menu item or key, with its undo
// and redo, checked against the table and the HTML the user would get.
class TestFrmMainEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and before every data row, so each case starts with new
    // globals, new services and a new window that is shown and active.
    void init();
    // Runs after every test function and data row.
    void cleanup();
    void menuItemsAndKeys_data();
    void menuItemsAndKeys();
    void noTwoCommandsShareAKey();
    void markingIsOneStep();
    void tracedRegionIsOneStep();
    void commandsOnTheSelectedRegion_data();
    void commandsOnTheSelectedRegion();
    void propertiesEditAltAndTitle();
    void propertiesTypeTheCoordinates_data();
    void propertiesTypeTheCoordinates();
    void mapPropertiesAreOneStep();
    void doubleClickOpensTheSelectedRegionsProperties();
    void cancelMarkingDropsTheRegionBeingMarked();
    void keysSelectRegionsInTurnAndShowThem();
    void propertiesNameTheirRegion();
    void fullMapRefusesNewRegionAtOnce();
    void undoingALoadReadsThePictureAgain();
    void mouseMarksCirclesAndPolygons_data();
    void mouseMarksCirclesAndPolygons();
    void delTakesAChosenVertex_data();
    void delTakesAChosenVertex();
    void firstVertexReachFollowsTheZoom_data();
    void firstVertexReachFollowsTheZoom();
    void fullMapRefusesNewShapesAtOnce_data();
    void fullMapRefusesNewShapesAtOnce();

private:
    // Finds an action by object name anywhere among the window's descendants. It returns null for
    // a name the window does not have.
    QAction *action(const char *name) const
    {
        return m_window->findChild<QAction *>(QLatin1String(name));
    }
    // Writes a picture and loads it through the window's Load command, as the user would. Returns
    // the path, or an empty string when the file could not be written.
    QString loadPicture(const QString &name, QSize size);
    // Carries out one MarkStep on the window.
    void take(const MarkStep &step);
    // Marks a rectangle through New Region with two corner clicks, and answers the settings window
    // with the given link.
    void markRegion(QPoint first, QPoint second, const QString &url);
    // Reads the region table back as text, in row order, for comparison with expected lists.
    QStringList coordinates() const;
    // A key as the user types it into the editor, also after a modal window has closed, which
    // on the offscreen platform leaves no window active.
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // After a modal window closes on the offscreen platform, no window is active, and keys
        // reach menu commands only in the active window. The window is therefore activated again
        // and awaited before each key.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window.get(), key, modifiers);
    }

    // One temporary directory for the whole test object, so later loads of the same name write
    // over the earlier file. QTemporaryDir removes the directory and its files when it is
    // destroyed.
    QTemporaryDir m_dir;
    // Holds the region table and RegionCount, which the tests read directly to check what a
    // command stored.
    std::unique_ptr<modGlobals> m_globals;
    // The fake system services. Tests queue file answers on it, and read the beeps and errors it
    // has counted.
    std::unique_ptr<FakeSystemServices> m_services;
    // The editor under test. It is rebuilt for every case.
    std::unique_ptr<frmMain> m_window;
};

// Globals and services are created before the window, because the window's constructor takes both
// of them by reference.
void TestFrmMainEdit::init()
{
    // make_unique replaces the objects left by the previous case, which destroys those objects
    // here rather than in cleanup.
    m_globals = std::make_unique<modGlobals>();
    m_services = std::make_unique<FakeSystemServices>();
    m_window = std::make_unique<frmMain>(*m_globals, *m_services);
    // The window has to be shown before it can become the active window.
    m_window->show();
    // Keys reach the menu commands of the active window only.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Destroys the window first. Globals and services stay alive until the next init replaces them.
void TestFrmMainEdit::cleanup()
{
    m_window.reset();
}

// Writes a gradient of the given size, queues the file as the answer to the next file question,
// then triggers Load.
QString TestFrmMainEdit::loadPicture(const QString &name, QSize size)
{
    // The file goes in the temporary directory under the given name, for example plan.png.
    const QString path = m_dir.filePath(name);
    // If writing fails, nothing is queued and Load is never triggered. The caller then gets an
    // empty path.
    if (!PictureFiles::writePicture(path, PictureFiles::gradient(size.width(), size.height())))
        return {};
    // The ChosenFile holds the path and the name; the name is what the window later reports as its
    // file title.
    m_services->fileAnswers << ChosenFile{path, name};
    // Load's own file question is answered by the fake services from the queue filled just above.
    action("mnuNewImageMap")->trigger();
    return path;
}

// The first click sets one corner and the second click sets the other. Between them, the settings
// window appears and is answered with the link.
void TestFrmMainEdit::markRegion(QPoint first, QPoint second, const QString &url)
{
    // New Region arms the capture, so the next press on the surface is taken as a corner.
    action("mnuNewRegion")->trigger();
    QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, first);
    // The handler is registered before the second click, because that click opens the settings
    // window modally and returns only once the window closes. The handler types the link into
    // txtURL and presses cmdOK, which stores the region.
    whenModal<frmSettings>([url](frmSettings *settings) {
        QVERIFY(settings);
        settings->findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText(url);
        settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    // The region is stored by this click, after the settings window has been answered. For
    // example, corners (10,20) and (110,80) give "10,20,110,80 a.htm".
    QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, second);
}

// Each region as "x1,y1,x2,y2 url", in order.
QStringList TestFrmMainEdit::coordinates() const
{
    // For example, a table holding one rectangle gives {"10,20,110,80 a.htm"}, and an empty table
    // gives an empty list.
    QStringList regions;
    const RegionTable &t = m_globals->Regions;
    // Rows run from 1 up to and including RegionCount. Rows past the count are not read.
    for (int row = 1; row <= m_globals->RegionCount; ++row)
        regions << QStringLiteral("%1,%2,%3,%4 %5")
                       .arg(t(row, RegionTable::X1).toText(), t(row, RegionTable::Y1).toText(),
                            t(row, RegionTable::X2).toText(), t(row, RegionTable::Y2).toText(),
                            t(row, RegionTable::Url).toText());
    return regions;
}

// One row per command: its object name, the menu it must sit in, its caption, and all its
// shortcuts in order, joined with ", ".
void TestFrmMainEdit::menuItemsAndKeys_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("keys");

    // Captions keep their bilingual text and padding spaces exactly, because the comparison is of
    // whole strings.
    QTest::newRow("Load") << "mnuNewImageMap"
                          << "mnuFile"
                          << "Load (Carica immagine)"
                          << "Ctrl+L";
    QTest::newRow("Open Map") << "mnuOpenMap"
                              << "mnuFile"
                              << "Open Map\u2026"
                              << "Ctrl+O";
    QTest::newRow("Save Map") << "mnuSaveMap"
                              << "mnuFile"
                              << "Save Map"
                              << "Ctrl+S";
    QTest::newRow("Save Map As") << "mnuSaveMapAs"
                                 << "mnuFile"
                                 << "Save Map As\u2026"
                                 << "Ctrl+Shift+S";
    QTest::newRow("Cut Regions") << "mnuCutRegions"
                                 << "mnuEdit"
                                 << "Cut Regions"
                                 << "Ctrl+X";
    QTest::newRow("Copy Regions") << "mnuCopyRegions"
                                  << "mnuEdit"
                                  << "Copy Regions"
                                  << "Ctrl+C";
    QTest::newRow("Duplicate Regions") << "mnuDuplicateRegions"
                                       << "mnuEdit"
                                       << "Duplicate Regions"
                                       << "Ctrl+D";
    QTest::newRow("Select All Regions") << "mnuSelectAllRegions"
                                        << "mnuEdit"
                                        << "Select All Regions"
                                        << "Ctrl+A";
    // The & marks an access key. Both sides of the comparison go through AccessKeys::shown, so the
    // table and the action are compared in the same form.
    QTest::newRow("Preview in Browser") << "mnuPreviewInBrowser"
                                        << "mnuFile"
                                        << "Preview in &Browser"
                                        << "Ctrl+Shift+B";
    QTest::newRow("Paste Map") << "mnuPasteMap"
                               << "mnuEdit"
                               << "Paste Map"
                               << "Ctrl+V";
    QTest::newRow("Exit") << "mnuExit"
                          << "mnuFile"
                          << "Exit   (Fine)"
                          << "Ctrl+Q";
    QTest::newRow("Undo") << "mnuUndo"
                          << "mnuEdit"
                          << "Undo"
                          << "Ctrl+Z";
    // Two shortcuts, in the order the action lists them: Ctrl+Shift+Z first, then Ctrl+Y.
    QTest::newRow("Redo") << "mnuRedo"
                          << "mnuEdit"
                          << "Redo"
                          << "Ctrl+Shift+Z, Ctrl+Y";
    // Return is the main keyboard key and Enter is the keypad key. Both open Region Properties.
    QTest::newRow("Region Properties") << "mnuRegionProperties"
                                       << "mnuEdit"
                                       << "Region Properties\u2026"
                                       << "Return, Enter";
    // Map Properties has no key, and an empty list of shortcuts joins to the empty string in the
    // last column.
    QTest::newRow("Map Properties") << "mnuMapProperties"
                                    << "mnuEdit"
                                    << "Map Propert&ies\u2026"
                                    << "";
    QTest::newRow("Delete Region") << "mnuDeleteRegion"
                                   << "mnuEdit"
                                   << "Delete Region"
                                   << "Del";
    QTest::newRow("Move Region Up") << "mnuMoveRegionUp"
                                    << "mnuEdit"
                                    << "Move Region Up"
                                    << "Alt+Up";
    QTest::newRow("Move Region Down") << "mnuMoveRegionDown"
                                      << "mnuEdit"
                                      << "Move Region Down"
                                      << "Alt+Down";
    QTest::newRow("Select Next Region") << "mnuSelectNextRegion"
                                        << "mnuEdit"
                                        << "Select &Next Region"
                                        << "Ctrl+]";
    QTest::newRow("Select Previous Region") << "mnuSelectPreviousRegion"
                                            << "mnuEdit"
                                            << "Select Pre&vious Region"
                                            << "Ctrl+[";
    QTest::newRow("Cancel Marking") << "mnuCancelMarking"
                                    << "mnuEdit"
                                    << "Cancel Marking"
                                    << "Esc";
    QTest::newRow("Check Map") << "mnuCheckMap"
                               << "mnuEdit"
                               << "Check Map"
                               << "F7";
    QTest::newRow("New Region") << "mnuNewRegion"
                                << "mnuTools"
                                << "New Region        (Inserisce nuova area)"
                                << "Ctrl+R";
    QTest::newRow("Get HTML") << "mnuGetHTML"
                              << "mnuTools"
                              << "Get HTML code (Vedo sorgente .HTML)"
                              << "Ctrl+G";
    QTest::newRow("New Circle") << "mnuNewCircle"
                                << "mnuTools"
                                << "New Circle"
                                << "Ctrl+Shift+C";
    QTest::newRow("New Polygon") << "mnuNewPolygon"
                                 << "mnuTools"
                                 << "New Polygon"
                                 << "Ctrl+Shift+P";
    QTest::newRow("Trace Region") << "mnuTraceRegion"
                                  << "mnuTools"
                                  << "Trace Region"
                                  << "Ctrl+Shift+T";
    // An empty menu name skips the membership check, so Help is checked only for its caption and
    // its key.
    QTest::newRow("Help") << "mnuHelp"
                          << ""
                          << "Aiuto-Help"
                          << "F1";
}

// Checks one command's caption, its shortcuts in order, and the menu that holds it.
void TestFrmMainEdit::menuItemsAndKeys()
{
    QFETCH(QString, item);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, keys);
    // The action is found by object name. A misspelt name fails at the QVERIFY below rather than
    // crashing.
    QAction *found = m_window->findChild<QAction *>(item);
    QVERIFY(found);
    // Captions stay as they were; the keys are shown beside them.
    QCOMPARE(AccessKeys::shown(found->text()), AccessKeys::shown(caption));
    QStringList shortcuts;
    // toString gives the portable text form, for example "Ctrl+Shift+B", which matches the
    // spelling used in the table.
    for (const QKeySequence &shortcut : found->shortcuts())
        shortcuts << shortcut.toString();
    // The shortcuts are joined in the action's own order, so for Redo the order matters as well as
    // the set.
    QCOMPARE(shortcuts.join(QLatin1String(", ")), keys);
    // Only actions added directly to that menu count; the action must be one of them.
    if (!menu.isEmpty())
        QVERIFY(m_window->findChild<QMenu *>(menu)->actions().contains(found));
}

// A key that two commands of the window answer to does neither: Qt calls it ambiguous.
void TestFrmMainEdit::noTwoCommandsShareAKey()
{
    // Maps each shortcut's text to the object name of the first action seen with it. A second
    // action with the same key fails the test, and the message names both actions.
    QMap<QString, QString> owners;
    for (const QAction *found : m_window->findChildren<QAction *>()) {
        // Every shortcut of every action is checked, not only the first, so the second keys of
        // Redo and Region Properties count as well.
        for (const QKeySequence &shortcut : found->shortcuts()) {
            const QString key = shortcut.toString();
            QVERIFY2(!owners.contains(key), qPrintable(key + QLatin1String(": ") + owners[key] +
                                                       QLatin1String(", ") + found->objectName()));
            owners.insert(key, found->objectName());
        }
    }
    // Each of these four keys differs from a plain Ctrl key only by Shift, so their owners are
    // checked by name as well.
    QCOMPARE(owners.value("Ctrl+Shift+C"), QString("mnuNewCircle"));
    QCOMPARE(owners.value("Ctrl+Shift+P"), QString("mnuNewPolygon"));
    QCOMPARE(owners.value("Ctrl+Shift+T"), QString("mnuTraceRegion"));
    QCOMPARE(owners.value("Ctrl+Shift+B"), QString("mnuPreviewInBrowser"));
}

// One mark is one step on the undo stack. Undo leaves Load on top, and redo brings back both the
// row and its outline.
void TestFrmMainEdit::markingIsOneStep()
{
    loadPicture(QStringLiteral("plan.png"), QSize(200, 150));
    markRegion(QPoint(10, 20), QPoint(110, 80), QStringLiteral("a.htm"));
    QCOMPARE(coordinates(), QStringList{"10,20,110,80 a.htm"});
    // The step is named after the row it made; this is the first row, so it reads Mark Region 1.
    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), QString("Undo Mark Region 1"));
    QVERIFY(action("mnuUndo")->isEnabled());
    // Nothing has been undone yet, so there is nothing to redo.
    QVERIFY(!action("mnuRedo")->isEnabled());

    // Ctrl+Z is typed as a key through the active window, not triggered from the menu, so this
    // also checks that the key reaches the command.
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(coordinates(), QStringList{});
    // The outlines on the surface follow the table, so an undone mark leaves none.
    QVERIFY(m_window->surface()->outlines().isEmpty());
    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), QString("Undo Load"));
    QCOMPARE(AccessKeys::shown(action("mnuRedo")->text()), QString("Redo Mark Region 1"));

    // Ctrl+Y is Redo's second key.
    pressKey(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(coordinates(), QStringList{"10,20,110,80 a.htm"});
    // The corners count as pixels of the outline, so (10,20) to (110,80) covers 110 - 10 + 1 = 101
    // columns and 80 - 20 + 1 = 61 rows.
    QCOMPARE(m_window->surface()->outlines(), QList<QRect>{QRect(10, 20, 101, 61)});
}

// Trace Region from its key: the pointer over a block of one colour shows its outline, and a
// click stores it with its settings, as one step to undo.
void TestFrmMainEdit::tracedRegionIsOneStep()
{
    // A white 200 x 150 picture with one block of a single colour, 100 pixels wide from x 40 to
    // 139 and 60 pixels high from y 30 to 89.
    QImage plan(200, 150, QImage::Format_RGB32);
    plan.fill(Qt::white);
    for (int y = 30; y <= 89; ++y) {
        for (int x = 40; x <= 139; ++x)
            plan.setPixel(x, y, qRgb(20, 90, 160));
    }
    // The picture is written and loaded as in loadPicture, but with this block in place of a
    // gradient.
    const QString path = m_dir.filePath(QStringLiteral("block.png"));
    QVERIFY(PictureFiles::writePicture(path, plan));
    m_services->fileAnswers << ChosenFile{path, QStringLiteral("block.png")};
    action("mnuNewImageMap")->trigger();

    // Ctrl+Shift+T is Trace Region's key. The capture is then tracing, and no region has been
    // stored yet.
    pressKey(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(m_window->capture().tracing());
    PictureSurface *surface = m_window->surface();
    // The pointer ends at (60,50), which is inside the block. The outline is read only after this
    // last move.
    QTest::mouseMove(surface, QPoint(61, 51));
    QTest::mouseMove(surface, QPoint(60, 50));
    // The outline runs along pixel edges, half a pixel outside the block: 40 - 0.5 = 39.5 and 139
    // + 0.5 = 139.5 across, 29.5 and 89.5 down. It goes round from the top left corner.
    const QString block = QStringLiteral("39.5,29.5,139.5,29.5,139.5,89.5,39.5,89.5");
    // QTRY_VERIFY processes events and polls until the band shows this outline, or until its
    // default timeout runs out.
    QTRY_VERIFY(surface->shapeBand() && surface->shapeBand()->coordsText() == block);
    // As with a rectangle, the settings window asks for the link before the traced region is
    // stored.
    whenModal<frmSettings>([](frmSettings *settings) {
        QVERIFY(settings);
        settings->findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText("block.htm");
        settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    // The click stores the outline that is currently shown, as row 1, and ends the tracing.
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(60, 50));
    QCOMPARE(m_globals->RegionCount, 1);
    QCOMPARE(RegionShape::ofRow(m_globals->Regions, 1).coordsText(), block);
    QCOMPARE(m_globals->Regions(1, RegionTable::Url).toText(), QStringLiteral("block.htm"));
    QVERIFY(!m_window->capture().tracing());
    // The band goes away with the tracing, which leaves exactly one stored shape on the surface.
    QVERIFY(!surface->shapeBand());
    QCOMPARE(m_window->surface()->shapes().size(), 1);
    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), QString("Undo Mark Region 1"));

    // The whole traced region is one step: a single undo empties the table, and a single redo
    // restores the same outline.
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_globals->RegionCount, 0);
    pressKey(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(RegionShape::ofRow(m_globals->Regions, 1).coordsText(), block);
}

// Columns: the region selected before the command (0 for none), the command, the table afterwards,
// the selection afterwards, and the undo caption afterwards.
void TestFrmMainEdit::commandsOnTheSelectedRegion_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("undoCaption");

    const QString a = "10,20,110,80 a.htm";
    // Corners given lower-right first are stored as given, not swapped into order.
    const QString b = "50,60,5,6 b.htm";
    const QString c = "1,2,3,4 c.htm";
    // Deleting leaves no region selected.
    QTest::newRow("delete the middle")
        << 2 << "mnuDeleteRegion" << QStringList{a, c} << 0 << "Undo Delete Region 2";
    // Moving row 3 up swaps it with row 2, and the selection follows it to row 2.
    QTest::newRow("move the last up")
        << 3 << "mnuMoveRegionUp" << QStringList{a, c, b} << 2 << "Undo Move Region 3 Up";
    // Moving row 1 down swaps it with row 2, and the selection follows it to row 2.
    QTest::newRow("move the first down")
        << 1 << "mnuMoveRegionDown" << QStringList{b, a, c} << 2 << "Undo Move Region 1 Down";
    // With nothing selected the command is disabled, so triggering it changes nothing. The last
    // mark stays on top of the undo stack.
    QTest::newRow("nothing selected: delete does nothing")
        << 0 << "mnuDeleteRegion" << QStringList{a, b, c} << 0 << "Undo Mark Region 3";
}

// Marks three regions, selects one, triggers the command, checks the table, the selection and the
// undo caption, then undoes.
void TestFrmMainEdit::commandsOnTheSelectedRegion()
{
    QFETCH(int, selected);
    QFETCH(QString, item);
    QFETCH(QStringList, after);
    QFETCH(int, selectedAfter);
    QFETCH(QString, undoCaption);

    loadPicture(QStringLiteral("plan.png"), QSize(200, 150));
    markRegion(QPoint(10, 20), QPoint(110, 80), QStringLiteral("a.htm"));
    markRegion(QPoint(50, 60), QPoint(5, 6), QStringLiteral("b.htm"));
    markRegion(QPoint(1, 2), QPoint(3, 4), QStringLiteral("c.htm"));
    const QStringList before = coordinates();
    // The selection is set through the document, not by clicking, so no click lands on any region.
    m_window->document().selectRegion(selected);

    QAction *command = m_window->findChild<QAction *>(item);
    // Each command on the selected region is enabled exactly when a region is selected.
    QCOMPARE(command->isEnabled(), selected > 0);
    command->trigger();
    QCOMPARE(coordinates(), after);
    QCOMPARE(m_window->document().selectedRegion(), selectedAfter);
    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), undoCaption);
    // The outlines follow the table.
    QCOMPARE(m_window->surface()->outlines().size(), after.size());

    // Only rows where the command did something expect the earlier table and selection back. With
    // nothing selected, this undo removes the third mark instead.
    action("mnuUndo")->trigger();
    if (selected > 0) {
        QCOMPARE(coordinates(), before);
        QCOMPARE(m_window->document().selectedRegion(), selected);
    }
}

// Edits the link, alt and title of the selected region in one step, refuses a blank link, and
// keeps everything unchanged on Cancel.
void TestFrmMainEdit::propertiesEditAltAndTitle()
{
    loadPicture(QStringLiteral("plan.png"), QSize(200, 150));
    markRegion(QPoint(10, 20), QPoint(110, 80), QStringLiteral("a.htm"));
    // Region Properties needs a selected region, and a newly marked region is not selected.
    QVERIFY(!action("mnuRegionProperties")->isEnabled());
    m_window->document().selectRegion(1);

    bool refused = false;
    whenModal<RegionPropertiesDialog>([&](RegionPropertiesDialog *dialog) {
        QVERIFY(dialog);
        auto *url = dialog->findChild<QLineEdit *>(QStringLiteral("txtUrl"));
        QCOMPARE(url->text(), QString("a.htm"));
        // A region marked with only a link through the settings window shows _top as its target.
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtTarget"))->text(),
                 QString("_top"));
        // A blank link is refused with a beep, as for a newly marked region.
        url->setText(QStringLiteral("  "));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        // Counted as refused only when the dialog is still open and exactly one beep has sounded.
        refused = dialog->isVisible() && m_services->beeps == 1;
        url->setText(QStringLiteral("b.htm"));
        dialog->findChild<QLineEdit *>(QStringLiteral("txtAlt"))->setText(QStringLiteral("Hall"));
        dialog->findChild<QLineEdit *>(QStringLiteral("txtTitle"))
            ->setText(QStringLiteral("The hall"));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    // Return is the key for Region Properties, so the dialog opens here and the handler above
    // runs.
    pressKey(Qt::Key_Return);
    QVERIFY(refused);
    // The expected HTML uses CRLF line ends and attributes in the order SHAPE, COORDS, HREF,
    // TARGET, ALT, TITLE, with the picture named by the file title.
    QCOMPARE(composeImageMapHtml(QStringLiteral("m"), m_window->fileTitle(), *m_globals),
             QString("<MAP NAME=\"m\">\r\n"
                     "<AREA SHAPE=\"RECT\" COORDS=\"10,20,110,80\" HREF=\"b.htm\" "
                     "TARGET=\"_top\" ALT=\"Hall\" TITLE=\"The hall\">\r\n"
                     "<IMG SRC=\"plan.png\" USEMAP=\"#m\" BORDER=\"0\">\r\n</MAP>\r\n"));
    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), QString("Undo Edit Region 1"));

    // Cancel keeps everything as it was.
    whenModal<RegionPropertiesDialog>([](RegionPropertiesDialog *dialog) {
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("txtAlt"))->setText(QStringLiteral("x"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    action("mnuRegionProperties")->trigger();
    QCOMPARE(m_window->document().properties(1),
             (RegionProperties{"b.htm", "_top", "Hall", "The hall"}));
    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), QString("Undo Edit Region 1"));

    // A region without a link, as a page may give it, keeps none when only its alt is edited;
    // one with a link cannot lose it (above).
    m_window->document().setProperties(1, {QString(), QString(), "Hall", QString()});
    whenModal<RegionPropertiesDialog>([](RegionPropertiesDialog *dialog) {
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("txtAlt"))->setText(QStringLiteral("Lobby"));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        // Refused, it would stay open and keep nothing.
        if (dialog->isVisible())
            dialog->reject();
    });
    action("mnuRegionProperties")->trigger();
    QCOMPARE(m_window->document().properties(1),
             (RegionProperties{QString(), QString(), "Lobby", QString()}));
    // The URL cell stays empty in the table itself, not only in the properties read back.
    QVERIFY(m_window->document().globals().Regions(1, RegionTable::Url).isEmpty());
}

// Columns: the shape (empty for a rectangle marked with the mouse), the coordinates the dialog
// should show, coordinates beyond the picture, the coordinates then typed, and the AREA line
// expected.
void TestFrmMainEdit::propertiesTypeTheCoordinates_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<QString>("outside");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("area");

    // The picture is 200 x 150 pixels.
    QTest::newRow("rectangle, its corners in a new order")
        << ""
        << "10,20,110,80"
        << "0,0,200,10"
        << "110,80,5,6"
        << "<AREA SHAPE=\"RECT\" COORDS=\"110,80,5,6\" HREF=\"a.htm\" TARGET=\"_top\" "
           "ALT=\"Hall\">";
    // A circle at x 195 with radius 10 reaches 205, past 199, and is refused. The fractional
    // centre 50.5 is shown in the dialog as it was read.
    QTest::newRow("circle read with a fraction")
        << "circle"
        << "50.5,60,10"
        << "195,70,10"
        << "70,70,20"
        << "<AREA SHAPE=\"CIRCLE\" COORDS=\"70,70,20\" HREF=\"a.htm\" TARGET=\"_top\" "
           "ALT=\"Hall\">";
}

// Region Properties shows the region's shape and coordinates; typed ones within the picture go
// to the map with the texts in one step, and coordinates beyond it keep the window open.
void TestFrmMainEdit::propertiesTypeTheCoordinates()
{
    // Puts one region in the table, opens its properties, types coordinates outside the picture
    // and then coordinates inside it, and checks the map and the single undo step.
    QFETCH(QString, shape);
    QFETCH(QString, coords);
    QFETCH(QString, outside);
    QFETCH(QString, typed);
    QFETCH(QString, area);
    loadPicture(QStringLiteral("plan.png"), QSize(200, 150));
    if (shape.isEmpty()) {
        markRegion(QPoint(10, 20), QPoint(110, 80), QStringLiteral("a.htm"));
    } else {
        // Circles bypass the mouse: the shape writes its cells into a row, the link and target are
        // added, and the row is pasted as region 1.
        RegionTable::Row cells;
        RegionShape::fromCoords(shape, coords)->writeTo(cells);
        cells[RegionTable::Url] = RegionCell::fromText(QStringLiteral("a.htm"));
        cells[RegionTable::TargetFrame] = RegionCell::fromText(QStringLiteral("_top"));
        m_window->document().pasteRegions({cells}, {});
    }
    // Kept so that undo can be checked against the exact stored coordinate text.
    const QString before = m_globals->Regions(1, RegionTable::Coords).toText();
    m_window->document().selectRegion(1);

    QString shown;
    QString refusal;
    whenModal<RegionPropertiesDialog>([&](RegionPropertiesDialog *dialog) {
        QVERIFY(dialog);
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("txtCoords"));
        // Without the field, the dialog is rejected first so that the modal loop ends, and only
        // then does the test fail.
        if (!edit) {
            dialog->reject();
            QFAIL("no coordinates to type");
        }
        shown = edit->text();
        auto *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        edit->setText(outside);
        ok->click();
        // The refusal text is read only while the dialog is still open.
        if (dialog->isVisible())
            refusal = dialog->findChild<QLabel *>(QStringLiteral("lblCoordsError"))->text();
        edit->setText(typed);
        dialog->findChild<QLineEdit *>(QStringLiteral("txtAlt"))->setText(QStringLiteral("Hall"));
        ok->click();
    });
    action("mnuRegionProperties")->trigger();
    QCOMPARE(shown, coords);
    // For a 200 x 150 picture the limits are 0 to 199 across and 0 to 149 down, one less than each
    // size.
    QCOMPARE(refusal, QString("The region must lie within the picture: x from 0 to 199, y from 0 "
                              "to 149."));
    QCOMPARE(composeImageMapHtml(QStringLiteral("m"), m_window->fileTitle(), *m_globals)
                 .section(QStringLiteral("\r\n"), 1, 1),
             area);
    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), QString("Undo Edit Region 1"));

    action("mnuUndo")->trigger();
    // One undo takes back both the alt text and the coordinates, so the edit was a single step.
    QCOMPARE(m_window->document().properties(1).alt, QString());
    QCOMPARE(m_globals->Regions(1, RegionTable::Coords).toText(), before);
    if (shape.isEmpty())
        QCOMPARE(coordinates(), QStringList{"10,20,110,80 a.htm"});
}

// Map Properties comes right after Region Properties in the Edit menu, is disabled until a picture
// is loaded, and makes one undo step.
void TestFrmMainEdit::mapPropertiesAreOneStep()
{
    QMenu *edit = m_window->findChild<QMenu *>(QStringLiteral("mnuEdit"));
    const QList<QAction *> items = edit->actions();
    QCOMPARE(items.indexOf(action("mnuMapProperties")),
             items.indexOf(action("mnuRegionProperties")) + 1);
    // No picture has been loaded yet in this case.
    QVERIFY(!action("mnuMapProperties")->isEnabled());
    loadPicture(QStringLiteral("plan.png"), QSize(200, 150));
    QVERIFY(action("mnuMapProperties")->isEnabled());

    bool refused = false;
    whenModal<MapPropertiesDialog>([&](MapPropertiesDialog *dialog) {
        QVERIFY(dialog);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("txtMapName"));
        QCOMPARE(name->text(), QString());
        // A name that is only "#" is refused. Return in the name field is pressed and the dialog
        // stays open.
        name->setText(QStringLiteral("#"));
        QTest::keyClick(name, Qt::Key_Return);
        refused = dialog->isVisible();
        // A leading # is dropped on storing, so "#ground" is kept as "ground".
        name->setText(QStringLiteral("#ground"));
        dialog->findChild<QLineEdit *>(QStringLiteral("txtPictureAlt"))
            ->setText(QStringLiteral("Plan of the \"ground\" floor"));
        dialog->findChild<QLineEdit *>(QStringLiteral("txtPageTitle"))
            ->setText(QStringLiteral("Ground floor"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    // The handler above runs while this trigger is inside the dialog's modal loop.
    action("mnuMapProperties")->trigger();
    QVERIFY(refused);
    QCOMPARE(m_window->document().mapProperties(),
             (MapProperties{"ground", "Plan of the \"ground\" floor", "Ground floor"}));
    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), QString("Undo Map Properties"));

    // Esc keeps everything as it was, and makes no step.
    whenModal<MapPropertiesDialog>([](MapPropertiesDialog *dialog) {
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtMapName"))->text(),
                 QString("ground"));
        auto *alt = dialog->findChild<QLineEdit *>(QStringLiteral("txtPictureAlt"));
        alt->setText(QStringLiteral("x"));
        QTest::keyClick(alt, Qt::Key_Escape);
    });
    action("mnuMapProperties")->trigger();
    QCOMPARE(m_window->document().mapProperties().pictureAlt,
             QString("Plan of the \"ground\" floor"));
    // Two steps in all: Load and the one Map Properties change. Esc added none.
    QCOMPARE(m_window->document().undoStack()->count(), 2);

    action("mnuUndo")->trigger();
    // Undo brings back the default-constructed MapProperties, which is what a fresh map has.
    QCOMPARE(m_window->document().mapProperties(), MapProperties{});
    QCOMPARE(AccessKeys::shown(action("mnuRedo")->text()), QString("Redo Map Properties"));
}

// As the platform reports a double click: press, release, double click, release.
static void doubleClick(QWidget *widget, QPoint at)
{
    // The first press and release arrive as an ordinary click, so the surface handles that click
    // before it sees the double click.
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Every step goes to the window or its surface the way the user would give it.
void TestFrmMainEdit::take(const MarkStep &step)
{
    switch (step.kind) {
    case MarkStep::Click:
        // The click lands at step.at in the surface's logical pixels.
        QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, step.at);
        return;
    case MarkStep::DoubleClick:
        doubleClick(m_window->surface(), step.at);
        return;
    case MarkStep::Key:
        // To the control with the focus, the picture, as the user types it.
        typeKeys(m_window.get(), {QKeySequence(step.key).toString()});
        return;
    case MarkStep::Item:
        // The item is triggered without opening the menu.
        action(step.item)->trigger();
        return;
    }
}

// Outside marking, a double click on a region selects it and opens its properties without moving
// it. While a region is being marked, the same gesture gives two corners.
void TestFrmMainEdit::doubleClickOpensTheSelectedRegionsProperties()
{
    loadPicture(QStringLiteral("plan.png"), QSize(200, 150));
    markRegion(QPoint(10, 20), QPoint(110, 80), QStringLiteral("a.htm"));

    int shown = 0;
    whenModal<RegionPropertiesDialog>([&](RegionPropertiesDialog *dialog) {
        QVERIFY(dialog);
        ++shown;
        QCOMPARE(dialog->properties().url, QString("a.htm"));
        dialog->reject();
    });
    // (50,50) is inside region 1, which spans 10 to 110 across and 20 to 80 down.
    doubleClick(m_window->surface(), QPoint(50, 50));
    QCOMPARE(shown, 1);
    QCOMPARE(m_window->document().selectedRegion(), 1);
    // Picked, not moved.
    QCOMPARE(coordinates(), QStringList{"10,20,110,80 a.htm"});
    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), QString("Undo Mark Region 1"));

    // While a region is being marked, two quick clicks are its two corners and nothing else.
    action("mnuNewRegion")->trigger();
    // Shared: the watch for a dialog that should not come may outlive this test.
    auto propertiesShown = std::make_shared<bool>(false);
    // A null dialog means none came, and this handler does nothing in that case.
    whenModal<RegionPropertiesDialog>([propertiesShown](RegionPropertiesDialog *dialog) {
        if (dialog) {
            *propertiesShown = true;
            dialog->reject();
        }
    });
    whenModal<frmSettings>([](frmSettings *settings) {
        QVERIFY(settings);
        settings->findChild<QLineEdit *>(QStringLiteral("txtURL"))
            ->setText(QStringLiteral("b.htm"));
        settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    // Both corners fall at (60,60), so the stored rectangle is 60,60,60,60.
    doubleClick(m_window->surface(), QPoint(60, 60));
    // The test waits until no modal window is left, then lets pending events run, before it reads
    // the table.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTest::qWait(0);
    QCOMPARE(coordinates(), (QStringList{"10,20,110,80 a.htm", "60,60,60,60 b.htm"}));
    QVERIFY(!*propertiesShown);
}

// Esc while a corner is placed drops the region being marked, stops the band and the marquee, and
// clears both labels without adding a step.
void TestFrmMainEdit::cancelMarkingDropsTheRegionBeingMarked()
{
    loadPicture(QStringLiteral("plan.png"), QSize(200, 150));
    // Cancel Marking is disabled while nothing is being marked.
    QVERIFY(!action("mnuCancelMarking")->isEnabled());
    action("mnuNewRegion")->trigger();
    QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseMove(m_window->surface(), QPoint(60, 70));
    // After the first corner, the move shows a band and starts the marquee.
    QVERIFY(m_window->surface()->band());
    QVERIFY(m_window->marquee()->isRunning());

    pressKey(Qt::Key_Escape);
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Idle);
    QVERIFY(!m_window->surface()->band());
    QVERIFY(!m_window->marquee()->isRunning());
    // Both labels are emptied along with the marking.
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("lblScroller"))->text(), QString());
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QString());
    QCOMPARE(m_globals->RegionCount, 0);
    // A press now marks nothing.
    QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, QPoint(90, 90));
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Idle);
    // Cancelling made no step, so Load is still on top.
    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), QString("Undo Load"));
}

// Ctrl+] and Ctrl+[ step through the regions in turn, wrapping at either end. They scroll the
// chosen region into view only when it is out of view, and name it in the readout.
void TestFrmMainEdit::keysSelectRegionsInTurnAndShowThem()
{
    // The two items end the group of commands on the selected region.
    const QList<QAction *> items =
        m_window->findChild<QMenu *>(QStringLiteral("mnuEdit"))->actions();
    const auto moveDown = items.indexOf(action("mnuMoveRegionDown"));
    QCOMPARE(items.indexOf(action("mnuSelectNextRegion")), moveDown + 1);
    QCOMPARE(items.indexOf(action("mnuSelectPreviousRegion")), moveDown + 2);
    // A separator follows the two select items.
    QVERIFY(items.at(moveDown + 3)->isSeparator());

    // A large picture, so that at 200 % the surface is 6000 x 5000 and both scroll bars have room
    // to move.
    loadPicture(QStringLiteral("plan.png"), QSize(3000, 2500));
    MapDocument &document = m_window->document();
    // MapActions::act applies text commands to the document, much as the user would. A failed
    // command fails the test.
    QVERIFY(MapActions::act(document, *m_globals, QStringLiteral("mark 10,10 50,50 a.htm _top")));
    // Corners given lower-right first.
    QVERIFY(MapActions::act(document, *m_globals,
                            QStringLiteral("mark 2900,2400 2800,2300 b.htm _top")));
    // Gives region 2 the Stairs that the readout shows later. This edit becomes the top undo step.
    QVERIFY(MapActions::act(document, *m_globals, QStringLiteral("edit 2 b.htm _top Stairs -")));
    document.selectRegion(0);
    PictureViewport *viewport = m_window->viewport();
    // The bars are set after the zoom, so that they are read against the 200 % surface.
    viewport->setZoom(Zoom(2, 1));
    viewport->horizontalBar()->setValue(1000);
    viewport->verticalBar()->setValue(900);
    const QSize visible = viewport->visibleSize();
    // The visible part has to be smaller than the surface, or the bars could not show a scroll.
    QVERIFY(visible.width() < 5000 && visible.height() < 4000);
    QLabel *readout = m_window->findChild<QLabel *>(QStringLiteral("Label1"));
    const auto bars = [viewport] {
        return QPoint(viewport->horizontalBar()->value(), viewport->verticalBar()->value());
    };

    // At 200 % picture pixel 2900 covers surface pixels 5800 and 5801; the view takes in one
    // more on each side for the device pixels on the edges.
    pressKey(Qt::Key_BracketLeft, Qt::ControlModifier);
    QCOMPARE(document.selectedRegion(), 2);
    QCOMPARE(bars(), QPoint(5803 - visible.width(), 4803 - visible.height()));
    QCOMPARE(readout->text(), QString("Region 2 of 2, Stairs, b.htm"));

    // Round from the last to the first, whose near edges come to the view's: 2 * 10 - 1.
    pressKey(Qt::Key_BracketRight, Qt::ControlModifier);
    QCOMPARE(document.selectedRegion(), 1);
    QCOMPARE(bars(), QPoint(19, 19));
    QCOMPARE(readout->text(), QString("Region 1 of 2, a.htm"));
    // Selecting is not a step: the edit is still on top.
    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), QString("Undo Edit Region 2"));

    // A region in view already leaves the view where it is.
    viewport->horizontalBar()->setValue(0);
    viewport->verticalBar()->setValue(0);
    document.selectRegion(2);
    pressKey(Qt::Key_BracketRight, Qt::ControlModifier);
    QCOMPARE(document.selectedRegion(), 1);
    QCOMPARE(bars(), QPoint(0, 0));

    // The name leaves the readout with the selection.
    document.selectRegion(0);
    // Clearing the selection clears the readout.
    QCOMPARE(readout->text(), QString());
    pressKey(Qt::Key_BracketRight, Qt::ControlModifier);
    QCOMPARE(readout->text(), QString("Region 1 of 2, a.htm"));
    // New Region empties the readout and disables Select Next. Ctrl+] then leaves the selection
    // alone and the capture stays armed.
    action("mnuNewRegion")->trigger();
    QCOMPARE(readout->text(), QString());
    QVERIFY(!action("mnuSelectNextRegion")->isEnabled());
    pressKey(Qt::Key_BracketRight, Qt::ControlModifier);
    QCOMPARE(document.selectedRegion(), 1);
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Armed);
}

// The Region Properties title carries the number of the selected region. Regions 3 and 1 are
// opened in turn.
void TestFrmMainEdit::propertiesNameTheirRegion()
{
    loadPicture(QStringLiteral("plan.png"), QSize(200, 150));
    for (const char *region :
         {"mark 1,1 10,10 a.htm _top", "mark 2,2 20,20 b.htm _top", "mark 3,3 30,30 c.htm _top"})
        QVERIFY(MapActions::act(m_window->document(), *m_globals, QLatin1String(region)));
    QStringList titles;
    for (int region : {3, 1}) {
        m_window->document().selectRegion(region);
        // A new handler is registered for each trigger. Each one adds its dialog's title to the
        // list and closes the dialog.
        whenModal<RegionPropertiesDialog>([&titles](RegionPropertiesDialog *dialog) {
            QVERIFY(dialog);
            titles << dialog->windowTitle();
            dialog->reject();
        });
        action("mnuRegionProperties")->trigger();
    }
    QCOMPARE(titles, (QStringList{"Region 3 Properties", "Region 1 Properties"}));
}

// Fills the table to RegionTable::MaxRegions with one-pixel-wide rectangles, one per column along
// the top.
void TestFrmMainEdit::fullMapRefusesNewRegionAtOnce()
{
    loadPicture(QStringLiteral("plan.png"), QSize(200, 150));
    // Each loop pass is one complete mark, with its own settings window.
    for (int i = 0; i < RegionTable::MaxRegions; ++i)
        markRegion(QPoint(i, 1), QPoint(i + 1, 2), QStringLiteral("r.htm"));
    QCOMPARE(int(m_globals->RegionCount), RegionTable::MaxRegions);
    QVERIFY(m_services->errors.isEmpty());

    // On a full map, New Region shows one error straight away, before any click, and does not arm
    // the capture or start the marquee.
    action("mnuNewRegion")->trigger();
    QCOMPARE(m_services->errors.size(), 1);
    QVERIFY(m_services->errors.first().contains(
        QLatin1String("The map already holds 100 regions, the most it can hold.")));
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Idle);
    QVERIFY(!m_window->marquee()->isRunning());

    // Room again after a delete.
    m_window->document().selectRegion(5);
    action("mnuDeleteRegion")->trigger();
    action("mnuNewRegion")->trigger();
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Armed);
}

// Undoing a second Load reads the first picture from disk again and restores its table. If that
// file is gone, the undo reports an error and changes nothing.
void TestFrmMainEdit::undoingALoadReadsThePictureAgain()
{
    const QString first = loadPicture(QStringLiteral("first.png"), QSize(200, 150));
    markRegion(QPoint(10, 20), QPoint(110, 80), QStringLiteral("a.htm"));
    // The second load replaces the picture and empties the table.
    loadPicture(QStringLiteral("second.png"), QSize(90, 60));
    QCOMPARE(m_window->surface()->picture().size(), QSize(90, 60));

    action("mnuUndo")->trigger();
    QCOMPARE(m_window->surface()->picture().size(), QSize(200, 150));
    QCOMPARE(m_window->fileTitle(), QString("first.png"));
    QCOMPARE(m_globals->ImagePath, first);
    // Undo brings back the region that was marked on the first picture.
    QCOMPARE(coordinates(), QStringList{"10,20,110,80 a.htm"});

    action("mnuRedo")->trigger();
    QCOMPARE(m_window->surface()->picture().size(), QSize(90, 60));
    // Redo loads the second picture again, and the table is empty once more.
    QCOMPARE(coordinates(), QStringList{});

    // The first picture is gone: the undo says so and changes nothing.
    QVERIFY(QFile::remove(first));
    action("mnuUndo")->trigger();
    // Exactly one error, and it names the missing file.
    QCOMPARE(m_services->errors.size(), 1);
    QVERIFY(m_services->errors.first().contains(QLatin1String("first.png")));
    QCOMPARE(m_window->surface()->picture().size(), QSize(90, 60));
    QCOMPARE(m_window->fileTitle(), QString("second.png"));
    QCOMPARE(coordinates(), QStringList{});
    // The failed undo leaves its step in place, still named Undo Load.
    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), QString("Undo Load"));
}

// Columns: the command that starts the shape, the steps before the one that stores it, that last
// step, the stored shape text, the stored coordinates, and the beeps expected.
void TestFrmMainEdit::mouseMarksCirclesAndPolygons_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<MarkStep>>("steps");
    QTest::addColumn<MarkStep>("last"); // the step that stores the region
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<int>("beeps");

    // The rim (52,30) is 12 pixels from the centre (40,30), so the radius is 12.
    QTest::newRow("circle: the centre, then a pixel of the rim")
        << "mnuNewCircle" << QList<MarkStep>{click(40, 30)} << click(52, 30) << "circle"
        << "40,30,12" << 0;
    // (47,34) is sqrt(65) = 8.06 from the centre: radius 9 takes it in.
    QTest::newRow("circle: a rim on a slant")
        << "mnuNewCircle" << QList<MarkStep>{click(40, 30)} << click(47, 34) << "circle"
        << "40,30,9" << 0;
    // A second click on the centre does not set a rim. It beeps once and the circle stays open;
    // (40,36) then gives radius 6.
    QTest::newRow("circle: a second click on the centre beeps")
        << "mnuNewCircle" << QList<MarkStep>{click(40, 30), click(40, 30)} << click(40, 36)
        << "circle"
        << "40,30,6" << 1;
    // Backspace removes the centre. The next click is a new centre, (5,6), and (5,16) gives radius
    // 10.
    QTest::newRow("circle: Backspace takes the centre back")
        << "mnuNewCircle" << QList<MarkStep>{click(40, 30), key(Qt::Key_Backspace), click(5, 6)}
        << click(5, 16) << "circle"
        << "5,6,10" << 0;
    // Return closes a polygon of three clicks. The shape text is "poly", and the vertices are
    // listed in order.
    QTest::newRow("polygon: clicks, then Enter")
        << "mnuNewPolygon" << QList<MarkStep>{click(10, 10), click(60, 10), click(60, 40)}
        << key(Qt::Key_Return) << "poly"
        << "10,10,60,10,60,40" << 0;
    QTest::newRow("polygon: clicks, then Enter on the keypad")
        << "mnuNewPolygon" << QList<MarkStep>{click(10, 10), click(60, 10), click(60, 40)}
        << key(Qt::Key_Enter) << "poly"
        << "10,10,60,10,60,40" << 0;
    // The press and release of the double click place (60,40). The double click itself closes the
    // polygon without placing that vertex again.
    QTest::newRow("polygon: a double click places the last vertex once and closes")
        << "mnuNewPolygon" << QList<MarkStep>{click(10, 10), click(60, 10)} << doubleClickAt(60, 40)
        << "poly"
        << "10,10,60,10,60,40" << 0;
    // A click on the first vertex closes the polygon without repeating that vertex, so four clicks
    // give four vertices.
    QTest::newRow("polygon: a click on the first vertex closes")
        << "mnuNewPolygon"
        << QList<MarkStep>{click(10, 10), click(60, 10), click(60, 40), click(10, 40)}
        << click(10, 10) << "poly"
        << "10,10,60,10,60,40,10,40" << 0;
    // (13,7) is 3 off in each direction and still closes, while (14,10), 4 off in one direction,
    // is a new vertex. The reach is 3 in each direction separately.
    QTest::newRow("polygon: a click 3 pixels off the first vertex closes")
        << "mnuNewPolygon" << QList<MarkStep>{click(10, 10), click(60, 10), click(60, 40)}
        << click(13, 7) << "poly"
        << "10,10,60,10,60,40" << 0;
    QTest::newRow("polygon: 4 pixels off the first vertex is a vertex")
        << "mnuNewPolygon"
        << QList<MarkStep>{click(10, 10), click(60, 10), click(60, 40), click(14, 10)}
        << key(Qt::Key_Return) << "poly"
        << "10,10,60,10,60,40,14,10" << 0;
    // Closing needs at least three vertices. With two placed, a click near the first vertex beeps
    // and is not placed.
    QTest::newRow("polygon: the first vertex with 2 placed beeps")
        << "mnuNewPolygon"
        << QList<MarkStep>{click(10, 10), click(60, 10), click(11, 11), click(60, 40)}
        << key(Qt::Key_Return) << "poly"
        << "10,10,60,10,60,40" << 1;
    // Return with two vertices beeps and leaves the polygon open.
    QTest::newRow("polygon: Enter with 2 vertices beeps")
        << "mnuNewPolygon"
        << QList<MarkStep>{click(10, 10), click(60, 10), key(Qt::Key_Return), click(60, 40)}
        << key(Qt::Key_Return) << "poly"
        << "10,10,60,10,60,40" << 1;
    // The click part of the double click places (60,10). The double click then has only two
    // vertices and beeps.
    QTest::newRow("polygon: a double click with 2 vertices beeps")
        << "mnuNewPolygon" << QList<MarkStep>{click(10, 10), doubleClickAt(60, 10), click(60, 40)}
        << key(Qt::Key_Return) << "poly"
        << "10,10,60,10,60,40" << 1;
    // Backspace removes the last vertex, (60,40), so (30,50) takes its place.
    QTest::newRow("polygon: Backspace takes the last vertex back")
        << "mnuNewPolygon"
        << QList<MarkStep>{click(10, 10), click(60, 10), click(60, 40), key(Qt::Key_Backspace),
                           click(30, 50)}
        << key(Qt::Key_Return) << "poly"
        << "10,10,60,10,30,50" << 0;
    // Esc drops the two vertices, and New Polygon starts with none.
    QTest::newRow("polygon: Esc drops it, New Polygon starts afresh")
        << "mnuNewPolygon"
        << QList<MarkStep>{click(10, 10),         click(60, 10),   key(Qt::Key_Escape),
                           item("mnuNewPolygon"), click(100, 100), click(150, 100)}
        << doubleClickAt(150, 140) << "poly"
        << "100,100,150,100,150,140" << 0;
    // New Circle while a polygon is open drops the polygon. (100,90) is 10 from the centre.
    QTest::newRow("New Circle in the middle of a polygon starts a circle")
        << "mnuNewPolygon"
        << QList<MarkStep>{click(10, 10), click(60, 10), item("mnuNewCircle"), click(100, 100)}
        << click(100, 90) << "circle"
        << "100,100,10" << 0;
    // After Cancel Marking, New Region marks a rectangle, which stores empty shape and coordinate
    // texts. The test then checks the row through coordinates().
    QTest::newRow("Cancel Marking drops a circle, New Region marks a rectangle")
        << "mnuNewCircle"
        << QList<MarkStep>{click(40, 30), item("mnuCancelMarking"), item("mnuNewRegion"),
                           click(10, 20)}
        << click(110, 80) << ""
        << "" << 0;
}

// Circles and polygons marked in the window: the row stored, the settings asked for as for a
// rectangle, and one step to undo and redo.
void TestFrmMainEdit::mouseMarksCirclesAndPolygons()
{
    // Starts the shape, takes the steps, stores the region with the last step, then checks the
    // row, the beeps, the idle capture and the single undo step.
    QFETCH(QString, command);
    QFETCH(QList<MarkStep>, steps);
    QFETCH(MarkStep, last);
    QFETCH(QString, shape);
    QFETCH(QString, coords);
    QFETCH(int, beeps);

    loadPicture(QStringLiteral("plan.png"), QSize(200, 150));
    action(qPrintable(command))->trigger();
    for (const MarkStep &step : std::as_const(steps))
        take(step);
    // Before the last step nothing is stored, and the capture has a point placed.
    QCOMPARE(m_globals->RegionCount, 0);
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Anchored);
    QVERIFY(action("mnuCancelMarking")->isEnabled());

    bool asked = false;
    whenModal<frmSettings>([&asked](frmSettings *settings) {
        QVERIFY(settings);
        asked = true;
        settings->findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText("a.htm");
        settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    // The settings window comes during this step, and its handler has already been registered.
    take(last);
    QVERIFY(asked);
    QCOMPARE(m_globals->RegionCount, 1);
    QCOMPARE(m_globals->Regions(1, RegionTable::Shape).toText(), shape);
    QCOMPARE(m_globals->Regions(1, RegionTable::Coords).toText(), coords);
    QCOMPARE(m_globals->Regions(1, RegionTable::Url).toText(), QString("a.htm"));
    QCOMPARE(m_services->beeps, beeps);
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Idle);
    QVERIFY(!m_window->surface()->shapeBand());
    // Both the shape band and the vertices of the polyline band are gone once the region is
    // stored.
    QVERIFY(m_window->surface()->polylineBand().vertices().empty());
    // The whole row is kept so that redo can be checked cell by cell.
    const RegionTable::Row marked = m_globals->Regions.row(1);

    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), QString("Undo Mark Region 1"));
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_globals->RegionCount, 0);
    QCOMPARE(AccessKeys::shown(action("mnuRedo")->text()), QString("Redo Mark Region 1"));
    pressKey(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(m_globals->RegionCount, 1);
    QCOMPARE(m_globals->Regions.row(1), marked);
    // Marking a rectangle after a shape was given up is as it always was.
    if (shape.isEmpty())
        QCOMPARE(coordinates(), QStringList{"10,20,110,80 a.htm"});
}

// Columns: the clicks that place the polygon's vertices, the steps after it is stored, the regions
// left, region 1's coordinates when it stays, the undo caption, and the beeps.
void TestFrmMainEdit::delTakesAChosenVertex_data()
{
    QTest::addColumn<QList<MarkStep>>("vertices"); // each a click, closed with Enter
    QTest::addColumn<QList<MarkStep>>("steps");
    QTest::addColumn<int>("regions");
    QTest::addColumn<QString>("coords"); // of region 1, where it stays
    QTest::addColumn<QString>("undo");
    QTest::addColumn<int>("beeps");

    const QList<MarkStep> quad{click(20, 20), click(100, 20), click(100, 80), click(20, 80)};
    const QList<MarkStep> triangle{click(20, 20), click(100, 20), click(100, 80)};
    // The click at (50,50) inside the polygon selects it. A click on vertex (100,20) then chooses
    // that vertex, and Del removes it.
    QTest::newRow("a click on a vertex, then Del, takes the vertex")
        << quad << QList<MarkStep>{click(50, 50), click(100, 20), key(Qt::Key_Delete)} << 1
        << "20,20,100,80,20,80"
        << "Undo Delete Vertex of Region 1" << 0;
    QTest::newRow("a click on the last vertex, then Del, takes that one")
        << quad << QList<MarkStep>{click(50, 50), click(20, 80), key(Qt::Key_Delete)} << 1
        << "20,20,100,20,100,80"
        << "Undo Delete Vertex of Region 1" << 0;
    // A triangle cannot lose a vertex. Del beeps and makes no step, so Mark Region is still on
    // top.
    QTest::newRow("a triangle keeps its three vertices, with a beep")
        << triangle << QList<MarkStep>{click(80, 30), click(100, 80), key(Qt::Key_Delete)} << 1
        << "20,20,100,20,100,80"
        << "Undo Mark Region 1" << 1;
    // Once the region is selected, Del with no vertex chosen deletes the whole region.
    QTest::newRow("with no vertex chosen Del deletes the region")
        << quad << QList<MarkStep>{click(50, 50), key(Qt::Key_Delete)} << 0 << ""
        << "Undo Delete Region 1" << 0;
    // Esc releases the chosen vertex, so Del then deletes the region.
    QTest::newRow("Esc lets the vertex go, and Del deletes the region")
        << quad
        << QList<MarkStep>{click(50, 50), click(100, 20), key(Qt::Key_Escape), key(Qt::Key_Delete)}
        << 0 << ""
        << "Undo Delete Region 1" << 0;
    // The Right arrow moves the region, which is a step of its own, and releases the vertex. Two
    // undos then return to the marked polygon.
    QTest::newRow("a move lets the vertex go, and Del deletes the region")
        << quad
        << QList<MarkStep>{click(50, 50), click(100, 20), key(Qt::Key_Right), key(Qt::Key_Delete)}
        << 0 << ""
        << "Undo Delete Region 1" << 0;
    // The menu item always deletes the whole region, whether or not a vertex is chosen.
    QTest::newRow("Delete Region from the menu deletes the region, a vertex chosen or not")
        << quad << QList<MarkStep>{click(50, 50), click(100, 20), item("mnuDeleteRegion")} << 0
        << ""
        << "Undo Delete Region 1" << 0;
}

// Del is Delete Region's key, but while a vertex of the selected polygon is chosen it takes
// that vertex instead, in one step that undo gives back whole.
void TestFrmMainEdit::delTakesAChosenVertex()
{
    // Marks the polygon, takes the steps, checks the table, the undo caption and the beeps, then
    // undoes back to the row as it was marked.
    QFETCH(QList<MarkStep>, vertices);
    QFETCH(QList<MarkStep>, steps);
    QFETCH(int, regions);
    QFETCH(QString, coords);
    QFETCH(QString, undo);
    QFETCH(int, beeps);

    loadPicture(QStringLiteral("plan.png"), QSize(200, 150));
    action("mnuNewPolygon")->trigger();
    for (const MarkStep &step : std::as_const(vertices))
        take(step);
    whenModal<frmSettings>([](frmSettings *settings) {
        QVERIFY(settings);
        settings->findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText("a.htm");
        settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    // Return closes the polygon, and the settings window stores it as region 1.
    take(key(Qt::Key_Return));
    QCOMPARE(m_globals->RegionCount, 1);
    const RegionTable::Row marked = m_globals->Regions.row(1);

    for (const MarkStep &step : std::as_const(steps))
        take(step);

    QCOMPARE(m_globals->RegionCount, regions);
    if (regions == 1)
        QCOMPARE(m_globals->Regions(1, RegionTable::Coords).toText(), coords);
    QCOMPARE(AccessKeys::shown(action("mnuUndo")->text()), undo);
    QCOMPARE(m_services->beeps, beeps);
    // When no step was made there is nothing to undo.
    if (undo == QString("Undo Mark Region 1"))
        return;
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_globals->RegionCount, 1);
    // A move came before the deletion in one row: undone too, the polygon is as marked.
    if (m_globals->Regions.row(1) != marked)
        pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_globals->Regions.row(1), marked);
}

// Columns: the zoom as a fraction, the press in logical pixels, and whether that press closes the
// polygon.
void TestFrmMainEdit::firstVertexReachFollowsTheZoom_data()
{
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<QPoint>("press"); // on the surface, in logical pixels
    QTest::addColumn<bool>("closes");

    // The first vertex is picture pixel (10,10); a press counts on it 3 logical pixels around.
    // At 400 % picture pixel 10 spans logical 40..43, 11 spans 44..47.
    QTest::newRow("400 %, on the vertex's pixel") << 4 << 1 << QPoint(43, 42) << true;
    QTest::newRow("400 %, on the next pixel, 1 picture pixel off")
        << 4 << 1 << QPoint(44, 42) << false;
    // At 50 % 3 logical pixels are 6 picture pixels; logical 8 shows picture pixel 16, 9 shows 18.
    QTest::newRow("50 %, 6 picture pixels off") << 1 << 2 << QPoint(8, 8) << true;
    QTest::newRow("50 %, 8 picture pixels off") << 1 << 2 << QPoint(9, 9) << false;
}

// However far the picture is zoomed, closing a polygon on its first vertex takes the same aim.
void TestFrmMainEdit::firstVertexReachFollowsTheZoom()
{
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(QPoint, press);
    QFETCH(bool, closes);

    loadPicture(QStringLiteral("plan.png"), QSize(200, 150));
    // The viewport's zoom is passed on to the surface, and the check confirms it.
    m_window->viewport()->setZoom(Zoom(numerator, denominator));
    QCOMPARE(m_window->surface()->zoom().factor(), double(numerator) / denominator);
    PictureSurface *surface = m_window->surface();
    // Picture pixel to logical pixel, with integer division. At 50 %, (60,10) becomes (30,5).
    const auto logical = [&](QPoint pixel) {
        return QPoint(pixel.x() * numerator / denominator, pixel.y() * numerator / denominator);
    };
    action("mnuNewPolygon")->trigger();
    for (const QPoint vertex : {QPoint(10, 10), QPoint(60, 10), QPoint(60, 40)}) {
        QTest::mouseClick(surface, Qt::LeftButton, {}, logical(vertex));
        // Each click is mapped back to exactly the intended picture pixel, so the vertices are
        // (10,10), (60,10) and (60,40).
        QCOMPARE(m_window->capture().placed().back(), vertex);
    }

    // Where no dialog comes, the wait for one goes on after the row: held weakly, it then leaves
    // the next row's dialog to that row.
    auto asked = std::make_shared<bool>(false);
    whenModal<frmSettings>([row = std::weak_ptr<bool>(asked)](frmSettings *settings) {
        const std::shared_ptr<bool> asked = row.lock();
        if (!settings || !asked)
            return;
        *asked = true;
        settings->findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText("a.htm");
        settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    // The press either closes the polygon, which brings up the settings window, or places a fourth
    // vertex.
    QTest::mouseClick(surface, Qt::LeftButton, {}, press);
    QCOMPARE(*asked, closes);
    QCOMPARE(int(m_globals->RegionCount), closes ? 1 : 0);
    // A press that closes leaves no vertices placed. A press that misses adds a fourth.
    QCOMPARE(m_window->capture().placed().size(), std::size_t(closes ? 0 : 4));
    if (closes)
        QCOMPARE(m_globals->Regions(1, RegionTable::Coords).toText(), QString("10,10,60,10,60,40"));
}

// Columns: the command, the steps before the last, the step that stores the shape, and the
// coordinates expected in the last row.
void TestFrmMainEdit::fullMapRefusesNewShapesAtOnce_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<MarkStep>>("steps");
    QTest::addColumn<MarkStep>("last");
    QTest::addColumn<QString>("coords");
    // Centre (40,30) with rim (52,30) gives radius 12.
    QTest::newRow("New Circle") << "mnuNewCircle" << QList<MarkStep>{click(40, 30)} << click(52, 30)
                                << "40,30,12";
    QTest::newRow("New Polygon") << "mnuNewPolygon"
                                 << QList<MarkStep>{click(40, 30), click(52, 30), click(52, 40)}
                                 << key(Qt::Key_Return) << "40,30,52,30,52,40";
}

// On a full map, New Circle and New Polygon are refused at once, just as New Region is. After a
// delete, the new shape is stored in row 100.
void TestFrmMainEdit::fullMapRefusesNewShapesAtOnce()
{
    QFETCH(QString, command);
    QFETCH(QList<MarkStep>, steps);
    QFETCH(MarkStep, last);
    QFETCH(QString, coords);
    loadPicture(QStringLiteral("plan.png"), QSize(200, 150));
    // The same one-pixel rectangles as for New Region fill the table.
    for (int i = 0; i < RegionTable::MaxRegions; ++i)
        markRegion(QPoint(i, 1), QPoint(i + 1, 2), QStringLiteral("r.htm"));
    QCOMPARE(int(m_globals->RegionCount), RegionTable::MaxRegions);

    action(qPrintable(command))->trigger();
    // Exactly one error, shown as soon as the command is triggered.
    QCOMPARE(m_services->errors.size(), 1);
    QVERIFY(m_services->errors.first().contains(
        QLatin1String("The map already holds 100 regions, the most it can hold. Delete a region "
                      "to make room for another.")));
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Idle);
    QVERIFY(!m_window->marquee()->isRunning());

    // Room again after a delete: the shape takes the last row.
    m_window->document().selectRegion(5);
    // Rows after 5 move up by one, which leaves the last row free.
    action("mnuDeleteRegion")->trigger();
    action(qPrintable(command))->trigger();
    QCOMPARE(m_window->capture().state(), RegionCapture::State::Armed);
    for (const MarkStep &step : std::as_const(steps))
        take(step);
    whenModal<frmSettings>([](frmSettings *settings) {
        QVERIFY(settings);
        settings->findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText("s.htm");
        settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    take(last);
    QCOMPARE(int(m_globals->RegionCount), RegionTable::MaxRegions);
    // Row 100 holds the new shape.
    QCOMPARE(m_globals->Regions(100, RegionTable::Coords).toText(), coords);
}

// QTEST_MAIN creates the application and runs every private slot in turn, with init and cleanup
// around each one. The moc include is needed because the QObject class is declared in this file.
QTEST_MAIN(TestFrmMainEdit)
#include "tst_frmmain_edit.moc"
