// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <atomic>

// Shared between the thread that reads a map page and the window that waits for it: whether the
// user has given up on the page, and how far the parser has got.
class MapReadControl
{
public:
    // From any thread; the parser stops at its next request for memory.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    // The parser's requests for memory so far, which it makes for every token: shows that a
    // parse is under way.
    void addStep() { m_steps.fetch_add(1, std::memory_order_relaxed); }
    qint64 steps() const { return m_steps.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled = false;
    std::atomic<qint64> m_steps = 0;
};
