// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SelectionFixture.h"

#include <QUndoStack>

Q_DECLARE_METATYPE(Qt::CursorShape)

namespace {

// Region 1 of most tests: marked from (40,30) to (120,90), x 40..120 and y 30..90, its edge
// middles at x 80 and y 60.
constexpr QPoint First{40, 30};
constexpr QPoint Second{120, 90};

QString cornersText(QPoint first, QPoint second)
{
    return QStringLiteral("(%1,%2) - (%3,%4)")
        .arg(first.x())
        .arg(first.y())
        .arg(second.x())
        .arg(second.y());
}

QString storedText(const MapDocument &document, int row)
{
    const ClickedCorners corners = document.corners(row);
    return cornersText(corners.first, corners.second);
}

} // namespace

class TestRegionSelection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clickSelects_data();
    void clickSelects();
    void dragReshapes_data();
    void dragReshapes();
    void dragPreviewsUntilTheRelease();
    void arrowKeys_data();
    void arrowKeys();
    void keysLeftAlone_data();
    void keysLeftAlone();
    void clicksWhileArmedMarkCorners_data();
    void clicksWhileArmedMarkCorners();
    void handlesShowOnTheSelectionAlone();
    void shapesAreNoRectanglesToDrag_data();
    void shapesAreNoRectanglesToDrag();
    void cursorTellsWhatADragDoes_data();
    void cursorTellsWhatADragDoes();
    void aChangeRepaintsOnlyItsFramesAndHandles_data();
    void aChangeRepaintsOnlyItsFramesAndHandles();
    void handlesFollowDeleteAndUndo();
};

void TestRegionSelection::clickSelects_data()
{
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("selectedAfter");

    // Region 2, marked from its lower-right corner, spans x 100..170 and y 70..120; it
    // overlaps region 1 in x 100..120, y 70..90. No click lands on a handle of a selected
    // region.
    QTest::newRow("inside the first only") << 0 << QPoint(60, 45) << 1;
    QTest::newRow("where both are, the first") << 0 << QPoint(110, 80) << 1;
    QTest::newRow("where both are, the first even with the second selected")
        << 2 << QPoint(110, 80) << 1;
    QTest::newRow("inside the second only") << 0 << QPoint(150, 110) << 2;
    QTest::newRow("on the corner the second was marked from") << 0 << QPoint(170, 120) << 2;
    QTest::newRow("just past that corner") << 0 << QPoint(171, 121) << 0;
    QTest::newRow("elsewhere clears the selection") << 1 << QPoint(185, 10) << 0;
    QTest::newRow("the other region, from one selected") << 1 << QPoint(150, 110) << 2;
}

void TestRegionSelection::clickSelects()
{
    QFETCH(int, selectedBefore);
    QFETCH(QPoint, pixel);
    QFETCH(int, selectedAfter);
    SelectionFixture editor;
    editor.addRegion(First, Second);
    editor.addRegion(QPoint(170, 120), QPoint(100, 70));
    editor.document.selectRegion(selectedBefore);
    const int steps = editor.document.undoStack()->count();

    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, pixel);

    QCOMPARE(editor.document.selectedRegion(), selectedAfter);
    QCOMPARE(editor.surface->selectedOutline(), selectedAfter - 1);
    // Selecting is no change of the map.
    QCOMPARE(editor.document.undoStack()->count(), steps);
    QCOMPARE(storedText(editor.document, 1), cornersText(First, Second));
    QCOMPARE(storedText(editor.document, 2), QString("(170,120) - (100,70)"));
}

void TestRegionSelection::dragReshapes_data()
{
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("step");

    // The picture is 200 x 150: x 0..199, y 0..149. Handles are 7 x 7 squares on the corners
    // and the edge middles of region 1: (40,30), (80,30), (120,30), (120,60), (120,90),
    // (80,90), (40,90), (40,60).
    QTest::newRow("move down and right")
        << First << Second << QPoint(60, 50) << QPoint(75, 58) << "(55,38) - (135,98)"
        << "Move Region 1";
    QTest::newRow("move, first corner lower right")
        << Second << First << QPoint(60, 50) << QPoint(50, 45) << "(110,85) - (30,25)"
        << "Move Region 1";
    QTest::newRow("move held at the right and bottom edges")
        << First << Second << QPoint(60, 50) << QPoint(190, 140) << "(119,89) - (199,149)"
        << "Move Region 1";
    QTest::newRow("move held at the left and top edges, first corner upper right")
        << QPoint(120, 30) << QPoint(40, 90) << QPoint(60, 50) << QPoint(5, 2) << "(80,0) - (0,60)"
        << "Move Region 1";
    QTest::newRow("move with the pointer beyond the picture")
        << First << Second << QPoint(60, 50) << QPoint(260, -20) << "(119,0) - (199,60)"
        << "Move Region 1";
    QTest::newRow("lower-right handle outwards")
        << First << Second << QPoint(120, 90) << QPoint(150, 110) << "(40,30) - (150,110)"
        << "Resize Region 1";
    QTest::newRow("top handle, first corner lower left")
        << QPoint(40, 90) << QPoint(120, 30) << QPoint(80, 30) << QPoint(80, 10)
        << "(40,90) - (120,10)"
        << "Resize Region 1";
    // Grabbed 2 pixels left of the handle's centre and 2 below it: the edge goes where the
    // pointer goes plus 2, so it does not jump at the press.
    QTest::newRow("right handle grabbed off its centre")
        << First << Second << QPoint(118, 62) << QPoint(128, 50) << "(40,30) - (130,90)"
        << "Resize Region 1";
    QTest::newRow("left handle past the right edge")
        << First << Second << QPoint(40, 60) << QPoint(150, 60) << "(120,30) - (150,90)"
        << "Resize Region 1";
    QTest::newRow("lower-right handle held in the picture")
        << First << Second << QPoint(120, 90) << QPoint(300, 300) << "(40,30) - (199,149)"
        << "Resize Region 1";
    QTest::newRow("upper-left handle to the picture's corner, first corner upper right")
        << QPoint(120, 30) << QPoint(40, 90) << QPoint(40, 30) << QPoint(-10, -10)
        << "(120,0) - (0,90)"
        << "Resize Region 1";
    QTest::newRow("a drag that ends where it began is no step")
        << First << Second << QPoint(60, 50) << QPoint(60, 50) << "(40,30) - (120,90)"
        << "Mark Region 1";
}

// A drag of the selected region through real mouse events is one step, undone in one.
void TestRegionSelection::dragReshapes()
{
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, after);
    QFETCH(QString, step);
    SelectionFixture editor;
    editor.addRegion(first, second);
    editor.document.selectRegion(1);
    const int steps = editor.document.undoStack()->count();

    editor.drag(from, to);

    QCOMPARE(storedText(editor.document, 1), after);
    QCOMPARE(editor.document.undoStack()->undoText(), step);
    const bool changed = after != cornersText(first, second);
    QCOMPARE(editor.document.undoStack()->count(), steps + (changed ? 1 : 0));
    QCOMPARE(editor.document.selectedRegion(), 1);
    QVERIFY(!editor.editor.dragging());
    if (!changed)
        return;
    QCOMPARE(editor.drawing.readout->text(), after);
    QCOMPARE(editor.surface->outlines(), QList<QRect>{editor.document.corners(1).span()});

    editor.document.undo();
    QCOMPARE(storedText(editor.document, 1), cornersText(first, second));
    QCOMPARE(editor.surface->outlines(), QList<QRect>{QRect(First, Second)});
    editor.document.redo();
    QCOMPARE(storedText(editor.document, 1), after);
}

// While the button is held the map stays as it is; the frame, the handles and the readout
// show where the region would go.
void TestRegionSelection::dragPreviewsUntilTheRelease()
{
    SelectionFixture editor;
    QVERIFY(editor.drawing.exposed());
    editor.addRegion(First, Second);
    editor.document.selectRegion(1);
    const int steps = editor.document.undoStack()->count();
    const QImage picture = editor.surface->picture();

    QTest::mousePress(editor.surface, Qt::LeftButton, {}, QPoint(60, 50));
    QTest::mouseMove(editor.surface, QPoint(70, 55));
    QTest::mouseMove(editor.surface, QPoint(72, 65));
    // Moved by (12, 15): x 52..132, y 45..105, the handles' centres at x 52, 92, 132 and
    // y 45, 75, 105.
    const QRect moved(QPoint(52, 45), QPoint(132, 105));
    QCOMPARE(storedText(editor.document, 1), cornersText(First, Second));
    QCOMPARE(editor.document.undoStack()->count(), steps);
    QCOMPARE(editor.drawing.readout->text(), QString("(52,45) - (132,105)"));
    QCOMPARE(editor.surface->selectedFrame(), moved);
    QCOMPARE(editor.surface->cursor().shape(), Qt::SizeAllCursor);

    for (const QImage &image : {editor.drawing.grabbed(), editor.drawing.onScreen()}) {
        // The old left edge between its handles shows the picture; the new one the outline.
        QVERIFY(showsPicture(image, picture, QRect(QPoint(40, 34), QPoint(40, 56))));
        QCOMPARE(image.pixelColor(52, 55), editor.surface->outlineColor());
        for (const QRect &square : handleSquares({{52, 45},
                                                  {92, 45},
                                                  {132, 45},
                                                  {132, 75},
                                                  {132, 105},
                                                  {92, 105},
                                                  {52, 105},
                                                  {52, 75}}))
            QVERIFY(showsHandle(image, square));
    }

    QTest::mouseRelease(editor.surface, Qt::LeftButton, {}, QPoint(72, 65));
    QCOMPARE(storedText(editor.document, 1), QString("(52,45) - (132,105)"));
    QCOMPARE(editor.document.undoStack()->count(), steps + 1);
    // The readout keeps the corners after the drag.
    QCOMPARE(editor.drawing.readout->text(), QString("(52,45) - (132,105)"));
}

void TestRegionSelection::arrowKeys_data()
{
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("step");

    const QPoint a(40, 30);
    const QPoint b(90, 70);
    QTest::newRow("right by one") << a << b << int(Qt::Key_Right) << Qt::KeyboardModifiers()
                                  << "(41,30) - (91,70)"
                                  << "Move Region 1";
    QTest::newRow("up by one") << a << b << int(Qt::Key_Up) << Qt::KeyboardModifiers()
                               << "(40,29) - (90,69)"
                               << "Move Region 1";
    QTest::newRow("keypad left by one")
        << a << b << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::KeypadModifier)
        << "(39,30) - (89,70)"
        << "Move Region 1";
    QTest::newRow("Shift+Left by ten")
        << a << b << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << "(30,30) - (80,70)"
        << "Move Region 1";
    QTest::newRow("Shift+Down by ten, first corner lower right")
        << b << a << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << "(90,80) - (40,40)"
        << "Move Region 1";
    QTest::newRow("Shift+Down held at the bottom edge")
        << QPoint(40, 130) << QPoint(90, 145) << int(Qt::Key_Down)
        << Qt::KeyboardModifiers(Qt::ShiftModifier) << "(40,134) - (90,149)"
        << "Move Region 1";
    QTest::newRow("left at the left edge does nothing")
        << QPoint(0, 30) << b << int(Qt::Key_Left) << Qt::KeyboardModifiers() << "(0,30) - (90,70)"
        << "Mark Region 1";
    QTest::newRow("Ctrl+Right widens by one, first corner lower right")
        << b << a << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier)
        << "(91,70) - (40,30)"
        << "Resize Region 1";
    QTest::newRow("Ctrl+Up shortens by one")
        << a << b << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ControlModifier)
        << "(40,30) - (90,69)"
        << "Resize Region 1";
    QTest::newRow("Ctrl+Left stops at one pixel wide")
        << a << QPoint(40, 70) << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier)
        << "(40,30) - (40,70)"
        << "Mark Region 1";
    QTest::newRow("Ctrl+Right at the right edge does nothing")
        << QPoint(150, 30) << QPoint(199, 70) << int(Qt::Key_Right)
        << Qt::KeyboardModifiers(Qt::ControlModifier) << "(150,30) - (199,70)"
        << "Mark Region 1";
}

void TestRegionSelection::arrowKeys()
{
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, after);
    QFETCH(QString, step);
    SelectionFixture editor;
    editor.addRegion(first, second);
    editor.document.selectRegion(1);
    const int steps = editor.document.undoStack()->count();

    QTest::keyClick(editor.surface, Qt::Key(key), modifiers);

    QCOMPARE(storedText(editor.document, 1), after);
    QCOMPARE(editor.document.undoStack()->undoText(), step);
    const bool changed = after != cornersText(first, second);
    QCOMPARE(editor.document.undoStack()->count(), steps + (changed ? 1 : 0));
    QCOMPARE(editor.drawing.readout->text(), after);
    if (changed) {
        // The readout follows the map through undo and redo, and goes with the region.
        editor.document.undo();
        QCOMPARE(storedText(editor.document, 1), cornersText(first, second));
        QCOMPARE(editor.drawing.readout->text(), cornersText(first, second));
        editor.document.redo();
        QCOMPARE(editor.drawing.readout->text(), after);
        editor.document.undo();
        editor.document.undo();
        QCOMPARE(editor.document.regionCount(), 0);
        QCOMPARE(editor.drawing.readout->text(), QString());
    }
}

void TestRegionSelection::keysLeftAlone_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("arrow with nothing selected")
        << false << false << int(Qt::Key_Right) << Qt::KeyboardModifiers();
    QTest::newRow("arrow while New Region is pending")
        << true << true << int(Qt::Key_Right) << Qt::KeyboardModifiers();
    QTest::newRow("Ctrl+arrow while New Region is pending")
        << true << true << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Alt+arrow") << true << false << int(Qt::Key_Down)
                               << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Ctrl+Shift+arrow")
        << true << false << int(Qt::Key_Left)
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Enter") << true << false << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Delete") << true << false << int(Qt::Key_Delete) << Qt::KeyboardModifiers();
    QTest::newRow("Escape") << true << false << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
}

// Keys the selection does not use pass on to the window, and change nothing here.
void TestRegionSelection::keysLeftAlone()
{
    QFETCH(bool, selected);
    QFETCH(bool, armed);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    SelectionFixture editor;
    editor.addRegion(First, Second);
    editor.document.selectRegion(selected ? 1 : 0);
    if (armed)
        editor.drawing.capture.arm();
    editor.drawing.readout->setText(QStringLiteral("before"));
    const int steps = editor.document.undoStack()->count();

    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(editor.surface, &press);

    QVERIFY(!press.isAccepted());
    QCOMPARE(storedText(editor.document, 1), cornersText(First, Second));
    QCOMPARE(editor.document.undoStack()->count(), steps);
    QCOMPARE(editor.drawing.readout->text(), QString("before"));
    QCOMPARE(editor.drawing.capture.state(),
             armed ? RegionCapture::State::Armed : RegionCapture::State::Idle);
}

void TestRegionSelection::shapesAreNoRectanglesToDrag_data()
{
    QTest::addColumn<QPoint>("from"); // a drag; none for a key
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    const QPoint noDrag(-1, -1);
    QTest::newRow("drag inside") << QPoint(100, 75) << 0 << Qt::KeyboardModifiers();
    // Where a rectangle of the same bounds has its upper-left handle.
    QTest::newRow("drag from the bounds' corner") << QPoint(80, 55) << 0 << Qt::KeyboardModifiers();
    QTest::newRow("arrow") << noDrag << int(Qt::Key_Right) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+arrow") << noDrag << int(Qt::Key_Down)
                                 << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("Ctrl+arrow") << noDrag << int(Qt::Key_Left)
                                << Qt::KeyboardModifiers(Qt::ControlModifier);
}

// Until a circle shows handles of its own, dragging it or pressing arrows changes nothing, and
// never writes a rectangle's corners into it.
void TestRegionSelection::shapesAreNoRectanglesToDrag()
{
    QFETCH(QPoint, from);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    SelectionFixture editor;
    RegionTable::Row cells;
    RegionShape::circle(QPoint(100, 75), 20).writeTo(cells);
    editor.drawing.globals.Regions.setRow(++editor.drawing.globals.RegionCount, cells);
    editor.document.recordMarkedRegion(1);
    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(100, 75));
    QCOMPARE(editor.document.selectedRegion(), 1);
    QVERIFY(!editor.surface->handledFrame());
    const int steps = editor.document.undoStack()->count();

    if (key == 0) {
        editor.drag(from, from + QPoint(15, 10));
    } else {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(editor.surface, &press);
        QVERIFY(!press.isAccepted());
    }

    const RegionTable &table = editor.drawing.globals.Regions;
    QCOMPARE(table(1, RegionTable::Coords).toText(), QString("100,75,20"));
    QVERIFY(table(1, RegionTable::X1).isEmpty());
    QVERIFY(table(1, RegionTable::X2).isEmpty());
    QCOMPARE(editor.document.undoStack()->count(), steps);
}

void TestRegionSelection::clicksWhileArmedMarkCorners_data()
{
    QTest::addColumn<QPoint>("firstClick");
    QTest::addColumn<QPoint>("secondClick");

    QTest::newRow("inside the selected region") << QPoint(60, 50) << QPoint(100, 70);
    QTest::newRow("on its handles") << QPoint(120, 90) << QPoint(40, 30);
    QTest::newRow("from inside it to outside") << QPoint(80, 60) << QPoint(180, 140);
}

void TestRegionSelection::clicksWhileArmedMarkCorners()
{
    QFETCH(QPoint, firstClick);
    QFETCH(QPoint, secondClick);
    SelectionFixture editor;
    editor.addRegion(First, Second);
    editor.document.selectRegion(1);
    editor.drawing.capture.arm();

    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, firstClick);
    QCOMPARE(editor.drawing.capture.state(), RegionCapture::State::Anchored);
    QCOMPARE(editor.drawing.capture.AnchorX().toSingle(), float(firstClick.x()));
    QCOMPARE(int(editor.drawing.capture.AnchorY()), firstClick.y());
    // A drag with the button held marks nothing and moves nothing.
    QTest::mousePress(editor.surface, Qt::LeftButton, {}, secondClick);
    QTest::mouseMove(editor.surface, secondClick + QPoint(5, 5));
    QTest::mouseRelease(editor.surface, Qt::LeftButton, {}, secondClick + QPoint(5, 5));

    QCOMPARE(editor.drawing.globals.RegionCount, 2);
    QCOMPARE(storedText(editor.document, 1), cornersText(First, Second));
    QCOMPARE(storedText(editor.document, 2), cornersText(firstClick, secondClick));
    // New Region kept the selection.
    QCOMPARE(editor.document.selectedRegion(), 1);
}

void TestRegionSelection::handlesShowOnTheSelectionAlone()
{
    SelectionFixture editor;
    QVERIFY(editor.drawing.exposed());
    editor.addRegion(First, Second);
    const QImage picture = editor.surface->picture();
    const QList<QRect> squares = handleSquares(
        {{40, 30}, {80, 30}, {120, 30}, {120, 60}, {120, 90}, {80, 90}, {40, 90}, {40, 60}});
    // Where a handle stands off the frame: the picture without a selection, inside the top-left
    // handle's square.
    const QRect insideTopLeft(QPoint(41, 31), QPoint(42, 32));
    QVERIFY(showsPicture(editor.drawing.onScreen(), picture, insideTopLeft));

    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(60, 50));
    for (int tick = 0; tick < 3; ++tick) {
        const QImage screen = editor.drawing.onScreen();
        for (const QRect &square : squares)
            QVERIFY2(showsHandle(screen, square), qPrintable(QString("tick %1").arg(tick)));
        // The frame between the handles blinks with every other outline.
        QCOMPARE(screen.pixelColor(60, 30), editor.surface->outlineColor());
        editor.drawing.blinker.advance();
    }

    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(180, 140));
    const QImage screen = editor.drawing.onScreen();
    for (const QRect &square : squares)
        QVERIFY(!showsHandle(screen, square));
    QVERIFY(showsPicture(screen, picture, insideTopLeft));
    QVERIFY(frameHasColor(screen, QRect(First, Second), editor.surface->outlineColor()));
}

void TestRegionSelection::cursorTellsWhatADragDoes_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<Qt::CursorShape>("shape");

    QTest::newRow("upper-left handle") << QPoint(40, 30) << false << Qt::SizeFDiagCursor;
    QTest::newRow("lower-right handle, off its centre")
        << QPoint(123, 87) << false << Qt::SizeFDiagCursor;
    QTest::newRow("upper-right handle") << QPoint(119, 31) << false << Qt::SizeBDiagCursor;
    QTest::newRow("lower-left handle") << QPoint(37, 93) << false << Qt::SizeBDiagCursor;
    QTest::newRow("top handle") << QPoint(80, 27) << false << Qt::SizeVerCursor;
    QTest::newRow("bottom handle") << QPoint(82, 91) << false << Qt::SizeVerCursor;
    QTest::newRow("left handle") << QPoint(40, 60) << false << Qt::SizeHorCursor;
    QTest::newRow("right handle") << QPoint(121, 57) << false << Qt::SizeHorCursor;
    QTest::newRow("inside the selected region") << QPoint(60, 50) << false << Qt::SizeAllCursor;
    QTest::newRow("on its edge between handles") << QPoint(60, 90) << false << Qt::SizeAllCursor;
    QTest::newRow("just outside it, beside no handle")
        << QPoint(60, 91) << false << Qt::CrossCursor;
    QTest::newRow("inside another region") << QPoint(160, 120) << false << Qt::CrossCursor;
    QTest::newRow("on a handle while New Region is pending")
        << QPoint(40, 30) << true << Qt::CrossCursor;
    QTest::newRow("inside while New Region is pending")
        << QPoint(60, 50) << true << Qt::CrossCursor;
}

void TestRegionSelection::cursorTellsWhatADragDoes()
{
    QFETCH(QPoint, pixel);
    QFETCH(bool, armed);
    QFETCH(Qt::CursorShape, shape);
    SelectionFixture editor;
    QVERIFY(editor.drawing.exposed());
    editor.addRegion(First, Second);
    editor.addRegion(QPoint(150, 100), QPoint(190, 140));
    editor.document.selectRegion(1);
    if (armed)
        editor.drawing.capture.arm();

    QTest::mouseMove(editor.surface, pixel);
    QTRY_COMPARE(editor.surface->cursor().shape(), shape);
}

void TestRegionSelection::aChangeRepaintsOnlyItsFramesAndHandles_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QRect>("before");
    QTest::addColumn<QList<QPoint>>("handlesBefore");
    QTest::addColumn<QRect>("after");
    QTest::addColumn<QList<QPoint>>("handlesAfter");

    // A first drag has moved region 1 by (10, 5), the row's move goes on from there.
    const QRect once(QPoint(50, 35), QPoint(130, 95));
    const QList<QPoint> onceHandles{{50, 35},  {90, 35}, {130, 35}, {130, 65},
                                    {130, 95}, {90, 95}, {50, 95},  {50, 65}};
    QTest::newRow("a second move of a drag")
        << false << once << onceHandles << QRect(QPoint(53, 33), QPoint(133, 93))
        << QList<QPoint>{{53, 33},  {93, 33}, {133, 33}, {133, 63},
                         {133, 93}, {93, 93}, {53, 93},  {53, 63}};
    QTest::newRow("an arrow key") << true << QRect(First, Second)
                                  << QList<QPoint>{{40, 30},  {80, 30}, {120, 30}, {120, 60},
                                                   {120, 90}, {80, 90}, {40, 90},  {40, 60}}
                                  << QRect(QPoint(41, 30), QPoint(121, 90))
                                  << QList<QPoint>{{41, 30},  {81, 30}, {121, 30}, {121, 60},
                                                   {121, 90}, {81, 90}, {41, 90},  {41, 60}};
}

// However many other regions there are, a move repaints the region's old and new frame and
// handles, nothing else; its end repaints nothing more.
void TestRegionSelection::aChangeRepaintsOnlyItsFramesAndHandles()
{
    QFETCH(bool, byKey);
    QFETCH(QRect, before);
    QFETCH(QList<QPoint>, handlesBefore);
    QFETCH(QRect, after);
    QFETCH(QList<QPoint>, handlesAfter);
    SelectionFixture editor;
    QVERIFY(editor.drawing.exposed());
    editor.addRegion(First, Second);
    editor.addRegion(QPoint(5, 5), QPoint(190, 140));
    editor.addRegion(QPoint(100, 20), QPoint(160, 120));
    editor.document.selectRegion(1);
    if (!byKey) {
        QTest::mousePress(editor.surface, Qt::LeftButton, {}, QPoint(60, 50));
        QTest::mouseMove(editor.surface, QPoint(70, 55));
    }
    QCOMPARE(editor.surface->selectedFrame(), before);
    editor.drawing.repaints.takeRepainted();

    if (byKey)
        QTest::keyClick(editor.surface, Qt::Key_Right);
    else
        QTest::mouseMove(editor.surface, QPoint(73, 53));

    QRegion expected = frameRegion(before) + frameRegion(after);
    for (const QRect &square : handleSquares(handlesBefore) + handleSquares(handlesAfter))
        expected += square;
    QCOMPARE(editor.drawing.repaints.takeRepainted(), expected);
    QCOMPARE(editor.surface->selectedFrame(), after);

    if (!byKey) {
        QTest::mouseRelease(editor.surface, Qt::LeftButton, {}, QPoint(73, 53));
        QCOMPARE(storedText(editor.document, 1), cornersText(after.topLeft(), after.bottomRight()));
        QVERIFY(editor.drawing.repaints.takeRepainted().isEmpty());
    }
}

void TestRegionSelection::handlesFollowDeleteAndUndo()
{
    SelectionFixture editor;
    editor.addRegion(First, Second);
    editor.addRegion(QPoint(150, 100), QPoint(190, 140));
    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(170, 120));
    QCOMPARE(editor.surface->selectedOutline(), 1);

    editor.document.deleteRegion(2);
    QCOMPARE(editor.surface->selectedOutline(), -1);
    QVERIFY(!editor.surface->selectedFrame());
    editor.document.undo();
    QCOMPARE(editor.surface->selectedFrame(), QRect(QPoint(150, 100), QPoint(190, 140)));
    QVERIFY(showsHandle(editor.drawing.grabbed(), QRect(147, 97, 7, 7)));

    // A new picture starts a new map with nothing selected.
    editor.document.recordLoad(QStringLiteral("/p/other.png"), QStringLiteral("other.png"));
    QVERIFY(!editor.surface->selectedFrame());
}

QTEST_MAIN(TestRegionSelection)
#include "tst_regionselection.moc"
