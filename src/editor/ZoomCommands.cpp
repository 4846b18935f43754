// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZoomCommands.h"

#include "PictureViewport.h"

#include <QAction>

namespace {

// Each action is parented to `owner`, which deletes it; the object name lets tests and menus find
// it by name.
QAction *addItem(QObject *owner, const char *name, const QString &caption,
                 const QList<QKeySequence> &shortcuts = {})
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(shortcuts);
    return action;
}

} // namespace

ZoomCommands::ZoomCommands(PictureViewport &viewport, QObject *parent)
    : QObject(parent)
    , m_viewport(viewport)
{
    setObjectName(QStringLiteral("zoomCommands"));
    // Ctrl+= is a second shortcut because + often needs Shift on the = key.
    m_zoomIn =
        addItem(this, "mnuZoomIn", tr("Zoom &In"),
                {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(m_zoomIn, &QAction::triggered, this, [this] { step(&PictureViewport::zoomIn); });
    m_zoomOut =
        addItem(this, "mnuZoomOut", tr("Zoom &Out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    connect(m_zoomOut, &QAction::triggered, this, [this] { step(&PictureViewport::zoomOut); });
    m_actualSize =
        addItem(this, "mnuActualSize", tr("&Actual Size"), {QKeySequence(Qt::CTRL | Qt::Key_0)});
    connect(m_actualSize, &QAction::triggered, this,
            [this] { step(&PictureViewport::showActualSize); });
    m_fitToWindow = addItem(this, "mnuFitToWindow", tr("&Fit to Window"));
    connect(m_fitToWindow, &QAction::triggered, this,
            [this] { step(&PictureViewport::fitToWindow); });
    connect(&m_viewport, &PictureViewport::zoomChanged, this, &ZoomCommands::showZoom);
    // Runs once now, since zoomChanged only fires on a change; otherwise the items would start
    // enabled even at a limit.
    showZoom();
}

QList<QAction *> ZoomCommands::actions() const
{
    return {m_zoomIn, m_zoomOut, m_actualSize, m_fitToWindow};
}

// Calls the given viewport member, then reports the zoom that resulted, not the one before.
void ZoomCommands::step(void (PictureViewport::*change)())
{
    (m_viewport.*change)();
    // Told even when the zoom stayed, at an end or already fitting: the item was not ignored.
    Q_EMIT done(tr("%1 %").arg(m_viewport.zoom().percentNumber()));
}

// Only In and Out are ever disabled; Actual Size and Fit to Window stay enabled.
void ZoomCommands::showZoom()
{
    const Zoom zoom = m_viewport.zoom();
    // Disabled only at the limit: at Zoom::largest(), zoom < largest is false.
    m_zoomIn->setEnabled(zoom < Zoom::largest());
    m_zoomOut->setEnabled(Zoom::smallest() < zoom);
    // A screen reader hears the zoom through the viewport's description, which is refreshed on
    // every zoom change.
    m_viewport.setAccessibleDescription(tr("Zoom %1").arg(zoom.percentText()));
}
