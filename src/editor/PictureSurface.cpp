// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureSurface.h"

#include "PicturePainter.h"
#include "model/PixelSpan.h"
#include "platform/FrameOverlay.h"
#include "platform/PointerReports.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

bool isRectangle(const RegionShape &shape)
{
    return shape.kind() == RegionShape::Kind::Rectangle;
}

// A shape's numbers say all of it: equal numbers, the same pixels.
bool sameShape(const RegionShape &a, const RegionShape &b)
{
    return a.kind() == b.kind() && a.coordsText() == b.coordsText();
}

// The shape moved by whole picture pixels, wherever that takes it: the preview shows where the
// pointer has taken it, and the editor decides where the regions may go.
RegionShape translated(const RegionShape &shape, QPoint offset)
{
    switch (shape.kind()) {
    case RegionShape::Kind::Rectangle:
        break;
    case RegionShape::Kind::Circle:
        return RegionShape::circle(shape.points().front() + QPointF(offset), shape.radius());
    case RegionShape::Kind::Polygon: {
        std::vector<QPointF> vertices = shape.points();
        for (QPointF &vertex : vertices)
            vertex += QPointF(offset);
        return RegionShape::polygon(std::move(vertices));
    }
    }
    return RegionShape::rectangle(shape.bounds().translated(offset));
}

} // namespace

PictureSurface::PictureSurface(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picImage"));
    setAccessibleName(QStringLiteral("Picture"));
    setAttribute(Qt::WA_StaticContents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The rubber band follows the mouse with no button held.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // The arrow keys move the selected region, or while a region is marked the keyboard's
    // crosshair. Keys the window's menus use (Enter, Del, Esc) stay theirs: their shortcuts
    // come before any key press the surface sees, except Enter while a region is marked.
    setFocusPolicy(Qt::StrongFocus);
}

void PictureSurface::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_zoom = Zoom::actualSize();
    // A band belongs to the picture it was drawn over; the next mouse movement draws it anew.
    // So does the crosshair, which the next arrow key brings back.
    m_band.reset();
    placeBand();
    m_shapeBand.reset();
    m_shapeBandOutline = {};
    m_polyline = {};
    m_crosshair.reset();
    // The preview stays where it is drawn; a drag that goes on starts from there.
    m_groupDrag.reset();
    m_hovered = -1;
    m_pointerPixel.reset();
    // The frames of shapes reaching out of the picture are cut by its edge.
    for (qsizetype i = 0; i < m_shapes.size(); ++i)
        m_shapeOutlines[std::size_t(i)] = outlineOf(m_shapes.at(i));
    m_shapeStripsSight.reset();
    collectOutlineStrips();
    setFixedSize(m_picture.size());
    update();
}

void PictureSurface::setZoom(Zoom zoom)
{
    zoom = std::clamp(zoom, Zoom::smallest(), Zoom::largest());
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    m_shapeStripsSight.reset();
    collectOutlineStrips();
    setFixedSize(m_zoom.scaled(m_picture.size()));
    update();
    if (m_bandOverlaid)
        placeBand();
}

PicturePixelMapping PictureSurface::placement() const
{
    return {devicePixelRatioF(), mapTo(window(), QPoint(0, 0)), m_zoom};
}

QRect PictureSurface::logicalExtent(const QRect &pixels) const
{
    return PicturePixelMapping::logicalExtent(m_zoom, pixels);
}

QRect PictureSurface::surfaceRect(const QRect &pixels) const
{
    if (m_zoom.isActualSize())
        return pixels;
    // A logical pixel more on each side takes in the device pixels that straddle the edge.
    return logicalExtent(pixels).adjusted(-1, -1, 1, 1);
}

QPoint PictureSurface::pixelOnDevicePixel(QPoint windowPixel) const
{
    const PicturePixelMapping place = placement();
    return QPoint(
        std::clamp(place.pictureX(windowPixel.x()), 0, std::max(0, m_picture.width() - 1)),
        std::clamp(place.pictureY(windowPixel.y()), 0, std::max(0, m_picture.height() - 1)));
}

QPoint PictureSurface::pixelAt(QPointF position) const
{
    const QPointF inWindow = position + QPointF(mapTo(window(), QPoint(0, 0)));
    return pixelOnDevicePixel(
        PicturePixelMapping::devicePixelHolding(inWindow * devicePixelRatioF()));
}

QPoint PictureSurface::pixelUnder(const QMouseEvent &event) const
{
    if (const std::optional<QPointF> reported = reportedPosition(event))
        return pixelOnDevicePixel(PicturePixelMapping::devicePixelHolding(*reported));
    return pixelAt(unroundedPosition(event));
}

std::optional<QPointF> PictureSurface::reportedPosition(const QMouseEvent &event) const
{
    if (!m_pointerReports)
        return std::nullopt;
    const std::optional<PointerReport> report = m_pointerReports->lastReport(event.type());
    // A report of an earlier event, or of another window, says nothing about this one.
    if (!report || report->timestamp != event.timestamp() ||
        report->window != window()->effectiveWinId())
        return std::nullopt;
    return report->devicePosition;
}

QPointF PictureSurface::unroundedPosition(const QMouseEvent &event) const
{
    // Widgets are handed the position rounded to whole logical pixels, which at 150 % or 200 %
    // can be the logical pixel beside the one under the pointer. The scene position keeps what
    // the window was given, and with it the device pixel. An event sent to the widget alone
    // carries the widget's own position there instead: the scene position is used only when
    // rounding it gives the event's position.
    const QPointF scene = event.scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    const QPointF rounding = scene - event.position();
    if (std::abs(rounding.x()) <= 0.5 && std::abs(rounding.y()) <= 0.5)
        return scene;
    return event.position();
}

std::array<QRect, 4> PictureSurface::frameStrips(const QRect &frame)
{
    return FrameCovers::frameStrips(frame);
}

void PictureSurface::setBand(QPoint corner, QPoint opposite, const QColor &pen)
{
    // The old band is wiped by repainting its strips from the picture, never by painting
    // over it, so nothing of it stays on the picture.
    if (m_band && !m_bandOverlaid)
        updateFrame({FrameKind::Band, *m_band, m_penColor});
    m_band = pixelSpan(corner, opposite);
    m_penColor = pen;
    placeBand(false);
}

void PictureSurface::setFrameOverlay(FrameOverlay *overlay)
{
    if (m_overlay && m_bandOverlaid)
        m_overlay->hideStrips();
    if (parentWidget()) {
        // The part in sight changes with the viewport's size as well as with the surface's.
        parentWidget()->removeEventFilter(this);
        if (overlay)
            parentWidget()->installEventFilter(this);
    }
    m_overlay = overlay;
    // Painted here until the overlay takes it.
    m_bandOverlaid = false;
    placeBand();
}

void PictureSurface::placeBand()
{
    placeBand(m_band && !m_bandOverlaid);
}

void PictureSurface::placeBand(bool paintedHere)
{
    const bool over = m_overlay && m_band && !m_crosshair && isVisible();
    if (over) {
        m_overlay->showStrips(bandOnDevice(), m_penColor);
        m_bandSight = visibleRegion();
    } else if (m_bandOverlaid)
        m_overlay->hideStrips();
    // A band the overlay takes is wiped from the painting, and one it gives up is painted.
    if (m_band && over == paintedHere)
        updateFrame({FrameKind::Band, *m_band, m_penColor});
    m_bandOverlaid = over;
}

std::vector<QRect> PictureSurface::bandOnDevice() const
{
    if (!m_band)
        return {};
    // The device pixels the painting fills: at actual size those whose centres lie in the
    // strips' logical pixels, zoomed the edge pixels of the band's device block.
    const PicturePixelMapping place = placement();
    std::array<QRect, 4> strips;
    if (m_zoom.isActualSize()) {
        const std::array<QRect, 4> logical = frameStrips(*m_band);
        std::transform(logical.begin(), logical.end(), strips.begin(),
                       [&place](const QRect &strip) { return place.deviceBlock(strip); });
    } else {
        strips = place.deviceFrame(*m_band);
    }
    // The painting is cut to the surface's part in sight, device pixel by device pixel as the
    // picture is at actual size, less what lies over it there, such as a notice.
    const PicturePixelMapping logicalPlace(place.scale(), place.origin(), Zoom::actualSize());
    std::vector<QRect> inSight;
    for (const QRect &part : visibleRegion()) {
        const QRect sight = logicalPlace.deviceBlock(part);
        for (const QRect &strip : strips) {
            if (const QRect cut = strip.intersected(sight); !cut.isEmpty())
                inSight.push_back(cut);
        }
    }
    return inSight;
}

void PictureSurface::setShapeBand(const RegionShape &shape, const QColor &pen)
{
    if (m_shapeBand && sameShape(*m_shapeBand, shape) && pen == m_shapeBandPen)
        return;
    const QRegion before = coversInSight(m_shapeBandOutline);
    m_shapeBand = shape;
    m_shapeBandOutline = ShapeOutline(shape, m_picture.rect());
    const QRegion after = coversInSight(m_shapeBandOutline);
    // At actual size the strips are the very pixels painted, and those in both frames keep
    // their colour. Zoomed, a strip's cover reaches past it, and an old strip can lie under the
    // cover of a new one: both are repainted whole.
    if (m_zoom.isActualSize() && pen == m_shapeBandPen)
        update(before.xored(after));
    else
        update(before + after);
    m_shapeBandPen = pen;
    m_penColor = pen;
}

void PictureSurface::setPolylineBand(const std::vector<QPoint> &vertices,
                                     std::optional<QPoint> pointer, const QColor &pen)
{
    PolylineBand band(vertices, pointer);
    if (band == m_polyline && pen == m_polylinePen)
        return;
    // A segment in the same place in both, in the same pen, stays as it is on the screen: a
    // pointer move changes the rubber segment alone, a vertex placed or taken back one segment
    // more.
    const bool samePen = pen == m_polylinePen;
    const int count = std::max(band.segmentCount(), m_polyline.segmentCount());
    for (int i = 0; i < count; ++i) {
        const bool before = i < m_polyline.segmentCount();
        const bool after = i < band.segmentCount();
        if (samePen && before && after && m_polyline.segment(i) == band.segment(i))
            continue;
        if (before)
            updatePolylineSegment(m_polyline, i);
        if (after)
            updatePolylineSegment(band, i);
    }
    m_polyline = std::move(band);
    m_polylinePen = pen;
    m_penColor = pen;
}

void PictureSurface::updatePolylineSegment(const PolylineBand &band, int index)
{
    const auto [from, to] = band.segment(index);
    update(PixelLine::covers(from, to, m_zoom, pixelsInSight()));
}

QRect PictureSurface::pixelsInSight() const
{
    // A frame can cross a huge picture; only the part in sight is repainted when it changes,
    // as the rest is painted whole when scrolled into sight. Two logical pixels and two pixels
    // more each way hold everything that may paint in sight.
    const QRect sight = visibleRegion().boundingRect().adjusted(-2, -2, 2, 2);
    if (sight.isEmpty())
        return {};
    const auto pixel = [this](int logical) {
        return int(std::floor(double(logical) * m_zoom.denominator() / m_zoom.numerator()));
    };
    return QRect(QPoint(pixel(sight.left()) - 2, pixel(sight.top()) - 2),
                 QPoint(pixel(sight.right()) + 2, pixel(sight.bottom()) + 2));
}

QRegion PictureSurface::coversInSight(const ShapeOutline &outline) const
{
    const QRect sight = pixelsInSight();
    if (outline.isEmpty() || !outline.bounds().intersects(sight))
        return {};
    return outline.covers(m_zoom, sight);
}

void PictureSurface::setTag(const QString &text, QPoint pixel)
{
    if (text == m_tag && (text.isEmpty() || pixel == m_tagAt))
        return;
    update(tagRect());
    m_tag = text;
    m_tagAt = pixel;
    update(tagRect());
}

QRect PictureSurface::tagRect() const
{
    if (m_tag.isEmpty())
        return {};
    // Clear of the pointer's arrow, which points up and left from its hot spot.
    constexpr int Offset = 16;
    constexpr int Padding = 3;
    const QRect text = fontMetrics().boundingRect(m_tag);
    const QRect pixel = surfaceRect(QRect(m_tagAt, QSize(1, 1)));
    QRect tag(pixel.bottomRight() + QPoint(Offset, Offset),
              QSize(text.width() + 2 * Padding + 2, fontMetrics().height() + 2 * Padding));
    // Near the right or lower edge of what is in sight it goes left of or above the pointer
    // instead, whole.
    const QRect sight = visibleRegion().boundingRect();
    if (tag.right() > sight.right() && pixel.left() - Offset - tag.width() >= sight.left())
        tag.moveRight(pixel.left() - Offset);
    if (tag.bottom() > sight.bottom() && pixel.top() - Offset - tag.height() >= sight.top())
        tag.moveBottom(pixel.top() - Offset);
    return tag;
}

void PictureSurface::clearBand()
{
    setTag(QString(), {});
    if (m_band) {
        if (!m_bandOverlaid)
            updateFrame({FrameKind::Band, *m_band, m_penColor});
        m_band.reset();
        placeBand();
    }
    if (m_shapeBand) {
        update(coversInSight(m_shapeBandOutline));
        m_shapeBand.reset();
        m_shapeBandOutline = {};
    }
    for (int i = 0; i < m_polyline.segmentCount(); ++i)
        updatePolylineSegment(m_polyline, i);
    m_polyline = {};
}

QRect PictureSurface::crosshairSquare(QPoint pixel)
{
    return FrameCovers::crosshairSquare(pixel);
}

void PictureSurface::setCrosshair(QPoint pixel)
{
    if (m_crosshair == pixel)
        return;
    if (m_crosshair)
        updateCrosshair(*m_crosshair);
    m_crosshair = pixel;
    updateCrosshair(pixel);
    if (m_bandOverlaid)
        placeBand();
}

void PictureSurface::clearCrosshair()
{
    if (!m_crosshair)
        return;
    updateCrosshair(*m_crosshair);
    m_crosshair.reset();
    if (m_band && m_overlay)
        placeBand();
}

void PictureSurface::setOutlines(const QList<QRect> &outlines)
{
    QList<RegionShape> shapes;
    shapes.reserve(outlines.size());
    for (const QRect &outline : outlines)
        shapes.append(RegionShape::rectangle(outline));
    setOutlines(shapes);
}

void PictureSurface::setOutlines(const QList<RegionShape> &shapes)
{
    // The regions are where the map has them now, whether a drag moved them there or not.
    m_groupDrag.reset();
    if (std::equal(shapes.begin(), shapes.end(), m_shapes.begin(), m_shapes.end(), sameShape))
        return;
    const std::optional<QRect> selectedBefore = rectangleHandles();
    const int selectedIndex = m_selected;
    // Marking, moving or resizing a region changes one frame, and only that one is repainted
    // and, for a circle or polygon, worked out again.
    std::vector<ShapeOutline> shapeOutlines(std::size_t(shapes.size()));
    const qsizetype count = std::max(shapes.size(), m_shapes.size());
    for (qsizetype i = 0; i < count; ++i) {
        const auto at = std::size_t(i);
        const bool before = i < m_shapes.size();
        const bool after = i < shapes.size();
        if (before && after && sameShape(m_shapes.at(i), shapes.at(i))) {
            shapeOutlines[at] = std::move(m_shapeOutlines[at]);
            continue;
        }
        if (before) {
            updateOutline(m_shapes.at(i), m_shapeOutlines[at]);
            if (inGroup(int(i)))
                updateCornerMarks(m_outlines.at(i));
            if (m_fillRegions)
                updateFill(int(i), m_outlines.at(i));
        }
        if (after) {
            shapeOutlines[at] = outlineOf(shapes.at(i));
            updateOutline(shapes.at(i), shapeOutlines[at]);
            if (inGroup(int(i)))
                updateCornerMarks(shapes.at(i).bounds());
            if (m_fillRegions)
                updateFill(int(i), shapes.at(i).bounds());
        }
    }
    m_shapes = shapes;
    m_shapeOutlines = std::move(shapeOutlines);
    m_shapeStripsSight.reset();
    m_outlines.clear();
    m_outlines.reserve(m_shapes.size());
    for (const RegionShape &shape : m_shapes)
        m_outlines.append(shape.bounds());
    if (m_selected >= m_outlines.size())
        m_selected = -1;
    // Regions gone from the end of the list leave the selection; their frames went with them.
    m_inGroup.resize(std::size_t(m_shapes.size()));
    std::erase_if(m_group, [this](int index) { return index >= m_shapes.size(); });
    collectOutlineStrips();
    const std::optional<QRect> selectedAfter = rectangleHandles();
    if (selectedAfter != selectedBefore) {
        updateHandles(selectedBefore);
        updateHandles(selectedAfter);
    }
    if (m_selected != selectedIndex)
        m_chosenVertex = -1;
    refreshHandleMarks();
    // The pointer may now be over another region, or over none; a region gone from the end
    // took its frame with it.
    if (m_hovered >= m_shapes.size())
        m_hovered = -1;
    hoverOver(m_pointerPixel);
}

void PictureSurface::setSelectedOutline(int index)
{
    setSelectedOutlines({index}, index);
}

void PictureSurface::setSelectedOutlines(const QList<int> &indexes, int primary)
{
    const int count = int(m_shapes.size());
    if (primary < 0 || primary >= count)
        primary = -1;
    std::vector<bool> grouped(std::size_t(count), false);
    for (const int index : indexes) {
        if (index >= 0 && index < count && index != primary)
            grouped[std::size_t(index)] = true;
    }
    if (primary == m_selected && grouped == m_inGroup)
        return;
    // The preview belongs to the selection that was dragged.
    clearGroupDrag();
    // A frame that joins or leaves the group changes colour; the primary's blinks as any
    // other's, so that changing the primary alone repaints its handles and nothing more.
    bool shapeStripsChanged = false;
    std::vector<QRect> repaint;
    for (int i = 0; i < count; ++i) {
        if (grouped[std::size_t(i)] == m_inGroup[std::size_t(i)])
            continue;
        addOutlineCovers(i, repaint);
        for (const QRect &mark : covers().cornerMarks(m_outlines.at(i)))
            repaint.push_back(mark);
        shapeStripsChanged = shapeStripsChanged || !isRectangle(m_shapes.at(i));
    }
    update(unitedRects(std::move(repaint)));
    m_inGroup = std::move(grouped);
    m_group.clear();
    for (int i = 0; i < count; ++i) {
        if (m_inGroup[std::size_t(i)])
            m_group.push_back(i);
    }
    // The blink passes over the group's frames: the strips kept for it are gathered again.
    if (shapeStripsChanged)
        m_shapeStripsSight.reset();
    if (primary != m_selected) {
        updateHandles(rectangleHandles());
        m_selected = primary;
        m_chosenVertex = -1;
        updateHandles(rectangleHandles());
    }
    collectOutlineStrips();
    refreshHandleMarks();
}

QList<int> PictureSurface::selectedOutlines() const
{
    QList<int> selected;
    for (int i = 0; i < int(m_inGroup.size()); ++i) {
        if (m_inGroup[std::size_t(i)] || i == m_selected)
            selected.append(i);
    }
    return selected;
}

bool PictureSurface::inGroup(int index) const
{
    return index >= 0 && std::size_t(index) < m_inGroup.size() && m_inGroup[std::size_t(index)];
}

void PictureSurface::setGroupDragOffset(QPoint offset)
{
    if (!m_groupDrag) {
        if (offset.isNull())
            return;
        GroupDrag drag;
        for (const int index : selectedOutlines()) {
            drag.indexes.push_back(index);
            drag.shapes.push_back(m_shapes.at(index));
            drag.outlines.push_back(m_shapeOutlines[std::size_t(index)]);
        }
        if (drag.indexes.empty())
            return;
        m_groupDrag = std::move(drag);
    }
    GroupDrag &drag = *m_groupDrag;
    if (offset == drag.offset)
        return;
    drag.offset = offset;
    const std::optional<QRect> handlesBefore = rectangleHandles();
    // Every frame is repainted with one region: one update for each of many strips would
    // gather them one by one, at the cost of all those gathered before.
    std::vector<QRect> repaint;
    bool primaryMoved = false;
    for (std::size_t k = 0; k < drag.indexes.size(); ++k) {
        const int index = drag.indexes[k];
        primaryMoved = primaryMoved || index == m_selected;
        // Back at the start, the frames worked out then are taken again.
        if (offset.isNull()) {
            previewShape(index, drag.shapes[k], drag.outlines[k], repaint);
        } else {
            RegionShape shape = translated(drag.shapes[k], offset);
            ShapeOutline outline = outlineOf(shape);
            previewShape(index, shape, std::move(outline), repaint);
        }
    }
    update(unitedRects(std::move(repaint)));
    if (primaryMoved) {
        m_selectedStrips = QRegion();
        if (isRectangle(m_shapes.at(m_selected))) {
            for (const QRect &strip : covers().frame(m_outlines.at(m_selected)))
                m_selectedStrips += strip;
        } else {
            m_shapeStripsSight.reset();
        }
    }
    const std::optional<QRect> handlesAfter = rectangleHandles();
    if (handlesAfter != handlesBefore) {
        updateHandles(handlesBefore);
        updateHandles(handlesAfter);
    }
    refreshHandleMarks();
}

QPoint PictureSurface::groupDragOffset() const
{
    return m_groupDrag ? m_groupDrag->offset : QPoint();
}

void PictureSurface::clearGroupDrag()
{
    if (!m_groupDrag)
        return;
    setGroupDragOffset(QPoint());
    m_groupDrag.reset();
}

void PictureSurface::previewShape(int index, const RegionShape &shape, ShapeOutline outline,
                                  std::vector<QRect> &repaint)
{
    const auto at = std::size_t(index);
    const auto addFrame = [&] {
        addOutlineCovers(index, repaint);
        if (inGroup(index)) {
            for (const QRect &mark : covers().cornerMarks(m_outlines.at(index)))
                repaint.push_back(mark);
        }
        if (m_fillRegions) {
            repaint.push_back(surfaceRect(m_outlines.at(index)));
            repaint.push_back(numberLabelRect(index));
        }
    };
    addFrame();
    m_shapes[index] = shape;
    m_shapeOutlines[at] = std::move(outline);
    m_outlines[index] = shape.bounds();
    addFrame();
}

void PictureSurface::addOutlineCovers(int index, std::vector<QRect> &rects) const
{
    if (isRectangle(m_shapes.at(index))) {
        for (const QRect &strip : covers().frame(m_outlines.at(index)))
            rects.push_back(strip);
        return;
    }
    for (const QRect &strip : coversInSight(m_shapeOutlines[std::size_t(index)]))
        rects.push_back(strip);
}

void PictureSurface::updateCornerMarks(const QRect &bounds)
{
    for (const QRect &mark : covers().cornerMarks(bounds))
        update(mark);
}

void PictureSurface::setFillRegions(bool fill)
{
    if (fill == m_fillRegions)
        return;
    m_fillRegions = fill;
    // Every region in sight changes: the part of the surface in sight is repainted once.
    update();
    hoverOver(m_pointerPixel);
}

void PictureSurface::updateFill(int index, const QRect &bounds)
{
    update(surfaceRect(bounds));
    update(numberLabelRect(index, bounds));
}

QRect PictureSurface::numberLabelRect(int index) const
{
    if (index < 0 || index >= m_outlines.size())
        return {};
    return numberLabelRect(index, m_outlines.at(index));
}

QRect PictureSurface::numberLabelRect(int index, const QRect &bounds) const
{
    // Inside the region's upper left corner, clear of the handle that may stand on it.
    constexpr int Inset = HandleReach + 2;
    constexpr int Padding = 2;
    const QString number = QString::number(index + 1);
    const QPoint corner = logicalExtent(QRect(bounds.topLeft(), QSize(1, 1))).topLeft();
    return QRect(corner + QPoint(Inset, Inset),
                 QSize(fontMetrics().horizontalAdvance(number) + 2 * Padding + 2,
                       fontMetrics().height() + 2));
}

void PictureSurface::setHoverEnabled(bool enabled)
{
    if (enabled == m_hoverEnabled)
        return;
    m_hoverEnabled = enabled;
    hoverOver(m_pointerPixel);
}

int PictureSurface::outlineAt(QPoint pixel) const
{
    for (qsizetype i = 0; i < m_shapes.size(); ++i) {
        if (m_outlines.at(i).contains(pixel) && m_shapes.at(i).contains(pixel))
            return int(i);
    }
    return -1;
}

void PictureSurface::hoverOver(std::optional<QPoint> pixel)
{
    // The highlight belongs to Fill Regions: without it the regions look as they always have.
    setHovered(m_hoverEnabled && m_fillRegions && !m_buttonHeld && pixel ? outlineAt(*pixel) : -1);
}

void PictureSurface::setHovered(int index)
{
    if (index == m_hovered)
        return;
    std::vector<QRect> repaint;
    if (m_hovered >= 0)
        addOutlineCovers(m_hovered, repaint);
    m_hovered = index;
    if (m_hovered >= 0)
        addOutlineCovers(m_hovered, repaint);
    update(unitedRects(std::move(repaint)));
}

void PictureSurface::setChosenVertex(int vertex)
{
    if (vertex == m_chosenVertex)
        return;
    m_chosenVertex = vertex;
    refreshHandleMarks();
}

std::optional<QRect> PictureSurface::rectangleHandles() const
{
    if (m_selected < 0 || !isRectangle(m_shapes.at(m_selected)))
        return std::nullopt;
    return m_outlines.at(m_selected);
}

void PictureSurface::refreshHandleMarks()
{
    std::vector<HandleMark> marks;
    if (m_selected >= 0) {
        const std::vector<RegionReshape::ShapeHandle> handles =
            RegionReshape::shapeHandles(m_shapes.at(m_selected));
        marks.reserve(handles.size());
        for (const RegionReshape::ShapeHandle &handle : handles) {
            const bool edge = handle.kind == RegionReshape::ShapeHandle::Kind::Edge;
            marks.push_back({handle.pixel, edge ? EdgeHandleReach : HandleReach,
                             !edge && handle.kind == RegionReshape::ShapeHandle::Kind::Vertex &&
                                 handle.index == m_chosenVertex});
        }
    }
    if (marks == m_handleMarks)
        return;
    // Dragging one vertex of a long outline moves three handles: only they are repainted. With
    // as many handles as before each keeps its place in the list; else they are compared in
    // order of place.
    const FrameCovers frameCovers = covers();
    const auto repaint = [&](const HandleMark &mark) {
        update(frameCovers.handleOn(mark.pixel, mark.reach));
    };
    if (marks.size() == m_handleMarks.size()) {
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (marks[i] == m_handleMarks[i])
                continue;
            repaint(m_handleMarks[i]);
            repaint(marks[i]);
        }
    } else {
        std::vector<HandleMark> before = m_handleMarks;
        std::vector<HandleMark> after = marks;
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        std::vector<HandleMark> changed;
        std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                      std::back_inserter(changed));
        for (const HandleMark &mark : changed)
            repaint(mark);
    }
    m_handleMarks = std::move(marks);
}

std::optional<QRect> PictureSurface::selectedFrame() const
{
    if (m_selected < 0)
        return std::nullopt;
    return m_outlines.at(m_selected);
}

void PictureSurface::setSelectedFrame(const QRect &frame)
{
    setSelectedShape(RegionShape::rectangle(frame));
}

void PictureSurface::setSelectedShape(const RegionShape &shape)
{
    if (m_selected < 0 || sameShape(m_shapes.at(m_selected), shape))
        return;
    const auto at = std::size_t(m_selected);
    updateHandles(rectangleHandles());
    if (const auto rows = RegionShape::rowsDiffering(m_shapes.at(m_selected), shape)) {
        // A vertex dragged, put in or taken out changes the frame on the rows its edges cross
        // alone: only there is it worked out again and repainted.
        ShapeOutline after(m_shapeOutlines[at], shape, m_picture.rect(), rows->first, rows->second);
        const QRect sight = pixelsInSight();
        const QRect changed = QRect(QPoint(m_picture.rect().left(), rows->first - 1),
                                    QPoint(m_picture.rect().right(), rows->second + 1)) &
                              sight;
        if (!changed.isEmpty()) {
            // A side reaching out of the rows keeps its part outside them.
            const QRect rowsCover =
                PicturePixelMapping::logicalExtent(m_zoom, changed).adjusted(-1, -1, 1, 1);
            update(m_shapeOutlines[at].covers(m_zoom, changed) & rowsCover);
            update(after.covers(m_zoom, changed) & rowsCover);
            if (m_shapeStripsSight == sight)
                replaceShapeStrips(rowsCover, changed, m_selected, after);
            else
                m_shapeStripsSight.reset();
        }
        m_shapeOutlines[at] = std::move(after);
    } else {
        updateOutline(m_shapes.at(m_selected), m_shapeOutlines[at]);
        m_shapeOutlines[at] = outlineOf(shape);
        updateOutline(shape, m_shapeOutlines[at]);
        m_shapeStripsSight.reset();
    }
    m_shapes[m_selected] = shape;
    m_outlines[m_selected] = shape.bounds();
    m_selectedStrips = QRegion();
    if (isRectangle(shape)) {
        for (const QRect &strip : covers().frame(shape.bounds()))
            m_selectedStrips += strip;
    }
    updateHandles(rectangleHandles());
    refreshHandleMarks();
}

void PictureSurface::replaceShapeStrips(const QRect &rowsCover, const QRect &rows, int changed,
                                        const ShapeOutline &outline)
{
    // The strips there are those of the sides within a logical pixel of the rows, two each way:
    // as many picture rows as two logical pixels span, and a row more.
    const int reach = 2 * m_zoom.denominator() / m_zoom.numerator() + 1;
    const QRect near = rows.adjusted(0, -reach, 0, reach) & *m_shapeStripsSight;
    QRegion strips;
    for (std::size_t i = 0; i < m_shapeOutlines.size(); ++i) {
        if (inGroup(int(i)))
            continue;
        const ShapeOutline &each = int(i) == changed ? outline : m_shapeOutlines[i];
        if (!each.isEmpty() && each.bounds().intersects(near))
            strips += each.covers(m_zoom, near);
    }
    m_shapeStripsInSight = m_shapeStripsInSight.subtracted(rowsCover) + (strips & rowsCover);
}

ShapeOutline PictureSurface::outlineOf(const RegionShape &shape) const
{
    if (isRectangle(shape))
        return {};
    return ShapeOutline(shape, m_picture.rect());
}

void PictureSurface::collectOutlineStrips()
{
    m_outlineStrips = QRegion();
    m_selectedStrips = QRegion();
    for (qsizetype i = 0; i < m_outlines.size(); ++i) {
        // A circle's or polygon's frame is gathered where it is painted, from its sides. The
        // selected group's frames keep their colour through the blink.
        if (!isRectangle(m_shapes.at(i)) || inGroup(int(i)))
            continue;
        QRegion &strips = i == m_selected ? m_selectedStrips : m_outlineStrips;
        for (const QRect &strip : covers().frame(m_outlines.at(i)))
            strips += strip;
    }
}

void PictureSurface::setOutlineColor(const QColor &color)
{
    if (color == m_outlineColor)
        return;
    m_outlineColor = color;
    update(m_outlineStrips);
    update(m_selectedStrips);
    // The circles' and polygons' frames in sight, gathered again only once the shapes, the
    // zoom or the part in sight have changed.
    const QRect sight = pixelsInSight();
    if (m_shapeStripsSight != sight) {
        m_shapeStripsInSight = QRegion();
        for (std::size_t i = 0; i < m_shapeOutlines.size(); ++i) {
            // The selected group's frames keep their colour through the blink.
            const ShapeOutline &outline = m_shapeOutlines[i];
            if (!inGroup(int(i)) && !outline.isEmpty() && outline.bounds().intersects(sight))
                m_shapeStripsInSight += outline.covers(m_zoom, sight);
        }
        m_shapeStripsSight = sight;
    }
    update(m_shapeStripsInSight);
}

FrameCovers PictureSurface::covers() const
{
    return FrameCovers(m_zoom);
}

void PictureSurface::updateFrame(const SurfaceFrame &frame)
{
    for (const QRect &cover : covers().of(frame))
        update(cover);
}

void PictureSurface::updateOutline(const QRect &outline)
{
    updateFrame({FrameKind::Outline, outline, m_outlineColor});
}

void PictureSurface::updateOutline(const RegionShape &shape, const ShapeOutline &outline)
{
    if (isRectangle(shape))
        updateOutline(shape.bounds());
    else
        update(coversInSight(outline));
}

void PictureSurface::updateCrosshair(QPoint pixel)
{
    updateFrame({FrameKind::Crosshair, QRect(pixel, QSize(1, 1)), {}});
}

QRect PictureSurface::handleSquare(const QRect &frame, RegionReshape::Handle handle)
{
    return FrameCovers::handleSquare(frame, handle);
}

QRect PictureSurface::handleReach(const QRect &frame, RegionReshape::Handle handle) const
{
    return handleReach(RegionReshape::handlePixel(frame, handle), HandleReach);
}

QRect PictureSurface::handleReach(QPoint pixel, int handleReach) const
{
    if (m_zoom.isActualSize())
        return QRect(pixel - QPoint(handleReach, handleReach),
                     pixel + QPoint(handleReach, handleReach));
    // The handle is a square of 2 * reach + 1 logical pixels centred on its pixel's middle; it
    // takes in every picture pixel it overlaps.
    const double reach = (handleReach + 0.5) / m_zoom.factor();
    const auto span = [reach](int at) {
        return std::pair(int(std::floor(at + 0.5 - reach)), int(std::ceil(at + 0.5 + reach)) - 1);
    };
    const auto [left, right] = span(pixel.x());
    const auto [top, bottom] = span(pixel.y());
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void PictureSurface::updateHandles(const std::optional<QRect> &frame)
{
    if (frame)
        updateFrame({FrameKind::Handles, *frame, {}});
}

void PictureSurface::paintEvent(QPaintEvent *event)
{
    // A widget over the picture that went or came, such as a notice, is repainted here: the
    // overlay's strips are cut anew to the part in sight.
    if (m_bandOverlaid && visibleRegion() != m_bandSight) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_bandOverlaid)
                    placeBand();
            },
            Qt::QueuedConnection);
    }
    QPainter painter(this);
    PicturePainter::Frames frames{m_outlines,       m_outlineColor, m_outlineStrips,
                                  m_selectedStrips, m_shapes,       m_shapeOutlines};
    if (m_shapeStripsSight) {
        frames.shapeStrips = &m_shapeStripsInSight;
        frames.shapeSight = *m_shapeStripsSight;
    }
    frames.shapeBand = &m_shapeBandOutline;
    frames.polyline = &m_polyline;
    frames.group = &m_group;
    frames.hovered = m_hovered;
    std::vector<QRect> labels;
    if (m_fillRegions) {
        labels.reserve(std::size_t(m_outlines.size()));
        for (qsizetype i = 0; i < m_outlines.size(); ++i)
            labels.push_back(numberLabelRect(int(i)));
        frames.labels = &labels;
    }
    // The handles cover the selected outline so that they keep their colours while it blinks.
    if (const std::optional<QRect> frame = rectangleHandles())
        frames.add({FrameKind::Handles, *frame, {}});
    frames.handleMarks = &m_handleMarks;
    if (!m_handleMarks.empty())
        frames.add({FrameKind::ShapeHandles, {}, {}});
    // The band goes over them so that it stays visible where it crosses a stored region.
    if (m_band && !m_bandOverlaid)
        frames.add({FrameKind::Band, *m_band, m_penColor});
    if (m_shapeBand)
        frames.add({FrameKind::ShapeBand, {}, m_shapeBandPen});
    if (!m_polyline.isEmpty())
        frames.add({FrameKind::Polyline, {}, m_polylinePen});
    // Over the band, whose corner it usually stands on.
    if (m_crosshair)
        frames.add({FrameKind::Crosshair, QRect(*m_crosshair, QSize(1, 1)), {}});
    PicturePainter(painter, m_picture, palette().color(QPalette::Base), placement())
        .paint(event->region(), frames);
    if (const QRect tag = tagRect(); tag.intersects(event->rect())) {
        // Dark on light with a dark border: readable over any picture. The border is filled
        // rather than stroked, so that at any scale it stays within the rectangle repainted when
        // the tag moves.
        painter.resetTransform();
        painter.setClipRegion(event->region());
        painter.fillRect(tag, Qt::black);
        painter.fillRect(tag.adjusted(1, 1, -1, -1), QColor(255, 255, 225));
        painter.setPen(Qt::black);
        painter.drawText(tag, Qt::AlignCenter, m_tag);
    }
}

bool PictureSurface::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const int index = m_hoverEnabled ? outlineAt(pixelAt(help->pos())) : -1;
    const QString link = index >= 0 && m_linkSource ? m_linkSource(index) : QString();
    if (link.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Shown while the pointer stays over the region's bounds.
        QToolTip::showText(help->globalPos(), link, this, surfaceRect(m_outlines.at(index)));
    }
    return true;
}

void PictureSurface::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_bandOverlaid)
        placeBand();
}

void PictureSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_bandOverlaid)
        placeBand();
}

void PictureSurface::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_band && m_overlay)
        placeBand();
}

void PictureSurface::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_bandOverlaid)
        placeBand();
}

bool PictureSurface::eventFilter(QObject *watched, QEvent *event)
{
    if (m_bandOverlaid && watched == parentWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeBand();
    return QWidget::eventFilter(watched, event);
}

void PictureSurface::leaveEvent(QEvent *event)
{
    m_pointerPixel.reset();
    hoverOver(std::nullopt);
    QWidget::leaveEvent(event);
}

void PictureSurface::mousePressEvent(QMouseEvent *event)
{
    m_buttonHeld = event->buttons() != Qt::NoButton;
    m_pressModifiers = event->modifiers();
    const QPoint pixel = pixelUnder(*event);
    m_pointerPixel = pixel;
    hoverOver(pixel);
    Q_EMIT pressed(pixel);
}

void PictureSurface::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Two quick clicks while marking are still two corners.
    m_doubleClicked = true;
    mousePressEvent(event);
}

void PictureSurface::mouseMoveEvent(QMouseEvent *event)
{
    m_buttonHeld = event->buttons() != Qt::NoButton;
    const QPoint pixel = pixelUnder(*event);
    m_pointerPixel = pixel;
    hoverOver(pixel);
    Q_EMIT moved(pixel);
}

void PictureSurface::mouseReleaseEvent(QMouseEvent *event)
{
    m_buttonHeld = event->buttons() != Qt::NoButton;
    if (m_buttonHeld)
        return;
    const QPoint pixel = pixelUnder(*event);
    m_pointerPixel = pixel;
    Q_EMIT released(pixel);
    // After the release has been handled, over the regions as it left them.
    hoverOver(m_pointerPixel);
    if (std::exchange(m_doubleClicked, false))
        Q_EMIT doubleClicked(pixel);
}
