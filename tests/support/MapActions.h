// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/MapDocument.h"
#include "model/modGlobals.h"

#include <QPoint>
#include <QString>
#include <QStringList>

// User actions on a map document, written as the test tables write them.
namespace MapActions {

inline QPoint point(const QString &text)
{
    const QStringList xy = text.split(QLatin1Char(','));
    return QPoint(xy.at(0).toInt(), xy.at(1).toInt());
}

// A new region as the capture and its settings dialog leave it in the table, before the
// document records it: counted, its corners in click order, its link and target when given.
inline int writeMarkedRegion(modGlobals &globals, QPoint first, QPoint second,
                             const QString &url = {}, const QString &target = {})
{
    const int row = ++globals.RegionCount;
    RegionTable &t = globals.Regions;
    t(row, RegionTable::X1) = RegionCell::fromSingle(float(first.x()));
    t(row, RegionTable::Y1) = RegionCell::fromInt16(std::int16_t(first.y()));
    t(row, RegionTable::X2) = RegionCell::fromSingle(float(second.x()));
    t(row, RegionTable::Y2) = RegionCell::fromSingle(float(second.y()));
    if (!url.isNull()) {
        t(row, RegionTable::Url) = RegionCell::fromText(url);
        t(row, RegionTable::TargetFrame) = RegionCell::fromText(target);
    }
    return row;
}

// Rows read from a page, as "x1,y1,x2,y2" words; each links to "p<n>.htm".
inline QList<RegionTable::Row> pageRows(const QStringList &words)
{
    QList<RegionTable::Row> rows;
    for (const QString &word : words) {
        const QStringList n = word.split(QLatin1Char(','));
        RegionTable::Row row;
        row[RegionTable::X1] = RegionCell::fromSingle(n.at(0).toFloat());
        row[RegionTable::Y1] = RegionCell::fromInt16(std::int16_t(n.at(1).toInt()));
        row[RegionTable::X2] = RegionCell::fromSingle(n.at(2).toFloat());
        row[RegionTable::Y2] = RegionCell::fromSingle(n.at(3).toFloat());
        row[RegionTable::Url] =
            RegionCell::fromText(QStringLiteral("p%1.htm").arg(rows.size() + 1));
        rows << row;
    }
    return rows;
}

// Region numbers as "n,n,n".
inline QList<int> rowsOf(const QString &text)
{
    QList<int> rows;
    for (const QString &number : text.split(QLatin1Char(',')))
        rows << number.toInt();
    return rows;
}

// "mark x,y x,y [url target]", "load /path/name.png",
// "open /path/picture.png /path/page.html x1,y1,x2,y2...", "paste x1,y1,x2,y2...",
// "save /path/page.html [name]", "copy", "unsaved", "delete n", "move n x,y x,y",
// "resize n x,y x,y", "edit n url target alt title" ("-" for an empty text), "up n", "down n",
// "properties name alt title" (the map's, "-" for an empty text), "undo", "redo"; and for
// several regions at once: "delete n,n", "shift n,n dx,dy" (rectangles moved by the offset),
// "editall n,n field=text..." (fields url, target, alt, title; "field=" for empty),
// "add x1,y1,x2,y2..." (added as pasted rows are, in a step "Duplicate"), "select n,n",
// "toggle n", "selectall". False for an action of another kind.
inline bool act(MapDocument &document, modGlobals &globals, const QString &action)
{
    const QStringList w = action.split(QLatin1Char(' '));
    const QString &verb = w.at(0);
    const auto row = [&] { return w.at(1).toInt(); };
    if (verb == QLatin1String("mark")) {
        document.recordMarkedRegion(writeMarkedRegion(globals, point(w.at(1)), point(w.at(2)),
                                                      w.size() > 3 ? w.at(3) : QString(),
                                                      w.size() > 4 ? w.at(4) : QString()));
    } else if (verb == QLatin1String("load")) {
        document.recordLoad(w.at(1), w.at(1).section(QLatin1Char('/'), -1));
    } else if (verb == QLatin1String("open")) {
        const QString name = w.at(2).section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
        document.recordMapFor(QStringLiteral("Open Map"), w.at(1),
                              w.at(1).section(QLatin1Char('/'), -1), pageRows(w.mid(3)),
                              {name, w.at(2), {}});
        document.markSaved(w.at(2), name);
    } else if (verb == QLatin1String("paste")) {
        document.pasteRegions(pageRows(w.mid(1)), {});
    } else if (verb == QLatin1String("save")) {
        document.markSaved(w.at(1), w.size() > 2 ? w.at(2) : QStringLiteral("map"));
    } else if (verb == QLatin1String("copy")) {
        document.markCopied();
    } else if (verb == QLatin1String("unsaved")) {
        document.markUnsaved();
    } else if (verb == QLatin1String("delete") && w.at(1).contains(QLatin1Char(','))) {
        document.deleteRegions(rowsOf(w.at(1)));
    } else if (verb == QLatin1String("delete")) {
        document.deleteRegion(row());
    } else if (verb == QLatin1String("shift")) {
        QList<std::pair<int, RegionOutline>> outlines;
        for (const int region : rowsOf(w.at(1))) {
            const ClickedCorners corners = document.corners(region);
            outlines.append({region, ClickedCorners{corners.first + point(w.at(2)),
                                                    corners.second + point(w.at(2))}});
        }
        document.setOutlines(QStringLiteral("Move %1 Regions").arg(outlines.size()), outlines);
    } else if (verb == QLatin1String("editall")) {
        RegionPropertiesChange change;
        for (const QString &field : w.mid(2)) {
            const QString name = field.section(QLatin1Char('='), 0, 0);
            const QString text = field.section(QLatin1Char('='), 1);
            if (name == QLatin1String("url"))
                change.url = text;
            else if (name == QLatin1String("target"))
                change.target = text;
            else if (name == QLatin1String("alt"))
                change.alt = text;
            else if (name == QLatin1String("title"))
                change.title = text;
        }
        document.changeProperties(rowsOf(w.at(1)), change);
    } else if (verb == QLatin1String("add")) {
        document.addRegions(QStringLiteral("Duplicate"), pageRows(w.mid(1)));
    } else if (verb == QLatin1String("select")) {
        document.selectRegions(rowsOf(w.at(1)));
    } else if (verb == QLatin1String("toggle")) {
        document.toggleSelected(row());
    } else if (verb == QLatin1String("selectall")) {
        document.selectAll();
    } else if (verb == QLatin1String("move")) {
        document.moveRegion(row(), point(w.at(2)), point(w.at(3)));
    } else if (verb == QLatin1String("resize")) {
        document.resizeRegion(row(), point(w.at(2)), point(w.at(3)));
    } else if (verb == QLatin1String("edit")) {
        const auto text = [&](int i) {
            return w.at(i) == QLatin1String("-") ? QString() : w.at(i);
        };
        document.setProperties(row(), {text(2), text(3), text(4), text(5)});
    } else if (verb == QLatin1String("properties")) {
        const auto text = [&](int i) {
            return w.at(i) == QLatin1String("-") ? QString() : w.at(i);
        };
        document.setMapProperties({text(1), text(2), text(3)});
    } else if (verb == QLatin1String("up")) {
        document.moveRegionUp(row());
    } else if (verb == QLatin1String("down")) {
        document.moveRegionDown(row());
    } else if (verb == QLatin1String("undo")) {
        document.undo();
    } else if (verb == QLatin1String("redo")) {
        document.redo();
    } else {
        return false;
    }
    return true;
}

} // namespace MapActions
