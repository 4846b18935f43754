// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RecoveryStore.h"
#include "model/ShownText.h"
#include "support/NonRegularFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include <sys/resource.h>

namespace {

// Set in the environment of a copy of this test program that saves into the folder it names and
// ends at once, as a crash would, leaving its lock behind.
constexpr char DyingChildFolder[] = "VELMORA_RECOVERY_DYING_CHILD_FOLDER";
// Exit code by which the child reports that its save returned true, kept apart from EXIT_FAILURE
// so that leaveCopyBehind can tell a copy left behind from a save that failed before the abrupt
// end.
constexpr int DyingChildSaved = 42;

// Starts from a value-initialised row, so every column not set here, Shape and Coords included,
// holds a default RegionCell, which the tests treat as Empty (see shapeCellsAsStored). The last
// four cells default to {} so that callers may give only the corners.
RegionTable::Row row(const RegionCell &x1, const RegionCell &y1, const RegionCell &x2,
                     const RegionCell &y2, const RegionCell &url = {},
                     const RegionCell &target = {}, const RegionCell &alt = {},
                     const RegionCell &title = {})
{
    RegionTable::Row cells{};
    cells[RegionTable::X1] = x1;
    cells[RegionTable::Y1] = y1;
    cells[RegionTable::X2] = x2;
    cells[RegionTable::Y2] = y2;
    cells[RegionTable::Url] = url;
    cells[RegionTable::TargetFrame] = target;
    cells[RegionTable::Alt] = alt;
    cells[RegionTable::Title] = title;
    return cells;
}

// A circle's or polygon's row: its keyword and numbers in the Shape and Coords cells, the corner
// cells Empty.
RegionTable::Row shapeRow(const QString &shape, const QString &coords, const RegionCell &url = {},
                          const RegionCell &alt = {})
{
    // Corners, target frame and title stay Empty; only the URL and alt cells are passed on.
    RegionTable::Row cells = row({}, {}, {}, {}, url, {}, alt);
    cells[RegionTable::Shape] = RegionCell::fromText(shape);
    cells[RegionTable::Coords] = RegionCell::fromText(coords);
    return cells;
}

// Short makers so that rows in the data tables read as lists of typed cells; the kind matters,
// since difference compares kinds first, so single(20) and int16(20) are different cells.
RegionCell single(float value)
{
    return RegionCell::fromSingle(value);
}
RegionCell int16(std::int16_t value)
{
    return RegionCell::fromInt16(value);
}
RegionCell text(const QString &value)
{
    return RegionCell::fromText(value);
}

// The reference map most tests save and expect back: two rectangle rows whose Y1 is an Int16 while
// the other corners are Singles, so that a round trip must keep mixed kinds within a row, and one
// kept area placed after region 1. The picture alt text and page title stay empty.
RecoveredMap sampleMap()
{
    RecoveredMap map;
    map.picturePath = QStringLiteral("/home/user/pictures/plan.png");
    map.mapName = QStringLiteral("plan");
    map.mapFile = QStringLiteral("/home/user/pages/plan.html");
    map.regions = {row(single(10), int16(20), single(30), single(40),
                       text(QStringLiteral("rooms.html")), {}, text(QStringLiteral("Rooms"))),
                   row(single(5), int16(6), single(7), single(8))};
    map.kept = {
        {1, QStringLiteral(R"(<area shape="circle" coords="5,5,3">)"), QStringLiteral("circle")}};
    return map;
}

// The first way the two maps differ, Singles compared by their bits so that 0 and -0 differ;
// empty when they are the same.
QString difference(const RecoveredMap &expected, const RecoveredMap &actual)
{
    // Checks run in a fixed order (names, texts, kept areas, row count, then each cell), and only
    // the first mismatch is returned. Only the actual values are printed, so a QCOMPARE against an
    // empty QString shows what was read.
    if (expected.picturePath != actual.picturePath || expected.mapName != actual.mapName ||
        expected.mapFile != actual.mapFile)
        return QStringLiteral("names: %1 | %2 | %3")
            .arg(actual.picturePath, actual.mapName, actual.mapFile);
    if (expected.pictureAlt != actual.pictureAlt || expected.pageTitle != actual.pageTitle)
        return QStringLiteral("alt text and title: %1 | %2")
            .arg(shownText(actual.pictureAlt), shownText(actual.pageTitle));
    if (expected.kept != actual.kept)
        return QStringLiteral("kept areas");
    if (expected.regions.size() != actual.regions.size())
        return QStringLiteral("%1 regions").arg(actual.regions.size());
    for (qsizetype r = 0; r < expected.regions.size(); ++r) {
        for (int column = 0; column < RegionTable::ColumnCount; ++column) {
            const RegionCell &want = expected.regions[r][column];
            const RegionCell &got = actual.regions[r][column];
            // With ==, -0.0f equals 0.0f and a NaN never equals itself; comparing the 32-bit
            // patterns makes 0x80000000 (-0) differ from 0x00000000 (0) and lets identical NaNs
            // match. Cells of other kinds use RegionCell's own ==.
            const bool same =
                want.kind() == got.kind() && (want.kind() == RegionCell::Kind::Single
                                                  ? std::bit_cast<std::uint32_t>(want.toSingle()) ==
                                                        std::bit_cast<std::uint32_t>(got.toSingle())
                                                  : want == got);
            // Rows are numbered from 1 here, columns from 0, and the cell that was read is shown
            // as text.
            if (!same)
                return QStringLiteral("region %1 column %2: \"%3\"")
                    .arg(r + 1)
                    .arg(column)
                    .arg(got.toText());
        }
    }
    return {};
}

// QDir::Hidden also counts dot-files, so nothing the store leaves escapes the checks, and sorting
// by name lets two listings be compared as whole lists.
QStringList filesIn(const QString &folder, const QString &pattern = QStringLiteral("*"))
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

// Counts hand-written copies such as recovery-damaged.json as well as those the store names.
QStringList copiesIn(const QString &folder)
{
    return filesIn(folder, QStringLiteral("recovery-*.json"));
}

// The store's locks, counted to see whether a live holder's lock is left or removed.
QStringList locksIn(const QString &folder)
{
    return filesIn(folder, QStringLiteral("recovery-*.lock"));
}

// Runs only in a child started by leaveCopyBehind, before any QCoreApplication exists. std::_Exit
// skips the RecoveryStore destructor, so whatever that destructor would tidy is left in place.
[[noreturn]] void saveAndDie(const QString &folder)
{
    RecoveryStore store(folder);
    const bool saved = store.save(sampleMap());
    // No destructors and no exit handlers: the lock stays behind with this process's id, as when
    // the program is killed.
    std::_Exit(saved ? DyingChildSaved : EXIT_FAILURE);
}

// The two ways a program can end without a discard: its store destroyed normally, or its process
// gone with the store still alive.
enum class Ending { StoreDestroyed, ProcessDied };

// Leaves the sample map in the folder as a program that ended without discarding it would.
void leaveCopyBehind(Ending ending, const QString &folder)
{
    // QVERIFY and QCOMPARE here return only from this helper, so callers check
    // QTest::currentTestFailed afterwards.
    switch (ending) {
    // The store's destructor runs at the return, and the copy is expected to survive it, since no
    // discard was made.
    case Ending::StoreDestroyed: {
        RecoveryStore store(folder);
        QVERIFY(store.save(sampleMap()));
        return;
    }
    case Ending::ProcessDied: {
        // Starts this same test program again with the folder in its environment, so that main
        // turns to saveAndDie instead of running the tests. Forwarded channels put the child's
        // output in the test log, and waitForFinished(-1) waits with no time limit.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(DyingChildFolder), folder);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(-1));
        // A normal exit with DyingChildSaved shows that the save succeeded and that the child
        // ended itself rather than being killed by a signal.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), DyingChildSaved);
        // Otherwise the store would be tested against a lock that the child had removed.
        QCOMPARE(locksIn(folder).size(), 1);
        return;
    }
    }
}

// Leaves a copy of the map as a destroyed store would, its time saved rewritten.
void leaveCopySavedAt(const RecoveredMap &map, const QString &folder, const QString &savedAt)
{
    // The store picks the copy's name itself, so the new file is found by removing the names that
    // were there before from the names there after.
    const QStringList before = copiesIn(folder);
    {
        // The store is destroyed before the file is edited, leaving the copy as one whose program
        // ended without a discard.
        RecoveryStore store(folder);
        QVERIFY(store.save(map));
    }
    QStringList added = copiesIn(folder);
    for (const QString &name : before)
        added.removeOne(name);
    QCOMPARE(added.size(), 1);
    QFile file(QDir(folder).filePath(added.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // Requiring the key keeps the later rewrite from silently adding a field the store never
    // wrote.
    QVERIFY(root.contains(QStringLiteral("saved")));
    root[QStringLiteral("saved")] = savedAt;
    // Truncate clears the old contents, so a rewritten text shorter than the original leaves no
    // trailing bytes behind it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
}

// A copy in the form the store writes it, each field of a kind it can hold.
QJsonObject validCopy()
{
    // The single row has only the eight rectangle cells, with no Shape or Coords, so this is also
    // a copy in the older eight-cell form. Singles are stored as the integer of their bit pattern.
    // The saved time lies beyond any real save, so that in damagedCopies a correct reading makes
    // it the newest copy. There are no pictureAlt or pageTitle keys.
    const QJsonArray cells{
        QJsonObject{{"kind", "single"}, {"bits", 0x41200000}}, // 10
        QJsonObject{{"kind", "int16"}, {"value", 20}},
        QJsonObject{{"kind", "single"}, {"bits", 0x41f00000}}, // 30
        QJsonObject{{"kind", "single"}, {"bits", 0x42200000}}, // 40
        QJsonObject{{"kind", "text"}, {"value", "rooms.html"}},
        QJsonObject{{"kind", "empty"}},
        QJsonObject{{"kind", "empty"}},
        QJsonObject{{"kind", "empty"}},
    };
    return {
        {"format", 1},
        {"saved", "2100-01-01T00:00:00.000Z"},
        {"picturePath", "/pictures/written.png"},
        {"mapName", "written by hand"},
        {"mapFile", ""},
        {"regions", QJsonArray{cells}},
        {"kept",
         QJsonArray{QJsonObject{{"afterRegion", 1}, {"markup", "<area>"}, {"shape", "default"}}}},
    };
}

// validCopy() as the store reads it.
RecoveredMap validCopyRead()
{
    // Given in RecoveredMap's brace order: picture path, map name, map file, regions, kept areas.
    // The empty mapFile string compares equal to the empty QString given here, and the alt text
    // and title left out stay empty.
    return {
        QStringLiteral("/pictures/written.png"),
        QStringLiteral("written by hand"),
        {},
        {row(single(10), int16(20), single(30), single(40), text(QStringLiteral("rooms.html")))},
        {{1, QStringLiteral("<area>"), QStringLiteral("default")}}};
}

// Each damaged variant differs from validCopy in exactly one place, so a row shows which single
// rule makes a copy unreadable.
QByteArray withField(const QString &key, const QJsonValue &value)
{
    QJsonObject copy = validCopy();
    copy[key] = value;
    return QJsonDocument(copy).toJson();
}

// Drops one key from an otherwise whole copy, to show which fields a copy cannot do without.
QByteArray withoutField(const QString &key)
{
    QJsonObject copy = validCopy();
    copy.remove(key);
    return QJsonDocument(copy).toJson();
}

// Replaces all the rows with this one row.
QByteArray withFirstRow(const QJsonArray &cells)
{
    return withField(QStringLiteral("regions"), QJsonArray{cells});
}

// Changes only the X1 cell of the single row, keeping the other seven valid.
QByteArray withFirstCell(const QJsonValue &cell)
{
    QJsonArray cells = validCopy()[QStringLiteral("regions")].toArray().first().toArray();
    cells[0] = cell;
    return withFirstRow(cells);
}

// Replaces the kept list with this one area.
QByteArray withKeptArea(const QJsonObject &area)
{
    return withField(QStringLiteral("kept"), QJsonArray{area});
}

// What the store must do with an odd copy: read it and return it, delete it, or neither read nor
// delete it.
enum class Fate { Taken, Removed, LeftAlone };

} // namespace

// Needed for these types to be used in addColumn and QFETCH.
Q_DECLARE_METATYPE(RecoveredMap)
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(Fate)

class TestRecoveryStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTripIsExact_data();
    void roundTripIsExact();
    void shapeCellsAsStored();
    void liveCopyIsNotTaken();
    void endedWithoutDiscardIsTakenOnce_data();
    void endedWithoutDiscardIsTakenOnce();
    void newestBySavedTimeIsTaken_data();
    void newestBySavedTimeIsTaken();
    void discardLeavesNothing();
    void unwritableFolder_data();
    void unwritableFolder();
    void failedSaveKeepsThePreviousCopy_data();
    void failedSaveKeepsThePreviousCopy();
    void damagedCopies_data();
    void damagedCopies();
    void copiesThatAreNoFileAreNotRead_data();
    void copiesThatAreNoFileAreNotRead();
    void keptAreasAreReadAgain_data();
    void keptAreasAreReadAgain();
};

void TestRecoveryStore::roundTripIsExact_data()
{
    QTest::addColumn<RecoveredMap>("map");

    // The smallest map: no map file, no regions and no kept areas.
    QTest::newRow("nothing marked, no map file")
        << RecoveredMap{QStringLiteral("/p/a.png"), QStringLiteral("a"), {}, {}, {}};
    QTest::newRow("sample") << sampleMap();

    RecoveredMap texts = sampleMap();
    // The non-ASCII bytes are decoded from UTF-8 by fromUtf8, and the path also holds quotes and a
    // space, which the JSON must escape or keep as they are.
    texts.picturePath = QString::fromUtf8("/home/\xc3\xa9l\xc3\xa8ve/caf\xc3\xa9 \"plan\".png");
    texts.mapName = QStringLiteral("line\none\ttab");
    texts.regions = {row(
        single(1), int16(2), single(3), single(4), text(QStringLiteral("a.html?x=\"1\"&y='2'\\")),
        text(QStringLiteral("_blank")), text(QStringLiteral("two\nlines\r\n")),
        text(QString::fromUtf8("\xe5\x9c\xb0\xe5\x9b\xbe \xf0\x9f\x97\xba\xef\xb8\x8f "
                               "</map>")))};
    // afterRegion 0 places a kept area before the first row, and its markup holds a line break
    // inside an attribute.
    texts.kept = {{0, QStringLiteral("<area shape=\"poly\" coords=\"1,2,3,4,5,6\" alt=\"x\ny\">"),
                   QStringLiteral("poly")}};
    QTest::newRow("texts with quotes, new lines and non-ASCII") << texts;

    RecoveredMap pageTexts = sampleMap();
    // The QChar(0) sits inside the string, so any reading that stopped at a NUL would cut the alt
    // text short.
    pageTexts.pictureAlt =
        QStringLiteral("Plan \"A\" & <b>\r\n") + QChar(0) + QStringLiteral("\u0085 \U0001F3E0");
    pageTexts.pageTitle = QStringLiteral("</title> \\ \t").repeated(10000);
    QTest::newRow("picture alt text and page title of any characters, very long") << pageTexts;

    RecoveredMap numbers = sampleMap();
    // 0.1f and 1/3 have no short exact decimal form, denorm_min is the smallest subnormal, and
    // -0.0f differs from 0 only in its sign bit. 16777217.0f is rounded at compile time to
    // 16777216, because 2^24+1 has no float form. The int16 cells hold -32768 and 32767.
    numbers.regions = {
        row(single(0.1f), int16(std::numeric_limits<std::int16_t>::min()), single(1.0f / 3.0f),
            single(-1234.567f)),
        row(single(std::numeric_limits<float>::denorm_min()),
            int16(std::numeric_limits<std::int16_t>::max()),
            single(std::numeric_limits<float>::max()), single(-0.0f)),
        row(single(16777217.0f), int16(0), single(1e10f),
            single(-std::numeric_limits<float>::max())),
    };
    QTest::newRow("floats exact, int16 extremes") << numbers;

    RecoveredMap gaps = sampleMap();
    // The first row is entirely Empty. In the second, a numeric-looking X1 must stay a text cell,
    // X2 is an Int16 in a corner, the URL is a Text cell with an empty string (a different kind
    // from Empty, which difference would catch), and the alt text is a lone space.
    gaps.regions = {row({}, {}, {}, {}), row(text(QStringLiteral("12")), {}, int16(3), {},
                                             text(QString()), {}, text(QStringLiteral(" ")))};
    QTest::newRow("empty cells, empty text, numbers as text") << gaps;

    RecoveredMap full = sampleMap();
    full.regions.clear();
    // Fills every row the table holds with distinct values, so that a lost or reordered row shows
    // up in difference.
    for (int i = 1; i <= RegionTable::MaxRegions; ++i)
        full.regions.append(row(single(float(i) + 0.5f), int16(std::int16_t(i)),
                                single(float(i) * 2), single(float(i) * 3),
                                text(QStringLiteral("r%1.html").arg(i))));
    // Kept areas after regions 0, 50 and 100, spread across the full table.
    full.kept = {
        {0, QStringLiteral(R"(<area shape="default">)"), QStringLiteral("default")},
        {50, QStringLiteral(R"(<area shape="rect" coords="a,b">)"), QStringLiteral("rect")},
        {100, QStringLiteral(R"(<area shape="circle" coords="1,1,1">)"), QStringLiteral("circle")}};
    QTest::newRow("full table, kept areas before, between and after") << full;

    RecoveredMap shapes = sampleMap();
    // The coords text is kept as written ("10.50", "1E1", ".5"), not reformatted, since it is
    // stored as a Text cell.
    shapes.regions = {shapeRow(QStringLiteral("circle"), QStringLiteral("10.50,20,5"),
                               text(QStringLiteral("c.html")), text(QStringLiteral("Well"))),
                      row(single(110), int16(80), single(10), single(20)),
                      shapeRow(QStringLiteral("poly"), QStringLiteral("0,0,1E1,0,5,.5"))};
    QTest::newRow("a circle and a polygon around a rectangle, numbers as written") << shapes;

    RecoveredMap fullOfShapes = full;
    // Every even index is replaced: an index with i % 4 nonzero becomes a polygon and one
    // divisible by 4 a circle. So i=2 gives polygon "2,0,9,9,0,9" and i=4 gives circle "4,5,5";
    // the leading index keeps each row distinct.
    for (int i = 0; i < RegionTable::MaxRegions; i += 2) {
        fullOfShapes.regions[i] =
            i % 4 ? shapeRow(QStringLiteral("poly"), QStringLiteral("%1,0,9,9,0,9").arg(i))
                  : shapeRow(QStringLiteral("circle"), QStringLiteral("%1,5,5").arg(i));
    }
    QTest::newRow("full table, every other region a circle or a polygon") << fullOfShapes;
}

// A rectangle's row is stored in its eight cells, as a copy always held it; a circle's or
// polygon's adds its Shape and Coords cells, so that both read back, and a copy from before
// the shapes reads as it did.
void TestRecoveryStore::shapeCellsAsStored()
{
    // The expected JSON: the rectangle's row stays at eight cells, while the circle's ten end with
    // its shape keyword and coords as Text cells.
    const QJsonObject empty{{"kind", "empty"}};
    const QJsonArray rectangle{
        QJsonObject{{"kind", "single"}, {"bits", 0x41200000}}, // 10
        QJsonObject{{"kind", "int16"}, {"value", 20}},
        QJsonObject{{"kind", "single"}, {"bits", 0x41f00000}}, // 30
        QJsonObject{{"kind", "single"}, {"bits", 0x42200000}}, // 40
        QJsonObject{{"kind", "text"}, {"value", "rooms.html"}},
        empty,
        empty,
        empty,
    };
    const QJsonArray circle{
        empty,
        empty,
        empty,
        empty,
        QJsonObject{{"kind", "text"}, {"value", "c.html"}},
        empty,
        QJsonObject{{"kind", "text"}, {"value", "Well"}},
        empty,
        QJsonObject{{"kind", "text"}, {"value", "circle"}},
        QJsonObject{{"kind", "text"}, {"value", "10.50,20,5"}},
    };
    RecoveredMap map = sampleMap();
    map.regions = {
        row(single(10), int16(20), single(30), single(40), text(QStringLiteral("rooms.html"))),
        shapeRow(QStringLiteral("circle"), QStringLiteral("10.50,20,5"),
                 text(QStringLiteral("c.html")), text(QStringLiteral("Well")))};

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        RecoveryStore store(dir.path());
        QVERIFY(store.save(map));
    }
    // One store saving once and then destroyed leaves exactly one copy to inspect.
    QCOMPARE(copiesIn(dir.path()).size(), 1);
    QFile file(dir.filePath(copiesIn(dir.path()).first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // The rows are compared as whole JSON arrays: cell order, kind names, and Single bits written
    // as plain integers.
    QCOMPARE(root.value("regions").toArray(), (QJsonArray{rectangle, circle}));
    file.close();

    // A copy written before the shapes, its rows of eight cells, reads with Shape and Coords
    // Empty: the rectangle it always was.
    QVERIFY(QFile::remove(file.fileName()));
    // A hand-written copy under a recovery-*.json name with no lock beside it; the store below is
    // expected to take it.
    QFile old(dir.filePath(QStringLiteral("recovery-old.json")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QJsonDocument(validCopy()).toJson());
    old.close();
    RecoveryStore store(dir.path());
    const std::optional<RecoveredMap> taken = store.takeAbandoned();
    QVERIFY(taken);
    QCOMPARE(taken->regions.size(), 1);
    // RegionCell() is the Empty cell, so the missing ninth and tenth cells read as Empty.
    QCOMPARE(taken->regions.at(0)[RegionTable::Shape], RegionCell());
    QCOMPARE(taken->regions.at(0)[RegionTable::Coords], RegionCell());
    QCOMPARE(difference(validCopyRead(), *taken), QString());
}

void TestRecoveryStore::roundTripIsExact()
{
    QFETCH(RecoveredMap, map);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Into a folder that does not exist yet, as on the first run.
    const QString folder = dir.filePath(QStringLiteral("not yet/recovery"));
    {
        RecoveryStore store(folder);
        // In the "sample" row, both saves write the same map.
        QVERIFY(store.save(sampleMap()));
        // Saved over, not beside.
        QVERIFY(store.save(map));
        QCOMPARE(copiesIn(folder).size(), 1);
    }
    // The first store ended without a discard, so its copy is left for this new store to take.
    RecoveryStore next(folder);
    const std::optional<RecoveredMap> taken = next.takeAbandoned();
    QVERIFY(taken);
    QCOMPARE(difference(map, *taken), QString());
}

void TestRecoveryStore::liveCopyIsNotTaken()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Held by pointer so that it can be destroyed partway through while the other store lives on.
    auto running = std::make_unique<RecoveryStore>(dir.path());
    QVERIFY(running->save(sampleMap()));

    // Both stores live in this one process, and the running store's copy must still be refused to
    // the other.
    RecoveryStore other(dir.path());
    QVERIFY(!other.takeAbandoned());
    // Nor does a store take its own copy back.
    QVERIFY(!running->takeAbandoned());
    QCOMPARE(copiesIn(dir.path()).size(), 1);
    QCOMPARE(locksIn(dir.path()).size(), 1);

    // Still the running program's, and whole: once it ends, its copy is there to take.
    running.reset();
    // The same store that was refused before now succeeds, so a refused take leaves nothing that
    // blocks a later one.
    const std::optional<RecoveredMap> taken = other.takeAbandoned();
    QVERIFY(taken);
    QCOMPARE(difference(sampleMap(), *taken), QString());
}

void TestRecoveryStore::endedWithoutDiscardIsTakenOnce_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::newRow("store destroyed") << Ending::StoreDestroyed;
    QTest::newRow("process died, its lock left behind") << Ending::ProcessDied;
}

void TestRecoveryStore::endedWithoutDiscardIsTakenOnce()
{
    QFETCH(Ending, ending);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    leaveCopyBehind(ending, dir.path());
    // A failure inside leaveCopyBehind returned only from the helper; this stops the test there.
    if (QTest::currentTestFailed())
        return;
    const QStringList left = copiesIn(dir.path());
    QCOMPARE(left.size(), 1);

    // Held by pointer so that the taker can end later while the second store remains.
    auto first = std::make_unique<RecoveryStore>(dir.path());
    const std::optional<RecoveredMap> taken = first->takeAbandoned();
    QVERIFY(taken);
    QCOMPARE(difference(sampleMap(), *taken), QString());

    // Another program started meanwhile is not offered it too.
    RecoveryStore second(dir.path());
    QVERIFY(!second.takeAbandoned());
    // Moved to the taker's own name, the dead program's lock gone and the taker's held.
    const QStringList copies = copiesIn(dir.path());
    QCOMPARE(copies.size(), 1);
    // Same count but a different name: the copy was renamed when it was taken.
    QVERIFY(copies != left);
    QCOMPARE(locksIn(dir.path()).size(), 1);

    // The taker ending without a discard leaves it to take again.
    first.reset();
    // The second store, refused while the taker lived, now takes the copy.
    const std::optional<RecoveredMap> again = second.takeAbandoned();
    QVERIFY(again);
    QCOMPARE(difference(sampleMap(), *again), QString());
    second.discard();
    // Discard removes both the copy and the taker's lock, leaving no file at all.
    QCOMPARE(filesIn(dir.path()), QStringList());
}

void TestRecoveryStore::newestBySavedTimeIsTaken_data()
{
    QTest::addColumn<bool>("firstIsNewer");
    QTest::newRow("first written saved later") << true;
    QTest::newRow("second written saved later") << false;
}

void TestRecoveryStore::newestBySavedTimeIsTaken()
{
    QFETCH(bool, firstIsNewer);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The newer map differs in name and has one region fewer, so a wrong pick shows in either the
    // names or the row count.
    RecoveredMap older = sampleMap();
    older.mapName = QStringLiteral("older");
    RecoveredMap newer = sampleMap();
    newer.mapName = QStringLiteral("newer");
    newer.regions.removeLast();
    const QString earlier = QStringLiteral("2031-05-01T09:00:00.000Z");
    // One millisecond later: the time is read to the millisecond.
    const QString later = QStringLiteral("2031-05-01T09:00:00.001Z");

    // Written in either order, so that neither the file's own time nor its place in the folder
    // can stand in for the time saved.
    if (firstIsNewer) {
        leaveCopySavedAt(newer, dir.path(), later);
        leaveCopySavedAt(older, dir.path(), earlier);
    } else {
        leaveCopySavedAt(older, dir.path(), earlier);
        leaveCopySavedAt(newer, dir.path(), later);
    }
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(copiesIn(dir.path()).size(), 2);

    // The later time wins, in either order of writing.
    RecoveryStore first(dir.path());
    const std::optional<RecoveredMap> newest = first.takeAbandoned();
    QVERIFY(newest);
    QCOMPARE(difference(newer, *newest), QString());

    // The older copy is left for a later start, whole.
    RecoveryStore second(dir.path());
    const std::optional<RecoveredMap> next = second.takeAbandoned();
    QVERIFY(next);
    QCOMPARE(difference(older, *next), QString());

    RecoveryStore third(dir.path());
    // Both copies are held by stores still alive, so nothing is left to take.
    QVERIFY(!third.takeAbandoned());
}

void TestRecoveryStore::discardLeavesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        RecoveryStore store(dir.path());
        // Nothing saved yet: nothing to remove, and no harm done.
        store.discard();
        QVERIFY(store.save(sampleMap()));
        // After a save, discard removes the copy and the lock together.
        store.discard();
        QCOMPARE(filesIn(dir.path()), QStringList());
        RecoveryStore other(dir.path());
        // With nothing left in the folder, another store finds nothing to take.
        QVERIFY(!other.takeAbandoned());
    }
    // Destroying a store after its discard writes nothing back.
    QCOMPARE(filesIn(dir.path()), QStringList());

    // A store saves again after a discard, under a lock of its own again.
    RecoveredMap later = sampleMap();
    later.mapName = QStringLiteral("after the discard");
    {
        RecoveryStore store(dir.path());
        QVERIFY(store.save(sampleMap()));
        store.discard();
        // Saving after a discard writes a fresh copy, which the live store holds, so the other
        // store below is refused it.
        QVERIFY(store.save(later));
        RecoveryStore other(dir.path());
        QVERIFY(!other.takeAbandoned());
    }
    // Only the map saved after the discard is left to take, not the sampleMap saved before it.
    RecoveryStore next(dir.path());
    const std::optional<RecoveredMap> taken = next.takeAbandoned();
    QVERIFY(taken);
    QCOMPARE(difference(later, *taken), QString());
}

void TestRecoveryStore::unwritableFolder_data()
{
    QTest::addColumn<QString>("under");
    QTest::addColumn<QString>("why");
    QTest::newRow("folder inside a regular file")
        << QStringLiteral("file/recovery") << QStringLiteral("The folder could not be made.");
    QTest::newRow("folder is a regular file")
        << QStringLiteral("file") << QStringLiteral("The folder could not be made.");
}

void TestRecoveryStore::unwritableFolder()
{
    QFETCH(QString, under);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An empty regular file named "file", in the way of both rows' folders.
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // Constructing the store does not fail; the failure shows at save, with its reason filled in.
    RecoveryStore store(dir.filePath(under));
    QString reason;
    QVERIFY(!store.save(sampleMap(), &reason));
    QCOMPARE(reason, why);
    // A store that never saved takes nothing and, on discard, removes nothing: "file" is still the
    // only entry and still empty.
    QVERIFY(!store.takeAbandoned());
    store.discard();
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("file")});
    QCOMPARE(file.size(), 0);
}

void TestRecoveryStore::failedSaveKeepsThePreviousCopy_data()
{
    // Qt writes a small file through its buffer, which only fails when flushed, and a large one
    // straight through.
    QTest::addColumn<int>("regionsAdded");
    QTest::newRow("failing as the buffer is flushed") << 3;
    QTest::newRow("failing while written") << 90;
}

void TestRecoveryStore::failedSaveKeepsThePreviousCopy()
{
    QFETCH(int, regionsAdded);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RecoveredMap large = sampleMap();
    // Appends copies of the first row, so the large map's JSON is longer than the first copy's.
    for (int i = 0; i < regionsAdded; ++i)
        large.regions.append(large.regions.first());

    auto store = std::make_unique<RecoveryStore>(dir.path());
    QVERIFY(store->save(sampleMap()));
    const QStringList copies = copiesIn(dir.path());
    QCOMPARE(copies.size(), 1);
    QFile copy(dir.filePath(copies.first()));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const QByteArray before = copy.readAll();
    copy.close();

    // A full disk, in effect: no file of this process may grow past what the first copy took,
    // and writing past it fails instead of raising SIGXFSZ.
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // The soft limit is set to exactly the first copy's size, and the hard limit is kept so that
    // the old soft limit can be restored; an unprivileged process cannot raise a hard limit back
    // once it has lowered it.
    const rlimit small{rlim_t(before.size()), limit.rlim_max};
    // The previous handler is kept to be put back afterwards.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString why;
    const bool saved = store->save(large, &why);
    // The limit and handler are restored before any check, since a failing QVERIFY returns at once
    // and would otherwise leave the limit on for the remaining tests.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);
    QVERIFY(!saved);
    // The system's own word for it.
    QCOMPARE(why, QString::fromLocal8Bit(std::strerror(EFBIG)));

    // The failed save must leave the earlier copy, under the same name and byte for byte the same.
    QCOMPARE(copiesIn(dir.path()), copies);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), before);
    copy.close();
    // Ending the store leaves that earlier copy for the next store to take.
    store.reset();
    RecoveryStore next(dir.path());
    const std::optional<RecoveredMap> taken = next.takeAbandoned();
    QVERIFY(taken);
    QCOMPARE(difference(sampleMap(), *taken), QString());
}

void TestRecoveryStore::damagedCopies_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<Fate>("fate");

    // Saved later than any real copy: a damaged copy wrongly read would be the one taken.
    QTest::newRow("whole copy, for comparison")
        << QJsonDocument(validCopy()).toJson() << Fate::Taken;
    // Any of these cases is deleted, and the good copy beside it is taken instead.
    QTest::newRow("not JSON") << QByteArray("recovery, but not JSON") << Fate::Removed;
    QTest::newRow("empty file") << QByteArray() << Fate::Removed;
    QTest::newRow("cut off") << QJsonDocument(validCopy()).toJson().chopped(20) << Fate::Removed;
    QTest::newRow("a list") << QByteArray("[1, 2, 3]") << Fate::Removed;
    QTest::newRow("no format") << withoutField(QStringLiteral("format")) << Fate::Removed;
    QTest::newRow("format zero") << withField(QStringLiteral("format"), 0) << Fate::Removed;
    // Neither read nor deleted: the copy stays in the folder and the good copy is taken.
    QTest::newRow("later format, for a later version")
        << withField(QStringLiteral("format"), 2) << Fate::LeftAlone;
    QTest::newRow("no time saved") << withoutField(QStringLiteral("saved")) << Fate::Removed;
    QTest::newRow("time saved not a time")
        << withField(QStringLiteral("saved"), QStringLiteral("yesterday")) << Fate::Removed;
    QTest::newRow("picture path a number")
        << withField(QStringLiteral("picturePath"), 3) << Fate::Removed;
    QTest::newRow("no map name") << withoutField(QStringLiteral("mapName")) << Fate::Removed;
    QTest::newRow("no map file") << withoutField(QStringLiteral("mapFile")) << Fate::Removed;
    QTest::newRow("regions not a list")
        << withField(QStringLiteral("regions"), QJsonObject()) << Fate::Removed;
    QTest::newRow("no kept areas") << withoutField(QStringLiteral("kept")) << Fate::Removed;
    // A copy from before the map had them has neither: validCopy() is one.
    QTest::newRow("picture alt text a number")
        << withField(QStringLiteral("pictureAlt"), 3) << Fate::Removed;
    QTest::newRow("page title a list")
        << withField(QStringLiteral("pageTitle"), QJsonArray{"x"}) << Fate::Removed;

    // The valid eight cells of validCopy's single row, varied in the rows below.
    const QJsonArray cells = validCopy()[QStringLiteral("regions")].toArray().first().toArray();
    // Each lambda is called at once to build its variant inline.
    QTest::newRow("row of seven cells") << [&] {
        QJsonArray seven = cells;
        seven.removeLast();
        return withFirstRow(seven);
    }() << Fate::Removed;
    // A ninth cell makes the copy damaged, although a ten-cell shape row is read.
    QTest::newRow("row of nine cells") << [&] {
        QJsonArray nine = cells;
        nine.append(QJsonObject{{"kind", "empty"}});
        return withFirstRow(nine);
    }() << Fate::Removed;
    QTest::newRow("row not a list")
        << withField(QStringLiteral("regions"), QJsonArray{1}) << Fate::Removed;
    // The loop runs from 0 to MaxRegions inclusive, giving one row more than the table holds.
    QTest::newRow("more rows than the table holds") << [&] {
        QJsonArray rows;
        for (int i = 0; i <= RegionTable::MaxRegions; ++i)
            rows.append(cells);
        return withField(QStringLiteral("regions"), rows);
    }() << Fate::Removed;
    QTest::newRow("cell of unknown kind")
        << withFirstCell(QJsonObject{{"kind", "double"}, {"value", 1}}) << Fate::Removed;
    QTest::newRow("cell not an object") << withFirstCell(12) << Fate::Removed;
    // 32768 is one past the int16 maximum.
    QTest::newRow("int16 past 32767")
        << withFirstCell(QJsonObject{{"kind", "int16"}, {"value", 32768}}) << Fate::Removed;
    QTest::newRow("int16 with a fraction")
        << withFirstCell(QJsonObject{{"kind", "int16"}, {"value", 1.5}}) << Fate::Removed;
    QTest::newRow("int16 as text")
        << withFirstCell(QJsonObject{{"kind", "int16"}, {"value", "7"}}) << Fate::Removed;
    // 4294967296 is 2^32, one past the largest 32-bit pattern.
    QTest::newRow("single bits past 32 bits")
        << withFirstCell(QJsonObject{{"kind", "single"}, {"bits", 4294967296.0}}) << Fate::Removed;
    QTest::newRow("single bits negative")
        << withFirstCell(QJsonObject{{"kind", "single"}, {"bits", -1}}) << Fate::Removed;
    QTest::newRow("single without bits")
        << withFirstCell(QJsonObject{{"kind", "single"}, {"value", "0.5"}}) << Fate::Removed;
    QTest::newRow("text cell a number")
        << withFirstCell(QJsonObject{{"kind", "text"}, {"value", 5}}) << Fate::Removed;
    QTest::newRow("kept area without markup")
        << withKeptArea({{"afterRegion", 0}, {"shape", "circle"}}) << Fate::Removed;
    QTest::newRow("kept area after a negative region")
        << withKeptArea({{"afterRegion", -1}, {"markup", "<area>"}, {"shape", "circle"}})
        << Fate::Removed;
}

void TestRecoveryStore::damagedCopies()
{
    QFETCH(QByteArray, contents);
    QFETCH(Fate, fate);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A good copy beside the damaged one, which the search must go on to.
    leaveCopyBehind(Ending::StoreDestroyed, dir.path());
    // Named to match recovery-*.json, so the store considers it.
    const QString damaged = dir.filePath(QStringLiteral("recovery-damaged.json"));
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
    file.close();

    RecoveryStore store(dir.path());
    const std::optional<RecoveredMap> taken = store.takeAbandoned();
    QVERIFY(taken);
    // A taken validCopy wins on its saved time; otherwise the sampleMap copy must be the one
    // taken, which shows the damaged one was skipped.
    QCOMPARE(difference(fate == Fate::Taken ? validCopyRead() : sampleMap(), *taken), QString());
    // Taken copies are renamed and Removed ones deleted, so the damaged name remains only when
    // left alone.
    QCOMPARE(QFile::exists(damaged), fate == Fate::LeftAlone);
    // No lock is left under the damaged copy's name, whatever its fate.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("recovery-damaged.lock"))));
}

void TestRecoveryStore::copiesThatAreNoFileAreNotRead_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<Fate>("fate");
    // A link in a copy's name goes, and what it points to stays.
    QTest::newRow("link to a named pipe") << "pipe" << Fate::Removed;
    QTest::newRow("link to /dev/zero") << "zero" << Fate::Removed;
    // It may be someone's work, if hardly: left for a version that can read it.
    QTest::newRow("a file a byte past the bound") << "large" << Fate::LeftAlone;
}

void TestRecoveryStore::copiesThatAreNoFileAreNotRead()
{
    QFETCH(QString, made);
    QFETCH(Fate, fate);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    leaveCopyBehind(Ending::StoreDestroyed, dir.path());
    const QString copy = dir.filePath(QStringLiteral("recovery-strange.json"));
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // A named pipe, with the copy's name as a symbolic link to it.
    if (made == QLatin1String("pipe")) {
        QVERIFY(NonRegularFiles::make(NonRegularFiles::Kind::NamedPipe, pipe));
        QVERIFY(QFile::link(pipe, copy));
    } else if (made == QLatin1String("zero")) {
        QVERIFY(NonRegularFiles::make(NonRegularFiles::Kind::DevZero, copy));
    } else {
        // Sparse: it takes no room on the disk, only reading it would take memory.
        QFile large(copy);
        QVERIFY(large.open(QIODevice::WriteOnly));
        // One byte over the largest copy the store will read.
        QVERIFY(large.resize(RecoveryStore::MaxCopyBytes + 1));
    }

    // A pipe that hangs the reading is written to after a while, so that the test fails rather
    // than hangs.
    std::optional<NonRegularFiles::PipeWatch> watch;
    if (made == QLatin1String("pipe"))
        watch.emplace(pipe, std::chrono::seconds(5));
    RecoveryStore store(dir.path());
    const std::optional<RecoveredMap> taken = store.takeAbandoned();
    QVERIFY2(!watch || !watch->stop(), "the reading waited for a writer to the pipe");

    // The good copy beside it is still found.
    QVERIFY(taken);
    QCOMPARE(difference(sampleMap(), *taken), QString());
    const QFileInfo left(copy);
    // exists() follows the link, so isSymLink is also needed to see a link still standing in the
    // copy's name.
    QCOMPARE(left.exists() || left.isSymLink(), fate == Fate::LeftAlone);
    if (made == QLatin1String("pipe"))
        QVERIFY(QFileInfo(pipe).exists());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("recovery-strange.lock"))));
}

void TestRecoveryStore::keptAreasAreReadAgain_data()
{
    QTest::addColumn<QJsonArray>("kept");
    QTest::addColumn<QList<KeptArea>>("read");

    // Builds a kept area placed after the given region, with shape "circle".
    const auto area = [](int after, const char *markup) {
        return QJsonObject{{"afterRegion", after}, {"markup", markup}, {"shape", "circle"}};
    };
    QTest::newRow("a script instead of an AREA")
        << QJsonArray{area(1, "<script>alert(1)</script>")} << QList<KeptArea>{};
    QTest::newRow("an AREA with a script after it")
        << QJsonArray{area(1, "<area shape=circle coords=1,1,1><script>alert(1)</script>")}
        << QList<KeptArea>{};
    QTest::newRow("two AREAs in one")
        << QJsonArray{area(0, "<area href=a.htm><area href=b.htm>")} << QList<KeptArea>{};
    // The onclick attribute is dropped and the values are rewritten in double quotes, while the
    // bad second area is left out without losing the first or the rest of the map.
    QTest::newRow("handler left out, the good area beside a bad one kept")
        << QJsonArray{area(0, "<area shape=circle coords=1,1,1 onclick=steal() href=a.htm>"),
                      area(1, "<b>bold</b>")}
        << QList<KeptArea>{{0, R"(<area shape="circle" coords="1,1,1" href="a.htm">)", "circle"}};
}

// A copy is a file anyone could have written: what it keeps aside must be an AREA, as a page's
// reading gives it, or it is not brought back; the rest of the map is.
void TestRecoveryStore::keptAreasAreReadAgain()
{
    QFETCH(QJsonArray, kept);
    QFETCH(QList<KeptArea>, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The only copy in the folder, with no lock beside it, so the store is expected to take it.
    QFile file(dir.filePath(QStringLiteral("recovery-written.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray contents = withField(QStringLiteral("kept"), kept);
    QCOMPARE(file.write(contents), contents.size());
    file.close();

    RecoveryStore store(dir.path());
    const std::optional<RecoveredMap> taken = store.takeAbandoned();
    QVERIFY(taken);
    // Everything but the kept list must read as validCopy does.
    RecoveredMap expected = validCopyRead();
    expected.kept = read;
    QCOMPARE(difference(expected, *taken), QString());
}

int main(int argc, char *argv[])
{
    // Checked before QCoreApplication and the tests start, so that the child only saves and ends.
    if (const QString folder = qEnvironmentVariable(DyingChildFolder); !folder.isEmpty())
        saveAndDie(folder);
    QCoreApplication app(argc, argv);
    TestRecoveryStore test;
    // Records the source folder, for test data looked up relative to this file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recoverystore.moc"
