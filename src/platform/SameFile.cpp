// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SameFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

bool isSameFile(const QString &first, const QString &second)
{
    const QString firstPath = QFileInfo(first).canonicalFilePath();
    const QString secondPath = QFileInfo(second).canonicalFilePath();
    if (firstPath.isEmpty() || secondPath.isEmpty())
        return false;
    if (firstPath == secondPath)
        return true;
#ifdef Q_OS_UNIX
    // Two names of one file differ in every path; only the file's identity tells them apart.
    struct stat firstFile = {};
    struct stat secondFile = {};
    if (::stat(QFile::encodeName(firstPath).constData(), &firstFile) != 0 ||
        ::stat(QFile::encodeName(secondPath).constData(), &secondFile) != 0)
        return false;
    return firstFile.st_dev == secondFile.st_dev && firstFile.st_ino == secondFile.st_ino;
#else
    return false;
#endif
}
