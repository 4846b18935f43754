// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureViewport.h"

#include "PictureRowsPreview.h"
#include "PictureSurface.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

PictureViewport::PictureViewport(QWidget *parent)
    : QWidget(parent)
    , m_sight(new QWidget(this))
    , m_surface(new PictureSurface(m_sight))
    , m_hsb(new QScrollBar(Qt::Horizontal, this))
    , m_vsb(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("picContainer"));
    setAccessibleName(QStringLiteral("Picture viewport"));
    m_hsb->setObjectName(QStringLiteral("hsb1"));
    m_vsb->setObjectName(QStringLiteral("vsb1"));
    m_hsb->setAccessibleName(QStringLiteral("Scroll picture horizontally"));
    m_vsb->setAccessibleName(QStringLiteral("Scroll picture vertically"));
    for (QScrollBar *bar : {m_hsb, m_vsb}) {
        // The page step sizes the handle and is set with the bars' length; LargeChange
        // replaces it wherever the bar would move by it.
        bar->setSingleStep(SmallChange);
        bar->hide();
        bar->installEventFilter(this);
        connect(bar, &QScrollBar::valueChanged, this, &PictureViewport::followBars);
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, bar](int action) { pageByLargeChange(bar, action); });
    }
    m_sight->setObjectName(QStringLiteral("picSight"));
    m_surface->hide();
}

void PictureViewport::showPicture(const QImage &picture)
{
    const Zoom before = m_surface->zoom();
    m_surface->setPicture(picture);
    m_wheelRest = QPoint();
    m_zoomRest = 0;
    m_hsb->setValue(0);
    m_vsb->setValue(0);
    layoutBars();
    followBars();
    m_surface->setVisible(!picture.isNull());
    if (before != m_surface->zoom())
        Q_EMIT zoomChanged(m_surface->zoom());
}

void PictureViewport::showRows(const PictureRows &rows)
{
    if (!m_rows) {
        m_rows = new PictureRowsPreview(m_sight);
        m_rows->showRows(rows);
        m_rows->raise();
        m_rows->show();
        return;
    }
    m_rows->showRows(rows);
}

void PictureViewport::endRows()
{
    delete m_rows;
    m_rows = nullptr;
}

Zoom PictureViewport::zoom() const
{
    return m_surface->zoom();
}

void PictureViewport::setZoom(Zoom zoom, std::optional<QPoint> anchor)
{
    const Zoom before = m_surface->zoom();
    if (!anchor) {
        const QSize visible = visibleSize();
        anchor = QPoint(visible.width() / 2, visible.height() / 2);
        if (const std::optional<QPoint> crosshair = m_surface->crosshair()) {
            const QRect shown = m_surface->surfaceRect(QRect(*crosshair, QSize(1, 1)));
            const QPoint inView = m_surface->mapTo(this, shown.center());
            if (rect().contains(inView))
                anchor = inView;
        }
    }
    // The picture point under the anchor, in picture pixels with their fractions.
    QPointF scrolled(m_hsb->value(), m_vsb->value());
    if (QPoint(int(std::lround(m_zoomedScroll.x())), int(std::lround(m_zoomedScroll.y()))) ==
        scrolled.toPoint())
        scrolled = m_zoomedScroll;
    const QPointF point = (QPointF(*anchor) + scrolled) / before.factor();
    m_surface->setZoom(zoom);
    const Zoom after = m_surface->zoom();
    if (after == before)
        return;
    layoutBars();
    const QPointF scroll = point * after.factor() - QPointF(*anchor);
    m_hsb->setValue(int(std::lround(scroll.x())));
    m_vsb->setValue(int(std::lround(scroll.y())));
    m_zoomedScroll = QPointF(std::clamp(scroll.x(), 0.0, double(m_hsb->maximum())),
                             std::clamp(scroll.y(), 0.0, double(m_vsb->maximum())));
    followBars();
    Q_EMIT zoomChanged(after);
}

void PictureViewport::zoomIn()
{
    setZoom(zoom().zoomedIn());
}

void PictureViewport::zoomOut()
{
    setZoom(zoom().zoomedOut());
}

void PictureViewport::showActualSize()
{
    setZoom(Zoom::actualSize());
}

void PictureViewport::fitToWindow()
{
    // The room with no bars, since a picture that fits needs none.
    setZoom(Zoom::fitting(m_surface->picture().size(), size()), QPoint(0, 0));
    m_hsb->setValue(0);
    m_vsb->setValue(0);
}

QSize PictureViewport::visibleSize() const
{
    return QSize(width() - (m_vsb->isVisibleTo(this) ? m_vsb->width() : 0),
                 height() - (m_hsb->isVisibleTo(this) ? m_hsb->height() : 0));
}

void PictureViewport::ensureVisible(const QRect &pixels)
{
    const QSize visible = visibleSize();
    const auto scroll = [](QScrollBar *bar, int first, int last, int length) {
        int value = bar->value();
        if (last >= value + length)
            value = last + 1 - length;
        // After the far edge, so that the near edge wins when both cannot be seen.
        if (first < value)
            value = first;
        bar->setValue(value);
    };
    const QRect shown = m_surface->surfaceRect(pixels);
    scroll(m_hsb, shown.left(), shown.right(), visible.width());
    scroll(m_vsb, shown.top(), shown.bottom(), visible.height());
}

bool PictureViewport::eventFilter(QObject *watched, QEvent *event)
{
    // A bar's own wheel handling would move it by a few single steps, or by a whole page
    // with Shift or Ctrl held: over a bar the wheel scrolls as it does over the picture.
    if (event->type() == QEvent::Wheel && (watched == m_hsb || watched == m_vsb)) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier)
            zoomByWheel(*wheel, std::nullopt);
        else
            scrollByWheel(*wheel, watched == m_hsb);
        wheel->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PictureViewport::resizeEvent(QResizeEvent *)
{
    layoutBars();
}

void PictureViewport::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        event->accept();
        zoomByWheel(*event, event->position().toPoint());
        return;
    }
    scrollByWheel(*event, false);
}

void PictureViewport::zoomByWheel(const QWheelEvent &event, std::optional<QPoint> anchor)
{
    // Away from the user zooms in, a level a notch; a high-resolution wheel's parts of a
    // notch add up first.
    constexpr int Notch = 120;
    const QPoint angle = event.angleDelta();
    m_zoomRest += angle.y() != 0 ? angle.y() : angle.x();
    while (m_zoomRest >= Notch) {
        m_zoomRest -= Notch;
        setZoom(zoom().zoomedIn(), anchor);
    }
    while (m_zoomRest <= -Notch) {
        m_zoomRest += Notch;
        setZoom(zoom().zoomedOut(), anchor);
    }
}

void PictureViewport::pageByLargeChange(QScrollBar *bar, int action)
{
    // The bar has already moved its position by a page; moving it from the value, which has
    // not changed yet, makes the step LargeChange instead. PageUp and PageDown on the bar
    // arrive here too, so that the keyboard and the track agree.
    if (action == QAbstractSlider::SliderPageStepAdd)
        bar->setSliderPosition(bar->value() + LargeChange);
    else if (action == QAbstractSlider::SliderPageStepSub)
        bar->setSliderPosition(bar->value() - LargeChange);
}

void PictureViewport::scrollByWheel(QWheelEvent &event, bool overHorizontalBar)
{
    event.accept();
    QPoint pixels = event.pixelDelta();
    QPoint angle = event.angleDelta();
    // A wheel that only turns up and down scrolls sideways with Shift held, over the
    // horizontal bar, and when only the picture's width overflows. A touchpad's diagonal
    // stroke keeps both its directions.
    const bool sideways =
        (event.modifiers() & Qt::ShiftModifier) || overHorizontalBar || !m_vsb->isVisibleTo(this);
    if (sideways && angle.x() == 0 && pixels.x() == 0) {
        angle = angle.transposed();
        pixels = pixels.transposed();
    }

    // A touchpad reports the distance its fingers moved, to be followed as it is; a wheel
    // reports angles, 120 to the notch.
    if (pixels.isNull()) {
        constexpr int EighthsOfADegreePerNotch = 120;
        const QPoint scaled =
            m_wheelRest + angle * (QApplication::wheelScrollLines() * WheelLinePixels);
        pixels =
            QPoint(scaled.x() / EighthsOfADegreePerNotch, scaled.y() / EighthsOfADegreePerNotch);
        m_wheelRest = scaled - pixels * EighthsOfADegreePerNotch;
    }
    // Turning the wheel towards the user (a negative angle) moves down the picture.
    m_hsb->setValue(m_hsb->value() - pixels.x());
    m_vsb->setValue(m_vsb->value() - pixels.y());
}

void PictureViewport::layoutBars()
{
    const QSize picture = m_surface->size();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);

    // Each bar takes room from the other direction, so one bar can make the other needed.
    bool needH = false;
    bool needV = false;
    for (int pass = 0; pass < 2; ++pass) {
        needH = picture.width() > width() - (needV ? extent : 0);
        needV = picture.height() > height() - (needH ? extent : 0);
    }
    const int visibleWidth = std::max(0, width() - (needV ? extent : 0));
    const int visibleHeight = std::max(0, height() - (needH ? extent : 0));

    m_sight->setGeometry(0, 0, visibleWidth, visibleHeight);
    m_hsb->setGeometry(0, height() - extent, visibleWidth, extent);
    m_vsb->setGeometry(width() - extent, 0, extent, visibleHeight);
    m_hsb->setRange(0, needH ? picture.width() - visibleWidth : 0);
    m_vsb->setRange(0, needV ? picture.height() - visibleHeight : 0);
    m_hsb->setPageStep(visibleWidth);
    m_vsb->setPageStep(visibleHeight);
    m_hsb->setVisible(needH);
    m_vsb->setVisible(needV);
    m_hsb->raise();
    m_vsb->raise();
}

void PictureViewport::followBars()
{
    m_surface->move(-m_hsb->value(), -m_vsb->value());
}
