// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <cstdint>

struct modGlobals;
class PictureSurface;
class QTimer;

// Makes the outlines of the stored regions blink: on every tick of Timer2 they take the next
// grey of a seven-step cycle. The timer runs only while there are regions to blink and the
// blinker is not paused.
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
    bool isPaused() const { return m_paused; }

public Q_SLOTS:
    // One tick of Timer2: the outlines of regions 1 to RegionCount take the next grey.
    void advance();
    // The region table or RegionCount changed: shows the outlines as they are now, and runs
    // the timer exactly while there is at least one region.
    void regionsChanged();
    // While the window is minimised nobody sees the outlines, so Timer2 stops; the blink goes
    // on from the step where it stood once resumed. Changes to the regions meanwhile are
    // still shown.
    void setPaused(bool paused);

private:
    void runTimerIfNeeded();

    const modGlobals &m_globals;
    PictureSurface &m_surface;
    QTimer *m_timer = nullptr;
    std::int16_t m_blinkStep = 0;
    bool m_paused = false;
};
