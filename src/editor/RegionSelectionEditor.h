// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/MapDocument.h"
#include "model/RegionReshape.h"

#include <QObject>
#include <QPoint>

#include <QList>

#include <optional>
#include <utility>

class MapDocument;
class PictureSurface;
class CornerReadout;
class RegionCapture;

// What presses, drags and arrow keys on the picture do to the map. While New Region is
// pending a press marks a corner, even on a region. Otherwise a press selects the region a
// browser would follow there, or none; a drag inside the selected region moves it and a drag
// of one of its handles resizes it, with the frame and the readout following the pointer and
// one undoable step at the release. The arrow keys move the selected region by 1 pixel, with
// Shift by 10, and with Ctrl move its lower-right corner by 1 pixel. The cursor tells what a
// drag from where it stands would do.
//
// Several regions can be selected: Shift and a click adds a region to the selection or takes it
// out, and a drag from where no region is selects every region it touches (with Shift, adds
// them). A drag of one of several selected regions moves them all, and the arrows move them all,
// as one step each; none leaves the picture, and they keep their places to one another.
//
// A circle or polygon is grabbed by its own handles: a circle's centre moves it and its rim
// handle sets the radius; a polygon's vertex handle moves that vertex, and the handle in an
// edge's middle adds a vertex there that follows the pointer. A press on a vertex handle also
// chooses that vertex, which Del then removes while the polygon keeps three; any change of the
// map, another selection or Esc lets it go. Ctrl with an arrow leaves a circle or polygon as it
// is: it has no lower-right corner to move.
class RegionSelectionEditor final : public QObject
{
    Q_OBJECT
public:
    static constexpr int SmallStep = 1;
    static constexpr int LargeStep = 10;

    RegionSelectionEditor(MapDocument &document, RegionCapture &capture, PictureSurface &surface,
                          CornerReadout &readout, QObject *parent = nullptr);

    bool dragging() const { return m_drag.has_value(); }
    // The polygon vertex Del removes, chosen by a press on its handle; -1 for none.
    int chosenVertex() const { return m_chosenVertex; }
    // Removes the chosen vertex of the selected polygon in one step. False when none is chosen;
    // a polygon of three vertices keeps them and reports refused(), and true, as the key was
    // for it.
    bool removeChosenVertex();
    // Lets go of the chosen vertex.
    void releaseVertex();

Q_SIGNALS:
    // The selected region was double-clicked while no region was being marked.
    void propertiesRequested();
    // A key asked for what cannot be done: the last three vertices of a polygon.
    void refused();

public Q_SLOTS:
    // A button pressed on a picture pixel.
    void press(QPoint pixel);
    // A mouse movement to a picture pixel, with or without a button held.
    void move(QPoint pixel);
    // The last held button let go over a picture pixel.
    void release(QPoint pixel);
    // A double click ended over a picture pixel.
    void doubleClick(QPoint pixel);
    // A key pressed while the picture has the focus: true when it is one of the keys that move
    // or resize the selected region, or Del or Esc for a chosen vertex.
    bool keyPress(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Drag
    {
        int row = 0;
        ClickedCorners start;
        QPoint from;
        std::optional<RegionReshape::Handle> handle; // none for a move
        ClickedCorners now;
        Qt::CursorShape cursor = Qt::SizeAllCursor;
        // A circle or polygon: its shape when grabbed and as dragged, and the handle taken
        // (none for a move of the whole shape).
        std::optional<RegionShape> shapeStart;
        RegionShape shapeNow;
        std::optional<RegionReshape::ShapeHandle> shapeHandle;
        // Several selected regions moved together: their outlines when grabbed, and the offset
        // shown.
        QList<std::pair<int, RegionOutline>> group = {};
        QPoint groupOffset = {};
        // The pointer went elsewhere, so that the press was no click.
        bool wandered = false;
    };

    std::optional<RegionReshape::Handle> handleAt(QPoint pixel) const;
    // The selected region's shape where it is a circle or polygon.
    std::optional<RegionShape> selectedShape() const;
    std::optional<RegionReshape::ShapeHandle> shapeHandleAt(QPoint pixel) const;
    RegionShape draggedShape(const Drag &drag, QPoint pixel) const;
    void finishShapeDrag(const Drag &drag);
    bool shapeKeyPress(int row, const RegionShape &shape, QPoint direction,
                       Qt::KeyboardModifiers modifiers);
    void showShape(int row, const RegionShape &shape, int vertex);
    void chooseVertex(int vertex);
    // Del and Esc while a vertex is chosen.
    bool vertexKey(int key, Qt::KeyboardModifiers modifiers) const;
    Qt::CursorShape cursorAt(QPoint pixel) const;
    void showCursor(Qt::CursorShape shape);
    void followPointer(QPoint pixel);
    // Selecting by a band dragged over the picture.
    void followBand(QPoint pixel);
    void finishBand(QPoint pixel);
    void startGroupDrag(QPoint pixel);
    bool groupKeyPress(QPoint direction, Qt::KeyboardModifiers modifiers);
    // Moves the regions, as they were, by the offset in one step.
    void moveGroup(const QList<std::pair<int, RegionOutline>> &group, QPoint offset);
    QList<std::pair<int, RegionOutline>> selectedOutlines() const;
    void finishDrag();
    void showCorners(int row, const ClickedCorners &corners);
    // The readout shows a region's corners only while they are the map's, or a drag's or key's
    // on their way to it: after an undo it shows the corners the region has again.
    void followReadout();
    void documentChanged();

    MapDocument &m_document;
    RegionCapture &m_capture;
    PictureSurface &m_surface;
    CornerReadout &m_readout;
    std::optional<Drag> m_drag;
    // Where the pointer was last seen, to show the right cursor when the map changes under it.
    std::optional<QPoint> m_hover;
    Qt::CursorShape m_cursor = Qt::CrossCursor;
    // The last press marked a corner, so the double click it ended belongs to the marking.
    bool m_pressMarked = false;
    // The region whose corners the readout shows; 0 when it shows none of this editor's.
    int m_readoutRegion = 0;
    // The polygon vertex the readout shows while and after it is dragged; -1 for the shape.
    int m_readoutVertex = -1;
    int m_chosenVertex = -1;
    // Where a drag selecting by a band started, and whether it adds to the selection.
    std::optional<QPoint> m_bandFrom;
    bool m_bandAdds = false;
};
