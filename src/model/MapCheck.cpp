// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapCheck.h"

#include "AsciiText.h"
#include "CharacterReferences.h"
#include "HtmlNumbers.h"
#include "MapDocument.h"
#include "OutlineCrossing.h"
#include "RegionShape.h"
#include "RegionTable.h"
#include "ShownText.h"
#include "modGlobals.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegion>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

using Severity = MapProblem::Severity;
using Kind = MapProblem::Kind;

// Covers the C0 controls U+0000 to U+001F and the C1 range U+007F to U+009F. Tab, line feed and
// carriage return fall in here too, so checkControls needs its spacesToo flag to leave them out
// where whitespace is reported elsewhere.
bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u <= 0x1F || (u >= 0x7F && u <= 0x9F);
}

// Browsers strip ASCII whitespace around a link before they read it, and so does the HTML
// standard before it judges it.
QString trimAsciiWhitespace(const QString &text)
{
    // The second loop stops at `first`, so a text of nothing but ASCII whitespace comes back empty
    // instead of with a negative length.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isAsciiWhitespace(text.at(first)))
        ++first;
    while (last > first && isAsciiWhitespace(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// "region 3", "regions 1 and 2", "regions 1, 2 and 5".
QString regionList(const QList<int> &regions)
{
    // Expects a non-empty list; reportCover calls it only after checking that. For {1, 2, 5} the
    // loop joins "1, 2" and the last number is added as "and 5"; for {1, 2} it gives "regions 1
    // and 2".
    if (regions.size() == 1)
        return QObject::tr("region %1").arg(regions.first());
    QStringList numbers;
    for (int region : regions.first(regions.size() - 1))
        numbers << QString::number(region);
    return QObject::tr("regions %1 and %2")
        .arg(numbers.join(QLatin1String(", ")))
        .arg(regions.last());
}

QString quoted(const QString &text)
{
    // The text goes through shownText before it is wrapped in double quotes, so messages show it
    // in that form and not raw.
    return QLatin1Char('"') + shownText(text) + QLatin1Char('"');
}

// Takes the pixels of `cut` out of `pixels`, both in rows from the top and left to right in a
// row; true when any were taken.
bool subtractRuns(std::vector<PixelRun> &pixels, const std::vector<PixelRun> &cut)
{
    // Runs are inclusive from left to right. `a` is before `b` when it lies on an earlier row, or
    // on the same row wholly left of `b` with no shared pixel.
    const auto before = [](const PixelRun &a, const PixelRun &b) {
        return a.y < b.y || (a.y == b.y && a.right < b.left);
    };
    std::vector<PixelRun> left;
    left.reserve(pixels.size());
    bool taken = false;
    // Both lists must be sorted in that order, with disjoint runs. `piece` then only moves forward
    // across all runs, since a cut run that lies before one pixel run lies before every later one
    // too.
    auto piece = cut.cbegin();
    for (PixelRun run : pixels) {
        while (piece != cut.cend() && before(*piece, run))
            ++piece;
        // `piece` itself is not moved past the cuts that overlap, because one cut run can also
        // overlap the next pixel run on the same row.
        for (auto over = piece; over != cut.cend() && !before(run, *over); ++over) {
            // `over` shares the row and some pixels with what is left of the run.
            taken = true;
            // Example: run y=5 from 0 to 9 and cut 3 to 4. Pixels 0 to 2 are kept, the run shrinks
            // to 5 to 9, and that rest is pushed after the loop. A cut of 0 to 9 leaves left 10
            // past right 9, so nothing is kept.
            if (over->left > run.left)
                left.push_back(PixelRun{run.y, run.left, over->left - 1});
            run.left = over->right + 1;
            if (run.left > run.right)
                break;
        }
        if (run.left <= run.right)
            left.push_back(run);
    }
    // Kept pieces are pushed in the order of their runs, so the result stays sorted for the next
    // subtraction.
    pixels = std::move(left);
    return taken;
}

// Collects the problems of one map, region by region. It holds references to the region table and
// the memo, which must outlive it. Per-row shape and pixel caches are grown on demand and live
// only as long as the checker.
class Checker
{
public:
    Checker(const RegionTable &regions, QSize pictureSize, ShapeCheckMemo &memo)
        : m_regions(regions)
        , m_picture(pictureSize)
        , m_memo(memo)
    {}

    // Problems appear in the order the checks run, which checkMap makes the order of the saved
    // page.
    QList<MapProblem> problems;

    void checkName(const QString &name);
    void checkPictureAlt(const QString &alt);
    void checkRegion(int row);
    // The kept area numbered `number` in the map's list, written after region `after`; `order`
    // counts it among the `sharing` areas of its shape in that place.
    struct KeptPlace
    {
        // 1-based position in the kept list as given to checkMap, not the position in page order.
        int number = 0;
        // 0 means before region 1; regionCount lets checkKept tell that apart from a map with no
        // regions at all.
        int after = 0;
        int regionCount = 0;
        int order = 1;
        int sharing = 1;
    };
    void checkKept(const KeptArea &area, const KeptPlace &place);

private:
    // While a kept area is being checked, every problem is filed under region 0 with that area's
    // number, and its message is prefixed with the area's name; the `region` argument is then
    // ignored.
    void add(int region, Severity severity, Kind kind, const QString &message)
    {
        if (m_kept > 0)
            problems.append(
                {0, severity, kind, QObject::tr("%1: %2").arg(m_keptName, message), m_kept});
        else
            problems.append({region, severity, kind, message});
    }
    QString text(int row, RegionTable::Column column) const
    {
        return m_regions(row, column).toText();
    }
    // An alt text of spaces or line breaks counts as none, since browsers and screen readers get
    // nothing from it.
    bool hasAlt(int row) const
    {
        return !trimAsciiWhitespace(text(row, RegionTable::Alt)).isEmpty();
    }

    void checkCorners(int row);
    // A circle's or polygon's coordinates that give a browser no shape at all.
    void checkShapeNumbers(int region, const QString &keyword, const QString &coords);
    void checkShape(int row, const RegionShape &shape);
    void checkPlace(int row, const QRect &reach, bool holdsNothing);
    void checkCover(int row);
    void checkShapeCover(int row);
    void reportCover(int row, const QList<int> &covering, bool wholly);
    // A row whose Shape cell is empty is a rectangle read from its corners; any other row is a
    // circle or polygon read from its coordinates.
    bool isShape(int row) const { return !m_regions(row, RegionTable::Shape).isEmpty(); }
    // The pixels of a region that a pointer can reach: those in the picture, or without one
    // those a 16-bit corner can name.
    const std::vector<PixelRun> &reachablePixels(int row);
    // Read once: a traced outline's coordinates run to many thousand numbers.
    const RegionShape &shapeOf(int row);
    // Keyed by the shape's text and coordinates, so regions with identical shapes share one parse,
    // pixel set and crossing, also across checks.
    ShapeCheckMemo::Facts &factsOf(int row)
    {
        return m_memo.factsOf(text(row, RegionTable::Shape), text(row, RegionTable::Coords));
    }
    void checkLink(int row, const QString &url);
    void checkReferences(int region, const QString &field, const QString &value);
    void checkControls(int region, const QString &field, const QString &value, bool spacesToo);
    void checkTarget(int row, const QString &target);
    void checkSameLink(int row);

    const RegionTable &m_regions;
    QSize m_picture;
    // Both are indexed by row and stay empty optionals until first asked for.
    std::vector<std::optional<std::vector<PixelRun>>> m_pixels;
    std::vector<std::optional<RegionShape>> m_shapes;
    ShapeCheckMemo &m_memo;
    // The kept area being checked, with the name its problems start with; 0 for none.
    int m_kept = 0;
    QString m_keptName;
};

// An empty name is reported and ends the check, since nothing else about it matters; otherwise
// each later test may add its own problem.
void Checker::checkName(const QString &name)
{
    if (name.isEmpty()) {
        add(0, Severity::Error, Kind::MapNameEmpty,
            QObject::tr("The map has no name, so the picture's USEMAP cannot point to it."));
        return;
    }
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return isAsciiWhitespace(c); }))
        add(0, Severity::Warning, Kind::MapNameSpace,
            QObject::tr("The map name %1 holds a space or line break, which the HTML standard "
                        "does not allow.")
                .arg(quoted(name)));
    if (name.startsWith(QLatin1Char('#')))
        add(0, Severity::Warning, Kind::MapNameHash,
            QObject::tr("The map name %1 starts with #; USEMAP adds its own, so the name "
                        "needs none.")
                .arg(quoted(name)));
    checkReferences(0, QObject::tr("the map name"), name);
    // Whitespace in the name is reported above, with the rule that forbids it.
    checkControls(0, QObject::tr("The map name"), name, false);
}

void Checker::checkPictureAlt(const QString &alt)
{
    // The outputs write the map's name in its place, which tells a screen reader's user little of
    // what the picture shows.
    if (trimAsciiWhitespace(alt).isEmpty())
        add(0, Severity::Warning, Kind::PictureAltMissing,
            QObject::tr("The picture has no alt text of its own, so the map's name stands in for "
                        "it; Edit > Map Properties gives it one."));
}

// `linked` tests the raw cell: a link of only spaces still counts as a link here, and checkLink
// then reports it as empty instead of as missing.
void Checker::checkRegion(int row)
{
    // A region without a link is a dead area, which HTML allows neither an alt text nor a
    // target, and which nobody follows; a link left empty is still a link to the page itself.
    const bool linked = !m_regions(row, RegionTable::Url).isEmpty();
    if (linked && !hasAlt(row))
        add(row, Severity::Error, Kind::AltMissing,
            QObject::tr("No alt text: the HTML standard requires one for a link, and screen "
                        "readers have nothing else to read out."));
    if (isShape(row)) {
        // An empty shape means no shape could be read from the coordinates; checkShapeNumbers then
        // says why, and no cover check runs, because there are no pixels to compare.
        if (const std::optional<RegionShape> &shape = factsOf(row).shape) {
            checkShape(row, *shape);
            checkShapeCover(row);
        } else {
            checkShapeNumbers(row, text(row, RegionTable::Shape), text(row, RegionTable::Coords));
        }
    } else {
        checkCorners(row);
        checkCover(row);
    }
    const QString url = text(row, RegionTable::Url);
    if (linked)
        checkLink(row, url);
    else
        // Deliberate on a page that draws a diagram, but also what a region becomes whose
        // settings were closed without OK.
        add(row, Severity::Warning, Kind::LinkNone,
            QObject::tr("No link: browsers take the region for no link at all, and a click on "
                        "it does nothing."));
    const QString target = text(row, RegionTable::TargetFrame);
    const QString alt = text(row, RegionTable::Alt);
    const QString title = text(row, RegionTable::Title);
    checkReferences(row, QObject::tr("the link"), url);
    checkReferences(row, QObject::tr("the target"), target);
    checkReferences(row, QObject::tr("the alt text"), alt);
    checkReferences(row, QObject::tr("the title"), title);
    checkControls(row, QObject::tr("The link"), url, true);
    checkControls(row, QObject::tr("The target"), target, true);
    checkControls(row, QObject::tr("The alt text"), alt, true);
    checkControls(row, QObject::tr("The title"), title, true);
    // Only a linked region is held to the target rules, because a dead area takes no target.
    if (linked)
        checkTarget(row, target);
    checkSameLink(row);
}

void Checker::checkKept(const KeptArea &area, const KeptPlace &where)
{
    // An absent href gives no value, while an empty href is a link to the page itself and is
    // checked as one.
    const std::optional<QString> url = keptAreaAttribute(area.markup, "href");
    // A circle or polygon is kept where a browser finds no shape in its coordinates; that is
    // reported even without a link, since its author meant one.
    const QString coords = keptAreaAttribute(area.markup, "coords").value_or(QString());
    // Only circles and polygons can be shapeless; a rectangle or default area is never reported
    // this way.
    const bool shapeless =
        (area.shape == QLatin1String("circle") || area.shape == QLatin1String("poly")) &&
        !RegionShape::fromCoords(area.shape, coords);
    // A kept area without a link is no link at all, and asks for none.
    if (!url && !shapeless)
        return;
    // Any keyword other than circle, poly or default is named a rectangle.
    const QString shape = area.shape == QLatin1String("circle")    ? QObject::tr("circle")
                          : area.shape == QLatin1String("poly")    ? QObject::tr("polygon")
                          : area.shape == QLatin1String("default") ? QObject::tr("default area")
                                                                   : QObject::tr("rectangle");
    // after=3 gives "after region 3"; after=0 gives "before region 1" when regions exist and "in
    // the map" when there are none.
    const QString place = where.after > 0         ? QObject::tr("after region %1").arg(where.after)
                          : where.regionCount > 0 ? QObject::tr("before region 1")
                                                  : QObject::tr("in the map");
    // Areas of one shape in one place are told apart by their order there.
    m_keptName = where.sharing > 1 ? QObject::tr("The %1 %2 (%3 of %4)")
                                         .arg(shape, place)
                                         .arg(where.order)
                                         .arg(where.sharing)
                                   : QObject::tr("The %1 %2").arg(shape, place);
    // Set before the checks so that add files their problems under this area, and cleared at the
    // end so that the next region's problems are filed under that region again.
    m_kept = where.number;
    if (shapeless)
        checkShapeNumbers(0, area.shape, coords);
    if (url) {
        checkLink(0, *url);
        // The & of a kept link is written as &amp;, so a browser reads the link as it stands:
        // only what the link itself holds is looked at.
        checkControls(0, QObject::tr("The link"), *url, true);
    }
    m_kept = 0;
}

// The corners come in the order they were clicked, and reversal is judged from that order, each
// axis on its own.
void Checker::checkCorners(int row)
{
    const ClickedCorners corners = m_regions.clickedCorners(row);
    const bool rightToLeft = corners.first.x() > corners.second.x();
    const bool bottomToTop = corners.first.y() > corners.second.y();
    if (rightToLeft || bottomToTop) {
        const QString how = rightToLeft && bottomToTop
                                ? QObject::tr("right to left and bottom to top")
                            : rightToLeft ? QObject::tr("right to left")
                                          : QObject::tr("bottom to top");
        add(row, Severity::Warning, Kind::CornersReversed,
            QObject::tr("Corners stored %1: browsers accept them, but the HTML standard wants "
                        "the upper-left corner first.")
                .arg(how));
    }

    // Example: corners (10,20) and (10,40) give "No width: both corners have x = 10"; if y matched
    // as well, the message would name a single point.
    const bool noWidth = corners.first.x() == corners.second.x();
    const bool noHeight = corners.first.y() == corners.second.y();
    // In the HTML a rectangle runs from one corner to the other: equal coordinates leave a
    // line, or a point, with nothing to click.
    if (noWidth || noHeight) {
        const QString what =
            noWidth && noHeight ? QObject::tr("Both corners are the same point")
            : noWidth ? QObject::tr("No width: both corners have x = %1").arg(corners.first.x())
                      : QObject::tr("No height: both corners have y = %1").arg(corners.first.y());
        add(row, Severity::Error, Kind::ZeroSize,
            QObject::tr("%1, so browsers give the region nothing to click.").arg(what));
    }

    // The corners' span is checked against the picture; a rectangle is never flagged as holding no
    // pixels, so holdsNothing is false.
    checkPlace(row, corners.span(), false);
}

// Without a known picture size there is nothing to measure against, so no place problem is
// reported. QRect(QPoint(0,0), size) covers pixels 0 to width-1 and 0 to height-1.
void Checker::checkPlace(int row, const QRect &reach, bool holdsNothing)
{
    if (m_picture.isEmpty())
        return;
    const QRect picture(QPoint(0, 0), m_picture);
    if (!picture.contains(reach)) {
        const QString size =
            QStringLiteral("%1\u00D7%2").arg(m_picture.width()).arg(m_picture.height());
        // Example: a 100×50 picture with a reach from x 90 to 120 overlaps it, which is a warning.
        // A reach that misses the picture entirely, or a shape left with no pixel inside it, is an
        // error.
        if (picture.intersects(reach) && !holdsNothing)
            add(row, Severity::Warning, Kind::OutsidePicture,
                QObject::tr("Reaches outside the %1 picture.").arg(size));
        else
            add(row, Severity::Error, Kind::OutsidePicture,
                QObject::tr("Lies wholly outside the %1 picture, where nobody can click it.")
                    .arg(size));
    }
}

// Called only for shapes that gave no readable shape. Any keyword but circle is treated as a
// polygon.
void Checker::checkShapeNumbers(int region, const QString &keyword, const QString &coords)
{
    const QByteArray text = coords.toUtf8();
    const std::vector<Coordinate> numbers =
        parseCoordinateList(std::string_view(text.constData(), std::size_t(text.size())));
    if (keyword == QLatin1String("circle")) {
        // The third number is the radius: with fewer than three there is none to name, otherwise
        // its value is quoted as it was read.
        add(region, Severity::Error, Kind::RadiusZero,
            numbers.size() < 3
                ? QObject::tr("No radius among its coordinates, so browsers draw no circle to "
                              "click.")
                : QObject::tr("Radius %1, so browsers draw no circle to click.")
                      .arg(numbers[2].value));
    } else {
        // Vertices are counted as whole number pairs: five numbers give two vertices.
        add(region, Severity::Error, Kind::PolygonTooFew,
            QObject::tr("%n vertices: a polygon needs 3, so browsers draw nothing to click.",
                        nullptr, int(numbers.size() / 2)));
    }
}

void Checker::checkShape(int row, const RegionShape &shape)
{
    if (shape.kind() == RegionShape::Kind::Polygon) {
        // The memo holds an optional of an optional. The outer one is empty until the crossing is
        // computed; the inner one is empty when the outline does not cross itself. The costly
        // search therefore runs once per outline.
        std::optional<std::optional<QPointF>> &found = factsOf(row).crossing;
        if (!found)
            found = outlineCrossing(shape.points());
        if (const std::optional<QPointF> crossing = *found)
            add(row, Severity::Warning, Kind::PolygonCrossing,
                QObject::tr("The outline crosses itself at (%1,%2): browsers leave a hole where "
                            "it folds over itself.")
                    .arg(crossing->x())
                    .arg(crossing->y()));
    }
    const QRect reach = shape.bounds();
    const bool holdsNothing = reachablePixels(row).empty();
    // An empty pixel set counts as "nothing to click" when there is no picture, no bounds, or
    // bounds that lie inside the picture. Otherwise the pixels were lost because the shape lies
    // outside, and checkPlace reports that as an error, since holdsNothing is true.
    if (holdsNothing &&
        (m_picture.isEmpty() || reach.isEmpty() || QRect(QPoint(0, 0), m_picture).contains(reach)))
        add(row, Severity::Error, Kind::ZeroSize,
            QObject::tr("The shape holds no pixel, so browsers give the region nothing to "
                        "click."));
    else
        checkPlace(row, reach, holdsNothing);
}

// A shape row with a readable shape is copied from the memo; any other row, rectangles included,
// is built from the row by RegionShape::ofRow.
const RegionShape &Checker::shapeOf(int row)
{
    if (m_shapes.size() <= std::size_t(row))
        m_shapes.resize(std::size_t(row) + 1);
    std::optional<RegionShape> &shape = m_shapes[std::size_t(row)];
    if (!shape) {
        const ShapeCheckMemo::Facts *facts = isShape(row) ? &factsOf(row) : nullptr;
        shape = facts && facts->shape ? *facts->shape : RegionShape::ofRow(m_regions, row);
    }
    return *shape;
}

// The picture's pixels are the reachable ones; without a picture, every pixel that 16-bit
// coordinates from -32768 to 32767 can name. Pixels of shape rows are kept in the memo, and those
// of rectangles only in this checker.
const std::vector<PixelRun> &Checker::reachablePixels(int row)
{
    if (m_pixels.size() <= std::size_t(row))
        m_pixels.resize(std::size_t(row) + 1);
    std::optional<std::vector<PixelRun>> &pixels = m_pixels[std::size_t(row)];
    if (!pixels) {
        const QRect reachable = m_picture.isEmpty()
                                    ? QRect(QPoint(-32768, -32768), QPoint(32767, 32767))
                                    : QRect(QPoint(0, 0), m_picture);
        ShapeCheckMemo::Facts *facts = isShape(row) ? &factsOf(row) : nullptr;
        if (facts && facts->shape) {
            if (!facts->reachablePixels)
                facts->reachablePixels = facts->shape->runs(reachable);
            pixels = *facts->reachablePixels;
        } else {
            pixels = shapeOf(row).runs(reachable);
        }
    }
    return *pixels;
}

// Rectangles are compared as rectangles by QRegion subtraction. As soon as an earlier circle or
// polygon meets this rectangle's bounds, the whole check switches to the pixel comparison, and the
// rectangles gathered so far are dropped, since that comparison covers every earlier row again.
void Checker::checkCover(int row)
{
    const QRect span = m_regions.corners(row);
    QList<int> covering;
    QRegion uncovered(span);
    for (int earlier = 1; earlier < row; ++earlier) {
        if (isShape(earlier)) {
            if (shapeOf(earlier).bounds().intersects(span)) {
                checkShapeCover(row);
                return;
            }
            continue;
        }
        const QRect other = m_regions.corners(earlier);
        if (!other.intersects(span))
            continue;
        covering << earlier;
        uncovered -= other;
    }
    reportCover(row, covering, uncovered.isEmpty());
}

// A copy, because subtractRuns removes covered pixels from it. A region with no reachable pixel is
// skipped, as its emptiness or place was already reported.
void Checker::checkShapeCover(int row)
{
    std::vector<PixelRun> uncovered = reachablePixels(row);
    if (uncovered.empty())
        return;
    // The runs are sorted by row, so the first and last give the top and bottom. Left and right
    // must be searched, because every row has its own extent.
    const QRect reach(QPoint(std::min_element(uncovered.cbegin(), uncovered.cend(),
                                              [](const PixelRun &a, const PixelRun &b) {
                                                  return a.left < b.left;
                                              })
                                 ->left,
                             uncovered.front().y),
                      QPoint(std::max_element(uncovered.cbegin(), uncovered.cend(),
                                              [](const PixelRun &a, const PixelRun &b) {
                                                  return a.right < b.right;
                                              })
                                 ->right,
                             uncovered.back().y));
    QList<int> covering;
    for (int earlier = 1; earlier < row; ++earlier) {
        // Earlier regions whose bounds miss the remaining pixels cannot take any, so their pixels
        // are never built.
        if (!shapeOf(earlier).bounds().intersects(reach))
            continue;
        // A region counts as covering only if it took at least one pixel that earlier ones had not
        // already taken.
        if (subtractRuns(uncovered, reachablePixels(earlier)))
            covering << earlier;
    }
    reportCover(row, covering, uncovered.empty());
}

void Checker::reportCover(int row, const QList<int> &covering, bool wholly)
{
    if (covering.isEmpty())
        return;
    // Browsers follow the first region under the pointer, so earlier ones win.
    if (wholly)
        add(row, Severity::Error, Kind::Hidden,
            QObject::tr("Wholly hidden by %1, which browsers follow instead.")
                .arg(regionList(covering)));
    else
        add(row, Severity::Warning, Kind::Overlapped,
            QObject::tr("Partly covered by %1, which browsers follow where they overlap.")
                .arg(regionList(covering)));
}

// Judged on the trimmed link, as browsers read it. An empty link is reported and ends the check.
void Checker::checkLink(int row, const QString &url)
{
    const QString link = trimAsciiWhitespace(url);
    if (link.isEmpty()) {
        add(row, Severity::Error, Kind::LinkEmpty,
            QObject::tr("No link: a click on the region only opens the same page again."));
        return;
    }

    QStringList unencoded;
    // Each kind of fault is listed once, in the order it is first met. Example: "a b%2" lists
    // "space, % without two hex digits", since "%2" has one digit before the end.
    const auto note = [&](const QString &what) {
        if (!unencoded.contains(what))
            unencoded << what;
    };
    bool inFragment = false;
    for (qsizetype i = 0; i < link.size(); ++i) {
        const QChar c = link.at(i);
        if (c == QLatin1Char(' ')) {
            note(QObject::tr("space"));
        } else if (QStringView(u"\"<>\\^`{|}").contains(c)) {
            note(quoted(c));
        } else if (c == QLatin1Char('%') &&
                   (i + 2 >= link.size() || !isAsciiHexDigit(link.at(i + 1)) ||
                    !isAsciiHexDigit(link.at(i + 2)))) {
            note(QObject::tr("% without two hex digits"));
        } else if (c == QLatin1Char('#')) {
            if (inFragment)
                note(QObject::tr("a second #"));
            inFragment = true;
        }
    }
    if (!unencoded.isEmpty())
        add(row, Severity::Warning, Kind::LinkUnencoded,
            QObject::tr("The link holds characters that must be percent-encoded: %1.")
                .arg(unencoded.join(QLatin1String(", "))));

    // Read as a browser reads a scheme: leading blanks and controls dropped, tabs and line
    // breaks dropped anywhere.
    QString scheme = url;
    scheme.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    while (!scheme.isEmpty() && (scheme.front().unicode() <= 0x20))
        scheme.remove(0, 1);
    if (scheme.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive))
        add(row, Severity::Warning, Kind::LinkScript,
            QObject::tr("The link runs a script (javascript:) instead of leading to a page; it "
                        "does nothing where scripts are off."));

    // A single ASCII letter, a colon and a slash or backslash, as in "C:\maps\a.htm" or
    // "c:/a.htm".
    const bool drive = link.size() >= 3 && link.at(0).isLetter() && link.at(0).unicode() < 0x80 &&
                       link.at(1) == QLatin1Char(':') &&
                       (link.at(2) == QLatin1Char('/') || link.at(2) == QLatin1Char('\\'));
    // A link from the web server's root ("/products/a.htm") also starts with a slash; a path of
    // this computer starts with one of its own top folders, as the proposed link does.
    bool localRoot = false;
    // "//" starts a network path and is left out. For "/home/a.htm", the top part "home" is looked
    // up as a folder under this computer's root, so the result depends on the machine the check
    // runs on.
    if (link.startsWith(QLatin1Char('/')) && !link.startsWith(QLatin1String("//"))) {
        const QString top = link.mid(1).section(QLatin1Char('/'), 0, 0);
        localRoot = !top.isEmpty() && QFileInfo(QDir::rootPath() + top).isDir();
    }
    // A path beginning with two backslashes and any file: link, in any letter case, count as local
    // as well.
    if (drive || localRoot || link.startsWith(QLatin1String("\\\\")) ||
        link.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        add(row, Severity::Error, Kind::LinkLocalFile,
            QObject::tr("The link %1 is a file on this computer: on a web server it leads nowhere, "
                        "and it shows your folder names.")
                .arg(quoted(link)));
}

// When a value holds no reference a browser would decode, nothing is reported.
void Checker::checkReferences(int region, const QString &field, const QString &value)
{
    const QList<DecodedReference> references = decodedReferences(value);
    if (references.isEmpty())
        return;
    QStringList changes;
    bool allTerminated = true;
    for (const DecodedReference &reference : references) {
        // The first change reads "X is read as Y", later ones only "X as Y", so the list forms one
        // sentence.
        changes << (changes.isEmpty() ? QObject::tr("%1 is read as %2") : QObject::tr("%1 as %2"))
                       .arg(quoted(reference.written), quoted(reference.read));
        allTerminated = allTerminated && reference.written.endsWith(QLatin1Char(';'));
    }
    // One ended by a semicolon was most likely written as a reference on purpose.
    add(region, allTerminated ? Severity::Warning : Severity::Error, Kind::CharacterReference,
        QObject::tr("In %1, %2.").arg(field, changes.join(QLatin1String(", "))));
}

// With spacesToo false, controls that are also ASCII whitespace, such as tab and line breaks, are
// skipped. Each description is listed once.
void Checker::checkControls(int region, const QString &field, const QString &value, bool spacesToo)
{
    QStringList found;
    for (const QChar c : value) {
        if (!isControl(c) || (!spacesToo && isAsciiWhitespace(c)))
            continue;
        // The code has four uppercase hex digits, so character 0x1B shows as U+001B.
        const QString code =
            QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        const QString what =
            c == QLatin1Char('\n') || c == QLatin1Char('\r') ? QObject::tr("a line break")
            : c == QLatin1Char('\t')                         ? QObject::tr("a tab")
                                     : QObject::tr("a control character (U+%1)").arg(code);
        if (!found.contains(what))
            found << what;
    }
    if (!found.isEmpty())
        add(region, Severity::Warning, Kind::ControlCharacter,
            QObject::tr("%1 holds %2.").arg(field, found.join(QLatin1String(", "))));
}

void Checker::checkTarget(int row, const QString &target)
{
    if (target.isEmpty()) {
        add(row, Severity::Warning, Kind::TargetInvalid,
            QObject::tr("No target: the HTML standard wants a frame name or a keyword such as "
                        "_self."));
        return;
    }
    static const QStringList keywords{QStringLiteral("_blank"), QStringLiteral("_self"),
                                      QStringLiteral("_parent"), QStringLiteral("_top")};
    // The keyword match ignores letter case, so "_Blank" passes while "_new" is reported.
    if (target.startsWith(QLatin1Char('_')) && !keywords.contains(target, Qt::CaseInsensitive))
        add(row, Severity::Warning, Kind::TargetInvalid,
            QObject::tr("The target %1 is no keyword: only _blank, _self, _parent and _top may "
                        "start with _.")
                .arg(quoted(target)));
}

// Only a linked region without alt text is compared, and only with earlier regions that also lack
// one. Only the first such region is named: region 3 that matches regions 1 and 2 names region 1.
void Checker::checkSameLink(int row)
{
    const QString link = trimAsciiWhitespace(text(row, RegionTable::Url));
    if (link.isEmpty() || hasAlt(row))
        return;
    for (int earlier = 1; earlier < row; ++earlier) {
        if (!hasAlt(earlier) && trimAsciiWhitespace(text(earlier, RegionTable::Url)) == link) {
            add(row, Severity::Warning, Kind::SameLinkNoAlt,
                QObject::tr("Links to the same address as region %1, and neither has an alt "
                            "text to tell them apart.")
                    .arg(earlier));
            return;
        }
    }
}

} // namespace

// Gives each kind a fixed text id; a value outside the enum gives an empty string.
QLatin1String problemKindId(MapProblem::Kind kind)
{
    switch (kind) {
    case Kind::MapNameEmpty:
        return QLatin1String("map-name-empty");
    case Kind::MapNameSpace:
        return QLatin1String("map-name-space");
    case Kind::MapNameHash:
        return QLatin1String("map-name-hash");
    case Kind::PictureAltMissing:
        return QLatin1String("picture-alt-missing");
    case Kind::AltMissing:
        return QLatin1String("alt-missing");
    case Kind::CornersReversed:
        return QLatin1String("corners-reversed");
    case Kind::ZeroSize:
        return QLatin1String("zero-size");
    case Kind::OutsidePicture:
        return QLatin1String("outside-picture");
    case Kind::Hidden:
        return QLatin1String("hidden");
    case Kind::Overlapped:
        return QLatin1String("overlapped");
    case Kind::LinkEmpty:
        return QLatin1String("link-empty");
    case Kind::LinkNone:
        return QLatin1String("link-none");
    case Kind::LinkUnencoded:
        return QLatin1String("link-unencoded");
    case Kind::LinkScript:
        return QLatin1String("link-script");
    case Kind::LinkLocalFile:
        return QLatin1String("link-local-file");
    case Kind::CharacterReference:
        return QLatin1String("character-reference");
    case Kind::ControlCharacter:
        return QLatin1String("control-character");
    case Kind::TargetInvalid:
        return QLatin1String("target-invalid");
    case Kind::SameLinkNoAlt:
        return QLatin1String("same-link-no-alt");
    case Kind::RadiusZero:
        return QLatin1String("radius-zero");
    case Kind::PolygonTooFew:
        return QLatin1String("polygon-too-few");
    case Kind::PolygonCrossing:
        return QLatin1String("polygon-crossing");
    }
    return {};
}

// Must be called before a check. Parsed shapes and crossings do not depend on the picture and are
// kept, while reachable pixels are dropped when the size changes.
void ShapeCheckMemo::begin(QSize picture)
{
    // The pixels a pointer can reach depend on the picture.
    if (picture != m_picture) {
        for (Facts &facts : m_facts)
            facts.reachablePixels.reset();
        m_picture = picture;
    }
}

// The keyword and the coordinates are joined with U+0000 between them, so no pair runs into
// another pair's key unless one of them holds that character. Marking the entry as asked keeps it
// through end().
ShapeCheckMemo::Facts &ShapeCheckMemo::factsOf(const QString &keyword, const QString &coords)
{
    const QString key = keyword + QChar(0) + coords;
    auto facts = m_facts.find(key);
    if (facts == m_facts.end()) {
        Facts read;
        read.shape = RegionShape::fromCoords(keyword, coords);
        facts = m_facts.insert(key, std::move(read));
    }
    facts->asked = true;
    return *facts;
}

// Entries not asked for since begin() are removed, and the rest are reset for the next check, so
// the memo holds only the shapes of the last map checked.
void ShapeCheckMemo::end()
{
    m_facts.removeIf([](QHash<QString, Facts>::iterator facts) { return !facts->asked; });
    for (Facts &facts : m_facts)
        facts.asked = false;
}

// A null memo makes the check use a memo of its own, which is discarded afterwards. The name is
// checked only when one is given, then the picture's alt text, then regions and kept areas in page
// order.
QList<MapProblem> checkMap(const RegionTable &regions, int regionCount,
                           const std::optional<QString> &mapName, QSize pictureSize,
                           const QList<KeptArea> &kept, const QString &pictureAlt,
                           ShapeCheckMemo *memo)
{
    ShapeCheckMemo ownMemo;
    ShapeCheckMemo &shapes = memo ? *memo : ownMemo;
    shapes.begin(pictureSize);
    Checker checker(regions, pictureSize, shapes);
    if (mapName)
        checker.checkName(*mapName);
    checker.checkPictureAlt(pictureAlt);
    // Each kept area in the place the saved page writes it, after the region it followed.
    const auto after = [&](const KeptArea &area) {
        // An afterRegion beyond the last region places the area after it, and a negative one
        // places it before region 1.
        return std::clamp(area.afterRegion, 0, regionCount);
    };
    // Indices into `kept`, sorted stably by place, so areas in one place keep their list order.
    std::vector<qsizetype> inPlace(std::size_t(kept.size()));
    std::iota(inPlace.begin(), inPlace.end(), 0);
    std::stable_sort(inPlace.begin(), inPlace.end(), [&](qsizetype a, qsizetype b) {
        return after(kept.at(a)) < after(kept.at(b));
    });
    // Counts areas per place and shape, giving the "of n" in their names; `order` then counts up
    // to each one's position as it is checked.
    QHash<std::pair<int, QString>, int> sharing;
    for (const KeptArea &area : kept)
        ++sharing[{after(area), area.shape}];
    QHash<std::pair<int, QString>, int> order;
    auto next = inPlace.cbegin();
    // Row 0 checks no region, only the kept areas written before region 1.
    for (int row = 0; row <= regionCount; ++row) {
        if (row > 0)
            checker.checkRegion(row);
        for (; next != inPlace.cend() && after(kept.at(*next)) == row; ++next) {
            const KeptArea &area = kept.at(*next);
            const std::pair<int, QString> key{row, area.shape};
            checker.checkKept(area,
                              {int(*next) + 1, row, regionCount, ++order[key], sharing.value(key)});
        }
    }
    shapes.end();
    return checker.problems;
}

// A document without a picture path gives no problems. An unnamed document passes no name, so the
// name check is skipped until the map is named, saved or opened.
QList<MapProblem> checkMap(const MapDocument &document, QSize pictureSize, ShapeCheckMemo *memo)
{
    // Without a picture there is no map to check.
    if (document.globals().ImagePath.isEmpty())
        return {};
    // Until the map is named, saved or opened, Get HTML asks for its name each time.
    const bool named = !document.mapFile().isEmpty() || !document.mapName().isEmpty();
    const std::optional<QString> name =
        named ? std::optional<QString>(document.mapName()) : std::nullopt;
    return checkMap(document.globals().Regions, document.regionCount(), name, pictureSize,
                    document.keptAreas(), document.facts().pictureAlt, memo);
}
