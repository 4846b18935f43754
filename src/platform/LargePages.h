// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Asks the system to back a large block of memory not touched yet with large pages (2 MiB on
// x86-64 Linux, where transparent huge pages are enabled for those who ask). The first write to
// each 4 KiB page of a new block costs the kernel a fault: for a 10000 x 10000 picture, 100,000
// of them, as long as decoding it. Only the whole large pages inside the block are affected; the
// rest, and every system without such pages, stay as they were.
void adviseLargePages(void *data, qsizetype bytes);
