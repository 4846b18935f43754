// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstructionMarquee.h"

#include <QLabel>
#include <QTimer>

namespace {

// The grey of the whole strip, set as the frame's Window colour in the constructor.
QColor stripColor()
{
    return QColor(0xC0, 0xC0, 0xC0);
}

} // namespace

QString InstructionMarquee::instructionText()
{
    return QStringLiteral("Click on the spot where you want the upper-left edge of the region to "
                          "be . Then move the mouse and click on the lower-right edge.");
}

InstructionMarquee::InstructionMarquee(QWidget *parent)
    : QWidget(parent)
    , m_scroller(new QWidget(this))
    , m_label(new QLabel(m_scroller))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("picContainScroller"));
    m_scroller->setObjectName(QStringLiteral("picScroller"));
    m_label->setObjectName(QStringLiteral("lblScroller"));
    m_timer->setObjectName(QStringLiteral("Timer1"));
    setAccessibleName(QStringLiteral("Instructions"));
    // The label's own text is what a screen reader reads.
    m_label->setAccessibleDescription(QStringLiteral("Instruction for marking a region"));

    // The moving strip inherits the frame's grey.
    QPalette grey = palette();
    grey.setColor(QPalette::Window, stripColor());
    // The scroller is a child of the frame and so takes this palette; with autofill on both, the
    // moving text runs over the same grey.
    setPalette(grey);
    setAutoFillBackground(true);
    m_scroller->setAutoFillBackground(true);

    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(7.5);
    font.setBold(true);
    // Where Tahoma is missing, a plain sans-serif of the same size stands in.
    font.setStyleHint(QFont::SansSerif);
    m_label->setFont(font);
    m_label->setTextFormat(Qt::PlainText);
    QPalette blue = m_label->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 0xFF));
    m_label->setPalette(blue);

    m_timer->setInterval(IntervalMs);
    connect(m_timer, &QTimer::timeout, this, &InstructionMarquee::advance);

    // The strip keeps its designed size and stays hidden until start() is called.
    resize(DesignedSize);
    hide();
}

void InstructionMarquee::start()
{
    m_label->setText(instructionText());
    m_label->adjustSize();
    // The scroller is as wide as the text and as tall as the strip, and starts just past the right
    // edge, at x = width(), so the text enters from the right.
    m_scroller->resize(m_label->width(), height());
    m_scroller->move(width(), 0);
    m_running = true;
    // A paused marquee only records that it runs; setPaused(false) starts the timer later.
    if (!m_paused)
        m_timer->start();
    show();
}

void InstructionMarquee::stop()
{
    // Unlike clear(), setText() tells a screen reader that the instruction is gone.
    m_label->setText(QString());
    m_running = false;
    m_timer->stop();
}

void InstructionMarquee::setPaused(bool paused)
{
    m_paused = paused;
    // Resuming starts the timer only if the marquee runs and the timer is not already going.
    if (paused)
        m_timer->stop();
    else if (m_running && !m_timer->isActive())
        m_timer->start();
}

int InstructionMarquee::textLeft() const
{
    return m_scroller->x();
}

void InstructionMarquee::advance()
{
    int left = m_scroller->x() - StepPixels;
    // With a 353-pixel strip and a 400-pixel text at x = -392, the step gives -400; -400 + 400 is
    // 0, so the text comes back at x = 353.
    if (left + m_scroller->width() <= 0)
        left = width();
    m_scroller->move(left, 0);
}
