// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PicturePainter.h"
#include "PicturePixelMapping.h"
#include "SurfaceFrames.h"
#include "Zoom.h"
#include "model/RegionReshape.h"
#include "model/RegionShape.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRegion>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class FrameOverlay;
class PointerReports;

// The picture, at one picture pixel per logical pixel or at a zoom. It reports presses, mouse
// movements and releases in whole picture pixels, naming the picture pixel drawn under the
// pointer; the picture itself is never drawn on. Over it lie the outlines of the stored
// regions, the grab handles of the selected one and the rubber band of the region being marked,
// each outline and the band a frame along the pixels a browser counts inside the region (for a
// rectangle, both corner pixels and those between): at actual size a frame of whole picture
// pixels, at any other zoom one device pixel wide along the edge of the region's pixels. A
// polygon being marked shows its open outline as lines of pixels. From GridZoom up a faint grid
// marks where picture pixels meet. Over them all lies the crosshair of marking by keyboard, when it
// is shown.
class PictureSurface final : public QWidget
{
    Q_OBJECT
public:
    explicit PictureSurface(QWidget *parent = nullptr);

    // Shows a new picture at actual size and takes its size.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

    // Shows the picture larger or smaller; the surface takes the picture's size at that zoom.
    // Whatever the zoom, everything the surface reports and is given stays in picture pixels.
    void setZoom(Zoom zoom);
    Zoom zoom() const { return m_zoom; }
    static constexpr Zoom GridZoom = PicturePainter::GridZoom;

    // The part of the surface that shows a rectangle of picture pixels, taken generously at a
    // zoom other than actual size, where device pixels need not fall on logical ones.
    QRect surfaceRect(const QRect &pixels) const;

    // Where the platform's own account of the mouse events is read. Without one, presses and
    // moves go by the events alone.
    void setPointerReports(const PointerReports *reports) { m_pointerReports = reports; }
    const PointerReports *pointerReports() const { return m_pointerReports; }

    // The picture pixel drawn on a device pixel of the surface's window, held within the
    // picture. On a scaled screen a device pixel shows the picture pixel under its centre; a
    // centre on the line between two picture pixels shows the upper or left one.
    QPoint pixelOnDevicePixel(QPoint windowPixel) const;
    // The picture pixel drawn on the device pixel that holds a position in the surface's
    // coordinates, held within the picture. At one device pixel per logical pixel it is the
    // pixel whose square holds the position.
    QPoint pixelAt(QPointF position) const;

    // The rubber band between two corner pixels, in the given pen colour.
    void setBand(QPoint corner, QPoint opposite, const QColor &pen);
    // Where the rubber band is shown in place of being painted here, when the platform has
    // one: a pointer movement then costs no repaint of the window. The band is painted here
    // again while the keyboard's crosshair, which is drawn over it, shows.
    void setFrameOverlay(FrameOverlay *overlay);
    // Whether the overlay shows the band now.
    bool bandOverlaid() const { return m_bandOverlaid; }
    // The window's device pixels the band's strips take, as they are painted, cut to the part
    // of the surface in sight; empty without a band.
    std::vector<QRect> bandOnDevice() const;
    // The band of a circle being marked, drawn as a stored circle's frame is. Moving it
    // repaints the strips of the old and the new frame, not the square they lie in.
    void setShapeBand(const RegionShape &shape, const QColor &pen);
    // The open outline of a polygon being marked, its vertices in picture pixels in order, and
    // the rubber segment from the last vertex to the pointer. Only the segments that change are
    // repainted: as the pointer moves, the old and the new rubber segment, however many
    // vertices there are.
    void setPolylineBand(const std::vector<QPoint> &vertices, std::optional<QPoint> pointer,
                         const QColor &pen);
    // A short text in a tag beside a picture pixel, below and right of it, as a traced outline's
    // tolerance is shown beside the pointer; an empty text takes the tag away. Only the old and
    // the new tag are repainted.
    void setTag(const QString &text, QPoint pixel);
    const QString &tag() const { return m_tag; }
    // Where the tag is drawn, in the surface's coordinates; empty without a tag.
    QRect tagRect() const;
    // Takes away every band, and the tag.
    void clearBand();
    std::optional<QRect> band() const { return m_band; }
    const std::optional<RegionShape> &shapeBand() const { return m_shapeBand; }
    // Empty while no polygon is marked.
    const PolylineBand &polylineBand() const { return m_polyline; }
    // The last pen colour a band was drawn in; it stays set when the band goes.
    QColor penColor() const { return m_penColor; }

    // The crosshair that marking by keyboard moves over the picture: a frame one device pixel
    // wide around a picture pixel, which stays visible inside it, with short arms reaching out
    // from the frame's sides. The frame is black and the arms white, so that one of them shows
    // on any picture. Only the small square it covers is repainted.
    void setCrosshair(QPoint pixel);
    void clearCrosshair();
    std::optional<QPoint> crosshair() const { return m_crosshair; }
    // The square of picture pixels the crosshair on a pixel may paint; it can reach past the
    // picture's edge.
    static QRect crosshairSquare(QPoint pixel);
    // Logical pixels from the frame to an arm's end.
    static constexpr int CrosshairArm = FrameCovers::CrosshairArm;
    static QColor crosshairFrameColor() { return FrameColours::crosshairFrame(); }
    static QColor crosshairArmColor() { return FrameColours::crosshairArm(); }

    // The frames of the stored regions, each given by its corner pixels, or by its shape: a
    // circle's or polygon's frame runs along the pixels a browser counts inside it. Only the
    // frames that differ from the ones shown are repainted.
    void setOutlines(const QList<QRect> &outlines);
    void setOutlines(const QList<RegionShape> &shapes);
    void setOutlineColor(const QColor &color);
    // Each region's corner pixels; for a circle or polygon, the pixels it can hold.
    const QList<QRect> &outlines() const { return m_outlines; }
    const QList<RegionShape> &shapes() const { return m_shapes; }
    QColor outlineColor() const { return m_outlineColor; }

    // The outline at an index of the list (region 1 at 0) is the selected region's and carries
    // the grab handles; -1, or an index past the list, for none. The handles keep their colours
    // while the outlines blink. The same as setSelectedOutlines({index}, index).
    void setSelectedOutline(int index);
    int selectedOutline() const { return m_selected; }
    // Several regions selected at once, by their indexes in the list: `primary` carries the grab
    // handles as the one selected region does, -1 for none (a primary left out of `indexes` is
    // taken in). The others keep a steady frame in the selection colour, which the blink
    // passes over, with a small mark at each corner of their bounds. Indexes past the list are
    // dropped. Only the frames whose look changes are repainted.
    void setSelectedOutlines(const QList<int> &indexes, int primary);
    // Every selected index, the primary's among them, in ascending order.
    QList<int> selectedOutlines() const;
    static QColor selectionColor() { return FrameColours::selection(); }
    static QColor cornerMarkBorderColor() { return FrameColours::selectionMarkBorder(); }
    static constexpr int CornerMarkReach = FrameCovers::CornerMarkReach;

    // Draws every selected outline, the handles with it, moved by an offset in picture pixels,
    // as the preview of the selected regions being dragged together; (0, 0) shows them where
    // they are. Only the old and the new frames, marks and handles are repainted, however many
    // regions there are, so that moving 50 regions costs their frames. The preview lasts until
    // clearGroupDrag(), the next setOutlines() (which tells where the regions now are) or another
    // selection.
    void setGroupDragOffset(QPoint offset);
    QPoint groupDragOffset() const;
    // Shows the selected outlines where they were before the drag.
    void clearGroupDrag();
    // The frame of the selected outline, when there is one.
    std::optional<QRect> selectedFrame() const;
    // Draws the selected outline and its handles at another frame, as the preview of a region
    // being dragged, until the next setOutlines() or selection. Only the old and the new frame
    // and handles are repainted, however many regions there are.
    void setSelectedFrame(const QRect &frame);
    // The same for a shape of any kind.
    void setSelectedShape(const RegionShape &shape);
    // The vertex of the selected polygon whose handle is drawn all black, as the one Del
    // removes; -1 for none. A new selection lets it go.
    void setChosenVertex(int vertex);
    int chosenVertex() const { return m_chosenVertex; }
    // The handles of the selected circle or polygon as drawn, in the order of
    // RegionReshape::shapeHandles(); none for a rectangle, whose handles are its frame's.
    const std::vector<HandleMark> &handleMarks() const { return m_handleMarks; }

    // The four one-pixel strips a frame is made of: top, bottom, left, right.
    static std::array<QRect, 4> frameStrips(const QRect &frame);
    // The square of picture pixels a grab handle of a frame covers at actual size, centred on
    // the pixel it stands on; it can reach past the picture's edge.
    static QRect handleSquare(const QRect &frame, RegionReshape::Handle handle);
    // Logical pixels from the handle's centre to its border.
    static constexpr int HandleReach = FrameCovers::HandleReach;
    // The picture pixels a grab handle covers on the screen at the current zoom, where the
    // pointer takes hold of it. Handles keep their size on the screen at every zoom.
    QRect handleReach(const QRect &frame, RegionReshape::Handle handle) const;
    // The same for a handle of a circle or polygon on a pixel, `reach` logical pixels from its
    // centre to its border.
    QRect handleReach(QPoint pixel, int reach) const;
    // The reach of the smaller handles in the middles of a polygon's edges.
    static constexpr int EdgeHandleReach = FrameCovers::EdgeHandleReach;
    static QColor handleBorderColor() { return FrameColours::handleBorder(); }
    static QColor handleFillColor() { return FrameColours::handleFill(); }

    // Fill Regions: each region washed with a light translucent colour and its number (1 for
    // the first) in a label near its upper left, drawn over the picture from the outlines held
    // here. Off, nothing of it is painted.
    void setFillRegions(bool fill);
    bool fillRegions() const { return m_fillRegions; }
    static QColor fillColor(int index) { return FrameColours::regionFill(index); }
    // Where the number of the region at an index is drawn with Fill Regions, in the surface's
    // coordinates.
    QRect numberLabelRect(int index) const;

    // While no region is being marked, the region under the pointer (the first whose shape
    // holds the pixel, as a browser follows it) has its frame drawn in the hover colour, and its
    // link is the surface's tooltip. Moving within one region repaints nothing; moving to
    // another repaints the two frames. A held button leaves no region highlighted: what it
    // drags is shown by the drag. Off at first.
    void setHoverEnabled(bool enabled);
    bool hoverEnabled() const { return m_hoverEnabled; }
    // The index of the highlighted region; -1 for none.
    int hoveredOutline() const { return m_hovered; }
    static QColor hoverColor() { return FrameColours::hover(); }
    // The first outline whose shape holds the pixel, as a browser follows a click; -1 for none.
    int outlineAt(QPoint pixel) const;
    // Gives the tooltip text of the region at an index; an empty text shows no tooltip.
    void setLinkSource(std::function<QString(int index)> link) { m_linkSource = std::move(link); }

    // Whether a mouse button was held at the latest mouse event.
    bool buttonHeld() const { return m_buttonHeld; }
    // The keyboard modifiers held at the latest press.
    Qt::KeyboardModifiers pressModifiers() const { return m_pressModifiers; }

    QSize sizeHint() const override { return m_zoom.scaled(m_picture.size()); }

Q_SIGNALS:
    void pressed(QPoint pixel);
    void moved(QPoint pixel);
    // The last held button has been let go.
    void released(QPoint pixel);
    // A double click has ended: its second press was reported as a press, and now its button
    // is up again.
    void doubleClicked(QPoint pixel);

protected:
    bool event(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Where the surface lies on the window's device pixels.
    PicturePixelMapping placement() const;
    QRect logicalExtent(const QRect &pixels) const;
    FrameCovers covers() const;
    // Repaints what a frame may have painted.
    void updateFrame(const SurfaceFrame &frame);
    void updateOutline(const QRect &outline);
    // Repaints what a stored region's frame may have painted.
    void updateOutline(const RegionShape &shape, const ShapeOutline &outline);
    void updatePolylineSegment(const PolylineBand &band, int index);
    // A circle's or polygon's frame; none for a rectangle.
    ShapeOutline outlineOf(const RegionShape &shape) const;
    // The strips of the frames in sight, kept for the blink, where the frame of shape `changed`
    // has become `outline`, changing on picture `rows` alone, which cover `rowsCover`.
    void replaceShapeStrips(const QRect &rowsCover, const QRect &rows, int changed,
                            const ShapeOutline &outline);
    // The picture pixels in sight, and a few more round them: everything that paints in sight.
    QRect pixelsInSight() const;
    QRegion coversInSight(const ShapeOutline &outline) const;
    void updateHandles(const std::optional<QRect> &frame);
    // The frame whose eight handles are drawn: the selected region's, where it is a rectangle.
    std::optional<QRect> rectangleHandles() const;
    // Works out the selected circle's or polygon's handles again, repainting the ones that
    // moved, came or went.
    void refreshHandleMarks();
    void updateCrosshair(QPoint pixel);
    void collectOutlineStrips();
    // Whether the outline at an index is selected besides the primary.
    bool inGroup(int index) const;
    void updateCornerMarks(const QRect &bounds);
    // Repaints what Fill Regions paints of a region: its wash and its number.
    void updateFill(int index, const QRect &bounds);
    // Moves the frame of the outline at an index to `shape`, whose frame is `outline`, as a
    // preview; what is to be repainted of the old and the new is added to `repaint`.
    void previewShape(int index, const RegionShape &shape, ShapeOutline outline,
                      std::vector<QRect> &repaint);
    // What the frame of the outline at an index may paint, added to `rects`.
    void addOutlineCovers(int index, std::vector<QRect> &rects) const;
    QRect numberLabelRect(int index, const QRect &bounds) const;
    // Highlights the region under a pixel, or none.
    void hoverOver(std::optional<QPoint> pixel);
    void setHovered(int index);
    QPoint pixelUnder(const QMouseEvent &event) const;
    std::optional<QPointF> reportedPosition(const QMouseEvent &event) const;
    QPointF unroundedPosition(const QMouseEvent &event) const;

    // Shows the band through the overlay, or paints it here, as the band, the crosshair and the
    // surface's place in the window now are; `paintedHere` when the painting holds the band.
    void placeBand();
    void placeBand(bool paintedHere);

    const PointerReports *m_pointerReports = nullptr;
    FrameOverlay *m_overlay = nullptr;
    bool m_bandOverlaid = false;
    // The part of the surface in sight when the overlay last showed the band.
    QRegion m_bandSight;
    QImage m_picture;
    Zoom m_zoom;
    std::optional<QRect> m_band;
    std::optional<QPoint> m_crosshair;
    QColor m_penColor = Qt::black;
    QList<QRect> m_outlines;
    QList<RegionShape> m_shapes;
    // Beside each shape, its frame; empty for a rectangle, whose frame is its four strips.
    std::vector<ShapeOutline> m_shapeOutlines;
    // What the circles' and polygons' frames cover in sight, kept for the blink while the
    // shapes, the zoom and the part in sight stay.
    mutable QRegion m_shapeStripsInSight;
    mutable std::optional<QRect> m_shapeStripsSight;
    std::optional<RegionShape> m_shapeBand;
    ShapeOutline m_shapeBandOutline;
    QColor m_shapeBandPen;
    PolylineBand m_polyline;
    QColor m_polylinePen;
    // The strips of every outline but the selected one, kept so that a blink repaints them with
    // one update. The selected one's are apart so that dragging it never gathers the others'
    // strips again.
    QRegion m_outlineStrips;
    QRegion m_selectedStrips;
    int m_selected = -1;
    int m_chosenVertex = -1;
    std::vector<HandleMark> m_handleMarks;
    QColor m_outlineColor = Qt::black;
    bool m_buttonHeld = false;
    Qt::KeyboardModifiers m_pressModifiers;
    bool m_doubleClicked = false;
    QString m_tag;
    QPoint m_tagAt;
    // Beside each outline, whether it is selected besides the primary.
    std::vector<bool> m_inGroup;
    std::vector<int> m_group;
    // The selected outlines as they were when a group drag began, and their frames.
    struct GroupDrag
    {
        QPoint offset;
        std::vector<int> indexes;
        std::vector<RegionShape> shapes;
        std::vector<ShapeOutline> outlines;
    };
    std::optional<GroupDrag> m_groupDrag;
    bool m_fillRegions = false;
    bool m_hoverEnabled = false;
    int m_hovered = -1;
    // The pixel under the pointer at its latest move over the surface, while it is there.
    std::optional<QPoint> m_pointerPixel;
    std::function<QString(int)> m_linkSource;
};
