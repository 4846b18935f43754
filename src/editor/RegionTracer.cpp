// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionTracer.h"

#include "PictureSurface.h"
#include "WorkerProgress.h"
#include "model/DrawingFeedback.h"
#include "model/RegionCapture.h"
#include "model/modGlobals.h"

#include "CornerReadout.h"
#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

// Clears the keypad flag, which Qt sets on the keypad's Enter, so that key compares equal to a
// plain one.
Qt::KeyboardModifiers plain(Qt::KeyboardModifiers modifiers)
{
    return modifiers & ~Qt::KeypadModifier;
}

// Key_Return is the main Enter key and Key_Enter the keypad's; either of them, or Space, accepts.
bool isAcceptKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// m_latest is shared, and each task holds its own copy of the pointer, so the counter outlives
// this object for as long as a task still reads it.
RegionTracer::RegionTracer(modGlobals &globals, RegionCapture &capture, PictureSurface &surface,
                           CornerReadout &readout, QObject *parent)
    : QObject(parent)
    , m_globals(globals)
    , m_capture(capture)
    , m_surface(surface)
    , m_readout(readout)
    , m_latest(std::make_shared<std::atomic<std::uint64_t>>(0))
{
    // One trace at a time: a newer one waits for the older to see that it is stale, which it
    // does within a few milliseconds.
    m_pool.setMaxThreadCount(1);
    // Single shot: it fires once, BusyAfterMs after a trace starts, unless finished() or
    // stopWork() stops it first.
    m_busy.setSingleShot(true);
    m_busy.setInterval(BusyAfterMs);
    connect(&m_busy, &QTimer::timeout, this, &RegionTracer::showBusy);
    connect(&surface, &PictureSurface::moved, this, &RegionTracer::pointAt);
    // The press records the pointer first, so keyPixel() and the tag use it even if no move came
    // before. Shift at the press picks the rectangle.
    connect(&surface, &PictureSurface::pressed, this, [this](QPoint pixel) {
        m_pointer = pixel;
        if (m_capture.tracing())
            accept(pixel, m_surface.pressModifiers() & Qt::ShiftModifier);
    });
    connect(&capture, &RegionCapture::tracingChanged, this, &RegionTracer::tracingChanged);
    // Installed after the keyboard's crosshair, so that Space and Enter come here first.
    surface.installEventFilter(this);
}

// The order matters: stopWork() makes a running task stale, so it returns without posting a
// result. waitForDone() then blocks only until it notices. Waiting first would run the trace to
// its end.
RegionTracer::~RegionTracer()
{
    stopWork();
    finishWork();
}

void RegionTracer::finishWork()
{
    m_pool.waitForDone();
}

void RegionTracer::setTolerance(int tolerance)
{
    // For example, ] at tolerance MaxTolerance-1 gives MaxTolerance. [ at 2 gives -2, which is
    // clamped to 0, and at 0 that returns early without tracing again.
    tolerance = std::clamp(tolerance, 0, ColourTrace::MaxTolerance);
    if (tolerance == m_tolerance)
        return;
    m_tolerance = tolerance;
    // This goes through pointAt(), which keeps the shown trace if shownHolds() still passes at the
    // new setting.
    if (m_capture.tracing() && m_pointer)
        pointAt(*m_pointer);
}

void RegionTracer::setDistance(double distance)
{
    distance = std::clamp(distance, 0.0, ColourTrace::MaxDistance);
    if (distance == m_distance)
        return;
    m_distance = distance;
    if (m_capture.tracing() && m_pointer)
        pointAt(*m_pointer);
}

void RegionTracer::pointAt(QPoint pixel)
{
    m_pointer = pixel;
    // The pointer is remembered even when nothing is traced, so that a later setting change or the
    // start of tracing can use it.
    if (!m_capture.tracing() || m_surface.picture().isNull())
        return;
    if (shownHolds(pixel)) {
        // The same object: nothing to work out, and an older trace still running is of no use.
        stopWork();
        showOutline();
        return;
    }
    start(pixel);
}

bool RegionTracer::shownHolds(QPoint pixel) const
{
    // A new cacheKey means the picture was replaced or edited, so the old outline no longer
    // applies. The distance must match exactly, and the tolerance is checked through
    // reachedFrom().
    return m_shown && m_shownPicture == m_surface.picture().cacheKey() &&
           m_shown->distance == m_distance &&
           m_shown->reachedFrom(m_surface.picture(), pixel, m_tolerance);
}

void RegionTracer::start(QPoint pixel)
{
    // Each start gets a fresh number. Storing it makes stale() true in every earlier task.
    const std::uint64_t generation = ++m_generation;
    m_latest->store(generation);
    m_running = true;
    // The timer is not restarted while it is active. During quick moves, busy shows BusyAfterMs
    // after the first start, not after the last one.
    if (!m_busy.isActive())
        m_busy.start();
    // The task gets the image and the settings by value, so it never reads members that the
    // window's thread changes.
    const QImage picture = m_surface.picture();
    const int tolerance = m_tolerance;
    const double distance = m_distance;
    m_pool.start([this, latest = m_latest, generation, picture, pixel, tolerance, distance] {
        // stale is checked before starting, since a newer start may come while the task waits for
        // the single thread. trace() also gets it, so it can stop partway.
        const auto stale = [&latest, generation] { return latest->load() != generation; };
        if (stale())
            return;
        std::optional<TracedObject> traced =
            TracedObject::trace(picture, pixel, tolerance, distance, stale);
        if (stale())
            return;
        // The window waits for this pool before it goes, so that it is still there to hear.
        QMetaObject::invokeMethod(
            this,
            [this, generation, traced = std::move(traced)]() mutable {
                // Queued, so finished() runs on this object's thread.
                finished(generation, std::move(traced));
            },
            Qt::QueuedConnection);
    });
}

void RegionTracer::finished(std::uint64_t generation, std::optional<TracedObject> traced)
{
    // This drops a result overtaken by a newer start() or stopWork(), or one that comes after
    // tracing ended.
    if (generation != m_generation || !m_capture.tracing())
        return;
    m_running = false;
    m_busy.stop();
    // An empty result clears the busy state but leaves m_shown and the outline as they were.
    if (!traced)
        return;
    m_shown = std::move(traced);
    m_shownPicture = m_surface.picture().cacheKey();
    showOutline();
}

void RegionTracer::showBusy()
{
    if (!m_running || !m_capture.tracing())
        return;
    const QString text = DrawingFeedback::tracingReadout(m_tolerance);
    m_surface.setTag(text, m_pointer.value_or(QPoint()));
    m_readout.setText(text);
}

void RegionTracer::showOutline()
{
    if (!m_shown)
        return;
    // Each outline shown advances the pen colour, through the same counter the rubber band uses.
    m_globals.RubberColorCount = DrawingFeedback::nextRubberColorCount(m_globals.RubberColorCount);
    const QColor pen = DrawingFeedback::paletteColor(
        DrawingFeedback::rubberPaletteIndex(m_globals.RubberColorCount));
    m_surface.setShapeBand(m_shown->shape(false), pen);
    // The tag sits at the pointer or, when no pointer is known, at the trace's seed.
    m_surface.setTag(DrawingFeedback::toleranceTag(m_tolerance), m_pointer.value_or(m_shown->seed));
    m_readout.setText(DrawingFeedback::traceReadout(m_tolerance, m_shown->area.bounds(),
                                                    int(m_shown->vertices.size())));
    Q_EMIT outlineShown();
}

void RegionTracer::stopWork()
{
    // A number no trace has: whatever runs sees that it is stale.
    m_latest->store(++m_generation);
    m_running = false;
    m_busy.stop();
}

void RegionTracer::accept(QPoint pixel, bool boundingRectangle)
{
    // valid() is false for pixels outside the picture and for a null picture, so such presses do
    // nothing.
    if (!m_capture.tracing() || !m_surface.picture().valid(pixel))
        return;
    if (!shownHolds(pixel)) {
        // The background task is stopped first, and its result is dropped, because the trace is
        // worked out here instead.
        stopWork();
        WorkerProgress progress(m_surface.window(),
                                {QStringLiteral("traceProgress"), tr("Velmora"),
                                 tr("Tracing the region"), tr("Tracing the region..."),
                                 tr("Tracing"), tr("Cancel tracing"), 0});
        const QImage picture = m_surface.picture();
        // Both lambdas capture these locals by reference, so run() must not return while the work
        // still runs. Cancelling sets the flag that trace() polls.
        std::atomic<bool> cancelled = false;
        std::optional<TracedObject> traced;
        const int tolerance = m_tolerance;
        const double distance = m_distance;
        const bool done = progress.run(
            [&] {
                traced = TracedObject::trace(picture, pixel, tolerance, distance,
                                             [&cancelled] { return cancelled.load(); });
            },
            [&cancelled] { cancelled = true; });
        // Tracing may have ended while the progress window was up. In that case, or when cancelled
        // or empty, nothing is stored and the old m_shown stays.
        if (!done || !traced || !m_capture.tracing())
            return;
        m_shown = std::move(traced);
        m_shownPicture = picture.cacheKey();
    }
    // When the shown trace holds, it is stored as it is, without tracing again.
    m_capture.storeTraced(m_shown->shape(boundingRectangle));
}

void RegionTracer::tracingChanged(bool tracing)
{
    // Parts of a notch left from an earlier session do not count toward the next one.
    m_wheelRest = 0;
    if (tracing) {
        // The remembered pointer is traced again only if the mouse is still over the surface;
        // otherwise the next move starts the trace.
        if (m_pointer && m_surface.underMouse())
            pointAt(*m_pointer);
        return;
    }
    stopWork();
    m_surface.clearBand();
}

QPoint RegionTracer::keyPixel() const
{
    if (const std::optional<QPoint> crosshair = m_surface.crosshair())
        return *crosshair;
    if (m_pointer)
        return *m_pointer;
    const QSize picture = m_surface.picture().size();
    // With no crosshair and no pointer, a 640 by 480 picture gives (320, 240).
    return QPoint(picture.width() / 2, picture.height() / 2);
}

bool RegionTracer::takesKey(int key, Qt::KeyboardModifiers modifiers) const
{
    if (!m_capture.tracing() || m_surface.picture().isNull())
        return false;
    const Qt::KeyboardModifiers held = plain(modifiers);
    // Shift with Space or Enter picks the rectangle. Other modifiers are left alone, so their
    // shortcuts still fire.
    if (isAcceptKey(key))
        return held == Qt::NoModifier || held == Qt::ShiftModifier;
    return (key == Qt::Key_BracketLeft || key == Qt::Key_BracketRight) && held == Qt::NoModifier;
}

bool RegionTracer::keyPress(int key, Qt::KeyboardModifiers modifiers)
{
    if (!takesKey(key, modifiers))
        return false;
    if (key == Qt::Key_BracketLeft)
        setTolerance(m_tolerance - ToleranceStep);
    else if (key == Qt::Key_BracketRight)
        setTolerance(m_tolerance + ToleranceStep);
    else
        accept(keyPixel(), plain(modifiers) == Qt::ShiftModifier);
    return true;
}

void RegionTracer::turnWheel(int angle)
{
    // A notch a step, away from the user widening the tolerance; a fine wheel's parts of a
    // notch add up first.
    constexpr int Notch = 120;
    // A fine wheel sending 40 three times leaves 40, then 80, then 120, which makes one step with
    // 0 left. An angle of -300 makes two steps down and leaves -60.
    m_wheelRest += angle;
    int steps = 0;
    for (; m_wheelRest >= Notch; m_wheelRest -= Notch)
        ++steps;
    for (; m_wheelRest <= -Notch; m_wheelRest += Notch)
        --steps;
    if (steps != 0)
        setTolerance(m_tolerance + steps * ToleranceStep);
}

bool RegionTracer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_surface)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Enter is Region Properties and Ctrl+[ moves a region; the plain keys are the trace's.
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting a ShortcutOverride makes Qt deliver the key as a KeyPress instead of firing
        // the shortcut.
        if (takesKey(key->key(), key->modifiers())) {
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys not taken fall through to the base filter and reach the surface as usual.
        if (keyPress(key->key(), key->modifiers()))
            return true;
        break;
    }
    case QEvent::Wheel: {
        // Ctrl and the wheel still zoom.
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (!m_capture.tracing() || (wheel->modifiers() & Qt::ControlModifier))
            break;
        const QPoint angle = wheel->angleDelta();
        // A wheel that only turns sideways reports x alone, and x is used then.
        turnWheel(angle.y() != 0 ? angle.y() : angle.x());
        wheel->accept();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
