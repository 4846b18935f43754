// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;
class SystemServices;

// The question that names a map, asked the same way by Get HTML, Save Map As and the exports.
inline QString mapNamePrompt()
{
    return QStringLiteral("Give a name for the image map: \r\n(for the <MAP NAME=\"...\"> tag)");
}

// The name offered for a map that has none yet, and given to one that is shown without asking.
inline QString defaultMapName()
{
    return QStringLiteral("mappa1");
}

// The name the user gives the map; empty, after a beep, when they give none. The answer offered
// is `proposed`, or defaultMapName() for a map that has no name yet.
QString askMapName(SystemServices &services, QWidget *parent, const QString &proposed = {});
