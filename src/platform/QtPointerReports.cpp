// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtPointerReports.h"

#ifdef VELMORA_HAVE_XINPUT
#include "XInputPointerReports.h"
#endif

QtPointerReports::QtPointerReports()
{
#ifdef VELMORA_HAVE_XINPUT
    m_platform = XInputPointerReports::forThisDisplay();
#endif
}

QtPointerReports::~QtPointerReports() = default;

std::optional<PointerReport> QtPointerReports::lastReport(QEvent::Type type) const
{
    // m_platform stays empty without XInput2 support or where no XInput2 reader was made, and
    // every lastReport call then gives nothing for any event type.
    if (!m_platform)
        return std::nullopt;
    return m_platform->lastReport(type);
}
