// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PointerReports.h"

#include <QList>

// Stands in for the platform's account of the pointer: tests put in the reports it would have
// made, or none, as on a platform that keeps no such account.
class FakePointerReports final : public PointerReports
{
public:
    std::optional<PointerReport> lastReport(QEvent::Type type) const override
    {
        for (auto report = reports.crbegin(); report != reports.crend(); ++report) {
            if (report->type == type)
                return *report;
        }
        return std::nullopt;
    }

    QList<PointerReport> reports;
};
