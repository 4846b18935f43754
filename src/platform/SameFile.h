// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether two paths name the same file on disk: after following symbolic links, in the file
// itself or in any folder on the way, and, where the system tells, as hard links of one file.
// A path that names no file is the same as nothing, so that a file yet to be written is never
// taken for one that exists.
bool isSameFile(const QString &first, const QString &second);
