// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class PictureSurface;
class QScrollBar;

// The window onto the picture: shows the part of the picture surface that the scroll bars
// choose. A bar shows exactly when the picture is wider (or taller) than the room left for
// it, and its range reaches the picture's last pixel, no further.
class PictureViewport final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SmallChange = 5;
    static constexpr int LargeChange = 15;

    explicit PictureViewport(QWidget *parent = nullptr);

    PictureSurface *surface() const { return m_surface; }
    QScrollBar *horizontalBar() const { return m_hsb; }
    QScrollBar *verticalBar() const { return m_vsb; }

    // Shows a new picture from its top-left corner; a null picture shows none.
    void showPicture(const QImage &picture);

    // The part of the viewport the picture is seen through, the bars left out.
    QSize visibleSize() const;

    // Scrolls as little as brings a rectangle of picture pixels into view; one larger than
    // the view shows its top-left corner.
    void ensureVisible(const QRect &pixels);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void layoutBars();
    void followBars();

    PictureSurface *m_surface = nullptr;
    QScrollBar *m_hsb = nullptr;
    QScrollBar *m_vsb = nullptr;
};
