// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Several regions selected on the picture, by Shift and a click or by a band dragged over them,
// and moved together by a drag or the arrow keys.
#include "SelectionFixture.h"

#include <QUndoStack>

namespace {

// Writes a region's two clicked corners as "x1,y1,x2,y2" in the order they were clicked, so region
// 2, added from (90,40) to (60,10), reads "90,40,60,10"; after a drag the tests expect that order
// kept, as in "95,50,65,20".
QString cornersOf(const MapDocument &document, int row)
{
    const ClickedCorners corners = document.corners(row);
    return QStringLiteral("%1,%2,%3,%4")
        .arg(corners.first.x())
        .arg(corners.first.y())
        .arg(corners.second.x())
        .arg(corners.second.y());
}

// Regions 1, 2 and 4 rectangles, 3 a circle whose pixels reach x 130..170 and y 80..120.
void addRegions(SelectionFixture &editor)
{
    editor.addRegion(QPoint(10, 10), QPoint(40, 40));
    // Region 2 is clicked lower-right first, so each move below has to shift both corners and
    // still keep which one came first.
    editor.addRegion(QPoint(90, 40), QPoint(60, 10));
    // The circle's numbers are its centre (150,100) and its radius 20; the tests read this region
    // back through editor.coords, not through its corners.
    editor.addShape(QStringLiteral("circle"), QStringLiteral("150,100,20"));
    editor.addRegion(QPoint(10, 100), QPoint(40, 140));
    // The Shift rows expect only the regions they click, so after this none of the four regions
    // starts out selected.
    editor.document.selectRegion(0);
}

} // namespace

class TestMultiSelection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void selectingByPointer_data();
    void selectingByPointer();
    void dragMovesEverySelectedRegion_data();
    void dragMovesEverySelectedRegion();
    void clickOnOneOfSeveralPicksItAlone();
    void arrowsMoveEverySelectedRegion_data();
    void arrowsMoveEverySelectedRegion();
};

void TestMultiSelection::selectingByPointer_data()
{
    // "click x,y", "shift x,y" (Shift and a click), "band x,y x,y" (a drag with no button
    // held before it), "shiftband x,y x,y".
    QTest::addColumn<QStringList>("actions");
    // The region numbers that selectedRegions() must return after the last action.
    QTest::addColumn<QList<int>>("selected");

    // Without Shift, a click replaces the selection with the region under the pointer.
    QTest::newRow("a click") << QStringList{"click 20,20"} << QList<int>{1};
    QTest::newRow("Shift adds") << QStringList{"click 20,20", "shift 70,20"} << QList<int>{1, 2};
    // A second Shift click on a region that is already selected takes it out, which leaves only
    // region 2.
    QTest::newRow("Shift takes out again")
        << QStringList{"click 20,20", "shift 70,20", "shift 20,20"} << QList<int>{2};
    QTest::newRow("Shift on the circle, inside its pixels")
        << QStringList{"shift 150,100", "shift 20,120"} << QList<int>{3, 4};
    // The point (50,60) lies in no region, so the Shift click leaves region 1 selected.
    QTest::newRow("Shift off every region changes nothing")
        << QStringList{"click 20,20", "shift 50,60"} << QList<int>{1};
    QTest::newRow("a band over two") << QStringList{"band 5,5 95,45"} << QList<int>{1, 2};
    QTest::newRow("a band drawn up and left") << QStringList{"band 95,45 5,5"} << QList<int>{1, 2};
    // The band spans x 90..100 and y 40..50, and region 2 spans x 60..90 and y 10..40; they share
    // only the pixel (90,40), and that is enough to select region 2.
    QTest::newRow("a band touching one corner pixel")
        << QStringList{"band 100,50 90,40"} << QList<int>{2};
    // A band without Shift replaces the selection, so region 1, chosen by the click, is dropped
    // even though the band takes nothing.
    QTest::newRow("a band between regions selects none")
        << QStringList{"click 20,20", "band 45,5 55,45"} << QList<int>{};
    // (140,85) is a pixel of the circle: 10 and 15 from its centre, 325 within 400.
    QTest::newRow("a band reaching into the circle")
        << QStringList{"band 100,60 140,85"} << QList<int>{3};
    // The band's nearest point to the centre is (135,84), 15 and 16 away from it: 225 + 256 = 481,
    // which is past 400, so the band touches the circle's box but none of its pixels.
    QTest::newRow("a band over the circle's box but not its pixels")
        << QStringList{"band 120,70 135,84"} << QList<int>{};
    // With Shift the band adds region 4 to region 2 instead of replacing it.
    QTest::newRow("Shift and a band adds")
        << QStringList{"click 70,20", "shiftband 5,95 45,145"} << QList<int>{2, 4};
}

void TestMultiSelection::selectingByPointer()
{
    QFETCH(QStringList, actions);
    QFETCH(QList<int>, selected);
    SelectionFixture editor;
    addRegions(editor);
    // Counted after the regions are added, so only the actions below could change the count.
    const int steps = editor.document.undoStack()->count();
    for (const QString &action : actions) {
        const QStringList w = action.split(QLatin1Char(' '));
        // Parses word i, written as "x,y", into a point on the surface.
        const auto point = [&](int i) {
            const QStringList xy = w.at(i).split(QLatin1Char(','));
            return QPoint(xy.at(0).toInt(), xy.at(1).toInt());
        };
        const Qt::KeyboardModifiers shift =
            w.at(0).startsWith(QLatin1String("shift")) ? Qt::ShiftModifier : Qt::NoModifier;
        // Both "band" and "shiftband" end in "band"; the Shift modifier comes only from the
        // "shift" prefix.
        if (w.at(0).endsWith(QLatin1String("band"))) {
            QTest::mousePress(editor.surface, Qt::LeftButton, shift, point(1));
            // Past a neighbour first: a move to where the pointer stands is dropped.
            QTest::mouseMove(editor.surface, point(2) + QPoint(1, 0));
            QTest::mouseMove(editor.surface, point(2));
            // The band shows while it is dragged.
            QVERIFY(editor.surface->band());
            QTest::mouseRelease(editor.surface, Qt::LeftButton, shift, point(2));
            QVERIFY(!editor.surface->band());
        } else {
            // Presses and releases at one point, with no drag in between.
            QTest::mouseClick(editor.surface, Qt::LeftButton, shift, point(1));
        }
    }
    QCOMPARE(editor.document.selectedRegions(), selected);
    // Selecting is no change of the map.
    QCOMPARE(editor.document.undoStack()->count(), steps);
}

void TestMultiSelection::dragMovesEverySelectedRegion_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QStringList>("after"); // regions 1 and 2, and the circle
    QTest::addColumn<QString>("step");

    QTest::newRow("down and right")
        << QPoint(20, 20) << QPoint(25, 30)
        << QStringList{"15,20,45,50", "95,50,65,20", "155,110,20"} << "Move 3 Regions";
    // Inside the circle, clear of its centre's handle.
    QTest::newRow("from the circle")
        << QPoint(150, 110) << QPoint(149, 108)
        << QStringList{"9,8,39,38", "89,38,59,8", "149,98,20"} << "Move 3 Regions";
    // Region 1 reaches the left edge after 10 pixels, the top after 10: all go as far.
    QTest::newRow("held by the one nearest the edge")
        << QPoint(70, 20) << QPoint(40, 5) << QStringList{"0,0,30,30", "80,30,50,0", "140,90,20"}
        << "Move 3 Regions";
    QTest::newRow("dragged back where it was is no step")
        << QPoint(20, 20) << QPoint(20, 20)
        << QStringList{"10,10,40,40", "90,40,60,10", "150,100,20"} << "Mark Region 4";
}

void TestMultiSelection::dragMovesEverySelectedRegion()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QStringList, after);
    QFETCH(QString, step);
    SelectionFixture editor;
    addRegions(editor);
    editor.document.selectRegions({1, 2, 3});
    const int steps = editor.document.undoStack()->count();

    QTest::mousePress(editor.surface, Qt::LeftButton, {}, from);
    // The pointer passes a neighbouring point first, as in the band test; when from equals to,
    // this also takes the pointer away and brings it back.
    QTest::mouseMove(editor.surface, to + QPoint(1, 1));
    QTest::mouseMove(editor.surface, to);
    // Nothing changes before the release.
    QCOMPARE(editor.document.undoStack()->count(), steps);
    QTest::mouseRelease(editor.surface, Qt::LeftButton, {}, to);

    // The circle has no corners of its own, so its new centre and radius are read from coords.
    QCOMPARE((QStringList{cornersOf(editor.document, 1), cornersOf(editor.document, 2),
                          editor.coords(3)}),
             after);
    QCOMPARE(cornersOf(editor.document, 4), QStringLiteral("10,100,40,140"));
    // After a real move, the top undo step names how many regions moved; when the pointer ends
    // where it started, no step is pushed and the top step stays the one addRegions left.
    QCOMPARE(editor.document.undoStack()->undoText(), step);
    // The drag leaves the selection as it was.
    QCOMPARE(editor.document.selectedRegions(), (QList<int>{1, 2, 3}));
    if (step == QLatin1String("Mark Region 4"))
        return;
    // All three regions move in one step, so the single undo below puts every one of them back.
    QCOMPARE(editor.document.undoStack()->count(), steps + 1);
    editor.document.undo();
    QCOMPARE(cornersOf(editor.document, 1), QStringLiteral("10,10,40,40"));
    QCOMPARE(editor.coords(3), QStringLiteral("150,100,20"));
}

void TestMultiSelection::clickOnOneOfSeveralPicksItAlone()
{
    SelectionFixture editor;
    addRegions(editor);
    editor.document.selectRegions({1, 2});
    // A press and release on region 2 with no movement selects it alone, and with no distance
    // dragged its corners stay where they were.
    QTest::mouseClick(editor.surface, Qt::LeftButton, {}, QPoint(70, 20));
    QCOMPARE(editor.document.selectedRegions(), QList<int>{2});
    QCOMPARE(cornersOf(editor.document, 2), QStringLiteral("90,40,60,10"));
}

void TestMultiSelection::arrowsMoveEverySelectedRegion_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("after"); // regions 1 and 4
    QTest::addColumn<QString>("step");

    // A plain arrow moves each selected region one pixel.
    QTest::newRow("right") << int(Qt::Key_Right) << Qt::KeyboardModifiers()
                           << QStringList{"11,10,41,40", "11,100,41,140"} << "Move 2 Regions";
    // With Shift the move is ten pixels, so region 1 goes from y 10 to y 0.
    QTest::newRow("Shift, up") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << QStringList{"10,0,40,30", "10,90,40,130"} << "Move 2 Regions";
    // Region 4, moved to rows 104..144, stands 5 rows from the picture's foot: both go 5.
    QTest::newRow("Shift, down, held by the picture's foot")
        << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QStringList{"10,14,40,44", "10,109,40,149"} << "Move 2 Regions";
    // After the set-up step both regions already stand at x 0, so Shift and Left moves nothing and
    // pushes no step; the top step stays the set-up's "Move 2 Regions".
    QTest::newRow("at the left edge, no step")
        << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QStringList{"0,10,30,40", "0,100,30,140"} << "Move 2 Regions";
    // With several regions selected, Ctrl and an arrow neither resize nor move them, so the top
    // step stays "Mark Region 4" from addRegions.
    QTest::newRow("Ctrl changes no size of several")
        << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier)
        << QStringList{"10,10,40,40", "10,100,40,140"} << "Mark Region 4";
}

void TestMultiSelection::arrowsMoveEverySelectedRegion()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, after);
    QFETCH(QString, step);
    SelectionFixture editor;
    addRegions(editor);
    // The row's tag chooses its set-up below, and at the end it decides whether a step is
    // expected.
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    // Set up the rows that start elsewhere: moved there in one step each, as the keys would.
    if (row.contains(QLatin1String("foot"))) {
        editor.document.setOutlines(QStringLiteral("Move 2 Regions"),
                                    {{1, ClickedCorners{QPoint(10, 9), QPoint(40, 39)}},
                                     {4, ClickedCorners{QPoint(10, 104), QPoint(40, 144)}}});
    } else if (row.contains(QLatin1String("left edge"))) {
        editor.document.setOutlines(QStringLiteral("Move 2 Regions"),
                                    {{1, ClickedCorners{QPoint(0, 10), QPoint(30, 40)}},
                                     {4, ClickedCorners{QPoint(0, 100), QPoint(30, 140)}}});
    }
    // The regions are given in the order 4, 1; both move by the same amount either way.
    editor.document.selectRegions({4, 1});
    // Key events go to the focused widget, so the surface needs focus before keyClick.
    editor.surface->setFocus();
    // Counted after the set-up step, so only the key press can add to it.
    const int steps = editor.document.undoStack()->count();
    QTest::keyClick(editor.surface, Qt::Key(key), modifiers);
    QCOMPARE((QStringList{cornersOf(editor.document, 1), cornersOf(editor.document, 4)}), after);
    QCOMPARE(editor.document.undoStack()->undoText(), step);
    const bool moved = editor.document.undoStack()->count() > steps;
    // Every row except the Ctrl one and the left-edge one must push a step.
    QCOMPARE(moved, !row.contains(QLatin1String("Ctrl")) && !row.contains(QLatin1String("edge")));
    // Region 2 is not selected, so it keeps its corners.
    QCOMPARE(cornersOf(editor.document, 2), QStringLiteral("90,40,60,10"));
}

QTEST_MAIN(TestMultiSelection)
#include "tst_multiselection.moc"
