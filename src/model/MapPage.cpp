// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the image maps of a page or of pasted code from the parsed tree: MAPs matched with
// their IMG, rectangles, circles and polygons into table rows, and the areas the editor does not
// edit kept as markup.
#include "MapPage.h"

#include "AsciiText.h"
#include "HtmlNumbers.h"
#include "MapExport.h"
#include "PageEncoding.h"
#include "ParsedHtml.h"
#include "RegionShape.h"

#include <QCoreApplication>

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using Corners = std::array<Coordinate, 4>;

std::optional<Corners> rectangleCorners(std::optional<std::string_view> coords)
{
    if (!coords)
        return std::nullopt;
    const std::vector<Coordinate> numbers = parseCoordinateList(*coords);
    // A browser draws a rectangle from the first four numbers and ignores the rest.
    if (numbers.size() < 4)
        return std::nullopt;
    return Corners{numbers[0], numbers[1], numbers[2], numbers[3]};
}

bool spanSameRectangle(const Corners &a, const Corners &b)
{
    const auto span = [](const Corners &c) {
        return std::array{std::min(c[0].value, c[2].value), std::min(c[1].value, c[3].value),
                          std::max(c[0].value, c[2].value), std::max(c[1].value, c[3].value)};
    };
    return span(a) == span(b);
}

// The corner cells as the capture stores them: Y1 an Int16 and the others Singles, Y1 a Single
// too where it is no 16-bit whole number.
std::optional<std::array<RegionCell, 4>> cornerCells(const Corners &corners)
{
    std::array<RegionCell, 4> cells;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Coordinate &corner = corners[i];
        const bool y1 = i == 1;
        if (y1 && std::trunc(corner.value) == corner.value && corner.value >= -32768 &&
            corner.value <= 32767) {
            cells[i] = RegionCell::fromInt16(std::int16_t(corner.value));
        } else if (corner.single) {
            cells[i] = RegionCell::fromSingle(*corner.single);
        } else {
            return std::nullopt;
        }
    }
    return cells;
}

// The shape a browser gives an AREA: the keywords of the shape attribute in any ASCII case, and
// the rectangle for a missing or unknown value.
QString areaShape(const GumboNode *area)
{
    const std::string_view shape = attribute(area, "shape").value_or("rect");
    if (equalsIgnoringAsciiCase(shape, "circle") || equalsIgnoringAsciiCase(shape, "circ"))
        return QStringLiteral("circle");
    if (equalsIgnoringAsciiCase(shape, "poly") || equalsIgnoringAsciiCase(shape, "polygon"))
        return QStringLiteral("poly");
    if (equalsIgnoringAsciiCase(shape, "default"))
        return QStringLiteral("default");
    return QStringLiteral("rect");
}

RegionCell textCell(const ParsedHtml &html, const GumboNode *area, const char *name)
{
    const QString text = html.attributeText(area, name);
    return text.isEmpty() ? RegionCell() : RegionCell::fromText(text);
}

// The outline of a rectangle AREA in the corner cells; nothing where they cannot hold it.
std::optional<RegionTable::Row> rectangleRow(const GumboNode *area)
{
    std::optional<Corners> corners = rectangleCorners(attribute(area, "coords"));
    if (!corners)
        return std::nullopt;
    // The page keeps the order the corners were clicked in beside the upper-left-first COORDS
    // that HTML asks for; it counts only while it still describes the same rectangle, as a page
    // edited by hand may have moved the area since.
    const std::optional<Corners> clicked = rectangleCorners(attribute(area, "data-corners"));
    if (clicked && spanSameRectangle(*clicked, *corners))
        corners = clicked;
    const std::optional<std::array<RegionCell, 4>> cells = cornerCells(*corners);
    if (!cells)
        return std::nullopt;

    RegionTable::Row row;
    row[RegionTable::X1] = (*cells)[0];
    row[RegionTable::Y1] = (*cells)[1];
    row[RegionTable::X2] = (*cells)[2];
    row[RegionTable::Y2] = (*cells)[3];
    return row;
}

// The outline of a circle or polygon AREA in the Shape and Coords cells, its numbers as the page
// wrote them; nothing where a browser draws no such shape of its COORDS.
std::optional<RegionTable::Row> shapeRow(const ParsedHtml &html, const GumboNode *area,
                                         const QString &keyword)
{
    const std::optional<RegionShape> shape =
        RegionShape::fromCoords(keyword, html.attributeText(area, "coords"));
    if (!shape)
        return std::nullopt;
    RegionTable::Row row;
    shape->writeTo(row);
    return row;
}

std::optional<RegionTable::Row> regionRow(const ParsedHtml &html, const GumboNode *area,
                                          const QString &shape)
{
    std::optional<RegionTable::Row> outline =
        shape == QLatin1String("rect") ? rectangleRow(area) : shapeRow(html, area, shape);
    if (!outline)
        return std::nullopt;
    RegionTable::Row &row = *outline;
    // An href makes the area a link, even an empty one; without one it is a dead area, which
    // the page saves with its target and alt text aside, in data-target and data-alt.
    if (const std::optional<std::string_view> href = attribute(area, "href")) {
        QString link = html.text(*href);
        // The link as typed counts while it still gives the href the page has, as a page edited
        // by hand may have changed the href since.
        if (const std::optional<std::string_view> typed = attribute(area, "data-href")) {
            if (const QString text = html.text(*typed); hrefFor(text) == link)
                link = text;
        }
        row[RegionTable::Url] = RegionCell::fromText(link);
        row[RegionTable::TargetFrame] = textCell(html, area, "target");
        row[RegionTable::Alt] = textCell(html, area, "alt");
    } else {
        const auto asRead = [&](const char *name, const char *aside) {
            return textCell(html, area, attribute(area, name) ? name : aside);
        };
        row[RegionTable::TargetFrame] = asRead("target", "data-target");
        row[RegionTable::Alt] = asRead("alt", "data-alt");
    }
    row[RegionTable::Title] = textCell(html, area, "title");
    return outline;
}

// An AREA's start tag rebuilt from what the parser read, in the one form kept areas are held
// in. Event handlers are left out: the editor's own rectangles keep none either, and a page
// saved by the editor runs no script of a page or clipboard it read.
QString keptMarkup(const ParsedHtml &html, const GumboNode *area)
{
    QString markup = QStringLiteral("<area");
    const GumboVector &attributes = area->v.element.attributes;
    for (unsigned int i = 0; i < attributes.length; ++i) {
        const auto *attribute = static_cast<const GumboAttribute *>(attributes.data[i]);
        const std::string_view name(attribute->name);
        if (name.starts_with("on"))
            continue;
        markup += QLatin1Char(' ') + html.text(name) + QLatin1String("=\"") +
                  escapedHtml(html.text(attribute->value)) + QLatin1Char('"');
    }
    return markup + QLatin1Char('>');
}

// The AREA that `code` consists of: one start tag, with nothing but whitespace around it.
const GumboNode *onlyArea(const ParsedHtml &html)
{
    if (!html.parsed())
        return nullptr;
    const std::string_view source = html.source();
    std::size_t first = 0;
    std::size_t last = source.size();
    while (first < last && isAsciiWhitespace(source[first]))
        ++first;
    while (last > first && isAsciiWhitespace(source[last - 1]))
        --last;
    const GumboNode *found = nullptr;
    int elements = 0;
    forEachElement(html.root(), [&](const GumboNode *node) {
        ++elements;
        if (isHtmlElement(node, GUMBO_TAG_AREA))
            found = node;
    });
    // The parser adds the HTML, HEAD and BODY a fragment leaves out; anything else is more
    // than the one tag.
    if (!found || elements != 4)
        return nullptr;
    const GumboStringPiece &tag = found->v.element.original_tag;
    if (tag.data != source.data() + first || tag.length != last - first)
        return nullptr;
    return found;
}

void addArea(const ParsedHtml &html, PageMap &map, const GumboNode *area, PlaceInPage place)
{
    const QString shape = areaShape(area);
    // A default area covers what no other does, which no region can; it stays as it stands.
    if (shape != QLatin1String("default")) {
        if (const std::optional<RegionTable::Row> row = regionRow(html, area, shape)) {
            if (map.regions.size() < RegionTable::MaxRegions) {
                map.regions.append(*row);
                map.regionPlaces.append(place);
                map.regionTargets.append(attribute(area, "target").has_value());
                return;
            }
            // The table is full; kept as it stands, the shape is still saved back.
            ++map.droppedRegions;
        }
    }
    map.kept.append({int(map.regions.size()), keptMarkup(html, area), shape});
    map.keptPlaces.append(place);
}

// Where the page has each of the elements, found by them.
class ElementPlaces
{
public:
    void add(const ParsedHtml &html, const std::vector<const GumboNode *> &elements)
    {
        const std::vector<PlaceInPage> places = html.placesOf(elements);
        for (std::size_t i = 0; i < elements.size(); ++i)
            m_places.emplace(elements[i], places[i]);
    }
    PlaceInPage of(const GumboNode *element) const
    {
        const auto found = m_places.find(element);
        return found == m_places.end() ? PlaceInPage() : found->second;
    }

private:
    std::unordered_map<const GumboNode *, PlaceInPage> m_places;
};

// The map an IMG's usemap names: what follows its first "#", or nothing without one.
std::optional<std::string_view> hashName(const GumboNode *img)
{
    const std::optional<std::string_view> usemap = attribute(img, "usemap");
    if (!usemap)
        return std::nullopt;
    const std::size_t hash = usemap->find('#');
    if (hash == std::string_view::npos)
        return std::nullopt;
    return usemap->substr(hash + 1);
}

// A MAP's name or id as a browser matches it against USEMAP: Chromium drops one leading "#",
// so that <map name="#plan"> is the map of usemap="#plan"; read so, the page is saved as a map
// that every browser applies.
std::optional<std::string_view> mapKey(const GumboNode *map, const char *key)
{
    std::optional<std::string_view> name = attribute(map, key);
    if (name && name->starts_with('#'))
        name->remove_prefix(1);
    return name;
}

// The IMG that shows a map. Browsers now match the name exactly, while older ones ignored ASCII
// case; an exact match wins, and a match in another case is the next best thing for pages
// written for those browsers.
const GumboNode *pictureOf(const GumboNode *map, const std::vector<const GumboNode *> &images)
{
    std::vector<std::string_view> names;
    for (const char *key : {"name", "id"}) {
        if (const auto name = mapKey(map, key); name && !name->empty())
            names.push_back(*name);
    }
    for (const bool exact : {true, false}) {
        for (const GumboNode *img : images) {
            const std::optional<std::string_view> wanted = hashName(img);
            if (!wanted)
                continue;
            for (std::string_view name : names) {
                if (exact ? *wanted == name : equalsIgnoringAsciiCase(*wanted, name))
                    return img;
            }
        }
    }
    return nullptr;
}

// The text of a TITLE as the page holds it. Browsers strip and collapse its blanks for the
// window's caption; kept whole, it is written back as it came.
QString titleText(const ParsedHtml &html, const GumboNode *title)
{
    QString text;
    const GumboVector &children = title->v.element.children;
    for (unsigned int i = 0; i < children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
            text += html.text(child->v.text.text);
    }
    return text;
}

MapPageReading failure(const char *message)
{
    MapPageReading reading;
    reading.error = QCoreApplication::translate("MapPage", message);
    return reading;
}

enum class BareAreas { Ignored, MakeAMap };

MapPageReading readMaps(const ParsedHtml &html, BareAreas bareAreas)
{
    if (!html.parsed())
        return html.failure();
    std::vector<const GumboNode *> maps;
    std::vector<const GumboNode *> images;
    std::vector<const GumboNode *> areas;
    const GumboNode *title = nullptr;
    forEachElement(html.root(), [&](const GumboNode *node) {
        if (!title && isHtmlElement(node, GUMBO_TAG_TITLE))
            title = node;
        if (isHtmlElement(node, GUMBO_TAG_MAP))
            maps.push_back(node);
        else if (isHtmlElement(node, GUMBO_TAG_IMG))
            images.push_back(node);
        else if (isHtmlElement(node, GUMBO_TAG_AREA))
            areas.push_back(node);
    });

    ElementPlaces places;
    places.add(html, maps);
    places.add(html, images);
    places.add(html, areas);
    MapPageReading reading;
    for (const GumboNode *map : maps) {
        PageMap pageMap;
        forEachElement(map, [&](const GumboNode *node) {
            if (isHtmlElement(node, GUMBO_TAG_AREA))
                addArea(html, pageMap, node, places.of(node));
        });
        if (pageMap.regions.isEmpty() && pageMap.kept.isEmpty())
            continue;
        pageMap.name = html.text(mapKey(map, "name").value_or(std::string_view()));
        if (pageMap.name.isEmpty())
            pageMap.name = html.text(mapKey(map, "id").value_or(std::string_view()));
        // What equals the map's name is what a page saved without texts of its own holds.
        const auto own = [&](const QString &text) {
            return text == pageMap.name ? QString() : text;
        };
        pageMap.mapPlace = places.of(map);
        if (const GumboNode *img = pictureOf(map, images)) {
            pageMap.picturePlace = places.of(img);
            pageMap.pictureSource = html.attributeText(img, "src");
            pageMap.pictureAlt = own(html.attributeText(img, "alt"));
        }
        if (title)
            pageMap.pageTitle = own(titleText(html, title));
        reading.maps.append(pageMap);
    }
    if (reading.maps.isEmpty() && bareAreas == BareAreas::MakeAMap && !areas.empty()) {
        PageMap pageMap;
        for (const GumboNode *area : areas)
            addArea(html, pageMap, area, places.of(area));
        reading.maps.append(pageMap);
    }
    if (reading.maps.isEmpty())
        return failure(MapPageError::NoImageMap);
    return reading;
}

} // namespace

MapPageReading readMapPage(const QByteArray &page, MapReadControl *control)
{
    if (!byteOrderMark(page) && isBinary(page))
        return failure(MapPageError::NotAWebPage);
    return readMaps(parsedPage(page, control), BareAreas::Ignored);
}

MapPageReading readMapCode(const QString &code, MapReadControl *control)
{
    return readMaps(ParsedHtml(code, control), BareAreas::MakeAMap);
}

std::optional<QString> keptAreaMarkup(const QString &code)
{
    const ParsedHtml html(code, nullptr);
    const GumboNode *area = onlyArea(html);
    if (!area)
        return std::nullopt;
    return keptMarkup(html, area);
}

std::optional<QString> keptAreaAttribute(const QString &markup, const char *name)
{
    const ParsedHtml html(markup, nullptr);
    const GumboNode *area = onlyArea(html);
    if (!area || !attribute(area, name))
        return std::nullopt;
    return html.attributeText(area, name);
}

std::unique_ptr<RegionTable> PageMap::regionTable() const
{
    auto table = std::make_unique<RegionTable>();
    for (qsizetype i = 0; i < regions.size(); ++i)
        table->setRow(int(i) + 1, regions.at(i));
    return table;
}
