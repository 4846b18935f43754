// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ColourTrace.h"

#include <QObject>
#include <QPoint>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

struct modGlobals;
class PictureSurface;
class CornerReadout;
class RegionCapture;

// Trace Region: while it is pending, the object under the pointer (or the keyboard's crosshair)
// is traced by its colour and its outline shown, with the tolerance in a tag beside the pointer
// and in the readout. The work runs off the window's thread: a newer position stops an older
// trace, and the outline shown is always that of the latest position that finished. Moving
// within an object of one colour traces nothing again. The wheel, or [ and ], change the
// tolerance. A press, or Space or Enter, stores the traced polygon; with Shift, the rectangle
// round the object. A trace not finished by then is waited for behind a progress window that
// can cancel it.
class RegionTracer final : public QObject
{
    Q_OBJECT
public:
    static constexpr int ToleranceStep = 4;
    // How long a trace runs before the tag and the readout say that it is still working.
    static constexpr int BusyAfterMs = 100;

    RegionTracer(modGlobals &globals, RegionCapture &capture, PictureSurface &surface,
                 CornerReadout &readout, QObject *parent = nullptr);
    ~RegionTracer() override;

    int tolerance() const { return m_tolerance; }
    // Held within 0 to ColourTrace::MaxTolerance; the object under the pointer is traced again.
    void setTolerance(int tolerance);
    double distance() const { return m_distance; }
    void setDistance(double distance);
    // The trace whose outline is shown, if any.
    const std::optional<TracedObject> &shown() const { return m_shown; }
    // Whether a trace is being worked out.
    bool busy() const { return m_running; }
    // Waits for the trace still running, if any, to end, as the window does before it goes.
    void finishWork();

public Q_SLOTS:
    // The pointer or the crosshair is over a picture pixel.
    void pointAt(QPoint pixel);
    // Stores the object at a pixel: its polygon, or the rectangle round it.
    void accept(QPoint pixel, bool boundingRectangle);

Q_SIGNALS:
    // A new outline is shown.
    void outlineShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tracingChanged(bool tracing);
    void start(QPoint pixel);
    void finished(std::uint64_t generation, std::optional<TracedObject> traced);
    void showBusy();
    void showOutline();
    // Stops any trace running; its result, if it comes, is dropped.
    void stopWork();
    // Whether the trace shown holds what a trace from the pixel would, at the settings now.
    bool shownHolds(QPoint pixel) const;
    // The pixel Space and Enter act on: the crosshair's, else the pointer's, else the middle.
    QPoint keyPixel() const;
    bool keyPress(int key, Qt::KeyboardModifiers modifiers);
    bool takesKey(int key, Qt::KeyboardModifiers modifiers) const;
    void turnWheel(int angle);

    modGlobals &m_globals;
    RegionCapture &m_capture;
    PictureSurface &m_surface;
    CornerReadout &m_readout;
    int m_tolerance = ColourTrace::DefaultTolerance;
    double m_distance = ColourTrace::DefaultDistance;
    std::optional<TracedObject> m_shown;
    // The picture the trace shown was made on, by its QImage::cacheKey().
    std::int64_t m_shownPicture = 0;
    std::optional<QPoint> m_pointer;
    // The generation of the latest trace asked for; a trace whose number is older stops.
    std::shared_ptr<std::atomic<std::uint64_t>> m_latest;
    std::uint64_t m_generation = 0;
    bool m_running = false;
    int m_wheelRest = 0;
    QTimer m_busy;
    QThreadPool m_pool;
};
