// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

class PictureViewport;
class QAction;

// The View menu's zoom: in, out, actual size and fit to window, enabled as far as the viewport
// can go, with the zoom told to a screen reader.
class ZoomCommands final : public QObject
{
    Q_OBJECT
public:
    ZoomCommands(PictureViewport &viewport, QObject *parent);

    // The menu's zoom items, in its order.
    QList<QAction *> actions() const;
    QAction *zoomInAction() const { return m_zoomIn; }
    QAction *zoomOutAction() const { return m_zoomOut; }

Q_SIGNALS:
    // A zoom item was chosen; `text` names the zoom it left, as "150 %".
    void done(const QString &text);

private:
    void step(void (PictureViewport::*change)());
    void showZoom();

    PictureViewport &m_viewport;
    QAction *m_zoomIn = nullptr;
    QAction *m_zoomOut = nullptr;
    QAction *m_actualSize = nullptr;
    QAction *m_fitToWindow = nullptr;
};
