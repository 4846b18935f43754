// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PointerReports.h"

#include <memory>

// The pointer reports of the platform the program runs on: on X11 read from the XInput2
// events; elsewhere none, and widgets go by the events Qt hands them.
class QtPointerReports final : public PointerReports
{
public:
    // Needs the application object: it starts listening to the platform's events.
    QtPointerReports();
    ~QtPointerReports() override;

    std::optional<PointerReport> lastReport(QEvent::Type type) const override;

private:
    std::unique_ptr<PointerReports> m_platform;
};
