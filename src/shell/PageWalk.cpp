// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageWalk.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isPageName(const QString &name)
{
    return name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}

// Adds the pages below folder to found, in name order; depth counts the folders between this one
// and the one given, which is at 0.
void walk(const QString &folder, int depth, PageWalk &found)
{
    // Tested before the folder is read, so folders down to 64 levels below the one given are
    // walked, and each folder at the 65th level gets one line in problems.
    if (depth > PageWalk::MaxDepth) {
        found.problems << QStringLiteral("%1: error: The folders nest more than %2 levels deep "
                                         "here; those below were not checked.")
                              .arg(folder)
                              .arg(PageWalk::MaxDepth);
        return;
    }
    const QDir dir(folder);
    if (!dir.isReadable()) {
        found.problems << QStringLiteral("%1: error: The folder cannot be read.").arg(folder);
        return;
    }
    // Keeps a folder given as "site/" from making paths such as "site//a.html".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Hidden entries are left out because QDir::Hidden is not asked for; QDir::Name sorts each
    // folder's entries by name.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString path = prefix + entry.fileName();
        if (entry.isDir()) {
            // Folders reached through a link are not entered, which keeps a link back up the tree
            // from walking in a circle.
            if (!entry.isSymLink())
                walk(path, depth + 1, found);
        } else if (isPageName(entry.fileName())) {
            found.pages << path;
        }
    }
}

} // namespace

// The paths keep the order they are given in; one that is not a folder, even one that does not
// exist, is listed as named, for the reading of it to report the problem.
PageWalk PageWalk::of(const QStringList &paths)
{
    PageWalk found;
    for (const QString &path : paths) {
        if (QFileInfo(path).isDir())
            walk(path, 0, found);
        else
            found.pages << path;
    }
    return found;
}
