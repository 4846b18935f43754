// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/RegularFile.h"

#include <QString>

// No map page comes near this; a larger file is not one.
inline constexpr qint64 MaxMapPageBytes = 64 * 1024 * 1024;

// The bytes of a map page, or why they cannot be had, in the words of Open Map: only a regular
// file of at most MaxMapPageBytes is read.
FileReading readMapPageFile(const QString &fileName);
