// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SelectionFixture.h"

#include <QSignalSpy>
#include <QUndoStack>

// Registers Qt::CursorShape with the meta-type system so that the cursor tests can use it as a
// QTest::addColumn data column and read it back with QFETCH.
Q_DECLARE_METATYPE(Qt::CursorShape)

namespace {

// Region 1 of most tests: marked from (40,30) to (120,90), x 40..120 and y 30..90, its edge
// middles at x 80 and y 60.
constexpr QPoint First{40, 30};
// First is the upper-left corner and Second the lower-right one. Rows that mark from another
// corner pass them swapped, or pass other points.
constexpr QPoint Second{120, 90};

// Formats two points as "(x1,y1) - (x2,y2)" and keeps their order, so (120,90) and (40,30) give
// "(120,90) - (40,30)". Tests compare stored corners and the readout against this text, which also
// shows which corner was marked first.
QString cornersText(QPoint first, QPoint second)
{
    // The four arg calls fill %1 to %4 in order: first x, first y, second x, second y.
    return QStringLiteral("(%1,%2) - (%3,%4)")
        .arg(first.x())
        .arg(first.y())
        .arg(second.x())
        .arg(second.y());
}

// Reads a region's two clicked corners from the document and formats them with cornersText. Rows
// are counted from 1, as every caller passes them.
QString storedText(const MapDocument &document, int row)
{
    const ClickedCorners corners = document.corners(row);
    return cornersText(corners.first, corners.second);
}

} // namespace

// Each private slot is one test. For a slot with a matching _data slot, QtTest runs it once per
// row that the _data slot adds, and QFETCH reads that row's columns by name.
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
    void clickOnAHandlePastTheEdgeChangesNothing();
    void shapesNeverTakeCorners_data();
    void shapesNeverTakeCorners();
    void cursorTellsWhatADragDoes_data();
    void cursorTellsWhatADragDoes();
    void aChangeRepaintsOnlyItsFramesAndHandles_data();
    void aChangeRepaintsOnlyItsFramesAndHandles();
    void handlesFollowDeleteAndUndo();
    void shapeDragsReshape_data();
    void shapeDragsReshape();
    void shapeDragPreviewsUntilTheRelease();
    void arrowKeysMoveShapes_data();
    void arrowKeysMoveShapes();
    void cursorOverShapes_data();
    void cursorOverShapes();
    void shapeHandlesArePainted_data();
    void shapeHandlesArePainted();
    void vertexDragRepaintsOnlyWhatMoved();
    void chosenVertex();
};

// Region 0 means nothing is selected. The expected region after the click is a row number, or 0
// when the click clears the selection.
void TestRegionSelection::clickSelects_data()
{
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("selectedAfter");

    // Region 2, marked from its lower-right corner, spans x 100..170 and y 70..120; it
    // overlaps region 1 in x 100..120, y 70..90. No click lands on a handle of a selected
    // region.
    QTest::newRow("inside the first only") << 0 << QPoint(60, 45) << 1;
    // (110,80) lies in the overlap, and region 1 is the one picked there.
    QTest::newRow("where both are, the first") << 0 << QPoint(110, 80) << 1;
    // Even when region 2 is already selected, a click in the overlap still picks region 1. The
    // choice does not favour the current selection.
    QTest::newRow("where both are, the first even with the second selected")
        << 2 << QPoint(110, 80) << 1;
    QTest::newRow("inside the second only") << 0 << QPoint(150, 110) << 2;
    // (170,120) is region 2's marked corner, so the region's span includes its corner pixels.
    QTest::newRow("on the corner the second was marked from") << 0 << QPoint(170, 120) << 2;
    // (171,121) is one past that corner on both axes and lies outside both regions. The span ends
    // at x 170 and y 120 inclusive.
    QTest::newRow("just past that corner") << 0 << QPoint(171, 121) << 0;
    // (185,10) is outside both regions. A click there takes region 1's selection away and leaves
    // none.
    QTest::newRow("elsewhere clears the selection") << 1 << QPoint(185, 10) << 0;
    QTest::newRow("the other region, from one selected") << 1 << QPoint(150, 110) << 2;
}

// Two overlapping regions are set up and a starting selection is made. Then one real click goes to
// the surface, and the test checks the selection, the highlighted outline, the undo stack and both
// regions' stored corners.
void TestRegionSelection::clickSelects()
{
    QFETCH(int, selectedBefore);
    QFETCH(QPoint, pixel);
    QFETCH(int, selectedAfter);
    SelectionFixture editor;
    editor.addRegion(First, Second);
    // Region 2 is marked from its lower-right corner, so its stored corners come first (170,120),
    // then (100,70).
    editor.addRegion(QPoint(170, 120), QPoint(100, 70));
    editor.document.selectRegion(selectedBefore);
    // The stack size is taken after setup, so only the click itself could add a step.
    const int steps = editor.document.undoStack()->count();

    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, pixel);

    QCOMPARE(editor.document.selectedRegion(), selectedAfter);
    // The surface counts outlines from 0, so region n shows as outline n-1, and no selection (0)
    // shows as -1.
    QCOMPARE(editor.surface->selectedOutline(), selectedAfter - 1);
    // Selecting is no change of the map.
    QCOMPARE(editor.document.undoStack()->count(), steps);
    // Selecting leaves the stored corners as marked, including region 2's reversed order.
    QCOMPARE(storedText(editor.document, 1), cornersText(First, Second));
    QCOMPARE(storedText(editor.document, 2), QString("(170,120) - (100,70)"));
}

// first and second are the marked corners. from and to are where the pointer is pressed and
// released. after is the expected stored text, and step is the newest undo text once the drag is
// done.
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
    // The move is (-10,-5). (120,90) becomes (110,85) and (40,30) becomes (30,25), and the marked
    // order is kept.
    QTest::newRow("move, first corner lower right")
        << Second << First << QPoint(60, 50) << QPoint(50, 45) << "(110,85) - (30,25)"
        << "Move Region 1";
    // The pointer moves (130,90), but x 40..120 can only go 79 right and y 30..90 only 59 down.
    // The region keeps its 80 x 60 size and stops at x 119..199, y 89..149.
    QTest::newRow("move held at the right and bottom edges")
        << First << Second << QPoint(60, 50) << QPoint(190, 140) << "(119,89) - (199,149)"
        << "Move Region 1";
    // The pointer moves (-55,-48), but the region can go only 40 left and 30 up. (120,30) becomes
    // (80,0) and (40,90) becomes (0,60).
    QTest::newRow("move held at the left and top edges, first corner upper right")
        << QPoint(120, 30) << QPoint(40, 90) << QPoint(60, 50) << QPoint(5, 2) << "(80,0) - (0,60)"
        << "Move Region 1";
    // The pointer moves (200,-70). x is held at +79 (119..199) and y at -30 (0..60). Each axis is
    // clamped on its own.
    QTest::newRow("move with the pointer beyond the picture")
        << First << Second << QPoint(60, 50) << QPoint(260, -20) << "(119,0) - (199,60)"
        << "Move Region 1";
    // The lower-right corner goes exactly to the release pixel (150,110).
    QTest::newRow("lower-right handle outwards")
        << First << Second << QPoint(120, 90) << QPoint(150, 110) << "(40,30) - (150,110)"
        << "Resize Region 1";
    // The top handle moves only the top edge. Here that edge's y belongs to the second corner,
    // (120,30), so that corner becomes (120,10) while (40,90) stays.
    QTest::newRow("top handle, first corner lower left")
        << QPoint(40, 90) << QPoint(120, 30) << QPoint(80, 30) << QPoint(80, 10)
        << "(40,90) - (120,10)"
        << "Resize Region 1";
    // Grabbed 2 pixels left of the handle's centre and 2 below it: the edge goes where the
    // pointer goes plus 2, so it does not jump at the press.
    QTest::newRow("right handle grabbed off its centre")
        << First << Second << QPoint(118, 62) << QPoint(128, 50) << "(40,30) - (130,90)"
        << "Resize Region 1";
    // The left edge is dragged from x 40 to 150, past the right edge at 120. The stored corners
    // come out with x 120 and 150, and the first corner is still the left one.
    QTest::newRow("left handle past the right edge")
        << First << Second << QPoint(40, 60) << QPoint(150, 60) << "(120,30) - (150,90)"
        << "Resize Region 1";
    // The corner follows the pointer only as far as the last pixel, (199,149).
    QTest::newRow("lower-right handle held in the picture")
        << First << Second << QPoint(120, 90) << QPoint(300, 300) << "(40,30) - (199,149)"
        << "Resize Region 1";
    // The upper-left handle takes its x from the second corner (40,90) and its y from the first
    // (120,30). The pointer at (-10,-10) clamps to (0,0), so the first corner becomes (120,0) and
    // the second (0,90).
    QTest::newRow("upper-left handle to the picture's corner, first corner upper right")
        << QPoint(120, 30) << QPoint(40, 90) << QPoint(40, 30) << QPoint(-10, -10)
        << "(120,0) - (0,90)"
        << "Resize Region 1";
    // No step is pushed, so the newest undo text is still the one that marked the region.
    QTest::newRow("a drag that ends where it began is no step")
        << First << Second << QPoint(60, 50) << QPoint(60, 50) << "(40,30) - (120,90)"
        << "Mark Region 1";
    // A region read from a page made for a larger picture, columns 150..230 of 0..199: a click
    // leaves it where it is, and a move goes no further out, nor along the other axis.
    QTest::newRow("a click on a region partly past the right edge is no step")
        << QPoint(150, 30) << QPoint(230, 90) << QPoint(170, 50) << QPoint(170, 50)
        << "(150,30) - (230,90)"
        << "Mark Region 1";
    // The move is (20,10). x cannot grow further because 230 is already past 199, so columns stay
    // at 150..230 while rows go from 30..90 to 40..100.
    QTest::newRow("a region partly past the right edge moves no further right")
        << QPoint(150, 30) << QPoint(230, 90) << QPoint(170, 50) << QPoint(190, 60)
        << "(150,40) - (230,100)"
        << "Move Region 1";
    // Rows 120..170 already run past the last row, 149. The move (10,0) shifts x from 40..120 to
    // 50..130 and leaves y as stored.
    QTest::newRow("a region partly below the picture moves across with its rows")
        << QPoint(40, 120) << QPoint(120, 170) << QPoint(60, 130) << QPoint(70, 130)
        << "(50,120) - (130,170)"
        << "Move Region 1";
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
    // Row 1 is the only region, and it is selected before the drag starts.
    editor.addRegion(first, second);
    editor.document.selectRegion(1);
    const int steps = editor.document.undoStack()->count();

    // The fixture helper presses at from and releases at to, sending real mouse events to the
    // surface.
    editor.drag(from, to);

    QCOMPARE(storedText(editor.document, 1), after);
    QCOMPARE(editor.document.undoStack()->undoText(), step);
    // Whether a step is expected is derived from the text. A row whose result equals its marked
    // corners must leave the stack count unchanged.
    const bool changed = after != cornersText(first, second);
    QCOMPARE(editor.document.undoStack()->count(), steps + (changed ? 1 : 0));
    QCOMPARE(editor.document.selectedRegion(), 1);
    // After the release, the editor must no longer be in the middle of a drag.
    QVERIFY(!editor.editor.dragging());
    // Rows that change nothing end here, so the readout and outline checks run only for real
    // changes.
    if (!changed)
        return;
    QCOMPARE(editor.drawing.readout->text(), after);
    // One outline per region, equal to the span of the region's stored corners, so the drawn frame
    // follows the map.
    QCOMPARE(editor.surface->outlines(), QList<QRect>{editor.document.corners(1).span()});

    // A single undo restores both the marked corners and the drawn outline, and a single redo
    // brings back the result. The whole drag is one step.
    editor.document.undo();
    QCOMPARE(storedText(editor.document, 1), cornersText(first, second));
    // The extra parentheses keep the comma in the brace initializer from splitting the QCOMPARE
    // macro arguments.
    QCOMPARE(editor.surface->outlines(), (QList<QRect>{ClickedCorners{first, second}.span()}));
    editor.document.redo();
    QCOMPARE(storedText(editor.document, 1), after);
}

// While the button is held the map stays as it is; the frame, the handles and the readout
// show where the region would go.
void TestRegionSelection::dragPreviewsUntilTheRelease()
{
    SelectionFixture editor;
    // The window must be exposed, so that the grabbed and on-screen images below show real
    // painting.
    QVERIFY(editor.drawing.exposed());
    editor.addRegion(First, Second);
    editor.document.selectRegion(1);
    const int steps = editor.document.undoStack()->count();
    // The unselected picture is kept for comparison with pixels the frame has left.
    const QImage picture = editor.surface->picture();

    // The press at (60,50) is inside region 1, away from its handles, so it starts a move. The
    // second move gives a total delta of (12,15).
    QTest::mousePress(editor.surface, Qt::LeftButton, {}, QPoint(60, 50));
    QTest::mouseMove(editor.surface, QPoint(70, 55));
    QTest::mouseMove(editor.surface, QPoint(72, 65));
    // Moved by (12, 15): x 52..132, y 45..105, the handles' centres at x 52, 92, 132 and
    // y 45, 75, 105.
    const QRect moved(QPoint(52, 45), QPoint(132, 105));
    // Mid-drag, the stored corners and the undo stack are still as before the press.
    QCOMPARE(storedText(editor.document, 1), cornersText(First, Second));
    QCOMPARE(editor.document.undoStack()->count(), steps);
    QCOMPARE(editor.drawing.readout->text(), QString("(52,45) - (132,105)"));
    QCOMPARE(editor.surface->selectedFrame(), moved);
    // A move drag shows the four-way size cursor while the button is held.
    QCOMPARE(editor.surface->cursor().shape(), Qt::SizeAllCursor);

    // Both the widget's own grab and the on-screen image are checked, so the preview must reach
    // the screen and not only the widget.
    for (const QImage &image : {editor.drawing.grabbed(), editor.drawing.onScreen()}) {
        // The old left edge between its handles shows the picture; the new one the outline.
        QVERIFY(showsPicture(image, picture, QRect(QPoint(40, 34), QPoint(40, 56))));
        // (52,55) is on the new left edge at x 52, between the handle squares that reach down to y
        // 48 and up from y 72.
        QCOMPARE(image.pixelColor(52, 55), editor.surface->outlineColor());
        // The eight handle centres of the moved frame, listed clockwise from the upper-left
        // corner, like region 1's.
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

    // Releasing at the last move's pixel commits the previewed position as one step.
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

    // A and b span x 40..90 and y 30..70, well clear of the picture's edges except where a row
    // says otherwise.
    const QPoint a(40, 30);
    const QPoint b(90, 70);
    QTest::newRow("right by one") << a << b << int(Qt::Key_Right) << Qt::KeyboardModifiers()
                                  << "(41,30) - (91,70)"
                                  << "Move Region 1";
    QTest::newRow("up by one") << a << b << int(Qt::Key_Up) << Qt::KeyboardModifiers()
                               << "(40,29) - (90,69)"
                               << "Move Region 1";
    // An arrow sent with the keypad modifier still counts as an arrow and moves by one.
    QTest::newRow("keypad left by one")
        << a << b << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::KeypadModifier)
        << "(39,30) - (89,70)"
        << "Move Region 1";
    // Shift makes the step ten pixels: x 40..90 becomes 30..80.
    QTest::newRow("Shift+Left by ten")
        << a << b << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << "(30,30) - (80,70)"
        << "Move Region 1";
    QTest::newRow("Shift+Down by ten, first corner lower right")
        << b << a << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << "(90,80) - (40,40)"
        << "Move Region 1";
    // y 130..145 can go only 4 down before reaching row 149, so Shift+Down moves it by 4 and not
    // 10.
    QTest::newRow("Shift+Down held at the bottom edge")
        << QPoint(40, 130) << QPoint(90, 145) << int(Qt::Key_Down)
        << Qt::KeyboardModifiers(Qt::ShiftModifier) << "(40,134) - (90,149)"
        << "Move Region 1";
    // x 0 is already the first column, so no step is pushed, and the newest undo text is still the
    // mark.
    QTest::newRow("left at the left edge does nothing")
        << QPoint(0, 30) << b << int(Qt::Key_Left) << Qt::KeyboardModifiers() << "(0,30) - (90,70)"
        << "Mark Region 1";
    // Ctrl moves the right or bottom edge. The right edge's x belongs to the first corner here,
    // (90,70), which becomes (91,70).
    QTest::newRow("Ctrl+Right widens by one, first corner lower right")
        << b << a << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier)
        << "(91,70) - (40,30)"
        << "Resize Region 1";
    // Ctrl+Up raises the bottom edge from 70 to 69, so the region loses a row.
    QTest::newRow("Ctrl+Up shortens by one")
        << a << b << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ControlModifier)
        << "(40,30) - (90,69)"
        << "Resize Region 1";
    // The region is one column wide (x 40..40), so Ctrl+Left cannot narrow it further and pushes
    // nothing.
    QTest::newRow("Ctrl+Left stops at one pixel wide")
        << a << QPoint(40, 70) << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier)
        << "(40,30) - (40,70)"
        << "Mark Region 1";
    // The right edge is at the last column, 199, so Ctrl+Right pushes nothing.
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

    // QTest::keyClick sends a press and a release of the key with the given modifiers to the
    // surface.
    QTest::keyClick(editor.surface, Qt::Key(key), modifiers);

    QCOMPARE(storedText(editor.document, 1), after);
    QCOMPARE(editor.document.undoStack()->undoText(), step);
    const bool changed = after != cornersText(first, second);
    QCOMPARE(editor.document.undoStack()->count(), steps + (changed ? 1 : 0));
    // The readout shows the stored corners whether or not the key changed them.
    QCOMPARE(editor.drawing.readout->text(), after);
    if (changed) {
        // The readout follows the map through undo and redo, and goes with the region.
        editor.document.undo();
        QCOMPARE(storedText(editor.document, 1), cornersText(first, second));
        QCOMPARE(editor.drawing.readout->text(), cornersText(first, second));
        editor.document.redo();
        QCOMPARE(editor.drawing.readout->text(), after);
        // After the redo, the first undo takes back the key's step and the second the mark. That
        // leaves no regions and an empty readout.
        editor.document.undo();
        editor.document.undo();
        QCOMPARE(editor.document.regionCount(), 0);
        QCOMPARE(editor.drawing.readout->text(), QString());
    }
}

void TestRegionSelection::keysLeftAlone_data()
{
    // selected chooses whether region 1 is selected. armed puts the capture into its pending New
    // Region state first.
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("arrow with nothing selected")
        << false << false << int(Qt::Key_Right) << Qt::KeyboardModifiers();
    // While New Region is pending, arrows are not used even with a region selected.
    QTest::newRow("arrow while New Region is pending")
        << true << true << int(Qt::Key_Right) << Qt::KeyboardModifiers();
    QTest::newRow("Ctrl+arrow while New Region is pending")
        << true << true << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier);
    // Alt is no modifier the arrows use.
    QTest::newRow("Alt+arrow") << true << false << int(Qt::Key_Down)
                               << Qt::KeyboardModifiers(Qt::AltModifier);
    // Ctrl and Shift together are no combination the arrows use either.
    QTest::newRow("Ctrl+Shift+arrow")
        << true << false << int(Qt::Key_Left)
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    // Return, Delete and Escape do nothing to a selected rectangle. Delete and Escape act only on
    // a chosen polygon vertex, as chosenVertex shows.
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
    // Arming happens after selecting, so the selection stays while New Region is pending.
    if (armed)
        editor.drawing.capture.arm();
    // A marker text that any rewrite of the readout would replace.
    editor.drawing.readout->setText(QStringLiteral("before"));
    const int steps = editor.document.undoStack()->count();

    // sendEvent is used here rather than keyClick, so the event object stays around and its
    // accepted flag can be read afterwards.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(editor.surface, &press);

    // An event left unaccepted goes on to the parent widgets, which is how these keys reach the
    // window.
    QVERIFY(!press.isAccepted());
    QCOMPARE(storedText(editor.document, 1), cornersText(First, Second));
    QCOMPARE(editor.document.undoStack()->count(), steps);
    QCOMPARE(editor.drawing.readout->text(), QString("before"));
    // The key does not change the capture's state: it stays armed, or stays idle.
    QCOMPARE(editor.drawing.capture.state(),
             armed ? RegionCapture::State::Armed : RegionCapture::State::Idle);
}

// The circle reaches past the 200-pixel-wide picture: its rim handle stands on pixel (200,75),
// and the pointer takes hold of it on pixels 197 to 199.
void TestRegionSelection::clickOnAHandlePastTheEdgeChangesNothing()
{
    SelectionFixture editor;
    RegionTable::Row cells;
    // A circle centred at (180,75) with radius 20 reaches x 200, one column past the last one.
    RegionShape::circle(QPoint(180, 75), 20).writeTo(cells);
    // The shape is written straight into the next row of the region table. The pre-increment makes
    // the row number equal the new count, and the next line records it in the document as a marked
    // region.
    editor.drawing.globals.Regions.setRow(++editor.drawing.globals.RegionCount, cells);
    editor.document.recordMarkedRegion(1);
    editor.document.selectRegion(1);
    const int steps = editor.document.undoStack()->count();

    // (198,75) is within the rim handle's grab area but left of the pixel the handle stands on.
    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(198, 75));

    // The circle's coords stay as written, and the undo stack gains nothing.
    QCOMPARE(editor.drawing.globals.Regions(1, RegionTable::Coords).toText(), QString("180,75,20"));
    QCOMPARE(editor.document.undoStack()->count(), steps);
}

void TestRegionSelection::shapesNeverTakeCorners_data()
{
    // key is 0 for a drag row and an arrow key otherwise. from is only read in drag rows.
    QTest::addColumn<QPoint>("from"); // a drag; none for a key
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("coords");

    // A placeholder pixel for key rows, which the body never reads.
    const QPoint noDrag(-1, -1);
    // A drag from the centre area by (15,10) moves the centre from (100,75) to (115,85). The
    // radius stays 20.
    QTest::newRow("drag inside") << QPoint(100, 75) << 0 << Qt::KeyboardModifiers() << "115,85,20";
    // Where a rectangle of the same bounds has its upper-left handle: outside the circle.
    QTest::newRow("drag from the bounds' corner")
        << QPoint(80, 55) << 0 << Qt::KeyboardModifiers() << "100,75,20";
    // Right moves the centre one column.
    QTest::newRow("arrow") << noDrag << int(Qt::Key_Right) << Qt::KeyboardModifiers()
                           << "101,75,20";
    // Shift+Down moves the centre ten rows.
    QTest::newRow("Shift+arrow") << noDrag << int(Qt::Key_Down)
                                 << Qt::KeyboardModifiers(Qt::ShiftModifier) << "100,85,20";
    // Ctrl+Left would resize a rectangle but leaves a circle's coords as they were.
    QTest::newRow("Ctrl+arrow") << noDrag << int(Qt::Key_Left)
                                << Qt::KeyboardModifiers(Qt::ControlModifier) << "100,75,20";
}

// A circle is moved as a circle: whatever is done to it, no rectangle's corners are written
// into its row.
void TestRegionSelection::shapesNeverTakeCorners()
{
    QFETCH(QPoint, from);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, coords);
    SelectionFixture editor;
    RegionTable::Row cells;
    // A circle centred at (100,75) with radius 20, well inside the 200 x 150 picture.
    RegionShape::circle(QPoint(100, 75), 20).writeTo(cells);
    editor.drawing.globals.Regions.setRow(++editor.drawing.globals.RegionCount, cells);
    editor.document.recordMarkedRegion(1);
    // A click at the circle's centre selects it, which is checked next.
    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(100, 75));
    QCOMPARE(editor.document.selectedRegion(), 1);

    if (key == 0) {
        // The drag always covers (15,10). Whether it moves anything depends on where it starts.
        editor.drag(from, from + QPoint(15, 10));
    } else {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(editor.surface, &press);
    }

    const RegionTable &table = editor.drawing.globals.Regions;
    // The row keeps its circle shape keyword, and its Coords hold the expected numbers.
    QCOMPARE(table(1, RegionTable::Shape).toText(), QString("circle"));
    QCOMPARE(table(1, RegionTable::Coords).toText(), coords);
    // The rectangle's corner cells must stay empty after any of these actions.
    for (const auto column : {RegionTable::X1, RegionTable::Y1, RegionTable::X2, RegionTable::Y2})
        QVERIFY(table(1, column).isEmpty());
}

void TestRegionSelection::clicksWhileArmedMarkCorners_data()
{
    QTest::addColumn<QPoint>("firstClick");
    QTest::addColumn<QPoint>("secondClick");

    // Both clicks are inside the selected region, where they would otherwise start a move.
    QTest::newRow("inside the selected region") << QPoint(60, 50) << QPoint(100, 70);
    // Both clicks are on region 1's handles, where they would otherwise start a resize.
    QTest::newRow("on its handles") << QPoint(120, 90) << QPoint(40, 30);
    // The first click is inside region 1 and the second is outside every region.
    QTest::newRow("from inside it to outside") << QPoint(80, 60) << QPoint(180, 140);
}

void TestRegionSelection::clicksWhileArmedMarkCorners()
{
    QFETCH(QPoint, firstClick);
    QFETCH(QPoint, secondClick);
    SelectionFixture editor;
    editor.addRegion(First, Second);
    editor.document.selectRegion(1);
    // Arming New Region makes the next two clicks mark corners, even over the selected region.
    editor.drawing.capture.arm();

    // The first click only anchors the new region. Its pixel is stored as the anchor.
    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, firstClick);
    QCOMPARE(editor.drawing.capture.state(), RegionCapture::State::Anchored);
    // AnchorX is read as a single-precision float and AnchorY through an int conversion. Both must
    // equal the clicked pixel.
    QCOMPARE(editor.drawing.capture.AnchorX().toSingle(), float(firstClick.x()));
    QCOMPARE(int(editor.drawing.capture.AnchorY()), firstClick.y());
    // A drag with the button held marks nothing and moves nothing.
    QTest::mousePress(editor.surface, Qt::LeftButton, {}, secondClick);
    QTest::mouseMove(editor.surface, secondClick + QPoint(5, 5));
    QTest::mouseRelease(editor.surface, Qt::LeftButton, {}, secondClick + QPoint(5, 5));

    // Exactly one new region was made, as row 2, and region 1 kept its corners.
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
    // The picture without selection marks, compared against below.
    const QImage picture = editor.surface->picture();
    // Region 1's eight handle centres: the four corners and the four edge middles.
    const QList<QRect> squares = handleSquares(
        {{40, 30}, {80, 30}, {120, 30}, {120, 60}, {120, 90}, {80, 90}, {40, 90}, {40, 60}});
    // Where a handle stands off the frame: the picture without a selection, inside the top-left
    // handle's square.
    const QRect insideTopLeft(QPoint(41, 31), QPoint(42, 32));
    // Before the click, nothing is drawn inside the top-left handle's square except the picture.
    QVERIFY(showsPicture(editor.drawing.onScreen(), picture, insideTopLeft));

    // A click inside region 1, away from handles, selects it.
    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(60, 50));
    // Three blink ticks are checked. The handles are drawn on every tick, not just some.
    for (int tick = 0; tick < 3; ++tick) {
        const QImage screen = editor.drawing.onScreen();
        for (const QRect &square : squares)
            QVERIFY2(showsHandle(screen, square), qPrintable(QString("tick %1").arg(tick)));
        // The frame between the handles blinks with every other outline.
        QCOMPARE(screen.pixelColor(60, 30), editor.surface->outlineColor());
        // Advances the blink timer by one tick without waiting for real time.
        editor.drawing.blinker.advance();
    }

    // A click at (180,140), outside every region, clears the selection.
    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(180, 140));
    const QImage screen = editor.drawing.onScreen();
    for (const QRect &square : squares)
        QVERIFY(!showsHandle(screen, square));
    QVERIFY(showsPicture(screen, picture, insideTopLeft));
    // With no selection, the frame is still drawn in the outline colour but without handles.
    QVERIFY(frameHasColor(screen, QRect(First, Second), editor.surface->outlineColor()));
}

void TestRegionSelection::cursorTellsWhatADragDoes_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<Qt::CursorShape>("shape");

    // A corner handle whose first corner is upper left gives the falling diagonal cursor.
    QTest::newRow("upper-left handle") << QPoint(40, 30) << false << Qt::SizeFDiagCursor;
    // (123,87) is 3 off the centre (120,90) on both axes, still within the 7-pixel square
    // 117..123, 87..93.
    QTest::newRow("lower-right handle, off its centre")
        << QPoint(123, 87) << false << Qt::SizeFDiagCursor;
    // (119,31) is one off the upper-right corner (120,30). It gets the rising diagonal cursor.
    QTest::newRow("upper-right handle") << QPoint(119, 31) << false << Qt::SizeBDiagCursor;
    // (37,93) is at the far corner of the lower-left handle's square around (40,90).
    QTest::newRow("lower-left handle") << QPoint(37, 93) << false << Qt::SizeBDiagCursor;
    // (80,27) is 3 above the top middle (80,30), within its square, and gives the vertical cursor.
    QTest::newRow("top handle") << QPoint(80, 27) << false << Qt::SizeVerCursor;
    QTest::newRow("bottom handle") << QPoint(82, 91) << false << Qt::SizeVerCursor;
    QTest::newRow("left handle") << QPoint(40, 60) << false << Qt::SizeHorCursor;
    // (121,57) is 1 right and 3 above the right middle (120,60).
    QTest::newRow("right handle") << QPoint(121, 57) << false << Qt::SizeHorCursor;
    QTest::newRow("inside the selected region") << QPoint(60, 50) << false << Qt::SizeAllCursor;
    // (60,90) is on the bottom edge, between the handles at x 40 and 80, so it would move the
    // region.
    QTest::newRow("on its edge between handles") << QPoint(60, 90) << false << Qt::SizeAllCursor;
    // (60,91) is one row below the region's last row and near no handle.
    QTest::newRow("just outside it, beside no handle")
        << QPoint(60, 91) << false << Qt::CrossCursor;
    // (160,120) is inside region 2, which is not selected, so no move cursor shows there.
    QTest::newRow("inside another region") << QPoint(160, 120) << false << Qt::CrossCursor;
    // While New Region is pending, the crosshair shows everywhere, even over handles.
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
    // Region 2 spans x 150..190 and y 100..140, clear of region 1.
    editor.addRegion(QPoint(150, 100), QPoint(190, 140));
    editor.document.selectRegion(1);
    if (armed)
        editor.drawing.capture.arm();

    QTest::mouseMove(editor.surface, pixel);
    // QTRY_COMPARE keeps processing events and retrying until the cursor matches or the timeout
    // passes.
    QTRY_COMPARE(editor.surface->cursor().shape(), shape);
}

void TestRegionSelection::aChangeRepaintsOnlyItsFramesAndHandles_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QRect>("before");
    // Handle centres of the selected region before the measured change. The two frames are its
    // bounding rectangles before and after.
    QTest::addColumn<QList<QPoint>>("handlesBefore");
    QTest::addColumn<QRect>("after");
    QTest::addColumn<QList<QPoint>>("handlesAfter");

    // A first drag has moved region 1 by (10, 5), the row's move goes on from there.
    const QRect once(QPoint(50, 35), QPoint(130, 95));
    const QList<QPoint> onceHandles{{50, 35},  {90, 35}, {130, 35}, {130, 65},
                                    {130, 95}, {90, 95}, {50, 95},  {50, 65}};
    // The move from (70,55) to (73,53) is (3,-2) on top of the first (10,5). The total from the
    // press at (60,50) is (13,3), giving (53,33) - (133,93).
    QTest::newRow("a second move of a drag")
        << false << once << onceHandles << QRect(QPoint(53, 33), QPoint(133, 93))
        << QList<QPoint>{{53, 33},  {93, 33}, {133, 33}, {133, 63},
                         {133, 93}, {93, 93}, {53, 93},  {53, 63}};
    // One Right press moves region 1 from x 40..120 to 41..121.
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
    // Regions 2 and 3 overlap region 1, and region 2 covers nearly the whole picture. A repaint
    // that also took in their outlines would make the compared region larger.
    editor.addRegion(QPoint(5, 5), QPoint(190, 140));
    editor.addRegion(QPoint(100, 20), QPoint(160, 120));
    editor.document.selectRegion(1);
    // For the drag row, a press and a first move bring region 1 to the starting frame before
    // anything is measured.
    if (!byKey) {
        QTest::mousePress(editor.surface, Qt::LeftButton, {}, QPoint(60, 50));
        QTest::mouseMove(editor.surface, QPoint(70, 55));
    }
    QCOMPARE(editor.surface->selectedFrame(), before);
    // Throws away everything repainted so far, so that the next take holds only what the measured
    // change caused.
    editor.drawing.repaints.takeRepainted();

    if (byKey)
        QTest::keyClick(editor.surface, Qt::Key_Right);
    else
        QTest::mouseMove(editor.surface, QPoint(73, 53));

    // The expected area is both frames plus all sixteen handle squares, old and new. The
    // comparison is exact, so any extra area fails.
    QRegion expected = frameRegion(before) + frameRegion(after);
    for (const QRect &square : handleSquares(handlesBefore) + handleSquares(handlesAfter))
        expected += square;
    QCOMPARE(editor.drawing.repaints.takeRepainted(), expected);
    QCOMPARE(editor.surface->selectedFrame(), after);

    if (!byKey) {
        // The release stores the previewed corners, here (53,33) - (133,93).
        QTest::mouseRelease(editor.surface, Qt::LeftButton, {}, QPoint(73, 53));
        QCOMPARE(storedText(editor.document, 1), cornersText(after.topLeft(), after.bottomRight()));
        // Committing the previewed position repaints nothing more, because the screen already
        // shows it.
        QVERIFY(editor.drawing.repaints.takeRepainted().isEmpty());
    }
}

void TestRegionSelection::handlesFollowDeleteAndUndo()
{
    SelectionFixture editor;
    editor.addRegion(First, Second);
    editor.addRegion(QPoint(150, 100), QPoint(190, 140));
    // (170,120) is inside region 2 only. The click selects it, which the surface shows as outline
    // 1.
    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(170, 120));
    QCOMPARE(editor.surface->selectedOutline(), 1);

    // Deleting the selected region removes its highlight and frame.
    editor.document.deleteRegion(2);
    QCOMPARE(editor.surface->selectedOutline(), -1);
    QVERIFY(!editor.surface->selectedFrame());
    // Undoing the delete brings region 2 back with its selection and frame.
    editor.document.undo();
    QCOMPARE(editor.surface->selectedFrame(), QRect(QPoint(150, 100), QPoint(190, 140)));
    // The 7 x 7 square from (147,97) is centred on the corner handle at (150,100).
    QVERIFY(showsHandle(editor.drawing.grabbed(), QRect(147, 97, 7, 7)));

    // A new picture starts a new map with nothing selected.
    editor.document.recordLoad(QStringLiteral("/p/other.png"), QStringLiteral("other.png"));
    QVERIFY(!editor.surface->selectedFrame());
}

namespace {

// The shapes of the tests below, on the 200 x 150 picture. The circle's pixels run from x 80 to
// 120 on its centre's row, so its rim handle stands on (120,75). The triangle's edge middles
// are (70,70), (130,70) and (100,100).
const QString Circle = QStringLiteral("100,75,20");
// The three vertices are (40,100), (100,40) and (160,100). Vertex 1 is the apex, and the bounds
// run x 40..160, y 40..100.
const QString Triangle = QStringLiteral("40,100,100,40,160,100");

} // namespace

void TestRegionSelection::shapeDragsReshape_data()
{
    // keyword is the shape name stored in the row, circle or poly. readout is the expected readout
    // text after a change.
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("readout");
    QTest::addColumn<QString>("step");

    // A drag on the centre handle moves it by (10,5), from (100,75) to (110,80).
    QTest::newRow("circle: the centre handle moves it")
        << "circle" << Circle << QPoint(100, 75) << QPoint(110, 80) << "110,80,20"
        << "(110,80) r 20"
        << "Move Region 1";
    // The move is (-10,-5), from (95,70) to (85,65), so the centre goes to (90,70).
    QTest::newRow("circle: a drag inside moves it")
        << "circle" << Circle << QPoint(95, 70) << QPoint(85, 65) << "90,70,20"
        << "(90,70) r 20"
        << "Move Region 1";
    // Its leftmost pixel, x 80, can go 80 to the left.
    QTest::newRow("circle: a move held at the left edge")
        << "circle" << Circle << QPoint(95, 75) << QPoint(-30, 75) << "20,75,20"
        << "(20,75) r 20"
        << "Move Region 1";
    // The rim handle at (120,75) goes to (130,75), 30 from the centre, which gives radius 30.
    QTest::newRow("circle: the rim handle sets the radius")
        << "circle" << Circle << QPoint(120, 75) << QPoint(130, 75) << "100,75,30"
        << "(100,75) r 30"
        << "Resize Region 1";
    // Grabbed 1 right and 1 below its centre: the rim goes to (125,75).
    QTest::newRow("circle: the rim handle grabbed off its centre")
        << "circle" << Circle << QPoint(121, 76) << QPoint(126, 76) << "100,75,25"
        << "(100,75) r 25"
        << "Resize Region 1";
    // (112,84) is sqrt(144 + 81) = 15 from the centre.
    QTest::newRow("circle: the rim dragged on a slant")
        << "circle" << Circle << QPoint(120, 75) << QPoint(112, 84) << "100,75,15"
        << "(100,75) r 15"
        << "Resize Region 1";
    // 74 pixels below the centre is the picture's last row.
    QTest::newRow("circle: the radius held in the picture")
        << "circle" << Circle << QPoint(120, 75) << QPoint(199, 75) << "100,75,74"
        << "(100,75) r 74"
        << "Resize Region 1";
    // The apex, vertex 1, goes from (100,40) to (100,20). The readout shows only the dragged
    // vertex.
    QTest::newRow("triangle: a vertex dragged")
        << "poly" << Triangle << QPoint(100, 40) << QPoint(100, 20) << "40,100,100,20,160,100"
        << "(100,20)"
        << "Move Vertex of Region 1";
    // Grabbed 2 right and 1 below the vertex (100,40). Released at (92,31), the vertex keeps that
    // offset and lands on (90,30).
    QTest::newRow("triangle: a vertex grabbed off its centre")
        << "poly" << Triangle << QPoint(102, 41) << QPoint(92, 31) << "40,100,90,30,160,100"
        << "(90,30)"
        << "Move Vertex of Region 1";
    // Vertex 2 (160,100) dragged towards (250,200) stops at the last pixel, (199,149).
    QTest::newRow("triangle: a vertex held in the picture")
        << "poly" << Triangle << QPoint(160, 100) << QPoint(250, 200) << "40,100,100,40,199,149"
        << "(199,149)"
        << "Move Vertex of Region 1";
    // The middle (70,70) of the edge from vertex 0 to vertex 1 inserts a new vertex between them,
    // at the release pixel (60,60).
    QTest::newRow("triangle: the first edge's middle adds a vertex after the first")
        << "poly" << Triangle << QPoint(70, 70) << QPoint(60, 60) << "40,100,60,60,100,40,160,100"
        << "(60,60)"
        << "Add Vertex to Region 1";
    // The closing edge runs from (160,100) back to (40,100), with its middle at (100,100). The new
    // vertex (100,130) is appended at the end.
    QTest::newRow("triangle: the closing edge's middle adds a last vertex")
        << "poly" << Triangle << QPoint(100, 100) << QPoint(100, 130)
        << "40,100,100,40,160,100,100,130"
        << "(100,130)"
        << "Add Vertex to Region 1";
    // A drag of (10,5) inside the triangle moves every vertex. The readout shows the new bounds, x
    // 50..170 and y 45..105.
    QTest::newRow("triangle: a drag inside moves it")
        << "poly" << Triangle << QPoint(100, 80) << QPoint(110, 85) << "50,105,110,45,170,105"
        << "(50,45) - (170,105)"
        << "Move Region 1";
    // A press and release at the same middle adds no vertex. The newest undo text stays the one
    // left by setting up the shape.
    QTest::newRow("triangle: a click on an edge's middle adds nothing")
        << "poly" << Triangle << QPoint(70, 70) << QPoint(70, 70) << Triangle << ""
        << "Paste Map";
    // Releasing a vertex where it was pressed pushes no step.
    QTest::newRow("triangle: a vertex dropped where it was is no step")
        << "poly" << Triangle << QPoint(100, 40) << QPoint(100, 40) << Triangle << ""
        << "Paste Map";
}

// A drag of a selected circle's or polygon's handle, or inside it, through real mouse events
// is one step named after what it did, undone to the very numbers it had.
void TestRegionSelection::shapeDragsReshape()
{
    QFETCH(QString, keyword);
    QFETCH(QString, coords);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, after);
    QFETCH(QString, readout);
    QFETCH(QString, step);
    SelectionFixture editor;
    // Sets up the shape as region 1, from its keyword and coords text.
    editor.addShape(keyword, coords);
    editor.document.selectRegion(1);
    const int steps = editor.document.undoStack()->count();

    editor.drag(from, to);

    QCOMPARE(editor.coords(1), after);
    QCOMPARE(editor.document.undoStack()->undoText(), step);
    // A step is expected only when the coords text changed.
    const bool changed = after != coords;
    QCOMPARE(editor.document.undoStack()->count(), steps + (changed ? 1 : 0));
    QVERIFY(!editor.editor.dragging());
    // The shape keyword survives the drag, so a circle stays a circle and a polygon a polygon.
    QCOMPARE(editor.document.globals().Regions(1, RegionTable::Shape).toText(), keyword);
    if (!changed)
        return;
    QCOMPARE(editor.drawing.readout->text(), readout);
    // The corner cells stay empty: the shape is in its Coords alone.
    QVERIFY(editor.document.globals().Regions(1, RegionTable::X1).isEmpty());
    // The surface's drawn shape holds the same coords as the map, and after undo the original
    // ones.
    QCOMPARE(editor.surface->shapes().at(0).coordsText(), after);

    // Undo restores the exact coords text, not a rounded or rebuilt one.
    editor.document.undo();
    QCOMPARE(editor.coords(1), coords);
    QCOMPARE(editor.surface->shapes().at(0).coordsText(), coords);
    editor.document.redo();
    QCOMPARE(editor.coords(1), after);
}

// While the button is held the map stays as it is; the outline, the handles and the readout
// follow the pointer.
void TestRegionSelection::shapeDragPreviewsUntilTheRelease()
{
    SelectionFixture editor;
    QVERIFY(editor.drawing.exposed());
    editor.addShape("poly", Triangle);
    editor.document.selectRegion(1);
    const int steps = editor.document.undoStack()->count();

    // The press lands on the apex (100,40). The second move brings it to (104,24).
    QTest::mousePress(editor.surface, Qt::LeftButton, {}, QPoint(100, 40));
    QTest::mouseMove(editor.surface, QPoint(100, 30));
    QTest::mouseMove(editor.surface, QPoint(104, 24));
    // The map still holds the original triangle while the button is down.
    QCOMPARE(editor.coords(1), Triangle);
    QCOMPARE(editor.document.undoStack()->count(), steps);
    QCOMPARE(editor.drawing.readout->text(), QString("(104,24)"));
    // The surface draws the previewed triangle with the moved vertex.
    QCOMPARE(editor.surface->shapes().at(0).coordsText(), QString("40,100,104,24,160,100"));
    // A vertex drag shows the pointing-hand cursor.
    QCOMPARE(editor.surface->cursor().shape(), Qt::PointingHandCursor);
    // The vertex pressed on is the chosen one; the edge middles (72,62) and (132,62) follow it.
    const std::vector<HandleMark> marks{{{40, 100}, 3, false},  {{104, 24}, 3, true},
                                        {{160, 100}, 3, false}, {{72, 62}, 2, false},
                                        {{132, 62}, 2, false},  {{100, 100}, 2, false}};
    // The new middles: (40+104)/2 = 72 and (100+24)/2 = 62 give (72,62), and (104+160)/2 = 132
    // gives (132,62). The base middle (100,100) does not move.
    QCOMPARE(editor.surface->handleMarks(), marks);
    const QImage image = editor.drawing.grabbed();
    // The chosen square, 7 x 7 from (101,21), is centred on (104,24). The plain 5 x 5 square from
    // (70,60) is centred on (72,62).
    QVERIFY(showsHandle(image, QRect(101, 21, 7, 7), true));
    QVERIFY(showsHandle(image, QRect(70, 60, 5, 5)));
    // The old vertex's square shows no handle any more.
    QVERIFY(!showsHandle(image, QRect(97, 37, 7, 7), true));
    QVERIFY(!showsHandle(image, QRect(97, 37, 7, 7)));

    // Releasing at (104,24) commits the preview as one step.
    QTest::mouseRelease(editor.surface, Qt::LeftButton, {}, QPoint(104, 24));
    QCOMPARE(editor.coords(1), QString("40,100,104,24,160,100"));
    QCOMPARE(editor.document.undoStack()->count(), steps + 1);
    QCOMPARE(editor.drawing.readout->text(), QString("(104,24)"));
    // The change lets the vertex go.
    QCOMPARE(editor.editor.chosenVertex(), -1);
    QCOMPARE(editor.surface->chosenVertex(), -1);
    editor.document.undo();
    // After undo, the readout follows the map back to the vertex's old place.
    QCOMPARE(editor.drawing.readout->text(), QString("(100,40)"));
}

void TestRegionSelection::arrowKeysMoveShapes_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("readout");

    QTest::newRow("circle: right by 1")
        << "circle" << Circle << int(Qt::Key_Right) << Qt::KeyboardModifiers() << "101,75,20"
        << "(101,75) r 20";
    QTest::newRow("circle: down by 10 with Shift")
        << "circle" << Circle << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << "100,85,20"
        << "(100,85) r 20";
    // Its lowest pixel, y 95, can go 54 more.
    QTest::newRow("circle: the keypad's up arrow")
        << "circle" << Circle << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::KeypadModifier)
        << "100,74,20"
        << "(100,74) r 20";
    // Ctrl with an arrow resizes rectangles only. It leaves a circle's coords and the stack as
    // they were.
    QTest::newRow("circle: Ctrl leaves it")
        << "circle" << Circle << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier)
        << Circle << "";
    // Every vertex moves one column left. The readout shows the bounds, x 39..159.
    QTest::newRow("triangle: left by 1") << "poly" << Triangle << int(Qt::Key_Left)
                                         << Qt::KeyboardModifiers() << "39,100,99,40,159,100"
                                         << "(39,40) - (159,100)";
    // Shift moves ten rows up. The bounds go from y 40..100 to 30..90.
    QTest::newRow("triangle: up by 10 with Shift")
        << "poly" << Triangle << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << "40,90,100,30,160,90"
        << "(40,30) - (160,90)";
    // Its rightmost pixel, x 196, can go 3 more.
    QTest::newRow("triangle: held at the picture's right edge")
        << "poly"
        << "96,100,156,40,196,100" << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << "99,100,159,40,199,100"
        << "(99,40) - (199,100)";
    // Ctrl with an arrow leaves a polygon as it is too.
    QTest::newRow("triangle: Ctrl leaves it")
        << "poly" << Triangle << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier)
        << Triangle << "";
}

// An arrow moves a selected circle or polygon as a whole, one step each.
void TestRegionSelection::arrowKeysMoveShapes()
{
    QFETCH(QString, keyword);
    QFETCH(QString, coords);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, after);
    QFETCH(QString, readout);
    SelectionFixture editor;
    // The added shape is region 1, and it is selected before the key press.
    editor.addShape(keyword, coords);
    editor.document.selectRegion(1);
    const int steps = editor.document.undoStack()->count();

    QTest::keyClick(editor.surface, Qt::Key(key), modifiers);

    QCOMPARE(editor.coords(1), after);
    // Unchanged rows end here, having pushed no step.
    if (after == coords) {
        QCOMPARE(editor.document.undoStack()->count(), steps);
        return;
    }
    QCOMPARE(editor.document.undoStack()->count(), steps + 1);
    // Each shape's key move is named like a rectangle's move.
    QCOMPARE(editor.document.undoStack()->undoText(), QString("Move Region 1"));
    QCOMPARE(editor.drawing.readout->text(), readout);
    editor.document.undo();
    QCOMPARE(editor.coords(1), coords);
}

void TestRegionSelection::cursorOverShapes_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<Qt::CursorShape>("shape");

    // The centre handle moves the circle, so it shows the four-way cursor.
    QTest::newRow("circle: its centre")
        << "circle" << Circle << QPoint(100, 75) << Qt::SizeAllCursor;
    // The rim handle resizes along x and shows the horizontal cursor.
    QTest::newRow("circle: its rim handle")
        << "circle" << Circle << QPoint(120, 75) << Qt::SizeHorCursor;
    // (123,72) is the corner of the rim handle's 7-pixel square, 117..123 by 72..78. It lies
    // outside the circle but still counts as the handle.
    QTest::newRow("circle: its rim handle's corner, outside the circle")
        << "circle" << Circle << QPoint(123, 72) << Qt::SizeHorCursor;
    QTest::newRow("circle: inside") << "circle" << Circle << QPoint(90, 80) << Qt::SizeAllCursor;
    // (100,96) is one row below the circle's lowest pixel, y 95, and near no handle.
    QTest::newRow("circle: beside its rim, beside no handle")
        << "circle" << Circle << QPoint(100, 96) << Qt::CrossCursor;
    QTest::newRow("triangle: a vertex")
        << "poly" << Triangle << QPoint(100, 40) << Qt::PointingHandCursor;
    // (103,37) is the corner of the apex handle's 7-pixel square.
    QTest::newRow("triangle: 3 pixels off a vertex")
        << "poly" << Triangle << QPoint(103, 37) << Qt::PointingHandCursor;
    // An edge's middle shows the drag-copy cursor, since dragging it adds a vertex.
    QTest::newRow("triangle: an edge's middle")
        << "poly" << Triangle << QPoint(70, 70) << Qt::DragCopyCursor;
    // (72,68) is the corner of the middle (70,70)'s 5-pixel square, 68..72.
    QTest::newRow("triangle: 2 pixels off an edge's middle")
        << "poly" << Triangle << QPoint(72, 68) << Qt::DragCopyCursor;
    // (73,70) is just past that square. x+y = 143 is more than the left edge's 140, so it is
    // inside the triangle.
    QTest::newRow("triangle: 3 pixels off an edge's middle, inside")
        << "poly" << Triangle << QPoint(73, 70) << Qt::SizeAllCursor;
    // (67,70) gives x+y = 137, which is outside the left edge and past the square, so it shows the
    // crosshair.
    QTest::newRow("triangle: 3 pixels off an edge's middle, outside")
        << "poly" << Triangle << QPoint(67, 70) << Qt::CrossCursor;
}

void TestRegionSelection::cursorOverShapes()
{
    QFETCH(QString, keyword);
    QFETCH(QString, coords);
    QFETCH(QPoint, pixel);
    QFETCH(Qt::CursorShape, shape);
    SelectionFixture editor;
    QVERIFY(editor.drawing.exposed());
    editor.addShape(keyword, coords);
    editor.document.selectRegion(1);

    QTest::mouseMove(editor.surface, pixel);
    QTRY_COMPARE(editor.surface->cursor().shape(), shape);
}

void TestRegionSelection::shapeHandlesArePainted_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<int>("zoom");     // in times
    QTest::addColumn<QPoint>("click"); // on the surface; none at (-1,-1)
    QTest::addColumn<QList<QRect>>("squares");
    QTest::addColumn<QList<QRect>>("chosen");

    // At actual size each handle is a square of 7 pixels (5 for an edge's middle) centred on
    // its pixel. At 300 % a picture pixel is a block of 3 and the squares keep their size,
    // centred on the block: pixel (30,30) is block 90..92, square 88..94.
    const QPoint none(-1, -1);
    // The circle's centre handle is on (30,30) and its rim handle on (40,30). The squares run from
    // 27 and from 37.
    QTest::newRow("circle at 100 %")
        << "circle"
        << "30,30,10" << 1 << none << QList<QRect>{QRect(27, 27, 7, 7), QRect(37, 27, 7, 7)}
        << QList<QRect>{};
    // At 300 %, pixel 30 becomes block 90..92 with its middle at 91, so the square runs 88..94.
    // Pixel 40 becomes block 120..122, so its square starts at 118.
    QTest::newRow("circle at 300 %")
        << "circle"
        << "30,30,10" << 3 << none << QList<QRect>{QRect(88, 88, 7, 7), QRect(118, 88, 7, 7)}
        << QList<QRect>{};
    // Vertices (10,40), (30,10) and (50,40) get 7-pixel squares. The middles (20,25), (40,25) and
    // (30,40) get 5-pixel ones.
    QTest::newRow("triangle at 100 %")
        << "poly"
        << "10,40,30,10,50,40" << 1 << none
        << QList<QRect>{QRect(7, 37, 7, 7),  QRect(27, 7, 7, 7),  QRect(47, 37, 7, 7),
                        QRect(18, 23, 5, 5), QRect(38, 23, 5, 5), QRect(28, 38, 5, 5)}
        << QList<QRect>{};
    // At 300 %, vertex (10,40) centres on (31,121), so its square starts at (28,118). Middle
    // (20,25) centres on (61,76), so its square starts at (59,74).
    QTest::newRow("triangle at 300 %")
        << "poly"
        << "10,40,30,10,50,40" << 3 << none
        << QList<QRect>{QRect(28, 118, 7, 7), QRect(88, 28, 7, 7),  QRect(148, 118, 7, 7),
                        QRect(59, 74, 5, 5),  QRect(119, 74, 5, 5), QRect(89, 119, 5, 5)}
        << QList<QRect>{};
    // A click on the apex chooses it. The apex is then drawn as chosen and drops out of the plain
    // squares.
    QTest::newRow("triangle at 100 %, its top vertex chosen")
        << "poly"
        << "10,40,30,10,50,40" << 1 << QPoint(30, 10)
        << QList<QRect>{QRect(7, 37, 7, 7), QRect(47, 37, 7, 7)}
        << QList<QRect>{QRect(27, 7, 7, 7)};
    // (91,31) on the surface lies in the 3-pixel block of picture pixel (30,10), so it hits the
    // apex.
    QTest::newRow("triangle at 300 %, its top vertex chosen")
        << "poly"
        << "10,40,30,10,50,40" << 3 << QPoint(91, 31)
        << QList<QRect>{QRect(28, 118, 7, 7), QRect(148, 118, 7, 7)}
        << QList<QRect>{QRect(88, 28, 7, 7)};
}

void TestRegionSelection::shapeHandlesArePainted()
{
    QFETCH(QString, keyword);
    QFETCH(QString, coords);
    QFETCH(int, zoom);
    QFETCH(QPoint, click);
    QFETCH(QList<QRect>, squares);
    QFETCH(QList<QRect>, chosen);
    SelectionFixture editor;
    QVERIFY(editor.drawing.exposed());
    editor.addShape(keyword, coords);
    // The zoom is set before selecting, so the handles are first drawn at that scale.
    editor.surface->setZoom(Zoom(zoom, 1));
    editor.document.selectRegion(1);
    if (click != QPoint(-1, -1))
        QTest::mouseClick(editor.surface, Qt::LeftButton, {}, click);

    const QImage image = editor.drawing.grabbed();
    for (const QRect &square : squares)
        QVERIFY2(showsHandle(image, square),
                 qPrintable(QString("%1,%2").arg(square.x()).arg(square.y())));
    for (const QRect &square : chosen)
        QVERIFY(showsHandle(image, square, true));
    // A rectangle's eight handles are not drawn round the shape's pixels.
    const QRect bounds = editor.surface->outlines().at(0);
    // Checked only at 100 %, where the outline's coordinates and the grabbed image's pixels line
    // up one to one.
    if (zoom == 1)
        QVERIFY(!showsHandle(image, QRect(bounds.topLeft() - QPoint(3, 3), QSize(7, 7))));
}

// Dragging one vertex repaints its handle and its two edges' middles, old and new, and the
// outline; the other handles are left alone.
void TestRegionSelection::vertexDragRepaintsOnlyWhatMoved()
{
    SelectionFixture editor;
    QVERIFY(editor.drawing.exposed());
    // A hexagon: vertex 3 is (150,90); its edges' middles are (160,70) and (125,95).
    editor.addShape("poly", "40,40,100,10,170,50,150,90,100,100,30,80");
    editor.document.selectRegion(1);
    // The press on vertex 3 starts a vertex drag. Repaints caused by the press are discarded on
    // the next line.
    QTest::mousePress(editor.surface, Qt::LeftButton, {}, QPoint(150, 90));
    editor.drawing.repaints.takeRepainted();

    // The move is (4,6). Vertex 3 goes to (154,96), and its middles go to (162,73) and (127,98).
    QTest::mouseMove(editor.surface, QPoint(154, 96));

    const QRegion repainted = editor.drawing.repaints.takeRepainted();
    // The squares are the old and new vertex squares, centred on (150,90) and (154,96), and the
    // old and new middle squares: (160,70) and (162,73) on one edge, (125,95) and (127,98) on the
    // other.
    for (const QRect &square : {QRect(147, 87, 7, 7), QRect(151, 93, 7, 7), QRect(158, 68, 5, 5),
                                QRect(160, 71, 5, 5), QRect(123, 93, 5, 5), QRect(125, 96, 5, 5)})
        QVERIFY(repainted.contains(square));
    // The handles of vertex 0, (40,40), and of the middle of the edge from it to vertex 1,
    // (70,25), stay: the corners of their squares lie off the outline, which is repainted whole.
    for (const QPoint corner : {QPoint(37, 37), QPoint(43, 37), QPoint(37, 43), QPoint(43, 43),
                                QPoint(68, 23), QPoint(72, 23), QPoint(68, 27), QPoint(72, 27)})
        QVERIFY2(!repainted.contains(corner),
                 qPrintable(QString("%1,%2").arg(corner.x()).arg(corner.y())));
}

// A press on a vertex handle chooses that vertex; Del takes it, Esc lets it go, and so do a
// selection and any change of the map.
void TestRegionSelection::chosenVertex()
{
    SelectionFixture editor;
    // Region 1 is a four-vertex polygon and region 2 a circle, so another region can be selected
    // later.
    editor.addShape("poly", "40,40,100,10,170,50,150,90");
    editor.addShape("circle", Circle);
    editor.document.selectRegion(1);
    // Counts each time the editor refuses an action.
    QSignalSpy refused(&editor.editor, &RegionSelectionEditor::refused);

    // A click on vertex 1 (100,10) chooses it in both the editor and the surface.
    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(100, 10));
    QCOMPARE(editor.editor.chosenVertex(), 1);
    QCOMPARE(editor.surface->chosenVertex(), 1);
    // Escape lets the vertex go in both.
    QTest::keyClick(editor.surface, Qt::Key_Escape);
    QCOMPARE(editor.editor.chosenVertex(), -1);
    QCOMPARE(editor.surface->chosenVertex(), -1);

    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(170, 50));
    QCOMPARE(editor.editor.chosenVertex(), 2);
    // A press inside the polygon, away from its handles, lets the vertex go.
    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(100, 40));
    QCOMPARE(editor.editor.chosenVertex(), -1);

    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(170, 50));
    // Delete removes the chosen vertex 2 (170,50) as one named step, leaving three vertices.
    QTest::keyClick(editor.surface, Qt::Key_Delete);
    QCOMPARE(editor.coords(1), QString("40,40,100,10,150,90"));
    QCOMPARE(editor.document.undoStack()->undoText(), QString("Delete Vertex of Region 1"));
    QCOMPARE(editor.editor.chosenVertex(), -1);
    // The readout shows the new bounds: x 40..150 and y 10..90.
    QCOMPARE(editor.drawing.readout->text(), QString("(40,10) - (150,90)"));

    // Three vertices are the fewest: Del keeps them and says so.
    const int steps = editor.document.undoStack()->count();
    // Vertex 0 (40,40) is chosen. With only three vertices left, the next Delete must change
    // nothing.
    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(40, 40));
    QCOMPARE(editor.editor.chosenVertex(), 0);
    QTest::keyClick(editor.surface, Qt::Key_Delete);
    QCOMPARE(editor.coords(1), QString("40,40,100,10,150,90"));
    QCOMPARE(editor.document.undoStack()->count(), steps);
    // The refusal is signalled once, and no step is pushed.
    QCOMPARE(refused.count(), 1);

    // Another region selected lets it go.
    editor.document.selectRegion(2);
    QCOMPARE(editor.editor.chosenVertex(), -1);
    QCOMPARE(editor.surface->chosenVertex(), -1);

    // The refused Delete pushed nothing, so this undo reverses the real deletion and the fourth
    // vertex comes back.
    editor.document.undo();
    QCOMPARE(editor.coords(1), QString("40,40,100,10,170,50,150,90"));
}

// Creates the application object QtTest needs for the widget tests, then runs every test slot in
// order. The moc include supplies the meta-object code for the Q_OBJECT class defined in this
// .cpp.
QTEST_MAIN(TestRegionSelection)
#include "tst_regionselection.moc"
