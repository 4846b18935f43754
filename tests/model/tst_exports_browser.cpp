// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The exports as a browser uses them: each page is opened in headless Chromium at the picture's
// size and at half of it, and a script asks the browser which link lies under the middle of each
// region. Chromium's document.elementFromPoint() answers with the AREA itself over an image map,
// and with the <rect> inside the <a> over the SVG map, so the browser's own hit testing decides.
#include "model/ColourTrace.h"
#include "model/MapDocument.h"
#include "model/MapExport.h"
#include "model/MapPage.h"
#include "model/RegionShape.h"
#include "model/modGlobals.h"
#include "support/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

enum class Page { Html5, RescaledHtml5, Svg };

constexpr QSize PictureSize(400, 300);

// Asks, once the page and its picture are in, what lies under the middle of each region, given
// in picture pixels and carried over to the picture as it is shown. One line per region:
// "tag|href|where|target|name|tooltip" for a link: the href as written, where the browser goes
// (its URL, less the page's folder), the accessible name (the alt text of an area; an SVG link's
// aria-label, else its title) and the tooltip (the title). For anything the browser takes for no
// link, the tag of what was hit and five empty fields. The first line tells how wide the picture
// shows.
const char *const Probe = R"(<pre id="velmora-results"></pre>
<script>
window.addEventListener('load', () => {
  const shown = document.querySelector('img, svg.velmora-map');
  const box = shown.getBoundingClientRect();
  const folder = location.href.replace(/[^/]*$/, '');
  const lines = ['shown ' + Math.round(box.width) + 'x' + Math.round(box.height) +
                 (shown.tagName === 'IMG' ? ' loaded ' + shown.naturalWidth : '')];
  for (const [x, y] of [[70, 60], [320, 230], [190, 145], [70, 240], [320, 60]]) {
    const hit = document.elementFromPoint(box.left + x * box.width / 400,
                                          box.top + y * box.height / 300);
    const link = hit && hit.closest('area, a');
    if (!link || !link.matches(':any-link')) {
      lines.push((hit ? hit.tagName.toLowerCase() : 'nothing') + '|||||');
      continue;
    }
    const href = link.getAttribute('href');
    const where = new URL(href, document.baseURI).href.replace(folder, '');
    const title = link.tagName === 'AREA' ? link.getAttribute('title')
                                          : link.querySelector('title').textContent;
    const name = link.tagName === 'AREA' ? link.getAttribute('alt')
                                         : link.getAttribute('aria-label') ?? title;
    lines.push([link.tagName.toLowerCase(), href, where, link.getAttribute('target'), name,
                title].join('|'));
  }
  document.getElementById('velmora-results').textContent = lines.join('\n');
});
</script>
)";

// Asks what lies under every pixel of the rectangles given as "left,top,right,bottom" lines, at
// the pixel's upper left corner, where a pointer over the pixel at the picture's size stands:
// one letter per pixel, "a" for the first area, "." for none.
const char *const PixelProbe = R"(<pre id="velmora-results"></pre>
<script>
window.addEventListener('load', () => {
  const box = document.querySelector('img').getBoundingClientRect();
  const areas = Array.from(document.querySelectorAll('area'));
  let out = '';
  for (const line of document.getElementById('velmora-grid').textContent.trim().split('\n')) {
    const [l, t, r, b] = line.split(',').map(Number);
    for (let y = t; y <= b; ++y) {
      for (let x = l; x <= r; ++x) {
        const i = areas.indexOf(document.elementFromPoint(box.left + x, box.top + y));
        out += i < 0 ? '.' : String.fromCharCode(97 + i);
      }
    }
  }
  document.getElementById('velmora-results').textContent = out;
});
</script>
)";

// Shows no picture: the document only has to hit-test.
class NoPictureHost final : public PictureHost
{
public:
    bool showPictureFile(const QString &) override { return true; }
};

QString runChromium(const QString &chromium, const QTemporaryDir &dir, const QString &pageFile)
{
    QProcess browser;
    browser.setProgram(chromium);
    browser.setArguments({"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                          "--user-data-dir=" + dir.filePath("profile"), "--window-size=800,600",
                          "--virtual-time-budget=20000", "--dump-dom",
                          QUrl::fromLocalFile(pageFile).toString(QUrl::FullyEncoded)});
    browser.start();
    if (!browser.waitForStarted(-1) || !browser.waitForFinished(120000))
        return {};
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    return QRegularExpression(R"(<pre id="velmora-results">([^<]*)</pre>)").match(dom).captured(1);
}

QString decoded(QString text)
{
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&nbsp;", " ");
    return text.replace("&amp;", "&");
}

// A region of the shape, linked to "#n" for the n-th region, that the probe reads back.
void addShapeRegion(modGlobals &globals, const RegionShape &shape)
{
    RegionTable::Row row;
    shape.writeTo(row);
    row[RegionTable::Url] = RegionCell::fromText("#" + QString::number(globals.RegionCount));
    globals.Regions.setRow(++globals.RegionCount, row);
}

// The page with the probe of the grid's pixels, its picture at the window's corner so that the
// page's pixels are the picture's, as Chromium hit-tests it.
QString probeGrid(const QString &chromium, const QTemporaryDir &dir, QByteArray html,
                  const QString &grid)
{
    html.replace("</body>", "<pre id=\"velmora-grid\">" + grid.toUtf8() + "</pre>\n" + PixelProbe +
                                QByteArray("</body>"));
    html.replace("</head>", "<style>body { margin: 0; } img { display: block; }</style>\n</head>");
    const QString pageFile = dir.filePath("page.html");
    if (!PictureFiles::writeBytes(pageFile, html))
        return {};
    return runChromium(chromium, dir, pageFile);
}

using PixelSet = QSet<std::pair<int, int>>;

// Whether a pixel's point lies within `distance` of the edge of `object`: of the square of one of
// its pixels, which reaches half a pixel each way from that pixel's point.
bool nearPixels(const PixelSet &object, QPoint pixel, double distance)
{
    const int reach = int(std::ceil(distance + 0.5));
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (!object.contains({pixel.x() + dx, pixel.y() + dy}))
                continue;
            const double across = std::max(0.0, std::abs(dx) - 0.5);
            const double down = std::max(0.0, std::abs(dy) - 0.5);
            if (across * across + down * down <= distance * distance)
                return true;
        }
    }
    return false;
}

// How far a point lies from the polygon's outline, negative inside it.
double signedDistance(const QPolygonF &polygon, QPointF p)
{
    double nearest = std::numeric_limits<double>::max();
    bool inside = false;
    for (qsizetype i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const QPointF a = polygon[j];
        const QPointF b = polygon[i];
        if ((a.y() > p.y()) != (b.y() > p.y()) &&
            p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
            inside = !inside;
        const QPointF along = b - a;
        const double t = std::clamp(
            QPointF::dotProduct(p - a, along) / QPointF::dotProduct(along, along), 0.0, 1.0);
        const QPointF off = p - (a + t * along);
        nearest = std::min(nearest, std::hypot(off.x(), off.y()));
    }
    return inside ? -nearest : nearest;
}

// An object drawn on the picture and traced from `seed`: the pixels known from the drawing to
// belong to it, holes included, which its region must hold, and those known to lie farther from
// it than the trace may stray, which the region must leave.
struct DrawnObject
{
    QString what;
    QPoint seed;
    double distance = ColourTrace::DefaultDistance;
    QRect drawn;
    std::function<bool(QPoint)> mustHold;
    std::function<bool(QPoint)> mustLeave;
};

} // namespace

Q_DECLARE_METATYPE(Page)

class TestExportsBrowser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void regionsLinkWhereTheyShow_data();
    void regionsLinkWhereTheyShow();
    void shapesHitWhereChromiumHits();
    void rescaledShapesHitWhereTheyDid();
    void tracedRegionsHitWhereTheObjectIs();
};

void TestExportsBrowser::regionsLinkWhereTheyShow_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("half");
    QTest::addColumn<QStringList>("results");

    const QString one = "area|one.htm|one.htm|_top|Say \"hi\" <&> \u200f|";
    const QString two = "area|two.htm?a=1&b=2|two.htm?a=1&b=2|frame2||";
    const QString three = "area|#three|page.html#three|_blank|Third|";
    // The fourth region has no link: the browser follows none there.
    const QString four = "area|||||";
    // The fifth link, "c d.htm?q=<x>#f g" as typed, goes where the browser would take it as
    // typed: the space in the path and the fragment, and the angle brackets in the query,
    // percent-encoded.
    const QString five = "area|c%20d.htm?q=%3Cx%3E#f%20g|c%20d.htm?q=%3Cx%3E#f%20g||Five|Tip five";
    QTest::newRow("HTML5 map at the picture's size")
        << Page::Html5 << false
        << QStringList{"shown 400x300 loaded 400", one, two, three, four, five};
    // A browser takes an area's coordinates in CSS pixels of the image as laid out, whatever size
    // it is shown at: the plain map stays where the full-size picture had its regions. The middle
    // of the second region, at (160, 115) on the halved picture, lies in no area; that of the
    // third, at (95, 72.5), lies in the first region's full-size area; those of the fourth and
    // fifth, at (35, 120) and (160, 30), in none.
    QTest::newRow("HTML5 map with the picture halved by a style")
        << Page::Html5 << true
        << QStringList{"shown 200x150 loaded 400", one, "img|||||", one, "img|||||", "img|||||"};
    QTest::newRow("rescaled HTML5 map at half size")
        << Page::RescaledHtml5 << true
        << QStringList{"shown 200x150 loaded 400", one, two, three, four, five};
    const QString svgOne = "a|one.htm|one.htm|_top|Say \"hi\" <&> \u200f|Say \"hi\" <&> \u200f";
    const QString svgTwo = "a|two.htm?a=1&b=2|two.htm?a=1&b=2|frame2|two.htm?a=1&b=2|"
                           "two.htm?a=1&b=2";
    const QString svgThree = "a|#three|page.html#three|_blank|Third|Third";
    const QString svgFour = "rect|||||";
    const QString svgFive = "a|c%20d.htm?q=%3Cx%3E#f%20g|c%20d.htm?q=%3Cx%3E#f%20g||Five|Tip five";
    QTest::newRow("SVG map at the picture's size")
        << Page::Svg << false
        << QStringList{"shown 400x300", svgOne, svgTwo, svgThree, svgFour, svgFive};
    QTest::newRow("SVG map in a frame half as wide")
        << Page::Svg << true
        << QStringList{"shown 200x150", svgOne, svgTwo, svgThree, svgFour, svgFive};
}

void TestExportsBrowser::regionsLinkWhereTheyShow()
{
    QFETCH(Page, page);
    QFETCH(bool, half);
    QFETCH(QStringList, results);

    const QString chromium = qEnvironmentVariable("VELMORA_CHROMIUM");
    QVERIFY2(!chromium.isEmpty() && QFileInfo(chromium).isExecutable(),
             "No Chromium: scripts/install-deps.sh installs it");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A picture name that only finds its file when written as a URL.
    const QString site = dir.filePath("site \u00fc");
    QVERIFY(QDir().mkpath(site));
    const QString picture = site + "/plan #1?.png";
    QVERIFY(PictureFiles::writePicture(
        picture, PictureFiles::gradient(PictureSize.width(), PictureSize.height())));
    const QString pageFile = site + "/page.html";

    // The second region was marked lower-right corner first.
    modGlobals globals;
    const auto mark = [&](float x1, std::int16_t y1, float x2, float y2, const QString &url,
                          const QString &target, const QString &alt, const QString &title = {}) {
        const int row = ++globals.RegionCount;
        RegionTable &t = globals.Regions;
        t(row, RegionTable::X1) = RegionCell::fromSingle(x1);
        t(row, RegionTable::Y1) = RegionCell::fromInt16(y1);
        t(row, RegionTable::X2) = RegionCell::fromSingle(x2);
        t(row, RegionTable::Y2) = RegionCell::fromSingle(y2);
        // A null link stands for a region without one.
        if (!url.isNull())
            t(row, RegionTable::Url) = RegionCell::fromText(url);
        t(row, RegionTable::TargetFrame) = RegionCell::fromText(target);
        t(row, RegionTable::Alt) = RegionCell::fromText(alt);
        if (!title.isEmpty())
            t(row, RegionTable::Title) = RegionCell::fromText(title);
    };
    mark(20, 20, 119, 99, "one.htm", "_top", "Say \"hi\" <&> \u200f");
    mark(379, 279, 260, 180, "two.htm?a=1&b=2", "frame2", "");
    mark(150, 120, 229, 169, "#three", "_blank", "Third");
    mark(20, 200, 119, 279, QString(), "_top", "Dead", "Tip four");
    mark(260, 20, 379, 99, "c d.htm?q=<x>#f g", "", "Five", "Tip five");

    MapExportContents contents{"plan", {}, PictureSize, &globals.Regions, globals.RegionCount};
    QByteArray html;
    QByteArray style;
    switch (page) {
    case Page::Html5:
        contents.pictureSource = pictureUrlFor(QFileInfo(picture).fileName());
        html = composeHtml5Page(contents);
        if (half)
            style = "img { width: 200px; height: auto; }";
        break;
    case Page::RescaledHtml5:
        contents.pictureSource = pictureUrlFor(QFileInfo(picture).fileName());
        html = ("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>plan</title>\n"
                "</head>\n<body>\n" +
                composeHtml5Snippet(contents, PictureSize / 2) + "</body>\n</html>\n")
                   .toUtf8();
        break;
    case Page::Svg:
        contents.pictureSource = relativePictureSource(pageFile, picture);
        html = composeSvgMapPage(contents);
        if (half)
            style = ".velmora-map-frame { width: 200px; }";
        break;
    }
    // The probe, and the style that shows the page at half size, go in as a page's author
    // would add them; the export itself stays as written.
    QVERIFY(html.contains("</body>"));
    html.replace("</body>", Probe + QByteArray("</body>"));
    if (!style.isEmpty())
        html.replace("</head>", "<style>" + style + "</style>\n</head>");
    QVERIFY(PictureFiles::writeBytes(pageFile, html));

    QProcess browser;
    browser.setProgram(chromium);
    // A profile of its own, so that no other Chromium's state is read or changed; the virtual
    // time budget lets the page load and the probe run before the DOM is printed, without
    // waiting in real time.
    browser.setArguments({"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                          "--user-data-dir=" + dir.filePath("profile"), "--window-size=800,600",
                          "--virtual-time-budget=5000", "--dump-dom",
                          QUrl::fromLocalFile(pageFile).toString(QUrl::FullyEncoded)});
    browser.start();
    QVERIFY2(browser.waitForStarted(-1), qPrintable(chromium + ": " + browser.errorString()));
    QVERIFY(browser.waitForFinished(-1));
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    const QRegularExpressionMatch found =
        QRegularExpression(R"(<pre id="velmora-results">([^<]*)</pre>)").match(dom);
    if (!found.hasMatch() || found.captured(1).isEmpty()) {
        qWarning().noquote() << "Chromium's output:\n"
                             << dom << QString::fromUtf8(browser.readAllStandardError());
    }
    QVERIFY2(found.hasMatch(), "No results in the page Chromium printed, shown above");
    QCOMPARE(decoded(found.captured(1)).split('\n'), results);
}

void TestExportsBrowser::shapesHitWhereChromiumHits()
{
    const QString chromium = qEnvironmentVariable("VELMORA_CHROMIUM");
    QVERIFY2(!chromium.isEmpty() && QFileInfo(chromium).isExecutable(),
             "No Chromium: scripts/install-deps.sh installs it");

    // Circles of odd, even, fractional and large radius; convex, concave, self-crossing and
    // fractional polygons, with edges through whole pixels, horizontal and vertical edges.
    const QList<std::pair<QString, QString>> shapes{
        {"circle", "40,40,15"},
        {"circle", "100,40,16"},
        {"circle", "160.5,40.5,10.5"},
        {"circle", "300,60,55"},
        {"poly", "20,100,80,100,80,160"},
        {"poly", "100,100,180,100,180,160,140,120,100,160"},
        {"poly", "200,130,280,190,280,130,200,190"},
        {"poly", "300.5,200,380,210.5,340.25,270"},
        {"poly", "60,200,90,290,15,235,105,235,30,290"},
        {"poly", "150,200,250,200,250,250,200,220.5,150,250,150,200"},
        {"circle", "230,40,20.75"},
        // Numbers a browser lays out in sixty-fourths of a pixel, cut towards zero: an edge at
        // 11.01 stands at 11, on pixel 11, and a radius of 10.01 is 10; an edge at 40.99 stands
        // left of pixel 41; a radius just short of 11, which a float would round up to 11, is
        // 10.984375, short of the pixel 11 to the right of the centre.
        {"poly", "11.01,250,20.3,250,20.3,262.7,11.01,262.7"},
        {"poly", "30.1,250,40.99,250,40.99,262.9,30.1,275.3"},
        {"circle", "370.3,40.1,10.01"},
        {"circle", "378,150,10.9999999999"},
    };
    modGlobals globals;
    QString grid;
    for (const auto &[keyword, coords] : shapes) {
        const std::optional<RegionShape> shape = RegionShape::fromCoords(keyword, coords);
        QVERIFY2(shape, qPrintable(coords));
        addShapeRegion(globals, *shape);
        const QRect around = shape->bounds().adjusted(-2, -2, 2, 2);
        grid += QStringLiteral("%1,%2,%3,%4\n")
                    .arg(around.left())
                    .arg(around.top())
                    .arg(around.right())
                    .arg(around.bottom());
    }
    NoPictureHost host;
    MapDocument document(globals, host);
    QString expected;
    for (const QString &line : grid.trimmed().split('\n')) {
        const QStringList n = line.split(',');
        for (int y = n[1].toInt(); y <= n[3].toInt(); ++y) {
            for (int x = n[0].toInt(); x <= n[2].toInt(); ++x) {
                const int region = document.regionAt(QPoint(x, y));
                expected += region == 0 ? QChar('.') : QChar('a' + region - 1);
            }
        }
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = dir.filePath("plan.png");
    QVERIFY(PictureFiles::writePicture(
        picture, PictureFiles::gradient(PictureSize.width(), PictureSize.height())));
    MapExportContents contents{"plan", "plan.png", PictureSize, &globals.Regions,
                               globals.RegionCount};
    const QString found = probeGrid(chromium, dir, composeHtml5Page(contents), grid);
    QCOMPARE(found.size(), expected.size());
    int disagreements = 0;
    QStringList first;
    qsizetype at = 0;
    for (const QString &line : grid.trimmed().split('\n')) {
        const QStringList n = line.split(',');
        for (int y = n[1].toInt(); y <= n[3].toInt(); ++y) {
            for (int x = n[0].toInt(); x <= n[2].toInt(); ++x, ++at) {
                if (found[at] == expected[at])
                    continue;
                if (++disagreements <= 20) {
                    first << QStringLiteral("(%1,%2) Chromium %3 Velmora %4")
                                 .arg(x)
                                 .arg(y)
                                 .arg(found[at])
                                 .arg(expected[at]);
                }
            }
        }
    }
    QVERIFY2(disagreements == 0,
             qPrintable(QString::number(disagreements) + " disagreements: " + first.join("; ")));
}

// In the Rescaled Copy at half size, Chromium follows each shape's link on every shown pixel that
// a pixel the shape held on the picture reaches into.
void TestExportsBrowser::rescaledShapesHitWhereTheyDid()
{
    const QString chromium = qEnvironmentVariable("VELMORA_CHROMIUM");
    QVERIFY2(!chromium.isEmpty() && QFileInfo(chromium).isExecutable(),
             "No Chromium: scripts/install-deps.sh installs it");

    const QList<std::pair<QString, QString>> shapes{
        {"circle", "40,40,15"},
        {"circle", "160.5,40.5,10.5"},
        {"circle", "300,60,55"},
        {"poly", "100,100,180,100,180,160,140,120,100,160"},
        {"poly", "60,200,90,290,15,235,105,235,30,290"},
        {"poly", "300.5,200,380,210.5,340.25,270"},
        {"poly", "150,200,250,200,250,250,200,220.5,150,250,150,200"},
    };
    const QSize shown = PictureSize / 2;
    modGlobals globals;
    QString grid;
    QList<QSet<std::pair<int, int>>> reached;
    for (const auto &[keyword, coords] : shapes) {
        const std::optional<RegionShape> shape = RegionShape::fromCoords(keyword, coords);
        QVERIFY2(shape, qPrintable(coords));
        addShapeRegion(globals, *shape);
        QSet<std::pair<int, int>> pixels;
        for (int y = 0; y < PictureSize.height(); ++y) {
            for (int x = 0; x < PictureSize.width(); ++x) {
                if (!shape->contains(QPoint(x, y)))
                    continue;
                const QRect span = rescaledSpan(QRect(x, y, 1, 1), PictureSize, shown);
                for (int qy = span.top(); qy <= span.bottom(); ++qy) {
                    for (int qx = span.left(); qx <= span.right(); ++qx)
                        pixels.insert({qx, qy});
                }
            }
        }
        reached << pixels;
        const QRect around =
            rescaledSpan(shape->bounds(), PictureSize, shown).adjusted(-2, -2, 2, 2) &
            QRect(QPoint(0, 0), shown);
        grid += QStringLiteral("%1,%2,%3,%4\n")
                    .arg(around.left())
                    .arg(around.top())
                    .arg(around.right())
                    .arg(around.bottom());
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = dir.filePath("plan.png");
    QVERIFY(PictureFiles::writePicture(
        picture, PictureFiles::gradient(PictureSize.width(), PictureSize.height())));
    const MapExportContents contents{"plan", "plan.png", PictureSize, &globals.Regions,
                                     globals.RegionCount};
    const QByteArray html = ("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                             "<title>plan</title>\n</head>\n<body>\n" +
                             composeHtml5Snippet(contents, shown) + "</body>\n</html>\n")
                                .toUtf8();
    const QString found = probeGrid(chromium, dir, html, grid);
    QVERIFY(!found.isEmpty());
    int missed = 0;
    int checked = 0;
    QStringList first;
    qsizetype at = 0;
    int region = 0;
    for (const QString &line : grid.trimmed().split('\n')) {
        const QStringList n = line.split(',');
        for (int y = n[1].toInt(); y <= n[3].toInt(); ++y) {
            for (int x = n[0].toInt(); x <= n[2].toInt(); ++x, ++at) {
                if (!reached.at(region).contains({x, y}))
                    continue;
                ++checked;
                if (at < found.size() && found[at] == QChar('a' + region))
                    continue;
                if (++missed <= 20)
                    first << QStringLiteral("region %1 at (%2,%3): %4")
                                 .arg(region + 1)
                                 .arg(x)
                                 .arg(y)
                                 .arg(at < found.size() ? found[at] : QChar('?'));
            }
        }
        ++region;
    }
    QCOMPARE(at, found.size());
    QVERIFY(checked > 1000);
    QVERIFY2(missed == 0, qPrintable(QString::number(missed) + " missed: " + first.join("; ")));
}

// Objects traced from a picture, whose pixels are known from how they were drawn: Chromium finds
// each object's region on every pixel of the object and of its holes, and on none farther from
// the object than the trace's distance; and it hits every pixel round them as Velmora reads the
// regions.
void TestExportsBrowser::tracedRegionsHitWhereTheObjectIs()
{
    const QString chromium = qEnvironmentVariable("VELMORA_CHROMIUM");
    QVERIFY2(!chromium.isEmpty() && QFileInfo(chromium).isExecutable(),
             "No Chromium: scripts/install-deps.sh installs it");

    QImage picture(PictureSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QRgb ink = qRgb(0, 0, 0);
    QList<DrawnObject> objects;

    // An object of whole pixels: `held` its pixels with its holes; `inked` every pixel drawn.
    const auto addPixels = [&](const QString &what, const PixelSet &inked, const PixelSet &held,
                               QPoint seed, double distance) {
        QRect drawn;
        for (const auto &[x, y] : inked) {
            picture.setPixel(x, y, ink);
            drawn |= QRect(x, y, 1, 1);
        }
        objects << DrawnObject{
            what,
            seed,
            distance,
            drawn,
            [held](QPoint p) {
                return held.contains({p.x(), p.y()});
            },
            [held, distance](QPoint p) {
                return !held.contains({p.x(), p.y()}) && !nearPixels(held, p, distance);
            }};
    };
    const auto disc = [](QPoint centre, int radius) {
        PixelSet pixels;
        for (int y = centre.y() - radius; y <= centre.y() + radius; ++y) {
            for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
                const int dx = x - centre.x();
                const int dy = y - centre.y();
                if (dx * dx + dy * dy <= radius * radius)
                    pixels.insert({x, y});
            }
        }
        return pixels;
    };
    const auto ring = [&](const QString &what, QPoint centre, double distance) {
        const PixelSet outer = disc(centre, 30);
        PixelSet inked = outer;
        for (const auto &pixel : disc(centre, 13))
            inked.remove(pixel);
        addPixels(what, inked, outer, centre + QPoint(20, 0), distance);
    };
    // A concave object by hand, open to the left between its arms, with a spur one pixel wide
    // hanging into the bay, a nub below and a notch: "#" its pixels, "o" an island of the same
    // ink in the bay that no side of a pixel joins to it.
    const QStringList bay = QStringLiteral(R"(
##############################
##############################
###.........#.........########
###.........#.........########
###.........#........#########
###..oooo...#.......##########
###..oooo...#......###########
.....oooo..........###########
.....oooo.........############
###..............#############
###.............##############
####...........#######...#####
#####.........########...#####
######.......#########...#####
#######.....##########...#####
########...###########...#####
#########.############...#####
######################...#####
######################...#####
.....................#........
)")
                                .trimmed()
                                .split('\n');
    const auto handMade = [&](const QString &what, QPoint at, double distance) {
        PixelSet inked;
        PixelSet held;
        for (int y = 0; y < bay.size(); ++y) {
            for (int x = 0; x < bay[y].size(); ++x) {
                if (bay[y][x] != '.')
                    inked.insert({at.x() + x, at.y() + y});
                if (bay[y][x] == '#')
                    held.insert({at.x() + x, at.y() + y});
            }
        }
        addPixels(what, inked, held, at, distance);
    };
    // A line one pixel wide of `rise` rows in `run` columns, each column joined to the one before
    // by a side: the rows from where the line stood in the previous column to where it stands.
    const auto line = [&](const QString &what, QPoint at, int columns, int rise, int run,
                          double distance) {
        PixelSet pixels;
        for (int x = 0; x < columns; ++x) {
            for (int y = std::max(0, (x - 1) * rise / run); y <= x * rise / run; ++y)
                pixels.insert({at.x() + x, at.y() + y});
        }
        addPixels(what, pixels, pixels, at, distance);
    };

    addPixels("disc", disc({38, 48}, 28), disc({38, 48}, 28), {38, 48}, 1);
    handMade("concave object", {78, 15}, 1);
    handMade("concave object at distance 3", {78, 55}, 3);
    ring("ring", {155, 45}, 1);
    ring("ring at distance 3", {230, 45}, 3);
    // A block with a dent in its top one row deeper than the distance: the middle pixels of the
    // dent's top row lie half a pixel farther than the distance from the object, so its region
    // must leave them, though one a pixel looser could pass straight over the dent.
    const auto dentedBlock = [&](const QString &what, QPoint at, double distance) {
        const int depth = int(distance) + 1;
        PixelSet block;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (y >= depth || x < 15 || x > 24)
                    block.insert({at.x() + x, at.y() + y});
            }
        }
        addPixels(what, block, block, at + QPoint(0, 10), distance);
    };
    dentedBlock("dented block", {30, 230}, 1);
    dentedBlock("dented block at distance 3", {30, 262}, 3);
    line("diagonal line", {15, 110}, 70, 1, 1, 1);
    line("shallow line at distance 3", {100, 110}, 121, 2, 5, 3);

    // Anti-aliased objects, given in the coordinates a browser hit-tests pixels at, where a
    // pixel's square reaches half a pixel each way from its point. A pixel whose square lies
    // wholly inside is of the ink itself; one whose square the object misses keeps the paper; a
    // pixel the trace takes is thus at most half a diagonal outside, and its square a diagonal.
    // A tenth of a pixel more each way allows for the painter's flattening of curves.
    const double halfDiagonal = std::sqrt(0.5) + 0.1;
    const auto addPainted = [&](const QString &what, const QPainterPath &path, QPoint seed,
                                double distance, const std::function<double(QPointF)> &away) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0.5, 0.5);
        painter.fillPath(path, QColor(ink));
        objects << DrawnObject{what,
                               seed,
                               distance,
                               path.boundingRect().toAlignedRect(),
                               [away, halfDiagonal](QPoint p) { return away(p) <= -halfDiagonal; },
                               [away, halfDiagonal, distance](QPoint p) {
                                   return away(p) > distance + 2 * halfDiagonal;
                               }};
    };
    const QPolygonF arrow{QPointF(240.3, 110.7), QPointF(330.6, 125.2), QPointF(345.1, 190.9),
                          QPointF(290.4, 160.3), QPointF(252.8, 200.1)};
    QPainterPath arrowPath;
    arrowPath.addPolygon(arrow);
    arrowPath.closeSubpath();
    addPainted("anti-aliased concave polygon", arrowPath, {290, 140}, 1,
               [arrow](QPointF p) { return signedDistance(arrow, p); });
    const QPointF centre(310.4, 45.7);
    const double radius = 24.3;
    QPainterPath round;
    round.addEllipse(centre, radius, radius);
    addPainted("anti-aliased disc at distance 3", round, {310, 46}, 3, [centre, radius](QPointF p) {
        return std::hypot(p.x() - centre.x(), p.y() - centre.y()) - radius;
    });

    modGlobals globals;
    QList<RegionShape> shapes;
    QString grid;
    for (const DrawnObject &object : objects) {
        const std::optional<TracedObject> traced = TracedObject::trace(
            picture, object.seed, ColourTrace::DefaultTolerance, object.distance);
        QVERIFY2(traced && traced->vertices.size() >= 3, qPrintable(object.what));
        shapes << traced->shape(false);
        addShapeRegion(globals, shapes.back());
        const int pad = int(std::ceil(object.distance)) + 4;
        const QRect around = object.drawn.adjusted(-pad, -pad, pad, pad);
        QVERIFY(QRect(QPoint(0, 0), PictureSize).contains(around));
        grid += QStringLiteral("%1,%2,%3,%4\n")
                    .arg(around.left())
                    .arg(around.top())
                    .arg(around.right())
                    .arg(around.bottom());
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(PictureFiles::writePicture(dir.filePath("plan.png"), picture));
    const MapExportContents contents{"plan", "plan.png", PictureSize, &globals.Regions,
                                     globals.RegionCount};
    const QString found = probeGrid(chromium, dir, composeHtml5Page(contents), grid);
    QVERIFY(!found.isEmpty());

    QStringList faults;
    QStringList disagreements;
    int faultCount = 0;
    int disagreementCount = 0;
    qsizetype at = 0;
    const QStringList lines = grid.trimmed().split('\n');
    for (qsizetype k = 0; k < objects.size(); ++k) {
        const DrawnObject &object = objects.at(k);
        const QChar own(char16_t('a' + k));
        const QStringList n = lines.at(k).split(',');
        int held = 0;
        int left = 0;
        for (int y = n[1].toInt(); y <= n[3].toInt(); ++y) {
            for (int x = n[0].toInt(); x <= n[2].toInt(); ++x, ++at) {
                const QPoint p(x, y);
                const QChar hit = at < found.size() ? found[at] : QChar('?');
                const auto fault = [&](const char *how) {
                    if (++faultCount <= 20)
                        faults << QStringLiteral("%1 %2 (%3,%4), Chromium hit %5")
                                      .arg(object.what, how)
                                      .arg(x)
                                      .arg(y)
                                      .arg(hit);
                };
                if (object.mustHold(p)) {
                    ++held;
                    if (hit != own)
                        fault("leaves");
                } else if (object.mustLeave(p)) {
                    ++left;
                    if (hit == own)
                        fault("holds");
                }
                // The first region that holds the pixel, as the browser picks among areas.
                QChar velmora('.');
                for (qsizetype r = 0; r < shapes.size(); ++r) {
                    if (shapes.at(r).contains(p)) {
                        velmora = QChar(char16_t('a' + r));
                        break;
                    }
                }
                if (hit != velmora && ++disagreementCount <= 20) {
                    disagreements << QStringLiteral("(%1,%2) Chromium %3 Velmora %4 in %5")
                                         .arg(x)
                                         .arg(y)
                                         .arg(hit)
                                         .arg(velmora)
                                         .arg(shapes.at(k).coordsText());
                }
            }
        }
        // Every object has pixels of both kinds, so that neither check passes by finding none.
        QVERIFY2(held > 20 && left > 100, qPrintable(object.what));
    }
    QCOMPARE(at, found.size());
    QVERIFY2(faultCount == 0,
             qPrintable(QString::number(faultCount) + " faults: " + faults.join("; ")));
    QVERIFY2(disagreementCount == 0, qPrintable(QString::number(disagreementCount) +
                                                " disagreements: " + disagreements.join("; ")));
}

QTEST_MAIN(TestExportsBrowser)
#include "tst_exports_browser.moc"
