// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <limits>

class QFile;

// Opening a file the user named, for reading, in a way that can neither hang nor run away: a
// named pipe with no writer would block the opening, and a device such as /dev/zero never
// ends. Only a regular file is opened, and never read past a limit. Paths longer than the
// system takes in one call (4096 bytes on Linux) are opened folder by folder.

// Why a file was not opened.
enum class FileRefusal {
    None,
    Missing,  // nothing by that name, or a folder on the way is missing
    Denied,   // no permission
    Folder,   // a folder, not a file
    NotAFile, // a named pipe, a device or a socket
    TooLarge, // larger than the limit asked for
    Failed,   // anything else, in the system's own words
};

struct FileOpening
{
    FileRefusal refusal = FileRefusal::None;
    // Why, in a sentence for the user; empty when opened.
    QString error;
    // The file's size when it was opened.
    qint64 size = 0;

    bool ok() const { return refusal == FileRefusal::None; }
};

struct FileReading : FileOpening
{
    QByteArray bytes;
};

inline constexpr qint64 NoSizeLimit = std::numeric_limits<qint64>::max() - 1;

// Opens `path` for reading into `file`, which owns the descriptor, so that readers such as
// QImageReader read through it; opened on a descriptor, `file` has no name, and a reader knows
// the format by the content alone. Refuses anything but a regular file, and one larger than
// `maxBytes`; `file` is then left closed.
FileOpening openRegularFile(const QString &path, QFile &file, qint64 maxBytes = NoSizeLimit);

// The whole of a regular file of at most `maxBytes`. Reads at most one byte past the limit
// whatever the file claims, so that a file growing meanwhile is refused too.
FileReading readRegularFile(const QString &path, qint64 maxBytes);

// Whether `path` names a regular file, however long the path; following symbolic links.
bool isRegularFile(const QString &path);
