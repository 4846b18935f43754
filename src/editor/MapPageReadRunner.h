// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/MapPage.h"

#include <QObject>

#include <functional>

class MapReadControl;
class QWidget;

// Reads the maps of a page, or of code from the clipboard, on a thread of its own, so that the
// window goes on painting while the parser works, and returns only once the reading is done,
// refused or given up: its callers wait for it as for readMapPage() itself. Behind the window
// the same progress window as for pictures shows once the read has taken a moment; Cancel (or
// Escape) stops the parser and the reading comes back cancelled.
class MapPageReadRunner final : public QObject
{
    Q_OBJECT
public:
    explicit MapPageReadRunner(QWidget *window);

    // The maps of the page in fileName, whose bytes are page.
    MapPageReading readPage(const QString &fileName, const QByteArray &page);
    MapPageReading readCode(const QString &code);

    // Run on the reading thread before the read starts. Lets a test hold the reader until it
    // has looked at the progress window and cancelled.
    void setBeforeReading(std::function<void(MapReadControl &)> hook)
    {
        m_beforeReading = std::move(hook);
    }

private:
    MapPageReading run(const QString &title, const QString &label,
                       const std::function<MapPageReading(MapReadControl &)> &read);

    QWidget *m_window;
    std::function<void(MapReadControl &)> m_beforeReading;
};
