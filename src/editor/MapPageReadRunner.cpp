// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapPageReadRunner.h"

#include "WorkerProgress.h"
#include "model/MapReadControl.h"

#include <QFileInfo>
#include <QWidget>

MapPageReadRunner::MapPageReadRunner(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("mapPageReadRunner"));
}

MapPageReading MapPageReadRunner::readPage(const QString &fileName, const QByteArray &page)
{
    return run(QStringLiteral("Opening Map"),
               QStringLiteral("Opening map \"%1\"\u2026").arg(QFileInfo(fileName).fileName()),
               [&](MapReadControl &control) { return readMapPage(page, &control); });
}

MapPageReading MapPageReadRunner::readCode(const QString &code)
{
    return run(QStringLiteral("Pasting Map"),
               QStringLiteral("Reading the map code from the clipboard\u2026"),
               [&](MapReadControl &control) { return readMapCode(code, &control); });
}

MapPageReading MapPageReadRunner::run(const QString &title, const QString &label,
                                      const std::function<MapPageReading(MapReadControl &)> &read)
{
    MapReadControl control;
    MapPageReading reading;
    // The parser cannot tell how far it has got: the bar only shows that it is working.
    WorkerProgress progress(m_window, {QStringLiteral("mapProgress"), title, title, label,
                                       QStringLiteral("Reading the map's page"),
                                       QStringLiteral("Cancel reading the map"), 0});
    progress.run(
        [&] {
            if (m_beforeReading)
                m_beforeReading(control);
            reading = read(control);
        },
        [&] { control.cancel(); });
    // A reading that was done just as Cancel was pressed is let go all the same.
    if (control.isCancelled()) {
        MapPageReading cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    return reading;
}
