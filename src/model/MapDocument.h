// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionTable.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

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
    // The region a browser follows for a click on a pixel: the first in order whose rectangle,
    // both corners included, holds the pixel. 0 where there is none.
    int regionAt(QPoint pixel) const;
    QUndoStack *undoStack() const { return m_undoStack; }

    // 0 when no region is selected.
    int selectedRegion() const { return m_selected; }
    void selectRegion(int row);

    // Region `row`, the last one, has just been marked and its settings asked for: it already
    // stands in the table, and this makes its marking one step.
    void recordMarkedRegion(int row);
    // A new picture has just been shown: the map starts anew for it.
    void recordLoad(const QString &path, const QString &fileTitle);

    void deleteRegion(int row);
    void moveRegion(int row, QPoint first, QPoint second);
    void resizeRegion(int row, QPoint first, QPoint second);
    void setProperties(int row, const RegionProperties &properties);
    // Earlier regions win where regions overlap, as in browsers.
    void moveRegionUp(int row);
    void moveRegionDown(int row);

    // Undo and redo, also of a Load, which shows the other picture first and does nothing
    // when that picture can no longer be read.
    void undo();
    void redo();

Q_SIGNALS:
    void regionsChanged();
    void pictureChanged();
    void selectionChanged(int row);

private:
    class Step;
    struct State;

    bool isRegion(int row) const { return row >= 1 && row <= regionCount(); }
    State stateOf(int firstRow, int lastRow) const;
    void apply(const State &state);
    void push(const QString &text, State before, State after, int selectAfter);
    // One step that edits the cells of a region; none when the edit changes nothing.
    void editRow(const QString &text, int row, const std::function<void(RegionTable::Row &)> &edit);
    void setCorners(const QString &text, int row, QPoint first, QPoint second);
    void swapRegions(const QString &text, int row, int other);
    bool showPictureOf(const Step *step, bool undoing);

    modGlobals &m_globals;
    PictureHost &m_host;
    QUndoStack *m_undoStack = nullptr;
    QString m_fileTitle;
    int m_selected = 0;
};
