// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ImageMapHtml.h"
#include "model/MapExport.h"
#include "model/MapPage.h"
#include "model/RegionShape.h"
#include "model/modGlobals.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gumbo.h>

namespace {

// One row of the region table as the tests write it, in the order brace initialisation fills it:
// four corners, link, target, alt text, title, then shape and coordinates. A field left at its
// default is a null QString, which fill() treats as absent for the link, alt text, title and
// shape, while an empty literal "" is written as an empty cell.
struct Region
{
    // The corners are inclusive pixel corners, and several rows give them back to front, as 150,
    // 140, 120, 100, where the exports are expected to write 120,100,150,140. Only Y1 is a 16-bit
    // integer because fill() stores it with fromInt16() while the other three go in with
    // fromSingle(), so the exports meet two kinds of numeric cell.
    float x1;
    std::int16_t y1;
    float x2;
    float y2;
    QString url;
    QString target = {};
    QString alt = {};
    QString title = {};
    // A circle or polygon: its keyword and numbers in the Shape and Coords cells, the corner
    // cells Empty as the table holds them.
    QString shape = {};
    // Comma-separated numbers kept as text exactly as written; fill() reads them only when shape
    // is set.
    QString coords = {};
};

// Appends the regions as new rows after the current RegionCount and raises the count as it goes,
// so the count and the table agree when a MapExportContents is built from them. Calling it twice
// appends rather than replaces.
void fill(modGlobals &globals, const QList<Region> &regions)
{
    for (const Region &region : regions) {
        // The pre-increment gives the new row its number and the count its new size in one step:
        // from a count of 0 the first region lands in row 1.
        const int row = ++globals.RegionCount;
        RegionTable &t = globals.Regions;
        t(row, RegionTable::X1) = RegionCell::fromSingle(region.x1);
        t(row, RegionTable::Y1) = RegionCell::fromInt16(region.y1);
        t(row, RegionTable::X2) = RegionCell::fromSingle(region.x2);
        t(row, RegionTable::Y2) = RegionCell::fromSingle(region.y2);
        // A null link stands for a region without one, a dead area.
        if (!region.url.isNull())
            t(row, RegionTable::Url) = RegionCell::fromText(region.url);
        // The target is written even when null or empty, unlike the link, alt text and title; the
        // expected outputs show that an empty target leaves no target attribute.
        t(row, RegionTable::TargetFrame) = RegionCell::fromText(region.target);
        if (!region.alt.isNull())
            t(row, RegionTable::Alt) = RegionCell::fromText(region.alt);
        if (!region.title.isNull())
            t(row, RegionTable::Title) = RegionCell::fromText(region.title);
        // For a circle or polygon the corner cells written above are reset, so the Region's
        // corners (zeros in every test here) never reach the table beside a shape.
        if (!region.shape.isNull()) {
            for (const auto column :
                 {RegionTable::X1, RegionTable::Y1, RegionTable::X2, RegionTable::Y2})
                t(row, column) = RegionCell();
            // Keyword and coordinates go in as unparsed text, which is why a value such as
            // "1.50,2,3" reaches the exports with its trailing zero.
            t(row, RegionTable::Shape) = RegionCell::fromText(region.shape);
            t(row, RegionTable::Coords) = RegionCell::fromText(region.coords);
        }
    }
}

// Values that try every way out of an attribute or an element's text.
QString awkward(int n)
{
    // Seven values, built once: a double quote followed by an event handler, closing tags and a
    // script, character references that must stay literal, accented and Hebrew letters with
    // right-to-left controls, each kind of line break, single quotes, backticks and an equals
    // sign, and a 3000-character run ending in markup characters. A value that reads back
    // unchanged after an export proves that export keeps it inside its attribute or text.
    static const QStringList values{
        "\" onclick=\"alert(1)",
        "a<b>c</title></a></svg><script>x()</script>",
        "R&D &amp; &copy &#34; &lt;",
        "Caf\u00e9 \u05e9\u05dc\u05d5\u05dd \u200f\u202e end",
        "two\nlines\r\nand a CR\rhere",
        "'single' `back` =equals",
        QString(3000, QLatin1Char('w')) + "\"<&>",
    };
    // The index wraps modulo seven, so awkward(i + 3) with i up to 6 cycles back to the first
    // values; n must not be negative, because a negative remainder would index before the list.
    return values.at(n % values.size());
}

// What a browser's parser makes of the elements an export writes, one line per element in
// document order: its name, then each attribute as name=value in the order written, and for a
// title its text.
void walk(const GumboNode *node, QStringList &lines)
{
    // Text, comments and whitespace nodes give no line of their own; a title's text is gathered
    // from its children below instead.
    if (node->type != GUMBO_NODE_ELEMENT)
        return;
    const GumboElement &element = node->v.element;
    // Tags the parser has no code for, such as SVG's rect, come back as GUMBO_TAG_UNKNOWN, so
    // their name is cut from the original source text and lower-cased to match the wanted list.
    QString name = element.tag == GUMBO_TAG_UNKNOWN
                       ? [&] {
                             GumboStringPiece piece = element.original_tag;
                             // The call narrows the piece in place to the bare tag name, dropping
                             // the angle brackets, which is why it works on a copy and not on the
                             // element's own field.
                             gumbo_tag_from_original_text(&piece);
                             return QString::fromUtf8(piece.data, int(piece.length)).toLower();
                         }()
                       : QString::fromUtf8(gumbo_normalized_tagname(element.tag));
    // Other elements (html, head, body, svg, style, div and the rest) give no line but are still
    // descended into, so the wrapping and boilerplate around a map do not change the result.
    static const QStringList wanted{"img", "map", "area", "a", "image", "rect", "title"};
    if (wanted.contains(name)) {
        QString line = name;
        // Attribute values arrive already decoded by the parser, with character references
        // resolved, so the tests can compare them with the raw strings that went into the table.
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            // A GumboVector holds untyped pointers; each entry of an element's attributes is a
            // GumboAttribute.
            const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
            line += QLatin1Char(' ') + QString::fromUtf8(attribute->name) + QLatin1Char('=') +
                    QString::fromUtf8(attribute->value);
        }
        // A title's text may come as text and whitespace nodes; joining both gives back the whole
        // text, blanks included.
        if (name == QLatin1String("title")) {
            QString text;
            for (unsigned i = 0; i < element.children.length; ++i) {
                const auto *child = static_cast<const GumboNode *>(element.children.data[i]);
                if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                    text += QString::fromUtf8(child->v.text.text);
            }
            line += QLatin1String(" text=") + text;
        }
        lines << line;
    }
    // Children follow their parent, so a link's line comes before those of its title and rect, and
    // all lines read in document order.
    for (unsigned i = 0; i < element.children.length; ++i)
        walk(static_cast<const GumboNode *>(element.children.data[i]), lines);
}

// Parses the HTML as a whole document, the way a browser reads a file, and returns walk()'s lines.
// The parser wraps a snippet in implied html, head and body elements, and walk() passes over them.
QStringList parsed(const QString &html)
{
    // The parser reads UTF-8 bytes with an explicit length, so the array must outlive the parse.
    const QByteArray bytes = html.toUtf8();
    GumboOutput *output =
        gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), size_t(bytes.size()));
    QStringList lines;
    walk(output->root, lines);
    // The tree is freed only after walk() has copied every string it needs into QStrings, because
    // its nodes point into this output.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return lines;
}

} // namespace

// Lets QTest::addColumn() and QFETCH carry a QList<Region> through the data tables of
// snippetShapes and svgMapShapes.
Q_DECLARE_METATYPE(QList<Region>)

class TestMapExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs each private slot as a test. A slot ending in _data fills the table that its
    // namesake reads with QFETCH, and the test then runs once per row under that row's name.
    void escaping_data();
    void escaping();
    void pictureUrl_data();
    void pictureUrl();
    void sizeForWidth_data();
    void sizeForWidth();
    void percent_data();
    void percent();
    void linkAsUrl_data();
    void linkAsUrl();
    void spanRoundsOutward_data();
    void spanRoundsOutward();
    void rescaledShapesCoverWhatTheyCovered_data();
    void rescaledShapesCoverWhatTheyCovered();
    void snippet_data();
    void snippet();
    void snippetShapes_data();
    void snippetShapes();
    void rescaledSnippetShapes_data();
    void rescaledSnippetShapes();
    void svgMap();
    void svgMapShapes_data();
    void svgMapShapes();
    void svgPageScalesWithItsFrame();
    void pictureAltAndTitle_data();
    void pictureAltAndTitle();
    void valuesReadBackExactly_data();
    void valuesReadBackExactly();
    void getHtmlValuesStayInTheirAttributes();
    void exportsValidate();
};

// Rows for escapedHtml(). The four markup characters become references, and an existing reference
// is escaped again rather than passed through. The single quote stays, because the exports quote
// attributes with double quotes. Characters an HTML parser would alter are written so that it
// reads them back as they were.
void TestMapExport::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "Kitchen"
                           << "Kitchen";
    QTest::newRow("the four markup characters") << "a&b\"c<d>e"
                                                << "a&amp;b&quot;c&lt;d&gt;e";
    QTest::newRow("a reference is escaped, not kept") << "&amp;"
                                                      << "&amp;amp;";
    QTest::newRow("single quote stays") << "it's"
                                        << "it's";
    // HTML input turns a bare carriage return into a line break, so only the reference &#13;
    // brings it back as a carriage return; a line feed needs nothing.
    QTest::newRow("carriage return as a reference, line feed as is") << "a\rb\nc"
                                                                     << "a&#13;b\nc";
    QTest::newRow("right-to-left mark stays") << "a\u200fb"
                                              << "a\u200fb";
    // An HTML parser turns a NUL into U+FFFD anyway, so writing U+FFFD gives the same character
    // the browser would end up with.
    QTest::newRow("NUL as the replacement character the parser reads")
        << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "a\uFFFDb";
}

void TestMapExport::escaping()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    // The whole escaped string is compared, so an extra or missing character anywhere fails the
    // row.
    QCOMPARE(escapedHtml(text), escaped);
}

// pictureUrlFor() percent-encodes what would end or change a path in a URL, such as space, "#",
// "?", "%", quotes, angle brackets and tab. Letters outside ASCII and sub-delimiters like "&", "="
// and "+" pass through, so "plan #2.png" becomes "plan%20%232.png".
void TestMapExport::pictureUrl_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "plan.png"
                           << "plan.png";
    QTest::newRow("space") << "my plan.png"
                           << "my%20plan.png";
    QTest::newRow("hash") << "plan #2.png"
                          << "plan%20%232.png";
    QTest::newRow("question mark") << "why?.gif"
                                   << "why%3F.gif";
    QTest::newRow("percent") << "100%.png"
                             << "100%25.png";
    QTest::newRow("quote and angle brackets") << "a\"b<c>.png"
                                              << "a%22b%3Cc%3E.png";
    QTest::newRow("tab") << "a\tb.png"
                         << "a%09b.png";
    QTest::newRow("non-ASCII stays") << "caf\u00e9.png"
                                     << "caf\u00e9.png";
    // Before a colon, "c" would read as a URL scheme; the "./" prefix makes the whole name a
    // relative path.
    QTest::newRow("colon would make a scheme") << "c:plan.png"
                                               << "./c:plan.png";
    QTest::newRow("sub-delimiters stay") << "a&b=c+d.png"
                                         << "a&b=c+d.png";
}

void TestMapExport::pictureUrl()
{
    QFETCH(QString, fileName);
    QFETCH(QString, url);
    QCOMPARE(pictureUrlFor(fileName), url);
}

// rescaledSize() keeps the picture's proportions: the height is the width times picture height
// over picture width, and exact is true only when that is a whole number.
void TestMapExport::sizeForWidth_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("exact");
    QTest::newRow("half") << QSize(200, 150) << 100 << QSize(100, 75) << true;
    QTest::newRow("double") << QSize(200, 150) << 400 << QSize(400, 300) << true;
    QTest::newRow("same") << QSize(200, 150) << 200 << QSize(200, 150) << true;
    // 101 × 150 / 200 is 75.75, and in the next row 150 × 150 / 200 is 112.5; both expect the next
    // whole number, 76 and 113, and mark the size inexact.
    QTest::newRow("75.75 rounds up") << QSize(200, 150) << 101 << QSize(101, 76) << false;
    QTest::newRow("112.5, a half, rounds up") << QSize(200, 150) << 150 << QSize(150, 113) << false;
    QTest::newRow("33.67 rounds up") << QSize(300, 101) << 100 << QSize(100, 34) << false;
    // 100 × 1 / 300 is a third of a pixel, and the expected height is 1, never 0.
    QTest::newRow("at least one pixel high") << QSize(300, 1) << 100 << QSize(100, 1) << false;
}

void TestMapExport::sizeForWidth()
{
    QFETCH(QSize, picture);
    QFETCH(int, width);
    QFETCH(QSize, size);
    QFETCH(bool, exact);
    // The result carries both the size and whether it was exact, and both are checked.
    const RescaledSize rescaled = rescaledSize(picture, width);
    QCOMPARE(rescaled.size, size);
    QCOMPARE(rescaled.exact, exact);
}

// widthForPercent() takes the given percent of the picture's width, rounded up and never under 1.
// The height (10 in the test) does not enter into it. 201 × 50 / 100 is 100.5, giving 101, and 200
// × 0.1 / 100 is 0.2, giving 1.
void TestMapExport::percent_data()
{
    QTest::addColumn<int>("pictureWidth");
    QTest::addColumn<double>("percent");
    QTest::addColumn<int>("width");
    QTest::newRow("half") << 200 << 50.0 << 100;
    QTest::newRow("half of an odd width rounds up") << 201 << 50.0 << 101;
    QTest::newRow("a third") << 200 << 33.0 << 66;
    QTest::newRow("double") << 200 << 200.0 << 400;
    QTest::newRow("never below a pixel") << 200 << 0.1 << 1;
}

void TestMapExport::percent()
{
    QFETCH(int, pictureWidth);
    QFETCH(double, percent);
    QFETCH(int, width);
    QCOMPARE(widthForPercent(QSize(pictureWidth, 10), percent), width);
}

// Rows for hrefFor(). A link is trimmed, then characters a URL holds only percent-encoded are
// encoded as their UTF-8 bytes. Valid escapes, letters of any script and the delimiters between a
// URL's parts stay as written.
void TestMapExport::linkAsUrl_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("href");

    QTest::newRow("plain link stays") << "a.htm?x=1&y=2#top"
                                      << "a.htm?x=1&y=2#top";
    QTest::newRow("empty stays empty") << ""
                                       << "";
    QTest::newRow("space") << "c d.htm"
                           << "c%20d.htm";
    QTest::newRow("% without hex digits") << "100%.htm"
                                          << "100%25.htm";
    // "%4." has only one hex digit and the final "%" has none, so both become "%25"; "%41" and
    // "%2f" in the next row are whole escapes and stay.
    QTest::newRow("% with one hex digit, and at the end") << "a%4.htm?p=%"
                                                          << "a%254.htm?p=%25";
    QTest::newRow("escape stays") << "%41b%2f.htm"
                                  << "%41b%2f.htm";
    QTest::newRow("vertical bar") << "a|b.htm"
                                  << "a%7Cb.htm";
    QTest::newRow("double quote") << "say\"hi\".htm"
                                  << "say%22hi%22.htm";
    QTest::newRow("angle brackets") << "q.php?t=<b>"
                                    << "q.php?t=%3Cb%3E";
    QTest::newRow("caret, backtick and braces") << "a^b`c{d}.htm"
                                                << "a%5Eb%60c%7Bd%7D.htm";
    QTest::newRow("letters of any script stay") << "caf\u00e9/\u65e5\u672c.htm?q=\u00fc#\u00e9"
                                                << "caf\u00e9/\u65e5\u672c.htm?q=\u00fc#\u00e9";
    // Only the first "#" starts the fragment, and a second one becomes "%23"; "?" and "/" are
    // allowed inside a fragment and stay.
    QTest::newRow("# twice") << "a.htm#x#y"
                             << "a.htm#x%23y";
    QTest::newRow("? and / in the fragment stay") << "a.htm#x?y/z"
                                                  << "a.htm#x?y/z";
    QTest::newRow("brackets in the path") << "a[1].htm"
                                          << "a%5B1%5D.htm";
    // Square brackets are left alone only around a host address; in a path they are encoded as
    // "%5B" and "%5D".
    QTest::newRow("brackets around an IPv6 host stay") << "http://[::1]:8080/a[1].htm"
                                                       << "http://[::1]:8080/a%5B1%5D.htm";
    // In a relative link and in an http link a backslash in the path becomes a slash, as browsers
    // read it. In the query, in the fragment and in a mailto link it is encoded as "%5C".
    QTest::newRow("backslash in a relative path is the browser's slash")
        << "sub\\page.htm?q=a\\b#c\\d"
        << "sub/page.htm?q=a%5Cb#c%5Cd";
    QTest::newRow("backslash in an http link") << "HTTP:\\\\example.org\\a.htm"
                                               << "HTTP://example.org/a.htm";
    QTest::newRow("backslash in a mailto link") << "mailto:a\\b@c.org"
                                                << "mailto:a%5Cb@c.org";
    // The leading space, tab and U+0001 and the trailing space and line feed are trimmed; the CR,
    // LF and tab inside are dropped, so the link becomes "onetwo.htm".
    QTest::newRow("blanks around trimmed, tabs and line breaks dropped")
        << " \t\u0001one\r\ntw\to.htm \n"
        << "onetwo.htm";
    // Controls kept inside the link are encoded byte by byte in UTF-8, so U+0085 becomes the two
    // bytes C2 85.
    QTest::newRow("controls, DEL and C1 controls") << "a\u0001b\u007fc\u0085.htm"
                                                   << "a%01b%7Fc%C2%85.htm";
    QTest::newRow("non-characters") << "a\ufdd0\ufffe.htm"
                                    << "a%EF%B7%90%EF%BF%BE.htm";
    // U+1FFFE is a non-character and is encoded as its four UTF-8 bytes, while U+1F600 is an
    // ordinary symbol and stays.
    QTest::newRow("astral non-character, and an astral symbol that stays")
        << "a" + QString::fromUcs4(U"\U0001FFFE\U0001F600") + ".htm"
        << "a%F0%9F%BF%BE" + QString::fromUcs4(U"\U0001F600") + ".htm";
    // A lone surrogate has no UTF-8 form, so it is written as the bytes of U+FFFD.
    QTest::newRow("lone surrogate as U+FFFD") << "a" + QString(QChar(0xD800)) + "b.htm"
                                              << "a%EF%BF%BDb.htm";
    QTest::newRow("the quotes and spaces of a script") << "javascript:alert(\"a b\")"
                                                       << "javascript:alert(%22a%20b%22)";
}

void TestMapExport::linkAsUrl()
{
    QFETCH(QString, link);
    QFETCH(QString, href);
    QCOMPARE(hrefFor(link), href);
}

// rescaledSpan() maps an inclusive pixel rectangle from the picture onto the shown size, each axis
// by its own factor. The span's pixel edges [left, right + 1) are scaled, the start floored and
// the end rounded up less one, so every shown pixel the span touches is included. The result is
// kept on the shown picture.
void TestMapExport::spanRoundsOutward_data()
{
    QTest::addColumn<QRect>("span");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QRect>("rescaled");

    // Pixels 10..110 cover [10, 111): halved, [5, 55.5), so pixels 5..55.
    QTest::newRow("half") << QRect(QPoint(10, 20), QPoint(110, 80)) << QSize(200, 150)
                          << QSize(100, 75) << QRect(QPoint(5, 10), QPoint(55, 40));
    // [10, 111) doubled is [20, 222), pixels 20..221; [20, 81) doubled is [40, 162), pixels
    // 40..161.
    QTest::newRow("double") << QRect(QPoint(10, 20), QPoint(110, 80)) << QSize(200, 150)
                            << QSize(400, 300) << QRect(QPoint(20, 40), QPoint(221, 161));
    // Pixel 2 covers [2, 3), which at a third is [0.67, 1), inside shown pixel 0. Pixel 3 covers
    // [1, 1.33), inside pixel 1, and the two together, [0.67, 1.33), touch both.
    QTest::newRow("a pixel at a third stays a pixel")
        << QRect(QPoint(2, 2), QPoint(2, 2)) << QSize(300, 300) << QSize(100, 100)
        << QRect(QPoint(0, 0), QPoint(0, 0));
    QTest::newRow("a pixel at a third on the next boundary")
        << QRect(QPoint(3, 3), QPoint(3, 3)) << QSize(300, 300) << QSize(100, 100)
        << QRect(QPoint(1, 1), QPoint(1, 1));
    QTest::newRow("two pixels at a third straddle two")
        << QRect(QPoint(2, 2), QPoint(3, 3)) << QSize(300, 300) << QSize(100, 100)
        << QRect(QPoint(0, 0), QPoint(1, 1));
    // 101 / 200 across and 76 / 150 down: [199, 200) becomes [100.495, 101), [75.49, 76).
    QTest::newRow("last pixel, each axis its own factor")
        << QRect(QPoint(199, 149), QPoint(199, 149)) << QSize(200, 150) << QSize(101, 76)
        << QRect(QPoint(100, 75), QPoint(100, 75));
    // [-4, 10) halved is [-2, 5), pixels -2..4, cut back to 0..4. In the next row [190, 261)
    // halved reaches pixel 130 and is cut to 99, the last column of a 100-pixel width, and its
    // rows likewise to 74.
    QTest::newRow("a pasted span left of the picture stays on it")
        << QRect(QPoint(-4, -4), QPoint(9, 9)) << QSize(200, 150) << QSize(100, 75)
        << QRect(QPoint(0, 0), QPoint(4, 4));
    QTest::newRow("a pasted span past the picture stays on it")
        << QRect(QPoint(190, 140), QPoint(260, 190)) << QSize(200, 150) << QSize(100, 75)
        << QRect(QPoint(95, 70), QPoint(99, 74));
}

void TestMapExport::spanRoundsOutward()
{
    QFETCH(QRect, span);
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);
    QFETCH(QRect, rescaled);
    // The rows give rectangles by inclusive corners, QPoint(left, top) to QPoint(right, bottom),
    // the form rescaledSpan() takes and returns.
    QCOMPARE(rescaledSpan(span, picture, shown), rescaled);
}

// Each row is a circle or polygon in image-map keyword and coordinates on a 200 by 150 picture.
// The shapes are chosen so that scaling and rounding could lose pixels: fractions, concave
// corners, narrow gaps, self-crossing outlines, many vertices and far-off numbers.
void TestMapExport::rescaledShapesCoverWhatTheyCovered_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("coords");
    // Whether the shape holds any pixel of the picture, and so has pixels to reach.
    QTest::addColumn<bool>("holdsPixels");

    QTest::newRow("circle") << "circle"
                            << "50,40,10" << true;
    QTest::newRow("circle of a fractional centre and radius") << "circle"
                                                              << "12.5,7.25,3.5" << true;
    QTest::newRow("circle of radius 1") << "circle"
                                        << "100,75,1" << true;
    QTest::newRow("circle partly off the picture") << "circle"
                                                   << "195,5,20" << true;
    // As a pasted map may hold one: numbers past what a float holds exactly.
    QTest::newRow("circle far off, its edge on the picture") << "circle"
                                                             << "100000000,75,99999900" << true;
    QTest::newRow("circle whose radius is just short of a whole number")
        << "circle"
        << "50,40,10.9999999999" << true;
    // The long edge runs where x + y lies between 0 and 0.4, so of the picture only its top-left
    // corner falls inside.
    QTest::newRow("polygon far off, an edge on the picture")
        << "poly"
        << "-100000000.3,-100000000.3,100000000.3,-100000000.3,-100000000.3,100000000.7" << true;
    QTest::newRow("triangle") << "poly"
                              << "10,20,60,20,35,70" << true;
    QTest::newRow("concave L") << "poly"
                               << "20,20,120,20,120,40,40,40,40,140,20,140" << true;
    // The notch is two pixels wide, less than one at a third.
    QTest::newRow("U with a narrow notch")
        << "poly"
        << "10,10,60,10,60,100,36,100,36,30,34,30,34,100,10,100" << true;
    QTest::newRow("self-crossing star, its middle a hole")
        << "poly"
        << "100,10,130,100,50,45,150,45,70,100" << true;
    QTest::newRow("bow-tie") << "poly"
                             << "10,10,90,60,90,10,10,60" << true;
    QTest::newRow("thin sliver of fractions") << "poly"
                                              << "0.5,0.5,199.5,149.5,199.25,148.75" << true;
    // Three points on one line enclose no area, yet this row expects pixels, which counts points
    // on the outline as held. A single point repeated and shapes wholly beyond the picture expect
    // none.
    QTest::newRow("a line along an edge") << "poly"
                                          << "30,30,60,30,45,30" << true;
    // A star of 120 vertices, every other one pulled in.
    QStringList wavy;
    // The angles step by 3 degrees round the centre (100, 75) with radius alternating 70 and 40,
    // so every point stays within x 30..170 and y 5..145, each written with two decimals.
    for (int i = 0; i < 120; ++i) {
        const double angle = i * 2 * M_PI / 120;
        const double radius = i % 2 ? 40 : 70;
        wavy << QString::number(100 + radius * std::cos(angle), 'f', 2)
             << QString::number(75 + radius * std::sin(angle), 'f', 2);
    }
    QTest::newRow("a polygon of 120 vertices, concave at every other")
        << "poly" << wavy.join(',') << true;
    QTest::newRow("a polygon of one point thrice") << "poly"
                                                   << "5,5,5,5,5,5" << false;
    QTest::newRow("a polygon wholly off the picture") << "poly"
                                                      << "-50,-50,-10,-50,-30,-10" << false;
    QTest::newRow("a circle wholly off the picture") << "circle"
                                                     << "300,300,20" << false;
}

// Every pixel of the shown picture that a pixel the shape holds reaches into, as
// rescaledSpan() counts them for a rectangle, is one the rescaled shape holds, at sizes down and
// up, each axis by its own factor.
void TestMapExport::rescaledShapesCoverWhatTheyCovered()
{
    // For each shown size the shape is scaled, its coordinates must parse and be whole numbers,
    // and every shown pixel reached by a picture pixel the original contains must lie in the
    // scaled shape.
    QFETCH(QString, keyword);
    QFETCH(QString, coords);
    QFETCH(bool, holdsPixels);
    const QSize picture(200, 150);
    const std::optional<RegionShape> shape = RegionShape::fromCoords(keyword, coords);
    // A row whose coordinates do not parse stops here, before any scaling.
    QVERIFY(shape);
    for (const QSize shown :
         {QSize(100, 75), QSize(400, 300), QSize(67, 50), QSize(333, 250), QSize(20, 15)}) {
        const QString scaledCoords = rescaledCoords(*shape, picture, shown);
        const std::optional<RegionShape> scaled = RegionShape::fromCoords(keyword, scaledCoords);
        QVERIFY2(scaled, qPrintable(scaledCoords));
        // Only integers, optionally negative, are accepted, because a widened shape may reach past
        // the picture's top or left edge.
        for (const QString &number : scaledCoords.split(','))
            QVERIFY2(QRegularExpression("^-?[0-9]+$").match(number).hasMatch(),
                     qPrintable(scaledCoords));
        // Counts the shown pixels reached at this size. A shape holding no picture pixel reaches
        // none, and the comparison at the end ties that to holdsPixels.
        int covered = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (!shape->contains(QPoint(x, y)))
                    continue;
                // A 1×1 rectangle at (x, y) gives the shown pixels this one picture pixel touches,
                // by the same rounding a rectangle region gets.
                const QRect reached = rescaledSpan(QRect(x, y, 1, 1), picture, shown);
                for (int qy = reached.top(); qy <= reached.bottom(); ++qy) {
                    for (int qx = reached.left(); qx <= reached.right(); ++qx) {
                        ++covered;
                        if (!scaled->contains(QPoint(qx, qy))) {
                            // QFAIL returns from the whole test function, so the first pixel found
                            // outside ends the row. The message names the original pixel, the
                            // shown one, the size and the scaled coordinates.
                            QFAIL(qPrintable(QStringLiteral("(%1,%2) reaches (%3,%4) at %5x%6, "
                                                            "outside %7")
                                                 .arg(x)
                                                 .arg(y)
                                                 .arg(qx)
                                                 .arg(qy)
                                                 .arg(shown.width())
                                                 .arg(shown.height())
                                                 .arg(scaledCoords)));
                        }
                    }
                }
            }
        }
        QCOMPARE(covered > 0, holdsPixels);
    }
}

// An invalid QSize() in the first row means no rescaling, so the IMG keeps 200 by 150 and each
// rectangle its table corners, with the second sorted to 120,100,150,140. The map name "a&b"
// appears escaped both as the name and in usemap's fragment.
void TestMapExport::snippet_data()
{
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("at the picture's size")
        << QSize()
        << QStringList{
               "<img src=\"plan%20%232.png\" width=\"200\" height=\"150\" alt=\"a&amp;b\" "
               "usemap=\"#a&amp;b\">",
               "<map name=\"a&amp;b\">",
               "<area shape=\"rect\" coords=\"10,20,110,80\" href=\"a.htm\" target=\"_top\" "
               "alt=\"Kitchen\">",
               "<area shape=\"rect\" coords=\"120,100,150,140\" href=\"b.htm?x=1&amp;y=2\" "
               "alt=\"\" "
               "title=\"Hall &quot;big&quot;\">",
               "<area shape=\"rect\" coords=\"30,30,40,40\" href=\"c%20d.htm%7Cx\" "
               "target=\"_blank\" alt=\"C\">",
               "<area shape=\"rect\" coords=\"50,50,60,60\" title=\"Tip\">",
               "</map>"};
    // The second region covers [120, 151) x [100, 141): halved, [60, 75.5) x [50, 70.5).
    QTest::newRow("at half size")
        << QSize(100, 75)
        << QStringList{
               "<img src=\"plan%20%232.png\" width=\"100\" height=\"75\" alt=\"a&amp;b\" "
               "usemap=\"#a&amp;b\">",
               "<map name=\"a&amp;b\">",
               "<area shape=\"rect\" coords=\"5,10,55,40\" href=\"a.htm\" target=\"_top\" "
               "alt=\"Kitchen\">",
               "<area shape=\"rect\" coords=\"60,50,75,70\" href=\"b.htm?x=1&amp;y=2\" alt=\"\" "
               "title=\"Hall &quot;big&quot;\">",
               // [30, 41) halved is [15, 20.5); [50, 61) is [25, 30.5).
               "<area shape=\"rect\" coords=\"15,15,20,20\" href=\"c%20d.htm%7Cx\" "
               "target=\"_blank\" alt=\"C\">",
               "<area shape=\"rect\" coords=\"25,25,30,30\" title=\"Tip\">", "</map>"};
}

// The third row puts a linkless circle, a rectangle given back to front and a polygon in table
// order. The circle keeps only its coordinates and title, and "1.50" keeps its trailing zero.
void TestMapExport::snippetShapes_data()
{
    QTest::addColumn<QList<Region>>("regions");
    QTest::addColumn<QStringList>("areas");

    // The circle is written with its target "_top" and alt "Well". The polygon's empty target
    // leaves no attribute, and its null alt text still comes out as alt="", since it has a link.
    const Region circle{0, 0, 0, 0, "c.htm", "_top", "Well", {}, "circle", "50,40,10"};
    const Region polygon{0, 0, 0, 0, "p.htm", "", {}, "Yard", "poly", "10,20,60,20,35,70"};
    QTest::newRow("a circle") << QList<Region>{circle}
                              << QStringList{"<area shape=\"circle\" coords=\"50,40,10\" "
                                             "href=\"c.htm\" target=\"_top\" alt=\"Well\">"};
    QTest::newRow("a polygon") << QList<Region>{polygon}
                               << QStringList{"<area shape=\"poly\" coords=\"10,20,60,20,35,70\" "
                                              "href=\"p.htm\" alt=\"\" title=\"Yard\">"};
    QTest::newRow("a rectangle between a circle and a polygon, numbers as the table holds them")
        << QList<Region>{{0, 0, 0, 0, QString(), "_top", "Dead", "Tip", "circle", "1.50,2,3"},
                         {150, 140, 120, 100, "b&c.htm"},
                         polygon}
        << QStringList{"<area shape=\"circle\" coords=\"1.50,2,3\" title=\"Tip\">",
                       "<area shape=\"rect\" coords=\"120,100,150,140\" href=\"b&amp;c.htm\" "
                       "alt=\"\">",
                       "<area shape=\"poly\" coords=\"10,20,60,20,35,70\" href=\"p.htm\" alt=\"\" "
                       "title=\"Yard\">"};
}

// The snippet and the HTML5 page write a circle's and a polygon's numbers as they stand.
void TestMapExport::snippetShapes()
{
    QFETCH(QList<Region>, regions);
    QFETCH(QStringList, areas);
    modGlobals globals;
    fill(globals, regions);
    // The contents hold the map name, picture URL, picture size, a pointer to the table and the
    // row count, so globals must outlive every compose call that uses them.
    const MapExportContents contents{"m", "plan.png", QSize(200, 150), &globals.Regions,
                                     globals.RegionCount};
    // The expected snippet is the fixed IMG and MAP lines around the row's areas, each on its own
    // line with a final line feed.
    const QString snippet =
        (QStringList{"<img src=\"plan.png\" width=\"200\" height=\"150\" alt=\"m\" "
                     "usemap=\"#m\">",
                     "<map name=\"m\">"} +
         areas + QStringList{"</map>"})
            .join('\n') +
        '\n';
    QCOMPARE(composeHtml5Snippet(contents), snippet);
    // composeHtml5Page() returns UTF-8 bytes, matching its charset meta tag, and must hold exactly
    // the snippet inside a fixed head whose title is the map name.
    QCOMPARE(QString::fromUtf8(composeHtml5Page(contents)),
             "<!DOCTYPE html>\n"
             "<html>\n"
             "<head>\n"
             "<meta charset=\"utf-8\">\n"
             "<meta name=\"viewport\" content=\"width=device-width\">\n"
             "<meta name=\"generator\" content=\"Velmora\">\n"
             "<title>m</title>\n"
             "</head>\n"
             "<body>\n" +
                 snippet + "</body>\n</html>\n");
}

void TestMapExport::snippet()
{
    QFETCH(QSize, shown);
    QFETCH(QStringList, lines);
    modGlobals globals;
    // The third link has a space and a bar, which a URL holds only percent-encoded; the fourth
    // region has no link, and so neither a target nor an alt text, which HTML forbids there.
    fill(globals, {{10, 20, 110, 80, "a.htm", "_top", "Kitchen"},
                   {150, 140, 120, 100, "b.htm?x=1&y=2", "", {}, "Hall \"big\""},
                   {30, 30, 40, 40, "c d.htm|x", "_blank", "C"},
                   {50, 50, 60, 60, QString(), "_top", "Dead", "Tip"}});
    // The picture URL goes through pictureUrlFor() first, so the src is already "plan%20%232.png"
    // when the snippet writes it.
    const MapExportContents contents{"a&b", pictureUrlFor("plan #2.png"), QSize(200, 150),
                                     &globals.Regions, globals.RegionCount};
    // The second region's empty target and null alt text give no target and alt="" with its title,
    // and the third link comes out as "c%20d.htm%7Cx".
    QCOMPARE(composeHtml5Snippet(contents, shown), lines.join('\n') + '\n');
}

void TestMapExport::svgMap()
{
    modGlobals globals;
    // The regions are a link with alt and title, one with a title only and corners back to front,
    // one with neither, one whose alt equals its title, and one without a link.
    fill(globals, {{10, 20, 110, 80, "a.htm", "_top", "Kitchen", "Big kitchen"},
                   {150, 140, 120, 100, "b.htm", "", {}, "Hall"},
                   {0, 0, 4, 4, "c&d.htm"},
                   {20, 0, 24, 4, "e f.htm#x#y", "", "Stairs", "Stairs"},
                   {30, 0, 34, 4, QString(), "_top", "Dead", "Tip"}});
    const MapExportContents contents{"plan", "pics/plan.png", QSize(200, 150), &globals.Regions,
                                     globals.RegionCount};
    // The viewBox and size are the picture's, while a CSS width of 100% with auto height lets the
    // SVG shrink to its container. Each rect counts pixels inclusively: 110 - 10 + 1 = 101 wide
    // and 80 - 20 + 1 = 61 high.
    const QStringList lines{
        "<svg class=\"velmora-map\" viewBox=\"0 0 200 150\" width=\"200\" height=\"150\" "
        "style=\"width: 100%; height: auto\" role=\"group\" aria-label=\"plan\">",
        "<style>", ".velmora-map a rect { fill: transparent; pointer-events: all; }",
        ".velmora-map a:focus { outline: none; }",
        ".velmora-map a:focus rect { stroke: #1a56db; stroke-width: 3px; "
        "vector-effect: non-scaling-stroke; }",
        ".velmora-map a:focus:not(:focus-visible) rect { stroke: none; }", "</style>",
        "<image href=\"pics/plan.png\" width=\"200\" height=\"150\"/>",
        // The alt text names the link and the title is its tooltip, as in an image map.
        "<a href=\"a.htm\" target=\"_top\" aria-label=\"Kitchen\"><title>Big kitchen</title>"
        "<rect x=\"10\" y=\"20\" width=\"101\" height=\"61\"/></a>",
        // Without an alt text the title names the link, without that the link itself.
        "<a href=\"b.htm\"><title>Hall</title>"
        "<rect x=\"120\" y=\"100\" width=\"31\" height=\"41\"/></a>",
        "<a href=\"c&amp;d.htm\"><title>c&amp;d.htm</title>"
        "<rect x=\"0\" y=\"0\" width=\"5\" height=\"5\"/></a>",
        // An alt text the same as the title needs saying once.
        "<a href=\"e%20f.htm#x%23y\"><title>Stairs</title>"
        "<rect x=\"20\" y=\"0\" width=\"5\" height=\"5\"/></a>",
        // No link: a placeholder, with the title as its tooltip.
        "<a><title>Tip</title><rect x=\"30\" y=\"0\" width=\"5\" height=\"5\"/></a>", "</svg>"};
    QCOMPARE(composeSvgMap(contents), lines.join('\n') + '\n');
}

// The rectangle follows rescaledSpan(): [120, 151) x [100, 141) halved gives 60..75 and 50..70,
// and doubled [240, 302) x [200, 282) gives 240..301 and 200..281.
void TestMapExport::rescaledSnippetShapes_data()
{
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QStringList>("areas");

    // The circle's pixels farthest from its centre at half size are those that pixel (43, 33)
    // reaches, (21, 16), and its mirror images: 4 and 4 from (25, 20), under a radius of 6.
    // The triangle (0, 0), (10, 0), (0, 10) at half size, widened by 1.52 up and left and 1.02
    // down and right, is (-1.52, -1.52), (11.02, -1.52), (11.02, 1.02), (1.02, 11.02),
    // (-1.52, 11.02); the L's inner corner (20, 20) moves down and right to (21.02, 21.02).
    QTest::newRow("at half size")
        << QSize(100, 75)
        << QStringList{"<area shape=\"circle\" coords=\"25,20,6\" href=\"c.htm\" alt=\"\">",
                       "<area shape=\"rect\" coords=\"60,50,75,70\" href=\"b.htm\" alt=\"\">",
                       "<area shape=\"poly\" coords=\"-2,-2,11,-2,11,1,1,11,-2,11\" "
                       "href=\"t.htm\" alt=\"\">",
                       "<area shape=\"poly\" coords=\"8,8,61,8,61,21,21,21,21,71,8,71\" "
                       "href=\"l.htm\" alt=\"\">"};
    // Doubled, pixel (56, 48) of the circle reaches (113, 97): 13 and 17 from (100, 80), whose
    // squares make 458, over 21 squared and under 22 squared. Each pixel of the triangle reaches
    // two by two, within [-1, 2) of its doubled corner: widened by 1.52 and 2.52.
    QTest::newRow("at double size")
        << QSize(400, 300)
        << QStringList{"<area shape=\"circle\" coords=\"100,80,22\" href=\"c.htm\" alt=\"\">",
                       "<area shape=\"rect\" coords=\"240,200,301,281\" href=\"b.htm\" "
                       "alt=\"\">",
                       "<area shape=\"poly\" coords=\"-2,-2,43,-2,43,3,3,43,-2,43\" "
                       "href=\"t.htm\" alt=\"\">",
                       "<area shape=\"poly\" coords=\"38,38,243,38,243,83,83,83,83,283,38,283\" "
                       "href=\"l.htm\" alt=\"\">"};
}

// Rescaled Copy writes the shapes scaled and widened to cover at least what they covered.
void TestMapExport::rescaledSnippetShapes()
{
    QFETCH(QSize, shown);
    QFETCH(QStringList, areas);
    modGlobals globals;
    // The regions are a circle, a rectangle given back to front, a right triangle in the corner
    // and the concave L. Each has an empty alt text, written as alt="", and an empty target, which
    // is left out.
    fill(globals,
         {{0, 0, 0, 0, "c.htm", "", "", {}, "circle", "50,40,10"},
          {150, 140, 120, 100, "b.htm", "", ""},
          {0, 0, 0, 0, "t.htm", "", "", {}, "poly", "0,0,20,0,0,20"},
          {0, 0, 0, 0, "l.htm", "", "", {}, "poly", "20,20,120,20,120,40,40,40,40,140,20,140"}});
    const MapExportContents contents{"m", "plan.png", QSize(200, 150), &globals.Regions,
                                     globals.RegionCount};
    // Only the IMG's width and height follow the shown size; its src, alt and usemap stay as at
    // full size.
    const QString expected =
        (QStringList{QStringLiteral("<img src=\"plan.png\" width=\"%1\" height=\"%2\" alt=\"m\" "
                                    "usemap=\"#m\">")
                         .arg(shown.width())
                         .arg(shown.height()),
                     "<map name=\"m\">"} +
         areas + QStringList{"</map>"})
            .join('\n') +
        '\n';
    QCOMPARE(composeHtml5Snippet(contents, shown), expected);
}

// A region with an alt text but no title takes the alt text as its SVG title, with no aria-label,
// as the circle "Well" and the rectangle "Hall" show.
void TestMapExport::svgMapShapes_data()
{
    QTest::addColumn<QList<Region>>("regions");
    QTest::addColumn<QStringList>("lines");

    // The opening svg tag, the style block and the image are the same in every row; only the links
    // after them change.
    const QString start =
        "<svg class=\"velmora-map\" viewBox=\"0 0 200 150\" width=\"200\" height=\"150\" "
        "style=\"width: 100%; height: auto\" role=\"group\" aria-label=\"plan\">";
    // With a circle or polygon in the map, the style reaches every kind of outline.
    const QStringList shapesStyle{
        "<style>",
        ".velmora-map a rect, .velmora-map a circle, .velmora-map a polygon "
        "{ fill: transparent; pointer-events: all; }",
        ".velmora-map a:focus { outline: none; }",
        ".velmora-map a:focus rect, .velmora-map a:focus circle, .velmora-map a:focus polygon "
        "{ stroke: #1a56db; stroke-width: 3px; vector-effect: non-scaling-stroke; }",
        ".velmora-map a:focus:not(:focus-visible) rect, "
        ".velmora-map a:focus:not(:focus-visible) circle, "
        ".velmora-map a:focus:not(:focus-visible) polygon { stroke: none; }",
        "</style>",
        "<image href=\"plan.png\" width=\"200\" height=\"150\"/>"};
    const Region circle{0, 0, 0, 0, "c.htm", "_top", "Well", {}, "circle", "50,40,10"};
    const Region polygon{0, 0, 0, 0, "p.htm", "", {}, "Yard", "poly", "10,20,60,20,35,70"};

    QTest::newRow("a circle") << QList<Region>{circle}
                              << QStringList{start} + shapesStyle +
                                     QStringList{"<a href=\"c.htm\" target=\"_top\"><title>Well"
                                                 "</title><circle cx=\"50\" cy=\"40\" "
                                                 "r=\"10\"/></a>",
                                                 "</svg>"};
    // The flat list 10,20,60,20,35,70 is written as space-separated x,y pairs.
    QTest::newRow("a polygon, its vertices in pairs")
        << QList<Region>{polygon}
        << QStringList{start} + shapesStyle +
               QStringList{"<a href=\"p.htm\"><title>Yard</title>"
                           "<polygon points=\"10,20 60,20 35,70\"/></a>",
                           "</svg>"};
    // Fractions stand as the table holds them; a circle's fourth number and a polygon's lone
    // last number mean nothing to a browser, and nothing here.
    QTest::newRow("fractions, and numbers that make no vertex")
        << QList<Region>{{0, 0, 0, 0, "c.htm", "", "C", {}, "circle", "12.5,7.25,3.5,99"},
                         {0, 0, 0, 0, QString(), "", {}, "Tip", "poly", "0.5,0,9,0,9,9.75,4"}}
        << QStringList{start} + shapesStyle +
               QStringList{"<a href=\"c.htm\"><title>C</title>"
                           "<circle cx=\"12.5\" cy=\"7.25\" r=\"3.5\"/></a>",
                           "<a><title>Tip</title><polygon points=\"0.5,0 9,0 9,9.75\"/></a>",
                           "</svg>"};
    QTest::newRow("a rectangle between a circle and a polygon")
        << QList<Region>{circle, {150, 140, 120, 100, "b&c.htm", "", "Hall"}, polygon}
        << QStringList{start} + shapesStyle +
               QStringList{"<a href=\"c.htm\" target=\"_top\"><title>Well</title>"
                           "<circle cx=\"50\" cy=\"40\" r=\"10\"/></a>",
                           "<a href=\"b&amp;c.htm\"><title>Hall</title>"
                           "<rect x=\"120\" y=\"100\" width=\"31\" height=\"41\"/></a>",
                           "<a href=\"p.htm\"><title>Yard</title>"
                           "<polygon points=\"10,20 60,20 35,70\"/></a>",
                           "</svg>"};
}

void TestMapExport::svgMapShapes()
{
    QFETCH(QList<Region>, regions);
    QFETCH(QStringList, lines);
    modGlobals globals;
    // The regions come from the row, so each row gets a fresh table with a count that starts anew.
    fill(globals, regions);
    const MapExportContents contents{"plan", "plan.png", QSize(200, 150), &globals.Regions,
                                     globals.RegionCount};
    QCOMPARE(composeSvgMap(contents), lines.join('\n') + '\n');
}

// composeSvgMapPage() writes a whole HTML document. The SVG sits in a frame limited to the
// picture's width, 640px here, so at 100% width it shrinks in a narrower window but never grows
// beyond its own size, and the page holds no script.
void TestMapExport::svgPageScalesWithItsFrame()
{
    modGlobals globals;
    fill(globals, {{1, 1, 2, 2, "a.htm"}});
    // The contents are built in place; their table pointer refers to globals, which lives to the
    // end of the function.
    const QString page = QString::fromUtf8(composeSvgMapPage(
        {"plan", "plan.png", QSize(640, 480), &globals.Regions, globals.RegionCount}));
    QVERIFY(page.startsWith("<!DOCTYPE html>\n"));
    QVERIFY(page.contains(".velmora-map-frame { max-width: 640px; }\n"));
    QVERIFY(page.contains("<div class=\"velmora-map-frame\">\n<svg class=\"velmora-map\" "
                          "viewBox=\"0 0 640 480\""));
    QVERIFY(!page.contains("<script"));
}

// pictureAlt sets the IMG alt and the SVG's aria-label, and pageTitle sets the pages' title
// element; an empty one takes the map name. An alt of one space is kept, but a title of only
// blanks and a line feed gives way to the name.
void TestMapExport::pictureAltAndTitle_data()
{
    QTest::addColumn<QString>("alt");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("escapedAlt");
    QTest::addColumn<QString>("escapedTitle");

    QTest::newRow("none given: the map's name") << ""
                                                << ""
                                                << "plan"
                                                << "plan";
    QTest::newRow("both given") << "Plan of the floor"
                                << "Ground floor"
                                << "Plan of the floor"
                                << "Ground floor";
    // "</title><b>\r" would close the title early and lose its carriage return, so it is written
    // as "&lt;/title&gt;&lt;b&gt;&#13;".
    QTest::newRow("characters that could end them") << "say \"hi\" & <go>"
                                                    << "</title><b>\r"
                                                    << "say &quot;hi&quot; &amp; &lt;go&gt;"
                                                    << "&lt;/title&gt;&lt;b&gt;&#13;";
    QTest::newRow("a title of blanks gives way to the name") << " "
                                                             << " \n "
                                                             << " "
                                                             << "plan";
}

void TestMapExport::pictureAltAndTitle()
{
    QFETCH(QString, alt);
    QFETCH(QString, title);
    QFETCH(QString, escapedAlt);
    QFETCH(QString, escapedTitle);
    modGlobals globals;
    fill(globals, {{10, 20, 110, 80, "a.htm", "_top", "Kitchen"}});
    MapExportContents contents{"plan", "plan.png", QSize(200, 150), &globals.Regions,
                               globals.RegionCount};
    contents.pictureAlt = alt;
    contents.pageTitle = title;

    // The IMG is the snippet's first line, so startsWith() also shows that it comes before the
    // map.
    const QString img = "<img src=\"plan.png\" width=\"200\" height=\"150\" alt=\"" + escapedAlt +
                        "\" usemap=\"#plan\">\n";
    QVERIFY2(composeHtml5Snippet(contents).startsWith(img),
             qPrintable(composeHtml5Snippet(contents)));
    // Rescaled Copy writes the same IMG at the other size.
    QVERIFY(composeHtml5Snippet(contents, QSize(100, 75))
                .startsWith("<img src=\"plan.png\" width=\"100\" height=\"75\" alt=\"" +
                            escapedAlt + "\" usemap=\"#plan\">\n"));
    const QString titleLine = "<title>" + escapedTitle + "</title>\n";
    const QString page = QString::fromUtf8(composeHtml5Page(contents));
    QVERIFY2(page.contains(titleLine) && page.contains(img), qPrintable(page));

    // The SVG map's accessible name on its group is the same escaped picture alt text.
    QVERIFY(composeSvgMap(contents).startsWith(
        "<svg class=\"velmora-map\" viewBox=\"0 0 200 150\" width=\"200\" height=\"150\" "
        "style=\"width: 100%; height: auto\" role=\"group\" aria-label=\"" +
        escapedAlt + "\">\n"));
    const QString svgPage = QString::fromUtf8(composeSvgMapPage(contents));
    QVERIFY2(svgPage.contains(titleLine), qPrintable(svgPage));
}

// The number picks the export in the switch below, and 3 falls to its default branch, the SVG map
// page.
void TestMapExport::valuesReadBackExactly_data()
{
    QTest::addColumn<int>("output");
    QTest::newRow("HTML5 snippet") << 0;
    QTest::newRow("HTML5 snippet rescaled") << 1;
    QTest::newRow("HTML5 page") << 2;
    QTest::newRow("SVG map page") << 3;
}

// Seven rectangles carry the awkward values in every role, and the chosen export is parsed as a
// browser would read it. Every attribute value and title text must read back exactly as it went
// in, and links must read back as the hand-worked URLs below.
void TestMapExport::valuesReadBackExactly()
{
    QFETCH(int, output);
    modGlobals globals;
    QList<Region> regions;
    // Region i spans x 10i..10i+8 and y 5i..5i+4, with link awkward(i), target awkward(i + 1), alt
    // awkward(i + 2) and title awkward(i + 3), so each of the seven values serves once in each
    // role.
    for (int i = 0; i < 7; ++i) {
        regions << Region{float(10 * i), std::int16_t(5 * i), float(10 * i + 8), float(5 * i + 4),
                          awkward(i),    awkward(i + 1),      awkward(i + 2),    awkward(i + 3)};
    }
    fill(globals, regions);
    // awkward(4) is the value with line feeds and carriage returns, so the map name, and the alt
    // text and page title that default to it, must keep a carriage return through escaping.
    const QString name = awkward(4);
    // The picture's file name holds quotes, "#", spaces and markup characters, so the src tests
    // pictureUrlFor() and attribute escaping together.
    const QString source = pictureUrlFor("plan \"#2\" <&>.png");
    const MapExportContents contents{name, source, QSize(200, 150), &globals.Regions,
                                     globals.RegionCount};

    QString html;
    switch (output) {
    case 0:
        html = composeHtml5Snippet(contents);
        break;
    case 1:
        html = composeHtml5Snippet(contents, QSize(100, 75));
        break;
    case 2:
        html = QString::fromUtf8(composeHtml5Page(contents));
        break;
    default:
        html = QString::fromUtf8(composeSvgMapPage(contents));
    }

    // The links as URLs, worked out by hand from awkward(): spaces, quotes, angle brackets and
    // backticks percent-encoded, line breaks dropped, the one "#" kept as the fragment's.
    const QStringList hrefs{
        "%22%20onclick=%22alert(1)",
        "a%3Cb%3Ec%3C/title%3E%3C/a%3E%3C/svg%3E%3Cscript%3Ex()%3C/script%3E",
        "R&D%20&amp;%20&copy%20&#34;%20&lt;",
        "Caf\u00e9%20\u05e9\u05dc\u05d5\u05dd%20\u200f\u202e%20end",
        "twolinesand%20a%20CRhere",
        "'single'%20%60back%60%20=equals",
        QString(3000, QLatin1Char('w')) + "%22%3C&%3E",
    };
    // Written out here from the values, not from the code, in the order the exports write them.
    QStringList expected;
    // For the three HTML5 outputs only the page begins with a title. Then come the IMG, the MAP
    // and the areas, at the picture's size or, rescaled, at 100 by 75.
    if (output < 3) {
        if (output == 2)
            expected << "title text=" + name;
        const QString size = output == 1 ? "width=100 height=75" : "width=200 height=150";
        expected << "img src=" + source + " " + size + " alt=" + name + " usemap=#" + name
                 << "map name=" + name;
        // In integer division (5i + 6) / 2 - 1 equals ceil(2.5i + 2.5) - 1 for odd and even i
        // alike. For i = 3, [15, 20) halved is [7.5, 10), pixels 7..9, and 15 / 2 = 7, 21 / 2 - 1
        // = 9. No value is empty, so each area carries all four attributes.
        for (int i = 0; i < 7; ++i) {
            // At half size, [10i, 10i + 9) across becomes [5i, 5i + 4.5), pixels 5i to 5i + 4;
            // [5i, 5i + 5) down becomes [2.5i, 2.5i + 2.5), from floor(2.5i) to
            // ceil(2.5i + 2.5) - 1.
            const QString coords =
                output == 1
                    ? QString("%1,%2,%3,%4")
                          .arg(5 * i)
                          .arg(5 * i / 2)
                          .arg(5 * i + 4)
                          .arg((5 * i + 6) / 2 - 1)
                    : QString("%1,%2,%3,%4").arg(10 * i).arg(5 * i).arg(10 * i + 8).arg(5 * i + 4);
            expected << "area shape=rect coords=" + coords + " href=" + hrefs.at(i) +
                            " target=" + awkward(i + 1) + " alt=" + awkward(i + 2) +
                            " title=" + awkward(i + 3);
        }
    } else {
        // The SVG page lists its title and the image at full size. Each region then gives a link
        // whose aria-label is the alt text (alt and title always differ here), its title, and a
        // rect 9 by 5, that is 8 - 0 + 1 and 4 - 0 + 1 pixels.
        expected << "title text=" + name << "image href=" + source + " width=200 height=150";
        for (int i = 0; i < 7; ++i) {
            expected << "a href=" + hrefs.at(i) + " target=" + awkward(i + 1) +
                            " aria-label=" + awkward(i + 2)
                     << "title text=" + awkward(i + 3)
                     << QString("rect x=%1 y=%2 width=9 height=5").arg(10 * i).arg(5 * i);
        }
    }
    const QStringList found = parsed(html);
    // Comparing the counts first reports a missing or extra element plainly; the loop then stops
    // at the first line that differs.
    QCOMPARE(found.size(), expected.size());
    for (int i = 0; i < found.size(); ++i)
        QCOMPARE(found.at(i), expected.at(i));
}

// composeImageMapHtml() writes MAP before IMG, RECT in capitals and links unencoded, and an IMG
// with border=0 whose src is the file name as given. The six values rotate through link, target,
// alt and title, and each must parse back exactly.
void TestMapExport::getHtmlValuesStayInTheirAttributes()
{
    // Get HTML escapes only the double quote: an ampersand that starts a reference and a carriage
    // return are the two things it leaves for the browser to read its own way, so none is here.
    modGlobals globals;
    QList<Region> regions;
    const QStringList values{"\" onclick=\"alert(1)",
                             "a<b>c</map><script>x()</script>",
                             "R & D",
                             "Caf\u00e9 \u05e9\u05dc\u05d5\u05dd \u200f\u202e end",
                             "two\nlines",
                             QString(3000, QLatin1Char('w')) + "\"<>"};
    for (int i = 0; i < values.size(); ++i) {
        regions << Region{float(i),
                          std::int16_t(i),
                          float(i + 1),
                          float(i + 1),
                          values.at(i),
                          values.at((i + 1) % values.size()),
                          values.at((i + 2) % values.size()),
                          values.at((i + 3) % values.size())};
    }
    fill(globals, regions);
    // The map is named with the quote-and-handler value, so the map name and the usemap fragment
    // must keep it inside their attributes too.
    const QString html = composeImageMapHtml(values.at(0), "pic \"1\".gif", globals);

    QStringList expected{"map name=" + values.at(0)};
    for (int i = 0; i < values.size(); ++i) {
        // The coordinates are the table's own numbers, i,i to i+1,i+1, with no rescaling.
        expected << QString("area shape=RECT coords=%1,%1,%2,%2").arg(i).arg(i + 1) +
                        " href=" + values.at(i) + " target=" + values.at((i + 1) % values.size()) +
                        " alt=" + values.at((i + 2) % values.size()) +
                        " title=" + values.at((i + 3) % values.size());
    }
    expected << "img src=pic \"1\".gif usemap=#" + values.at(0) + " border=0";
    QCOMPARE(parsed(html), expected);
}

// Writes three pages with the most troublesome values HTML can hold validly and runs an external
// HTML checker on them, passing only if it reports nothing.
void TestMapExport::exportsValidate()
{
    // With the variable unset the test is skipped rather than failed; a separate test target
    // supplies the jar's path.
    const QString jar = qEnvironmentVariable("VELMORA_VNU_JAR");
    if (jar.isEmpty())
        QSKIP("The Nu HTML Checker runs in the test tst_mapexport_vnu, which names its jar");
    QVERIFY2(QFileInfo::exists(jar),
             qPrintable(QStringLiteral("No Nu HTML Checker at \"%1\": scripts/install-deps.sh "
                                       "installs it")
                            .arg(jar)));

    // Every value the checker could find fault with, short of those HTML cannot hold validly:
    // a carriage return and C1 controls; and a map name without spaces, which HTML forbids there.
    modGlobals globals;
    // Among the regions are a rectangle given back to front, alt texts of blanks and of over 2000
    // characters, and titles with a tab, a line break and a closing title tag.
    fill(globals,
         {{10, 20, 110, 80, "q.php?a=1&not=2&copy", "_blank", "Caf\u00e9 \"\u00dc\" & <b>",
           "R&D \u00a9 2024 \u200f"},
          {300, 210, 150, 100, "#top", "", {}, "Tab\there"},
          {5, 5, 9, 9, "mailto:ann@example.org", "frame-\u00e9", "  ", "'quoted' </title>"},
          {20, 20, 40, 40, "x.htm", "main", QString(2000, QLatin1Char('l')) + "\u200f<&>\"",
           "line\nbreak"},
          // Links a URL holds only percent-encoded, and a region without a link.
          {50, 50, 60, 60, "c d.htm|%?q=<\"x\">^`{}[]#a#b", "_top", "Odd"},
          {60, 60, 70, 70, "sub\\\u00fcber 100%.htm\t\u0001\u007f\u0085\ufdd0", "", "More"},
          {70, 70, 80, 80, QString(), "_top", "Dead", "Tip"},
          // A circle and polygons, a concave one among them, in the whole numbers the editor
          // draws them with: the checker takes no fraction in COORDS.
          {0, 0, 0, 0, "well.htm", "", "Well", {}, "circle", "320,240,25"},
          {0, 0, 0, 0, "yard.htm", "_top", "Yard", "Yard", "poly", "100,300,200,300,150,400"},
          {0, 0, 0, 0, "l.htm", "", "L", {}, "poly", "400,50,460,50,460,70,420,70,420,110,400,110"},
          // Rescaled, a polygon in the corner reaches past the picture's edges.
          {0, 0, 0, 0, "t.htm", "", "T", {}, "poly", "0,0,20,0,0,20"}});
    // The map name has no spaces but has an accented letter, an ampersand, a quote and angle
    // brackets. The picture's file name has a space, "#", "?" and "%", and all of them must come
    // out valid.
    MapExportContents contents{"plan-\u00e9&\"<>", pictureUrlFor("caf\u00e9 plan #2?%.png"),
                               QSize(640, 480), &globals.Regions, globals.RegionCount};
    contents.pictureAlt = QStringLiteral("Plan of the \"ground\" floor & <hall>\n\t");
    contents.pageTitle = QStringLiteral("</title> R&D \u00a9 \"plan\"");

    // The directory and the files written into it are removed when dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The rescaled snippet is only a fragment, so it is wrapped in a minimal document with
    // language, charset and title before checking; 333 by 250 scales the two axes by different
    // factors.
    const QList<std::pair<QString, QByteArray>> pages{
        {"snippet.html", composeHtml5Page(contents)},
        {"rescaled.html", ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<title>Rescaled</title>\n</head>\n<body>\n" +
                           composeHtml5Snippet(contents, QSize(333, 250)) + "</body>\n</html>\n")
                              .toUtf8()},
        {"svgmap.html", composeSvgMapPage(contents)}};
    QStringList files;
    for (const auto &[name, bytes] : pages) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A short write would leave the checker a truncated page, so the byte count is compared.
        QCOMPARE(file.write(bytes), bytes.size());
        files << file.fileName();
    }

    // The Java runtime is "java" on the PATH unless an environment variable names another.
    const QString java = qEnvironmentVariable("VELMORA_JAVA", "java");
    QProcess checker;
    // Merging stderr into stdout gathers every finding into the one stream read below.
    checker.setProcessChannelMode(QProcess::MergedChannels);
    // --errors-only keeps warnings from failing the test, and the gnu format gives one line per
    // finding.
    checker.start(java, QStringList{"-jar", jar, "--errors-only", "--format", "gnu"} + files);
    // A timeout of -1 means waiting without limit; a Java runtime that cannot start fails here
    // with the process's error.
    QVERIFY2(checker.waitForStarted(-1), qPrintable(java + ": " + checker.errorString()));
    QVERIFY(checker.waitForFinished(-1));
    const QString output = QString::fromUtf8(checker.readAll());
    // The checker must exit normally with code 0 and print nothing. If any of the three fails, the
    // exports count as invalid.
    const bool valid = checker.exitStatus() == QProcess::NormalExit && checker.exitCode() == 0 &&
                       output.trimmed().isEmpty();
    // On failure each page is printed whole ahead of the findings, so a finding can be matched to
    // its page.
    if (!valid) {
        for (const auto &[name, bytes] : pages)
            qWarning().noquote() << name << ":\n" << QString::fromUtf8(bytes);
        qWarning().noquote() << "The checker's findings:\n" << output;
    }
    QVERIFY2(valid, "The Nu HTML Checker found fault with an export, shown above");
}

// QTEST_GUILESS_MAIN supplies main() with a QCoreApplication, which is enough because nothing here
// draws.
QTEST_GUILESS_MAIN(TestMapExport)
#include "tst_mapexport.moc"
