// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XInputPointerReports.h"

#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstring>

namespace {

// The extension number the reports object is built with; events made here carry it so that they
// count as XInput events, and a row in passesOverOtherEvents changes it to show other numbers are
// passed over.
constexpr quint8 XInputOpcode = 131;

// An XInput2 device event as the X server sends it, with its position in FP16.16.
xcb_input_button_press_event_t deviceEvent(uint16_t type, uint32_t time, xcb_window_t window,
                                           int32_t x, int32_t y)
{
    xcb_input_button_press_event_t event;
    // Zeroing first leaves every field not set below at 0, so no stray stack bytes reach the
    // filter.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_GE_GENERIC;
    event.extension = XInputOpcode;
    event.event_type = type;
    event.time = time;
    event.event = window;
    // Positions are in FP16.16: the whole pixels sit in the upper 16 bits and the fraction in the
    // lower 16, so 0x8000 is half a pixel.
    event.event_x = x;
    event.event_y = y;
    return event;
}

} // namespace

// Feeds hand-built XCB events to XInputPointerReports::nativeEventFilter and reads back, with
// lastReport, the last position, time and window kept for each Qt mouse event type.
class TestXInputPointerReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsTheLatestOfEachKind_data();
    void keepsTheLatestOfEachKind();
    void passesOverOtherEvents_data();
    void passesOverOtherEvents();
};

void TestXInputPointerReports::keepsTheLatestOfEachKind_data()
{
    QTest::addColumn<int>("xinputType");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QPointF>("devicePosition");

    // (101 << 16) + 0x8000 is 101 + 0.5 and (51 << 16) + 0x4000 is 51 + 0.25, hence 101.5, 51.25.
    QTest::newRow("move between device pixels")
        << int(XCB_INPUT_MOTION) << int(QEvent::MouseMove) << (101 << 16) + 0x8000
        << (51 << 16) + 0x4000 << QPointF(101.5, 51.25);
    QTest::newRow("press on a whole device pixel")
        << int(XCB_INPUT_BUTTON_PRESS) << int(QEvent::MouseButtonPress) << (7 << 16) << (8 << 16)
        << QPointF(7, 8);
    // -(2 << 16) - 0x4000 is -2 - 0.25 = -2.25; negative positions lie outside the window and must
    // keep their sign.
    QTest::newRow("release left of and above the window")
        << int(XCB_INPUT_BUTTON_RELEASE) << int(QEvent::MouseButtonRelease) << -(2 << 16) - 0x4000
        << -(1 << 16) << QPointF(-2.25, -1);
}

void TestXInputPointerReports::keepsTheLatestOfEachKind()
{
    QFETCH(int, xinputType);
    QFETCH(int, type);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QPointF, devicePosition);
    XInputPointerReports reports(XInputOpcode);
    // Of every kind an earlier event, which the latest replaces.
    for (const uint16_t kind :
         {XCB_INPUT_BUTTON_PRESS, XCB_INPUT_BUTTON_RELEASE, XCB_INPUT_MOTION}) {
        // Earlier events of all three kinds, with time 100 and position 0, 0, give each kind a
        // report that the later event may or may not replace.
        xcb_input_button_press_event_t earlier = deviceEvent(kind, 100, 0x400006, 0, 0);
        QVERIFY(!reports.nativeEventFilter("xcb_generic_event_t", &earlier, nullptr));
    }

    // The time 4000000123 is above 2^31 - 1, so it compares equal only if it is carried through as
    // an unsigned value.
    xcb_input_button_press_event_t event = deviceEvent(xinputType, 4000000123u, 0x400006, x, y);
    // Qt goes on to handle every event it is shown.
    QVERIFY(!reports.nativeEventFilter("xcb_generic_event_t", &event, nullptr));

    // Reports are looked up by Qt event type; each row pairs the XInput type it sends with the Qt
    // type it expects.
    const std::optional<PointerReport> report = reports.lastReport(QEvent::Type(type));
    QVERIFY(report);
    QCOMPARE(int(report->type), type);
    QCOMPARE(report->timestamp, quint64(4000000123u));
    QCOMPARE(report->window, WId(0x400006));
    QCOMPARE(report->devicePosition, devicePosition);
    for (const QEvent::Type other :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove}) {
        // Only the report of the event's own kind changes; the other two still hold the time 100
        // from the earlier events.
        if (other != type)
            QCOMPARE(reports.lastReport(other)->timestamp, quint64(100));
    }
}

// Each row differs from an XInput motion event in one thing only: the extension number, the
// response type, the XInput event type, or the name of the native event type.
void TestXInputPointerReports::passesOverOtherEvents_data()
{
    QTest::addColumn<QByteArray>("eventType");
    QTest::addColumn<int>("responseType");
    QTest::addColumn<int>("extension");
    QTest::addColumn<int>("xinputType");

    const QByteArray xcb("xcb_generic_event_t");
    QTest::newRow("another extension's event")
        << xcb << int(XCB_GE_GENERIC) << XInputOpcode + 1 << int(XCB_INPUT_MOTION);
    // A core X motion event: its response type is not the generic-event type, even though the
    // extension field matches.
    QTest::newRow("a core pointer event")
        << xcb << int(XCB_MOTION_NOTIFY) << int(XInputOpcode) << int(XCB_INPUT_MOTION);
    // An XInput event, but not a press, release or motion, so no report is kept for it.
    QTest::newRow("the pointer entering a window")
        << xcb << int(XCB_GE_GENERIC) << int(XInputOpcode) << int(XCB_INPUT_ENTER);
    // The right bytes under another native event type name must be ignored, since the buffer would
    // not hold an XCB event.
    QTest::newRow("another platform's message")
        << QByteArray("windows_generic_MSG") << int(XCB_GE_GENERIC) << int(XInputOpcode)
        << int(XCB_INPUT_MOTION);
}

void TestXInputPointerReports::passesOverOtherEvents()
{
    QFETCH(QByteArray, eventType);
    QFETCH(int, responseType);
    QFETCH(int, extension);
    QFETCH(int, xinputType);
    XInputPointerReports reports(XInputOpcode);

    xcb_input_button_press_event_t event = deviceEvent(xinputType, 5, 0x400006, 1 << 16, 1 << 16);
    event.response_type = responseType;
    event.extension = extension;
    QVERIFY(!reports.nativeEventFilter(eventType, &event, nullptr));

    // Nothing was kept: no earlier event was sent, so any report here could only come from the
    // event just filtered.
    QVERIFY(!reports.lastReport(QEvent::MouseMove));
    QVERIFY(!reports.lastReport(QEvent::MouseButtonPress));
}

QTEST_MAIN(TestXInputPointerReports)
#include "tst_xinputpointerreports.moc"
