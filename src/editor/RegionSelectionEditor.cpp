// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionSelectionEditor.h"

#include "ArrowKeys.h"
#include "PictureSurface.h"
#include "model/DrawingFeedback.h"
#include "model/MapDocument.h"
#include "model/RegionCapture.h"
#include "model/RegionGroup.h"
#include "model/modGlobals.h"

#include "CornerReadout.h"
#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <variant>

using RegionReshape::Handle;
using RegionReshape::ShapeHandle;

namespace {

// Corners before edge middles: on a small region the squares overlap, and a corner resizes
// both ways.
constexpr std::array<Handle, 8> HitOrder{Handle::TopLeft,    Handle::TopRight, Handle::BottomRight,
                                         Handle::BottomLeft, Handle::Top,      Handle::Right,
                                         Handle::Bottom,     Handle::Left};

Qt::CursorShape handleCursor(Handle handle)
{
    switch (handle) {
    case Handle::TopLeft:
    case Handle::BottomRight:
        return Qt::SizeFDiagCursor;
    case Handle::TopRight:
    case Handle::BottomLeft:
        return Qt::SizeBDiagCursor;
    case Handle::Top:
    case Handle::Bottom:
        return Qt::SizeVerCursor;
    case Handle::Left:
    case Handle::Right:
        return Qt::SizeHorCursor;
    }
    return Qt::CrossCursor;
}

// The centre moves a circle as a drag inside does; the rim handle stands on the radius across;
// a vertex is taken anywhere; an edge's middle gives one more vertex.
Qt::CursorShape shapeHandleCursor(const ShapeHandle &handle)
{
    switch (handle.kind) {
    case ShapeHandle::Kind::Centre:
        return Qt::SizeAllCursor;
    case ShapeHandle::Kind::Rim:
        return Qt::SizeHorCursor;
    case ShapeHandle::Kind::Vertex:
        return Qt::PointingHandCursor;
    case ShapeHandle::Kind::Edge:
        return Qt::DragCopyCursor;
    }
    return Qt::CrossCursor;
}

ShapeChange shapeChange(const std::optional<ShapeHandle> &handle)
{
    if (!handle)
        return ShapeChange::Move;
    switch (handle->kind) {
    case ShapeHandle::Kind::Centre:
        return ShapeChange::Move;
    case ShapeHandle::Kind::Rim:
        return ShapeChange::Resize;
    case ShapeHandle::Kind::Vertex:
        return ShapeChange::MoveVertex;
    case ShapeHandle::Kind::Edge:
        return ShapeChange::AddVertex;
    }
    return ShapeChange::Move;
}

bool sameShape(const RegionShape &a, const RegionShape &b)
{
    return a.kind() == b.kind() && a.coordsText() == b.coordsText();
}

QPoint nearestPixel(QPointF point)
{
    return QPoint(int(std::lround(point.x())), int(std::lround(point.y())));
}

// The band that selects regions, apart from the rubber band's changing colours.
const QColor SelectingPen(0, 120, 215);

QList<RegionOutline> outlinesOf(const QList<std::pair<int, RegionOutline>> &regions)
{
    QList<RegionOutline> outlines;
    for (const auto &[row, outline] : regions)
        outlines.append(outline);
    return outlines;
}

} // namespace

RegionSelectionEditor::RegionSelectionEditor(MapDocument &document, RegionCapture &capture,
                                             PictureSurface &surface, CornerReadout &readout,
                                             QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_capture(capture)
    , m_surface(surface)
    , m_readout(readout)
{
    connect(&surface, &PictureSurface::pressed, this, &RegionSelectionEditor::press);
    connect(&surface, &PictureSurface::moved, this, &RegionSelectionEditor::move);
    connect(&surface, &PictureSurface::released, this, &RegionSelectionEditor::release);
    connect(&surface, &PictureSurface::doubleClicked, this, &RegionSelectionEditor::doubleClick);
    surface.installEventFilter(this);
    connect(&document, &MapDocument::regionsChanged, this, &RegionSelectionEditor::documentChanged);
    connect(&document, &MapDocument::selectionChanged, this,
            &RegionSelectionEditor::documentChanged);
    connect(&document, &MapDocument::selectedRegionsChanged, this,
            &RegionSelectionEditor::documentChanged);
    connect(&capture, &RegionCapture::stateChanged, this, [this] {
        // Marking a region writes its own corners in the readout.
        if (m_capture.NewRegionMode())
            m_readoutRegion = 0;
        if (!m_drag && m_hover)
            showCursor(cursorAt(*m_hover));
    });
    documentChanged();
}

void RegionSelectionEditor::press(QPoint pixel)
{
    // The capture decides before anything else looks at the press: a press that completes a
    // region returns only after its settings are closed, with capture idle again.
    m_pressMarked = m_capture.NewRegionMode();
    if (m_pressMarked) {
        // A polygon's first vertex is as easy to hit again as a handle is to grab, at any zoom.
        m_capture.press(QPointF(pixel), PictureSurface::HandleReach / m_surface.zoom().factor());
        return;
    }
    if (m_drag || m_bandFrom)
        return;
    m_hover = pixel;
    const int selected = m_document.selectedRegion();
    const int under = m_document.regionAt(pixel);
    if (m_surface.pressModifiers() & Qt::ShiftModifier) {
        if (under > 0) {
            m_document.toggleSelected(under);
        } else {
            m_bandFrom = pixel;
            m_bandAdds = true;
        }
        showCursor(cursorAt(pixel));
        return;
    }
    // One of several selected regions takes them all along, unless the press is on a handle of
    // the one worked on, which reshapes that one.
    if (m_document.selectedRegions().size() > 1 && m_document.isSelected(under) &&
        !handleAt(pixel) && !shapeHandleAt(pixel)) {
        startGroupDrag(pixel);
        return;
    }
    if (under == 0 && !handleAt(pixel) && !shapeHandleAt(pixel)) {
        m_bandFrom = pixel;
        m_bandAdds = false;
    }
    if (const std::optional<RegionShape> shape = selectedShape()) {
        const std::optional<ShapeHandle> handle = shapeHandleAt(pixel);
        if (handle || m_document.regionAt(pixel) == selected) {
            chooseVertex(handle && handle->kind == ShapeHandle::Kind::Vertex ? handle->index : -1);
            Drag drag;
            drag.row = selected;
            drag.from = pixel;
            drag.cursor = handle ? shapeHandleCursor(*handle) : Qt::SizeAllCursor;
            drag.shapeStart = shape;
            drag.shapeNow = *shape;
            drag.shapeHandle = handle;
            m_drag = std::move(drag);
            showCursor(m_drag->cursor);
            return;
        }
        m_document.selectRegion(m_document.regionAt(pixel));
        showCursor(cursorAt(pixel));
        return;
    }
    const std::optional<Handle> handle = handleAt(pixel);
    if (handle || (selected > 0 && m_document.regionAt(pixel) == selected)) {
        const ClickedCorners corners = m_document.corners(selected);
        m_drag = Drag{selected, corners, pixel,
                      handle,   corners, handle ? handleCursor(*handle) : Qt::SizeAllCursor,
                      {},       {},      {}};
        showCursor(m_drag->cursor);
        return;
    }
    // A press elsewhere only selects: a region moves once it shows its handles, so that a
    // click meant to pick a region never shifts it.
    m_document.selectRegion(m_document.regionAt(pixel));
    showCursor(cursorAt(pixel));
}

void RegionSelectionEditor::move(QPoint pixel)
{
    m_hover = pixel;
    if (m_bandFrom) {
        if (m_surface.buttonHeld())
            followBand(pixel);
        else
            finishBand(pixel);
        return;
    }
    // A release that went elsewhere (a window opened over the picture mid-drag) ends the drag
    // where the frame was last shown.
    if (m_drag && !m_surface.buttonHeld())
        finishDrag();
    if (m_drag)
        followPointer(pixel);
    else
        showCursor(cursorAt(pixel));
}

void RegionSelectionEditor::release(QPoint pixel)
{
    m_hover = pixel;
    if (m_bandFrom) {
        finishBand(pixel);
        return;
    }
    if (!m_drag)
        return;
    followPointer(pixel);
    finishDrag();
    showCursor(cursorAt(pixel));
}

void RegionSelectionEditor::doubleClick(QPoint pixel)
{
    // A double click while a polygon is marked closes it.
    if (m_pressMarked) {
        m_capture.doubleClick();
        return;
    }
    const int selected = m_document.selectedRegion();
    if (selected > 0 && m_document.regionAt(pixel) == selected)
        Q_EMIT propertiesRequested();
}

void RegionSelectionEditor::followBand(QPoint pixel)
{
    m_surface.setBand(*m_bandFrom, pixel, SelectingPen);
}

void RegionSelectionEditor::finishBand(QPoint pixel)
{
    const QPoint from = *std::exchange(m_bandFrom, std::nullopt);
    m_surface.clearBand();
    // A click selects as it always has, by the press alone.
    if (pixel == from)
        return;
    // Both corner pixels inside, whichever way it was dragged.
    const QRect band(QPoint(std::min(from.x(), pixel.x()), std::min(from.y(), pixel.y())),
                     QPoint(std::max(from.x(), pixel.x()), std::max(from.y(), pixel.y())));
    QList<int> touched;
    for (int row = 1; row <= m_document.regionCount(); ++row) {
        if (!RegionShape::ofRow(m_document.globals().Regions, row).runs(band).empty())
            touched.append(row);
    }
    if (!m_bandAdds) {
        m_document.selectRegions(touched);
        return;
    }
    QList<int> selection = m_document.selectedRegions();
    for (const int row : std::as_const(touched)) {
        if (!selection.contains(row))
            selection.append(row);
    }
    m_document.selectRegions(selection, touched.isEmpty() ? m_document.selectedRegion() : -1);
}

QList<std::pair<int, RegionOutline>> RegionSelectionEditor::selectedOutlines() const
{
    QList<std::pair<int, RegionOutline>> outlines;
    for (const int row : m_document.selectedRegions())
        outlines.append({row, m_document.outline(row)});
    return outlines;
}

void RegionSelectionEditor::startGroupDrag(QPoint pixel)
{
    Drag drag;
    drag.row = m_document.selectedRegion();
    drag.from = pixel;
    drag.group = selectedOutlines();
    m_drag = std::move(drag);
    showCursor(m_drag->cursor);
}

void RegionSelectionEditor::followPointer(QPoint pixel)
{
    Drag &drag = *m_drag;
    if (!drag.group.isEmpty()) {
        drag.wandered = drag.wandered || pixel != drag.from;
        const QPoint offset = RegionGroup::heldOffset(outlinesOf(drag.group), pixel - drag.from,
                                                      m_surface.picture().size());
        if (offset == drag.groupOffset)
            return;
        drag.groupOffset = offset;
        m_surface.setGroupDragOffset(offset);
        m_readout.setText(DrawingFeedback::pointReadout(offset));
        return;
    }
    if (drag.shapeStart) {
        RegionShape shape = draggedShape(drag, pixel);
        if (sameShape(shape, drag.shapeNow))
            return;
        drag.shapeNow = std::move(shape);
        m_surface.setSelectedShape(drag.shapeNow);
        int vertex = -1;
        if (drag.shapeHandle && drag.shapeHandle->kind == ShapeHandle::Kind::Vertex)
            vertex = drag.shapeHandle->index;
        else if (drag.shapeHandle && drag.shapeHandle->kind == ShapeHandle::Kind::Edge)
            vertex = drag.shapeHandle->index + 1;
        showShape(drag.row, drag.shapeNow, vertex);
        return;
    }
    const QSize picture = m_surface.picture().size();
    const QPoint offset = pixel - drag.from;
    // The grabbed handle keeps its distance from the pointer, so a press off its centre does
    // not make the edge jump.
    const ClickedCorners corners =
        drag.handle
            ? RegionReshape::resized(
                  drag.start, *drag.handle,
                  RegionReshape::handlePixel(drag.start.span(), *drag.handle) + offset, picture)
            : RegionReshape::moved(drag.start, offset, picture);
    if (corners == drag.now)
        return;
    drag.now = corners;
    m_surface.setSelectedFrame(corners.span());
    showCorners(drag.row, corners);
}

void RegionSelectionEditor::finishDrag()
{
    // Taken first: the step makes the document report the change, which must find no drag.
    const Drag drag = *std::exchange(m_drag, std::nullopt);
    if (!drag.group.isEmpty()) {
        m_surface.clearGroupDrag();
        if (!drag.groupOffset.isNull())
            moveGroup(drag.group, drag.groupOffset);
        else if (!drag.wandered && m_hover)
            // A click on one of several selected regions picks that one alone.
            m_document.selectRegion(m_document.regionAt(*m_hover));
        return;
    }
    if (drag.shapeStart) {
        finishShapeDrag(drag);
        return;
    }
    if (drag.now == drag.start)
        return;
    if (drag.handle)
        m_document.resizeRegion(drag.row, drag.now.first, drag.now.second);
    else
        m_document.moveRegion(drag.row, drag.now.first, drag.now.second);
}

RegionShape RegionSelectionEditor::draggedShape(const Drag &drag, QPoint pixel) const
{
    const QSize picture = m_surface.picture().size();
    const RegionShape &start = *drag.shapeStart;
    const QPoint offset = pixel - drag.from;
    // A click changes nothing, even on a handle that lies past the picture's edge, where the
    // pointer cannot stand on the handle's own pixel.
    if (offset.isNull())
        return start;
    if (!drag.shapeHandle)
        return RegionReshape::moved(start, offset, picture);
    // As with a rectangle's handles, the handle keeps its distance from the pointer.
    const ShapeHandle &handle = *drag.shapeHandle;
    const QPoint to = handle.pixel + offset;
    switch (handle.kind) {
    case ShapeHandle::Kind::Centre:
        return RegionReshape::centreMoved(start, to, picture);
    case ShapeHandle::Kind::Rim:
        return RegionReshape::rimMoved(start, to, picture);
    case ShapeHandle::Kind::Vertex:
        return RegionReshape::vertexMoved(start, handle.index, to, picture);
    case ShapeHandle::Kind::Edge:
        // A click on an edge's middle adds nothing: a vertex where the edge already runs would
        // change no pixel.
        if (offset.isNull())
            return start;
        return RegionReshape::vertexInserted(start, handle.index, to, picture);
    }
    return start;
}

void RegionSelectionEditor::finishShapeDrag(const Drag &drag)
{
    if (sameShape(drag.shapeNow, *drag.shapeStart))
        return;
    m_document.reshapeRegion(drag.row, drag.shapeNow, shapeChange(drag.shapeHandle));
}

bool RegionSelectionEditor::keyPress(int key, Qt::KeyboardModifiers modifiers)
{
    if (vertexKey(key, modifiers)) {
        if (key == Qt::Key_Delete)
            return removeChosenVertex();
        releaseVertex();
        return true;
    }
    const std::optional<QPoint> direction = arrowDirection(key);
    const int row = m_document.selectedRegion();
    // While a region is being marked the arrows are left alone.
    if (!direction || row == 0 || m_capture.NewRegionMode() || m_drag || m_bandFrom)
        return false;
    if (m_document.selectedRegions().size() > 1)
        return groupKeyPress(*direction, modifiers);
    if (const std::optional<RegionShape> shape = selectedShape())
        return shapeKeyPress(row, *shape, *direction, modifiers);
    const QSize picture = m_surface.picture().size();
    const ClickedCorners corners = m_document.corners(row);
    // The arrows of the keypad arrive with the keypad's modifier.
    switch (modifiers & ~Qt::KeypadModifier) {
    case Qt::NoModifier: {
        const ClickedCorners to = RegionReshape::moved(corners, *direction * SmallStep, picture);
        showCorners(row, to);
        m_document.moveRegion(row, to.first, to.second);
        return true;
    }
    case Qt::ShiftModifier: {
        const ClickedCorners to = RegionReshape::moved(corners, *direction * LargeStep, picture);
        showCorners(row, to);
        m_document.moveRegion(row, to.first, to.second);
        return true;
    }
    case Qt::ControlModifier: {
        const ClickedCorners to = RegionReshape::grown(corners, *direction * SmallStep, picture);
        showCorners(row, to);
        m_document.resizeRegion(row, to.first, to.second);
        return true;
    }
    default:
        return false;
    }
}

bool RegionSelectionEditor::shapeKeyPress(int row, const RegionShape &shape, QPoint direction,
                                          Qt::KeyboardModifiers modifiers)
{
    const QSize picture = m_surface.picture().size();
    switch (modifiers & ~Qt::KeypadModifier) {
    case Qt::NoModifier:
    case Qt::ShiftModifier: {
        const int step = (modifiers & Qt::ShiftModifier) ? LargeStep : SmallStep;
        const RegionShape to = RegionReshape::moved(shape, direction * step, picture);
        showShape(row, to, -1);
        m_document.reshapeRegion(row, to, ShapeChange::Move);
        return true;
    }
    case Qt::ControlModifier:
        // Taken, so that it does not scroll the picture instead, and left without effect.
        return true;
    default:
        return false;
    }
}

bool RegionSelectionEditor::groupKeyPress(QPoint direction, Qt::KeyboardModifiers modifiers)
{
    switch (modifiers & ~Qt::KeypadModifier) {
    case Qt::NoModifier:
    case Qt::ShiftModifier: {
        const int step = (modifiers & Qt::ShiftModifier) ? LargeStep : SmallStep;
        const QList<std::pair<int, RegionOutline>> group = selectedOutlines();
        const QPoint offset = RegionGroup::heldOffset(outlinesOf(group), direction * step,
                                                      m_surface.picture().size());
        if (!offset.isNull())
            moveGroup(group, offset);
        return true;
    }
    case Qt::ControlModifier:
        // Several regions have no one lower-right corner: taken, without effect.
        return true;
    default:
        return false;
    }
}

void RegionSelectionEditor::moveGroup(const QList<std::pair<int, RegionOutline>> &group,
                                      QPoint offset)
{
    const QSize picture = m_surface.picture().size();
    QList<std::pair<int, RegionOutline>> moved;
    for (const auto &[row, outline] : group)
        moved.append({row, RegionGroup::moved(outline, offset, picture)});
    m_readout.setText(DrawingFeedback::pointReadout(offset));
    m_document.setOutlines(tr("Move %1 Regions").arg(moved.size()), moved);
}

bool RegionSelectionEditor::removeChosenVertex()
{
    const std::optional<RegionShape> shape = selectedShape();
    if (m_chosenVertex < 0 || !shape || m_drag)
        return false;
    const RegionShape fewer = RegionReshape::vertexRemoved(*shape, m_chosenVertex);
    if (sameShape(fewer, *shape)) {
        Q_EMIT refused();
        return true;
    }
    const int row = m_document.selectedRegion();
    showShape(row, fewer, -1);
    m_document.reshapeRegion(row, fewer, ShapeChange::DeleteVertex);
    return true;
}

bool RegionSelectionEditor::vertexKey(int key, Qt::KeyboardModifiers modifiers) const
{
    return (key == Qt::Key_Delete || key == Qt::Key_Escape) &&
           (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier && m_chosenVertex >= 0 &&
           !m_capture.NewRegionMode() && !m_drag;
}

void RegionSelectionEditor::releaseVertex()
{
    chooseVertex(-1);
}

void RegionSelectionEditor::chooseVertex(int vertex)
{
    if (vertex == m_chosenVertex)
        return;
    m_chosenVertex = vertex;
    m_surface.setChosenVertex(vertex);
}

bool RegionSelectionEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Del and Esc are shortcuts of the Edit menu: while a vertex is chosen they are the
    // picture's, so that Del takes the vertex rather than the region.
    if (watched == &m_surface && event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (vertexKey(key->key(), key->modifiers())) {
            event->accept();
            return true;
        }
    }
    if (watched == &m_surface && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (keyPress(key->key(), key->modifiers()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

std::optional<RegionShape> RegionSelectionEditor::selectedShape() const
{
    const int row = m_document.selectedRegion();
    if (row == 0)
        return std::nullopt;
    RegionOutline outline = m_document.outline(row);
    if (auto *shape = std::get_if<RegionShape>(&outline))
        return std::move(*shape);
    return std::nullopt;
}

std::optional<ShapeHandle> RegionSelectionEditor::shapeHandleAt(QPoint pixel) const
{
    const std::optional<RegionShape> shape = selectedShape();
    if (!shape)
        return std::nullopt;
    for (const ShapeHandle &handle : RegionReshape::shapeHandles(*shape)) {
        const int reach = handle.kind == ShapeHandle::Kind::Edge ? PictureSurface::EdgeHandleReach
                                                                 : PictureSurface::HandleReach;
        if (m_surface.handleReach(handle.pixel, reach).contains(pixel))
            return handle;
    }
    return std::nullopt;
}

std::optional<Handle> RegionSelectionEditor::handleAt(QPoint pixel) const
{
    const int row = m_document.selectedRegion();
    if (row == 0 || selectedShape())
        return std::nullopt;
    const QRect frame = m_document.corners(row).span();
    for (const Handle handle : HitOrder) {
        if (m_surface.handleReach(frame, handle).contains(pixel))
            return handle;
    }
    return std::nullopt;
}

Qt::CursorShape RegionSelectionEditor::cursorAt(QPoint pixel) const
{
    if (m_capture.NewRegionMode())
        return Qt::CrossCursor;
    if (const std::optional<Handle> handle = handleAt(pixel))
        return handleCursor(*handle);
    if (const std::optional<ShapeHandle> handle = shapeHandleAt(pixel))
        return shapeHandleCursor(*handle);
    const int row = m_document.selectedRegion();
    if (row > 0 && m_document.regionAt(pixel) == row)
        return Qt::SizeAllCursor;
    return Qt::CrossCursor;
}

void RegionSelectionEditor::showCursor(Qt::CursorShape shape)
{
    // Setting the same cursor again would still reach the window system on every move.
    if (shape == m_cursor)
        return;
    m_cursor = shape;
    m_surface.setCursor(shape);
}

void RegionSelectionEditor::showShape(int row, const RegionShape &shape, int vertex)
{
    m_readoutRegion = row;
    m_readoutVertex = vertex;
    if (shape.kind() == RegionShape::Kind::Circle) {
        m_readout.setText(DrawingFeedback::circleReadout(nearestPixel(shape.points().front()),
                                                         int(std::lround(shape.radius()))));
        return;
    }
    if (vertex >= 0 && vertex < int(shape.points().size())) {
        m_readout.setText(
            DrawingFeedback::pointReadout(nearestPixel(shape.points()[std::size_t(vertex)])));
        return;
    }
    const QRect bounds = shape.bounds();
    m_readout.setText(DrawingFeedback::cornerReadout(
        RegionCell::fromSingle(float(bounds.left())), std::int16_t(bounds.top()),
        float(bounds.right()), float(bounds.bottom())));
}

void RegionSelectionEditor::showCorners(int row, const ClickedCorners &corners)
{
    m_readoutRegion = row;
    m_readoutVertex = -1;
    m_readout.setText(DrawingFeedback::cornerReadout(
        RegionCell::fromSingle(float(corners.first.x())), std::int16_t(corners.first.y()),
        float(corners.second.x()), float(corners.second.y())));
}

void RegionSelectionEditor::documentChanged()
{
    // A change of the map mid-drag (an undo from the keyboard) leaves nothing to drag, and the
    // frame shows the region where the map has it.
    if (const std::optional<Drag> drag = std::exchange(m_drag, std::nullopt);
        drag && !drag->group.isEmpty())
        m_surface.clearGroupDrag();
    else if (drag && drag->row <= m_document.regionCount())
        m_surface.setSelectedShape(std::visit(
            [](const auto &outline) {
                if constexpr (std::is_same_v<std::decay_t<decltype(outline)>, RegionShape>)
                    return outline;
                else
                    return RegionShape::rectangle(outline.span());
            },
            m_document.outline(drag->row)));
    QList<int> selected;
    for (const int row : m_document.selectedRegions())
        selected.append(row - 1);
    m_surface.setSelectedOutlines(selected, m_document.selectedRegion() - 1);
    // The vertex was chosen on the outline as it was.
    chooseVertex(-1);
    followReadout();
    if (m_hover)
        showCursor(cursorAt(*m_hover));
}

void RegionSelectionEditor::followReadout()
{
    const int row = m_readoutRegion;
    if (row == 0 || m_capture.NewRegionMode())
        return;
    if (row == m_document.selectedRegion()) {
        if (const std::optional<RegionShape> shape = selectedShape())
            showShape(row, *shape, m_readoutVertex);
        else
            showCorners(row, m_document.corners(row));
        return;
    }
    // Unlike clear(), setText() tells a screen reader that the readout changed.
    m_readoutRegion = 0;
    m_readout.setText(QString());
}
