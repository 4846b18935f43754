// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapPageFile.h"

#include <QCoreApplication>

FileReading readMapPageFile(const QString &fileName)
{
    FileReading page = readRegularFile(fileName, MaxMapPageBytes);
    // Only a folder or an oversized file gets its message here, in Open Map's words; any other
    // refusal keeps whatever error readRegularFile left in the reading.
    if (page.refusal == FileRefusal::Folder)
        page.error = QCoreApplication::translate("MapFiles", "It is a folder.");
    else if (page.refusal == FileRefusal::TooLarge)
        page.error =
            QCoreApplication::translate("MapFiles", "The file is too large to be a web page.");
    return page;
}
