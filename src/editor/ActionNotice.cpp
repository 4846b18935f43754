// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionNotice.h"

#include "PictureViewport.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

#include <algorithm>

namespace {

// A label reads to a screen reader as static text, which it speaks only when asked; a
// notification is spoken as it appears (Orca does so on its "showing" state).
QAccessibleInterface *noticeAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("ActionNotice") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

ActionNotice::ActionNotice(PictureViewport &viewport)
    : QLabel(&viewport)
    , m_sight(viewport.sight())
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(noticeAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setObjectName(QStringLiteral("actionNotice"));
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The colours of a tooltip, which the desktop's theme makes readable over anything.
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    setMargin(6);
    hide();

    m_expiry.setSingleShot(true);
    m_expiry.setInterval(ShownMilliseconds);
    connect(&m_expiry, &QTimer::timeout, this, &QWidget::hide);
    // The visible part changes with the viewport's size and with its bars.
    m_sight->installEventFilter(this);
}

void ActionNotice::showText(const QString &text)
{
    setText(text);
    setAccessibleName(text);
    // Shown anew even when a notice is up, so that a screen reader, which speaks a
    // notification as it appears, hears the new one too.
    hide();
    place();
    show();
    raise();
    // Said again in so many words: a reader that does not follow "showing" hears the name.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    m_expiry.start();
}

bool ActionNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sight && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

void ActionNotice::place()
{
    if (!m_sight)
        return;
    const QRect visible = m_sight->geometry();
    const QSize wanted = sizeHint();
    // Never past the visible part, however narrow it is.
    const QSize size(std::max(0, std::min(wanted.width(), visible.width() - 2 * Margin)),
                     std::max(0, std::min(wanted.height(), visible.height() - 2 * Margin)));
    setGeometry(
        QRect(QPoint(visible.right() + 1 - Margin - size.width(), visible.top() + Margin), size));
}
