// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyboardMarker.h"

#include "ArrowKeys.h"
#include "PictureSurface.h"
#include "RubberBandTracker.h"
#include "model/DrawingFeedback.h"

#include "CornerReadout.h"
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace {

bool isPlacingKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The keys of the keypad arrive with the keypad's modifier, which changes nothing here.
Qt::KeyboardModifiers plain(Qt::KeyboardModifiers modifiers)
{
    return modifiers & ~Qt::KeypadModifier;
}

QPoint within(QPoint pixel, QSize picture)
{
    return QPoint(std::clamp(pixel.x(), 0, std::max(0, picture.width() - 1)),
                  std::clamp(pixel.y(), 0, std::max(0, picture.height() - 1)));
}

} // namespace

KeyboardMarker::KeyboardMarker(RegionCapture &capture, PictureSurface &surface,
                               RubberBandTracker &band, CornerReadout &readout, QObject *parent)
    : QObject(parent)
    , m_capture(capture)
    , m_surface(surface)
    , m_band(band)
    , m_readout(readout)
{
    surface.installEventFilter(this);
    connect(&surface, &PictureSurface::moved, this, &KeyboardMarker::pointerMoved);
    connect(&surface, &PictureSurface::pressed, this, &KeyboardMarker::pointerMoved);
    connect(&capture, &RegionCapture::stateChanged, this, &KeyboardMarker::captureChanged);
}

QPoint KeyboardMarker::startPixel() const
{
    const QSize picture = m_surface.picture().size();
    // The pointer may have been over an earlier, larger picture.
    if (m_pointer)
        return within(*m_pointer, picture);
    return QPoint(picture.width() / 2, picture.height() / 2);
}

bool KeyboardMarker::takesKey(int key, Qt::KeyboardModifiers modifiers) const
{
    if (!m_capture.NewRegionMode() || m_surface.picture().isNull())
        return false;
    if (arrowDirection(key))
        return plain(modifiers) == Qt::NoModifier || plain(modifiers) == Qt::ShiftModifier;
    // Backspace takes back a circle's centre or a polygon's vertex; a rectangle's corner stays.
    if (key == Qt::Key_Backspace)
        return plain(modifiers) == Qt::NoModifier && m_capture.DrawRegion() &&
               m_capture.kind() != RegionShape::Kind::Rectangle;
    // A traced region is stored by the tracer, which takes Space and Enter itself.
    return isPlacingKey(key) && plain(modifiers) == Qt::NoModifier && !m_capture.tracing();
}

bool KeyboardMarker::keyPress(int key, Qt::KeyboardModifiers modifiers)
{
    if (!takesKey(key, modifiers))
        return false;
    if (key == Qt::Key_Backspace) {
        takeBack();
        return true;
    }
    // Enter closes a polygon, mouse-drawn or not; Space places its vertices.
    if (isPlacingKey(key) && key != Qt::Key_Space &&
        m_capture.kind() == RegionShape::Kind::Polygon) {
        m_capture.closePolygon();
        return true;
    }
    if (isPlacingKey(key)) {
        place();
        return true;
    }
    const int step = plain(modifiers) == Qt::ShiftModifier ? LargeStep : SmallStep;
    const QPoint from = m_surface.crosshair().value_or(startPixel());
    moveTo(within(from + *arrowDirection(key) * step, m_surface.picture().size()));
    return true;
}

void KeyboardMarker::moveTo(QPoint pixel)
{
    m_surface.setCrosshair(pixel);
    // Once the first corner is placed the band and the readout follow the crosshair on the
    // mouse's own path; before it the mouse shows no position, so the crosshair writes its own.
    if (m_capture.DrawRegion())
        m_band.follow(pixel);
    else
        m_readout.setText(DrawingFeedback::pointReadout(pixel));
    describe();
    Q_EMIT crosshairMoved(pixel, PictureSurface::crosshairSquare(pixel).intersected(
                                     QRect(QPoint(0, 0), m_surface.picture().size())));
}

void KeyboardMarker::place()
{
    const QPoint pixel = m_surface.crosshair().value_or(startPixel());
    // Shown first, so that the corner is placed where the user can see it.
    m_surface.setCrosshair(pixel);
    // The second corner returns only once the region's settings are closed, with capture idle
    // and the crosshair gone.
    m_capture.press(QPointF(pixel));
    if (m_capture.DrawRegion())
        moveTo(pixel);
}

void KeyboardMarker::takeBack()
{
    const std::optional<QPoint> crosshair = m_surface.crosshair();
    m_capture.takeBack();
    // With nothing placed any more capture is armed again, and the crosshair stays where the
    // user was working rather than going with the last vertex.
    if (crosshair && !m_capture.DrawRegion())
        moveTo(*crosshair);
    else
        describe();
}

void KeyboardMarker::describe()
{
    const std::optional<QPoint> pixel = m_surface.crosshair();
    if (!pixel) {
        m_surface.setAccessibleDescription(QString());
        return;
    }
    QString text = tr("Crosshair at %1").arg(DrawingFeedback::pointReadout(*pixel));
    if (m_capture.DrawRegion()) {
        const std::vector<QPoint> &placed = m_capture.placed();
        switch (m_capture.kind()) {
        case RegionShape::Kind::Circle:
            text += tr(", centre at %1").arg(DrawingFeedback::pointReadout(placed.front()));
            break;
        case RegionShape::Kind::Polygon:
            text += tr(", vertex %1 at %2")
                        .arg(placed.size())
                        .arg(DrawingFeedback::pointReadout(placed.back()));
            break;
        case RegionShape::Kind::Rectangle: {
            const QPoint anchor(int(std::lround(m_capture.AnchorX().toSingle())),
                                m_capture.AnchorY());
            text += tr(", first corner at %1").arg(DrawingFeedback::pointReadout(anchor));
            break;
        }
        }
    }
    m_surface.setAccessibleDescription(text);
}

void KeyboardMarker::captureChanged(RegionCapture::State state)
{
    // The first corner keeps the crosshair; a completed region, Esc and Cancel Marking end it.
    if (state != RegionCapture::State::Anchored)
        hide();
}

void KeyboardMarker::pointerMoved(QPoint pixel)
{
    // The mouse takes over from the keys, by a move or a press: the band follows it, and a
    // crosshair left elsewhere would show a second position. A move that stays on the same
    // pixel is no hand on the mouse (a window closing over the picture sends one).
    if (m_pointer != pixel)
        hide();
    m_pointer = pixel;
}

void KeyboardMarker::hide()
{
    if (!m_surface.crosshair())
        return;
    m_surface.clearCrosshair();
    describe();
}

bool KeyboardMarker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_surface &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override keeps Enter from Region Properties while a region is marked;
        // the key then comes back as a key press.
        if (event->type() == QEvent::ShortcutOverride) {
            if (takesKey(key->key(), key->modifiers())) {
                key->accept();
                return true;
            }
        } else if (keyPress(key->key(), key->modifiers())) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
