// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "XcbFrameOverlay.h"

#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QSysInfo>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPointer<Reply> owned(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

// A visual of the display, with the depth it has.
const xcb_visualtype_t *visualOf(const xcb_setup_t *setup, xcb_visualid_t id, quint8 &depth)
{
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id) {
                    depth = depths.data->depth;
                    return visuals.data;
                }
            }
        }
    }
    return nullptr;
}

int bitsPerPixel(const xcb_setup_t *setup, quint8 depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel;
    }
    return 0;
}

} // namespace

std::unique_ptr<FrameOverlay> XcbFrameOverlay::over(QWidget *window)
{
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window || !window->isWindow() || !window->windowHandle() ||
        !window->windowHandle()->handle() || !window->backingStore())
        return nullptr;
    // The picture's window lets the pointer through by an empty input shape, which came with
    // SHAPE 1.1.
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (!shape || !shape->present)
        return nullptr;
    const auto version = owned(
        xcb_shape_query_version_reply(connection, xcb_shape_query_version(connection), nullptr));
    if (!version || (version->major_version == 1 && version->minor_version < 1))
        return nullptr;

    // The window's pixels must be the 32-bit words of red, green and blue that
    // QImage::Format_RGB32 holds, in the byte order of this machine.
    const auto attributes = owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(window->winId())), nullptr));
    if (!attributes)
        return nullptr;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    quint8 depth = 0;
    const xcb_visualtype_t *visual = visualOf(setup, attributes->visual, depth);
    const quint8 byteOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                 ? XCB_IMAGE_ORDER_LSB_FIRST
                                 : XCB_IMAGE_ORDER_MSB_FIRST;
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || visual->red_mask != 0xff0000 ||
        visual->green_mask != 0xff00 || visual->blue_mask != 0xff || (depth != 24 && depth != 32) ||
        bitsPerPixel(setup, depth) != 32 || setup->image_byte_order != byteOrder)
        return nullptr;
    return std::unique_ptr<FrameOverlay>(
        new XcbFrameOverlay(connection, window, depth, depth == 32 ? 0xff000000 : 0));
}

XcbFrameOverlay::XcbFrameOverlay(xcb_connection_t *connection, QWidget *window, quint8 depth,
                                 quint32 alphaBits)
    : m_connection(connection)
    , m_widget(window)
    , m_parent(quint32(window->winId()))
    , m_depth(depth)
    , m_alphaBits(alphaBits)
{
    m_windowGc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, m_windowGc, m_parent, 0, nullptr);
    // Qt puts the window's pixels on the display when it handles these: a repaint, wherever
    // it is asked from, and an expose.
    window->installEventFilter(this);
    window->windowHandle()->installEventFilter(this);
    // Sent once the event loop has nothing more to do: a pointer movement's strips and text,
    // and the window's own pixels put back beneath the strips, all go in one write.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] {
                if (std::exchange(m_flushPending, false))
                    xcb_flush(m_connection);
            });
}

XcbFrameOverlay::~XcbFrameOverlay()
{
    if (parentStands()) {
        restore(stripRegion());
        if (m_pictureWindow)
            xcb_destroy_window(m_connection, m_pictureWindow);
    }
    if (m_pixmap)
        xcb_free_pixmap(m_connection, m_pixmap);
    if (m_pixmapGc)
        xcb_free_gc(m_connection, m_pixmapGc);
    xcb_free_gc(m_connection, m_windowGc);
    xcb_flush(m_connection);
}

bool XcbFrameOverlay::parentStands()
{
    if (!m_widget || !m_widget->windowHandle() || !m_widget->windowHandle()->handle())
        return false;
    if (const auto parent = quint32(m_widget->winId()); parent != m_parent) {
        m_parent = parent;
        m_pictureWindow = 0;
        m_pictureMapped = false;
    }
    return true;
}

bool XcbFrameOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (m_strips.empty() ||
        (event->type() != QEvent::UpdateRequest && event->type() != QEvent::Expose))
        return false;
    // Handled first, so that the strips go over the pixels Qt has just put on the display.
    const bool handled = watched->event(event);
    if (parentStands()) {
        fillStrips();
        m_flushPending = true;
    }
    return handled;
}

void XcbFrameOverlay::fillStrips()
{
    xcb_change_gc(m_connection, m_windowGc, XCB_GC_FOREGROUND, &m_stripPixel);
    xcb_poly_fill_rectangle(m_connection, m_parent, m_windowGc, quint32(m_strips.size()),
                            m_strips.data());
}

QRegion XcbFrameOverlay::restore(const QRegion &uncovered)
{
    if (uncovered.isEmpty())
        return {};
    // The window's logical pixels that hold those device pixels; at a scale between whole
    // numbers with one more each way, for Qt's rounding of them.
    const qreal scale = m_widget->devicePixelRatioF();
    const int margin = scale == std::floor(scale) ? 0 : 1;
    QRegion beneath;
    for (const QRect &part : uncovered) {
        const int left = int(std::floor(part.left() / scale)) - margin;
        const int top = int(std::floor(part.top() / scale)) - margin;
        const int right = int(std::ceil((part.right() + 1) / scale)) + margin;
        const int bottom = int(std::ceil((part.bottom() + 1) / scale)) + margin;
        beneath += QRect(left, top, right - left, bottom - top);
    }
    beneath &= m_widget->rect();
    m_widget->backingStore()->flush(beneath, m_widget->windowHandle());
    QRegion device;
    for (const QRect &part : beneath) {
        const int left = int(std::floor(part.left() * scale));
        const int top = int(std::floor(part.top() * scale));
        device += QRect(left, top, int(std::ceil((part.right() + 1) * scale)) - left,
                        int(std::ceil((part.bottom() + 1) * scale)) - top);
    }
    return device;
}

QRegion XcbFrameOverlay::stripRegion() const
{
    QRegion strips;
    for (const xcb_rectangle_t &strip : m_strips)
        strips += QRect(strip.x, strip.y, strip.width, strip.height);
    return strips;
}

void XcbFrameOverlay::showStrips(std::span<const QRect> strips, const QColor &colour)
{
    if (!parentStands())
        return;
    const QRegion before = stripRegion();
    m_strips.clear();
    for (const QRect &strip : strips) {
        if (!strip.isEmpty())
            m_strips.push_back({qint16(strip.x()), qint16(strip.y()), quint16(strip.width()),
                                quint16(strip.height())});
    }
    m_stripPixel = m_alphaBits | (quint32(colour.red()) << 16) | (quint32(colour.green()) << 8) |
                   quint32(colour.blue());
    // Filled first, so that the strips go out with the write Qt makes to put back the window's
    // pixels where the old strips stood and the new ones do not. The part of the band that
    // stays in place, along the corner that stays, is not put back. Where the pixels put back
    // reach under the new strips, these are filled again over them.
    const QRegion band = stripRegion();
    if (!m_strips.empty())
        fillStrips();
    if (restore(before - band).intersects(band))
        fillStrips();
    m_flushPending = true;
}

void XcbFrameOverlay::hideStrips()
{
    if (!parentStands())
        return;
    const QRegion before = stripRegion();
    m_strips.clear();
    restore(before);
    m_flushPending = true;
}

void XcbFrameOverlay::makePictureWindow(const QRect &place)
{
    m_pictureWindow = xcb_generate_id(m_connection);
    m_picturePlace = place;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_pictureWindow, m_parent,
                      qint16(place.x()), qint16(place.y()), quint16(place.width()),
                      quint16(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP, &m_pixmap);
    // No input: a press or movement over it goes to the window beneath, as if it were not there.
    xcb_shape_rectangles(m_connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                         XCB_CLIP_ORDERING_UNSORTED, m_pictureWindow, 0, 0, 0, nullptr);
}

void XcbFrameOverlay::placePictureWindow(const QRect &place)
{
    if (m_picturePlace == place)
        return;
    m_picturePlace = place;
    const quint32 values[] = {quint32(place.x()), quint32(place.y()), quint32(place.width()),
                              quint32(place.height())};
    xcb_configure_window(m_connection, m_pictureWindow,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
}

void XcbFrameOverlay::upload(const QImage &picture, const QRect &area)
{
    // A request may be no longer than the server allows: the rows go in as many as fit.
    const std::size_t rowBytes = std::size_t(area.width()) * 4;
    const std::size_t room = std::size_t(xcb_get_maximum_request_length(m_connection)) * 4 -
                             sizeof(xcb_put_image_request_t);
    if (rowBytes > room)
        return;
    const int rowsAtOnce = int(std::min<std::size_t>(room / rowBytes, std::size_t(area.height())));
    std::vector<uchar> rows(rowBytes * std::size_t(rowsAtOnce));
    for (int top = area.top(); top <= area.bottom(); top += rowsAtOnce) {
        const int count = std::min(rowsAtOnce, area.bottom() + 1 - top);
        for (int row = 0; row < count; ++row)
            std::memcpy(rows.data() + std::size_t(row) * rowBytes,
                        picture.constScanLine(top + row) + std::size_t(area.left()) * 4, rowBytes);
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, m_pixmapGc,
                      quint16(area.width()), quint16(count), qint16(area.left()), qint16(top), 0,
                      m_depth, quint32(rowBytes * std::size_t(count)), rows.data());
    }
}

QRect XcbFrameOverlay::changedArea(const QImage &picture) const
{
    // A new text changes a few characters of a long line.
    const int width = picture.width();
    const auto rowBytes = std::size_t(width) * sizeof(QRgb);
    int top = -1;
    int bottom = -1;
    int left = width;
    int right = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *now = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        const auto *before = reinterpret_cast<const QRgb *>(m_picture.constScanLine(y));
        if (std::memcmp(now, before, rowBytes) == 0)
            continue;
        int first = 0;
        while (first < left && now[first] == before[first])
            ++first;
        int last = width - 1;
        while (last > right && now[last] == before[last])
            --last;
        top = top < 0 ? y : top;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void XcbFrameOverlay::keep(const QImage &picture, const QRect &area)
{
    // A copy of its own, which the caller's painting of its next picture never has to detach.
    if (m_picture.size() != picture.size())
        m_picture = QImage(picture.size(), QImage::Format_RGB32);
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(m_picture.scanLine(y), picture.constScanLine(y),
                    std::size_t(picture.width()) * sizeof(QRgb));
}

void XcbFrameOverlay::showPicture(const QImage &picture, QPoint at)
{
    if (!parentStands() || picture.isNull())
        return;
    const QImage shown = picture.format() == QImage::Format_RGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    const QRect place(at, shown.size());
    if (!m_pixmap || m_picture.size() != shown.size()) {
        if (m_pixmap)
            xcb_free_pixmap(m_connection, m_pixmap);
        m_pixmap = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, m_depth, m_pixmap, m_parent, quint16(shown.width()),
                          quint16(shown.height()));
        if (!m_pixmapGc) {
            m_pixmapGc = xcb_generate_id(m_connection);
            xcb_create_gc(m_connection, m_pixmapGc, m_pixmap, 0, nullptr);
        }
        upload(shown, shown.rect());
        keep(shown, shown.rect());
        if (!m_pictureWindow) {
            makePictureWindow(place);
        } else {
            placePictureWindow(place);
            xcb_change_window_attributes(m_connection, m_pictureWindow, XCB_CW_BACK_PIXMAP,
                                         &m_pixmap);
            xcb_clear_area(m_connection, 0, m_pictureWindow, 0, 0, 0, 0);
        }
    } else if (!m_pictureWindow) {
        upload(shown, shown.rect());
        keep(shown, shown.rect());
        makePictureWindow(place);
    } else {
        // The server repaints from the pixmap the part that changed, and any part the window
        // gets back from beneath another.
        const QRect changed = changedArea(shown);
        if (!changed.isEmpty()) {
            upload(shown, changed);
            keep(shown, changed);
        }
        if (m_picturePlace != place) {
            placePictureWindow(place);
            xcb_clear_area(m_connection, 0, m_pictureWindow, 0, 0, 0, 0);
        } else if (!changed.isEmpty() && m_pictureMapped) {
            xcb_clear_area(m_connection, 0, m_pictureWindow, qint16(changed.x()),
                           qint16(changed.y()), quint16(changed.width()),
                           quint16(changed.height()));
        }
    }
    if (!m_pictureMapped) {
        xcb_map_window(m_connection, m_pictureWindow);
        m_pictureMapped = true;
    }
    m_flushPending = true;
}

void XcbFrameOverlay::hidePicture()
{
    if (!parentStands() || !m_pictureMapped)
        return;
    xcb_unmap_window(m_connection, m_pictureWindow);
    m_pictureMapped = false;
    m_flushPending = true;
}
