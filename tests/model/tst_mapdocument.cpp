// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/MapDocument.h"
#include "model/modGlobals.h"
#include "support/MapActions.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace {

// Stands in for the picture view. It records every path the document asks it to show, and it
// reports failure for any path a test has put in unreadable. This lets the tests check which
// pictures an undo or redo brings back, and lets them simulate a picture that can no longer be
// read.
class FakePictureHost final : public PictureHost
{
public:
    // The path is appended before the check, so a failed attempt is recorded too. The
    // unreadable-picture test relies on this: it expects "/p/one.png" in shown even though showing
    // it returned false.
    bool showPictureFile(const QString &path) override
    {
        shown << path;
        return !unreadable.contains(path);
    }
    // Paths in the order they were requested; the tests compare the whole list, so repeats and
    // order matter.
    QStringList shown;
    // Empty by default, so every picture reads until a test adds a path here.
    QStringList unreadable;
};

// A region as the test writes it: "x1,y1,x2,y2 url target alt title", texts may be "-" for
// empty.
QString describe(const modGlobals &globals, int row)
{
    // Rows are 1-based, as describeAll's loop shows. An empty row gives ",,," for its corners, and
    // steps() compares the row after the last region against exactly that.
    const RegionTable &t = globals.Regions;
    QStringList words{QStringLiteral("%1,%2,%3,%4")
                          .arg(t(row, RegionTable::X1).toText(), t(row, RegionTable::Y1).toText(),
                               t(row, RegionTable::X2).toText(), t(row, RegionTable::Y2).toText())};
    // The four texts always come in the order url, target, alt, title, and an empty one is written
    // "-" so the words stay single-space separated. For example, "mark 10,20 110,80 a.htm _top"
    // reads back as "10,20,110,80 a.htm _top - -".
    for (const RegionTable::Column column :
         {RegionTable::Url, RegionTable::TargetFrame, RegionTable::Alt, RegionTable::Title}) {
        const QString text = t(row, column).toText();
        words << (text.isEmpty() ? QStringLiteral("-") : text);
    }
    return words.join(QLatin1Char(' '));
}

QStringList describeAll(const modGlobals &globals)
{
    // Only rows 1 to RegionCount are listed, so nothing left in later rows affects the result, and
    // a map with no regions gives an empty list.
    QStringList rows;
    for (int row = 1; row <= globals.RegionCount; ++row)
        rows << describe(globals, row);
    return rows;
}

// A region of any shape as the shape tests write it: "circle 50,60,10 url target alt title",
// "rect x1,y1,x2,y2 ..." for a rectangle's corner cells in the order they stand.
QStringList describeOutlines(const modGlobals &globals)
{
    QStringList rows;
    const RegionTable &t = globals.Regions;
    for (int row = 1; row <= globals.RegionCount; ++row) {
        // An empty Shape cell marks a rectangle, whose outline lives in the four corner cells that
        // describe already prints.
        const QString keyword = t(row, RegionTable::Shape).toText();
        const QString corners = describe(globals, row);
        // For a circle or polygon, the corner word of describe is dropped with section(' ', 1) and
        // the keyword and Coords text take its place. Region 1 of ShapesPasted thus reads "circle
        // 50.5,60,10 c.htm - - -".
        rows << (keyword.isEmpty() ? QStringLiteral("rect ") + corners
                                   : QStringLiteral("%1 %2 %3")
                                         .arg(keyword, t(row, RegionTable::Coords).toText(),
                                              corners.section(QLatin1Char(' '), 1)));
    }
    return rows;
}

// A circle or polygon as "circle 50,60,10", or "corners x1,y1,x2,y2" for a rectangle's corners.
RegionOutline outlineOf(const QString &text)
{
    // The first word picks the kind of outline, and everything after it is handed on as the
    // numbers.
    const QString keyword = text.section(QLatin1Char(' '), 0, 0);
    const QString numbers = text.section(QLatin1Char(' '), 1);
    // The corners are taken in the order written and not sorted, so "corners 110,80,5,6" gives the
    // points (110,80) and (5,6).
    if (keyword == QLatin1String("corners")) {
        const QStringList n = numbers.split(QLatin1Char(','));
        return ClickedCorners{QPoint(n[0].toInt(), n[1].toInt()),
                              QPoint(n[2].toInt(), n[3].toInt())};
    }
    // Any other keyword is given to RegionShape::fromCoords together with the numbers text, and
    // the shape it builds is returned.
    return *RegionShape::fromCoords(keyword, numbers);
}

// Region 1 a circle and region 2 a polygon, with numbers as a page may give them, and region 3
// a rectangle marked from its upper-left corner, pasted in one step.
const QStringList ShapesPasted{"circle 50.5,60,10 c.htm - - -",
                               "poly 0,0,20,0,20,20.25,0,20 p.htm - - -",
                               "rect 10,20,110,80 r.htm - - -"};

// Builds the three ShapesPasted regions and pastes them in one call, so every shape test starts
// from a document whose last step is "Paste Map".
void pasteShapes(MapDocument &document)
{
    QList<RegionTable::Row> rows;
    for (const QString &text : ShapesPasted) {
        const QStringList words = text.split(QLatin1Char(' '));
        RegionTable::Row cells;
        // The rectangle is built from points rather than from its text, so its corner cells hold
        // (10,20) and (110,80), matching "rect 10,20,110,80".
        if (words[0] == QLatin1String("rect"))
            RegionShape::rectangle(QRect(QPoint(10, 20), QPoint(110, 80))).writeTo(cells);
        else
            RegionShape::fromCoords(words[0], words[1])->writeTo(cells);
        // Only the url is set; target, alt and title stay empty and print as "-".
        cells[RegionTable::Url] = RegionCell::fromText(words[2]);
        rows << cells;
    }
    // pasteRegions returns how many rows it could not take, as fullMapTakesNoMorePastedRegions
    // shows, so 0 means all three went in.
    QCOMPARE(document.pasteRegions(rows, {}), 0);
}

} // namespace

// Needed so ShapeChange and RegionProperties can be QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(ShapeChange)
Q_DECLARE_METATYPE(RegionProperties)

class TestMapDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void steps_data();
    void steps();
    void everyStepUndoesAndRedoesExactly();
    void selectionFollowsTheRegion();
    void severalSelectedRegions();
    void regionAtAPixel_data();
    void regionAtAPixel();
    void shapesGoThroughTheStepsWhole();
    void shapeChangesAreOneStepEach_data();
    void shapeChangesAreOneStepEach();
    void propertiesWithTheOutlineAreOneStep_data();
    void propertiesWithTheOutlineAreOneStep();
    void outlineOfEachRegion();
    void undoingALoadShowsTheOldPictureAgain();
    void fullMapTakesNoMorePastedRegions();
    void keptAreasFollowTheSteps();
    void undoNeverChangesWhereTheMapIsSaved_data();
    void undoNeverChangesWhereTheMapIsSaved();
    void savedAndRecoveryStates_data();
    void savedAndRecoveryStates();
    void undoingALoadOfAnUnreadablePictureChangesNothing();
    void mapProperties_data();
    void mapProperties();
    void mapPropertiesTellTheViews();

private:
    void act(const QString &action);

    // Members are destroyed in reverse order of declaration, so the document goes before the
    // globals and host it was built on.
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakePictureHost> m_host;
    std::unique_ptr<MapDocument> m_document;
};

// QTest runs init before every test function, so each test gets a fresh, empty map, a host with
// nothing shown, and an empty undo stack.
void TestMapDocument::init()
{
    m_globals = std::make_unique<modGlobals>();
    m_host = std::make_unique<FakePictureHost>();
    // Created last because its constructor takes the globals and the host.
    m_document = std::make_unique<MapDocument>(*m_globals, *m_host);
}

void TestMapDocument::act(const QString &action)
{
    // MapActions::act parses one action text such as "mark 1,1 2,2" and applies it. A false return
    // fails the test with the action text as the message, and QFAIL then leaves act only, not the
    // calling test.
    if (!MapActions::act(*m_document, *m_globals, action))
        QFAIL(qPrintable(action));
}

// Each row gives the actions to run, the regions expected afterwards as describe writes them, and
// the undo stack's undoText, which is the name of the step an undo would take back, or "" when
// there is none.
void TestMapDocument::steps_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("regions");
    QTest::addColumn<QString>("undoText");

    // a is marked from its upper-left corner, b from its lower-right (50,60, then 5,6), and c has
    // no texts, so c reads "1,2,3,4 - - - -".
    const QString a = QStringLiteral("mark 10,20 110,80 a.htm _top");
    const QString b = QStringLiteral("mark 50,60 5,6 b.htm main");
    const QString c = QStringLiteral("mark 1,2 3,4");

    QTest::newRow("mark") << QStringList{a} << QStringList{"10,20,110,80 a.htm _top - -"}
                          << "Mark Region 1";
    QTest::newRow("mark, undo") << QStringList{a, "undo"} << QStringList{} << "";
    QTest::newRow("mark, undo, redo")
        << QStringList{a, "undo", "redo"} << QStringList{"10,20,110,80 a.htm _top - -"}
        << "Mark Region 1";
    // Deleting row 2 shifts c up into row 2.
    QTest::newRow("delete the middle one")
        << QStringList{a, b, c, "delete 2"}
        << QStringList{"10,20,110,80 a.htm _top - -", "1,2,3,4 - - - -"} << "Delete Region 2";
    // After the undo, undoText names the step before the delete again.
    QTest::newRow("delete, undo") << QStringList{a, b, c, "delete 2", "undo"}
                                  << QStringList{"10,20,110,80 a.htm _top - -",
                                                 "50,60,5,6 b.htm main - -", "1,2,3,4 - - - -"}
                                  << "Mark Region 3";
    // After "delete 1", b is region 1, so c fills the next row and its step is "Mark Region 2".
    QTest::newRow("a region marked after a delete takes the freed last row")
        << QStringList{a, b, "delete 1", c}
        << QStringList{"50,60,5,6 b.htm main - -", "1,2,3,4 - - - -"} << "Mark Region 2";
    // The new corners replace the old ones in the order given, even with the larger corner first
    // and with negative numbers.
    QTest::newRow("move keeps the corners' order")
        << QStringList{a, b, "move 2 40,50 -5,-4"}
        << QStringList{"10,20,110,80 a.htm _top - -", "40,50,-5,-4 b.htm main - -"}
        << "Move Region 2";
    QTest::newRow("resize") << QStringList{a, "resize 1 10,20 120,95"}
                            << QStringList{"10,20,120,95 a.htm _top - -"} << "Resize Region 1";
    // The corners equal the current ones, so no step is added and undoText still names the mark.
    QTest::newRow("a move to where it is is no step")
        << QStringList{a, "move 1 10,20 110,80"} << QStringList{"10,20,110,80 a.htm _top - -"}
        << "Mark Region 1";
    // The no-break space keeps "The kitchen" one word in the action text, and it is stored as it
    // is.
    QTest::newRow("edit") << QStringList{a, "edit 1 x.htm _blank Kitchen The\u00a0kitchen"}
                          << QStringList{"10,20,110,80 x.htm _blank Kitchen The\u00a0kitchen"}
                          << "Edit Region 1";
    QTest::newRow("edit, undo") << QStringList{a, "edit 1 x.htm _blank Kitchen -", "undo"}
                                << QStringList{"10,20,110,80 a.htm _top - -"} << "Mark Region 1";
    // "up 3" swaps regions 2 and 3.
    QTest::newRow("move up") << QStringList{a, b, c, "up 3"}
                             << QStringList{"10,20,110,80 a.htm _top - -", "1,2,3,4 - - - -",
                                            "50,60,5,6 b.htm main - -"}
                             << "Move Region 3 Up";
    // Region 1 has no row above it, so no step is added.
    QTest::newRow("the first cannot move up")
        << QStringList{a, b, "up 1"}
        << QStringList{"10,20,110,80 a.htm _top - -", "50,60,5,6 b.htm main - -"}
        << "Mark Region 2";
    QTest::newRow("move down, undo, redo")
        << QStringList{a, b, "down 1", "undo", "redo"}
        << QStringList{"50,60,5,6 b.htm main - -", "10,20,110,80 a.htm _top - -"}
        << "Move Region 1 Down";
    QTest::newRow("the last cannot move down")
        << QStringList{a, b, "down 2"}
        << QStringList{"10,20,110,80 a.htm _top - -", "50,60,5,6 b.htm main - -"}
        << "Mark Region 2";
    // A load empties the map and is named "Load".
    QTest::newRow("load starts a new map")
        << QStringList{a, b, "load /p/two.png"} << QStringList{} << "Load";
    QTest::newRow("load, undo brings the regions back")
        << QStringList{a, b, "load /p/two.png", "undo"}
        << QStringList{"10,20,110,80 a.htm _top - -", "50,60,5,6 b.htm main - -"}
        << "Mark Region 2";
    // Marking c after the undo discards the undone mark of b, so the redo finds nothing and c
    // stays region 2.
    QTest::newRow("a new step drops what could be redone")
        << QStringList{a, b, "undo", c, "redo"}
        << QStringList{"10,20,110,80 a.htm _top - -", "1,2,3,4 - - - -"} << "Mark Region 2";
    // The regions from the page replace a entirely; their urls come out as p1.htm and p2.htm in
    // the order given.
    QTest::newRow("open puts the page's regions in place")
        << QStringList{a, "open /p/two.png /p/plan.html 1,2,3,4 5,6,7,8"}
        << QStringList{"1,2,3,4 p1.htm - - -", "5,6,7,8 p2.htm - - -"} << "Open Map";
    QTest::newRow("open, undo") << QStringList{a, b, "open /p/two.png /p/plan.html 1,2,3,4", "undo"}
                                << QStringList{"10,20,110,80 a.htm _top - -",
                                               "50,60,5,6 b.htm main - -"}
                                << "Mark Region 2";
    // The pasted regions go in rows 2 and 3, after a.
    QTest::newRow("paste adds after the last region")
        << QStringList{a, "paste 1,2,3,4 5,6,7,8"}
        << QStringList{"10,20,110,80 a.htm _top - -", "1,2,3,4 p1.htm - - -",
                       "5,6,7,8 p2.htm - - -"}
        << "Paste Map";
    QTest::newRow("paste, undo") << QStringList{a, "paste 1,2,3,4 5,6,7,8", "undo"}
                                 << QStringList{"10,20,110,80 a.htm _top - -"} << "Mark Region 1";
    // On an empty stack, undo and redo still succeed through act and change nothing.
    QTest::newRow("nothing to undo") << QStringList{"undo", "redo"} << QStringList{} << "";

    // Several regions at once, each change one step.
    QTest::newRow("delete the first and the last")
        << QStringList{a, b, c, "delete 3,1"} << QStringList{"50,60,5,6 b.htm main - -"}
        << "Delete 2 Regions";
    QTest::newRow("delete two, undo")
        << QStringList{a, b, c, "delete 1,2", "undo"}
        << QStringList{"10,20,110,80 a.htm _top - -", "50,60,5,6 b.htm main - -", "1,2,3,4 - - - -"}
        << "Mark Region 3";
    QTest::newRow("delete every one")
        << QStringList{a, b, c, "delete 1,2,3"} << QStringList{} << "Delete 3 Regions";
    // Row 7 does not exist and the repeated 2 counts once, so one region is deleted and the name
    // is singular.
    QTest::newRow("delete one through the list, and numbers that are no regions")
        << QStringList{a, b, "delete 2,7,2"} << QStringList{"10,20,110,80 a.htm _top - -"}
        << "Delete Region 2";
    // Every corner moves by (5,-1): b's 50,60,5,6 becomes 55,59,10,5 and c's 1,2,3,4 becomes
    // 6,1,8,3.
    QTest::newRow("move two, the corners in their order")
        << QStringList{a, b, c, "shift 2,3 5,-1"}
        << QStringList{"10,20,110,80 a.htm _top - -", "55,59,10,5 b.htm main - -",
                       "6,1,8,3 - - - -"}
        << "Move 2 Regions";
    QTest::newRow("move two, undo, redo")
        << QStringList{a, b, "shift 1,2 1,1", "undo", "redo"}
        << QStringList{"11,21,111,81 a.htm _top - -", "51,61,6,7 b.htm main - -"}
        << "Move 2 Regions";
    // A shift of 0,0 changes nothing, so no step is added.
    QTest::newRow("a move by nothing is no step")
        << QStringList{a, b, "shift 1,2 0,0"}
        << QStringList{"10,20,110,80 a.htm _top - -", "50,60,5,6 b.htm main - -"}
        << "Mark Region 2";
    // Only the named field changes, so c's empty url stays empty while its target becomes _blank.
    QTest::newRow("one target for two")
        << QStringList{a, b, c, "editall 1,3 target=_blank"}
        << QStringList{"10,20,110,80 a.htm _blank - -", "50,60,5,6 b.htm main - -",
                       "1,2,3,4 - _blank - -"}
        << "Edit 2 Regions";
    // "url=" empties the url. The undo takes back both regions' changes at once.
    QTest::newRow("texts for two, one emptied, undo")
        << QStringList{a, b, "editall 1,2 alt=Room url=", "undo"}
        << QStringList{"10,20,110,80 a.htm _top - -", "50,60,5,6 b.htm main - -"}
        << "Mark Region 2";
    // Both regions already have these texts, so no step is added.
    QTest::newRow("texts for two as they are is no step")
        << QStringList{a, "mark 1,2 3,4 a.htm _top", "editall 1,2 url=a.htm target=_top"}
        << QStringList{"10,20,110,80 a.htm _top - -", "1,2,3,4 a.htm _top - -"} << "Mark Region 2";
    // An editall on a single region is named like an edit of that region.
    QTest::newRow("texts for one are an edit of it")
        << QStringList{a, b, "editall 2 title=Hall"}
        << QStringList{"10,20,110,80 a.htm _top - -", "50,60,5,6 b.htm main - Hall"}
        << "Edit Region 2";
    // add appends the rows after the last region like paste, but the step is named "Duplicate".
    QTest::newRow("add after the last region")
        << QStringList{a, "add 1,2,3,4 5,6,7,8"}
        << QStringList{"10,20,110,80 a.htm _top - -", "1,2,3,4 p1.htm - - -",
                       "5,6,7,8 p2.htm - - -"}
        << "Duplicate";
}

void TestMapDocument::steps()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, regions);
    QFETCH(QString, undoText);
    // Actions run in order, and any action act cannot carry out fails the test there.
    for (const QString &action : actions)
        act(action);
    QCOMPARE(describeAll(*m_globals), regions);
    // The rows after the last region are empty, so that nothing of a deleted or undone
    // region can turn up in a region marked later.
    QCOMPARE(describe(*m_globals, m_globals->RegionCount + 1), QString(",,, - - - -"));
    // This checks that the most recent step (or "" with none) has the expected name.
    QCOMPARE(m_document->undoStack()->undoText(), undoText);
}

// Undo after undo walks the map back through every state it had, redo forward again.
void TestMapDocument::everyStepUndoesAndRedoesExactly()
{
    const QStringList actions{"mark 10,20 110,80 a.htm _top",
                              "mark 50,60 5,6 b.htm main",
                              "edit 2 c.htm _self Alt Title",
                              "mark 7,8 9,10",
                              "up 3",
                              "move 1 11,21 111,81",
                              "resize 2 7,8 19,30",
                              "delete 1",
                              "load /p/two.png",
                              "mark 1,1 2,2 d.htm _top",
                              "down 1"};
    // states[0] is the empty map before any action; states[i] is the map after action i. paths
    // holds the picture path at the same points.
    QList<QStringList> states{describeAll(*m_globals)};
    QStringList paths{m_globals->ImagePath};
    for (const QString &action : actions) {
        act(action);
        states << describeAll(*m_globals);
        paths << m_globals->ImagePath;
    }
    // Ten steps for eleven actions, because "down 1" on a map with one region adds none.
    QCOMPARE(m_document->undoStack()->count(), actions.size() - 1); // "down 1" of one region
    for (int i = states.size() - 2; i >= 0; --i) {
        // Two equal neighbouring states mean that action added no step, so no undo is spent on it.
        // The undo count then matches the stack exactly.
        if (states.at(i) == states.at(i + 1))
            continue;
        m_document->undo();
        QCOMPARE(describeAll(*m_globals), states.at(i));
        // The path is checked too, so undoing the load must bring back the picture path from
        // before it.
        QCOMPARE(m_globals->ImagePath, paths.at(i));
    }
    // After one undo per step, the stack must have nothing left to undo.
    QVERIFY(!m_document->undoStack()->canUndo());
    for (int i = 1; i < states.size(); ++i) {
        // Redo skips the same no-step actions and must reproduce each recorded state in turn.
        if (states.at(i) == states.at(i - 1))
            continue;
        m_document->redo();
        QCOMPARE(describeAll(*m_globals), states.at(i));
    }
    QVERIFY(!m_document->undoStack()->canRedo());
}

void TestMapDocument::selectionFollowsTheRegion()
{
    // Counts every emission of selectionChanged, starting before the marks.
    QSignalSpy selected(m_document.get(), &MapDocument::selectionChanged);
    for (const char *action : {"mark 1,1 2,2", "mark 3,3 4,4", "mark 5,5 6,6"})
        act(QLatin1String(action));
    // Marking leaves the selection as it was.
    QCOMPARE(m_document->selectedRegion(), 0);

    m_document->selectRegion(3);
    // Moving region 3 up makes it region 2, and the selection moves with it.
    act(QStringLiteral("up 3"));
    QCOMPARE(m_document->selectedRegion(), 2);
    act(QStringLiteral("undo"));
    QCOMPARE(m_document->selectedRegion(), 3);
    act(QStringLiteral("delete 3"));
    // Deleting the selected region leaves nothing selected (0).
    QCOMPARE(m_document->selectedRegion(), 0);
    act(QStringLiteral("undo"));
    QCOMPARE(m_document->selectedRegion(), 3);
    // Row 7 does not exist, so the selection becomes 0.
    m_document->selectRegion(7);
    QCOMPARE(m_document->selectedRegion(), 0);
    // Six emissions, one per change of the selected row: 3, 2, 3, 0, 3, then 0. The marks emitted
    // none.
    QCOMPARE(selected.size(), 6);
}

// Several regions selected: in the order they were chosen, the last the one worked on; steps
// bring back the selection they found.
void TestMapDocument::severalSelectedRegions()
{
    for (const char *action : {"mark 1,1 2,2", "mark 3,3 4,4", "mark 5,5 6,6", "mark 7,7 8,8"})
        act(QLatin1String(action));
    // The spies start after the marks, so they count only the selection actions below.
    QSignalSpy worked(m_document.get(), &MapDocument::selectionChanged);
    QSignalSpy chosen(m_document.get(), &MapDocument::selectedRegionsChanged);

    // Row 9 does not exist and the second 3 is a repeat, so both are dropped. The rest keep the
    // order given, and the last kept one, 1, is the one worked on.
    act(QStringLiteral("select 3,1,9,3"));
    QCOMPARE(m_document->selectedRegions(), (QList<int>{3, 1}));
    QCOMPARE(m_document->selectedRegion(), 1);
    // A toggled-on region is appended and becomes the one worked on.
    act(QStringLiteral("toggle 4"));
    QCOMPARE(m_document->selectedRegions(), (QList<int>{3, 1, 4}));
    QCOMPARE(m_document->selectedRegion(), 4);
    // Toggling 1 off removes it while 4 stays the one worked on.
    act(QStringLiteral("toggle 1"));
    QCOMPARE(m_document->selectedRegions(), (QList<int>{3, 4}));
    QVERIFY(!m_document->isSelected(1) && m_document->isSelected(3));
    // The same set in the same order again tells no one.
    act(QStringLiteral("select 3,4"));
    // Three changes of the set (select, toggle 4, toggle 1) but only two of the region worked on
    // (0 to 1, then 1 to 4), because removing 1 did not change it.
    QCOMPARE(chosen.size(), 3);
    QCOMPARE(worked.size(), 2);

    // All: those chosen first keep their places, and the one worked on stays so.
    act(QStringLiteral("selectall"));
    // 1 and 2 are appended in row order after 3 and 4.
    QCOMPARE(m_document->selectedRegions(), (QList<int>{3, 4, 1, 2}));
    QCOMPARE(m_document->selectedRegion(), 4);
    act(QStringLiteral("select 1"));
    act(QStringLiteral("toggle 1"));
    act(QStringLiteral("selectall"));
    // Starting from an empty selection, "selectall" gives row order, and the first row is the one
    // worked on.
    QCOMPARE(m_document->selectedRegions(), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(m_document->selectedRegion(), 1);
    act(QStringLiteral("select 4,2"));
    // Toggling off the region worked on makes the one left, 4, the region worked on.
    act(QStringLiteral("toggle 2"));
    QCOMPARE(m_document->selectedRegion(), 4);

    act(QStringLiteral("select 4,2"));
    act(QStringLiteral("delete 2,4"));
    QCOMPARE(m_document->selectedRegions(), QList<int>{});
    QCOMPARE(m_document->selectedRegion(), 0);
    // The undo restores the selection the delete found, in its order {4, 2}, with 2 worked on.
    act(QStringLiteral("undo"));
    QCOMPARE(m_document->selectedRegions(), (QList<int>{4, 2}));
    QCOMPARE(m_document->selectedRegion(), 2);

    act(QStringLiteral("select 1"));
    // The shifted regions become the selection, and the undo gives back the single 1 that was
    // selected before.
    act(QStringLiteral("shift 1,3 1,0"));
    QCOMPARE(m_document->selectedRegions(), (QList<int>{1, 3}));
    act(QStringLiteral("undo"));
    QCOMPARE(m_document->selectedRegions(), QList<int>{1});

    // Pasted regions are all selected, the first of them the one worked on.
    act(QStringLiteral("paste 10,10,20,20 30,30,40,40 50,50,60,60"));
    QCOMPARE(m_document->selectedRegions(), (QList<int>{5, 6, 7}));
    QCOMPARE(m_document->selectedRegion(), 5);
    act(QStringLiteral("undo"));
    QCOMPARE(m_document->selectedRegions(), QList<int>{1});
}

// A circle's and a polygon's Shape and Coords cells come back with every undo and redo, and the
// document hit-tests their true outlines.
void TestMapDocument::shapesGoThroughTheStepsWhole()
{
    // The rows are built directly with Shape and Coords cells; the corner cells stay empty.
    RegionTable::Row circle;
    circle[RegionTable::Shape] = RegionCell::fromText("circle");
    circle[RegionTable::Coords] = RegionCell::fromText("50,50,10");
    circle[RegionTable::Url] = RegionCell::fromText("c.htm");
    RegionTable::Row triangle;
    triangle[RegionTable::Shape] = RegionCell::fromText("poly");
    triangle[RegionTable::Coords] = RegionCell::fromText("0,0,20,0,0,20");
    QCOMPARE(m_document->pasteRegions({circle, triangle}, {}), 0);
    // (57,57) lies 9.9 from the centre, (58,58) 11.3; (10,10) lies on the triangle's slanted
    // edge and (11,10) beyond it.
    const QList<std::pair<QPoint, int>> hits{
        {{57, 57}, 1}, {{58, 58}, 0}, {{60, 50}, 1}, {{10, 10}, 2}, {{11, 10}, 0}};
    // With both regions present, every cell is compared and the hit-tests are run. With one
    // region, the circle must be gone: the triangle is region 1, and the circle's centre hits
    // nothing.
    const auto check = [&](int count) {
        QCOMPARE(m_document->regionCount(), count);
        if (count == 2) {
            // Whole rows are compared, so the Shape and Coords text must come back unchanged after
            // every undo and redo.
            QCOMPARE(m_globals->Regions.row(1), circle);
            QCOMPARE(m_globals->Regions.row(2), triangle);
            for (const auto &[pixel, row] : hits)
                QCOMPARE(m_document->regionAt(pixel), row);
        } else {
            QCOMPARE(m_globals->Regions.row(1), triangle);
            QCOMPARE(m_document->regionAt(QPoint(50, 50)), 0);
        }
    };
    check(2);
    // deleteRegion is called directly, not through act, and it still goes on the undo stack, since
    // the undo and redo below rely on it.
    m_document->deleteRegion(1);
    check(1);
    m_document->undo();
    check(2);
    m_document->redo();
    check(1);
    m_document->undo();
    check(2);
}

void TestMapDocument::shapeChangesAreOneStepEach_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<ShapeChange>("change");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("undoText");

    const QString circle = ShapesPasted[0];
    const QString polygon = ShapesPasted[1];
    const QString rectangle = ShapesPasted[2];
    // The circle moves by (9.5,1) and loses its fractional 50.5. The step is named like a
    // rectangle's move.
    QTest::newRow("circle moved") << 1 << ShapeChange::Move << "circle 60,61,10"
                                  << QStringList{"circle 60,61,10 c.htm - - -", polygon, rectangle}
                                  << "Move Region 1";
    QTest::newRow("circle resized")
        << 1 << ShapeChange::Resize << "circle 51,60,12"
        << QStringList{"circle 51,60,12 c.htm - - -", polygon, rectangle} << "Resize Region 1";
    QTest::newRow("polygon moved")
        << 2 << ShapeChange::Move << "poly 5,0,25,0,25,20,5,20"
        << QStringList{circle, "poly 5,0,25,0,25,20,5,20 p.htm - - -", rectangle}
        << "Move Region 2";
    // The second vertex moves from (20,0) to (30,0), and the other numbers are rewritten as whole
    // numbers.
    QTest::newRow("vertex moved") << 2 << ShapeChange::MoveVertex << "poly 0,0,30,0,20,20,0,20"
                                  << QStringList{circle, "poly 0,0,30,0,20,20,0,20 p.htm - - -",
                                                 rectangle}
                                  << "Move Vertex of Region 2";
    // A vertex (10,-5) is inserted between the first two.
    QTest::newRow("vertex added") << 2 << ShapeChange::AddVertex << "poly 0,0,10,-5,20,0,20,20,0,20"
                                  << QStringList{circle,
                                                 "poly 0,0,10,-5,20,0,20,20,0,20 p.htm - - -",
                                                 rectangle}
                                  << "Add Vertex to Region 2";
    // The vertex (20,0) is removed, leaving three.
    QTest::newRow("vertex deleted")
        << 2 << ShapeChange::DeleteVertex << "poly 0,0,20,20,0,20"
        << QStringList{circle, "poly 0,0,20,20,0,20 p.htm - - -", rectangle}
        << "Delete Vertex of Region 2";
    // The same outline as the pasted circle, 50.5 included, adds no step, so undoText stays "Paste
    // Map".
    QTest::newRow("the outline it has is no step")
        << 1 << ShapeChange::Move << "circle 50.5,60,10" << ShapesPasted << "Paste Map";
    // There is no region 4, so nothing changes.
    QTest::newRow("no region 4") << 4 << ShapeChange::Move << "circle 1,1,1" << ShapesPasted
                                 << "Paste Map";
}

// Each change of a circle or polygon is one step that leaves the region's texts alone, and
// its undo gives back the numbers exactly as they were read.
void TestMapDocument::shapeChangesAreOneStepEach()
{
    QFETCH(int, row);
    QFETCH(ShapeChange, change);
    QFETCH(QString, shape);
    QFETCH(QStringList, after);
    QFETCH(QString, undoText);
    pasteShapes(*m_document);
    // The step count after the paste is kept so the test can tell whether the reshape added
    // exactly one step.
    const int steps = m_document->undoStack()->count();

    // Every shape in this data is a circle or a polygon, so outlineOf's result always holds a
    // RegionShape here.
    m_document->reshapeRegion(row, std::get<RegionShape>(outlineOf(shape)), change);
    QCOMPARE(describeOutlines(*m_globals), after);
    QCOMPARE(m_document->undoStack()->undoText(), undoText);
    // Rows expecting the pasted map unchanged must add no step, and then there is nothing to undo.
    if (after == ShapesPasted) {
        QCOMPARE(m_document->undoStack()->count(), steps);
        return;
    }
    QCOMPARE(m_document->undoStack()->count(), steps + 1);
    // A reshape that took effect also selects the region it changed.
    QCOMPARE(m_document->selectedRegion(), row);
    m_document->undo();
    // The undo must restore the pasted numbers exactly as they were read, such as 50.5 and 20.25.
    QCOMPARE(describeOutlines(*m_globals), ShapesPasted);
    m_document->redo();
    QCOMPARE(describeOutlines(*m_globals), after);
}

void TestMapDocument::propertiesWithTheOutlineAreOneStep_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<RegionProperties>("properties");
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("undoText");

    const QString circle = ShapesPasted[0];
    const QString polygon = ShapesPasted[1];
    const QString rectangle = ShapesPasted[2];
    // New texts and a new circle together make one step, named as an edit.
    QTest::newRow("texts and a circle")
        << 1 << RegionProperties{"d.htm", "_top", "Dome", ""} << "circle 70,70,5"
        << QStringList{"circle 70,70,5 d.htm _top Dome -", polygon, rectangle} << "Edit Region 1";
    // These texts equal the region's own, so only the outline changes, yet the step is still "Edit
    // Region 2".
    QTest::newRow("a polygon alone")
        << 2 << RegionProperties{"p.htm", "", "", ""} << "poly 1,1,9,1,5,9"
        << QStringList{circle, "poly 1,1,9,1,5,9 p.htm - - -", rectangle} << "Edit Region 2";
    // The rectangle takes 110,80,5,6 in the order given, and its Shape cell stays empty, so it
    // still reads as "rect".
    QTest::newRow("rectangle's corners in the order given")
        << 3 << RegionProperties{"r.htm", "", "", "Room"} << "corners 110,80,5,6"
        << QStringList{circle, polygon, "rect 110,80,5,6 r.htm - - Room"} << "Edit Region 3";
    // An empty outline becomes std::nullopt below, so only the texts change and the circle keeps
    // 50.5.
    QTest::newRow("no outline leaves the numbers exactly")
        << 1 << RegionProperties{"e.htm", "", "", ""} << ""
        << QStringList{"circle 50.5,60,10 e.htm - - -", polygon, rectangle} << "Edit Region 1";
    // Both the texts and the polygon's numbers, 20.25 included, equal the current ones, so no step
    // is added.
    QTest::newRow("nothing changed is no step")
        << 2 << RegionProperties{"p.htm", "", "", ""} << "poly 0,0,20,0,20,20.25,0,20"
        << ShapesPasted << "Paste Map";
}

void TestMapDocument::propertiesWithTheOutlineAreOneStep()
{
    QFETCH(int, row);
    QFETCH(RegionProperties, properties);
    QFETCH(QString, outline);
    QFETCH(QStringList, after);
    QFETCH(QString, undoText);
    pasteShapes(*m_document);

    m_document->setProperties(row, properties,
                              outline.isEmpty() ? std::nullopt
                                                : std::optional<RegionOutline>(outlineOf(outline)));
    QCOMPARE(describeOutlines(*m_globals), after);
    QCOMPARE(m_document->undoStack()->undoText(), undoText);
    // The undo runs in every row. In the no-step row it takes back the paste, so the pasted map is
    // compared only when a step was made.
    m_document->undo();
    if (after != ShapesPasted)
        QCOMPARE(describeOutlines(*m_globals), ShapesPasted);
}

// Region Properties shows a rectangle's corners in the order they were clicked and a circle's or
// polygon's numbers as they were read.
void TestMapDocument::outlineOfEachRegion()
{
    pasteShapes(*m_document);
    // A rectangle marked from its lower-right corner, to compare with the pasted one.
    act(QStringLiteral("mark 90,70 40,30"));
    QStringList outlines;
    for (int row = 1; row <= m_document->regionCount(); ++row) {
        // outline returns ClickedCorners for a rectangle and a RegionShape for a circle or
        // polygon.
        const RegionOutline outline = m_document->outline(row);
        if (const auto *corners = std::get_if<ClickedCorners>(&outline)) {
            outlines << QStringLiteral("corners %1,%2,%3,%4")
                            .arg(corners->first.x())
                            .arg(corners->first.y())
                            .arg(corners->second.x())
                            .arg(corners->second.y());
        } else {
            const RegionShape &shape = std::get<RegionShape>(outline);
            outlines << shape.keyword() + QLatin1Char(' ') + shape.coordsText();
        }
    }
    // The marked rectangle keeps the clicked order 90,70 then 40,30, and the circle and polygon
    // keep their fractional numbers.
    QCOMPARE(outlines, (QStringList{"circle 50.5,60,10", "poly 0,0,20,0,20,20.25,0,20",
                                    "corners 10,20,110,80", "corners 90,70,40,30"}));
}

void TestMapDocument::regionAtAPixel_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("row");

    // Region 1 spans x 10..60, y 20..50; region 2, marked from its lower-right corner, spans
    // x 40..90, y 30..70; they overlap in x 40..60, y 30..50.
    const QStringList two{"mark 10,20 60,50", "mark 90,70 40,30"};
    QTest::newRow("inside the first only") << two << QPoint(15, 25) << 1;
    QTest::newRow("inside the second only") << two << QPoint(80, 65) << 2;
    // Where regions overlap, the lower row number wins.
    QTest::newRow("where both are, the first") << two << QPoint(50, 40) << 1;
    // The corners are inside their region, whichever corner was clicked first.
    QTest::newRow("on the corner the first was marked from") << two << QPoint(10, 20) << 1;
    QTest::newRow("on the second's lower-right corner, clicked first")
        << two << QPoint(90, 70) << 2;
    // x 91 is one past region 2's right edge at 90.
    QTest::newRow("one pixel right of the second") << two << QPoint(91, 50) << 0;
    QTest::newRow("one pixel below the first, left of the second") << two << QPoint(30, 51) << 0;
    // "up 2" makes the region marked second into region 1, so it now wins the overlap.
    QTest::newRow("after moving the second up, the second comes first")
        << QStringList{two.at(0), two.at(1), "up 2"} << QPoint(50, 40) << 1;
    // Equal corners still cover their one pixel.
    QTest::newRow("a region one pixel in size") << QStringList{"mark 5,5 5,5"} << QPoint(5, 5) << 1;
    QTest::newRow("beside a region one pixel in size")
        << QStringList{"mark 5,5 5,5"} << QPoint(6, 5) << 0;
    // After the delete, only the region spanning x 40..90 is left, and it does not cover (15,25).
    QTest::newRow("a deleted region is no longer found")
        << QStringList{two.at(0), two.at(1), "delete 1"} << QPoint(15, 25) << 0;
    QTest::newRow("no regions") << QStringList{} << QPoint(0, 0) << 0;
}

void TestMapDocument::regionAtAPixel()
{
    QFETCH(QStringList, actions);
    QFETCH(QPoint, pixel);
    QFETCH(int, row);
    for (const QString &action : actions)
        act(action);
    QCOMPARE(m_document->regionAt(pixel), row);
}

void TestMapDocument::undoingALoadShowsTheOldPictureAgain()
{
    act(QStringLiteral("load /p/one.png"));
    act(QStringLiteral("mark 1,1 2,2 a.htm _top"));
    act(QStringLiteral("load /p/two.png"));
    // fileTitle is the last part of the picture path.
    QCOMPARE(m_document->fileTitle(), QString("two.png"));
    // Loads made through act do not ask the host to show anything; only undo and redo of a load
    // do.
    QVERIFY(m_host->shown.isEmpty());

    act(QStringLiteral("undo"));
    // Undoing the second load asks the host to show the earlier picture and brings back its path,
    // title and region.
    QCOMPARE(m_host->shown, QStringList{"/p/one.png"});
    QCOMPARE(m_globals->ImagePath, QString("/p/one.png"));
    QCOMPARE(m_document->fileTitle(), QString("one.png"));
    QCOMPARE(describeAll(*m_globals), QStringList{"1,1,2,2 a.htm _top - -"});

    act(QStringLiteral("redo"));
    // The redo asks for the later picture again and empties the map again.
    QCOMPARE(m_host->shown, (QStringList{"/p/one.png", "/p/two.png"}));
    QCOMPARE(m_document->fileTitle(), QString("two.png"));
    QCOMPARE(m_globals->RegionCount, 0);
}

void TestMapDocument::undoingALoadOfAnUnreadablePictureChangesNothing()
{
    act(QStringLiteral("load /p/one.png"));
    act(QStringLiteral("mark 1,1 2,2 a.htm _top"));
    act(QStringLiteral("load /p/two.png"));
    // This is added after both loads, so only the undo's attempt to show the picture fails.
    m_host->unreadable << QStringLiteral("/p/one.png");

    act(QStringLiteral("undo"));
    // The host was asked to show the picture even though it could not.
    QCOMPARE(m_host->shown, QStringList{"/p/one.png"});
    QCOMPARE(m_globals->ImagePath, QString("/p/two.png"));
    QCOMPARE(m_globals->RegionCount, 0);
    // The failed show leaves the path, the empty map and the stack as they were; undoText is still
    // "Load", so the step was not undone.
    QCOMPARE(m_document->undoStack()->undoText(), QString("Load"));
}

void TestMapDocument::fullMapTakesNoMorePastedRegions()
{
    QStringList ninetyNine;
    // Ninety-nine one-pixel-wide regions of the form "i,0,i,5".
    for (int i = 0; i < 99; ++i)
        ninetyNine << QStringLiteral("%1,0,%1,5").arg(i);
    act(QStringLiteral("open /p/a.png /p/a.html ") + ninetyNine.join(QLatin1Char(' ')));
    QCOMPARE(m_globals->RegionCount, 99);

    const int dropped =
        m_document->pasteRegions(MapActions::pageRows({"1,1,2,2", "3,3,4,4", "5,5,6,6"}), {});
    QCOMPARE(dropped, 2);
    QCOMPARE(m_globals->RegionCount, 100);
    // The region taken is the first one pasted.
    QCOMPARE(describe(*m_globals, 100), QString("1,1,2,2 p1.htm - - -"));
    // A full map drops all pasted rows.
    QCOMPARE(m_document->pasteRegions(MapActions::pageRows({"7,7,8,8"}), {}), 1);
    // Two steps, the open and the first paste, because the paste that added nothing made no step.
    QCOMPARE(m_document->undoStack()->count(), 2);
}

void TestMapDocument::keptAreasFollowTheSteps()
{
    // The first field is the region a kept area comes after, as the pasted poly below shows.
    const KeptArea circle{1, QStringLiteral("<area shape=circle coords=5,5,3>"),
                          QStringLiteral("circle")};
    // Records an opened map under the step name "Open Map", with one region, the name "plan", the
    // page file, and the circle kept.
    m_document->recordMapFor(QStringLiteral("Open Map"), QStringLiteral("/p/a.png"),
                             QStringLiteral("a.png"), MapActions::pageRows({"1,1,2,2"}),
                             {QStringLiteral("plan"), QStringLiteral("/p/a.html"), {circle}});
    QCOMPARE(m_document->mapName(), QString("plan"));
    QCOMPARE(m_document->keptAreas(), QList<KeptArea>{circle});

    // A pasted circle that came after the first of two pasted regions comes after region 2.
    const KeptArea poly{1, QStringLiteral("<AREA SHAPE=POLY COORDS=1,1,9,9,1,9>"),
                        QStringLiteral("poly")};
    // The paste comes after one existing region, so the poly's position 1 within the paste becomes
    // 2.
    m_document->pasteRegions(MapActions::pageRows({"3,3,4,4", "5,5,6,6"}), {poly});
    QCOMPARE(m_document->keptAreas(), (QList<KeptArea>{circle, {2, poly.markup, poly.shape}}));

    act(QStringLiteral("undo"));
    // Undoing the paste also drops the kept area it brought.
    QCOMPARE(m_document->keptAreas(), QList<KeptArea>{circle});
    act(QStringLiteral("load /p/b.png"));
    // A load clears both the kept areas and the file the map is saved in.
    QVERIFY(m_document->keptAreas().isEmpty());
    QVERIFY(m_document->mapFile().isEmpty());
    act(QStringLiteral("undo"));
    QCOMPARE(m_document->keptAreas(), QList<KeptArea>{circle});
    // The map is the old one again, but no longer saved anywhere: Save asks where.
    QVERIFY(m_document->mapFile().isEmpty());
}

void TestMapDocument::undoNeverChangesWhereTheMapIsSaved_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("modified");

    // One region opened from a page, then one pasted, then the map saved under another page and
    // name.
    const QString open = QStringLiteral("open /p/sub/missing.png /p/sub/missing.html 1,2,3,4");
    const QString paste = QStringLiteral("paste 5,5,6,6");
    const QString saveAs = QStringLiteral("save /p/big.html big");
    // Undo leaves the file and name where the save put them, but the map no longer matches what
    // was saved.
    QTest::newRow("saved as another page, the paste undone")
        << QStringList{open, paste, saveAs, "undo"} << "/p/big.html"
        << "big" << true;
    QTest::newRow("... and the opening undone too")
        << QStringList{open, paste, saveAs, "undo", "undo"} << "/p/big.html"
        << "big" << true;
    // Redoing both steps returns to the state that was saved, so it is no longer modified.
    QTest::newRow("... and both redone: as saved")
        << QStringList{open, paste, saveAs, "undo", "undo", "redo", "redo"} << "/p/big.html"
        << "big" << false;
    // The load cleared the file, and its undo does not bring it back.
    QTest::newRow("a load undone leaves the new map unsaved")
        << QStringList{open, "load /p/b.png", "undo"} << ""
        << "" << false;
}

void TestMapDocument::undoNeverChangesWhereTheMapIsSaved()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(bool, modified);
    QSignalSpy savedState(m_document.get(), &MapDocument::savedStateChanged);
    for (const QString &action : actions)
        act(action);
    QCOMPARE(m_document->mapFile(), file);
    QCOMPARE(m_document->mapName(), name);
    QCOMPARE(m_document->isModified(), modified);
    // Each row must emit savedStateChanged at least once.
    QVERIFY(!savedState.isEmpty());
}

void TestMapDocument::savedAndRecoveryStates_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("needsRecovery");

    const QString mark = QStringLiteral("mark 1,1 2,2");
    const QString open = QStringLiteral("open /p/a.png /p/a.html 1,2,3,4");
    QTest::newRow("a new map") << QStringList{} << false << false;
    // A region on a map with no file is not counted as modified but needs recovery.
    QTest::newRow("a region marked, no file") << QStringList{mark} << false << true;
    QTest::newRow("a picture loaded, no region") << QStringList{"load /p/a.png"} << false << false;
    // Saving clears both flags.
    QTest::newRow("saved") << QStringList{mark, "save /p/m.html"} << false << false;
    QTest::newRow("saved, then changed")
        << QStringList{mark, "save /p/m.html", "move 1 3,3 4,4"} << true << true;
    // Undoing back to the saved state clears both again.
    QTest::newRow("saved, changed, undone")
        << QStringList{mark, "save /p/m.html", "move 1 3,3 4,4", "undo"} << false << false;
    // A copy clears the need for recovery.
    QTest::newRow("copied") << QStringList{mark, "copy"} << false << false;
    // A change after the copy needs recovery again. It is not modified, since the map has no file.
    QTest::newRow("copied, then changed")
        << QStringList{mark, "copy", "mark 5,5 6,6"} << false << true;
    // Undone to the copied state and changed another way: that state is gone.
    QTest::newRow("copied, undone, changed otherwise")
        << QStringList{mark, "mark 5,5 6,6", "copy", "undo", "undo", "mark 7,7 8,8"} << false
        << true;
    QTest::newRow("opened") << QStringList{open} << false << false;
    // A region is deleted and a new one marked after opening, so the map differs from the page on
    // disk.
    QTest::newRow("opened, then changed") << QStringList{open, "delete 1", mark} << true << true;
    // Another picture stands in for the page's: the page on disk no longer says what is shown.
    QTest::newRow("opened with another picture") << QStringList{open, "unsaved"} << true << true;
    // Saving over the page clears the flags that "unsaved" set.
    QTest::newRow("opened with another picture, saved")
        << QStringList{open, "unsaved", "save /p/a.html"} << false << false;
    // "unsaved" is not a step, so undoing the delete does not clear its effect.
    QTest::newRow("opened with another picture, changed, undone")
        << QStringList{open, "unsaved", "delete 1", "undo"} << true << true;
    // The load drops the page file, so nothing is modified or needs recovery.
    QTest::newRow("opened, then a picture loaded")
        << QStringList{open, "load /p/b.png"} << false << false;
    // With no regions left, there is nothing to recover.
    QTest::newRow("every region deleted") << QStringList{mark, "delete 1"} << false << false;
}

void TestMapDocument::savedAndRecoveryStates()
{
    QFETCH(QStringList, actions);
    QFETCH(bool, modified);
    QFETCH(bool, needsRecovery);
    for (const QString &action : actions)
        act(action);
    QCOMPARE(m_document->isModified(), modified);
    QCOMPARE(m_document->needsRecovery(), needsRecovery);
}

void TestMapDocument::mapProperties_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("texts"); // "name alt title", "-" for an empty text
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("undoText");
    QTest::addColumn<int>("steps");

    const QString load = QStringLiteral("load /p/a.png");
    // Sets the name "plan", the alt text "Ground" and the title "Floor".
    const QString given = QStringLiteral("properties plan Ground Floor");
    const QString open = QStringLiteral("open /p/a.png /p/first.html 1,2,3,4");
    // Two steps, the load and the properties. A map with no file is not modified.
    QTest::newRow("given to a new map") << QStringList{load, given} << "plan Ground Floor"
                                        << "" << false << "Map Properties" << 2;
    // The count still includes the undone step.
    QTest::newRow("undone") << QStringList{load, given, "undo"} << "- - -"
                            << "" << false << "Load" << 2;
    QTest::newRow("undone, redone")
        << QStringList{load, given, "undo", "redo"} << "plan Ground Floor"
        << "" << false << "Map Properties" << 2;
    QTest::newRow("the same texts again are no step")
        << QStringList{load, given, given} << "plan Ground Floor"
        << "" << false << "Map Properties" << 2;
    // Opening gives the name "first", taken from the page file. Giving the same texts again adds
    // no step.
    QTest::newRow("the texts the map has are no step")
        << QStringList{open, "properties first - -"} << "first - -"
        << "/p/first.html" << false << "Open Map" << 1;
    // A changed alt text makes the opened map modified.
    QTest::newRow("the alt text alone")
        << QStringList{open, "properties first Ground -"} << "first Ground -"
        << "/p/first.html" << true << "Map Properties" << 2;
    // The name a page was opened under comes back: the step is the user's edit of it.
    QTest::newRow("an opened map renamed, undone")
        << QStringList{open, "properties second - -", "undo"} << "first - -"
        << "/p/first.html" << false << "Open Map" << 2;
    // After the save as "second", undoing the rename brings back "first", and the map then differs
    // from the saved page.
    QTest::newRow("renamed, saved, the renaming undone")
        << QStringList{open, "properties second - -", "save /p/first.html second", "undo"}
        << "first - -"
        << "/p/first.html" << true << "Open Map" << 2;
    // The alt text and title are the map's content: a Load takes them, its undo brings them back;
    // the name stays where the Load left it, as for any map saved or opened.
    QTest::newRow("another picture loaded") << QStringList{load, given, "load /p/b.png"} << "- - -"
                                            << "" << false << "Load" << 3;
    // The undo brings back the alt text and title but not the name.
    QTest::newRow("another picture loaded, undone")
        << QStringList{load, given, "load /p/b.png", "undo"} << "- Ground Floor"
        << "" << false << "Map Properties" << 3;
}

void TestMapDocument::mapProperties()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, texts);
    QFETCH(QString, file);
    QFETCH(bool, modified);
    QFETCH(QString, undoText);
    QFETCH(int, steps);
    for (const QString &action : actions)
        act(action);
    // The texts are printed in the same "name alt title" form as the data column.
    const MapProperties properties = m_document->mapProperties();
    QStringList shown;
    for (const QString &text : {properties.name, properties.pictureAlt, properties.pageTitle})
        shown << (text.isEmpty() ? QStringLiteral("-") : text);
    QCOMPARE(shown.join(QLatin1Char(' ')), texts);
    // facts() must report the same three texts as mapProperties().
    QCOMPARE(m_document->facts().name, properties.name);
    QCOMPARE(m_document->facts().pictureAlt, properties.pictureAlt);
    QCOMPARE(m_document->facts().pageTitle, properties.pageTitle);
    QCOMPARE(m_document->mapFile(), file);
    QCOMPARE(m_document->isModified(), modified);
    QCOMPARE(m_document->undoStack()->undoText(), undoText);
    // The count includes undone steps still on the stack.
    QCOMPARE(m_document->undoStack()->count(), steps);
}

// The caption follows the name, the Problems tab the alt text.
void TestMapDocument::mapPropertiesTellTheViews()
{
    act(QStringLiteral("load /p/a.png"));
    act(QStringLiteral("mark 1,1 2,2 a.htm _top"));
    m_document->selectRegion(1);
    // The spies start after the setup, so they count only the property steps.
    QSignalSpy savedState(m_document.get(), &MapDocument::savedStateChanged);
    QSignalSpy regions(m_document.get(), &MapDocument::regionsChanged);

    // A change of the alt text alone signals regionsChanged but not savedStateChanged.
    act(QStringLiteral("properties - Ground -"));
    QCOMPARE(savedState.count(), 0);
    QCOMPARE(regions.count(), 1);
    // Changing the name signals both.
    act(QStringLiteral("properties plan Ground -"));
    QCOMPARE(savedState.count(), 1);
    QCOMPARE(regions.count(), 2);
    act(QStringLiteral("undo"));
    // Undoing the rename signals savedStateChanged again and leaves the name empty.
    QCOMPARE(savedState.count(), 2);
    QCOMPARE(m_document->mapName(), QString());
    // A step of the map as a whole leaves the selection where it was.
    QCOMPARE(m_document->selectedRegion(), 1);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestMapDocument)
#include "tst_mapdocument.moc"
