// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutsidePicture.h"

#include "model/WholeFile.h"
#include "platform/SameFile.h"
#include "platform/SystemServices.h"

#include <QObject>

bool writeOutsidePicture(const QString &path, const QByteArray &bytes, const QString &picturePath,
                         const QString &failure, SystemServices &services, QWidget *parent)
{
    // The save dialog's question whether to replace the file is no guard: a page written over
    // the picture loses the picture, and with it what the map, the recovery copy and Recent
    // Maps point at. Links and folders the file is reached through change nothing. Anything
    // else is written whole or not at all, so that a failed write leaves the old file as it was.
    QString why;
    if (isSameFile(path, picturePath))
        why = QObject::tr("That file is the map's picture; nothing was written to it.");
    else if (writeWholeFile(path, bytes, &why))
        return true;
    services.showError(parent, QStringLiteral("Velmora"), failure + QLatin1String("\n\n") + why);
    return false;
}
