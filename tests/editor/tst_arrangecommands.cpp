// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Edit > Arrange on the selected regions: enabled for as many as each command needs, one step
// named as the command.
#include "editor/ArrangeCommands.h"
#include "model/MapDocument.h"
#include "model/RegionCapture.h"
#include "model/modGlobals.h"
#include "support/MapActions.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QUndoStack>
#include <QWidget>

namespace {

// Every host call does nothing. showPictureFile reports success for any path, so the document can
// load a picture path that is never opened here.
class FakeHost final : public PictureHost, public RegionCaptureHost
{
public:
    bool showPictureFile(const QString &) override { return true; }
    void startInstructionMarquee() override {}
    void stopInstructionMarquee() override {}
    void openRegionSettings() override {}
    void reportRegionLimitReached() override {}
};

// Gives a region's two corners in the order they were clicked, as "x1,y1,x2,y2". A region marked
// from its lower right therefore lists that corner first.
QString cornersOf(const MapDocument &document, int row)
{
    const ClickedCorners corners = document.corners(row);
    return QStringLiteral("%1,%2,%3,%4")
        .arg(corners.first.x())
        .arg(corners.first.y())
        .arg(corners.second.x())
        .arg(corners.second.y());
}

} // namespace

class TestArrangeCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commandsNeedEnoughRegions();
    void eachCommandIsOneStep_data();
    void eachCommandIsOneStep();
};

void TestArrangeCommands::commandsNeedEnoughRegions()
{
    QWidget parent;
    modGlobals globals;
    FakeHost host;
    MapDocument document(globals, host);
    RegionCapture capture(globals, host);
    // The lambda gives the picture size as 200x150. The parent widget owns the Arrange menu.
    ArrangeCommands arrange(
        document, capture, [] { return QSize(200, 150); }, &parent);
    for (const char *action :
         {"load /p/plan.png", "mark 1,1 9,9", "mark 20,1 29,9", "mark 40,1 49,9"})
        QVERIFY(MapActions::act(document, globals, QLatin1String(action)));
    // Encodes three states as letters: m for the menu, a for Align Top and d for Distribute
    // Vertically, with '-' for each one disabled.
    const auto enabled = [&] {
        QAction *align = arrange.menu()->findChild<QAction *>(QStringLiteral("mnuAlignTop"));
        QAction *distribute =
            arrange.menu()->findChild<QAction *>(QStringLiteral("mnuDistributeVertically"));
        return QString(arrange.menu()->isEnabled() ? 'm' : '-') +
               QString(align->isEnabled() ? 'a' : '-') +
               QString(distribute->isEnabled() ? 'd' : '-');
    };
    // With no selection, everything is off.
    QCOMPARE(enabled(), QStringLiteral("---"));
    document.selectRegions({2});
    // One region is not enough even for aligning.
    QCOMPARE(enabled(), QStringLiteral("---"));
    document.selectRegions({2, 1});
    // Two regions allow aligning. Distributing needs a third.
    QCOMPARE(enabled(), QStringLiteral("ma-"));
    document.selectAll();
    // With all three selected, every command is on.
    QCOMPARE(enabled(), QStringLiteral("mad"));
    capture.arm();
    // Arming capture to mark a new region turns off the whole menu, even though regions are still
    // selected.
    QCOMPARE(enabled(), QStringLiteral("---"));
}

// after lists regions 1, 2 and 3. For example, Align Left moves every left edge to 10, the
// leftmost: region 2 becomes 19,69,10,40 and keeps its width and corner order, and region 3
// becomes 10,20,49,24.
void TestArrangeCommands::eachCommandIsOneStep_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("step");

    // Regions 10..29 x 10..19, 50..59 x 40..69 (marked from its lower right) and 100..139 x
    // 20..24, selected 2, 1, 3.
    QTest::newRow("left") << "mnuAlignLeft"
                          << QStringList{"10,10,29,19", "19,69,10,40", "10,20,49,24"}
                          << "Align Left";
    // The lowest bottom edge is 69. Region 1 (rows 10..19) moves to 60..69, and region 3 (rows
    // 20..24) moves to 65..69.
    QTest::newRow("bottom") << "mnuAlignBottom"
                            << QStringList{"10,60,29,69", "59,69,50,40", "100,65,139,69"}
                            << "Align Bottom";
    // The outermost stay; of the 130 columns 10..139 the regions take 20 + 10 + 40, leaving two
    // gaps of 30: region 2 starts 30 past region 1's column 29, at 60.
    QTest::newRow("spaced across")
        << "mnuDistributeHorizontally" << QStringList{"10,10,29,19", "69,69,60,40", "100,20,139,24"}
        << "Distribute Horizontally";
    // As wide as region 2, the first selected: 10 pixels, from each left edge.
    QTest::newRow("same width") << "mnuSameWidth"
                                << QStringList{"10,10,19,19", "59,69,50,40", "100,20,109,24"}
                                << "Same Width";
}

// Each command must change all three regions as a single undo step named after the command, keep
// the selection order, and be fully reversed by one undo.
void TestArrangeCommands::eachCommandIsOneStep()
{
    QFETCH(QString, command);
    QFETCH(QStringList, after);
    QFETCH(QString, step);
    QWidget parent;
    modGlobals globals;
    FakeHost host;
    MapDocument document(globals, host);
    RegionCapture capture(globals, host);
    ArrangeCommands arrange(
        document, capture, [] { return QSize(200, 150); }, &parent);
    for (const char *action :
         {"load /p/plan.png", "mark 10,10 29,19", "mark 59,69 50,40", "mark 100,20 139,24"})
        QVERIFY(MapActions::act(document, globals, QLatin1String(action)));
    // The order matters: region 2 is selected first, so it is the reference for Same Width.
    document.selectRegions({2, 1, 3});
    // Counted after the marking, so only the command's own step is compared.
    const int steps = document.undoStack()->count();

    arrange.menu()->findChild<QAction *>(command)->trigger();

    QCOMPARE((QStringList{cornersOf(document, 1), cornersOf(document, 2), cornersOf(document, 3)}),
             after);
    QCOMPARE(document.undoStack()->count(), steps + 1);
    QCOMPARE(document.undoStack()->undoText(), step);
    // The selection and its order stay the same after the command.
    QCOMPARE(document.selectedRegions(), (QList<int>{2, 1, 3}));
    // One undo brings back all three original corner pairs, including region 2's reversed order.
    document.undo();
    QCOMPARE((QStringList{cornersOf(document, 1), cornersOf(document, 2), cornersOf(document, 3)}),
             (QStringList{"10,10,29,19", "59,69,50,40", "100,20,139,24"}));
}

QTEST_MAIN(TestArrangeCommands)
#include "tst_arrangecommands.moc"
