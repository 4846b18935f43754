// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureViewport.h"

#include "PictureSurface.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

PictureViewport::PictureViewport(QWidget *parent)
    : QWidget(parent)
    , m_surface(new PictureSurface(this))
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
        bar->setSingleStep(SmallChange);
        bar->setPageStep(LargeChange);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, &PictureViewport::followBars);
    }
    m_surface->hide();
}

void PictureViewport::showPicture(const QImage &picture)
{
    m_surface->setPicture(picture);
    m_hsb->setValue(0);
    m_vsb->setValue(0);
    layoutBars();
    followBars();
    m_surface->setVisible(!picture.isNull());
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
    scroll(m_hsb, pixels.left(), pixels.right(), visible.width());
    scroll(m_vsb, pixels.top(), pixels.bottom(), visible.height());
}

void PictureViewport::resizeEvent(QResizeEvent *)
{
    layoutBars();
}

void PictureViewport::wheelEvent(QWheelEvent *event)
{
    // A vertical wheel scrolls the picture up and down unless only the width overflows.
    const bool horizontal = event->angleDelta().x() != 0 || !m_vsb->isVisibleTo(this);
    QApplication::sendEvent(horizontal ? m_hsb : m_vsb, event);
}

void PictureViewport::layoutBars()
{
    const QSize picture = m_surface->picture().size();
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

    m_hsb->setGeometry(0, height() - extent, visibleWidth, extent);
    m_vsb->setGeometry(width() - extent, 0, extent, visibleHeight);
    m_hsb->setRange(0, needH ? picture.width() - visibleWidth : 0);
    m_vsb->setRange(0, needV ? picture.height() - visibleHeight : 0);
    m_hsb->setVisible(needH);
    m_vsb->setVisible(needV);
    m_hsb->raise();
    m_vsb->raise();
}

void PictureViewport::followBars()
{
    m_surface->move(-m_hsb->value(), -m_vsb->value());
}
