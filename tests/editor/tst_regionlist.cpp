// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/RegionPropertiesDialog.h"
#include "dialogs/SeveralRegionsDialog.h"
#include "dialogs/frmSettings.h"
#include "editor/PictureSurface.h"
#include "editor/PictureViewport.h"
#include "editor/RegionListPanel.h"
#include "editor/frmMain.h"
#include "model/RegionListModel.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/AccessKeys.h"
#include "support/PictureFiles.h"
#include "support/WhenModal.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <memory>

namespace {

// Answers every Region Properties dialog that opens with a title, counting them, until a few
// turns of the event loop pass without one.
struct PropertiesAnswers
{
    // Number of Region Properties dialogs answered; enterOrDoubleClickOpensProperties expects
    // exactly 1, so a second opening from one gesture would show up here.
    int dialogs = 0;
    // Set only when whenModal hands the callback a null dialog, which happens after the given
    // turns pass with no dialog open; tests poll it with QTRY_VERIFY.
    bool done = false;
};

// The state is held in a shared_ptr because each lambda outlives this call and the next one chains
// from it; all the links must update the same counters.
void answerProperties(const std::shared_ptr<PropertiesAnswers> &answers, const QString &title,
                      int turns)
{
    // The caller's turn count applies only to the first wait, so a dialog opened by a slow gesture
    // still gets answered (the test passes 200).
    whenModal<RegionPropertiesDialog>(
        [answers, title](RegionPropertiesDialog *dialog) {
            if (!dialog) {
                answers->done = true;
                return;
            }
            ++answers->dialogs;
            // The title goes into the dialog's own line edit before accept, so the document
            // receives it exactly as a user would type it.
            dialog->findChild<QLineEdit *>(QStringLiteral("txtTitle"))->setText(title);
            dialog->accept();
            // Re-arms with a shorter wait of 20 turns, so any further dialog is answered and
            // counted instead of blocking the test. done becomes true only after 20 quiet turns
            // follow the last dialog.
            answerProperties(answers, title, 20);
        },
        turns);
}

} // namespace

// QtTest calls init before and cleanup after every test function, so each test starts from a fresh
// window, globals and fake services.
class TestRegionList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void viewMenuShowsAndHidesTheList();
    void hiddenListLeavesTheWindowAsItWas();
    void countFollowsTheMap_data();
    void countFollowsTheMap();
    void aRegionBeingMarkedIsListedAtOnce();
    void selectionFollowsBothWays_data();
    void selectionFollowsBothWays();
    void severalSelectedBothWays();
    void sortsForReading_data();
    void sortsForReading();
    void sortingLeavesTheRegionOrder();
    void columnsStartAtSensibleWidths();
    void enterOrDoubleClickOpensProperties_data();
    void enterOrDoubleClickOpensProperties();
    void deleteKeyDeletesOnce();
    void escapeInTheListStillCancelsMarking();
    void ensureVisibleScrollsAsLittleAsItCan_data();
    void ensureVisibleScrollsAsLittleAsItCan();
    void pickingARegionScrollsThePictureToIt();

private:
    // Writes a row straight into the region table and tells the document about it, with no mouse
    // and no settings dialog; url defaults to "a.htm".
    void mark(const QString &corners, const QString &url = QStringLiteral("a.htm"));
    void showList();
    QModelIndex rowOfRegion(int region) const;
    void loadPicture(QSize size);

    // The helpers look the window's parts up each time rather than caching them, so they stay
    // valid after init builds a new window.
    RegionListPanel *list() const { return m_window->regionList(); }
    QTableView *view() const { return list()->view(); }
    QAction *action(const char *name) const
    {
        return m_window->findChild<QAction *>(QLatin1String(name));
    }

    // Created once per test object and shared by all tests; loadPicture overwrites the same
    // picture.png each time.
    QTemporaryDir m_dir;
    // Declared before m_window so that, in reverse order of destruction, the window goes first;
    // frmMain is built with references to the globals and the services.
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeSystemServices> m_services;
    std::unique_ptr<frmMain> m_window;
};

// Globals and services must exist before the window because frmMain takes them by reference.
void TestRegionList::init()
{
    m_globals = std::make_unique<modGlobals>();
    m_services = std::make_unique<FakeSystemServices>();
    m_window = std::make_unique<frmMain>(*m_globals, *m_services);
}

// Only the window is released here. Dropping it before the next init replaces m_globals keeps the
// window from holding a reference to destroyed globals.
void TestRegionList::cleanup()
{
    m_window.reset();
}

// A region as the capture and the settings dialog leave it: "x1,y1,x2,y2".
void TestRegionList::mark(const QString &corners, const QString &url)
{
    // The count of parts is not checked; callers always pass four numbers.
    const QStringList c = corners.split(QLatin1Char(','));
    // Pre-increment numbers regions from 1: with no regions yet, the new region is row 1 and
    // RegionCount becomes 1.
    const int row = ++m_globals->RegionCount;
    RegionTable &t = m_globals->Regions;
    // Y1 goes in as a 16-bit integer cell and the other corners as single-precision cells, so the
    // list is fed both cell kinds.
    t(row, RegionTable::X1) = RegionCell::fromSingle(c.at(0).toFloat());
    t(row, RegionTable::Y1) = RegionCell::fromInt16(std::int16_t(c.at(1).toInt()));
    t(row, RegionTable::X2) = RegionCell::fromSingle(c.at(2).toFloat());
    t(row, RegionTable::Y2) = RegionCell::fromSingle(c.at(3).toFloat());
    t(row, RegionTable::Url) = RegionCell::fromText(url);
    // Every marked region gets "_top", which severalSelectedBothWays expects on the regions it
    // leaves alone.
    t(row, RegionTable::TargetFrame) = RegionCell::fromText(QStringLiteral("_top"));
    // Called only after every cell is filled, so whatever the document passes on sees the complete
    // row; countFollowsTheMap reads the count label right after this.
    m_window->document().recordMarkedRegion(row);
}

void TestRegionList::showList()
{
    // The window must be active before the action fires, or the focus checks in later tests would
    // depend on which window had the keyboard.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The action toggles the list, so calling showList twice would hide it again.
    action("mnuRegionList")->trigger();
    // A failed QVERIFY in a helper records the failure but returns only from the helper, so the
    // calling test carries on.
    QVERIFY(list()->isVisible());
}

// Searches the view's model, which may be the sorted one, by the Number column's value. It returns
// the Number cell of the matching row, or an invalid index whose row() is -1.
QModelIndex TestRegionList::rowOfRegion(int region) const
{
    const QAbstractItemModel *shown = view()->model();
    for (int row = 0; row < shown->rowCount(); ++row) {
        const QModelIndex number = shown->index(row, RegionListModel::Number);
        if (number.data().toInt() == region)
            return number;
    }
    return {};
}

// The fake services answer the window's file prompt from fileAnswers, so loadPicture opens the
// written picture without showing a dialog.
void TestRegionList::loadPicture(QSize size)
{
    const QString path = m_dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(PictureFiles::writePicture(path, PictureFiles::gradient(size.width(), size.height())));
    m_services->fileAnswers << ChosenFile{path, QStringLiteral("picture.png")};
    m_window->loadPicture();
}

void TestRegionList::viewMenuShowsAndHidesTheList()
{
    auto *menu = m_window->findChild<QMenu *>(QStringLiteral("mnuView"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QString("&View"));
    // The list is the menu's first item; the zoom follows it.
    QAction *item = menu->actions().first();
    QCOMPARE(item->objectName(), QString("mnuRegionList"));
    QCOMPARE(AccessKeys::shown(item->text()), QString("Region List"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F9));
    QVERIFY(item->isCheckable());
    QCOMPARE(list()->objectName(), QString("dockRegionList"));

    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QVERIFY(!list()->isVisible());
    QVERIFY(!item->isChecked());

    // F9 goes to the window, so the action's shortcut works from outside the list.
    QTest::keyClick(m_window.get(), Qt::Key_F9);
    QVERIFY(list()->isVisible());
    QVERIFY(item->isChecked());
    // Shown from the keyboard, the list has the keys.
    QVERIFY(view()->hasFocus());

    // F9 sent to the focused list still reaches the action, so the same key closes the list from
    // inside it.
    QTest::keyClick(view(), Qt::Key_F9);
    QVERIFY(!list()->isVisible());
    QVERIFY(!item->isChecked());

    // Closed from its own title bar, the list is unticked in the menu too.
    item->trigger();
    list()->close();
    QVERIFY(!item->isChecked());
    // A right click on the menu bar opens no menu of its own, as before there was a list.
    QCOMPARE(m_window->createPopupMenu(), nullptr);
}

void TestRegionList::hiddenListLeavesTheWindowAsItWas()
{
    // A maximized or full-screen window would ignore the resize, so the state is cleared first.
    m_window->setWindowState(Qt::WindowNoState);
    m_window->show();
    m_window->resize(900, 700);
    // QTRY_COMPARE waits, since the window system may apply the resize after show returns.
    QTRY_COMPARE(m_window->size(), QSize(900, 700));
    const QWidget *interior = m_window->centralWidget();
    // geometry().bottom() is the last row of the menu bar, so +1 is the first row under it; with a
    // bar 22 pixels high, menuBottom is 22 and the interior is 678 high.
    const int menuBottom = m_window->menuBar()->geometry().bottom() + 1;
    // The interior takes the whole window under the menu bar.
    QCOMPARE(interior->geometry(), QRect(0, menuBottom, 900, 700 - menuBottom));
    // Saved so the test can check that showing and hiding the list leaves the picture's viewport
    // exactly where it was.
    const QRect viewport = m_window->viewport()->geometry();

    action("mnuRegionList")->trigger();
    // The list docks to the right: the interior loses width but keeps its full height.
    QTRY_VERIFY(interior->width() < 900);
    QVERIFY(list()->geometry().left() > interior->geometry().right());
    QCOMPARE(interior->height(), 700 - menuBottom);

    action("mnuRegionList")->trigger();
    // After hiding, the interior gets back the full width, so the dock leaves no gap.
    QTRY_COMPARE(interior->geometry(), QRect(0, menuBottom, 900, 700 - menuBottom));
    QCOMPARE(m_window->viewport()->geometry(), viewport);
}

void TestRegionList::countFollowsTheMap_data()
{
    // The label always shows the limit of 100, from an empty map up to a full one.
    QTest::addColumn<int>("regions");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "0 of 100 regions";
    QTest::newRow("one") << 1 << "1 of 100 regions";
    QTest::newRow("37") << 37 << "37 of 100 regions";
    QTest::newRow("full") << 100 << "100 of 100 regions";
}

void TestRegionList::countFollowsTheMap()
{
    QFETCH(int, regions);
    QFETCH(QString, text);
    showList();
    // The same number fills both x values, so region i is the zero-width "i,2,i,4", for example
    // "3,2,3,4" for i = 3.
    for (int i = 0; i < regions; ++i)
        mark(QStringLiteral("%1,2,%1,4").arg(i));
    QLabel *count = list()->countLabel();
    QCOMPARE(count->objectName(), QString("lblRegionCount"));
    QCOMPARE(count->text(), text);
    QCOMPARE(view()->model()->rowCount(), regions);

    // Skipped for an empty map, which has no region 1. For 37 regions the label reads "36 of 100
    // regions" after the delete, then "37 of 100 regions" again after undo.
    if (regions > 0) {
        m_window->document().deleteRegion(1);
        QCOMPARE(count->text(), QStringLiteral("%1 of 100 regions").arg(regions - 1));
        m_window->editCommands().undo();
        QCOMPARE(count->text(), text);
    }
}

void TestRegionList::aRegionBeingMarkedIsListedAtOnce()
{
    showList();
    loadPicture(QSize(200, 150));
    mark(QStringLiteral("1,1,5,5"));
    // New Region mode: the first click on the surface fixes one corner, and the second click opens
    // frmSettings.
    action("mnuNewRegion")->trigger();
    QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, QPoint(10, 20));

    QString whileAsked;
    QStringList rowWhileAsked;
    // Registered before the second click because that click blocks in the modal dialog; the checks
    // inside run while the dialog is open.
    whenModal<frmSettings>([&](frmSettings *settings) {
        QVERIFY(settings);
        whileAsked = list()->countLabel()->text();
        // Row 1 is the second region, since the list is not sorted here. The expected five values
        // show that the columns before Url are the number and the four corners.
        for (int column = 0; column < RegionListModel::Url; ++column)
            rowWhileAsked << view()->model()->index(1, column).data().toString();
        settings->findChild<QLineEdit *>(QStringLiteral("txtURL"))->setText("kitchen.htm");
        // Clicking cmdOK goes through the dialog's own OK handling rather than calling accept
        // directly.
        settings->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, QPoint(110, 80));

    QCOMPARE(whileAsked, QString("2 of 100 regions"));
    // The row exists with both corners before the URL is given, and the click points appear as the
    // corners unchanged.
    QCOMPARE(rowWhileAsked, (QStringList{"2", "10", "20", "110", "80"}));
    QCOMPARE(view()->model()->index(1, RegionListModel::Url).data().toString(),
             QString("kitchen.htm"));
}

void TestRegionList::selectionFollowsBothWays_data()
{
    // -1 leaves the rows in region order.
    QTest::addColumn<int>("sortColumn"); // -1: not sorted
    QTest::newRow("in region order") << -1;
    QTest::newRow("sorted by URL") << int(RegionListModel::Url);
}

void TestRegionList::selectionFollowsBothWays()
{
    QFETCH(int, sortColumn);
    showList();
    // URLs the other way round from the regions, so that sorting reverses the rows.
    mark(QStringLiteral("1,1,5,5"), QStringLiteral("c.htm"));
    mark(QStringLiteral("10,10,15,15"), QStringLiteral("b.htm"));
    mark(QStringLiteral("20,20,25,25"), QStringLiteral("a.htm"));
    mark(QStringLiteral("30,30,35,35"), QStringLiteral("0.htm"));
    view()->sortByColumn(sortColumn, Qt::AscendingOrder);
    QCOMPARE(rowOfRegion(2).row(), sortColumn < 0 ? 1 : 2);
    MapDocument &document = m_window->document();

    // Picked in the list with the mouse or the keys: the document's selection.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                      view()->visualRect(rowOfRegion(2)).center());
    QCOMPARE(document.selectedRegion(), 2);
    // Down moves to the next row on screen: region 3 in region order, and region 1 when sorted,
    // since region 1 sits below region 2 there.
    QTest::keyClick(view(), Qt::Key_Down);
    QCOMPARE(document.selectedRegion(), sortColumn < 0 ? 3 : 1);

    // Selected on the picture: the list's selection.
    document.selectRegion(4);
    const QModelIndexList selected = view()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), rowOfRegion(4));
    QCOMPARE(view()->currentIndex().row(), rowOfRegion(4).row());
    // 0 stands for no region and clears the list's selection.
    document.selectRegion(0);
    QVERIFY(!view()->selectionModel()->hasSelection());

    // A deleted region takes the list's selection with it; the neighbour stays unselected, and
    // nothing counts as picked in the list.
    document.selectRegion(2);
    // Watches only the delete and the undo. Selections the document makes are not sent back as
    // picks from the list.
    QSignalSpy picked(list(), &RegionListPanel::regionPicked);
    action("mnuDeleteRegion")->trigger();
    QCOMPARE(document.selectedRegion(), 0);
    QVERIFY(!view()->selectionModel()->hasSelection());
    // Undo restores both the region and its selection in the list.
    m_window->editCommands().undo();
    QCOMPARE(document.selectedRegion(), 2);
    QCOMPARE(view()->selectionModel()->selectedRows(), QModelIndexList{rowOfRegion(2)});
    QCOMPARE(picked.size(), 0);
}

// Shift and Ctrl pick several rows, which the document selects in the order picked; several
// selected on the picture are the list's rows; Region Properties then gives a typed target to
// all of them in one step.
void TestRegionList::severalSelectedBothWays()
{
    showList();
    mark(QStringLiteral("1,1,5,5"), QStringLiteral("c.htm"));
    mark(QStringLiteral("10,10,15,15"), QStringLiteral("b.htm"));
    mark(QStringLiteral("20,20,25,25"), QStringLiteral("a.htm"));
    mark(QStringLiteral("30,30,35,35"), QStringLiteral("0.htm"));
    MapDocument &document = m_window->document();
    // Clicks the centre of a region's row wherever that row currently is, with the given
    // modifiers.
    const auto click = [this](int region, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers,
                          view()->visualRect(rowOfRegion(region)).center());
    };
    click(3, {});
    // Ctrl adds a row, and the last region picked becomes the single selectedRegion.
    click(1, Qt::ControlModifier);
    QCOMPARE(document.selectedRegions(), (QList<int>{3, 1}));
    QCOMPARE(document.selectedRegion(), 1);
    // Those picked before keep their places, the range adds the others in order.
    click(4, Qt::ShiftModifier);
    QCOMPARE(document.selectedRegions(), (QList<int>{3, 1, 2, 4}));
    QCOMPARE(document.selectedRegion(), 4);
    // Ctrl on a selected row removes it and leaves the order of the rest unchanged.
    click(2, Qt::ControlModifier);
    QCOMPARE(document.selectedRegions(), (QList<int>{3, 1, 4}));

    // selectedRows has no defined order, so the rows are sorted before the comparison. The current
    // row follows the last region given, 2.
    document.selectRegions({4, 2});
    QModelIndexList rows = view()->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, (QModelIndexList{rowOfRegion(2), rowOfRegion(4)}));
    QCOMPARE(view()->currentIndex().row(), rowOfRegion(2).row());

    // The count is saved so the test can check that editing two regions adds a single undo step.
    const int steps = document.undoStack()->count();
    // The flag is shared so the copy captured by the lambda writes to the same bool the test
    // polls.
    auto done = std::make_shared<bool>(false);
    // Region Properties with several regions selected opens SeveralRegionsDialog, not
    // RegionPropertiesDialog.
    whenModal<SeveralRegionsDialog>([done](SeveralRegionsDialog *dialog) {
        QVERIFY(dialog);
        auto *target = dialog->findChild<QLineEdit *>(QStringLiteral("txtTarget"));
        // Selecting all first makes the typed text replace whatever the field held, rather than
        // being added to it.
        target->selectAll();
        QTest::keyClicks(target, QStringLiteral("_blank"));
        dialog->accept();
        *done = true;
    });
    action("mnuRegionProperties")->trigger();
    QTRY_VERIFY(*done);
    QCOMPARE(document.undoStack()->count(), steps + 1);
    // The step's text counts the regions edited: "Edit 2 Regions".
    QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Edit 2 Regions"));
    // Only regions 2 and 4 change; 1 and 3 keep the "_top" that mark gave them.
    for (const int region : {1, 2, 3, 4}) {
        const bool chosen = region == 2 || region == 4;
        QCOMPARE(document.properties(region).target,
                 chosen ? QStringLiteral("_blank") : QStringLiteral("_top"));
    }
    // Fields left untouched in the dialog keep each region's own value, so the two different URLs
    // survive.
    QCOMPARE(document.properties(2).url, QStringLiteral("b.htm"));
    QCOMPARE(document.properties(4).url, QStringLiteral("0.htm"));
}

void TestRegionList::sortsForReading_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("regions"); // in the order they are read

    // X1 of regions 1 to 4: 100, 20, 3, 20; Y1 all 7; URLs b, A, c, a.
    QTest::newRow("Region") << int(RegionListModel::Number) << QList<int>{1, 2, 3, 4};
    QTest::newRow("X1: 3 before 20 before 100, equal ones in region order")
        << int(RegionListModel::X1) << QList<int>{3, 2, 4, 1};
    QTest::newRow("all equal: region order") << int(RegionListModel::Y1) << QList<int>{1, 2, 3, 4};
    QTest::newRow("URL, whatever the case") << int(RegionListModel::Url) << QList<int>{2, 4, 1, 3};
}

// Clicking a header sorts the rows in ascending order.
void TestRegionList::sortsForReading()
{
    QFETCH(int, column);
    QFETCH(QList<int>, regions);
    showList();
    mark(QStringLiteral("100,7,110,80"), QStringLiteral("b.htm"));
    mark(QStringLiteral("20,7,30,80"), QStringLiteral("A.htm"));
    mark(QStringLiteral("3,7,30,80"), QStringLiteral("c.htm"));
    mark(QStringLiteral("20,7,40,80"), QStringLiteral("a.htm"));

    // The way a user sorts: a click on the column's header.
    QHeaderView *header = view()->horizontalHeader();
    // sectionViewportPosition allows for a scrolled header, so the click lands in the middle of
    // the column's section.
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    // The order is read from the Number column of the displayed model, top to bottom.
    QList<int> order;
    for (int row = 0; row < view()->model()->rowCount(); ++row)
        order << view()->model()->index(row, RegionListModel::Number).data().toInt();
    QCOMPARE(order, regions);

    // Two more clicks on the header go back to the regions' own order.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    QCOMPARE(header->sortIndicatorSection(), -1);
    for (int row = 0; row < 4; ++row)
        QCOMPARE(view()->model()->index(row, RegionListModel::Number).data().toInt(), row + 1);
}

// Sorting changes only what the list shows. The region table and the undo stack stay as they were.
void TestRegionList::sortingLeavesTheRegionOrder()
{
    showList();
    mark(QStringLiteral("1,1,5,5"), QStringLiteral("c.htm"));
    mark(QStringLiteral("10,10,15,15"), QStringLiteral("b.htm"));
    mark(QStringLiteral("20,20,25,25"), QStringLiteral("a.htm"));
    const QUndoStack *steps = m_window->document().undoStack();
    const int stepsBefore = steps->count();

    view()->sortByColumn(RegionListModel::Url, Qt::AscendingOrder);
    QCOMPARE(m_globals->Regions(1, RegionTable::Url).toText(), QString("c.htm"));
    QCOMPARE(m_globals->Regions(3, RegionTable::Url).toText(), QString("a.htm"));
    QCOMPARE(steps->count(), stepsBefore);

    // Move Up moves in region order, whatever the list is sorted by; the list stays sorted
    // and keeps the moved region selected.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                      view()->visualRect(rowOfRegion(3)).center());
    // Move Up swaps region 3 with region 2 in the table, so "a.htm" becomes region 2, "b.htm"
    // becomes region 3, and the selection follows to 2.
    action("mnuMoveRegionUp")->trigger();
    QCOMPARE(m_globals->Regions(2, RegionTable::Url).toText(), QString("a.htm"));
    QCOMPARE(m_globals->Regions(3, RegionTable::Url).toText(), QString("b.htm"));
    QCOMPARE(m_window->document().selectedRegion(), 2);
    QStringList urls;
    for (int row = 0; row < 3; ++row)
        urls << view()->model()->index(row, RegionListModel::Url).data().toString() +
                    QLatin1Char('@') +
                    view()->model()->index(row, RegionListModel::Number).data().toString();
    // The rows re-sort by URL with the new numbers: a.htm@2, b.htm@3, c.htm@1.
    QCOMPARE(urls, (QStringList{"a.htm@2", "b.htm@3", "c.htm@1"}));
    QCOMPARE(view()->selectionModel()->selectedRows(), QModelIndexList{rowOfRegion(2)});
}

void TestRegionList::enterOrDoubleClickOpensProperties_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("Return") << "Return";
    QTest::newRow("Enter on the keypad") << "Enter";
}

void TestRegionList::enterOrDoubleClickOpensProperties()
{
    QFETCH(QString, how);
    showList();
    mark(QStringLiteral("1,1,5,5"));
    mark(QStringLiteral("10,10,15,15"));
    const QModelIndex second = rowOfRegion(2);
    const int stepsBefore = m_window->document().undoStack()->count();

    auto answers = std::make_shared<PropertiesAnswers>();
    // Registered before the gesture, with 200 turns, so the dialog is answered whenever it
    // appears.
    answerProperties(answers, QStringLiteral("Hall"), 200);
    if (how == QLatin1String("double-click")) {
        const QPoint at = view()->visualRect(second).center();
        // A double-click comes after the press and release of its first click.
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, at);
    } else {
        // Focus and a current row are set so the key reaches the view with region 2 current, as if
        // a user had picked it there.
        view()->setFocus();
        m_window->document().selectRegion(2);
        if (how == QLatin1String("Return"))
            QTest::keyClick(view(), Qt::Key_Return);
        else
            QTest::keyClick(view(), Qt::Key_Enter, Qt::KeypadModifier);
    }
    // Waits until 20 quiet turns follow the last dialog, so a second dialog from the same gesture
    // would still be counted.
    QTRY_VERIFY(answers->done);

    QCOMPARE(answers->dialogs, 1);
    QCOMPARE(m_window->document().properties(2).title, QString("Hall"));
    QCOMPARE(m_window->document().properties(1).title, QString());
    // Accepting the dialog adds exactly one undo step.
    QCOMPARE(m_window->document().undoStack()->count(), stepsBefore + 1);
    // The row's Title cell shows the new title; second is still valid because the list is unsorted
    // and keeps its rows.
    QCOMPARE(view()->model()->index(second.row(), RegionListModel::Title).data().toString(),
             QString("Hall"));
}

void TestRegionList::deleteKeyDeletesOnce()
{
    showList();
    mark(QStringLiteral("1,1,5,5"), QStringLiteral("a.htm"));
    mark(QStringLiteral("10,10,15,15"), QStringLiteral("b.htm"));
    mark(QStringLiteral("20,20,25,25"), QStringLiteral("c.htm"));
    // The click both selects region 2 and gives the view the keyboard, which the next check
    // confirms.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                      view()->visualRect(rowOfRegion(2)).center());
    QVERIFY(view()->hasFocus());
    const int stepsBefore = m_window->document().undoStack()->count();

    // One Del press removes one region with one undo step; the regions after it move down, so
    // "c.htm" is now region 2.
    QTest::keyClick(view(), Qt::Key_Delete);
    QCOMPARE(m_globals->RegionCount, 2);
    QCOMPARE(m_globals->Regions(2, RegionTable::Url).toText(), QString("c.htm"));
    QCOMPARE(m_window->document().undoStack()->count(), stepsBefore + 1);
    QCOMPARE(list()->countLabel()->text(), QString("2 of 100 regions"));

    // With nothing selected, Del deletes nothing.
    QTest::keyClick(view(), Qt::Key_Delete);
    QCOMPARE(m_globals->RegionCount, 2);
}

void TestRegionList::escapeInTheListStillCancelsMarking()
{
    showList();
    loadPicture(QSize(200, 150));
    action("mnuNewRegion")->trigger();
    // One corner is placed, so capture is in the middle of marking a new region.
    QTest::mouseClick(m_window->surface(), Qt::LeftButton, {}, QPoint(10, 20));
    view()->setFocus();
    // Esc pressed while the list has the focus still reaches the capture and ends New Region mode.
    QTest::keyClick(view(), Qt::Key_Escape);
    QVERIFY(!m_window->capture().NewRegionMode());
}

void TestRegionList::columnsStartAtSensibleWidths()
{
    // Texts far longer than any column, on the map before the list is first shown.
    loadPicture(QSize(200, 150));
    mark(QStringLiteral("10,20,110,80"), QString(300, u'u'));
    m_window->document().setProperties(
        1, {QString(300, u'u'), QStringLiteral("_top"), QString(300, u'a'), QString(300, u't')});
    showList();

    const QFontMetrics header = view()->horizontalHeader()->fontMetrics();
    // Upper bound for every column: 40 average characters of the view's font, however long the
    // texts are.
    const int bound = 40 * view()->fontMetrics().averageCharWidth();
    QList<int> widths;
    for (int column = 0; column < RegionListModel::ColumnCount; ++column) {
        const QString title = view()->model()->headerData(column, Qt::Horizontal).toString();
        const int width = view()->columnWidth(column);
        // Every column is at least as wide as its header title, and the title's name is reported
        // if it fails.
        QVERIFY2(width >= header.horizontalAdvance(title), qPrintable(title));
        QVERIFY2(width <= bound, qPrintable(title));
        widths << width;
    }
    // The number and the corners narrower than the texts.
    for (int narrow : {RegionListModel::Number, RegionListModel::X1, RegionListModel::Y1,
                       RegionListModel::X2, RegionListModel::Y2})
        for (int wide : {RegionListModel::Url, RegionListModel::Alt, RegionListModel::Title})
            QVERIFY(widths.at(narrow) < widths.at(wide));
    // A corner of four digits shows whole.
    QVERIFY(widths.at(RegionListModel::X1) >= view()->fontMetrics().horizontalAdvance("2999"));
}

void TestRegionList::ensureVisibleScrollsAsLittleAsItCan_data()
{
    QTest::addColumn<QPoint>("start"); // bar values before
    QTest::addColumn<QRect>("region");
    QTest::addColumn<QPoint>("end");

    // A picture of 1000 x 1000 seen through 200 x 100 pixels.
    QTest::newRow("already in view")
        << QPoint(100, 100) << QRect(120, 110, 50, 50) << QPoint(100, 100);
    QTest::newRow("right of and below the view: its far edges at the view's")
        << QPoint(0, 0) << QRect(500, 600, 50, 40) << QPoint(350, 540);
    QTest::newRow("left of and above the view: its near edges at the view's")
        << QPoint(500, 500) << QRect(40, 30, 20, 20) << QPoint(40, 30);
    QTest::newRow("partly in view on the right")
        << QPoint(0, 0) << QRect(190, 0, 20, 10) << QPoint(10, 0);
    QTest::newRow("larger than the view: its top-left corner")
        << QPoint(0, 0) << QRect(300, 400, 300, 300) << QPoint(300, 400);
    QTest::newRow("the last pixels: as far as the bars go")
        << QPoint(0, 0) << QRect(999, 999, 1, 1) << QPoint(800, 900);
}

// The viewport is tested on its own, with no window or document.
void TestRegionList::ensureVisibleScrollsAsLittleAsItCan()
{
    QFETCH(QPoint, start);
    QFETCH(QRect, region);
    QFETCH(QPoint, end);

    PictureViewport viewport;
    const int extent = viewport.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The bar extent is added on both sides, so with both bars shown the visible area is exactly
    // 200 x 100. On the 1000 x 1000 picture the bars then reach 800 and 900.
    viewport.resize(200 + extent, 100 + extent);
    viewport.showPicture(PictureFiles::gradient(1000, 1000));
    QCOMPARE(viewport.visibleSize(), QSize(200, 100));
    viewport.horizontalBar()->setValue(start.x());
    viewport.verticalBar()->setValue(start.y());

    // For example, in the "right of and below" row the right edge 550 - 200 gives 350 and the
    // bottom 640 - 100 gives 540. Regions already in view leave the bars unchanged.
    viewport.ensureVisible(region);
    QCOMPARE(QPoint(viewport.horizontalBar()->value(), viewport.verticalBar()->value()), end);
    // The surface is moved by minus the bar values, so picture pixel (x, y) shows at (x, y) - end
    // in the viewport.
    QCOMPARE(viewport.surface()->pos(), -end);
}

void TestRegionList::pickingARegionScrollsThePictureToIt()
{
    showList();
    loadPicture(QSize(3000, 2500));
    mark(QStringLiteral("10,10,50,50"));
    // Corners given lower-right first.
    mark(QStringLiteral("2900,2400,2800,2300"));
    PictureViewport *viewport = m_window->viewport();
    const QSize visible = viewport->visibleSize();
    QVERIFY(visible.width() < 2800 && visible.height() < 2300);

    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                      view()->visualRect(rowOfRegion(2)).center());
    // Picking from the list brings the region's far edges to the view's far edges; with 800
    // visible pixels the bar stands at 2101.
    QCOMPARE(viewport->horizontalBar()->value(), 2901 - visible.width());
    QCOMPARE(viewport->verticalBar()->value(), 2401 - visible.height());

    // Selected on the picture, a region is in view already: the picture scrolls for the
    // list's picks alone.
    m_window->document().selectRegion(1);
    QCOMPARE(viewport->horizontalBar()->value(), 2901 - visible.width());

    // Region 2 is already selected and in view, so this click does not move the bars.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                      view()->visualRect(rowOfRegion(2)).center());
    // Up picks region 1 from the list; its near edges (10, 10) go to the view's top-left corner.
    QTest::keyClick(view(), Qt::Key_Up);
    QCOMPARE(m_window->document().selectedRegion(), 1);
    QCOMPARE(viewport->horizontalBar()->value(), 10);
    QCOMPARE(viewport->verticalBar()->value(), 10);
}

QTEST_MAIN(TestRegionList)
#include "tst_regionlist.moc"
