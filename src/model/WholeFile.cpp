// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "WholeFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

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
    errno = 0;
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit()) {
        // Qt 6.4 names no reason for a write cut short, as on a full disk or past the largest
        // file allowed; the system's own word is still in errno then.
        const int systemError = errno;
        const QString unknown = QSaveFile().errorString();
        if (file.error() != QFileDevice::NoError && file.errorString() != unknown)
            return fail(file.errorString());
        if (systemError != 0)
            return fail(qt_error_string(systemError));
        return fail(QStringLiteral("Not every byte could be written; the disk may be full."));
    }
    return true;
}
