// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "XInputPointerReports.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>

namespace {

// Gives each of the three pointer event types its own index into m_last, which has three entries;
// any other type gives -1, which lastReport answers with no report.
int slotOf(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
        return 0;
    case QEvent::MouseButtonRelease:
        return 1;
    case QEvent::MouseMove:
        return 2;
    default:
        return -1;
    }
}

// Turns an XInput2 device event code into the Qt event type it is kept under; any other code gives
// QEvent::None, which nativeEventFilter leaves alone.
QEvent::Type typeOf(uint16_t xinputEvent)
{
    switch (xinputEvent) {
    case XCB_INPUT_BUTTON_PRESS:
        return QEvent::MouseButtonPress;
    case XCB_INPUT_BUTTON_RELEASE:
        return QEvent::MouseButtonRelease;
    case XCB_INPUT_MOTION:
        return QEvent::MouseMove;
    default:
        return QEvent::None;
    }
}

// The upper 16 bits hold the whole part and the lower 16 the fraction: 98304 divided by 65536
// gives 1.5.
qreal fromFixed1616(xcb_input_fp1616_t value)
{
    return qreal(value) / 65536;
}

} // namespace

std::unique_ptr<XInputPointerReports> XInputPointerReports::forThisDisplay()
{
#if QT_CONFIG(xcb)
    // No QGuiApplication, or a platform other than xcb, leaves no connection, and no reader is
    // made.
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;

    // Asked by name rather than through libxcb-xinput, which Qt does not need at run time.
    static constexpr char Name[] = "XInputExtension";
    // Waits for the server's reply; a null reply, as on a broken connection, gives no reader.
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, std::strlen(Name), Name), nullptr);
    if (!reply)
        return nullptr;
    // Both fields are read before the reply is freed, since the caller owns it and must free it.
    const bool present = reply->present;
    const quint8 opcode = reply->major_opcode;
    std::free(reply);
    if (!present)
        return nullptr;
    return std::make_unique<XInputPointerReports>(opcode);
#else
    return nullptr;
#endif
}

XInputPointerReports::XInputPointerReports(quint8 xinputOpcode)
    : m_opcode(xinputOpcode)
{
    // A QCoreApplication must exist before a reader is made, since its instance is used here
    // unchecked.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XInputPointerReports::~XInputPointerReports()
{
    // The application may already be gone when the reader is destroyed, so it is only told when it
    // still exists.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

std::optional<PointerReport> XInputPointerReports::lastReport(QEvent::Type type) const
{
    const int slot = slotOf(type);
    if (slot < 0)
        return std::nullopt;
    return m_last[slot];
}

bool XInputPointerReports::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // Only xcb events are read here; every other kind is passed on untouched.
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit of the type marks events sent by another client, so it is masked off before the
    // type is compared.
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return false;
    const auto *generic = static_cast<const xcb_ge_generic_event_t *>(message);
    if (generic->extension != m_opcode)
        return false;
    const QEvent::Type type = typeOf(generic->event_type);
    if (type == QEvent::None)
        return false;

    // Press, release and motion share one layout.
    const auto *device = static_cast<const xcb_input_button_press_event_t *>(message);
    // Each event replaces the last one of its kind only, so a press read before Qt delivers it
    // survives the release read after it.
    m_last[slotOf(type)] =
        PointerReport{type, device->time, device->event,
                      QPointF(fromFixed1616(device->event_x), fromFixed1616(device->event_y))};
    // Qt goes on to handle the event as ever.
    return false;
}
