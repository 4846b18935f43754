// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemInfo.h"

#include <QList>

#include <limits>

std::optional<qint64> MemInfo::availableBytes(const QByteArray &meminfo)
{
    static const QByteArray key("MemAvailable:");
    for (const QByteArray &line : meminfo.split('\n')) {
        if (!line.startsWith(key))
            continue;
        const QList<QByteArray> fields = line.mid(key.size()).simplified().split(' ');
        // The kernel has always written kilobytes; any other unit means the text is not what
        // it seems, and a wrong figure would be worse than none.
        if (fields.size() != 2 || fields[1] != "kB")
            return std::nullopt;
        bool number = false;
        const qint64 kilobytes = fields[0].toLongLong(&number);
        if (!number || kilobytes < 0 || kilobytes > std::numeric_limits<qint64>::max() / 1024)
            return std::nullopt;
        return kilobytes * 1024;
    }
    return std::nullopt;
}
