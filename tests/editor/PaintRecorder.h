// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <utility>

// Collects the areas a widget is asked to repaint.
class PaintRecorder final : public QObject
{
public:
    explicit PaintRecorder(QWidget *widget) { widget->installEventFilter(this); }

    // What was repainted since the last call, after letting pending repaints run.
    QRegion takeRepainted()
    {
        QCoreApplication::processEvents();
        return std::exchange(m_repainted, QRegion());
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_repainted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QRegion m_repainted;
};
