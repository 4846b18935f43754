// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>

// Reading Linux's /proc/meminfo, kept apart from the file so that it can be tried on any text.
namespace MemInfo {

// The bytes the kernel says can be given to programs without swapping ("MemAvailable"), from
// the text of /proc/meminfo. Nothing when the line is missing (kernels before 3.14) or is not
// a number of kilobytes.
std::optional<qint64> availableBytes(const QByteArray &meminfo);

} // namespace MemInfo
