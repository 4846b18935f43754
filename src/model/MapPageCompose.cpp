// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Writing a map page: the other half of MapPage.h, apart from the reading it has to agree with.
#include "MapExport.h"
#include "MapPage.h"
#include "RegionShape.h"

#include <QDir>
#include <QFileInfo>
#include <QStringBuilder>

#include <algorithm>

namespace {

QString attribute(const char *name, const QString &value)
{
    return QLatin1Char(' ') % QLatin1String(name) % QLatin1String("=\"") % escapedHtml(value) %
           QLatin1Char('"');
}

QString areaLine(const RegionTable &regions, int row)
{
    const auto cell = [&](RegionTable::Column column) -> const RegionCell & {
        return regions(row, column);
    };
    const auto text = [&](RegionTable::Column column) { return cell(column).toText(); };
    // HTML wants the upper-left corner first, while the table keeps the corners in the order
    // they were clicked; data-corners keeps that order where the two differ.
    const bool xReversed = cell(RegionTable::X2).toSingle() < cell(RegionTable::X1).toSingle();
    const bool yReversed = cell(RegionTable::Y2).toSingle() < cell(RegionTable::Y1).toSingle();
    const QString coords = text(xReversed ? RegionTable::X2 : RegionTable::X1) % QLatin1Char(',') %
                           text(yReversed ? RegionTable::Y2 : RegionTable::Y1) % QLatin1Char(',') %
                           text(xReversed ? RegionTable::X1 : RegionTable::X2) % QLatin1Char(',') %
                           text(yReversed ? RegionTable::Y1 : RegionTable::Y2);

    // A circle's or polygon's corner cells are Empty, so that its corners count as in order.
    const RegionShape shape = RegionShape::ofRow(regions, row);
    const bool rectangle = shape.kind() == RegionShape::Kind::Rectangle;
    QString line = QLatin1String("<area") % attribute("shape", shape.keyword()) %
                   attribute("coords", rectangle ? coords : shape.coordsText());
    if (xReversed || yReversed) {
        line += attribute("data-corners", text(RegionTable::X1) % QLatin1Char(',') %
                                              text(RegionTable::Y1) % QLatin1Char(',') %
                                              text(RegionTable::X2) % QLatin1Char(',') %
                                              text(RegionTable::Y2));
    }
    if (!cell(RegionTable::Url).isEmpty()) {
        // The href has to be a valid URL; data-href keeps the link as it was typed, where the
        // two differ.
        const QString href = hrefFor(text(RegionTable::Url));
        line += attribute("href", href);
        if (href != text(RegionTable::Url))
            line += attribute("data-href", text(RegionTable::Url));
        // An empty target is no valid browsing context name, and no target means the same page.
        if (!text(RegionTable::TargetFrame).isEmpty())
            line += attribute("target", text(RegionTable::TargetFrame));
        // An area with a link needs an alt text, an empty one being allowed.
        line += attribute("alt", text(RegionTable::Alt));
    } else {
        // A region without a link stays a dead area, which HTML allows neither a target nor an
        // alt text: the ones it has wait beside it for the link.
        if (!text(RegionTable::TargetFrame).isEmpty())
            line += attribute("data-target", text(RegionTable::TargetFrame));
        if (!text(RegionTable::Alt).isEmpty())
            line += attribute("data-alt", text(RegionTable::Alt));
    }
    if (!text(RegionTable::Title).isEmpty())
        line += attribute("title", text(RegionTable::Title));
    return line % QLatin1String(">\n");
}

// A kept area on a line of its own, in the form the reading gives it back, whatever gave the
// area to the map: a page that holds anything else, a NUL or a script, could not be opened
// again, or would do what no region the user drew does. An area that is no AREA is left out.
QString keptLine(const KeptArea &kept)
{
    const std::optional<QString> markup = keptAreaMarkup(kept.markup);
    return markup ? *markup % QLatin1Char('\n') : QString();
}

// Whether a code point may stand as itself in a URL path: the URL standard's URL code points,
// less the delimiters of a path segment and the backslash, which browsers read as a slash.
bool keptInPath(char32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    if (c < 0x80)
        return QByteArrayView("!$&'()*+,-./:;=@_~").contains(char(c));
    const bool nonCharacter = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
    return c >= 0xA0 && !nonCharacter && !(c >= 0xD800 && c <= 0xDFFF);
}

// A path as a URL path, code points past ASCII percent-encoded too unless `keepNonAscii`.
QString encodedPath(const QString &path, bool keepNonAscii)
{
    QString encoded;
    for (const char32_t c : path.toUcs4()) {
        if (keptInPath(c) && (keepNonAscii || c < 0x80)) {
            encoded += QString::fromUcs4(&c, 1);
            continue;
        }
        encoded += QString::fromLatin1(QString::fromUcs4(&c, 1).toUtf8().toPercentEncoding());
    }
    return encoded;
}

// What comes before a full path, with slashes for separators, in its file: URL: a UNC path
// ("//server/share") brings its own host, a Unix path its own first slash.
QLatin1String fileUrlPrefix(const QString &path)
{
    return path.startsWith(QLatin1String("//")) ? QLatin1String("file:")
           : path.startsWith(QLatin1Char('/'))  ? QLatin1String("file://")
                                                : QLatin1String("file:///");
}

} // namespace

QString urlPath(const QString &path)
{
    return encodedPath(path, true);
}

QString fileUrlFor(const QString &fullPath)
{
    // Cleaned as a browser cleans a URL's path; a Unix path's "//" start is no host.
    const QString path = QDir::cleanPath(fullPath);
    return fileUrlPrefix(path) % encodedPath(path, false);
}

QString relativePictureSource(const QString &pageFile, const QString &picturePath)
{
    const QString relative = QDir(QFileInfo(pageFile).absolutePath()).relativeFilePath(picturePath);
    if (QDir::isAbsolutePath(relative)) {
        // Only a picture on another drive than the page has no relative path.
        const QString path = QDir::fromNativeSeparators(relative);
        return fileUrlPrefix(path) % urlPath(path);
    }
    QString source = urlPath(QDir::fromNativeSeparators(relative));
    // A colon in the first segment would make it read as a scheme, "c:plan.png" as a URL of
    // the scheme "c".
    const qsizetype colon = source.indexOf(QLatin1Char(':'));
    const qsizetype slash = source.indexOf(QLatin1Char('/'));
    if (colon >= 0 && (slash < 0 || colon < slash))
        source.prepend(QLatin1String("./"));
    return source;
}

QByteArray composeMapPage(const MapPageContents &contents)
{
    const QString title = escapedHtml(writtenPageTitle(contents.pageTitle, contents.mapName));
    QString html =
        QLatin1String("<!DOCTYPE html>\n"
                      "<html>\n"
                      "<head>\n"
                      "<meta charset=\"utf-8\">\n"
                      "<meta name=\"generator\" content=\"Velmora\">\n"
                      "<title>") %
        title % QLatin1String("</title>\n</head>\n<body>\n<img") %
        attribute("src", contents.pictureSource.isEmpty()
                             ? relativePictureSource(contents.pageFile, contents.picturePath)
                             : contents.pictureSource) %
        attribute("usemap", QLatin1Char('#') % contents.mapName) %
        attribute("alt", contents.pictureAlt.isEmpty() ? contents.mapName : contents.pictureAlt);
    if (contents.pictureSize.isValid()) {
        html += attribute("width", QString::number(contents.pictureSize.width())) %
                attribute("height", QString::number(contents.pictureSize.height()));
    }
    html += QLatin1String(">\n<map") % attribute("name", contents.mapName) % QLatin1String(">\n");

    // A kept area goes after the region it followed in the page, in the order they were read;
    // one that followed regions since deleted goes after the last region.
    const int regionCount =
        contents.regions ? std::clamp(contents.regionCount, 0, RegionTable::MaxRegions) : 0;
    QList<KeptArea> kept = contents.kept;
    std::stable_sort(kept.begin(), kept.end(), [&](const KeptArea &a, const KeptArea &b) {
        return std::clamp(a.afterRegion, 0, regionCount) <
               std::clamp(b.afterRegion, 0, regionCount);
    });
    auto nextKept = kept.cbegin();
    for (int row = 0; row <= regionCount; ++row) {
        if (row > 0)
            html += areaLine(*contents.regions, row);
        for (; nextKept != kept.cend() && std::clamp(nextKept->afterRegion, 0, regionCount) == row;
             ++nextKept) {
            html += keptLine(*nextKept);
        }
    }
    html += QLatin1String("</map>\n</body>\n</html>\n");
    return html.toUtf8();
}
