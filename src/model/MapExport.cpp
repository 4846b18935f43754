// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapExport.h"

#include "RegionShape.h"

#include "AsciiText.h"
#include "MapPage.h"
#include "PolygonEdge.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QStringBuilder>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString attribute(const char *name, const QString &value)
{
    return QLatin1Char(' ') % QLatin1String(name) % QLatin1String("=\"") % escapedHtml(value) %
           QLatin1Char('"');
}

QString number(qint64 value)
{
    return QString::number(value);
}

// The regions an export writes: at most the table's, whatever the count says.
int regionCountOf(const MapExportContents &contents)
{
    return contents.regions ? std::clamp(contents.regionCount, 0, RegionTable::MaxRegions) : 0;
}

QString text(const MapExportContents &contents, int row, RegionTable::Column column)
{
    return (*contents.regions)(row, column).toText();
}

float single(const MapExportContents &contents, int row, RegionTable::Column column)
{
    return (*contents.regions)(row, column).toSingle();
}

// The corners as they stand in the table, fractions of a pasted map included, upper-left first.
QString tableCoords(const MapExportContents &contents, int row)
{
    const bool xReversed =
        single(contents, row, RegionTable::X2) < single(contents, row, RegionTable::X1);
    const bool yReversed =
        single(contents, row, RegionTable::Y2) < single(contents, row, RegionTable::Y1);
    const auto at = [&](RegionTable::Column column) { return text(contents, row, column); };
    return at(xReversed ? RegionTable::X2 : RegionTable::X1) % QLatin1Char(',') %
           at(yReversed ? RegionTable::Y2 : RegionTable::Y1) % QLatin1Char(',') %
           at(xReversed ? RegionTable::X1 : RegionTable::X2) % QLatin1Char(',') %
           at(yReversed ? RegionTable::Y1 : RegionTable::Y2);
}

// The lower and upper end of a division rounded towards minus and plus infinity, for spans that
// may start left of the picture in a pasted map.
qint64 floorDivide(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

qint64 ceilDivide(qint64 a, qint64 b)
{
    return -floorDivide(-a, b);
}

QString areaLine(const MapExportContents &contents, int row, QSize shown)
{
    QString shape = QStringLiteral("rect");
    QString coords;
    if (const RegionShape outline = RegionShape::ofRow(*contents.regions, row);
        outline.kind() != RegionShape::Kind::Rectangle) {
        shape = outline.keyword();
        coords = shown.isValid() && shown != contents.pictureSize
                     ? rescaledCoords(outline, contents.pictureSize, shown)
                     : outline.coordsText();
    } else if (shown.isValid() && shown != contents.pictureSize) {
        const QRect span =
            rescaledSpan((*contents.regions).corners(row), contents.pictureSize, shown);
        coords = number(span.left()) % QLatin1Char(',') % number(span.top()) % QLatin1Char(',') %
                 number(span.right()) % QLatin1Char(',') % number(span.bottom());
    } else {
        coords = tableCoords(contents, row);
    }
    QString line = QLatin1String("<area") % attribute("shape", shape) % attribute("coords", coords);
    // A region without a link stays a dead area, which HTML allows neither a target nor an alt.
    if (const RegionCell &url = (*contents.regions)(row, RegionTable::Url); !url.isEmpty()) {
        line += attribute("href", hrefFor(url.toText()));
        // An empty target is no valid browsing context name; without one the link opens in place.
        if (const QString target = text(contents, row, RegionTable::TargetFrame); !target.isEmpty())
            line += attribute("target", target);
        line += attribute("alt", text(contents, row, RegionTable::Alt));
    }
    if (const QString title = text(contents, row, RegionTable::Title); !title.isEmpty())
        line += attribute("title", title);
    return line % QLatin1String(">\n");
}

// The IMG's alt text, which also names the SVG map: the user's, else the map's name.
QString pictureAlt(const MapExportContents &contents)
{
    return contents.pictureAlt.isEmpty() ? contents.mapName : contents.pictureAlt;
}

QString pageStart(const MapExportContents &contents, const QString &style = {})
{
    const QString title = writtenPageTitle(contents.pageTitle, contents.mapName);
    QString start = QLatin1String("<!DOCTYPE html>\n"
                                  "<html>\n"
                                  "<head>\n"
                                  "<meta charset=\"utf-8\">\n"
                                  "<meta name=\"viewport\" content=\"width=device-width\">\n"
                                  "<meta name=\"generator\" content=\"Velmora\">\n"
                                  "<title>") %
                    escapedHtml(title) % QLatin1String("</title>\n");
    if (!style.isEmpty())
        start += QLatin1String("<style>\n") % style % QLatin1String("</style>\n");
    return start % QLatin1String("</head>\n<body>\n");
}

const QLatin1String pageEnd("</body>\n</html>\n");

// What a region's link says to someone who cannot see the picture, and what its tooltip shows.
QString regionLabel(const MapExportContents &contents, int row)
{
    for (const auto column : {RegionTable::Alt, RegionTable::Title, RegionTable::Url}) {
        if (const QString label = text(contents, row, column); !label.isEmpty())
            return label;
    }
    return {};
}

// The SVG element, left open for its end, that takes a region's clicks: a circle or polygon on
// the numbers of its COORDS as they stand, a rectangle over its corner pixels.
QString svgOutline(const MapExportContents &contents, int row)
{
    const RegionShape shape = RegionShape::ofRow(*contents.regions, row);
    const QStringList numbers = shape.coordsText().split(QLatin1Char(','));
    switch (shape.kind()) {
    case RegionShape::Kind::Circle:
        return QLatin1String("<circle") % attribute("cx", numbers.at(0)) %
               attribute("cy", numbers.at(1)) % attribute("r", numbers.at(2));
    case RegionShape::Kind::Polygon: {
        QStringList points;
        for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
            points << numbers.at(i) % QLatin1Char(',') % numbers.at(i + 1);
        return QLatin1String("<polygon") % attribute("points", points.join(QLatin1Char(' ')));
    }
    case RegionShape::Kind::Rectangle:
        break;
    }
    const float x1 = single(contents, row, RegionTable::X1);
    const float y1 = single(contents, row, RegionTable::Y1);
    const float x2 = single(contents, row, RegionTable::X2);
    const float y2 = single(contents, row, RegionTable::Y2);
    // Both corner pixels belong to the region, so the rectangle reaches one pixel past the
    // larger coordinate.
    return QLatin1String("<rect") % attribute("x", singleToText(std::min(x1, x2))) %
           attribute("y", singleToText(std::min(y1, y2))) %
           attribute("width", singleToText(std::abs(x2 - x1) + 1)) %
           attribute("height", singleToText(std::abs(y2 - y1) + 1));
}

// The schemes whose URLs, like a relative link on a web page, read a backslash as a slash.
bool readsBackslashAsSlash(QStringView scheme)
{
    for (const char *special : {"ftp", "file", "http", "https", "ws", "wss"}) {
        if (scheme.compare(QLatin1String(special), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The code points a URL cannot hold as themselves, whatever part of it they stand in.
bool neverInUrl(char32_t c)
{
    const bool nonCharacter = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
    return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || nonCharacter ||
           (c < 0x80 && QByteArrayView("\"<>\\^`{|}").contains(char(c)));
}

QString percentEncoded(char32_t c)
{
    return QString::fromLatin1(QString::fromUcs4(&c, 1).toUtf8().toPercentEncoding());
}

} // namespace

QString escapedHtml(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '\r':
            result += QLatin1String("&#13;");
            break;
        case 0:
            // What the parser reads in its place; a NUL byte would make the page look like
            // binary data rather than text.
            result += QChar(QChar::ReplacementCharacter);
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString hrefFor(const QString &link)
{
    // First as the browser reads any URL: what it trims from the ends and drops anywhere goes.
    qsizetype first = 0;
    qsizetype last = link.size();
    while (first < last && link.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && link.at(last - 1).unicode() <= 0x20)
        --last;
    QString text;
    text.reserve(last - first);
    for (const QChar c : QStringView(link).mid(first, last - first)) {
        if (c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            text += c;
    }

    // A scheme is a letter, then letters, digits, "+", "-" and ".", up to a colon.
    qsizetype schemeEnd = 0;
    if (!text.isEmpty() && isAsciiLetter(text.front())) {
        qsizetype i = 1;
        while (i < text.size() && (isAsciiLetter(text.at(i)) || isAsciiDigit(text.at(i)) ||
                                   QStringView(u"+-.").contains(text.at(i))))
            ++i;
        if (i < text.size() && text.at(i) == QLatin1Char(':'))
            schemeEnd = i + 1;
    }
    const bool backslashIsSlash =
        schemeEnd == 0 || readsBackslashAsSlash(QStringView(text).left(schemeEnd - 1));
    const auto isSlash = [&](qsizetype i) {
        return i < text.size() && (text.at(i) == QLatin1Char('/') ||
                                   (backslashIsSlash && text.at(i) == QLatin1Char('\\')));
    };
    // Brackets belong around an IPv6 address in the host, and nowhere else.
    qsizetype hostStart = -1;
    qsizetype hostEnd = -1;
    if (isSlash(schemeEnd) && isSlash(schemeEnd + 1)) {
        hostStart = hostEnd = schemeEnd + 2;
        while (hostEnd < text.size() && !isSlash(hostEnd) && text.at(hostEnd) != QLatin1Char('?') &&
               text.at(hostEnd) != QLatin1Char('#'))
            ++hostEnd;
    }

    QString href;
    href.reserve(text.size());
    bool inQuery = false;
    bool inFragment = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool pair =
            c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        // The browser reads a lone surrogate as the replacement character.
        const char32_t code = pair              ? QChar::surrogateToUcs4(c, text.at(i + 1))
                              : c.isSurrogate() ? char32_t(0xFFFD)
                                                : char32_t(c.unicode());
        const bool inHost = i >= hostStart && i < hostEnd;
        if (c == QLatin1Char('\\') && backslashIsSlash && !inQuery && !inFragment) {
            href += QLatin1Char('/');
        } else if (c == QLatin1Char('%')) {
            const bool escape = i + 2 < text.size() && isAsciiHexDigit(text.at(i + 1)) &&
                                isAsciiHexDigit(text.at(i + 2));
            href += escape ? QLatin1String("%") : QLatin1String("%25");
        } else if (c == QLatin1Char('#')) {
            href += inFragment ? QLatin1String("%23") : QLatin1String("#");
            inFragment = true;
        } else if (neverInUrl(code) || (c.isSurrogate() && !pair) ||
                   ((c == QLatin1Char('[') || c == QLatin1Char(']')) && !inHost)) {
            href += percentEncoded(code);
        } else {
            inQuery = inQuery || c == QLatin1Char('?');
            href += QStringView(text).mid(i, pair ? 2 : 1);
        }
        if (pair)
            ++i;
    }
    return href;
}

QString writtenPageTitle(const QString &pageTitle, const QString &mapName)
{
    const bool hasText = std::any_of(pageTitle.cbegin(), pageTitle.cend(),
                                     [](QChar c) { return !isAsciiWhitespace(c); });
    return hasText ? pageTitle : mapName;
}

QString pictureUrlFor(const QString &fileName)
{
    QString url = urlPath(fileName);
    // "c:plan.png" would read as a URL of the scheme "c".
    if (url.contains(QLatin1Char(':')))
        url.prepend(QLatin1String("./"));
    return url;
}

RescaledSize rescaledSize(QSize picture, int width)
{
    if (picture.isEmpty() || width <= 0)
        return {QSize(), false};
    const qint64 scaled = qint64(picture.height()) * width;
    // Halves round up, as a person working it out would round them.
    const qint64 height =
        std::max<qint64>(1, (2 * scaled + picture.width()) / (2 * picture.width()));
    return {QSize(width, int(height)), scaled % picture.width() == 0};
}

int widthForPercent(QSize picture, double percent)
{
    return std::max(1, int(std::lround(picture.width() * percent / 100.0)));
}

QRect rescaledSpan(QRect span, QSize picture, QSize shown)
{
    if (picture.isEmpty() || shown.isEmpty())
        return span;
    // In whole numbers, so that an edge that lands exactly on a pixel boundary is not pushed
    // over it by a rounding error.
    const qint64 left = floorDivide(qint64(span.left()) * shown.width(), picture.width());
    const qint64 top = floorDivide(qint64(span.top()) * shown.height(), picture.height());
    const qint64 right =
        ceilDivide((qint64(span.right()) + 1) * shown.width(), picture.width()) - 1;
    const qint64 bottom =
        ceilDivide((qint64(span.bottom()) + 1) * shown.height(), picture.height()) - 1;
    const auto onPicture = [](qint64 value, int size) {
        return int(std::clamp<qint64>(value, 0, size - 1));
    };
    return QRect(QPoint(onPicture(left, shown.width()), onPicture(top, shown.height())),
                 QPoint(onPicture(right, shown.width()), onPicture(bottom, shown.height())));
}

namespace {

// The shown pixels that the picture's pixels first to last reach into along one axis, as
// rescaledSpan() counts them.
std::pair<qint64, qint64> shownPixels(qint64 first, qint64 last, int size, int shownSize)
{
    return {floorDivide(first * shownSize, size), ceilDivide((last + 1) * shownSize, size) - 1};
}

// A browser takes the numbers of COORDS as floats, which hold every whole number up to here.
constexpr qint64 ExactInFloat = qint64(1) << 24;

// A point as a browser lays it out.
QPointF asFloats(QPointF point)
{
    return {double(PolygonEdge::browserUnits(point.x())),
            double(PolygonEdge::browserUnits(point.y()))};
}

QString rescaledCircle(const RegionShape &circle, QSize picture, QSize shown)
{
    const QPointF centre = asFloats(circle.points().front());
    const double radius = double(PolygonEdge::browserUnits(circle.radius()));
    // A centre farther off than a float holds whole numbers could only come from a pasted map:
    // held there, it stays exact, and the radius reached from it still reaches what it must.
    constexpr double Exact = ExactInFloat;
    const qint64 cx =
        std::llround(std::clamp(centre.x() * shown.width() / picture.width(), -Exact, Exact));
    const qint64 cy =
        std::llround(std::clamp(centre.y() * shown.height() / picture.height(), -Exact, Exact));
    // The farthest shown pixel that a pixel of the circle on the picture reaches into, row by
    // row: of each row's run of pixels, the shown pixels it reaches form a box, farthest from
    // the centre at a corner. Pixels off the picture are never clicked, and count for nothing.
    const auto whole = [](double value) { return int(std::clamp(value, -1e9, 1e9)); };
    const QRect rows =
        QRect(
            QPoint(whole(std::floor(centre.x() - radius)), whole(std::floor(centre.y() - radius))),
            QPoint(whole(std::ceil(centre.x() + radius)), whole(std::ceil(centre.y() + radius)))) &
        QRect(QPoint(0, 0), picture);
    qint64 farthest = -1;
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        const double dy = y - centre.y();
        const double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
        int left = std::max(rows.left(), int(std::clamp(std::ceil(centre.x() - half), -1e9, 1e9)));
        int right =
            std::min(rows.right(), int(std::clamp(std::floor(centre.x() + half), -1e9, 1e9)));
        // The square root may land a pixel off what the hit test decides.
        while (left > rows.left() && circle.contains(QPoint(left - 1, y)))
            --left;
        while (left <= right && !circle.contains(QPoint(left, y)))
            ++left;
        while (right < rows.right() && circle.contains(QPoint(right + 1, y)))
            ++right;
        while (right >= left && !circle.contains(QPoint(right, y)))
            --right;
        if (left > right)
            continue;
        const auto [qLeft, qRight] = shownPixels(left, right, picture.width(), shown.width());
        const auto [qTop, qBottom] = shownPixels(y, y, picture.height(), shown.height());
        for (const qint64 qx : {qLeft, qRight}) {
            for (const qint64 qy : {qTop, qBottom})
                farthest = std::max(farthest, (qx - cx) * (qx - cx) + (qy - cy) * (qy - cy));
        }
    }
    qint64 reach = 1;
    if (farthest < 0) {
        // Nowhere on the picture: scaled by the larger factor, rounded up.
        const double factor = std::max(double(shown.width()) / picture.width(),
                                       double(shown.height()) / picture.height());
        reach = std::max<qint64>(1, qint64(std::ceil(std::min(radius * factor, 1e15))));
    } else {
        // The least whole radius whose square reaches the farthest pixel.
        reach = std::max<qint64>(1, qint64(std::ceil(std::sqrt(double(farthest)))));
        while (reach * reach < farthest)
            ++reach;
        while (reach > 1 && (reach - 1) * (reach - 1) >= farthest)
            --reach;
    }
    // Past 2^24 not every whole number is a float: the next one up that is.
    while (double(float(reach)) < double(reach))
        reach = qint64(std::nextafter(float(reach), std::numeric_limits<float>::infinity()));
    return QString::number(cx) % QLatin1Char(',') % QString::number(cy) % QLatin1Char(',') %
           QString::number(reach);
}

// The points of a convex outline, counter-clockwise as the y axis points down: Andrew's
// monotone chain.
QPolygonF convexHull(std::vector<QPointF> points)
{
    std::sort(points.begin(), points.end(), [](QPointF a, QPointF b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    const auto turn = [](QPointF o, QPointF a, QPointF b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    std::vector<QPointF> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return QPolygonF(QList<QPointF>(hull.begin(), hull.end()));
}

double signedArea(const QPolygonF &polygon)
{
    double area = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon.at(i);
        const QPointF b = polygon.at((i + 1) % polygon.size());
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area / 2;
}

QString rescaledPolygon(const RegionShape &polygon, QSize picture, QSize shown)
{
    const double sx = double(shown.width()) / picture.width();
    const double sy = double(shown.height()) / picture.height();
    // A pixel the polygon holds at (x, y) reaches into the shown pixels from floor(x sx) to
    // ceil((x + 1) sx) - 1, all within (x sx - 1, (x + 1) sx): so every shown pixel it reaches
    // lies in the scaled polygon widened by the box [-1, sx] x [-1, sy]. Rounding each vertex to
    // the nearest whole pixel moves every point of the outline by at most half a pixel along
    // each axis, which changes inside and outside only for points that near to it: widened by
    // half a pixel more, and a little over, the rounded outline still holds them all.
    constexpr double Over = 1.0 / 64;
    const double left = -1.5 - Over;
    const double top = -1.5 - Over;
    const double right = sx + 0.5 + Over;
    const double bottom = sy + 0.5 + Over;
    // The widened polygon is the union of its scaled edges, each widened into a convex outline,
    // and of what they enclose; the outline of that union, holes filled, encloses it all.
    QPainterPath widened;
    widened.setFillRule(Qt::WindingFill);
    const std::vector<QPointF> &points = polygon.points();
    // The vertices as the browser hit-tests them, in floats.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF start = asFloats(points[i]);
        const QPointF end = asFloats(points[(i + 1) % points.size()]);
        const QPointF from(start.x() * sx, start.y() * sy);
        const QPointF to(end.x() * sx, end.y() * sy);
        std::vector<QPointF> corners;
        for (const QPointF end : {from, to}) {
            for (const double dx : {left, right}) {
                for (const double dy : {top, bottom})
                    corners.push_back(end + QPointF(dx, dy));
            }
        }
        widened.addPolygon(convexHull(corners));
        widened.closeSubpath();
    }
    QPolygonF outline;
    for (const QPolygonF &part : widened.simplified().toSubpathPolygons()) {
        if (std::abs(signedArea(part)) > std::abs(signedArea(outline)))
            outline = part;
    }
    // Whole vertices; a closing vertex that repeats the first, and one that repeats the one
    // before, add nothing.
    std::vector<std::pair<qint64, qint64>> vertices;
    for (const QPointF point : outline) {
        const std::pair<qint64, qint64> vertex{std::llround(point.x()), std::llround(point.y())};
        if (vertices.empty() || vertices.back() != vertex)
            vertices.push_back(vertex);
    }
    while (vertices.size() > 1 && vertices.back() == vertices.front())
        vertices.pop_back();
    // Past 2^24 a browser's floats round whole numbers, and the outline with them; only a pasted
    // map holds such a polygon, which becomes the rectangle of every shown pixel its pixels on
    // the picture can reach.
    const bool beyondFloats = std::any_of(vertices.begin(), vertices.end(), [](const auto &vertex) {
        return std::max(std::abs(vertex.first), std::abs(vertex.second)) > ExactInFloat;
    });
    if (beyondFloats) {
        const auto [minX, maxX] = std::minmax_element(
            points.begin(), points.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
        const auto [minY, maxY] = std::minmax_element(
            points.begin(), points.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
        const auto whole = [](double value) { return int(std::clamp(value, -1e9, 1e9)); };
        const QRect held = QRect(QPoint(whole(std::floor(asFloats(*minX).x())),
                                        whole(std::floor(asFloats(*minY).y()))),
                                 QPoint(whole(std::ceil(asFloats(*maxX).x())),
                                        whole(std::ceil(asFloats(*maxY).y())))) &
                           QRect(QPoint(0, 0), picture);
        // Nothing on the picture needs reaching where it holds no pixel of it.
        if (!held.isEmpty()) {
            const QRect span = rescaledSpan(held, picture, shown);
            vertices = {{span.left(), span.top()},
                        {span.right(), span.top()},
                        {span.right(), span.bottom()},
                        {span.left(), span.bottom()}};
        }
    }
    // A vertex on the straight line between its neighbours adds nothing either.
    for (std::size_t i = 0; vertices.size() > 3 && i < vertices.size();) {
        const auto [ax, ay] = vertices[(i + vertices.size() - 1) % vertices.size()];
        const auto [bx, by] = vertices[i];
        const auto [cx, cy] = vertices[(i + 1) % vertices.size()];
        const bool straight = (bx - ax) * (cy - by) == (by - ay) * (cx - bx) &&
                              (bx - ax) * (cx - bx) + (by - ay) * (cy - by) > 0;
        if (straight)
            vertices.erase(vertices.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    // One order whatever order the outline came in: clockwise on the picture, from the
    // uppermost vertex, the leftmost of those.
    qint64 twiceArea = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const auto [ax, ay] = vertices[i];
        const auto [bx, by] = vertices[(i + 1) % vertices.size()];
        twiceArea += ax * by - bx * ay;
    }
    if (twiceArea < 0)
        std::reverse(vertices.begin(), vertices.end());
    std::rotate(vertices.begin(),
                std::min_element(vertices.begin(), vertices.end(),
                                 [](const auto &a, const auto &b) {
                                     return std::pair(a.second, a.first) <
                                            std::pair(b.second, b.first);
                                 }),
                vertices.end());
    QStringList numbers;
    for (const auto &[x, y] : vertices)
        numbers << QString::number(x) << QString::number(y);
    return numbers.join(QLatin1Char(','));
}

} // namespace

QString rescaledCoords(const RegionShape &shape, QSize picture, QSize shown)
{
    if (picture.isEmpty() || shown.isEmpty())
        return shape.coordsText();
    switch (shape.kind()) {
    case RegionShape::Kind::Circle:
        return rescaledCircle(shape, picture, shown);
    case RegionShape::Kind::Polygon:
        return rescaledPolygon(shape, picture, shown);
    case RegionShape::Kind::Rectangle:
        break;
    }
    const QRect span = rescaledSpan(shape.bounds(), picture, shown);
    return number(span.left()) % QLatin1Char(',') % number(span.top()) % QLatin1Char(',') %
           number(span.right()) % QLatin1Char(',') % number(span.bottom());
}

QString composeHtml5Snippet(const MapExportContents &contents, QSize shown)
{
    const QSize size = shown.isValid() ? shown : contents.pictureSize;
    QString html = QLatin1String("<img") % attribute("src", contents.pictureSource);
    if (size.isValid()) {
        html +=
            attribute("width", number(size.width())) % attribute("height", number(size.height()));
    }
    html += attribute("alt", pictureAlt(contents)) %
            attribute("usemap", QLatin1Char('#') % contents.mapName) % QLatin1String(">\n<map") %
            attribute("name", contents.mapName) % QLatin1String(">\n");
    const int count = regionCountOf(contents);
    for (int row = 1; row <= count; ++row)
        html += areaLine(contents, row, shown);
    return html % QLatin1String("</map>\n");
}

QByteArray composeHtml5Page(const MapExportContents &contents)
{
    return (pageStart(contents) % composeHtml5Snippet(contents) % pageEnd).toUtf8();
}

QString composeSvgMap(const MapExportContents &contents)
{
    const QString width = number(contents.pictureSize.width());
    const QString height = number(contents.pictureSize.height());
    // The width and height attributes give the picture's size where no style applies; the style
    // lets it fill its container, and the view box keeps every region on its place at any size.
    QString svg = QLatin1String("<svg class=\"velmora-map\"") %
                  attribute("viewBox", QLatin1String("0 0 ") % width % QLatin1Char(' ') % height) %
                  attribute("width", width) % attribute("height", height) %
                  attribute("style", QStringLiteral("width: 100%; height: auto")) %
                  attribute("role", QStringLiteral("group")) %
                  attribute("aria-label", pictureAlt(contents)) % QLatin1String(">\n");
    const int count = regionCountOf(contents);
    bool onlyRectangles = true;
    for (int row = 1; row <= count; ++row) {
        if (RegionShape::ofRow(*contents.regions, row).kind() != RegionShape::Kind::Rectangle)
            onlyRectangles = false;
    }
    // The selector of every kind of outline the map holds; a map of rectangles alone names
    // only those, as it always has.
    const auto outlines = [&](const char *link) -> QString {
        const QString a = QLatin1String(".velmora-map ") % QLatin1String(link);
        if (onlyRectangles)
            return a % QLatin1String(" rect");
        return a % QLatin1String(" rect, ") % a % QLatin1String(" circle, ") % a %
               QLatin1String(" polygon");
    };
    // The outlines are invisible but take the clicks; a focused link, reached with Tab, shows
    // its region, and only to the keyboard where the browser tells the two apart.
    svg += QLatin1String("<style>\n") % outlines("a") %
           QLatin1String(" { fill: transparent; pointer-events: all; }\n"
                         ".velmora-map a:focus { outline: none; }\n") %
           outlines("a:focus") %
           QLatin1String(" { stroke: #1a56db; stroke-width: 3px; "
                         "vector-effect: non-scaling-stroke; }\n") %
           outlines("a:focus:not(:focus-visible)") %
           QLatin1String(" { stroke: none; }\n"
                         "</style>\n");
    svg += QLatin1String("<image") % attribute("href", contents.pictureSource) %
           attribute("width", width) % attribute("height", height) % QLatin1String("/>\n");
    for (int row = 1; row <= count; ++row) {
        // Without a link the <a> is a placeholder, which browsers follow nowhere and skip on Tab.
        const RegionCell &url = (*contents.regions)(row, RegionTable::Url);
        svg += QLatin1String("<a");
        if (!url.isEmpty()) {
            svg += attribute("href", hrefFor(url.toText()));
            if (const QString target = text(contents, row, RegionTable::TargetFrame);
                !target.isEmpty())
                svg += attribute("target", target);
        }
        // As in an image map, the alt text names the link and the title is its tooltip; where the
        // two are the same, or one is missing, the <title> does both.
        const QString alt = text(contents, row, RegionTable::Alt);
        const QString title = text(contents, row, RegionTable::Title);
        QString label = regionLabel(contents, row);
        if (url.isEmpty() && !title.isEmpty()) {
            label = title;
        } else if (!alt.isEmpty() && !title.isEmpty() && title != alt) {
            svg += attribute("aria-label", alt);
            label = title;
        }
        svg += QLatin1String("><title>") % escapedHtml(label) % QLatin1String("</title>") %
               svgOutline(contents, row) % QLatin1String("/></a>\n");
    }
    return svg % QLatin1String("</svg>\n");
}

QByteArray composeSvgMapPage(const MapExportContents &contents)
{
    // At most the picture's own size on a wide window, smaller with a narrow one.
    const QString style = QLatin1String(".velmora-map-frame { max-width: ") %
                          number(contents.pictureSize.width()) % QLatin1String("px; }\n");
    return (pageStart(contents, style) % QLatin1String("<div class=\"velmora-map-frame\">\n") %
            composeSvgMap(contents) % QLatin1String("</div>\n") % pageEnd)
        .toUtf8();
}
