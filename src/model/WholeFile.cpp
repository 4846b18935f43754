// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "WholeFile.h"

#include <QFileInfo>
#include <QSaveFile>

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *why)
{
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (QFileInfo(path).isDir())
        return fail(QStringLiteral("A folder has that name."));
    QSaveFile file(path);
    // Flushed before the commit, which in Qt 6.4 puts the file in place even when the flush
    // fails, as on a full disk: the old file would give way to a cut-off one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit())
        return fail(file.errorString());
    return true;
}
