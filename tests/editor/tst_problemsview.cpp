// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/PictureViewport.h"
#include "editor/ProblemsView.h"
#include "editor/RegionListPanel.h"
#include "editor/frmMain.h"
#include "model/ProblemListModel.h"
#include "model/RegionListModel.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/MapActions.h"
#include "support/PictureFiles.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

// The Problems tab of the region list on the real window: the check follows the map, a picked
// problem selects its region, and the buttons put corners in order as undo steps.
class TestProblemsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before each test function and cleanup after it, so every test starts on a
    // new window with no picture loaded.
    void init();
    void cleanup();

    void checkMapShowsTheProblems();
    void followsTheMap_data();
    void followsTheMap();
    void pickingAProblemSelectsItsRegion();
    void buttonsPutCornersInOrder();
    void tableAndPictureShowOneSelection();

private:
    // Writes a gradient picture of the given size into the temporary folder and opens it as a new
    // map through the fake file chooser.
    void loadPicture(QSize size);
    // Plays each step through MapActions on the window's document, in order, and stops at the
    // first step that is refused.
    void act(const QStringList &actions);
    // The region of the problem picked in the table, -1 when none is picked.
    int pickedRegion() const;
    // Each problem as the table shows it: "Severity Region kind".
    QStringList shownProblems() const;
    // The table row of the first problem of `kind` for `region`.
    QModelIndex problemRow(int region, const char *kind) const;
    // Clicks a row of the problems table the way a user would, so the selection goes through the
    // view and reaches the document.
    void pick(const QModelIndex &row);

    RegionListPanel *panel() const { return m_window->regionList(); }
    ProblemsView *problems() const { return panel()->problems(); }
    // The table is reached through the panel and its problems view each time, so these accessors
    // always follow the window's current widgets.
    QTableView *table() const { return problems()->view(); }
    // Finds an action by object name anywhere under the window; findChild gives null when no
    // action has that name.
    QAction *action(const char *name) const
    {
        return m_window->findChild<QAction *>(QLatin1String(name));
    }

    // Holds the written picture and the saved page; QTemporaryDir removes the folder when the test
    // object goes.
    QTemporaryDir m_dir;
    // The window is declared after the globals and services it is handed, so it is destroyed
    // first; cleanup also resets it before the next init replaces them.
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeSystemServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

void TestProblemsView::init()
{
    m_globals = std::make_unique<modGlobals>();
    m_services = std::make_unique<FakeSystemServices>();
    // The window is given the globals and services themselves and must not outlive them, which the
    // reset in cleanup ensures.
    m_window = std::make_unique<frmMain>(*m_globals, *m_services);
    m_window->show();
    // Key clicks such as F7 reach only the active window, so the tests wait for activation; a
    // failure here returns from init and fails the test.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestProblemsView::cleanup()
{
    // Only the window goes here; the globals and services are replaced by the next init.
    m_window.reset();
}

void TestProblemsView::loadPicture(QSize size)
{
    const QString path = m_dir.filePath(QStringLiteral("picture.png"));
    // A failed QVERIFY returns from this helper only; the calling test goes on but is already
    // marked failed.
    QVERIFY(PictureFiles::writePicture(path, PictureFiles::gradient(size.width(), size.height())));
    // Queued as the fake services' answer to the file chooser, so triggering New Image Map opens
    // this picture without a dialog.
    m_services->fileAnswers << ChosenFile{path, QStringLiteral("picture.png")};
    action("mnuNewImageMap")->trigger();
}

void TestProblemsView::act(const QStringList &actions)
{
    for (const QString &step : actions) {
        // MapActions::act tells whether it could carry out the step; the step's text becomes the
        // failure message.
        if (!MapActions::act(m_window->document(), *m_globals, step))
            QFAIL(qPrintable(step));
    }
}

QStringList TestProblemsView::shownProblems() const
{
    // Severity and region come from the table's cells, the kind from the problem list at the same
    // row, so the table's rows must be in the list's order; a problem of the whole map shows "Map"
    // as its region.
    const QAbstractItemModel *shown = table()->model();
    const QList<MapProblem> &found = problems()->model()->problems();
    QStringList rows;
    for (int row = 0; row < shown->rowCount(); ++row)
        rows << QStringLiteral("%1 %2 %3")
                    .arg(shown->index(row, ProblemListModel::Severity).data().toString(),
                         shown->index(row, ProblemListModel::Region).data().toString(),
                         problemKindId(found.at(row).kind));
    return rows;
}

QModelIndex TestProblemsView::problemRow(int region, const char *kind) const
{
    const QList<MapProblem> &found = problems()->model()->problems();
    for (int row = 0; row < found.size(); ++row) {
        // Only the first match counts, so of two problems of one kind for a region the earlier one
        // is returned.
        if (found.at(row).region == region && problemKindId(found.at(row).kind) == kind)
            return table()->model()->index(row, ProblemListModel::Message);
    }
    // An invalid index when nothing matches, which pick() then fails on.
    return {};
}

int TestProblemsView::pickedRegion() const
{
    const QModelIndexList rows = table()->selectionModel()->selectedRows();
    // The region is read through RegionRole rather than the cell's text, which shows "Map" for
    // problems of the whole map.
    return rows.isEmpty() ? -1 : rows.first().data(ProblemListModel::RegionRole).toInt();
}

void TestProblemsView::pick(const QModelIndex &row)
{
    QVERIFY(row.isValid());
    // Scrolled first: a row out of view has a rectangle outside the viewport, and the click would
    // miss it.
    table()->scrollTo(row);
    // A real mouse click on the row's centre, so the pick takes the same path through the view and
    // its selection model as a user's.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualRect(row).center());
}

void TestProblemsView::checkMapShowsTheProblems()
{
    // The last three items of the Edit menu, counted from its end: Cancel Marking, a separator,
    // then Check Map.
    auto *edit = m_window->findChild<QMenu *>(QStringLiteral("mnuEdit"));
    const QList<QAction *> items = edit->actions();
    QCOMPARE(items.last(), action("mnuCheckMap"));
    QVERIFY(items.at(items.size() - 2)->isSeparator());
    QCOMPARE(items.at(items.size() - 3), action("mnuCancelMarking"));

    // The region list keeps its names and stays the first tab.
    QTabWidget *tabs = panel()->tabs();
    // Exactly two tabs; the Problems tab's text carries the count, 0 here with no picture loaded
    // and no check made.
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->widget(0)->objectName(), QString("regionListContents"));
    QCOMPARE(tabs->tabText(0), QString("Regions"));
    QCOMPARE(tabs->tabText(1), QString("Problems (0)"));
    QCOMPARE(table()->objectName(), QString("lstProblems"));
    QCOMPARE(table()->accessibleName(), QString("Problems"));
    // The panel starts hidden, so F7 below has to show it.
    QVERIFY(!panel()->isVisible());

    // F7 sent to the window shows the panel on the Problems tab, puts focus in the table and
    // checks the View menu's Region List action.
    QTest::keyClick(m_window.get(), Qt::Key_F7);
    QVERIFY(panel()->isVisible());
    QCOMPARE(tabs->currentWidget(), problems());
    QVERIFY(table()->hasFocus());
    QVERIFY(action("mnuRegionList")->isChecked());

    // Hidden and shown again from the View menu, the panel opens where it was left.
    QTest::keyClick(table(), Qt::Key_F9);
    QVERIFY(!panel()->isVisible());
    QTest::keyClick(m_window.get(), Qt::Key_F9);
    QCOMPARE(tabs->currentWidget(), problems());
    QVERIFY(table()->hasFocus());
    // And the keys change tabs, as in any tabbed panel.
    QTest::keyClick(table(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 0);
}

void TestProblemsView::followsTheMap_data()
{
    // Each row gives the MapActions steps, the problems expected in table order, and the Problems
    // tab's text after them.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("tab");

    // Region 1 spans 10,10 to 50,40 inside the 200x150 picture that followsTheMap loads, with a
    // link and a target but no alt text.
    const QString mark = QStringLiteral("mark 10,10 50,40 a.htm _top");
    // Gives region 1 the alt text Kitchen, which takes its alt-missing error away.
    const QString alt = QStringLiteral("edit 1 a.htm _top Kitchen -");
    // Every map whose picture has no alt text of its own.
    const QString pictureAlt = QStringLiteral("Warning Map picture-alt-missing");
    // The picture's own warning stays in every row until the picture gets an alt text, so with a
    // picture loaded the count is at least 1 in those rows.
    QTest::newRow("nothing marked") << QStringList{} << QStringList{pictureAlt} << "Problems (1)";
    QTest::newRow("marked without an alt text")
        << QStringList{mark} << (QStringList{pictureAlt, "Error 1 alt-missing"}) << "Problems (2)";
    QTest::newRow("alt text given")
        << QStringList{mark, alt} << QStringList{pictureAlt} << "Problems (1)";
    QTest::newRow("alt text given, undone")
        << QStringList{mark, alt, "undo"} << (QStringList{pictureAlt, "Error 1 alt-missing"})
        << "Problems (2)";
    // The first corner lies right of and below the second, and x = 250 is past the 200-wide
    // picture, so the one region gets two warnings.
    QTest::newRow("marked right to left, past the picture's edge")
        << QStringList{"mark 250,40 150,10 a.htm main", alt}
        << (QStringList{pictureAlt, "Warning 1 corners-reversed", "Warning 1 outside-picture"})
        << "Problems (3)";
    // Region 2, 20,20 to 30,30, lies wholly inside region 1; the error is reported on region 2,
    // the one inside.
    QTest::newRow("a second region inside the first")
        << QStringList{mark, alt, "mark 20,20 30,30 b.htm _top", "edit 2 b.htm _top Hall -"}
        << (QStringList{pictureAlt, "Error 2 hidden"}) << "Problems (2)";
    QTest::newRow("the first deleted") << QStringList{mark, alt, "mark 20,20 30,30 b.htm _top",
                                                      "edit 2 b.htm _top Hall -", "delete 1"}
                                       << QStringList{pictureAlt} << "Problems (1)";
    // Moved to 60..70 by 20..30, region 2 no longer overlaps region 1's 10..50, so the hidden
    // error goes.
    QTest::newRow("moved apart") << QStringList{mark, alt, "mark 20,20 30,30 b.htm _top",
                                                "edit 2 b.htm _top Hall -", "move 2 60,20 70,30"}
                                 << QStringList{pictureAlt} << "Problems (1)";
    // Two regions with one link and no alt text: each has its own alt error, and the second also
    // gets the same-link warning.
    QTest::newRow("the same link twice without alt texts")
        << QStringList{mark, "mark 60,10 90,40 a.htm _top"}
        << QStringList{pictureAlt, "Error 1 alt-missing", "Error 2 alt-missing",
                       "Warning 2 same-link-no-alt"}
        << "Problems (4)";
    // With the picture's alt text set and region 1's given, no problem is left and the tab reads
    // (0).
    QTest::newRow("the picture given an alt text")
        << QStringList{mark, alt, "properties - Plan -"} << QStringList{} << "Problems (0)";
    QTest::newRow("the picture's alt text undone")
        << QStringList{mark, alt, "properties - Plan -", "undo"} << QStringList{pictureAlt}
        << "Problems (1)";
}

void TestProblemsView::followsTheMap()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, shown);
    QFETCH(QString, tab);
    loadPicture(QSize(200, 150));
    // Check Map is triggered before any step, so what is compared is the table after all the
    // steps: the view must follow the map's changes by itself.
    action("mnuCheckMap")->trigger();
    act(actions);
    QCOMPARE(shownProblems(), shown);
    QCOMPARE(panel()->tabs()->tabText(1), tab);
}

void TestProblemsView::pickingAProblemSelectsItsRegion()
{
    // A 3000x2500 picture, much larger than the viewport, so selecting a far region has to scroll.
    loadPicture(QSize(3000, 2500));
    // Region 3, 2850..2860, lies inside region 2, 2800..2900, which gives it the hidden error;
    // region 1 sits in the top-left corner.
    act({"mark 10,10 50,50 a.htm _top", "edit 1 a.htm _top Corner -",
         "mark 2800,2300 2900,2400 b.htm _top", "edit 2 b.htm _top Far -",
         "mark 2850,2350 2860,2360 c.htm _top", "edit 3 c.htm _top Inside -"});
    // Saved with a name the check finds fault with: a problem of the whole map.
    m_window->document().markSaved(m_dir.filePath(QStringLiteral("page.html")),
                                   QStringLiteral("my map"));
    action("mnuCheckMap")->trigger();
    QCOMPARE(shownProblems(), (QStringList{"Warning Map map-name-space",
                                           "Warning Map picture-alt-missing", "Error 3 hidden"}));
    MapDocument &document = m_window->document();
    // Region 1 is selected beforehand, so a pick with no region can be seen to leave the selection
    // as it was.
    document.selectRegion(1);
    PictureViewport *viewport = m_window->viewport();
    const QSize visible = viewport->visibleSize();
    // The far regions must start out of view, or the scroll values checked at the end would prove
    // nothing.
    QVERIFY(visible.width() < 2800 && visible.height() < 2300);

    // A problem of the whole map has no region to select.
    pick(problemRow(0, "map-name-space"));
    QCOMPARE(document.selectedRegion(), 1);

    // With the keys as with the mouse: the region is selected, in the list too, and scrolled
    // into view; the picture's problem, on the way, selects none.
    QTest::keyClick(table(), Qt::Key_Down);
    // The first Down reaches the picture's alt warning, the second the hidden error of region 3.
    QCOMPARE(document.selectedRegion(), 1);
    QTest::keyClick(table(), Qt::Key_Down);
    QCOMPARE(document.selectedRegion(), 3);
    // The region list selects region 3's row too; its first column shows the region's number.
    QCOMPARE(panel()->view()->selectionModel()->selectedRows().first().data().toString(),
             QString("3"));
    // Scrolled so region 3's last pixel column, 2860, is the last one shown: with an 800-wide view
    // the bar stands at 2861 - 800 = 2061, showing 2061 to 2860.
    QCOMPARE(viewport->horizontalBar()->value(), 2861 - visible.width());
    QCOMPARE(viewport->verticalBar()->value(), 2361 - visible.height());
}

void TestProblemsView::buttonsPutCornersInOrder()
{
    loadPicture(QSize(200, 150));
    // Region 1 is marked right to left and region 3 right to left and bottom to top; region 2 is
    // in order but is never edited, so it has no alt text.
    act({"mark 50,10 10,40 a.htm _top", "edit 1 a.htm _top One -", "mark 60,10 90,40 b.htm _top",
         "mark 120,40 100,10 c.htm _top", "edit 3 c.htm _top Three -"});
    action("mnuCheckMap")->trigger();
    const QString pictureAlt = QStringLiteral("Warning Map picture-alt-missing");
    QCOMPARE(shownProblems(), (QStringList{pictureAlt, "Warning 1 corners-reversed",
                                           "Error 2 alt-missing", "Warning 3 corners-reversed"}));
    QPushButton *one = problems()->putInOrderButton();
    QPushButton *all = problems()->putAllInOrderButton();
    QCOMPARE(one->objectName(), QString("cmdPutCornersInOrder"));
    QCOMPARE(one->text(), QString("Put Corners in Order"));
    QCOMPARE(all->objectName(), QString("cmdPutAllCornersInOrder"));
    QCOMPARE(all->text(), QString("Put All Corners in Order"));
    // Region 3, selected by its last edit, shows as its problem picked.
    QCOMPARE(m_window->document().selectedRegion(), 3);
    QVERIFY(one->isEnabled());
    // Selecting region 0 selects none: the one-region button goes off, while the all-regions one
    // stays on as long as any region has reversed corners.
    m_window->document().selectRegion(0);
    QVERIFY(!one->isEnabled());
    QVERIFY(all->isEnabled());

    // Only for a problem whose region has its corners out of order.
    pick(problemRow(2, "alt-missing"));
    QVERIFY(!one->isEnabled());
    pick(problemRow(3, "corners-reversed"));
    QVERIFY(one->isEnabled());
    const QUndoStack *steps = m_window->document().undoStack();
    // Counting the undo steps shows that one click makes exactly one step.
    const int before = steps->count();
    QTest::mouseClick(one, Qt::LeftButton);
    QCOMPARE(steps->count(), before + 1);
    QCOMPARE(steps->undoText(), QString("Put Corners of Region 3 in Order"));
    // Put in order, the upper-left corner comes first: 120,40 and 100,10 become 100,10 and 120,40.
    QCOMPARE(m_window->document().corners(3), (ClickedCorners{{100, 10}, {120, 40}}));
    QCOMPARE(shownProblems(),
             (QStringList{pictureAlt, "Warning 1 corners-reversed", "Error 2 alt-missing"}));
    // Region 3's problem has left the table, so no row with reversed corners is picked and the
    // button goes off.
    QVERIFY(!one->isEnabled());
    QVERIFY(all->isEnabled());

    // The undo brings region 3 back reversed, so two regions need fixing again.
    act({"undo"});
    QCOMPARE(m_window->document().corners(3), (ClickedCorners{{120, 40}, {100, 10}}));
    QTest::mouseClick(all, Qt::LeftButton);
    // The count is before + 1 again: the undone step stood on the redo side, and the new step
    // replaced it.
    QCOMPARE(steps->count(), before + 1);
    QCOMPARE(steps->undoText(), QString("Put Corners in Order"));
    // Both reversed regions are fixed in the one step.
    QCOMPARE(m_window->document().corners(1), (ClickedCorners{{10, 10}, {50, 40}}));
    QCOMPARE(m_window->document().corners(3), (ClickedCorners{{100, 10}, {120, 40}}));
    QCOMPARE(shownProblems(), (QStringList{pictureAlt, "Error 2 alt-missing"}));
    // No reversed corners are left, so the button is off.
    QVERIFY(!all->isEnabled());

    // One step takes both back.
    act({"undo"});
    QCOMPARE(m_window->document().corners(1), (ClickedCorners{{50, 10}, {10, 40}}));
    QCOMPARE(m_window->document().corners(3), (ClickedCorners{{120, 40}, {100, 10}}));
    QVERIFY(all->isEnabled());
}

void TestProblemsView::tableAndPictureShowOneSelection()
{
    loadPicture(QSize(200, 150));
    // Unlike the test before, region 3 is marked in order, so only region 1 has reversed corners.
    act({"mark 50,10 10,40 a.htm _top", "edit 1 a.htm _top One -", "mark 60,10 90,40 b.htm _top",
         "mark 100,10 120,40 c.htm _top", "edit 3 c.htm _top Three -"});
    action("mnuCheckMap")->trigger();
    const QString pictureAlt = QStringLiteral("Warning Map picture-alt-missing");
    QCOMPARE(shownProblems(),
             (QStringList{pictureAlt, "Warning 1 corners-reversed", "Error 2 alt-missing"}));
    MapDocument &document = m_window->document();

    // The fix takes the picked problem away: the row that moves up into its place is another
    // region's, and is not picked for it.
    pick(problemRow(1, "corners-reversed"));
    QCOMPARE(document.selectedRegion(), 1);
    QTest::mouseClick(problems()->putInOrderButton(), Qt::LeftButton);
    QCOMPARE(shownProblems(), (QStringList{pictureAlt, "Error 2 alt-missing"}));
    // Region 1 stays selected in the document though its row left the table.
    QCOMPARE(document.selectedRegion(), 1);
    QCOMPARE(pickedRegion(), -1);

    // So picking that row selects its region.
    pick(problemRow(2, "alt-missing"));
    QCOMPARE(document.selectedRegion(), 2);
    QCOMPARE(pickedRegion(), 2);

    // A region selected elsewhere shows in the table as its first problem, or as none.
    document.selectRegion(3);
    // Region 3 has no problem in the table, so no row is picked for it.
    QCOMPARE(pickedRegion(), -1);
    document.selectRegion(2);
    QCOMPARE(pickedRegion(), 2);
    // Undo brings region 1's problem back and selects region 1: the table follows.
    act({"undo"});
    QCOMPARE(document.selectedRegion(), 1);
    QCOMPARE(pickedRegion(), 1);
}

// QTEST_MAIN builds the application and runs each private slot as a test; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestProblemsView)
#include "tst_problemsview.moc"
