// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PointerReports.h"

#include <QAbstractNativeEventFilter>

#include <array>
#include <memory>

// Reads the XInput2 device events through which Qt's xcb platform receives the mouse, before
// Qt cuts their positions to whole device pixels and the widgets get them rounded to whole
// logical pixels, and keeps the latest press, release and move.
class XInputPointerReports final : public PointerReports, public QAbstractNativeEventFilter
{
public:
    // The reader for the X display the application runs on; nothing when it runs elsewhere or
    // the server has no XInput extension.
    static std::unique_ptr<XInputPointerReports> forThisDisplay();

    // Reads the events of the XInput extension with the given major opcode from the moment it
    // is made until it goes.
    explicit XInputPointerReports(quint8 xinputOpcode);
    ~XInputPointerReports() override;

    std::optional<PointerReport> lastReport(QEvent::Type type) const override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    quint8 m_opcode = 0;
    // Qt takes in a batch of X events before it hands them to the widgets: a press and the
    // release after it can both be read before the press arrives, so each kind keeps its own.
    std::array<std::optional<PointerReport>, 3> m_last;
};
