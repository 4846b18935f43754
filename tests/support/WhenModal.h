// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `act` on the next modal window of type Window once it is up, from inside the event
// loop that shows it: a modal window's exec() returns only after something closes it.
// Gives up after a number of event-loop turns so that a window that never comes cannot
// hang the test; `act` then runs with nullptr.
template <typename Window> void whenModal(std::function<void(Window *)> act, int turnsLeft = 200)
{
    QTimer::singleShot(0, qApp, [act = std::move(act), turnsLeft]() mutable {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            act(window);
        } else if (turnsLeft > 0) {
            whenModal<Window>(std::move(act), turnsLeft - 1);
        } else {
            act(nullptr);
        }
    });
}
