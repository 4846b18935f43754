// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Gives the keys back to a window when the last dialog it opened closes: to the widget that had
// them before, or to a fallback when that one is gone. Watches every dialog of the window, its
// own and those the system opens for it, through an application-wide event filter.
class DialogFocusReturn final : public QObject
{
    Q_OBJECT
public:
    // `fallback` names the widget that takes the keys when the one that had them cannot.
    DialogFocusReturn(QWidget &window, std::function<QWidget *()> fallback);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A dialog whose parent is the window or a widget of it; nullptr for anything else.
    QWidget *ownDialog(QObject *object) const;
    bool otherDialogOpen(const QWidget *except) const;
    void dialogShown(QWidget *dialog);
    void dialogHidden(QWidget *dialog);

    QWidget &m_window;
    std::function<QWidget *()> m_fallback;
    // The widget of the window that had the focus before the dialogs now open were opened.
    QPointer<QWidget> m_focusBeforeDialog;
};
