// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FrameOverlay.h"

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <vector>

#include <xcb/xproto.h>

// The overlay on an X display, on Qt's own connection so that its requests keep their order
// with the window's.
//
// The strips are filled straight onto the window by the X server. Where they stood before, the
// window's own pixels are put back from its backing store, which never held the band, with no
// repaint. Whenever Qt puts the window's pixels on the display, the strips are filled again
// over them.
//
// The picture is the background of a small X window of its own inside the window, which the
// server repaints from a pixmap by itself: a new text sends only the pixels that changed. The
// window takes no input, so that the pointer's events go to the window beneath.
class XcbFrameOverlay final : public QObject, public FrameOverlay
{
public:
    // The overlay over a shown top-level window of the X display the application runs on;
    // nothing elsewhere, or when the display's pixels are not the 8-bit red, green and blue the
    // overlay writes.
    static std::unique_ptr<FrameOverlay> over(QWidget *window);
    ~XcbFrameOverlay() override;

    void showStrips(std::span<const QRect> strips, const QColor &colour) override;
    void hideStrips() override;
    void showPicture(const QImage &picture, QPoint at) override;
    void hidePicture() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    XcbFrameOverlay(xcb_connection_t *connection, QWidget *window, quint8 depth, quint32 alphaBits);

    // False once the window's own X window is gone; a new one for the same window takes the
    // picture's window with the old one, and it is made again.
    bool parentStands();
    void fillStrips();
    // Puts the window's own pixels back on the display over device pixels of the window, and
    // says which device pixels it may have put back: a few more than asked for at some scales.
    QRegion restore(const QRegion &uncovered);
    QRegion stripRegion() const;
    void makePictureWindow(const QRect &place);
    void placePictureWindow(const QRect &place);
    // Puts an area of the picture into the pixmap.
    void upload(const QImage &picture, const QRect &area);
    // Copies an area of the picture shown into the one kept.
    void keep(const QImage &picture, const QRect &area);
    // The bounds of the pixels in which the picture differs from the one shown, of its size.
    QRect changedArea(const QImage &picture) const;

    xcb_connection_t *m_connection = nullptr;
    QPointer<QWidget> m_widget;
    quint32 m_parent = 0;
    quint8 m_depth = 0;
    quint32 m_alphaBits = 0;
    quint32 m_windowGc = 0;
    std::vector<xcb_rectangle_t> m_strips;
    quint32 m_stripPixel = 0;
    quint32 m_pictureWindow = 0;
    QRect m_picturePlace;
    bool m_pictureMapped = false;
    quint32 m_pixmap = 0;
    quint32 m_pixmapGc = 0;
    QImage m_picture;
    bool m_flushPending = false;
};
