// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <cstdint>

struct modGlobals;
class PictureSurface;
class QTimer;

// Makes the outlines of the stored regions blink: on every tick of Timer2 they take the next
// grey of a seven-step cycle. The timer runs only while there are regions to blink.
class OutlineBlinker final : public QObject
{
    Q_OBJECT
public:
    // About one step a frame on a 60 Hz screen: faster steps would never be seen.
    static constexpr int IntervalMs = 16;

    OutlineBlinker(const modGlobals &globals, PictureSurface &surface, QObject *parent = nullptr);

    // The step of the grey cycle shown now; it stands still while there are no regions and
    // goes on from there with the next region.
    std::int16_t BlinkStep() const { return m_blinkStep; }
    QTimer *timer() const { return m_timer; }

public Q_SLOTS:
    // One tick of Timer2: the outlines of regions 1 to RegionCount take the next grey.
    void advance();
    // The region table or RegionCount changed: shows the outlines as they are now, and runs
    // the timer exactly while there is at least one region.
    void regionsChanged();

private:
    const modGlobals &m_globals;
    PictureSurface &m_surface;
    QTimer *m_timer = nullptr;
    std::int16_t m_blinkStep = 0;
};
