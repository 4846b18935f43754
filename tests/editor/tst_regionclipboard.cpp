// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Cut, Copy, Paste and Duplicate of regions through the clipboard's text, as the Edit menu
// wires them: what Copy writes, Paste Map and the map page reader read back.
#include "editor/EditCommands.h"
#include "editor/MapPageReadRunner.h"
#include "editor/RegionClipboard.h"
#include "model/MapDocument.h"
#include "model/MapPage.h"
#include "model/RegionCapture.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/MapActions.h"

#include <QAction>
#include <QTest>
#include <QUndoStack>
#include <QWidget>

namespace {

// The host answers every call as a no-op, except chooseMap, which picks the first map read, or
// none when the reading holds no map.
class FakeHost final : public EditCommandsHost, public PictureHost, public RegionCaptureHost
{
public:
    void clearReadout() override {}
    void showProblems() override {}
    const PageMap *chooseMap(const QList<PageMap> &maps) override
    {
        return maps.isEmpty() ? nullptr : &maps.first();
    }
    void reportUnusualAreas(const PageMap &) override {}
    void announceRegion(int, const QString &) override {}
    bool showPictureFile(const QString &) override { return true; }
    void startInstructionMarquee() override {}
    void stopInstructionMarquee() override {}
    void openRegionSettings() override {}
    void reportRegionLimitReached() override {}
};

// The picture size handed to RegionClipboard: 200 by 150. The duplicate rows show copies kept
// inside it, ending at 199,149 at most.
const QSize Picture(200, 150);

// Each region as "x1,y1,x2,y2 url" for a rectangle, "circle 50,60,10 url" for a shape.
QStringList regionsOf(const modGlobals &globals)
{
    QStringList regions;
    const RegionTable &t = globals.Regions;
    // Rows are numbered from 1 up to RegionCount inclusive.
    for (int row = 1; row <= globals.RegionCount; ++row) {
        // An empty Shape cell marks a rectangle, which is shown from its corner cells. A shape is
        // shown as its keyword and its Coords text.
        const QString keyword = t(row, RegionTable::Shape).toText();
        const QString where =
            keyword.isEmpty()
                ? QStringLiteral("%1,%2,%3,%4")
                      .arg(t(row, RegionTable::X1).toText(), t(row, RegionTable::Y1).toText(),
                           t(row, RegionTable::X2).toText(), t(row, RegionTable::Y2).toText())
                : keyword + QLatin1Char(' ') + t(row, RegionTable::Coords).toText();
        regions << where + QLatin1Char(' ') + t(row, RegionTable::Url).toText();
    }
    return regions;
}

} // namespace

class TestRegionClipboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void copyAndPaste_data();
    void copyAndPaste();
    void copiedCodeIsAMapOthersRead();
    void fullMapTakesNoMoreDuplicates();
    void actionsNeedASelection();

private:
    void act(const QString &action);

    // init recreates each of these before every test. m_edit and m_clipboard are held raw because
    // m_parent owns them as their QObject parent.
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<modGlobals> m_globals;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<MapDocument> m_document;
    std::unique_ptr<RegionCapture> m_capture;
    std::unique_ptr<FakeSystemServices> m_services;
    EditCommands *m_edit = nullptr;
    RegionClipboard *m_clipboard = nullptr;
};

void TestRegionClipboard::init()
{
    m_parent = std::make_unique<QWidget>();
    m_globals = std::make_unique<modGlobals>();
    m_host = std::make_unique<FakeHost>();
    m_document = std::make_unique<MapDocument>(*m_globals, *m_host);
    m_capture = std::make_unique<RegionCapture>(*m_globals, *m_host);
    m_services = std::make_unique<FakeSystemServices>();
    // The reader runner, like the edit commands and the clipboard, is owned by m_parent.
    auto *reads = new MapPageReadRunner(m_parent.get());
    m_edit = new EditCommands(*m_globals, *m_document, *m_capture, *m_services, *reads, *m_host,
                              m_parent.get());
    m_clipboard = new RegionClipboard(
        *m_globals, *m_document, *m_capture, *m_services, [] { return Picture; }, m_parent.get());
    // Paste Map asks the clipboard where the rows it reads should go. The rows below show where
    // this places code the clipboard copied itself, and code from elsewhere.
    m_edit->setPastePlacement([this](const QString &code, const QList<RegionTable::Row> &rows) {
        return m_clipboard->placedForPaste(code, rows);
    });
    // Every test starts with a picture loaded and an empty map.
    act(QStringLiteral("load /p/plan.png"));
}

// Besides the document's actions: "copy", "cut", "paste", "duplicate", "selectall", and
// "foreign" (a map another program copied: one rectangle 1,1,9,9 linking to o.htm).
void TestRegionClipboard::act(const QString &action)
{
    if (action == QLatin1String("copy"))
        m_clipboard->copy();
    else if (action == QLatin1String("cut"))
        m_clipboard->cut();
    else if (action == QLatin1String("paste"))
        m_edit->pasteMap();
    else if (action == QLatin1String("duplicate"))
        m_clipboard->duplicate();
    else if (action == QLatin1String("selectall"))
        m_clipboard->selectAll();
    else if (action == QLatin1String("foreign"))
        m_services->clipboard = QStringLiteral(
            "<map name=\"m\"><area shape=\"rect\" coords=\"1,1,9,9\" href=\"o.htm\"></map>");
    else if (!MapActions::act(*m_document, *m_globals, action))
        QFAIL(qPrintable(action));
}

void TestRegionClipboard::copyAndPaste_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("regions");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("undoText");

    // b is marked with its corners in reverse, and they are stored as given. c ends 9 pixels short
    // of the picture's last pixel, 199,149. d touches that pixel.
    const QString a = QStringLiteral("mark 10,20 40,50 a.htm _top");
    const QString b = QStringLiteral("mark 90,80 60,70 b.htm _top");
    const QString c = QStringLiteral("mark 190,140 170,120 c.htm _top");
    const QString d = QStringLiteral("mark 199,149 179,129 d.htm _top");

    // The step is 10 pixels in x and y: 10,20,40,50 becomes 20,30,50,60. The pasted row, 3,
    // becomes the selection.
    QTest::newRow("a copy pasted lands a step down and right, selected")
        << QStringList{a, b, "select 1", "copy", "paste"}
        << QStringList{"10,20,40,50 a.htm", "90,80,60,70 b.htm", "20,30,50,60 a.htm"}
        << QList<int>{3} << "Paste Map";
    // Though selected as 2,1, the regions are pasted in map order, a before b. The second paste is
    // stepped from the first paste, not from the originals, and only the last paste's rows, 5 and
    // 6, stay selected.
    QTest::newRow("pasted twice, the second copy a step past the first")
        << QStringList{a, b, "select 2,1", "copy", "paste", "paste"}
        << QStringList{"10,20,40,50 a.htm",  "90,80,60,70 b.htm", "20,30,50,60 a.htm",
                       "100,90,70,80 b.htm", "30,40,60,70 a.htm", "110,100,80,90 b.htm"}
        << QList<int>{5, 6} << "Paste Map";
    // After a cut the pasted region keeps its old coordinates, no step added, and is appended
    // after b as row 2.
    QTest::newRow("cut and pasted, it comes back where it was, last")
        << QStringList{a, b, "select 1", "cut", "paste"}
        << QStringList{"90,80,60,70 b.htm", "10,20,40,50 a.htm"} << QList<int>{2} << "Paste Map";
    // Both deletions form one undo step, named after the count.
    QTest::newRow("cut is one step") << QStringList{a, b, "select 1,2", "cut"} << QStringList{}
                                     << QList<int>{} << "Delete 2 Regions";
    // Undo brings both regions back selected, and the undo text returns to the last mark.
    QTest::newRow("cut, undone") << QStringList{a, b, "select 1,2", "cut", "undo"}
                                 << QStringList{"10,20,40,50 a.htm", "90,80,60,70 b.htm"}
                                 << QList<int>{1, 2} << "Mark Region 2";
    // 9 pixels from the picture's lower right corner, the copy goes as far as it can.
    QTest::newRow("duplicated near the picture's corner")
        << QStringList{a, c, "select 2", "duplicate"}
        << QStringList{"10,20,40,50 a.htm", "190,140,170,120 c.htm", "199,149,179,129 c.htm"}
        << QList<int>{3} << "Duplicate Regions";
    // In the corner it cannot go down and right: it goes up and left instead.
    QTest::newRow("duplicated in the picture's corner")
        << QStringList{a, d, "select 2", "duplicate"}
        << QStringList{"10,20,40,50 a.htm", "199,149,179,129 d.htm", "189,139,169,119 d.htm"}
        << QList<int>{3} << "Duplicate Regions";
    QTest::newRow("duplicates of two, in the map's order")
        << QStringList{a, b, "select 2,1", "duplicate"}
        << QStringList{"10,20,40,50 a.htm", "90,80,60,70 b.htm", "20,30,50,60 a.htm",
                       "100,90,70,80 b.htm"}
        << QList<int>{3, 4} << "Duplicate Regions";
    // Undoing the duplicate leaves region 1 selected and the last mark as the undo text.
    QTest::newRow("a duplicate undone")
        << QStringList{a, "select 1", "duplicate", "undo"} << QStringList{"10,20,40,50 a.htm"}
        << QList<int>{1} << "Mark Region 1";
    // The foreign code replaces the copy of a on the clipboard, so a is never pasted. Each foreign
    // paste lands at 1,1,9,9 with no step, and only the last pasted row, 3, stays selected.
    QTest::newRow("code from elsewhere is pasted where it says")
        << QStringList{a, "select 1", "copy", "foreign", "paste", "foreign", "paste"}
        << QStringList{"10,20,40,50 a.htm", "1,1,9,9 o.htm", "1,1,9,9 o.htm"} << QList<int>{3}
        << "Paste Map";
    QTest::newRow("Select All, copied and pasted")
        << QStringList{a, b, "selectall", "copy", "paste"}
        << QStringList{"10,20,40,50 a.htm", "90,80,60,70 b.htm", "20,30,50,60 a.htm",
                       "100,90,70,80 b.htm"}
        << QList<int>{3, 4} << "Paste Map";
}

void TestRegionClipboard::copyAndPaste()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, regions);
    QFETCH(QList<int>, selected);
    QFETCH(QString, undoText);
    for (const QString &action : actions)
        act(action);
    QCOMPARE(regionsOf(*m_globals), regions);
    QCOMPARE(m_document->selectedRegions(), selected);
    QCOMPARE(m_document->undoStack()->undoText(), undoText);
    // No row shows any error.
    QCOMPARE(m_services->errors, QStringList{});
}

// The clipboard holds a map with the selected regions' AREAs, shapes and texts as they are,
// which the page reader finds as it finds a saved map.
void TestRegionClipboard::copiedCodeIsAMapOthersRead()
{
    act(QStringLiteral("mark 10,20 40,50 a.htm _top"));
    QList<RegionTable::Row> shapes;
    // A fractional circle centre and a fractional polygon point, with a link holding & and quotes
    // and alt text holding &, check that the copied code reads back unchanged.
    for (const auto &[keyword, coords] :
         {std::pair{"circle", "50.5,60,10"}, std::pair{"poly", "0,0,20,0,20,20.25,0,20"}}) {
        RegionTable::Row cells;
        RegionShape::fromCoords(QLatin1String(keyword), QLatin1String(coords))->writeTo(cells);
        cells[RegionTable::Url] = RegionCell::fromText(QStringLiteral("s.htm?a=1&b=\"2\""));
        cells[RegionTable::TargetFrame] = RegionCell::fromText(QStringLiteral("_blank"));
        cells[RegionTable::Alt] = RegionCell::fromText(QStringLiteral("Hall & stairs"));
        shapes << cells;
    }
    m_document->pasteRegions(shapes, {});
    // The circle is row 2 and the polygon row 3. Selected in reverse, they are still read back
    // circle first, in map order.
    act(QStringLiteral("select 3,2"));
    act(QStringLiteral("copy"));

    const QString code = m_services->clipboard;
    // Copy names its map "map" and writes the MAP tag in upper case.
    QVERIFY(code.contains(QLatin1String("<MAP NAME=\"map\">")));
    const MapPageReading reading = readMapPage(code.toUtf8());
    QVERIFY2(reading.ok(), qPrintable(reading.error));
    QCOMPARE(reading.maps.size(), 1);
    const QList<RegionTable::Row> &read = reading.maps.front().regions;
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0][RegionTable::Shape].toText(), QStringLiteral("circle"));
    QCOMPARE(read[0][RegionTable::Coords].toText(), QStringLiteral("50.5,60,10"));
    QCOMPARE(read[1][RegionTable::Coords].toText(), QStringLiteral("0,0,20,0,20,20.25,0,20"));
    for (const RegionTable::Row &row : read) {
        QCOMPARE(row[RegionTable::Url].toText(), QStringLiteral("s.htm?a=1&b=\"2\""));
        QCOMPARE(row[RegionTable::TargetFrame].toText(), QStringLiteral("_blank"));
        QCOMPARE(row[RegionTable::Alt].toText(), QStringLiteral("Hall & stairs"));
    }

    // Pasted, the shapes move on a step as a moved shape does, on whole pixels (50.5 to 51).
    act(QStringLiteral("paste"));
    // Row 1 is the rectangle; the pasted shapes are rows 4 and 5. The circle's 50.5,60 rounds to
    // 51,60, then moves a step to 61,70. The polygon's 20.25 rounds to 20 before the same step, so
    // 0..20 becomes 10..30.
    QCOMPARE(regionsOf(*m_globals).mid(3),
             (QStringList{"circle 61,70,10 s.htm?a=1&b=\"2\"",
                          "poly 10,10,30,10,30,30,10,30 s.htm?a=1&b=\"2\""}));
}

void TestRegionClipboard::fullMapTakesNoMoreDuplicates()
{
    // MaxRegions less one thin regions, each running from x=i,y=1 to x=i,y=9. This leaves room for
    // exactly one more region.
    for (int i = 0; i < RegionTable::MaxRegions - 1; ++i)
        act(QStringLiteral("mark %1,1 %1,9 r.htm _top").arg(i));
    act(QStringLiteral("select 1,2"));
    // Two regions are selected but only one fits. The map fills to the limit, and the message
    // counts the one that was left out.
    act(QStringLiteral("duplicate"));
    QCOMPARE(m_document->regionCount(), RegionTable::MaxRegions);
    QCOMPARE(m_services->errors,
             QStringList{"Velmora: The map can hold 100 regions; 1 of the duplicates were left "
                         "out."});
    // The map is already full: nothing is added, and a different message says so.
    act(QStringLiteral("duplicate"));
    QCOMPARE(m_document->regionCount(), RegionTable::MaxRegions);
    QCOMPARE(m_services->errors.size(), 2);
    QCOMPARE(m_services->errors.last(),
             QStringLiteral("Velmora: The map already holds 100 regions, the most it can hold. "
                            "The regions were not duplicated."));
}

void TestRegionClipboard::actionsNeedASelection()
{
    // Cut, Copy, Duplicate and Select All, in that order, each give + when enabled and - when
    // disabled.
    const auto enabled = [this] {
        QString seen;
        for (const QAction *action :
             {m_clipboard->cutAction(), m_clipboard->copyAction(), m_clipboard->duplicateAction(),
              m_clipboard->selectAllAction()})
            seen += action->isEnabled() ? QLatin1Char('+') : QLatin1Char('-');
        return seen;
    };
    QCOMPARE(enabled(), QStringLiteral("----"));
    act(QStringLiteral("mark 1,1 9,9 a.htm _top"));
    // With a region but no selection, only Select All is enabled.
    QCOMPARE(enabled(), QStringLiteral("---+"));
    act(QStringLiteral("select 1"));
    QCOMPARE(enabled(), QStringLiteral("++++"));
    // Nothing selected: a Copy leaves the clipboard as it was.
    act(QStringLiteral("select 0"));
    m_services->clipboard = QStringLiteral("kept");
    act(QStringLiteral("copy"));
    QCOMPARE(m_services->clipboard, QStringLiteral("kept"));
}

QTEST_MAIN(TestRegionClipboard)
#include "tst_regionclipboard.moc"
