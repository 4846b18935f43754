// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/HtmlTree.h"
#include "model/ImageMapHtml.h"
#include "model/MapPage.h"
#include "model/MapReadControl.h"
#include "model/PictureUrl.h"
#include "model/modGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <memory>

using Row = RegionTable::Row;

// Registering these three types lets QTest::addColumn and QFETCH carry rows, kept areas and single
// cells, and lists of them, as columns of the data tables below.
Q_DECLARE_METATYPE(RegionTable::Row)
Q_DECLARE_METATYPE(KeptArea)
Q_DECLARE_METATYPE(RegionCell)

namespace {

// Names the cell's kind beside its text. A failed comparison then tells a Single 20 from an Int16
// 20, which print the same text. Text cells are shown in quotes so that an empty text differs from
// Empty.
QString describe(const RegionCell &cell)
{
    switch (cell.kind()) {
    case RegionCell::Kind::Empty:
        return QStringLiteral("Empty");
    case RegionCell::Kind::Single:
        return QLatin1String("Single ") + cell.toText();
    case RegionCell::Kind::Int16:
        return QLatin1String("Int16 ") + cell.toText();
    case RegionCell::Kind::Text:
        return QLatin1Char('"') + cell.toText() + QLatin1Char('"');
    }
    // Reached only for a kind the switch does not list; the label is then empty.
    return {};
}

} // namespace

namespace QTest {
// QCOMPARE calls this to print a RegionCell when a comparison fails. QTest frees the returned
// string with delete[], so qstrdup hands it a heap copy.
template <> char *toString(const RegionCell &cell)
{
    return qstrdup(describe(cell).toUtf8().constData());
}

// Prints every column from X1 up to ColumnCount, comma-separated, each through describe. Two rows
// that differ only in a cell's kind still print differently.
template <> char *toString(const RegionTable::Row &row)
{
    QStringList cells;
    for (int column = RegionTable::X1; column < RegionTable::ColumnCount; ++column)
        cells << describe(row[std::size_t(column)]);
    return qstrdup(cells.join(QLatin1String(", ")).toUtf8().constData());
}

// Prints a kept area as, for example, "rect after region 5: <area ...>", taking its shape, the
// number of regions before it and its markup in that order.
template <> char *toString(const KeptArea &kept)
{
    return qstrdup(QStringLiteral("%1 after region %2: %3")
                       .arg(kept.shape)
                       .arg(kept.afterRegion)
                       .arg(kept.markup)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

namespace {

// Makes a Single cell, which is how every corner but Y1 of a clicked region is held.
RegionCell single(float value)
{
    return RegionCell::fromSingle(value);
}

// Makes an Int16 cell, the form the capture gives Y1 when it is a whole number in range.
RegionCell int16(std::int16_t value)
{
    return RegionCell::fromInt16(value);
}

// A null text stands for an Empty cell, as for a text never given.
RegionCell text(const QString &value)
{
    // Only a null string counts as not given. An empty string "" still makes a Text cell, which
    // the tests use for an empty href, a link to the page itself, as distinct from a dead area
    // with no href.
    return value.isNull() ? RegionCell() : RegionCell::fromText(value);
}

// Needs at least four corner cells; at() checks the index. Corner cells are taken as given, so a
// test can pick each cell's kind. The four texts go through text(), so texts left out stay Empty.
// The Shape and Coords cells are left as the Row constructs them.
Row rowOf(const QList<RegionCell> &corners, const QString &url = {}, const QString &target = {},
          const QString &alt = {}, const QString &title = {})
{
    Row row;
    row[RegionTable::X1] = corners.at(0);
    row[RegionTable::Y1] = corners.at(1);
    row[RegionTable::X2] = corners.at(2);
    row[RegionTable::Y2] = corners.at(3);
    row[RegionTable::Url] = text(url);
    row[RegionTable::TargetFrame] = text(target);
    row[RegionTable::Alt] = text(alt);
    row[RegionTable::Title] = text(title);
    return row;
}

// A region as the capture stores it: X1, X2 and Y2 Singles, Y1 an Int16.
Row region(float x1, std::int16_t y1, float x2, float y2, const QString &url = {},
           const QString &target = {}, const QString &alt = {}, const QString &title = {})
{
    // For example, region(10, 20, 110, 80, "a.htm") gives Single 10, Int16 20, Single 110, Single
    // 80 and a Url text, with target, alt and title Empty.
    return rowOf({single(x1), int16(y1), single(x2), single(y2)}, url, target, alt, title);
}

// A circle or polygon as the table holds it: its keyword and numbers in the Shape and Coords
// cells, the corner cells Empty.
Row shapeRegion(const QString &shape, const QString &coords, const QString &url = {},
                const QString &target = {}, const QString &alt = {}, const QString &title = {})
{
    // The corner cells are Empty because a circle's or polygon's numbers live only in the Coords
    // text. A table row can then never pass for a rectangle.
    Row row =
        rowOf({RegionCell(), RegionCell(), RegionCell(), RegionCell()}, url, target, alt, title);
    // The shape keyword is stored as written, so "circle" and "poly" here must match what the
    // reader puts in the Shape cell.
    row[RegionTable::Shape] = RegionCell::fromText(shape);
    row[RegionTable::Coords] = RegionCell::fromText(coords);
    return row;
}

// Reads a page from the folder the build names in VELMORA_MAPPAGES_DIR. A missing fixture ends the
// whole run through qFatal, not just one row, since every later row would also fail.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(VELMORA_MAPPAGES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}

// The reader's messages are compared word for word, so these three texts must change together with
// the reader's.
const QString NotAWebPage = QStringLiteral("This file is not a web page.");
const QString NoImageMap = QStringLiteral("This page holds no image map.");
const QString TooDeep =
    QStringLiteral("The elements nest more than 100,000 levels deep; no web page needs that.");

// A map of one region inside `depth` elements `open`, each closed by `close` when it is given.
QByteArray nestedMap(int depth, const QByteArray &open, const QByteArray &close = {})
{
    // For example, depth 2 with "<div>" and "</div>" gives "<div><div><map
    // ...></map></div></div>". With no close given, every element is left open around the map.
    return open.repeated(depth) + "<map name=deep><area coords=1,2,3,4 href=d.htm></map>" +
           close.repeated(depth);
}

// The map of code that holds one, or an empty map after a failed QVERIFY.
PageMap firstMap(const MapPageReading &reading)
{
    return reading.maps.value(0);
}

// WriteBom puts a byte order mark ahead of the text. The encoding and refusal rows rely on that
// mark to tell UTF-16 from a single-byte page.
QByteArray encoded(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

} // namespace

// Qt Test runs each private slot as a test. A slot named X_data fills the table that slot X reads
// with QFETCH, and X runs once per newRow.
class TestMapPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsFixtures_data();
    void readsFixtures();
    void refusals_data();
    void refusals();
    void encodings_data();
    void encodings();
    void readsCode_data();
    void readsCode();
    void coordinates_data();
    void coordinates();
    void clickedCorners_data();
    void clickedCorners();
    void shapes_data();
    void shapes();
    void pictureOfTheMap_data();
    void pictureOfTheMap();
    void regionsPastTheHundredthAreKeptAsTheyStand();
    void nestingEstimate_data();
    void nestingEstimate();
    void deepNesting_data();
    void deepNesting();
    void cancelStopsAParseUnderWay();
    void shapesCountTowardsTheHundred();
    void shapeNumbersAsWritten_data();
    void shapeNumbersAsWritten();
    void keptAreasAsRead_data();
    void keptAreasAsRead();
    void nulInARegionsTextsReadsBack();
    void keptAreaMarkup_data();
    void keptAreaMarkup();
    void mapNamedWithAHash();
    void picturePath_data();
    void picturePath();
    void relativeSource_data();
    void relativeSource();
    void fileUrl_data();
    void fileUrl();
    void givenPictureSourceIsWrittenAsGiven();
    void composedPage_data();
    void composedPage();
    void roundTrip_data();
    void roundTrip();
    void pictureAltAndTitleRead_data();
    void pictureAltAndTitleRead();
    void pictureAltAndTitleWritten_data();
    void pictureAltAndTitleWritten();
    void pictureAltAndTitleReadBack_data();
    void pictureAltAndTitleReadBack();
    void savedPageValidates();
    void typedLinks_data();
    void typedLinks();
    void deadAreasStayDead();
};

// Each row names a fixture file, the number of maps it should yield and which of them to check. It
// also gives the expected name, picture source, regions and kept areas.
void TestMapPage::readsFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("mapCount");
    QTest::addColumn<int>("map");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pictureSource");
    QTest::addColumn<QList<Row>>("regions");
    QTest::addColumn<QList<KeptArea>>("kept");

    // Old upper-case code with the IMG inside the MAP and CRLF line ends. Both regions come back
    // with their Int16 Y1 and their texts, and the second keeps its lower-right-first corner
    // order.
    QTest::newRow("old Get-HTML code in upper case, IMG inside MAP, CRLF")
        << "getcode-upper.htm" << 1 << 0 << "floorplan"
        << "floorplan.gif"
        << QList<Row>{region(10, 20, 110, 80, "kitchen.htm", "_top"),
                      region(300, 210, 150, 100, "hall.htm", "main", "Hall", "The hall")}
        << QList<KeptArea>{};
    // Lower-case HTML5. The picture source keeps its space as written, and a non-ASCII URL comes
    // back decoded from the page's UTF-8.
    QTest::newRow("HTML5 in lower case")
        << "html5-lower.html" << 1 << 0 << "campus"
        << "images/campus map.png"
        << QList<Row>{region(0, 0, 200, 150, "library.html", {}, "Library"),
                      region(200, 0, 400, 150, "https://example.org/gym", "_blank", "Gym",
                             "Sports hall"),
                      region(0, 150, 200, 300, "café.html", {}, "Café")}
        << QList<KeptArea>{};
    // Single quotes, no quotes and mixed-case names must all read alike. An apostrophe inside a
    // double-quoted value stays part of the value.
    QTest::newRow("single quotes, no quotes, names in mixed case")
        << "quoting.html" << 1 << 0 << "shop"
        << "shop.jpg"
        << QList<Row>{region(5, 5, 95, 45, "shoes.html", {}, "Shoes", "Men's shoes"),
                      region(100, 5, 195, 45, "bags.html?size=large", "_self", "Bags 'n' belts"),
                      region(5, 50, 95, 95, "sale.html", {}, "Sale")}
        << QList<KeptArea>{};
    // References are decoded in URLs and texts. Per the expected values, "&not" at the end of a
    // URL becomes ¬, while "&not=" and "&notit" before "=" or a letter stay as written.
    QTest::newRow("character references")
        << "entities.html" << 1 << 0 << "m"
        << "plan&more.png"
        << QList<Row>{region(0, 0, 10, 10, "a.php?x=1&y=2", {}, "Fish & chips"),
                      region(10, 0, 20, 10, "café.htm", {}, "café été"),
                      region(20, 0, 30, 10, "q.php?x=1¬", {}, "at the end"),
                      region(30, 0, 40, 10, "q.php?x=1&not=2", {}, "before ="),
                      region(40, 0, 50, 10, "q.php?x=1&notit=2", {}, "before a letter"),
                      region(50, 0, 60, 10, "x", {}, "<b> \"q\" © 2024")}
        << QList<KeptArea>{};
    // A page with two maps gives both. The index column picks which one this row checks.
    QTest::newRow("first of two maps")
        << "two-maps.html" << 2 << 0 << "floor1"
        << "floor1.png" << QList<Row>{region(1, 2, 3, 4, "room1.html", {}, "Room 1")}
        << QList<KeptArea>{};
    // The second map has no name attribute and is expected under its id, "floor2".
    QTest::newRow("second of two maps, named by its id")
        << "two-maps.html" << 2 << 1 << "floor2"
        << "floor2.png"
        << QList<Row>{region(5, 6, 7, 8, "room2.html", {}, "Room 2"),
                      region(9, 10, 11, 12, "room3.html", {}, "Room 3")}
        << QList<KeptArea>{};
    // Circles and polygons are regions in their order among the rectangles; a rectangle of
    // three numbers and the default area stay kept.
    QTest::newRow("circles and polygons among rectangles, default and unreadable kept")
        << "mixed-shapes.html" << 1 << 0 << "shapes"
        << "shapes.png"
        << QList<Row>{shapeRegion("circle", "50,50,25", "circle.html", {}, "Circle"),
                      region(0, 0, 10, 10, "r1.html", {}, "R1"),
                      shapeRegion("poly", "0,0,10,0,5,10", "tri.html", {}, "Triangle"),
                      shapeRegion("circle", "1,1,1", "c2.html"),
                      region(20, 20, 30, 30, "r2.html", {}, "R2"),
                      shapeRegion("poly", "1,1,2,2,3,1", "p2.html")}
        << QList<KeptArea>{
               {5,
                "<area shape=\"rect\" coords=\"1,2,3\" href=\"broken.html\" alt=\"Three numbers\">",
                "rect"},
               {6, "<area shape=\"default\" href=\"elsewhere.html\" alt=\"Anywhere else\">",
                "default"}};
    // Reading does not need the picture file. The source is returned as the page writes it even
    // when no such file is there.
    QTest::newRow("picture no longer there")
        << "missing-picture.html" << 1 << 0 << "gone"
        << "pictures/gone.png"
        << QList<Row>{region(1, 1, 50, 50, "still-here.html", {}, "Still here")}
        << QList<KeptArea>{};
    // A meta names windows-1252, and the map name, picture source and alt text are expected
    // decoded by it.
    QTest::newRow("windows-1252 named by a meta")
        << "windows-1252.html" << 1 << 0 << "menü"
        << "menü.gif" << QList<Row>{region(0, 0, 100, 20, "café.htm", {}, "Café “crème” € 2")}
        << QList<KeptArea>{};
}

// The map count is compared before at(map), so a short list fails the test instead of indexing
// past its end.
void TestMapPage::readsFixtures()
{
    QFETCH(QString, file);
    QFETCH(int, mapCount);
    QFETCH(int, map);
    QFETCH(QString, name);
    QFETCH(QString, pictureSource);
    QFETCH(QList<Row>, regions);
    QFETCH(QList<KeptArea>, kept);

    const MapPageReading reading = readMapPage(fixture(file));
    QCOMPARE(reading.error, QString());
    QCOMPARE(reading.maps.size(), mapCount);
    const PageMap &read = reading.maps.at(map);
    QCOMPARE(read.name, name);
    QCOMPARE(read.pictureSource, pictureSource);
    QCOMPARE(read.regions, regions);
    QCOMPARE(read.kept, kept);
    // None of these fixtures is expected to drop a region past the table's hundred.
    QCOMPARE(read.droppedRegions, 0);
}

// An empty error column means the page is accepted with exactly one map.
void TestMapPage::refusals_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("error");

    // The file name ends in .html, yet its bytes decide: a PNG picture is refused as not a web
    // page.
    QTest::newRow("PNG picture named .html") << fixture("not-a-page.html") << NotAWebPage;
    // Map markup after a PDF header is still refused, so a map found in any text is not enough.
    QTest::newRow("PDF file holding the text of a map")
        << QByteArray("%PDF-1.4\n<map name=m><area coords=1,2,3,4></map>") << NotAWebPage;
    // The length 40 is given because the literal holds a NUL: 12 bytes of "<map name=m>", the NUL,
    // 21 bytes of the area and 6 of "</map>". Without it the array would stop at the NUL.
    QTest::newRow("NUL byte among map text")
        << QByteArray("<map name=m>\0<area coords=1,2,3,4></map>", 40) << NotAWebPage;
    // A page whose only map is empty, an empty file, an AREA outside any MAP and a map inside a
    // template all count as holding no image map.
    QTest::newRow("page with an empty map only") << fixture("no-map.html") << NoImageMap;
    QTest::newRow("empty file") << QByteArray() << NoImageMap;
    QTest::newRow("AREA outside any MAP")
        << QByteArray("<p><area coords=1,2,3,4 href=a.htm></p>") << NoImageMap;
    QTest::newRow("map inside a template")
        << QByteArray("<template><map name=m><area coords=1,2,3,4></map></template>") << NoImageMap;
    // A trailing 0x1A byte is not taken for binary data, and the map before it is read.
    QTest::newRow("DOS end-of-file mark is text")
        << QByteArray("<map name=m><area coords=1,2,3,4></map>\r\n\x1A") << QString();
    // With these labels declared, the row expects none of the map's text to survive decoding, so
    // the page holds no map.
    QTest::newRow("hz-gb-2312 declared: browsers read one U+FFFD")
        << QByteArray("<meta charset=hz-gb-2312><map name=m><area coords=1,2,3,4></map>")
        << NoImageMap;
    QTest::newRow("ISO-2022-KR declared: browsers read one U+FFFD")
        << QByteArray("<meta charset=\"ISO-2022-KR\"><map name=m><area coords=1,2,3,4></map>")
        << NoImageMap;
    // Every ASCII character of UTF-16 carries a zero byte, yet with its byte order mark the page
    // is expected to be accepted as text.
    QTest::newRow("UTF-16 with its byte order mark is text")
        << encoded(QStringConverter::Utf16LE, "<map name=m><area coords=1,2,3,4></map>")
        << QString();
}

void TestMapPage::refusals()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, error);

    const MapPageReading reading = readMapPage(page);
    QCOMPARE(reading.error, error);
    QCOMPARE(reading.ok(), error.isEmpty());
    // An accepted page in this table always holds exactly one map, and a refused one holds none.
    QCOMPARE(reading.maps.size(), error.isEmpty() ? 1 : 0);
}

// Each row wraps its bytes in the alt attribute of one area, so the decoded alt text shows which
// encoding the reader chose.
void TestMapPage::encodings_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("alt");

    const QByteArray map = "<map name=m><area coords=1,2,3,4 alt=\"";
    const QByteArray end = "\"></map>";
    // With no declaration and valid UTF-8, the page is read as UTF-8.
    QTest::newRow("UTF-8 without a declaration") << map + "caf\xC3\xA9" + end << "café";
    // Bytes that are not valid UTF-8 and come with no declaration are expected to be read as
    // windows-1252.
    QTest::newRow("windows-1252 without a declaration, being no UTF-8")
        << map + "caf\xE9 \x80" + end << "café €";
    // A UTF-8 byte order mark wins over a meta that names windows-1252.
    QTest::newRow("UTF-8 byte order mark over a declared windows-1252")
        << "\xEF\xBB\xBF<meta charset=windows-1252>" + map + "caf\xC3\xA9" + end << "café";
    QTest::newRow("UTF-16LE byte order mark")
        << encoded(QStringConverter::Utf16LE,
                   "<map name=m><area coords=1,2,3,4 alt=\"日本\"></map>")
        << "日本";
    QTest::newRow("UTF-16BE byte order mark")
        << encoded(QStringConverter::Utf16BE,
                   "<map name=m><area coords=1,2,3,4 alt=\"日本\"></map>")
        << "日本";
    // A declared windows-1252 is applied even to bytes that would be valid UTF-8, so each of the
    // two bytes becomes its own character.
    QTest::newRow("windows-1252 declared over bytes that are valid UTF-8")
        << "<meta charset=\"windows-1252\">" + map + "caf\xC3\xA9" + end << "cafÃ©";
    QTest::newRow("declared in http-equiv")
        << "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">" + map +
               "caf\xC3\xA9" + end
        << "cafÃ©";
    QTest::newRow("ISO-8859-1 declared is read as windows-1252")
        << "<meta charset=iso-8859-1>" + map + "\x93q\x94" + end << "“q”";
    QTest::newRow("ISO-8859-2 declared") << "<meta charset=iso-8859-2>" + map + "\xB1" + end << "ą";
    // A byte that breaks the declared UTF-8 becomes U+FFFD, not a guess at another encoding.
    QTest::newRow("UTF-8 declared over bytes that are not")
        << "<meta charset=utf-8>" + map + "caf\xE9" + end << "caf\uFFFD";
    // A page whose bytes were read far enough to find a meta cannot be UTF-16, so that label is
    // taken as UTF-8.
    QTest::newRow("UTF-16 declared in a meta is read as UTF-8")
        << "<meta charset=utf-16>" + map + "caf\xC3\xA9" + end << "café";
    // An unknown label is ignored. The page is decoded as guessed, and as no valid UTF-8 the last
    // byte is read as windows-1252.
    QTest::newRow("UTF-7 is no label browsers know: read as guessed")
        << "<meta charset=utf-7>" + map + "+ADw-b+AD4-\xE9" + end << "+ADw-b+AD4-é";
    QTest::newRow("latin1 is windows-1252") << "<meta charset=latin1>" + map + "\x80" + end << "€";
    // Labels are mapped to the encoding they stand for: ISO-8859-9 to windows-1254, ISO-8859-11 to
    // windows-874, sjis to Shift_JIS and so on, per the expected letters.
    QTest::newRow("ISO-8859-9 is windows-1254")
        << "<meta charset=ISO-8859-9>" + map + "\x80\xF0" + end << "€ğ";
    QTest::newRow("ISO-8859-11 is windows-874")
        << "<meta charset=iso-8859-11>" + map + "\x80\xA1" + end << "€ก";
    QTest::newRow("sjis is Shift_JIS") << "<meta charset=sjis>" + map + "\x82\xA0" + end << "あ";
    QTest::newRow("koi8-ru is KOI8-U") << "<meta charset=koi8-ru>" + map + "\xA4\xC1" + end << "єа";
    QTest::newRow("x-mac-ukrainian is x-mac-cyrillic")
        << "<meta charset=x-mac-ukrainian>" + map + "\x80" + end << "А";
    QTest::newRow("x-user-defined declared in a page is windows-1252")
        << "<meta charset=x-user-defined>" + map + "\x80\xE9" + end << "€é";
    QTest::newRow("unicode-1-1-utf-8 is UTF-8")
        << "<meta charset=unicode-1-1-utf-8>" + map + "caf\xE9" + end << "caf\uFFFD";
    // Qt has no decoder for this label, so the reader keeps its own guess and does not refuse the
    // page.
    QTest::newRow("ISO-8859-16, which Qt cannot decode, leaves the guess")
        << "<meta charset=iso-8859-16>" + map + "\xA1" + end << "¡";
    QTest::newRow("unknown charset leaves the guess")
        << "<meta charset=x-nonsense>" + map + "caf\xC3\xA9" + end << "café";
}

void TestMapPage::encodings()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, alt);

    const MapPageReading reading = readMapPage(page);
    QVERIFY2(reading.ok(), qPrintable(reading.error));
    // regions.value(0) gives an empty row when no region was read, so the comparison fails without
    // indexing an empty list.
    QCOMPARE(firstMap(reading).regions.value(0)[RegionTable::Alt], text(alt));
}

// Pasted code arrives as a QString already decoded, so these rows test markup handling apart from
// encodings.
void TestMapPage::readsCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pictureSource");
    QTest::addColumn<QList<Row>>("regions");
    QTest::addColumn<QList<KeptArea>>("kept");

    QTest::newRow("whole page")
        << "<!DOCTYPE html><html><body><img src=p.png usemap=#m>"
           "<map name=m><area coords=1,2,3,4 href=a.htm></map></body></html>"
        << "m"
        << "p.png" << QList<Row>{region(1, 2, 3, 4, "a.htm")} << QList<KeptArea>{};
    // A MAP alone has no IMG to name a picture, so the picture source is expected to be a null
    // string.
    QTest::newRow("MAP element alone")
        << "<map name=\"m\">\n<area shape=\"rect\" coords=\"1,2,3,4\" href=\"a.htm\">\n</map>"
        << "m" << QString() << QList<Row>{region(1, 2, 3, 4, "a.htm")} << QList<KeptArea>{};
    // AREA elements with no MAP around them are read as one map with a null name. The circle is a
    // region in its place among the rectangles, and upper-case names read as lower-case ones do.
    QTest::newRow("AREA elements alone")
        << "<area shape=\"rect\" coords=\"1,2,3,4\" href=\"a.htm\">\n"
           "<area shape=\"circle\" coords=\"5,5,5\" href=\"c.htm\">\n"
           "<AREA SHAPE=\"RECT\" COORDS=\"6,7,8,9\" HREF=\"b.htm\">\n"
        << QString() << QString()
        << QList<Row>{region(1, 2, 3, 4, "a.htm"), shapeRegion("circle", "5,5,5", "c.htm"),
                      region(6, 7, 8, 9, "b.htm")}
        << QList<KeptArea>{};

    // Control characters U+0001, U+007F, U+0085 and U+009F in an alt text are kept in the region
    // as they are.
    QTest::newRow("control characters kept, as browsers keep them")
        << "<map name=m><area coords=1,2,3,4 alt='a\x01"
           "b\x7F"
           "c\u0085d\u009F'></map>"
        << "m" << QString()
        << QList<Row>{region(1, 2, 3, 4, {}, {},
                             "a\x01"
                             "b\x7F"
                             "c\u0085d\u009F")}
        << QList<KeptArea>{};
    // Plane-16 private-use characters are expected to stay as written, while here the U+0001 in
    // the title comes back as U+FFFD, unlike in the row before.
    QTest::newRow("private-use characters of plane 16 beside a control")
        << "<map name=m><area coords=1,2,3,4 alt='\U00100005\U00100085' title='a\x01"
           "b'></map>"
        << "m" << QString()
        << QList<Row>{region(1, 2, 3, 4, {}, {}, "\U00100005\U00100085",
                             "a\uFFFD"
                             "b")}
        << QList<KeptArea>{};

    // The code window's own text, with its IMG inside the MAP.
    modGlobals globals;
    // Two rows are set from row 1, so the count must say 2 for composeImageMapHtml to write both.
    globals.RegionCount = 2;
    globals.Regions.setRow(1, region(10, 20, 110, 80, "a.php?x=1&y=2", "_top"));
    globals.Regions.setRow(2, region(300, 210, 150, 100, "b.htm", "main", "Say \"hi\"", "<Hall>"));
    // The code window's text must read back to the very rows it came from, including the quote and
    // "<" in the second region's texts.
    QTest::newRow("Get-HTML code")
        << composeImageMapHtml("mappa1", "plan.gif", globals) << "mappa1"
        << "plan.gif"
        << QList<Row>{region(10, 20, 110, 80, "a.php?x=1&y=2", "_top"),
                      region(300, 210, 150, 100, "b.htm", "main", "Say \"hi\"", "<Hall>")}
        << QList<KeptArea>{};
}

void TestMapPage::readsCode()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, pictureSource);
    QFETCH(QList<Row>, regions);
    QFETCH(QList<KeptArea>, kept);

    // Unlike readMapPage, readMapCode takes decoded text and skips encoding detection.
    const MapPageReading reading = readMapCode(code);
    QVERIFY2(reading.ok(), qPrintable(reading.error));
    QCOMPARE(reading.maps.size(), 1);
    QCOMPARE(reading.maps.at(0).name, name);
    QCOMPARE(reading.maps.at(0).pictureSource, pictureSource);
    QCOMPARE(reading.maps.at(0).regions, regions);
    QCOMPARE(reading.maps.at(0).kept, kept);
}

// Each row puts a coords value in one rect area and gives the four corner cells expected. An empty
// list means the area is kept instead.
void TestMapPage::coordinates_data()
{
    QTest::addColumn<QString>("coords");
    // Empty where the area cannot be a region and is kept as it stands.
    QTest::addColumn<QList<RegionCell>>("corners");

    // Y1 is an Int16 when it is a whole number that fits, while the other three corners are always
    // Singles.
    const QList<RegionCell> plain{single(10), int16(20), single(110), single(80)};
    QTest::newRow("commas") << "10,20,110,80" << plain;
    // Spaces, semicolons, commas, tabs and runs of them all separate numbers.
    QTest::newRow("spaces, semicolons and runs of them") << " 10 ;20,, 110\t80 " << plain;
    // Characters before a number are skipped and those after it end it, so "x10px" reads as 10 and
    // "#80" as 80.
    QTest::newRow("units after numbers, junk before them") << "x10px,y20px,+110,#80" << plain;
    // The corners are kept in the order written, not sorted; the table keeps the order in which
    // they were clicked.
    QTest::newRow("clicked lower-right first")
        << "110,80,10,20" << QList<RegionCell>{single(110), int16(80), single(10), single(20)};
    // A Y1 that is not a whole number, 2.5 here, is held as a Single.
    QTest::newRow("fractions and exponents")
        << "10.5,2.5,1e2,.5"
        << QList<RegionCell>{single(10.5f), single(2.5f), single(100), single(0.5f)};
    QTest::newRow("negative numbers, signed exponents")
        << "-5,-6,1E+1,2e-1" << QList<RegionCell>{single(-5), int16(-6), single(10), single(0.2f)};
    // A rectangle takes its first four numbers and ignores the rest.
    QTest::newRow("first four of more")
        << "1,2,3,4,5,6" << QList<RegionCell>{single(1), int16(2), single(3), single(4)};
    // A word or a lone "-" reads as 0, which as Y1 is the Int16 0.
    QTest::newRow("unreadable numbers count as zero")
        << "a,-,3,4" << QList<RegionCell>{single(0), int16(0), single(3), single(4)};
    // Both "-0" and "-0.0" come back as plain zero; the loop in coordinates checks the text is
    // "0".
    QTest::newRow("negative zero is zero")
        << "-0,-0.0,1,1" << QList<RegionCell>{single(0), int16(0), single(1), single(1)};
    // 40000 is beyond the Int16 range of -32768 to 32767, so Y1 is held as a Single.
    QTest::newRow("Y1 past 16 bits")
        << "1,40000,2,3" << QList<RegionCell>{single(1), single(40000), single(2), single(3)};
    // 1e400 overflows even a double and counts as 0, like a word.
    QTest::newRow("numbers past a double count as zero")
        << "1e400,1,2,3" << QList<RegionCell>{single(0), int16(1), single(2), single(3)};
    // 1e39 fits a double but not a float, whose largest finite value is about 3.4e38, so the area
    // cannot be a region and is kept.
    QTest::newRow("number past a float") << "1e39,1,2,3" << QList<RegionCell>{};
    QTest::newRow("three numbers") << "1,2,3" << QList<RegionCell>{};
    QTest::newRow("empty") << "" << QList<RegionCell>{};
    QTest::newRow("missing") << QString() << QList<RegionCell>{};
}

void TestMapPage::coordinates()
{
    QFETCH(QString, coords);
    QFETCH(QList<RegionCell>, corners);

    // A null coords leaves the attribute out altogether, which differs from an empty one.
    const QString attribute = coords.isNull() ? QString() : "coords=\"" + coords + "\" ";
    const QString area = "<area shape=\"rect\" " + attribute + "href=\"a.htm\">";
    const PageMap map = firstMap(readMapCode("<map name=m>" + area + "</map>"));
    // The area string is already lower-case with double-quoted values, the form a kept area is
    // stored in, so it is the expected markup as it stands.
    if (corners.isEmpty()) {
        QCOMPARE(map.regions, QList<Row>{});
        QCOMPARE(map.kept, (QList<KeptArea>{{0, area, "rect"}}));
        return;
    }
    // The loop reads corners.at(column - 1), so it relies on X1 to Y2 being columns 1 to 4.
    QCOMPARE(map.regions, QList<Row>{rowOf(corners, "a.htm")});
    // Equal floats can still differ in sign: zero has to come back as "0", not "-0".
    for (int column = RegionTable::X1; column <= RegionTable::Y2; ++column)
        QCOMPARE(map.regions.at(0)[column].toText(), corners.at(column - 1).toText());
}

// data-corners records the order in which the corners were clicked. It counts only where it names
// the same rectangle as coords; otherwise coords stands.
void TestMapPage::clickedCorners_data()
{
    QTest::addColumn<QString>("coords");
    QTest::addColumn<QString>("dataCorners");
    QTest::addColumn<Row>("region");

    QTest::newRow("clicked lower-right first")
        << "10,20,110,80"
        << "110,80,10,20" << region(110, 80, 10, 20, "a.htm");
    QTest::newRow("clicked lower-left first") << "10,20,110,80"
                                              << "10,80,110,20" << region(10, 80, 110, 20, "a.htm");
    // 110,80,10,0 covers y 0 to 80 while coords covers 20 to 80, so data-corners is ignored and
    // the corners come from coords.
    QTest::newRow("spanning another rectangle, as after an edit by hand")
        << "10,20,110,80"
        << "110,80,10,0" << region(10, 20, 110, 80, "a.htm");
    // Two numbers cannot name a rectangle, so data-corners is ignored.
    QTest::newRow("too few numbers") << "10,20,110,80"
                                     << "110,80" << region(10, 20, 110, 80, "a.htm");
}

void TestMapPage::clickedCorners()
{
    QFETCH(QString, coords);
    QFETCH(QString, dataCorners);
    QFETCH(Row, region);

    // Single quotes around both attributes let the numbers hold commas without further quoting.
    const MapPageReading reading =
        readMapCode("<map name=m><area coords='" + coords + "' data-corners='" + dataCorners +
                    "' href=a.htm></map>");
    QCOMPARE(firstMap(reading).regions, QList<Row>{region});
}

// Each row gives one shape attribute over the same four numbers, 1,2,3,4.
void TestMapPage::shapes_data()
{
    QTest::addColumn<QString>("shape");
    // What the area "1,2,3,4" is read as: a region, or nothing where it is kept.
    QTest::addColumn<QList<Row>>("regions");
    // The shape the area is kept as, or empty where it is read as a region.
    QTest::addColumn<QString>("kept");

    const QList<Row> rectangle{region(1, 2, 3, 4, "a.htm")};
    // A browser's circle takes the first three numbers.
    const QList<Row> circle{shapeRegion("circle", "1,2,3", "a.htm")};
    QTest::newRow("missing") << QString() << rectangle << QString();
    QTest::newRow("rect") << "rect" << rectangle << QString();
    QTest::newRow("RECT") << "RECT" << rectangle << QString();
    QTest::newRow("Rectangle") << "Rectangle" << rectangle << QString();
    // A shape the reader does not know is read as a rectangle, not kept.
    QTest::newRow("unknown shape is a rectangle") << "oval" << rectangle << QString();
    // The keyword is matched without trimming, so a leading space makes it unknown, and so a
    // rectangle.
    QTest::newRow("circle after a space is unknown, so a rectangle")
        << " circle" << rectangle << QString();
    QTest::newRow("circle") << "circle" << circle << QString();
    // CIRC is read as a circle, the same as "circle".
    QTest::newRow("CIRC") << "CIRC" << circle << QString();
    // Two vertices make no polygon.
    QTest::newRow("poly of four numbers") << "poly" << QList<Row>{} << "poly";
    QTest::newRow("Polygon of four numbers") << "Polygon" << QList<Row>{} << "poly";
    // The default area covers the whole picture and has no corners, so it is kept, never a region.
    QTest::newRow("DEFAULT") << "DEFAULT" << QList<Row>{} << "default";
}

void TestMapPage::shapes()
{
    QFETCH(QString, shape);
    QFETCH(QList<Row>, regions);
    QFETCH(QString, kept);

    const QString attribute = shape.isNull() ? QString() : "shape=\"" + shape + "\" ";
    const QString area = "<area " + attribute + "coords=\"1,2,3,4\" href=\"a.htm\">";
    const PageMap map = firstMap(readMapCode("<map name=m>" + area + "</map>"));
    QCOMPARE(map.regions, regions);
    if (kept.isEmpty())
        QCOMPARE(map.kept, QList<KeptArea>{});
    else
        QCOMPARE(map.kept, (QList<KeptArea>{{0, area, kept}}));
}

// Each row gives code around a map named m, and the picture source the reader should find for it;
// null where no IMG points at the map.
void TestMapPage::pictureOfTheMap_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("pictureSource");

    const QString map = "<map name=m><area coords=1,2,3,4></map>";
    // The IMG may come after the map it uses.
    QTest::newRow("IMG after the map") << map + "<img src=a.png usemap=#m>"
                                       << "a.png";
    // When two IMGs use the map, the first one's source is taken.
    QTest::newRow("first of two IMGs")
        << "<img src=a.png usemap=#m><img src=b.png usemap=#m>" + map << "a.png";
    // An exact name match is preferred even over an earlier IMG whose name differs only in case.
    QTest::newRow("exact name before a name in another case")
        << "<img src=a.png usemap=#M><img src=b.png usemap=#m>" + map << "b.png";
    // With no exact match, a name that differs only in case is still accepted.
    QTest::newRow("name in another case when none is exact")
        << "<img src=a.png usemap=#M>" + map << "a.png";
    // usemap must start with "#"; without it no IMG matches and the source stays null.
    QTest::newRow("usemap without #") << "<img src=a.png usemap=m>" + map << QString();
    QTest::newRow("IMG for another map") << "<img src=a.png usemap=#n>" + map << QString();
    // A map with only an id is found by that id.
    QTest::newRow("map named by its id")
        << "<img src=a.png usemap=#m><map id=m><area coords=1,2,3,4></map>"
        << "a.png";
    // The map named "#m" is the map of usemap "#m", not of "##m", so the second IMG's source is
    // expected.
    QTest::newRow("map name with a leading #, as Chromium matches it")
        << "<img src=a.png usemap=##m><img src=b.png usemap=#m><map name=#m><area "
           "coords=1,2,3,4></map>"
        << "b.png";
    QTest::newRow("map id with a leading #")
        << "<img src=a.png usemap=#m><map id=#m><area coords=1,2,3,4></map>"
        << "a.png";
    // References in src are decoded, but percent-encoding is kept as written; the source stays a
    // URL.
    QTest::newRow("references decoded, percent-encoding kept")
        << "<img src='my%20plan&amp;1.png' usemap=#m>" + map << "my%20plan&1.png";
}

void TestMapPage::pictureOfTheMap()
{
    QFETCH(QString, code);
    QFETCH(QString, pictureSource);

    // firstMap gives an empty map if reading failed, and its null source then fails the
    // comparison.
    QCOMPARE(firstMap(readMapCode(code)).pictureSource, pictureSource);
}

void TestMapPage::regionsPastTheHundredthAreKeptAsTheyStand()
{
    // Rectangle n is written at x from n-1 to n+9, for example area 1 as 0,0,10,10 and area 100 as
    // 99,0,109,10. A circle follows area 102.
    QString code = "<map name=big>\n";
    for (int area = 1; area <= 105; ++area) {
        code += QStringLiteral("<area shape=rect coords=%1,0,%2,10 href=r%3.htm>\n")
                    .arg(area - 1)
                    .arg(area + 9)
                    .arg(area);
        if (area == 102)
            code += "<area shape=circle coords=5,5,5 href=c.htm>\n";
    }
    code += "</map>\n";

    const MapPageReading reading = readMapCode(code);
    QCOMPARE(reading.maps.size(), 1);
    const PageMap &map = reading.maps.at(0);
    // The table holds a hundred regions. Areas 101 to 105 and the circle, six in all, do not fit.
    QCOMPARE(map.regions.size(), 100);
    QCOMPARE(map.regions.first(), region(0, 0, 10, 10, "r1.htm"));
    QCOMPARE(map.regions.last(), region(99, 0, 109, 10, "r100.htm"));
    // The circle past the hundredth is dropped from the table as the rectangles are.
    QCOMPARE(map.droppedRegions, 6);
    // Kept in their order, the circle between them, so that saving loses none.
    QCOMPARE(map.kept,
             (QList<KeptArea>{
                 {100, R"(<area shape="rect" coords="100,0,110,10" href="r101.htm">)", "rect"},
                 {100, R"(<area shape="rect" coords="101,0,111,10" href="r102.htm">)", "rect"},
                 {100, R"(<area shape="circle" coords="5,5,5" href="c.htm">)", "circle"},
                 {100, R"(<area shape="rect" coords="102,0,112,10" href="r103.htm">)", "rect"},
                 {100, R"(<area shape="rect" coords="103,0,113,10" href="r104.htm">)", "rect"},
                 {100, R"(<area shape="rect" coords="104,0,114,10" href="r105.htm">)", "rect"}}));
}

// The table holds a hundred regions of any shape; what comes after is kept whatever its shape.
void TestMapPage::shapesCountTowardsTheHundred()
{
    // The first 98 areas are zero-width rectangles, area n at n,0,n,10, so area 98 is region
    // 98,0,98,10.
    QString code = "<map name=big>\n";
    for (int area = 1; area <= 98; ++area)
        code += QStringLiteral("<area coords=%1,0,%1,10 href=r%1.htm>\n").arg(area);
    // The circle and the first polygon fill places 99 and 100. The rectangle and polygon after
    // them are the two that do not fit.
    code += "<area shape=circle coords=5,5,5 href=c.htm>\n"
            "<area shape=poly coords=0,0,9,0,9,9 href=p.htm>\n"
            "<area coords=1,2,3,4 href=last.htm>\n"
            "<area shape=poly coords=1,1,8,1,1,8 href=late.htm>\n"
            "</map>\n";

    // The same code is read both as pasted text and as page bytes, and both readings must agree on
    // the hundred, the drops and the kept areas.
    for (const MapPageReading &reading : {readMapCode(code), readMapPage(code.toUtf8())}) {
        QVERIFY2(reading.ok(), qPrintable(reading.error));
        const PageMap &map = reading.maps.at(0);
        QCOMPARE(map.regions.size(), 100);
        QCOMPARE(map.regions.at(97), region(98, 0, 98, 10, "r98.htm"));
        QCOMPARE(map.regions.at(98), shapeRegion("circle", "5,5,5", "c.htm"));
        QCOMPARE(map.regions.at(99), shapeRegion("poly", "0,0,9,0,9,9", "p.htm"));
        QCOMPARE(map.droppedRegions, 2);
        QCOMPARE(map.kept, (QList<KeptArea>{
                               {100, R"(<area coords="1,2,3,4" href="last.htm">)", "rect"},
                               {100, R"(<area shape="poly" coords="1,1,8,1,1,8" href="late.htm">)",
                                "poly"}}));
    }
}

// Each row gives a shape and coords for one area, and the Coords cell the region should hold.
void TestMapPage::shapeNumbersAsWritten_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("coords");
    // The Coords cell of the region, or null where the area is kept.
    QTest::addColumn<QString>("cell");

    QTest::newRow("whole numbers") << "circle"
                                   << "10,20,5"
                                   << "10,20,5";
    QTest::newRow("a trailing zero stays") << "circle"
                                           << "10.50,20,5"
                                           << "10.50,20,5";
    QTest::newRow("exponents and a bare fraction as written") << "circle"
                                                              << "1E1,.5,2.50e+0"
                                                              << "1E1,.5,2.50e+0";
    // Any run of separators between numbers is written as one comma, and spaces at the ends are
    // removed.
    QTest::newRow("spaces and semicolons between numbers become commas") << "poly"
                                                                         << " 0 , 0 ;10\t0,  5,10 "
                                                                         << "0,0,10,0,5,10";
    // What a browser skips or stops at goes: a "+", a point without digits, a unit after.
    QTest::newRow("the numbers a browser reads of +5, 5. and 5px") << "circle"
                                                                   << "+5,5.,5px"
                                                                   << "5,5,5";
    // "5.e1" becomes "5e1", dropping the point that has no digits after it while keeping the
    // exponent.
    QTest::newRow("a point without digits before an exponent") << "circle"
                                                               << "5.e1,0,3"
                                                               << "5e1,0,3";
    // A word and 1e999, which overflows a double, are both written as 0.
    QTest::newRow("a word and a number beyond a double count as zero") << "circle"
                                                                       << "x,1e999,3"
                                                                       << "0,0,3";
    // References are decoded before splitting, so "&#44;" is a comma between two numbers.
    QTest::newRow("a reference decoded") << "circle"
                                         << "5&#44;6,3"
                                         << "5,6,3";
    // A circle keeps its first three numbers and drops the rest.
    QTest::newRow("numbers after a circle's third left out") << "circle"
                                                             << "10,20,5,99"
                                                             << "10,20,5";
    // A polygon needs pairs, so a seventh number with no partner is dropped.
    QTest::newRow("a polygon's lone last number left out") << "poly"
                                                           << "0,0,10.0,0,5,10,7"
                                                           << "0,0,10.0,0,5,10";
    // A circle whose radius is zero or negative draws nothing, so it is kept and not made a
    // region.
    QTest::newRow("a circle of radius 0 is kept") << "circle"
                                                  << "5,5,0" << QString();
    QTest::newRow("a circle of negative radius is kept") << "circle"
                                                         << "5,5,-1" << QString();
    QTest::newRow("a circle of two numbers is kept") << "circle"
                                                     << "5,5" << QString();
    // Five numbers make only two full vertices, too few for a polygon, so the area is kept.
    QTest::newRow("a polygon of five numbers is kept") << "poly"
                                                       << "0,0,10,0,5" << QString();
    QTest::newRow("a polygon without coords is kept") << "poly" << QString() << QString();
}

// Opened and pasted alike, a circle or polygon a browser draws is a region whose numbers stand
// as the page wrote them; one it does not draw is kept as it stands.
void TestMapPage::shapeNumbersAsWritten()
{
    QFETCH(QString, shape);
    QFETCH(QString, coords);
    QFETCH(QString, cell);

    // The area carries alt="A" so the region row is expected with that alt text.
    const QString area = "<area shape=\"" + shape + "\"" +
                         (coords.isNull() ? QString() : " coords=\"" + coords + "\"") +
                         " href=\"a.htm\" alt=\"A\">";
    const QString code = "<map name=m>" + area + "</map>";
    // Pasted code and page bytes must give the same result for each row.
    for (const MapPageReading &reading : {readMapCode(code), readMapPage(code.toUtf8())}) {
        QVERIFY2(reading.ok(), qPrintable(reading.error));
        const PageMap &map = reading.maps.at(0);
        if (cell.isNull()) {
            QCOMPARE(map.regions, QList<Row>{});
            QCOMPARE(map.kept.size(), 1);
            QCOMPARE(map.kept.at(0).shape, shape);
        } else {
            QCOMPARE(map.regions, QList<Row>{shapeRegion(shape, cell, "a.htm", {}, "A")});
            QCOMPARE(map.kept, QList<KeptArea>{});
        }
    }
}

// Each row gives an area's bytes and the markup it is kept as: lower-case names and double-quoted
// values, one line.
void TestMapPage::keptAreasAsRead_data()
{
    QTest::addColumn<QByteArray>("area");
    QTest::addColumn<QString>("kept");

    // The circle of radius 0 makes each area a kept one, so its control characters pass through
    // into the kept markup.
    QTest::newRow("U+0001 in an alt text")
        << QByteArray("<area shape=circle coords=5,5,0 href=c.htm alt=\"a\x01"
                      "b\">")
        << "<area shape=\"circle\" coords=\"5,5,0\" href=\"c.htm\" alt=\"a\x01"
           "b\">";
    QTest::newRow("U+007F in a title")
        << QByteArray("<AREA SHAPE=poly COORDS='1,1,2,2' TITLE='x\x7Fy'>")
        << "<area shape=\"poly\" coords=\"1,1,2,2\" title=\"x\x7Fy\">";
    // The UTF-8 bytes of U+0085 are kept as that character.
    QTest::newRow("U+0085 in an alt text")
        << QByteArray("<area shape=circle coords=5,5,0 alt=\"a\xC2\x85"
                      "b\">")
        << "<area shape=\"circle\" coords=\"5,5,0\" alt=\"a\u0085b\">";
    // Far enough into the page for the NUL to pass as text, written near the top when saved.
    QTest::newRow("NUL 9 KB into the page")
        << "<!--" + QByteArray(9000, 'x') + "-->" +
               QByteArray("<area shape=circle coords=5,5,0 alt=\"a\0b\">", 42)
        << "<area shape=\"circle\" coords=\"5,5,0\" alt=\"a\uFFFDb\">";
    // Attributes starting with "on" are dropped whatever their case, so OnClick goes too.
    QTest::newRow("event handlers left out")
        << QByteArray("<area shape=circle onmouseover=\"alert(1)\" coords=5,5,0 href=c.htm "
                      "OnClick=steal() alt=C>")
        << "<area shape=\"circle\" coords=\"5,5,0\" href=\"c.htm\" alt=\"C\">";
    // Values are decoded on reading and escaped again on writing. "&" becomes "&amp;", quotes
    // "&quot;", "<" and ">" their references, © is written as the character, and a carriage return
    // as "&#13;".
    QTest::newRow("references decoded, values escaped again")
        << QByteArray("<area shape=circle coords=5,5,0 href='a.php?x=1&amp;y=2' "
                      "alt='say \"hi\" &lt;b> &copy; &#13;'>")
        << "<area shape=\"circle\" coords=\"5,5,0\" href=\"a.php?x=1&amp;y=2\" "
           "alt=\"say &quot;hi&quot; &lt;b&gt; \u00A9 &#13;\">";
    // A tag spread over lines with a closing "/>" is written on one line, without the slash.
    QTest::newRow("a tag over several lines, self-closed")
        << QByteArray("<area\r\n shape=default\r\n href=x.htm />")
        << "<area shape=\"default\" href=\"x.htm\">";
}

// A kept area comes back from a page, from pasted code and from the page saved with it as the
// parser read it, and the saved page opens again.
void TestMapPage::keptAreasAsRead()
{
    QFETCH(QByteArray, area);
    QFETCH(QString, kept);

    const QByteArray page = "<map name=m>" + area + "</map>";
    const MapPageReading reading = readMapPage(page);
    QVERIFY2(reading.ok(), qPrintable(reading.error));
    QCOMPARE(firstMap(reading).kept.value(0).markup, kept);
    QCOMPARE(firstMap(readMapCode(QString::fromUtf8(page))).kept.value(0).markup, kept);

    // One rectangle goes into the table so the kept areas have a region to sit around when the
    // page is composed.
    RegionTable table;
    table.setRow(1, region(1, 2, 3, 4, "a.htm"));
    const QList<KeptArea> keptAreas = firstMap(reading).kept;
    // MapPageContents is filled in order: map name, picture path, page path, picture size, table,
    // region count and kept areas. An empty QSize writes no width or height.
    const QByteArray saved =
        composeMapPage({"m", "/site/plan.png", "/site/page.html", QSize(), &table, 1, keptAreas});
    const MapPageReading again = readMapPage(saved);
    QVERIFY2(again.ok(), qPrintable(again.error));
    // Saving writes the kept markup so that reading the saved page gives the same kept areas.
    QCOMPARE(firstMap(again).kept, keptAreas);
}

// A NUL that reached a region's texts (from a recovery copy, say) must not make the saved page
// look like binary data to the reader.
void TestMapPage::nulInARegionsTextsReadsBack()
{
    // The NUL goes into the map name as well as the alt and title texts.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    RegionTable table;
    table.setRow(1, region(1, 2, 3, 4, "a.htm"));
    table(1, RegionTable::Alt) = RegionCell::fromText(withNul);
    table(1, RegionTable::Title) = RegionCell::fromText(withNul);
    const QByteArray saved =
        composeMapPage({withNul, "/site/plan.png", "/site/page.html", QSize(), &table, 1, {}});
    // The saved bytes must hold no NUL at all, since a NUL among a page's bytes gets it refused as
    // not a web page.
    QVERIFY(!saved.contains('\0'));
    const MapPageReading again = readMapPage(saved);
    QVERIFY2(again.ok(), qPrintable(again.error));
    const RegionTable::Row row = firstMap(again).regions.value(0);
    // A NUL written into a page is read back as U+FFFD, so that is what the round trip expects.
    QCOMPARE(row[RegionTable::Alt].toText(), QString("a\uFFFDb"));
    QCOMPARE(row[RegionTable::Title].toText(), QString("a\uFFFDb"));
}

void TestMapPage::keptAreaMarkup_data()
{
    QTest::addColumn<QString>("code");
    // A null markup means the code is not exactly one AREA tag.
    QTest::addColumn<QString>("markup"); // null: no single AREA

    QTest::newRow("bare AREA") << "<area>"
                               << "<area>";
    QTest::newRow("whitespace around, names in upper case") << " \n<AREA HREF=a.htm Alt=''>\t"
                                                            << "<area href=\"a.htm\" alt=\"\">";
    // Markup already in kept form must come back unchanged.
    QTest::newRow("its own form again")
        << "<area shape=\"circle\" coords=\"5,5,5\" href=\"a.php?x=1&amp;y=2\" alt=\"&quot;\">"
        << "<area shape=\"circle\" coords=\"5,5,5\" href=\"a.php?x=1&amp;y=2\" alt=\"&quot;\">";
    // Anything but a single AREA, with at most whitespace around it, gives no markup: scripts,
    // text, comments, two AREAs, a cut-off tag, an end tag or another element.
    QTest::newRow("a script") << "<script>alert(1)</script>" << QString();
    QTest::newRow("a script after the AREA") << "<area><script>alert(1)</script>" << QString();
    QTest::newRow("two AREAs") << "<area href=a.htm><area href=b.htm>" << QString();
    QTest::newRow("text after it") << "<area> and more" << QString();
    QTest::newRow("a comment before it") << "<!-- x --><area>" << QString();
    QTest::newRow("cut off") << "<area href=a.htm" << QString();
    QTest::newRow("an end tag") << "</area>" << QString();
    QTest::newRow("another element") << "<img src=a.png>" << QString();
    QTest::newRow("nothing") << "" << QString();
}

void TestMapPage::keptAreaMarkup()
{
    QFETCH(QString, code);
    QFETCH(QString, markup);

    // keptAreaMarkup returns an empty optional where no single AREA is found; value_or turns that
    // into the null string the table writes.
    QCOMPARE(::keptAreaMarkup(code).value_or(QString()), markup);
    if (!markup.isNull())
        QCOMPARE(::keptAreaMarkup(markup), std::optional<QString>(markup));
}

// Chromium drops one "#" from the front of a map's name, so <map name="#imagemap"> is the map
// of usemap="#imagemap"; saved, it is named so that every browser finds it.
void TestMapPage::mapNamedWithAHash()
{
    // The map is named "#imagemap" and the IMG uses "#imagemap".
    const MapPageReading reading = readMapPage("<img src=plan.png usemap=\"#imagemap\">"
                                               "<map name=\"#imagemap\"><area coords=1,2,3,4 "
                                               "href=a.htm></map>");
    QVERIFY2(reading.ok(), qPrintable(reading.error));
    // The name is read without its leading "#", and the IMG is still matched to it.
    QCOMPARE(firstMap(reading).name, "imagemap");
    QCOMPARE(firstMap(reading).pictureSource, "plan.png");

    RegionTable table;
    table.setRow(1, firstMap(reading).regions.value(0));
    const QString saved = QString::fromUtf8(composeMapPage(
        {firstMap(reading).name, "/site/plan.png", "/site/page.html", QSize(), &table, 1, {}}));
    // Saved, the name has no "#", and usemap adds the one "#" every reader expects.
    QVERIFY2(saved.contains("usemap=\"#imagemap\""), qPrintable(saved));
    QVERIFY2(saved.contains("<map name=\"imagemap\">"), qPrintable(saved));
}

// Each row gives markup and the deepest nesting the estimate should find.
void TestMapPage::nestingEstimate_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<int>("depth");

    QTest::newRow("elements closed in order")
        << QByteArray("<div><div><span></span></div></div>") << 3;
    // Names match whatever their case: DIV and Div make two levels, </dIV> closes the second, and
    // the last div makes two again.
    QTest::newRow("names in any case") << QByteArray("<DIV><Div></dIV><div>") << 2;
    // </div> closes the b and span left open in it, so the second div and its i reach only 2; the
    // first div, span and b give the 3.
    QTest::newRow("an end tag closes what was left open in it")
        << QByteArray("<div><span><b></div><div><i></div>") << 3;
    // End tags with nothing open are ignored, so only the last div counts.
    QTest::newRow("an end tag of nothing open") << QByteArray("</div></span><div>") << 1;
    // Paragraphs, items and cells closed by the next one never add up; the whole row is one level
    // deep.
    QTest::newRow("paragraphs, items and cells never closed")
        << QByteArray("<p>a<p>b<ul><li>c<li>d</ul><table><tr><td>e<td>f</table>") << 1;
    // Void elements such as br, img, hr and area open no level.
    QTest::newRow("void elements") << QByteArray("<div><br><img src=a.png><hr><area></div>") << 1;
    // Tags in a comment do not count. "<!-->" is a whole empty comment, so the div after it opens
    // a second level.
    QTest::newRow("tags in a comment") << QByteArray("<!-- <div><div> --><div><!--><div>") << 2;
    // Text in script and textarea is skipped up to its end tag, matched whatever its case, so only
    // the i counts.
    QTest::newRow("tags in a script and a textarea")
        << QByteArray("<script>'<div><div>'</SCRIPT><textarea><b></textarea><i>") << 1;
    // A ">" inside a quoted value does not end the tag.
    QTest::newRow("'>' in a quoted attribute")
        << QByteArray("<div title=\"a>b\" data-x='<div>'><div>") << 2;
    QTest::newRow("doctype and processing instruction")
        << QByteArray("<!DOCTYPE html><?xml version=1.0?><div>") << 1;
    // Inside SVG "/>" closes the element, so only svg itself counts.
    QTest::newRow("'/>' closes in SVG") << QByteArray("<svg><g/><g /><path d='x'/></svg>") << 1;
    // Outside SVG "/>" does not close a div, so three divs nest.
    QTest::newRow("'/>' does not close a div") << QByteArray("<div/><div/><div/>") << 3;
    // Inside SVG option is an ordinary element, so each one nests inside the one before.
    QTest::newRow("options nest in SVG") << QByteArray("<svg><option><option></svg>") << 3;
    // With a limit of 100, counting stops at 101, one past the limit, however deep the page goes.
    QTest::newRow("counting stops past the limit") << QByteArray("<i>").repeated(500) << 101;
}

void TestMapPage::nestingEstimate()
{
    QFETCH(QByteArray, html);
    QFETCH(int, depth);

    // The estimate takes raw bytes as a string_view and a limit. Its result is compared exactly,
    // including the 101 of the limit row.
    QCOMPARE(estimatedNesting(std::string_view(html.constData(), std::size_t(html.size())), 100),
             depth);
}

// Each row gives a page, whether it is read as pasted code, and the error expected; an empty error
// means it reads.
void TestMapPage::deepNesting_data()
{
    QTest::addColumn<QByteArray>("page");
    // Read as pasted code rather than as a page.
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("error");

    // 11 bytes a level: 2.2 MB at 200,000 levels, which took the parser minutes.
    const QByteArray div = "<div>";
    const QByteArray endDiv = "</div>";
    // The same 200,000 levels must be refused whether read as a page or as pasted code.
    QTest::newRow("page nested 200,000 deep") << nestedMap(200000, div, endDiv) << false << TooDeep;
    QTest::newRow("code nested 200,000 deep") << nestedMap(200000, div, endDiv) << true << TooDeep;
    QTest::newRow("page nested 200,000 deep, never closed")
        << nestedMap(200000, div) << false << TooDeep;
    // Elements never closed still nest: 200,000 rt elements are refused like the divs.
    QTest::newRow("200,000 ruby texts nest") << nestedMap(200000, "<rt>") << false << TooDeep;
    // 5,000 levels are below the refusal and read normally.
    QTest::newRow("page nested 5,000 deep") << nestedMap(5000, div, endDiv) << false << QString();
    // Paragraphs close one another, so 200,000 of them stay shallow and are read.
    QTest::newRow("200,000 paragraphs never closed")
        << nestedMap(200000, "<p>x") << false << QString();
    // 200,000 tags inside a comment are not elements, so only the one div around the map counts.
    QTest::newRow("200,000 tags in a comment")
        << "<!--" + div.repeated(200000) + "-->" + nestedMap(1, div) << false << QString();
}

void TestMapPage::deepNesting()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, pasted);
    QFETCH(QString, error);

    // Refused before the parser sees it: a slow refusal is caught by the test's time limit.
    const MapPageReading reading =
        pasted ? readMapCode(QString::fromLatin1(page)) : readMapPage(page);
    QCOMPARE(reading.error, error);
    // A refusal for depth is an error, not a cancellation; cancelled stays false.
    QVERIFY(!reading.cancelled);
    if (error.isEmpty()) {
        QCOMPARE(reading.maps.size(), 1);
        QCOMPARE(firstMap(reading).regions, QList<Row>{region(1, 2, 3, 4, "d.htm")});
    } else {
        QVERIFY(reading.maps.isEmpty());
    }
}

// Reads a deep page on another thread, cancels it part way and checks it ends as cancelled with no
// error and no maps.
void TestMapPage::cancelStopsAParseUnderWay()
{
    // Deep enough to keep the parser busy for many seconds, and not so deep as to be refused.
    const QByteArray page = nestedMap(60000, "<div>", "</div>");
    MapReadControl control;
    MapPageReading reading;
    std::unique_ptr<QThread> reader(
        QThread::create([&] { reading = readMapPage(page, &control); }));
    // The guard is declared after reader, so it runs first on leaving. It cancels and waits for
    // the thread even when a QVERIFY returns early, so the QThread is never destroyed while it
    // still runs.
    const auto stop = qScopeGuard([&] {
        control.cancel();
        reader->wait();
    });
    reader->start();
    // Under way: the parser has asked for memory for its first few thousand tokens.
    QTRY_VERIFY_WITH_TIMEOUT(control.steps() > 5000, 10000);
    // The thread must still be running here; otherwise the cancel would test nothing.
    QVERIFY(!reader->isFinished());
    control.cancel();
    // It stops at its next token, and frees what it had built (the sanitizer builds check that).
    QTRY_VERIFY_WITH_TIMEOUT(reader->isFinished(), 2000);
    QVERIFY(reading.cancelled);
    QVERIFY(!reading.ok());
    // A cancelled read is not ok, yet it carries no error text.
    QVERIFY(reading.error.isEmpty());
    QVERIFY(reading.maps.isEmpty());
}

// The page is at /srv/site/maps/page.html. A null path means the source names no local file.
void TestMapPage::picturePath_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("path");

    QTest::newRow("beside the page") << "plan.png"
                                     << "/srv/site/maps/plan.png";
    // "../" climbs out of maps, and %20 is decoded to a space in the path.
    QTest::newRow("percent-encoded, in another folder") << "../pictures/my%20plan.png"
                                                        << "/srv/site/pictures/my plan.png";
    QTest::newRow("space written as it is") << "my plan.png"
                                            << "/srv/site/maps/my plan.png";
    // A "%" without two hex digits after it stays as written.
    QTest::newRow("percent sign without hex digits") << "100%.png"
                                                     << "/srv/site/maps/100%.png";
    // A backslash is taken as a folder separator.
    QTest::newRow("backslash separates folders") << "sub\\plan.png"
                                                 << "/srv/site/maps/sub/plan.png";
    // The query and fragment are cut off; they are no part of a file's path.
    QTest::newRow("query and fragment left out") << "plan.png?v=2#top"
                                                 << "/srv/site/maps/plan.png";
    // Spaces at the ends are trimmed, and the line break inside the name is removed.
    QTest::newRow("surrounding spaces and line breaks") << "  pl\nan.png\t"
                                                        << "/srv/site/maps/plan.png";
    QTest::newRow("absolute path") << "/pictures/plan.png"
                                   << "/pictures/plan.png";
    // A file URL gives its path whatever the page's folder, with %23 decoded to "#".
    QTest::newRow("file URL") << "file:///tmp/plan%23.png"
                              << "/tmp/plan#.png";
    // "./" before "c:" keeps it from being read as a URL scheme.
    QTest::newRow("colon after ./") << "./c:plan.png"
                                    << "/srv/site/maps/c:plan.png";
    // Without "./", "c:" is a scheme, so the source names no local file.
    QTest::newRow("scheme c") << "c:plan.png" << QString();
    QTest::newRow("http") << "http://example.org/plan.png" << QString();
    QTest::newRow("https") << "https://example.org/plan.png" << QString();
    // http, https and data sources are not files, so no path comes back.
    QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestMapPage::picturePath()
{
    QFETCH(QString, source);
    QFETCH(QString, path);

    QCOMPARE(picturePathFor("/srv/site/maps/page.html", source), path);
}

// Each row gives a page, a picture, and the relative source written for it. The test also turns
// the source back into the picture path.
void TestMapPage::relativeSource_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("source");

    QTest::newRow("beside the page") << "/site/page.html"
                                     << "/site/plan.png"
                                     << "plan.png";
    QTest::newRow("in a subfolder") << "/site/page.html"
                                    << "/site/pictures/plan.png"
                                    << "pictures/plan.png";
    QTest::newRow("in a folder beside the page's") << "/site/maps/page.html"
                                                   << "/site/pictures/plan.png"
                                                   << "../pictures/plan.png";
    // Space, "#", "%" and "?" are encoded so that none of them is read as part of a URL.
    QTest::newRow("space, #, % and ?") << "/site/page.html"
                                       << "/site/my plan #2 100% ?.png"
                                       << "my%20plan%20%232%20100%25%20%3F.png";
    QTest::newRow("characters not allowed in URLs") << "/site/page.html"
                                                    << "/site/a\\b[c]{d}^|`\"<>.png"
                                                    << "a%5Cb%5Bc%5D%7Bd%7D%5E%7C%60%22%3C%3E.png";
    // Characters a URL allows in a path are written as they are.
    QTest::newRow("characters allowed in URLs") << "/site/page.html"
                                                << "/site/a&b'c(d)e+f,g;h=i@j~k!l$m*n.png"
                                                << "a&b'c(d)e+f,g;h=i@j~k!l$m*n.png";
    // Letters beyond ASCII stay as they are in a relative source.
    QTest::newRow("letters beyond ASCII stay") << "/site/page.html"
                                               << "/site/été/日本.png"
                                               << "été/日本.png";
    // The C1 control U+0085 is percent-encoded as its two UTF-8 bytes, %C2%85.
    QTest::newRow("C1 control encoded") << "/site/page.html"
                                        << "/site/a\u0085b.png"
                                        << "a%C2%85b.png";
    // A colon in the first segment gets "./" ahead of it so it is not read as a scheme, as
    // picturePath's "c:" rows show.
    QTest::newRow("colon in the first segment") << "/site/page.html"
                                                << "/site/c:plan.png"
                                                << "./c:plan.png";
    QTest::newRow("colon further on") << "/site/page.html"
                                      << "/site/pictures/c:plan.png"
                                      << "pictures/c:plan.png";
    // Characters in the page's own folder never appear in the source, since the source is relative
    // to that folder.
    QTest::newRow("page in a folder with space, # and %") << "/my site #1 100%/page.html"
                                                          << "/my site #1 100%/plan.png"
                                                          << "plan.png";
    QTest::newRow("up out of a folder with space and #") << "/my site #1/maps/page.html"
                                                         << "/my site #1/plan #2.png"
                                                         << "../plan%20%232.png";
}

void TestMapPage::relativeSource()
{
    QFETCH(QString, page);
    QFETCH(QString, picture);
    QFETCH(QString, source);

    QCOMPARE(relativePictureSource(page, picture), source);
    // picturePathFor must undo relativePictureSource exactly, or a saved page would lose its
    // picture.
    QCOMPARE(picturePathFor(page, source), picture);
}

void TestMapPage::fileUrl_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("url");

    // Each row gives an absolute path and the file URL written for it.
    QTest::newRow("plain") << "/site/plan.png"
                           << "file:///site/plan.png";
    QTest::newRow("space, #, % and ?")
        << "/my site #1/my plan #2 100% ?.png"
        << "file:///my%20site%20%231/my%20plan%20%232%20100%25%20%3F.png";
    QTest::newRow("characters not allowed in URLs")
        << "/site/a\\b[c]{d}^|`\"<>.png"
        << "file:///site/a%5Cb%5Bc%5D%7Bd%7D%5E%7C%60%22%3C%3E.png";
    // Unlike in a relative source's first segment, a colon here needs no encoding.
    QTest::newRow("characters allowed in URLs") << "/site/a&b'c(d)e+f,g;h=i@j~k!l$m*n:o.png"
                                                << "file:///site/a&b'c(d)e+f,g;h=i@j~k!l$m*n:o.png";
    // Unlike a relative source, which a page of UTF-8 may hold as it is.
    QTest::newRow("letters beyond ASCII encoded")
        << "/site/été/日本.png"
        << "file:///site/%C3%A9t%C3%A9/%E6%97%A5%E6%9C%AC.png";
    QTest::newRow("C1 control encoded") << "/site/a\u0085b.png"
                                        << "file:///site/a%C2%85b.png";
#ifndef Q_OS_WIN
    // Unix reads a path's "//" start as "/"; in a URL it would start a host.
    QTest::newRow("double slash at the start") << "//site/plan.png"
                                               << "file:///site/plan.png";
#endif
}

void TestMapPage::fileUrl()
{
    QFETCH(QString, path);
    QFETCH(QString, url);

    QCOMPARE(fileUrlFor(path), url);
    // Both checks compare with the cleaned path, so the double-slash row is compared with the path
    // as Unix reads it.
    QCOMPARE(QUrl(url).toLocalFile(), QDir::cleanPath(path));
    // A file URL source names its picture whatever folder the page is in.
    QCOMPARE(picturePathFor("/srv/site/maps/page.html", url), QDir::cleanPath(path));
}

// A page written away from its picture names it by a source of its own, in place of the path
// from the page.
void TestMapPage::givenPictureSourceIsWrittenAsGiven()
{
    RegionTable table;
    table.setRow(1, region(1, 2, 3, 4, "a.htm"));
    MapPageContents contents{"plan", "/site/plan.png", "/site/page.html", QSize(), &table, 1, {}};
    // Setting pictureSource after construction replaces the source the composer would work out
    // from the two paths.
    contents.pictureSource = QStringLiteral("file:///site/plan%20a&b.png");
    const QByteArray page = composeMapPage(contents);
    // The given URL is written as the src, with only its "&" escaped as "&amp;".
    QVERIFY2(page.contains("<img src=\"file:///site/plan%20a&amp;b.png\" usemap=\"#plan\""),
             page.constData());
    const MapPageReading reading = readMapPage(page);
    QVERIFY(reading.ok());
    QCOMPARE(reading.maps.size(), 1);
    // Reading decodes the "&amp;" again, so the source comes back exactly as given.
    QCOMPARE(reading.maps.first().pictureSource, contents.pictureSource);
}

// Each row gives the name, picture size, regions and kept areas, and the whole page expected, byte
// for byte after decoding.
void TestMapPage::composedPage_data()
{
    QTest::addColumn<QString>("mapName");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QList<Row>>("regions");
    QTest::addColumn<QList<KeptArea>>("kept");
    QTest::addColumn<QString>("page");

    // The second region was clicked lower-right first. Its coords are written smallest corner
    // first, 150,100,300,210, and data-corners keeps the clicked order. The kept circle goes after
    // region 1, and a linked area with no alt gets alt="".
    QTest::newRow("regions in both corner orders and a kept circle")
        << "plan" << QSize(640, 480)
        << QList<Row>{region(10, 20, 110, 80, "a.htm", "_top", "Alt", "Title"),
                      region(300, 210, 150, 100, "b&c.htm")}
        << QList<KeptArea>{{1, "<area shape=\"circle\" coords=\"5,5,5\" href=\"c.htm\" alt=\"C\">",
                            "circle"}}
        << "<!DOCTYPE html>\n"
           "<html>\n"
           "<head>\n"
           "<meta charset=\"utf-8\">\n"
           "<meta name=\"generator\" content=\"Velmora\">\n"
           "<title>plan</title>\n"
           "</head>\n"
           "<body>\n"
           "<img src=\"pictures/my%20plan.png\" usemap=\"#plan\" alt=\"plan\" width=\"640\" "
           "height=\"480\">\n"
           "<map name=\"plan\">\n"
           "<area shape=\"rect\" coords=\"10,20,110,80\" href=\"a.htm\" target=\"_top\" "
           "alt=\"Alt\" title=\"Title\">\n"
           "<area shape=\"circle\" coords=\"5,5,5\" href=\"c.htm\" alt=\"C\">\n"
           "<area shape=\"rect\" coords=\"150,100,300,210\" data-corners=\"300,210,150,100\" "
           "href=\"b&amp;c.htm\" alt=\"\">\n"
           "</map>\n"
           "</body>\n"
           "</html>\n";
    // The name's quote and "<" are escaped everywhere it appears. An empty size writes no width or
    // height. The kept area after region 5 comes last, as only one region exists.
    QTest::newRow("no picture size, kept areas first and after deleted regions")
        << "a\"b<c" << QSize()
        << QList<Row>{rowOf({single(1), int16(2), single(3.5f), single(4)}, "x\r\ny", "_self",
                            "&not")}
        << QList<KeptArea>{{0, "<area shape=default href=x alt=\"\">", "default"},
                           {5,
                            "<area shape=\"poly\"\r\n coords=\"1,1,2,2,3,1\" href=\"p.htm\" "
                            "alt=\"\">",
                            "poly"}}
        << "<!DOCTYPE html>\n"
           "<html>\n"
           "<head>\n"
           "<meta charset=\"utf-8\">\n"
           "<meta name=\"generator\" content=\"Velmora\">\n"
           "<title>a&quot;b&lt;c</title>\n"
           "</head>\n"
           "<body>\n"
           "<img src=\"pictures/my%20plan.png\" usemap=\"#a&quot;b&lt;c\" alt=\"a&quot;b&lt;c\">\n"
           "<map name=\"a&quot;b&lt;c\">\n"
           "<area shape=\"default\" href=\"x\" alt=\"\">\n"
           "<area shape=\"rect\" coords=\"1,2,3.5,4\" href=\"xy\" data-href=\"x&#13;\ny\" "
           "target=\"_self\" "
           "alt=\"&amp;not\">\n"
           "<area shape=\"poly\" coords=\"1,1,2,2,3,1\" href=\"p.htm\" alt=\"\">\n"
           "</map>\n"
           "</body>\n"
           "</html>\n";
    // A URL a link can hold only percent-encoded goes into href encoded, with the typed text in
    // data-href. A dead area's target and alt move to data-target and data-alt. An empty link
    // keeps href="", and a region with no texts is a bare area.
    QTest::newRow("links beside their URLs, a dead area and an empty link")
        << "plan" << QSize()
        << QList<Row>{region(10, 20, 110, 80, "c d.htm|%", "_top", "Alt"),
                      region(1, 2, 3, 4, {}, "_top", "Dead", "Tip"), region(5, 6, 7, 8, ""),
                      region(9, 9, 12, 12)}
        << QList<KeptArea>{}
        << "<!DOCTYPE html>\n"
           "<html>\n"
           "<head>\n"
           "<meta charset=\"utf-8\">\n"
           "<meta name=\"generator\" content=\"Velmora\">\n"
           "<title>plan</title>\n"
           "</head>\n"
           "<body>\n"
           "<img src=\"pictures/my%20plan.png\" usemap=\"#plan\" alt=\"plan\">\n"
           "<map name=\"plan\">\n"
           "<area shape=\"rect\" coords=\"10,20,110,80\" href=\"c%20d.htm%7C%25\" "
           "data-href=\"c d.htm|%\" target=\"_top\" alt=\"Alt\">\n"
           "<area shape=\"rect\" coords=\"1,2,3,4\" data-target=\"_top\" data-alt=\"Dead\" "
           "title=\"Tip\">\n"
           "<area shape=\"rect\" coords=\"5,6,7,8\" href=\"\" alt=\"\">\n"
           "<area shape=\"rect\" coords=\"9,9,12,12\">\n"
           "</map>\n"
           "</body>\n"
           "</html>\n";
    // A shape's numbers go out as its Coords cell holds them, with no data-corners.
    QTest::newRow("a circle, a rectangle and a polygon without a link")
        << "plan" << QSize(640, 480)
        << QList<Row>{shapeRegion("circle", "50,40,10.50", "c.htm", "_top", "Well"),
                      region(110, 80, 10, 20, "b.htm"),
                      shapeRegion("poly", "10,20,60,20,35,70", {}, "_top", "Dead", "Tip")}
        << QList<KeptArea>{}
        << "<!DOCTYPE html>\n"
           "<html>\n"
           "<head>\n"
           "<meta charset=\"utf-8\">\n"
           "<meta name=\"generator\" content=\"Velmora\">\n"
           "<title>plan</title>\n"
           "</head>\n"
           "<body>\n"
           "<img src=\"pictures/my%20plan.png\" usemap=\"#plan\" alt=\"plan\" width=\"640\" "
           "height=\"480\">\n"
           "<map name=\"plan\">\n"
           "<area shape=\"circle\" coords=\"50,40,10.50\" href=\"c.htm\" target=\"_top\" "
           "alt=\"Well\">\n"
           "<area shape=\"rect\" coords=\"10,20,110,80\" data-corners=\"110,80,10,20\" "
           "href=\"b.htm\" alt=\"\">\n"
           "<area shape=\"poly\" coords=\"10,20,60,20,35,70\" data-target=\"_top\" "
           "data-alt=\"Dead\" title=\"Tip\">\n"
           "</map>\n"
           "</body>\n"
           "</html>\n";
}

void TestMapPage::composedPage()
{
    QFETCH(QString, mapName);
    QFETCH(QSize, pictureSize);
    QFETCH(QList<Row>, regions);
    QFETCH(QList<KeptArea>, kept);
    QFETCH(QString, page);

    RegionTable table;
    for (int row = 1; row <= regions.size(); ++row)
        table.setRow(row, regions.at(row - 1));
    const QByteArray composed =
        composeMapPage({mapName, "/site/pictures/my plan.png", "/site/page.html", pictureSize,
                        &table, int(regions.size()), kept});
    QCOMPARE(QString::fromUtf8(composed), page);
}

// Each row is composed to a page and read back, and must return the same name, regions and kept
// areas, and a source that leads to the same picture.
void TestMapPage::roundTrip_data()
{
    QTest::addColumn<QString>("mapName");
    QTest::addColumn<QList<Row>>("regions");
    QTest::addColumn<QList<KeptArea>>("kept");
    QTest::addColumn<QString>("pageFile");
    QTest::addColumn<QString>("picturePath");

    const QString page = "/home/ann/site/page.html";
    const QString picture = "/home/ann/site/plan.png";
    QTest::newRow("every attribute")
        << "plan" << QList<Row>{region(10, 20, 110, 80, "page.htm", "_top", "Alt text", "A title")}
        << QList<KeptArea>{} << page << picture;
    QTest::newRow("no texts at all")
        << "plan" << QList<Row>{region(1, 2, 3, 4)} << QList<KeptArea>{} << page << picture;
    // Every clicked corner order must survive the save, including a rectangle of zero size.
    QTest::newRow("corners clicked in every order")
        << "plan"
        << QList<Row>{region(110, 80, 10, 20, "a.htm"), region(110, 20, 10, 80, "b.htm"),
                      region(10, 80, 110, 20, "c.htm"), region(5, 5, 5, 5, "d.htm")}
        << QList<KeptArea>{} << page << picture;
    // A Y1 of 2.25 is a Single, and it must come back a Single, not an Int16.
    QTest::newRow("fractions, and a Y1 that is no whole number")
        << "plan"
        << QList<Row>{rowOf({single(10.5f), single(2.25f), single(0.1f), single(1e-3f)}, "a.htm")}
        << QList<KeptArea>{} << page << picture;
    QTest::newRow("characters that could end a value")
        << "say \"plan\" & <go>"
        << QList<Row>{region(1, 2, 3, 4, "a.php?q=\"x\"&y=<1>", "\"t\"", "<b>&amp;</b>",
                             "'single' \"double\" > <")}
        << QList<KeptArea>{} << page << picture;
    // Text that looks like a reference must come back as written, not decoded.
    QTest::newRow("references written literally in a URL")
        << "plan"
        << QList<Row>{region(1, 2, 3, 4, "q.php?x=1&not&copy=2&amp;", {}, "&eacute; &#233;")}
        << QList<KeptArea>{} << page << picture;
    // Carriage returns, line feeds and tabs in URLs and texts must survive the save.
    QTest::newRow("line breaks and tabs")
        << "plan"
        << QList<Row>{region(1, 2, 3, 4, "a\tb.htm", "t\r", "one\r\ntwo\rthree\nfour\tfive", "\r")}
        << QList<KeptArea>{} << page << picture;
    QTest::newRow("beyond ASCII") << "plan-é"
                                  << QList<Row>{region(1, 2, 3, 4, "über/日本.htm", "frame-é",
                                                       "é 日本 \u200F", "x\u0085y")}
                                  << QList<KeptArea>{} << page << picture;
    // Spaces at the ends of each text must not be trimmed.
    QTest::newRow("spaces around texts")
        << "plan" << QList<Row>{region(1, 2, 3, 4, " a.htm ", " t ", "  two spaces  ", " ")}
        << QList<KeptArea>{} << page << picture;
    QTest::newRow("page and picture in folders with spaces, # and %")
        << "plan" << QList<Row>{region(1, 2, 3, 4, "a.htm")} << QList<KeptArea>{}
        << "/home/ann/my site #1/maps/page.html"
        << "/home/ann/my site #1/pictures/100% plan#2.png";
    // Kept areas go back at their places among the regions, several after the same region in their
    // order. The upper-case POLY stays as written.
    QTest::newRow("kept areas at the start, in the middle and at the end")
        << "plan" << QList<Row>{region(1, 2, 3, 4, "a.htm"), region(5, 6, 7, 8, "b.htm")}
        << QList<KeptArea>{{0, "<area shape=\"circle\" coords=\"5,5,0\" href=\"c.htm\" alt=\"\">",
                            "circle"},
                           {1, "<area shape=\"POLY\" coords=\"1,1,2,2\" href=\"p.htm\">", "poly"},
                           {1, "<area shape=\"rect\" coords=\"1,2\" href=\"r.htm\">", "rect"},
                           {2, "<area shape=\"default\" href=\"d.htm\" alt=\"\">", "default"}}
        << page << picture;

    // Shapes keep their numbers as written through the save. The concave polygon has no link, so
    // its target and alt must come back from where they are set aside.
    QTest::newRow("circles and polygons among rectangles, numbers as written")
        << "plan"
        << QList<Row>{shapeRegion("circle", "10.50,20,5", "c.htm", "_top", "Well", "Round"),
                      region(110, 80, 10, 20, "a.htm"),
                      shapeRegion("poly", "0,0,1E1,0,5,.5", "p&q.htm", {}, "Roof"),
                      // Concave, and without a link: its target and alt text wait beside it.
                      shapeRegion("poly", "0,0,10,0,10,10,5,5,0,10", {}, "_top", "Dead", "Tip"),
                      shapeRegion("circle", "300,200,100", "")}
        << QList<KeptArea>{{1, "<area shape=\"circle\" coords=\"5,5,0\" href=\"k.htm\">", "circle"}}
        << page << picture;

    // Each URL here can be written only percent-encoded, so it must come back as typed, not as the
    // encoded href.
    QTest::newRow("links a URL holds only percent-encoded")
        << "plan" << QList<Row>{region(1, 2, 3, 4, "c d.htm"),
                                region(5, 6, 7, 8, "100%.htm"),
                                region(1, 2, 3, 4, "%41.htm"),
                                region(1, 2, 3, 4, "a|b.htm", "_top", "B"),
                                region(1, 2, 3, 4, "say \"hi\".htm"),
                                region(1, 2, 3, 4, "q.php?t=<b>"),
                                region(1, 2, 3, 4, "caf\u00e9.htm"),
                                region(1, 2, 3, 4, "a.htm#x#y"),
                                region(1, 2, 3, 4, "sub\\page.htm"),
                                region(1, 2, 3, 4, "\tpage.htm\r\n")}
        << QList<KeptArea>{} << page << picture;
    // A null URL, a dead area, must stay null, and an empty URL, a link to the page itself, must
    // stay empty; the two must not merge.
    QTest::newRow("dead areas and empty links")
        << "plan"
        << QList<Row>{region(1, 2, 3, 4, {}, "_top", "Dead", "Tip"), region(5, 6, 7, 8, ""),
                      region(1, 2, 3, 4, "", "_top", "Self", "Here")}
        << QList<KeptArea>{} << page << picture;

    QList<Row> hundred;
    for (int row = 1; row <= 100; ++row)
        hundred << region(row, std::int16_t(row), row + 10, row + 20,
                          QStringLiteral("r%1.htm").arg(row));
    QTest::newRow("100 regions") << "plan" << hundred << QList<KeptArea>{} << page << picture;
    // Items 49 and 99 are the 50th and 100th regions, so a circle and a polygon sit among the
    // hundred.
    hundred[49] = shapeRegion("circle", "50,50,5", "c.htm");
    hundred[99] = shapeRegion("poly", "0,0,9,0,9,9,0,9", "p.htm");
    QTest::newRow("100 regions, a circle and a polygon among them")
        << "plan" << hundred << QList<KeptArea>{} << page << picture;
}

void TestMapPage::roundTrip()
{
    QFETCH(QString, mapName);
    QFETCH(QList<Row>, regions);
    QFETCH(QList<KeptArea>, kept);
    QFETCH(QString, pageFile);
    QFETCH(QString, picturePath);

    RegionTable table;
    for (int row = 1; row <= regions.size(); ++row)
        table.setRow(row, regions.at(row - 1));
    const QByteArray page = composeMapPage(
        {mapName, picturePath, pageFile, QSize(800, 600), &table, int(regions.size()), kept});

    const MapPageReading reading = readMapPage(page);
    QVERIFY2(reading.ok(), qPrintable(reading.error));
    QCOMPARE(reading.maps.size(), 1);
    const PageMap &map = reading.maps.at(0);
    QCOMPARE(map.name, mapName);
    QCOMPARE(map.regions, regions);
    QCOMPARE(map.kept, kept);
    // No row has more than a hundred regions, so nothing may be dropped.
    QCOMPARE(map.droppedRegions, 0);
    // The source is turned back into a path against the page's folder and must name the same
    // picture.
    QCOMPARE(picturePathFor(pageFile, map.pictureSource), picturePath);
}

// Each row gives a page and the picture alt and page title read from it.
void TestMapPage::pictureAltAndTitleRead_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("alt");
    QTest::addColumn<QString>("title");

    const QByteArray map = "<map name=plan><area coords=1,2,3,4 href=a.htm alt=A></map>";
    // An alt and title equal to the map's name are what the composer writes when none is given, so
    // they read back as empty.
    QTest::newRow("saved before alt texts and titles: both the map's name")
        << "<!DOCTYPE html><title>plan</title><img src=p.png usemap=#plan alt=plan>" + map << ""
        << "";
    QTest::newRow("alt text and title of the page's own")
        << "<title>Ground floor</title><img src=p.png usemap=#plan alt=\"Plan of the floor\">" + map
        << "Plan of the floor"
        << "Ground floor";
    // References are decoded in both, and markup inside the title is plain text.
    QTest::newRow("references decoded, markup in the title as text")
        << "<title>R&amp;D &lt;b> &quot;x&quot;</title><img usemap=#plan alt='say \"hi\" &amp; "
           "&lt;go&gt;'>" +
               map
        << "say \"hi\" & <go>"
        << "R&D <b> \"x\"";
    // Blanks around the title are kept, since they would be written back as they are.
    QTest::newRow("blanks around the title kept, as written back")
        << "<title>\n  Floor\tplan  </title><img usemap=#plan>" + map << ""
        << "\n  Floor\tplan  ";
    QTest::newRow("no title, an IMG without alt") << "<img src=p.png usemap=#plan>" + map << ""
                                                  << "";
    // With no IMG for this map, the alt text is empty, but the title is still read.
    QTest::newRow("no IMG for the map: no alt text")
        << "<title>T</title><img usemap=#other alt=Other>" + map << ""
        << "T";
    // The SVG's title does not count, the first page title wins, and the alt comes from the IMG
    // that uses this map.
    QTest::newRow("the IMG of this map, the page's first title, no SVG title")
        << "<svg><title>Drawing</title></svg><title>First</title><title>Second</title>"
           "<img usemap=#other alt=Other><img usemap=#plan alt=Mine>" +
               map
        << "Mine"
        << "First";
    // Control characters are kept in both, U+0085 coming from its UTF-8 bytes.
    QTest::newRow("a control character in both")
        << "<title>a\x01z</title><img usemap=#plan alt=\"b\xC2\x85y\">" + map << "b\u0085y"
        << "a\u0001z";
}

void TestMapPage::pictureAltAndTitleRead()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, alt);
    QFETCH(QString, title);
    const MapPageReading reading = readMapPage(page);
    QVERIFY2(reading.ok(), qPrintable(reading.error));
    QCOMPARE(firstMap(reading).pictureAlt, alt);
    QCOMPARE(firstMap(reading).pageTitle, title);
}

// Each row gives the alt and title to save and the exact title and IMG lines expected.
void TestMapPage::pictureAltAndTitleWritten_data()
{
    QTest::addColumn<QString>("alt");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("titleLine");
    QTest::addColumn<QString>("imgLine");

    // With no alt or title given, both are written as the map's name.
    QTest::newRow("none given: the map's name")
        << ""
        << ""
        << "<title>plan</title>"
        << "<img src=\"plan.png\" usemap=\"#plan\" alt=\"plan\">";
    QTest::newRow("both given")
        << "Plan of the floor"
        << "Ground floor"
        << "<title>Ground floor</title>"
        << "<img src=\"plan.png\" usemap=\"#plan\" alt=\"Plan of the floor\">";
    // "<", ">", "&" and quotes are escaped so neither text can end its element or attribute early.
    QTest::newRow("characters that could end them")
        << "say \"hi\" & <go>"
        << "</title><b>&amp;"
        << "<title>&lt;/title&gt;&lt;b&gt;&amp;amp;</title>"
        << "<img src=\"plan.png\" usemap=\"#plan\" alt=\"say &quot;hi&quot; &amp; &lt;go&gt;\">";
    // A carriage return is written as "&#13;", since written as itself it would be read back as a
    // line feed.
    QTest::newRow("a carriage return, which the parser would read as a line feed")
        << "a\rb"
        << "c\r\nd"
        << "<title>c&#13;\nd</title>"
        << "<img src=\"plan.png\" usemap=\"#plan\" alt=\"a&#13;b\">";
    // HTML wants text in a title; an alt text of blanks is the user's to give.
    QTest::newRow("blanks alone") << "  "
                                  << " \t "
                                  << "<title>plan</title>"
                                  << "<img src=\"plan.png\" usemap=\"#plan\" alt=\"  \">";
}

void TestMapPage::pictureAltAndTitleWritten()
{
    QFETCH(QString, alt);
    QFETCH(QString, title);
    QFETCH(QString, titleLine);
    QFETCH(QString, imgLine);
    RegionTable table;
    table.setRow(1, region(1, 2, 3, 4, "a.htm"));
    MapPageContents contents{"plan", "/site/plan.png", "/site/page.html", QSize(), &table, 1, {}};
    contents.pictureAlt = alt;
    contents.pageTitle = title;
    const QString page = QString::fromUtf8(composeMapPage(contents));
    // The title line must come right after the generator meta and the IMG line right before the
    // map, so this checks their places as well as their text.
    QVERIFY2(page.contains("<meta name=\"generator\" content=\"Velmora\">\n" + titleLine +
                           "\n</head>\n<body>\n" + imgLine + "\n<map name=\"plan\">\n"),
             qPrintable(page));
}

// Each row gives the alt and title saved and what reading the saved page gives back.
void TestMapPage::pictureAltAndTitleReadBack_data()
{
    QTest::addColumn<QString>("alt");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("readAlt");
    QTest::addColumn<QString>("readTitle");

    // The text holds quotes, "</title>", "<b>" and both an escaped and a bare reference. It must
    // come back unchanged in both places.
    const QString odd = QStringLiteral("'single' \"double\" </title> <b>&amp; &not");
    QTest::newRow("quotes, <, & and references") << odd << odd << odd << odd;
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("a NUL, which HTML reads as U+FFFD")
        << nul << nul << QStringLiteral("a\uFFFDb") << QStringLiteral("a\uFFFDb");
    QTest::newRow("line breaks, tabs and controls") << "one\r\ntwo\rthree\tx\u0085y\u0001"
                                                    << "\r\n\ttitle\u0007\r"
                                                    << "one\r\ntwo\rthree\tx\u0085y\u0001"
                                                    << "\r\n\ttitle\u0007\r";
    QTest::newRow("beyond ASCII") << "Grundriss \u00fc 日本 \U0001F3E0"
                                  << "\u200FPlan"
                                  << "Grundriss \u00fc 日本 \U0001F3E0"
                                  << "\u200FPlan";
    // 20,000 copies of a 14-character piece make a text of 280,000 characters, with escapes
    // throughout.
    const QString longText = QStringLiteral("long & \"text\" ").repeated(20000);
    QTest::newRow("very long") << longText << longText << longText << longText;
    // Given as the map's name, they are written like none given, and so read back empty.
    QTest::newRow("the map's name: as none given") << "plan"
                                                   << "plan"
                                                   << ""
                                                   << "";
    // A title of blanks is replaced by the name and so reads back empty, while the alt of one
    // space is written and read as it is.
    QTest::newRow("a title of blanks gives way to the name") << " "
                                                             << "  "
                                                             << " "
                                                             << "";
}

void TestMapPage::pictureAltAndTitleReadBack()
{
    QFETCH(QString, alt);
    QFETCH(QString, title);
    QFETCH(QString, readAlt);
    QFETCH(QString, readTitle);
    RegionTable table;
    // The region carries all four texts so the page alt and title are checked beside a full area.
    table.setRow(1, region(1, 2, 3, 4, "a.htm", "_top", "Alt", "Title"));
    MapPageContents contents{
        "plan", "/site/plan.png", "/site/page.html", QSize(640, 480), &table, 1, {}};
    contents.pictureAlt = alt;
    contents.pageTitle = title;
    const QByteArray page = composeMapPage(contents);
    // A NUL in the alt or title must not reach the bytes, or the saved page would be refused.
    QVERIFY(!page.contains('\0'));
    const MapPageReading reading = readMapPage(page);
    QVERIFY2(reading.ok(), qPrintable(reading.error));
    QCOMPARE(reading.maps.size(), 1);
    const PageMap &map = reading.maps.at(0);
    QCOMPARE(map.pictureAlt, readAlt);
    QCOMPARE(map.pageTitle, readTitle);
    QCOMPARE(map.name, QString("plan"));
    // The region, name and picture source must come back untouched by the page alt and title.
    QCOMPARE(map.regions, QList<Row>{table.row(1)});
    QCOMPARE(map.pictureSource, QString("plan.png"));
}

void TestMapPage::savedPageValidates()
{
    // The jar's path comes from the environment, and without it the test is skipped here.
    const QString jar = qEnvironmentVariable("VELMORA_VNU_JAR");
    if (jar.isEmpty())
        QSKIP("The Nu HTML Checker runs in the test tst_mappage_vnu, which names its jar");
    QVERIFY2(QFileInfo::exists(jar),
             qPrintable(QStringLiteral("No Nu HTML Checker at \"%1\": scripts/install-deps.sh "
                                       "installs it")
                            .arg(jar)));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The site folder's name holds a space and "#", so the page's own path has characters a URL
    // must encode.
    const QString site = dir.filePath("my site #1");
    QVERIFY(QDir().mkpath(site + "/pictures"));
    const QString pageFile = site + "/page.html";

    // Every value the checker could find fault with, short of those HTML cannot hold validly:
    // a carriage return, C1 controls, fractions and empty rectangles.
    RegionTable table;
    // Region 1 packs references, quotes, "<" and non-ASCII letters into every text.
    table.setRow(1, region(10, 20, 110, 80, "q.php?a=1&not=2&copy", "_blank", "Café \"Ü\" & <b>",
                           "R&D © 2024 \u200F"));
    table.setRow(2, region(300, 210, 150, 100, "#top", {}, {}, "Tab\there"));
    table.setRow(3, region(5, 5, 9, 9, "mailto:ann@example.org", "frame-é", "  ", "'quoted'"));
    // Links a URL holds only percent-encoded, and a region without a link.
    table.setRow(4, region(20, 20, 30, 30, "c d.htm|%?q=<\"x\">^`{}[]#a#b", "_top", "Odd"));
    table.setRow(5, region(30, 30, 40, 40, "sub\\über 100%.htm\t", {}, "B"));
    table.setRow(6, region(40, 40, 50, 50, {}, "_top", "Dead", "Tip"));
    // A circle and polygons, a concave one without a link among them.
    table.setRow(7, shapeRegion("circle", "320,240,25", "well.htm", {}, "Well"));
    table.setRow(8, shapeRegion("poly", "100,300,200,300,150,400", "yard.htm", "_top", "Yard"));
    table.setRow(9, shapeRegion("poly", "400,50,460,50,460,70,420,70,420,110,400,110", {}, "_top",
                                "L", "Dead L"));
    // A kept circle goes after region 1 so the checker also sees kept markup among the regions.
    const QList<KeptArea> kept{
        {1, "<area shape=\"circle\" coords=\"50,50,20\" href=\"circle.htm\" alt=\"A circle\">",
         "circle"}};
    // The picture's name holds a non-ASCII letter, a space and "#", and the nine regions match the
    // rows set above.
    MapPageContents contents{
        "plan-é", site + "/pictures/café plan #2.png", pageFile, QSize(640, 480), &table, 9, kept};
    contents.pictureAlt = QStringLiteral("Plan of the \"ground\" floor & <hall>\n\t");
    contents.pageTitle = QStringLiteral("</title> R&D \u00a9 \"plan\"");
    const QByteArray page = composeMapPage(contents);
    QFile file(pageFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The whole page must be written, or the checker would judge a cut-off file.
    QCOMPARE(file.write(page), page.size());
    file.close();

    // The java command can be named in VELMORA_JAVA and otherwise is "java".
    const QString java = qEnvironmentVariable("VELMORA_JAVA", "java");
    QProcess checker;
    checker.setProcessChannelMode(QProcess::MergedChannels);
    // With errors only, the checker prints nothing for a valid page, and merged channels collect
    // all its output in one place.
    checker.start(java, {"-jar", jar, "--errors-only", "--format", "gnu", pageFile});
    // A timeout of -1 waits with no limit for the checker to start and to finish.
    QVERIFY2(checker.waitForStarted(-1), qPrintable(java + ": " + checker.errorString()));
    QVERIFY(checker.waitForFinished(-1));
    const QString output = QString::fromUtf8(checker.readAll());
    // The page passes only when the checker exits normally with code 0 and prints nothing but
    // whitespace.
    const bool valid = checker.exitStatus() == QProcess::NormalExit && checker.exitCode() == 0 &&
                       output.trimmed().isEmpty();
    // Qt Test cuts a failure message short; the page and the findings are shown whole.
    if (!valid) {
        qWarning().noquote() << "The saved page:\n"
                             << QString::fromUtf8(page) << "\nThe checker's findings:\n"
                             << output;
    }
    QVERIFY2(valid, "The Nu HTML Checker found fault with the saved page, shown above");
}

// Each row gives one area and the region it should read as, for links, dead areas and set-aside
// texts.
void TestMapPage::typedLinks_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<Row>("row");

    // With no href, the area is dead: its Url cell stays Empty.
    QTest::newRow("no href: a dead area")
        << "<area shape=rect coords=1,2,3,4 title=Node>" << region(1, 2, 3, 4, {}, {}, {}, "Node");
    // An empty href is a link to the page itself and reads as an empty Text, not Empty.
    QTest::newRow("empty href: a link to the page itself")
        << "<area shape=rect coords=1,2,3,4 href=\"\" alt=\"\">" << region(1, 2, 3, 4, "");
    // data-href counts where its encoded form is the href, giving back the URL as typed.
    QTest::newRow("data-href that gives the href")
        << "<area shape=rect coords=1,2,3,4 href=\"c%20d.htm%7C\" data-href=\"c d.htm|\">"
        << region(1, 2, 3, 4, "c d.htm|");
    // When the href no longer matches data-href, the href wins, as it was changed by hand.
    QTest::newRow("href changed by hand since")
        << "<area shape=rect coords=1,2,3,4 href=\"e.htm\" data-href=\"c d.htm\">"
        << region(1, 2, 3, 4, "e.htm");
    QTest::newRow("href written as typed, beside no data-href")
        << "<area shape=rect coords=1,2,3,4 href=\"c d.htm\">" << region(1, 2, 3, 4, "c d.htm");
    // With no href, data-href is ignored and the area stays dead.
    QTest::newRow("data-href of a dead area counts for nothing")
        << "<area shape=rect coords=1,2,3,4 data-href=\"c d.htm\">" << region(1, 2, 3, 4);
    // A dead area's target is taken as written over data-target, and its alt from data-alt.
    QTest::newRow("target and alt of a dead area, written or set aside")
        << "<area shape=rect coords=1,2,3,4 target=t data-target=u data-alt=\"A\">"
        << region(1, 2, 3, 4, {}, "t", "A");
    // Beside an href, the set-aside target and alt are ignored.
    QTest::newRow("target and alt set aside count for nothing beside an href")
        << "<area shape=rect coords=1,2,3,4 href=a.htm data-target=u data-alt=\"A\">"
        << region(1, 2, 3, 4, "a.htm");
}

void TestMapPage::typedLinks()
{
    QFETCH(QString, area);
    QFETCH(Row, row);
    const MapPageReading reading =
        readMapPage(("<map name=m>" + area + "</map><img src=a.png usemap=#m>").toUtf8());
    QVERIFY2(reading.ok(), qPrintable(reading.error));
    QCOMPARE(firstMap(reading).regions, QList<Row>{row});
}

// A node with no link must stay dead through reading and saving, and an empty link must stay an
// empty link.
void TestMapPage::deadAreasStayDead()
{
    // As graphviz writes a node without a link, beside one whose link is the page itself.
    const QByteArray page = "<img src=\"g.png\" usemap=\"#G\" alt=\"G\">\n"
                            "<map id=\"G\" name=\"G\">\n"
                            "<area shape=\"rect\" id=\"node1\" title=\"a\" coords=\"5,5,40,20\">\n"
                            "<area shape=\"rect\" href=\"\" title=\"b\" alt=\"\" "
                            "coords=\"5,25,40,40\">\n"
                            "</map>\n";
    const MapPageReading reading = readMapPage(page);
    QVERIFY2(reading.ok(), qPrintable(reading.error));
    const PageMap map = firstMap(reading);
    // The first area has no href and reads as dead, and the second reads as an empty link. Its
    // empty alt is read as an empty Text, so it shows in the row.
    QCOMPARE(map.regions, (QList<Row>{region(5, 5, 40, 20, {}, {}, {}, "a"),
                                      region(5, 25, 40, 40, "", {}, {}, "b")}));

    RegionTable table;
    for (int row = 1; row <= map.regions.size(); ++row)
        table.setRow(row, map.regions.at(row - 1));
    const QString saved = QString::fromUtf8(composeMapPage(
        {"G", "/site/g.png", "/site/page.html", QSize(), &table, int(map.regions.size()), {}}));
    // Saved, the dead area has no href and no alt, and the empty link keeps href="" and alt="".
    // The id attribute is not written back.
    QVERIFY2(saved.contains("<area shape=\"rect\" coords=\"5,5,40,20\" title=\"a\">\n"
                            "<area shape=\"rect\" coords=\"5,25,40,40\" href=\"\" alt=\"\" "
                            "title=\"b\">\n"),
             qPrintable(saved));
}

QTEST_GUILESS_MAIN(TestMapPage)
#include "tst_mappage.moc"
