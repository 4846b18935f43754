// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/RegionTable.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

class MapDocument;
class QAction;
class QWidget;
class RegionCapture;
class SystemServices;
struct modGlobals;

// Cut, Copy, Duplicate and Select All of regions. The selected regions go to the clipboard as
// the map code Get HTML gives (a MAP of their AREAs and the IMG using it), which other programs
// take and Paste Map reads back. Regions pasted from what Copy or Cut put there, and duplicates,
// are placed where they hide no region of the map; code from elsewhere is pasted where it says.
class RegionClipboard final : public QObject
{
    Q_OBJECT
public:
    RegionClipboard(modGlobals &globals, MapDocument &document, RegionCapture &capture,
                    SystemServices &services, std::function<QSize()> pictureSize, QWidget *parent);

    QAction *cutAction() const { return m_cut; }
    QAction *copyAction() const { return m_copy; }
    QAction *duplicateAction() const { return m_duplicate; }
    QAction *selectAllAction() const { return m_selectAll; }

    // The map code of the selected regions, in the order the map holds them.
    QString selectedCode() const;
    // Where rows read from pasted `code` go: moved on where the code is what Copy or Cut gave
    // and they would hide a region; as they are otherwise.
    QList<RegionTable::Row> placedForPaste(const QString &code,
                                           const QList<RegionTable::Row> &rows) const;

public Q_SLOTS:
    void copy();
    void cut();
    void duplicate();
    void selectAll();

private:
    void updateActions();
    QList<RegionTable::Row> selectedRows() const;
    QList<RegionTable::Row> placed(const QList<RegionTable::Row> &rows) const;

    modGlobals &m_globals;
    MapDocument &m_document;
    RegionCapture &m_capture;
    SystemServices &m_services;
    std::function<QSize()> m_pictureSize;
    QWidget *m_parent;
    // What the last Copy or Cut put on the clipboard.
    QString m_copied;

    QAction *m_cut = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_duplicate = nullptr;
    QAction *m_selectAll = nullptr;
};
