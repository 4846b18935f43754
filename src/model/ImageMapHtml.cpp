// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageMapHtml.h"

#include "RegionShape.h"
#include "modGlobals.h"

#include <QList>
#include <QStringBuilder>

#include <algorithm>

namespace {

const QLatin1String crlf("\r\n");

QString attributeValue(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

// The picture's file name as the IMG's source. A browser reads the source as a URL, where "%"
// starts an escape, "#" a fragment and "?" a query, and where it drops control characters: those
// are percent-encoded so that the link finds the file. Everything else stays as it is, spaces and
// non-ASCII letters included, which browsers take as they stand.
QString pictureSource(const QString &fileTitle)
{
    QString source;
    source.reserve(fileTitle.size());
    for (const char32_t c : fileTitle.toUcs4()) {
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        if (control || c == '%' || c == '#' || c == '?') {
            source += QString::fromLatin1(QString::fromUcs4(&c, 1).toUtf8().toPercentEncoding());
            continue;
        }
        source += QString::fromUcs4(&c, 1);
    }
    return source;
}

// An attribute written only when it has a value, so that a map without alt texts and titles
// reads exactly as it always did.
QString optionalAttribute(const char *start, const QString &value)
{
    if (value.isEmpty())
        return {};
    return QLatin1String(start) % attributeValue(value) % QLatin1Char('"');
}

QString areaLine(const RegionTable &regions, int row)
{
    const auto text = [&](RegionTable::Column column) { return regions(row, column).toText(); };
    const RegionShape shape = RegionShape::ofRow(regions, row);
    const QString start =
        shape.kind() == RegionShape::Kind::Rectangle
            ? QString(QLatin1String("<AREA SHAPE=\"RECT\" COORDS=\"") % text(RegionTable::X1) %
                      QLatin1Char(',') % text(RegionTable::Y1) % QLatin1Char(',') %
                      text(RegionTable::X2) % QLatin1Char(',') % text(RegionTable::Y2))
            : QLatin1String("<AREA SHAPE=\"") % shape.keyword().toUpper() %
                  QLatin1String("\" COORDS=\"") % shape.coordsText();
    return start % QLatin1String("\" HREF=\"") % attributeValue(text(RegionTable::Url)) %
           QLatin1String("\" TARGET=\"") % attributeValue(text(RegionTable::TargetFrame)) %
           QLatin1Char('"') % optionalAttribute(" ALT=\"", text(RegionTable::Alt)) %
           optionalAttribute(" TITLE=\"", text(RegionTable::Title)) % QLatin1Char('>') % crlf;
}

} // namespace

QString trimSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

bool isFilledIn(const QString &text)
{
    return !trimSpaces(text).isEmpty();
}

QString composeImageMapHtml(const QString &mapName, const QString &fileTitle,
                            const modGlobals &globals)
{
    const QString name = attributeValue(mapName);
    QString html = QLatin1String("<MAP NAME=\"") % name % QLatin1String("\">") % crlf;
    for (int row = 1; row <= globals.RegionCount; ++row)
        html += areaLine(globals.Regions, row);
    html += QLatin1String("<IMG SRC=\"") % attributeValue(pictureSource(fileTitle)) %
            QLatin1String("\" USEMAP=\"#") % name % QLatin1String("\" BORDER=\"0\">") % crlf %
            QLatin1String("</MAP>") % crlf;
    return html;
}

QString proposedUrl(const QString &imagePath)
{
    if (imagePath.isEmpty())
        return {};
#ifdef Q_OS_WIN
    // Windows takes both separators; elsewhere a backslash is an ordinary file-name character.
    const qsizetype nameStart = std::max(imagePath.lastIndexOf(QLatin1Char('/')),
                                         imagePath.lastIndexOf(QLatin1Char('\\'))) +
                                1;
#else
    const qsizetype nameStart = imagePath.lastIndexOf(QLatin1Char('/')) + 1;
#endif
    // The dot that starts a hidden file's name (".plan") starts no extension.
    const qsizetype dot = imagePath.lastIndexOf(QLatin1Char('.'));
    if (dot <= nameStart)
        return imagePath + QLatin1String(".htm");
    return imagePath.left(dot + 1) + QLatin1String("htm");
}
