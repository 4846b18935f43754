// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionClipboard.h"

#include "model/ImageMapHtml.h"
#include "model/MapDocument.h"
#include "model/RegionCapture.h"
#include "model/RegionGroup.h"
#include "model/modGlobals.h"
#include "platform/SystemServices.h"

#include <QAction>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Makes an action owned by `owner`, which deletes it with itself; the object name lets the action
// be found by name.
QAction *addItem(QObject *owner, const char *name, const QString &caption,
                 const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

} // namespace

RegionClipboard::RegionClipboard(modGlobals &globals, MapDocument &document, RegionCapture &capture,
                                 SystemServices &services, std::function<QSize()> pictureSize,
                                 QWidget *parent)
    : QObject(parent)
    , m_globals(globals)
    , m_document(document)
    , m_capture(capture)
    , m_services(services)
    , m_pictureSize(std::move(pictureSize))
    , m_parent(parent)
{
    m_cut = addItem(this, "mnuCutRegions", tr("Cu&t Regions"), QKeySequence(Qt::CTRL | Qt::Key_X));
    m_copy =
        addItem(this, "mnuCopyRegions", tr("Cop&y Regions"), QKeySequence(Qt::CTRL | Qt::Key_C));
    m_duplicate = addItem(this, "mnuDuplicateRegions", tr("Dup&licate Regions"),
                          QKeySequence(Qt::CTRL | Qt::Key_D));
    m_selectAll = addItem(this, "mnuSelectAllRegions", tr("Select &All Regions"),
                          QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(m_cut, &QAction::triggered, this, &RegionClipboard::cut);
    connect(m_copy, &QAction::triggered, this, &RegionClipboard::copy);
    connect(m_duplicate, &QAction::triggered, this, &RegionClipboard::duplicate);
    connect(m_selectAll, &QAction::triggered, this, &RegionClipboard::selectAll);

    // Any change to the regions, the selection or the marking state re-decides which actions are
    // enabled.
    connect(&m_document, &MapDocument::regionsChanged, this, &RegionClipboard::updateActions);
    connect(&m_document, &MapDocument::selectedRegionsChanged, this,
            &RegionClipboard::updateActions);
    connect(&m_capture, &RegionCapture::stateChanged, this, &RegionClipboard::updateActions);
    // Sets the enabled states for the state at construction, before any signal arrives.
    updateActions();
}

void RegionClipboard::updateActions()
{
    // While a region is being marked the selection is not shown, and the keys belong to the
    // marking.
    const bool idle = !m_capture.NewRegionMode();
    // Cut, Copy and Duplicate need at least one selected region; Select All needs only one region
    // on the map.
    const bool selected = idle && !m_document.selectedRegions().isEmpty();
    m_cut->setEnabled(selected);
    m_copy->setEnabled(selected);
    m_duplicate->setEnabled(selected);
    m_selectAll->setEnabled(idle && m_document.regionCount() > 0);
}

QList<RegionTable::Row> RegionClipboard::selectedRows() const
{
    QList<int> rows = m_document.selectedRegions();
    // Sorted so the rows come out in map order whatever order they were picked in: a selection of
    // 5 then 2 yields row 2, then row 5.
    std::sort(rows.begin(), rows.end());
    QList<RegionTable::Row> cells;
    for (const int row : std::as_const(rows))
        cells.append(m_globals.Regions.row(row));
    return cells;
}

QString RegionClipboard::selectedCode() const
{
    // A scratch modGlobals holds only the selected rows with the picture path, so the composed
    // code describes a map of just those regions.
    modGlobals part;
    part.ImagePath = m_globals.ImagePath;
    const QList<RegionTable::Row> rows = selectedRows();
    for (const RegionTable::Row &cells : rows)
        part.Regions.setRow(++part.RegionCount, cells);
    const QString name =
        m_document.mapName().isEmpty() ? QStringLiteral("map") : m_document.mapName();
    return composeImageMapHtml(name, m_document.fileTitle(), part);
}

QList<RegionTable::Row> RegionClipboard::placed(const QList<RegionTable::Row> &rows) const
{
    QList<RegionOutline> regions;
    // Every region of the map is passed, so the copies can be placed against all of them, within
    // the picture's current size.
    for (int row = 1; row <= m_document.regionCount(); ++row)
        regions.append(m_document.outline(row));
    return RegionGroup::placedCopies(rows, regions, m_pictureSize());
}

QList<RegionTable::Row> RegionClipboard::placedForPaste(const QString &code,
                                                        const QList<RegionTable::Row> &rows) const
{
    // Only code exactly equal to what the last Copy or Cut put there is moved; before any copy
    // m_copied is empty and every paste stays where its code says.
    if (m_copied.isEmpty() || code != m_copied)
        return rows;
    return placed(rows);
}

void RegionClipboard::copy()
{
    // Checking the action's state makes a direct slot call obey the same rules as the menu and the
    // shortcut.
    if (!m_copy->isEnabled())
        return;
    // Kept so that a later paste can tell this code from text put there by another program.
    m_copied = selectedCode();
    m_services.setClipboardText(m_copied);
}

void RegionClipboard::cut()
{
    if (!m_cut->isEnabled())
        return;
    // Copies while the regions still exist, then deletes them; the other order would copy nothing.
    copy();
    m_document.deleteRegions(m_document.selectedRegions());
}

void RegionClipboard::duplicate()
{
    if (!m_duplicate->isEnabled())
        return;
    const QList<RegionTable::Row> rows = selectedRows();
    // The returned count is the rows that found no room: with 2 selected, 2 means none were added,
    // 1 means one was left out, 0 means all were added.
    const int noRoom = m_document.addRegions(tr("Duplicate Regions"), placed(rows));
    if (noRoom == rows.size())
        m_services.showError(m_parent, QStringLiteral("Velmora"),
                             tr("The map already holds %1 regions, the most it can hold. The "
                                "regions were not duplicated.")
                                 .arg(RegionTable::MaxRegions));
    else if (noRoom > 0)
        m_services.showError(m_parent, QStringLiteral("Velmora"),
                             tr("The map can hold %1 regions; %2 of the duplicates were left out.")
                                 .arg(RegionTable::MaxRegions)
                                 .arg(noRoom));
}

void RegionClipboard::selectAll()
{
    // Does nothing while marking or when the map has no region.
    if (m_selectAll->isEnabled())
        m_document.selectAll();
}
