// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

#include <algorithm>

DialogFocusReturn::DialogFocusReturn(QWidget &window, std::function<QWidget *()> fallback)
    : QObject(&window)
    , m_window(window)
    , m_fallback(std::move(fallback))
{
    qApp->installEventFilter(this);
}

bool DialogFocusReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        if (QWidget *dialog = ownDialog(watched)) {
            if (event->type() == QEvent::Show)
                dialogShown(dialog);
            else
                dialogHidden(dialog);
        }
    }
    return QObject::eventFilter(watched, event);
}

QWidget *DialogFocusReturn::ownDialog(QObject *object) const
{
    auto *dialog = qobject_cast<QDialog *>(object);
    if (!dialog || !dialog->isWindow() || !dialog->parentWidget() ||
        dialog->parentWidget()->window() != &m_window)
        return nullptr;
    return dialog;
}

bool DialogFocusReturn::otherDialogOpen(const QWidget *except) const
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [this, except](QWidget *window) {
        return window != except && window->isVisible() && ownDialog(window);
    });
}

void DialogFocusReturn::dialogShown(QWidget *dialog)
{
    // A dialog opened over another leaves the first one's memory of the window's focus alone.
    if (!otherDialogOpen(dialog))
        m_focusBeforeDialog = m_window.focusWidget();
}

void DialogFocusReturn::dialogHidden(QWidget *dialog)
{
    if (otherDialogOpen(dialog))
        return;
    // Left to the window manager, the window becomes active again only once it gets round to
    // it; on a busy machine keys typed meanwhile go nowhere. Asked for at once they reach the
    // window. Not while another program is in front, as when a picture finishes loading
    // behind it: that would take the keys from it.
    if (QApplication::activeWindow())
        m_window.activateWindow();
    QWidget *focus = m_focusBeforeDialog;
    m_focusBeforeDialog = nullptr;
    if (!focus || !focus->isVisible() || !focus->isEnabled())
        focus = m_fallback();
    if (focus && focus->isVisible())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}
