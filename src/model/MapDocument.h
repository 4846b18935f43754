// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MapPage.h"
#include "RegionOutline.h"
#include "RegionShape.h"
#include "RegionTable.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

class QUndoStack;
struct modGlobals;

// The texts of a region besides its corners.
struct RegionProperties
{
    QString url;
    QString target;
    QString alt;
    QString title;

    bool operator==(const RegionProperties &) const = default;
};

// The texts to give several regions at once: those the user changed; the others stay as each
// region has them.
struct RegionPropertiesChange
{
    std::optional<QString> url;
    std::optional<QString> target;
    std::optional<QString> alt;
    std::optional<QString> title;

    bool isEmpty() const { return !url && !target && !alt && !title; }
};

// How a circle's or polygon's outline changes, which names the undo step.
enum class ShapeChange { Move, Resize, MoveVertex, AddVertex, DeleteVertex };

// What a map holds besides its regions and picture.
struct MapFacts
{
    // The name of the MAP element; empty until the map is saved or read from a page.
    QString name;
    // The page the map was last saved to or opened from; empty when there is none.
    QString file;
    // Areas of shapes the editor does not edit, written back as they were.
    QList<KeptArea> kept;
    // The picture's alt text and the page's title; empty where none is given, and then the map's
    // name stands in for them.
    QString pictureAlt{};
    QString pageTitle{};

    bool operator==(const MapFacts &) const = default;
};

// The texts of the map itself, which Map Properties edits.
struct MapProperties
{
    QString name;
    QString pictureAlt;
    QString pageTitle;

    bool operator==(const MapProperties &) const = default;
};

// What the document asks of the window that shows its picture.
class PictureHost
{
public:
    virtual ~PictureHost() = default;
    // Reads the picture file again and shows it. False, after telling the user why, when the
    // file can no longer be read.
    virtual bool showPictureFile(const QString &path) = 0;
};

// The map being made: the region table, the number of regions and the picture they belong
// to, with every change a step on the undo stack. The table keeps its rules: regions are rows
// 1 to RegionCount, in order, and the rows after them are empty. Views read the table and
// follow regionsChanged(); the region the user works on is the selected one.
class MapDocument final : public QObject
{
    Q_OBJECT
public:
    MapDocument(modGlobals &globals, PictureHost &host, QObject *parent = nullptr);
    ~MapDocument() override;

    const modGlobals &globals() const { return m_globals; }
    int regionCount() const;
    bool isFull() const { return regionCount() >= RegionTable::MaxRegions; }
    const QString &fileTitle() const { return m_fileTitle; }
    RegionProperties properties(int row) const;
    ClickedCorners corners(int row) const;
    // Where the region lies: its corners in click order for a rectangle, else its shape.
    RegionOutline outline(int row) const;
    // The region a browser follows for a click on a pixel: the first in order whose shape holds
    // the pixel, as RegionShape::contains() tells. 0 where there is none.
    int regionAt(QPoint pixel) const;
    QUndoStack *undoStack() const { return m_undoStack; }

    // The region the user works on, the last one selected, which carries the grab handles; 0
    // when no region is selected.
    int selectedRegion() const { return m_selected; }
    // Every selected region in the order it was selected, selectedRegion() last; empty for none.
    const QList<int> &selectedRegions() const { return m_selection; }
    bool isSelected(int row) const { return m_selection.contains(row); }
    // Selects the one region, or none.
    void selectRegion(int row);
    // Selects these regions, those of them that are regions, in this order, with `current` (the
    // last where it is none of them) the one worked on.
    void selectRegions(const QList<int> &rows);
    void selectRegions(const QList<int> &rows, int current);
    // Adds a region to the selection, or takes it out if it is there.
    void toggleSelected(int row);
    void selectAll();

    // Region `row`, the last one, has just been marked and its settings asked for: it already
    // stands in the table, and this makes its marking one step.
    void recordMarkedRegion(int row);
    // A new picture has just been shown: the map starts anew for it.
    void recordLoad(const QString &path, const QString &fileTitle);
    // A new picture has just been shown with a map read for it, from a page or a recovery copy:
    // one step named `text` that puts the regions (at most MaxRegions) and kept areas in place.
    // The facts' file and name become where the map is saved, which no undo changes.
    void recordMapFor(const QString &text, const QString &path, const QString &fileTitle,
                      const QList<RegionTable::Row> &regions, const MapFacts &facts);
    // Adds regions and kept areas read from pasted code after the last region, in one step,
    // and selects the regions added. Returns how many regions found no room.
    int pasteRegions(const QList<RegionTable::Row> &regions, const QList<KeptArea> &kept);
    // Adds regions after the last one in one step named `text`, and selects them. Returns how
    // many found no room.
    int addRegions(const QString &text, const QList<RegionTable::Row> &regions);

    const MapFacts &facts() const { return m_facts; }
    const QString &mapName() const { return m_facts.name; }
    const QString &mapFile() const { return m_facts.file; }
    const QList<KeptArea> &keptAreas() const { return m_facts.kept; }
    MapProperties mapProperties() const;
    // One step that names the map and gives the picture's alt text and the page's title; none
    // when nothing changes. Unlike Save, it is an edit of the map: undone, it brings the previous
    // name back.
    void setMapProperties(const MapProperties &properties);

    // The map as it stands has been written to `file` under `name`.
    void markSaved(const QString &file, const QString &name);
    // The map as it stands has been copied out as code.
    void markCopied();
    // The map as it stands differs from its file although no step changed it, as when another
    // picture stands in for the one the page names.
    void markUnsaved();
    // Changed since it was last saved; false for a map that has never been saved or opened,
    // which no file stands for.
    bool isModified() const;
    // Worth keeping a recovery copy of: it holds regions or kept areas, and has changed since it
    // was last saved or copied out.
    bool needsRecovery() const;

    void deleteRegion(int row);
    // Deletes the regions in one step; a single one as deleteRegion() does.
    void deleteRegions(QList<int> rows);
    // Gives regions new outlines in one step named `text`, and selects them; none when nothing
    // changes.
    void setOutlines(const QString &text, const QList<std::pair<int, RegionOutline>> &outlines);
    // Changes the texts given in every one of the regions, in one step; none when nothing
    // changes.
    void changeProperties(const QList<int> &rows, const RegionPropertiesChange &change);
    // A row's outline and the cells that hold it, as the table keeps them.
    static RegionOutline outlineOf(const RegionTable::Row &cells);
    static void writeOutline(RegionTable::Row &cells, const RegionOutline &outline);
    void moveRegion(int row, QPoint first, QPoint second);
    void resizeRegion(int row, QPoint first, QPoint second);
    void setProperties(int row, const RegionProperties &properties);
    // The texts and, where one is given, the outline of a region in one step, as Region
    // Properties edits them; none when nothing changes. Without an outline the region's
    // coordinates stay exactly as they are.
    void setProperties(int row, const RegionProperties &properties,
                       const std::optional<RegionOutline> &outline);
    // A circle or polygon given a new outline, which RegionReshape works out, in one step named
    // after the change; none when the outline is the one it has.
    void reshapeRegion(int row, const RegionShape &shape, ShapeChange change);
    // Earlier regions win where regions overlap, as in browsers.
    void moveRegionUp(int row);
    void moveRegionDown(int row);
    // Swaps a region's corner coordinates where the first corner is not the upper left, so that
    // it is, and the rectangle stays where it was. No step when they are in order already.
    void putCornersInOrder(int row);
    // The same for every region at once, in one step.
    void putAllCornersInOrder();
    bool anyCornersOutOfOrder() const;

    // Undo and redo, also of a Load, which shows the other picture first and does nothing
    // when that picture can no longer be read.
    void undo();
    void redo();

Q_SIGNALS:
    void regionsChanged();
    void pictureChanged();
    void selectionChanged(int row);
    // The set of selected regions, or their order, has changed.
    void selectedRegionsChanged();
    // The map file or name, or whether the map has changed since it was saved there. The picture's
    // alt text and the page's title change with regionsChanged(), as the map's content does.
    void savedStateChanged();

private:
    class Step;
    struct State;

    bool isRegion(int row) const { return row >= 1 && row <= regionCount(); }
    State stateOf(int firstRow, int lastRow) const;
    void apply(const State &state);
    void push(const QString &text, State before, State after, int selectAfter);
    void push(const QString &text, State before, State after, const QList<int> &selectAfter,
              int current);
    // Pushes a step after which the selection is what it is now.
    void pushKeepingSelection(const QString &text, State before, State after);
    // Pushes a step whose change is already in place.
    void pushDone(const QString &text, State before, State after);
    // One step that edits the cells of a region; none when the edit changes nothing.
    void editRow(const QString &text, int row, const std::function<void(RegionTable::Row &)> &edit);
    void setCorners(const QString &text, int row, QPoint first, QPoint second);
    void swapRegions(const QString &text, int row, int other);
    void setSaveTarget(const QString &file, const QString &name);
    bool showPictureOf(const Step *step, bool undoing);

    modGlobals &m_globals;
    PictureHost &m_host;
    QUndoStack *m_undoStack = nullptr;
    QString m_fileTitle;
    MapFacts m_facts;
    int m_selected = 0;
    QList<int> m_selection;
    // The undo index at which the map was last saved or copied; -1 when that state is gone.
    int m_settledIndex = 0;
};
