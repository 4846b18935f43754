// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QPointF>
#include <qwindowdefs.h>

#include <optional>

// A mouse event as the platform reported it. Widgets are handed its position rounded to whole
// logical pixels, which on a scaled screen can name the logical pixel next to the one under
// the pointer; the report keeps the position the platform gave, in device pixels.
struct PointerReport
{
    QEvent::Type type = QEvent::None; // MouseButtonPress, MouseButtonRelease or MouseMove
    quint64 timestamp = 0;            // as QInputEvent::timestamp() gives it for the same event
    WId window = 0;                   // the native top-level window the event was reported to
    QPointF devicePosition;           // in that window's device pixels, fractions kept
};

// The platform's own account of the latest mouse events, where it keeps more than Qt passes
// on to the widgets. The widget that receives a mouse event matches it to the report.
class PointerReports
{
public:
    virtual ~PointerReports() = default;

    // The latest report of a press, a release or a move; nothing where the platform has none.
    virtual std::optional<PointerReport> lastReport(QEvent::Type type) const = 0;
};
