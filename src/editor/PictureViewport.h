// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PictureRows.h"
#include "Zoom.h"

#include <QWidget>

#include <optional>

class PictureRowsPreview;
class PictureSurface;
class QScrollBar;

// The window onto the picture: shows the part of the picture surface that the scroll bars
// choose, at the zoom chosen from the View menu or with Ctrl and the wheel. A bar shows exactly
// when the picture is wider (or taller) than the room left for it, and its range reaches the
// picture's last pixel, no further. Its handle is as long, against the track, as the visible part
// is against the whole picture.
class PictureViewport final : public QWidget
{
    Q_OBJECT
public:
    // An arrow click, and a click in the track or PageUp/PageDown on a bar.
    static constexpr int SmallChange = 5;
    static constexpr int LargeChange = 15;
    // A wheel notch moves QApplication::wheelScrollLines() lines of this many pixels: with
    // the desktop's usual three lines, 60 pixels, about what Qt's item views and browsers
    // move, so that a picture 2000 pixels high is crossed in some 30 notches.
    static constexpr int WheelLinePixels = 20;

    explicit PictureViewport(QWidget *parent = nullptr);

    PictureSurface *surface() const { return m_surface; }
    QScrollBar *horizontalBar() const { return m_hsb; }
    QScrollBar *verticalBar() const { return m_vsb; }
    // The part the picture is seen through, resized as the bars come and go.
    QWidget *sight() const { return m_sight; }

    // Shows a new picture from its top-left corner; a null picture shows none.
    void showPicture(const QImage &picture);

    // Shows a picture being decoded over the one shown, where showPicture() will put it: the
    // rows done so far. The picture shown and its map stay as they are beneath until
    // endRows(), which follows showPicture() once the picture is whole, or takes the rows away
    // when it is given up.
    void showRows(const PictureRows &rows);
    void endRows();

    // The part of the viewport the picture is seen through, the bars left out.
    QSize visibleSize() const;

    // Scrolls as little as brings a rectangle of picture pixels into view; one larger than
    // the view shows its top-left corner.
    void ensureVisible(const QRect &pixels);

    Zoom zoom() const;
    // Shows the picture at another zoom, keeping the picture point under a position of the
    // viewport where it is; without a position, the keyboard's crosshair when it is shown,
    // else the middle of the view, stays in place.
    void setZoom(Zoom zoom, std::optional<QPoint> anchor = std::nullopt);
    void zoomIn();
    void zoomOut();
    void showActualSize();
    // The zoom at which the whole picture fits in the viewport, shown from its top-left corner.
    void fitToWindow();

Q_SIGNALS:
    void zoomChanged(Zoom zoom);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void layoutBars();
    void followBars();
    void pageByLargeChange(QScrollBar *bar, int action);
    void scrollByWheel(QWheelEvent &event, bool overHorizontalBar);
    void zoomByWheel(const QWheelEvent &event, std::optional<QPoint> anchor);

    // The part the picture is seen through, beside the bars rather than under them, so that
    // a change of the picture beneath a bar never makes the bar repaint.
    QWidget *m_sight = nullptr;
    PictureSurface *m_surface = nullptr;
    PictureRowsPreview *m_rows = nullptr;
    QScrollBar *m_hsb = nullptr;
    QScrollBar *m_vsb = nullptr;
    // What the notches turned so far have not yet scrolled, per direction, in 120ths of a
    // pixel: a high-resolution wheel sends a notch in several parts.
    QPoint m_wheelRest;
    // The same for turns of the wheel with Ctrl held, which zoom a level a notch.
    int m_zoomRest = 0;
    // Where the last zoom scrolled to, before the bars rounded it: zooming in and out about
    // one point starts from here while the bars still show it, so no rounding adds up.
    QPointF m_zoomedScroll;
};
