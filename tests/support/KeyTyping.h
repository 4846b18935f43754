// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Keys as the user types them, "Shift+Right", "Ctrl+=" and the like, to whichever control of
// the window has the focus, through the window's shortcuts first. After a modal window has
// closed the offscreen platform leaves no window active, so the window is activated first.
inline void typeKeys(QWidget *window, const QStringList &keys)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    for (const QString &key : keys) {
        const QKeyCombination combination = QKeySequence::fromString(key)[0];
        QVERIFY2(combination.key() != Qt::Key_unknown, qPrintable(key));
        QTest::keyClick(window->windowHandle(), combination.key(), combination.keyboardModifiers());
    }
}
