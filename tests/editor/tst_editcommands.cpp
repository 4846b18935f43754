// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditCommands.h"
#include "editor/MapPageReadRunner.h"
#include "model/MapDocument.h"
#include "model/MapPage.h"
#include "model/RegionCapture.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/AccessKeys.h"
#include "support/MapActions.h"

#include <QAction>
#include <QTest>
#include <QUndoStack>
#include <QWidget>

// Registers RegionProperties with the meta-type system, so that regionAnnouncement_data can hold
// it in a QTest column and QFETCH can read it back.
Q_DECLARE_METATYPE(RegionProperties)

namespace {

// Stands in for the window on the three host interfaces that the edit commands, the document and
// the capture are built with. It records calls instead of showing anything, so each test can count
// readout clears, problem lists, map choices and reports, and read back every announcement in
// order.
class FakeHost final : public EditCommandsHost, public PictureHost, public RegionCaptureHost
{
public:
    void clearReadout() override { ++readoutClears; }
    void showProblems() override { ++problemsShown; }
    const PageMap *chooseMap(const QList<PageMap> &maps) override
    {
        ++choices;
        // Takes the first map offered, or null when the list is empty, so a paste never waits on a
        // user's choice; choices counts how often a choice was asked for.
        return maps.isEmpty() ? nullptr : &maps.first();
    }
    void reportUnusualAreas(const PageMap &) override { ++reports; }
    // Region numbers and texts are kept in the order announced, which selectRegionsInTurn compares
    // with the expected sequence of selections.
    void announceRegion(int region, const QString &announcement) override
    {
        announced << region;
        announcements << announcement;
    }
    bool showPictureFile(const QString &) override { return true; }
    void startInstructionMarquee() override {}
    void stopInstructionMarquee() override {}
    void openRegionSettings() override {}
    void reportRegionLimitReached() override {}

    // The counters start at zero in each test, because init builds a new host.
    int readoutClears = 0;
    int problemsShown = 0;
    int choices = 0;
    int reports = 0;
    QList<int> announced;
    QStringList announcements;
};

} // namespace

// The Edit menu alone, without the window: a document, a capture, the fake desktop and a host.
class TestEditCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void actionsFollowTheSelection_data();
    void actionsFollowTheSelection();
    void undoAndRedoNameTheirSteps();
    void cancelMarkingOnlyWhileMarking();
    void selectRegionsInTurn_data();
    void selectRegionsInTurn();
    void selectingInTurnNeedsRegionsAndNoMarking();
    void regionAnnouncement_data();
    void regionAnnouncement();
    void pasteMap_data();
    void pasteMap();

private:
    void act(const QString &action);

    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<MapDocument> m_document;
    std::unique_ptr<RegionCapture> m_capture;
    std::unique_ptr<FakeSystemServices> m_services;
    // Owned by m_parent through Qt parenting, not by the test; the pointer is kept only to call
    // it.
    EditCommands *m_edit = nullptr;
};

void TestEditCommands::init()
{
    // m_parent is replaced first, so the previous test's EditCommands and read runner, its
    // children, are deleted while the document, capture and services they were built on still
    // exist; the other members are replaced after it.
    m_parent = std::make_unique<QWidget>();
    m_globals = std::make_unique<modGlobals>();
    m_host = std::make_unique<FakeHost>();
    m_document = std::make_unique<MapDocument>(*m_globals, *m_host);
    m_capture = std::make_unique<RegionCapture>(*m_globals, *m_host);
    m_services = std::make_unique<FakeSystemServices>();
    // The EditCommands constructor needs a read runner; parenting it to m_parent makes it go with
    // the parent.
    auto *reads = new MapPageReadRunner(m_parent.get());
    m_edit = new EditCommands(*m_globals, *m_document, *m_capture, *m_services, *reads, *m_host,
                              m_parent.get());
}

// Runs one text command through MapActions on the document, the way each test sets up its picture
// and regions. A command that MapActions rejects fails the test, with the command itself as the
// message.
void TestEditCommands::act(const QString &action)
{
    if (!MapActions::act(*m_document, *m_globals, action))
        QFAIL(qPrintable(action));
}

// One character per action, in the order Properties, Delete, Move Up, Move Down, with '-' for a
// disabled action; region 0 means none is selected. For the first of three regions Move Up has
// nowhere to go, so the result is "pd-v"; for the last, Move Down is disabled, giving "pd^-".
void TestEditCommands::actionsFollowTheSelection_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("enabled");
    // Of three regions: properties, delete, up, down.
    QTest::newRow("none") << 0 << "----";
    QTest::newRow("the first") << 1 << "pd-v";
    QTest::newRow("the middle one") << 2 << "pd^v";
    QTest::newRow("the last") << 3 << "pd^-";
}

void TestEditCommands::actionsFollowTheSelection()
{
    QFETCH(int, selected);
    QFETCH(QString, enabled);
    // A picture must be loaded before regions can be marked; the three marks give regions 1 to 3.
    act(QStringLiteral("load /p/plan.png"));
    act(QStringLiteral("mark 1,1 10,10"));
    act(QStringLiteral("mark 2,2 20,20"));
    act(QStringLiteral("mark 3,3 30,30"));
    m_document->selectRegion(selected);
    QString seen;
    seen += m_edit->propertiesAction()->isEnabled() ? 'p' : '-';
    seen += m_edit->deleteAction()->isEnabled() ? 'd' : '-';
    seen += m_edit->moveUpAction()->isEnabled() ? '^' : '-';
    seen += m_edit->moveDownAction()->isEnabled() ? 'v' : '-';
    QCOMPARE(seen, enabled);
}

// Both actions name the step at the top of the undo stack. With no step, Undo reads plain "Undo";
// after the mark it reads "Undo Mark Region 1"; after undoing, Redo names the same step and the
// region count drops back to 0.
void TestEditCommands::undoAndRedoNameTheirSteps()
{
    QVERIFY(!m_edit->undoAction()->isEnabled());
    QCOMPARE(AccessKeys::shown(m_edit->undoAction()->text()), QStringLiteral("Undo"));
    act(QStringLiteral("load /p/plan.png"));
    act(QStringLiteral("mark 1,1 10,10"));
    QCOMPARE(AccessKeys::shown(m_edit->undoAction()->text()), QStringLiteral("Undo Mark Region 1"));
    m_edit->undoAction()->trigger();
    QCOMPARE(m_globals->RegionCount, 0);
    QCOMPARE(AccessKeys::shown(m_edit->redoAction()->text()), QStringLiteral("Redo Mark Region 1"));
    QVERIFY(m_edit->redoAction()->isEnabled());
    m_edit->redoAction()->trigger();
    QCOMPARE(m_globals->RegionCount, 1);
    QVERIFY(!m_edit->redoAction()->isEnabled());

    // A step named with an '&' shows it, and Undo keeps its own access key.
    m_document->undoStack()->push(new QUndoCommand(QStringLiteral("Rename R&D")));
    // The step's own '&' shows literally and does not count as an access key. marks finds one
    // mark, and the mnemonic Alt+U comes from Undo, so the ampersand in the step name must be
    // escaped in the action text.
    QCOMPARE(AccessKeys::shown(m_edit->undoAction()->text()), QStringLiteral("Undo Rename R&D"));
    QCOMPARE(AccessKeys::marks(m_edit->undoAction()->text()), 1);
    QCOMPARE(QKeySequence::mnemonic(m_edit->undoAction()->text()),
             QKeySequence(Qt::ALT | Qt::Key_U));
}

// Cancel Marking is disabled until the capture is armed. A direct call outside marking must not
// touch the readout; the triggered action ends the new-region mode, clears the readout exactly
// once and disables itself again.
void TestEditCommands::cancelMarkingOnlyWhileMarking()
{
    act(QStringLiteral("load /p/plan.png"));
    QVERIFY(!m_edit->cancelMarkingAction()->isEnabled());
    m_edit->cancelMarking();
    QCOMPARE(m_host->readoutClears, 0);
    m_capture->arm();
    QVERIFY(m_edit->cancelMarkingAction()->isEnabled());
    m_edit->cancelMarkingAction()->trigger();
    QVERIFY(!m_capture->NewRegionMode());
    QCOMPARE(m_host->readoutClears, 1);
    QVERIFY(!m_edit->cancelMarkingAction()->isEnabled());
}

// In "next through to the end and round", the selection starts on region 1: Next gives 2, then 3,
// then wraps to 1. From no selection, Next starts at the first region and Previous at the last.
void TestEditCommands::selectRegionsInTurn_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("keys"); // n for Next, p for Previous
    QTest::addColumn<QList<int>>("regions");

    // Of three regions.
    QTest::newRow("next from none: the first") << 0 << "n" << QList<int>{1};
    QTest::newRow("previous from none: the last") << 0 << "p" << QList<int>{3};
    QTest::newRow("next through to the end and round") << 1 << "nnn" << QList<int>{2, 3, 1};
    QTest::newRow("previous through to the start and round") << 3 << "ppp" << QList<int>{2, 1, 3};
    QTest::newRow("there and back again") << 2 << "np" << QList<int>{3, 2};
}

void TestEditCommands::selectRegionsInTurn()
{
    QFETCH(int, selected);
    QFETCH(QString, keys);
    QFETCH(QList<int>, regions);
    act(QStringLiteral("load /p/plan.png"));
    act(QStringLiteral("mark 1,1 10,10"));
    act(QStringLiteral("mark 2,2 20,20"));
    act(QStringLiteral("mark 3,3 30,30"));
    m_document->selectRegion(selected);
    // The undo depth is taken after the marks and the selection, so any step pushed by selecting
    // in turn would show up as a difference below.
    const int steps = m_document->undoStack()->count();

    QList<int> seen;
    // Each character picks one action, n for Next and anything else for Previous, and the region
    // selected after each trigger is collected.
    for (const QChar key : keys) {
        (key == u'n' ? m_edit->selectNextAction() : m_edit->selectPreviousAction())->trigger();
        seen << m_document->selectedRegion();
    }
    QCOMPARE(seen, regions);
    // Each region selected is brought into view and named.
    QCOMPARE(m_host->announced, regions);
    // A selection is no change of the map.
    QCOMPARE(m_document->undoStack()->count(), steps);
    // Undo still names the last mark, which confirms that no selection step sits on top of it.
    QCOMPARE(AccessKeys::shown(m_edit->undoAction()->text()), QStringLiteral("Undo Mark Region 3"));
}

void TestEditCommands::selectingInTurnNeedsRegionsAndNoMarking()
{
    // Pairs the enabled states of Next and Previous, so that each stage is one comparison.
    const auto enabled = [this] {
        return QPair<bool, bool>(m_edit->selectNextAction()->isEnabled(),
                                 m_edit->selectPreviousAction()->isEnabled());
    };
    QCOMPARE(enabled(), qMakePair(false, false));
    act(QStringLiteral("load /p/plan.png"));
    QCOMPARE(enabled(), qMakePair(false, false));
    // With a picture but no regions, a direct call of the slot, bypassing the disabled action,
    // still selects nothing and announces nothing.
    m_edit->selectNextRegion();
    QCOMPARE(m_document->selectedRegion(), 0);
    QVERIFY(m_host->announced.isEmpty());

    act(QStringLiteral("mark 1,1 10,10"));
    QCOMPARE(enabled(), qMakePair(true, true));

    // While a region is being marked the keys place its corners.
    m_capture->arm();
    QCOMPARE(enabled(), qMakePair(false, false));
    // While the capture is armed, even a direct call leaves the selection at 0 and announces
    // nothing; cancelling the marking enables both actions again.
    m_edit->selectPreviousRegion();
    QCOMPARE(m_document->selectedRegion(), 0);
    QVERIFY(m_host->announced.isEmpty());
    m_edit->cancelMarking();
    QCOMPARE(enabled(), qMakePair(true, true));

    // Deleting the only region takes both actions back to disabled.
    act(QStringLiteral("delete 1"));
    QCOMPARE(enabled(), qMakePair(false, false));
}

// The announcement reads "Region N of M", then the alt text, then the link. When the alt text is
// empty or only spaces, the title takes its place. A missing part is left out together with its
// comma, and the target frame appears in no row.
void TestEditCommands::regionAnnouncement_data()
{
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("count");
    QTest::addColumn<RegionProperties>("properties");
    QTest::addColumn<QString>("announcement");

    QTest::newRow("alt text and link")
        << 3 << 12 << RegionProperties{"kitchen.htm", "_top", "Kitchen", "The kitchen"}
        << "Region 3 of 12, Kitchen, kitchen.htm";
    QTest::newRow("a title stands in for a missing alt text")
        << 1 << 2 << RegionProperties{"hall.htm", "_top", "", "Hall"}
        << "Region 1 of 2, Hall, hall.htm";
    QTest::newRow("an alt text of spaces is none")
        << 1 << 2 << RegionProperties{"hall.htm", "_top", "  ", "Hall"}
        << "Region 1 of 2, Hall, hall.htm";
    QTest::newRow("link alone") << 1 << 1 << RegionProperties{"a.htm", "_top", "", ""}
                                << "Region 1 of 1, a.htm";
    QTest::newRow("alt text without a link")
        << 4 << 5 << RegionProperties{"", "", "Stairs", ""} << "Region 4 of 5, Stairs";
    QTest::newRow("neither") << 2 << 2 << RegionProperties{"", "", "", ""} << "Region 2 of 2";
    // Each long text is cut to 199 characters plus an ellipsis, 200 in all. Both the
    // 10,000,000-character alt text and the 300-character link end as 199 letters and "…", with
    // the alt text first.
    QTest::newRow("long texts shortened")
        << 1 << 1 << RegionProperties{QString(300, u'u'), "_top", QString(10'000'000, u'a'), ""}
        << "Region 1 of 1, " + QString(199, u'a') + QStringLiteral("\u2026, ") +
               QString(199, u'u') + QStringLiteral("\u2026");
}

// regionAnnouncement is static and is called here without the window or the document, as a
// function of the region, the count and the properties alone.
void TestEditCommands::regionAnnouncement()
{
    QFETCH(int, region);
    QFETCH(int, count);
    QFETCH(RegionProperties, properties);
    QFETCH(QString, announcement);
    QCOMPARE(EditCommands::regionAnnouncement(region, count, properties), announcement);
}

// regions is the count after pasting and errors is the number of error messages. Without a picture
// the action is disabled, so triggering it pastes nothing even though the clipboard holds a valid
// map.
void TestEditCommands::pasteMap_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("regions");
    QTest::addColumn<int>("errors");
    const QString code = QStringLiteral(
        "<map name=\"m\"><area shape=\"rect\" coords=\"1,2,30,40\" href=\"a.htm\"></map>");
    QTest::newRow("no picture: nothing") << false << code << 0 << 0;
    QTest::newRow("a map") << true << code << 1 << 0;
    QTest::newRow("no map on the clipboard") << true << "just words" << 0 << 1;
}

void TestEditCommands::pasteMap()
{
    QFETCH(bool, picture);
    QFETCH(QString, clipboard);
    QFETCH(int, regions);
    QFETCH(int, errors);
    if (picture)
        act(QStringLiteral("load /p/plan.png"));
    // The fake services hand this text out as the clipboard's content.
    m_services->clipboard = clipboard;
    QCOMPARE(m_edit->pasteMapAction()->isEnabled(), picture);
    m_edit->pasteMapAction()->trigger();
    QCOMPARE(m_globals->RegionCount, regions);
    QCOMPARE(m_services->errors.size(), errors);
    // The message starts with the program name, a colon and a blank line, before any detail.
    if (errors > 0)
        QVERIFY(m_services->errors.at(0).startsWith(
            QLatin1String("Velmora: The clipboard holds no image map code to paste.\n\n")));
    // reports equals regions: the pasted map is reported once for unusual areas, and nothing is
    // reported when nothing was pasted.
    QCOMPARE(m_host->reports, regions);
}

QTEST_MAIN(TestEditCommands)
#include "tst_editcommands.moc"
