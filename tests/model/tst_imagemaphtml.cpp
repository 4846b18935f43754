// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ImageMapHtml.h"
#include "model/modGlobals.h"

#include <QTest>

namespace {

// One region as a test writes it, which mapOf turns into one row of the region table; the corners
// go into typed cells and the texts only when they are not null.
struct Region
{
    float x1;
    // Unlike the other three corners, y1 is stored through fromInt16, so one rectangle's row mixes
    // cell kinds.
    std::int16_t y1;
    float x2;
    float y2;
    QString url; // a null text leaves the settings unconfirmed
    QString target;
    // A null alt or title leaves its cell untouched, while an empty string still stores an empty
    // text cell; the compose rows show that both kinds produce no attribute.
    QString alt = {};
    QString title = {};
    // A circle or polygon: its keyword and numbers in the Shape and Coords cells, the corner
    // cells Empty as the table holds them.
    QString shape = {};
    // The Coords text is copied as given; no numbers are parsed here.
    QString coords = {};
};

// Fills a fresh modGlobals with one table row per region, in list order, so the first region lands
// in row 1 and RegionCount ends equal to the list's size.
modGlobals mapOf(const QList<Region> &regions)
{
    modGlobals globals;
    for (const Region &region : regions) {
        // Pre-incrementing keeps rows 1-based: with two regions, rows 1 and 2 are written and
        // RegionCount ends at 2.
        const int row = ++globals.RegionCount;
        globals.Regions(row, RegionTable::X1) = RegionCell::fromSingle(region.x1);
        globals.Regions(row, RegionTable::Y1) = RegionCell::fromInt16(region.y1);
        globals.Regions(row, RegionTable::X2) = RegionCell::fromSingle(region.x2);
        globals.Regions(row, RegionTable::Y2) = RegionCell::fromSingle(region.y2);
        // Url and target are written together or not at all, so a null url also leaves the target
        // unset even if one was given.
        if (!region.url.isNull()) {
            globals.Regions(row, RegionTable::Url) = RegionCell::fromText(region.url);
            globals.Regions(row, RegionTable::TargetFrame) = RegionCell::fromText(region.target);
        }
        if (!region.alt.isNull())
            globals.Regions(row, RegionTable::Alt) = RegionCell::fromText(region.alt);
        if (!region.title.isNull())
            globals.Regions(row, RegionTable::Title) = RegionCell::fromText(region.title);
        // The corners were already written above; for a circle or polygon they are reset to
        // default cells so the row matches what the table holds for those shapes.
        if (!region.shape.isNull()) {
            for (const auto column :
                 {RegionTable::X1, RegionTable::Y1, RegionTable::X2, RegionTable::Y2})
                globals.Regions(row, column) = RegionCell();
            globals.Regions(row, RegionTable::Shape) = RegionCell::fromText(region.shape);
            globals.Regions(row, RegionTable::Coords) = RegionCell::fromText(region.coords);
        }
    }
    return globals;
}

} // namespace

// Needed so QList<Region> can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(QList<Region>)

class TestImageMapHtml : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nameCheck_data();
    void nameCheck();
    void trimming_data();
    void trimming();
    void compose_data();
    void compose();
    void staleRowsBeyondCountAreLeftOut();
    void pictureSourceFindsTheFile_data();
    void pictureSourceFindsTheFile();
    void proposal_data();
    void proposal();
};

// isFilledIn rejects only an empty string and a string of ordinary spaces; any other character, a
// tab or non-breaking space included, makes the name count as filled in.
void TestImageMapHtml::nameCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "mappa1" << true;
    QTest::newRow("empty, as from a cancelled prompt") << "" << false;
    QTest::newRow("spaces only") << "   " << false;
    QTest::newRow("a tab is not trimmed") << "\t" << true;
    // One tab among spaces is enough to accept the name, since only spaces are stripped before the
    // check.
    QTest::newRow("space and tab") << " \t " << true;
    QTest::newRow("surrounding spaces") << "  m  " << true;
    QTest::newRow("non-breaking space is not trimmed") << QString(QChar(0xa0)) << true;
}

void TestImageMapHtml::nameCheck()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(isFilledIn(name), accepted);
}

// trimSpaces strips ordinary spaces from both ends only; inner spaces and tabs anywhere are kept,
// and all spaces gives an empty string.
void TestImageMapHtml::trimming_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("surrounding spaces") << "  a b  "
                                        << "a b";
    QTest::newRow("tabs kept") << "\ta\t"
                               << "\ta\t";
    QTest::newRow("spaces only") << "    "
                                 << "";
}

void TestImageMapHtml::trimming()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(trimSpaces(text), trimmed);
}

// Each expected output is given as its lines: the MAP opening, one AREA per region in row order,
// the IMG inside the map, then the closing MAP.
void TestImageMapHtml::compose_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileTitle");
    QTest::addColumn<QList<Region>>("regions");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("one region")
        << "mappa1"
        << "pic.gif" << QList<Region>{{10, 20, 110, 80, "page.htm", "_top"}}
        << QStringList{
               "<MAP NAME=\"mappa1\">",
               "<AREA SHAPE=\"RECT\" COORDS=\"10,20,110,80\" HREF=\"page.htm\" TARGET=\"_top\">",
               "<IMG SRC=\"pic.gif\" USEMAP=\"#mappa1\" BORDER=\"0\">", "</MAP>"};

    // Unset url and target cells still yield HREF and TARGET attributes, both empty, rather than
    // leaving them out.
    QTest::newRow("settings never confirmed")
        << "m"
        << "p.png" << QList<Region>{{1, 2, 3, 4, QString(), QString()}}
        << QStringList{"<MAP NAME=\"m\">",
                       "<AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"\" TARGET=\"\">",
                       "<IMG SRC=\"p.png\" USEMAP=\"#m\" BORDER=\"0\">", "</MAP>"};

    // Corners are written in stored order, so a rectangle drawn from lower right to upper left
    // keeps 110,80,10,20 without being normalised.
    QTest::newRow("several regions in order, lower-right clicked first")
        << "map"
        << "a b.jpg"
        << QList<Region>{{110, 80, 10, 20, "b.htm", "_self"}, {0, 0, 5, 5, "c.htm", "main"}}
        << QStringList{
               "<MAP NAME=\"map\">",
               "<AREA SHAPE=\"RECT\" COORDS=\"110,80,10,20\" HREF=\"b.htm\" TARGET=\"_self\">",
               "<AREA SHAPE=\"RECT\" COORDS=\"0,0,5,5\" HREF=\"c.htm\" TARGET=\"main\">",
               "<IMG SRC=\"a b.jpg\" USEMAP=\"#map\" BORDER=\"0\">", "</MAP>"};

    // The map name is used untrimmed in both NAME and the USEMAP fragment.
    QTest::newRow("name kept with its spaces")
        << "  m  "
        << "p.gif" << QList<Region>{{1, 1, 2, 2, "u", "t"}}
        << QStringList{"<MAP NAME=\"  m  \">",
                       "<AREA SHAPE=\"RECT\" COORDS=\"1,1,2,2\" HREF=\"u\" TARGET=\"t\">",
                       "<IMG SRC=\"p.gif\" USEMAP=\"#  m  \" BORDER=\"0\">", "</MAP>"};

    // Only the double quote is replaced, by &quot;, in name, file, url and target; ampersands,
    // query and fragment characters and non-ASCII bytes pass through unchanged.
    QTest::newRow("quotes escaped in every field, nothing else changed")
        << "a\"b"
        << "x\"y.gif" << QList<Region>{{1, 1, 2, 2, "p.htm?q=\"1\"&r=2#top", "\"_top\" \xc3\xa8"}}
        << QStringList{
               "<MAP NAME=\"a&quot;b\">",
               "<AREA SHAPE=\"RECT\" COORDS=\"1,1,2,2\" "
               "HREF=\"p.htm?q=&quot;1&quot;&r=2#top\" TARGET=\"&quot;_top&quot; \xc3\xa8\">",
               "<IMG SRC=\"x&quot;y.gif\" USEMAP=\"#a&quot;b\" BORDER=\"0\">", "</MAP>"};

    // ALT and TITLE follow TARGET, ALT first; each is left out when its cell is empty or unset,
    // and an ampersand in them stays literal.
    QTest::newRow("alt and title after the target, escaped like the rest")
        << "m"
        << "p.gif"
        << QList<Region>{{1, 1, 2, 2, "a.htm", "_top", "The \"big\" kitchen", "Kitchen & hall"},
                         {3, 3, 4, 4, "b.htm", "_top", "", "Only a title"},
                         {5, 5, 6, 6, "c.htm", "_top", "Only alt", QString()}}
        << QStringList{"<MAP NAME=\"m\">",
                       "<AREA SHAPE=\"RECT\" COORDS=\"1,1,2,2\" HREF=\"a.htm\" TARGET=\"_top\" "
                       "ALT=\"The &quot;big&quot; kitchen\" TITLE=\"Kitchen & hall\">",
                       "<AREA SHAPE=\"RECT\" COORDS=\"3,3,4,4\" HREF=\"b.htm\" TARGET=\"_top\" "
                       "TITLE=\"Only a title\">",
                       "<AREA SHAPE=\"RECT\" COORDS=\"5,5,6,6\" HREF=\"c.htm\" TARGET=\"_top\" "
                       "ALT=\"Only alt\">",
                       "<IMG SRC=\"p.gif\" USEMAP=\"#m\" BORDER=\"0\">",
                       "</MAP>"};

    // The shape keyword is written upper-cased and the Coords text becomes COORDS; the cleared
    // corners play no part.
    QTest::newRow("a circle")
        << "m"
        << "p.gif" << QList<Region>{{0, 0, 0, 0, "c.htm", "_top", "Well", {}, "circle", "50,40,10"}}
        << QStringList{"<MAP NAME=\"m\">",
                       "<AREA SHAPE=\"CIRCLE\" COORDS=\"50,40,10\" HREF=\"c.htm\" "
                       "TARGET=\"_top\" ALT=\"Well\">",
                       "<IMG SRC=\"p.gif\" USEMAP=\"#m\" BORDER=\"0\">", "</MAP>"};
    // A polygon with unset url and target gets the same empty HREF and TARGET as a rectangle.
    QTest::newRow("a polygon, settings never confirmed")
        << "m"
        << "p.gif"
        << QList<Region>{{0, 0, 0, 0, QString(), QString(), {}, {}, "poly", "10,20,60,20,35,70"}}
        << QStringList{"<MAP NAME=\"m\">",
                       "<AREA SHAPE=\"POLY\" COORDS=\"10,20,60,20,35,70\" HREF=\"\" "
                       "TARGET=\"\">",
                       "<IMG SRC=\"p.gif\" USEMAP=\"#m\" BORDER=\"0\">", "</MAP>"};
    // A pasted shape's numbers stand as its page wrote them.
    QTest::newRow("a circle and a polygon around a rectangle, numbers as read")
        << "m"
        << "p.gif"
        << QList<Region>{{0, 0, 0, 0, "c.htm", "_top", {}, "Round", "circle", "10.50,20,5"},
                         {110, 80, 10, 20, "b.htm", "_self"},
                         {0, 0, 0, 0, "p.htm", "", "A \"roof\"", {}, "poly", "0,0,1E1,0,5,.5"}}
        << QStringList{"<MAP NAME=\"m\">",
                       "<AREA SHAPE=\"CIRCLE\" COORDS=\"10.50,20,5\" HREF=\"c.htm\" "
                       "TARGET=\"_top\" TITLE=\"Round\">",
                       "<AREA SHAPE=\"RECT\" COORDS=\"110,80,10,20\" HREF=\"b.htm\" "
                       "TARGET=\"_self\">",
                       "<AREA SHAPE=\"POLY\" COORDS=\"0,0,1E1,0,5,.5\" HREF=\"p.htm\" "
                       "TARGET=\"\" ALT=\"A &quot;roof&quot;\">",
                       "<IMG SRC=\"p.gif\" USEMAP=\"#m\" BORDER=\"0\">",
                       "</MAP>"};
}

// Rebuilds the table from the regions and compares the whole composed text against the expected
// lines.
void TestImageMapHtml::compose()
{
    QFETCH(QString, name);
    QFETCH(QString, fileTitle);
    QFETCH(QList<Region>, regions);
    QFETCH(QStringList, lines);

    // Every line, the last included, ends in CRLF, so four lines give exactly four CRLF pairs.
    const QString expected = lines.join("\r\n") + "\r\n";
    QCOMPARE(composeImageMapHtml(name, fileTitle, mapOf(regions)), expected);
}

// Composition reads only rows 1 to RegionCount; a row past the count still holds its cells but
// must not appear.
void TestImageMapHtml::staleRowsBeyondCountAreLeftOut()
{
    modGlobals globals = mapOf({{1, 1, 2, 2, "one", "t"}, {3, 3, 4, 4, "two", "t"}});
    globals.RegionCount = 1;
    const QString html = composeImageMapHtml("m", "p", globals);
    QVERIFY(html.contains("one"));
    QVERIFY(!html.contains("two"));
    // Four line ends mean MAP, one AREA, IMG and closing MAP, so no empty or extra line stands in
    // for the dropped row.
    QCOMPARE(html.count("\r\n"), 4);
}

// In SRC, percent, hash, question mark and control characters are percent-encoded as upper-case
// hex of their UTF-8 bytes; spaces, non-ASCII text and other punctuation stay literal, and the
// quote becomes &quot;.
void TestImageMapHtml::pictureSourceFindsTheFile_data()
{
    QTest::addColumn<QString>("fileTitle");
    QTest::addColumn<QString>("source");

    QTest::newRow("hash would start a fragment") << "plan #2.png"
                                                 << "plan %232.png";
    QTest::newRow("question mark would start a query") << "why?.gif"
                                                       << "why%3F.gif";
    // An existing %25 is not taken as an escape: its percent is encoded again, giving %2525.
    QTest::newRow("percent would start an escape") << "100%25.png"
                                                   << "100%2525.png";
    QTest::newRow("all three together") << "a%#?b.jpg"
                                        << "a%25%23%3Fb.jpg";
    QTest::newRow("tab, a control character") << "a\tb.png"
                                              << "a%09b.png";
    QTest::newRow("line feed and escape") << "a\n\x1b.png"
                                          << "a%0A%1B.png";
    QTest::newRow("delete") << "a\x7f.png"
                            << "a%7F.png";
    // A control character outside ASCII is encoded byte by byte, two escapes for its two UTF-8
    // bytes.
    QTest::newRow("C1 control as its two UTF-8 bytes") << "a\u0085.png"
                                                       << "a%C2%85.png";
    QTest::newRow("plain name unchanged") << "pic.gif"
                                          << "pic.gif";
    QTest::newRow("spaces stay literal") << "my plan 2.png"
                                         << "my plan 2.png";
    QTest::newRow("non-ASCII stays literal") << "caf\u00e9 \u65e5\u672c.png"
                                             << "caf\u00e9 \u65e5\u672c.png";
    QTest::newRow("emoji outside the BMP stays literal") << "\U0001F600.png"
                                                         << "\U0001F600.png";
    QTest::newRow("other punctuation unchanged") << "a&b;c=d+e'f(g)!~@$,[].png"
                                                 << "a&b;c=d+e'f(g)!~@$,[].png";
    QTest::newRow("quote keeps its own escape") << "x\"y.gif"
                                                << "x&quot;y.gif";
    // The ampersand of &quot; is not percent-encoded, while the hash beside it still is.
    QTest::newRow("quote beside a hash") << "\"#\".gif"
                                         << "&quot;%23&quot;.gif";
}

void TestImageMapHtml::pictureSourceFindsTheFile()
{
    QFETCH(QString, fileTitle);
    QFETCH(QString, source);

    const QString html = composeImageMapHtml("m", fileTitle, mapOf({{1, 1, 2, 2, "u", "t"}}));
    // Splitting on CRLF leaves an empty last element after the final line end, hence five parts
    // with the IMG line at index 2.
    const QStringList lines = html.split("\r\n");
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(2), "<IMG SRC=\"" + source + "\" USEMAP=\"#m\" BORDER=\"0\">");
}

void TestImageMapHtml::proposal_data()
{
    QTest::addColumn<QString>("imagePath");
    QTest::addColumn<QString>("url");
    QTest::newRow("three-letter extension") << "C:\\maps\\plan.gif"
                                            << "C:\\maps\\plan.htm";
    QTest::newRow("four-letter extension") << "C:\\maps\\photo.jpeg"
                                           << "C:\\maps\\photo.htm";
    QTest::newRow("unix path") << "/home/ann/plan.gif"
                               << "/home/ann/plan.htm";
    QTest::newRow("no extension") << "/home/ann/plan"
                                  << "/home/ann/plan.htm";
    QTest::newRow("dot in a folder only") << "/home/a.b/plan"
                                          << "/home/a.b/plan.htm";
    QTest::newRow("last dot counts") << "/p/a.tar.gz"
                                     << "/p/a.tar.htm";
    // A leading dot starts a hidden name, not an extension, so .htm is appended.
    QTest::newRow("hidden file without extension") << "/home/ann/.plan"
                                                   << "/home/ann/.plan.htm";
    QTest::newRow("hidden file with extension") << "/home/ann/.plan.gif"
                                                << "/home/ann/.plan.htm";
#ifdef Q_OS_WIN
    // On Windows both slash kinds separate folders, so the dot in v1.2 is in a folder and the name
    // plan has no extension.
    QTest::newRow("backslash separates folders") << "C:/maps\\v1.2\\plan"
                                                 << "C:/maps\\v1.2\\plan.htm";
#else
    // A backslash is part of the file's name here, and so is the dot after it.
    QTest::newRow("backslash in a file name") << "/home/ann/v1.2\\plan"
                                              << "/home/ann/v1.htm";
    // Here the whole x\.plan is the file name, and its dot is not leading, so .plan is replaced.
    QTest::newRow("backslash before a hidden name") << "/home/ann/x\\.plan"
                                                    << "/home/ann/x\\.htm";
#endif
    // An empty path gives an empty proposal, without a lone .htm.
    QTest::newRow("empty path") << ""
                                << "";
}

void TestImageMapHtml::proposal()
{
    QFETCH(QString, imagePath);
    QFETCH(QString, url);
    QCOMPARE(proposedUrl(imagePath), url);
}

// Runs the tests without a GUI application; the moc include follows because the Q_OBJECT class is
// declared in this file.
QTEST_GUILESS_MAIN(TestImageMapHtml)
#include "tst_imagemaphtml.moc"
