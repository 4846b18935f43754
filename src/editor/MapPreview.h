// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <memory>

struct modGlobals;
class MapDocument;
class MapFiles;
class QAction;
class QTemporaryDir;
class QWidget;
class SystemServices;

// File > Preview in Browser: the map as it stands, written as Save Map writes it, shown in the
// desktop's browser so that its links can be tried before it is saved. The page goes into a
// folder of the program's own, made at the first preview and removed with this object when the
// program ends; the map, its saved state, its file, Recent Maps and the undo steps stay as they
// were.
class MapPreview final : public QObject
{
    Q_OBJECT
public:
    // The preview's page in its folder; every preview writes it anew.
    static QString pageName() { return QStringLiteral("preview.html"); }

    MapPreview(const modGlobals &globals, const MapDocument &document, const MapFiles &files,
               SystemServices &services, QWidget *parent);
    ~MapPreview() override;

    // The menu item, enabled while there is a picture.
    QAction *previewAction() const { return m_preview; }

public Q_SLOTS:
    // Writes the page and opens it in the browser. False, after telling the user why, when the
    // page cannot be written or no browser can be started; false too without a picture.
    bool preview();

private:
    void updateAction();
    // The folder the page is written to: made at the first preview, and again when it has gone
    // since, as a system that empties its temporary folder can make it go. Empty, after telling
    // the user why, when none can be made.
    QString pageFolder();

    const modGlobals &m_globals;
    const MapDocument &m_document;
    const MapFiles &m_files;
    SystemServices &m_services;
    // Where the messages open.
    QWidget *m_parent;
    QAction *m_preview = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
};
