// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CharacterReferences.h"
#include "model/MapCheck.h"
#include "model/MapDocument.h"
#include "model/modGlobals.h"

#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// A region as the tests write it; unless a row says otherwise, one that breaks no rule.
struct Region
{
    // Columns 10 to 50 and rows 10 to 40, upper-left corner first. Rows that need a second region
    // beside it move that one clear, for example to 60,10,90,40, or share or abut column 50 on
    // purpose.
    QString corners = QStringLiteral("10,10,50,40");
    QString url = QStringLiteral("a.htm");
    QString target = QStringLiteral("_top");
    QString alt = QStringLiteral("Kitchen");
    // An empty title reaches the table as an empty cell, through the text lambda in writeMap, and
    // not as an empty text cell.
    QString title = {};
    // A circle's or polygon's keyword and coordinates, "circle 40,30,12", in place of corners.
    QString shape = {};
};

// Corners as the capture stores them: "x1,y1,x2,y2".
void writeCorners(RegionTable::Row &cells, const QString &corners)
{
    // Needs four comma-separated values, since at(0) to at(3) are read without a count check. The
    // second must be a whole number, because QString::toInt gives 0 for text such as "10.5".
    const QStringList c = corners.split(QLatin1Char(','));
    cells[RegionTable::X1] = RegionCell::fromSingle(c.at(0).toFloat());
    // Only Y1 is stored as an Int16 and the other three corners as Singles, so cornerCells reports
    // a row written here as "SISS".
    cells[RegionTable::Y1] = RegionCell::fromInt16(std::int16_t(c.at(1).toInt()));
    cells[RegionTable::X2] = RegionCell::fromSingle(c.at(2).toFloat());
    cells[RegionTable::Y2] = RegionCell::fromSingle(c.at(3).toFloat());
}

// Appends each region after the rows already counted, so the first region of an empty map becomes
// row 1. Only the cells a region sets are written; the rest of the row stays empty.
void writeMap(modGlobals &globals, const QList<Region> &regions)
{
    for (const Region &region : regions) {
        // Pre-increment: RegionCount is raised first and its new value is the row, so a count of 0
        // gives row 1 and the count always equals the last row written.
        const int row = ++globals.RegionCount;
        RegionTable::Row cells;
        // A region without a shape is a rectangle and gets only the four corner cells. A circle or
        // polygon gets only the Shape and Coords cells, and its corner cells stay empty.
        if (region.shape.isEmpty()) {
            writeCorners(cells, region.corners);
        } else {
            // section(' ', 0, 0) keeps the text before the first space and section(' ', 1)
            // everything after it, so "circle 40,30,12" splits into "circle" and "40,30,12".
            cells[RegionTable::Shape] = RegionCell::fromText(region.shape.section(' ', 0, 0));
            cells[RegionTable::Coords] = RegionCell::fromText(region.shape.section(' ', 1));
        }
        // Turns both a null and an empty string into a default cell. A text cell is made only for
        // text with at least one character, and blanks count as characters.
        const auto text = [](const QString &t) {
            return t.isEmpty() ? RegionCell() : RegionCell::fromText(t);
        };
        // A link left empty is still a link; a null one stands for a region without any.
        if (!region.url.isNull())
            cells[RegionTable::Url] = RegionCell::fromText(region.url);
        // Unlike the link, target, alt and title draw no line between null and empty: both leave
        // the cell empty. This is why the dead-area Region nulls its target and alt without any
        // other effect.
        cells[RegionTable::TargetFrame] = text(region.target);
        cells[RegionTable::Alt] = text(region.alt);
        cells[RegionTable::Title] = text(region.title);
        // Rows are built whole and stored in one setRow call, so a region never lands half written
        // in the table.
        globals.Regions.setRow(row, cells);
    }
}

// "<region> <error|warning> <message>".
QString describe(const MapProblem &problem)
{
    // Region 0 marks a problem of the whole map, such as its name or the picture's alt text. Any
    // severity other than Error prints as "warning".
    return QStringLiteral("%1 %2 %3")
        .arg(problem.region)
        .arg(problem.severity == MapProblem::Severity::Error ? QLatin1String("error")
                                                             : QLatin1String("warning"))
        .arg(problem.message);
}

// The corners of a row and the kinds of their cells: "x1,y1,x2,y2 SISS".
QString cornerCells(const RegionTable &table, int row)
{
    // Reads the four corner cells in the fixed order X1, Y1, X2, Y2, so a row whose corners were
    // swapped shows the swapped values here.
    QStringList values;
    QString kinds;
    for (const RegionTable::Column column :
         {RegionTable::X1, RegionTable::Y1, RegionTable::X2, RegionTable::Y2}) {
        values << table(row, column).toText();
        // Any kind but Int16 prints as 'S', an empty cell included. So "SSSS" after a reorder
        // means Y1 now holds a Single, as in the row where 10.75 moves up.
        kinds += table(row, column).kind() == RegionCell::Kind::Int16 ? QLatin1Char('I')
                                                                      : QLatin1Char('S');
    }
    return values.join(QLatin1Char(',')) + QLatin1Char(' ') + kinds;
}

// Gives MapDocument the PictureHost it needs. Every call to show a picture file reports success
// and loads nothing, so the tests run without a window.
class FakePictureHost final : public PictureHost
{
public:
    bool showPictureFile(const QString &) override { return true; }
};

} // namespace

// Registers these types with Qt's meta-type system, which QTest::addColumn and QFETCH need to hold
// them in a data table.
Q_DECLARE_METATYPE(QList<Region>)
Q_DECLARE_METATYPE(KeptArea)

class TestMapCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each *_data slot fills a table, and QTest runs the slot of the same name once per row, with
    // QFETCH reading that row's columns.
    void rules_data();
    void rules();
    void aCleanMapHasNoProblems();
    void shapesWorkedOutOnceFollowTheMap();
    void problemsComeMapFirstThenByRegion();
    void referencesAsBrowsersReadThem_data();
    void referencesAsBrowsersReadThem();
    void documentNameCountsOnceSavedOrOpened();
    void keptAreasLinks_data();
    void keptAreasLinks();

    // These four slots exercise MapDocument's commands that reorder rectangle corners, each
    // through its undo stack.
    void putCornersInOrder_data();
    void putCornersInOrder();
    void putAllCornersInOrderIsOneStep();
    void cornersInOrderAreNoStep();
};

void TestMapCheck::rules_data()
{
    QTest::addColumn<QList<Region>>("regions");
    QTest::addColumn<QString>("mapName"); // null: a map never saved or opened
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("pictureAlt");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("found"); // the problems of that kind

    // A 200×150 picture has columns 0 to 199 and rows 0 to 149, so a corner at x = 200 already
    // lies past it, while 199,149 is still on it.
    const QSize picture(200, 150);
    const QString name = QStringLiteral("mappa1");
    const QString planAlt = QStringLiteral("Plan of the ground floor");
    // Most rows keep the map name "mappa1", the picture and its alt text fixed, and vary only the
    // regions. Each row then looks at a single problem kind.
    const auto row = [&](const char *title, const QList<Region> &regions, const char *kind,
                         const QStringList &found) {
        QTest::newRow(title) << regions << name << picture << planAlt << QString(kind) << found;
    };
    // Keeps one default region and varies the map name. A null mapName stands for a map that was
    // never saved or opened.
    const auto named = [&](const char *title, const QString &mapName, const char *kind,
                           const QStringList &found) {
        QTest::newRow(title) << QList<Region>{Region{}} << mapName << picture << planAlt
                             << QString(kind) << found;
    };
    // Keeps the map and varies only the picture's own alt text, always checking the
    // picture-alt-missing kind.
    const auto pictured = [&](const char *title, const QString &alt, const QStringList &found) {
        QTest::newRow(title) << QList<Region>{Region{}} << name << picture << alt
                             << QString("picture-alt-missing") << found;
    };
    // The message without the region number. The rows prefix "1 " or "2 " to name the region it
    // belongs to.
    const QString noAlt = QStringLiteral("error No alt text: the HTML standard requires one for "
                                         "a link, and screen readers have nothing else to read "
                                         "out.");

    row("no alt text", {Region{.alt = ""}}, "alt-missing", {"1 " + noAlt});
    // The default region 1 passes, and region 2's alt of two spaces counts as missing. The problem
    // therefore names region 2 alone.
    row("alt text of spaces only", {Region{}, Region{.corners = "60,10,90,40", .alt = "  "}},
        "alt-missing", {"2 " + noAlt});
    row("alt text given", {Region{.alt = "Kitchen"}}, "alt-missing", {});

    const QString order = QStringLiteral(": browsers accept them, but the HTML standard wants "
                                         "the upper-left corner first.");
    // Each message names the axis that is reversed. Swapping x gives "right to left", swapping y
    // "bottom to top", and both swaps give the joined sentence.
    row("corners right to left", {Region{.corners = "50,10,10,40"}}, "corners-reversed",
        {"1 warning Corners stored right to left" + order});
    row("corners bottom to top", {Region{.corners = "10,40,50,10"}}, "corners-reversed",
        {"1 warning Corners stored bottom to top" + order});
    row("corners right to left and bottom to top", {Region{.corners = "50,40,10,10"}},
        "corners-reversed", {"1 warning Corners stored right to left and bottom to top" + order});
    row("corners upper left first", {Region{.corners = "10,10,50,40"}}, "corners-reversed", {});

    // The message quotes the shared coordinate, so x1 = x2 = 10 reads "x = 10". Equal x and equal
    // y together give the single-point message instead.
    row("no width", {Region{.corners = "10,10,10,40"}}, "zero-size",
        {"1 error No width: both corners have x = 10, so browsers give the region nothing to "
         "click."});
    row("no height", {Region{.corners = "10,20,50,20"}}, "zero-size",
        {"1 error No height: both corners have y = 20, so browsers give the region nothing to "
         "click."});
    row("a point", {Region{.corners = "7,7,7,7"}}, "zero-size",
        {"1 error Both corners are the same point, so browsers give the region nothing to "
         "click."});
    // A corner at 10 and one at 11 still make a clickable region, so edges count inclusively and a
    // region needs only distinct coordinates.
    row("one pixel each way", {Region{.corners = "10,10,11,11"}}, "zero-size", {});

    // Columns 190 to 200 reach one column past the last one, 199. That makes the region partly
    // outside, which is a warning; wholly outside is an error.
    row("a corner on the column past the right edge", {Region{.corners = "190,10,200,40"}},
        "outside-picture", {"1 warning Reaches outside the 200\u00D7150 picture."});
    row("a corner left of the picture", {Region{.corners = "-1,5,10,20"}}, "outside-picture",
        {"1 warning Reaches outside the 200\u00D7150 picture."});
    row("wholly outside", {Region{.corners = "300,10,350,40"}}, "outside-picture",
        {"1 error Lies wholly outside the 200\u00D7150 picture, where nobody can click it."});
    row("corners on the last column and row", {Region{.corners = "199,149,0,0"}}, "outside-picture",
        {});
    // With an empty QSize there is nothing to measure against, so even a region far to the right
    // raises no outside-picture problem.
    QTest::newRow("no picture to measure against")
        << QList<Region>{Region{.corners = "300,10,350,40"}} << name << QSize() << planAlt
        << "outside-picture" << QStringList{};

    // Region 2 spans 20..30 both ways, within region 1's 10..50 by 10..40. The earlier region
    // wins, so region 2 is named as hidden.
    row("inside an earlier region", {Region{}, Region{.corners = "20,20,30,30"}}, "hidden",
        {"2 error Wholly hidden by region 1, which browsers follow instead."});
    // Regions 1 (x 10..30) and 2 (x 31..50) leave no column free between them. Together they cover
    // region 3's 20..40, though neither does alone.
    row("under two earlier regions together",
        {Region{.corners = "10,10,30,40"}, Region{.corners = "31,10,50,40"},
         Region{.corners = "20,20,40,30"}},
        "hidden", {"3 error Wholly hidden by regions 1 and 2, which browsers follow instead."});
    // Only earlier regions hide later ones. A small region listed first stays clickable even
    // though the big region after it encloses it.
    row("a later region inside hides nothing", {Region{.corners = "20,20,30,30"}, Region{}},
        "hidden", {});
    // Both regions include column 50, so the edge column alone makes an overlap. The next row
    // shows 50 and 51 side by side raising nothing.
    row("sharing an edge column", {Region{}, Region{.corners = "50,10,90,40"}}, "overlapped",
        {"2 warning Partly covered by region 1, which browsers follow where they overlap."});
    // The order reverses the hidden case. The small earlier region takes a piece of the big later
    // one, so region 2 is only partly covered.
    row("over a later one", {Region{.corners = "20,20,30,30"}, Region{}}, "overlapped",
        {"2 warning Partly covered by region 1, which browsers follow where they overlap."});
    row("side by side", {Region{}, Region{.corners = "51,10,90,40"}}, "overlapped", {});

    // A link of blanks, tab included, is treated like an empty one. A null link, as the dead-area
    // rows show, is a different case.
    row("empty link", {Region{.url = ""}}, "link-empty",
        {"1 error No link: a click on the region only opens the same page again."});
    row("link of blanks", {Region{.url = " \t"}}, "link-empty",
        {"1 error No link: a click on the region only opens the same page again."});
    row("link given", {Region{.url = "a.htm"}}, "link-empty", {});
    // A region without a link is a dead area, which wants neither an alt text nor a target.
    const Region dead{.url = QString(), .target = QString(), .alt = QString()};
    row("no link at all: a dead area", {dead}, "link-empty", {});
    // The dead area is reported under link-none, as a warning, and never under link-empty,
    // alt-missing or target-invalid.
    row("no link at all is told", {dead}, "link-none",
        {"1 warning No link: browsers take the region for no link at all, and a click on it "
         "does nothing."});
    row("a dead area without an alt text", {dead}, "alt-missing", {});
    row("a dead area without a target", {dead}, "target-invalid", {});

    const QString encode =
        QStringLiteral("1 warning The link holds characters that must be percent-encoded: ");
    row("space in the link", {Region{.url = "my page.htm"}}, "link-unencoded", {encode + "space."});
    // The message lists each offending character once, in the order it first appears. The % before
    // & is flagged because no two hex digits follow it.
    row("characters that must be encoded", {Region{.url = "a|b.htm?q={x}&r=100%&s=\\"}},
        "link-unencoded", {encode + "\"|\", \"{\", \"}\", % without two hex digits, \"\\\"."});
    row("a second #", {Region{.url = "a.htm#x#y"}}, "link-unencoded", {encode + "a second #."});
    // Blanks around the link, a valid %20 and a letter beyond ASCII after the # all pass, so only
    // characters inside the trimmed link are weighed.
    row("spaces around the link, encoded ones and letters beyond ASCII",
        {Region{.url = "  a%20b.htm#K\u00fcche "}}, "link-unencoded", {});

    const QString script = QStringLiteral("1 warning The link runs a script (javascript:) "
                                          "instead of leading to a page; it does nothing where "
                                          "scripts are off.");
    row("javascript link", {Region{.url = "javascript:go()"}}, "link-script", {script});
    // The scheme is matched without regard to case and after leading blanks are dropped.
    row("javascript in capitals after blanks", {Region{.url = "  JavaScript:go()"}}, "link-script",
        {script});
    // A tab inside the scheme is ignored, as URL parsers drop tabs and line breaks, so
    // "java\tscript:" still counts as a script.
    row("javascript split by a tab", {Region{.url = "java\tscript:go()"}}, "link-script", {script});
    // Without the colon, "javascript" is just the start of a file name.
    row("a page named javascript", {Region{.url = "javascript.htm"}}, "link-script", {});

    const auto local = [](const QString &link) {
        return QStringLiteral("1 error The link \"%1\" is a file on this computer: on a web "
                              "server it leads nowhere, and it shows your folder names.")
            .arg(link);
    };
    // A path from the root is not flagged for that alone, as the /velmora-no-such-folder row
    // shows. Windows drives, network shares and file: URLs in any case are flagged.
    row("path of this computer", {Region{.url = "/usr/pictures/room.htm"}}, "link-local-file",
        {local("/usr/pictures/room.htm")});
    row("Windows drive", {Region{.url = "C:\\Pictures\\room.htm"}}, "link-local-file",
        {local("C:\\Pictures\\room.htm")});
    row("Windows drive with slashes", {Region{.url = "c:/Pictures/room.htm"}}, "link-local-file",
        {local("c:/Pictures/room.htm")});
    row("network share", {Region{.url = "\\\\server\\share\\room.htm"}}, "link-local-file",
        {local("\\\\server\\share\\room.htm")});
    row("file URL", {Region{.url = "FILE:///home/ann/room.htm"}}, "link-local-file",
        {local("FILE:///home/ann/room.htm")});
    row("link from the web server's root", {Region{.url = "/velmora-no-such-folder/room.htm"}},
        "link-local-file", {});
    // A link starting with // keeps the page's scheme and names a host, so it is not taken for a
    // local path.
    row("link without a scheme", {Region{.url = "//example.com/room.htm"}}, "link-local-file", {});
    row("web address", {Region{.url = "http://example.com/room.htm"}}, "link-local-file", {});

    // The severity follows the semicolons. A reference without one, like &not here, is an error,
    // while rows whose references all end in ; are only warnings.
    row("&not at the end of the link", {Region{.url = "q.php?x=1&not"}}, "character-reference",
        {"1 error In the link, \"&not\" is read as \"\u00AC\"."});
    // "&copy-2" is decoded because a hyphen ends the name. Mixed with "&reg;", the whole problem
    // stays an error, since one reference lacks its semicolon.
    row("two references, one with a semicolon", {Region{.url = "a.htm?x&copy-2&reg;"}},
        "character-reference",
        {"1 error In the link, \"&copy\" is read as \"\u00A9\", \"&reg;\" as \"\u00AE\"."});
    row("&amp; written on purpose", {Region{.url = "q.php?x=1&amp;y=2"}}, "character-reference",
        {"1 warning In the link, \"&amp;\" is read as \"&\"."});
    row("in the alt text", {Region{.alt = "Tom &amp Jerry"}}, "character-reference",
        {"1 error In the alt text, \"&amp\" is read as \"&\"."});
    row("in the title", {Region{.title = "&lt;b&gt;"}}, "character-reference",
        {"1 warning In the title, \"&lt;\" is read as \"<\", \"&gt;\" as \">\"."});
    // After a name without a semicolon, an = or an alphanumeric leaves it as written. So &notify=,
    // &copy= and &reg2 all stay text.
    row("name followed by = or a letter is left alone",
        {Region{.url = "q.php?x=1&notify=2&copy=3&reg2"}}, "character-reference", {});
    // Unknown names are left alone, with or without a semicolon.
    row("no such reference", {Region{.url = "a&b=1&bogus;"}}, "character-reference", {});

    // A CR LF pair is named as a line break once, not as two control characters.
    row("line break in the link", {Region{.url = "a.htm\r\n"}}, "control-character",
        {"1 warning The link holds a line break."});
    row("tab in the alt text", {Region{.alt = "Kit\tchen"}}, "control-character",
        {"1 warning The alt text holds a tab."});
    // Each field gets its own problem, and a character that repeats, like U+0001 here, is named
    // once. The field order is target before title.
    row("other control characters", {Region{.target = "ma\u0085in", .title = "x\u0001\u0001"}},
        "control-character",
        {"1 warning The target holds a control character (U+0085).",
         "1 warning The title holds a control character (U+0001)."});
    // A no-break space and ü are not control characters.
    row("letters beyond ASCII", {Region{.alt = "K\u00fcche \u00a0"}}, "control-character", {});

    QTest::newRow("map name empty once saved")
        << QList<Region>{Region{}} << "" << picture << planAlt << "map-name-empty"
        << QStringList{"0 error The map has no name, so the picture's USEMAP cannot point to "
                       "it."};
    // The null name of a never-saved map becomes std::nullopt in rules(), and then an empty name
    // is not reported.
    QTest::newRow("map never saved, whose name Get HTML asks for")
        << QList<Region>{Region{}} << QString() << picture << planAlt << "map-name-empty"
        << QStringList{};
    named("map name given", "mappa1", "map-name-empty", {});
    named("space in the map name", "my map", "map-name-space",
          {"0 warning The map name \"my map\" holds a space or line break, which the HTML "
           "standard does not allow."});
    named("tab in the map name", "my\tmap", "map-name-space",
          {"0 warning The map name \"my\tmap\" holds a space or line break, which the HTML "
           "standard does not allow."});
    named("no space in the map name", "my_map", "map-name-space", {});
    named("map name starting with #", "#mappa1", "map-name-hash",
          {"0 warning The map name \"#mappa1\" starts with #; USEMAP adds its own, so the name "
           "needs none."});
    named("# later in the map name", "mappa#1", "map-name-hash", {});
    named("control character in the map name", "map\u0007", "control-character",
          {"0 warning The map name holds a control character (U+0007)."});
    // The map name goes through the same reference rule as the region texts, with "In the map
    // name" in front.
    named("reference in the map name", "a&lt", "character-reference",
          {"0 error In the map name, \"&lt\" is read as \"<\"."});

    const QString noPictureAlt = QStringLiteral(
        "0 warning The picture has no alt text of its own, so the map's name stands in for it; "
        "Edit > Map Properties gives it one.");
    pictured("picture without an alt text", "", {noPictureAlt});
    // Blanks of any kind, line break included, leave the picture without an alt text.
    pictured("picture alt text of blanks only", " \t\n", {noPictureAlt});
    pictured("picture alt text given", planAlt, {});
    pictured("picture alt text of one character", "x", {});

    const QString noTarget = QStringLiteral("1 warning No target: the HTML standard wants a "
                                            "frame name or a keyword such as _self.");
    row("empty target", {Region{.target = ""}}, "target-invalid", {noTarget});
    // Only the four keywords may start with an underscore. The next row shows they match in any
    // case.
    row("underscore that is no keyword", {Region{.target = "_new"}}, "target-invalid",
        {"1 warning The target \"_new\" is no keyword: only _blank, _self, _parent and _top may "
         "start with _."});
    row("keyword in capitals", {Region{.target = "_BLANK"}}, "target-invalid", {});
    row("frame name", {Region{.target = "main"}}, "target-invalid", {});

    // Region 3's " a.htm" counts as the same address once trimmed. Each later region is paired
    // with region 1, the first with that link, not with its direct predecessor.
    row("same link, neither with an alt text",
        {Region{.alt = ""}, Region{.corners = "60,10,90,40", .alt = ""},
         Region{.corners = "100,10,120,40", .url = " a.htm", .alt = ""}},
        "same-link-no-alt",
        {"2 warning Links to the same address as region 1, and neither has an alt text to tell "
         "them apart.",
         "3 warning Links to the same address as region 1, and neither has an alt text to tell "
         "them apart."});
    row("same link, one with an alt text",
        {Region{.alt = "Kitchen"}, Region{.corners = "60,10,90,40", .alt = ""}}, "same-link-no-alt",
        {});
    // Browsers hit-test circles and polygons pixel by pixel, and so does the check.
    row("circle of radius 0", {Region{.shape = "circle 40,30,0"}}, "radius-zero",
        {"1 error Radius 0, so browsers draw no circle to click."});
    row("circle without a radius", {Region{.shape = "circle 40,30"}}, "radius-zero",
        {"1 error No radius among its coordinates, so browsers draw no circle to click."});
    // Five numbers make two whole vertices; the trailing 30 does not count as a third.
    row("polygon of two vertices", {Region{.shape = "poly 10,10,50,10,30"}}, "polygon-too-few",
        {"1 error 2 vertices: a polygon needs 3, so browsers draw nothing to click."});
    // The edges (10,10)-(90,70) and (90,10)-(10,70) meet where 10+80t = 90-80t, so t = 0.5, at
    // (50,40).
    row("bow tie", {Region{.shape = "poly 10,10,90,70,90,10,10,70"}}, "polygon-crossing",
        {"1 warning The outline crosses itself at (50,40): browsers leave a hole where it folds "
         "over itself."});
    // Vertex (35,40) is visited twice, so the outline touches itself there without crossing, and
    // this is still reported as a crossing.
    row("outline that touches itself",
        {Region{.shape = "poly 10,10,60,10,35,40,60,70,10,70,35,40"}}, "polygon-crossing",
        {"1 warning The outline crosses itself at (35,40): browsers leave a hole where it folds "
         "over itself."});
    // The outline bends inward but never meets itself, so a concave polygon is accepted.
    row("concave polygon", {Region{.shape = "poly 10,10,60,10,60,30,30,30,30,70,10,70"}},
        "polygon-crossing", {});
    // All three vertices lie between 10 and 11 on both axes, so the triangle sits within one pixel
    // square and holds no pixel.
    row("triangle between pixel corners", {Region{.shape = "poly 10.2,10.2,10.8,10.2,10.5,10.8"}},
        "zero-size",
        {"1 error The shape holds no pixel, so browsers give the region nothing to click."});
    // The circle spans columns 185 to 205, past the last column, 199.
    row("circle over the edge", {Region{.shape = "circle 195,75,10"}}, "outside-picture",
        {"1 warning Reaches outside the 200\u00D7150 picture."});
    row("circle beyond the edge", {Region{.shape = "circle 300,75,10"}}, "outside-picture",
        {"1 error Lies wholly outside the 200\u00D7150 picture, where nobody can click it."});
    // Its bounds reach into the picture's corner, but none of its pixels does.
    row("circle off the corner", {Region{.shape = "circle -7,-7,9"}}, "outside-picture",
        {"1 error Lies wholly outside the 200\u00D7150 picture, where nobody can click it."});
    // The rectangle's farthest corner is √200 ≈ 14.1 from the circle's centre, well within radius
    // 30. A circle can therefore hide a rectangle.
    row("rectangle inside an earlier circle",
        {Region{.shape = "circle 50,50,30"}, Region{.corners = "40,40,60,60", .url = "b.htm"}},
        "hidden", {"2 error Wholly hidden by region 1, which browsers follow instead."});
    // The circle spans columns 40 to 60 and region 1 ends at column 50, so only its left part is
    // covered.
    row("circle partly over an earlier rectangle",
        {Region{}, Region{.url = "b.htm", .shape = "circle 50,25,10"}}, "overlapped",
        {"2 warning Partly covered by region 1, which browsers follow where they overlap."});
    // Their bounding squares overlap; the circles themselves are 22.6 apart, radius 10 each.
    row("circles whose bounds overlap",
        {Region{.shape = "circle 20,20,10"}, Region{.url = "b.htm", .shape = "circle 36,36,10"}},
        "overlapped", {});
    // Neither shape alone covers the square. Corner (60,60) lies outside the triangle, since 60+60
    // > 110, and corner (50,50) lies √5000 ≈ 70.7 from the circle's centre. Together they cover
    // all of it.
    row("polygon hidden under two earlier shapes",
        {Region{.shape = "poly 10,10,100,10,10,100"},
         Region{.url = "b.htm", .shape = "circle 100,100,70"},
         Region{.url = "c.htm", .shape = "poly 50,50,60,50,60,60,50,60"}},
        "hidden", {"3 error Wholly hidden by regions 1 and 2, which browsers follow instead."});
    // Two regions without alt texts raise nothing here, because their links differ.
    row("other links without alt texts",
        {Region{.alt = ""}, Region{.corners = "60,10,90,40", .url = "b.htm", .alt = ""}},
        "same-link-no-alt", {});
}

// The full check runs on every row, but only problems of the row's kind are kept. The comparison
// is of order as well as text, so the order within a kind is tested too.
void TestMapCheck::rules()
{
    QFETCH(QList<Region>, regions);
    QFETCH(QString, mapName);
    QFETCH(QSize, picture);
    QFETCH(QString, pictureAlt);
    QFETCH(QString, kind);
    QFETCH(QStringList, found);

    modGlobals globals;
    writeMap(globals, regions);
    // A null mapName becomes std::nullopt, which checkMap takes for a map never saved or opened.
    // An empty but non-null name stays a name.
    const std::optional<QString> name =
        mapName.isNull() ? std::nullopt : std::optional<QString>(mapName);
    QStringList ofKind;
    for (const MapProblem &problem :
         checkMap(globals.Regions, globals.RegionCount, name, picture, {}, pictureAlt)) {
        // Kinds are compared through the string id that problemKindId returns, the same ids the
        // data rows use.
        if (problemKindId(problem.kind) == kind)
            ofKind << describe(problem);
    }
    QCOMPARE(ofKind, found);
}

// Two rectangles apart, with different links, alt texts and a named, described picture, raise no
// problem of any kind.
void TestMapCheck::aCleanMapHasNoProblems()
{
    modGlobals globals;
    writeMap(globals, {Region{}, Region{.corners = "60,10,90,40", .url = "b.htm", .alt = "Hall"}});
    QCOMPARE(checkMap(globals.Regions, globals.RegionCount, QString("mappa1"), QSize(200, 150), {},
                      QString("Plan of the ground floor")),
             QList<MapProblem>{});
}

// One memo over checks of a map whose first region, a circle or polygon, changes, as does the
// picture: each check finds what a check of its own finds.
void TestMapCheck::shapesWorkedOutOnceFollowTheMap()
{
    modGlobals globals;
    writeMap(globals, {Region{.shape = "circle 100,50,30"},
                       Region{.corners = "100,40,110,60", .url = "b.htm", .alt = "Hall"}});
    // The memo lives across all the checks below, while the map and the picture size change
    // between them.
    ShapeCheckMemo memo;
    const auto check = [&](QSize picture, const QString &shape) {
        // Overwrites row 1's shape cells in place between checks, so the memo must notice that the
        // same row now holds a different shape.
        globals.Regions(1, RegionTable::Shape) = RegionCell::fromText(shape.section(' ', 0, 0));
        globals.Regions(1, RegionTable::Coords) = RegionCell::fromText(shape.section(' ', 1));
        const QList<MapProblem> found = checkMap(globals.Regions, globals.RegionCount,
                                                 QString("mappa1"), picture, {}, "Plan", &memo);
        const QList<MapProblem> alone =
            checkMap(globals.Regions, globals.RegionCount, QString("mappa1"), picture, {}, "Plan");
        QStringList described;
        for (const MapProblem &problem : found)
            described << describe(problem);
        // Returns a marker string when the memo-backed check and the check without one disagree,
        // so the QCOMPAREs fail with a readable message.
        return found == alone ? described : QStringList{"differs from a check of its own"};
    };
    const QString hidden = "2 error Wholly hidden by region 1, which browsers follow instead.";
    // Circle 100,50,30 covers columns 70 to 130 and rows 20 to 80, enclosing the rectangle at
    // 100..110 by 40..60, so region 2 is hidden.
    QCOMPARE(check(QSize(200, 150), "circle 100,50,30"), QStringList{hidden});
    // Moved right, the circle, columns 120 to 180, leaves the rectangle, columns 100 to 110.
    QCOMPARE(check(QSize(200, 150), "circle 150,50,30"), QStringList{});
    // Back, over a picture that ends left of the rectangle, and again over the wider picture.
    QCOMPARE(check(QSize(100, 150), "circle 100,50,30"),
             (QStringList{"1 warning Reaches outside the 100\u00D7150 picture.",
                          "2 error Lies wholly outside the 100\u00D7150 picture, where nobody "
                          "can click it."}));
    // Coming back to a shape and picture seen before must give the first answer again, not one
    // left from the narrower picture.
    QCOMPARE(check(QSize(200, 150), "circle 100,50,30"), QStringList{hidden});
    QCOMPARE(check(QSize(200, 150), "poly 10,10,90,70,90,10,10,70"),
             QStringList{"1 warning The outline crosses itself at (50,40): browsers leave a hole "
                         "where it folds over itself."});
    QCOMPARE(check(QSize(200, 150), "circle 100,50,30"), QStringList{hidden});
}

// Map-level problems, region 0, come first. Then come regions in order, with several problems of
// one region kept together.
void TestMapCheck::problemsComeMapFirstThenByRegion()
{
    modGlobals globals;
    // Region 1's reversed corners still cover 10..50 by 10..40, the same area as region 2's
    // default corners, which is why region 2 is hidden.
    writeMap(globals, {Region{.corners = "50,10,10,40"}, Region{.url = "", .alt = ""}});
    QStringList found;
    // Called without kept areas or a picture alt text, which is why the picture-alt-missing
    // problem shows up here.
    for (const MapProblem &problem :
         checkMap(globals.Regions, globals.RegionCount, QString("my map"), QSize(200, 150)))
        found << QStringLiteral("%1 %2").arg(problem.region).arg(problemKindId(problem.kind));
    QCOMPARE(found, (QStringList{"0 map-name-space", "0 picture-alt-missing", "1 corners-reversed",
                                 "2 alt-missing", "2 hidden", "2 link-empty"}));
}

void TestMapCheck::referencesAsBrowsersReadThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("references"); // "written -> read"

    QTest::newRow("&not at the end") << "q.php?x=1&not" << QStringList{"&not -> \u00AC"};
    QTest::newRow("&not followed by a letter") << "q.php?x=1&notit=" << QStringList{};
    QTest::newRow("&not followed by =") << "q.php?x=1&not=2" << QStringList{};
    // A hyphen is neither an = nor an alphanumeric, so &not before it is decoded.
    QTest::newRow("&not followed by a hyphen") << "&not-x" << QStringList{"&not -> \u00AC"};
    QTest::newRow("&amp; with its semicolon") << "a&amp;y" << QStringList{"&amp; -> &"};
    QTest::newRow("lone ampersand") << "a&b=1&" << QStringList{};
    // A digit after the name counts like a letter, so &copy2 stays as written.
    QTest::newRow("digits after a name") << "&copy2" << QStringList{};
    // Numeric references are decoded without a semicolon, and the digits end at the first
    // character that is not one.
    QTest::newRow("numeric without semicolon") << "&#38" << QStringList{"&#38 -> &"};
    QTest::newRow("numeric followed by letters") << "&#65abc" << QStringList{"&#65 -> A"};
    QTest::newRow("hexadecimal") << "&#x26;z" << QStringList{"&#x26; -> &"};
    // Without a semicolon, "&notin" is not cut back to "&not" either, since a letter follows the
    // shorter name.
    QTest::newRow("longest name without semicolon") << "&notin" << QStringList{};
    // With the semicolon, the longest name, notin, is matched, not the shorter not.
    QTest::newRow("longest name with semicolon") << "&notin;" << QStringList{"&notin; -> \u2209"};
    // An ampersand ends the first name, so both references are decoded, each as its own entry.
    QTest::newRow("two in a row") << "&lt&gt" << QStringList{"&lt -> <", "&gt -> >"};
    QTest::newRow("unknown name") << "&bogus;" << QStringList{};
    // Plain quotes and an ampersand followed by a space are no references at all.
    QTest::newRow("quotes, written as &quot;") << "say \"hi\" & go" << QStringList{};
}

void TestMapCheck::referencesAsBrowsersReadThem()
{
    QFETCH(QString, text);
    QFETCH(QStringList, references);
    QStringList found;
    // Each decoded reference gives the text as written and what a browser reads. The list keeps
    // the order in which they appear in the text.
    for (const DecodedReference &reference : decodedReferences(text))
        found << reference.written + QLatin1String(" -> ") + reference.read;
    QCOMPARE(found, references);
}

void TestMapCheck::documentNameCountsOnceSavedOrOpened()
{
    modGlobals globals;
    FakePictureHost host;
    MapDocument document(globals, host);
    // Without a picture there is no map, and nothing to report.
    QCOMPARE(checkMap(document, QSize()), QList<MapProblem>{});
    document.recordLoad(QStringLiteral("/tmp/plan.png"), QStringLiteral("plan.png"));
    writeMap(globals, {Region{}});
    // Regions are written into the globals the document shares, then recorded on the document,
    // before any check.
    document.recordMarkedRegion(1);
    const auto kinds = [&] {
        QStringList found;
        for (const MapProblem &problem : checkMap(document, QSize(200, 150)))
            found << QStringLiteral("%1 %2").arg(problem.region).arg(problemKindId(problem.kind));
        return found;
    };
    // With no name given and the map never saved, the name is not checked; only the picture's
    // missing alt text is reported.
    QCOMPARE(kinds(), QStringList{"0 picture-alt-missing"});
    // The second value of the map properties is taken as the picture's alt text, since setting it
    // to "Plan" clears that problem.
    document.setMapProperties({QString(), QStringLiteral("Plan"), QString()});
    QCOMPARE(kinds(), QStringList{});
    // A name given in Map Properties counts before the map is saved.
    document.setMapProperties({QStringLiteral("my map"), QStringLiteral("Plan"), QString()});
    QCOMPARE(kinds(), QStringList{"0 map-name-space"});

    // Read from a page whose map has no name, which Save Map writes back as it is.
    document.markSaved(QStringLiteral("/tmp/page.html"), QString());
    // Once saved with an empty name, the map counts as saved, and the empty name is now reported.
    QCOMPARE(kinds(), QStringList{"0 map-name-empty"});
}

void TestMapCheck::keptAreasLinks_data()
{
    QTest::addColumn<int>("regionCount");
    QTest::addColumn<QList<KeptArea>>("kept");
    QTest::addColumn<QStringList>("found"); // "<kept area> <region> <severity> <message>"

    const QString script = QStringLiteral("The link runs a script (javascript:) instead "
                                          "of leading to a page; it does nothing where scripts "
                                          "are off.");
    // Builds a kept circle by its tag text. The first field places it after that many regions, and
    // the tag's href is the link checked.
    const auto circle = [](int after, const QString &href) {
        return KeptArea{after, R"(<area shape="circle" coords="5,5,5" href=")" + href + "\">",
                        "circle"};
    };
    // The first column of each expected line is the kept area's 1-based place in the list. The
    // second is the region, which is always 0 here.
    QTest::newRow("javascript: link of a circle after region 1")
        << 1 << QList<KeptArea>{circle(1, "javascript:go()")}
        << QStringList{"1 0 warning The circle after region 1: " + script};
    // Two kept areas after the same region are told apart as "(1 of 2)" and "(2 of 2)". Only the
    // second, with the script link, is reported.
    QTest::newRow("javascript: link of the second circle in one place")
        << 2 << QList<KeptArea>{circle(2, "a.htm"), circle(2, " JavaScript:go()")}
        << QStringList{"2 0 warning The circle after region 2 (2 of 2): " + script};
    // After 0 with regions present reads "before region 1". In a map without regions, the next
    // rows show it reading "in the map".
    QTest::newRow("local file of a polygon before region 1")
        << 1
        << QList<KeptArea>{{0,
                            R"(<area shape="poly" coords="1,1,2,2,3,1" href="file:///c:/a.htm">)",
                            "poly"}}
        << QStringList{"1 0 error The polygon before region 1: The link \"file:///c:/a.htm\" is a "
                       "file on this computer: on a web server it leads nowhere, and it shows your "
                       "folder names."};
    QTest::newRow("empty link and a control character, in a map without regions")
        << 0
        << QList<KeptArea>{{0, R"(<area shape="default" href="">)", "default"},
                           circle(0, "a\x01.htm")}
        << QStringList{"1 0 error The default area in the map: No link: a click on the region "
                       "only opens the same page again.",
                       "2 0 warning The circle in the map: The link holds a control character "
                       "(U+0001)."};
    // Kept areas get the shape checks too, not only the link checks.
    QTest::newRow("circle of radius 0, without a link")
        << 0 << QList<KeptArea>{{0, R"(<area shape="circle" coords="5,5,0">)", "circle"}}
        << QStringList{"1 0 error The circle in the map: Radius 0, so browsers draw no circle "
                       "to click."};
    // A kept area's problems are listed in the order of the rules: the polygon error comes before
    // the link warning.
    QTest::newRow("polygon of two vertices, linked to a script")
        << 1
        << QList<KeptArea>{{1, R"x(<area shape="poly" coords="1,1,2,2" href="javascript:go()">)x",
                            "poly"}}
        << QStringList{"1 0 error The polygon after region 1: 2 vertices: a polygon needs 3, so "
                       "browsers draw nothing to click.",
                       "1 0 warning The polygon after region 1: " + script};
    // Unlike a region without a link, a kept area without an href raises no link-none warning.
    QTest::newRow("no link at all asks for none")
        << 1 << QList<KeptArea>{{1, R"(<area shape="circle" coords="5,5,5">)", "circle"}}
        << QStringList{};
}

// A kept area's link is checked as a region's is; its problems name it, and point to no
// region, so that picking one in the Problems tab selects nothing.
void TestMapCheck::keptAreasLinks()
{
    QFETCH(int, regionCount);
    QFETCH(QList<KeptArea>, kept);
    QFETCH(QStringList, found);

    modGlobals globals;
    QList<Region> regions;
    // Region i gets columns i*50 to i*50+40, for example 0..40 and 50..90, so regions never
    // overlap and add no problems of their own.
    for (int i = 0; i < regionCount; ++i)
        regions << Region{.corners = QStringLiteral("%1,10,%2,40").arg(i * 50).arg(i * 50 + 40)};
    writeMap(globals, regions);
    QStringList actual;
    for (const MapProblem &problem :
         checkMap(globals.Regions, globals.RegionCount, QStringLiteral("m"), QSize(200, 150), kept,
                  QStringLiteral("Plan")))
        actual << QStringLiteral("%1 %2").arg(problem.keptArea).arg(describe(problem));
    QCOMPARE(actual, found);
}

void TestMapCheck::putCornersInOrder_data()
{
    // The second column holds the corner values after reordering, followed by their cell kinds as
    // cornerCells prints them.
    QTest::addColumn<QString>("corners"); // as stored: "x1,y1,x2,y2 kinds"
    QTest::addColumn<QString>("ordered");

    QTest::newRow("right to left") << "50,10,10,40"
                                   << "10,10,50,40 SISS";
    QTest::newRow("bottom to top") << "10,40,50,10"
                                   << "10,10,50,40 SISS";
    QTest::newRow("both") << "50,40,10,10"
                          << "10,10,50,40 SISS";
    // Fractions survive reordering: x1 and x2 swap as Singles with their fractional parts intact.
    QTest::newRow("right to left, fractions kept") << "50.5,10,10.25,40"
                                                   << "10.25,10,50.5,40 SISS";
    // Y1, stored as an Int16, takes over the 10.75 from Y2 and becomes a Single, so the kinds read
    // "SSSS".
    QTest::newRow("bottom to top, a fraction stays a Single") << "10,40,50,10.75"
                                                              << "10,10.75,50,40 SSSS";
}

void TestMapCheck::putCornersInOrder()
{
    QFETCH(QString, corners);
    QFETCH(QString, ordered);
    modGlobals globals;
    FakePictureHost host;
    MapDocument document(globals, host);
    writeMap(globals, {Region{}, Region{.corners = "60,10,90,40"}});
    // Reads region 2's row, replaces only its corners and writes the row back, so its link and
    // texts stay as writeMap left them.
    RegionTable::Row second = globals.Regions.row(2);
    writeCorners(second, corners);
    globals.Regions.setRow(2, second);
    document.recordMarkedRegion(2);
    // Keeps the corners and kinds as first written, so the undo can be checked against them
    // exactly.
    const QString stored = cornerCells(globals.Regions, 2);
    QVERIFY(!document.corners(2).inOrder());
    QVERIFY(document.anyCornersOutOfOrder());

    // Reorders only region 2's corners, as one undo step whose text names the region. It also
    // selects region 2.
    document.putCornersInOrder(2);
    QCOMPARE(cornerCells(globals.Regions, 2), ordered);
    QCOMPARE(globals.Regions(2, RegionTable::Url).toText(), QString("a.htm"));
    QCOMPARE(document.undoStack()->undoText(), QString("Put Corners of Region 2 in Order"));
    QCOMPARE(document.selectedRegion(), 2);
    QVERIFY(!document.anyCornersOutOfOrder());

    document.undo();
    // Undo restores the old values and their old cell kinds, not just the same numbers.
    QCOMPARE(cornerCells(globals.Regions, 2), stored);
    document.redo();
    QCOMPARE(cornerCells(globals.Regions, 2), ordered);
    // Region 1 was already in order and is untouched by the command, its undo and its redo.
    QCOMPARE(cornerCells(globals.Regions, 1), QString("10,10,50,40 SISS"));
}

void TestMapCheck::putAllCornersInOrderIsOneStep()
{
    modGlobals globals;
    FakePictureHost host;
    MapDocument document(globals, host);
    // Regions 1 and 3 are out of order and regions 2 and 4 are not, so one command covers a mix.
    writeMap(globals, {Region{.corners = "50,10,10,40"}, Region{.corners = "60,10,90,40"},
                       Region{.corners = "120,40,100,10"}, Region{.corners = "130,10,140,40"}});
    document.recordMarkedRegion(4);
    document.selectRegion(4);
    // The count before the command, so that exactly one new step can be asserted.
    const int steps = document.undoStack()->count();

    document.putAllCornersInOrder();
    const QStringList ordered{"10,10,50,40 SISS", "60,10,90,40 SISS", "100,10,120,40 SISS",
                              "130,10,140,40 SISS"};
    QStringList now;
    for (int row = 1; row <= 4; ++row)
        now << cornerCells(globals.Regions, row);
    QCOMPARE(now, ordered);
    // Fixing two regions still adds one undo step, and the selection on region 4 is kept.
    QCOMPARE(document.undoStack()->count(), steps + 1);
    QCOMPARE(document.undoStack()->undoText(), QString("Put Corners in Order"));
    QCOMPARE(document.selectedRegion(), 4);

    // A single undo puts both fixed regions back as they were stored.
    document.undo();
    now.clear();
    for (int row = 1; row <= 4; ++row)
        now << cornerCells(globals.Regions, row);
    QCOMPARE(now, (QStringList{"50,10,10,40 SISS", "60,10,90,40 SISS", "120,40,100,10 SISS",
                               "130,10,140,40 SISS"}));
    document.redo();
    now.clear();
    for (int row = 1; row <= 4; ++row)
        now << cornerCells(globals.Regions, row);
    QCOMPARE(now, ordered);
}

// With every corner already in order, neither command pushes a step onto the undo stack.
void TestMapCheck::cornersInOrderAreNoStep()
{
    modGlobals globals;
    FakePictureHost host;
    MapDocument document(globals, host);
    writeMap(globals, {Region{}, Region{.corners = "60,10,90,40"}});
    document.recordMarkedRegion(2);
    const int steps = document.undoStack()->count();
    QVERIFY(!document.anyCornersOutOfOrder());
    // Region 1 is in order, so asking for it by number changes nothing either.
    document.putCornersInOrder(1);
    document.putAllCornersInOrder();
    QCOMPARE(document.undoStack()->count(), steps);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestMapCheck)
#include "tst_mapcheck.moc"
