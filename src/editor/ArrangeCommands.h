// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/RegionArrange.h"

#include <QList>
#include <QObject>
#include <QSize>

#include <functional>

class MapDocument;
class QAction;
class QMenu;
class QWidget;
class RegionCapture;

// Edit > Arrange: the selected regions aligned by an edge or their middles, spaced with equal
// gaps, or made as wide or as high as the one selected first. Each command is one step, in whole
// picture pixels, and none takes a region out of the picture.
class ArrangeCommands final : public QObject
{
    Q_OBJECT
public:
    ArrangeCommands(MapDocument &document, RegionCapture &capture,
                    std::function<QSize()> pictureSize, QWidget *parent);

    QMenu *menu() const { return m_menu; }

    // The selected regions arranged, in one step named after the command.
    void arrange(RegionArrange::Arrangement arrangement);

private:
    void updateActions();

    MapDocument &m_document;
    RegionCapture &m_capture;
    std::function<QSize()> m_pictureSize;
    QMenu *m_menu = nullptr;
    // The commands that need two regions, and those that need three.
    QList<QAction *> m_forTwo;
    QList<QAction *> m_forThree;
};
