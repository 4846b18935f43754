// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapNamePrompt.h"

#include "model/ImageMapHtml.h"
#include "platform/SystemServices.h"

QString askMapName(SystemServices &services, QWidget *parent, const QString &proposed)
{
    const QString name =
        services.inputPrompt(parent, QStringLiteral("Image map name"), mapNamePrompt(),
                             proposed.isEmpty() ? defaultMapName() : proposed);
    // Whatever isFilledIn() refuses comes back as an empty string after the beep, so a caller has
    // only to test the result for emptiness before using it.
    if (!isFilledIn(name)) {
        services.beep();
        return {};
    }
    return name;
}
