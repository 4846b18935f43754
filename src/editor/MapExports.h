// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/MapExport.h"

#include <QObject>
#include <QSize>

#include <optional>

struct modGlobals;
class MapDocument;
class QAction;
class QMenu;
class QWidget;
class SystemServices;

// What the exports need of the window they are part of.
class MapExportsHost
{
public:
    virtual ~MapExportsHost() = default;
    // The picture shown, whose size every export gives the map.
    virtual QSize pictureSize() const = 0;
    // The map is out whole, on the clipboard: the recovery copy follows.
    virtual void keepRecoveryCopy() = 0;
};

// The Export submenu: the map written as an HTML5 snippet, on the clipboard or to a file, as an
// SVG page, or rescaled. Every export leaves the map and its saved state as they were.
class MapExports final : public QObject
{
    Q_OBJECT
public:
    MapExports(modGlobals &globals, MapDocument &document, SystemServices &services,
               MapExportsHost &host, QWidget *parent);

    // The submenu, enabled while there is a map to export.
    QMenu *menu() const { return m_menu; }
    // The submenu's items, in its order.
    QList<QAction *> actions() const;

public Q_SLOTS:
    void copyHtml5Snippet();
    void saveHtml5Snippet();
    void saveSvgMap();
    void rescaledCopy();

Q_SIGNALS:
    // An export was made; `text` says which, for the user to see. Not sent when the export
    // failed or was cancelled.
    void done(const QString &text);

private:
    // The map's name for an export: the one it was saved under, else one the user gives.
    // Empty when there is nothing to export (no picture, no regions) or the user gives none.
    QString exportMapName();
    MapExportContents exportContents(const QString &mapName, const QString &pictureSource) const;
    // Where an export is written, proposed beside the picture with `suffix` after its name.
    std::optional<QString> chooseExportFile(const QString &title, const QString &suffix);
    bool writeExport(const QString &fileName, const QByteArray &bytes);
    QAction *addAction(const char *name, const QString &caption, void (MapExports::*slot)());
    void updateMenu();

    modGlobals &m_globals;
    MapDocument &m_document;
    SystemServices &m_services;
    MapExportsHost &m_host;
    // Where the dialogs open.
    QWidget *m_parent;
    QMenu *m_menu = nullptr;
    QList<QAction *> m_actions;
};
