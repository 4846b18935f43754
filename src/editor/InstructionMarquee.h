// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The strip along the top of the editor in which the instruction for marking a region
// scrolls from right to left while capture waits for its corners.
class InstructionMarquee final : public QWidget
{
    Q_OBJECT
public:
    // One step of the scroll: a character cell.
    static constexpr int StepPixels = 8;
    static constexpr int IntervalMs = 100;
    // The strip as designed: 5292 x 252 twips.
    static constexpr QSize DesignedSize{353, 17};

    static QString instructionText();

    explicit InstructionMarquee(QWidget *parent = nullptr);

    // Shows the instruction from the strip's right edge and starts it moving.
    void start();
    // Empties the strip and stops it; the strip itself stays.
    void stop();
    // While the window is minimised nobody sees the text move, so Timer1 stops; the text
    // goes on from where it stood once the marquee is resumed. start() and stop() are
    // remembered meanwhile.
    void setPaused(bool paused);

    // The instruction is shown, moving whenever the marquee is not paused.
    bool isRunning() const { return m_running; }
    bool isPaused() const { return m_paused; }
    // Left edge of the moving text, in the strip's pixels.
    int textLeft() const;
    QWidget *scroller() const { return m_scroller; }

public Q_SLOTS:
    // One timer tick: the text moves a step to the left, and comes round again at the right
    // edge once it has wholly left the strip.
    void advance();

private:
    QWidget *m_scroller = nullptr;
    QLabel *m_label = nullptr;
    QTimer *m_timer = nullptr;
    bool m_running = false;
    bool m_paused = false;
};
