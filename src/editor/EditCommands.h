// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/RegionTable.h"

#include <QList>
#include <QObject>
#include <QSize>

#include <functional>

struct modGlobals;
class MapDocument;
class MapPageReadRunner;
class QAction;
class QWidget;
class RegionCapture;
class SystemServices;
struct PageMap;
struct RegionProperties;

// What the Edit menu needs of the window it is part of.
class EditCommandsHost
{
public:
    virtual ~EditCommandsHost() = default;
    // Empties the corner readout, as a dropped marking leaves nothing to show.
    virtual void clearReadout() = 0;
    // Shows what the map check finds.
    virtual void showProblems() = 0;
    // The map of a reading the user wants, when there are several; nullptr when none.
    virtual const PageMap *chooseMap(const QList<PageMap> &maps) = 0;
    // Tells the user of the areas of a map that are kept rather than edited.
    virtual void reportUnusualAreas(const PageMap &map) = 0;
    // Brings a region the keys selected into view and tells a screen reader `announcement`.
    virtual void announceRegion(int region, const QString &announcement) = 0;
    // The size of the picture, within which typed coordinates must lie; empty where that is not
    // to be checked.
    virtual QSize pictureSize() const { return {}; }
};

// The Edit menu: undo and redo, Paste Map, the properties of the selected region and of the
// map, deletion and order, selecting regions in turn, Cancel Marking and Check Map. One place
// enables them and names the undo steps.
class EditCommands final : public QObject
{
    Q_OBJECT
public:
    EditCommands(modGlobals &globals, MapDocument &document, RegionCapture &capture,
                 SystemServices &services, MapPageReadRunner &mapReads, EditCommandsHost &host,
                 QWidget *parent);

    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    QAction *pasteMapAction() const { return m_pasteMap; }
    QAction *propertiesAction() const { return m_properties; }
    QAction *mapPropertiesAction() const { return m_mapProperties; }
    QAction *deleteAction() const { return m_delete; }
    QAction *moveUpAction() const { return m_moveUp; }
    QAction *moveDownAction() const { return m_moveDown; }
    QAction *selectNextAction() const { return m_selectNext; }
    QAction *selectPreviousAction() const { return m_selectPrevious; }
    QAction *cancelMarkingAction() const { return m_cancelMarking; }
    QAction *checkMapAction() const { return m_checkMap; }

    // Where the regions read from pasted code go, given the code; as they are without it.
    using PastePlacement = std::function<QList<RegionTable::Row>(
        const QString &code, const QList<RegionTable::Row> &rows)>;
    void setPastePlacement(PastePlacement placement) { m_pastePlacement = std::move(placement); }

    // What a screen reader hears of a region selected by the keys: "Region 3 of 12, Kitchen,
    // kitchen.htm", its alt text (else its title) and its link, those it has.
    static QString regionAnnouncement(int region, int count, const RegionProperties &properties);

public Q_SLOTS:
    void undo();
    void redo();
    void pasteMap();
    // Of the selected region; of several selected, the texts given to all of them.
    void editRegionProperties();
    // The map's name, the picture's alt text and the page's title, in one step.
    void editMapProperties();
    // Deletes every selected region.
    void deleteRegion();
    void moveRegionUp();
    void moveRegionDown();
    // The region after the selected one, the first after the last or when none is selected.
    void selectNextRegion();
    // The region before the selected one, the last before the first or when none is selected.
    void selectPreviousRegion();
    // Drops the region being marked: nothing is stored and capture waits for New Region.
    void cancelMarking();
    // Shows what the map check finds, in the Problems tab of the region list.
    void checkMap();

private:
    // Each item enabled while it has something to act on.
    void updateActions();
    void selectAndAnnounce(int region);
    void editSeveralRegions(const QList<int> &rows);

    modGlobals &m_globals;
    MapDocument &m_document;
    RegionCapture &m_capture;
    SystemServices &m_services;
    MapPageReadRunner &m_mapReads;
    EditCommandsHost &m_host;
    // Where the dialogs open.
    QWidget *m_parent;
    PastePlacement m_pastePlacement;

    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_pasteMap = nullptr;
    QAction *m_properties = nullptr;
    QAction *m_mapProperties = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_moveUp = nullptr;
    QAction *m_moveDown = nullptr;
    QAction *m_selectNext = nullptr;
    QAction *m_selectPrevious = nullptr;
    QAction *m_cancelMarking = nullptr;
    QAction *m_checkMap = nullptr;
};
